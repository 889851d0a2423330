// books-balances: every account's debit and credit incurred and closing balance in each
// business month, read through the books' query layer.

#include <sqlite3.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <iostream>
#include <new>
#include <stdexcept>

#include "books/account_balances.h"
#include "commands.h"
#include "foundation/db/db_exception.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/numbers.h"
#include "shell/period_calendar.h"

namespace {

// "%.2f" of the value ("0.00" for a negative zero), appended to `line`, in the C locale
// whatever the user's. Most figures are found from the value times 100 and its nearest
// whole number k: below 2^40 the product is within 2^-13 of the exact one, so when it
// lies more than 0.49 from k's half-way points, k is the exact value rounded as printf
// rounds it. The rest (near a half, very large, not finite) takes the standard's
// shortest-exact formatter, which gives printf's digits.
void AppendAmount(std::string& line, double value) {
  const double hundredths = value * 100;
  if (std::fabs(hundredths) < 1099511627776.0) {  // 2^40
    const double nearest = std::nearbyint(hundredths);
    if (std::fabs(hundredths - nearest) < 0.49) {
      const auto k = static_cast<std::int64_t>(nearest);
      const std::uint64_t units = static_cast<std::uint64_t>(k < 0 ? -k : k);
      char text[32];
      char* end = text + sizeof text;
      char* p = end;
      *--p = static_cast<char>('0' + units % 10);
      *--p = static_cast<char>('0' + units / 10 % 10);
      *--p = '.';
      std::uint64_t whole = units / 100;
      do {
        *--p = static_cast<char>('0' + whole % 10);
        whole /= 10;
      } while (whole != 0);
      if (k < 0) *--p = '-';
      line.append(p, static_cast<std::size_t>(end - p));
      return;
    }
  }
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
    // The lines are read once, from start to end: a few pages of cache serve that (the
    // engine keeps 2 MiB of pages by default, more than the sums of a small year take).
    (void)sqlite3_soft_heap_limit64(256 << 10);
    CQvDatabase db;
    db.Open(args[0], false, true);
    // The chart in code order: each account's code (one after another in one text), and
    // whether it keeps quantities.
    std::string chart;
    std::vector<std::size_t> ends;
    std::vector<char> quantities;
    {
      QV_Dbset rs(0, 0, 2, &db);
      rs.m_strNames = {"KNO", "FZ"};
      rs.Open("Select KNO,FZ From Subt Order By KNO");
      for (; !rs.IsEOF(); rs.MoveNext()) {
        chart += rs.m_strValues[0];
        ends.push_back(chart.size());
        quantities.push_back(TextToInt(rs.m_strValues[1]) != 0 ? 1 : 0);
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
    // The accounts' lines as their figures are worked out, written a few thousand at a
    // time (a write per account, or per few kilobytes, would be a call to the system each).
    constexpr std::size_t kOutputChunk = 64 << 10;
    std::string lines;
    lines.reserve(kOutputChunk + 4096);
    qvbooks::SumAccountPeriods(false, false, "P0", db, codes, quantities, months,
                               [&](std::size_t a, const std::vector<qvbooks::Figures>& figures) {
                                 for (int m = 1; m <= 12; ++m) {
                                   const qvbooks::Figures& f = figures[static_cast<std::size_t>(m - 1)];
                                   const char month[] = {'\t', static_cast<char>('0' + m / 10),
                                                         static_cast<char>('0' + m % 10), '\t', 0};
                                   lines += codes[a];
                                   lines += month;
                                   AppendAmount(lines, f[0]);
                                   lines += '\t';
                                   AppendAmount(lines, f[2]);
                                   lines += '\t';
                                   AppendAmount(lines, f[4]);
                                   lines += '\n';
                                 }
                                 if (lines.size() >= kOutputChunk) {
                                   out.write(lines.data(), static_cast<std::streamsize>(lines.size()));
                                   lines.clear();
                                 }
                               });
    out.write(lines.data(), static_cast<std::streamsize>(lines.size()));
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
