#include "foundation/qv_tool.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "foundation/file_lookup.h"
#include "foundation/format_codes.h"
#include "foundation/gbk.h"
#include "foundation/path_names.h"
#include "foundation/text_helpers.h"

namespace {

using fontcode::kEsc;

// First match of the pattern among the files of one folder, else the sub-folders in
// the order the file system lists them, depth first. Symbolic links to folders are not
// followed, so a link loop cannot trap the search.
bool SearchTree(const std::string& pattern, const std::string& folder, std::string& found) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return false;
  std::vector<std::string> subFolders;
  bool hit = false;
  while (dirent* e = readdir(dir)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    std::string full = folder + "/" + name;
    struct stat st {};
    if (lstat(full.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      subFolders.push_back(full);
    } else if (fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0 && !filelookup::IsFolder(full)) {
      found = full;
      hit = true;
      break;
    }
  }
  closedir(dir);
  if (hit) return true;
  for (const std::string& sub : subFolders)
    if (SearchTree(pattern, sub, found)) return true;
  return false;
}

// How many bytes of the UTF-8 run fit in `allowed` GBK bytes when a character that
// starts inside the limit is always taken whole.
std::size_t FitRun(std::string_view run, int allowed) {
  std::size_t i = 0;
  int gbkPos = 0;
  while (i < run.size() && gbkPos < allowed) {
    char32_t cp = gbk::DecodeUtf8(run, i);
    gbkPos += cp < 0x80 ? 1 : 2;
  }
  return i;
}

std::string ToBackslashes(std::string_view path) { return ReplaceText(path, "/", "\\"); }
std::string ToSlashes(std::string_view path) { return ReplaceText(path, "\\", "/"); }

// The last component ("a\b.txt" gives "b.txt"; the whole text when it has no separator).
std::string LastComponent(std::string_view path) {
  std::size_t last = path.find_last_of("\\/");
  return std::string(last == std::string_view::npos ? path : path.substr(last + 1));
}

// The path without the extension of its last component.
std::string WithoutExtension(std::string_view path) {
  std::size_t dot = path.rfind('.');
  std::size_t sep = path.find_last_of("\\/");
  if (dot == std::string_view::npos || (sep != std::string_view::npos && dot < sep))
    return std::string(path);
  return std::string(path.substr(0, dot));
}

}  // namespace

std::string CQvTool::FindReportFile(const std::string& path) const {
  std::string current = ToBackslashes(WithoutExtension(path));
  for (;;) {
    std::string name = LastComponent(current);
    if (name.empty()) return {};
    current = GetParentFolder(current);
    if (current.empty()) return {};
    std::string found = filelookup::FindIgnoringCase(ToSlashes(current + "\\" + name + ".QVN"));
    if (!found.empty() && !filelookup::IsFolder(found)) return found;
  }
}

bool CQvTool::HasBsjFile(const std::string& path) const {
  std::string name = GetFileBaseName(path);
  std::string folder = ToSlashes(GetParentFolder(path));
  std::string beside = filelookup::FindIgnoringCase(folder + "/" + name + ".BSJ");
  if (!beside.empty() && !filelookup::IsFolder(beside)) return true;
  std::string tree = filelookup::FindIgnoringCase(folder + "/" + name);
  if (tree.empty()) return false;
  return FindFileInTree("*.BSJ", tree);
}

bool CQvTool::FindFileInTree(const std::string& pattern, std::string& folder) const {
  if (folder.empty()) return false;
  std::string start = ToSlashes(folder);
  if (start.size() > 1 && start.back() == '/') start.pop_back();
  if (pattern.empty() || pattern.find_first_of(" #%;/\\") != std::string::npos) return false;
  // "*.*" names every file, also those without a dot.
  std::string found;
  if (!SearchTree(pattern == "*.*" ? "*" : pattern, start, found)) return false;
  folder = found;
  return true;
}

int CQvTool::StripFormatCodes(std::string& text, int& limit) const {
  std::string_view rest = text;
  std::string result;
  int visible = 0;
  int consumed = 0;
  while (!rest.empty()) {
    if (rest[0] == kEsc) {
      std::size_t take = fontcode::CodeLength(rest, 0);
      consumed += static_cast<int>(take);
      if (take >= rest.size()) break;
      rest.remove_prefix(take);
    }
    std::size_t next = rest.find(kEsc);
    std::string_view run = rest.substr(0, next);
    if (run.empty()) continue;  // another code follows at once
    if (limit <= 0) break;
    if (visible + static_cast<int>(gbk::Length(run)) > limit) run = run.substr(0, FitRun(run, limit - visible));
    result.append(run);
    rest.remove_prefix(run.size());
    consumed += static_cast<int>(run.size());
    visible += static_cast<int>(gbk::Length(run));
    if (visible >= limit) break;
  }
  limit = visible;
  text = result;
  return consumed;
}

void CQvTool::GetDefaultFont(QvLogFont& font) const {
  font = QvLogFont{};
  font.height = 14;
  font.weight = kNormalWeight;
  font.charSet = kGb2312CharSet;
  font.pitchAndFamily = kVariablePitchSwiss;
  font.faceName = "宋体";
}

int CQvTool::ParseDocumentPath(const std::string& path, std::string& dataFile, int& number,
                               std::string& name) const {
  name.clear();
  number = 0;
  // Letter case is kept: the year file is a file-system path, and file names are
  // case-sensitive here.
  std::string file = ToBackslashes(path);
  dataFile = ToSlashes(file);
  std::string ext = GetFileExtension(file);
  if (ext == "QVN") return 2;
  if (ext == "BSJ") return 3;
  if (!ext.empty()) return -2;

  // Walk up from the last level until the year file, the component that has an
  // extension, is reached. The walk also stops at the top component of an absolute
  // path ("/data" of "/data\3\X"), so an absolute designation never turns into a
  // relative one, and at a bare name longer than 8 bytes whose part before its last 8
  // bytes is all letters.
  std::string kept;
  for (;;) {
    std::string component = GetFileBaseName(file);
    if (component.empty() || !GetFileExtension(file).empty()) break;
    std::size_t seps = std::count(file.begin(), file.end(), '\\');
    if (seps == 1 && file[0] == '\\') break;
    if (seps == 0 && file.size() > 8 && IsAllLetters(std::string_view(file).substr(0, file.size() - 8)))
      break;
    file = GetParentFolder(file);
    name = name.empty() ? kept : kept + "\\" + name;
    kept = component;
  }
  dataFile = ToSlashes(file);
  if (std::sscanf(kept.c_str(), "%d", &number) != 1) number = 0;
  return 1;
}

void CQvTool::MakeDocumentPath(std::string& path, const std::string& base) const {
  std::string designation = ToBackslashes(path);
  std::string baseFile, baseName, pathFile, pathName;
  int baseNumber = 0, pathNumber = 0;
  if (ParseDocumentPath(base, baseFile, baseNumber, baseName) != 1) return;
  if (ParseDocumentPath(designation, pathFile, pathNumber, pathName) != 1) return;
  if (!pathFile.empty()) {
    path = baseFile + "\\" + std::to_string(pathNumber) + "\\" + pathName;
    return;
  }
  // Relative: one level up from the base for each level of the designation.
  std::string remains = std::to_string(baseNumber) + "\\" + baseName;
  for (int n = CountTextFields(designation, '\\', '"'); n > 0; --n)
    remains = GetParentFolder(remains);
  path = remains.empty() ? baseFile + "\\" + designation
                         : baseFile + "\\" + remains + "\\" + designation;
}
