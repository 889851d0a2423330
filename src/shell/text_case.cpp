/*
 * Compares path and name texts by their characters alone, without looking at the disk. The year
 * functions answer a text of the wrong form with an empty string, so callers test for empty rather
 * than for an error.
 */
#include "shell/text_case.h"

#include <filesystem>

#include "foundation/text_helpers.h"

std::string AsciiUpper(const std::string& text) {
  std::string out = text;
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

bool StartsWithFolder(const std::string& path, const std::string& folder) {
  std::string f = folder;
  while (f.size() > 1 && f.back() == '/') f.pop_back();
  if (f.empty() || path.size() < f.size()) return false;
  if (!EqualsNoCase(path.substr(0, f.size()), f)) return false;
  // The prefix must end where a name ends: for folder "/a/b", "/a/b/c" passes and "/a/bc" does
  // not. The root already ends in its own slash.
  return path.size() == f.size() || path[f.size()] == '/' || f == "/";
}

bool SamePath(const std::string& a, const std::string& b) {
  return std::filesystem::path(a).lexically_normal() == std::filesystem::path(b).lexically_normal();
}

std::string YearOfFileName(const std::string& name, const std::string& extension) {
  // The 5 counts four digits and the dot, so the extension is given without its dot: "2024.db" has
  // 5 + 2 bytes.
  if (name.size() != 5 + extension.size() || name[4] != '.') return {};
  std::string year = name.substr(0, 4);
  if (!IsAllDigits(year) || !EqualsNoCase(name.substr(5), extension)) return {};
  return year;
}

std::string YearLabel(const std::string& year) { return year + " 年"; }

std::string YearOfLabel(const std::string& label) {
  static const std::string kTail = " 年";
  if (label.size() != 4 + kTail.size() || label.compare(4, std::string::npos, kTail) != 0) return {};
  std::string year = label.substr(0, 4);
  return IsAllDigits(year) ? year : std::string();
}
