/*
 * Finds account sets, the folders that hold year data files, in two ways. FillBookFolder builds a
 * tree from file names alone, without opening any file, and PathOfTreeLabels and FindYearFile lead
 * from that tree back to a file. SearchAccountSets walks whole places, such as those
 * AllDrivesRoots gives, and opens candidate files to confirm them, passing over network and kernel
 * file systems. Both walks leave out linked folders, so they cannot run in a circle.
 */
#include "shell/book_folders.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

#include "foundation/db/db_files.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "foundation/gbk.h"
#include "foundation/numbers.h"
#include "shell/text_case.h"

namespace fs = std::filesystem;

namespace {

bool GbkLess(const std::string& a, const std::string& b) { return gbk::Compare(a, b) < 0; }

bool IsHidden(const fs::path& p) {
  std::string name = p.filename().string();
  return !name.empty() && name[0] == '.';
}

// The mount points and their file-system types, longest mount point first.
std::vector<std::pair<std::string, std::string>> MountTable() {
  std::vector<std::pair<std::string, std::string>> mounts;
  std::ifstream in("/proc/self/mounts");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string device, point, type;
    if (!(fields >> device >> point >> type)) continue;
    // Blanks in mount points are written as \040.
    std::string decoded;
    for (std::size_t i = 0; i < point.size(); ++i) {
      // A backslash starts a three-digit octal code: "\040" is 32, a blank. Moving on by 3, plus
      // the loop's own step, passes all four characters.
      if (point[i] == '\\' && i + 3 < point.size()) {
        decoded += static_cast<char>(std::stoi(point.substr(i + 1, 3), nullptr, 8));
        i += 3;
      } else {
        decoded += point[i];
      }
    }
    mounts.emplace_back(decoded, type);
  }
  std::sort(mounts.begin(), mounts.end(), [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
  return mounts;
}

bool IsNetworkType(const std::string& type) {
  static const std::set<std::string> kNetwork = {"nfs",  "nfs4",  "cifs", "smb3", "smbfs", "ncpfs",
                                                  "afs",  "9p",    "davfs", "ceph", "glusterfs", "lustre",
                                                  "sshfs", "fuse.sshfs", "fuse.gvfsd-fuse", "fuse.rclone",
                                                  "fuse.davfs2", "fuse.s3fs", "fuse.curlftpfs"};
  return kNetwork.count(type) > 0;
}

bool IsKernelType(const std::string& type) {
  static const std::set<std::string> kKernel = {"proc", "sysfs", "devtmpfs", "devpts", "cgroup", "cgroup2",
                                                 "debugfs", "tracefs", "securityfs", "pstore", "bpf",
                                                 "configfs", "fusectl", "mqueue", "hugetlbfs", "binfmt_misc",
                                                 "autofs"};
  return kKernel.count(type) > 0;
}

// Looks through one folder and then its subfolders in GBK name order, adding the folder once if it
// holds a confirmed year file. Once the progress callback returns false, left is set and the
// remaining calls in the whole recursion return at once.
void SearchFolder(const fs::path& folder, const AccountSetSearch& search, std::vector<std::string>& found,
                  bool& left) {
  if (left) return;
  if (search.progress && !search.progress(folder.string())) {
    left = true;
    return;
  }
  if (IsSkippedFileSystem(folder.string())) return;
  std::error_code ec;
  bool hit = false;
  std::vector<fs::path> subfolders;
  for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end; !ec && it != end;
       it.increment(ec)) {
    const fs::directory_entry& entry = *it;
    if (entry.is_symlink(ec)) continue;
    if (entry.is_directory(ec)) {
      subfolders.push_back(entry.path());
      continue;
    }
    // One confirmed file is enough for a folder, so later files are not opened; the loop still
    // runs to its end to gather the subfolders.
    if (hit || !entry.is_regular_file(ec) || IsHidden(entry.path())) continue;
    if (YearOfFileName(entry.path().filename().string(), search.extension).empty()) continue;
    // Files the user cannot both read and write are passed over before any attempt to open them as
    // a database.
    if (::access(entry.path().c_str(), R_OK | W_OK) != 0) continue;
    bool yearFile = search.isYearFile ? search.isYearFile(entry.path().string())
                                      : IsYearDataFile(entry.path().string(), search.extension);
    if (!yearFile) continue;
    hit = true;
    // Search places may overlap, and a folder reached twice is listed once.
    if (std::find(found.begin(), found.end(), folder.string()) == found.end()) found.push_back(folder.string());
  }
  std::sort(subfolders.begin(), subfolders.end(),
            [](const fs::path& a, const fs::path& b) { return GbkLess(a.filename().string(), b.filename().string()); });
  for (const fs::path& sub : subfolders) SearchFolder(sub, search, found, left);
}

}  // namespace

// Fills the node and its descendants afresh, and returns whether there is a year anywhere in it.
// The recursion uses that result to drop branches without year files, so the tree holds only
// folders that lead to one.
bool FillBookFolder(const std::string& folder, const std::string& extension, BookFolder& node) {
  node.path = folder;
  node.name = fs::path(folder).filename().string();
  node.years.clear();
  node.folders.clear();
  std::error_code ec;
  std::vector<std::pair<std::string, std::string>> subfolders;
  for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end; !ec && it != end;
       it.increment(ec)) {
    std::string name = it->path().filename().string();
    std::error_code kind;
    if (it->is_directory(kind)) {
      if (!it->is_symlink(kind)) subfolders.emplace_back(name, it->path().string());
      continue;
    }
    std::string year = YearOfFileName(name, extension);
    // Different file names may yield the same year, which is shown once.
    if (!year.empty() && std::find(node.years.begin(), node.years.end(), year) == node.years.end())
      node.years.push_back(year);
  }
  std::sort(node.years.begin(), node.years.end(), GbkLess);
  std::sort(subfolders.begin(), subfolders.end(), [](const auto& a, const auto& b) { return GbkLess(a.first, b.first); });
  for (const auto& [name, path] : subfolders) {
    BookFolder child;
    if (FillBookFolder(path, extension, child)) node.folders.push_back(std::move(child));
  }
  return !node.years.empty() || !node.folders.empty();
}

