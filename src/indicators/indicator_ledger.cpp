/*
 * Each ledger here is built in one fixed order: query YsZb, reformat the document number, spread
 * the amount over columns, insert headings, sum them, append the year total, zero some detail
 * columns and append the list to the caller's rows. Sums must follow the headings they fill, and
 * the zeroing comes last because the sums still read those columns. An empty KNO1 is what tells
 * headings and totals from detail rows in the later passes. Work happens in a local list, so rows
 * already in the caller's vector are never re-summed.
 */
#include "indicators/indicator_ledger.h"

#include <algorithm>

#include "doubleentry/ck_km.h"
#include "foundation/code_text.h"
#include "foundation/jetsql/jet_translate.h"
#include "foundation/text_helpers.h"

namespace qvind {

namespace {

bool HasDepartment(const CIndicatorRecord& row) { return !row.KNO1.empty(); }

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// The kind as stored, two digits.
std::string KindPair(int first, int second) { return std::to_string(first) + std::to_string(second); }

// Column k of a list of `size`, or nothing when k lies outside.
void Put(CIndicatorRecord& row, int k, double value) {
  // FillGeneralLedgerAmounts computes k from the kind, so an unexpected kind can give a negative k
  // (kind 60 gives 5 - 6 = -1); such an amount is dropped.
  if (k >= 0 && k < static_cast<int>(row.Amounts.size())) row.Amounts[static_cast<std::size_t>(k)] = value;
}

// Headings and the total keep the listed columns; only department rows lose them. Must run after
// SumHeadingRows and AppendYearTotal, which add up these same columns.
void ZeroDetailColumns(std::vector<CIndicatorRecord>& rows, std::initializer_list<std::size_t> columns) {
  for (CIndicatorRecord& row : rows)
    if (HasDepartment(row))
      for (std::size_t k : columns)
        if (k < row.Amounts.size()) row.Amounts[k] = 0;
}

void AppendAll(std::vector<CIndicatorRecord>& to, std::vector<CIndicatorRecord>&& from) {
  to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

}  // namespace

CIndicatorRecord LedgerScratch(int columns) {
  CIndicatorRecord scratch;
  scratch.Amounts.assign(static_cast<std::size_t>(std::max(0, columns)), 0.0);
  return scratch;
}

// Overwrites the word with word plus number: "AB" and 12 become "AB12". Run it once per row, as a
// second call would give "AB1212". InsertHeadingRows then compares word and number together
// through WNZ alone.
void PlainDocumentNumber(CIndicatorRecord& row) { row.WNZ = row.FormatDocumentNumber(-1); }

double AmountAt(const CIndicatorRecord& row, std::size_t k) { return k < row.Amounts.size() ? row.Amounts[k] : 0.0; }

void SetAmount(CIndicatorRecord& row, std::size_t k, double value) {
  if (k >= row.Amounts.size()) row.Amounts.resize(k + 1, 0.0);
  row.Amounts[k] = value;
}

std::string LikePrefix(const std::string& text) { return jetsql::LikeLiteral(text) + "*"; }

// The parameters must stand in the order of the "?" in the text, and callers add their own
// conditions and values behind them. Group 3, account "301" and department "02" give three
// patterns in turn: "3*", "301*", "02*".
qvde::SqlClause LedgerWhere(int group, const std::string& account, const std::string& department) {
  qvde::SqlClause where{"Where Jc='0'", {}};
  if (group < 0) {
    where.text += " And Left(KNO0,1)>='3'";
  } else {
    where.text += " And KNO0 Like ?";
    where.params.emplace_back(LikePrefix(std::to_string(group)));
    if (!account.empty()) {
      where.text += " And KNO0 Like ?";
      where.params.emplace_back(LikePrefix(account));
    }
  }
  if (!department.empty()) {
    where.text += " And KNO1 Like ?";
    where.params.emplace_back(LikePrefix(department));
  }
  return where;
}

// Rows must come in sorted by account, since only neighbours are compared: an account that came
// back further down would get a second heading.
void InsertHeadingRows(const std::string& accountFilter, std::vector<CIndicatorRecord>& rows) {
  if (rows.empty()) return;
  CIndicatorRecord scratch = rows.front();
  scratch.Clear();
  // Built from the last row to the first, then turned round; P is always the row before
  // R as it was read (rows are changed only after their successor was visited).
  std::vector<CIndicatorRecord> reversed;
  // Room for one heading to every two rows; more headings only cost a reallocation.
  reversed.reserve(rows.size() + rows.size() / 2);
  for (std::size_t i = rows.size(); i-- > 0;) {
    CIndicatorRecord r = rows[i];
    const CIndicatorRecord* p = i > 0 ? &rows[i - 1] : nullptr;
    // The same account as the row before means its heading stands further up, so the row only
    // loses its repeated texts. P still holds its account, so a run of any length is blanked down
    // to its first row.
    if (p != nullptr && r.KNO0 == p->KNO0) {
      r.KNO0.clear();
      // A document is named on its first row only: its later rows show neither its
      // number nor its handling number. Two documents of one number (none at all, most
      // often) are two documents, each named, each with its unit.
      if (r.WNZ == p->WNZ && r.DH == p->DH) {
        r.WNZ.clear();
        r.DH.clear();
        // The unit is blanked only within one document; a later row of the document with another
        // unit still shows it.
        if (r.KNO4 == p->KNO4) r.KNO4.clear();
      }
      reversed.push_back(std::move(r));
      continue;
    }
    // First row of an account with departments: the account moves from the row to a new heading.
    // The heading is pushed after the row because the list is still back to front.
    if (HasDepartment(r)) {
      CIndicatorRecord heading = scratch;
      heading.KNO0 = r.KNO0;
      r.KNO0.clear();
      reversed.push_back(std::move(r));
      reversed.push_back(std::move(heading));
      continue;
    }
    // An income row keeps its own account and may get its parent above it. With parent "101" and a
    // row before of "10101" no heading is added, as that row already lies under "101".
    const std::string parent = CCkKm::GetParentCode(r.KNO0);
    bool heading = parent.size() > 1;
    if (heading && p != nullptr && StartsWith(p->KNO0, parent)) heading = false;
    if (heading && accountFilter.size() > 1 && parent != accountFilter && !MatchPattern(parent, accountFilter + "*"))
      heading = false;
    reversed.push_back(std::move(r));
    if (heading) {
      CIndicatorRecord h = scratch;
      h.KNO0 = parent;
      reversed.push_back(std::move(h));
    }
  }
  rows.assign(std::make_move_iterator(reversed.rbegin()), std::make_move_iterator(reversed.rend()));
}

// Two passes that fill different headings: the first those directly over department rows, the
// second those followed by another row without department. The second reads sums made by the
// first, so their order matters.
void SumHeadingRows(std::vector<CIndicatorRecord>& rows) {
  const std::size_t n = rows.size();
  if (n < 2) return;
  for (std::size_t i = 0; i + 1 < n; ++i) {
    if (HasDepartment(rows[i]) || !HasDepartment(rows[i + 1])) continue;
    // The run ends at the first row without department, which is the next heading, an income row
    // or the end of the list.
    for (std::size_t m = i + 1; m < n && HasDepartment(rows[m]); ++m) rows[i].AddAmounts(rows[m]);
  }
  for (std::size_t i = 0; i + 1 < n; ++i) {
    // A row without account (a repeated income row) heads nothing.
    if (HasDepartment(rows[i]) || HasDepartment(rows[i + 1]) || rows[i].KNO0.empty()) continue;
    const std::string& code = rows[i].KNO0;
    for (std::size_t m = i + 1; m + 1 < n; ++m) {
      const std::string& other = rows[m].KNO0;
      // A code no longer than this one lies outside its branch and ends the search; blanked
      // accounts of detail rows are passed over. Under "301" the headings "30101" and "30102" are
      // added, and "302" stops the loop.
      if (!other.empty() && other.size() <= code.size()) break;
      if (!HasDepartment(rows[m]) && HasDepartment(rows[m + 1]) && StartsWith(other, code))
        rows[i].AddAmounts(rows[m]);
    }
  }
}

// Only department rows are added, because headings already contain them and would count twice. The
// total is as wide as the widest row; an empty list still gets a total row, with no amounts.
void AppendYearTotal(std::vector<CIndicatorRecord>& rows) {
  std::size_t columns = 0;
  for (const CIndicatorRecord& row : rows) columns = std::max(columns, row.Amounts.size());
  CIndicatorRecord total = LedgerScratch(static_cast<int>(columns));
  total.Mry = kYearTotalLabel;
  for (const CIndicatorRecord& row : rows)
    if (HasDepartment(row)) total.AddAmounts(row);
  rows.push_back(std::move(total));
}

// Kind 11 puts its amount in column 4 and kind 22 in column 3. Kind 10 puts it in column 1 and
// takes it off column 4, kind 20 in column 0 and off column 3. An allocation of 200 of kind 10
// thus gives 200 in column 2, -200 in column 5 and 0 in column 6.
void FillGeneralLedgerAmounts(CIndicatorRecord& row) {
  row.Amounts.assign(kGeneralColumns, 0.0);
  const int first = row.LB / 10;
  const int second = row.LB % 10;
  if (second == 0) {
    Put(row, row.LB == 10 ? 1 : 0, row.MY);
    // Kind 0 draws on nothing, so there is no counter-entry for it.
    if (row.LB != 0) Put(row, 5 - first, -row.MY);
  } else {
    Put(row, 5 - first, row.MY);
  }
  auto& a = row.Amounts;
  a[2] = a[0] + a[1];
  a[5] = a[3] + a[4];
  a[6] = a[5] + a[2];
}

// A kind 11 row of 500 gives 500, 0, 500 and a kind 10 row of 200 gives 0, 200, -200; their
// heading then sums to 500, 200, 300.
void FillDistributionAmounts(CIndicatorRecord& row) {
  row.Amounts.assign(kDistributionColumns, 0.0);
  row.Amounts[row.LB % 10 != 0 ? 0 : 1] = row.MY;
  row.Amounts[2] = row.Amounts[0] - row.Amounts[1];
}

int BuildIndicatorLedger(int group, LedgerKind kind, const std::string& account, const std::string& department,
                         std::vector<CIndicatorRecord>& rows, bool withAllocations, CQvDatabase& db) {
  // The general ledger takes in all kinds anyway, so withAllocations has no effect on it.
  if (kind == LedgerKind::General) return BuildGeneralLedger(group, account, department, rows, db);
  if (kind == LedgerKind::Superior && withAllocations)
    return BuildSuperiorLedgerByDocument(group, account, department, rows, db);
  return BuildDistributionLedger(group, kind, account, department, rows, withAllocations, db);
}

int BuildGeneralLedger(int group, const std::string& account, const std::string& department,
                       std::vector<CIndicatorRecord>& rows, CQvDatabase& db) {
  CIndicatorRecord scratch = LedgerScratch(kGeneralColumns);
  const qvde::SqlClause where = LedgerWhere(group, account, department);
  std::vector<CIndicatorRecord> list;
  // KNO0 leads the order because the heading passes rely on neighbouring accounts; KNO4 last
  // brings equal units of a document together, so that repeats can be blanked.
  scratch.QueryRows(where.text, "Order By KNO0,WNZ,WNO,KNO4", list, db, where.params);
  for (CIndicatorRecord& row : list) {
    PlainDocumentNumber(row);
    FillGeneralLedgerAmounts(row);
  }
  InsertHeadingRows(account, list);
  SumHeadingRows(list);
  AppendYearTotal(list);
  ZeroDetailColumns(list, {2, 5, 6});
  AppendAll(rows, std::move(list));
  return static_cast<int>(rows.size());
}

int BuildDistributionLedger(int group, LedgerKind kind, const std::string& account, const std::string& department,
                            std::vector<CIndicatorRecord>& rows, bool withAllocations, CQvDatabase& db) {
  // The enum value is the first digit of the stored kind: Superior (1) reads "11" and its
  // allocations "10", OwnLevel (2) reads "22" and "20".
  const int k = static_cast<int>(kind);
  CIndicatorRecord scratch = LedgerScratch(kDistributionColumns);
  qvde::SqlClause where = LedgerWhere(group, account, department);
  std::vector<CIndicatorRecord> list;
  // A copy, so that the allocation query can start again from the filter's own values without the
  // kind added here.
  qvdb::SqlParams params = where.params;
  params.emplace_back(KindPair(k, k));
  scratch.QueryRows(where.text + " And LB=? And OP<>'9'", "Order By KNO0,WNZ,WNO", list, db, params);
  if (withAllocations) {
    std::vector<CIndicatorRecord> drawing;
    params = where.params;
    params.emplace_back(KindPair(k, 0));
    // The same filter, with the account conditions moved to DK, the account drawn on; the number
    // and order of the "?" stay as they were, so the values still fit.
    scratch.QueryRows(ReplaceText(where.text, "KNO0", "DK") + " And LB=?", "Order By DK,WNZ,WNO", drawing, db, params);
    std::vector<CIndicatorRecord> merged;
    merged.reserve(list.size() + drawing.size());
    std::size_t i = 0;
    // Merges two lists sorted by account. The <= puts an account's own rows ahead of its
    // allocations: rows 301, 302 and allocations 301, 303 come out as 301, 301 (allocation), 302,
    // 303.
    for (CIndicatorRecord& a : drawing) {
      // Headings are grouped by KNO0, so the allocation has to carry the account drawn on there.
      a.KNO0 = a.DK;
      while (i < list.size() && list[i].KNO0 <= a.KNO0) merged.push_back(std::move(list[i++]));
      merged.push_back(std::move(a));
    }
    while (i < list.size()) merged.push_back(std::move(list[i++]));
    list = std::move(merged);
  }
  for (CIndicatorRecord& row : list) {
    PlainDocumentNumber(row);
    FillDistributionAmounts(row);
  }
  InsertHeadingRows(account, list);
  SumHeadingRows(list);
  AppendYearTotal(list);
  ZeroDetailColumns(list, {2});
  AppendAll(rows, std::move(list));
  return static_cast<int>(rows.size());
}

int BuildSuperiorLedgerByDocument(int group, const std::string& account, const std::string& department,
                                  std::vector<CIndicatorRecord>& rows, CQvDatabase& db) {
  CIndicatorRecord scratch = LedgerScratch(kDistributionColumns);
  const qvde::SqlClause where = LedgerWhere(group, account, department);
  std::vector<CIndicatorRecord> superior;
  scratch.QueryRows(where.text + " And LB='11' And OP<>'9'", "Order By KNO0,WNZ,WNO", superior, db, where.params);
  std::vector<CIndicatorRecord> list;
  for (std::size_t i = 0; i < superior.size(); ++i) {
    const CIndicatorRecord& row = superior[i];
    list.push_back(row);
    // Rows of one document on one account stand together thanks to the query's order. Allocations
    // are fetched once, after the last of them; fetching at each row would list and sum them
    // repeatedly.
    const bool lastOfRun = i + 1 == superior.size() || superior[i + 1].KNO0 != row.KNO0 ||
                           superior[i + 1].WNZ != row.WNZ || superior[i + 1].WNO != row.WNO;
    if (!lastOfRun) continue;
    std::vector<CIndicatorRecord> drawn;
    // One query per run. The row is a reference into `superior`, which does not change, so
    // appending to `list` leaves it valid.
    scratch.QueryRows("Where DM=? And DK=? And LB='10'", "Order By KNO0,WNZ,WNO,KNO4", drawn, db, {row.DH, row.KNO0});
    for (CIndicatorRecord& a : drawn) a.KNO0 = a.DK;
    AppendAll(list, std::move(drawn));
  }
  for (CIndicatorRecord& row : list) {
    PlainDocumentNumber(row);
    FillDistributionAmounts(row);
  }
  InsertHeadingRows(account, list);
  SumHeadingRows(list);
  AppendYearTotal(list);
  ZeroDetailColumns(list, {2});
  AppendAll(rows, std::move(list));
  return static_cast<int>(rows.size());
}

void PutCell(std::vector<std::string>& cells, int position, const std::string& text) {
  if (position >= 0 && position < static_cast<int>(cells.size())) cells[static_cast<std::size_t>(position)] = text;
}

// "20040315" gives "03" and "15". A shorter date leaves both cells as they were, while the number
// is written in either case.
void PutDateAndNumber(std::vector<std::string>& cells, const CIndicatorRecord& record, int month, int day,
                      int number) {
  if (record.T.size() >= 8) {
    PutCell(cells, month, record.T.substr(4, 2));
    PutCell(cells, day, record.T.substr(6, 2));
  }
  PutCell(cells, number, record.DH);
}

}  // namespace qvind
