#pragma once
// The PM rows that units contributed to a summarising year file (JC "1", the unit's
// item code in KNO4).

#include <string>
#include <vector>

class CQvDatabase;

namespace qvde {

/// Deletes, for every unit code (without its group digit), the loaded rows of the unit
/// and of every unit below it, of the month or (empty month) of all months, with the
/// double-entry descriptor's posting filter; one transaction. Codes that are not item
/// codes are left out.
void DeleteLoadedUnitRows(CQvDatabase& db, const std::string& month, const std::vector<std::string>& units);
/// The unit's (code without its group digit) loaded voucher rows of the month.
[[nodiscard]] long CountLoadedUnitRows(CQvDatabase& db, const std::string& month, const std::string& unit);

}  // namespace qvde
