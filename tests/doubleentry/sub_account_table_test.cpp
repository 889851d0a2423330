// The sub-account table: levels, picking, level lengths, clipboard, balance mode and the
// unit-data commands.

#include <chrono>
#include <random>

#include "doubleentry/level_lookup.h"
#include "foundation/db/db_files.h"
#include "doubleentry/sub_account_levels.h"
#include "foundation/clipboard_text.h"
#include "foundation/lists/list_clipboard.h"
#include "foundation/lists/list_commands.h"
#include "foundation/lists/paste_source.h"
#include "table_fixture.h"

namespace detest {
namespace {

// Runs the sub-account table through its own commands and checks what it shows against what the
// database holds. A test builds a TestTable, calls Initialise to load the rows, selects codes and
// then confirms, steps forward or runs a command. Answers to questions are queued before the
// command that asks. SetUp gives group 0 two levels and group 1 a single item, so that changes to
// one group can be seen to spare the other. Refused actions are checked by comparing snapshots.
class SubAccountTable : public TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    AddItems({{"001", "甲"}, {"00101", "甲一"}, {"00102", "甲二"}, {"002", "乙"}, {"101", "一组"}});
  }
  // CsN is the level and CsVal its length, so 0|3 reads as three digits for the first level.
  std::string Stored9150() { return Rows(db_, "Select CsN,CsVal From SysCsTab Where Cs=9150 Order By CsN"); }
};

TEST_F(SubAccountTable, StartsAtTheTopOrAtTheInitialCode) {
  TestTable top(db_, 0, "");
  top.Initialise();
  EXPECT_EQ(top.state.group, 0);
  EXPECT_EQ(top.Codes(), "01,02");
  EXPECT_EQ(top.ParentText(), "");
  EXPECT_EQ(top.CloseButtonText(), "&X.关闭");
  // The defaults: two-digit levels 0 to 2, so the top offers 0 to 11.
  ASSERT_EQ(top.LengthChoices().size(), 12u);
  EXPECT_EQ(top.LengthChoices().back(), 11);
  EXPECT_EQ(top.ShownLength(), 2);

  TestTable parent(db_, 1, "001");  // has children: its level below
  parent.Initialise();
  // Shown codes are whole codes without the group digit: 00101 appears as 0101, and the parent 001
  // as (01).
  EXPECT_EQ(parent.Codes(), "0101,0102");
  EXPECT_EQ(parent.ParentText(), "(01)甲");
  EXPECT_EQ(parent.CloseButtonText(), "&X.后退");

  TestTable leaf(db_, 1, "00102");  // a leaf: its own level, selected
  leaf.Initialise();
  EXPECT_EQ(leaf.Codes(), "0101,0102");
  EXPECT_EQ(leaf.list.SelectedTexts(), std::vector<std::string>{"0102"});

  // Close under an item goes up, at the top it cancels.
  leaf.BackOrClose();
  EXPECT_EQ(leaf.Codes(), "01,02");
  EXPECT_EQ(leaf.list.SelectedTexts(), std::vector<std::string>{"01"});
  EXPECT_EQ(leaf.ended, -1);
  leaf.BackOrClose();
  EXPECT_EQ(leaf.ended, 0);
}

TEST_F(SubAccountTable, PickingClosesWithTheCodeWithoutItsGroup) {
  // The initial code is a bare group digit, so the top level of group 1 is listed and 101 shows as
  // 01.
  TestTable picker(db_, 1, "1");
  picker.Initialise();
  picker.Select({"01"});
  picker.OnOk();
  EXPECT_EQ(picker.ended, 1);
  EXPECT_EQ(picker.state.currentCode, "01");
  EXPECT_EQ(picker.state.selectedCodes, std::vector<std::string>{"01"});

  // With a choice list nothing chosen keeps the dialog open and says why.
  TestTable choice(db_, 2, "0");
  choice.state.choiceList = true;
  choice.state.choiceEntries = {"A1 甲", "B2 乙"};
  choice.Initialise();
  choice.Select({"01"});
  ui_.Clear();
  choice.OnOk();
  EXPECT_EQ(choice.ended, -1);
  EXPECT_EQ(ui_.OnlyMessage(), "请在“选择科目”列表中选择科目！");
  // The refusal left the selection in place, so a second OK goes through once an entry is chosen.
  // The entry is cut at the space, B2 乙 becoming B2.
  choice.state.chosenChoice = "B2 乙";
  choice.OnOk();
  EXPECT_EQ(choice.ended, 1);
  EXPECT_EQ(choice.state.chosenChoice, "B2");
}

