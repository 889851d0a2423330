#include "shell/interface_export.h"

#include <filesystem>

#include "foundation/interface_services.h"
#include "foundation/text_helpers.h"
#include "shell/export_file.h"
#include "shell/qv_app.h"

namespace fs = std::filesystem;

namespace qvshell {

InterfaceExportResult ExportInterfaceFiles(CQvApp& app, const std::string& chosenFolder) {
  std::string folder = TrimTrailingChars(chosenFolder, "/\\");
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

}  // namespace qvshell
