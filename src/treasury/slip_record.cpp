/*
 * Reads the lines of table YsMoney into records and changes them slip by slip. A slip is the set
 * of rows sharing a number family and a DH, so the operations on one slip filter by KindCondition
 * together with DH. Line readers go through QueryRows, while QueryHeads condenses each number's
 * rows into one record for LoadHead. Delete, Review and CancelReview open their transaction before
 * reading, so that the check and the write belong together.
 */
#include "treasury/slip_record.h"

#include <algorithm>
#include <cmath>

#include "accounting/voucher_rules.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/interface_services.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"
#include "indicators/budget_account_item.h"

namespace {

// The order is a contract with ReadTexts, which picks values by position: KNO0 to KNO4 are 6 to 10
// and Cer is 16. Inserting a name shifts all later indexes.
constexpr const char* kTextColumns[] = {"Fs",   "DH",   "T",    "TT",   "Mry",  "KNO",  "KNO0",
                                        "KNO1", "KNO2", "KNO3", "KNO4", "MNO0", "MNO1", "OPNO0",
                                        "OPNO1", "KTT", "Cer"};
constexpr int kTextCount = static_cast<int>(std::size(kTextColumns));

// A Null or non-finite amount becomes 0, so one such row cannot spoil the total in LoadTotal.
double Amount(double value) { return (value == QV_Dbset::kNullDouble || !std::isfinite(value)) ? 0.0 : value; }
int Count(std::int32_t value) { return value == QV_Dbset::kNullLong ? 0 : value; }

void ReadTexts(const std::vector<std::string>& v, CSlipRecord& row) {
  row.Fs = TextToInt(TrimChars(v[0], " "), 0);
  row.DH = v[1];
  row.T = v[2];
  row.TT = v[3];
  row.Mry = v[4];
  row.KNO = v[5];
  for (int i = 0; i < 5; ++i) row.KNOs[static_cast<std::size_t>(i)] = v[static_cast<std::size_t>(6 + i)];
  row.MNO[0] = v[11];
  row.MNO[1] = v[12];
  row.OPNO[0] = v[13];
  row.OPNO[1] = v[14];
  row.KTT = v[15];
  row.Cer = v[16];
}

std::string Refusal(const char* pattern, const std::string& dh) { return FormatString(pattern, dh.c_str()); }

}  // namespace

namespace qvtreasury {

std::string SlipOperator() { return qvacc::SignedInOperator(); }

// Two digits make text comparison with TT follow the calendar: "09" sorts before "10", whereas "9"
// would sort after it.
std::string ClosedMonthText(CQvDatabase& db) { return IntToFixedText(qvacc::ClosedMonths(db), 2); }

}  // namespace qvtreasury

void CSlipRecord::Clear() {
  RN = 0;
  Fs = 0;
  PR = 0;
  My = 0;
  DH.clear();
  T.clear();
  TT.clear();
  Mry.clear();
  KNO.clear();
  for (std::string& s : KNOs) s.clear();
  for (std::string& s : MNO) s.clear();
  for (std::string& s : OPNO) s.clear();
  KTT.clear();
  Cer.clear();
}

bool CSlipRecord::IsSame(const CSlipRecord& o) const {
  return Fs == o.Fs && DH == o.DH && T == o.T && TT == o.TT && Mry == o.Mry && KNO == o.KNO &&
         std::fabs(My - o.My) < 0.001 && KNOs == o.KNOs && MNO == o.MNO && OPNO == o.OPNO && KTT == o.KTT &&
         Cer == o.Cer && PR == o.PR;
}

// The result is a single comparison, so callers can join it with And without brackets. Fs is
// compared as text, hence the quotes.
std::string CSlipRecord::KindCondition(int kind) {
  return kind > 3 ? FormatString("Fs='%d'", kind) : std::string("Fs<='3'");
}

bool CSlipRecord::SameFamily(int kind, int other) { return kind < 4 ? other < 4 : kind == other; }

// Gaps are not filled: after 00041 comes 00042 even if 00007 is free. Nothing is reserved, so the
// same number comes back until a slip is stored under it.
std::string CSlipRecord::NextNumber(int kind, CQvDatabase& db) {
  const long last =
      SqlLong(&db, "Select iif(Count(*)>0,Max(val(DH)),0) From YsMoney Where " + KindCondition(kind));
  if (last < 0 || last >= 99999) return {};
  return IntToFixedText(static_cast<int>(last + 1), 5);
}

