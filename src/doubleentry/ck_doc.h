#pragma once
// The voucher document of the double-entry module (记账凭证, kind 100): the accounting
// voucher plus the sub-account postings (table PM) of its multi-dimensional lines. It
// keeps every posting of the open voucher in memory, one PostingEntry each, and writes
// them with the voucher: the lines of a multi-dimensional account are merged per
// account and direction and must equal the sum of their valid postings, and the P0
// lines and PM rows are stored in one transaction (the voucher store's extras).

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "accounting/voucher_doc.h"
#include "doubleentry/posting_record.h"
#include "doubleentry/sub_account_levels.h"

class CCkDoc : public CQvzwpzDoc {
 public:
  /// One posting as the attached table shows it: the record, per dimension slot whether
  /// its code names a lowest-level item ('1') or not ('0': no item, or a group of items)
  /// and the name of the item it names, and the amount, quantity and unit price texts as
  /// edited (plain digits).
  struct PostingEntry {
    CPostingRecord record;
    std::array<char, 5> known{'0', '0', '0', '0', '0'};
    std::array<std::string, 5> names;
    std::string amount;
    std::string quantity;
    std::string price;
  };

  /// The three options, kept in the remembered texts 12 to 14 of the window.
  enum class Option { ShowSummary = 0, CodeBeforeName = 1, PrintAttachedTables = 2 };
  static constexpr int kFirstOptionText = 12;
  /// How an option is stored: on unless its text reads exactly 10000.
  static constexpr int kOptionOff = 10000;
  static constexpr int kOptionOn = 20000;

  // ---- numbered operations ---------------------------------------------------------------
  /// The options go back into the remembered texts, then the voucher's close.
  void OnCloseDocument() override;
  /// The voucher's parameters, the options, and a copy of the module's level table as
  /// it stands in the year file now.
  void ReadParameters() override;
  /// Refused ("多维子目的级长发生了变化，操作无效！", nothing written, still modified) when
  /// the level table changed since the document opened; else the voucher's save.
  [[nodiscard]] bool SaveToDatabase(int flag) override;
  /// The voucher's own test, or any view modified (a change of postings alone counts).
  [[nodiscard]] bool HasChangesToSave(std::string& question) override;
  /// A new voucher, without the postings of the one the window held before.
  void InitNewDocument() override;

  // ---- the voucher's hooks -----------------------------------------------------------------
  /// The voucher's rows, then its postings from PM.
  void FillLineRows() override;
  /// CheckAttachedTables; a refusal shows its message.
  [[nodiscard]] bool CheckTypedRows() override;
  /// A multi-dimensional line without an amount whose attached table holds amounts: they
  /// sum to nothing ("第%d行科目“%s”附表各行的金额合计为零，本行没有金额！", then the way
  /// such a move is entered: a debit and a credit line of the account), or
  /// differ from the line ("科目“%s”的金额与其多维子目金额合计不符！"). Otherwise the
  /// voucher's own text.
  [[nodiscard]] std::string IncompleteRowText(int row) override;
  /// BuildLinePostings over the checked lines; a refusal shows its message.
  [[nodiscard]] bool PrepareLinesForStore(std::vector<CVoucherLine>& lines) override;
  /// Inserts the postings BuildLinePostings made, with the stored head's date, month,
  /// number, maker, source and fetch flag (JC 0, RN from 1).
  [[nodiscard]] bool SaveLineExtras(const CVoucherHead& head, const std::vector<CVoucherLine>& lines,
                                    CQvDatabase& db) override;

