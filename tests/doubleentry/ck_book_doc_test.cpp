// The sub-account detail ledger document without a window: drill-down and its
// refusals, the conditions and the pages, the form of a page, the title lines and head
// notes, and damaged remembered parameters.

#include "books/ledger_format.h"
#include "docframe/doc_template.h"
#include "doubleentry/ck_book_doc.h"
#include "foundation/db/sys_param.h"
#include "sub_book_fixture.h"

namespace detest {
namespace {

class SubLedgerDocument : public SubBooksTest {
 protected:
  void TearDown() override {
    if (doc_ != nullptr) doc_->OnCloseDocument();
    doc_ = nullptr;
    qvde::InstallSubLedgerConditionsDialog(nullptr);
    SubBooksTest::TearDown();
  }
  CQvDocTemplate* Template() {
    for (const auto& t : app_->DocTemplates())
      if (t->GetKind() == CCkBookDoc::kKind) return dynamic_cast<CQvDocTemplate*>(t.get());
    return nullptr;
  }
  CCkBookDoc* DrillDown(const std::vector<std::string>& params) {
    CQvDocTemplate* t = Template();
    if (t == nullptr) return nullptr;
    doc_ = dynamic_cast<CCkBookDoc*>(t->OpenFormDocumentWithParams(t->Entries().front(), params, false));
    return doc_;
  }
  CCkBookDoc* Open(const qvde::SubLedgerConditions& answer) {
    qvde::InstallSubLedgerConditionsDialog([answer](CQvDatabase&, qvde::SubLedgerConditions& c) {
      c = answer;
      return true;
    });
    CQvDocTemplate* t = Template();
    if (t == nullptr) return nullptr;
    doc_ = dynamic_cast<CCkBookDoc*>(t->OpenFormDocument(t->Entries().front(), true, false, false));
    return doc_;
  }
  void Close() {
    if (doc_ != nullptr) doc_->OnCloseDocument();
    doc_ = nullptr;
  }
  std::string Cell(int row, int code) {
    const int col = doc_->GetDisplayColumn(code);
    return col < 0 ? "<none>" : doc_->CellText(row, col);
  }
  std::string Column(int code) {
    std::string out;
    for (int r = 0; r < doc_->RowCount(); ++r) out += Cell(r, code) + ";";
    return out;
  }
  std::string NoteValue(const std::string& name) {
    for (const CFormHeadNote& n : doc_->Definition().notes)
      if (n.sNote == name) {
        CFormHeadNote copy = n;
        if (auto* view = dynamic_cast<CCkBookView*>(doc_->GetFirstView())) view->GetHeadNoteValue(copy);
        return copy.sWords;
      }
    return "<none>";
  }
  std::string HeadNotes() {
    std::string out;
    for (const CFormHeadNote& n : doc_->Definition().notes)
      if (n.bIsTail == 0) out += n.sNote + "@" + std::to_string(n.nRow) + "," + std::to_string(n.nColPecent) + " ";
    return out;
  }