// rows is not cleared, and the result counts what it held before; QuerySlip and QueryUnitSlip
// subtract the earlier size to report their own lines.
int CSlipRecord::QueryRows(const std::string& where, const std::string& order, std::vector<CSlipRecord>& rows,
                           CQvDatabase& db, const qvdb::SqlParams& params) {
  QV_Dbset rs(2, 1, kTextCount, &db);
  rs.m_lNames[0] = "RN";
  rs.m_lNames[1] = "PR";
  rs.m_dNames[0] = "My";
  std::string columns = "RN,PR,My";
  for (int i = 0; i < kTextCount; ++i) {
    rs.m_strNames[static_cast<std::size_t>(i)] = kTextColumns[i];
    columns += std::string(",") + kTextColumns[i];
  }
  std::string sql = "Select " + columns + " From YsMoney";
  if (!where.empty()) sql += " " + where;
  if (!order.empty()) sql += " " + order;
  rs.Open(sql, params);
  for (; !rs.IsEOF(); rs.MoveNext()) {
    CSlipRecord row;
    ReadTexts(rs.m_strValues, row);
    row.RN = Count(rs.m_lValues[0]);
    row.PR = Count(rs.m_lValues[1]);
    row.My = Amount(rs.m_dValues[0]);
    rows.push_back(std::move(row));
  }
  return static_cast<int>(rows.size());
}

int CSlipRecord::QuerySlip(int kind, const std::string& dh, std::vector<CSlipRecord>& rows, CQvDatabase& db) {
  const std::size_t before = rows.size();
  QueryRows("Where " + KindCondition(kind) + " And DH=?", "Order By RN", rows, db, {dh});
  // Guarded so that a slip without lines leaves the record as it was. DeleteRefusal judges the
  // slip by this last line.
  if (rows.size() > before) *this = rows.back();
  return static_cast<int>(rows.size() - before);
}

int CSlipRecord::QueryUnitSlip(const std::string& dh, const std::string& unit, std::vector<CSlipRecord>& rows,
                               CQvDatabase& db) {
  const std::size_t before = rows.size();
  QueryRows("Where " + KindCondition(0) + " And DH=? And KNO4=?", "Order By RN", rows, db, {dh, unit});
  return static_cast<int>(rows.size() - before);
}

// Grouping is by DH alone, so the Where clause has to keep to one number family; otherwise slip
// 00001 of kind 0 and slip 00001 of kind 8 would merge into one head.
int CSlipRecord::QueryHeads(const std::string& where, std::vector<CSlipRecord>& heads, CQvDatabase& db,
                            const qvdb::SqlParams& params) {
  constexpr const char* kMax[] = {"Fs", "T", "TT", "OPNO0", "OPNO1", "KTT", "Cer", "KNO1", "KNO4", "MNO0", "MNO1"};
  constexpr int kMaxCount = static_cast<int>(std::size(kMax));
  QV_Dbset rs(1, 0, kMaxCount + 2, &db);
  std::string sql = "Select Max(PR)";
  // Unnamed result columns are addressed by position from Expr1000: Max(PR) is Expr1000, Max(Fs)
  // Expr1001, and the Mry column after the eleven maxima Expr1012. The names have to follow the
  // order of the Select list.
  rs.m_lNames[0] = "Expr1000";
  int column = 1;
  for (int i = 0; i < kMaxCount; ++i, ++column) {
    sql += std::string(",Max(") + kMax[i] + ")";
    rs.m_strNames[static_cast<std::size_t>(i)] = "Expr" + std::to_string(1000 + column);
  }
  sql += ",Max(iif(RN=0,Mry,'')),DH From YsMoney";
  rs.m_strNames[static_cast<std::size_t>(kMaxCount)] = "Expr" + std::to_string(1000 + column);
  rs.m_strNames[static_cast<std::size_t>(kMaxCount + 1)] = "DH";
  if (!where.empty()) sql += " " + where;
  sql += " Group By DH Order By DH";
  rs.Open(sql, params);
  for (; !rs.IsEOF(); rs.MoveNext()) {
    const std::vector<std::string>& v = rs.m_strValues;
    // RN, KNO, My and the KNOs entries 0, 2 and 3 keep their cleared values, so a head cannot
    // stand in for a line.
    CSlipRecord head;
    head.PR = Count(rs.m_lValues[0]);
    head.Fs = TextToInt(TrimChars(v[0], " "), 0);
    head.T = v[1];
    head.TT = v[2];
    head.OPNO[0] = v[3];
    head.OPNO[1] = v[4];
    head.KTT = v[5];
    head.Cer = v[6];
    head.KNOs[1] = v[7];
    head.KNOs[4] = v[8];
    head.MNO[0] = v[9];
    head.MNO[1] = v[10];
    head.Mry = v[11];
    head.DH = TrimChars(v[12], " ");
    heads.push_back(std::move(head));
  }
  return static_cast<int>(heads.size());
}

bool CSlipRecord::LoadHead(int kind, const std::string& dh, CQvDatabase& db) {
  std::vector<CSlipRecord> heads;
  QueryHeads("Where " + KindCondition(kind) + " And DH=?", heads, db, {dh});
  if (heads.empty()) return false;
  *this = heads.front();
  return true;
}

int CSlipRecord::CollectUnits(const std::string& dh, std::vector<std::string>& units, CQvDatabase& db) {
  std::vector<CSlipRecord> rows;
  QueryRows("Where " + KindCondition(0) + " And DH=?", "Order By RN", rows, db, {dh});
  for (const CSlipRecord& row : rows)
    if (std::find(units.begin(), units.end(), row.KNOs[4]) == units.end()) units.push_back(row.KNOs[4]);
  return static_cast<int>(units.size());
}

