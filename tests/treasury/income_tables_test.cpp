// The income tables (收入数据, kind 232): their postings in PM, the save's refusals and
// question, the rows typed into the table and what is stored of them, dialog 933's
// checks and the read-only rules.

#include <gtest/gtest.h>

#include "docframe/doc_template.h"
#include "indicators/dept_budget_hooks.h"
#include "foundation/qv_color.h"
#include "income_fixture.h"
#include "treasury/zb_rpt_data_doc.h"

namespace trtest {
namespace {

using qvtreasury::IncomeSave;
using qvtreasury::IncomeTableKind;

// Exercises the income tables at two depths: the save function is called directly with ready
// postings, and a document is opened, typed into and saved as a user would do it. The fixture
// replaces the opening dialog, so Open sets the answer first and the document then receives it
// while it is being created. Type fills the cells and commits the codes, and Pm() shows what
// reached the table PM. Messages and queued answers go through ui_, so an answer must be queued
// before the save that asks for it.
class IncomeTablesTest : public IncomeTest {
 protected:
  void SetUp() override {
    IncomeTest::SetUp();
    // Stands in for the dialog: it keeps the conditions it was offered in asked_, then either
    // cancels or hands over answer_. It holds this fixture's pointer, which is why TearDown
    // uninstalls it.
    qvtreasury::InstallIncomeDataOpenDialog([this](CQvDatabase&, qvtreasury::IncomeDataChoice& choice) {
      asked_ = choice;
      if (!answer_) return false;
      choice = *answer_;
      return true;
    });
  }
  void TearDown() override {
    // The document is closed while the session and the database still exist; the base TearDown
    // ends them.
    if (doc_ != nullptr) doc_->OnCloseDocument();
    qvtreasury::InstallIncomeDataOpenDialog(nullptr);
    IncomeTest::TearDown();
  }
  // A credit posting as the save expects it for month 05 and unit 92001. A test for another unit
  // must change KNOn[4] itself.
  static CPostingRecord Posting(const std::string& item, double amount) {
    CPostingRecord p;
    p.T = "20260531";
    p.TT = "05";
    p.Cer = qvtreasury::kIncomeTableVoucher;
    p.KNOn[0] = item;
    p.KNOn[4] = "92001";
    p.F = -1;
    p.MY = amount;
    p.Mk = 4;
    p.LY = "0";
    p.bz = "0";
    return p;
  }
  // Sorted by month, JC, unit and item, so expectations do not depend on the order of insertion.
  // The columns print in a different order: month, item, unit, JC, voucher, amount.
  std::string Pm() { return Rows("Select TT,KNO0,KNO4,JC,CER,MY From PM Order By TT,JC,KNO4,KNO0"); }
  CZbRptDataDoc* Open(int kind, const std::string& month, const std::string& unit) {
    // Must be set before the template opens the document, since the dialog is asked during that
    // call.
    answer_ = qvtreasury::IncomeDataChoice{kind, month, unit, ""};
    CQvDocTemplate* t = Treasury().FindTemplateByKind(qvtreasury::kIncomeDataKind);
    if (t == nullptr) return nullptr;
    CFormTemplateEntry entry = *t->FindEntry(0);
    doc_ = dynamic_cast<CZbRptDataDoc*>(t->OpenFormDocument(entry, true, false, false));
    return doc_;
  }
  /// Types the rows (code, amount) into the open table.
  void Type(const std::vector<std::pair<std::string, std::string>>& rows) {
    // The columns are looked up by field, so the typing does not rely on a fixed screen layout.
    const int code = doc_->GetDisplayColumn(CZbRptDataDoc::kCode);
    const int amount = doc_->GetDisplayColumn(CZbRptDataDoc::kAmount);
    // Rows are added but not removed: a second call overwrites from the top and leaves rows beyond
    // its list as they were.
    if (doc_->RowCount() < static_cast<int>(rows.size())) doc_->AppendRows(static_cast<int>(rows.size()) - doc_->RowCount());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const int row = static_cast<int>(i);
      // The text alone does not set the row's item; the commit that follows turns the typed code
      // into a stored one. Its result is ignored because some tests type bad codes on purpose.
      doc_->SetCellText(row, code, docframe::RegionName::TEXT, rows[i].first);
      (void)doc_->CommitItemCode(rows[i].first, row, code);
      doc_->SetCellText(row, amount, docframe::RegionName::TEXT, rows[i].second);
    }
  }

