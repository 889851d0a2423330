#include "books/account_balances.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "books/ledger_queries.h"
#include "books/period_sums.h"
#include "foundation/code_text.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/jetsql/jet_translate.h"
#include "foundation/numbers.h"
#include "foundation/quick_rounding.h"

namespace qvbooks {

double RoundFigure(double value, int decimals) {
  if (value == 0) return 0.0;  // RoundTo gives +0 for either zero
  std::int64_t scaled = 0;
  if (decimals >= 0 && decimals <= 9 &&
      (ScaledRoundingQuick(value, decimals, true, scaled) || ScaledRounding(value, decimals, true, scaled)) &&
      scaled < 1'000'000'000'000'000 && scaled > -1'000'000'000'000'000) {
    // RoundTo prints k / 10^decimals and reads it back: the double nearest to it, which
    // the division of the two exact doubles gives too ("-0.00" reads back as -0).
    if (scaled == 0) return std::copysign(0.0, value);
    return static_cast<double>(scaled) / PowerOfTen(decimals);
  }
  return RoundTo(value, decimals);
}

namespace {

bool IsAtOrBelow(std::string_view line, std::string_view account) {
  return line == account ||
         (line.size() > account.size() && line.compare(0, account.size(), account) == 0 && line[account.size()] == '-');
}

// Keeps the accounts (and their figures) that are not dropped, in order.
void RemoveWhere(std::vector<CZwSubt>& accounts, AccountFigures& figures, auto&& drop) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < accounts.size(); ++i) {
    if (drop(i)) continue;
    if (kept != i) {
      accounts[kept] = std::move(accounts[i]);
      for (auto& list : figures) list[kept] = list[i];
    }
    ++kept;
  }
  accounts.erase(accounts.begin() + static_cast<std::ptrdiff_t>(kept), accounts.end());
  for (auto& list : figures) list.resize(kept);
}

// The lines' accounts that count for `account`: itself and those below it (its code and
// a "-" before theirs), which follow one another in code order, as a range of the kept
// sums' accounts; with `code`, only those at or below it.
struct Contributions {
  std::size_t own = 0;    // the account's own index, or none (== count)
  std::size_t first = 0;  // the accounts below it: [first, end)
  std::size_t end = 0;
};

// sums.Find(code), tried first at `hint` (accounts taken in code order find each other
// next to where the last one ended).
std::size_t FindFrom(const PeriodSums& sums, std::string_view code, std::size_t hint) {
  const std::size_t count = sums.AccountCount();
  if (hint <= count && (hint == count || sums.Code(hint) >= code) && (hint == 0 || sums.Code(hint - 1) < code))
    return hint;
  return sums.Find(code);
}

Contributions ContributionsOf(const PeriodSums& sums, std::string_view account, std::size_t hint = 0) {
  Contributions c;
  const std::size_t count = sums.AccountCount();
  const std::size_t at = FindFrom(sums, account, hint);
  c.own = at < count && sums.Code(at) == account ? at : count;
  std::string below(account);
  below += '-';
  c.first = c.end = FindFrom(sums, below, c.own < count ? c.own + 1 : at);
  while (c.end < count && sums.Code(c.end).starts_with(below)) ++c.end;
  return c;
}

// The account's figures over the period: the sums of each line account that counts for
// it, in code order, added to each figure after the figure so far is rounded as shown
// (2 decimals, 4 for quantities; quantities only when it keeps them).
void Accumulate(Figures& figures, const PeriodSums::Sums& values, bool quantities) {
  for (std::size_t j = 0; j < 6; ++j) {
    const bool quantity = (j % 2) == 1;
    if (quantity && !quantities) continue;
    figures[j] = RoundFigure(figures[j], quantity ? 4 : 2) + values[j];
  }
}

void AddContributions(const PeriodSums& sums, const Contributions& c, std::string_view code, bool quantities,
                      PeriodSums::Span period, Figures& figures) {
  figures = Figures{};
  PeriodSums::Sums values;
  const auto add = [&](std::size_t line) {
    if (!code.empty() && !IsAtOrBelow(sums.Code(line), code)) return;
    if (sums.SumsOf(line, period, values)) Accumulate(figures, values, quantities);
  };
  if (c.own < sums.AccountCount()) add(c.own);
  for (std::size_t line = c.first; line < c.end; ++line) add(line);
}

// AddContributions for each of `periods` (without a code), each line account's days read
// once for all of them. `values` and `found` are room for the line accounts' sums.
void AddContributionsEach(const PeriodSums& sums, const Contributions& c, bool quantities,
                          const std::vector<PeriodSums::Span>& periods, std::vector<Figures>& figures,
                          std::vector<PeriodSums::Sums>& values, std::vector<char>& found) {
  for (Figures& f : figures) f = Figures{};
  const auto add = [&](std::size_t line) {
    sums.SumsOfEach(line, periods, values, found);
    for (std::size_t p = 0; p < periods.size(); ++p)
      if (found[p] != 0) Accumulate(figures[p], values[p], quantities);
  };
  if (c.own < sums.AccountCount()) add(c.own);
  for (std::size_t line = c.first; line < c.end; ++line) add(line);
}

}  // namespace

