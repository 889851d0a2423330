// The chart of accounts kept level by level: proposals and codes of new accounts, opening
// balances and their totals, properties, and pasting accounts from another year file.
#include <gtest/gtest.h>

#include "accounting/chart_texts.h"
#include "accounting/opening_balance.h"
#include "chart_fixture.h"
#include "foundation/lists/list_commands.h"

namespace acctest {

using qvacc::AccountChartSettings;
using qvacc::AccountEditLogic;
using qvacc::AccountPropertiesLogic;
using qvacc::Tri;


TEST(AccountDialogsTexts, OwnCodesAndNumberTexts) {
  // Only the leading digits count and leading zeros go, so "12ab" gives "12" and "0" gives
  // nothing. The 25-digit code must come back whole, which a 64-bit number could not hold.
  const std::pair<const char*, const char*> codes[] = {
      {"007", "7"}, {"0", ""}, {"", ""}, {"12ab", "12"}, {"0000000000000000000000012", "12"},
      {"1234567890123456789012345", "1234567890123456789012345"}};
  for (const auto& [typed, stored] : codes) EXPECT_EQ(AccountEditLogic::NormaliseOwnCode(typed), stored) << typed;
  // The price is amount over quantity, 25 / 10, with two decimals at least; 10 / 3 stops at four.
  // A zero quantity gives an empty text instead of a division.
  EXPECT_EQ(qvacc::AccountPriceText(10, 25), "2.50");
  EXPECT_EQ(qvacc::AccountPriceText(3, 10), "3.3333");
  EXPECT_EQ(qvacc::AccountPriceText(0, 25), "");
  EXPECT_EQ(qvacc::AccountPriceText(-2, 4), "");  // opposite signs
  EXPECT_EQ(qvacc::TrimmedDecimals(2.5, 0, 4), "2.5");
  EXPECT_EQ(qvacc::TrimmedDecimals(3, 0, 4), "3");
}

TEST_F(AccountDialogs, NewAccountsProposeTheNextOwnCode) {
  // The gap at 3 and 4 is deliberate: the proposal is one past the greatest own code, 5 + 1 = 6,
  // and not the first free one.
  for (const char* code : {"1001-1", "1001-2", "1001-5"}) AddAccount(code);
  TestChart& chart = ChartInside("1001", false);
  AccountEditLogic underParent(1, db_, "1001", "", true, false, 1);
  ASSERT_TRUE(underParent.Init());
  EXPECT_EQ(underParent.ownCode, "6");
  // A whole code has room for 25 bytes and the prefix "1001-" takes 5 of them, which leaves 20.
  EXPECT_EQ(underParent.LongestOwnCode(), 20);
  AccountEditLogic underLeaf(1, db_, "2001", "", true, false, 1);
  ASSERT_TRUE(underLeaf.Init());
  EXPECT_EQ(underLeaf.ownCode, "1");
  // Own codes far beyond 64 bits are compared exactly; a proposal too long becomes nines.
  AddAccount("1001-99999999999999999999");
  // The greatest own code is now twenty nines, and one more needs 21 digits. A width of 20
  // therefore holds the proposal at nines, while a width of 21 gives the exact sum.
  EXPECT_EQ(AccountEditLogic::ProposeOwnCode(db_, "Subt", "1001-", 20), "99999999999999999999");
  EXPECT_EQ(AccountEditLogic::ProposeOwnCode(db_, "Subt", "1001-", 21), "100000000000000000000");

  // "007" is stored as 7; "0" and "" are refused before anything is written.
  const std::string before = Rows(db_, "Select Rtrim(KNO) From Subt Order By KNO");
  for (const char* typed : {"0", ""}) {
    // The callback plays the part of the edit dialog that New opens. Its expectations run only if
    // it is called; the message checked after New shows that Save was reached.
    chart.edit = [&](AccountEditLogic& e) {
      e.ownCode = typed;
      e.name = "零";
      EXPECT_FALSE(e.Save());
      EXPECT_EQ(e.FocusControl(), qvacc::kEditOwnCode);
      return false;
    };
    ui_.Clear();
    chart.New();
    EXPECT_EQ(ui_.OnlyMessage(), "账户代码不能为空值或小于1！");
  }
  EXPECT_EQ(Rows(db_, "Select Rtrim(KNO) From Subt Order By KNO"), before);
  chart.edit = [](AccountEditLogic& e) {
    e.ownCode = "007";
    // The quote, the format specifier and the tab must pass as plain data through the SQL
    // statement, the list row and the log line, each of which is compared below.
    e.name = "名称\"%s\t";
    return e.Save();
  };
  chart.New();
  // CLAS holds the level of the code, 2 for 1001-7.
  EXPECT_EQ(Rows(db_, "Select NA,CLAS,OP,FZ,DL,DLF,DLW From Subt Where KNO='1001-7'"), "名称\"%s\t|2|0|0|0|0|0");
  EXPECT_EQ(chart.Row("1001-7"), "1001-7|名称\"%s\t||||");
  EXPECT_EQ(LogRows().back(), "100 增加科目：名称\"%s\t(1001-7)");
}

TEST_F(AccountDialogs, LongNamesAndCodesAreRefusedBeforeAnyWrite) {
  // The snapshot is compared after both refusals, so a partial write by either of them would show.
  const std::string before = Snapshot(db_);
  AccountEditLogic name(1, db_, "", "", true, false, 1);
  ASSERT_TRUE(name.Init());
  name.ownCode = "3001";
  name.name = std::string(31, 'a');
  EXPECT_FALSE(name.Save());
  // The prefix "1002-01-" takes 8 bytes, so 18 digits make 26, one more than a code may have.
  AccountEditLogic code(1, db_, "1002-01", "", true, false, 1);
  ASSERT_TRUE(code.Init());
  code.ownCode = "123456789012345678";  // 26 bytes with its prefix
  code.name = "长";
  EXPECT_FALSE(code.Save());
  EXPECT_EQ(Snapshot(db_), before);
  // The messages are not cleared in between: each refusal must have shown exactly one.
  EXPECT_EQ(ui_.shown.size(), 2u);
}

TEST_F(AccountDialogs, OpeningBalancesAndTheirTotals) {
  AddAccount("1001-1");
  AddAccount("1001-2");
  TestChart& chart = ChartInside("1001", true);
  // Open on a leaf edits its balance.
  for (auto [code, direction, amount] : {std::tuple{"1001-1", 1, "100"}, std::tuple{"1001-2", -1, "40"}}) {
    chart.Select({code});
    // The init-captures copy the structured bindings, which a lambda could not capture by name
    // before C++20.
    chart.edit = [&, direction = direction, amount = amount](AccountEditLogic& e) {
      EXPECT_EQ(e.Layout(), qvacc::BalanceLayout::AmountOnly);
      EXPECT_EQ(e.Caption(), "修改账户代码、名称和期初数...");
      EXPECT_EQ(e.FocusControl(), qvacc::kEditAmount);
      e.amount = amount;
      e.direction = direction;
      return e.Save();
    };
    chart.RunCommand(qvlist::kCmdOpen);
  }
  // Each entry reads code, direction, amount, quantity.
  EXPECT_EQ(Opening(), "1001-1|1|100|0;1001-2|-1|40|0");
  EXPECT_EQ(chart.Row("1001-1"), "1001-1|科目1001-1|||借|100.00");
  EXPECT_EQ(chart.Row("1001-2"), "1001-2|科目1001-2|||贷|40.00");
  // Total 0 is the debit sum, 1 the credit sum and 2 their difference, 100 - 40 = 60.
  EXPECT_EQ(chart.TotalText(0), "100.00");
  EXPECT_EQ(chart.TotalText(1), "40.00");
  EXPECT_EQ(chart.TotalText(2), "60.00");
  EXPECT_EQ(chart.lastDirection, -1);
  // Back at the top, 1001 sums its sub-accounts.
  chart.BackOrClose();
  EXPECT_EQ(chart.Row("1001"), "1001|科目1001|||借|60.00");
  EXPECT_EQ(chart.ended, -1);
  // An ended value of -1 means the chart is still open. The first call only went up a level; this
  // one, at the top, closes the chart with 0.
  chart.BackOrClose();
  EXPECT_EQ(chart.ended, 0);

  // Without a calendar the old line stays and the user is told.
  db_.Execute("Delete From SysCsTab Where Cs=4");
  AccountEditLogic e(1, db_, "1001", "1001-1", false, true, 1);
  ASSERT_TRUE(e.Init());
  EXPECT_EQ(e.amount, "100.00");
  e.amount = "90";
  ui_.Clear();
  // Save succeeds although the 90 is not written, so the message is the only sign that the balance
  // stayed at 100.
  EXPECT_TRUE(e.Save());
  EXPECT_EQ(ui_.OnlyMessage(), qvacc::kNoCalendarMessage);
  EXPECT_EQ(Opening(), "1001-1|1|100|0;1001-2|-1|40|0");
}

TEST_F(AccountDialogs, QuantityAccountsFillPriceAndAmount) {
  AddAccount("1003");
  // FZ '1' makes the account keep quantities, and FZN then holds the unit's name.
  db_.Execute("Update Subt Set FZ='1',FZN='吨' Where KNO='1003'");
  AccountEditLogic e(1, db_, "", "1003", false, true, 1);
  ASSERT_TRUE(e.Init());
  EXPECT_EQ(e.Layout(), qvacc::BalanceLayout::QuantityPriceAmount);
  EXPECT_EQ(e.UnitLabel(), "吨");
  EXPECT_EQ(e.FocusControl(), qvacc::kEditQuantity);
  e.quantity = "10";
  e.amount = "25";
  // Entering the price field works the price out from the other two, 25 / 10 = 2.5.
  e.OnEnterPrice();
  EXPECT_EQ(e.price, "2.5");
  e.quantity = "4";
  e.price = "1.5";
  // The amount must be empty here, because entering its field fills it only then: 4 × 1.5 = 6.00.
  // With the price at 9 below, a recalculation would give 36.
  e.amount.clear();
  e.OnEnterAmount();
  EXPECT_EQ(e.amount, "6.00");
  // A typed amount stays; figures beyond the fields' width are refused.
  e.price = "9";
  e.OnEnterAmount();
  EXPECT_EQ(e.amount, "6.00");
  e.amount = "12345678901234567";
  EXPECT_FALSE(e.Save());
  EXPECT_EQ(e.FocusControl(), qvacc::kEditAmount);
  EXPECT_EQ(Opening(), "");
  e.amount = "6";
  EXPECT_TRUE(e.Save());
  // The refused save above wrote nothing; this line comes from the second save alone, with amount
  // 6 and quantity 4.
  EXPECT_EQ(Opening(), "1003|1|6|4");
  // An account with sub-accounts shows no balance fields.
  AccountEditLogic parent(1, db_, "", "1002", false, true, 1);
  ASSERT_TRUE(parent.Init());
  EXPECT_EQ(parent.Layout(), qvacc::BalanceLayout::None);
  EXPECT_EQ(parent.Caption(), "修改账户代码和名称...");
}

TEST_F(AccountDialogs, AddingInsideALevelWritesTheOpeningLine) {
  AddAccount("1001-1");
  AddAccount("1001-2");
  // The balances are written without the dialog; the quantity (0) comes before the amount, the
  // reverse of the order in Opening().
  ASSERT_EQ(COpeningBalance().Write("1001-1", 1, 0, 100, db_), 1);
  ASSERT_EQ(COpeningBalance().Write("1001-2", -1, 0, 40, db_), 1);
  TestChart& chart = ChartInside("1001", true);
  EXPECT_EQ(chart.TotalText(2), "60.00");
  // The selection matters: 1001-2 has a credit balance, and the new account is offered that side.
  chart.Select({"1001-2"});
  chart.edit = [](AccountEditLogic& e) {
    EXPECT_EQ(e.ownCode, "3");
    EXPECT_EQ(e.Layout(), qvacc::BalanceLayout::AmountOnly);
    // Nothing of the selected account is proposed but the side of its balance.
    EXPECT_EQ(e.name, "");
    EXPECT_EQ(e.amount, "0.00");
    EXPECT_EQ(e.direction, -1);
    e.name = "新";
    e.amount = "25.00";
    e.direction = 1;
    return e.Save();
  };
  chart.New();
  // F is the side, MY the amount and NU the quantity of the opening line.
  EXPECT_EQ(Rows(db_, "Select F,MY,NU,Rtrim(MRY),TT From P0 Where KNO='1001-3'"), "1|25|0|期 初 余 额|01");
  // The new debit of 25 raises 100 to 125, the credit stays 40, and the difference becomes 85.
  EXPECT_EQ(chart.TotalText(0), "125.00");
  EXPECT_EQ(chart.TotalText(1), "40.00");
  EXPECT_EQ(chart.TotalText(2), "85.00");
  EXPECT_EQ(LogRows().back(), "101 录入科目新(1001-3)的期初余额：25.00");
}

TEST_F(AccountDialogs, WhereSubAccountsMayGrowAndQueryMonths) {
  AddAccount("1003");
  AddAccount("1004", "a");
  db_.Execute("Update Subt Set FZ='1' Where KNO='1003'");
  const std::string longest = "1001-01-01-01-01-01-01-01";  // 25 bytes
  ASSERT_EQ(longest.size(), 25u);
  db_.Execute("Insert Into Subt(KNO,NA,CLAS,OP,FZ) Values(?,'长',8,'0','0')", {longest});
  TestChart& chart = Chart(false);
  // Each refusal has its own cause: 1003 keeps quantities, 1004 has OP 'a', the longest code
  // leaves no room for a suffix, and 9999 does not exist. Of the two allowed, 1002 already has a
  // sub-account and 2001 has none.
  const std::pair<std::string, bool> cases[] = {
      {"1003", false}, {"1004", false}, {longest, false}, {"1002", true}, {"2001", true}, {"9999", false}};
  for (const auto& [code, may] : cases) EXPECT_EQ(chart.CanAddChildCode(code), may) << code;

  AccountChartSettings q;
  q.query = true;
  q.openingBalances = true;  // ignored in query mode
  TestChart query(&db_, q);
  query.periodText = "20260112";
  query.Initialise();
  EXPECT_EQ(query.Mode(), qvacc::ChartMode::Query);
  EXPECT_EQ(query.PeriodLabel(), "查询时间：2026 年");
  // One row for each check: the start month's range, the end month's range, their order, and a
  // valid pair with an empty message.
  const std::tuple<const char*, const char*, const char*> months[] = {
      {"0", "12", "起始月份必须在1～12之内，请重输！"},
      {"3", "13", "终止月份必须在1～12之内，请重输！"},
      {"5", "4", "终止月份不得小于起始月份，请重输！"},
      {"3", "12", ""}};
  for (const auto& [start, end, message] : months) {
    ui_.Clear();
    // Reset in every round, so that -1 afterwards proves a refusal left the chart open and 1
    // proves it closed with OK.
    query.ended = -1;
    query.startMonth = start;
    query.endMonth = end;
    query.Select({"1002"});
    query.CloseOk();
    EXPECT_EQ(ui_.shown.empty() ? "" : ui_.OnlyMessage(), message);
    EXPECT_EQ(query.ended, *message ? -1 : 1);
  }
  // Accepting the months pads them to two digits: "3" becomes "03".
  EXPECT_EQ(query.startMonth, "03");
  EXPECT_EQ(query.endMonth, "12");
  EXPECT_EQ(query.selectedCodes, std::vector<std::string>{"1002"});
  // The multi-column box shows for an account with sub-accounts in query mode.
  query.Settings().multiColumn = 1;
  auto state = query.RefreshMultiColumnOptions();
  EXPECT_TRUE(state.showOptions);
  EXPECT_EQ(state.height, qvacc::ChartHeight::Full);
  // 2001 has no sub-accounts, so the chart takes the middle height.
  query.Select({"2001"});
  EXPECT_EQ(query.RefreshMultiColumnOptions().height, qvacc::ChartHeight::Middle);
}

TEST_F(AccountDialogs, WithoutTheRightTheChartIsOnlyBrowsed) {
  app_->SetRightsText("0109");
  TestChart& chart = Chart(false);
  chart.Select({"1001"});
  // Every command that would change the chart is refused under these rights, while going forward
  // into the level of 1002 stays allowed below.
  for (int command : {qvlist::kCmdNew, qvlist::kCmdModify, qvlist::kCmdDelete, qvacc::kCmdAccountProperties,
                      qvlist::kCmdCut, qvlist::kCmdPaste})
    EXPECT_FALSE(chart.IsCodeListCommandAllowed(command)) << command;
  std::string code = "1001";
  // Calling the edit directly must fail too, not only the command that leads to it.
  EXPECT_FALSE(chart.EditCode(code, false));
  chart.Select({"1002"});
  EXPECT_TRUE(chart.IsCodeListCommandAllowed(qvlist::kCmdForward));
  // While picking, Open on a leaf chooses the account and closes the chart with 1; it does not
  // edit.
  chart.picking = true;
  chart.Select({"2001"});
  chart.RunCommand(qvlist::kCmdOpen);
  EXPECT_EQ(chart.ended, 1);
  EXPECT_EQ(chart.CurrentCode(), "2001");
}

TEST_F(AccountDialogs, PropertiesOfSeveralAccountsKeepWhatDiffers) {
  AddAccount("1003");
  AddAccount("1004");
  db_.Execute("Insert Into WBT(WNO,NA) Values('1','美元')");
  db_.Execute("Update Subt Set FZ='1',FZN='吨',DL='1' Where KNO='1003'");
  // With FZ '2' the same FZN column holds a currency code, here '1' for the row added to WBT,
  // instead of a unit name.
  db_.Execute("Update Subt Set FZ='2',FZN='1',DL='0' Where KNO='1004'");
  AccountPropertiesLogic both(1, db_, "", {"1003", "1004"});
  ASSERT_TRUE(both.Init());
  // The accounts disagree on FZ, so neither choice is offered, and DL 1 against 0 shows as Mixed.
  // Saving in this state must leave every one of these columns as it was.
  EXPECT_FALSE(both.quantityEnabled);
  EXPECT_FALSE(both.currencyEnabled);
  EXPECT_EQ(both.need, Tri::Mixed);
  EXPECT_EQ(both.Save(), qvacc::PropertiesVerdict::Saved);
  EXPECT_EQ(Rows(db_, "Select Rtrim(KNO),FZ,FZN,DL From Subt Where KNO In ('1003','1004') Order By KNO"),
            "1003|1|吨|1;1004|2|1|0");
  EXPECT_EQ(LogRows().back(), "100 修改科目：1003、1004等的属性。");

  // One account: a unit is required for quantities; the currency is chosen by code.
  AccountPropertiesLogic one(1, db_, "", {"1004"});
  ASSERT_TRUE(one.Init());
  EXPECT_TRUE(one.currency);
  EXPECT_EQ(one.currencyIndex, 0);
  EXPECT_EQ(one.Currencies(), std::vector<std::string>{"1    美元"});
  // Quantity and currency exclude each other, since FZ holds one value. The old currency code does
  // not become the unit, so the save is refused until a unit is typed.
  one.ClickQuantity(true);
  EXPECT_FALSE(one.currency);
  EXPECT_TRUE(one.unitEnabled);
  ui_.Clear();
  EXPECT_EQ(one.Save(), qvacc::PropertiesVerdict::Refused);
  EXPECT_EQ(ui_.OnlyMessage(), "你已设置了数量金额式核算，请确定计量单位。");
  EXPECT_EQ(one.FocusControl(), qvacc::kPropUnit);
  one.unit = "箱";
  EXPECT_EQ(one.Save(), qvacc::PropertiesVerdict::Saved);
  EXPECT_EQ(Rows(db_, "Select FZ,FZN From Subt Where KNO='1004'"), "1|箱");

  // Both now keep quantities: the common FZ is applied, the units stay their own.
  AccountPropertiesLogic again(1, db_, "", {"1003", "1004"});
  ASSERT_TRUE(again.Init());
  EXPECT_TRUE(again.quantity);
  // 吨 and 箱 differ, so the unit shows empty. For several accounts that is no error, as it was for
  // one, and it overwrites neither unit.
  EXPECT_EQ(again.unit, "");
  again.need = Tri::Off;
  EXPECT_EQ(again.Save(), qvacc::PropertiesVerdict::Saved);
  EXPECT_EQ(Rows(db_, "Select Rtrim(KNO),FZ,FZN,DL From Subt Where KNO In ('1003','1004') Order By KNO"),
            "1003|1|吨|0;1004|1|箱|0");

  // A vanished first account ends the dialog.
  AccountPropertiesLogic gone(1, db_, "", {"1003"});
  ASSERT_TRUE(gone.Init());
  // The row goes between Init and Save, so Save has to notice it itself.
  db_.Execute("Delete From Subt Where KNO='1003'");
  ui_.Clear();
  EXPECT_EQ(gone.Save(), qvacc::PropertiesVerdict::Vanished);
  EXPECT_EQ(ui_.OnlyMessage(), "被选择对象已被删除，无法更新设置！");
}

TEST_F(AccountDialogs, MultiColumnParentsListTheirColumns) {
  AddAccount("1002-02");
  // DL on the parent makes it a multi-column account; inside it, the rows show each child's side
  // (DLF) and column width (DLW). The -1 reads as 贷方, and 1002-02 with its defaults as 借方 without
  // a width.
  db_.Execute("Update Subt Set DL='1' Where KNO='1002'");
  db_.Execute("Update Subt Set DLF=-1,DLW=4 Where KNO='1002-01'");
  TestChart& chart = ChartInside("1002", false);
  EXPECT_EQ(chart.ParentText(), "1002  科目1002");
  EXPECT_EQ(chart.CloseButtonText(), "&X.后退");
  EXPECT_EQ(chart.Row("1002-01"), "1002-01|科目1002-01|||贷方|4个汉字");
  EXPECT_EQ(chart.Row("1002-02"), "1002-02|科目1002-02|||借方|");
  chart.Back();
  EXPECT_EQ(chart.Row("1002"), "1002|科目1002||多栏账||");
  // Going back selects the account whose level was left.
  EXPECT_EQ(chart.list.SelectedTexts(), std::vector<std::string>{"1002"});
}

TEST_F(AccountDialogs, CopiesFromAnotherYearResetOnlyTheirOwnDimensions) {
  CQvDatabase& other = Other();
  for (const char* code : {"1001", "1001-1"})
    other.Execute("Insert Into Subt(KNO,NA,CLAS,OP,FZ,DL,DLF,DLW,K0,K1) Values(?,?,?,'a','0','0',0,0,'1','2')",
                  {code, std::string("源") + code, CQvData::CodeLevel(code)});
  // The target must lack 1001, so that the paste creates it together with its sub-account,
  // although only 1001 is on the clipboard.
  db_.Execute("Delete From Subt Where KNO='1001'");
  // This code begins with 1001 but is no sub-account, as it has no dash. It must keep its OP and
  // dimensions while the copies get OP 0 and empty ones.
  AddAccount("10011", "a", "12");
  TestChart& chart = Chart(false);
  PutOnClipboard(520, other.GetName(), {"1001"});
  chart.Paste();
  EXPECT_EQ(Rows(db_, "Select Rtrim(KNO),OP,K0,K1 From Subt Where KNO Like '1001*' Order By KNO"),
            "1001|0||;1001-1|0||;10011|a|1|2");
  EXPECT_EQ(LogRows().back(), "100 复制：科目：1001->1001");
  // Forged lists change nothing and say why.
  const std::string before = Snapshot(db_);
  // Each item breaks the form of an account code differently: further text after a semicolon, a
  // quote, a leading minus.
  for (const std::vector<std::string>& items :
       {std::vector<std::string>{"1;Delete From P0"}, std::vector<std::string>{"1001'"},
        std::vector<std::string>{"-1"}}) {
    ui_.Clear();
    PutOnClipboard(520, other.GetName(), items);
    chart.Paste();
    EXPECT_EQ(ui_.OnlyMessage(), "剪贴板上的内容不是有效的账户代码，不能粘贴！");
  }
  ui_.Clear();
  PutOnClipboard(520, Path("nowhere.bmd"), {"1001"});
  chart.Paste();
  EXPECT_EQ(ui_.OnlyMessage(), "打开源数据库：" + Path("nowhere.bmd") + " 失败！");
  // One comparison covers all four refused pastes, the missing source file included.
  EXPECT_EQ(Snapshot(db_), before);
}

}  // namespace acctest
