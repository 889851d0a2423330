/*
 * Finds a unit by its typed code, silently for its name or with an error message for the dialog's
 * OK, both through one search that accepts only a single match.
 */
#include "indicators/dept_budget_open.h"

#include "doubleentry/ck_km.h"
#include "foundation/interface_services.h"
#include "foundation/text_helpers.h"

namespace qvind {

namespace {
// The exact unit of a code of digits; 0 rows for anything else.
int SelectUnit(CQvDatabase& db, const std::string& code, CCkKm& unit) {
  unit.Clear();
  // With the 9 in front, fifteen digits become the longest code searched, sixteen.
  if (code.empty() || code.size() > 15 || !IsAllDigits(code)) return 0;
  unit.KNO = "9" + code;
  const int rows = unit.Select(db, 0);
  // Callers see either the one matching unit or a cleared one.
  if (rows != 1) unit.Clear();
  return rows;
}
}  // namespace

std::string UnitNameOf(CQvDatabase& db, const std::string& code) {
  CCkKm unit;
  return SelectUnit(db, code, unit) == 1 ? TrimTrailingChars(unit.NA, " ") : std::string();
}

bool AcceptUnitCode(CQvDatabase& db, const std::string& code, CCkKm& unit) {
  unit.Clear();
  if (code.empty()) return true;
  if (SelectUnit(db, code, unit) == 1) {
    unit.KNO = TrimTrailingChars(unit.KNO, " ");
    unit.NA = TrimTrailingChars(unit.NA, " ");
    return true;
  }
  ShowMessage("代码对应的单位不存在！", MessageIcon::Error);
  return false;
}

}  // namespace qvind