void SumAccountPeriods(bool flagA, bool flagB, const std::string& tableText, CQvDatabase& db,
                       const std::vector<std::string_view>& codes, const std::vector<char>& keepsQuantity,
                       const std::vector<BalancePeriod>& periods,
                       const std::function<void(std::size_t account, const std::vector<Figures>& figures)>& take) {
  const std::string table = LedgerTableIn(db, tableText);
  std::vector<Figures> figures(periods.size());
  std::shared_ptr<const PeriodSums> sums;
  std::vector<PeriodSums::Span> spans;
  if (!table.empty() && !periods.empty()) {
    sums = PeriodSums::For(db, table, BuildLedgerFilter(table, flagA, flagB), periods);
    for (const BalancePeriod& p : periods) spans.push_back(sums->Dates(p.start, p.end));
  }
  std::size_t next = 0;  // where the account after the last one is likely found
  std::vector<PeriodSums::Sums> values;
  std::vector<char> found;
  for (std::size_t a = 0; a < codes.size(); ++a) {
    if (sums) {
      const Contributions c = ContributionsOf(*sums, codes[a], next);
      next = c.first;
      const bool quantities = a < keepsQuantity.size() && keepsQuantity[a] != 0;
      AddContributionsEach(*sums, c, quantities, spans, figures, values, found);
    }
    take(a, figures);
  }
}

int QueryAccountBalances(bool flagA, bool flagB, bool dropFlat, bool dropIdle, const std::string& code,
                         const std::string& startDate, const std::string& endDate, const std::string& tableText,
                         CQvDatabase& db, int& auxKind, std::vector<CZwSubt>& accounts, AccountFigures& figures) {
  const std::string table = LedgerTableIn(db, tableText);
  for (auto& list : figures) list.assign(accounts.size(), 0.0);
  auxKind = 0;

  // The lines are read once per state of the file and summed per day (period_sums.h);
  // a year of months or a table opened again reads nothing more.
  if (!table.empty()) {
    const std::shared_ptr<const PeriodSums> sums =
        PeriodSums::For(db, table, BuildLedgerFilter(table, flagA, flagB), {{startDate, endDate}});
    const PeriodSums::Span period = sums->Dates(startDate, endDate);
    Figures values;
    for (std::size_t a = 0; a < accounts.size(); ++a) {
      // Each line counts for its own account and every account above it.
      AddContributions(*sums, ContributionsOf(*sums, accounts[a].KNO()), code, TextToInt(accounts[a].FZ()) != 0,
                       period, values);
      for (std::size_t j = 0; j < 6; ++j) figures[j][a] = values[j];
    }
  }

  if (dropFlat)
    RemoveWhere(accounts, figures,
                [&](std::size_t i) { return std::fabs(figures[4][i]) + std::fabs(figures[5][i]) <= 0.00001; });
  if (dropIdle)
    RemoveWhere(accounts, figures, [&](std::size_t i) {
      return std::fabs(figures[0][i]) + std::fabs(figures[1][i]) + std::fabs(figures[2][i]) +
                 std::fabs(figures[3][i]) <=
             0.00001;
    });
  for (const CZwSubt& account : accounts) {
    const int fz = TextToInt(account.FZ());
    if (fz == 1) auxKind |= 1;
    if (fz == 2) auxKind |= 2;
  }
  return static_cast<int>(accounts.size());
}

int ExpandAccountList(int chartFlag, bool columnsOnly, bool flagA, bool flagB, std::vector<std::string>& accounts,
                      CQvDatabase& db) {
  const std::string table = LedgerTableIn(db, chartFlag != 0 ? "P0" : "PX");
  if (table.empty() || ChartTableIn(db, chartFlag).empty()) {
    accounts.clear();
    return 0;
  }
  const std::string filter = BuildLedgerFilter(table, flagA, flagB);
  std::vector<std::string> used;
  for (const std::string& entry : accounts) {
    QV_Dbset rs(0, 0, 1, &db);
    rs.m_strNames = {"KNO"};
    rs.Open("Select distinct KNO From " + table + " Where " + (filter.empty() ? "" : filter + " And ") +
            BuildAccountCondition(entry) + AccountKeyRange(entry));
    for (; !rs.IsEOF(); rs.MoveNext()) used.push_back(rs.m_strValues[0]);
  }

  CZwSubt root(chartFlag != 0 ? CZwSubt::kAccounts : CZwSubt::kItems);
  std::vector<CQvData> chart;
  root.LoadDescendants(&db, chart);

  std::vector<std::string> kept;
  for (const CQvData& row : chart) {
    CZwSubt account(chartFlag != 0 ? CZwSubt::kAccounts : CZwSubt::kItems);
    account.CopyValues(row);
    const std::string& code = account.KNO();
    bool chosen = false;
    for (const std::string& entry : accounts)
      if (MatchPattern(code, entry) || MatchPattern(code, entry + "-*")) chosen = true;
    if (chosen) kept.push_back(code);
  }

  accounts.clear();
  for (const std::string& code : kept) {
    bool hasLines = false;
    for (const std::string& line : used) {
      if (MatchPattern(line, code + "-*") || (!columnsOnly && line == code)) {
        hasLines = true;
        break;
      }
    }
    if (hasLines) accounts.push_back(code);
  }
  return static_cast<int>(accounts.size());
}

}  // namespace qvbooks
