// The ledger document and view in a signed-in year file without a window: the form of
// each account of the list, the carry-forward line, drill-down and damaged conditions,
// the voucher of a line, and printing every account with carry lines and red rules.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <array>
#include <cstdint>
#include <functional>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <optional>

#include "accounting/voucher_doc.h"
#include "books/account_range.h"
#include "books/marky_doc.h"
#include "books/zw_fasheng_doc.h"
#include "books/zw_sanl_doc.h"
#include "docframe/body_text.h"
#include "docframe/class_factories.h"
#include "docframe/doc_template.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sys_param.h"
#include "foundation/text_helpers.h"
#include "recording_painter.h"
#include "scripted_printing.h"
#include "voucher_fixture.h"

namespace acctest {

namespace {

// A fingerprint of a long output: 64-bit FNV-1a over the texts, each ended by a 0 byte.
std::string Fingerprint(const std::vector<std::string>& texts) {
  std::uint64_t h = 14695981039346656037ull;
  auto add = [&h](unsigned char b) {
    h ^= b;
    h *= 1099511628211ull;
  };
  for (const std::string& text : texts) {
    for (const char c : text) add(static_cast<unsigned char>(c));
    add(0);
  }
  return FormatString("%016llx", static_cast<unsigned long long>(h));
}

// The ledger view with its print settings within reach of the test.
class TestLedgerView : public CZwSanLView {
 public:
  CFormPrintSettings& Settings() { return m_printSettings; }
  int BodyRowCount() const { return m_nBodyRows; }
  void SetCurrentRow(int row) {
    m_nRow = row;
    m_region = docframe::RegionName::TEXT;
  }
  // As the grid does when the person drags a column line.
  void DragColumnTo(int col, int width) {
    m_columnWidths.at(static_cast<std::size_t>(col)) = width;
    OnColumnWidthChanged(col);
  }
};

// How a ledger's rows are read after it opened: every row made at once (a copy of the
// whole table), rows read from the last one up (Ctrl+End, then scrolling back), or nothing
// read before a print and an export.
enum class Read { AllAtOnce, LastFirst, NothingBeforePrinting };
struct LedgerTexts {
  std::vector<docframe::Row> rows;
  std::vector<std::string> printed;
  std::string exported;
};

class LedgerDocument : public Vouchers {
 protected:
  void SetUp() override {
    qvbooks::InstallBookClasses();
    docframe::InstallViewClass("CZwSanLView", docframe::MakeView<TestLedgerView>());
    Vouchers::SetUp();
    printing_.emplace();
    printing_->printers.acceptsCustom = true;  // the test sets the paper length
    app_->SetRightsText("0101 0114 0116");
    AddAccount("1002-01-01");
    AddAccount("1003");
    db_.Execute("Update Subt Set FZ='1',FZN='件' Where KNO='1003'");
    AddAccount("1004");
    db_.Execute("Update Subt Set FZ='5' Where KNO='1004'");
    Write("01", "1001", {Line("1002-01-01", 1, 100, "房租"), Line("2001", -1, 100)});
    Write("02", "1001", {Line("1001", 1, 50, "收款"), Line("2001", -1, 50)});
    Write("03", "1012", {Line("1001", 1, 30, "收款"), Line("1002-01-01", -1, 30, "付款")});
    db_.Execute("Update P0 Set MK='4'");
  }
  void TearDown() override {
    if (doc_ != nullptr) doc_->OnCloseDocument();
    doc_ = nullptr;
    qvbooks::InstallLedgerConditionsDialog(nullptr);
    qvbooks::InstallAccountRangeDialog(nullptr);
    qvbooks::InstallLedgerSearchDialog(nullptr);
    printing_.reset();
    Vouchers::TearDown();
  }

  CQvDocTemplate* Template(int kind) {
    for (const auto& t : app_->DocTemplates())
      if (t->GetKind() == kind) return dynamic_cast<CQvDocTemplate*>(t.get());
    return nullptr;
  }
  // Opens the ledger as the chart dialog answers with these accounts and months.
  CZwSanLDoc* Open(const std::vector<std::string>& accounts, const std::string& start = "01",
                   const std::string& end = "12") {
    qvbooks::InstallLedgerConditionsDialog([=](CQvDatabase&, qvbooks::LedgerConditions& c) {
      c.accounts = accounts;
      c.account = accounts.front();
      c.startMonth = start;
      c.endMonth = end;
      c.optionA = 1;
      return true;
    });
    CQvDocTemplate* t = Template(CZwSanLDoc::kKind);
    if (t == nullptr) return nullptr;
    doc_ = dynamic_cast<CZwSanLDoc*>(t->OpenFormDocument(t->Entries().front(), true, false, false));
    for (const auto& m : printing_->shown) ADD_FAILURE() << m.text;
    return doc_;
  }
  TestLedgerView* View() { return doc_ == nullptr ? nullptr : dynamic_cast<TestLedgerView*>(doc_->GetFirstView()); }
  std::string Cell(int row, int code) {
    const int col = doc_->GetDisplayColumn(code);
    return col < 0 ? "<none>" : doc_->CellText(row, col);
  }
  std::vector<std::string> Summaries() {
    std::vector<std::string> out;
    for (int r = 0; r < doc_->RowCount(); ++r) out.push_back(Cell(r, qvbooks::ledgercol::kSummary));
    return out;
  }
  bool HasNote(const std::string& name) {
    for (const CFormHeadNote& n : doc_->Definition().notes)
      if (n.sNote == name) return true;
    return false;
  }

