// The card views without windows: the settings loaded before the first layout, the
// disabled grid commands, page setup, printing and overlay printing as one page, the
// entry form's control placement and printing.

#include <gtest/gtest.h>

#include "demo_card.h"
#include "docframe_fixture.h"
#include "scripted_printing.h"

namespace {

// CreateModule takes the module by unique_ptr, so cards_ is a plain pointer that this fixture must
// not delete.
class CardViewTest : public DocframeTest {
 protected:
  void SetUp() override {
    DocframeTest::SetUp();
    cards_ = app_.CreateModule(std::make_unique<CDemoCardDataType>());
    // A fatal failure in SetUp keeps the test body from running, so OpenCard can use cards_
    // without a check.
    ASSERT_NE(cards_, nullptr);
  }
  void TearDown() override {
    // The prompt outlives a single test, and the page setup test installs a lambda that refers to
    // a local counter. Clearing it keeps a later test from calling into a dead stack frame.
    docframe::SetCardPageSetupPrompt(nullptr);
    DocframeTest::TearDown();
  }
  // Opens a card of the kind and runs its view's first update.
  CQvCardView* OpenCard(int kind) {
    // The cast is unchecked and relies on SetUp having created a CDemoCardDataType. front() below
    // needs a template with at least one entry.
    CQvDocTemplate* cards = static_cast<CFormDataType*>(cards_)->FindTemplateByKind(kind);
    CQvDoc* doc = cards->OpenFormDocument(cards->Entries().front(), true, true, false);
    if (doc == nullptr) return nullptr;
    auto* view = dynamic_cast<CQvCardView*>(doc->GetFirstView());
    // No window triggers the first update here, so it is called by hand. A failed opening or a
    // view of another class returns null, which the tests assert against before use.
    if (view != nullptr) view->OnInitialUpdate();
    return view;
  }
  static CCardPage& PageOf(CQvCardView& view) { return view.GetCardPage(*view.GetCardDocument()); }

  PrintingServices printing_;
  CQvDataType* cards_ = nullptr;
};

// A control over a card cell, as a window would hold it.
class RectControl : public docframe::CardControl {
 public:
  qvdraw::Rect Geometry() const override { return rect; }
  void SetGeometry(const qvdraw::Rect& r) override { rect = r; }
  qvdraw::Rect rect{0, 0, 60, 20};
};

TEST_F(CardViewTest, TheStoredScreenSizeHoldsFromTheFirstLayout) {
  CCardPageSettings stored;
  stored.key = 0 + 10 * kDemoCardKind;
  stored.title = "资产登记卡";
  stored.screenWidth = 1000;
  stored.screenHeight = 600;
  // Saved before the card is opened, so that the values below can come from the first layout
  // without a page setup in between.
  stored.Save(params_);
  CQvCardView* view = OpenCard(kDemoCardKind);
  ASSERT_NE(view, nullptr);
  const CCardPage& page = PageOf(*view);
  EXPECT_EQ(view->GetCardSize(), (qvdraw::Size{1000, 600}));
  // The figures fit 20 pixels taken off each side length: (1000 - 20) / 100 = 9.8 and (600 - 20) /
  // 80 = 7.25. The width of 890 in the page setup test gives 8.7 in the same way.
  EXPECT_DOUBLE_EQ(page.scaleX, 9.8);
  EXPECT_DOUBLE_EQ(page.scaleY, 7.25);
  EXPECT_EQ(page.title.text, "资产登记卡");
  EXPECT_FALSE(view->IsOverlayPrinting());
}

TEST_F(CardViewTest, GridEditingCommandsAreDisabled) {
  CQvCardView* view = OpenCard(kDemoCardKind);
  ASSERT_NE(view, nullptr);
  CQvDoc* doc = view->GetDocument();
  for (int id : {43007, 43401, 43402, 43403, 43404, 57634, 57635, 57636, 57637, 57640, 57641, 57642, 57643, 57644,
                 43409})
    EXPECT_EQ(doc->GetCommandState(id), 0) << id;
  // The counter-check: these commands stay enabled on the same document, so the loop above cannot
  // pass merely because everything is disabled.
  for (int id : {57607, 57609, 43400, 43408, 57605, 43002}) EXPECT_NE(doc->GetCommandState(id), 0) << id;
  EXPECT_FALSE(doc->CanEditProperties());
}

TEST_F(CardViewTest, PageSetupWithOkLaysTheCardOutAgain) {
  CQvCardView* view = OpenCard(kDemoCardKind);
  ASSERT_NE(view, nullptr);
  int asked = 0;
  // Runs once per OnCardPageSetup call. The first call changes and saves the settings and the
  // second cancels, so the expected width moves from 790 to 890.
  docframe::SetCardPageSetupPrompt([&asked](CCardPageSettings& settings, CQvDatabase* db) {
    ++asked;
    EXPECT_EQ(settings.key, 9020);
    EXPECT_EQ(settings.title, "演示卡片");
    EXPECT_EQ(settings.screenWidth, asked == 1 ? 790 : 890);
    if (asked == 2) return false;  // Cancel
    settings.title = "新标题";
    settings.screenWidth = 890;
    settings.bodyFont.height = 16;
    settings.Save(*db);
    return true;
  });
  EXPECT_TRUE(view->OnCardPageSetup());
  CCardPage& page = PageOf(*view);
  EXPECT_EQ(page.title.text, "新标题");
  EXPECT_EQ(page.bodyFont.height, 16);
  EXPECT_DOUBLE_EQ(page.scaleX, 8.7);
  // Changes the page in memory without saving. The second prompt expects this title rather than
  // the saved one, which shows that the settings offered follow the current page.
  page.title.text = "演示卡片";
  EXPECT_FALSE(view->OnCardPageSetup());
  EXPECT_EQ(page.screenWidth, 890);
  EXPECT_EQ(asked, 2);
}

TEST_F(CardViewTest, PrintsOnePageAndOverlayPrintsOnlyTheData) {
  CQvCardView* view = OpenCard(kDemoCardKind);
  ASSERT_NE(view, nullptr);
  view->OnFilePrintDirect();
  ASSERT_EQ(printing_.runner.pages.size(), 1u);
  const RecordingPainter& page = *printing_.runner.pages[0];
  EXPECT_FALSE(page.Of(DrawOp::Line).empty());
  const std::vector<std::string> texts = page.Texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "名称"), texts.end());

  view->OnOverlayPrint();
  // The runner keeps earlier pages, so the overlay is the second one. The assertion also guards
  // the index below.
  ASSERT_EQ(printing_.runner.pages.size(), 2u);
  const RecordingPainter& overlay = *printing_.runner.pages[1];
  EXPECT_TRUE(overlay.Of(DrawOp::Line).empty());
  const std::vector<std::string> data = overlay.Texts();
  ASSERT_FALSE(data.empty());
  EXPECT_EQ(data.front(), "办公桌");
  EXPECT_EQ(std::find(data.begin(), data.end(), "名称"), data.end());
  // Overlay mode lasts for that one print, otherwise the next ordinary print would lose its lines
  // and labels.
  EXPECT_FALSE(view->IsOverlayPrinting());

  // A refused printer: no page.
  printing_.printers.papers.clear();
  view->OnFilePrintDirect();
  EXPECT_EQ(printing_.runner.pages.size(), 2u);
  EXPECT_FALSE(view->GetLastPrintResult());
}