  CCkBookDoc* doc_ = nullptr;
};

using qvbooks::ledgercol::kBalance;
using qvbooks::ledgercol::kSummary;

TEST_F(SubLedgerDocument, DrillDownShowsTheCombination) {
  PostIssueFigures();
  ASSERT_NE(DrillDown({"1001", "30101", "", "", "", ""}), nullptr);
  EXPECT_EQ(doc_->Form(), qvbooks::kFormAmount);
  EXPECT_EQ(doc_->bDetail, 1);  // a lowest-level item
  EXPECT_EQ(doc_->bOptionA, 1);  // unreviewed postings included
  EXPECT_EQ(Column(kSummary), "上年结转;收款;付款;  本 月 合 计;收款;  本 年 累 计;");
  EXPECT_EQ(Column(kBalance), "1000;1250.5;1150.25;1150.25;1200;;");
  EXPECT_EQ(doc_->Definition().sFna, "明 细 账");
  EXPECT_EQ(doc_->titleLines, (std::vector<std::string>{doc_->titleLines[0], "", "账户：(1001)现金", "项目：(0101)甲一"}));
  EXPECT_EQ(HeadNotes(), "日期@1,45 限制0@0,1 限制1@0,71 限制2@1,1 限制3@1,71 ");
  EXPECT_EQ(NoteValue("限制2"), "账户：(1001)现金");
  EXPECT_EQ(NoteValue("日期"), "2026 年 01 月至 12 月");
  EXPECT_EQ(NoteValue("页码"), "第 #pp 页");
  EXPECT_EQ(NoteValue("套打页码"), "#pp");
}

TEST_F(SubLedgerDocument, DrillDownRefusalsAskTheConditions) {
  PostIssueFigures();
  int asked = 0;
  qvde::InstallSubLedgerConditionsDialog([&](CQvDatabase&, qvde::SubLedgerConditions&) {
    ++asked;
    return false;
  });
  const std::vector<std::vector<std::string>> refused = {
      {"1001", "30101", "", "", ""},            // five texts
      {"1001", "30101", "", "", "", "", ""},    // seven
      {"1009", "", "", "", "", ""},             // an ordinary account
      {"9999", "", "", "", "", ""},             // no such account
      {"1001", "30101'", "", "", "", ""},       // a quote
      {"1001' Or '1'='1", "", "", "", "", ""},  // a quote in the account
      {"1001", "3*", "", "", "", ""},           // not digits
  };
  for (const auto& params : refused) {
    const int before = asked;
    EXPECT_EQ(DrillDown(params), nullptr) << params[0];
    EXPECT_EQ(asked, before + 1) << params[0];
  }
  EXPECT_TRUE(ui_.shown.empty());
}

TEST_F(SubLedgerDocument, PagesPerCombinationAndEmptyLedger) {
  PostIssueFigures();
  Post("02", "12", "0003", 1, "1001", {"30102"}, 1, 7, 0, "别的子目");
  qvde::SubLedgerConditions c;
  c.account = "1001";
  c.subPages = true;
  c.startMonth = "01";
  c.endMonth = "02";
  ASSERT_NE(Open(c), nullptr);
  EXPECT_EQ(doc_->nAccountCount, 2);
  EXPECT_EQ(doc_->items[0].KNO, "30101");
  EXPECT_EQ(doc_->sPeriod, "2026 年 01 月至 02 月");
  auto* view = dynamic_cast<CCkBookView*>(doc_->GetFirstView());
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->RunModuleCommand(CZwSanLView::kCmdNextAccount));
  EXPECT_EQ(doc_->items[0].KNO, "30102");
  EXPECT_EQ(Column(kSummary), "别的子目;");
  EXPECT_EQ(doc_->titleLines.back(), "项目：(0102)甲二");
  // The conditions are remembered as nineteen texts.
  const std::vector<std::string> stored = Template()->RememberedConditions(0);
  ASSERT_EQ(stored.size(), 19u);
  EXPECT_EQ(stored[7], "1001");
  EXPECT_EQ(stored[18], "1");
  Close();

