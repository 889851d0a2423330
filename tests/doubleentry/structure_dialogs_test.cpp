// Account structures, the conversion dialog and the open dialog of multi-dimensional
// accounts.

#include "doubleentry/md_sub_open_logic.h"
#include "doubleentry/sub_account_conversion_logic.h"
#include "doubleentry/sub_account_structure_logic.h"
#include "table_fixture.h"

namespace detest {
namespace {

// Account 601 starts with OP '0' and no groups, that is, without a structure. Tests either give it
// one through the dialog logic or use it as an account to be refused. Account and Summary read
// back the two places a structure is stored: the Subt row and the summary mapping in SysCsTab
// under Cs 9138.
class Structures : public TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    db_.Execute("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
                "Values('601','收入',1,'0','0','','0',0,0,'','','','','')");
    AddItems({{"001", "甲"}, {"101", "一"}, {"201", "二"}});
  }
  std::string Account(const std::string& code) {
    return Rows(db_, "Select OP,DLF,K0,K1,K2,K3,K4 From Subt Where KNO=?", {code});
  }
  std::string Summary() { return Rows(db_, "Select CsNa,CsVal From SysCsTab Where Cs=9138"); }
};

TEST_F(Structures, PositionsAndGroupsAreChecked) {
  // The groups are list indexes, not digits: 0 is the blank entry and n is group n - 1. In the
  // fifth dimension 1 means group 9, the units.
  struct Case {
    std::array<std::string, 5> positions;
    std::array<int, 5> groups;
    std::string message;
    int dimension;
  } cases[] = {
      {{"1", "2", "2", "4", "5"}, {1, 2, 0, 0, 0}, "子目位置序数重复，请返回修改！", 1},
      {{"5", "2", "3", "4", "5"}, {1, 0, 0, 0, 0}, "子目位置序数5被固定用作单位，请返回修改！", 0},
      {{"0", "2", "3", "4", "5"}, {1, 0, 0, 0, 0}, "子目位置序数超界，请返回修改！", 0},
      {{"1", "6", "3", "4", "5"}, {1, 0, 0, 0, 0}, "子目位置序数超界，请返回修改！", 1},
      {{"1", "2", "3", "4", "5"}, {0, 0, 0, 0, 0}, "应至少选择一组子目组合！", 0},
      {{"1", "2", "3", "4", "5"}, {1, 2, 0, 0, 0}, "子目中只能有一个是按数量金额核算的！", 0},
  };
  // These two rows mark groups 0 and 1 as kept by quantity and amount. The last case picks both,
  // indexes 1 and 2, and is refused for that.
  db_.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9011,0,'甲组','1')");
  db_.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9011,1,'乙组','1')");
  const std::string before = Snapshot(db_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    ui_.Clear();
    qvde::SubAccountAssignLogic assign(db_, true, "601");
    assign.Start();
    assign.positions = c.positions;
    assign.groupIndex = c.groups;
    EXPECT_FALSE(assign.Save());
    EXPECT_EQ(ui_.OnlyMessage(), c.message);
    // Counted from 0. With position 2 given twice, in the second and third dimension, it is 1, the
    // first of the pair.
    EXPECT_EQ(assign.FocusDimension(), c.dimension);
  }
  // Save checks the account itself; Start was not called here.
  qvde::SubAccountAssignLogic noAccount(db_, true, "");
  EXPECT_FALSE(noAccount.Save());
  EXPECT_EQ(ui_.LastMessage(), "应指定一个存在的会计科目！");
  EXPECT_EQ(Snapshot(db_), before);
}

TEST_F(Structures, AssignWritesTheStructureAndTheSummaryAccount) {
  qvde::SubAccountAssignLogic assign(db_, true, "601");
  assign.Start();
  EXPECT_EQ(assign.Caption(), "将某一会计科目指定成多维子目核算...");
  EXPECT_EQ(assign.AccountName(), "收入");
  // Index 1 is group 0, index 3 is group 2, and index 1 in the fifth place is 9. With credit
  // stored as DLF -1 the row reads a|-1|0|2|||9.
  assign.groupIndex = {1, 3, 0, 0, 1};
  assign.credit = true;
  ASSERT_TRUE(assign.Save());
  EXPECT_EQ(Account("601"), "a|-1|0|2|||9");
  EXPECT_EQ(Summary(), "");  // no summary-set account, no row

  auto rows = qvde::ListStructures(db_);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].structure, "0、2、9单位");
  EXPECT_EQ(rows[0].direction, "贷");

  qvde::SubAccountAssignLogic modify(db_, false, "601");
  modify.Start();
  EXPECT_EQ(modify.Caption(), "修改子目结构...");
  EXPECT_EQ(modify.groupIndex, (std::array<int, 5>{1, 3, 0, 0, 1}));
  EXPECT_TRUE(modify.GroupEditable());
  modify.groupIndex = {1, 0, 0, 0, 0};
  // A summary account given here is what creates the row under Cs 9138; without one no row is
  // written.
  modify.summaryAccount = "6001";
  ASSERT_TRUE(modify.Save());
  // DLF is still -1 though credit is not set on this object, because Start loaded it from the
  // account.
  EXPECT_EQ(Account("601"), "a|-1|0||||");
  EXPECT_EQ(Summary(), "601|6001");
  EXPECT_EQ(qvde::ListStructures(db_)[0].structure, "0");

  // Deleting removes the summary mapping along with the structure, so no row is left for an
  // account that lost its dimensions.
  ASSERT_TRUE(qvde::DeleteStructure("601", db_));
  EXPECT_EQ(Summary(), "");
  EXPECT_TRUE(qvde::ListStructures(db_).empty());
}