  LedgerTexts ReadLedger(const std::function<CZwSanLDoc*()>& open, Read read);
  void ExpectSameTextsEveryWay(const std::function<CZwSanLDoc*()>& open, const std::array<const char*, 3>& fingerprints);

  std::optional<PrintingServices> printing_;
  CZwSanLDoc* doc_ = nullptr;
};

}  // namespace

TEST_F(LedgerDocument, EachAccountTakesItsForm) {
  ASSERT_NE(Open({"1003", "1001", "1002", "1002-01", "1004"}), nullptr);
  ASSERT_NE(Template(CZwSanLDoc::kKind), nullptr);
  // A leaf with FZ 1: the quantity form, its unit in 辅助核算.
  EXPECT_EQ(doc_->Form(), qvbooks::kFormQuantity);
  EXPECT_EQ(doc_->sAuxiliary, "件");
  EXPECT_TRUE(HasNote("辅助核算"));
  EXPECT_GE(doc_->GetDisplayColumn(qvbooks::ledgercol::kDebitQty), 0);
  struct Step {
    int form;
    int detail;
    const char* title;
  } steps[] = {
      {qvbooks::kFormAmount, 1, "总分类账"},    // 1001: FZ 0, its own definition again
      {qvbooks::kFormAmount, 0, "总分类账"},    // 1002: a parent, monthly output
      {qvbooks::kFormAmount, 0, "二级明细账"},  // 1002-01: a parent
      {qvbooks::kFormQuantity, 1, "一级明细账"},  // 1004: a stray FZ 5 is shown as form 1
  };
  for (const Step& s : steps) {
    ASSERT_TRUE(View()->RunModuleCommand(CZwSanLView::kCmdNextAccount));
    EXPECT_EQ(doc_->Form(), s.form) << doc_->sAccount;
    EXPECT_EQ(doc_->bDetail, s.detail) << doc_->sAccount;
    EXPECT_EQ(doc_->Definition().sFna, s.title) << doc_->sAccount;
    EXPECT_EQ(HasNote("辅助核算"), s.form == qvbooks::kFormQuantity) << doc_->sAccount;
  }
  EXPECT_FALSE(View()->UpdateContextMenuCommands(CZwSanLView::kCmdNextAccount));
  EXPECT_TRUE(View()->UpdateContextMenuCommands(CZwSanLView::kCmdPrevAccount));
  // A stray form never reaches the stored template number.
  EXPECT_EQ(SqlLong(&db_, "Select Count(*) From QvFormList Where nFlag=102 And nForm=5"), 0);
}

TEST_F(LedgerDocument, MonthTotalsYearTotalsAndCarryForward) {
  ASSERT_NE(Open({"1002-01-01"}, "01", "03"), nullptr);
  EXPECT_EQ(doc_->Definition().sFna, "三级明细账");
  std::vector<std::string> summaries = Summaries();
  EXPECT_EQ(std::count(summaries.begin(), summaries.end(), "  本 年 累 计"), 1);  // after March
  EXPECT_EQ(summaries.back(), "  本 年 累 计");  // no next year's file, months not closed
  const std::string last = summaries.back();
  doc_->OnCloseDocument();
  doc_ = nullptr;
  // With the next year's file the ledger ends with the carry-forward line.
  std::ofstream(Path("2027.bmd")) << "x";
  ASSERT_NE(Open({"1002-01-01"}, "01", "03"), nullptr);
  summaries = Summaries();
  ASSERT_FALSE(summaries.empty());
  EXPECT_EQ(summaries.back(), "  结 转 下 年");
  const docframe::Row& row = doc_->Rows().back();
  EXPECT_EQ(row[static_cast<std::size_t>(doc_->DisplayedCount())], "20261231");
  EXPECT_EQ(Cell(doc_->RowCount() - 1, qvbooks::ledgercol::kBalance), "");
}

TEST_F(LedgerDocument, DrillDownAndDamagedConditions) {
  CQvDocTemplate* t = Template(CZwSanLDoc::kKind);
  ASSERT_NE(t, nullptr);
  bool asked = false;
  qvbooks::InstallLedgerConditionsDialog([&](CQvDatabase&, qvbooks::LedgerConditions&) {
    asked = true;
    return false;
  });
  for (const auto& params : std::vector<std::vector<std::string>>{
           {"0a", "12", "1001"}, {"03", "01", "1001"}, {"01", "13", "1001"}, {"01", "12", ""}, {"01", "12"}}) {
    asked = false;
    EXPECT_EQ(t->OpenFormDocumentWithParams(t->Entries().front(), params, false), nullptr);
    EXPECT_TRUE(asked) << params.size();
  }
  doc_ = dynamic_cast<CZwSanLDoc*>(t->OpenFormDocumentWithParams(t->Entries().front(), {"02", "03", "1001"}, false));
  ASSERT_NE(doc_, nullptr);
  EXPECT_EQ(doc_->sPeriod, "2026 年 02 月至 03 月");
  doc_->OnCloseDocument();
  doc_ = nullptr;
  // Damaged remembered conditions open clamped; never a crash.
  const std::pair<std::vector<std::string>, int> damaged[] = {
      {{"", "abc", "-5"}, 5},  // not thirteen texts: the defaults
      {{"ab", "-5", "1001", "9", "x", "", "", "", "", "", "-5", "", std::string(190, ';')}, 3},  // clamped (a stored text holds 197 bytes)
  };
  const int form = t->Entries().front().nForm;
  for (const auto& [conditions, columns] : damaged) {
    // Stored in the year file, where the document reads its remembered conditions at the
    // first opening after a sign-in (the template forgets its own list then).
    CSysParam store;
    store.DeleteList(9000, CZwSanLDoc::kKind, form, &db_);
    store.SaveList(9000, CZwSanLDoc::kKind, form, conditions, &db_);
    t->ForgetRememberedConditions();
    ASSERT_NE(Open({"1001"}), nullptr);
    EXPECT_EQ(doc_->nFirstPageColumns, columns);
    EXPECT_EQ(doc_->sStartMonth, "01");
    doc_->OnCloseDocument();
    doc_ = nullptr;
  }
}

TEST_F(LedgerDocument, VoucherOfALineOpensByItsKey) {
  ASSERT_NE(Open({"1001"}), nullptr);
  int row = -1;
  for (int r = 0; r < doc_->RowCount(); ++r)
    if (Cell(r, qvbooks::ledgercol::kVoucher) == "1012") row = r;
  ASSERT_GE(row, 0);
  View()->SetCurrentRow(row);
  EXPECT_TRUE(View()->UpdateContextMenuCommands(CZwSanLView::kCmdVoucher));
  EXPECT_EQ(View()->OpenCurrentVoucher(), "03_1012");
  View()->SetCurrentRow(doc_->RowCount() - 1);  // the year total has no voucher
  EXPECT_FALSE(View()->UpdateContextMenuCommands(CZwSanLView::kCmdVoucher));
  EXPECT_EQ(View()->OpenCurrentVoucher(), "");
}

TEST_F(LedgerDocument, PrintingEveryAccountWithCarryLinesLeavesTheGridAlone) {
  for (int m = 1; m <= 3; ++m)
    for (int v = 2; v <= 14; ++v)
      Write("0" + std::to_string(m), FormatString("%04d", 2000 + v), {Line("1001", 1, v, "收款"), Line("2001", -1, v)});
  db_.Execute("Update P0 Set MK='4'");
  ASSERT_NE(Open({"2001", "1001", "1002-01-01"}), nullptr);
  ASSERT_TRUE(View()->RunModuleCommand(CZwSanLView::kCmdNextAccount));  // the second account is current
  ASSERT_EQ(doc_->sAccount, "1001");
  const std::vector<docframe::Row> before = doc_->Rows();
  // Five body rows a page.
  auto& length = View()->Settings().page[CFormPrintSettings::PageLength];
  qvprint::PrintInfo probe;
  ASSERT_TRUE(View()->OnPreparePrinting(probe));
  for (length = 400; length < 6000 && View()->GetRowsPerPage(true) != 5; ++length) {
  }
  View()->EndCopy();
  ASSERT_EQ(View()->GetRowsPerPage(true), 5);
  ASSERT_TRUE(View()->PrintAllPages(false)) << printing_->LastMessage();
  EXPECT_EQ(doc_->sAccount, "1001");  // back on the account it started from
  EXPECT_EQ(doc_->Rows(), before);    // no carry row left in the document
  EXPECT_EQ(View()->BodyRowCount(), doc_->RowCount());
  // Accounts 2, 3, 1 in that order, each with its account code in the head.
  std::vector<std::string> order;
  int carryNext = 0, carryPrevious = 0, red = 0;
  for (const auto& page : printing_->runner.pages) {
    std::string account;  // the first code drawn on the page is its head's
    for (const std::string& text : page->Texts())
      if (account.empty() && (text == "1001" || text == "1002-01-01" || text == "2001")) account = text;
    if (order.empty() || order.back() != account) order.push_back(account);
    for (const std::string& text : page->Texts()) {
      if (text.find("过  次  页") != std::string::npos) ++carryNext;
      if (text.find("承  前  页") != std::string::npos) ++carryPrevious;
    }
    for (const DrawOp& op : page->Of(DrawOp::Line))
      if (op.pen.color == 0x0000FF) ++red;
  }
  EXPECT_EQ(order, (std::vector<std::string>{"1001", "1002-01-01", "2001"}));
  EXPECT_GT(carryNext, 0);
  EXPECT_EQ(carryNext, carryPrevious);
  EXPECT_GT(red, 0);
  // A cancelled print dialog leaves the rows as they were.
  printing_->runner.cancel = true;
  EXPECT_FALSE(View()->PrintAllPages(false));
  EXPECT_EQ(doc_->Rows(), before);
  EXPECT_EQ(doc_->sAccount, "1001");
  // Monthly output prints without carry lines or red rules.
  printing_->runner.cancel = false;
  printing_->runner.pages.clear();
  ASSERT_TRUE(View()->RunModuleCommand(CZwSanLView::kCmdSummaryOutput));
  ASSERT_EQ(doc_->bDetail, 0);
  ASSERT_TRUE(View()->PrintAllPages(false));
  for (const auto& page : printing_->runner.pages) {
    for (const std::string& text : page->Texts()) EXPECT_EQ(text.find("过  次  页"), std::string::npos);
    for (const DrawOp& op : page->Of(DrawOp::Line)) EXPECT_NE(op.pen.color, 0x0000FFu);
  }
}

TEST_F(LedgerDocument, MultiColumnLedgerPagesItsColumns) {
  AddAccount("1002-02");
  Write("04", "1001", {Line("1002-02", 1, 7, "利息"), Line("2001", -1, 7)});
  db_.Execute("Update P0 Set MK='4'");
  qvbooks::InstallLedgerConditionsDialog([](CQvDatabase&, qvbooks::LedgerConditions& c) {
    c.accounts = {"1002"};
    c.account = "1002";
    c.multiColumn = 1;
    c.hideEmptyColumns = 0;
    c.amountColumns = 3;
    c.optionA = 1;
    return true;
  });
  CQvDocTemplate* t = Template(CZwSanLDoc::kKind);
  doc_ = dynamic_cast<CZwSanLDoc*>(t->OpenFormDocument(t->Entries().front(), true, false, false));
  ASSERT_NE(doc_, nullptr);
  EXPECT_EQ(doc_->Form(), qvbooks::kFormMultiColumn);
  EXPECT_EQ(doc_->nColumnCount, 2);  // 1002-01 and 1002-02
  ASSERT_GT(doc_->nPageColumns, 0);
  ASSERT_GE(doc_->nPageColumnPos, 0);
  EXPECT_EQ(doc_->GetDisplayColumn(qvbooks::ledgercol::kDebit), -1);
  // The page's first amount column stands right after the balance and holds the amounts.
  EXPECT_EQ(doc_->nPageColumnPos, doc_->GetDisplayColumn(qvbooks::ledgercol::kBalance) + 1);
  bool amounts = false;
  for (int r = 0; r < doc_->RowCount(); ++r)
    if (!doc_->CellText(r, doc_->nPageColumnPos).empty()) amounts = true;
  EXPECT_TRUE(amounts);
  // Right and left column pages keep the document whole.
  const int pages = doc_->nColumnPages;
  ASSERT_TRUE(View()->RunModuleCommand(CZwSanLView::kCmdRightPage));
  EXPECT_EQ(doc_->nColumnPage, pages > 1 ? 1 : 0);
  ASSERT_TRUE(View()->RunModuleCommand(CZwSanLView::kCmdLeftPage));
  EXPECT_EQ(doc_->nColumnPage, 0);
}

// A width dragged in the multi-column form is stored at once under its layout's key and
// comes back with the next layout; another column page keeps its own widths; the other forms
// store nothing.
TEST_F(LedgerDocument, MultiColumnWidthsAreStoredWhenChanged) {
  // Enough columns for more than one column page.
  for (const char* code : {"1002-02", "1002-03", "1002-04", "1002-05", "1002-06", "1002-07", "1002-08", "1002-09"})
    AddAccount(code);
  Write("04", "1001", {Line("1002-02", 1, 7, "利息"), Line("2001", -1, 7)});
  db_.Execute("Update P0 Set MK='4'");
  qvbooks::InstallLedgerConditionsDialog([](CQvDatabase&, qvbooks::LedgerConditions& c) {
    c.accounts = {"1002"};
    c.account = "1002";
    c.multiColumn = 1;
    c.hideEmptyColumns = 0;
    c.amountColumns = 1;
    c.optionA = 1;
    return true;
  });
  CQvDocTemplate* t = Template(CZwSanLDoc::kKind);
  doc_ = dynamic_cast<CZwSanLDoc*>(t->OpenFormDocument(t->Entries().front(), true, false, false));
  ASSERT_NE(doc_, nullptr);
  ASSERT_EQ(doc_->Form(), qvbooks::kFormMultiColumn);
  ASSERT_GT(doc_->nColumnPages, 1);
  View()->Refresh();  // laid out as a window would be
  const std::string firstKey = std::to_string(100 + doc_->nPageColumns + 4);
  EXPECT_EQ(View()->WidthKey(), firstKey);
  const int col = doc_->nPageColumnPos;
  const std::vector<int> before = View()->ColumnWidths();
  ASSERT_NE(before.at(static_cast<std::size_t>(col)), 23);

  View()->DragColumnTo(col, 23);
  const std::string stored = "Select Max(NWIDTH) From FIELDWIDTH Where NFLAG=? And Trim(SFIELDMODE)=? And NFIELD=?";
  EXPECT_EQ(Count(stored, {CZwSanLDoc::kKind, firstKey, col}), 23);
  EXPECT_EQ(Count("Select Count(*) From FIELDWIDTH Where NFLAG=? And Trim(SFIELDMODE)=?", {CZwSanLDoc::kKind, firstKey}),
            static_cast<long>(before.size()));
  // A later column page lays out under another key and keeps its own widths.
  ASSERT_TRUE(View()->RunModuleCommand(CZwSanLView::kCmdRightPage));
  EXPECT_NE(View()->WidthKey(), firstKey);
  EXPECT_NE(View()->WidthKey(), "");
  ASSERT_TRUE(View()->RunModuleCommand(CZwSanLView::kCmdLeftPage));
  EXPECT_EQ(View()->WidthKey(), firstKey);
  EXPECT_EQ(View()->ColumnWidths().at(static_cast<std::size_t>(col)), 23);
  // Opened again, the ledger shows the stored width.
  doc_->OnCloseDocument();
  doc_ = dynamic_cast<CZwSanLDoc*>(t->OpenFormDocument(t->Entries().front(), true, false, false));
  ASSERT_NE(doc_, nullptr);
  View()->Refresh();
  EXPECT_EQ(View()->ColumnWidths().at(static_cast<std::size_t>(col)), 23);
  doc_->OnCloseDocument();
  doc_ = nullptr;

  // The three-column form keeps no widths of its own.
  db_.Execute("Delete From FIELDWIDTH");
  ASSERT_NE(Open({"1001"}), nullptr);
  ASSERT_NE(doc_->Form(), qvbooks::kFormMultiColumn);
  View()->Refresh();
  EXPECT_EQ(View()->WidthKey(), "");
  View()->DragColumnTo(1, 30);
  EXPECT_EQ(Count("Select Count(*) From FIELDWIDTH"), 0);
}

TEST_F(LedgerDocument, BalancesTableListsStepsDownAndBack) {
  qvbooks::InstallAccountRangeDialog([](CQvDatabase&, qvbooks::AccountRangeRequest& r) {
    r.startDate = "20260101";
    r.endDate = "20260331";
    r.account.clear();
    r.levels = "1";
    r.closingOnly = false;
    return true;
  });
  CQvDocTemplate* t = Template(CZwFaShengEDoc::kKind);
  ASSERT_NE(t, nullptr);
  auto* doc = dynamic_cast<CZwFaShengEDoc*>(t->OpenFormDocument(t->Entries().front(), true, false, false));
  ASSERT_NE(doc, nullptr);
  auto* view = dynamic_cast<CZwFaShengEView*>(doc->GetFirstView());
  ASSERT_NE(view, nullptr);
  auto row = [doc](const std::string& code) {
    for (int r = 0; r < doc->RowCount(); ++r)
      if (doc->RowAccount(r) == code) return r;
    return -1;
  };
  // First-level accounts; 2001 has a credit balance of 180 (100 + 50 + 30 - 0).
  ASSERT_GE(row("2001"), 0);
  EXPECT_EQ(row("1002-01"), -1);
  const int credit = row("2001");
  EXPECT_EQ(doc->CellText(credit, doc->GetDisplayColumn(25)), "贷");
  EXPECT_EQ(doc->CellText(credit, doc->GetDisplayColumn(26)), "150");
  EXPECT_EQ(doc->CellText(credit, doc->GetDisplayColumn(24)), "150");
  // The totals of balances that cancel out: no direction.
  const CZwFaShengEView::Totals totals = view->ComputeTotals();
  EXPECT_NEAR(totals.closing, 0, 1e-9);
  EXPECT_EQ(qvbooks::TotalsDirection(totals.closing, totals.closingQty), 0);
  // Into 1002's sub-accounts and back: the row of 1002 is current again.
  ASSERT_TRUE(doc->SetCurrentAccount("1002", false));
  EXPECT_FALSE(doc->SetCurrentAccount("1001", false));
  ASSERT_TRUE(view->RunModuleCommand(43516));  // all levels: no totals line
  EXPECT_EQ(view->FormFootRows(), 0);
  ASSERT_TRUE(view->RunModuleCommand(43515));
  EXPECT_EQ(view->FormFootRows(), 1);
  // The totals line is drawn with its columns' decimals, as the rows are shown.
  RecordingPainter painter;
  docframe::DrawContext dc(painter, true);
  view->DrawTotals(dc);
  std::string drawn;
  for (const std::string& text : painter.Texts()) drawn += text + "|";
  EXPECT_EQ(drawn, "||0.00|180.00|180.00|0.00|");
  ASSERT_TRUE(doc->SetCurrentAccount("1002", true));
  view->Reload(0);
  EXPECT_EQ(doc->RowAccount(0), "1002-01");
  ASSERT_TRUE(view->RunModuleCommand(CZwFaShengEView::kCmdBack));
  EXPECT_EQ(doc->sAccount, "");
  EXPECT_EQ(doc->RowAccount(view->CurrentRow()), "1002");
  doc->OnCloseDocument();
}

TEST_F(LedgerDocument, SearchDocumentListsLinesWithTotalsAndOpensTheirVoucher) {
  qvbooks::InstallLedgerSearchDialog([](CQvDatabase&, const std::string&, int, qvbooks::LedgerSearchInput& in) {
    in.account = "1001";
    in.startMonth = "1";
    in.endMonth = "3";
    return true;
  });
  CQvDocTemplate* t = Template(CMarkyDoc::kKind);
  ASSERT_NE(t, nullptr);
  auto* doc = dynamic_cast<CMarkyDoc*>(t->OpenFormDocument(t->Entries().front(), true, false, false));
  ASSERT_NE(doc, nullptr);
  ASSERT_EQ(doc->RowCount(), 3);  // two lines and the totals
  EXPECT_EQ(doc->CellText(2, doc->GetDisplayColumn(8)), "  合      计");
  EXPECT_EQ(doc->CellText(2, doc->GetDisplayColumn(20)), "80");
  EXPECT_EQ(doc->CellText(2, doc->GetDisplayColumn(9)), "借");
  EXPECT_EQ(doc->ConditionText(), "账户：科目1001  2026 年 1 月 至 3 月");
  EXPECT_EQ(t->RememberedConditions(0)[1], "1001");
  auto* view = dynamic_cast<CMarkyView*>(doc->GetFirstView());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->OpenCurrentVoucher(), "02_1001");  // the first row: February's voucher 1001
  doc->OnCloseDocument();
}