TEST_F(SubAccountTable, ALevelLengthChangeAsksAndRewrites) {
  // The posting shows that a changed length rewrites the codes in postings together with the
  // items.
  AddPosting("00101");
  TestTable table(db_, 0, "001");  // selected at the top
  table.Initialise();
  // A refusal has to leave the codes as they are, so No is tried before Yes on the same table.
  ui_.QueueAnswer(Answer::No);
  EXPECT_FALSE(table.ChangeLevelLength(3));
  EXPECT_EQ(ui_.OnlyMessage(), "真的要修改多维子目科目代码的长度吗？");
  EXPECT_EQ(Codes(), "001;00101;00102;002;101");

  ui_.QueueAnswer(Answer::Yes);
  // The first level grows from two to three digits, so a zero goes in behind the group digit:
  // 00101 becomes 000101, its second level keeping 01. Group 1 keeps 101.
  EXPECT_TRUE(table.ChangeLevelLength(3));
  EXPECT_EQ(Codes(), "0001;000101;000102;0002;101");
  EXPECT_EQ(PostingCodes(), "000101|");
  EXPECT_EQ(Stored9150(), "0|3");
  EXPECT_EQ(table.Codes(), "001,002");
}

TEST_F(SubAccountTable, AnEmptyNextLevelGetsLengthOneOnlyWithTheRight) {
  AddItems({{"0010101", "末级"}});
  // The run without the right comes first, because the other one stores a level length that would
  // still be there in the next round.
  for (const bool right : {false, true}) {
    SCOPED_TRACE(right);
    app_->SetRightsText(right ? "0111" : "");
    TestTable table(db_, 0, "00101");
    table.Initialise();
    table.Select({"0101"});
    table.Forward();  // into 0101: level 2
    ASSERT_EQ(table.Codes(), "010101");
    table.Select({"010101"});
    const std::string before = Snapshot(db_);
    // Asking whether the code opens writes nothing.
    EXPECT_EQ(table.CanAddChildCode("010101"), right);
    EXPECT_EQ(Snapshot(db_), before);
    // Item 0010101 fills the last level that has a length. With the right, OK gives the level
    // below it length 1, stored as 3|1, and opens it empty; without the right the table stays
    // where it is.
    table.OnOk();
    if (right) {
      EXPECT_EQ(Stored9150(), "3|1");
      EXPECT_EQ(table.ParentText(), "(010101)末级");
      EXPECT_EQ(table.Codes(), "");
    } else {
      EXPECT_EQ(Snapshot(db_), before);
      EXPECT_EQ(table.Codes(), "010101");
    }
  }
}

