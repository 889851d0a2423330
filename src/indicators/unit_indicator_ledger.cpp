/*
 * Builds three row lists about one unit, each by the same path: query the records, spread their MY
 * over the Amounts columns, fold together or match what belongs to one document, then have
 * headings inserted and summed. The work goes on in a local list that is appended to the caller's
 * rows at the end, so the count returned is that of the whole array, earlier rows included. The
 * order of the local list matters, because neighbour merging and insertion by date both rely on
 * it.
 */
#include "indicators/unit_indicator_ledger.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "doubleentry/postings.h"
#include "foundation/text_helpers.h"
#include "indicators/budget_account_item.h"
#include "indicators/indicator_ledger.h"
#include "indicators/slip_source.h"

namespace qvind {

namespace {

// Marks the rows of postings while the expenditure ledger is built (LB of indicator
// rows is never negative); cleared before the rows are handed out.
constexpr int kPostingMark = -1;

// Empty parts are dropped, so 21;;22; gives 21 and 22, and an empty list gives nothing. An empty
// prefix must not get through: StartsWith would match it with every category.
std::vector<std::string> SplitList(const std::string& list) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t cut = list.find(';', start);
    std::string part = list.substr(start, cut == std::string::npos ? std::string::npos : cut - start);
    if (!part.empty()) parts.push_back(std::move(part));
    if (cut == std::string::npos) break;
    start = cut + 1;
  }
  return parts;
}

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

auto DocumentKey(const CIndicatorRecord& r) { return std::tie(r.KNO0, r.WNZ, r.WNO); }

bool DocumentBefore(const CIndicatorRecord& a, const CIndicatorRecord& b) { return DocumentKey(a) < DocumentKey(b); }

// Works from the row's own columns, so headings and totals need their sums first: 100 against 30
// in columns 0 and 1 leaves 70 in column 2.
void SetBalances(CIndicatorRecord& row) {
  SetAmount(row, 5, AmountAt(row, 3) - AmountAt(row, 4));
  SetAmount(row, 2, AmountAt(row, 0) - AmountAt(row, 1));
}

}  // namespace

// Expects rows already sorted by account and date. Rows with the same account and date stay in
// front of the new one, so entries of one day keep the order in which they are inserted.
void InsertByAccountAndDate(const CIndicatorRecord& row, std::vector<CIndicatorRecord>& rows) {
  auto at = std::find_if(rows.begin(), rows.end(), [&](const CIndicatorRecord& r) {
    return r.KNO0 > row.KNO0 || (r.KNO0 == row.KNO0 && r.T > row.T);
  });
  rows.insert(at, row);
}

int MergeSameDocument(std::vector<CIndicatorRecord>& rows) {
  std::vector<CIndicatorRecord> merged;
  merged.reserve(rows.size());
  std::map<std::tuple<std::string, std::string, int>, std::size_t> first;
  for (CIndicatorRecord& row : rows) {
    // The map keeps positions in merged, which only grows, so they stay valid. Rows need not be
    // neighbours: A 50, B 20, A 30 becomes A 80, B 20.
    auto [it, inserted] = first.emplace(std::make_tuple(row.KNO0, row.WNZ, row.WNO), merged.size());
    if (inserted)
      merged.push_back(std::move(row));
    else
      merged[it->second].MY += row.MY;
  }
  rows = std::move(merged);
  return static_cast<int>(rows.size());
}

int BuildUnitLedger(const std::string& unitPrefix, const std::vector<std::string>& categoryLists,
                    std::vector<CIndicatorRecord>& rows, CQvDatabase& db) {
  const int columns = static_cast<int>(categoryLists.size()) + 1;
  CIndicatorRecord scratch = LedgerScratch(columns);
  std::vector<CIndicatorRecord> read;
  scratch.QueryRows("Where KNO4 Like ?", "Order By KNO0,WNZ,WNO", read, db, {LikePrefix(unitPrefix)});
  std::vector<std::vector<std::string>> lists;
  for (const std::string& list : categoryLists) lists.push_back(SplitList(list));
  std::vector<CIndicatorRecord> list;
  list.reserve(read.size());
  for (CIndicatorRecord& row : read) {
    PlainDocumentNumber(row);
    row.Amounts.assign(static_cast<std::size_t>(columns), 0.0);
    row.Amounts[0] = row.MY;
    // Category 6201 is compared as 201. The test for empty is needed because substr(1) on an empty
    // string throws.
    const std::string category = row.KNO2.empty() ? std::string() : row.KNO2.substr(1);
    for (std::size_t k = 0; k < lists.size(); ++k)
      for (const std::string& prefix : lists[k])
        if (StartsWith(category, prefix)) {
          row.Amounts[k + 1] = row.MY;
          // Ends only the current list, so a row counts once per list but may count in several
          // columns.
          break;
        }
    // Only the last listed row is looked at, so this relies on the query order to bring the rows
    // of one document together.
    if (!list.empty() && list.back().KNO0 == row.KNO0 && list.back().DH == row.DH) {
      list.back().AddAmounts(row);
      continue;
    }
    list.push_back(std::move(row));
  }
  for (CIndicatorRecord& row : list) row.KNO4.clear();
  InsertHeadingRows({}, list);
  SumHeadingRows(list);
  AppendYearTotal(list);
  rows.insert(rows.end(), list.begin(), list.end());
  return static_cast<int>(rows.size());
}

