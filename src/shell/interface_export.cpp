/*
 * Writes the index file first and runs the modules' exports into the same folder only after that
 * succeeded. The folder lookup and the folder store share one registry key and value name, so what
 * one saves the other finds. The export itself stores no folder; its caller does that.
 */
#include "shell/interface_export.h"

#include <filesystem>

#include "foundation/interface_services.h"
#include "foundation/qv_reg_key.h"
#include "foundation/text_helpers.h"
#include "foundation/user_folders.h"
#include "shell/exchange_folder.h"
#include "shell/export_file.h"
#include "shell/export_file_choice.h"
#include "shell/qv_app.h"

namespace fs = std::filesystem;

namespace qvshell {

namespace {

constexpr const char* kInterfaceFolderValue = "InterfaceDir";

// The error_code overload reports a path that is missing or unreadable as false instead of
// throwing.
bool IsFolder(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_directory(fs::u8path(path), ec);
}

std::string SettingsKey(const CQvApp& app) {
  return qvexport::ExportSettingsKey(app.GetProductNumber(), app.GetVersionName());
}

}  // namespace

InterfaceExportResult ExportInterfaceFiles(CQvApp& app, const std::string& chosenFolder) {
  std::string folder = TrimTrailingChars(chosenFolder, "/\\");
  // Trimming "/" leaves nothing, so the slash goes back; "/data/" simply becomes "/data".
  if (folder.empty() && !chosenFolder.empty()) folder.push_back('/');  // the root itself
  const std::string index = (fs::path(folder) / app.GetInterfaceFileName()).string();
  std::string error;
  if (!qvexport::WriteWholeTextFile(index, app.GetInterfaceFormatText(), /*unicode=*/true, error)) {
    std::string message = "创建格式文件失败！\n";
    message += error;
    ShowMessage(message, MessageIcon::Error);
    return InterfaceExportResult::IndexFailed;
  }
  app.Modules().ForEach([&](CQvDataType& m) { m.ExportInterfaceData(folder); });
  return InterfaceExportResult::Written;
}

std::string InterfaceExportStartFolder(const CQvApp& app) {
  std::string remembered;
  if (CQvRegKey().ReadString(RegRoot::CurrentUser, SettingsKey(app), kInterfaceFolderValue, remembered) &&
      IsFolder(remembered))
    return remembered;
  // The remembered folder may have been removed since, so each candidate is tested before it is
  // used.
  if (const std::string accountSet = ExchangeFolder(); IsFolder(accountSet)) return accountSet;
  return userdirs::HomeFolder();
}

void RememberInterfaceExportFolder(const CQvApp& app, const std::string& folder) {
  (void)CQvRegKey().WriteString(RegRoot::CurrentUser, SettingsKey(app), kInterfaceFolderValue, folder);
}

}  // namespace qvshell
