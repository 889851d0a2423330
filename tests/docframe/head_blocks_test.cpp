// Column-head blocks over the columns a document shows: the stored blocks count the
// columns the stored form shows; a rule of the document's data that hides a column (or
// shows one the form hides) moves the blocks in the window, shrinks a block that spans it,
// leaves out a block whose columns all hide and gives a newly shown column its caption.
// The stored form and the properties sheet keep the stored blocks and columns.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "docframe/head_blocks.h"
#include "docframe/qv_public_sheet.h"
#include "docframe_fixture.h"

namespace {

// A column by caption, whether the stored form shows it and whether it shows now.
struct Col {
  const char* caption;
  bool stored;
  bool now;
};

CFormDefinition Form(const std::vector<Col>& cols, int headRows, std::vector<CFormTopWord> blocks) {
  CFormDefinition d;
  d.nTopNum = headRows;
  int code = 0;
  for (const Col& c : cols) d.columns.emplace_back(++code + (c.stored ? 100 : 0), 1010, 0, 0, std::string(c.caption) + "/STRING/LEFT");
  docframe::NumberHeadPlaces(d);
  for (std::size_t i = 0; i < cols.size(); ++i) d.columns[i].nType = d.columns[i].Code() + (cols[i].now ? 100 : 0);
  d.topWords = std::move(blocks);
  return d;
}

std::string Text(const std::vector<CFormTopWord>& blocks) {
  std::string text;
  for (const CFormTopWord& b : blocks)
    text += b.sWords + "(" + std::to_string(b.nCol1) + "," + std::to_string(b.nRow1) + ")-(" + std::to_string(b.nCol2) +
            "," + std::to_string(b.nRow2) + ") ";
  return text;
}

TEST(HeadBlocksTest, BlocksStandOverTheColumnsShownNow) {
  using W = CFormTopWord;
  const struct {
    const char* what;
    std::vector<Col> cols;
    int rows;
    std::vector<W> stored;
    std::string shown;
  } cases[] = {
      {"a hidden column's block goes, the blocks after it move left",
       {{"摘要", 1, 1}, {"单位", 1, 1}, {"部门", 1, 0}, {"会计科目", 1, 1}, {"金额", 1, 1}},
       2,
       {W(1, 1, 1, 2, "摘要"), W(2, 1, 2, 2, "单位"), W(3, 1, 3, 2, "部门"), W(4, 1, 4, 2, "会计科目"),
        W(5, 1, 5, 2, "金额")},
       "摘要(1,1)-(1,2) 单位(2,1)-(2,2) 会计科目(3,1)-(3,2) 金额(4,1)-(4,2) "},
      {"a block over several columns shrinks; one whose columns all hide is left out",
       {{"科目", 1, 1}, {"部门", 1, 0}, {"类别", 1, 0}, {"借方", 1, 1}, {"贷方", 1, 0}, {"余额", 1, 1}},
       2,
       {W(1, 1, 1, 2, "科目"), W(2, 1, 3, 1, "分类"), W(2, 2, 2, 2, "部门"), W(3, 2, 3, 2, "类别"),
        W(4, 1, 5, 1, "发生额"), W(4, 2, 4, 2, "借方"), W(5, 2, 5, 2, "贷方"), W(6, 1, 6, 2, "余额")},
       "科目(1,1)-(1,2) 发生额(2,1)-(2,1) 借方(2,2)-(2,2) 余额(3,1)-(3,2) "},
      {"a column the stored form hides shows now with its caption over the whole head",
       {{"摘要", 1, 1}, {"支出类别", 0, 1}, {"金额", 1, 1}},
       2,
       {W(1, 1, 1, 2, "摘要"), W(2, 1, 2, 2, "金额")},
       "摘要(1,1)-(1,2) 金额(3,1)-(3,2) 支出类别(2,1)-(2,2) "},
      {"shown inside a spanning block, it is spanned and gets the rows below",
       {{"摘要", 1, 1}, {"借方", 1, 1}, {"数量", 0, 1}, {"贷方", 1, 1}},
       3,
       {W(1, 1, 1, 3, "摘要"), W(2, 1, 3, 1, "发生额"), W(2, 2, 2, 3, "借方"), W(3, 2, 3, 3, "贷方")},
       "摘要(1,1)-(1,3) 发生额(2,1)-(4,1) 借方(2,2)-(2,3) 贷方(4,2)-(4,3) 数量(3,2)-(3,3) "},
      {"every column where the stored form has it: the blocks as stored, odd ones too",
       {{"甲", 1, 1}, {"乙", 0, 0}, {"丙", 1, 1}},
       1,
       {W(2, 1, 1, 1, "反"), W(9, 1, 9, 1, "外")},
       "反(2,1)-(1,1) 外(9,1)-(9,1) "},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Text(docframe::HeadBlocksOverShownColumns(Form(c.cols, c.rows, c.stored))), c.shown) << c.what;
}

// The demo document with a rule of its data: while `hideQuantity` is set its 数量 column
// hides (as a dimension with one item hides its column).
class RuledDoc : public CDemoDoc {
 public:
  ColumnVisibility GetColumnVisibility(const CFormDefinition& d, int column) override {
    if (d.columns.at(static_cast<std::size_t>(column)).Code() != 2) return ColumnVisibility::Keep;
    return hideQuantity ? ColumnVisibility::Hide : ColumnVisibility::Show;
  }
  static inline bool hideQuantity = false;
};

constexpr int kRuledKind = 906;

class RuledModule : public CFormDataType {
 public:
  void RegisterTemplates() override {
    moduleId_ = 93;
    auto* t = AddDocTemplate(std::make_unique<CQvDocTemplate>(
        1, docframe::MakeDocument<RuledDoc>(), "CFormChildFrm", docframe::MakeView<CDemoView>(), kRuledKind, true));
    t->AddEntry(0, "规则单据", "", false, "0001", 0, false);
    RegisterTemplate(nullptr);
    CFormDataType::RegisterTemplates();
  }
};

class RuledHeadsTest : public DocframeTest {
 protected:
  void SetUp() override {
    DocframeTest::SetUp();
    RuledDoc::hideQuantity = false;
    module_ = static_cast<RuledModule*>(app_.CreateModule(std::make_unique<RuledModule>()));
  }
  CQvDoc& Open() {
    CQvDocTemplate* t = module_->FindTemplateByKind(kRuledKind);
    CQvDoc* doc = t->OpenFormDocument(*t->FindEntry(0), true, false, false);
    EXPECT_NE(doc, nullptr);
    return *doc;
  }
  // The blocks the document's view draws.
  static std::string Drawn(CQvDoc& doc) {
    CForthView* view = doc.GetFirstView();
    view->InitLayout();
    return Text(view->OwnDefinition().topWords);
  }
  CFormDefinition Stored() {
    CFormDefinition d(year_, kRuledKind, 0);
    if (d.ReadListRow()) d.LoadParts();
    return d;
  }