int BuildUnitExpenditureLedger(const std::string& unit, const ExpenditureSources& sources,
                               std::vector<CIndicatorRecord>& rows, CQvDatabase& db) {
  CIndicatorRecord scratch = LedgerScratch(kExpenditureColumns);
  std::vector<CIndicatorRecord> list;
  scratch.QueryRows("Where KNO4=? And LB Like '?0*' And (Jc='0' Or (Jc='1' And LB<>'11'))", "Order By KNO0,T,DH",
                    list, db, {unit});
  for (CIndicatorRecord& row : list) {
    // PlainDocumentNumber works on a copy: just its WNZ goes into the summary, and the row keeps
    // its number as read.
    CIndicatorRecord plain = row;
    PlainDocumentNumber(plain);
    row.Mry = plain.WNZ + ":" + row.Mry;
    row.Amounts.assign(kExpenditureColumns, 0.0);
    row.Amounts[0] = row.MY;
  }
  if (sources.vouchers) {
    CPostingRecordArray postings;
    qvde::SelectPostings(
        {"Where (Left(KNO0,1)='3' Or Left(KNO0,1)='4') And KNO4=? And JC='0' And bz='0'", {unit}}, "KNO0,T,Cer",
        postings, db);
    for (const CPostingRecord& p : postings) {
      scratch.Clear();
      scratch.T = p.T;
      scratch.TT = p.TT;
      scratch.DH = p.Cer;
      scratch.Mry = p.Mry;
      scratch.KNO0 = p.KNOn[0];
      scratch.KNO1 = p.KNOn[1];
      scratch.OPNO0 = p.Opno;
      scratch.LB = kPostingMark;
      scratch.Amounts[1] = p.F * p.MY;
      InsertByAccountAndDate(scratch, list);
    }
  }
  if (sources.slips) {
    CBudgetAccountItem group12;
    const int q = group12.LoadGroup(12, {}, db) ? 1 : 0;
    std::vector<SlipRow> slips;
    QuerySlips("Where KNO0<>'' And KNO4=?", "Order By KNO0,T,DH", slips, db, {unit});
    for (const SlipRow& slip : slips) {
      scratch.Clear();
      scratch.T = slip.T;
      scratch.TT = slip.TT;
      scratch.DH = slip.DH;
      scratch.Mry = slip.Mry;
      scratch.KNO0 = slip.KNO0;
      scratch.KNO1 = slip.KNO1;
      scratch.OPNO0 = slip.OPNO0;
      // Fs up to 3 is direct expenditure, 8 goes to the issued quota and 9 to the used quota; 4 to
      // 7 fill no column.
      if (slip.Fs <= 3)
        scratch.Amounts[1] = slip.My;
      else if (slip.Fs == 8)
        scratch.Amounts[3] = slip.My;
      else if (slip.Fs == 9)
        scratch.Amounts[4] = slip.My;
      if (sources.vouchers) {
        // The posting of the voucher made from this slip already counts the payment.
        auto posting = std::find_if(list.begin(), list.end(), [&](const CIndicatorRecord& r) {
          return r.LB == kPostingMark && r.TT == slip.KTT && r.DH == slip.Cer && r.KNO0 == slip.KNO0;
        });
        if (posting != list.end()) {
          // Column 1 of a quota slip has not been set yet, so the posting gains the quota amount
          // but not a second expenditure.
          if (slip.Fs >= 8) posting->AddAmounts(scratch);
          continue;
        }
      }
      // Without a posting the slip itself must stand as expenditure: with group 12 set up q is 1
      // and the issued quota (column 3) counts, otherwise q is 0 and the used quota (column 4)
      // does.
      if (slip.Fs >= 8) scratch.Amounts[1] = scratch.Amounts[static_cast<std::size_t>(4 - q)];
      InsertByAccountAndDate(scratch, list);
    }
  }
  for (CIndicatorRecord& row : list) {
    row.KNO4.clear();
    if (row.LB == kPostingMark) row.LB = 0;
  }
  InsertHeadingRows({}, list);
  SumHeadingRows(list);
  for (CIndicatorRecord& row : list)
    if (row.DH.empty()) SetBalances(row);
  if (!list.empty()) {
    AppendYearTotal(list);
    SetBalances(list.back());
  }
  rows.insert(rows.end(), list.begin(), list.end());
  return static_cast<int>(rows.size());
}