TEST_F(CardViewTest, ACardWithoutCellsOpensAndPrintsAnEmptyPage) {
  CQvCardView* view = OpenCard(kEmptyCardKind);
  ASSERT_NE(view, nullptr);
  // Without cells there is no layout, yet printing still yields one page, with no drawing
  // operations on it.
  EXPECT_FALSE(PageOf(*view).HasLayout());
  view->OnFilePrintDirect();
  ASSERT_EQ(printing_.runner.pages.size(), 1u);
  EXPECT_TRUE(printing_.runner.pages[0]->ops.empty());
}

TEST_F(CardViewTest, TheEntryFormPlacesControlsAndPrints) {
  CQvCardView* view = OpenCard(kDemoCardKind);
  ASSERT_NE(view, nullptr);
  CQvCardFrmView form;
  // The form shares the document opened by the card view and gets it before its first update.
  form.SetCardDocument(view->GetCardDocument());
  form.OnInitialUpdate();
  const qvdraw::Rect cell = PageOf(*view).GetCellRect(1, false);
  RectControl edit;
  form.AlignControlToCell(edit, 1, 4, true);
  const int top = cell.top + (cell.Height() - 20) / 2;
  // With true, the control is stretched to the cell less 4 on both sides. It keeps its height of
  // 20 and is centred vertically.
  EXPECT_EQ(edit.rect, (qvdraw::Rect{cell.left + 4, top, cell.right - 4, top + 20}));
  form.AlignControlToCell(edit, 1, -3, false);
  // With false, the width is kept from the previous call, the cell width less 8, and just the left
  // edge moves, here 3 outside the cell. The two calls therefore depend on their order.
  EXPECT_EQ(edit.rect, (qvdraw::Rect{cell.left - 3, top, cell.left - 3 + cell.Width() - 8, top + 20}));
  form.OffsetControl(edit, 5, 6);
  EXPECT_EQ(edit.rect.left, 5);
  EXPECT_EQ(edit.rect.top, 6);

  qvprint::PrintRequest request;
  request.target = qvprint::PrintTarget::Direct;
  // The second argument asks for an overlay print, so the page has no lines, and the form's flag
  // is down again afterwards.
  EXPECT_EQ(form.Print(request, true), qvprint::PrintOutcome::Printed);
  ASSERT_EQ(printing_.runner.pages.size(), 1u);
  EXPECT_TRUE(printing_.runner.pages[0]->Of(DrawOp::Line).empty());
  EXPECT_FALSE(form.m_bOverlayPrint);
}

}  // namespace
