#pragma once
// A year file of 2026 with a chart for fixed assets: 171 固定资产 (171-01, 171-02, 171-03),
// 172 累计折旧 (leaf), 510 折旧费 (leaf), 511 管理费用 with 511-01, a parameter database and
// the rights to view, edit and depreciate cards.

#include <string>

#include "de_fixture.h"
#include "doubleentry/ast_card_doc.h"
#include "doubleentry/ast_record.h"

namespace detest {

class AssetTest : public DoubleEntryTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // One reviewed ledger line of 2026.
  void Post(const std::string& account, int direction, double amount, const std::string& month = "01");
  // A card that passes every check: 171-01 on 172 and 510, bought 202512, straight line.
  static CAstRecord GoodCard();
  // The AST rows as text, in code order.
  std::string AstRows();
  // Opens kind 111 through its template; null when refused.
  CAstCardDoc* OpenCards();

  CQvDatabase params_;
  CAstCardDoc* doc_ = nullptr;
};

}  // namespace detest
