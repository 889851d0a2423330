// The demo kind on a year file: the default form written once, formula columns and
// number normalisation on opening, saving and reading rows back.

#include "docframe_fixture.h"

namespace {

// Counts the default operations.
class CountingDemoDoc : public CDemoDoc {
 public:
  void InitDefaultColumns(CFormDefinition& definition) override {
    // Counts and then hands on to the base class, so the form that gets written is still the real
    // demo form.
    ++defaults;
    CDemoDoc::InitDefaultColumns(definition);
  }
  // Static because the template's factory creates the document, and the count must survive closing
  // it. A test has to reset it first.
  static inline int defaults = 0;
};

// A document whose form a test gives: columns and rows as texts.
class FormDoc : public CQvDoc {
 public:
  void InitDefaultTitle(CFormDefinition& d) override {
    d.sFna = "表";
    d.nTopNum = 1;
  }
  void InitDefaultColumns(CFormDefinition& d) override { d.columns = columns; }
  void LoadRows() override {
    for (const auto& cells : rows) {
      docframe::Row row;
      std::string flags;
      // The blank row sets the number of cells. A shorter list such as {"2,000"} leaves the rest
      // blank, and surplus texts are dropped.
      MakeBlankRow(row, flags);
      for (std::size_t i = 0; i < cells.size() && i < row.size(); ++i) row[i] = cells[i];
      m_rows.push_back(row);
      // Rows and flags are parallel lists, so they are pushed in pairs to keep their indexes
      // matching.
      m_rowFlags.push_back(flags);
    }
  }
  // The factory creates a FormDoc without arguments, so the form and rows travel through statics
  // that the next OpenForm call overwrites.
  static inline std::vector<CFormColumn> columns;
  static inline std::vector<std::vector<std::string>> rows;
};

class DemoDocumentTest : public DocframeTest {
 protected:
  // Opens a FormDoc of a kind of its own with the given form and rows.
  CQvDoc* OpenForm(int kind, std::vector<CFormColumn> columns, std::vector<std::vector<std::string>> rows) {
    // Must be set before the document is opened, since opening is what calls InitDefaultColumns
    // and LoadRows.
    FormDoc::columns = std::move(columns);
    FormDoc::rows = std::move(rows);
    auto t = std::make_unique<CQvDocTemplate>(1, docframe::MakeDocument<FormDoc>(), "CFormChildFrm",
                                              docframe::MakeView<CForthView>(), kind, false);
    t->AddEntry(0, "表", "", false, "0001", 0, false);
    // Kept in the fixture so that the template outlives this call while the test works with the
    // raw document pointer.
    formTemplate_ = std::move(t);
    return formTemplate_->OpenFormDocument(formTemplate_->Entries().front(), true, true, false);
  }
  std::unique_ptr<CQvDocTemplate> formTemplate_;
};

TEST_F(DemoDocumentTest, FirstOpeningWritesTheFormOnceAndTheNextReadsIt) {
  CQvDocTemplate t(kDemoResource, docframe::MakeDocument<CountingDemoDoc>(), "CFormChildFrm",
                   docframe::MakeView<CDemoView>(), kDemoKind, true);
  t.AddEntry(0, "演示单据", "", false, "0001", 0, false);
  CountingDemoDoc::defaults = 0;
  CQvDoc* first = t.OpenFormDocument(t.Entries().front(), true, true, false);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(CountingDemoDoc::defaults, 1);
  EXPECT_EQ(Count("Select Count(*) From QvFormList Where nFlag=901"), 1);
  EXPECT_EQ(Count("Select Count(*) From QvFormFormula Where nFlag=901"), 5);
  EXPECT_EQ(Count("Select Count(*) From QvFormTopWord Where nFlag=901"), 5);  // one block per column
  EXPECT_EQ(Count("Select Count(*) From QvFormHeadNote Where nFlag=901"), 4);
  // A copy, not a reference, because the document is closed before the comparison.
  const CFormDefinition written = first->Definition();
  first->OnCloseDocument();

  CQvDoc* second = t.OpenFormDocument(t.Entries().front(), false, true, false);
  ASSERT_NE(second, nullptr);
  // The count is still 1, so the second opening took its definition from the stored tables, and it
  // equals the one written.
  EXPECT_EQ(CountingDemoDoc::defaults, 1);
  EXPECT_EQ(second->Definition(), written);
  EXPECT_EQ(Count("Select Count(*) From QvFormList Where nFlag=901"), 1);
  EXPECT_EQ(second->DisplayedCount(), 5);
  EXPECT_EQ(second->HeadCells(), (std::vector<std::vector<int>>{{1}}));
  EXPECT_EQ(second->FootCells(), (std::vector<std::vector<int>>{{3}}));
}

TEST_F(DemoDocumentTest, OpeningComputesTheAmountWithAnEmptyFreightAsZero) {
  StoreDemoRow(0, 0, "钢笔", 3, 2.5, 0);
  StoreDemoRow(0, 1, "墨水", 1234.5, 1, 0.125);
  CQvDoc* doc = DemoTemplate().OpenFormDocument(DemoEntry(), true, true, false);
  ASSERT_NE(doc, nullptr);
  ASSERT_EQ(doc->RowCount(), 2);
  EXPECT_EQ(doc->Rows()[0], (docframe::Row{"钢笔", "3", "2.5", "", "7.5"}));
  // 1234.5 * 1 + 0.125 = 1234.625, shown with two decimals as 1234.63, while the freight itself
  // becomes 0.13. In the row above, a stored freight of 0 shows as an empty cell.
  EXPECT_EQ(doc->Rows()[1], (docframe::Row{"墨水", "1234.5", "1", "0.13", "1234.63"}));

  // Saved and opened again: the values come back and the amount is computed again.
  static_cast<CDemoDoc*>(doc)->AddRow("尺子", "2", "1.5", "");
  ASSERT_TRUE(doc->DoFileSave());
  doc->OnCloseDocument();
  CQvDoc* again = DemoTemplate().OpenFormDocument(DemoEntry(), true, true, false);
  ASSERT_EQ(again->RowCount(), 3);
  // AddRow was given no amount, so this value comes from the formula: 2 * 1.5 plus an empty
  // freight.
  EXPECT_EQ(again->CellText(2, 4), "3");
}

TEST_F(DemoDocumentTest, FormulasRunByLabelAndSeeEarlierResults) {
  CQvDoc* doc = OpenForm(910,
                         {CFormColumn(101, 1010, 0, 2, "a/NUMBER/RIGHT/10/0/"),
                          CFormColumn(100, 1010, 0, 2, "b/NUMBER/RIGHT/12/0/2:#c1+#c3"),
                          CFormColumn(100, 1010, 0, 2, "c/NUMBER/RIGHT/12/0/1:#c1*10 // ten times"),
                          CFormColumn(100, 1010, 0, 2, "d/NUMBER/RIGHT/12/0/#c1+/* a */100"),
                          CFormColumn(100, 1010, 0, 2, "e/NUMBER/RIGHT/12/0/")},
                         {{"1", "", "", "", "5"}, {"2,000"}});
  ASSERT_NE(doc, nullptr);
  CColumnCaculate evaluator;
  std::vector<int> positions;
  std::vector<std::string> formulas;
  ASSERT_TRUE(doc->PrepareFormulas(evaluator, positions, formulas));
  // Positions count from 0 while #c numbers count from 1, so 3 is column d. Column e is listed
  // despite its empty formula, but column a, with code 101, is not.
  EXPECT_EQ(positions, (std::vector<int>{3, 4, 2, 1}));  // unlabelled first, then 1, then 2
  // Comments are cut out and the label is removed, but the blank before // remains.
  EXPECT_EQ(formulas, (std::vector<std::string>{"#c1+100", "", "#c1*10 ", "#c1+#c3"}));
  // With a = 1, d is 101, then c is 10, and then b is 1 + 10 = 11. Running from left to right
  // would compute b before c had its value.
  EXPECT_EQ(doc->Rows()[0], (docframe::Row{"1", "11", "10", "101", "5"}));  // an empty formula keeps its cell
  EXPECT_EQ(doc->Rows()[1], (docframe::Row{"2000", "22000", "20000", "2100", ""}));
}

TEST_F(DemoDocumentTest, CellValuesReachFormulasAsValues) {
  CQvDoc* doc = OpenForm(911,
                         {CFormColumn(101, 1020, 0, 0, "名/STRING/LEFT/00/0/"),
                          CFormColumn(100, 1020, 0, 0, "说明/STRING/LEFT/02/0/#c1+\"!\""),
                          CFormColumn(102, 1010, 0, 2, "数/NUMBER/RIGHT/10/0/"),
                          CFormColumn(100, 1010, 0, 2, "倍/NUMBER/RIGHT/12/0/#c3*2")},
                         {{"他说\"好\"", "", "1,5"}, {"#c3", "", "abc"}});
  ASSERT_NE(doc, nullptr);
  // A text holding a quote and a text that looks like a formula stay texts; a number
  // cell with separators reads without them, a text that is no number as zero.
  EXPECT_EQ(doc->Rows()[0][1], "他说\"好\"!");
  // Pasted into the formula as text, this cell would be read as a reference to column 3.
  EXPECT_EQ(doc->Rows()[1][1], "#c3!");
  // The comma is dropped as a separator, so "1,5" reads as 15 and doubles to 30.
  EXPECT_EQ(doc->Rows()[0][3], "30");
  // "abc" counts as 0, and a result of 0 is written as an empty cell.
  EXPECT_EQ(doc->Rows()[1][3], "");
}

TEST_F(DemoDocumentTest, FormulasFetchFromTheDocumentsDatabaseAndOnlyRead) {
  CQvDoc* doc = OpenForm(913,
                         {CFormColumn(101, 1010, 0, 2, "a/NUMBER/RIGHT/10/0/"),
                          CFormColumn(100, 1020, 0, 2, "b/STRING/LEFT/02/0/co()+\"-\"+str(#c1)"),
                          CFormColumn(100, 1010, 0, 2, "c/NUMBER/RIGHT/12/0/sql(\"Select Count(*) From OPR\",0)+#c1"),
                          CFormColumn(100, 1020, 0, 2, "d/STRING/LEFT/02/0/sql(\"Delete From OPR\",2)")},
                         {{"1", "", "", "keep"}});
  ASSERT_NE(doc, nullptr);
  // OPR holds one row, so c is 1 + 1 = 2. The refused Delete clears "keep", unlike an empty
  // formula, which leaves its cell alone.
  EXPECT_EQ(doc->Rows()[0], (docframe::Row{"1", "测试单位-1", "2", ""})) << "a refused query empties its own cell";
  // The table is counted as well, because the emptied cell alone would not prove that nothing was
  // deleted.
  EXPECT_EQ(Count("Select Count(*) From OPR"), 1);
}

TEST_F(DemoDocumentTest, FormulaThatCannotBePreparedIsNamedAndNothingRuns) {
  CQvDoc* doc = OpenForm(912,
                         {CFormColumn(101, 1010, 0, 2, "a/NUMBER/RIGHT/10/0/"),
                          CFormColumn(100, 1010, 0, 2, "b/STRING/LEFT/02/0/#c1+\"x // y")},
                         {{"1", "keep"}});
  ASSERT_NE(doc, nullptr);
  // The quote is never closed, so the // counts as part of the text and the message shows the
  // formula uncut. The document still opens.
  EXPECT_EQ(services_.OnlyMessage(), "栏公式：“#c1+\"x // y”出错！");
  EXPECT_EQ(doc->CellText(0, 1), "keep");
}

TEST_F(DemoDocumentTest, ColumnRangesExpandOutsideQuotes) {
  const struct {
    const char* formula;
    const char* expanded;
  } cases[] = {
      {"#c2:4", "(#c2+#c3+#c4)"},
      {"#c1:3*2", "(#c1+#c2+#c3)*2"},
      {"#c2:2", "(#c2)"},
      {"#c5:2", "(#c2)"},
      {"iif(#c1>0,\"a:b\",#c2:3)+#c4:5", "iif(#c1>0,\"a:b\",(#c2+#c3))+(#c4+#c5)"},
      {"x:3+#c:4+#c1:y", "x:3+#c:4+#c1:y"},
      {"#c1:99999", "#c1:99999"},
  };
  // The brackets keep a following operator on the whole sum: with 1, 2 and 3, "#c1:3*2" gives 12
  // and not 9. A reversed range shrinks to its end column, while a range that is too large or
  // lacks a number on either side stays as written.
  for (const auto& c : cases) EXPECT_EQ(CQvDoc::ExpandColumnRanges(c.formula), c.expanded) << c.formula;
}

TEST_F(DemoDocumentTest, NumbersAreNormalisedByScaleAndDecimals) {
  CQvDoc* doc = OpenForm(913,
                         {CFormColumn(101, 1010, 0, 2, "万元/NUMBER/RIGHT/10/-2/"),
                          CFormColumn(102, 1010, 0, 0, "元/NUMBER/RIGHT/10/0/"),
                          CFormColumn(103, 1010, 0, 2, "文字/STRING/LEFT/00/0/"),
                          CFormColumn(104, 1010, 0, 6, "千/NUMBER/RIGHT/10/3/")},
                         {{"1,234.5", "1,234.5", "1,234.5", "1"}, {"abc", "0", "", "-"}});
  ASSERT_NE(doc, nullptr);
  // Scale -2 divides by 100, so 1234.5 becomes 12.345 and then 12.35. With no decimals it becomes
  // 1235, so halves round up here. Scale 3 multiplies 1 to 1000, without trailing zeros despite
  // six decimals. The STRING column keeps its comma.
  EXPECT_EQ(doc->Rows()[0], (docframe::Row{"12.35", "1235", "1,234.5", "1000"}));
  // In NUMBER columns, a zero and a text that is no number both end up as an empty cell.
  EXPECT_EQ(doc->Rows()[1], (docframe::Row{"", "", "", ""}));
}

}  // namespace