TEST_F(SubAccountTable, PastesAreCheckedBeforeAnyChange) {
  CQvDatabase other;
  ASSERT_TRUE(CreateDatabase(&other, Path("other.bmd")));
  app_->CreateNewYearFile(other, 2026);
  Module().OpenTables(other);
  AddItems(other, {{"005", "外"}});
  qvlist::YearFilePasteOpener opener([](const std::string&) { return true; });
  // The opener is a local object registered by pointer, so the registration is taken back at the
  // end of the test, before the object goes.
  qvlist::SetPasteSourceOpener(&opener);
  const std::string before = Snapshot(db_);
  // The first two cases are refused with a message: a cut from another file and a cut from group 1
  // into group 0. The other two are dropped silently: 0x1 has a letter, and 0012 has three digits
  // behind its group where two-digit levels need an even number.
  struct Case {
    bool cut;
    std::string file;
    std::vector<std::string> codes;
    std::string message;
  } cases[] = {
      {true, other.GetName(), {"005"}, "不同数据库文件间不能剪切！"},
      {true, db_.GetName(), {"101"}, "不能在不同的子目组间剪切！"},
      {false, db_.GetName(), {"0x1"}, ""},
      {false, db_.GetName(), {"0012"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    ui_.Clear();
    TestTable table(db_, 0, "0");
    table.Initialise();
    ASSERT_TRUE(qvlist::PutClipboardItems(539, c.cut, c.file, c.codes));
    table.RunCommand(qvlist::kCmdPaste);
    if (c.message.empty()) EXPECT_TRUE(ui_.shown.empty());
    else EXPECT_EQ(ui_.OnlyMessage(), c.message);
    EXPECT_EQ(Snapshot(db_), before);
  }
  // A copy from the other file arrives under the current code, keeping its number.
  TestTable table(db_, 0, "002");
  // The table must stand inside 002 before the paste. The pasted 005 then loses its group digit
  // and goes below the parent with its own number, 002 + 05 = 00205.
  table.Initialise();
  table.Select({"02"});
  table.Forward();
  ASSERT_TRUE(qvlist::PutClipboardItems(539, false, other.GetName(), {"005"}));
  table.RunCommand(qvlist::kCmdPaste);
  EXPECT_EQ(Rows(db_, "Select KNO,NA From PRG Where KNO Like '002*' Order By KNO"), "002|乙;00205|外");
  qvlist::SetPasteSourceOpener(nullptr);
  other.Close();
}

TEST_F(SubAccountTable, CopyPutsGroupAndCodeOnTheClipboard) {
  TestTable table(db_, 0, "0");
  table.Initialise();
  // The selection uses the shown codes, but the clipboard gets the group digit too, so a paste can
  // tell which group the items came from.
  table.Select({"01", "02"});
  table.RunCommand(qvlist::kCmdCopy);
  std::vector<std::string> items;
  // Starts as true so that the false below must have come from the clipboard.
  bool cut = true;
  std::string source;
  ASSERT_TRUE(qvlist::TakeClipboardItems(539, items, cut, source));
  EXPECT_FALSE(cut);
  EXPECT_EQ(source, db_.GetName());
  EXPECT_EQ(items, (std::vector<std::string>{"001", "002"}));
}

TEST_F(SubAccountTable, BalanceModeShowsDirectionsAndTheTotal) {
  // This row turns quantities on for group 0, which brings in the columns for quantity and price.
  db_.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9011,0,'材料','1')");
  AddItems({{"003", "丙"}, {"004", "丁"}});
  AddAccount("501", {"0", "", "", "", ""});
  // Debit 100 less credit 130 leaves 30 on the credit side, the total checked below. Item 002
  // shows the price 100 / 4 = 25.00. Item 003 has no amount and 004 no quantity, so their prices
  // stay blank.
  ASSERT_TRUE(SaveBalance("501", {"002", "", "", "", ""}, 1, 100, 4));
  ASSERT_TRUE(SaveBalance("501", {"003", "", "", "", ""}, -1, 0, 2));   // no amount: by the quantity
  ASSERT_TRUE(SaveBalance("501", {"004", "", "", "", ""}, -1, 130, 0));
  TestTable table(db_, 0, "0");
  table.state.balanceAccount = "501";
  table.state.balancePosition = 0;
  table.Initialise();
  std::vector<std::string> headings;
  for (const auto& c : table.Columns()) headings.push_back(c.heading + ":" + std::to_string(c.width));
  EXPECT_EQ(headings, (std::vector<std::string>{"代码:100", "名称:150", "单位:50", "方向:50", "数量:60", "单价:70",
                                                "金额:100"}));
  EXPECT_EQ(table.Row(1), "02|乙||借|4|25.00|100.00");
  EXPECT_EQ(table.Row(2), "03|丙||贷|2||0.00");
  EXPECT_EQ(table.Row(3), "04|丁||贷|||130.00");
  EXPECT_EQ(table.state.totalDirection, "贷");
  EXPECT_EQ(table.state.totalAmount, "30.00");
}

TEST_F(SubAccountTable, UnitDataCommandsNeedAMonthTheRightAndASelection) {
  AddItems({{"901", "一处"}, {"90101", "甲单位"}, {"90102", "乙单位"}, {"902", "二处"}});
  TestTable table(db_, 0, "9", false, true);
  table.Initialise();
  EXPECT_EQ(table.state.monthText.size(), 2u);
  table.list.DeselectAll();
  EXPECT_FALSE(table.IsCommandAllowed(qvde::kCmdDeleteMonthData));
  table.Select({"01"});
  EXPECT_TRUE(table.IsCommandAllowed(qvde::kCmdDeleteMonthData));
  // Without 0141 the backup command is off even though a unit is selected. The right is put back
  // before the data commands run.
  app_->SetRightsText("0111");
  EXPECT_FALSE(table.IsCommandAllowed(qvde::kCmdBackupUnits));
  app_->SetRightsText("0111 0141");

  // Rows loaded from units: JC 1 with the unit in KNO4.
  db_.Execute("Insert Into PM(T,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,F,MY,NU,MK,TT,OPNO,LY,bz,JC) "
              "Values('20260331','0000',1,'','501','','','','','90101',1,5,0,'4','03','','0','0','1')");
  // This April row belongs to another unit under the same 901. Deleting March must spare it, and
  // deleting the year must take it.
  db_.Execute("Insert Into PM(T,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,F,MY,NU,MK,TT,OPNO,LY,bz,JC) "
              "Values('20260430','0000',1,'','501','','','','','90102',1,5,0,'4','04','','0','0','1')");
  // Months count from 0, so 2 is March. 901 gets its mark through the row of 90101 below it, while
  // 902 has no data.
  table.ChangeMonth(2);
  EXPECT_EQ(table.Row(0), "01|一处|√|");
  EXPECT_EQ(table.Row(1), "02|二处||");

  ui_.QueueAnswer(Answer::Yes);
  // Selecting the parent 01 covers the units below it, so the March row of 90101 goes although
  // only 901 was chosen.
  table.Select({"01"});
  table.RunCommand(qvde::kCmdDeleteMonthData);
  EXPECT_EQ(ui_.Texts(), (std::vector<std::string>{"真的要删除被选择单位03月的报入数据吗？", "数据删除完毕！"}));
  EXPECT_EQ(Rows(db_, "Select TT From PM Where JC='1'"), "04");
  ui_.Clear();
  ui_.QueueAnswer(Answer::Yes);
  table.RunCommand(qvde::kCmdDeleteYearData);
  EXPECT_EQ(ui_.shown.at(0).text, "真的要删除被选择单位全年的报入数据吗？");
  EXPECT_EQ(Rows(db_, "Select Count(*) From PM Where JC='1'"), "0");

  // The table puts seven entries in front of those already in the menu, so 剪切 moves from place 0
  // to 7.
  docframe::CommandList menu;
  menu.Append(qvlist::kCmdCut, "剪切");
  table.CustomizeMenu(menu, 0);
  ASSERT_EQ(menu.Count(), 8u);
  EXPECT_EQ(menu.Items()[0].text, "删除当月数据 ...");
  EXPECT_EQ(menu.Items()[5].text, "从备件中恢复单位账套数据");
  EXPECT_EQ(menu.Items()[7].text, "剪切");
}

TEST_F(SubAccountTable, MutatedClipboardTextsPasteNoInvalidCode) {
  const std::string valid = qvlist::BuildClipboardItemsText(false, db_.GetName(), {"001", "00101", "101"});
  const char pool[] = "0123456789\n\t -'%ab\xe5\x89\xaa";
  // The fixed seed repeats the same edits on each run; the deadline ends the loop early on a slow
  // machine.
  std::mt19937 random(539);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  TestTable table(db_, 0, "002");
  table.Initialise();
  for (int round = 0; round < 400 && std::chrono::steady_clock::now() < deadline; ++round) {
    std::string text = valid;
    const int edits = 1 + static_cast<int>(random() % 4);
    // The loop stops once the text is empty, because the remainder by its size would then divide
    // by zero.
    for (int e = 0; e < edits && !text.empty(); ++e) {
      const std::size_t at = random() % text.size();
      switch (random() % 3) {
        // One is taken off sizeof to leave out the closing zero byte of the pool.
        case 0: text[at] = pool[random() % (sizeof pool - 1)]; break;
        case 1: text.erase(at, 1 + random() % 3); break;
        default: text.insert(at, 1, pool[random() % (sizeof pool - 1)]); break;
      }
    }
    ASSERT_TRUE(SetClipboardText(text, 539));
    ui_.Clear();
    // Whatever is pasted stays in the table for the following rounds, so one check of the stored
    // codes at the end covers them all.
    table.RunCommand(qvlist::kCmdPaste);
  }
  const qvde::SubAccountLevels& levels = qvde::CurrentLevels();
  // The added semicolon ends the last code as well, so the loop below does not miss it.
  const std::string codes = Rows(db_, "Select KNO From PRG") + ";";
  for (std::size_t from = 0, to; (to = codes.find(';', from)) != std::string::npos; from = to + 1) {
    const std::string code = codes.substr(from, to - from);
    SCOPED_TRACE(code);
    EXPECT_TRUE(qvde::IsItemCode(code));
    EXPECT_GE(levels.CodeLevel(code), 0);
  }
}

}  // namespace
}  // namespace detest
