#pragma once
// The choice of the file an export writes. Every export of a document or a report to a
// file asks through ChooseExportFile: the save dialog offers only the types the caller
// writes, proposes the document's name in the folder of the user's last export with the
// extension of his last type, and the chosen name is checked here. The folder and the
// type are remembered per user ("SaveAsDir", "SaveAsType" under
// "Software\DoDezi\<product number>\<version name>").
//
// Nothing is deleted or written here: the caller writes through CExportFile
// (export_file.h), which replaces an existing file only with a complete one.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qvexport {

/// What an export writes; the value is what the settings store keeps.
enum class ExportType {
  Text = 0,      // tab-separated text
  Workbook = 1,  // a workbook (.xlsx)
};

/// "txt", "xlsx".
[[nodiscard]] std::string ExtensionOf(ExportType type);
/// The type's entry in the dialog's type list, its name and pattern as a person reads
/// them ("文本文件(*.txt)", "Excel文件(*.xlsx)").
[[nodiscard]] std::string FilterEntryOf(ExportType type);
/// The type of a type-list entry (one FilterEntryOf gives); none for any other text.
[[nodiscard]] std::optional<ExportType> TypeOfFilterEntry(std::string_view entry);
/// The type an extension (without the dot) stands for, whatever its case.
[[nodiscard]] std::optional<ExportType> TypeOfExtension(std::string_view extension);

/// What the save dialog shows first.
struct SaveAsProposal {
  std::string path;                 // folder + "/" + name + "." + extension of `shown`
  std::vector<ExportType> offered;  // the caller's types, in the caller's order, once each
  ExportType shown = ExportType::Text;
};

/// The dialog's first proposal. storedFolder and storedType are the remembered
/// "SaveAsDir" and "SaveAsType" ("" when none); without a stored folder the name stands
/// in fallbackFolder. The shown type is the stored one when it is offered, else the
/// first offered. Assumes offered is not empty.
[[nodiscard]] SaveAsProposal ProposeExportFile(const std::string& name, const std::string& storedFolder,
                                               const std::string& storedType, const std::vector<ExportType>& offered,
                                               const std::string& fallbackFolder);

/// The name field after the user picked another type: an extension other than the new
/// one is replaced when it is a known one (txt, xls, xlsx, mdb), otherwise kept with the
/// new one appended; trailing "/" and "\" go first. An empty name stays empty.
[[nodiscard]] std::string ChangeExportExtension(const std::string& name, ExportType type);

enum class ExportFileVerdict { Accepted, Refused };

struct ExportFileCheck {
  ExportFileVerdict verdict = ExportFileVerdict::Refused;
  ExportType type = ExportType::Text;  // when accepted: the type of the extension
  std::string message;                 // when refused: the text shown ("" for none)
};

/// Checks the chosen full path: its extension must be one of an offered type
/// ("“<path>”，文件名不正确，没有带正确的扩展（类型）名！"), and the name before it must not
/// be blank ("空文件名！"). Looks at nothing on the disk.
[[nodiscard]] ExportFileCheck CheckExportFileName(const std::string& path, const std::vector<ExportType>& offered);

/// The chosen file: the full path and the type to write.
struct ExportFileChoice {
  std::string path;
  ExportType type = ExportType::Text;
};

/// Runs the save dialog: true and the chosen full path when the user chose one.
using SaveAsPrompt = std::function<bool(const SaveAsProposal& proposal, std::string& chosenPath)>;

/// The whole choice: proposes (remembered folder and type), asks through the prompt,
/// remembers the chosen folder, checks the name (refusals show their message with the
/// error icon), remembers the type. A chosen path that is an existing folder is refused
/// without a message. Nothing when cancelled or refused, or when no type is offered.
/// name: the proposed file name without folder and extension (the document's name).
[[nodiscard]] std::optional<ExportFileChoice> ChooseExportFile(const std::string& name,
                                                               const std::vector<ExportType>& offered,
                                                               const SaveAsPrompt& prompt);

/// The settings key of the remembered values: "Software\DoDezi\<product>\<version name>".
[[nodiscard]] std::string ExportSettingsKey(int productNumber, const std::string& versionName);

}  // namespace qvexport
