/*
 * Looks a path up as given and, failing that, scans its folder for a name that differs only in
 * letter case. The folder part must match exactly.
 */
#include "foundation/file_lookup.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

namespace filelookup {

bool Exists(const std::string& path) {
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0;
}

bool IsFolder(const std::string& path) {
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string FindIgnoringCase(const std::string& path) {
  if (Exists(path)) return path;
  std::size_t slash = path.rfind('/');
  // "x.qvn" is sought in ".", "/x.qvn" in "/" and "a/x.qvn" in "a".
  std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty()) return {};
  DIR* dir = opendir(folder.c_str());
  if (!dir) return {};
  std::string found;
  while (dirent* e = readdir(dir)) {
    if (strcasecmp(e->d_name, name.c_str()) == 0) {
      // The caller's folder prefix is kept, and a bare name comes back without "./".
      found = slash == std::string::npos ? std::string(e->d_name)
                                         : path.substr(0, slash + 1) + e->d_name;
      break;
    }
  }
  closedir(dir);
  return found;
}

}  // namespace filelookup
