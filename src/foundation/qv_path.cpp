/*
 * Splits a path into root, rest, title and extension, and creates missing folders, reporting
 * through one status code. SetPath and CreateFolders first set code_ to kCorrect and then call
 * Parse, which changes it only on a problem; GetErrorText turns the last code into a message.
 * Parsing works on a copy with backslashes turned into slashes, while path_ keeps the text as
 * given.
 */
#include "foundation/qv_path.h"

#include <sys/stat.h>

#include <cerrno>

#include "foundation/user_folders.h"

namespace {

// Refused in any path, so that data folders can be copied to any system.
constexpr const char* kForbiddenInPath = ":?*|<>\"";

bool HasForbidden(const std::string& s) { return s.find_first_of(kForbiddenInPath) != std::string::npos; }

bool Exists(const std::string& p) {
  struct stat st {};
  return stat(p.c_str(), &st) == 0;
}

std::string Slashes(std::string p) {
  for (char& c : p)
    if (c == '\\') c = '/';
  return p;
}

}  // namespace

CQvPath::CQvPath(const std::string& path) { SetPath(path); }

void CQvPath::SetPath(const std::string& path) {
  path_ = path;
  code_ = kCorrect;
  extension_.clear();
  title_.clear();
  Parse(path, root_, rest_);
  if (HasForbidden(rest_)) {
    code_ = kBadCharacters;
    return;
  }
  // The extension belongs to the last component only: a dot in a folder name does not
  // make one.
  std::size_t slash = rest_.rfind('/');
  std::string name = slash == std::string::npos ? rest_ : rest_.substr(slash + 1);
  std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) {
    title_ = name;
  } else {
    // Split at the last dot: "a.tar.gz" gives the title "a.tar" and the extension "gz", and
    // "x/.profile" an empty title and the extension "profile".
    title_ = name.substr(0, dot);
    extension_ = name.substr(dot + 1);
  }
}

void CQvPath::Parse(const std::string& path, std::string& root, std::string& rest) {
  root.clear();
  rest.clear();
  volume_.clear();
  server_.clear();
  if (path.empty()) {
    code_ = kEmpty;
    return;
  }
  if (HasForbidden(path)) {
    code_ = kBadCharacters;
    return;
  }
  const std::string p = Slashes(path);
  if (p[0] == '/') {
    // The top folder is the root; a path of one component lies directly under "/".
    std::size_t end = p.find('/', 1);
    if (end == std::string::npos) {
      root = "/";
      rest = p.substr(1);
      return;
    }
    // "/data/x/y.qvn" gives volume_ "data", root "/data/" and rest "x/y.qvn". The top folder must
    // exist already: CreateFolders stops with kBadRoot and does not make it.
    volume_ = p.substr(1, end - 1);
    root = p.substr(0, end + 1);
    rest = p.substr(end + 1);
    if (!Exists(root)) code_ = kBadRoot;
    return;
  }
  if (p == ".") {
    root = "./";
  } else if (p.compare(0, 2, "./") == 0 || p == "..") {
    root = p.substr(0, 2);
    rest = p.substr(2);
  } else if (p.compare(0, 3, "../") == 0) {
    root = "../";
    rest = p.substr(3);
  } else if (p[0] == '.') {
    // A first component such as ".hidden" is refused here, while "./.hidden" passes through the
    // branch above.
    code_ = kBadCharacters;
  } else {
    root = "./";
    rest = p;
  }
}

// A folder at the path is no error; something else there sets kExists. A problem found earlier
// stays in code_.
void CQvPath::CheckExists() {
  if (code_ != kCorrect || path_.empty()) return;
  struct stat st {};
  if (stat(Slashes(path_).c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) code_ = kExists;
}

int CQvPath::CreateFolders(const std::string& path) {
  code_ = kCorrect;
  std::string root, rest;
  Parse(path, root, rest);
  CheckExists();
  if (code_ != kCorrect) return code_;
  if (HasForbidden(rest)) return code_ = kBadCharacters;
  // Moves one component at a time from rest to root, so a parent exists before its child: "a/b"
  // tests "./a/", then "./a/b". Folders made before a failure stay.
  while (!rest.empty()) {
    std::size_t slash = rest.find('/');
    std::size_t take = slash == std::string::npos ? rest.size() : slash + 1;
    root += rest.substr(0, take);
    rest.erase(0, take);
    struct stat st {};
    if (stat(root.c_str(), &st) == 0) {
      // A file where a folder must be: the chain cannot be made.
      if (!S_ISDIR(st.st_mode)) return code_ = kCreateFailed;
      continue;
    }
    // EEXIST is accepted because another process may make the folder between stat and mkdir.
    if (mkdir(root.c_str(), 0777) != 0 && errno != EEXIST) return code_ = kCreateFailed;
  }
  return code_;
}

// A code without a case here empties text; the code itself is returned either way.
int CQvPath::GetErrorText(std::string& text) const {
  switch (code_) {
    case kEmpty: text = "文件名为空！"; break;
    case kCorrect: text = "文件名正确！"; break;
    case kExists: text = "文件名已存在！"; break;
    case kNotLocal: text = "非本机文件名！"; break;
    case kBadRoot: text = "文件名中含有无效驱动器名！"; break;
    case kNoRoot: text = "文件名无驱动器名！"; break;
    case kFolderExists: text = "此文件夹已经存在！"; break;
    case kBadCharacters: text = "文件名不能包含以下字母！\n\n\t/?*|<>\""; break;
    case kNoCurrentPath: text = "当前路径不存在！"; break;
    case kNoParentFolder: text = "此文件夹的父文件夹不存在！"; break;
    case kSyntaxError: text = "文件名语法出错！"; break;
    case kDiskFull: text = "磁盘空间不够！"; break;
    case kFileNotFolder: text = "不是一个文件夹而是一个已存在的文件！"; break;
    case kCreateFailed: text = "创建文件夹失败！"; break;
    default: text.clear();
  }
  return code_;
}

// Without a home folder the answer is empty, since the suffix alone would name a folder directly
// under "/".
std::string GetDefaultDataFolder() {
  std::string home = userdirs::HomeFolder();
  return home.empty() ? std::string() : home + "/Quvane数据";
}
