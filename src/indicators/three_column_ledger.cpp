/*
 * Builds two indicator ledgers as lists of display rows and decides when one of them must be
 * refused. BuildThreeColumnLedger merges indicator rows by document, then walks the lines to
 * insert month and year totals. BuildExtraBudgetLedger joins opening balance, postings and slips
 * by date and closes with a total and two remainders. Both append to the caller's rows and return
 * the whole size, earlier rows included. ExtraBudgetLedgerRefusal belongs before the second, which
 * silently lists nothing when a linked group fails to load.
 */
#include "indicators/three_column_ledger.h"

#include <algorithm>
#include <cmath>

#include "doubleentry/postings.h"
#include "foundation/db/sql_value.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"
#include "indicators/budget_account_item.h"
#include "indicators/indicator_ledger.h"
#include "indicators/slip_source.h"
#include "shell/period_calendar.h"

namespace qvind {

namespace {

void AddColumns(CIndicatorRecord& total, const CIndicatorRecord& row, std::initializer_list<std::size_t> columns) {
  for (std::size_t k : columns) SetAmount(total, k, RoundTo(AmountAt(total, k) + AmountAt(row, k), 2));
}

// Each alternative starts with " Or ", four characters that the final substr drops from the front.
// Allocated alone gives kinds 00, 20 and 10; with ownLevel added, 22 takes the place of 20, and
// with superior, 11 that of 10. No class at all gives an empty text, which leaves the kinds
// unfiltered.
std::string KindCondition(const IndicatorClasses& c) {
  std::string alternatives;
  if (c.ownLevel) alternatives += " Or Lb='22'";
  if (c.superior) alternatives += " Or Lb='11'";
  if (c.allocated) {
    alternatives += " Or Lb='00'";
    if (!c.ownLevel) alternatives += " Or Lb='20'";
    if (!c.superior) alternatives += " Or Lb='10'";
  }
  if (alternatives.empty()) return {};
  return " And (" + alternatives.substr(4) + ")";
}

}  // namespace

int BuildThreeColumnLedger(int group, const std::string& account, const std::string& unitPrefix,
                           const IndicatorClasses& classes, std::vector<CIndicatorRecord>& rows, CQvDatabase& db) {
  CIndicatorRecord scratch = LedgerScratch(kThreeColumns);
  CIndicatorRecord monthTotal = scratch;
  monthTotal.Mry = kMonthTotalLabel;
  CIndicatorRecord yearTotal = scratch;
  yearTotal.Mry = kRunningTotalLabel;
  std::string monthEnds[13];
  for (int m = 1; m <= 12; ++m) monthEnds[m] = CPeriodCalendar::GetBoundaryText(db, m, true);

  qvde::SqlClause where = LedgerWhere(group, account, {});
  if (!unitPrefix.empty()) {
    where.text += " And KNO4 Like ?";
    where.params.emplace_back(LikePrefix(unitPrefix));
  }
  where.text += KindCondition(classes);
  std::vector<CIndicatorRecord> read;
  scratch.QueryRows(where.text, "Order By T,DH,RN", read, db, where.params);

  // One line per document, each carrying the running balance after its last row.
  std::vector<CIndicatorRecord> lines;
  for (CIndicatorRecord& row : read) {
    row.Amounts.assign(kThreeColumns, 0.0);
    row.Amounts[2] = row.MY;
    // Kinds 10 to 19 go to column 1, the others to column 0, with the sign of MY kept; the balance
    // in column 2 is therefore the plain running sum of MY.
    row.Amounts[row.LB / 10 == 1 ? 1 : 0] = row.MY;
    PlainDocumentNumber(row);
    if (!lines.empty()) {
      CIndicatorRecord& previous = lines.back();
      row.Amounts[2] = RoundTo(row.Amounts[2] + previous.Amounts[2], 2);
      // Only adjacent rows merge, which relies on the query's order. The balance is replaced, not
      // added: after a balance of 100, rows of 60 and 40 under one number give one line with
      // amount 100 and balance 200.
      if (row.DH == previous.DH) {
        previous.Amounts[0] += row.Amounts[0];
        previous.Amounts[1] += row.Amounts[1];
        previous.Amounts[2] = row.Amounts[2];
        continue;
      }
    }
    lines.push_back(std::move(row));
  }

  std::vector<CIndicatorRecord> list;
  list.reserve(lines.size() * 2);
  int linesInMonth = 0;
  bool firstMonth = true;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const CIndicatorRecord& line = lines[i];
    list.push_back(line);
    ++linesInMonth;
    for (CIndicatorRecord* total : {&monthTotal, &yearTotal}) {
      AddColumns(*total, line, {0, 1});
      total->Amounts[2] = line.Amounts[2];
    }
    if (i + 1 < lines.size() && lines[i + 1].TT == line.TT) continue;
    const int month = TextToInt(line.TT, 0);
    const std::string end = month >= 1 && month <= 12 ? monthEnds[month] : std::string();
    for (CIndicatorRecord* total : {&monthTotal, &yearTotal}) {
      total->T = end;
      total->TT = line.TT;
    }
    // A single line is its own month total, and in the first month the running total would equal
    // the month's, so these are left out.
    if (linesInMonth > 1) list.push_back(monthTotal);
    if (!firstMonth) list.push_back(yearTotal);
    firstMonth = false;
    linesInMonth = 0;
    // Column 2 needs no reset, as the next line overwrites it; yearTotal runs on.
    monthTotal.Amounts[0] = 0;
    monthTotal.Amounts[1] = 0;
  }
  rows.insert(rows.end(), list.begin(), list.end());
  return static_cast<int>(rows.size());
}

