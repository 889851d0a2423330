#pragma once
// The bank account table 银行账户表 (document kind 230): the accounts of YsBank chosen by
// a filter, one row each, with the account's code in one hidden cell after the columns.
// The document saves nothing; accounts change through the entry dialog and the delete
// command of the view, after which the rows are read again. The filter is kept in the
// template entry's parameter texts from one opening to the next.

#include <string>
#include <vector>

#include "docframe/module_api.h"
#include "treasury/bank_account_record.h"

namespace qvtreasury {
/// The document kind and the right its commands need (module 1's "11" 会计科目设置).
inline constexpr int kBankTableKind = 230;
inline constexpr const char* kBankEditRight = "11";

/// Installs "CYsBankDoc" and "CYsBankView".
void InstallBankTableClasses();

/// The filter as the ten parameter texts keep it: unit, fund nature, bank, opening and
/// closing date prefixes, payment method, (unused), in-use flag, closed flag, kind set.
/// Missing texts are made empty; a number read from an empty text is 0.
void FilterFromParameters(std::vector<std::string>& params, CBankAccountRecord& filter, bool& inUse, bool& closed);
void FilterToParameters(const CBankAccountRecord& filter, bool inUse, bool closed, std::vector<std::string>& params);
}  // namespace qvtreasury

class CYsBankDoc : public CQvDoc {
 public:
  /// Column codes (last two digits).
  enum Column { kCode = 1, kUnit = 2, kNature = 3, kBank = 4, kBankNo = 5, kHolder = 6, kAddress = 7, kOpened = 8,
                kClosed = 9, kMethod = 10, kAccount = 11, kRemark = 12 };

  /// The filter written back into the parameter texts, then the base's closing.
  void OnCloseDocument() override;
  /// One hidden key cell per row; the filter from the parameter texts.
  void ReadParameters() override;
  void InitDefaultTitle(CFormDefinition& definition) override;
  void InitDefaultColumns(CFormDefinition& definition) override;
  /// 账号 (code ending 05) is always shown; the others keep the stored choice.
  ColumnVisibility GetColumnVisibility(const CFormDefinition& definition, int column) override;
  void InitDefaultNotes(CFormDefinition& definition) override;
  /// File New: false (the table can only be opened). Open: the filter dialog.
  [[nodiscard]] bool AskConditions(bool open) override;
  /// One row per account of the filter; 单位 only on the first row of a unit or kind;
  /// one blank row when there is none.
  void LoadRows() override;
  /// 新建 of the window adds an account (the view's command): right "0111".
  [[nodiscard]] int GetCommandState(int id) override;

  /// The code in the hidden cell of a row ("" out of range).
  [[nodiscard]] std::string RowCode(int row) const;
  [[nodiscard]] const CBankAccountRecord& Filter() const { return filter_; }
  void SetFilter(const CBankAccountRecord& filter, bool inUse, bool closed);

 private:
  CBankAccountRecord filter_;
  bool inUse_ = false;
  bool closed_ = false;
};

class CYsBankView : public CForthView {
 public:
  static constexpr int kCmdNew = 57600;
  static constexpr int kCmdModify = 43006;
  static constexpr int kCmdDelete = 43007;
  static constexpr int kCmdDeleteAccounts = 44405;
  static constexpr int kCmdRefresh = 43112;
  static constexpr int kCmdCut = 57635;

  /// "增加 ...", "修改 ...", "删除" and a separator before the cut command.
  void AddContextMenuCommands(docframe::CommandList& menu) override;
  /// New: right "0111"; modify: the right and a row with a code; delete: the right and
  /// whole rows selected. Others: the base's.
  bool UpdateContextMenuCommands(int command) override;
  bool RunModuleCommand(int id) override;
  [[nodiscard]] bool TakesModuleCommand(int id) const override;

  void OnNewAccount();
  void OnModifyAccount();
  /// "真的要删除被选择账户吗？"; Yes deletes every selected row's account (a refusal shows
  /// its message and the next is tried), then the table is read again.
  void OnDeleteAccounts();
  void OnRefresh();

  [[nodiscard]] CYsBankDoc* GetBankDocument() const;
  /// Whether the selection covers whole rows (first to last shown column).
  [[nodiscard]] bool WholeRowsSelected() const;
};
