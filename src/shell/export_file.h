#pragma once
// A file an export makes. The writer fills a temporary file beside the target; only a
// complete file takes the target's name, replacing what stood there, so an export that
// fails or is interrupted never destroys the file of an earlier export.
//
//   qvexport::CExportFile file(choice.path);
//   bool written = WriteWorkbook(file.TempPath(), ...) && file.Commit();
//   if (!written) ShowMessage(file.Error(), MessageIcon::Error);
//   else GetApp().LogExport(...);   // the log row only for a file that is there

#include <functional>
#include <string>

#include "foundation/work_files.h"

namespace qvsheet {
class SheetWriter;
}

namespace qvexport {

class CExportFile {
 public:
  /// target: the full path of the file to make. The work files exports killed in its
  /// folder left go first (qvfiles::RemoveLeftoversBeside), then the temporary file is
  /// made (a work file, qvfiles::WorkFile); when it cannot be, Made() is false and
  /// Error() says why. The target is not touched yet.
  explicit CExportFile(std::string target);
  /// Removes the temporary file unless Commit succeeded.
  ~CExportFile() = default;
  CExportFile(const CExportFile&) = delete;
  CExportFile& operator=(const CExportFile&) = delete;

  const std::string& Target() const { return target_; }
  [[nodiscard]] bool Made() const { return temp_.IsOpen(); }
  /// Where the writer writes: "<target>.part.qvw-<random>", in the target's folder.
  const std::string& TempPath() const { return temp_.Path(); }

  /// Flushes the temporary file, as the writer left it, to the disk and renames it over
  /// the target. False when it was not made or cannot take the target's place; the
  /// target is then as it was and Error() holds the message for the person
  /// ("写文件“<target>”失败：" and the cause).
  [[nodiscard]] bool Commit();
  const std::string& Error() const { return error_; }

 private:
  std::string target_;
  qvfiles::WorkFile temp_;
  std::string error_;
};

/// Writes a whole text file through CExportFile: UTF-16 little-endian with its
/// byte-order mark when unicode, else GBK; every line end becomes CR LF. False with the
/// message for the person in error; the target is then untouched.
[[nodiscard]] bool WriteWholeTextFile(const std::string& target, const std::string& text, bool unicode,
                                      std::string& error);

/// Writes a workbook of one worksheet (.xlsx) through CExportFile: the temporary file is
/// made first (so a folder that cannot be written is told at once, before any work),
/// fill writes the sheet, the workbook is written and renamed over the target. False
/// with the message for the person in error ("写文件“<target>”失败：" and the cause); the
/// target is then untouched. An exception from fill leaves no file behind and goes on.
[[nodiscard]] bool WriteWorkbookFile(const std::string& target, const std::function<void(qvsheet::SheetWriter&)>& fill,
                                     std::string& error);

}  // namespace qvexport
