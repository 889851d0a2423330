#pragma once
// The rows of the sub-account detail table (多维子目明细表, kind 261) without the
// document: its 33 options, their checks, the item list of each output position, the
// posting groups of the report month, the nested rows and the rule that drops empty ones.
//
// Outline columns: 0..4 are the sub-account dimensions 1..5 (KNO0..KNO4), 5 the account
// (KNO). The columns with an output order, sorted by it, fill the output positions.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "doubleentry/ck_caculate.h"

class CQvDatabase;

namespace qvde {

inline constexpr int kAccountColumn = 5;
inline constexpr const char* kNoItemCode = "--";
inline constexpr const char* kNoItemName = "*** *** ***";

/// The options of the table (its 33 remembered texts).
struct RptOptions {
  std::string month;                       ///< "01".."12"
  std::string account;                     ///< "" all multi-dimensional accounts
  std::array<std::string, 5> codes;        ///< item codes without the group digit
  std::array<int, 6> order{0, -1, -1, -1, -1, -1};  ///< dimensions 1..5, account; -1 not output
  std::array<int, 5> group{0, -1, -1, -1, -1};      ///< 0..9, -1 none
  std::array<int, 5> level{3, 3, 3, 3, 3};          ///< lowest level index 0..5
  std::array<int, 6> removeEmpty{1, 1, 1, 1, 1, 1};
  bool own = true;      ///< JC "0" (账簿记录)
  bool loaded = false;  ///< JC "1" (报入报表)
  int unit = 0;         ///< 0..6
  bool unreviewed = false;

  /// A list of 33 texts; any other length (or a value out of range) takes the defaults
  /// with `defaultMonth`.
  static RptOptions FromParameters(const std::vector<std::string>& texts, const std::string& defaultMonth);
  [[nodiscard]] std::vector<std::string> ToParameters() const;
  /// The outline column of each output position (-1 for the positions left over).
  [[nodiscard]] std::array<int, 6> Positions() const;
};

/// The unit texts "分", "元", "百元", "千元", "万元", "百万元", "亿元" and the heading's.
[[nodiscard]] std::string UnitText(int unit);
[[nodiscard]] std::string UnitHeading(int unit);

/// The check of OK in the options dialog: "" or the message ("科目%d未选择输出级次!",
/// "栏输出次序重复!", "应至少选择一个输出栏！").
[[nodiscard]] std::string CheckRptOptions(const RptOptions& options);
/// The scope boxes after one was clicked: never both clear (the previous state comes
/// back, or "账簿记录" alone when that was clear too).
void KeepOneScope(bool& own, bool& loaded, bool previousOwn, bool previousLoaded);

/// Which controls of the options dialog are open to the person.
struct RptControlStates {
  bool accountCode = false;        ///< the account's code edit and its "…"
  std::array<bool, 5> groupList{};  ///< each dimension's group list
  std::array<bool, 6> orderList{};  ///< the order lists of dimensions 1..5 and of the account
};

/// What the postings decide before the options dialog shows (its start). `account` and
/// `marks` are what CZwSubt::DeriveFromPostings finds in PM: the account code and each
/// dimension's group digit when one value occurs, "=" when several, "" when none.
/// - Account: several → its code edit is open; one → it becomes the account code; none
///   → the stored code stays, the edit is closed and the account is not output.
/// - Dimension: "=" opens its group list (dimension 5 also on ""); "" sets no group, no
///   item code and no output, and closes its order list; a digit becomes its group.
/// Without any posting (every mark empty) nothing is derived: the dimensions keep their
/// options and every list stays open, so the table can still be laid out.
[[nodiscard]] RptControlStates ApplyPostingMarks(const std::string& account, const std::array<std::string, 5>& marks,
                                                 RptOptions& options);

struct RptItem {
  std::string code;  ///< full code (group digit first), an account code, or "--"
  std::string name;
};

/// The items of an outline column: every multi-dimensional account; or the items of the
/// dimension's group down to its lowest level (of every group without one), "--" first
/// when postings without a code exist and the dimension has no group.
[[nodiscard]] std::vector<RptItem> ListPositionItems(int column, const RptOptions& options, CQvDatabase& db);

/// The posting groups of the options (report month, scope, review, the groups and codes
/// of the dimensions, the account); an empty code of an output dimension reads "--".
[[nodiscard]] std::vector<PostingGroup> QueryRptPostingGroups(const RptOptions& options, CQvDatabase& db);

/// Whether a posting group matches every keyed position.
[[nodiscard]] bool HasPostings(const std::array<std::string, 6>& keys, const std::array<int, 6>& positions,
                               const std::vector<PostingGroup>& groups);

struct RptRow {
  std::array<std::string, 6> keys;  ///< per output position; empty deeper than the row
  std::array<int, 6> levels{};
  int depth = 0;                    ///< the deepest keyed position
  std::string name;                 ///< indented by two blanks per position and level
};

/// The nested rows: each item of position 0 followed, unless it has sub-items in its
/// list, by the rows of position 1, and so on; with remove-empty an item without
/// postings is skipped. At most `maxRows` rows.
[[nodiscard]] std::vector<RptRow> BuildItemRows(const std::array<int, 6>& positions,
                                                const std::array<std::vector<RptItem>, 6>& lists,
                                                const RptOptions& options, const std::vector<PostingGroup>& groups,
                                                std::size_t maxRows = 200000);

/// Whether row `later` lies under row `row` (at every keyed position of row, later's
/// key begins with it).
[[nodiscard]] bool LiesUnder(const RptRow& later, const RptRow& row);

/// The rows to keep, from the last to the first: a row goes when it has no number, the
/// next kept row does not lie under it and its deepest column has remove-empty (or it has
/// no key).
[[nodiscard]] std::vector<bool> KeepRows(const std::vector<RptRow>& rows, const std::vector<bool>& hasNumber,
                                         const std::array<int, 6>& positions, const RptOptions& options);

}  // namespace qvde
