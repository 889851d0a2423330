// books-balances: every account's debit and credit incurred and closing balance in each
// business month, read through the books' query layer.


#include <cstdio>
#include <cstring>
#include <iostream>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "books/account_balances.h"
#include "books/amount_text.h"
#include "commands.h"
#include "foundation/db/db_exception.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/qv_query.h"
#include "foundation/numbers.h"
#include "shell/period_calendar.h"

int RunBooksBalances(const std::vector<std::string>& args, std::istream&, std::ostream& out) {
  if (args.size() != 1) {
    std::cerr << "usage: qvtool books-balances FILE\n";
    return 2;
  }
  try {
    // The lines are read once, from start to end: the engine's own page cache (2 MiB by
    // default) serves that, whatever the size of the file.
    CQvDatabase db;
    db.Open(args[0], false, true);
    // The chart in code order: each account's code (one after another in one text), and
    // whether it keeps quantities.
    std::string chart;
    std::vector<std::size_t> ends;
    std::vector<char> quantities;
    {
      CQvQuery rs;
      rs.Open(&db, "Select KNO,FZ From Subt Order By KNO");
      while (rs.Step()) {
        chart += rs.Text(0);
        ends.push_back(chart.size());
        quantities.push_back(TextToInt(rs.Text(1)) != 0 ? 1 : 0);
      }
    }
    std::vector<std::string_view> codes;
    codes.reserve(ends.size());
    for (std::size_t a = 0; a < ends.size(); ++a)
      codes.push_back(std::string_view(chart).substr(a == 0 ? 0 : ends[a - 1], ends[a] - (a == 0 ? 0 : ends[a - 1])));
    std::vector<std::size_t>().swap(ends);
    std::vector<qvbooks::BalancePeriod> months;
    for (int m = 1; m <= 12; ++m)
      months.push_back({CPeriodCalendar::GetBoundaryText(db, m, false), CPeriodCalendar::GetBoundaryText(db, m, true)});
    // The accounts' lines as their figures are worked out, made in a buffer and written
    // 64 KiB or more at a time (a write per account would be a call to the system each).
    constexpr std::size_t kOutputChunk = 64 << 10;
    std::vector<char> buffer(kOutputChunk);
    std::size_t used = 0;
    const auto flush = [&] {
      out.write(buffer.data(), static_cast<std::streamsize>(used));
      used = 0;
    };
    qvbooks::SumAccountPeriods(false, false, "P0", db, codes, quantities, months,
                               [&](std::size_t a, const std::vector<qvbooks::Figures>& figures) {
                                 const std::string_view code = codes[a];
                                 const std::size_t room = 12 * (code.size() + 8 + 3 * qvbooks::kAmountRoom);
                                 if (used + room > buffer.size()) {
                                   flush();
                                   if (room > buffer.size()) buffer.resize(room);
                                 }
                                 char* p = buffer.data() + used;
                                 for (int m = 1; m <= 12; ++m) {
                                   const qvbooks::Figures& f = figures[static_cast<std::size_t>(m - 1)];
                                   std::memcpy(p, code.data(), code.size());
                                   p += code.size();
                                   *p++ = '\t';
                                   *p++ = static_cast<char>('0' + m / 10);
                                   *p++ = static_cast<char>('0' + m % 10);
                                   *p++ = '\t';
                                   p = qvbooks::WriteAmount(p, f[0]);
                                   *p++ = '\t';
                                   p = qvbooks::WriteAmount(p, f[2]);
                                   *p++ = '\t';
                                   p = qvbooks::WriteAmount(p, f[4]);
                                   *p++ = '\n';
                                 }
                                 used = static_cast<std::size_t>(p - buffer.data());
                               });
    flush();
  } catch (const CQvDbException& e) {
    std::cerr << "error: " << e.Message() << "\n";
    return 1;
  } catch (const std::bad_alloc&) {
    std::cerr << "error: 内存不足，账簿没有读完！\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "error: " << e.what() << "\n";
    return 1;
  } catch (...) {
    std::cerr << "error: 账簿没有读完（未知的错误）！\n";
    return 1;
  }
  return 0;
}
