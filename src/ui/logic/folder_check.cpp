/*
 * Decides whether a typed folder may be accepted, asking the user where needed. The path rules
 * come first, then the test for an existing directory, and only for a missing one the question and
 * the creation. Checking and creating each use their replacement function if one is set, otherwise
 * the path object.
 */
#include "ui/logic/folder_check.h"

#include <filesystem>
#include <system_error>

#include "foundation/interface_services.h"
#include "foundation/qv_path.h"

namespace fs = std::filesystem;

namespace qvui {

namespace {
PathCheckFn& Check() {
  static PathCheckFn fn;
  return fn;
}
CreateFoldersFn& Create() {
  static CreateFoldersFn fn;
  return fn;
}
}  // namespace

void SetFolderPathRules(PathCheckFn check, CreateFoldersFn create) {
  Check() = std::move(check);
  Create() = std::move(create);
}

std::string PathObjectCheck(const std::string& path) {
  CQvPath p(path);
  // CheckExists has to run first, because Code and GetErrorText report its outcome.
  p.CheckExists();
  if (p.Code() == CQvPath::kCorrect) return std::string();
  std::string text;
  p.GetErrorText(text);
  return text;
}

bool PathObjectCreateFolders(const std::string& path) {
  CQvPath p;
  return p.CreateFolders(path) == CQvPath::kCorrect;
}

bool AcceptFolder(const std::string& folder) {
  if (folder.empty()) {
    ShowMessage("没有指定文件夹名！", MessageIcon::Error);
    return false;
  }
  std::string fault = Check() ? Check()(folder) : PathObjectCheck(folder);
  if (!fault.empty()) {
    ShowMessage(fault, MessageIcon::Error);
    return false;
  }
  std::error_code ec;
  if (fs::is_directory(folder, ec)) return true;
  // Answering no also accepts the folder, so callers must not take true as proof that it exists.
  if (!AskYesNo("文件夹“" + folder + "”不存在，要创建它吗？", std::string(), true)) return true;
  bool made = Create() ? Create()(folder) : PathObjectCreateFolders(folder);
  if (!made) {
    // The caller would otherwise go on with a folder that is not there.
    ShowMessage("创建文件夹失败！", MessageIcon::Error);
    return false;
  }
  return true;
}

}  // namespace qvui