// The ledger's texts read one way: its cells, its printed pages (twenty body rows a page,
// with their carry lines) and its exported file. Opening formats no more than what is read.
LedgerTexts LedgerDocument::ReadLedger(const std::function<CZwSanLDoc*()>& open, Read read) {
  LedgerTexts out;
  if (open() == nullptr) return out;
  const int rows = doc_->RowCount();
  const int cells = doc_->DisplayedCount() + CZwSanLDoc::kHiddenCells;
  EXPECT_GT(rows, 500);
  EXPECT_GE(doc_->RowsToBeMade() + 2, static_cast<std::size_t>(rows));  // the current row at most
  if (read == Read::AllAtOnce) out.rows = doc_->Rows();
  if (read == Read::LastFirst) {
    out.rows.resize(static_cast<std::size_t>(rows));
    for (int r = rows - 1; r >= 0; --r)
      for (int c = 0; c < cells; ++c) out.rows[static_cast<std::size_t>(r)].push_back(doc_->CellText(r, c));
  }
  printing_->runner.pages.clear();
  auto& length = View()->Settings().page[CFormPrintSettings::PageLength];
  qvprint::PrintInfo probe;
  EXPECT_TRUE(View()->OnPreparePrinting(probe));
  for (length = 400; length < 9000 && View()->GetRowsPerPage(true) != 20; ++length) {
  }
  View()->EndCopy();
  EXPECT_TRUE(View()->PrintAllPages(false)) << printing_->LastMessage();
  for (const auto& page : printing_->runner.pages)
    for (const std::string& text : page->Texts()) out.printed.push_back(text);
  const std::string file = Path("ledger.txt");
  EXPECT_EQ(docframe::ExportBodyText(*doc_, file), "");
  std::ifstream in(file, std::ios::binary);
  out.exported.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (read == Read::NothingBeforePrinting) out.rows = doc_->Rows();
  EXPECT_EQ(doc_->RowsToBeMade(), 0u);
  doc_->OnCloseDocument();
  doc_ = nullptr;
  return out;
}

