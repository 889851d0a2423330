#pragma once
// 收入数据 (document kind 232): for one business month, the upward-transferred income
// table 上划收入表 (kind 0, the own level's 上划收入 under the income bearer unit) or the
// lower-unit income table 下级单位收入表 (kind 1, one lower unit's income of groups 0 to
// 2). Rows are postings of PM (income_postings.h); each row keeps its full item code
// (group digit first) in one hidden cell after the columns. The table opens through
// dialog 933 only; it is read-only for an operator without the right "0116", for
// another maker's table, and once the month's lower-unit voucher exists.

#include <functional>
#include <string>
#include <vector>

#include "docframe/module_api.h"
#include "doubleentry/posting_record.h"
#include "treasury/income_postings.h"

namespace qvtreasury {

inline constexpr int kIncomeDataKind = 232;

/// What dialog 933 chooses: the kind (0, 1), the month "01".."12", the unit's full code
/// ("9" + code; kind 0: whatever was typed) and the month's lower-unit voucher text.
struct IncomeDataChoice {
  int kind = 0;
  std::string month;
  std::string unit;
  std::string voucherText;
};

/// Dialog 933, filled with the choice; true on Open with the choice the dialog's.
using IncomeDataOpenDialog = std::function<bool(CQvDatabase& db, IncomeDataChoice& choice)>;
void InstallIncomeDataOpenDialog(IncomeDataOpenDialog dialog);
/// The installed dialog; false (cancelled) without one.
[[nodiscard]] bool RunIncomeDataOpenDialog(CQvDatabase& db, IncomeDataChoice& choice);

/// The checks of Open in dialog 933: no month "未选择月份！"; for kind 1 the unit text
/// (without its 9) must name an existing lowest-level lower unit, else "应录入一个下级单位！".
/// On success the choice's unit becomes "9" + text and its voucher text is read.
enum class ChoiceField { None, Month, Unit };
[[nodiscard]] ChoiceField CheckIncomeDataChoice(int kind, const std::string& month, const std::string& unitText,
                                                IncomeDataChoice& choice, CQvDatabase& db);

/// A cell's number: separators removed, 0 for a text that is no finite number.
[[nodiscard]] double CellAmount(const std::string& text);

/// Installs "CZbRptDataDoc" and "CZbRptDataView".
void InstallIncomeDataClasses();

}  // namespace qvtreasury

class CZbRptDataDoc : public CQvDoc {
 public:
  enum Column { kCode = 1, kName = 2, kAmount = 3 };

  /// The template number back to 0; month, kind and unit into the parameter texts.
  void OnCloseDocument() override;
  /// One hidden cell per row; month, kind and unit from the three parameter texts
  /// (defaults: the calendar month, "0", "2").
  void ReadParameters() override;
  void InitDefaultTitle(CFormDefinition& definition) override;
  void InitDefaultColumns(CFormDefinition& definition) override;
  ColumnVisibility GetColumnVisibility(const CFormDefinition& definition, int column) override;
  void InitDefaultNotes(CFormDefinition& definition) override;
  /// Without right "0116", another maker, or a voucher of the month (read again): true.
  [[nodiscard]] bool IsReadOnly() override;
  /// File New: false. Open: dialog 933; its kind becomes the template number.
  [[nodiscard]] bool AskConditions(bool open) override;
  /// The table's postings, one row each (code without its group digit, name, amount).
  void LoadRows() override;
  /// Read-only: "文档是只读的！", nothing written, false. Rows with an unknown or parent
  /// code, or without their group's account, are listed: with no row left to store
  /// "%s没有有效记录行！" and nothing written; else the user is asked ("%s有以上错误，
  /// 还存盘吗？"), then SaveIncomePostings stores the other rows, the rows left out are
  /// named ("已存盘%d行，下列行有错误，没有存盘：…") and the answer is false: they are
  /// still to be saved, so closing asks.
  [[nodiscard]] bool SaveToDatabase(int flag) override;
  /// The read-only flag refreshed; unsaved edits of an editable table ask.
  [[nodiscard]] bool HasChangesToSave(std::string& question) override;

  /// The rows as postings (rows under 0.001, of an unknown, parent or out-of-group code,
  /// or without their group's account are left out; the code errors are listed in
  /// `errors`). False after "编辑栏不全，不能存盘！" when the code or amount column is hidden.
  [[nodiscard]] bool BuildPostings(CPostingRecordArray& postings, std::string& errors);

  /// The typed code of a row committed: "<group>-<code>" sets the group; the hidden cell
  /// becomes group + code (group 2 for kind 0; kept, or 0, for kind 1); the name filled
  /// and the flag cleared for a lowest-level item, else flagged, name emptied and false.
  bool CommitItemCode(const std::string& text, int row, int col);
  /// The code chosen in the picker (full code) into a row.
  void TakePickedCode(const std::string& fullCode, int row, int col);
  /// The starting code of the picker for a row.
  [[nodiscard]] std::string PickerStart(int row, int col);

  [[nodiscard]] std::string RowCode(int row) const;
  void SetRowCode(int row, const std::string& code);
  [[nodiscard]] bool IsCellFlagged(int row, int col) const;
  /// Whether the full code is an existing lowest-level item.
  [[nodiscard]] bool IsLeafItem(const std::string& fullCode);

  void SetChoice(const qvtreasury::IncomeDataChoice& choice);
  [[nodiscard]] const std::string& Month() const { return month_; }
  [[nodiscard]] int TableKind() const { return kind_; }
  [[nodiscard]] const std::string& Unit() const { return unit_; }
  [[nodiscard]] const std::string& VoucherText() const { return voucherText_; }
  [[nodiscard]] const std::string& Maker() const { return maker_; }
  [[nodiscard]] const std::string& MakerCaption() const { return makerCaption_; }
  [[nodiscard]] const std::string& UnitCaption() const { return unitCaption_; }

 private:
  [[nodiscard]] qvtreasury::IncomeTableKind Kind() const {
    return kind_ == 1 ? qvtreasury::IncomeTableKind::LowerUnit : qvtreasury::IncomeTableKind::Upward;
  }
  void SetFlag(int row, int col, bool flagged);
  void SetCell(int row, int col, const std::string& text);

  std::string month_;
  int kind_ = 0;
  std::string unit_;
  std::string voucherText_;
  std::string maker_;
  std::string makerCaption_;
  std::string unitCaption_;
};

class CZbRptDataView : public CForthView {
 public:
  /// Nothing when read-only; the name column never; everything outside the body.
  bool CanEditCell(int row, int col, docframe::RegionName region) override;
  /// The code column: CommitItemCode (a beep for a code that is not a lowest-level item).
  void OnCellCommitted(const std::string& text, int row, int col, docframe::RegionName region) override;
  /// "制作员", "单位" and "时间" ("%d年 %s月").
  void GetHeadNoteValue(CFormHeadNote& note) override;
  /// Flagged body cells blue.
  QvColor GetCellTextColor(int col, int row, docframe::RegionName region) override;
  /// Enter on an editable code cell whose item is not a lowest-level one opens the picker.
  bool HandleEnterKey() override;
  /// The item picker on the code cell.
  void PickCellValue() override;

  [[nodiscard]] CZbRptDataDoc* GetIncomeDocument() const;
};
