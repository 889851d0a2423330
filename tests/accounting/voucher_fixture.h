#pragma once
// A year file of 2026 with voucher class "1" (收款) and "2" (付款), accounts 1001,
// 1002 with 1002-01, and 2001, signed in as operator 102 with the operation log on, and
// short ways to write vouchers and look at them.

#include <memory>
#include <string>
#include <vector>

#include "accounting/voucher_records.h"
#include "accounting/voucher_store.h"
#include "accounting_fixture.h"
#include "shell/app_session.h"

namespace acctest {

class Vouchers : public AccountingTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Signs in another operator (the same file).
  void SignInAs(const std::string& operatorNo);
  // An account of the chart; op "a" keeps it by sub-account dimensions k0..k4.
  void AddAccount(const std::string& code, const std::string& op = "0", const std::string& dims = "");
  // A head of the signed-in operator dated the 10th of the month.
  CVoucherHead Head(const std::string& month, const std::string& number) const;
  static CVoucherLine Line(const std::string& account, int direction, double amount, const std::string& summary = "摘要");
  // Writes a voucher (head and lines) through the store; fails the test when refused.
  void Write(const std::string& month, const std::string& number, const std::vector<CVoucherLine>& lines);
  // A balanced voucher of two lines on 1001 and 2001.
  void WriteBalanced(const std::string& month, const std::string& number, double amount = 100);
  // The operation log's rows as "code note", written since the fixture began.
  std::vector<std::string> LogRows();
  long Count(const std::string& sql, const qvdb::SqlParams& params = {});

  std::unique_ptr<CQvSession> session_;
  CQvDatabase* db() { return &db_; }
};

}  // namespace acctest
