#pragma once
// The formula evaluator of the sub-account detail table: the posting functions of the
// y, f and n families over the posting groups of one report month. Each sums, over the
// groups that belong to the current row (its keys) and pass the argument conditions,
//   yjm / ydm  the closing balance (× -1 for d),   yjc / ydc  the opening balance,
//   fj / fd    the debits / credits,               nj / nd    debits - credits (× -1 for d),
// of the report month, or of the year to date when the second argument is "1"; names
// with capitals sum quantities. Trailing digits name voucher marks ("yj12": marks 1 and
// 2; an empty mark occurs in every digit string). The first argument holds up to eight
// parts separated by "\" (not inside double quotes): account patterns ("?" one
// character, "*" any run; an entry also takes the accounts below it), the codes of
// dimensions 1 to 5 (a code takes its subtree), JC values, and one part not used; each
// part is a list separated by ";". Every other name goes to the base evaluator.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "doubleentry/prg_references.h"
#include "formula/caculate.h"

class CQvDatabase;

namespace qvde {

/// One posting group: the postings of one account, code combination, origin and mark.
struct PostingGroup {
  enum Text { kAccount = 0, kCode0 = 1, kJc = 6, kMark = 7 };
  enum Sum { kBalance = 0, kMonthDebit, kMonthCredit, kYearDebit, kYearCredit };
  std::array<std::string, 8> texts;  ///< KNO, KNO0..KNO4, JC, bz
  std::array<double, 10> sums{};     ///< the five amounts, then the same five quantities
};

/// The posting groups of the report month ("01".."12"): balances up to its end, debits
/// and credits of the month and of the year to date (opening rows only in the balance).
/// Rows of both origins (JC). Unreviewed postings only when asked. Engine errors raise.
/// `extra` adds bound conditions (" And ...") to the Where clause.
[[nodiscard]] std::vector<PostingGroup> LoadPostingGroups(const std::string& month, bool includeUnreviewed,
                                                          CQvDatabase& db, const SqlClause& extra = {});

/// The groups sorted by the account and by each dimension's code, so that a function
/// looks only at the groups a row key or a literal argument names.
class PostingGroupIndex {
 public:
  PostingGroupIndex() = default;
  explicit PostingGroupIndex(const std::vector<PostingGroup>& groups);
  /// The indexes of the groups whose text `column` (0 account, 1..5 dimension codes)
  /// begins with `prefix` (equals it with `exact`), appended to `out`.
  void Find(int column, const std::string& prefix, bool exact, std::vector<int>& out) const;

 private:
  std::array<std::vector<std::pair<std::string, int>>, 6> sorted_;
};

/// Where an output position's key is compared: -1 nowhere, 0 the account, 1..5 the code
/// of dimension 0..4.
using RowKeyColumns = std::array<int, 6>;

}  // namespace qvde

class CCkCaculate : public CCaculate {
 public:
  CCkCaculate();

  bool CallFunction(const std::string& name, const std::string& arguments, std::string& value, int& type) override;
  /// Gives the posting groups and their index, the row keys and their columns and the mode (not the
  /// decimals or the unit).
  void CopyContext(CCaculate& to) const override;
  std::unique_ptr<CCaculate> CreateObject() const override;

  /// The amount divided by 100, 1 000, 10 000, 1 000 000 or 100 000 000 for units 2 to 6
  /// (1 otherwise), rounded to the decimals.
  [[nodiscard]] static double ScaleByUnit(double amount, int unit, int decimals);

  int nMode = 1;  ///< 0: only names written in lower case are handled here
  const std::vector<qvde::PostingGroup>* groups = nullptr;
  /// The index over `groups` (optional: without it every group is looked at).
  const qvde::PostingGroupIndex* index = nullptr;
  std::array<std::string, 6> rowKeys;  ///< the current row's keys per output position
  qvde::RowKeyColumns keyColumns{-1, -1, -1, -1, -1, -1};
  int nDecimals = 2;
  int nUnit = 0;
};
