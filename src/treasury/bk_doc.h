#pragma once
// The slip sheet (document kind 231): one appropriation or payment slip at a time, its
// head (date, number, accounts or unit) in the head fields and its lines as rows. The
// template entry number is the sheet's kind:
//   0  拨款明细表     direct payments, payer and payee in the head, one unit per row
//   1  拨款通知单     read-only: the rows of one unit of a direct-payment slip
//   8  支付额度单     one quota slip of the unit in the head
//   9  额度支付清算单 one quota clearing slip, one unit per row
//   18 额度单明细表   quota slips entered with one unit per row
// The slip kind passed to CSlipRecord is the sheet's kind modulo 10. Every row keeps ten
// hidden cells after the shown ones (names and whole codes, see HiddenCell). Saving goes
// through qvtreasury::SaveSlip, which asks the quota question between its two calls: a
// refused save writes nothing and leaves the rows as they are.

#include <functional>
#include <string>
#include <vector>

#include "docframe/module_api.h"
#include "indicators/budget_account_item.h"
#include "treasury/slip_record.h"

namespace qvtreasury {
/// The document kind of the slip sheet and the module right its editing needs.
inline constexpr int kSlipSheetKind = 231;
inline constexpr const char* kSlipEditRight = "61";
/// The sub-account item of a whole code (group digit first): false when there is none,
/// else its name into `name`.
[[nodiscard]] bool FindSubAccountItem(const std::string& code, CQvDatabase& db, std::string* name = nullptr);
/// True when exactly one item lies under the code (itself: a lowest-level item).
[[nodiscard]] bool IsLowestLevelItem(const std::string& code, CQvDatabase& db);
/// Installs "CBkDoc" and its grid "CBkView".
void InstallSlipSheetClasses();
}  // namespace qvtreasury

class CBkDoc : public CQvDoc {
 public:
  /// Column codes (last two digits).
  enum Column {
    kSummary = 10, kUnit = 11, kBudget = 12, kAmount = 13, kPayeeAccount = 14, kPayerAccount = 15,
    kDepartment = 16, kCategory = 17, kAccount = 18, kMethod = 19
  };
  /// The ten cells after the shown ones.
  enum HiddenCell {
    kAccountCode = 0, kAccountName = 1, kBudgetCode = 2, kBudgetName = 3, kDepartmentName = 4,
    kCategoryName = 5, kUnitName = 6, kPayerAccountName = 7, kPayeeAccountName = 8, kUnitCode = 9
  };
  static constexpr int kHiddenCells = 10;

  /// The four remembered parameters written back, then the base's closing.
  void OnCloseDocument() override;
  /// Ten hidden cells; kind = entry number; month, selected number, short format and
  /// code-before-name from the entry's five remembered texts (made five when they are
  /// not); head Fs = kind modulo 10.
  void ReadParameters() override;
  void InitDefaultTitle(CFormDefinition& definition) override;
  void InitDefaultColumns(CFormDefinition& definition) override;
  ColumnVisibility GetColumnVisibility(const CFormDefinition& definition, int column) override;
  void InitDefaultNotes(CFormDefinition& definition) override;
  /// Kind 1; without the right "61"; a reviewed slip; a slip of another maker; kind 8
  /// with lines of several units.
  [[nodiscard]] bool IsReadOnly() override;
  /// False (after "未定义支出科目的子目结构！") when the expenditure groups lack a
  /// sub-account structure.
  [[nodiscard]] bool AskConditions(bool open) override;
  /// Nothing: the rows come from LoadSlip.
  void LoadRows() override;
  /// Exchanges a head field and the slip head (fetch true: head into the text).
  void OnNoteChanged(int noteIndex, std::string& value, bool fetch) override;
  /// The save (see the class comment); a read-only sheet writes nothing and says
  /// "文档是只读的！". True when stored.
  [[nodiscard]] bool SaveToDatabase(int flag) override;
  /// Editable and a view holds unsaved edits.
  [[nodiscard]] bool HasChangesToSave(std::string& question) override;

