/*
 * Holds a report's folder by descriptor and reaches the files of the report's set through it. Open
 * resolves a linked report file and keeps the folder's name, the report's name and the descriptor;
 * RelativeOf then turns full paths into relative ones, which OpenFolderOf and Look follow from
 * that descriptor. StandsAtItsName opens the stored name afresh and compares what it finds with
 * the folder held. Errors travel as errno values, through a parameter or, from Look, in errno
 * itself.
 */
#include "report/report_folder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <utility>

#include "foundation/scoped_descriptor.h"
#include "foundation/work_files.h"
#include "report/file_batch_journal.h"

namespace qvbb {

namespace {

// O_NONBLOCK and O_NOCTTY keep a FIFO or a terminal found at the name from blocking the program or
// becoming its controlling terminal; O_CLOEXEC keeps the descriptor out of programs started with
// exec.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// "a.BSJ" stays "a.BSJ" in ".", becomes "/a.BSJ" in "/" and "/r/a.BSJ" in "/r".
std::string Joined(const std::string& folder, const std::string& relative) {
  if (folder == ".") return relative;
  return (folder == "/" ? folder : folder + "/") + relative;
}

// What a name that is no folder holds, after "而是".
std::string KindOf(mode_t mode) {
  if (S_ISFIFO(mode)) return "一个命名管道（FIFO）";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "一个设备";
  if (S_ISSOCK(mode)) return "一个套接字";
  if (S_ISREG(mode)) return "一个普通文件";
  return "别的东西";
}

}  // namespace

// Resolves only when the last name is itself a link; a path with links just among its folders
// comes back unchanged, as does one that cannot be examined or resolved.
std::string LinkedTarget(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::is_symlink(path, ec)) {
    const auto resolved = std::filesystem::weakly_canonical(path, ec);
    if (!ec) return resolved.string();
  }
  return path;
}

ReportFolder::~ReportFolder() {
  if (fd_ >= 0) ::close(fd_);
}

// The source is left with -1, so its destructor closes nothing and the descriptor has one owner.
ReportFolder::ReportFolder(ReportFolder&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      opened_(std::move(other.opened_)),
      path_(std::move(other.path_)),
      reportName_(std::move(other.reportName_)) {}

// The duplication can fail; the copy then has the names but is not open, so IsOpen must be asked
// of the copy itself.
ReportFolder::ReportFolder(const ReportFolder& other)
    : fd_(other.fd_ >= 0 ? ::fcntl(other.fd_, F_DUPFD_CLOEXEC, 0) : -1),
      opened_(other.opened_),
      path_(other.path_),
      reportName_(other.reportName_) {}

ReportFolder& ReportFolder::operator=(const ReportFolder& other) {
  if (this != &other) *this = ReportFolder(other);
  return *this;
}

ReportFolder& ReportFolder::operator=(ReportFolder&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    opened_ = std::move(other.opened_);
    path_ = std::move(other.path_);
    reportName_ = std::move(other.reportName_);
  }
  return *this;
}

std::function<void(struct stat&)>& ReportFolder::SeenAtName() {
  static std::function<void(struct stat&)> seen;
  return seen;
}

ReportFolder ReportFolder::Open(const std::string& reportPath, int& error) {
  ReportFolder folder;
  const std::string target = LinkedTarget(reportPath);
  // The name as given is kept beside the resolved one, because RelativeOf must recognise a linked
  // report by it. The names are set even when opening the folder fails.
  folder.opened_ = reportPath;
  folder.path_ = batch::FolderOf(target);
  folder.reportName_ = batch::NameOf(target);
  folder.fd_ = ::open(folder.path_.c_str(), kFolderFlags);
  error = folder.fd_ < 0 ? errno : 0;
  return folder;
}

std::string ReportFolder::RelativeOf(const std::string& path) const {
  // Tested first, since the link may lie in another folder: with "/a/x.QVN" pointing to
  // "/b/y.QVN", the opened path gives "y.QVN" and "/b/y/z.BSJ" gives "y/z.BSJ".
  if (path == opened_) return reportName_;
  const std::string relative = batch::Relative(path, path_);
  if (relative != path) return relative;
  // A report named without a folder: its set is named without one too.
  if (path_ == "." && !path.empty() && path[0] != '/') return path;
  return {};
}

