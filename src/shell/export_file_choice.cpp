/*
 * Decides where an export goes and as which type. ChooseExportFile reads the remembered folder and
 * type, has ProposeExportFile build the first path, runs the prompt and passes the answer to
 * CheckExportFileName. The type returned comes from the extension of the chosen name, not from the
 * type shown in the proposal. The remaining functions only compute from their arguments and touch
 * neither settings nor disk.
 */
#include "shell/export_file_choice.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "foundation/interface_services.h"
#include "foundation/numbers.h"
#include "foundation/qv_reg_key.h"
#include "foundation/text_helpers.h"
#include "foundation/user_folders.h"
#include "shell/qv_app.h"

namespace fs = std::filesystem;

namespace qvexport {

namespace {

constexpr const char* kFolderValue = "SaveAsDir";
constexpr const char* kTypeValue = "SaveAsType";

// Bytes from 0x80 up are copied as they are, so tolower cannot damage Chinese text in a name.
std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return c < 0x80 ? static_cast<char>(std::tolower(c)) : static_cast<char>(c); });
  return out;
}

// The extension of the last path component (without the dot); "" when it has none.
std::string_view ExtensionOfName(std::string_view name) {
  // A dot before the last slash belongs to a folder: "a.b/c" has no extension, while "a/c.txt" has
  // "txt".
  const std::size_t slash = name.find_last_of("/\\");
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
  return name.substr(dot + 1);
}

// Keeps the first of equal types in its place, because the first offered type is the one shown by
// default.
std::vector<ExportType> Distinct(const std::vector<ExportType>& types) {
  std::vector<ExportType> out;
  for (ExportType t : types)
    if (std::find(out.begin(), out.end(), t) == out.end()) out.push_back(t);
  return out;
}

// These numbers must stay equal to the values of ExportType, which ChooseExportFile writes; any
// other number counts as no stored type.
std::optional<ExportType> TypeOfNumber(long number) {
  switch (number) {
    case 0: return ExportType::Text;
    case 1: return ExportType::Workbook;
    default: return std::nullopt;
  }
}

std::string TrimSlashes(const std::string& folder) {
  const std::string trimmed = TrimTrailingChars(folder, "/\\");
  // A folder made only of slashes trims to nothing, so "/" is put back; an empty folder stays
  // empty.
  return trimmed.empty() && !folder.empty() ? std::string("/") : trimmed;
}

}  // namespace

std::string ExtensionOf(ExportType type) { return type == ExportType::Workbook ? "xlsx" : "txt"; }

std::string FilterEntryOf(ExportType type) {
  return type == ExportType::Workbook ? "Excel文件(*.xlsx)" : "文本文件(*.txt)";
}

// Compares with FilterEntryOf itself, so a changed entry text needs no second edit here. A new
// type must be added to this list.
std::optional<ExportType> TypeOfFilterEntry(std::string_view entry) {
  for (ExportType type : {ExportType::Text, ExportType::Workbook})
    if (entry == FilterEntryOf(type)) return type;
  return std::nullopt;
}

std::optional<ExportType> TypeOfExtension(std::string_view extension) {
  const std::string ext = Lower(extension);
  if (ext == "txt") return ExportType::Text;
  if (ext == "xlsx") return ExportType::Workbook;
  return std::nullopt;
}

SaveAsProposal ProposeExportFile(const std::string& name, const std::string& storedFolder,
                                 const std::string& storedType, const std::vector<ExportType>& offered,
                                 const std::string& fallbackFolder) {
  SaveAsProposal p;
  p.offered = Distinct(offered);
  if (p.offered.empty()) return p;
  const std::optional<ExportType> stored = TypeOfNumber(TextToInt(storedType, 0));
  p.shown = stored && std::find(p.offered.begin(), p.offered.end(), *stored) != p.offered.end() ? *stored
                                                                                               : p.offered.front();
  const std::string folder = TrimSlashes(storedFolder.empty() ? fallbackFolder : storedFolder);
  p.path = (fs::path(folder) / (name + "." + ExtensionOf(p.shown))).string();
  return p;
}

