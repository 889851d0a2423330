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

namespace {

// Business month n clamped to 1..12.
int ClampMonth(int businessMonth) { return businessMonth < 1 ? 1 : businessMonth > 12 ? 12 : businessMonth; }

// The calendar row that holds the boundary: a month's start row, or for its end the next
// month's start (the year end after month 12).
int BoundaryRow(int businessMonth, bool end) { return end ? ClampMonth(businessMonth) + 1 : ClampMonth(businessMonth); }

// The boundary from its row's value: a month's end is the day before the next start.
bool BoundaryFromValue(const std::string& value, int businessMonth, bool end, int& year, int& month, int& day) {
  if (!ParseCalendarDate(value, year, month, day)) return false;
  if (end && ClampMonth(businessMonth) < 12) DayBefore(year, month, day);
  return true;
}

}  // namespace

bool CPeriodCalendar::GetBoundary(int& year, int& month, int& day, CQvDatabase& db, int businessMonth, bool end) {
  const std::string value = SqlString(
      &db, "Select RTrim(CsVal) From SysCsTab Where CS=4 And Csn=" + std::to_string(BoundaryRow(businessMonth, end)));
  return BoundaryFromValue(value, businessMonth, end, year, month, day);
}

std::string CPeriodCalendar::GetBoundaryText(CQvDatabase& db, int businessMonth, bool end) {
  int y, m, d;
  if (!GetBoundary(y, m, d, db, businessMonth, end)) return std::string();
  return FormatCalendarDate(y, m, d);
}

std::string CPeriodCalendar::BoundaryText(int businessMonth, bool end) const {
  const int row = BoundaryRow(businessMonth, end);
  for (const CalendarRow& r : rows) {
    if (r.number != row) continue;
    int y, m, d;
    if (!BoundaryFromValue(r.value, businessMonth, end, y, m, d)) return std::string();
    return FormatCalendarDate(y, m, d);
  }
  return std::string();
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
