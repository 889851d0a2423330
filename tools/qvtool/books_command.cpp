// books-balances: every account's debit and credit incurred and closing balance in each
// business month, read through the books' query layer.

#include <cstdio>
#include <iostream>

#include "books/account_balances.h"
#include "commands.h"
#include "foundation/db/db_exception.h"
#include "foundation/db/qv_database.h"
#include "shell/period_calendar.h"

namespace {

std::string Amount(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", value);
  std::string s = text;
  return s == "-0.00" ? "0.00" : s;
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
      for (const CQvData& row : rows) {
        CZwSubt account(CZwSubt::kAccounts);
        account.CopyValues(row);
        chart.push_back(account);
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
    for (std::size_t a = 0; a < chart.size(); ++a) {
      for (int m = 1; m <= 12; ++m) {
        const qvbooks::AccountFigures& f = months[static_cast<std::size_t>(m - 1)];
        char month[8];
        std::snprintf(month, sizeof month, "%02d", m);
        out << chart[a].KNO() << '\t' << month << '\t' << Amount(f[0][a]) << '\t' << Amount(f[2][a]) << '\t'
            << Amount(f[4][a]) << '\n';
      }
    }
  } catch (const CQvDbException& e) {
    std::cerr << "error: " << e.Message() << "\n";
    return 1;
  }
  return 0;
}
