/*
 * Loads, tests for and replaces the rows of PM that belong to the income tables. One condition
 * builder serves both loading and saving, so a save deletes the same set of rows that a load
 * returns. Saving first checks the month and asks its question, then opens the transaction and
 * tests the month again before it deletes and inserts.
 */
#include "treasury/income_postings.h"

#include "accounting/voucher_rules.h"
#include "doubleentry/postings.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sql_value.h"
#include "foundation/interface_services.h"
#include "foundation/text_helpers.h"

namespace qvtreasury {
namespace {

constexpr const char* kClosedMonth = "该会计月已结账！";
// Names neither a month nor a unit: the count and the delete built on it reach over all months and
// all "92" units in PM.
constexpr const char* kLowerIncomeRows =
    "Left(KNO0,1)>='0' And Left(KNO0,1)<='2' And Left(KNO4,2)='92' And JC='1'";

qvde::SqlClause TableCondition(IncomeTableKind kind, const std::string& month, const std::string& unit) {
  if (kind == IncomeTableKind::Upward)
    return {"Where TT=? And Left(KNO0,1)='2' And KNO4=? And JC='0'", {month, unit}};
  return {"Where TT=? And Left(KNO0,1)>='0' And Left(KNO0,1)<='2' And KNO4=? And JC='1'", {month, unit}};
}

}  // namespace

int LoadIncomePostings(IncomeTableKind kind, const std::string& month, const std::string& unit,
                       CPostingRecordArray& postings, CQvDatabase& db) {
  return qvde::SelectPostings(TableCondition(kind, month, unit), "RN", postings, db);
}

bool HasLowerIncomePostings(bool tableRows, CQvDatabase& db) {
  const std::string sql = std::string("Select Count(*) From PM Where ") + kLowerIncomeRows +
                          (tableRows ? " And CER=?" : " And CER<>?");
  return SqlLong(&db, sql, {kIncomeTableVoucher}) > 0;
}

std::string LowerIncomeVoucherText(const std::string& month, CQvDatabase& db) {
  if (qvacc::MonthNumber(month) == 0) return {};
  QV_Dbset rs(0, 0, 2, &db);
  rs.m_strNames = {"Expr1000", "Expr1001"};
  rs.Open("Select Rtrim(CsNa),Rtrim(CsVal) From SysCsTab Where Cs=? And CsN=?",
          {kLowerIncomeVoucherCode, qvacc::MonthNumber(month)});
  // A row whose CsNa is empty counts as no voucher. With CsNa "03" and CsVal "12" the text becomes
  // "03月12号".
  if (rs.IsEOF() || rs.m_strValues[0].empty()) return {};
  return FormatString("%s月%s号", rs.m_strValues[0].c_str(), rs.m_strValues[1].c_str());
}

IncomeSave SaveIncomePostings(IncomeTableKind kind, const std::string& month, const std::string& unit,
                              const CPostingRecordArray& postings, CQvDatabase& db) {
  if (qvacc::MonthNumber(month) == 0 || qvacc::IsMonthClosed(month, db)) {
    ShowMessage(kClosedMonth, MessageIcon::Error);
    return IncomeSave::Refused;
  }
  bool removeReported = false;
  if (kind == IncomeTableKind::LowerUnit && HasLowerIncomePostings(false, db)) {
    const Answer answer = AskYesNoCancel(std::string("下级单位已经报入了收入数据，若要修改，") +
                                         "系统将删除所有下级单位已经报入的收入数据！" + "还要坚持修改吗？");
    if (answer != Answer::Yes) return IncomeSave::Refused;
    // Only noted here; the delete itself waits for the transaction, so a refusal further down
    // leaves the reported rows in place.
    removeReported = true;
  }
  // Opened after the question, so no lock is held while the person thinks. The two refusals below
  // come before the first write.
  ScopedTransaction trans(db);
  // The state may have moved while the question was open: read it again under the lock.
  if (qvacc::IsMonthClosed(month, db)) {
    ShowMessage(kClosedMonth, MessageIcon::Error);
    return IncomeSave::Refused;
  }
  if (kind == IncomeTableKind::LowerUnit && !LowerIncomeVoucherText(month, db).empty()) {
    ShowMessage("本月下级收入凭证已生成，不能修改！", MessageIcon::Error);
    return IncomeSave::Refused;
  }
  // CER<>? spares the rows entered through the tables, so the entries of other units survive this
  // delete.
  if (removeReported)
    db.Execute(std::string("Delete From PM Where ") + kLowerIncomeRows + " And CER<>?", {kIncomeTableVoucher},
               dbFailOnError);
  // The insert below passes the kind as JC, which this condition tests; the enum values must
  // therefore stay 0 and 1, or saved rows would not be found again.
  const qvde::SqlClause where = TableCondition(kind, month, unit);
  db.Execute("Delete From PM " + where.text, where.params, dbFailOnError);
  (void)qvde::InsertPostings(static_cast<int>(kind), postings, db);
  trans.Commit();
  return IncomeSave::Saved;
}

}  // namespace qvtreasury
