/*
 * Lists files from an open folder descriptor instead of from path strings: each lookup names one
 * entry relative to the descriptor of its parent, and paths are put together only for the result.
 * The overload taking a path opens the folder and passes it to the other, which looks up the
 * title's file and folder and lets Walk descend. Entries that cannot be examined or opened are
 * passed over, so a list may be partial and carries no error.
 */
#include "report/sub_table_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "report/report_folder.h"

namespace qvbb {

namespace {

std::string Slashes(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

// The names in the folder open at dir (the descriptor stays the caller's).
std::vector<std::string> Names(int dir) {
  std::vector<std::string> names;
  // fdopendir takes over the descriptor it is given and closedir closes it, so the listing runs on
  // a duplicate and the caller's stays open.
  const int copy = ::fcntl(dir, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) return names;
  DIR* listing = ::fdopendir(copy);
  if (listing == nullptr) {
    ::close(copy);
    return names;
  }
  while (dirent* e = ::readdir(listing)) {
    const std::string name = e->d_name;
    // With "." kept, Walk would open the same folder again and again; ".." would lead it out of
    // the tree.
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(listing);
  return names;
}

// The entry of that name in the folder, the exact name first, else one whose name equals
// it without regard to ASCII letter case; "" when none.
std::string FindIgnoringCase(int dir, const std::vector<std::string>& names, const std::string& name) {
  struct stat st {};
  // The match may be an entry of any type, even a link, so the type is left for the caller to
  // settle.
  if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return name;
  for (const std::string& n : names)
    if (::strcasecmp(n.c_str(), name.c_str()) == 0) return n;
  return {};
}

// The files of the folder open at dir (shown as path), then those of its subfolders.
void Walk(int dir, const std::string& path, std::vector<std::string>& out) {
  std::vector<std::string> files, folders;
  for (const std::string& name : Names(dir)) {
    struct stat st {};
    if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(st.st_mode)) folders.push_back(name);
    else if (S_ISREG(st.st_mode) && ::fnmatch("*.BSJ", name.c_str(), FNM_CASEFOLD) == 0) files.push_back(name);
  }
  // readdir promises no order; sorting makes the result repeatable.
  std::sort(files.begin(), files.end());
  std::sort(folders.begin(), folders.end());
  for (const std::string& name : files) out.push_back(path + "/" + name);
  for (const std::string& name : folders) {
    // The entry may have changed since the stat, so the flags demand a real directory once more.
    const int sub = ::openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (sub < 0) continue;
    Walk(sub, path + "/" + name, out);
    ::close(sub);
  }
}

}  // namespace

std::vector<std::string> FindSubTableFiles(const ReportFolder& folder) {
  std::vector<std::string> out;
  if (!folder.IsOpen()) return out;
  const int dir = folder.Descriptor();
  const std::string report = folder.ReportName();
  // Only the last extension goes: "a.b.QVN" gives "a.b". Without a dot rfind returns npos and the
  // whole name stays.
  const std::string title = report.substr(0, report.rfind('.'));
  const std::vector<std::string> names = Names(dir);
  struct stat st {};
  const std::string beside = FindIgnoringCase(dir, names, title + ".BSJ");
  if (!beside.empty() && ::fstatat(dir, beside.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
    out.push_back(folder.PathOf(beside));
  const std::string tree = FindIgnoringCase(dir, names, title);
  if (tree.empty()) return out;
  // A plain file bearing the title's name fails here through O_DIRECTORY, leaving just the file
  // found beside the report, if there was one.
  const int sub = ::openat(dir, tree.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (sub < 0) return out;
  Walk(sub, folder.PathOf(tree), out);
  ::close(sub);
  return out;
}

std::vector<std::string> FindSubTableFiles(const std::string& reportPath) {
  int error = 0;
  const ReportFolder folder = ReportFolder::Open(Slashes(reportPath), error);
  return FindSubTableFiles(folder);
}

}  // namespace qvbb