// The three readings agree, and give the fingerprints of the cells, the printed texts and
// the exported file that every row formatted on opening gave.
void LedgerDocument::ExpectSameTextsEveryWay(const std::function<CZwSanLDoc*()>& open,
                                             const std::array<const char*, 3>& fingerprints) {
  // Opened once before, so that every reading below lays out the stored definition.
  ASSERT_NE(open(), nullptr);
  doc_->OnCloseDocument();
  doc_ = nullptr;
  const LedgerTexts all = ReadLedger(open, Read::AllAtOnce);
  const LedgerTexts lastFirst = ReadLedger(open, Read::LastFirst);
  const LedgerTexts printedFirst = ReadLedger(open, Read::NothingBeforePrinting);
  ASSERT_FALSE(all.rows.empty());
  EXPECT_EQ(lastFirst.rows, all.rows);
  EXPECT_EQ(printedFirst.rows, all.rows);
  EXPECT_EQ(lastFirst.printed, all.printed);
  EXPECT_EQ(printedFirst.printed, all.printed);
  EXPECT_EQ(lastFirst.exported, all.exported);
  EXPECT_EQ(printedFirst.exported, all.exported);

  std::vector<std::string> cells;
  for (const docframe::Row& row : all.rows) cells.insert(cells.end(), row.begin(), row.end());
  EXPECT_EQ(Fingerprint(cells), fingerprints[0]);
  EXPECT_EQ(Fingerprint(all.printed), fingerprints[1]);
  EXPECT_EQ(Fingerprint({all.exported}), fingerprints[2]);
}

