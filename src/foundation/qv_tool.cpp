#include "foundation/qv_tool.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "foundation/file_lookup.h"
#include "foundation/gbk.h"
#include "foundation/path_text.h"

namespace {

constexpr char kEsc = 27;
constexpr char kFs = 28;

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

}  // namespace

std::string CQvTool::FindReportFile(const std::string& path) const {
  std::string current = pathtext::ToBackslashes(pathtext::WithoutExtension(path));
  for (;;) {
    std::string name = pathtext::LastComponent(current);
    if (name.empty()) return {};
    current = pathtext::ParentFolder(current);
    if (current.empty()) return {};
    std::string found = filelookup::FindIgnoringCase(pathtext::ToSlashes(current + "\\" + name + ".QVN"));
    if (!found.empty() && !filelookup::IsFolder(found)) return found;
  }
}

bool CQvTool::HasBsjFile(const std::string& path) const {
  std::string name = pathtext::BaseName(path);
  std::string folder = pathtext::ToSlashes(pathtext::ParentFolder(path));
  std::string beside = filelookup::FindIgnoringCase(folder + "/" + name + ".BSJ");
  if (!beside.empty() && !filelookup::IsFolder(beside)) return true;
  std::string tree = filelookup::FindIgnoringCase(folder + "/" + name);
  if (tree.empty()) return false;
  return FindFileInTree("*.BSJ", tree);
}

bool CQvTool::FindFileInTree(const std::string& pattern, std::string& folder) const {
  if (folder.empty()) return false;
  std::string start = pathtext::ToSlashes(folder);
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
      if (rest.size() < 2) {
        consumed += static_cast<int>(rest.size());
        break;
      }
      unsigned char code = static_cast<unsigned char>(rest[1]);
      std::size_t take = 1;
      if (code >= 0x80) {
        // A code byte outside ASCII: the whole character after the ESC.
        std::size_t i = 1;
        gbk::DecodeUtf8(rest, i);
        take = i;
      } else if (code <= 'I') {
        take = 2;
      } else if (code == 'O' || code == 'P' || code == 'Q') {
        std::size_t fs = rest.find(kFs, 1);
        take = fs == std::string_view::npos ? 1 : fs + 1;
      }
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
  std::string file = pathtext::ToBackslashes(path);
  dataFile = pathtext::ToSlashes(file);
  std::string ext = pathtext::Extension(file);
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
    std::string component = pathtext::BaseName(file);
    if (component.empty() || !pathtext::Extension(file).empty()) break;
    std::size_t seps = std::count(file.begin(), file.end(), '\\');
    if (seps == 1 && file[0] == '\\') break;
    if (seps == 0 && file.size() > 8) {
      bool letters = true;
      for (std::size_t i = 0; i + 8 < file.size(); ++i) {
        char c = file[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) letters = false;
      }
      if (letters) break;
    }
    file = pathtext::ParentFolder(file);
    name = name.empty() ? kept : kept + "\\" + name;
    kept = component;
  }
  dataFile = pathtext::ToSlashes(file);
  if (std::sscanf(kept.c_str(), "%d", &number) != 1) number = 0;
  return 1;
}

void CQvTool::MakeDocumentPath(std::string& path, const std::string& base) const {
  std::string designation = pathtext::ToBackslashes(path);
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
  for (int n = pathtext::CountFields(designation, '\\', '"'); n > 0; --n)
    remains = pathtext::ParentFolder(remains);
  path = remains.empty() ? baseFile + "\\" + designation
                         : baseFile + "\\" + remains + "\\" + designation;
}
