/*
 * Splits and converts path texts and designations purely as text, and adds two small helpers for
 * counting separated fields and comparing without case. ParentFolder normalises to "\" first and
 * so searches for one separator only, while the other splitting functions look for either kind.
 * BaseName works on the result of LastComponent, so a dot in a folder name cannot cut it short.
 */
#include "foundation/path_text.h"

#include <strings.h>

namespace pathtext {
namespace {
inline bool IsSep(char c) { return c == '\\' || c == '/'; }
std::size_t LastSep(std::string_view p) { return p.find_last_of("\\/"); }
}  // namespace

std::string ToBackslashes(std::string_view path) {
  std::string r(path);
  for (char& c : r)
    if (c == '/') c = '\\';
  return r;
}

std::string ToSlashes(std::string_view path) {
  std::string r(path);
  for (char& c : r)
    if (c == '\\') c = '/';
  return r;
}

std::string ParentFolder(std::string_view path) {
  std::string p = ToBackslashes(path);
  if (!p.empty() && p.back() == '\\') p.pop_back();
  std::size_t last = p.rfind('\\');
  if (last == std::string::npos || last + 1 == p.size()) return {};
  p.resize(last);
  if (!p.empty() && p.back() == '\\') return {};
  return p;
}

std::string LastComponent(std::string_view path) {
  std::size_t last = LastSep(path);
  return std::string(last == std::string_view::npos ? path : path.substr(last + 1));
}

std::string Extension(std::string_view path) {
  std::size_t dot = path.rfind('.');
  std::size_t sep = LastSep(path);
  // A dot before the last separator belongs to a folder: "a.b\c" has no extension.
  if (dot == std::string_view::npos || (sep != std::string_view::npos && dot < sep)) return {};
  std::string ext(path.substr(dot + 1));
  for (char& c : ext)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return ext;
}

std::string BaseName(std::string_view path) {
  std::string name = LastComponent(path);
  if (std::size_t dot = name.rfind('.'); dot != std::string::npos) name.resize(dot);
  return name;
}

std::string WithoutExtension(std::string_view path) {
  std::size_t dot = path.rfind('.');
  std::size_t sep = LastSep(path);
  if (dot == std::string_view::npos || (sep != std::string_view::npos && dot < sep))
    return std::string(path);
  return std::string(path.substr(0, dot));
}

// Starts at one, so an empty text counts as one field. The text a,"b,c",d with "," and a double
// quote gives 3, as the comma inside the quotes is passed over. A doubled quote switches the state
// twice and leaves it as it was; an unclosed one hides the separators after it.
int CountFields(std::string_view text, char separator, char quote) {
  int n = 1;
  bool quoted = false;
  for (char c : text) {
    if (quote != 0 && c == quote) quoted = !quoted;
    else if (c == separator && !quoted) ++n;
  }
  return n;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  // The length test comes first because strncasecmp is given one length for both views, which need
  // not end in a null character.
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace pathtext
