#pragma once
// The standard-interface export: the year's data as plain text files for other systems.
// The application writes the index file (CQvApp::GetInterfaceFileName, "GSSM.TXT"),
// whose whole content is the format description the modules give
// (CQvApp::GetInterfaceFormatText), and every module then writes its own data files
// into the same folder (CQvDataType::ExportInterfaceData). The process's current
// directory is never changed.

#include <string>

class CQvApp;

namespace qvshell {

enum class InterfaceExportResult {
  Written,      // the index is in place and every module has run its export
  IndexFailed,  // the index could not be written; no module ran
};

/// Writes the index file into the folder (trailing "/" and "\" are dropped) as UTF-16
/// little-endian text with its byte-order mark and CR LF line ends, replacing an
/// existing one only with a complete file; then lets every module, in list order,
/// write its files into that folder. When the index cannot be written the person sees
/// "创建格式文件失败！" and the cause (error icon) and no module runs. There is no
/// success message and no log row.
[[nodiscard]] InterfaceExportResult ExportInterfaceFiles(CQvApp& app, const std::string& folder);

/// The folder the export's folder dialog starts at: the one chosen for the last export
/// (remembered for the person, ExportSettingsKey value "InterfaceDir") while it is still
/// a folder; else the account-set folder of the open year file (ExchangeFolder) while it
/// is one; else the person's home.
[[nodiscard]] std::string InterfaceExportStartFolder(const CQvApp& app);
/// Remembers the folder chosen for the export, for the next one (a value that cannot be
/// stored is simply not remembered).
void RememberInterfaceExportFolder(const CQvApp& app, const std::string& folder);

}  // namespace qvshell