// Amounts of every shape: cents, round figures, half cents, millions.
double AmountOf(int i) {
  return (i % 7 == 0) ? 1234567.891 + i : (i % 5 == 0) ? 100.0 * (i % 40) : (i % 3 == 0) ? 0.005 * i
                                                                                     : (i * 7919 % 100000) / 100.0;
}

// The first window of a kind in a year file stores the default forms it used in one
// commit: a ledger whose account takes another form than the one it opened with (the
// quantity form of 1003 after the amount form), and the balances table with amounts
// incurred whose accounts keep quantities (form 5 after form 1). What is stored is every
// form the window used, whole (form: columns/column heads/notes); a later opening of a
// stored form writes nothing.
TEST_F(LedgerDocument, TheFirstWindowOfAKindStoresItsFormsInOneCommit) {
  int commits = 0;
  sqlite3_commit_hook(
      db_.Handle(),
      [](void* counter) {
        ++*static_cast<int*>(counter);
        return 0;
      },
      &commits);
  auto stored = [this](int kind) {
    std::string forms;
    QV_Dbset rs(1, 0, 0, &db_);
    rs.m_lNames = {"nForm"};
    rs.Open("Select nForm From QvFormList Where nFlag=? Order By nForm", {kind});
    for (; !rs.IsEOF(); rs.MoveNext()) {
      const int form = rs.m_lValues[0];
      forms += FormatString("%d:%ld/%ld/%ld;", form,
                            Count("Select Count(*) From QvFormFormula Where nFlag=? And nForm=?", {kind, form}),
                            Count("Select Count(*) From QvFormTopWord Where nFlag=? And nForm=?", {kind, form}),
                            Count("Select Count(*) From QvFormHeadNote Where nFlag=? And nForm=?", {kind, form}));
    }
    return forms;
  };
  struct Case {
    std::function<CQvDoc*()> open;
    int kind;
    int commits;
    const char* forms;  // form: columns/column heads/notes
  };
  qvbooks::InstallAccountRangeDialog([](CQvDatabase&, qvbooks::AccountRangeRequest& r) {
    r.startDate = "20260101";
    r.endDate = "20260331";
    r.closingOnly = false;
    return true;
  });
  const Case cases[] = {
      {[this] { return Open({"1003"}); }, CZwSanLDoc::kKind, 1, "0:10/10/11;1:16/18/13;"},
      {[this] { return Open({"1001", "1003"}); }, CZwSanLDoc::kKind, 0, "0:10/10/11;1:16/18/13;"},
      {[this] {
         CQvDocTemplate* t = Template(CZwFaShengEDoc::kKind);
         return t == nullptr ? nullptr : t->OpenFormDocument(t->Entries().front(), true, false, false);
       },
       CZwFaShengEDoc::kKind, 1, "1:8/6/11;5:16/19/11;"},
  };
  for (const Case& c : cases) {
    commits = 0;
    CQvDoc* doc = c.open();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(commits, c.commits) << c.kind;
    EXPECT_EQ(stored(c.kind), c.forms) << c.kind;
    doc->OnCloseDocument();
    if (doc == doc_) doc_ = nullptr;
  }
  sqlite3_commit_hook(db_.Handle(), nullptr, nullptr);
}