// Lines of 100 and 250 give My 350, with the other fields from the first line. Without lines,
// accountClass is not written either.
int CSlipRecord::LoadTotal(const std::string& dh, int* accountClass, CQvDatabase& db) {
  std::vector<CSlipRecord> rows;
  QueryRows("Where " + KindCondition(0) + " And DH=?", "Order By RN", rows, db, {dh});
  if (rows.empty()) return 0;
  double total = 0;
  for (const CSlipRecord& row : rows) total += row.My;
  *this = rows.front();
  My = total;
  if (accountClass != nullptr) *accountClass = ClassifyAccounts(rows, db);
  return static_cast<int>(rows.size());
}

// An account found in no group counts as unmarked, so one such line beside a marked one gives 2.
// The loop stops as soon as both sorts have been seen.
int CSlipRecord::ClassifyAccounts(const std::vector<CSlipRecord>& rows, CQvDatabase& db) {
  if (rows.empty()) return -1;
  std::vector<CBudgetAccountItem> groups;
  CBudgetAccountItem::BuildGroupList(groups, db);
  bool marked = false;
  bool plain = false;
  for (const CSlipRecord& row : rows) {
    bool isMarked = false;
    for (const CBudgetAccountItem& g : groups)
      if (!g.structure.KNO().empty() && g.structure.KNO() == row.KNO) {
        isMarked = g.IsAuxiliaryGroup();
        break;
      }
    (isMarked ? marked : plain) = true;
    if (marked && plain) return 2;
  }
  return marked ? 1 : 0;
}

std::string CSlipRecord::DeleteRefusal(int kind, const std::string& dh, CQvDatabase& db) {
  CSlipRecord last;
  std::vector<CSlipRecord> rows;
  if (last.QuerySlip(kind, dh, rows, db) == 0) return Refusal("单据(%s)已不存在！", dh);
  if (!last.Cer.empty()) return Refusal("单据(%s)已生成记账凭证！", dh);
  if (!last.OPNO[1].empty()) return Refusal("单据(%s)已经复核！", dh);
  if (last.OPNO[0] != qvtreasury::SlipOperator()) return Refusal("单据(%s)制作员不是当前操作员！", dh);
  // A slip of month "03" is refused once "03" is closed, while one of "04" passes.
  if (last.TT <= qvtreasury::ClosedMonthText(db)) return Refusal("单据(%s)所在会计月已结账！", dh);
  return {};
}

bool CSlipRecord::Delete(int kind, const std::string& dh, CQvDatabase& db) {
  ScopedTransaction tx(db);
  const std::string refusal = DeleteRefusal(kind, dh, db);
  if (!refusal.empty()) {
    // The transaction ends before the message is shown, so it is not held open while the user
    // reads.
    tx.Rollback();
    ShowMessage(refusal, MessageIcon::Error);
    return false;
  }
  db.Execute("Delete From YsMoney Where " + KindCondition(kind) + " And DH=?", {dh});
  tx.Commit();
  return true;
}

int CSlipRecord::Review(int kind, const std::string& dh, CQvDatabase& db) {
  ScopedTransaction tx(db);
  CSlipRecord head;
  if (head.LoadHead(kind, dh, db)) {
    // The head carries the largest OPNO1 of the lines, so a single reviewed line is enough to stop
    // here, before anything is written.
    if (!head.OPNO[1].empty()) return 0;
    db.Execute("Update YsMoney Set OPNO1=? Where " + KindCondition(kind) + " And DH=?",
               {qvtreasury::SlipOperator(), dh});
  }
  tx.Commit();
  return 1;
}

int CSlipRecord::CancelReview(int kind, const std::string& dh, CQvDatabase& db) {
  ScopedTransaction tx(db);
  CSlipRecord head;
  if (head.LoadHead(kind, dh, db)) {
    // The voucher test reads KTT, where DeleteRefusal reads Cer; LinkVoucher sets both, so keep
    // them filled or emptied together.
    if (head.OPNO[1] != qvtreasury::SlipOperator() || !head.KTT.empty() ||
        head.TT <= qvtreasury::ClosedMonthText(db))
      return 0;
    db.Execute("Update YsMoney Set OPNO1='' Where " + KindCondition(kind) + " And DH=?", {dh});
  }
  tx.Commit();
  return 1;
}

// A filled Cer also takes the slip out of the figures for slips without a voucher in
// ComputeUnitQuota. Empty texts for month and number clear the link.
void CSlipRecord::LinkVoucher(int kind, const std::string& dh, const std::string& month, const std::string& number,
                              CQvDatabase& db) {
  ScopedTransaction tx(db);
  db.Execute("Update YsMoney Set KTT=?,Cer=? Where " + KindCondition(kind) + " And DH=?", {month, number, dh});
  tx.Commit();
}
