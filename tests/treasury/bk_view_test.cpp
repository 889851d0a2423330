// The slip sheet's grid without a window: head codes typed wrong turn blue and beep, a
// choice clears them; Enter on a value that is not acceptable opens the chooser; a
// copied block of budget accounts keeps its group digits through a paste; the context
// menu's checks and F2 on the summary.

#include <gtest/gtest.h>

#include <chrono>
#include <random>

#include "docframe/draw_context.h"
#include "indicators/dept_budget_hooks.h"
#include "recording_painter.h"
#include "slip_sheet_fixture.h"
#include "treasury/bk_view.h"

namespace trtest {
namespace {

class SlipSheetGridTest : public SlipSheetTest {
 protected:
  void SetUp() override {
    SlipSheetTest::SetUp();
    qvind::InstallQuestionBeep([this] { ++beeps_; });
  }
  void TearDown() override {
    qvind::InstallQuestionBeep({});
    SlipSheetTest::TearDown();
  }
  // A new slip of the kind on the grid.
  CBkView* NewSlip(int kind) {
    if (Open(kind) == nullptr) return nullptr;
    view_ = dynamic_cast<CBkView*>(doc_->GetFirstView());
    if (view_ == nullptr) return nullptr;
    view_->OnInitialUpdate();  // as the window's first display: the context menu completed
    doc_->SetExistingSlip(false);
    view_->ReloadSlip(true);
    view_->onOtherPick = [this] { ++picks_; };
    return view_;
  }
  // Puts the caret on a head field; false when the sheet has none.
  bool GoToNote(const std::string& name) {
    bool foot = false;
    if (!doc_->FindNote(name, noteRow_, noteCell_, foot)) return false;
    region_ = foot ? docframe::RegionName::FOOT : docframe::RegionName::HEAD;
    view_->GoToCell(noteRow_, noteCell_, 0, region_, 0, 0, false);
    return true;
  }
  // Types a text into the current head field and leaves it.
  void TypeIntoNote(const std::string& text) {
    view_->SetCellText(noteRow_, noteCell_, region_, text);
    view_->OnCellCommitted(text, noteRow_, noteCell_, region_);
  }
  // Selects from (row, caret) to (row, caret) in a body column, as Shift and the arrows do.
  void SelectInColumn(int col, int fromRow, int fromPos, int toRow, int toPos) {
    view_->GoToCell(fromRow, col, fromPos, docframe::RegionName::TEXT, 0, 0, true);
    view_->Editor().State().extendSelection = true;
    view_->GoToCell(toRow, col, toPos, docframe::RegionName::TEXT, 0, 0, true);
    view_->Editor().State().extendSelection = false;
  }
  bool NoteIsBlue() { return view_->GetCellTextColor(noteCell_, noteRow_, region_) == QvRgb(0, 0, 255); }
  // The colour the current head field's text is drawn in.
  QvColor DrawnNoteColor(const std::string& text) {
    RecordingPainter painter;
    docframe::DrawContext dc(painter, false);
    view_->DrawCell(dc, noteRow_, noteCell_, region_);
    return painter.TextOp(text).text.color;
  }

