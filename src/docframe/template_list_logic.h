#pragma once
// The work of a table module's template list, without its window: the user entries made
// from stored copies of forms, which commands the list allows, adding a copy of a
// template, deleting user copies, pasting templates from this or another year data file,
// and unloading structures to a structure file and loading them back.
//
// Every stored copy is written whole or not at all: a form (list row, columns, blocks,
// notes and print settings) goes in one transaction, and a form it replaces is deleted
// inside the same transaction. Questions and messages reach the person through the
// interface services; the list (docframe::ModuleWindow) is refilled and reselected
// through the module.

#include <optional>
#include <string>
#include <vector>

#include "docframe/form_definition.h"
#include "shell/form_print_settings.h"

class CFormDataType;
class CQvDatabase;
class CQvDocTemplate;

namespace docframe {

/// Commands of the template list.
inline constexpr int kCmdToggleTemplateBox = 43101;
inline constexpr int kCmdRenameModuleTab = 43122;
inline constexpr int kCmdDocumentProperties = 43405;
inline constexpr int kCmdAddTemplate = 43407;
inline constexpr int kCmdUnloadStructure = 43410;
inline constexpr int kCmdLoadStructure = 43411;
/// The list's private clipboard format.
inline constexpr int kTemplateListClipboardFormat = 519;
/// Parameter rows of the last structure files (SysCsTab code, numbers).
inline constexpr int kStructureFileCode = 9009;
inline constexpr int kUnloadFileNumber = 10;
inline constexpr int kLoadFileNumber = 11;
/// Operation-log code of adding, deleting and pasting templates.
inline constexpr int kTemplateLogCode = 14;
/// The prefix of a copied template's name.
inline constexpr const char* kCopyPrefix = "复件_";

/// A stored form with its print settings, as copied between files.
struct StoredForm {
  CFormDefinition definition;
  CFormPrintSettings print;
};

/// Reads the stored form (kind, number) of db with its print settings; nullopt when no
/// list row is stored. Database errors raise.
[[nodiscard]] std::optional<StoredForm> ReadStoredForm(CQvDatabase& db, int kind, int number);
/// Writes the form into db under (kind, number) with its print settings, in one
/// transaction; replace deletes the stored form of that key first, inside it. False
/// after a message when a text is too long (nothing written); database errors roll back
/// and raise.
[[nodiscard]] bool WriteStoredForm(CQvDatabase& db, StoredForm form, int kind, int number, bool replace);
/// Whether a QvFormList row (kind, number) is stored in db.
[[nodiscard]] bool IsFormStored(CQvDatabase& db, int kind, int number);
/// The message for a form read from outside that the program must not take: texts over
/// their limits, or counts and numbers no form has (more than 500 columns, blocks or
/// notes, more than 10 head rows, a number outside 0 to 99999, block or note positions
/// outside their ranges). "" when the form is sound.
[[nodiscard]] std::string CheckForeignForm(const CFormDefinition& definition);
/// The name with the copy prefix, unless it already begins with it.
[[nodiscard]] std::string CopyName(const std::string& name);

/// Parses "<kind> <number>" strictly: two decimal integers separated by one blank,
/// nothing else. nullopt otherwise.
[[nodiscard]] std::optional<std::pair<int, int>> ParseTemplateKey(const std::string& text);

class CTemplateListLogic {
 public:
  /// The module whose templates the list shows; the year and parameter databases are the
  /// application's unless given (tests).
  explicit CTemplateListLogic(CFormDataType& module);

  /// The user entries again: every template allowing copies loses its user entries, then
  /// gets one per stored form of its kind with a nonzero nOpen (ordered by number), made
  /// from a copy of its last entry with the stored number, name and title (a stored mark
  /// not shown), user set; an entry of that number already there takes the stored name
  /// and title and keeps its right, icon, open-only mark and user flag. Nothing is added
  /// without a year database or to a template without entries. Database errors raise.
  void RefreshUserEntries();

  /// The list's own rule for a command (after the list framework's): the module's
  /// CFormDataType::IsCommandEnabled first, then the rules by the selected rows.
  [[nodiscard]] bool IsCommandAllowed(int command, const std::vector<int>& selectedRows) const;

  /// "%d %d" (kind, number) per row, for the clipboard.
  [[nodiscard]] std::vector<std::string> SelectedTexts(const std::vector<int>& rows) const;

  /// Adds a copy of the row's template: its last entry's stored form (stored with its
  /// defaults first when that entry was never opened; when its document is no model of a
  /// copy, the defaults of a document of the new number instead), named with the copy
  /// prefix, nOpen 1, under the next number not in use, in one transaction; the list
  /// refilled and the new row selected; log 14 "增加文档模板：". The new row, or -1 when
  /// nothing was added.
  int AddTemplate(int row);

  /// Asks "真的要删除文档模扳吗？"; deletes the stored forms of the user entries among the
  /// rows (log 14 "删除文档模板：" each), refills, and selects the other rows again at
  /// their new positions. The rows reselected; nullopt when the question was declined.
  std::optional<std::vector<int>> DeleteRows(const std::vector<int>& rows);

  /// Pastes the items ("<kind> <number>") copied from the year file sourceName: the
  /// clipboard's own file is read directly, another is opened read-only through the
  /// installed paste-source opener. Each pasted template's row is returned. Items that
  /// are not two integers, or a source that cannot be opened, add nothing.
  std::vector<int> Paste(const std::string& sourceName, const std::vector<std::string>& items);

  /// Writes the stored forms of the rows with their print settings into a new structure
  /// file at path (through a scratch database written by the backup archive). True after
  /// "已成功地将文档结构卸出到文件：%s！"; the file is remembered (9009/10) either way
  /// once the scratch database could be made.
  bool UnloadStructure(const std::vector<int>& rows, const std::string& path);
  /// Loads the forms of the structure file at path into the year file, asking about
  /// each form that exists; true after "已成功地从文件：%s中载入文档结构！". The file is
  /// remembered (9009/11).
  bool LoadStructure(const std::string& path);

  /// The proposed file of unloading: the folder of the last one (9009/10), else the
  /// exchange folder; the name "<unit>文档结构.<ext>".
  [[nodiscard]] std::string DefaultUnloadPath() const;
  /// The proposed file of loading: the last one (9009/11), else the exchange folder with
  /// "<unit>文档结构.<ext>".
  [[nodiscard]] std::string DefaultLoadPath() const;
  /// The structure files' extension: the data-file extension + "templ".
  [[nodiscard]] std::string StructureExtension() const;

  /// The unit name used in proposed file names (default: the signed-in environment's).
  void SetUnitName(std::string unit) { unit_ = std::move(unit); }

 private:
  CQvDatabase* Year() const;
  CQvDatabase* Params() const;
  // The next template number of the kind after start - 1 that no stored form and no
  // entry uses.
  int FreeNumber(CQvDatabase& db, int kind, int start) const;
  // Refills the list and selects the rows.
  void RefillAndSelect(const std::vector<int>& rows) const;
  std::optional<int> PasteTemplate(CQvDatabase& source, bool sameFile, const std::string& sourceName, int kind,
                                   int number);
  bool LoadForms(CQvDatabase& scratch);
  void RememberFile(int number, const std::string& path) const;
  std::string UnitName() const;

  CFormDataType& module_;
  std::string unit_;
};

}  // namespace docframe