  // ---- postings ----------------------------------------------------------------------------
  /// Appends each record with its item flags, names and number texts (amount with at
  /// most 2 decimals, quantity and price with at most 4; the price is MY / NU, 0 when
  /// |NU| < 0.00001 or the quotient is below -0.00001).
  void LoadPostings(const CPostingRecordArray& records);
  /// The postings of a voucher being saved, and its lines rewritten: the lines of a
  /// multi-dimensional account (OP "a") merged per account and direction, each
  /// taking the postings of its account and direction whose amount is at least 0.001
  /// and whose codes fit the account's groups (an unused slot emptied, a group with one
  /// lowest-level item giving that item's code, otherwise a lowest-level item of the
  /// group); lines within 0.001 of zero dropped. "" when done. Refusals (out and lines
  /// are then unusable), naming the account and the posting's row of its table: a
  /// posting of 0.001 or more whose code names no item ("科目“%s”附表第%d行的%s“%s”不存在！",
  /// the group's name and the code without its group digit), names a group of items
  /// ("科目“%s”附表第%d行的%s“%s”不是末级%s！", the group's name again at the end), has
  /// none ("科目“%s”附表第%d行未录入%s！") or whose group has no lowest-level item
  /// ("科目“%s”附表第%d行：%s没有末级项目！"); a merged line's amount and the sum of its
  /// postings differing by 0.001 or more ("科目“%s”的金额与其多维子目金额合计不符！").
  [[nodiscard]] std::string BuildLinePostings(const CVoucherHead& head, std::vector<CVoucherLine>& lines,
                                              CPostingRecordArray& out);
  /// The same refusals over every posting of 0.001 or more typed for a line of the
  /// grid, before anything is summed or dropped: for each multi-dimensional account on
  /// a row, the postings of the row's side, or of either side when the row has no
  /// amount (its rows all unknown sum to nothing). A posting that holds something typed
  /// (a summary, a code, a quantity) but no amount would be left out of the store: it
  /// is refused too, naming the grid's row and the table's ("第%d行分录附表第%d行未录入金额",
  /// "\n\n不能存盘！" included). Postings of an account no row names are not looked at.
  /// "" when every posting can be stored.
  [[nodiscard]] std::string CheckAttachedTables();
  /// Something is typed in the posting's row of the table: a summary, a code beyond its
  /// group digit, an amount or a quantity.
  [[nodiscard]] static bool HoldsInput(const PostingEntry& entry);

  // ---- the attached table: a window on the postings of the current line -------------------
  /// Column parts of the table (GetColumnOf): 0..4 the code of a group slot.
  static constexpr int kPartQuantity = 5;
  static constexpr int kPartPrice = 6;
  static constexpr int kPartAmount = 7;

  /// Makes a voucher row the current line: its account (region TEXT, a row with an
  /// account; otherwise none), its direction (debit amount +1, credit -1, else from the
  /// first other row of the account: -1 under a debit, +1 under a credit, else +1 below
  /// and -1 above; else the first posting of the account with a direction), the group
  /// columns (a used slot whose group has not exactly one lowest-level item) and the
  /// quantity flag (a used group keeps quantities; recomputed for every line). Postings
  /// without summary, codes, amount and quantity lose their direction first. 2; 0 when the grid lacks
  /// the account, debit or credit column.
  int SelectLine(int row, docframe::RegionName region);
  /// The current line's account code and whether it is multi-dimensional (OP "a").
  [[nodiscard]] const std::string& LineAccount() const { return m_lineAccount; }
  [[nodiscard]] bool IsMultiDimensionalLine() const { return m_lineMultiDim; }
  [[nodiscard]] int LineDirection() const { return m_direction; }
  void SetLineDirection(int direction) { m_direction = direction; }
  [[nodiscard]] bool HasGroupColumn(int slot) const;
  [[nodiscard]] bool HasQuantityColumns() const { return m_quantity; }
  /// The group digit of a slot of the current account ("" when unused).
  [[nodiscard]] std::string GroupDigit(int slot) const;
  /// The display position of a column part; -1 when that column is not shown.
  [[nodiscard]] int GetColumnOf(int part) const;
  /// The part shown at a display position; -1 for none, 8 for the summary.
  [[nodiscard]] int PartAt(int col) const;
  static constexpr int kPartSummary = 8;
  /// 10 + shown group columns + 10 x quantity flag + 5 x summary option.
  [[nodiscard]] int GetAttachedFormNumber() const;

