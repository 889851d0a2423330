#pragma once
// The accounting module descriptor, a table module: it owns the accounting tables of the year file
// (created in a new file, upgraded in an older one each time it is opened) and answers
// the module operations that concern accounting data: rights, references to operators
// and accounts, default page setups and variables, the data items carried into a new
// year, and the checks when the business-month calendar changes.
//
// The double-entry and treasury descriptors derive from it; in this program the
// treasury descriptor (module 1) is the live one.

#include <string>
#include <vector>

#include "docframe/form_data_type.h"
#include "formula/var_table.h"

class CZwDataType : public CFormDataType {
 public:
  static constexpr int kModuleId = 1;
  static constexpr int kIconId = 309;
  /// The forms whose print settings the module owns (100 to 109).
  static std::vector<int> OwnForms();

  /// Module 1, resource 309, label "复式账"; registers the module, then the table
  /// module's registration. (Its document templates come with the accounting windows.)
  void RegisterTemplates() override;
  /// Creates the accounting tables or upgrades them, in one transaction (see
  /// accounting/table_upgrade.h); announcements go through the interface services.
  void OpenTables(CQvDatabase& db) override;
  /// The default variables of module 1 (set 0) and the default print settings of
  /// forms 100 to 109.
  void ResetDefaults(CQvDatabase& db, int year) override;
  void ListRights(std::vector<std::string>& codes, std::vector<std::string>& names) override;
  void ListGlobalRights(std::vector<std::string>& codes, std::vector<std::string>& names) override;
  /// "OPR": the maker, reviewer and line operator; "SUBT": every column that holds an
  /// account code. Conditions are empty.
  void ListReferences(const std::string& kind, std::vector<std::string>& tables, std::vector<std::string>& fields,
                      std::vector<std::string>& conditions) override;
  void GetDefaultPageSetup(int form, const std::string& formKey, CFormPrintSettings& settings) override;
  void ListDataItems(std::vector<int>& numbers, std::vector<std::string>& captions,
                     std::vector<std::string>& tables) override;
  /// Copies one data item into the target; each item is one transaction on the target
  /// (a savepoint inside the caller's), so it arrives whole or not at all.
  void CopyToYearFile(int kind, int item, CQvDatabase& source, CQvDatabase& target,
                      const ProgressCallback* progress) override;
  /// Refuses a calendar change that would move a voucher across a month boundary
  /// (the open year database).
  bool CheckPeriodChange(int row, const std::string& newDate, const std::string& oldDate) override;
  /// Moving the start of month 1 redates the opening lines of P0 and PM.
  void ApplyPeriodChange(int row, const std::string& newDate, const std::string& oldDate) override;
  void AddDefaultVariables(CQvVarTable& variables) override;
  void AddSystemOperations(std::vector<int>& codes, std::vector<std::string>& names) override;
  void ListModuleOperations(std::vector<int>& codes, std::vector<std::string>& names) override;
  /// The accounting fetch functions (accounting/fetch_functions.h) for a CCaculateChild;
  /// 0 for every name with a plain CCaculate.
  int EvalFormulaFunction(CCaculate& evaluator, const std::string& name, const std::string& args,
                          std::string& result, int& resultType) override;
  /// The accounting part of the interface index (accounting/interface_files.h), from the
  /// open year database; empty without one.
  std::string GetInterfaceFormatText() override;
  /// Writes the accounting data files of the open year database into the folder.
  void ExportInterfaceData(const std::filesystem::path& folder) override;

  /// The accounting commands of the module menu (and the document windows' 会计科目 and
  /// 分录模板 buttons), each needing the open year file and its right where it has one:
  /// 43502 chart of accounts, 43503 opening balances (0112), 43504 voucher classes
  /// (0120), 43505 entry templates (0121), 43506 month close (0119), 43119 the
  /// entry-template variables (0123).
  [[nodiscard]] int GetCommandState(int id, bool documentWindowActive) const override;
  /// The entry-template variables of the open year file (module 1, set 0).
  [[nodiscard]] static CQvVarTable LoadEntryVariables();
  /// Stores changed entry-template variables in the open year file (one transaction) and
  /// logs "修改分录模板变量表" (module 1, index 7).
  static void SaveEntryVariables(const CQvVarTable& edited);

  /// Called on module 1 after a voucher was pasted as a new one; nothing here (the
  /// double-entry descriptor copies the sub-account lines).
  virtual void CopyVoucherExtras(const std::string& sourceMonth, const std::string& sourceNumber,
                                 const std::string& newDate, const std::string& newMonth,
                                 const std::string& newNumber, CQvDatabase& source, CQvDatabase& yearDb);

  /// The period checks on a given database (the overrides use the open year file).
  [[nodiscard]] static bool CheckPeriodChangeIn(CQvDatabase& db, int row, const std::string& newDate,
                                                const std::string& oldDate);
  static void ApplyPeriodChangeIn(CQvDatabase& db, int row, const std::string& newDate);
};
