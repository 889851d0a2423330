#pragma once
// The module descriptor of the budget indicators (module 12, tab "预算"). Under the
// variant code "BMD" (the data-file extension of the department-budget program, any
// case) the module keeps only the department budget table (kind 235) and the rights
// "70" and "71"; its module menu then holds "科目 ..." and "拷贝当前数据文件 ...", and
// the template list refuses structural commands on the table's entry. Under any other
// variant it registers the indicator documents, books and report too.
//
// Document kinds are registered when the library that owns their document class has
// installed it (docframe::IsDocumentClassInstalled).

#include <string>
#include <vector>

#include "docframe/form_data_type.h"

/// Commands of the module menu that others answer: the sub-account table (the
/// double-entry module) and the copy of the year file (the application).
constexpr int kSubAccountChartCommand = 43802;
constexpr int kCopyYearFileCommand = 44421;

class CZbDataType : public CFormDataType {
 public:
  static constexpr int kModuleId = 12;
  static constexpr int kIconId = 319;

  /// Template-list commands a module may refuse.
  static constexpr int kDeleteCommand = 43007;
  static constexpr int kAddCopyCommand = 43407;
  static constexpr int kLoadStructuresCommand = 43411;
  static constexpr int kPasteCommand = 57637;
  /// "注册文号字 ..." of the module menu (its "指标文书打印页面设置 ..." is
  /// qvind::kPageSetupCommand).
  static constexpr int kDocNumberWordsCommand = 44400;

  /// The kinds in registration order: 235 always, then (full form) 220, 221, 222, 223,
  /// 224, 225, 226, 229, 228, 234.
  void RegisterTemplates() override;
  /// Creates or upgrades BmYs, YsZb, YsZbDir and YsZbFile0-3 in one transaction. An
  /// older file's layout that this version no longer converts (the first format, texts
  /// not yet moved, no DK) raises
  /// CQvDbException "数据文件“%s”的版本太旧，不能升级！" with the file unchanged.
  void OpenTables(CQvDatabase& db) override;
  /// The module's default variables (QVVAR of (12, 0)) and the print settings of forms
  /// 120 to 130, in one transaction.
  void ResetDefaults(CQvDatabase& db, int year) override;
  /// "70" and "71"; outside the BMD form also the eleven indicator rights.
  void ListRights(std::vector<std::string>& codes, std::vector<std::string>& names) override;
  /// "OPR": YsZBDir.OPNO0-3; "PRG": the indicator tables' codes and BmYs.DNO.
  void ListReferences(const std::string& kind, std::vector<std::string>& tables, std::vector<std::string>& fields,
                      std::vector<std::string>& conditions) override;
  /// Month 13 moved later: allowed. Otherwise refused when a slip of YsMoney is dated
  /// between the old and the new date (both included), with "在修改的范围内已有拨款单，修改失败!".
  /// A file without YsMoney has no slips; another engine error refuses with its text.
  bool CheckPeriodChange(int row, const std::string& newDate, const std::string& oldDate) override;
  /// bmys(form, columns, accounts, units): 1 with a number, -1 failed, 0 another name.
  int EvalFormulaFunction(CCaculate& evaluator, const std::string& name, const std::string& args,
                          std::string& result, int& resultType) override;
  /// Menu 319; in the BMD form only "科目 ..." and "拷贝当前数据文件 ...".
  void BuildModuleMenu(docframe::CommandList& menu) const override;
  /// The document-number words (44400) need the open year file only (the list's own
  /// commands need right "01"); the page setup of printed indicator documents (44412)
  /// the open year file outside the BMD form, where indicator documents exist.
  [[nodiscard]] int GetCommandState(int id, bool documentWindowActive) const override;
  /// The template list's check of a command on its first selected row (see IsCommandAllowed).
  [[nodiscard]] bool IsCommandEnabled(int command) override;

  /// The check itself: for the department budget table's entry, delete, add-copy, load
  /// structures and paste are refused in the BMD form; load and paste need a table
  /// without any row of kind 235; delete needs one selected row and no row of the
  /// entry's form. Any other kind or command: allowed. A database error refuses.
  [[nodiscard]] static bool IsCommandAllowed(int command, int kind, int entryNumber, int selectedCount,
                                             bool bmdVariant, CQvDatabase* db);

  /// True when the data-file extension is "BMD" without regard to case.
  static bool IsBmdVariant(const std::string& extension);
  /// The print-setting forms of the module (120 to 130).
  [[nodiscard]] static std::vector<int> OwnForms();
};
