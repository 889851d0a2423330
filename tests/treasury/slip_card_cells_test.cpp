// The cells of the slip card by the payee's payment method, for the form and for
// printing.

#include <gtest/gtest.h>

#include "treasury/slip_card_cells.h"

namespace {

CSlipRecord Slip() {
  CSlipRecord s;
  s.T = "20260315";
  s.DH = "00001";
  s.My = 600;
  s.Mry = "办公费";
  s.KNOs[0] = "3201";
  return s;
}

TEST(SlipCardCells, TheMethodChoosesTitleLabelsAndRows) {
  // The two methods that send money through a remittance have four more cells than the others. A
  // printed card has one cell less than the form in each case.
  struct Case {
    int method;
    std::string title, dateLabel, payerCaption;
    std::size_t form, printed;
  } cases[] = {
      {0, "拨款凭证", "拨款日期：", "付\\款\\单\\位", 28, 27},
      {1, "信汇凭证", "委托日期：", "汇\\款\\人", 32, 31},
      {2, "电汇凭证", "委托日期：", "汇\\款\\人", 32, 31},
      {3, "转账凭证", "拨款日期：", "付\\款\\单\\位", 28, 27},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    qvtreasury::SlipCardSources sources;
    sources.payee.Fs = c.method;
    sources.payee.BkHa = "本级单位";
    sources.payee.BkNo = "300400";
    sources.budgetName = "教育支出";
    EXPECT_EQ(qvtreasury::SlipCardTitle(c.method), c.title);
    const auto form = qvtreasury::BuildSlipCardCells(Slip(), sources, false);
    const auto printed = qvtreasury::BuildSlipCardCells(Slip(), sources, true);
    // Fatal, because fixed positions are read from both vectors below.
    ASSERT_EQ(form.size(), c.form);
    ASSERT_EQ(printed.size(), c.printed);
    EXPECT_EQ(form[2].text, c.dateLabel);
    EXPECT_EQ(form[6].text, c.payerCaption);
    // The extra cells shift what follows them: two positions up to the payee rows, four from the
    // amount on. The amount in words is therefore cell 21 for method 0 and cell 25 for method 1.
    const std::size_t d = c.form == 32 ? 1 : 0;
    // The form leaves the values under its controls empty; printing carries them.
    EXPECT_EQ(form[3].text, "");
    EXPECT_EQ(printed[3].text, "2026年 03月 15日");
    EXPECT_EQ(form[5].text + "|" + printed[5].text, "|00001");
    EXPECT_EQ(form[21 + 4 * d].text, "陆佰元整");
    EXPECT_EQ(form[22 + 4 * d].text + "|" + printed[22 + 4 * d].text, "|￥600.00");
    EXPECT_EQ(printed[24 + 4 * d].text, "办公费");
    // The budget code loses its leading digit, so 3201 is shown as (201).
    EXPECT_EQ(form.back().text, "(201)教育支出");
    EXPECT_EQ(form.back().left, 1100);
    EXPECT_EQ(printed.back().left, 875);
    EXPECT_EQ(printed[15 + 2 * d].text + "|" + printed[17 + 2 * d].text, "本级单位|300400") << "payee holder and number";
    EXPECT_EQ(printed[0].overlay, 1);
    EXPECT_EQ(printed[2].overlay, 0) << "the bank's form carries the labels";
  }
}

}  // namespace
