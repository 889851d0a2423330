/*
 * Numbers and names the dimension groups that stand as the first digit of sub-account codes, and
 * writes those names and the unit items 91 and 92 in one transaction.
 */
#include "treasury/budget_dimensions.h"

#include "doubleentry/ck_km.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sql_value.h"

namespace qvtreasury {

// The enum value is the offset from 6, so Department (2) gives digit 8; reordering
// ClassificationKind would change the digits.
DimensionDigit DimensionPrefixDigit(ClassificationKind kind) { return DimensionDigit{6 + static_cast<int>(kind)}; }

std::vector<std::pair<int, std::string>> BudgetDimensionNames(bool extraBudgetary) {
  if (extraBudgetary) return {{0, "预算收入"}, {3, "预算支出"}, {5, "其他项目"}, {8, "业务部门"}};
  return {{0, "一般预算收入"}, {1, "基金预算收入"}, {2, "上划收入"}, {3, "一般预算支出"}, {4, "基金预算支出"},
          {5, "其他项目"},     {6, "指标类别"},     {7, "支出类别"}, {8, "业务部门"}};
}

void SetupBudgetDimensions(CQvDatabase& db, bool extraBudgetary) {
  ScopedTransaction trans(db);
  for (const auto& [group, name] : BudgetDimensionNames(extraBudgetary)) qvde::SaveSubAccountGroup(group, 0, name, db);
  // Each unit item on its own: a file may hold one of them without the other.
  for (const auto& [code, name] : {std::pair<const char*, const char*>{"91", "本级"}, {"92", "下级"}}) {
    // An item already there keeps its name and path, so running the setup again adds no duplicate.
    if (SqlLong(&db, "Select Count(*) From PRG Where KNO=?", {std::string(code)}) == 0)
      db.Execute("Insert Into PRG(KNO,NA,UN,Path) Values(?,?,'','')", {std::string(code), std::string(name)},
                 dbFailOnError);
  }
  trans.Commit();
}

}  // namespace qvtreasury