  RuledModule* module_ = nullptr;
};

TEST_F(RuledHeadsTest, TheViewDrawsTheStoredBlocksOverTheColumnsShownAndTheSheetKeepsThem) {
  CQvDoc& first = Open();  // the form is stored with 数量 shown
  EXPECT_EQ(Drawn(first), "品名(1,1)-(1,1) 数量(2,1)-(2,1) 单价(3,1)-(3,1) 运杂费(4,1)-(4,1) 金额(5,1)-(5,1) ");
  first.OnCloseDocument();
  const CFormDefinition stored = Stored();

  RuledDoc::hideQuantity = true;
  CQvDoc& doc = Open();
  EXPECT_EQ(doc.DisplayedCount(), 4);
  EXPECT_EQ(Drawn(doc), "品名(1,1)-(1,1) 单价(2,1)-(2,1) 运杂费(3,1)-(3,1) 金额(4,1)-(4,1) ");
  EXPECT_EQ(doc.Definition().topWords, stored.topWords) << "the document keeps the stored blocks";
  EXPECT_TRUE(Stored().Equals(stored)) << "opening writes nothing";

  // The sheet edits the form as stored: 数量 shown, its blocks complete; a new name is
  // written with the columns and blocks as they were.
  docframe::CQvPublicSheet sheet(doc);
  EXPECT_TRUE(sheet.Working().columns.at(1).IsDisplayed());
  std::string warning;
  EXPECT_TRUE(sheet.CheckTopWords(warning)) << warning;
  const CFormDefinition& w = sheet.Working();
  EXPECT_EQ(sheet.OnOK({"改名单据", w.nForm, std::to_string(w.nTopNum), w.marked}), docframe::SheetVerdict::Closed);
  EXPECT_TRUE(services_.shown.empty());
  CFormDefinition renamed = Stored();
  EXPECT_EQ(renamed.sFna, "改名单据");
  EXPECT_EQ(renamed.columns, stored.columns);
  EXPECT_EQ(renamed.topWords, stored.topWords);
  doc.OnCloseDocument();

  // With 数量 shown again the heads are whole once more.
  RuledDoc::hideQuantity = false;
  EXPECT_EQ(Drawn(Open()), "品名(1,1)-(1,1) 数量(2,1)-(2,1) 单价(3,1)-(3,1) 运杂费(4,1)-(4,1) 金额(5,1)-(5,1) ");
}

}  // namespace