TEST_F(Structures, PostingsKeepTheGroupsAndMayOnlyBeReordered) {
  AddAccount("501", {"0", "1", "", "", ""});
  db_.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9138,0,'501','5001')");
  qvde::SubAccountAssignLogic gained(db_, false, "501");
  // Start notes whether the account has postings. The one added next makes that out of date, and
  // Save refuses instead of changing a structure that rows now depend on.
  gained.Start();
  EXPECT_FALSE(gained.HadPostings());
  AddPosting("001", "101");
  const std::string before = Snapshot(db_);
  EXPECT_FALSE(gained.Save());
  EXPECT_EQ(ui_.OnlyMessage(), "账簿记录出现了变化，不能修改！");
  // An account with postings cannot lose its structure, since their codes would no longer belong
  // to any dimension.
  EXPECT_FALSE(qvde::DeleteStructure("501", db_));
  EXPECT_EQ(Snapshot(db_), before);

  qvde::SubAccountAssignLogic swap(db_, false, "501");
  swap.Start();
  ASSERT_TRUE(swap.HadPostings());
  EXPECT_FALSE(swap.GroupEditable());
  EXPECT_TRUE(swap.PositionEditable(0));
  // The fifth position is reserved for units, so it stays fixed even while the others may be
  // reordered.
  EXPECT_FALSE(swap.PositionEditable(4));
  swap.positions = {"2", "1", "3", "4", "5"};
  // A failing reorder leaves everything as it was.
  db_.ExecNative("Create Trigger PmRefuses Before Update On PM Begin Select Raise(Abort, 'refused'); End");
  const std::string unchanged = Snapshot(db_);
  // Here the database error reaches the caller as an exception. The account row and the postings
  // must both be as before, so the changes have to be undone together.
  EXPECT_THROW((void)swap.Save(), CQvDbException);
  EXPECT_EQ(Snapshot(db_), unchanged);
  db_.ExecNative("Drop Trigger PmRefuses");

  // The same object can be saved again once the cause is gone.
  ASSERT_TRUE(swap.Save());
  EXPECT_EQ(Account("501"), "a|1|1|0|||");
  // The codes in the postings move together with the account's groups; otherwise each code's first
  // digit would no longer match its dimension.
  EXPECT_EQ(PostingCodes(), "101|001");
  EXPECT_EQ(Summary(), "501|5001");
}

TEST_F(Structures, TheConversionDialogEnablesByMode) {
  AddAccount("501", {"0", "", "", "", ""});
  qvde::SubAccountConversionLogic convert(db_, qvde::ConversionMode::Convert);
  EXPECT_EQ(convert.Caption(), "将会计科目的子目多维子目化");
  EXPECT_EQ(convert.GroupEntries(4), (std::vector<std::string>{"", "9单位"}));
  // The blank entry and groups 0 to 8; group 9 is offered in the fifth dimension alone.
  EXPECT_EQ(convert.GroupEntries(0).size(), 10u);
  convert.accountCode = "501";
  convert.Refresh();
  EXPECT_EQ(convert.groupIndex[0], 1);
  // Converting fills a dimension that is still free, so the one 501 already uses can be neither
  // checked nor changed.
  EXPECT_FALSE(convert.CheckEnabled(0));
  EXPECT_FALSE(convert.ComboEnabled(0));
  EXPECT_TRUE(convert.CheckEnabled(1));
  EXPECT_FALSE(convert.Run());
  EXPECT_EQ(ui_.OnlyMessage(), "应指定子目！");
  convert.SetChecked(1, true);
  convert.SetChecked(2, true);
  // Checking one dimension clears the one checked before, so a run works on a single dimension.
  EXPECT_EQ(convert.checked, (std::array<bool, 5>{false, false, true, false, false}));
  ui_.Clear();
  EXPECT_FALSE(convert.Run());
  EXPECT_EQ(ui_.OnlyMessage(), "未指定科目组！");
  EXPECT_EQ(convert.FocusDimension(), 2);
  // The code is changed without Refresh, so Run must look the account up again by itself.
  convert.accountCode = "999";
  ui_.Clear();
  EXPECT_FALSE(convert.Run());
  EXPECT_EQ(ui_.OnlyMessage(), "应指定一个存在的会计科目！");

  // Cancelling is the reverse of converting: it offers the dimensions in use, and none for an
  // account without a structure.
  qvde::SubAccountConversionLogic cancel(db_, qvde::ConversionMode::Cancel);
  cancel.accountCode = "601";  // not multi-dimensional
  cancel.Refresh();
  for (int i = 0; i < 5; ++i) {
    EXPECT_FALSE(cancel.CheckEnabled(i));
    EXPECT_FALSE(cancel.ComboEnabled(i));
  }
  cancel.accountCode = "501";
  cancel.Refresh();
  EXPECT_TRUE(cancel.CheckEnabled(0));
  EXPECT_FALSE(cancel.CheckEnabled(1));
}