  /// The line's amount stands on its side (the direction taken from its own amount
  /// cell) while every posting of its account stands on the other side and no other line
  /// of the account carries an amount there: those postings move to the line's side.
  /// Returns how many moved (0 when nothing was to move).
  int FollowLineSide(int row);

  /// Rows of the table (postings of the current account and direction).
  [[nodiscard]] int CountLinePostings() const;
  /// The index in Postings() of a row; the postings count when there is no such row.
  [[nodiscard]] int PostingIndexOfRow(int row) const;
  /// Appends a blank posting of the current account and direction.
  void AppendBlankPosting();
  /// n > 0: n blank postings after the line's last one; n < 0: the line's last
  /// min(-n, rows) postings removed; a line left without posting gets a blank one.
  void AppendPostingRows(int n);
  /// After the grid appended |count| rows: moves them to stand at row (count > 0: the
  /// rows lastRow + 1 .. lastRow + count go, as many blanks come before row; count < 0:
  /// the rows row + count .. row - 1 go, as many blanks come before row lastRow + count
  /// + 1). A row that does not exist stands for the end of the postings.
  void InsertPostingRows(int row, int lastRow, int count);
  /// The amounts of rows first .. end - 1, leaving out postings with a code that names
  /// no item in a shown group column.
  [[nodiscard]] double SumLinePostings(int first, int end) const;
  /// The text of a cell of the table ("" outside).
  [[nodiscard]] std::string AttachedCellText(int row, int col) const;
  /// Stores an edit of a cell: amount (MY, the line's direction), price text, quantity
  /// (NU), code of a slot (group digit + text; flag and name looked up whenever the text
  /// is not empty, a one-character code too), summary.
  void SetAttachedCellText(int row, int col, const std::string& text);
  /// After a number of a row with quantities was committed (part kPartQuantity,
  /// kPartPrice or kPartAmount): amount = quantity x price, or price = amount /
  /// quantity (0 for no quantity or a negative quotient); a negative price changes
  /// nothing. The rewritten cell's display position, or -1.
  int CommitAttachedNumber(int row, int part);

  [[nodiscard]] std::vector<PostingEntry>& Postings() { return m_postings; }
  [[nodiscard]] const std::vector<PostingEntry>& Postings() const { return m_postings; }
  [[nodiscard]] bool GetOption(Option option) const { return m_options[static_cast<std::size_t>(option)]; }
  void SetOption(Option option, bool on) { m_options[static_cast<std::size_t>(option)] = on; }
  /// The level table as it stood when the document opened.
  [[nodiscard]] const qvde::SubAccountLevels& KeptLevels() const { return m_levels; }

 protected:
  [[nodiscard]] std::unique_ptr<CQvzwpzDoc> NewPrintCopy() const override;

 private:
  // The flag and name of a posting's code in a slot.
  void LookUpCode(PostingEntry& entry, std::size_t slot) const;

  std::vector<PostingEntry> m_postings;
  std::array<bool, 3> m_options{true, true, true};
  qvde::SubAccountLevels m_levels;
  bool m_bLevelsKept = false;
  CPostingRecordArray m_pending;  // built for the save under way
  // The current line.
  std::string m_lineAccount;
  bool m_lineMultiDim = false;
  std::array<std::string, 5> m_lineGroups;
  std::array<bool, 5> m_groupColumns{};
  bool m_quantity = false;
  int m_direction = 0;
};

namespace qvde {

/// The text of an option as stored (kOptionOn / kOptionOff), and whether a stored text
/// means on (anything but exactly "10000", an empty text included).
[[nodiscard]] std::string OptionText(bool on);
[[nodiscard]] bool OptionIsOn(const std::string& text);
/// A unit price as the attached table keeps it: at most 4 decimals, no separators, "0"
/// for zero.
[[nodiscard]] std::string PriceText(double price);

}  // namespace qvde