  /// newSlip true: a fresh slip of today (year of the year file) with the family's next
  /// number and the signed-in maker; false: the selected slip (kind 1: the rows of the
  /// unit at the current index). Rows and flags are replaced.
  virtual void LoadSlip(bool newSlip);

  /// Stores the head fields into the head and checks it: "" when valid.
  [[nodiscard]] std::string CheckHead();
  /// The head date: "" when valid (TT then set to its business month).
  [[nodiscard]] std::string CheckDate();
  /// Checks the columns and every row: the lines taken go to `lines`, the row messages
  /// are appended to `errors` (emptied first). Returns the rows not taken; -1 when the
  /// column check failed (its message shown, nothing taken).
  int CollectRows(std::vector<CSlipRecord>& lines, std::string& errors);
  /// The shown position of the codes 10 to 19 (index code - 10; -1 hidden) and the group
  /// list. False after "无支出类别栏！" or "编辑栏不全！".
  [[nodiscard]] bool CheckColumns(std::vector<int>& positions, std::vector<CBudgetAccountItem>& groups);
  /// One row (from 0): "OK" with the line filled, "" for a blank row, else the message
  /// ("第%d行：...\n", the row counted from 1).
  [[nodiscard]] std::string CheckRow(int row, const std::vector<int>& positions,
                                     const std::vector<CBudgetAccountItem>& groups, CSlipRecord& line);
  /// Short format: cells repeating the row above are emptied (amounts and column 14
  /// kept; a budget account only with the same whole code).
  void BlankRepeats();
  /// Short format undone: empty cells take the row above's text with their hidden cells.
  void FillRepeats();

  /// Enters a code into a row's code cell (11, 12, 16, 17, 18) as the grid commits it: the
  /// cell holds the code without its group digit (18: as is), the hidden cells its whole
  /// code and name; the cell's flag is '1' for a typed code that is no lowest-level item
  /// (an accounting account: one no budget-account group keeps by a dimension), '0' for a
  /// valid or empty one.
  ///  - Unit (11): the unit's basic account goes into column 14 and its payment method
  ///    into column 19 when those columns are shown (both emptied when it has none).
  ///  - Budget account (12): "d-code" (a copied cell) brings its group digit d; otherwise
  ///    the row keeps the digit it has, and a row without one takes it from its accounting
  ///    account's group (even groups 3, odd 4; 3 without). A row still without accounting
  ///    account gets the one its group proposes (ProposedAccount); outside "YWD" column 15
  ///    gets the treasury deposit account of the digit (group 8 for 3, 9 for 4).
  ///  - Accounting account (18): the group keeping it re-groups the budget account: the
  ///    row's digit becomes the group's K0 mark and the budget cell is entered again.
  void EnterCode(int row, int code, const std::string& text);
  /// The accounting account proposed for a row whose budget account has the group digit
  /// `digit` ('3' general, '4' fund): outside "YWD", on a direct-payment sheet (kinds 0
  /// and 1), a row of a lower unit (code not starting with 0 or 1) takes the account of
  /// group 10 or 11 (dealings with the superior) when that group is linked; every other
  /// row the account of group 2 or 3. "" for another digit or an unlinked group.
  [[nodiscard]] std::string ProposedAccount(int row, char digit);
  /// The flag of a head or foot field ('0' valid, '1' a code that failed its lookup; '0'
  /// for a field that does not exist).
  [[nodiscard]] char NoteFlag(int row, int cell, bool foot) const;
  [[nodiscard]] char NoteFlag(const std::string& name) const;
  void SetNoteFlag(const std::string& name, char flag);
  /// Sets the head unit's name (the grid's lookup of a typed unit).
  void SetUnitName(const std::string& name) { unitName_ = name; }
  /// Sets a shown cell of the column code (nothing when it is hidden).
  void SetColumnText(int row, int code, const std::string& text);
  [[nodiscard]] std::string ColumnText(int row, int code) const;
  [[nodiscard]] std::string HiddenText(int row, int cell) const;
  /// The cell flags of a row ("" out of range).
  [[nodiscard]] std::string Flags(int row) const;
  /// One cell's flag ('0' for a cell that does not exist).
  [[nodiscard]] char CellFlag(int row, int col) const;