TEST_F(Structures, TheOpenDialogChecksItsVariant) {
  AddAccount("501", {"0", "1", "", "", ""});
  qvde::OpeningBalanceWizardLogic wizard(db_);
  // An account that cannot be opened is named with what it is.
  const std::pair<std::string, std::string> refused[] = {{"", "未指定会计科目！"},
                                                         {"601", "会计科目“601”不按多维子目核算！"},
                                                         {"999", "会计科目“999”不存在！"}};
  for (const auto& [code, message] : refused) {
    ui_.Clear();
    wizard.accountCode = code;
    wizard.RefreshAccount();
    EXPECT_FALSE(wizard.Save()) << code;
    EXPECT_EQ(ui_.OnlyMessage(), message);
  }
  wizard.accountCode = "501";
  wizard.RefreshAccount();
  // One entry per dimension in use, with its index in brackets, then the group digit and name.
  // Groups without a name row appear as 未命名.
  EXPECT_EQ(wizard.ColumnEntries(), (std::vector<std::string>{"(0)0.未命名", "(1)1.未命名"}));
  EXPECT_EQ(wizard.DimensionLabel(0), "&1.第一子目：");
  EXPECT_EQ(wizard.DimensionLabel(4), "&5.单    位：");
  ui_.Clear();
  EXPECT_FALSE(wizard.Save());
  EXPECT_EQ(ui_.OnlyMessage(), "未选择栏模式！");
  // The column dimension is spread over the table's columns, so it takes no code, and its field is
  // switched off.
  wizard.ChooseColumn(0);
  EXPECT_FALSE(wizard.CodeEnabled(0));
  EXPECT_TRUE(wizard.CodeEnabled(1));
  // Codes are typed without the group digit: 09 stands for 109, which does not exist, and 01 for
  // 101.
  wizard.codeTexts[1] = "09";
  ui_.Clear();
  EXPECT_FALSE(wizard.Save());
  EXPECT_EQ(ui_.OnlyMessage(), "第2子目的科目应为某一最低级科目!");
  wizard.codeTexts[1] = "01";
  ASSERT_TRUE(wizard.Save());
  EXPECT_EQ(wizard.Items(), (std::array<std::string, 5>{"", "101", "", "", ""}));
  // The start code is the group digit of the column dimension, here 0.
  EXPECT_EQ(wizard.TableStartCode(), "0");
  // A dimension the account does not use.
  wizard.codeTexts[0] = "01";
  // Also counted from 0: 2 is the third dimension, which 501 leaves empty.
  wizard.chosenDimension = 2;
  ui_.Clear();
  EXPECT_FALSE(wizard.Save());
  EXPECT_EQ(ui_.OnlyMessage(), "该会计科目不按第3位子目核算!");

  qvde::MdSubLedgerOpenLogic ledger(db_);
  ledger.accountCode = "501";
  ledger.RefreshAccount();
  ui_.Clear();
  EXPECT_FALSE(ledger.Save());  // no column mode needed without "多栏账"
  EXPECT_EQ(ui_.OnlyMessage(), "未指定起始月!");
  // Months are indexes from 0, so 0 to 11 is the whole year and the end is shown as 12.
  ledger.startMonth = 0;
  ledger.endMonth = 11;
  ASSERT_TRUE(ledger.Save());
  EXPECT_EQ(ledger.EndMonthText(), "12");
  // With several columns the ledger needs a column dimension too, and the save that passed above
  // is now refused.
  ledger.multiColumn = true;
  ui_.Clear();
  EXPECT_FALSE(ledger.Save());
  EXPECT_EQ(ui_.OnlyMessage(), "未选择栏模式！");
}

}  // namespace
}  // namespace detest
