/*
 * Cuts paths into pieces and expresses one path relative to another, working on the text alone
 * without touching the disk. The cutting functions look for the last separator and keep what lies
 * on one side of it. MakeRelativePath climbs from the base with GetParentFolder, adding one up
 * step per climb, until the folder reached is a prefix of the path.
 */
#include "foundation/path_names.h"

#include <algorithm>
#include <cctype>

namespace {

bool IsSep(char c) { return c == '/' || c == '\\'; }

std::size_t LastSep(std::string_view s) { return s.find_last_of("/\\"); }

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool SameText(std::string_view a, std::string_view b, bool ignoreCase) {
  // Equal lengths are required first, because std::equal below reads as many characters of b as a
  // has.
  if (a.size() != b.size()) return false;
  if (!ignoreCase) return a == b;
  return std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

bool IsWindowsStyle(std::string_view path) {
  return path.starts_with("\\\\") ||
         (path.size() >= 3 && path[1] == ':' && IsSep(path[2]));
}

}  // namespace

std::string GetFileExtension(std::string_view path) {
  std::size_t dot = path.rfind('.');
  if (dot == std::string_view::npos) return {};
  std::size_t sep = LastSep(path);
  if (sep != std::string_view::npos && dot < sep) return {};
  std::string ext(path.substr(dot + 1));
  for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return ext;
}

std::string GetFileBaseName(std::string_view path) {
  std::size_t sep = LastSep(path);
  std::string_view name = sep == std::string_view::npos ? path : path.substr(sep + 1);
  return std::string(name.substr(0, name.rfind('.')));
}

std::string GetParentFolder(std::string_view path) {
  if (!path.empty() && IsSep(path.back())) path.remove_suffix(1);
  std::size_t sep = LastSep(path);
  if (sep == std::string_view::npos || sep + 1 == path.size()) return {};
  std::string_view folder = path.substr(0, sep);
  // A doubled separator leaves one at the end of the folder, as in "a//b" or "\\server"; such a
  // path counts as having no parent.
  if (!folder.empty() && IsSep(folder.back())) return {};
  return std::string(folder);
}

std::string MakeRelativePath(std::string_view path, std::string_view base) {
  const bool windows = IsWindowsStyle(path);
  if (!windows && !path.starts_with('/')) return std::string(path);
  const char sep = windows ? '\\' : '/';
  const std::string up = std::string("..") + sep;
  if (SameText(path, base, windows)) return std::string(".") + sep;
  std::string prefix;
  std::string folder(base);
  for (;;) {
    // The trailing separator makes the prefix test stop at a whole folder name, so base "/a" does
    // not match "/ab/c". With path "/a/x/f" and base "/a/b", "/a/b/" fails, one climb gives "/a/",
    // and the result is "../x/f".
    if (folder.empty() || !IsSep(folder.back())) folder += sep;
    if (path.size() >= folder.size() && SameText(path.substr(0, folder.size()), folder, windows))
      return prefix + std::string(path.substr(folder.size()));
    if (folder.size() < 2) return std::string(path);
    folder = GetParentFolder(folder);
    prefix += up;
    if (folder.size() < 2) return std::string(path);
    // The path may itself be a folder above the base: "/a" from "/a/b/c" gives "../../". The
    // prefix test cannot find this, since the folder with its separator is longer than the path.
    if (SameText(path, folder, windows)) return prefix;
  }
}
