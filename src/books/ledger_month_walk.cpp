/*
 * Turns ledger readings into lines with running balances and month and year totals, in two ways.
 * ReadLedgerRows and ReadQuantityLedgerRows are given the opening figures, so they set each line's
 * balance while stepping through the query and let MonthWalk add the totals.
 * StoreMonthWalk::Finish runs after the reading instead, going over the stored lines once more to
 * fill in the numbers that had to wait for the opening line.
 */
#include "books/ledger_month_walk.h"

#include "foundation/db/qv_dbset.h"

namespace qvbooks {

namespace {

// A NULL column reads as 0.
double Value(const QV_Dbset& rs, int i) {
  const double v = rs.m_dValues[static_cast<std::size_t>(i)];
  return v == QV_Dbset::kNullDouble ? 0.0 : v;
}

template <class Line>
void SetTexts(Line& line, const QV_Dbset& rs) {
  // Text column 3, the business month, is passed over here: the readers hand it to the walk, where
  // it decides when a month closes.
  SplitDate(rs.m_strValues[0], line.sYear, line.sMonth, line.sDay);
  line.sVoucher = rs.m_strValues[1];
  line.sSummary = rs.m_strValues[2];
  line.sOperator = rs.m_strValues[4];
}

// One detail line more on the running balances: the line takes them.
void Advance(CLedgerLine& line, CLedgerLine& running) {
  running.dBalance += line.dDebit - line.dCredit;
  line.dBalance = running.dBalance;
}

void Advance(CQuantityLedgerLine& line, CQuantityLedgerLine& running) {
  running.dBalanceQty += line.dDebitQty - line.dCreditQty;
  running.dBalanceAmount += line.dDebitAmount - line.dCreditAmount;
  line.dBalanceQty = running.dBalanceQty;
  line.dBalanceAmount = running.dBalanceAmount;
}

}  // namespace

template <class Line>
void StoreMonthWalk<Line>::Finish(const Line* opening) {
  // No later line comes to close the last month, so it is closed before closed_ is gone through.
  if (count_ > 0) Close();
  // The year line starts from the opening line's figures, the running balances from its
  // balances; the month line from nothing.
  Line year;
  Line running;
  if (opening != nullptr) {
    year = *opening;
    running = *opening;
  }
  Line month;
  Line line;
  std::size_t k = 1;  // after the opening line's place
  const auto details = [&](std::size_t end) {
    for (; k < end; ++k) {
      lines_.ReadNumbers(k, line);
      Advance(line, running);
      lines_.SetNumbers(k, line);
      month.Accumulate(line);
    }
  };
  for (const Closed& closed : closed_) {
    details(closed.at);
    if (closed.month) lines_.SetNumbers(k++, month);
    // Added even when the month has no total line of its own, and before the year line is written,
    // which must include it.
    year.Accumulate(month);
    if (closed.year) lines_.SetNumbers(k++, year);
    month = Line();
  }
  details(lines_.size());
  // Comes last because DropFirst shifts every index by one, and those in closed_ count the opening
  // line's place.
  if (opening != nullptr)
    lines_.Rewrite(0, *opening);
  else
    lines_.DropFirst();
}

template class StoreMonthWalk<CLedgerLine>;
template class StoreMonthWalk<CQuantityLedgerLine>;

int ReadLedgerRows(QV_Dbset& rs, std::vector<CLedgerLine>& lines, CQvDatabase& db, const CLedgerLine& yearStart,
                   const std::string& startMonth, double balance) {
  // An empty query leaves the lines as they are and loads no calendar.
  if (rs.IsEOF()) return static_cast<int>(lines.size());
  CPeriodCalendar calendar;
  calendar.Load(db);
  MonthWalk<CLedgerLine> walk(lines, calendar, yearStart, startMonth);
  for (; !rs.IsEOF(); rs.MoveNext()) {
    CLedgerLine line;
    SetTexts(line, rs);
    line.dDebit = Value(rs, 0);
    line.dCredit = Value(rs, 1);
    balance += line.dDebit - line.dCredit;
    line.dBalance = balance;
    walk.Add(rs.m_strValues[3], std::move(line));
  }
  walk.Finish();
  return static_cast<int>(lines.size());
}

int ReadQuantityLedgerRows(QV_Dbset& rs, std::vector<CQuantityLedgerLine>& lines, CQvDatabase& db,
                           const CQuantityLedgerLine& yearStart, const std::string& startMonth, double balanceQty,
                           double balanceAmount) {
  if (rs.IsEOF()) return static_cast<int>(lines.size());
  CPeriodCalendar calendar;
  calendar.Load(db);
  MonthWalk<CQuantityLedgerLine> walk(lines, calendar, yearStart, startMonth);
  for (; !rs.IsEOF(); rs.MoveNext()) {
    CQuantityLedgerLine line;
    SetTexts(line, rs);
    line.dDebitQty = Value(rs, 0);
    line.dDebitAmount = Value(rs, 1);
    line.dCreditQty = Value(rs, 2);
    line.dCreditAmount = Value(rs, 3);
    balanceQty += line.dDebitQty - line.dCreditQty;
    balanceAmount += line.dDebitAmount - line.dCreditAmount;
    line.dBalanceQty = balanceQty;
    line.dBalanceAmount = balanceAmount;
    walk.Add(rs.m_strValues[3], std::move(line));
  }
  walk.Finish();
  return static_cast<int>(lines.size());
}

}  // namespace qvbooks
