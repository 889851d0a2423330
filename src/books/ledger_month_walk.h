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

#include "books/ledger_line_store.h"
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

/// The same lines and totals into a store, for a reading that learns the opening line only
/// after the lines (it is summed from the same reading): the store gets a place for the
/// opening line first, then each detail line as it comes (its own movements) and the
/// texts of the total lines when a month closes; Finish writes the opening line into its
/// place (or drops the place) and works out the running balances and the totals' figures
/// in the order MonthWalk adds them, so that they are the very numbers MonthWalk gives.
/// Line is CLedgerLine or CQuantityLedgerLine.
template <class Line>
class StoreMonthWalk {
 public:
  /// Empties `lines` and gives it the opening line's place. The calendar is loaded from
  /// `db` when it is first needed.
  StoreMonthWalk(LineStore<Line>& lines, CQvDatabase& db, std::string startMonth)
      : lines_(lines), db_(db), current_(std::move(startMonth)) {
    lines_ = LineStore<Line>();
    lines_.push_back(Line());
  }
  /// A detail line of the month: its texts and its own movements (its balances are
  /// worked out by Finish).
  void Add(std::string_view month, const Line& line) {
    if (month != current_ && count_ > 0) Close();
    current_.assign(month);
    lines_.push_back(line);
    ++count_;
  }
  /// The business-month calendar (loaded once).
  const CPeriodCalendar& Calendar() {
    if (!loaded_) {
      calendar_.Load(db_);
      loaded_ = true;
    }
    return calendar_;
  }
  /// Closes the last month and writes every number; `opening` (null for none) goes first.
  void Finish(const Line* opening);

 private:
  // A month closed before line `at` of the store: whether it wrote a month total line and
  // a year total line there (in that order).
  struct Closed {
    std::size_t at;
    bool month;
    bool year;
  };
  void Close() {
    const std::string date = Calendar().BoundaryText(TextToMonth(current_), true);
    Line total;
    SplitDate(date, total.sYear, total.sMonth, total.sDay);
    Closed closed{lines_.size(), count_ > 1, closed_.size() > 0};
    if (closed.month) {
      total.sSummary = kMonthTotalCaption;
      lines_.push_back(total);
    }
    if (closed.year) {
      total.sSummary = kYearTotalCaption;
      lines_.push_back(total);
    }
    closed_.push_back(closed);
    count_ = 0;
  }

  LineStore<Line>& lines_;
  CQvDatabase& db_;
  CPeriodCalendar calendar_;
  bool loaded_ = false;
  std::string current_;
  int count_ = 0;
  std::vector<Closed> closed_;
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
