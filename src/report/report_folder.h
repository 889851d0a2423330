#pragma once
// The folder of a report file, held open from the report's opening to its closing.
//
// A report file (.QVN) and its sub-table files ("<title>.BSJ" beside it, the ".BSJ"
// below its folder "<title>") are one set in one folder. The report window reads the
// report, lists and reads its sub-tables and writes the set back through one descriptor
// of that folder, opened once when the report is opened (or at its first save, when the
// folder was not there before): whatever another program does to the names meanwhile
// (moves the folder, puts another folder or a link in its place), nothing is read from
// another folder and nothing written into one. Below the folder every folder is opened
// one name at a time without following a link.
//
// A save still asks whether the folder held stands at its name: the person saving
// ".../报表/月报.QVN" means the folder of that name, and a folder moved away or replaced
// is not saved into (nothing is written anywhere then). A folder is first known by its
// device and inode number. Some file systems give a folder a new number when they read
// it again (an overlay whose layers lie on two file systems drops its folders' numbers
// with its cache; a share mounted again): a folder found at the name under another
// number is asked the other way round, by a file of a name nobody else picks made in
// the folder held a moment before and looked for at the name. Only another folder at the
// name (or nothing, or no folder) refuses the save.

#include <sys/stat.h>
#include <sys/types.h>

#include <functional>
#include <string>

namespace qvbb {

/// The folder at the report folder's name, compared with the folder held.
enum class FolderStanding {
  Same,     // the folder held stands at its name (under its number or a new one)
  Other,    // another folder, a link to one, something else or nothing stands there
  Unknown,  // the name could not be looked at (the error says why)
};

class ReportFolder {
 public:
  /// No folder held (a new report whose folder was not there).
  ReportFolder() = default;
  ~ReportFolder();
  ReportFolder(ReportFolder&& other) noexcept;
  ReportFolder& operator=(ReportFolder&& other) noexcept;
  /// A copy holds a descriptor of its own of the same folder.
  ReportFolder(const ReportFolder& other);
  ReportFolder& operator=(const ReportFolder& other);

  /// Opens the folder of the report file at reportPath (O_DIRECTORY, never waiting): a
  /// report file that is a symbolic link is taken where it points, and the links among
  /// the folder's own names are followed this once. Not open when that fails, with error
  /// (errno): ENOENT when there is no folder of that name, ENOTDIR when the name (or one
  /// above it) holds something that is no folder (NotAFolderText tells what).
  [[nodiscard]] static ReportFolder Open(const std::string& reportPath, int& error);

  [[nodiscard]] bool IsOpen() const { return fd_ >= 0; }
  /// The descriptor (-1 when none is held); the object keeps it.
  [[nodiscard]] int Descriptor() const { return fd_; }
  /// The folder's name ("." for a report named without a folder).
  [[nodiscard]] const std::string& Path() const { return path_; }
  /// The report file's name in the folder.
  [[nodiscard]] const std::string& ReportName() const { return reportName_; }

  /// A path of the report's set relative to the folder: the report's path as it was
  /// opened gives ReportName(); any other path below Path() its rest. "" for a path
  /// that does not lie below the folder.
  [[nodiscard]] std::string RelativeOf(const std::string& path) const;
  /// The full name of a path relative to the folder, for messages and file lists.
  [[nodiscard]] std::string PathOf(const std::string& relative) const;

  /// Opens the folder a relative path lies in (a copy of the one held for a bare name),
  /// one name at a time without following a link; the caller closes it. -1 with error
  /// set when it cannot (ELOOP or ENOTDIR: a part is a link or no folder).
  [[nodiscard]] int OpenFolderOf(const std::string& relative, int& error) const;
  /// What the entry at relative is (links not followed): false with errno when there is
  /// nothing of that name, or its folder cannot be opened.
  [[nodiscard]] bool Look(const std::string& relative, struct stat& st) const;

  /// Whether the folder held still stands at its name: the name is opened again as at
  /// the opening and compared by device and inode number; when they differ, a work file
  /// made in the folder held (and removed at once) must be seen at the name. error:
  /// errno when Unknown (the name or the folder cannot be looked at).
  [[nodiscard]] FolderStanding StandsAtItsName(int& error) const;

  /// For tests: applied to what the file system says of the folder found at the name
  /// before it is compared with the one held, to play a file system that gives a folder
  /// a new number. Empty otherwise.
  [[nodiscard]] static std::function<void(struct stat&)>& SeenAtName();

 private:
  int fd_ = -1;
  std::string opened_;      // the report's path as it was opened
  std::string path_;        // the folder's name
  std::string reportName_;  // the report file's name in it
};

/// The file a symbolic link points to (links followed), else the path itself.
[[nodiscard]] std::string LinkedTarget(const std::string& path);

/// For a folder's name that could not be opened as a folder (ENOTDIR): the nearest name
/// on its path that is there and no folder, and what it is, as a phrase
/// ("“/home/报表”不是文件夹，而是一个命名管道（FIFO）"); "" when none is found.
[[nodiscard]] std::string NotAFolderText(const std::string& folder);

}  // namespace qvbb