  // Empty means that the dialog is cancelled.
  std::optional<qvtreasury::IncomeDataChoice> answer_;
  qvtreasury::IncomeDataChoice asked_;
  CZbRptDataDoc* doc_ = nullptr;
};

TEST_F(IncomeTablesTest, AClosedMonthRefusesTheSaveAndAnOpenOneReplacesTheTable) {
  AddLowerIncome("05", "0101", "92001", 9);
  const std::string before = Pm();
  // The refused cases come first because they compare PM with its starting state, which the
  // accepted save changes. Month 05 counts as closed once 5 or more months are closed, so 4 lets
  // it through.
  struct Case {
    int closed;
    bool saved;
  } const cases[] = {{5, false}, {6, false}, {4, true}};
  for (const Case& c : cases) {
    CloseMonths(c.closed);
    ui_.Clear();
    const IncomeSave result =
        qvtreasury::SaveIncomePostings(IncomeTableKind::LowerUnit, "05", "92001", {Posting("1101", 4)}, db_);
    EXPECT_EQ(result == IncomeSave::Saved, c.saved) << c.closed;
    if (!c.saved) {
      EXPECT_EQ(ui_.OnlyMessage(), "该会计月已结账！");
      EXPECT_EQ(Pm(), before);
    }
  }
  // The earlier row for 0101 is gone: a save replaces the table of that month and unit and does
  // not add to it.
  EXPECT_EQ(Pm(), "05|1101|92001|1|0 00|4");
}

TEST_F(IncomeTablesTest, ReportedLowerIncomeIsRemovedOnlyAfterYes) {
  // Another unit and another month than the table being saved, yet the ordinary voucher number
  // marks it as reported, and it alone brings up the question.
  AddLowerIncome("03", "0101", "92002", 7, "0001");  // reported by the unit itself
  AddLowerIncome("05", "0101", "92001", 9);
  const std::string before = Pm();
  // Cancel counts as No: both refuse and leave both rows in place.
  for (Answer answer : {Answer::No, Answer::Cancel}) {
    ui_.Clear();
    ui_.QueueAnswer(answer);
    EXPECT_EQ(qvtreasury::SaveIncomePostings(IncomeTableKind::LowerUnit, "05", "92001", {Posting("0101", 1)}, db_),
              IncomeSave::Refused);
    EXPECT_EQ(ui_.OnlyMessage(),
              "下级单位已经报入了收入数据，若要修改，系统将删除所有下级单位已经报入的收入数据！还要坚持修改吗？");
    EXPECT_EQ(Pm(), before);
  }
  // Yes also deletes the row of 92002 in month 03, although the save concerns 92001 in month 05.
  ui_.QueueAnswer(Answer::Yes);
  EXPECT_EQ(qvtreasury::SaveIncomePostings(IncomeTableKind::LowerUnit, "05", "92001", {Posting("0101", 1)}, db_),
            IncomeSave::Saved);
  EXPECT_EQ(Pm(), "05|0101|92001|1|0 00|1") << "every unit's reported income went";
}

TEST_F(IncomeTablesTest, TheUpwardTableTouchesOnlyItsOwnRows) {
  // The rows after the first differ from it in one point each: the month, the JC value or the item
  // group. They must survive the save.
  const auto add = [&](const std::string& month, const std::string& item, const std::string& unit, const char* jc) {
    db_.Execute("Insert Into PM(T,TT,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,OPNO,JC,F,NU,MY,Mk,LY,bz) "
                "Values('20260501',?,'0 00',1,'','',?,'','','',?,'101',?,-1,0,1,'4','0','0')",
                {month, item, unit, std::string(jc)});
  };
  add("05", "2101", "9101", "0");  // the table's row: replaced
  add("04", "2101", "9101", "0");
  add("05", "2101", "9101", "1");
  add("05", "0101", "9101", "0");
  AddLowerIncome("03", "0101", "92002", 7, "0001");  // reported income: no question for this table
  CPostingRecord p = Posting("2102", 6);
  p.KNOn[4] = "9101";
  ui_.Clear();
  // A reported row exists, but that question belongs to the lower-unit table, so no answer is
  // queued here.
  ASSERT_EQ(qvtreasury::SaveIncomePostings(IncomeTableKind::Upward, "05", "9101", {p}, db_), IncomeSave::Saved);
  EXPECT_TRUE(ui_.shown.empty());
  EXPECT_EQ(Pm(),
            "03|0101|92002|1|0001|7;04|2101|9101|0|0 00|1;05|0101|9101|0|0 00|1;05|2102|9101|0|0 00|6;"
            "05|2101|9101|1|0 00|1");
}

TEST_F(IncomeTablesTest, TypedRowsAreStoredWithTheirGroupAndBadCodesAreListed) {
  ASSERT_NE(Open(1, "05", "92001"), nullptr) << ui_.LastMessage();
  EXPECT_EQ(asked_.kind, 0) << "without remembered conditions: kind 0, the calendar month";
  EXPECT_EQ(asked_.month.size(), 2u);
  EXPECT_FALSE(doc_->IsReadOnlyFlag());
  EXPECT_EQ(doc_->Definition().sFna, "下级单位收入表");
  // A prefix names the group: "1-101" becomes 1101, while "101" without one falls in group 0 as
  // 0101. In the same way 102 becomes the parent 0102, and 999 matches no item.
  Type({{"1-101", "0.001"}, {"101", "0.0009"}, {"101", "5"}, {"102", "3"}, {"999", "1"}});
  // Row index 3 is the line that the message calls 第4行.
  EXPECT_TRUE(doc_->IsCellFlagged(3, doc_->GetDisplayColumn(CZbRptDataDoc::kCode))) << "a parent item";
  ui_.Clear();
  // No stops the save completely: the sound rows are not stored either.
  ui_.QueueAnswer(Answer::No);
  EXPECT_FALSE(doc_->SaveToDatabase(0));
  EXPECT_EQ(ui_.OnlyMessage(), "第4行：预算科目不是最低级\n第5行：预算科目不存在\n有以上错误，还存盘吗？");
  EXPECT_EQ(Pm(), "");
  ui_.Clear();
  ui_.QueueAnswer(Answer::Yes);
  // The other rows stored, the rows left out named; not taken as saved, for they are not.
  EXPECT_FALSE(doc_->SaveToDatabase(0));
  EXPECT_EQ(ui_.Texts(), (std::vector<std::string>{
                             "第4行：预算科目不是最低级\n第5行：预算科目不存在\n有以上错误，还存盘吗？",
                             "已存盘2行，下列行有错误，没有存盘：\n第4行：预算科目不是最低级\n第5行：预算科目不存在\n"}));
  // The account follows the item's group through the fixture's links, 402 for 1101 and 401 for
  // 0101. The posting date is the last day of the chosen month.
  EXPECT_EQ(Rows("Select T,TT,CER,KNO,KNO0,KNO4,F,MY,MK,OPNO,JC From PM Order By RN"),
            "20260531|05|0 00|402|1101|92001|-1|0|4|101|1;20260531|05|0 00|401|0101|92001|-1|5|4|101|1")
      << "0.001 is kept (stored with two decimals), 0.0009 is not";
}

// A group whose accounting account is not set: its rows cannot be stored. With no other
// row the save writes nothing (the month's stored table stays, its row now one of them)
// and says why; with others, 是 stores those and names the rows left out.
TEST_F(IncomeTablesTest, RowsOfAGroupWithoutItsAccountAreNamedAndNeverStoreAnEmptyTable) {
  // A table stored while the link existed, which the first save below must not wipe.
  AddLowerIncome("05", "0101", "92001", 9, qvtreasury::kIncomeTableVoucher, -1, "401");
  db_.Execute("Delete From SysCsTab Where Cs=9136 And CsN=0");  // 一般预算收入 unlinked
  ASSERT_NE(Open(1, "05", "92001"), nullptr) << ui_.LastMessage();
  const std::string before = Pm();
  Type({{"101", "9"}, {"101", "5"}});
  ui_.Clear();
  EXPECT_FALSE(doc_->SaveToDatabase(0));
  // With no row fit for storing there is nothing to ask, so the errors and the closing sentence
  // come as one message.
  EXPECT_EQ(ui_.OnlyMessage(),
            "第1行：未设置一般预算收入对应的会计科目\n第2行：未设置一般预算收入对应的会计科目\n没有有效记录行！");
  EXPECT_EQ(Pm(), before);

  // The third row belongs to group 1, whose account is still linked, so there is now one row to
  // store and the question is asked.
  Type({{"101", "9"}, {"101", "5"}, {"1-101", "7"}});
  ui_.Clear();
  ui_.QueueAnswer(Answer::Yes);
  EXPECT_FALSE(doc_->SaveToDatabase(0));
  const std::string left = "第1行：未设置一般预算收入对应的会计科目\n第2行：未设置一般预算收入对应的会计科目\n";
  EXPECT_EQ(ui_.Texts(), (std::vector<std::string>{left + "有以上错误，还存盘吗？",
                                                   "已存盘1行，下列行有错误，没有存盘：\n" + left}));
  // Once one row can be stored the month's table is replaced, and the old 0101 row goes with it.
  EXPECT_EQ(Pm(), "05|1101|92001|1|0 00|7");
}

TEST_F(IncomeTablesTest, TheUpwardTableStoresEveryCodeInGroupTwoUnderTheBearerUnit) {
  ASSERT_NE(Open(0, "05", "9"), nullptr);
  // The unit passed was "9"; the document takes the bearer unit 9101 from the fixture's setting.
  EXPECT_EQ(doc_->Unit(), "9101");
  // The typed group does not count in this table: "1-101" becomes 2101, and "102" becomes 2102.
  Type({{"1-101", "2"}, {"102", "3"}});
  ASSERT_TRUE(doc_->SaveToDatabase(0)) << ui_.LastMessage();
  // These rows carry no account and have JC '0', unlike the lower-unit table with its linked
  // account and JC '1'.
  EXPECT_EQ(Rows("Select KNO,KNO0,KNO4,JC,MY From PM Order By RN"), "|2101|9101|0|2;|2102|9101|0|3");
}

TEST_F(IncomeTablesTest, OpenChecksAChosenLowerUnit) {
  struct Case {
    int kind;
    const char* month;
    const char* unit;
    const char* message;
    const char* stored;
  } const cases[] = {
      {1, "03", "101", "应录入一个下级单位！", ""},  // own level
      {1, "03", "2", "应录入一个下级单位！", ""},    // not a lowest-level unit
      {1, "03", "", "应录入一个下级单位！", ""},
      {1, "03", "2'", "应录入一个下级单位！", ""},
      {1, "", "2001", "未选择月份！", ""},
      {1, "03", "2001", "", "92001"},
      {0, "03", "", "", "9"},
  };
  for (const Case& c : cases) {
    ui_.Clear();
    qvtreasury::IncomeDataChoice choice;
    const qvtreasury::ChoiceField field = qvtreasury::CheckIncomeDataChoice(c.kind, c.month, c.unit, choice, db_);
    // OnlyMessage is asked for just when something was shown, as the accepted cases show nothing.
    EXPECT_EQ(ui_.shown.empty() ? std::string() : ui_.OnlyMessage(), c.message) << c.unit;
    EXPECT_EQ(field == qvtreasury::ChoiceField::None, std::string(c.message).empty());
    // The chosen unit is compared after success alone. It comes back with its group digit, so 2001
    // turns into 92001, and the upward table gets plain 9 for an empty unit.
    if (field == qvtreasury::ChoiceField::None) {
      EXPECT_EQ(choice.unit, c.stored);
    }
  }
}

TEST_F(IncomeTablesTest, AnotherMakersTableIsReadOnlyAndASaveWritesNothing) {
  // Operator 102 made this row, while the fixture has signed in 101.
  db_.Execute("Insert Into PM(T,TT,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,OPNO,JC,F,NU,MY,Mk,LY,bz) "
              "Values('20260331','03','0 00',1,'','401','0101','','','','92001','102','1',-1,0,8,'4','0','0')");
  ASSERT_NE(Open(1, "03", "92001"), nullptr);
  EXPECT_TRUE(doc_->IsReadOnlyFlag());
  // Being the maker is not enough: without the right the table stays read-only for 102 too.
  SignInAs("102");
  app_->SetRightsText("");
  EXPECT_TRUE(doc_->UpdateReadOnly()) << "the maker without the right";
  SignInAs("101");
  app_->SetRightsText("0116 ");
  // A search limited to position 0 is a prefix test, so whatever follows the number in the caption
  // is left open.
  EXPECT_EQ(doc_->MakerCaption().rfind("制作员：(102)", 0), 0u) << doc_->MakerCaption();
  ASSERT_EQ(doc_->RowCount(), 1);
  // The code shows without its group digit, 101 for 0101, followed by the item's name and the
  // amount.
  EXPECT_EQ(doc_->CellText(0, 0) + "|" + doc_->CellText(0, 1) + "|" + doc_->CellText(0, 2), "101|增值税|8");
  const std::string before = Pm();
  ui_.Clear();
  EXPECT_FALSE(doc_->SaveToDatabase(0));
  EXPECT_EQ(ui_.OnlyMessage(), "文档是只读的！");
  EXPECT_EQ(Pm(), before);
}

}  // namespace
}  // namespace trtest

