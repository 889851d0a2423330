// The voucher window's document and view without a window: line checks, date rules,
// saving through the voucher store, stepping, the line arithmetic, F2 and the numbers.
#include <gtest/gtest.h>

#include <utility>

#include "accounting/voucher_doc.h"
#include "accounting/voucher_keys.h"
#include "accounting/voucher_list_logic.h"
#include "accounting/voucher_rules.h"
#include "accounting/zw_subt.h"
#include "accounting/voucher_view.h"
#include "accounting/voucher_view_rules.h"
#include "docframe/class_factories.h"
#include "docframe/doc_template.h"
#include "scripted_printing.h"
#include "voucher_fixture.h"

namespace acctest {

namespace {

using docframe::RegionName;

class VoucherDoc : public Vouchers {
 protected:
  void SetUp() override {
    Vouchers::SetUp();
    app_->SetRightsText("0101 0114 0116 0117 0118 0121 0122");
    AddAccount("1201");
    db_.Execute("Update Subt Set FZ='1' Where KNO='1201'");
    AddAccount("1301");
    db_.Execute("Update Subt Set FZ='2' Where KNO='1301'");
  }
  void TearDown() override {
    if (doc_ != nullptr) doc_->OnCloseDocument();
    doc_ = nullptr;
    Vouchers::TearDown();
  }

  CQvDocTemplate* Template(int kind) {
    for (const auto& t : app_->DocTemplates())
      if (t->GetKind() == kind) return dynamic_cast<CQvDocTemplate*>(t.get());
    return nullptr;
  }
  // A new voucher (form 0 unless quantities are asked for).
  CQvzwpzDoc* NewVoucher() {
    CQvDocTemplate* t = Template(CQvzwpzDoc::kKind);
    doc_ = dynamic_cast<CQvzwpzDoc*>(t->OpenFormDocument(t->Entries().front(), false, false, false));
    return doc_;
  }
  CQvzwpzDoc* OpenKey(const std::string& key) {
    CQvDocTemplate* t = Template(CQvzwpzDoc::kKind);
    doc_ = dynamic_cast<CQvzwpzDoc*>(t->OpenFormDocumentWithParams(t->Entries().front(), {key}, false));
    return doc_;
  }
  void SetNote(const std::string& name, const std::string& text) {
    int row = 0, cell = 0;
    bool foot = false;
    ASSERT_TRUE(doc_->FindNote(name, row, cell, foot)) << name;
    doc_->SetCellText(row, cell, foot ? RegionName::FOOT : RegionName::HEAD, text);
  }
  std::string Note(const std::string& name) {
    std::string v;
    (void)doc_->GetNoteText(name, v);
    return v;
  }
  // Fills row r: summary, account, debit, credit (and quantity in form 1); a row given
  // none of them is emptied, its summary too.
  void SetLine(int r, const std::string& account, const std::string& debit, const std::string& credit,
               const std::string& quantity = "") {
    while (doc_->RowCount() <= r) doc_->AppendRows(1);
    auto set = [&](int kind, const std::string& text) {
      const int col = doc_->GetDisplayColumn(kind);
      if (col >= 0) doc_->SetCellText(r, col, RegionName::TEXT, text);
    };
    const bool empty = account.empty() && debit.empty() && credit.empty() && quantity.empty();
    set(CQvzwpzDoc::kColSummary, empty ? "" : "摘要");
    set(CQvzwpzDoc::kColAccount, account);
    set(CQvzwpzDoc::kColDebit, debit);
    set(CQvzwpzDoc::kColCredit, credit);
    set(CQvzwpzDoc::kColForeign, quantity);
    CZwSubt a(CZwSubt::kAccounts);
    doc_->SetRowCell(r, doc_->KindCell(), qvacc::CountAccounts(account, a, db_) > 0 ? a.FZ() : "0");
  }
  std::string Lines(const std::vector<CVoucherLine>& lines) {
    std::string out;
    for (const auto& l : lines)
      out += (out.empty() ? "" : ";") + l.KNO + " " + std::to_string(l.F) + " " + qvacc::VoucherNumberText(l.MY, 2) +
             " " + qvacc::VoucherNumberText(l.NU, 4);
    return out;
  }
  std::string Stored(const std::string& month, const std::string& number) {
    return Rows(db_, "Select KNO,F,MY From P0 Where TT=? And CER=? Order By RN", {month, number});
  }