// Joins the labels from the root down. With extension "bmd", the labels "/data", "A" and a last
// one read as year 2024 give "/data/A/2024.bmd". A single label is taken as a folder and not as a
// year, and a root of "/" gets no second slash.
std::string PathOfTreeLabels(const std::vector<std::string>& labels, const std::string& extension) {
  std::string path;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    std::string label = labels[i];
    if (i + 1 == labels.size() && i > 0) {
      std::string year = YearOfLabel(label);
      if (!year.empty()) label = year + "." + extension;
    }
    if (i > 0 && (path.empty() || path.back() != '/')) path += '/';
    path += label;
  }
  return path;
}

// The plain name is tried first; otherwise the folder is searched for a name that yields the same
// year. When nothing matches, the plain path is returned although no such file exists, so the
// caller must be ready for that.
std::string FindYearFile(const std::string& folder, const std::string& year, const std::string& extension) {
  const std::string plain = folder + "/" + year + "." + extension;
  std::error_code ec;
  if (fs::exists(plain, ec)) return plain;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (YearOfFileName(it->path().filename().string(), extension) == year) return it->path().string();
  return plain;
}

bool IsYearDataFile(const std::string& path, const std::string& extension) {
  std::string year = YearOfFileName(fs::path(path).filename().string(), extension);
  std::error_code ec;
  if (year.empty() || !fs::is_regular_file(path, ec)) return false;
  CQvDatabase db;
  try {
    if (!OpenDatabase(&db, path)) return false;
    // The table tests come first, so the counts are not run on missing tables. The file must hold
    // a SYSTAB row for the very year its name gives, and at least one OPR row.
    bool ok = TableExists(&db, "SYSTAB") && TableExists(&db, "OPR") &&
              SqlLong(&db, "Select Count(*) From SYSTAB Where PY=" + year) > 0 &&
              SqlLong(&db, "Select Count(*) From OPR") > 0;
    db.Close();
    return ok;
  } catch (...) {
    return false;
  }
}

// Keeps the existing places and drops those lying inside another, so nothing is walked twice. A
// data root of "/home/u/data" is taken first and then gives way to a home of "/home/u".
std::vector<std::string> AllDrivesRoots(const std::string& dataRoot, const std::string& home) {
  std::vector<std::string> candidates = {dataRoot, home, "/media", "/mnt", "/run/media"};
  std::vector<std::string> roots;
  for (std::string c : candidates) {
    while (c.size() > 1 && c.back() == '/') c.pop_back();
    std::error_code ec;
    if (c.empty() || !fs::is_directory(c, ec)) continue;
    bool inside = false;
    for (const std::string& r : roots) inside = inside || StartsWithFolder(c, r);
    if (inside) continue;
    // A later, wider place takes the earlier ones inside it in.
    roots.erase(std::remove_if(roots.begin(), roots.end(), [&](const std::string& r) { return StartsWithFolder(r, c); }),
                roots.end());
    roots.push_back(c);
  }
  return roots;
}

bool IsSkippedFileSystem(const std::string& folder) {
  std::string f = fs::path(folder).lexically_normal().string();
  for (const char* kernel : {"/proc", "/sys", "/dev"})
    if (StartsWithFolder(f, kernel)) return true;
  // The mount table is read once per run, so places mounted later are judged by the mount point
  // above them.
  static const auto mounts = MountTable();
  // The first match is the longest mount point containing the folder, and its type decides. The
  // added "/" keeps "/mnt/ab" from counting as inside "/mnt/a"; "/" matches whatever is left.
  for (const auto& [point, type] : mounts)
    if (point == "/" ? true : (f == point || f.compare(0, point.size() + 1, point + "/") == 0))
      return IsNetworkType(type) || IsKernelType(type);
  return false;
}

bool IsSearchLocationText(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // Bytes from 0x80 up pass here as parts of UTF-8 characters; the two-byte control codes are
    // tested next. U+0085 (C2 85) is refused, while U+00A0 (C2 A0) is accepted.
    if (c < 0x20 || c == 0x7F) return false;
    // U+0080 .. U+009F are written C2 80 .. C2 9F.
    if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F &&
        static_cast<unsigned char>(text[i + 1]) >= 0x80)
      return false;
  }
  return true;
}

std::string SearchLocationProblem(const std::string& location) {
  if (location.empty()) return {};
  // Control characters are ruled out before the messages below quote the location. An empty
  // location is no problem by itself.
  if (!IsSearchLocationText(location)) return "搜索位置含有控制字符！";
  if (location.front() != '/') return "搜索位置必须是以“/”开头的完整路径：\n" + location;
  std::error_code ec;
  if (!fs::is_directory(location, ec)) return "找不到文件夹：\n" + location;
  return {};
}

// False means the person stopped the search; found then still holds the folders confirmed so far.
// It is added to and not cleared here.
bool SearchAccountSets(const std::vector<std::string>& roots, const AccountSetSearch& search,
                       std::vector<std::string>& found) {
  bool left = false;
  for (const std::string& root : roots) {
    std::string r = root;
    while (r.size() > 1 && r.back() == '/') r.pop_back();
    SearchFolder(r, search, found, left);
    if (left) return false;
  }
  return true;
}