namespace trtest {
namespace {

TEST_F(IncomeTablesTest, TheViewPicksFlagsAndFillsItsNotes) {
  ASSERT_NE(Open(1, "05", "92001"), nullptr);
  auto* view = dynamic_cast<CZbRptDataView*>(doc_->GetFirstView());
  ASSERT_NE(view, nullptr);
  using docframe::RegionName;
  EXPECT_TRUE(view->CanEditCell(0, 0, RegionName::TEXT));
  EXPECT_FALSE(view->CanEditCell(0, 1, RegionName::TEXT)) << "the name column";
  int beeps = 0;
  // This hook and the picker below refer to local variables, so both are removed before the
  // function returns.
  qvind::InstallQuestionBeep([&] { ++beeps; });
  // 102 is committed as the parent 0102, which is accepted into the cell but beeps and turns the
  // text blue.
  view->OnCellCommitted("102", 0, 0, RegionName::TEXT);
  EXPECT_EQ(beeps, 1) << "a parent item";
  EXPECT_EQ(view->GetCellTextColor(0, 0, RegionName::TEXT), QvRgb(0, 0, 255));
  std::vector<std::string> asked;
  qvind::InstallSubAccountPicker([&](CQvDatabase&, int mode, const std::string& start, std::string& picked) {
    asked.push_back(std::to_string(mode) + ":" + start);
    picked = "2101";  // a group above 2 is taken as group 0 in this table; 2 stays
    return true;
  });
  // Enter acts on the current cell, so the cursor is put on the code first.
  view->GoToCell(0, 0, 0, RegionName::TEXT, 0, 0, false);
  EXPECT_TRUE(view->HandleEnterKey());
  // The picker was opened once and started from the full code 0102, not from the three digits on
  // screen.
  EXPECT_EQ(asked, (std::vector<std::string>{"1:0102"}));
  // The row keeps the full code while the cell drops the group digit, so 2101 and 0101 look alike
  // on screen; tests of the group must use RowCode.
  EXPECT_EQ(doc_->RowCode(0), "2101");
  EXPECT_EQ(doc_->CellText(0, 0) + "|" + doc_->CellText(0, 1), "101|上划增值税");
  // Picking a lowest-level item also clears the flag set by the earlier bad code.
  EXPECT_FALSE(doc_->IsCellFlagged(0, 0));
  EXPECT_FALSE(view->HandleEnterKey()) << "a lowest-level item keeps Enter's own meaning";
  qvind::InstallSubAccountPicker(nullptr);
  qvind::InstallQuestionBeep(nullptr);

  CFormHeadNote unit, time, maker;
  unit.sNote = "单位";
  time.sNote = "时间";
  maker.sNote = "制作员";
  // The view recognises a note by its sNote and puts the finished text in sWords.
  view->GetHeadNoteValue(unit);
  view->GetHeadNoteValue(time);
  view->GetHeadNoteValue(maker);
  EXPECT_EQ(unit.sWords, "单位：下级单位");
  EXPECT_EQ(time.sWords, "2026年 05月");
  EXPECT_EQ(maker.sWords.rfind("制作员：(101)", 0), 0u) << maker.sWords;
}

}  // namespace
}  // namespace trtest
