// The business-month calendar in the year file's parameter table.
#include <cstdio>

#include "foundation/db/qv_database.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/db/sql_value.h"
#include "foundation/jetsql/jet_translate.h"
#include "shell/period_calendar.h"
#include "foundation/db/scoped_transaction.h"

void CPeriodCalendar::Load(CQvDatabase& db) {
  rows.clear();
  QV_Dbset rs(1, 0, 2, &db);
  rs.m_lNames[0] = "CSN";
  rs.m_strNames[0] = "Expr1001";
  rs.m_strNames[1] = "Expr1002";
  rs.Open("Select CSN,RTrim(CsNa),RTrim(CsVal) From SysCsTab Where CS=4 Order By CSN");
  for (; !rs.IsEOF(); rs.MoveNext()) rows.push_back({rs.m_lValues[0], rs.m_strValues[0], rs.m_strValues[1]});
}

void CPeriodCalendar::CreateDefault(CQvDatabase& db, int year) {
  // The old calendar goes only together with the new one coming in.
  ScopedTransaction trans(db);
  db.Execute("Delete From SysCsTab Where CS=4", dbFailOnError);
  for (const CalendarRow& row : DefaultCalendarRows(year))
    db.Execute("Insert Into SysCsTab(CS,CSN,CSNA,CSVAL) Values(4," + std::to_string(row.number) + "," +
                   jetsql::QuoteLiteral(row.name) + "," + jetsql::QuoteLiteral(row.value) + ")",
               dbFailOnError);
  trans.Commit();
}

bool CPeriodCalendar::GetBoundary(int& year, int& month, int& day, CQvDatabase& db, int businessMonth, bool end) {
  int n = businessMonth < 1 ? 1 : businessMonth > 12 ? 12 : businessMonth;
  int row = end ? n + 1 : n;
  std::string value = SqlString(&db, "Select RTrim(CsVal) From SysCsTab Where CS=4 And Csn=" + std::to_string(row));
  if (!ParseCalendarDate(value, year, month, day)) return false;
  if (end && n < 12) DayBefore(year, month, day);
  return true;
}

std::string CPeriodCalendar::GetBoundaryText(CQvDatabase& db, int businessMonth, bool end) {
  int y, m, d;
  if (!GetBoundary(y, m, d, db, businessMonth, end)) return std::string();
  return FormatCalendarDate(y, m, d);
}

int CPeriodCalendar::GetMonthOfDate(const std::string& date, CQvDatabase& db) {
  const std::string literal = jetsql::QuoteLiteral(date);
  long k = SqlLong(&db, "Select Count(*) From SysCsTab Where CS=4 And Trim(CsVal)<=" + literal);
  if (k < 13) return static_cast<int>(k);
  return SqlLong(&db, "Select Count(*) From SysCsTab Where CS=4 And Trim(CsVal)=" + literal) == 1 ? 12 : 13;
}

bool CPeriodCalendar::IsWhole(CQvDatabase& db) {
  return SqlLong(&db, "Select Count(*) From SysCsTab Where CS=4 And Len(RTrim(CsVal))=8") == 13;
}

long QueryLongValue(const std::string& sql, CQvDatabase& db) {
  QV_Dbset rs(1, 0, 0, &db);
  rs.m_lNames[0] = "Expr1000";
  rs.Open(sql);
  return rs.IsEOF() ? 0 : rs.m_lValues[0];
}