// A ledger of 1,500 voucher lines over twelve months reads the same whichever rows are
// read first.
TEST_F(LedgerDocument, ALongLedgerReadsTheSameWhicheverRowsAreReadFirst) {
  {
    ScopedTransaction transaction(db_);
    for (int i = 0; i < 1500; ++i) {
      const std::string mm = FormatString("%02d", 1 + i / 125);
      db_.Execute("Insert Into P0(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                  "Values(?,?,1,'',?,'1002-01-01',?,?,0,'4',?,'102','0','0')",
                  {"2026" + mm + FormatString("%02d", 1 + i % 28), FormatString("%04d", 3000 + i),
                   i % 4 == 0 ? "支付 房租  " : (i % 4 == 1 ? "收到拨款" : "Bank  fee"), i % 3 == 0 ? -1 : 1,
                   AmountOf(i), mm});
    }
    transaction.Commit();
  }
  std::ofstream(Path("2027.bmd")) << "x";  // the ledger ends with its carry-forward line
  ExpectSameTextsEveryWay([this] { return Open({"1002-01-01"}); },
                          {"10b4c02d318661e8", "5e09e3c5d8340ac5", "a942dde4f5558bd5"});
}

// The same for the other kinds of account: a quantity account (数量账), a foreign-currency
// account and the multi-column ledger of an account with three sub-accounts (多栏账), each
// with an opening line and 600 voucher lines over twelve months.
TEST_F(LedgerDocument, EveryKindOfLedgerReadsTheSameWhicheverRowsAreReadFirst) {
  AddAccount("1006");
  db_.Execute("Update Subt Set FZ='2',FZN='USD' Where KNO='1006'");
  AddAccount("1002-02");
  AddAccount("1002-03");
  {
    ScopedTransaction transaction(db_);
    const char* accounts[] = {"1003", "1006", "1002-01-01", "1002-02", "1002-03"};
    for (const char* account : accounts)
      db_.Execute("Insert Into P0(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                  "Values('20260101','',0,'','期初',?,1,5000.5,120,'4','01','101','0','0')",
                  {account});
    for (int i = 0; i < 1800; ++i) {
      const std::string mm = FormatString("%02d", 1 + i / 150);
      const char* account = accounts[i % 3 == 0 ? 0 : i % 3 == 1 ? 1 : 2 + (i / 3) % 3];
      const double quantity = (i % 11 == 0) ? 0 : (i % 4 == 0 ? 0.5 * i : 1 + i % 17);
      db_.Execute("Insert Into P0(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                  "Values(?,?,1,'',?,?,?,?,?,'4',?,'102','0','0')",
                  {"2026" + mm + FormatString("%02d", 1 + i % 28), FormatString("%04d", 5000 + i),
                   i % 4 == 0 ? "入库 材料  " : (i % 4 == 1 ? "领用" : "Stock  out"), account,
                   i % 5 == 0 ? -1 : 1, AmountOf(i), quantity, mm});
    }
    transaction.Commit();
  }
  std::ofstream(Path("2027.bmd")) << "x";  // the ledgers end with their carry-forward line
  ExpectSameTextsEveryWay([this] { return Open({"1003"}); },
                          {"c9fe99089f83bd48", "edd639c3cc92b0d5", "31271fb1c916f954"});
  ExpectSameTextsEveryWay([this] { return Open({"1006"}); },
                          {"f481035619a0f70b", "e5b8adbb518efd1e", "d9c38d67381574ad"});
  const auto multiColumn = [this] {
    qvbooks::InstallLedgerConditionsDialog([](CQvDatabase&, qvbooks::LedgerConditions& c) {
      c.accounts = {"1002"};
      c.account = "1002";
      c.multiColumn = 1;
      c.amountColumns = 3;
      c.optionA = 1;
      return true;
    });
    CQvDocTemplate* t = Template(CZwSanLDoc::kKind);
    doc_ = t == nullptr ? nullptr
                        : dynamic_cast<CZwSanLDoc*>(t->OpenFormDocument(t->Entries().front(), true, false, false));
    return doc_;
  };
  ExpectSameTextsEveryWay(multiColumn, {"806e5a0cf2fadd70", "2625f813adffbc5e", "2e7632c3897b85bf"});
}

