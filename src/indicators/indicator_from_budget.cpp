// Indicator rows made from the department budget table.

#include "foundation/db/db_exception.h"
#include "indicators/dept_budget_record.h"
#include "indicators/indicator_record.h"

bool CIndicatorRecord::BuildFromDeptBudget(const std::string& unitPrefix, const std::string& category,
                                           const std::string& formula, std::vector<CIndicatorRecord>& rows,
                                           CQvDatabase& db) {
  std::vector<CDeptBudgetRecord::UnitAccountSum> sums;
  try {
    if (!CDeptBudgetRecord::SumByUnitAndAccount(formula, unitPrefix, sums, db)) return false;
  } catch (const CQvDbException&) {
    return false;  // the command tells the person that nothing was made
  }
  Clear();
  for (const CDeptBudgetRecord::UnitAccountSum& sum : sums) {
    MY = sum.amount;
    KNO4 = sum.unit;
    KNO0 = sum.account;
    KNO2 = category;
    rows.push_back(*this);
  }
  return true;
}
