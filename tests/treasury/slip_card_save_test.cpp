// The slip card's save over its form state: each refusal in order with the field to
// correct, nothing stored after a refusal, the payee's method as the kind, the print
// question after storing.

#include <gtest/gtest.h>

#include "slip_fixture.h"
#include "treasury/slip_card_save.h"

namespace trtest {
namespace {

using qvtreasury::CardField;
using qvtreasury::SlipCardState;

// The extension chooses the form of the books and reaches the base fixture through the
// constructor, so a derived fixture can run the same helpers on another form.
class SlipCardSaveTest : public SlipTest {
 protected:
  explicit SlipCardSaveTest(std::string extension = "xyz") : SlipTest(std::move(extension)) {}
  // A state that passes the checks, so that a test breaking one field gets exactly that field's
  // refusal. Month and number are left unpadded, as a user would type them.
  static SlipCardState Valid() {
    SlipCardState s;
    s.year = "2026";
    s.month = "3";
    s.day = "15";
    s.number = "1";
    s.amount = 600;
    s.purpose = "办公费";
    s.item = "501";
    s.codes[0] = "3201";
    s.codes[1] = "801";
    s.codes[4] = "9101";
    s.payer = "0001";
    s.payee = "0002";
    return s;
  }
};

TEST_F(SlipCardSaveTest, RefusalsNameTheFieldAndStoreNothing) {
  // Every row changes the valid state in one respect and expects one message and one focus. Some
  // values sit right at a limit: 29 February does not exist in 2026, 0.0009 is too small an
  // amount, and the budget code "3" is a leading digit with nothing after it. 4201 fails on its
  // first digit, before its existence is looked at, while 3299 passes that check and fails the
  // lookup.
  struct Case {
    std::function<void(SlipCardState&)> change;
    std::string message;
    CardField focus;
  } cases[] = {
      {[](SlipCardState& s) { s.readOnly = true; }, "文档是只读的！", CardField::None},
      {[](SlipCardState& s) { s.selectedRows = 2; }, "列表 框中没有唯一的选择项！", CardField::List},
      {[](SlipCardState& s) { s.year = "199"; }, "年份不合适！", CardField::Year},
      {[](SlipCardState& s) { s.year = "0199"; }, "年份不合适！", CardField::Year},
      {[](SlipCardState& s) { s.month = "13"; }, "月份不合适！", CardField::Month},
      {[](SlipCardState& s) { s.month = "2", s.day = "29"; }, "日期不合适！", CardField::Day},
      {[](SlipCardState& s) { s.year = "2027"; }, "所录入时间不在本年度内！", CardField::Year},
      {[](SlipCardState& s) { s.amount = 0.0009; }, "未录入有效的金额！", CardField::Amount},
      {[](SlipCardState& s) { s.purpose.clear(); }, "未指明款项用途！", CardField::Purpose},
      {[](SlipCardState& s) { s.item = "999"; }, "未选择支出项目、或支出项目不正确！", CardField::Item},
      {[](SlipCardState& s) { s.codes[0] = "3"; }, "未录入预算科目！", CardField::BudgetAccount},
      {[](SlipCardState& s) { s.codes[0] = "4201"; }, "预算科目与会计科目不匹配！", CardField::Item},
      {[](SlipCardState& s) { s.codes[1] = "899"; }, "未选择业务部门、业务部门不正确！", CardField::Department},
      {[](SlipCardState& s) { s.codes[0] = "3299"; }, "预算科目不存在、或不是最低级！", CardField::BudgetAccount},
      {[](SlipCardState& s) { s.codes[4] = "9"; }, "预算单位为空、不存在、或不是最低级！", CardField::Unit},
      {[](SlipCardState& s) { s.payer = "0009"; }, "未选择有效的付款账户！", CardField::Payer},
      {[](SlipCardState& s) { s.payee.clear(); }, "未选择有效的收款账户！", CardField::Payee},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // A new valid state for each case, so changes do not add up.
    SlipCardState form = Valid();
    c.change(form);
    ui_.Clear();
    const qvtreasury::SlipCardResult r = qvtreasury::SaveCardSlip(form, db_);
    EXPECT_FALSE(r.saved);
    EXPECT_EQ(ui_.OnlyMessage(), c.message);
    EXPECT_EQ(r.focus, c.focus);
    // Checked after each refusal, so the case that left a slip behind is the one named in the
    // trace.
    EXPECT_EQ(Slips(), "");
  }
}

TEST_F(SlipCardSaveTest, ASlipIsStoredWithThePayeesMethodAndThePrintQuestionComesAfter) {
  SlipCardState form = Valid();
  // The smallest amount accepted, just above the 0.0009 refused in the other test.
  form.amount = 0.001;
  form.printOnSave = true;
  std::vector<std::string> printed;
  // The answer has to be queued before the save, which asks the question while it runs.
  ui_.QueueAnswer(Answer::No);
  qvtreasury::SlipCardResult r =
      qvtreasury::SaveCardSlip(form, db_, [&](const std::string& dh) { printed.push_back(dh); });
  EXPECT_TRUE(r.saved);
  EXPECT_EQ(ui_.OnlyMessage(), "要套打银行凭证吗？");
  EXPECT_TRUE(printed.empty());
  // The kind 2 comes from payee account 0002 and is not part of the form state. The typed values
  // are stored padded: number 1 as 00001, and month 3 with day 15 as 20260315 and TT 03.
  EXPECT_EQ(Rows("Select Fs,DH,T,TT,MNO0,MNO1,OPNO0 From YsMoney"), "2|00001|20260315|03|0001|0002|101");

  // Replacing it: the old slip goes, the new amount stays; Yes prints.
  form.isNew = false;
  // With isNew off, the loaded number tells the save which slip to replace. A single row with 700
  // at the end shows that the old one did not stay beside it.
  form.loadedNumber = "00001";
  form.amount = 700;
  ui_.Clear();
  ui_.QueueAnswer(Answer::Yes);
  r = qvtreasury::SaveCardSlip(form, db_, [&](const std::string& dh) { printed.push_back(dh); });
  EXPECT_TRUE(r.saved);
  EXPECT_EQ(printed, (std::vector<std::string>{"00001"}));
  EXPECT_EQ(Rows("Select DH,My From YsMoney"), "00001|700");
}

// Repeats the valid state in a ywd year file, where the budget code's first digit is not tied to
// the expense account.
class SlipCardSaveYwdTest : public SlipCardSaveTest {
 protected:
  SlipCardSaveYwdTest() : SlipCardSaveTest("ywd") {}
};

TEST_F(SlipCardSaveYwdTest, AnyBudgetDigitPassesInTheExtraBudgetaryForm) {
  SlipCardState form = Valid();
  form.codes[0] = "4201";
  ui_.Clear();
  const qvtreasury::SlipCardResult r = qvtreasury::SaveCardSlip(form, db_);
  // The digit check is passed; the next check finds no such budget account.
  EXPECT_FALSE(r.saved);
  EXPECT_EQ(r.message, "预算科目不存在、或不是最低级！");
}

}  // namespace
}  // namespace trtest
