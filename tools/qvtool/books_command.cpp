// books-balances: every account's debit and credit incurred and closing balance in each
// business month, read through the books' query layer.

#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <iostream>

#include "books/account_balances.h"
#include "commands.h"
#include "foundation/db/db_exception.h"
#include "foundation/db/qv_database.h"
#include "shell/period_calendar.h"

namespace {

// "%.2f" of the value ("0.00" for a negative zero), appended to `line`. The standard's
// shortest-exact formatter gives printf's digits, in the C locale whatever the user's.
void AppendAmount(std::string& line, double value) {
  char text[400];
  const std::to_chars_result r = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2);
  const std::string_view s(text, static_cast<std::size_t>(r.ptr - text));
  line += s == "-0.00" ? std::string_view("0.00") : s;
}

}  // namespace

int RunBooksBalances(const std::vector<std::string>& args, std::istream&, std::ostream& out) {
  if (args.size() != 1) {
    std::cerr << "usage: qvtool books-balances FILE\n";
    return 2;
  }
  try {
    CQvDatabase db;
    db.Open(args[0], false, true);
    std::vector<CZwSubt> chart;
    {
      CZwSubt all(CZwSubt::kAccounts);
      std::vector<CQvData> rows;
      const LoadResult read = all.TryQuery(&db, rows, 1);
      if (read.Failed()) throw CQvDbException(read.error);
      // The rows' values move into the chart: no second copy of it at once.
      chart.reserve(rows.size());
      for (CQvData& row : rows) {
        CZwSubt& account = chart.emplace_back(CZwSubt::kAccounts);
        account.m_arLong = std::move(row.m_arLong);
        account.m_arDouble = std::move(row.m_arDouble);
        account.m_arText = std::move(row.m_arText);
        account.m_arFlag = std::move(row.m_arFlag);
      }
    }
    std::vector<qvbooks::AccountFigures> months(12);
    // The last month first: the lines are read once, up to the year's end. No account is
    // dropped (neither flat nor idle ones), so every month takes the chart as it is.
    for (int m = 12; m >= 1; --m) {
      int aux = 0;
      qvbooks::QueryAccountBalances(false, false, false, false, "", CPeriodCalendar::GetBoundaryText(db, m, false),
                                    CPeriodCalendar::GetBoundaryText(db, m, true), "P0", db, aux, chart,
                                    months[static_cast<std::size_t>(m - 1)]);
    }
    // One account's twelve lines at a time.
    std::string lines;
    for (std::size_t a = 0; a < chart.size(); ++a) {
      lines.clear();
      for (int m = 1; m <= 12; ++m) {
        const qvbooks::AccountFigures& f = months[static_cast<std::size_t>(m - 1)];
        const char month[] = {'\t', static_cast<char>('0' + m / 10), static_cast<char>('0' + m % 10), '\t', 0};
        lines += chart[a].KNO();
        lines += month;
        AppendAmount(lines, f[0][a]);
        lines += '\t';
        AppendAmount(lines, f[2][a]);
        lines += '\t';
        AppendAmount(lines, f[4][a]);
        lines += '\n';
      }
      out.write(lines.data(), static_cast<std::streamsize>(lines.size()));
    }
  } catch (const CQvDbException& e) {
    std::cerr << "error: " << e.Message() << "\n";
    return 1;
  }
  return 0;
}
