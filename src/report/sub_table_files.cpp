#include "report/sub_table_files.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>

#include "foundation/file_lookup.h"
#include "foundation/path_names.h"

namespace qvbb {

namespace {

std::string Slashes(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

bool IsRegularNoLink(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsFolderNoLink(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void Walk(const std::string& folder, std::vector<std::string>& out) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return;
  std::vector<std::string> files, folders;
  while (dirent* e = readdir(dir)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    const std::string full = folder + "/" + name;
    struct stat st {};
    if (lstat(full.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) folders.push_back(full);
    else if (S_ISREG(st.st_mode) && fnmatch("*.BSJ", name.c_str(), FNM_CASEFOLD) == 0) files.push_back(full);
  }
  closedir(dir);
  std::sort(files.begin(), files.end());
  std::sort(folders.begin(), folders.end());
  out.insert(out.end(), files.begin(), files.end());
  for (const std::string& sub : folders) Walk(sub, out);
}

}  // namespace

std::vector<std::string> FindSubTableFiles(const std::string& reportPath) {
  std::vector<std::string> out;
  const std::string path = Slashes(reportPath);
  const std::string title = GetFileBaseName(path);
  std::string folder = GetParentFolder(path);
  if (folder.empty() && path.rfind('/', 0) != 0) folder = ".";
  const std::string beside = filelookup::FindIgnoringCase(folder + "/" + title + ".BSJ");
  if (!beside.empty() && IsRegularNoLink(beside)) out.push_back(beside);
  const std::string tree = filelookup::FindIgnoringCase(folder + "/" + title);
  if (!tree.empty() && IsFolderNoLink(tree)) Walk(tree, out);
  return out;
}

}  // namespace qvbb
