// The Qt-free halves of the page setup and find dialogs, and the editing of a demo
// document's view: the page setup stored and logged, the find histories, typing into the
// document's cells and the context menu's states.

#include "docframe/find_history.h"
#include "docframe/grid_prompts.h"
#include "docframe/page_setup_check.h"
#include "docframe_fixture.h"
#include "foundation/db/sql_value.h"
#include "grid_test_view.h"
#include "scoped_globals.h"

using docframe::PageField;
using docframe::RegionName;

namespace {

// A page that passes every check, in the order width, length, spacing, top, bottom, left, right.
// Tests change single fields of it, so a refusal can be traced to that field.
docframe::PageSetupTexts A4Texts() { return {"210.0", "297.0", "2.5", "20.0", "20.0", "20.0", "20.0"}; }

}  // namespace

TEST(PageSetupCheck, ReadsMillimetres) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  };
  // A failed read still sets the output: 0 for an empty text, -1 for one that is not a valid
  // length.
  const Case cases[] = {{"", false, 0}, {"1,5", false, -1}, {"-3", false, -1}, {"25.3", true, 25.3}, {"7", true, 7}};
  for (const Case& c : cases) {
    // No case expects 99, so an output left unset shows up.
    double value = 99;
    EXPECT_EQ(docframe::ReadMillimetres(c.text, value), c.ok) << c.text;
    EXPECT_DOUBLE_EQ(value, c.value) << c.text;
  }
  EXPECT_EQ(docframe::ToTenths(25.3), 253);
  EXPECT_EQ(docframe::ToTenths(0.1), 1);
  // The second decimal is not rounded up: 2.55 mm gives 25 tenths, not 26.
  EXPECT_EQ(docframe::ToTenths(2.55), 25);
  EXPECT_EQ(docframe::MillimetreText(2970), "297.0");
}

