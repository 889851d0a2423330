#pragma once
// The module descriptor of treasury payment and budget accounting (module 1). Its tab
// is "国库", or "账务" under the variant code "YWD" (the extra-budgetary form), whose
// module menu is 315 instead of 321. It is the live accounting descriptor of the
// program: every double-entry operation it does not replace is CCkType's.
//
// Every year file it opens gets the slip table YsMoney and the bank-account table
// YsBank (treasury_tables.h), new files the named budget dimensions and the unit items
// 91 and 92 (budget_dimensions.h); its rights, references, period check and year-file
// copy take slips and bank accounts into account, and the special print settings list
// its six slip forms (slip_layouts.h).

#include <array>
#include <string>
#include <vector>

#include "doubleentry/ck_type.h"

class CZysDataType : public CCkType {
 public:
  static constexpr int kModuleId = 1;
  static constexpr int kIconId = 309;
  /// Module menu commands the module answers (GetCommandState and the window half).
  static constexpr int kBudgetGroupsCommand = 44406;
  static constexpr int kBankAccountsCommand = 44407;
  /// The unit table's command writing the lower units' income files.
  static constexpr int kLowerIncomeFilesCommand = 44415;
  /// The module menu's loading of an income file from the superior.
  static constexpr int kLoadIncomeCommand = 44416;

  // ---- module operations ----------------------------------------------------------
  /// Module 1, icon 309, the variant's label; the document kinds of DocumentKindsFor
  /// whose document class is installed, then the table module's registration.
  void RegisterTemplates() override;
  /// CCkType's tables; then, in the extra-budgetary form, a 4.2 file (table YsXm) is
  /// converted (ConvertOldData) and nothing else is done; otherwise the treasury tables
  /// (qvtreasury::OpenTreasuryTables).
  void OpenTables(CQvDatabase& db) override;
  /// Converts a 4.2 extra-budgetary year file to the current layout, all or nothing
  /// (qvtreasury::COldYearFile), in one immediate transaction taken before the file is
  /// read: a file that cannot be converted raises CQvDbException naming the table before
  /// anything is shown or written; otherwise the message "数据数据升级4.2 ---> 4.6！" and
  /// the conversion (a failure raises with the file unchanged), then the level table
  /// reloaded from the file when it is the year file in use.
  void ConvertOldData(CQvDatabase& db);
  /// The accounting defaults, then the budget dimensions and unit items 91/92.
  void ResetDefaults(CQvDatabase& db, int year) override;
  /// "60" 支出单据查询, "61" 支出单据操作, "62" 支出单据复核, CCkType's rights, "63"
  /// 收支明细表; under "BMD" only "09" stays, otherwise 20, 24, 8, 29, 30, 31, 40 go.
  void ListRights(std::vector<std::string>& codes, std::vector<std::string>& names) override;
  /// CCkType's entries, then the slips' and bank accounts' uses of operators, items and
  /// accounts, and the slips' voucher link under "CERDIR_UPDATE_CER" (so a deleted
  /// voucher's slips lose the link when the delete clears links).
  void ListReferences(const std::string& kind, std::vector<std::string>& tables, std::vector<std::string>& fields,
                      std::vector<std::string>& conditions) override;
  /// CCkType's defaults; the budget forms 220-228 and 230-236 (not 229, 232) are
  /// landscape with head and tail fonts of height -14 and a body of -14 (220, 221, 233,
  /// 234) or -12.
  void GetDefaultPageSetup(int form, const std::string& formKey, CFormPrintSettings& settings) override;
  /// After the framework copied its tables into a new year file: the monthly settlement
  /// and pooling voucher rows (SysCsTab 9137, 9141) are removed from the target.
  void CopyBaseTables(CQvDatabase& source, CQvDatabase& target) override;
  /// CCkType's copy; the accounts item (0) also brings the bank accounts whose code the
  /// target lacks, all in one transaction on the target.
  void CopyToYearFile(int kind, int item, CQvDatabase& source, CQvDatabase& target,
                      const ProgressCallback* progress) override;
  /// The accounting check first; then the year end moved later passes; otherwise a slip
  /// dated between the two dates refuses ("在修改的范围内已有拨款单，修改失败!").
  bool CheckPeriodChange(int row, const std::string& newDate, const std::string& oldDate) override;
  /// The six slip forms (qvtreasury::ListSlipForms).
  void GetOverlayPrintFields(bool allDefaults, int formCode, std::vector<int>& codes, std::vector<std::string>& names,
                             CQvDatabase& db) override;
  /// Menu 321, or 315 in the extra-budgetary form (MenuFor).
  void BuildModuleMenu(docframe::CommandList& menu) const override;
  /// The bank accounts (44407) and the budget-account groups' accounts (44406) need the
  /// open year file; loading the superior's income (44416) also module 1's right "16"
  /// (voucher making). Any other command goes to the double-entry module.
  [[nodiscard]] int GetCommandState(int id, bool documentWindowActive) const override;

