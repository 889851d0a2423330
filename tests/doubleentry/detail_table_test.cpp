// The sub-account detail table: its options and their checks, the nested rows of the
// chosen dimensions, the "--" rows of postings without an item, the formula columns in
// the chosen unit, the heading lines and totals that count parents once.

#include "docframe/doc_template.h"
#include "doubleentry/ck_rpt_doc.h"
#include "sub_book_fixture.h"

namespace detest {
namespace {

class DetailTable : public SubBooksTest {
 protected:
  void SetUp() override {
    SubBooksTest::SetUp();
    PostIssueFigures();
    Post("02", "12", "0003", 1, "1001", {"30102"}, 1, 7);
    Post("02", "13", "0004", 1, "1002", {"30101", "40101"}, 1, 200, 2);
  }
  void TearDown() override {
    if (doc_ != nullptr) doc_->OnCloseDocument();
    doc_ = nullptr;
    qvde::InstallRptOptionsDialog(nullptr);
    SubBooksTest::TearDown();
  }
  static qvde::RptOptions Options() {
    qvde::RptOptions o;
    o.month = "02";
    o.group = {3, -1, -1, -1, -1};
    return o;
  }
  CCkRptDoc* Open(const qvde::RptOptions& chosen) {
    qvde::InstallRptOptionsDialog([chosen](CQvDatabase&, qvde::RptOptions& o) {
      o = chosen;
      return true;
    });
    for (const auto& t : app_->DocTemplates())
      if (t->GetKind() == CCkRptDoc::kKind) {
        auto* dt = dynamic_cast<CQvDocTemplate*>(t.get());
        doc_ = dynamic_cast<CCkRptDoc*>(dt->OpenFormDocument(dt->Entries().front(), true, false, false));
      }
    return doc_;
  }
  // Each row as "name|cells of the amount columns" joined by ";".
  std::string Table() {
    std::string out;
    const int name = doc_->GetDisplayColumn(30);
    for (int r = 0; r < doc_->RowCount(); ++r) {
      out += doc_->CellText(r, name);
      for (int c = 0; c < doc_->DisplayedCount(); ++c)
        if (const CColumnFormat* f = doc_->DisplayedFormat(c); f != nullptr && f->IsNumber())
          out += "|" + doc_->CellText(r, c);
      out += ";";
    }
    return out;
  }

