// The grid view of indicator documents: typed codes, the copy of account cells, Enter on
// amounts, stepping through the open list, the operation-kind relayout and the
// generation from the department budget table.

#include <gtest/gtest.h>

#include "foundation/db/qv_database.h"
#include "docframe/class_factories.h"
#include "foundation/numbers.h"
#include "indicators/yszb_hooks.h"
#include "yszb_doc_fixture.h"

namespace indtest {
namespace {

using docframe::RegionName;
using qvind::kColAccount;
using qvind::kColAmount;
using qvind::kColCategory;
using qvind::kColDepartment;
using qvind::kColSource;
using qvind::kColUnit;

class YsZbViewTest : public YsZbDocTest {
 protected:
  // Runs the initial update that the framework would otherwise trigger; the tests below need it
  // before they move the cursor or send commands.
  CYsZbView& Ready(CYsZbDoc& doc) {
    CYsZbView& view = View(doc);
    view.OnInitialUpdate();
    return view;
  }
  // Gives the transfer test a superior document, LB 11, with one row on 30101 whose amount is the
  // balance to draw on.
  void StoreSource(double amount) {
    CIndicatorRecord source = Header("00001", 11);
    source.WNZ = "财预";
    source.WNO = 9;
    Store(source, {Line(source, "30101", amount, "")});
  }
  // The documents differ only in number and summary, so the summary tells which one is loaded.
  void StoreExpenditure(const std::string& dh, const std::string& summary) {
    CIndicatorRecord h = Header(dh, 0);
    h.Mry = summary;
    CIndicatorRecord r = Line(h, "30101", 10, "90101");
    r.KNO1 = "801";
    r.KNO2 = "602";
    Store(h, {r});
  }
};

TEST_F(YsZbViewTest, TypedCodesTakeTheirGroupDigit) {
  struct Case {
    int templateNumber, entry;
    const char* typed;
    const char* shown;
    const char* full;
    bool blue;
  };
  // One digit before a hyphen is taken as the group and hidden: 4-201 shows 201 and is kept as
  // 4201. Without it the template's own group is added, as 30101 for 0101. A leading hyphen or two
  // digits before it name no group, so 31-01 becomes 331-01, and of 3--1 only the first hyphen is
  // used up.
  const Case cases[] = {
      {222, 0, "4-201", "201", "4201", true},    // no such account: blue
      {222, 0, "0101", "0101", "30101", false},  // a bare code in kinds 1-4: group 3
      {221, 0, "0101", "0101", "30101", false},
      {220, 0, "101", "101", "0101", true},      // the income table: group 0
      {222, 0, "01", "01", "301", true},         // not the lowest level
      {222, 0, "-101", "-101", "3-101", true},
      {222, 0, "31-01", "31-01", "331-01", true},
      {222, 0, "3--1", "-1", "3-1", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    CYsZbDoc* doc = New(c.templateNumber, c.entry);
    ASSERT_NE(doc, nullptr);
    // The counter runs on over all the cases, so only the difference belongs to this one.
    const int beeps = beeps_;
    Type(*doc, 0, {{kColAccount, c.typed}});
    const int col = doc->ColumnOf(kColAccount);
    EXPECT_EQ(doc->CellText(0, col), c.shown);
    // The cell holds the bare code, the hidden value the code with its group; code that looks up
    // an account has to use the hidden one.
    EXPECT_EQ(doc->Hidden(0, qvind::kHiddenAccountCode), c.full);
    EXPECT_EQ(doc->HasErrorFlag(0, col), c.blue);
    EXPECT_EQ(beeps_ - beeps, c.blue ? 1 : 0);
    CloseAll();
  }
}

TEST_F(YsZbViewTest, CodeCellsShowNames) {
  CYsZbDoc* doc = New(221, 0);  // the account name column is shown
  ASSERT_NE(doc, nullptr);
  CYsZbView& view = Ready(*doc);
  Type(*doc, 0, {{kColDepartment, "01"}, {kColAccount, "0101"}});
  const int department = doc->ColumnOf(kColDepartment);
  EXPECT_EQ(view.ShownCodeText(0, department), "(01)办公室");
  // Changes only how the code is shown; the cell keeps what was typed.
  doc->SetShowCode(false);
  EXPECT_EQ(view.ShownCodeText(0, department), "办公室");
  EXPECT_EQ(view.ShownCodeText(0, doc->ColumnOf(kColAccount)), "");  // the code itself
  EXPECT_EQ(doc->CellText(0, doc->ColumnOf(qvind::kColAccountName)), "基本工资");
}

// The view with the grid's selection made as a drag or a shift-click would make it.
class SelectingView : public CYsZbView {
 public:
  // The first move sets the anchor, and the edit cell is brought in line with it before the flag
  // makes the second move extend the selection. The flag is cleared again so that later moves do
  // not go on extending.
  void Select(int row1, int col1, int pos1, int row2, int col2, int pos2) {
    GoToCell(row1, col1, pos1, RegionName::TEXT, 0, 0, false);
    SyncEditCell();
    m_bExtendSelection = true;
    GoToCell(row2, col2, pos2, RegionName::TEXT, 0, 0, true);
    m_bExtendSelection = false;
  }
};

TEST_F(YsZbViewTest, CopyingABlockWritesAccountsWithTheirGroup) {
  // Must come before New, because the view is made from the installed class; with the usual one
  // the cast to a reference below would throw.
  docframe::InstallViewClass("CYsZbView", docframe::MakeView<SelectingView>());
  CYsZbDoc* doc = New(222, 0);
  ASSERT_NE(doc, nullptr);
  auto& view = dynamic_cast<SelectingView&>(Ready(*doc));
  Type(*doc, 0, {{kColAccount, "0101"}, {kColCategory, "02"}});
  const int account = doc->ColumnOf(kColAccount);
  view.Select(0, account, 0, 0, account, 4);
  ASSERT_TRUE(view.CopySelection());
  EXPECT_EQ(ui_.ClipboardText(), "0101");  // within one cell: the bare code
  // A block over several cells writes the group with a hyphen, in the form that typing accepts, so
  // the account keeps its group when the text is entered elsewhere.
  view.Select(0, account, 0, 0, doc->ColumnOf(kColCategory), 0);
  ASSERT_TRUE(view.CopySelection());
  EXPECT_EQ(ui_.ClipboardText(), "3-0101\t02\n");
  EXPECT_FALSE(view.IsCopying());
  // The installed class outlives this test, so the usual ones are put back for the tests that
  // follow.
  qvind::InstallIndicatorDocClasses();
}

TEST_F(YsZbViewTest, EnterOnAmounts) {
  StoreSource(100);
  CYsZbDoc* doc = New(222, 0);
  ASSERT_NE(doc, nullptr);
  CYsZbView& view = Ready(*doc);
  Type(*doc, 0, {{kColAccount, "0101"}});
  view.GoToCell(0, doc->ColumnOf(kColAmount), 0, RegionName::TEXT, 0, 0, false);
  EXPECT_FALSE(view.HandleEnterKey());  // a plain expenditure row moves on
  EXPECT_TRUE(ui_.shown.empty());

  // With these values the document draws on the stored 00001. The relayout has to follow before
  // typing, as the source column exists only in the new layout, and the old row is lost with it.
  doc->Head().LB = 10;
  doc->Head().DM = "00001";
  view.RelayoutForEntry();
  Type(*doc, 0, {{kColSource, "0101"}, {kColAccount, "0101"}});
  // This row uses 30 of the 100, while row 0 has no amount yet, so Enter there reports 100 - 30 =
  // 70.00.
  Type(*doc, 1, {{kColSource, "0101"}, {kColAccount, "0102"}, {kColAmount, "30"}});
  view.GoToCell(0, doc->ColumnOf(kColAmount), 0, RegionName::TEXT, 0, 0, false);
  EXPECT_TRUE(view.HandleEnterKey());
  EXPECT_EQ(ui_.OnlyMessage(), "该科目的指标余额为：70.00");
  EXPECT_EQ(ui_.shown[0].icon, MessageIcon::Information);
  ui_.Clear();
  // Now the whole 100 is used up, and a balance of zero has a message of its own instead of 0.00.
  doc->SetCellText(1, doc->ColumnOf(kColAmount), RegionName::TEXT, "100");
  EXPECT_TRUE(view.HandleEnterKey());
  EXPECT_EQ(ui_.OnlyMessage(), "该科目的指标余额已平");
  ui_.Clear();
  // Once the cell has an amount of its own, Enter is left to the grid again.
  doc->SetCellText(0, doc->ColumnOf(kColAmount), RegionName::TEXT, "5");
  EXPECT_FALSE(view.HandleEnterKey());
}

TEST_F(YsZbViewTest, StepsThroughTheOpenListAndWraps) {
  StoreExpenditure("00002", "第一张");
  StoreExpenditure("00003", "第二张");
  StoreExpenditure("00004", "第三张");
  // Deliberately not in numeric order: stepping has to follow the list as given, not the handling
  // numbers.
  CYsZbDoc* doc = Open(222, 0, {"00002", "00004", "00003"});
  ASSERT_NE(doc, nullptr);
  CYsZbView& view = Ready(*doc);
  int refreshed = 0;
  view.onDocumentChanged = [&] { ++refreshed; };
  EXPECT_TRUE(view.UpdateContextMenuCommands(CYsZbView::kCmdNext));
  std::string seen = doc->Head().Mry;
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(view.RunModuleCommand(CYsZbView::kCmdNext));
    seen += "," + doc->Head().Mry;
  }
  EXPECT_EQ(seen, "第一张,第三张,第二张,第一张");
  // Three steps came back to the first document, so one step back wraps to the last of the list,
  // 00003, and makes the fourth refresh.
  EXPECT_TRUE(view.RunModuleCommand(CYsZbView::kCmdPrevious));
  EXPECT_EQ(doc->Head().DH, "00003");
  EXPECT_EQ(refreshed, 4);
  EXPECT_TRUE(ui_.shown.empty());
}

TEST_F(YsZbViewTest, OperationKindsKeepOrRelayoutTheRows) {
  CYsZbDoc* doc = New(222, 0);
  ASSERT_NE(doc, nullptr);
  CYsZbView& view = Ready(*doc);
  doc->Head().OP = 0;
  Type(*doc, 0, {{kColAccount, "0101"}, {kColAmount, "8"}});
  const qvind::RadioStates initial = qvind::RadiosFor({doc->Head().LB}, doc->Head().OP);
  const qvind::RadioStates adjust{false, false, false, true};
  // Only decides and changes nothing, so the same starting state can be used for the second
  // decision below.
  qvind::RadioDecision d = qvind::DecideRadioChange(doc->Kind(), {doc->Head().LB}, initial, adjust,
                                                    doc->HasNonBlankRow());
  EXPECT_FALSE(d.mustAsk);
  EXPECT_FALSE(d.clearsRows);  // the rows stay

  const qvind::RadioStates superior{false, true, false, false};
  d = qvind::DecideRadioChange(doc->Kind(), {doc->Head().LB}, initial, superior, doc->HasNonBlankRow());
  EXPECT_TRUE(d.mustAsk);
  // The decision is carried out in this order: the head gets its values first, because the
  // relayout picks the entry from them, here 1 for LB 10.
  doc->Head().LB = d.lb.value;
  doc->Head().OP = d.op;
  view.RelayoutForEntry();
  EXPECT_EQ(doc->Entry().value, 1);
  EXPECT_GE(doc->ColumnOf(kColSource), 0);  // 源科目 shown
  // The row with 0101 and 8 is gone, but an empty one remains to type in.
  EXPECT_EQ(doc->RowCount(), 1);
  EXPECT_TRUE(doc->AreAllRowsBlank());
  EXPECT_TRUE(view.IsModified());
}

TEST_F(YsZbViewTest, GenerationFromTheDepartmentBudget) {
  AddRows({Row("90101", 1, "30101", "甲", {100}), Row("902", 1, "30201", "乙", {50})});
  // One category gets a formula that works and the other one that fails, so that each run yields
  // rows and an error together.
  db_.Execute("Update PRG Set Path=? Where KNO=?", {"1:0", "60101"});
  db_.Execute("Update PRG Set Path=? Where KNO=?", {"x:0", "60102"});
  qvind::GenerationLists given;
  int runs = 0;
  // Stands in for the dialog: it hands over the lists prepared in "given" and returns true as if
  // confirmed. Being captured by reference, "given" can be changed after this.
  qvind::InstallGenerationDialog([&](CQvDatabase&, qvind::GenerationLists& lists) {
    ++runs;
    lists = given;
    return true;
  });
  struct Case {
    const char* units;
    const char* categories;
    const char* rows;  // unit|account|category|amount per record
  };
  // An empty list means no restriction. A short code takes in what lies below it, so 01 covers
  // unit 90101, while 0101 leaves out 902.
  const Case cases[] = {
      {"", "", "90101|30101|60101|100\n902|30201|60101|50\n"},
      {"01;02", "01", "90101|30101|60101|100\n902|30201|60101|50\n"},
      {"0101", "", "90101|30101|60101|100\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.units) + "/" + c.categories);
    given = {c.units, c.categories};
    std::vector<CIndicatorRecord> records;
    std::string failed;
    // Called directly, past the dialog, so the run counter is still 0 when the menu command is
    // tried below.
    qvind::GenerateIndicatorRows(db_, given, records, failed);
    std::string rows;
    for (const CIndicatorRecord& r : records)
      rows += r.KNO4 + "|" + r.KNO0 + "|" + r.KNO2 + "|" + FormatPlainNumber(r.MY) + "\n";
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(failed, "0102 ---- 公用经费\n");  // once, whichever unit failed
  }

  given = {"01;02", ""};
  CYsZbDoc* doc = New(222, 0);
  ASSERT_NE(doc, nullptr);
  CYsZbView& view = Ready(*doc);
  ASSERT_TRUE(view.UpdateContextMenuCommands(CYsZbView::kCmdGenerate));
  EXPECT_TRUE(view.RunModuleCommand(CYsZbView::kCmdGenerate));
  EXPECT_EQ(runs, 1);
  // A failed formula does not stop the generation: the category is reported, and the two rows of
  // the other one are entered all the same.
  EXPECT_EQ(ui_.OnlyMessage(), "下列指标类别的取数公式出错：\n0102 ---- 公用经费\n");
  EXPECT_EQ(doc->RowCount(), 2);
  EXPECT_EQ(doc->CellText(1, doc->ColumnOf(kColUnit)), "02");
  EXPECT_FALSE(view.UpdateContextMenuCommands(CYsZbView::kCmdGenerate));  // rows typed or made
}

}  // namespace
}  // namespace indtest