// A ledger of more lines than one block of the window's store holds (numbers and texts),
// its rows made in any order, each line let go as its row is made: every row reads as the
// whole table read at once gives it, for the amount and the quantity form.
TEST_F(LedgerDocument, RowsOfALedgerOfManyBlocksReadTheSameInAnyOrder) {
  {
    ScopedTransaction transaction(db_);
    for (const char* account : {"1002-01-01", "1003"})
      for (int i = 0; i < 9000; ++i) {
        const std::string mm = FormatString("%02d", 1 + i / 750);
        db_.Execute("Insert Into P0(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                    "Values(?,?,1,'',?,?,?,?,?,'4',?,'102','0','0')",
                    {"2026" + mm + FormatString("%02d", 1 + i % 28), FormatString("%04d", i),
                     std::string(i % 5 * 6, i % 2 == 0 ? 'a' : 'b') + "付款 " + std::to_string(i), account,
                     i % 3 == 0 ? -1 : 1, AmountOf(i), 1 + i % 17, mm});
      }
    transaction.Commit();
  }
  // Every third row first, from the last one back, then the others from the first on.
  const auto scattered = [](int rows) {
    std::vector<int> order;
    for (int r = rows - 1; r >= 0; --r)
      if (r % 3 == 1) order.push_back(r);
    for (int r = 0; r < rows; ++r)
      if (r % 3 != 1) order.push_back(r);
    return order;
  };
  const auto lastFirst = [](int rows) {
    std::vector<int> order;
    for (int r = rows - 1; r >= 0; --r) order.push_back(r);
    return order;
  };
  struct Case {
    const char* account;
    int form;
    std::function<std::vector<int>(int)> order;
  } cases[] = {
      {"1002-01-01", qvbooks::kFormAmount, scattered},
      {"1002-01-01", qvbooks::kFormAmount, lastFirst},
      {"1003", qvbooks::kFormQuantity, scattered},
      {"1003", qvbooks::kFormQuantity, lastFirst},
  };
  for (const Case& c : cases) {
    ASSERT_NE(Open({c.account}), nullptr) << c.account;
    ASSERT_EQ(doc_->Form(), c.form) << c.account;
    const std::vector<docframe::Row> all = doc_->Rows();
    doc_->OnCloseDocument();
    doc_ = nullptr;
    ASSERT_GT(all.size(), 9000u) << c.account;
    ASSERT_NE(Open({c.account}), nullptr) << c.account;
    const int rows = doc_->RowCount();
    ASSERT_EQ(static_cast<std::size_t>(rows), all.size()) << c.account;
    const int cells = doc_->DisplayedCount() + CZwSanLDoc::kHiddenCells;
    std::vector<docframe::Row> read(all.size());
    for (const int r : c.order(rows))
      for (int col = 0; col < cells; ++col) read[static_cast<std::size_t>(r)].push_back(doc_->CellText(r, col));
    EXPECT_EQ(doc_->RowsToBeMade(), 0u) << c.account;
    for (std::size_t r = 0; r < all.size(); ++r) ASSERT_EQ(read[r], all[r]) << c.account << ", row " << r;
    EXPECT_EQ(doc_->Rows(), all) << c.account;
    doc_->OnCloseDocument();
    doc_ = nullptr;
  }
}

}  // namespace acctest