std::string ChangeExportExtension(const std::string& name, ExportType type) {
  if (name.empty()) return name;
  const std::string wanted = ExtensionOf(type);
  const std::string current = Lower(ExtensionOfName(name));
  // Compared in lower case, but the name goes back as typed: "a.TXT" stays so for Text.
  if (current == wanted) return name;
  std::string base = name;
  // Changed to Workbook, "report.xls" loses 4 characters (the extension and its dot) and becomes
  // "report.xlsx". Changed to Text, "v1.2" has the unknown extension "2", keeps it and becomes
  // "v1.2.txt".
  if (current == "txt" || current == "xls" || current == "xlsx" || current == "mdb")
    base.resize(base.size() - current.size() - 1);
  return TrimTrailingChars(base, "/\\") + "." + wanted;
}

ExportFileCheck CheckExportFileName(const std::string& path, const std::vector<ExportType>& offered) {
  ExportFileCheck check;
  const std::string_view ext = ExtensionOfName(path);
  const std::optional<ExportType> type = TypeOfExtension(ext);
  if (!type || std::find(offered.begin(), offered.end(), *type) == offered.end()) {
    check.message = "“" + path + "”，文件名不正确，没有带正确的扩展（类型）名！";
    return check;
  }
  const std::size_t slash = path.find_last_of("/\\");
  std::string title = path.substr(slash == std::string::npos ? 0 : slash + 1);
  // A known type means that ext is not empty and has a dot before it, so the size cannot go below
  // zero. For "/d/ .txt" the title " .txt" shrinks from 5 characters to 1, a blank, and is
  // refused.
  title.resize(title.size() - ext.size() - 1);
  if (title.find_first_not_of(" \t\r\n") == std::string::npos) {
    check.message = "空文件名！";
    return check;
  }
  check.verdict = ExportFileVerdict::Accepted;
  check.type = *type;
  return check;
}

std::string ExportSettingsKey(int productNumber, const std::string& versionName) {
  return "Software\\DoDezi\\" + std::to_string(productNumber) + "\\" + versionName;
}

std::optional<ExportFileChoice> ChooseExportFile(const std::string& name, const std::vector<ExportType>& offered,
                                                 const SaveAsPrompt& prompt) {
  const std::vector<ExportType> types = Distinct(offered);
  if (types.empty() || !prompt) return std::nullopt;
  // Without an application object there is no one to remember the choice for.
  const std::string key = HasApp() ? ExportSettingsKey(GetApp().GetProductNumber(), GetApp().GetVersionName()) : "";
  std::string storedFolder, storedType;
  if (!key.empty()) {
    CQvRegKey().ReadString(RegRoot::CurrentUser, key, kFolderValue, storedFolder);
    CQvRegKey().ReadString(RegRoot::CurrentUser, key, kTypeValue, storedType);
  }
  const SaveAsProposal proposal = ProposeExportFile(name, storedFolder, storedType, types, userdirs::HomeFolder());
  std::string chosen;
  if (!prompt(proposal, chosen) || chosen.empty()) return std::nullopt;

  // A value that cannot be stored is simply not remembered.
  if (!key.empty())
    CQvRegKey().WriteString(RegRoot::CurrentUser, key, kFolderValue,
                            TrimSlashes(fs::path(chosen).parent_path().string()));
  // The folder is already stored at this point, so it is remembered even when the name is refused;
  // the type waits until the check has passed.
  const ExportFileCheck check = CheckExportFileName(chosen, types);
  if (check.verdict != ExportFileVerdict::Accepted) {
    ShowMessage(check.message, MessageIcon::Error);
    return std::nullopt;
  }
  if (!key.empty())
    CQvRegKey().WriteString(RegRoot::CurrentUser, key, kTypeValue, std::to_string(static_cast<int>(check.type)));
  std::error_code ec;
  // If the disk cannot be asked, is_directory answers false and the choice stands.
  if (fs::is_directory(chosen, ec)) return std::nullopt;
  return ExportFileChoice{chosen, check.type};
}

}  // namespace qvexport
