#include "books/account_balances.h"

#include <cmath>
#include <string_view>
#include <unordered_map>

#include "books/ledger_queries.h"
#include "books/period_sums.h"
#include "foundation/code_text.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/jetsql/jet_translate.h"
#include "foundation/numbers.h"

namespace qvbooks {

namespace {

bool IsAtOrBelow(const std::string& line, const std::string& account) {
  return line == account ||
         (line.size() > account.size() && line.compare(0, account.size(), account) == 0 && line[account.size()] == '-');
}

void RemoveWhere(std::vector<CZwSubt>& accounts, AccountFigures& figures, auto&& drop) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < accounts.size(); ++i) {
    if (drop(i)) continue;
    if (kept != i) {
      accounts[kept] = accounts[i];
      for (auto& list : figures) list[kept] = list[i];
    }
    ++kept;
  }
  accounts.resize(kept);
  for (auto& list : figures) list.resize(kept);
}

}  // namespace

int QueryAccountBalances(bool flagA, bool flagB, bool dropFlat, bool dropIdle, const std::string& code,
                         const std::string& startDate, const std::string& endDate, const std::string& tableText,
                         CQvDatabase& db, int& auxKind, std::vector<CZwSubt>& accounts, AccountFigures& figures) {
  const std::string table = LedgerTableIn(db, tableText);
  for (auto& list : figures) list.assign(accounts.size(), 0.0);
  auxKind = 0;

  // The lines are read once per state of the file and summed per day (period_sums.h);
  // a year of months or a table opened again reads nothing more.
  std::vector<int> keepsQuantity(accounts.size());
  for (std::size_t a = 0; a < accounts.size(); ++a) keepsQuantity[a] = TextToInt(accounts[a].FZ()) != 0;
  std::vector<std::pair<std::string, PeriodSums::Sums>> rows;
  if (!table.empty())
    PeriodSums::For(db, table, BuildLedgerFilter(table, flagA, flagB), endDate)->Collect(startDate, endDate, rows);
  // Each line counts for its own account and every account above it (its code cut
  // before a "-"); the list may hold a code more than once.
  std::unordered_map<std::string_view, std::vector<std::size_t>> positions;
  for (std::size_t a = 0; a < accounts.size(); ++a) positions[accounts[a].KNO()].push_back(a);
  auto add = [&](std::size_t a, const PeriodSums::Sums& values) {
    for (int j = 0; j < 6; ++j) {
      const bool quantity = (j % 2) == 1;
      if (quantity && !keepsQuantity[a]) continue;
      double& figure = figures[static_cast<std::size_t>(j)][a];
      figure = RoundTo(figure, quantity ? 4 : 2) + values[static_cast<std::size_t>(j)];
    }
  };
  for (const auto& [line, values] : rows) {
    if (!code.empty() && !IsAtOrBelow(line, code)) continue;
    const std::string_view text = line;
    for (std::size_t cut = text.size();;) {
      const auto found = positions.find(text.substr(0, cut));
      if (found != positions.end())
        for (const std::size_t a : found->second) add(a, values);
      if (cut == 0) break;
      const std::size_t dash = text.rfind('-', cut - 1);
      if (dash == std::string_view::npos) break;
      cut = dash;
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