  // ---- double-entry hooks -------------------------------------------------------------
  /// Groups 0 to 4: 3, 2, 2, 2, 0, 0; groups 6 and 9 start with a one-digit level.
  void SetDefaultSubAccountLevels() override;
  /// Adding "9" or a first-level department (group 8), changing or deleting 91/92 and
  /// changing the first unit level are refused with their messages.
  [[nodiscard]] bool CheckItemEdit(ItemEdit action, const std::string& code, CQvDatabase& db) override;
  /// "And Left(KNO0,1)>='3'" while lower units' income is loaded (voucher "0 00", KNO0
  /// beginning 0-2, KNO4 beginning "92", JC '1'); empty without a database and in the
  /// extra-budgetary form.
  [[nodiscard]] std::string GetPostingFilter(CQvDatabase* db, const std::string& month) override;
  /// The loaded postings, then (usual form) the units' loaded indicator rows of the month
  /// (every month for an empty month text).
  void DeleteLoadedUnitData(CQvDatabase& db, const std::string& month, const std::vector<std::string>& units) override;
  /// The unit's reviewed indicator totals carried from its own year file into YsZb (JC
  /// '1', MK '4', the month's last day), KNO1/KNO2 of its loaded rows emptied, in one
  /// transaction. A unit file whose YsZb lacks a column, or holds a month, kind,
  /// operation or amount that is not sound, raises CQvDbException naming the unit before
  /// anything is written. Nothing in the extra-budgetary form.
  void ImportUnitExtras(const std::string& unitCode, CQvDatabase& unitDb, CQvDatabase& summaryDb) override;
  /// Units whose loaded indicator rows of the month exist are marked (usual form).
  void MarkLoadedUnitExtras(CQvDatabase& db, const std::string& month, const std::vector<CCkKm>& units,
                            std::vector<bool>& marks) override;
  /// No structure check, order "543210".
  void GetDimensionOrder(bool& checkStructures, std::string& order) override;
  /// In unit-ledger-set mode: exactly one unit whose Path names a ledger set that opens.
  [[nodiscard]] bool ConfirmItemChoice(qvde::ItemTableState& dialog) override;
  /// The Path column: "部门预算" for group 6; "统筹比％" for own-level units in the
  /// extra-budgetary form.
  [[nodiscard]] bool GetItemExtraColumns(int group, const std::string& parentCode, std::string* caption,
                                         qvde::ItemFieldEditor* editor) override;

  // ---- summary data exchange (zys_exchange.cpp) ------------------------------------------
  // The exchange file of the usual form also carries the reviewed indicator totals in
  // YsZb; the extra-budgetary form adds nothing but its file kind. Every YsZb row of a
  // received file is checked before the first write; values are bound.
  /// "指标与总会计报表数据"/"zbb", or "预算外报表数据"/"ybb" in the extra-budgetary form.
  void GetExportFileKind(std::string& description, std::string& extension) override;
  /// "载入报表数据" when loading, else "报出报表数据".
  [[nodiscard]] std::string GetExchangeCaption(bool load) override;
  /// The posting check; then own indicator rows up to the month not reviewed refuse
  /// ("本月以前还有未复核的指标文书，不能报出数据！").
  [[nodiscard]] bool CheckBeforeExport(const std::string& month, CQvDatabase& db) override;
  /// The posting check; then no reviewed indicator rows up to the month (of the chosen
  /// kind) refuse ("无此月以前的指标数据！").
  [[nodiscard]] bool CheckExportData(const std::array<bool, 2>& contents, const std::string& month,
                                     CQvDatabase& db) override;
  /// PRG and PM, then YsZb with a word of width 12.
  void AddExportTables(CQvDatabase& db) override;
  /// The postings, then the summed reviewed indicator totals (JC '1', MK '4').
  void ExportRows(int jcKind, const std::string& month, CQvDatabase& source, CQvDatabase& exchange) override;
  /// The posting codes, then the file's YsZb budget accounts must be lowest-level items
  /// ("待载入数据中下列代码为：\n%s\n的预算科目在本账套中未被定义或非最低级！").
  [[nodiscard]] bool CheckImportCodes(CQvDatabase& exchange, CQvDatabase& yearDb) override;
  /// Loaded postings, or (usual form) loaded indicator rows of the unit and month.
  [[nodiscard]] bool CountUnitRows(const std::string& unitCode, const std::string& month, CQvDatabase& db) override;
  /// Every YsZb row of the file checked (month "01"-"12", kind two digits, operation one,
  /// handling number digits, item codes, finite amount; raises CQvDbException
  /// "不是有效的数据文件！" before any write), then the postings, then the rows as the unit's
  /// (KNO4 the unit, summary "<unit name><month>月报表数据", the month's last day, or first
  /// day without a handling number, JC '1', MK '4').
  void ImportRows(const std::string& month, const CCkKm& unit, CQvDatabase& exchange, CQvDatabase& yearDb) override;

  /// In unit-data mode with a month, right "41" and the lower units (node "2" at the
  /// top, or rows under it) selected: "卸出下级单位收入数据 ..." (44415) before 43816.
  void AddItemMenuCommands(qvde::ItemTableState& dialog, docframe::CommandList& menu) override;
  /// 44415: the folder (remembered in SysCsTab 9006/20) chosen, then one income file per
  /// lowest-level unit selected (income_file.h); false (handled) unless cancelled.
  bool OnItemCommand(qvde::ItemTableState& dialog, int command) override;

  // ---- variant --------------------------------------------------------------------------
  /// True when the data-file extension is "YWD" without regard to case.
  static bool IsYwdVariant(const std::string& extension);
  /// The label and the module menu's resource number for an extension.
  static std::string LabelFor(const std::string& extension);
  static int MenuIdFor(const std::string& extension);
  /// The module menu of an extension (321 or 315).
  static void MenuFor(const std::string& extension, docframe::CommandList& menu);
  /// The rights of the module under an extension, given CCkType's list.
  static void FilterRights(const std::string& extension, std::vector<std::string>& codes,
                           std::vector<std::string>& names);
  /// The document kinds of the module under an extension, in registration order.
  [[nodiscard]] static std::vector<DocumentKind> DocumentKindsFor(const std::string& extension);

 private:
  [[nodiscard]] static bool ExtraBudgetary();
};

/// The registered module 1 as a CZysDataType; null when module 1 is another class.
[[nodiscard]] CZysDataType* GetAccountsDataType();
