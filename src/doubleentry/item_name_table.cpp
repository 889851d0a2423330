/*
 * Copies the item codes and names of PRG into one sorted vector, so that later lookups need no
 * query. Load rebuilds the vector and must run before Name can find anything; Name then relies on
 * the sort order that Load leaves behind.
 */
#include "doubleentry/item_name_table.h"

#include <algorithm>

#include "foundation/db/qv_dbset.h"
#include "foundation/text_helpers.h"

namespace qvde {

// The old entries go first, so a null database leaves the table empty.
void ItemNameTable::Load(CQvDatabase* db) {
  entries_.clear();
  if (db == nullptr) return;
  QV_Dbset rs(0, 0, 2, db);
  rs.m_strNames[0] = "KNO";
  rs.m_strNames[1] = "NA";
  rs.Open("Select KNO,NA From PRG Order By KNO");
  for (; !rs.IsEOF(); rs.MoveNext())
    entries_.emplace_back(TrimTrailingChars(rs.m_strValues[0], " "), TrimTrailingChars(rs.m_strValues[1], " "));
  // Sorted again in memory because Name searches by std::string order, which the database's own
  // text order need not match.
  std::sort(entries_.begin(), entries_.end());
}

// The empty name sorts before any other, so the search lands on the first entry with this code, if
// there is one.
std::string ItemNameTable::Name(const std::string& code) const {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), std::make_pair(code, std::string()));
  return it != entries_.end() && it->first == code ? it->second : std::string();
}

}  // namespace qvde