  CQvzwpzDoc* doc_ = nullptr;
};

}  // namespace

TEST_F(VoucherDoc, NewVoucherHasItsHeadFormAndNotes) {
  ASSERT_NE(NewVoucher(), nullptr);
  EXPECT_EQ(doc_->FormNumber(), 0);
  EXPECT_EQ(doc_->GetDisplayColumn(CQvzwpzDoc::kColForeign), -1);
  EXPECT_EQ(doc_->KeyListText(), "1234567");
  EXPECT_EQ(doc_->Head().OPP, "102");
  EXPECT_EQ(Note("凭证号"), doc_->Head().CER);
  EXPECT_EQ(Note("附件数"), "");  // a new voucher without attachments shows nothing
  EXPECT_FALSE(doc_->IsReadOnly());
  EXPECT_EQ(doc_->GetTitle(), "");
}

TEST_F(VoucherDoc, CheckEntryLinesKeepsValidRowsAndCountsFaults) {
  ASSERT_NE(NewVoucher(), nullptr);
  // Quantities need the form with the quantity column.
  SetLine(0, "1201", "", "", "3");
  doc_->SwitchFormIfNeeded();
  ASSERT_EQ(doc_->FormNumber(), 1);
  struct Case {
    const char* account;
    const char* debit;
    const char* credit;
    const char* quantity;
    const char* lines;  // the line kept, "" for none
    int faults;
  } cases[] = {
      {"1001", "10", "5", "", "1001 1 10 ", 0},   // the debit wins over the credit
      {"1201", "", "", "2", "1201 1  2", 0},      // quantity only: a debit of 0
      {"1201", "-5", "", "2", "", 1},             // amount and quantity of opposite signs on FZ "1"
      {"1001", "-5", "", "2", "1001 1 -5 2", 0},  // the same on FZ "0" is saved
      {"", "10", "", "", "", 0},                  // an amount without account is skipped
      {"9999", "10", "", "", "", 1},              // an account missing from the chart
      {"1002", "10", "", "", "", 1},              // not of the lowest level
      {"1001", "", "", "", "", 0},                // a blank row
  };
  for (const Case& c : cases) {
    SetLine(0, c.account, c.debit, c.credit, c.quantity);
    std::vector<CVoucherLine> lines;
    int first = 0;
    EXPECT_EQ(doc_->CheckEntryLines(lines, &first), c.faults) << c.account << " " << c.debit;
    EXPECT_EQ(Lines(lines), c.lines) << c.account << " " << c.debit;
    EXPECT_EQ(first, c.faults > 0 ? 0 : -1);
  }
}

TEST_F(VoucherDoc, HeadNotesAndDateRules) {
  ASSERT_NE(NewVoucher(), nullptr);
  SetLine(0, "1001", "100", "");
  SetLine(1, "2001", "", "100");
  struct Case {
    const char* note;
    const char* text;
    const char* message;
  } cases[] = {
      {"制证月", "13", "月份超界\n\n不能存盘！"},
      {"制证日", "32", "日期超界\n\n不能存盘！"},
      {"制证年", "2025", "时间不在本年度内\n\n不能存盘！"},
      {"凭证号", "转3", "未录入有效凭证号\n\n不能存盘！"},
  };
  for (const Case& c : cases) {
    SetNote("制证年", "2026");
    SetNote("制证月", "03");
    SetNote("制证日", "10");
    SetNote("凭证号", "1001");
    SetNote(c.note, c.text);
    ui_.Clear();
    EXPECT_FALSE(doc_->SaveToDatabase(0)) << c.note;
    EXPECT_EQ(ui_.OnlyMessage(), c.message) << c.note;
  }
  EXPECT_EQ(Count("Select Count(*) From CERDIR"), 0);
  // The number note takes its stored form.
  SetNote("凭证号", "1 7");
  doc_->NotifyAllNotes(false);
  EXPECT_EQ(doc_->Head().CER, "1007");
}

TEST_F(VoucherDoc, SaveWritesANewVoucherOnceAndRefusesClosedMonthsAndTakenNumbers) {
  ASSERT_NE(NewVoucher(), nullptr);
  SetNote("制证年", "2026");
  SetNote("制证月", "03");
  SetNote("制证日", "15");
  SetNote("凭证号", "1001");
  SetLine(0, "1001", "100", "");
  SetLine(1, "2001", "", "100");
  db_.Execute("Update SYSTAB Set MM=3");
  ui_.Clear();
  EXPECT_FALSE(doc_->SaveToDatabase(0));
  EXPECT_EQ(ui_.OnlyMessage(), "本月已作月结，不能再作凭证！\n\n不能存盘！");
  db_.Execute("Update SYSTAB Set MM=0");

  ui_.Clear();
  ASSERT_TRUE(doc_->SaveToDatabase(0)) << ui_.OnlyMessage();
  EXPECT_EQ(Rows(db_, "Select TT,CER,OPP,T From CERDIR"), "03|1001|102|20260315");
  EXPECT_EQ(Stored("03", "1001"), "1001|1|100;2001|-1|100");
  EXPECT_EQ(LogRows().back().substr(LogRows().back().find(' ') + 1), "新增凭证：03_1001");
  EXPECT_TRUE(doc_->IsExisting());
  EXPECT_EQ(doc_->RememberedConditions().at(8), "03_1001");

  // Another voucher, renumbered onto the first one's number: refused, nothing changes.
  WriteBalanced("03", "1002", 50);
  doc_->OnCloseDocument();
  ASSERT_NE(OpenKey("03_1002"), nullptr);
  const std::string before = Snapshot(db_);
  SetNote("凭证号", "1001");
  ui_.Clear();
  EXPECT_FALSE(doc_->SaveToDatabase(0));
  EXPECT_EQ(ui_.OnlyMessage(), "该凭证号已存在，不能存盘！");
  EXPECT_EQ(Snapshot(db_), before);
}

TEST_F(VoucherDoc, SavingAnExistingVoucherReplacesItOrKeepsItWhole) {
  WriteBalanced("03", "1001", 100);
  db_.Execute("Insert Into FKR(Kind,TT,CER) Values('a','03','1001')");
  ASSERT_NE(OpenKey("03_1001"), nullptr);
  EXPECT_EQ(Note("附件数"), "0");
  EXPECT_EQ(doc_->RowCount(), 2);
  EXPECT_EQ(doc_->CellText(0, doc_->GetDisplayColumn(CQvzwpzDoc::kColAccount)), "1001");

  // An account missing from the chart refuses the save; the stored voucher stays.
  const std::string before = Snapshot(db_);
  SetLine(2, "9999", "5", "");
  ui_.Clear();
  EXPECT_FALSE(doc_->SaveToDatabase(0));
  EXPECT_EQ(ui_.OnlyMessage(), "第3行分录无效（科目不存在或数量金额符号相反）\n\n不能存盘！");
  EXPECT_EQ(Snapshot(db_), before);

  // Changed amounts replace the lines under the same key; attached rows stay linked.
  SetLine(2, "", "", "");
  SetLine(0, "1001", "80", "");
  SetLine(1, "2001", "", "80");
  ASSERT_TRUE(doc_->SaveToDatabase(0)) << ui_.OnlyMessage();
  EXPECT_EQ(Stored("03", "1001"), "1001|1|80;2001|-1|80");
  EXPECT_EQ(Rows(db_, "Select TT,CER From FKR"), "03|1001");

  // Emptying the voucher deletes it and is logged as a change.
  SetLine(0, "", "", "");
  SetLine(1, "", "", "");
  ASSERT_TRUE(doc_->SaveToDatabase(0));
  EXPECT_EQ(Count("Select Count(*) From CERDIR"), 0);
  EXPECT_EQ(Count("Select Count(*) From P0 Where CER<>''"), 0);
  EXPECT_EQ(LogRows().back().substr(LogRows().back().find(' ') + 1), "修改凭证：03_1001");
  // The window holds a new voucher again: what another operator stores under the number
  // meanwhile is not replaced by its next save.
  EXPECT_FALSE(doc_->IsExisting());
  WriteBalanced("03", "1001", 30);
  const std::string others = Snapshot(db_);
  SetLine(0, "1001", "80", "");
  SetLine(1, "2001", "", "80");
  ui_.Clear();
  EXPECT_FALSE(doc_->SaveToDatabase(0));
  EXPECT_EQ(ui_.OnlyMessage(), "该凭证号已存在，不能存盘！");
  EXPECT_EQ(Snapshot(db_), others);
}

// A new voucher saved before it has a line stores nothing, says so and stays new: its
// lines are stored as a new voucher later, never as the replacement of one under its
// number.
TEST_F(VoucherDoc, ANewVoucherSavedWithoutLinesStaysNew) {
  ASSERT_NE(NewVoucher(), nullptr);
  SetNote("制证年", "2026");
  SetNote("制证月", "03");
  SetNote("制证日", "15");
  SetNote("凭证号", "1001");
  const std::string before = Snapshot(db_);
  const std::size_t logged = LogRows().size();
  ui_.Clear();
  EXPECT_FALSE(doc_->SaveToDatabase(0));
  EXPECT_EQ(ui_.OnlyMessage(), "未录入有效的凭证分录行\n\n不能存盘！");
  EXPECT_EQ(Snapshot(db_), before);
  EXPECT_EQ(LogRows().size(), logged);
  EXPECT_FALSE(doc_->IsExisting());

  // Another window stores a voucher under the number: the lines typed now are refused
  // instead of replacing it.
  WriteBalanced("03", "1001", 30);
  const std::string others = Snapshot(db_);
  SetLine(0, "1001", "100", "");
  SetLine(1, "2001", "", "100");
  ui_.Clear();
  EXPECT_FALSE(doc_->SaveToDatabase(0));
  EXPECT_EQ(ui_.OnlyMessage(), "该凭证号已存在，不能存盘！");
  EXPECT_EQ(Snapshot(db_), others);
  SetNote("凭证号", "1002");
  ui_.Clear();
  ASSERT_TRUE(doc_->SaveToDatabase(0)) << ui_.OnlyMessage();
  EXPECT_EQ(Stored("03", "1002"), "1001|1|100;2001|-1|100");
  EXPECT_EQ(Stored("03", "1001"), "1001|1|30;2001|-1|30");
}

// A row with something typed in it is never left out without a word: without an amount
// (or with an amount and no account) it stops the save at its row, nothing is written,
// and closing the window asks.
TEST_F(VoucherDoc, ARowWithTextButNoAmountStopsTheSaveAtItsRow) {
  ASSERT_NE(NewVoucher(), nullptr);
  CForthView* view = doc_->GetFirstView();
  ASSERT_NE(view, nullptr);
  view->SetModified(true);
  SetNote("制证年", "2026");
  SetNote("制证月", "03");
  SetNote("制证日", "15");
  SetNote("凭证号", "1001");
  const int summary = doc_->GetDisplayColumn(CQvzwpzDoc::kColSummary);
  const int account = doc_->GetDisplayColumn(CQvzwpzDoc::kColAccount);
  const int debit = doc_->GetDisplayColumn(CQvzwpzDoc::kColDebit);
  struct Case {
    const char* summary;
    const char* account;
    const char* debit;
    const char* message;
  } cases[] = {
      {"备用", "", "", "第2行分录未录入金额\n\n不能存盘！"},
      {"", "1001", "", "第2行分录未录入金额\n\n不能存盘！"},
      {"备用", "", "30", "第2行分录未录入会计科目\n\n不能存盘！"},
  };
  const std::string before = Snapshot(db_);
  for (const Case& c : cases) {
    for (int r : {0, 1}) SetLine(r, "", "", "");
    doc_->SetCellText(1, summary, RegionName::TEXT, c.summary);
    doc_->SetCellText(1, account, RegionName::TEXT, c.account);
    doc_->SetCellText(1, debit, RegionName::TEXT, c.debit);
    EXPECT_EQ(doc_->FirstIncompleteRow(), 1) << c.message;
    // A new voucher with nothing else: closing it asks.
    std::string question;
    EXPECT_TRUE(doc_->HasChangesToSave(question)) << c.message;
    // After a valid line too: the save is refused and names the row.
    SetLine(0, "1001", "30", "");
    ui_.Clear();
    EXPECT_FALSE(doc_->SaveToDatabase(0)) << c.message;
    EXPECT_EQ(ui_.OnlyMessage(), c.message);
    EXPECT_EQ(Snapshot(db_), before);
  }
  // The row emptied: the voucher is stored with its one line.
  SetLine(0, "1001", "30", "");
  SetLine(1, "2001", "", "30");
  SetLine(2, "", "", "");
  EXPECT_EQ(doc_->FirstIncompleteRow(), -1);
  ui_.Clear();
  ASSERT_TRUE(doc_->SaveToDatabase(0)) << ui_.OnlyMessage();
  EXPECT_EQ(Stored("03", "1001"), "1001|1|30;2001|-1|30");
}

namespace {
// A module's voucher whose extra rows refuse.
class RefusingDoc : public CQvzwpzDoc {
 public:
  bool SaveLineExtras(const CVoucherHead&, const std::vector<CVoucherLine>&, CQvDatabase&) override { return false; }
};
}  // namespace

TEST_F(VoucherDoc, RefusedExtrasKeepTheStoredVoucherAndTheEdits) {
  WriteBalanced("03", "1001", 100);
  db_.Execute("Insert Into FKR(Kind,TT,CER) Values('a','03','1001')");
  docframe::InstallDocumentClass("CQvzwpzDoc", docframe::MakeDocument<RefusingDoc>());
  ASSERT_NE(OpenKey("03_1001"), nullptr);
  docframe::InstallDocumentClass("CQvzwpzDoc", docframe::MakeDocument<CQvzwpzDoc>());
  const std::string before = Snapshot(db_);
  SetNote("凭证号", "1005");
  SetLine(0, "1001", "70", "");
  SetLine(1, "2001", "", "70");
  EXPECT_FALSE(doc_->SaveToDatabase(0));
  EXPECT_EQ(Snapshot(db_), before);
  EXPECT_EQ(doc_->LoadedHead().CER, "1001");  // still the stored key
  EXPECT_EQ(doc_->Head().CER, "1005");        // the edits are kept
}

TEST_F(VoucherDoc, StepsThroughTheKeysSkippingVanishedOnes) {
  WriteBalanced("03", "1001", 10);
  WriteBalanced("03", "1002", 20);
  WriteBalanced("04", "1001", 30);
  ASSERT_NE(OpenKey("03_1001"), nullptr);
  EXPECT_FALSE(doc_->StepVoucher(true));  // one key
  // The key list as the voucher list leaves it.
  doc_->OnCloseDocument();
  doc_ = nullptr;
  qvacc::InstallVoucherListDialog([](CQvDoc& d, bool) {
    d.RememberedConditions().resize(15);
    d.RememberedConditions()[8] = "03_100103_100299_000104_1001";
    return true;
  });
  CQvDocTemplate* t = Template(CQvzwpzDoc::kKind);
  doc_ = dynamic_cast<CQvzwpzDoc*>(t->OpenFormDocument(t->Entries().front(), true, false, false));
  qvacc::InstallVoucherListDialog(nullptr);
  ASSERT_NE(doc_, nullptr);
  EXPECT_EQ(doc_->Keys().size(), 4u);
  db_.Execute("Delete From CERDIR Where TT='03' And CER='1002'");
  ASSERT_TRUE(doc_->StepVoucher(true));
  EXPECT_EQ(doc_->Head().TT + doc_->Head().CER, "041001");
  EXPECT_EQ(doc_->KeyIndex(), 3);
  ASSERT_TRUE(doc_->StepVoucher(true));
  EXPECT_EQ(doc_->Head().TT + doc_->Head().CER, "031001");
  ASSERT_TRUE(doc_->StepVoucher(false));
  EXPECT_EQ(doc_->Head().TT + doc_->Head().CER, "041001");
  EXPECT_EQ(doc_->CellText(0, doc_->GetDisplayColumn(CQvzwpzDoc::kColDebit)), "30");
}

TEST_F(VoucherDoc, KeyListsAreCutAtSevenGbkBytes) {
  EXPECT_EQ(qvacc::JoinVoucherKeys(qvacc::SplitVoucherKeys("03_记0104_1002")), "03_记0104_1002");
  EXPECT_EQ(qvacc::SplitVoucherKeys("03_100").size(), 0u);
  EXPECT_EQ(qvacc::SplitVoucherKeys("03_1001x").size(), 1u);
  for (const char* bad : {"", "99_0001", "00_1001", "03_1'01", "03_10 1"})
    EXPECT_FALSE(qvacc::IsVoucherKey(qvacc::SplitVoucherKeys(bad).empty() ? qvacc::VoucherKey{}
                                                                          : qvacc::SplitVoucherKeys(bad).front()))
        << bad;
  // Drill-downs with such keys open nothing.
  for (const char* bad : {"", "99_0001"}) {
    ui_.Clear();
    EXPECT_EQ(OpenKey(bad), nullptr) << bad;
  }
}

TEST(VoucherLines, CommitLineNumberKeepsTheRowConsistent) {
  using qvacc::LineColumn;
  using qvacc::LineRewrite;
  struct Case {
    LineColumn edited;
    qvacc::LineNumbers n;
    LineRewrite out;
  } cases[] = {
      // x = 10 typed with a debit of 25 gives the rate; the amount follows the rate.
      {LineColumn::Foreign, {10, 0, 25, 0}, {std::nullopt, "2.5", "25", std::nullopt}},
      // rate 1.5 with x = 4 gives the debit 6.
      {LineColumn::Rate, {4, 1.5, 0, 0}, {std::nullopt, std::nullopt, "6", std::nullopt}},
      // ... into the credit when the row is a credit.
      {LineColumn::Rate, {4, 1.5, 0, 3}, {std::nullopt, std::nullopt, std::nullopt, "6"}},
      // A credit empties the debit; a debit the credit.
      {LineColumn::Credit, {std::nullopt, std::nullopt, 5, 7}, {std::nullopt, std::nullopt, "", std::nullopt}},
      {LineColumn::Debit, {std::nullopt, std::nullopt, 5, 7}, {std::nullopt, std::nullopt, std::nullopt, ""}},
      // A value at or below 1e-7 empties nothing.
      {LineColumn::Debit, {std::nullopt, std::nullopt, 1e-8, 7}, {}},
      // A negative rate turns positive; opposite signs give a rate of 0.
      {LineColumn::Rate, {2, -3, 0, 0}, {std::nullopt, "3", "6", std::nullopt}},
      {LineColumn::Debit, {-2, 1, 10, 0}, {std::nullopt, "", std::nullopt, ""}},
  };
  for (const Case& c : cases) {
    const LineRewrite out = qvacc::CommitLineNumber(c.edited, c.n);
    EXPECT_EQ(out.x, c.out.x);
    EXPECT_EQ(out.r, c.out.r) << static_cast<int>(c.edited);
    EXPECT_EQ(out.d, c.out.d) << static_cast<int>(c.edited);
    EXPECT_EQ(out.c, c.out.c) << static_cast<int>(c.edited);
  }
}

TEST(VoucherLines, BalancingAmountCaptionsAndDifference) {
  const std::vector<std::pair<std::string, std::string>> rows = {{"100", ""}, {"", "30"}, {"", ""}};
  EXPECT_EQ(qvacc::BalancingAmount(rows, false), "70");
  EXPECT_EQ(qvacc::BalancingAmount(rows, true), "-70");
  EXPECT_EQ(qvacc::BalancingAmount({{"0.005", ""}, {"0.005", ""}}, false), "0.02");  // rounded per row
  struct Page {
    int rows, perPage, page;
    const char* caption;
  } pages[] = {{50, 20, 1, "第1001(1/3)号"}, {50, 20, 3, "第1001(3/3)号"}, {20, 20, 1, "第1001号"}, {5, 0, 1, "第1001号"}};
  for (const Page& p : pages)
    EXPECT_EQ(qvacc::VoucherNumberCaption("1001", p.page, qvacc::VoucherPageCount(p.rows, p.perPage)), p.caption);
  EXPECT_EQ(qvacc::BalanceDifferenceText(100, 30), "借-贷=70.00");
  EXPECT_EQ(qvacc::BalanceDifferenceText(100, 99.9995), "");
}

TEST_F(VoucherDoc, ViewBalancesProposesNumbersAndReviews) {
  ASSERT_NE(NewVoucher(), nullptr);
  auto* view = dynamic_cast<CQvzwpzView*>(doc_->GetFirstView());
  ASSERT_NE(view, nullptr);
  view->OnInitialUpdate();
  SetLine(0, "1001", "100", "");
  SetLine(1, "2001", "", "30");
  SetLine(2, "", "", "");
  // F2 in the credit of row 3.
  const int credit = doc_->GetDisplayColumn(CQvzwpzDoc::kColCredit);
  view->GoToCell(2, credit, 0, RegionName::TEXT, 0, 0, true);
  view->PickCellValue();
  EXPECT_EQ(doc_->CellText(2, credit), "70");
  view->PickCellValue();  // the row has an amount now: nothing
  EXPECT_EQ(doc_->CellText(2, credit), "70");

  // Numbers of class 1 with serials 1, 2 and 5 in March.
  WriteBalanced("03", "1001");
  WriteBalanced("03", "1002");
  WriteBalanced("03", "1005");
  SetNote("制证月", "03");
  SetNote("凭证号", "1001");
  int row = 0, cell = 0;
  bool foot = false;
  ASSERT_TRUE(doc_->FindNote("凭证号", row, cell, foot));
  view->GoToCell(row, cell, 0, RegionName::HEAD, 0, 0, true);
  ASSERT_TRUE(view->IsVoucherCommandEnabled(CQvzwpzView::kCmdMaxNumber));
  view->RunVoucherCommand(CQvzwpzView::kCmdMaxNumber);
  EXPECT_EQ(Note("凭证号"), "1006");
  view->PickCellValue();
  EXPECT_EQ(Note("凭证号"), "1003");

  // Reviewing: as 103 the voucher of 102 is read-only and may be reviewed.
  doc_->OnCloseDocument();
  SignInAs("103");
  ASSERT_NE(OpenKey("03_1001"), nullptr);
  view = dynamic_cast<CQvzwpzView*>(doc_->GetFirstView());
  view->OnInitialUpdate();
  EXPECT_TRUE(doc_->IsReadOnlyFlag());
  db_.Execute("Insert Into OPR(OPNO,NA) Select '103','复核员' From SYSTAB Where Not Exists (Select * From OPR Where OPNO='103')");
  view->RunVoucherCommand(CQvzwpzView::kCmdToggleReview);
  EXPECT_EQ(doc_->Head().OPN, "103");
  EXPECT_EQ(Rows(db_, "Select OPN From CERDIR Where TT='03' And CER='1001'"), "103");
  CFormHeadNote reviewer;
  reviewer.sNote = "复核员";
  view->GetHeadNoteValue(reviewer);
  EXPECT_EQ(reviewer.sWords, "复核员(103)");
}

}  // namespace acctest