  CBkView* view_ = nullptr;
  int beeps_ = 0;
  int picks_ = 0;
  int noteRow_ = 0;
  int noteCell_ = 0;
  docframe::RegionName region_ = docframe::RegionName::HEAD;
};

TEST_F(SlipSheetGridTest, AHeadCodeTypedWrongBeepsAndTurnsBlueUntilAValidOneIsChosen) {
  struct Case {
    int kind;
    std::string note, wrong, chosen, name;
  } cases[] = {
      {0, "付款", "0009", "0001", "财政局"},   // the holder, not the funds' nature
      {0, "收款", "9999", "0002", "本级单位"},
      {8, "单位", "777", "101", "本级单位"},
      {8, "单位", "", "101", "本级单位"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note + " " + c.wrong);
    ASSERT_NE(NewSlip(c.kind), nullptr);
    ASSERT_TRUE(GoToNote(c.note));
    EXPECT_FALSE(NoteIsBlue());
    beeps_ = 0;
    TypeIntoNote(c.wrong);
    EXPECT_EQ(beeps_, 1);
    EXPECT_EQ(doc_->NoteFlag(c.note), '1');
    EXPECT_TRUE(NoteIsBlue());
    if (!c.wrong.empty()) {
      EXPECT_EQ(DrawnNoteColor(c.wrong), QvRgb(0, 0, 255));
    }
    // Chosen with F2 (the chooser's choice is taken as if typed).
    view_->TakeChoice(c.chosen);
    EXPECT_EQ(beeps_, 1);
    EXPECT_EQ(doc_->NoteFlag(c.note), '0');
    EXPECT_FALSE(NoteIsBlue());
    EXPECT_NE(DrawnNoteColor(c.chosen), QvRgb(0, 0, 255));
    const std::string shown = c.note == "付款"   ? doc_->PayerName()
                              : c.note == "收款" ? doc_->PayeeName()
                                                 : doc_->UnitName();
    EXPECT_EQ(shown, c.name);
    // A slip shown afresh starts unflagged.
    TypeIntoNote(c.wrong);
    view_->ReloadSlip(true);
    EXPECT_EQ(doc_->NoteFlag(c.note), '0');
  }
}

TEST_F(SlipSheetGridTest, AHeadUnitAboveTheLowestLevelIsNamedButFlagged) {
  AddItems(db_, {{"92", "下级"}});
  ASSERT_NE(NewSlip(8), nullptr);
  ASSERT_TRUE(GoToNote("单位"));
  TypeIntoNote("2");
  EXPECT_EQ(beeps_, 1);
  EXPECT_EQ(doc_->NoteFlag("单位"), '1');
  EXPECT_EQ(doc_->UnitName(), "下级");
}

TEST_F(SlipSheetGridTest, EnterOnAValueThatIsNotAcceptableOpensTheChooser) {
  struct Case {
    std::string note;  // a head field, or "" for the body column `code`
    int code;
    std::string text;
    bool chooser;
    std::string after;  // the cell's text after Enter
  } cases[] = {
      {"", CBkDoc::kUnit, "777", true, "777"},
      {"", CBkDoc::kUnit, "", true, ""},
      {"", CBkDoc::kUnit, "101", false, "101"},
      {"", CBkDoc::kBudget, "299", true, "299"},
      {"", CBkDoc::kBudget, "3-201", false, "201"},
      {"", CBkDoc::kAccount, "999", true, "999"},
      {"", CBkDoc::kAccount, "501", false, "501"},
      {"", CBkDoc::kSummary, "", false, ""},
      {"收款", 0, "0009", true, "0009"},
      {"收款", 0, "0002", false, "0002"},
      {"付款", 0, "", true, ""},
      {"制证日", 0, "99", false, "99"},
  };
  ASSERT_NE(NewSlip(0), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note + std::to_string(c.code) + " " + c.text);
    picks_ = 0;
    std::string after;
    if (c.note.empty()) {
      const int col = doc_->GetDisplayColumn(c.code);
      view_->GoToCell(0, col, 0, docframe::RegionName::TEXT, 0, 0, false);
      view_->SetCellText(0, col, docframe::RegionName::TEXT, c.text);
      EXPECT_EQ(view_->HandleEnterKey(), c.chooser);
      after = doc_->CellText(0, col);
    } else {
      ASSERT_TRUE(GoToNote(c.note));
      view_->SetCellText(noteRow_, noteCell_, region_, c.text);
      EXPECT_EQ(view_->HandleEnterKey(), c.chooser);
      ASSERT_TRUE(doc_->GetNoteText(c.note, after));
    }
    EXPECT_EQ(picks_, c.chooser ? 1 : 0);
    EXPECT_EQ(after, c.after);
  }
}

TEST_F(SlipSheetGridTest, CopiedBudgetAccountsKeepTheirGroupDigitsThroughAPaste) {
  AddItems(db_, {{"4201", "基金教育"}});
  ASSERT_NE(NewSlip(0), nullptr);
  FillRow(0, "501", "101", "201", "10");
  FillRow(1, "502", "101", "201", "20");
  ASSERT_EQ(doc_->HiddenText(1, CBkDoc::kBudgetCode), "4201");
  const int budget = doc_->GetDisplayColumn(CBkDoc::kBudget);
  // One cell copies its text; a block gives each budget account with its digit.
  SelectInColumn(budget, 0, 0, 0, 3);
  EXPECT_TRUE(view_->RunViewCommand(57634));
  EXPECT_EQ(ui_.ClipboardText(), "201");
  SelectInColumn(budget, 0, 0, 1, 0);
  view_->OnKeyDown(docframe::GridKey::C, {false, true, false});
  EXPECT_EQ(ui_.ClipboardText(), "3-201\n4-201\n");

  // Pasted over rows of the other digits: the pasted digits stay.
  ASSERT_NE(NewSlip(0), nullptr);
  FillRow(0, "502", "101", "", "10");
  FillRow(1, "501", "101", "", "20");
  view_->InitLayout();  // the grid takes the rows typed
  view_->GoToCell(0, budget, 0, docframe::RegionName::TEXT, 0, 0, true);
  view_->OnKeyDown(docframe::GridKey::V, {false, true, false});
  EXPECT_EQ(doc_->ColumnText(0, CBkDoc::kBudget), "201");
  EXPECT_EQ(doc_->HiddenText(0, CBkDoc::kBudgetCode), "3201");
  EXPECT_EQ(doc_->ColumnText(1, CBkDoc::kBudget), "201");
  EXPECT_EQ(doc_->HiddenText(1, CBkDoc::kBudgetCode), "4201");
}

TEST_F(SlipSheetGridTest, AThousandPastedDigitCodesAreCheckedAndFaultyRowsNeverStored) {
  ASSERT_NE(NewSlip(0), nullptr);
  for (int row = 0; row < 1000; ++row) FillRow(row, "501", "101", "", "10");
  view_->InitLayout();  // the grid takes the rows
  const int budget = doc_->GetDisplayColumn(CBkDoc::kBudget);
  // What each pasted text leaves: the cell, the budget account with its digit, the flag.
  // Junk is refused by the cell's mask (the row keeps its account's digit); a digit of
  // no expenditure group is taken but flagged.
  const struct {
    const char* pasted;
    const char* cell;
    const char* code;
    char flag;
  } cases[] = {
      {"3-201", "201", "3201", '0'}, {"3-2x1", "", "3", '0'}, {"9-201", "201", "9201", '1'},
      {"3-", "", "3", '0'},          {"'-201|[]", "", "3", '0'},
  };
  std::string clipboard;
  for (int row = 0; row < 1000; ++row) clipboard += std::string(cases[row % std::size(cases)].pasted) + "\n";
  ui_.SetClipboardText(clipboard);
  view_->GoToCell(0, budget, 0, docframe::RegionName::TEXT, 0, 0, true);
  view_->OnKeyDown(docframe::GridKey::V, {false, true, false});
  ASSERT_EQ(doc_->RowCount(), 1000);
  for (int row : {0, 1, 2, 3, 4, 995, 996, 997, 998, 999}) {
    const auto& c = cases[static_cast<std::size_t>(row) % std::size(cases)];
    SCOPED_TRACE(std::to_string(row) + " " + c.pasted);
    EXPECT_EQ(doc_->ColumnText(row, CBkDoc::kBudget), c.cell);
    EXPECT_EQ(doc_->HiddenText(row, CBkDoc::kBudgetCode), c.code);
    EXPECT_EQ(doc_->Flags(row)[static_cast<std::size_t>(budget)], c.flag);
  }
  // Saved: the 800 faulty rows are listed, and No stores nothing.
  doc_->Head().MNO = {"0001", "0002"};
  doc_->NotifyAllNotes(true);
  ui_.Clear();
  ui_.QueueAnswer(::Answer::No);
  EXPECT_FALSE(doc_->SaveToDatabase(0));
  ASSERT_EQ(ui_.shown.size(), 1u);
  const std::string& question = ui_.shown[0].text;
  EXPECT_EQ(question.rfind("第2行：未录入预算科目\n", 0), 0u) << question.substr(0, 200);
  EXPECT_NE(question.find("第1000行："), std::string::npos);
  EXPECT_EQ(question.find("第996行："), std::string::npos);  // a sound row
  EXPECT_EQ(qvtest::QueryRows(db_, "Select Count(*) From YsMoney"), "0");
}

TEST_F(SlipSheetGridTest, TheMenuChecksFollowTheFlagsAndF2OnTheSummaryCopiesTheRowAbove) {
  ASSERT_NE(NewSlip(0), nullptr);
  const auto checked = [&](int id) {
    const docframe::CommandList menu = view_->ContextMenuNow();
    for (const docframe::CommandItem& item : menu.Items())
      if (item.id == id) return item.checked;
    ADD_FAILURE() << id << " is not in the menu";
    return false;
  };
  for (int id : {CBkView::kCmdCodeBeforeName, CBkView::kCmdShortFormat}) {
    SCOPED_TRACE(id);
    EXPECT_FALSE(checked(id));
    EXPECT_TRUE(view_->RunModuleCommand(id));
    EXPECT_TRUE(checked(id));
    EXPECT_TRUE(view_->RunModuleCommand(id));
    EXPECT_FALSE(checked(id));
  }

  FillRow(0, "501", "101", "201", "10", "差旅费");
  doc_->AppendRows(1);
  const int summary = doc_->GetDisplayColumn(CBkDoc::kSummary);
  view_->GoToCell(1, summary, 0, docframe::RegionName::TEXT, 0, 0, false);
  view_->PickCellValue();
  EXPECT_EQ(doc_->CellText(1, summary), "差旅费");
  EXPECT_EQ(picks_, 0);
}

// Random typing, Enter, choices, block copies and pastes and saves through the grid
// (bounded in time): nothing crashes and every stored line names existing lowest-level
// items, a kept accounting account and a real amount.
TEST_F(SlipSheetGridTest, RandomGridEditsNeverCrashOrStoreABadLine) {
  AddItems(db_, {{"4201", "基金教育"}, {"92", "下级"}});
  ASSERT_NE(NewSlip(0), nullptr);
  std::mt19937 rng(20261215);
  const std::vector<std::string> texts = {"", "101", "102", "2001", "2", "777", "201", "299", "3-201", "4-201",
                                          "x-201", "9-", "-", "3-", "501", "502", "505", "0001", "0002", "600",
                                          "0.0009", "-5", "|[]'\"", "办公费办公费办公费办公费办公费办公费办公费办公费",
                                          "3-201\n4-201\n", "a\tb\tc\n"};
  const char* const notes[] = {"付款", "收款", "凭证号", "制证日"};
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  for (int step = 0; step < 500 && std::chrono::steady_clock::now() < until; ++step) {
    const std::string& text = texts[rng() % texts.size()];
    while (doc_->RowCount() < 4) doc_->AppendRows(1);
    view_->InitLayout();
    const int row = static_cast<int>(rng() % static_cast<unsigned>(doc_->RowCount()));
    const int col = static_cast<int>(rng() % static_cast<unsigned>(doc_->DisplayedCount()));
    switch (rng() % 10) {
      case 0:
      case 1:
        view_->GoToCell(row, col, 0, docframe::RegionName::TEXT, 0, 0, true);
        if (view_->CanEditCell(row, col, docframe::RegionName::TEXT)) {
          view_->SetCellText(row, col, docframe::RegionName::TEXT, text);
          view_->OnCellCommitted(text, row, col, docframe::RegionName::TEXT);
        }
        break;
      case 2:
        if (GoToNote(notes[rng() % std::size(notes)])) TypeIntoNote(text);
        break;
      case 3:
        view_->GoToCell(row, col, 0, docframe::RegionName::TEXT, 0, 0, true);
        if (rng() % 2 == 0) view_->SetCellText(row, col, docframe::RegionName::TEXT, text);
        (void)view_->HandleEnterKey();
        break;
      case 4:
        SelectInColumn(col, row, 0, static_cast<int>(rng() % static_cast<unsigned>(doc_->RowCount())), 0);
        view_->OnKeyDown(docframe::GridKey::C, {false, true, false});
        break;
      case 5:
        if (rng() % 2 == 0) ui_.SetClipboardText(text);
        view_->GoToCell(row, col, 0, docframe::RegionName::TEXT, 0, 0, true);
        view_->OnKeyDown(docframe::GridKey::V, {false, true, false});
        break;
      case 6:
        view_->GoToCell(row, col, 0, docframe::RegionName::TEXT, 0, 0, true);
        view_->TakeChoice(text);
        break;
      case 7:
        (void)view_->RunModuleCommand(rng() % 2 == 0 ? CBkView::kCmdShortFormat : CBkView::kCmdCodeBeforeName);
        break;
      case 8:
        for (auto [code, typed] : {std::pair{CBkDoc::kAccount, "501"}, {CBkDoc::kUnit, "101"}, {CBkDoc::kBudget, "201"},
                                   {CBkDoc::kAmount, "10"}}) {
          const int at = doc_->GetDisplayColumn(code);
          view_->SetCellText(row, at, docframe::RegionName::TEXT, typed);
          view_->OnCellCommitted(typed, row, at, docframe::RegionName::TEXT);
        }
        break;
      default: {
        doc_->Head().MNO = {"0001", "0002"};
        doc_->Head().T = "20260305";
        doc_->NotifyAllNotes(true);
        ui_.answers.assign(4, Answer::Yes);
        (void)doc_->SaveToDatabase(0);
        ui_.answers.clear();
        break;
      }
    }
  }
  EXPECT_EQ(Rows("Select DH,RN From YsMoney Where Abs(My)<0.001 Or KNO Not In ('501','502') "
                 "Or KNO4 Not In ('9101','9102') Or KNO0 Not In ('3201','4201')"),
            "");
  EXPECT_NE(Rows("Select Count(*) From YsMoney"), "0") << "some slips were stored";
}

}  // namespace
}  // namespace trtest
