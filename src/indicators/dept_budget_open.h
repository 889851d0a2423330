#pragma once
// The rules of dialog 936 "打开部门预算表", which chooses the unit of a department budget
// table: the code is typed without its group digit 9.

#include <string>

class CQvDatabase;
class CCkKm;

namespace qvind {

/// The name of the unit "9" + code (exact code); empty for an empty code or no such unit.
[[nodiscard]] std::string UnitNameOf(CQvDatabase& db, const std::string& code);

/// OK of the dialog: an empty code is accepted (every unit, read-only) and empties the
/// unit; otherwise the unit "9" + code must exist exactly once and fills `unit`; else
/// "代码对应的单位不存在！" (error icon) and false.
[[nodiscard]] bool AcceptUnitCode(CQvDatabase& db, const std::string& code, CCkKm& unit);

}  // namespace qvind
