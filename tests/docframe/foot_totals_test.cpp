// The table foot of a document-bound view: which rows each foot row sums on the screen
// and on the pages of a print, the captions, formula columns over the sums, and the
// totals drawn.

#include <algorithm>

#include "docframe/foot_totals.h"
#include "docframe_fixture.h"
#include "recording_painter.h"

using docframe::FootTotalsPlan;
using docframe::RowSpan;

namespace {

TEST(FootTotalsPlanTest, RowsAndCaptionsOfEachTarget) {
  struct Case {
    const char* what;
    bool printing;
    int footRows;
    bool marked;
    int firstRow;
    FootTotalsPlan plan;
    std::vector<std::string> captions;
  };
  // 100 body rows, 40 rows per page, a caption column 10 wide.
  const Case cases[] = {
      {"screen", false, 2, false, 0, {false, {0, 100}, std::nullopt}, {"合  计", "合  计"}},
      {"page 2, two foot rows", true, 2, false, 40, {true, {40, 80}, RowSpan{0, 80}}, {"合  计", "累  计"}},
      {"page 2, one foot row", true, 1, false, 40, {true, {0, 80}, std::nullopt}, {"累  计"}},
      {"last page", true, 3, false, 80, {true, {80, 100}, RowSpan{0, 100}}, {"合  计", "累  计", "累  计"}},
      {"marked entry", true, 2, true, 40, {false, {40, 80}, std::nullopt}, {"合  计", "合  计"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const FootTotalsPlan plan = docframe::PlanFootTotals(c.printing, 40, 100, c.footRows, c.marked, c.firstRow);
    EXPECT_EQ(plan, c.plan);
    EXPECT_EQ(docframe::TotalsCaptions(plan, c.footRows, 10), c.captions);
  }
  // A table that fits one page prints like the screen.
  EXPECT_FALSE(docframe::PlanFootTotals(true, 40, 30, 2, false, 0).pageMode);
  EXPECT_EQ(docframe::TotalsCaptionPad(10), "  ");
  EXPECT_EQ(docframe::TotalsCaptionPad(7), " ");
  EXPECT_EQ(docframe::TotalsCaptionPad(6), "");
}

// Rows and columns a test gives; the body of rows n = 1, 2, ... in 数量.
class TotalsDoc : public CQvDoc {
 public:
  void InitDefaultTitle(CFormDefinition& d) override {
    d.sFna = "合计表";
    d.nTopNum = 1;
  }
  void InitDefaultColumns(CFormDefinition& d) override {
    d.columns = {CFormColumn(101, captionWidth * 100 + 20, 0, 0, "名称/STRING/LEFT/00/0/"),
                 CFormColumn(102, 1012, 0, 2, "数量/NUMBER/RIGHT/10/0/"),
                 CFormColumn(103, 1012, 2, 2, "单价/NUMBER/RIGHT/00/0/"),
                 CFormColumn(100, 1212, 2, 2, "金额/NUMBER/RIGHT/22/0/#c2*3+#c3")};
    CQvDoc::InitDefaultColumns(d);
  }
  bool IsReadOnly() override { return false; }
  void LoadRows() override {
    for (int n = 1; n <= rows; ++n) {
      docframe::Row row;
      std::string flags;
      MakeBlankRow(row, flags);
      row[0] = "行" + std::to_string(n);
      row[1] = std::to_string(n);
      row[2] = "1";
      m_rows.push_back(row);
      m_rowFlags.push_back(flags);
    }
    m_entry.marked = marked;
  }
  static inline int rows = 100;
  static inline bool marked = false;
  static inline int captionWidth = 10;
};

class TotalsView : public CForthView {
 public:
  void InitLayout() override {
    m_nFormFootRows = footRows;
    CForthView::InitLayout();
  }
  int GetRowsPerPage(bool printing) override { return printing ? 40 : CForthView::GetRowsPerPage(false); }
  static inline int footRows = 2;
};

class FootTotalsTest : public DocframeTest {
 protected:
  CForthView& Open(int kind, int footRows, int captionWidth = 10) {
    TotalsView::footRows = footRows;
    TotalsDoc::captionWidth = captionWidth;
    template_ = std::make_unique<CQvDocTemplate>(1, docframe::MakeDocument<TotalsDoc>(), "CFormChildFrm",
                                                 docframe::MakeView<TotalsView>(), kind, false);
    template_->AddEntry(0, "合计表", "", false, "0001", 0, false);
    CQvDoc* doc = template_->OpenFormDocument(template_->Entries().front(), true, true, false);
    EXPECT_NE(doc, nullptr);
    CForthView& view = *doc->GetFirstView();
    view.OnInitialUpdate();
    return view;
  }
  static docframe::FootTotals OnPage(CForthView& view, int firstRow) {
    RecordingPainter painter;
    docframe::DrawContext dc(painter, true);
    dc.scrollTop = firstRow;
    return view.PrepareFootTotals(&dc);
  }
  std::unique_ptr<CQvDocTemplate> template_;
};

// Sum of n over rows first .. end - 1 (row r holds r + 1).
std::string SumOf(int first, int end) { return std::to_string((end * (end + 1) - first * (first + 1)) / 2); }

TEST_F(FootTotalsTest, PageAndRunningTotalsWithTheFormulaOverTheSums) {
  CForthView& view = Open(920, 2);
  // Page 2: the page's own totals first, the running totals below, "合" and "累".
  docframe::FootTotals page2 = OnPage(view, 40);
  ASSERT_EQ(page2.rows.size(), 2u);
  EXPECT_EQ(page2.rows[0][1], SumOf(40, 80));
  EXPECT_EQ(page2.rows[1][1], SumOf(0, 80));
  EXPECT_EQ(page2.captions, (std::vector<std::string>{"合  计", "累  计"}));
  EXPECT_EQ(page2.captionColumn, 0);
  // A column not summed stays empty; a totals digit 2 gives its formula over the sums.
  EXPECT_EQ(page2.rows[0][2], "");
  EXPECT_EQ(page2.rows[0][3], std::to_string(std::stoi(SumOf(40, 80)) * 3));
  EXPECT_EQ(page2.rows[1][3], std::to_string(std::stoi(SumOf(0, 80)) * 3));

  // The screen shows every row's totals in every foot row.
  const docframe::FootTotals screen = view.PrepareFootTotals(nullptr);
  EXPECT_EQ(screen.rows[0][1], SumOf(0, 100));
  EXPECT_EQ(screen.rows[1][1], SumOf(0, 100));
  EXPECT_EQ(screen.captions, (std::vector<std::string>{"合  计", "合  计"}));

  // An edited value shows at the next paint; the same sums are not computed again.
  view.SetCellText(0, 1, docframe::RegionName::TEXT, "1001");
  EXPECT_EQ(view.PrepareFootTotals(nullptr).rows[0][1], "6050");
}

TEST_F(FootTotalsTest, OneFootRowRunsAndAMarkedEntryPrintsPageTotals) {
  CForthView& view = Open(921, 1, 6);
  const docframe::FootTotals page2 = OnPage(view, 40);
  EXPECT_EQ(page2.rows[0][1], SumOf(0, 80));
  EXPECT_EQ(page2.captions, (std::vector<std::string>{"累计"}));  // 6 wide: no blanks

  TotalsDoc::marked = true;
  CForthView& markedView = Open(923, 1, 6);
  TotalsDoc::marked = false;
  const docframe::FootTotals markedPage = OnPage(markedView, 40);
  EXPECT_EQ(markedPage.rows[0][1], SumOf(40, 80));
  EXPECT_EQ(markedPage.captions, (std::vector<std::string>{"合计"}));
}

TEST_F(FootTotalsTest, ThePrintedFootShowsFormattedTotalsAndCaptions) {
  CForthView& view = Open(922, 2);
  RecordingPainter painter;
  docframe::DrawContext dc(painter, true);
  dc.scrollTop = 40;
  view.DrawTotals(dc);
  view.DrawTotalsCaption(dc);
  const std::vector<std::string> texts = painter.Texts();
  for (const std::string& expected : {std::string("2,420"), std::string("9,720.00"), std::string("合"),
                                      std::string("累")})
    EXPECT_NE(std::find_if(texts.begin(), texts.end(),
                           [&](const std::string& t) { return t.find(expected) != std::string::npos; }),
              texts.end())
        << expected;
}

}  // namespace