  CCkRptDoc* doc_ = nullptr;
};

TEST(DetailTableOptions, ParametersAndChecks) {
  const qvde::RptOptions defaults = qvde::RptOptions::FromParameters({"x"}, "07");
  EXPECT_EQ(defaults.month, "07");
  EXPECT_EQ(defaults.Positions(), (std::array<int, 6>{0, -1, -1, -1, -1, -1}));
  EXPECT_EQ(defaults.group[0], 0);
  EXPECT_EQ(defaults.level[0], 3);
  EXPECT_EQ(defaults.removeEmpty[0], 1);
  EXPECT_TRUE(defaults.own);
  EXPECT_FALSE(defaults.loaded);
  std::vector<std::string> stored = defaults.ToParameters();
  ASSERT_EQ(stored.size(), 33u);
  // Values out of range inside a list fall back to that entry's default.
  stored[13] = "12";  // group
  stored[18] = "9";   // level
  stored[31] = "7";   // unit
  stored[0] = "13";   // month
  stored[2] = "3'1";  // not an item code
  const qvde::RptOptions damaged = qvde::RptOptions::FromParameters(stored, "05");
  EXPECT_EQ(damaged.group[0], 0);
  EXPECT_EQ(damaged.level[0], 3);
  EXPECT_EQ(damaged.unit, 0);
  EXPECT_EQ(damaged.month, "05");
  EXPECT_EQ(damaged.codes[0], "");

  struct Case {
    std::array<int, 6> order;
    std::string message;
  } cases[] = {
      {{0, -1, -1, -1, -1, -1}, ""},
      {{1, 0, -1, -1, -1, 2}, ""},
      {{0, 0, -1, -1, -1, -1}, "栏输出次序重复!"},
      {{-1, -1, -1, -1, -1, 0}, "应至少选择一个输出栏！"},
  };
  for (const Case& c : cases) {
    qvde::RptOptions o;
    o.order = c.order;
    EXPECT_EQ(qvde::CheckRptOptions(o), c.message);
  }
  qvde::RptOptions noLevel;
  noLevel.level[0] = -1;
  EXPECT_EQ(qvde::CheckRptOptions(noLevel), "科目1未选择输出级次!");

  struct Scope {
    bool own, loaded, previousOwn, previousLoaded, wantOwn, wantLoaded;
  } scopes[] = {{false, false, false, true, false, true},
                {false, false, false, false, true, false},
                {true, false, true, true, true, false}};
  for (const Scope& s : scopes) {
    bool own = s.own, loaded = s.loaded;
    qvde::KeepOneScope(own, loaded, s.previousOwn, s.previousLoaded);
    EXPECT_EQ(own, s.wantOwn);
    EXPECT_EQ(loaded, s.wantLoaded);
  }
  EXPECT_EQ(qvde::LevelHeadCharacter(0, 2), "⑵");
  EXPECT_EQ(qvde::LevelHeadCharacter(1, 2), "②");
  EXPECT_EQ(qvde::LevelHeadCharacter(4, 6), "⑹");
  EXPECT_EQ(qvde::LevelHeadCharacter(3, 7), "");
}

// What the postings found decide in the options dialog: a table of derived marks.
TEST(DetailTableOptions, PostingMarksOpenAndCloseTheRows) {
  struct Case {
    const char* name;
    std::string account;
    std::array<std::string, 5> marks;
    const char* want;  // account code; groups; orders; account edit; group lists; order lists
  } cases[] = {
      {"one account over groups 3 and 4", "1001", {"3", "4", "", "", ""},
       "1001;3,4,-1,-1,-1;0,-1,-1,-1,-1,1;0;00001;110001"},
      {"several accounts and groups", "=", {"=", "5", "=", "", "9"},
       "9999;-1,5,-1,-1,9;0,-1,-1,-1,-1,1;1;10100;111011"},
      {"no posting at all: nothing derived", "", {"", "", "", "", ""},
       "9999;-1,-1,-1,-1,-1;0,-1,-1,-1,-1,-1;0;11111;111110"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qvde::RptOptions o;
    o.account = "9999";
    o.group = {-1, -1, -1, -1, -1};
    o.codes = {"01", "02", "03", "04", "05"};
    o.order = {0, -1, -1, -1, -1, 1};
    const qvde::RptControlStates st = qvde::ApplyPostingMarks(c.account, c.marks, o);
    std::string got = o.account + ";";
    for (std::size_t d = 0; d < 5; ++d) got += std::to_string(o.group[d]) + (d < 4 ? "," : ";");
    for (std::size_t d = 0; d < 6; ++d) got += std::to_string(o.order[d]) + (d < 5 ? "," : ";");
    got += std::string(st.accountCode ? "1" : "0") + ";";
    for (bool b : st.groupList) got += b ? "1" : "0";
    got += ";";
    for (bool b : st.orderList) got += b ? "1" : "0";
    EXPECT_EQ(got, c.want);
    for (std::size_t d = 0; d < 5; ++d)
      if (c.marks[d].empty() && !c.account.empty()) EXPECT_EQ(o.codes[d], "") << d;
  }
}

TEST_F(DetailTable, ItemsGroupsAndNestedRows) {
  qvde::RptOptions o = Options();
  std::string items;
  for (const qvde::RptItem& i : qvde::ListPositionItems(0, o, db_)) items += i.code + " " + i.name + ";";
  EXPECT_EQ(items, "301 甲;30101 甲一;30102 甲二;302 乙;");
  const std::vector<qvde::PostingGroup> groups = qvde::QueryRptPostingGroups(o, db_);
  std::string read;
  for (const qvde::PostingGroup& g : groups) read += g.texts[0] + "/" + g.texts[1] + "/" + g.texts[2] + ";";
  EXPECT_EQ(read, "1001/30101/;1001/30102/;1002/30101/40101;");
  std::array<std::vector<qvde::RptItem>, 6> lists;
  lists[0] = qvde::ListPositionItems(0, o, db_);
  std::string rows;
  for (const qvde::RptRow& r : qvde::BuildItemRows(o.Positions(), lists, o, groups)) rows += r.name + ";";
  EXPECT_EQ(rows, "甲;  甲一;  甲二;");
}

TEST_F(DetailTable, NestedItemsAndFormulaColumns) {
  ASSERT_NE(Open(Options()), nullptr);
  // 302 has no postings (remove-empty); 301 has sub-items in the list.
  EXPECT_EQ(Table(), "甲|1207|200|;  甲一|1200|200|;  甲二|7||;");
  EXPECT_EQ(doc_->titleLines.back(), "金额单位：元");

  // Items, then accounts under each lowest item.
  qvde::RptOptions nested = Options();
  nested.order[qvde::kAccountColumn] = 1;
  doc_->OnCloseDocument();
  doc_ = nullptr;
  ASSERT_NE(Open(nested), nullptr);
  EXPECT_EQ(Table(), "甲|1207|200|;  甲一|1200|200|;    现金|1200||;    材料采购||200|;  甲二|7||;    现金|7||;");
  // The totals count every row whose next row does not lie under it.
  auto* view = dynamic_cast<CCkRptView*>(doc_->GetFirstView());
  ASSERT_NE(view, nullptr);
  std::vector<double> sums(static_cast<std::size_t>(doc_->DisplayedCount()), 0.0);
  for (int r = 0; r < doc_->RowCount(); ++r) view->AccumulateTotals(r, sums);
  const int first = doc_->GetDisplayColumn(0);
  ASSERT_GE(first, 0);
  EXPECT_DOUBLE_EQ(sums[static_cast<std::size_t>(first)], 1207);
}

TEST_F(DetailTable, PostingsWithoutAnItemAndTheUnit) {
  Post("02", "14", "0005", 1, "1001", {"30101"}, 1, 123456);
  qvde::RptOptions o = Options();
  o.order = {-1, 0, -1, -1, -1, -1};  // dimension 2, no group
  o.group = {-1, -1, -1, -1, -1};
  o.unit = 4;
  ASSERT_NE(Open(o), nullptr);
  // 钢材 and 螺纹钢 show no amount in 万元 and are dropped.
  EXPECT_EQ(Table(), "*** *** ***|12||;");
  EXPECT_EQ(doc_->titleLines.back(), "金额单位：万元");
  EXPECT_EQ(doc_->CellText(0, doc_->GetDisplayColumn(41)), "--");
  // Every amount column shows no decimals in 万元.
  for (int c = 0; c < doc_->DisplayedCount(); ++c) {
    const CColumnFormat* f = doc_->DisplayedFormat(c);
    if (f != nullptr && f->IsNumber()) {
      EXPECT_EQ(f->moreDecimals, 0);
    }
  }
}

}  // namespace
}  // namespace detest
