#pragma once
// The module descriptor: the one object through which the application reaches a
// functional module. The application keeps descriptors in its module list in
// registration order and visits them through these operations; every operation has a
// neutral answer here, so a module overrides only what it takes part in.
//
// This is the window-free half. The operations that create windows, menus, documents
// and log views form the companion interface CQvDataTypeWindows (shell/gui); a module
// derives from both.

#include <filesystem>
#include <string>
#include <vector>

#include "shell/database.h"
#include "shell/progress.h"

class CCaculate;
class CQvVarTable;
class CQvDocTemplate;
class CFormPrintSettings;

class CQvDataType {
 public:
  CQvDataType() = default;
  virtual ~CQvDataType() = default;
  CQvDataType(const CQvDataType&) = delete;
  CQvDataType& operator=(const CQvDataType&) = delete;

  int GetModuleId() const { return moduleId_; }
  int GetIconId() const { return iconId_; }
  const std::string& GetLabel() const { return label_; }
  void SetLabel(const std::string& label) { label_ = label; }

  // Appends this descriptor to the application's module list and hands the template
  // (may be null) to the application. A module calls it once, from RegisterTemplates.
  void RegisterTemplate(CQvDocTemplate* docTemplate);
  // Stores the label as the user's tab label of this module.
  void SaveTabLabel() const;

  // Module start, called right after construction: runs RegisterTemplates.
  virtual void Initialize();
  // A module sets its id, icon id and label, creates its templates, calls
  // RegisterTemplate once and then this base, which replaces the label by the user's
  // stored tab label when there is one.
  virtual void RegisterTemplates();

  // Creates missing module tables and upgrades old data (sign-in, new files).
  virtual void OpenTables(CQvDatabase& db);
  // Writes the module's default rows into a new year file.
  virtual void ResetDefaults(CQvDatabase& db, int year);

  // Two-character right codes; the application makes them module-specific.
  virtual void ListRights(std::vector<std::string>& codes, std::vector<std::string>& names);
  // Four-character right codes shared by modules, taken as they are.
  virtual void ListGlobalRights(std::vector<std::string>& codes, std::vector<std::string>& names);
  // For an object kind, the tables and fields that hold such a code, with an extra SQL
  // condition per table: empty, or text that begins with its own blank and connective.
  virtual void ListReferences(const std::string& kind, std::vector<std::string>& tables,
                              std::vector<std::string>& fields, std::vector<std::string>& conditions);
  // Fills the settings with the module's defaults, only for the module's own forms.
  virtual void GetDefaultPageSetup(int form, const std::string& formKey, CFormPrintSettings& settings);
  // Copies the module's base tables when a new year file takes over an earlier one.
  virtual void CopyBaseTables(CQvDatabase& source, CQvDatabase& target);
  // The module's tables (backup and maintenance lists).
  virtual void ListTables(std::vector<std::string>& tables);
  // Carry-over items: local number (kind x 100 + item), caption, the item's tables
  // separated by blanks. Local numbers of 100 or more are shared across modules.
  virtual void ListDataItems(std::vector<int>& numbers, std::vector<std::string>& captions,
                             std::vector<std::string>& tables);
  // Copies one carry-over item from the source year file into the target one.
  virtual void CopyToYearFile(int kind, int item, CQvDatabase& source, CQvDatabase& target,
                              const ProgressCallback* progress);
  // May calendar row `row` change from oldDate to newDate? The first refusal ends the walk.
  virtual bool CheckPeriodChange(int row, const std::string& newDate, const std::string& oldDate);
  virtual void ApplyPeriodChange(int row, const std::string& newDate, const std::string& oldDate);
  // A formula function by name: 0 not this module's, 1 answered, another value failed
  // (with the evaluator's error set). Result types: 4 number, 5 text, 100 any.
  virtual int EvalFormulaFunction(CCaculate& evaluator, const std::string& name, const std::string& args,
                                  std::string& result, int& resultType);
  // Appends the codes and names of the module's overlay-print forms; writes the default
  // layout of every own form when allDefaults is set, else only of the form formCode.
  virtual void GetOverlayPrintFields(bool allDefaults, int formCode, std::vector<int>& codes,
                                     std::vector<std::string>& names, CQvDatabase& db);
  // The format description of the module's standard-interface texts ("" when none).
  virtual std::string GetInterfaceFormatText();
  // Writes the module's standard-interface texts into the folder.
  virtual void ExportInterfaceData(const std::filesystem::path& folder);
  // Appends the module's default formula variables.
  virtual void AddDefaultVariables(CQvVarTable& variables);
  // Framework-level operation names of the log (codes below 100).
  virtual void AddSystemOperations(std::vector<int>& codes, std::vector<std::string>& names);
  // The module's own logged operations (codes module id x 100 + index).
  virtual void ListModuleOperations(std::vector<int>& codes, std::vector<std::string>& names);
  // A notice from the application to every module.
  virtual void OnNotify(int kind, const std::string& text);
  /// Whether one of the module's own commands (its menu's, or a document window's that
  /// the module answers) may run now: 1 yes, 0 no, -1 not a command of this module's.
  /// documentWindowActive: a document window is the active one. A derived module
  /// answers its own commands and passes the rest to its base. Base: -1.
  /// Caller: CQvApp::ModuleCommandState, in list order; the first answer other than -1
  /// holds. The window half runs a command (CQvDataTypeWindows::OnCommand) only after
  /// this answered 1.
  [[nodiscard]] virtual int GetCommandState(int id, bool documentWindowActive) const;

 protected:
  int moduleId_ = -1;
  int iconId_ = 0;
  std::string label_;
};
