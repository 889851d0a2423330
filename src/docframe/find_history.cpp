/*
 * Keeps the find dialog's text lists and its match box as numbered rows of SysCsTab, each setting
 * under its own code. Reading sorts by number, so the order shown rests on AddToHistory
 * renumbering the rows at each addition. Both writers commit their statements as one transaction.
 */
#include "docframe/find_history.h"

#include <algorithm>

#include "foundation/db/qv_database.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sql_value.h"

namespace docframe {

std::vector<std::string> LoadHistory(CQvDatabase& db, int code) {
  std::vector<std::string> texts;
  QV_Dbset rs(0, 0, 1, &db);
  rs.m_strNames[0] = "CsVal";
  rs.Open("Select CsVal From SysCsTab Where Cs=? Order By CsN", {code});
  while (!rs.IsEOF()) {
    texts.push_back(rs.m_strValues[0]);
    rs.MoveNext();
  }
  return texts;
}

bool AddToHistory(CQvDatabase& db, int code, const std::string& text, const std::vector<std::string>& listed) {
  // The test uses the caller's list, not the table; a repeated text keeps its old place.
  if (std::find(listed.begin(), listed.end(), text) != listed.end()) return false;
  ScopedTransaction transaction(db);
  // Moving the rows up first frees number 0; the row at 50 becomes 51 and the next statement
  // removes it.
  db.Execute("Update SysCsTab Set CsN=CsN+1 Where Cs=?", {code});
  db.Execute("Delete From SysCsTab Where Cs=? And CsN>?", {code, kHistoryLast});
  db.Execute("Insert Into SysCsTab (Cs,CsN,CsNa,CsVal) Values (?,0,'',?)", {code, text});
  transaction.Commit();
  return true;
}

bool LoadMatchWholeCell(CQvDatabase& db) {
  return SqlString(&db, "Select Max(CsVal) From SysCsTab Where Cs=? And CsN=0", {kMatchWholeCellCode}) == "1";
}

void SaveMatchWholeCell(CQvDatabase& db, bool match) {
  ScopedTransaction transaction(db);
  db.Execute("Delete From SysCsTab Where Cs=? And CsN=0", {kMatchWholeCellCode});
  db.Execute("Insert Into SysCsTab (Cs,CsN,CsNa,CsVal) Values (?,0,'',?)",
             {kMatchWholeCellCode, std::string(match ? "1" : "0")});
  transaction.Commit();
}

}  // namespace docframe