TEST(PageSetupCheck, RefusalsInTheDialogsOrder) {
  struct Case {
    const char* name;
    PageField field;
    const char* text;
    bool accepted;
    PageField focus;
    const char* messageStart;
  };
  // The focus is not necessarily the changed field. A left margin of 150 with the right one of 20
  // takes 170 of 210, leaving 40 where 50 are needed, and the focus goes to the width. A bottom of
  // 270 leaves 297 - 20 - 270 = 7, under the 10 required. In the accepted row the focus and
  // message are not checked.
  const Case cases[] = {
      {"width letters", PageField::Width, "abc", false, PageField::Width, "无效的页面宽度"},
      {"width 1e9", PageField::Width, "1000000000", false, PageField::Width, "无效的页面宽度"},
      {"length 5", PageField::Length, "5", false, PageField::Length, "无效的页面长度"},
      {"spacing 0", PageField::Spacing, "0", false, PageField::Spacing, "打印行间距无效"},
      {"spacing letters", PageField::Spacing, "x", false, PageField::Spacing, "打印行间距无效"},
      {"top the length", PageField::Top, "297", false, PageField::Top, "无效的页头长度"},
      {"bottom leaves under 10", PageField::Bottom, "270", false, PageField::Bottom, "所给页面除去页头和页脚长度"},
      {"left 1,5", PageField::Left, "1,5", false, PageField::Left, "无效的页左边距"},
      {"right beyond the width", PageField::Right, "211", false, PageField::Right, "无效的页右边距"},
      {"margins over width - 50", PageField::Left, "150", false, PageField::Width, "所给页面除去左右边距外"},
      {"25.3 accepted", PageField::Top, "25.3", true, PageField::Width, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    docframe::PageSetupTexts texts = A4Texts();
    // Indexed by the value of PageField, so the order must match the order of its enumerators.
    std::string* fields[] = {&texts.width, &texts.length, &texts.spacing, &texts.top,
                             &texts.bottom, &texts.left, &texts.right};
    *fields[static_cast<int>(c.field)] = c.text;
    CFormPrintSettings settings;
    // The copy shows that a refused setup leaves the settings as they were, with no field already
    // taken over.
    const CFormPrintSettings before = settings;
    const docframe::PageSetupVerdict verdict = docframe::ApplyPageSetup(texts, true, settings);
    EXPECT_EQ(verdict.accepted, c.accepted);
    if (!c.accepted) {
      EXPECT_EQ(verdict.focus, c.focus);
      // rfind from position 0 can match only at the start, so this tests the beginning of the
      // message.
      EXPECT_EQ(verdict.message.rfind(c.messageStart, 0), 0U) << verdict.message;
      EXPECT_FALSE(settings.Differs(before));
    } else {
      // Only the row with a top of 25.3 is accepted, stored as 253 tenths of a millimetre.
      EXPECT_EQ(settings.page[CFormPrintSettings::PageTop], 253);
    }
  }
}

TEST(PageSetupCheck, NarrowPagesAndTurnedPaper) {
  docframe::PageSetupTexts texts = A4Texts();
  // 60 less two margins of 10 leaves 40 and is refused; the 70 tried next leaves exactly 50, the
  // smallest width that passes.
  texts.width = "60";
  texts.left = texts.right = "10";
  CFormPrintSettings settings;
  EXPECT_EQ(docframe::ApplyPageSetup(texts, true, settings).message,
            "所给页面除去左右边距外，已没有打印区域，\r\r请重新调整页宽、页左边距和页右边距之间的长度。");
  texts.width = "70";
  EXPECT_TRUE(docframe::ApplyPageSetup(texts, true, settings).accepted);
  // A turned A4 shows 297.0 x 210.0 and is stored upright with the flag.
  CFormPrintSettings turned;
  auto stored = turned.StoredPageValues();
  // A 0 in this slot marks the paper as turned. The stored width and length stay upright; only the
  // texts shown are exchanged.
  stored[CFormPrintSettings::PageCopies] = 0;
  turned.SetStoredPageValues(stored);
  const docframe::PageSetupTexts shown = docframe::PageSetupTextsOf(turned);
  EXPECT_EQ(shown.width, "297.0");
  EXPECT_EQ(shown.length, "210.0");
  // The texts go back as shown, 297.0 wide, with false as the second argument for turned paper.
  // Storing must exchange them again, or each OK would turn the page once more.
  ASSERT_TRUE(docframe::ApplyPageSetup(shown, false, turned).accepted);
  const auto back = turned.StoredPageValues();
  EXPECT_EQ(back[CFormPrintSettings::PageWidth], 2100);
  EXPECT_EQ(back[CFormPrintSettings::PageLength], 2970);
  EXPECT_EQ(back[CFormPrintSettings::PageCopies], 0);
}

// The program runs in the user's locale: one whose decimal mark is a comma reads and
// shows the same millimetres.
TEST(PageSetupCheck, TheUserLocaleChangesNoMillimetre) {
  // A named object, so the locale stays in force to the end of the test.
  ScopedCommaLocale comma;
  // Without this check the test would pass on a machine that has no such locale, having tested
  // nothing.
  ASSERT_TRUE(comma.Installed());
  docframe::PageSetupTexts texts = A4Texts();
  texts.top = "25.3";
  texts.width = "210.5";
  CFormPrintSettings settings;
  ASSERT_TRUE(docframe::ApplyPageSetup(texts, true, settings).accepted);
  // A reader that followed the locale would stop at the point and give 250.
  EXPECT_EQ(settings.page[CFormPrintSettings::PageTop], 253);
  EXPECT_EQ(settings.page[CFormPrintSettings::PageRow], 25);
  EXPECT_EQ(settings.page[CFormPrintSettings::PageWidth], 2105);
  EXPECT_EQ(docframe::PageSetupTextsOf(settings).width, "210.5");
  double value = 0;
  // The comma stays refused even where it is the locale's own decimal mark.
  EXPECT_FALSE(docframe::ReadMillimetres("1,5", value));
}

TEST(PageSetupCheck, SpinStepsAndTheirRefusals) {
  // A step moves by 0.1 and is refused when the parts would no longer fit. Margins of 40 and 40
  // let the width go from 80.1 to 80 but no lower; top, bottom and spacing take 40 + 40 + 19.9 =
  // 99.9, so a length of 99.9 cannot shrink. Stepping does not ask for the 50 mm of printing width
  // that ApplyPageSetup demands.
  struct Case {
    PageField field;
    bool up;
    double start;  // the field's value before the step
    bool stepped;
    double after;
  };
  // Width 100 with margins 40/40, length 100 with top 40, bottom 40 and spacing 19.9.
  const Case cases[] = {
      {PageField::Width, true, 100, true, 100.1},     {PageField::Width, true, 10000, false, 10000},
      {PageField::Width, false, 80, false, 80},       {PageField::Width, false, 80.1, true, 80},
      {PageField::Length, false, 99.9, false, 99.9}, {PageField::Spacing, true, 20.0, false, 20.0},
      {PageField::Spacing, true, 19.9, true, 20.0},   {PageField::Top, false, 0, false, 0},
      {PageField::Left, true, 20, false, 20},         {PageField::Right, false, 40, true, 39.9},
  };
  for (const Case& c : cases) {
    docframe::PageSetupValues values;
    values[PageField::Width] = 100;
    values[PageField::Length] = 100;
    values[PageField::Spacing] = 19.9;
    values[PageField::Top] = values[PageField::Bottom] = 40;
    values[PageField::Left] = values[PageField::Right] = 40;
    // With the right margin at 80, a left margin of 20 already fills the width of 100, so the step
    // up must fail.
    if (c.field == PageField::Left) values[PageField::Right] = 80;
    // Set last, so that the start value of the case replaces the common one.
    values[c.field] = c.start;
    EXPECT_EQ(docframe::SpinStep(c.field, c.up, values), c.stepped) << static_cast<int>(c.field) << " " << c.up;
    // Also checked for refused steps, which must leave the value alone.
    EXPECT_DOUBLE_EQ(values[c.field], c.after) << static_cast<int>(c.field) << " " << c.up;
  }
}

TEST(PageSetupCheck, ColourAndStyleNames) {
  EXPECT_EQ(docframe::ColorName(QvRgb(0, 0, 0)), "黑色");
  EXPECT_EQ(docframe::ColorName(QvRgb(128, 0, 128)), "紫色");
  EXPECT_EQ(docframe::ColorName(QvRgb(192, 192, 192)), "银色");
  // A colour without a name of its own gets the common one for custom colours.
  EXPECT_EQ(docframe::ColorName(QvRgb(1, 2, 3)), "自定义色");
  EXPECT_EQ(docframe::FontStyleName(false, 400), "常规");
  EXPECT_EQ(docframe::FontStyleName(false, 700), "粗体");
  EXPECT_EQ(docframe::FontStyleName(true, 400), "斜体");
  // Italic and bold together have their own name. Only the weights 400 and 700 are tested, so
  // where bold begins between them is not fixed here.
  EXPECT_EQ(docframe::FontStyleName(true, 700), "粗斜");
}

class GridEditingTest : public DocframeTest {
 protected:
  // The prompts are set through free functions and outlast a test. One of them captures a local
  // variable by reference, so it must be gone before another test can run it.
  void TearDown() override {
    docframe::SetPageSetupPrompt({});
    docframe::SetFindPrompt({});
    DocframeTest::TearDown();
  }
  // Returns null instead of asserting, because ASSERT macros work only in functions returning
  // void; callers assert on the result. The host is set before the initial update, which then runs
  // with a window present.
  CQvDoc* OpenDemo() {
    CQvDoc* doc = DemoTemplate().OpenFormDocument(DemoEntry(), false, true, false);
    if (doc == nullptr) return nullptr;
    doc->GetFirstView()->SetHost(&window_);
    doc->GetFirstView()->OnInitialUpdate();
    return doc;
  }
  // The view keeps a pointer to window_, a member of this fixture. Tests that open a document call
  // this at their end, while the window still exists.
  void TearDownView(CQvDoc* doc) { doc->GetFirstView()->SetHost(nullptr); }
  FakeViewHost window_;
};

TEST_F(GridEditingTest, FindHistoriesKeepTheNewest51) {
  for (int i = 1; i <= 52; ++i)
    ASSERT_TRUE(docframe::AddToHistory(*year_, docframe::kFindHistoryCode, "t" + std::to_string(i), {}));
  // 52 texts went in and 51 are kept: the newest, t52, stands first and the oldest, t1, has been
  // dropped.
  std::vector<std::string> texts = docframe::LoadHistory(*year_, docframe::kFindHistoryCode);
  ASSERT_EQ(texts.size(), 51U);
  EXPECT_EQ(texts.front(), "t52");
  EXPECT_EQ(texts.back(), "t2");
  // A text the list already shows changes nothing.
  EXPECT_FALSE(docframe::AddToHistory(*year_, docframe::kFindHistoryCode, "t30", texts));
  // A repeated text is not moved to the front either; the order stays as it was.
  EXPECT_EQ(docframe::LoadHistory(*year_, docframe::kFindHistoryCode), texts);
  // Other codes are untouched; the whole-cell box keeps one row.
  EXPECT_TRUE(docframe::LoadHistory(*year_, docframe::kReplaceWithHistoryCode).empty());
  docframe::SaveMatchWholeCell(*year_, true);
  // The second save must replace the row of the first, not add another.
  docframe::SaveMatchWholeCell(*year_, true);
  EXPECT_TRUE(docframe::LoadMatchWholeCell(*year_));
  EXPECT_EQ(Count("Select Count(*) From SysCsTab Where Cs=1003"), 1);
}

TEST_F(GridEditingTest, PageSetupIsStoredAndLoggedOnlyOnOk) {
  CQvDoc* doc = OpenDemo();
  ASSERT_NE(doc, nullptr);
  CForthView* view = doc->GetFirstView();
  const CFormPrintSettings before = view->PrintSettings();
  bool answer = false;
  // Stands in for the dialog and changes the settings whatever it answers, so the view must work
  // on a copy and take it over only on true. The answer is captured by reference, which lets one
  // prompt play both Cancel and OK.
  docframe::SetPageSetupPrompt([&](CFormPrintSettings& settings, int) {
    settings.page[CFormPrintSettings::PageTop] = 253;
    return answer;
  });
  EXPECT_FALSE(view->RunViewCommand(57605) && view->PrintSettings().Differs(before));
  EXPECT_FALSE(view->PrintSettings().Differs(before));
  const std::size_t logged = LogRows().size();
  answer = true;
  EXPECT_TRUE(view->RunViewCommand(57605));
  EXPECT_EQ(view->PrintSettings().page[CFormPrintSettings::PageTop], 253);
  const std::vector<LogRow> rows = LogRows();
  // One OK writes exactly one log entry.
  ASSERT_EQ(rows.size(), logged + 1);
  EXPECT_EQ(rows.back(), (LogRow{16, "设置了“演示单据”的页面属性"}));
  EXPECT_GE(Count("Select Count(*) From QVPAGESET Where PageTop=253"), 1);
  TearDownView(doc);
}

TEST_F(GridEditingTest, TypingReachesTheDocumentAndTheMenuFollowsTheRules) {
  CQvDoc* doc = OpenDemo();
  ASSERT_NE(doc, nullptr);
  CForthView* view = doc->GetFirstView();
  ASSERT_TRUE(view->IsEditable());
  // Typing goes to the current cell, so the caret is first put into the first body cell.
  view->GoToCell(0, 0, 0, RegionName::TEXT, 0, 0, true);
  view->OnChar("茶");
  EXPECT_EQ(doc->CellText(0, 0), "茶");
  EXPECT_TRUE(view->IsModified());
  // Undo takes back the whole typed character and leaves the cell blank, as it was before typing.
  view->OnKeyDown(docframe::GridKey::Z, {false, true, false});
  EXPECT_EQ(doc->CellText(0, 0), "");
  auto state = [](const docframe::CommandList& menu, int id) {
    // Find gives a negative position for a missing command; reporting "none" keeps a missing item
    // apart from a greyed one.
    const int at = menu.Find(id);
    return at < 0 ? std::string("none") : std::string(menu.Items()[static_cast<std::size_t>(at)].enabled ? "on" : "off");
  };
  docframe::CommandList menu = view->ContextMenuNow();
  EXPECT_EQ(menu.Count(), 16U);
  EXPECT_EQ(state(menu, 57640), "off");   // 查找下一个 before a Find
  EXPECT_EQ(state(menu, 57641), "on");
  EXPECT_EQ(state(menu, 43007), "on");
  // Filling in the search text directly has the effect of an earlier Find: there is now something
  // to find next.
  view->Editor().State().findText = "x";
  EXPECT_EQ(state(view->ContextMenuNow(), 57640), "on");
  // The odd/even check mark moves.
  view->RunViewCommand(43412);
  // The menu is a snapshot of the moment, so it has to be fetched again after each command or
  // change of state.
  menu = view->ContextMenuNow();
  EXPECT_TRUE(menu.Items()[0].checked);
  view->RunViewCommand(43413);
  menu = view->ContextMenuNow();
  EXPECT_FALSE(menu.Items()[0].checked);
  EXPECT_TRUE(menu.Items()[1].checked);
  // Read-only: every editing item greyed; copy and find stay.
  view->Editor().State().editable = false;
  menu = view->ContextMenuNow();
  for (int id : {57635, 57637, 43401, 43402, 43403, 43404, 43007, 57641}) EXPECT_EQ(state(menu, id), "off") << id;
  for (int id : {57636, 57642, 43412}) EXPECT_EQ(state(menu, id), "on") << id;
  TearDownView(doc);
}