int BuildExtraBudgetLedger(const std::string& account, const std::string& unit, std::vector<CIndicatorRecord>& rows,
                           CQvDatabase& db) {
  CIndicatorRecord scratch = LedgerScratch(kExtraBudgetColumns);
  CIndicatorRecord total = scratch;
  CBudgetAccountItem item;
  if (!item.FindGroup(account, db)) return static_cast<int>(rows.size());
  const int group = item.group;
  // Group 2 draws on two linked accounts besides its own, the special group on its own alone, and
  // group 3 on slips without postings; other groups add nothing.
  if (group != 2 && group != 3 && group != CBudgetAccountItem::kSpecialGroup) return static_cast<int>(rows.size());
  std::string g;
  std::string h;
  if (group == 2) {
    CBudgetAccountItem zero;
    CBudgetAccountItem four;
    if (!zero.LoadGroup(0, {}, db) || !four.LoadGroup(4, {}, db)) return static_cast<int>(rows.size());
    g = zero.structure.KNO();
    h = four.structure.KNO();
  }
  std::vector<CIndicatorRecord> list;
  if (group != 3) {
    qvde::SqlClause c;
    if (!g.empty()) {
      c.text = "(KNO=? Or KNO=? Or KNO=?)";
      c.params = {h, g, account};
    } else {
      c.text = "KNO=?";
      c.params = {account};
    }
    c.text = " And " + c.text + " And KNO4=?";
    c.params.emplace_back(unit);

    CIndicatorRecord opening = scratch;
    opening.Mry = kPreviousYearLabel;
    // A sum over no rows is Null, hence the Count test. The minus matches the postings below: F -1
    // with MY 500 counts as +500.
    opening.Amounts[0] =
        SqlDouble(&db, "Select iif(Count(*)>0,-sum(f*my),0) From PM Where Jc='0' And Cer=''" + c.text, c.params);
    if (std::fabs(opening.Amounts[0]) > 0.000001) list.push_back(opening);
    total.AddAmounts(opening);

    // The postings of vouchers not made from slips (a slip without voucher names none).
    CPostingRecordArray postings;
    // One Null in the Not In list would keep the test from being true for any row, hence the two
    // Not Null conditions. The key joins month and voucher number, '03' and '12' to '0312', with
    // padding trimmed on both sides.
    qvde::SelectPostings({"Where Jc='0' And Cer<>''" + c.text +
                              " And Rtrim(TT)+Rtrim(Cer) Not In (Select Rtrim(KTT)+Rtrim(Cer) From YsMoney "
                              "Where KTT Is Not Null And Cer Is Not Null)",
                          c.params},
                         "T,Cer,RN", postings, db);
    for (const CPostingRecord& p : postings) {
      CIndicatorRecord row = scratch;
      row.T = p.T;
      row.TT = p.TT;
      row.DH = p.Cer;
      row.Mry = p.Mry;
      row.Amounts[0] = -p.F * p.MY;
      total.AddAmounts(row);
      list.push_back(std::move(row));
    }
  }
  std::vector<SlipRow> slips;
  QuerySlips("Where KNO=? And KNO4=?", "Order By T,Fs,DH,RN", slips, db, {account, unit});
  for (const SlipRow& slip : slips) {
    CIndicatorRecord row = scratch;
    row.T = slip.T;
    row.TT = slip.TT;
    row.DH = slip.DH;
    row.Mry = slip.Mry;
    row.Amounts[slip.Fs <= 3 ? 1 : (slip.Fs == 8 ? 2 : 3)] = slip.My;
    total.AddAmounts(row);
    // Stops at the first later date, so a slip lands behind the postings and earlier slips of its
    // own day. With >= the slips of one day would come out reversed.
    auto at = std::find_if(list.begin(), list.end(), [&](const CIndicatorRecord& r) { return r.T > slip.T; });
    list.insert(at, std::move(row));
  }
  if (!list.empty()) {
    total.Mry = kExtraYearTotalLabel;
    list.push_back(total);
    CIndicatorRecord notIssued = scratch;
    notIssued.Mry = kNotIssuedLabel;
    // With 1000 in column 0, 300 in column 1, 500 issued and 450 paid, 200 is not issued and,
    // below, 50 not paid.
    notIssued.Amounts[0] = total.Amounts[0] - total.Amounts[1] - total.Amounts[2];
    list.push_back(notIssued);
    CIndicatorRecord notPaid = scratch;
    notPaid.Mry = kNotPaidLabel;
    notPaid.Amounts[2] = total.Amounts[2] - total.Amounts[3];
    list.push_back(notPaid);
  }
  rows.insert(rows.end(), list.begin(), list.end());
  return static_cast<int>(rows.size());
}

std::string ExtraBudgetLedgerRefusal(const std::string& account, CQvDatabase& db) {
  if (account.empty()) return "未选择科目，不能列出支付业务明细账！";
  // An account of no group lists nothing but still opens (its name may be gone).
  CBudgetAccountItem item;
  if (!item.FindGroup(account, db) || item.group != 2) return {};
  std::string missing;
  // These are the groups whose failed load makes BuildExtraBudgetLedger return early; both are
  // tried, so one message can name two gaps.
  for (int group : {0, 4}) {
    CBudgetAccountItem linked;
    if (linked.LoadGroup(group, {}, db)) continue;
    // A group without an account keeps its own name.
    missing += (missing.empty() ? "“" : "、“") + linked.structure.NA() + "”";
  }
  if (missing.empty()) return {};
  return FormatString("科目组%s未指定会计科目，不能列出科目“%s”的支付业务明细账！\n"
                      "请在“设置／设置子目结构”中为科目组指定会计科目。",
                      missing.c_str(), account.c_str());
}

}  // namespace qvind
