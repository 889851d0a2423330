#pragma once
// The month and year total lines of the detail and quantity ledgers, shared by the
// ledgers of accounts and of sub-account items: lines arrive in date order with their
// business month; a month is closed before the first line of the next one and after the
// last line. A month of more than one line gets "  本 月 合 计"; every closed month but
// the first gets "  本 年 累 计" (the year line starts from the opening line, so it holds
// the figures before the period).

#include <string>
#include <utility>
#include <vector>

#include "books/ledger_queries.h"
#include "shell/period_calendar.h"

class QV_Dbset;

namespace qvbooks {

inline constexpr const char* kMonthTotalCaption = "  本 月 合 计";
inline constexpr const char* kYearTotalCaption = "  本 年 累 计";

/// Line is CLedgerLine or CQuantityLedgerLine (Accumulate, Clear, the date texts); Lines
/// what the lines go into (push_back): a vector of them, or a LedgerLineStore.
template <class Line, class Lines = std::vector<Line>>
class MonthWalk {
 public:
  /// calendar: the loaded business-month calendar, which dates the total lines;
  /// yearStart: the opening line (an empty line without one); startMonth: "01".."12".
  MonthWalk(Lines& lines, const CPeriodCalendar& calendar, const Line& yearStart, std::string startMonth)
      : lines_(lines), calendar_(calendar), year_(yearStart), current_(std::move(startMonth)) {}

  /// Appends a detail line of the month (moved when given to move), closing the previous
  /// month first.
  template <class L>
  void Add(const std::string& month, L&& line) {
    if (month != current_ && count_ > 0) Close();
    current_ = month;
    month_.Accumulate(line);
    lines_.push_back(std::forward<L>(line));
    ++count_;
  }
  /// Closes the last month (nothing when no line came).
  void Finish() {
    if (count_ > 0) Close();
  }

 private:
  void Close() {
    const std::string date = calendar_.BoundaryText(TextToMonth(current_), true);
    if (count_ > 1) {
      SplitDate(date, month_.sYear, month_.sMonth, month_.sDay);
      month_.sSummary = kMonthTotalCaption;
      lines_.push_back(month_);
    }
    year_.Accumulate(month_);
    SplitDate(date, year_.sYear, year_.sMonth, year_.sDay);
    year_.sSummary = kYearTotalCaption;
    if (closed_ > 0) lines_.push_back(year_);
    month_.Clear();
    count_ = 0;
    ++closed_;
  }

  Lines& lines_;
  const CPeriodCalendar& calendar_;
  Line year_;
  Line month_;
  std::string current_;
  int count_ = 0;
  int closed_ = 0;
};

/// Reads the detail lines of an open ledger query into `lines`, each month closed with its
/// totals. The query's text columns are the date, voucher, summary, business month and
/// operator; its number columns debit and credit (with quantities: debit quantity and
/// amount, credit quantity and amount). balance: the figure before the first line, which
/// the running balance starts from. Returns the number of lines in `lines`.
int ReadLedgerRows(QV_Dbset& rs, std::vector<CLedgerLine>& lines, CQvDatabase& db, const CLedgerLine& yearStart,
                   const std::string& startMonth, double balance);
int ReadQuantityLedgerRows(QV_Dbset& rs, std::vector<CQuantityLedgerLine>& lines, CQvDatabase& db,
                           const CQuantityLedgerLine& yearStart, const std::string& startMonth, double balanceQty,
                           double balanceAmount);

}  // namespace qvbooks
