#pragma once
// Indicator documents under an application of the full variant "cwd", signed in as
// operator 101: builders for headers and rows, accounts of the chart, group links, and a
// text of every indicator table to show that a refused or failed write changed nothing.

#include <memory>
#include <string>
#include <vector>

#include "indicator_fixture.h"
#include "indicators/indicator_record.h"
#include "shell/app_session.h"

namespace indtest {

class IndicatorDocTest : public IndicatorTest {
 protected:
  IndicatorDocTest() : IndicatorTest("cwd") {}
  void SetUp() override;
  void TearDown() override;

  void SignInAs(const std::string& operatorNo);
  /// A header of the kind dated in the month (operator 101 the maker); KNO0 the group
  /// digit of the document's accounts.
  static CIndicatorRecord Header(const std::string& dh, int kind, const std::string& group = "3",
                                 const std::string& month = "03");
  /// A row of the header's document: account, amount, unit, account drawn on.
  static CIndicatorRecord Line(const CIndicatorRecord& header, const std::string& account, double amount,
                               const std::string& unit = "901", const std::string& drawnOn = "");
  /// Writes a document directly (header, rows, no texts), unchecked.
  void Store(CIndicatorRecord header, std::vector<CIndicatorRecord> rows);
  /// An account of the chart: code, OP, marks K0..K4 as a five-character text (blank: none).
  void AddAccount(const std::string& code, const std::string& op = "0", const std::string& dims = "     ");
  void AddParam(int cs, int csN, const std::string& name, const std::string& value);
  /// Every row of the indicator tables and the words and links, in storage order.
  std::string Everything();
  /// "DH|LB|OP|KNO0|KNO4|DK|RN|MY" of YsZb by DH, OP (transfer rows last) and RN.
  std::string Rows();
  void CloseMonths(int months);

  std::unique_ptr<CQvSession> session_;
};

}  // namespace indtest
