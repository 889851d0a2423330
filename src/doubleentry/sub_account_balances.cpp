/*
 * Lists the items of one dimension and totals their postings. ListBalanceItems fills parallel code
 * and name lists; CollectSubAccountBalances takes them, runs one grouped query over PM and adds
 * each group to every listed code that is a prefix of it. The codes must still carry their group
 * digit on entry, because the matching needs it and it is cut off only at the end.
 */
#include "doubleentry/sub_account_balances.h"

#include <cmath>

#include "doubleentry/ck_km.h"
#include "doubleentry/postings.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/numbers.h"

namespace qvde {

namespace {

// A null sum arrives as a sentinel number, which would swamp the totals if it were added.
double Value(const QV_Dbset& rs, int i) {
  const double v = rs.m_dValues[static_cast<std::size_t>(i)];
  return v == QV_Dbset::kNullDouble ? 0.0 : v;
}

// An empty prefix matches nothing, so an empty listed code collects no figures instead of all of
// them.
bool Begins(const std::string& text, const std::string& prefix) {
  return !prefix.empty() && text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

void ListBalanceItems(const std::string& code, bool allLevels, std::vector<std::string>& codes,
                      std::vector<std::string>& names, CQvDatabase& db) {
  if (code.empty()) return;
  CCkKm parent;
  parent.KNO = code;
  std::vector<CCkKm> items;
  if (allLevels)
    (void)parent.SelectSubtree(db, items, 6);
  else
    (void)parent.SelectList(db, items, 2);
  const std::size_t first = codes.size();
  for (const CCkKm& item : items) {
    codes.push_back(item.KNO);
    names.push_back(item.NA);
  }
  // Each earlier entry that begins a later one adds two blanks: with 301, 30101 and 3010102
  // listed, the last gets four. An ancestor must therefore come before its descendants. Entries
  // already in the lists before the call are left alone.
  for (std::size_t j = first; j < codes.size(); ++j)
    for (std::size_t k = j + 1; k < codes.size(); ++k)
      if (Begins(codes[k], codes[j])) names[k] = "  " + names[k];
}

int CollectSubAccountBalances(const SubBalanceRequest& request, bool& quantityColumns, std::vector<std::string>& codes,
                              std::vector<std::string>& names, qvbooks::AccountFigures& figures, CQvDatabase& db) {
  const std::size_t count = codes.size();
  for (auto& list : figures) list.assign(count, 0.0);
  const int m = request.outputDimension;
  if (m < 0 || m > 4) return static_cast<int>(count);
  const std::string column = "KNO" + std::to_string(m);
  const SqlClause where = BuildPostingWhere(request.account, request.codes, request.includeUnreviewed);
  qvdb::SqlParams params;
  // Values are bound in text order: the start date for the four sums, then those of the Where
  // clause, then the end date.
  for (int i = 0; i < 4; ++i) params.emplace_back(request.startDate);
  for (const qvdb::SqlValue& v : where.params) params.push_back(v);
  params.emplace_back(request.endDate);

  const bool otherQuantities = quantityColumns && request.quantityDimension != m;
  bool exactMatch = false;
  QV_Dbset rs(0, 6, 1, &db);
  rs.m_dNames = {"Expr1000", "Expr1001", "Expr1002", "Expr1003", "Expr1004", "Expr1005"};
  rs.m_strNames = {column};
  // Rows with an empty CER are left out of the four movement sums but count in the closing ones.
  // An opening debit of 100 and a credit of 30 within the dates give a credit movement of 30 and a
  // closing amount of 70.
  rs.Open("Select Sum(MY*iif(F>0 And T>=? And CER<>'',1,0)),Sum(NU*iif(F>0 And T>=? And CER<>'',1,0)),"
          "Sum(MY*iif(F<0 And T>=? And CER<>'',1,0)),Sum(NU*iif(F<0 And T>=? And CER<>'',1,0)),"
          "Sum(F*MY),Sum(F*NU)," +
              column + " From PM " + where.text + " And T<=? Group By " + column,
          params);
  for (; !rs.IsEOF(); rs.MoveNext()) {
    const std::string& group = rs.m_strValues[0];
    for (std::size_t i = 0; i < count; ++i) {
      if (!Begins(group, codes[i])) continue;
      const bool exact = group == codes[i];
      exactMatch = exactMatch || exact;
      const bool quantities = otherQuantities || exact;
      for (int f = 0; f < 6; ++f) {
        // Odd positions in the figure lists are quantities, even ones amounts.
        const bool quantity = f % 2 == 1;
        if (quantity && !quantities) continue;
        double& entry = figures[static_cast<std::size_t>(f)][i];
        entry = RoundTo(entry + Value(rs, f), quantity ? 4 : 2);
      }
    }
  }

  std::vector<std::size_t> kept;
  for (std::size_t i = 0; i < count; ++i) {
    // Absolute values keep an amount and a quantity of opposite sign from cancelling out. An item
    // with movement 500 and closing 0 falls to dropFlat but passes dropIdle.
    const double closing = std::fabs(figures[4][i]) + std::fabs(figures[5][i]);
    const double movement =
        std::fabs(figures[0][i]) + std::fabs(figures[1][i]) + std::fabs(figures[2][i]) + std::fabs(figures[3][i]);
    if (request.dropFlat && closing <= 0.00001) continue;
    if (request.dropIdle && movement <= 0.00001) continue;
    kept.push_back(i);
  }
  std::vector<std::string> keptCodes, keptNames;
  qvbooks::AccountFigures keptFigures;
  for (std::size_t i : kept) {
    keptCodes.push_back(codes[i].size() > 1 ? codes[i].substr(1) : std::string());
    keptNames.push_back(names[i]);
    for (int f = 0; f < 6; ++f) keptFigures[static_cast<std::size_t>(f)].push_back(figures[static_cast<std::size_t>(f)][i]);
  }
  codes = std::move(keptCodes);
  names = std::move(keptNames);
  figures = std::move(keptFigures);
  // exactMatch was set while adding rows, so it also counts items that the drop flags have since
  // removed.
  quantityColumns = quantityColumns && (request.quantityDimension != m || exactMatch);
  return static_cast<int>(codes.size());
}

}  // namespace qvde
