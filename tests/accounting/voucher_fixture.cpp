/*
 * Prepares an open year file with two voucher classes and a small chart of accounts, and gives
 * tests helpers to write vouchers and query the result. The classes and accounts go in through db_
 * before the session opens 2026.bmd and starts its log. Head takes the maker from the session, so
 * a voucher written after SignInAs carries the new operator. LogRows reads the session's log
 * database, while Count queries db_.
 */
#include "voucher_fixture.h"

#include "accounting/voucher_class.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/records/qv_data.h"

namespace acctest {

void Vouchers::SetUp() {
  AccountingTest::SetUp();
  ASSERT_TRUE(qvacc::AddVoucherClass({"1", "收款"}, db_));
  ASSERT_TRUE(qvacc::AddVoucherClass({"2", "付款"}, db_));
  AddAccount("1001");
  AddAccount("1002");
  AddAccount("1002-01");
  AddAccount("2001");
  session_ = std::make_unique<CQvSession>(*app_, true);
  ASSERT_TRUE(session_->Environment().Open(Path("2026.bmd"), "102", false, "bmd"));
  ASSERT_TRUE(session_->Log().StartWork(""));
  // Drops messages shown during set-up, so a test that expects exactly one message counts only its
  // own.
  ui_.Clear();
}

void Vouchers::TearDown() {
  session_.reset();
  AccountingTest::TearDown();
}

void Vouchers::SignInAs(const std::string& operatorNo) {
  session_->Environment().SetPathAndOperator(session_->Environment().GetDataFilePath(), operatorNo);
}

void Vouchers::AddAccount(const std::string& code, const std::string& op, const std::string& dims) {
  std::string k[5];
  // A space leaves its dimension empty: "a c" gives K0=a, K1 empty, K2=c. Characters past the
  // fifth are ignored.
  for (std::size_t i = 0; i < 5 && i < dims.size(); ++i) k[i] = dims[i] == ' ' ? "" : std::string(1, dims[i]);
  db_.Execute("Insert Into SUBT(KNO,NA,CLAS,OP,FZ,K0,K1,K2,K3,K4) Values(?,?,?,?,'0',?,?,?,?,?)",
              {code, "科目" + code, CQvData::CodeLevel(code), op, k[0], k[1], k[2], k[3], k[4]});
}

CVoucherHead Vouchers::Head(const std::string& month, const std::string& number) const {
  CVoucherHead h;
  // The month must have two digits: "03" gives 20260310.
  h.T = "2026" + month + "10";
  h.TT = month;
  h.CER = number;
  h.OPP = session_->Environment().GetOperatorNo();
  return h;
}

CVoucherLine Vouchers::Line(const std::string& account, int direction, double amount, const std::string& summary) {
  CVoucherLine l;
  l.MRY = summary;
  l.KNO = account;
  l.F = direction;
  l.MY = amount;
  return l;
}

void Vouchers::Write(const std::string& month, const std::string& number, const std::vector<CVoucherLine>& lines) {
  CVoucherHead h = Head(month, number);
  qvacc::StoreResult r = qvacc::StoreVoucher(h, lines, std::nullopt, {}, false, db_);
  ASSERT_TRUE(r.Stored()) << month << "_" << number << ": " << r.message;
}

void Vouchers::WriteBalanced(const std::string& month, const std::string& number, double amount) {
  Write(month, number, {Line("1001", 1, amount), Line("2001", -1, amount)});
}

std::vector<std::string> Vouchers::LogRows() {
  std::vector<std::string> rows;
  QV_Dbset rs(1, 0, 1, session_->Log().GetDatabase());
  rs.m_lNames = {"nTaskID"};
  // The RTrim column has no alias in the query, so it is bound as Expr1001.
  rs.m_strNames = {"Expr1001"};
  rs.Open("Select nTaskID,RTrim(sNote) From QvLog Where nTaskID>1");
  for (; !rs.IsEOF(); rs.MoveNext()) rows.push_back(std::to_string(rs.m_lValues[0]) + " " + rs.m_strValues[0]);
  return rows;
}

long Vouchers::Count(const std::string& sql, const qvdb::SqlParams& params) { return SqlLong(&db_, sql, params); }

}  // namespace acctest