int BuildReconciliationStatement(bool hideMatched, const std::string& unit, std::vector<CIndicatorRecord>& rows,
                                 CQvDatabase& db, CQvDatabase& unitDb) {
  CIndicatorRecord scratch = LedgerScratch(kReconciliationColumns);
  std::vector<CIndicatorRecord> own;
  std::vector<CIndicatorRecord> superior;
  scratch.QueryRows("Where KNO4=? And LB Like '?0*' And Jc='0'", "Order By KNO0,WNZ,WNO", own, db, {unit});
  scratch.QueryRows("Where LB='11' And Jc='0' And DH In (Select DH From YszbDir Where LB='11')",
                    "Order By KNO0,WNZ,WNO", superior, unitDb);
  // Both sides are folded first, since two own rows of one document would otherwise each be set
  // against the same superior row.
  MergeSameDocument(own);
  MergeSameDocument(superior);
  // The first superior row of each document, found by its key; a taken one is marked.
  std::map<std::tuple<std::string, std::string, int>, std::size_t> index;
  for (std::size_t i = 0; i < superior.size(); ++i)
    index.emplace(std::make_tuple(superior[i].KNO0, superior[i].WNZ, superior[i].WNO), i);
  std::vector<bool> taken(superior.size(), false);
  std::vector<CIndicatorRecord> list;
  list.reserve(own.size() + superior.size());
  for (CIndicatorRecord& row : own) {
    row.Amounts.assign(kReconciliationColumns, 0.0);
    row.Amounts[0] = row.MY;
    auto it = index.find(std::make_tuple(row.KNO0, row.WNZ, row.WNO));
    if (it != index.end()) {
      row.Amounts[1] = superior[it->second].MY;
      // Marked even when the row is hidden below, or its superior row would come back as
      // unmatched.
      taken[it->second] = true;
    }
    row.Amounts[2] = row.Amounts[0] - row.Amounts[1];
    if (hideMatched && std::fabs(row.Amounts[2]) <= 0.0001) continue;
    list.push_back(std::move(row));
  }
  std::vector<CIndicatorRecord> unmatched;
  for (std::size_t i = 0; i < superior.size(); ++i) {
    if (taken[i]) continue;
    CIndicatorRecord row = superior[i];
    row.Amounts.assign(kReconciliationColumns, 0.0);
    row.Amounts[1] = row.MY;
    // There is no own amount, so 300 on the other side shows as a difference of -300.
    row.Amounts[2] = -row.MY;
    unmatched.push_back(std::move(row));
  }
  // Each unmatched row after the last listed row that does not come after it.
  std::stable_sort(list.begin(), list.end(), DocumentBefore);
  // Both lists are sorted here because std::merge needs them in the order of DocumentBefore, which
  // the text order of the database need not equal.
  std::stable_sort(unmatched.begin(), unmatched.end(), DocumentBefore);
  std::vector<CIndicatorRecord> merged;
  merged.reserve(list.size() + unmatched.size());
  std::merge(std::make_move_iterator(list.begin()), std::make_move_iterator(list.end()),
             std::make_move_iterator(unmatched.begin()), std::make_move_iterator(unmatched.end()),
             std::back_inserter(merged), [](const CIndicatorRecord& b, const CIndicatorRecord& a) {
               return DocumentBefore(b, a);
             });
  for (CIndicatorRecord& row : merged) {
    // Left until matching and merging are done, which use the number fields as read.
    PlainDocumentNumber(row);
    row.KNO4.clear();
  }
  InsertHeadingRows({}, merged);
  SumHeadingRows(merged);
  rows.insert(rows.end(), merged.begin(), merged.end());
  return static_cast<int>(rows.size());
}

}  // namespace qvind
