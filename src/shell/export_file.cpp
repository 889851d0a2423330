/*
 * Builds an export in a work file beside the target and moves it into place only at the end.
 * WriteWholeTextFile and WriteWorkbookFile follow the same order: make a CExportFile, write to its
 * TempPath, close the writer, then Commit. An early return or exception before Commit leaves the
 * target alone, and the local CExportFile then drops its work file.
 */
#include "shell/export_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "foundation/qv_text_file.h"
#include "foundation/sheet/xlsx_sheet_writer.h"
#include "foundation/system_error_text.h"
#include "shell/export_file_choice.h"
#include "shell/file_replace.h"

namespace fs = std::filesystem;

namespace qvexport {

CExportFile::CExportFile(std::string target) : target_(std::move(target)) {
  // What exports killed in this folder left goes first: their work files, proven the
  // program's and unused, of every type an export writes.
  (void)qvfiles::RemoveLeftoversBeside(target_, {ExtensionOf(ExportType::Text), ExtensionOf(ExportType::Workbook)});
  temp_ = qvfiles::WorkFile(target_, "part");
  if (!temp_.IsOpen()) error_ = "写文件“" + target_ + "”失败：" + qvfiles::SystemErrorText(temp_.Error());
}

bool CExportFile::Commit() {
  // error_ still holds the constructor's message here, since it is cleared only below.
  if (!temp_.IsOpen()) return false;
  error_.clear();
  std::error_code ec;
  if (fs::is_directory(target_, ec)) {
    error_ = "写文件“" + target_ + "”失败：同名的文件夹已存在";
    return false;
  }
  std::string cause;
  if (!qvshell::ReplaceWithFile(temp_, target_, cause)) {
    error_ = "写文件“" + target_ + "”失败：" + cause;
    return false;
  }
  return true;
}

bool WriteWholeTextFile(const std::string& target, const std::string& text, bool unicode, std::string& error) {
  CExportFile file(target);
  if (!file.Made()) {
    error = file.Error();
    return false;
  }
  CQvTextFile out;
  QvFileError openError;
  if (!out.OpenText(file.TempPath(), qvfile::kModeCreate | qvfile::kModeWrite, unicode, &openError)) {
    error = "写文件“" + target + "”失败：" + qvfiles::SystemErrorText(openError.errorNumber);
    return false;
  }
  // Cleared so that an older error number is not reported; if the failure sets none, EIO stands
  // in.
  errno = 0;
  const bool written = out.WriteText(text, true);
  // A separate statement, so that the file is closed even after a failed write.
  const bool closed = out.Close();
  if (!written || !closed) {
    error = "写文件“" + target + "”失败：" + qvfiles::SystemErrorText(errno != 0 ? errno : EIO);
    return false;
  }
  if (!file.Commit()) {
    error = file.Error();
    return false;
  }
  return true;
}

bool WriteWorkbookFile(const std::string& target, const std::function<void(qvsheet::SheetWriter&)>& fill,
                       std::string& error) {
  CExportFile file(target);
  if (!file.Made()) {
    error = file.Error();
    return false;
  }
  const std::string failed = "写文件“" + target + "”失败：";
  {
    // The inner block ends the writer's life before Commit flushes and renames the file.
    qvsheet::XlsxSheetWriter writer(file.TempPath());
    fill(writer);
    // Cleared after fill, whose own calls may have set it; if Close fails without a number, the
    // message uses writer.Error() instead.
    errno = 0;
    if (!writer.Close()) {
      error = failed + (errno != 0 ? qvfiles::SystemErrorText(errno) : "工作簿写入出错（" + writer.Error() + "）");
      return false;
    }
  }
  if (!file.Commit()) {
    error = file.Error();
    return false;
  }
  return true;
}

}  // namespace qvexport
