#pragma once
// The table of balances and amounts incurred (账户余额及发生额表): the checks of its
// conditions dialog (账簿余额发生额查询), the stored period moved into the open year, and
// the figures of one account's row (opening derived from the closing balance, unit
// prices, directions). Pure; the document (zw_fasheng_doc.h) reads the figures from
// QueryAccountBalances and writes the cells.

#include <string>

class CQvDatabase;

namespace qvbooks {

/// The dialog's control ids, where a refused condition puts the focus.
namespace rangefield {
inline constexpr int kStartYear = 1072, kStartMonth = 1073, kStartDay = 1074;
inline constexpr int kEndYear = 1075, kEndMonth = 1076, kEndDay = 1077;
inline constexpr int kAccount = 1080;
}  // namespace rangefield

/// What the dialog holds: the six date texts as typed, the account and the layout.
struct AccountRangeInput {
  std::string startYear, startMonth, startDay;
  std::string endYear, endMonth, endDay;
  std::string account;
  bool closingOnly = false;
};

/// The outcome: a message and the focus, or the two dates "yyyymmdd".
struct AccountRangeVerdict {
  std::string message;
  int focus = 0;
  std::string startDate;
  std::string endDate;
  [[nodiscard]] bool Accepted() const { return message.empty(); }
};

/// The date checks in the dialog's order (years 1990..9999, months 1..12, days of the
/// month; a text holding anything but digits is refused like an out-of-range one), then
/// the year bounds yearStart..yearEnd ("yyyymmdd" of the business year) and the order.
/// With closingOnly only the end date is read and the start date equals it.
[[nodiscard]] AccountRangeVerdict CheckAccountRange(const AccountRangeInput& input, const std::string& yearStart,
                                                    const std::string& yearEnd);
/// CheckAccountRange, then a given account must exist in the chart ("Subt" or "XM") and
/// have a sub-account. Engine errors raise.
[[nodiscard]] AccountRangeVerdict ValidateAccountRange(const AccountRangeInput& input, const std::string& yearStart,
                                                       const std::string& yearEnd, const std::string& chart,
                                                       CQvDatabase& db);

/// The start of the period proposed when the layout turns from closing balances to
/// balances and amounts incurred on a one-day period (the closing layout's start is its
/// end): the first day of the business month holding the end date, or of today's
/// business month (kept within the year) when the end date is not in the year. Engine
/// errors raise.
[[nodiscard]] std::string MovementsStart(const std::string& endDate, CQvDatabase& db);

/// A stored date moved into the open year: the year followed by the stored month and
/// day; the fallback when the stored text is not eight digits.
[[nodiscard]] std::string DateInYear(const std::string& stored, int year, const std::string& fallback);

/// One account's row figures: index 0 opening, 1 debit, 2 credit, 3 closing.
struct BalanceFigures {
  double quantity[4] = {0, 0, 0, 0};
  double price[4] = {0, 0, 0, 0};
  double amount[4] = {0, 0, 0, 0};
  int openingDirection = 0;  ///< 1 借, -1 贷, 0 flat (1 when the column is not shown)
  int closingDirection = 0;
  double openingSigned = 0;  ///< debit positive, for the hidden cells
  double closingSigned = 0;
  double openingQtySigned = 0;
  double closingQtySigned = 0;
};

/// The figures from the query's six (debit amount and quantity, credit amount and
/// quantity, closing amount and quantity, signed): opening = closing + credit − debit;
/// a price is amount ÷ quantity when |quantity| > 0.00001, never below 0; a balance's
/// direction comes from its amount, or from its quantity when the amount is flat; the
/// balances are shown as amount × direction.
[[nodiscard]] BalanceFigures ComputeBalanceFigures(double debit, double debitQty, double credit, double creditQty,
                                                   double closing, double closingQty, bool openingDirectionShown,
                                                   bool closingDirectionShown);

/// The direction of a totals line: of the summed amount, or of the summed quantity when
/// the amount is below 0.000001 in absolute value.
[[nodiscard]] int TotalsDirection(double amount, double quantity);

/// "借" for 1, "贷" for -1, "" for 0.
[[nodiscard]] std::string BalanceDirectionText(int direction);

}  // namespace qvbooks
