#include "ui/logic/folder_check.h"

#include <filesystem>
#include <system_error>

#include "foundation/interface_services.h"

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

std::string BuiltinPathCheck(const std::string& path) {
  if (path.empty()) return "文件名为空！";
  if (path.find_first_of("?*|<>\"") != std::string::npos) return "文件名不能包含以下字母！\n\n\t/?*|<>\"";
  if (path[0] != '/') return "文件名语法出错！";
  std::error_code ec;
  if (fs::exists(path, ec) && !fs::is_directory(path, ec)) return "文件名已存在！";
  return std::string();
}

bool BuiltinCreateFolders(const std::string& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  return fs::is_directory(path, ec);
}

bool AcceptFolder(const std::string& folder) {
  if (folder.empty()) {
    ShowMessage("没有指定文件夹名！", MessageIcon::Error);
    return false;
  }
  std::string fault = Check() ? Check()(folder) : BuiltinPathCheck(folder);
  if (!fault.empty()) {
    ShowMessage(fault, MessageIcon::Error);
    return false;
  }
  std::error_code ec;
  if (fs::is_directory(folder, ec)) return true;
  if (!AskYesNo("文件夹“" + folder + "”不存在，要创建它吗？", std::string(), true)) return true;
  bool made = Create() ? Create()(folder) : BuiltinCreateFolders(folder);
  if (!made) {
    // The caller would otherwise go on with a folder that is not there.
    ShowMessage("创建文件夹失败！", MessageIcon::Error);
    return false;
  }
  return true;
}

}  // namespace qvui