namespace acctest {

TEST_F(VoucherDoc, EnteringTheRateOfAForeignLineProposesTheRateOfTheDate) {
  db_.Execute("Update Subt Set FZN='USD' Where KNO='1301'");
  db_.Execute("Insert Into Wbr(WNO,T,MY1,MY2) Values('USD','20260301',1,7.1)");
  db_.Execute("Insert Into Wbr(WNO,T,MY1,MY2) Values('USD','20260315',100,720)");
  struct Case {
    const char* day;
    const char* account;
    const char* typedRate;  // already in the cell
    const char* rate;       // the cell afterwards
    const char* debit;
  } cases[] = {
      {"20", "1301", "", "7.2", "28.8"},  // the latest rate on or before the date
      {"10", "1301", "", "7.1", "28.4"},  // an earlier one
      {"14", "1301", "1.5", "1.5", "6"},  // a typed rate stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.day);
    ASSERT_NE(NewVoucher(), nullptr);
    auto* view = dynamic_cast<CQvzwpzView*>(doc_->GetFirstView());
    view->OnInitialUpdate();
    SetNote("制证年", "2026");
    SetNote("制证月", "03");
    SetNote("制证日", c.day);
    SetLine(0, c.account, "", "");
    view->SwitchLineForm();
    const int x = doc_->GetDisplayColumn(CQvzwpzDoc::kColForeign);
    const int rate = doc_->GetDisplayColumn(CQvzwpzDoc::kColRate);
    ASSERT_GE(x, 0);
    ASSERT_GE(rate, 0);
    doc_->SetCellText(0, x, RegionName::TEXT, "4");
    view->OnCellCommitted("4", 0, x, RegionName::TEXT);
    doc_->SetCellText(0, rate, RegionName::TEXT, c.typedRate);
    if (*c.typedRate != '\0') view->OnCellCommitted(c.typedRate, 0, rate, RegionName::TEXT);
    view->OnEnterCell(0, rate, RegionName::TEXT);
    EXPECT_EQ(doc_->CellText(0, rate), c.rate);
    EXPECT_EQ(doc_->CellText(0, doc_->GetDisplayColumn(CQvzwpzDoc::kColDebit)), c.debit);
    doc_->OnCloseDocument();
    doc_ = nullptr;
  }
  // Before the first rate, or an account not kept in a currency: nothing is proposed.
  for (const auto& [month, account] : {std::pair{"02", "1301"}, std::pair{"03", "1201"}}) {
    SCOPED_TRACE(account);
    ASSERT_NE(NewVoucher(), nullptr);
    auto* view = dynamic_cast<CQvzwpzView*>(doc_->GetFirstView());
    view->OnInitialUpdate();
    SetNote("制证年", "2026");
    SetNote("制证月", month);
    SetNote("制证日", "20");
    SetLine(0, account, "", "");
    view->SwitchLineForm();
    const int rate = doc_->GetDisplayColumn(CQvzwpzDoc::kColRate);
    if (rate >= 0) {
      view->OnEnterCell(0, rate, RegionName::TEXT);
      EXPECT_EQ(doc_->CellText(0, rate), "");
    }
    doc_->OnCloseDocument();
    doc_ = nullptr;
  }
}

TEST_F(VoucherDoc, TheKeyListPrintsInOneJobWithoutSteppingTheWindow) {
  // 03_1001 has 50 lines: it takes several pages numbered (k/n).
  std::vector<CVoucherLine> many;
  for (int i = 0; i < 25; ++i) {
    many.push_back(Line("1001", 1, 1 + i));
    many.push_back(Line("2001", -1, 1 + i));
  }
  Write("03", "1001", many);
  WriteBalanced("03", "1002", 20);
  WriteBalanced("04", "1001", 30);
  qvacc::InstallVoucherListDialog([](CQvDoc& d, bool) {
    d.RememberedConditions().resize(15);
    // 03_1001 twice, 03_1003 never stored.
    d.RememberedConditions()[8] = "03_100103_100203_100104_100103_1003";
    return true;
  });
  CQvDocTemplate* t = Template(CQvzwpzDoc::kKind);
  doc_ = dynamic_cast<CQvzwpzDoc*>(t->OpenFormDocument(t->Entries().front(), true, false, false));
  qvacc::InstallVoucherListDialog(nullptr);
  ASSERT_NE(doc_, nullptr);
  auto* view = dynamic_cast<CQvzwpzView*>(doc_->GetFirstView());
  view->OnInitialUpdate();
  ASSERT_TRUE(doc_->StepVoucher(true));  // the window shows 03_1002
  const std::vector<std::string> remembered = t->RememberedConditions(0);

  PrintingServices printing;
  printing.printers.acceptsCustom = true;  // the voucher paper is not a standard size
  // A changed voucher: the save question comes once, before; Cancel prints nothing.
  doc_->SetCellText(0, doc_->GetDisplayColumn(CQvzwpzDoc::kColSummary), RegionName::TEXT, "改过的摘要");
  view->SetModified(true);
  printing.QueueAnswer(Answer::Cancel);
  EXPECT_EQ(view->PrintKeyList({qvprint::PrintTarget::Preview, ""}, false), qvprint::PrintOutcome::Cancelled);
  EXPECT_EQ(printing.runner.runs, 0);
  EXPECT_EQ(printing.shown.size(), 1u);
  printing.QueueAnswer(Answer::No);
  ASSERT_EQ(view->PrintKeyList({qvprint::PrintTarget::Preview, ""}, false), qvprint::PrintOutcome::Printed)
      << printing.LastMessage() << " runs " << printing.runner.runs;
  EXPECT_EQ(printing.shown.size(), 2u);
  EXPECT_EQ(printing.runner.runs, 1);

  // Each stored voucher once, in key-list order, each numbering its own pages.
  std::vector<std::string> captions;  // the number caption of each page
  for (const auto& page : printing.runner.pages)
    for (const std::string& text : page->Texts())
      if (text.rfind("第", 0) == 0 && text.find("号") != std::string::npos) {
        captions.push_back(text);
        break;
      }
  ASSERT_GE(captions.size(), 4u);
  const std::size_t pagesOfFirst = captions.size() - 2;
  for (std::size_t i = 0; i < pagesOfFirst; ++i)
    EXPECT_EQ(captions[i], "第1001(" + std::to_string(i + 1) + "/" + std::to_string(pagesOfFirst) + ")号");
  EXPECT_EQ(captions[pagesOfFirst], "第1002号");
  EXPECT_EQ(captions[pagesOfFirst + 1], "第1001号");
  EXPECT_EQ(printing.runner.pages.size(), captions.size());

  // The window still shows its voucher; its remembered list is untouched.
  EXPECT_EQ(doc_->Head().TT + doc_->Head().CER, "031002");
  EXPECT_EQ(doc_->KeyIndex(), 1);
  EXPECT_EQ(t->RememberedConditions(0), remembered);
}

}  // namespace acctest