  // ---- state the list pane and the view set -------------------------------------------
  [[nodiscard]] int SheetKind() const { return kind_; }
  [[nodiscard]] int SlipKind() const { return kind_ % 10; }
  [[nodiscard]] CSlipRecord& Head() { return head_; }
  [[nodiscard]] const CSlipRecord& LoadedHead() const { return loadedHead_; }
  [[nodiscard]] const std::string& Month() const { return month_; }
  void SetMonth(const std::string& month) { month_ = month; }
  [[nodiscard]] const std::string& SelectedNumber() const { return selected_; }
  void SetSelectedNumber(const std::string& dh) { selected_ = dh; }
  [[nodiscard]] bool ExistingSlip() const { return existing_; }
  void SetExistingSlip(bool existing) { existing_ = existing; }
  [[nodiscard]] bool ShortFormat() const { return shortFormat_; }
  void SetShortFormat(bool on) { shortFormat_ = on; }
  [[nodiscard]] bool CodeBeforeName() const { return codeBeforeName_; }
  void SetCodeBeforeName(bool on) { codeBeforeName_ = on; }
  [[nodiscard]] bool MixedUnits() const { return mixedUnits_; }
  [[nodiscard]] int CurrentIndex() const { return current_; }
  void SetCurrentIndex(int index) { current_ = index; }
  [[nodiscard]] std::vector<std::string>& UnitList() { return units_; }
  [[nodiscard]] const std::string& UnitName() const { return unitName_; }
  [[nodiscard]] const std::string& PayerName() const { return accountNames_[0]; }
  [[nodiscard]] const std::string& PayeeName() const { return accountNames_[1]; }
  [[nodiscard]] const std::string& MakerText() const { return maker_; }
  [[nodiscard]] const std::string& ReviewerText() const { return reviewer_; }
  /// Previous (43012) and next (43013) unit of a notice.
  [[nodiscard]] bool CanGoPrevious() const { return units_.size() >= 2 && current_ > 0; }
  [[nodiscard]] bool CanGoNext() const {
    return units_.size() > 1 && current_ < static_cast<int>(units_.size()) - 1;
  }
  /// Called after a successful save (the window refills the list and reselects).
  void SetAfterSave(std::function<void()> afterSave) { afterSave_ = std::move(afterSave); }

 private:
  [[nodiscard]] int Shown(int code) const { return GetDisplayColumn(code); }
  // The save of a sheet without any row: refused for a new slip, the stored slip's
  // deletion (asked first) for an opened one.
  [[nodiscard]] bool SaveWithoutRows();
  // After a save: the changed marks cleared, the list refilled and the slip shown again
  // (or a new one).
  void ShowAfterSave();
  [[nodiscard]] std::string& Hidden(docframe::Row& row, int cell) const;
  [[nodiscard]] bool DepartmentHasOneLeaf(std::string* code = nullptr);
  void LookUpDimension(docframe::Row& row, std::string& flags, int code, const std::string& whole);
  void CommitDimension(int row, int code, const std::string& whole, bool typed);
  void EnterUnit(int row, const std::string& text);
  void EnterBudget(int row, std::string text);
  void EnterAccount(int row, const std::string& text);
  // The accounting account cells of a row; the group keeping the account (with a
  // dimension mark K4) goes to `group`, false when there is none.
  bool SetAccountCells(int row, const std::string& account, CBudgetAccountItem& group);
  void SetColumnAndHidden(int row, int code, const std::string& text, int hidden, const std::string& name);

  CSlipRecord head_;
  CSlipRecord loadedHead_;
  int kind_ = 0;
  std::string month_;
  std::string selected_;
  bool shortFormat_ = false;
  bool codeBeforeName_ = false;
  std::string unitName_;
  std::string accountNames_[2];
  std::string maker_;
  std::string reviewer_;
  bool mixedUnits_ = false;
  int current_ = 0;
  std::vector<std::string> units_;
  bool existing_ = false;
  std::function<void()> afterSave_;
};