  c.account = "1003";  // no postings
  ui_.Clear();
  EXPECT_EQ(Open(c), nullptr);
  EXPECT_EQ(ui_.OnlyMessage(), "空账页！");
}

TEST_F(SubLedgerDocument, FormOfAPage) {
  PostIssueFigures();
  Post("01", "10", "0001", 2, "1001", {"302"}, 1, 10, 0, "收款");
  Post("01", "10", "0009", 1, "1002", {"30101", "40101"}, 1, 200, 2, "购入");
  struct Case {
    std::string account;
    std::array<std::string, 5> codes;
    bool multiColumn;
    int form;
    int detail;
    std::string summaries;
  } cases[] = {
      // A parent item: monthly totals.
      {"1001", {"301"}, false, qvbooks::kFormAmount, 0,
       "期 初 余 额 汇 总;本  月  合  计;本  月  合  计;本  年  累  计;"},
      // A leaf of a group kept with quantities wins over "多栏账".
      {"1002", {"30101", "40101"}, true, qvbooks::kFormQuantity, 1, "购入;"},
      // Columns by the group: the items below it.
      {"1001", {"", ""}, true, qvbooks::kFormMultiColumn, 1,
       "期初余额汇总;收款;付款;本 月 合 计;本 年 累 计;收款;本 年 累 计;"},
  };
  for (const Case& k : cases) {
    qvde::SubLedgerConditions c;
    c.account = k.account;
    c.codes = k.codes;
    c.multiColumn = k.multiColumn;
    c.startMonth = "01";
    c.endMonth = "02";
    ASSERT_NE(Open(c), nullptr) << k.account;
    EXPECT_EQ(doc_->Form(), k.form) << k.account;
    EXPECT_EQ(doc_->bDetail, k.detail) << k.account;
    EXPECT_EQ(Column(kSummary), k.summaries) << k.account;
    if (k.form == qvbooks::kFormMultiColumn) {
      EXPECT_EQ(doc_->saColumnNames, (std::vector<std::string>{"甲", "乙"}));
      EXPECT_EQ(NoteValue("页码"), "第 1-#pp 页");
    }
    Close();
  }
}

// One posting of 1,000.00 on 1002 (302 and 40101 named): one line, no month total,
// reviewed or not as the option reaches it; on a page of the whole group the view's
// output commands choose between the month's total and the line.
TEST_F(SubLedgerDocument, OnePostingShowsItsLineAsTheOutputModeSays) {
  struct Case {
    const char* mark;          // the posting's review mark
    bool includeUnreviewed;    // the dialog's "包含未核凭证"
    std::array<std::string, 5> codes;
    int command;               // 0, or the view's output command run after opening
    std::string summaries;
  } cases[] = {
      {"0", true, {"302", "40101"}, 0, "入库;"},
      {"4", false, {"302", "40101"}, 0, "入库;"},
      {"0", false, {"302", "40101"}, 0, ";"},  // not reviewed, not included: a blank row
      {"0", true, {"", "40101"}, 0, "本  月  合  计;"},
      {"0", true, {"", "40101"}, 43510, "入库;"},  // 输出明细记录
      {"4", false, {"302", "40101"}, 43511, "本  月  合  计;"},  // 输出汇总记录
  };
  // The amount layout: the group of 40101 is not kept with quantities here.
  db_.Execute("Update SysCsTab Set CsVal='0' Where Cs=9011 And CsN=4");
  for (const Case& k : cases) {
    db_.Execute("Delete From PM");
    Post("03", "15", "0001", 1, "1002", {"302", "40101"}, 1, 1000, 0, "入库", k.mark);
    qvde::SubLedgerConditions c;
    c.account = "1002";
    c.codes = k.codes;
    c.includeUnreviewed = k.includeUnreviewed;
    c.startMonth = "03";
    c.endMonth = "03";
    ASSERT_NE(Open(c), nullptr);
    if (k.command != 0) {
      auto* view = dynamic_cast<CCkBookView*>(doc_->GetFirstView());
      ASSERT_NE(view, nullptr);
      ASSERT_TRUE(view->RunModuleCommand(k.command));
    }
    EXPECT_EQ(Column(kSummary), k.summaries) << k.mark << k.includeUnreviewed << k.codes[0] << k.command;
    if (k.summaries == "入库;") EXPECT_EQ(Cell(0, qvbooks::ledgercol::kDebit), "1000");
    Close();
  }
}

TEST_F(SubLedgerDocument, HidingEmptyColumnsWithoutRowsRemovesThemAll) {
  qvde::SubLedgerConditions c;
  c.account = "1003";
  c.multiColumn = true;
  ASSERT_NE(Open(c), nullptr);
  EXPECT_EQ(doc_->Form(), qvbooks::kFormMultiColumn);
  EXPECT_EQ(doc_->nColumnCount, 0);
  EXPECT_EQ(doc_->RowCount(), 1);  // one blank row
}

TEST_F(SubLedgerDocument, DamagedParameterListsTakeTheirDefaults) {
  PostIssueFigures();
  struct Case {
    std::vector<std::string> stored;
    std::string start, end;
    int columns, dimension, subPages;
  } cases[] = {
      {{"03", "05"}, "01", "12", 5, 0, 0},  // not nineteen texts
      {{"02", "04", "", "0", "1", "0", "1", "1001", "301", "", "", "", "", "0", "3", "1", "0", "12", "1"},
       "02", "04", 12, 3, 1},
      // Out of range: each value its own default.
      {{"13", "00", "", "7", "9", "2", "1", "1001", "3'0", "", "", "", "", "5", "9", "-1", "3", "7000", "12"},
       "01", "12", 5, 0, 0},
  };
  const int form = Template()->Entries().front().nForm;
  for (const Case& c : cases) {
    // Stored in the year file, where the document reads its remembered conditions at the
    // first opening after a sign-in (the template forgets its own list then).
    CSysParam store;
    store.DeleteList(9000, CCkBookDoc::kKind, form, &db_);
    store.SaveList(9000, CCkBookDoc::kKind, form, c.stored, &db_);
    Template()->ForgetRememberedConditions();
    ASSERT_NE(DrillDown({"1001", "30101", "", "", "", ""}), nullptr);
    EXPECT_EQ(Template()->RememberedConditions(form).size(), 19u);
    EXPECT_EQ(doc_->sStartMonth, c.start);
    EXPECT_EQ(doc_->sEndMonth, c.end);
    EXPECT_EQ(doc_->nFirstPageColumns, c.columns);
    EXPECT_EQ(doc_->nColumnDimension, c.dimension);
    Close();
  }
}

}  // namespace
}  // namespace detest