std::string ReportFolder::PathOf(const std::string& relative) const { return Joined(path_, relative); }

int ReportFolder::OpenFolderOf(const std::string& relative, int& error) const {
  error = 0;
  if (fd_ < 0) {
    error = EBADF;
    return -1;
  }
  const std::string folder = batch::FolderOf(relative);
  // The walk starts on a duplicate, so that the loop can close each folder it leaves without
  // closing fd_.
  int current = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
  if (current < 0) {
    error = errno;
    return -1;
  }
  if (folder == ".") return current;
  for (std::size_t start = 0;;) {
    const std::size_t end = folder.find('/', start);
    const std::string part = folder.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // O_NOFOLLOW guards only the last name of a path, hence one openat per name: for "a/b/x.BSJ"
    // first "a", then "b" inside it.
    const int next = ::openat(current, part.c_str(), kFolderFlags | O_NOFOLLOW);
    // Saved before close, which may change errno.
    if (next < 0) error = errno;
    ::close(current);
    if (next < 0) return -1;
    current = next;
    if (end == std::string::npos) return current;
    start = end + 1;
  }
}

bool ReportFolder::Look(const std::string& relative, struct stat& st) const {
  int error = 0;
  const qvfiles::ScopedDescriptor dir(OpenFolderOf(relative, error));
  if (dir.Get() < 0) {
    errno = error;
    return false;
  }
  return ::fstatat(dir.Get(), batch::NameOf(relative).c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

FolderStanding ReportFolder::StandsAtItsName(int& error) const {
  error = 0;
  if (fd_ < 0) return FolderStanding::Other;
  const qvfiles::ScopedDescriptor now(::open(path_.c_str(), kFolderFlags));
  if (now.Get() < 0) {
    error = errno;
    // These errors show that no folder can be reached by the name. Others, such as EACCES, leave
    // open what stands there and give Unknown.
    if (error == ENOENT || error == ENOTDIR || error == ELOOP) return FolderStanding::Other;
    return FolderStanding::Unknown;
  }
  struct stat held {}, seen {};
  if (::fstat(fd_, &held) != 0 || ::fstat(now.Get(), &seen) != 0) {
    error = errno;
    return FolderStanding::Unknown;
  }
  if (SeenAtName()) SeenAtName()(seen);
  // Both numbers are needed, as inode numbers are unique only within one device.
  if (held.st_dev == seen.st_dev && held.st_ino == seen.st_ino) return FolderStanding::Same;
  // Another number: the same folder only when what is made in the one held is there.
  // The work file's name ends like a save journal's, so that one left by a killed
  // program goes with the journals' left-overs.
  qvfiles::WorkFile probe(fd_, path_, "." + reportName_ + ".batch", "probe", 0600);
  if (!probe.IsOpen()) {
    error = probe.Error();
    // The folder held has been removed: whatever stands at the name is another.
    return error == ENOENT ? FolderStanding::Other : FolderStanding::Unknown;
  }
  struct stat there {};
  // Made through fd_ but looked for through now: the file is visible there only if both
  // descriptors lead to one folder. The look must come before Remove.
  const bool found = ::fstatat(now.Get(), probe.Name().c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0;
  probe.Remove();
  return found ? FolderStanding::Same : FolderStanding::Other;
}

// Climbs from the full name while stat reports ENOTDIR. If "/a/f" is a plain file, "/a/f/r" fails
// with ENOTDIR and the next step up, "/a/f", is the name reported.
std::string NotAFolderText(const std::string& folder) {
  std::string name = folder;
  for (int depth = 0; depth < 256 && !name.empty(); ++depth) {
    struct stat st {};
    if (::stat(name.c_str(), &st) == 0) {
      if (S_ISDIR(st.st_mode)) return {};
      return "“" + name + "”不是文件夹，而是" + KindOf(st.st_mode);
    }
    if (errno != ENOTDIR) return {};
    const std::string up = batch::FolderOf(name);
    // A name that is its own folder leaves nothing higher to try, so the climb ends here.
    if (up == name) return {};
    name = up;
  }
  return {};
}

}  // namespace qvbb
