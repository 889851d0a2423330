#pragma once
// The budget dimension groups of the treasury module: every sub-account code carries as
// first character the digit of its group (0 一般预算收入 ... 8 业务部门, 9 units), and the
// unit items 91 (本级, the own level) and 92 (下级, the lower units).
//
// A dimension digit (0 to 9, the first character of an item code) and a budget-account
// group (0 to 13 and 100 up, CBudgetAccountItem) are different numberings: the digit has
// its own type here so that the two cannot be mixed up.

#include <string>
#include <vector>

class CQvDatabase;

namespace qvtreasury {

/// The first digit of a sub-account item code (0 to 9).
struct DimensionDigit {
  int value = 0;
  [[nodiscard]] char AsChar() const { return static_cast<char>('0' + value); }
  friend bool operator==(DimensionDigit, DimensionDigit) = default;
};

/// The three classification dimensions other Parts ask for by kind.
enum class ClassificationKind { IndicatorCategory = 0, ExpenditureCategory = 1, Department = 2 };

/// Group 6 for the indicator category, 7 for the expenditure category, 8 for the
/// business department.
[[nodiscard]] DimensionDigit DimensionPrefixDigit(ClassificationKind kind);

/// The named groups of the variant: (digit, name), nine in the usual form, four in the
/// extra-budgetary form (0 预算收入, 3 预算支出, 5 其他项目, 8 业务部门), group 8 last.
[[nodiscard]] std::vector<std::pair<int, std::string>> BudgetDimensionNames(bool extraBudgetary);

/// Writes the group names (SysCsTab 9011, accounting method 0), then inserts the unit
/// item "91" 本级 and "92" 下级, each only when it is missing, all in one transaction.
/// Engine errors raise CQvDbException with nothing written.
void SetupBudgetDimensions(CQvDatabase& db, bool extraBudgetary);

}  // namespace qvtreasury
