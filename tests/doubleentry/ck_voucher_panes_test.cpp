// The two panes of the double-entry voucher without a window: the voucher grid (CCkView)
// and the attached table (CCkKjView) of one document. The table follows the voucher's
// caret line, opens for editing only on the amount cell of the line's side and writes
// the sum of its valid postings into that cell; an account with sub-accounts stands on at
// most two lines; the detail ledger gets the posting's codes; printing puts each line's
// table before the voucher; and entry templates go to and from lines with postings.
#include <cmath>

#include "accounting/voucher_store.h"
#include "ck_voucher_fixture.h"
#include "docframe/draw_context.h"
#include "accounting/voucher_line_sources.h"
#include "doubleentry/ck_entry_template.h"
#include "doubleentry/ck_entry_template_runner.h"
#include "doubleentry/ck_kj_view.h"
#include "doubleentry/ck_view.h"
#include "doubleentry/ck_voucher_hooks.h"
#include "formula/caculate_child.h"
#include "recording_painter.h"

namespace detest {
namespace {

// Windows colour values: blue and light grey.
static_assert(CCkKjView::kUnknownCodeColor == QvRgb(0, 0, 255));
static_assert(CCkKjView::kIdleBackground == QvRgb(192, 192, 192));

class CkVoucherPanes : public CkVoucher {
 protected:
  void TearDown() override {
    qvde::InstallPostingItemPicker(nullptr);
    qvde::InstallPostingBeep(nullptr);
    qvde::InstallTemplateNumberPrompt(nullptr);
    qvde::InstallTemplateVoucherSource(nullptr);
    qvacc::InstalledLineSources().chooseTemplate = nullptr;
    qvacc::InstalledLineSources().addTemplate = nullptr;
    CkVoucher::TearDown();
  }
  // A new voucher with both panes started as the window starts them.
  bool OpenPanes() {
    if (NewVoucher() == nullptr) return false;
    voucher_ = dynamic_cast<CCkView*>(doc_->GetFirstView());
    if (voucher_ == nullptr) return false;
    table_ = static_cast<CCkKjView*>(doc_->AddView(std::make_unique<CCkKjView>()));
    voucher_->OnInitialUpdate();
    return table_->IsReady();
  }
  int Col(int kind) const { return doc_->GetDisplayColumn(kind); }
  // The caret enters a voucher cell (the grid laid out again for rows set meanwhile).
  void Enter(int row, int kind) {
    if (voucher_->BodyRows() != doc_->RowCount()) voucher_->InitLayout();
    voucher_->GoToCell(row, Col(kind), 0, RegionName::TEXT, 0, 0, true);
  }
  // A typed and committed cell of the table.
  void Type(int row, int part, const std::string& text) {
    const int col = doc_->GetColumnOf(part);
    table_->SetCellText(row, col, RegionName::TEXT, text);
    table_->OnCellCommitted(text, row, col, RegionName::TEXT);
  }
  std::string Cell(int row, int kind) const { return doc_->CellText(row, Col(kind)); }

  CCkView* voucher_ = nullptr;
  CCkKjView* table_ = nullptr;
};

TEST_F(CkVoucherPanes, TheTableFollowsTheCaretAndWritesItsSumIntoTheAmountCell) {
  ASSERT_TRUE(OpenPanes());
  SetLine(0, "1001", "", "");
  SetLine(1, "2001", "", "100");
  // An ordinary line: the pane stands empty on light grey, without any banner.
  Enter(1, CQvzwpzDoc::kColCredit);
  EXPECT_FALSE(table_->IsPaneEnabled());
  EXPECT_FALSE(table_->IsEditable());
  {
    RecordingPainter painter;
    docframe::DrawContext dc(painter, false);
    table_->OnDraw(dc);
    EXPECT_TRUE(painter.Texts().empty());
    const std::vector<DrawOp> fills = painter.Of(DrawOp::Fill);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].color, CCkKjView::kIdleBackground);
  }
  // The debit cell of a line without side: it becomes a debit line and the table opens.
  Enter(0, CQvzwpzDoc::kColDebit);
  EXPECT_TRUE(table_->IsPaneEnabled());
  EXPECT_EQ(doc_->LineDirection(), 1);
  ASSERT_TRUE(table_->IsEditable());
  EXPECT_EQ(table_->OwnDefinition().sFna, CCkKjView::kTitle);
  EXPECT_EQ(table_->OwnDefinition().nForm, doc_->GetAttachedFormNumber());
  Type(0, 0, "01");
  Type(0, CCkDoc::kPartAmount, "60");
  table_->AppendRows(1);
  Type(1, 0, "02");
  Type(1, CCkDoc::kPartAmount, "40");
  EXPECT_EQ(Cell(0, CQvzwpzDoc::kColDebit), "100");
  // A code naming no item is blue and left out of the sum.
  table_->AppendRows(1);
  Type(2, 0, "09");
  Type(2, CCkDoc::kPartAmount, "5");
  EXPECT_EQ(table_->GetCellTextColor(doc_->GetColumnOf(0), 2, RegionName::TEXT), CCkKjView::kUnknownCodeColor);
  EXPECT_NE(table_->GetCellTextColor(doc_->GetColumnOf(0), 0, RegionName::TEXT), CCkKjView::kUnknownCodeColor);
  EXPECT_EQ(Cell(0, CQvzwpzDoc::kColDebit), "100");
  {
    RecordingPainter painter;
    docframe::DrawContext dc(painter, false);
    table_->DrawTotals(dc);
    EXPECT_EQ(painter.Texts(), std::vector<std::string>{"100.00"});
  }
  // Removing the rows lowers the line at once.
  table_->AppendRows(-2);
  EXPECT_EQ(Cell(0, CQvzwpzDoc::kColDebit), "60");
  // Names, and codes before them when asked.
  EXPECT_EQ(table_->DisplayText(0, doc_->GetColumnOf(0)), "(01)一车间");
  EXPECT_EQ(table_->DisplayText(0, doc_->GetColumnOf(CCkDoc::kPartAmount)), "60.00");
  doc_->SetOption(CCkDoc::Option::CodeBeforeName, false);
  EXPECT_EQ(table_->DisplayText(0, doc_->GetColumnOf(0)), "一车间");
  // Painting writes nothing into the voucher.
  doc_->SetCellText(0, Col(CQvzwpzDoc::kColDebit), RegionName::TEXT, "7");
  {
    RecordingPainter painter;
    docframe::DrawContext dc(painter, false);
    table_->OnDraw(dc);
  }
  EXPECT_EQ(Cell(0, CQvzwpzDoc::kColDebit), "7");
  // The summary column goes: its own form number (and widths), still editable.
  const int form = table_->OwnDefinition().nForm;
  ASSERT_TRUE(table_->RunModuleCommand(CCkKjView::kCmdShowSummary));
  EXPECT_EQ(table_->OwnDefinition().nForm, form - 5);
  EXPECT_EQ(doc_->GetColumnOf(0), 0);
  EXPECT_TRUE(table_->IsEditable());
  // On the credit cell of the debit line the table is read-only.
  Enter(0, CQvzwpzDoc::kColCredit);
  EXPECT_TRUE(table_->IsPaneEnabled());
  EXPECT_FALSE(table_->IsEditable());
}

TEST_F(CkVoucherPanes, AnAccountWithSubAccountsStandsOnAtMostTwoLines) {
  ASSERT_TRUE(OpenPanes());
  SetLine(0, "1001", "10", "");
  SetLine(1, "1001", "", "10");
  SetLine(2, "2001", "", "");
  const int col = Col(CQvzwpzDoc::kColAccount);
  for (const auto& [code, kept] : {std::pair{"1001", ""}, {"1002", "1002"}, {"2001", "2001"}}) {
    doc_->SetCellText(2, col, RegionName::TEXT, code);
    voucher_->OnCellCommitted(code, 2, col, RegionName::TEXT);
    EXPECT_EQ(Cell(2, CQvzwpzDoc::kColAccount), kept) << code;
  }
}

TEST_F(CkVoucherPanes, TheLedgerGetsThePostingsCodesAndTheSingleLeaf) {
  ASSERT_TRUE(OpenPanes());
  SetLine(0, "1001", "", "");
  SetLine(1, "1002", "", "");
  Enter(0, CQvzwpzDoc::kColDebit);
  Type(0, 0, "02");
  EXPECT_EQ(table_->LedgerParameters(), (std::vector<std::string>{"1001", "302", "401", "", "", ""}));
  Enter(1, CQvzwpzDoc::kColDebit);
  Type(0, 1, "02");
  EXPECT_EQ(table_->LedgerParameters(), (std::vector<std::string>{"1002", "", "602", "", "", ""}));
}

TEST_F(CkVoucherPanes, ThePickerFillsTheCodeCellOnlyWhenThePostingsAreEditable) {
  ASSERT_TRUE(OpenPanes());
  SetLine(0, "1001", "", "");
  std::vector<std::string> asked;
  qvde::InstallPostingItemPicker([&](CQvDatabase&, bool pick, const std::string& start, std::string& picked) {
    asked.push_back((pick ? "pick " : "browse ") + start);
    picked = "302";
    return true;
  });
  // A credit line of 5 from posting 301.
  Enter(0, CQvzwpzDoc::kColCredit);
  Type(0, 0, "01");
  Type(0, CCkDoc::kPartAmount, "5");
  ASSERT_EQ(Cell(0, CQvzwpzDoc::kColCredit), "5");
  const int code = doc_->GetColumnOf(0);
  // From the debit cell the table only browses.
  Enter(0, CQvzwpzDoc::kColDebit);
  EXPECT_FALSE(table_->IsEditable());
  table_->GoToCell(0, code, 0, RegionName::TEXT, 0, 0, true);
  table_->PickCellValue();
  EXPECT_EQ(doc_->AttachedCellText(0, code), "01");
  Enter(0, CQvzwpzDoc::kColCredit);
  ASSERT_TRUE(table_->IsEditable());
  table_->GoToCell(0, code, 0, RegionName::TEXT, 0, 0, true);
  table_->PickCellValue();
  EXPECT_EQ(doc_->AttachedCellText(0, code), "02");
  EXPECT_EQ(table_->DisplayText(0, code), "(02)二车间");
  EXPECT_EQ(asked, (std::vector<std::string>{"browse 301", "pick 301"}));
}

TEST_F(CkVoucherPanes, EachMultiDimensionalLinePrintsItsTableBeforeTheVoucher) {
  ASSERT_TRUE(OpenPanes());
  SetLine(0, "1001", "1", "");
  SetLine(1, "2001", "", "3");
  SetLine(2, "1002", "2", "");
  for (bool on : {true, false}) {
    doc_->SetOption(CCkDoc::Option::PrintAttachedTables, on);
    std::vector<std::unique_ptr<CPrintJob>> jobs;
    voucher_->AddVoucherPrintJobs(*voucher_, jobs);
    EXPECT_EQ(jobs.size(), on ? 3u : 1u);
  }
}

TEST(CkTemplateLines, SavedTemplateLinesTakeThePostingsOfTheirOwnSide) {
  auto line = [](const char* account, int f, double amount) {
    CVoucherLine l;
    l.MRY = "领料";
    l.KNO = account;
    l.F = f;
    l.MY = amount;
    return l;
  };
  auto posting = [](const char* account, int f, const char* code) {
    CPostingRecord p;
    p.KNO = account;
    p.F = f;
    p.KNOn[0] = code;
    p.KNOn[1] = "401";
    return p;
  };
  const std::vector<CEntryTemplateLine> out =
      qvde::TemplateLinesOf({line("1001", 1, 10), line("1001", -1, 5), line("2001", -1, 5)},
                            {posting("1001", 1, "301"), posting("1001", -1, "302"), posting("1001", 1, "302")});
  std::string text;
  for (const CEntryTemplateLine& l : out) text += std::to_string(l.RN) + " " + l.KNO + " " + std::to_string(l.F) + ";";
  EXPECT_EQ(text,
            "1 1001\\301\\401\\\\\\ 1;2 1001\\302\\401\\\\\\ 1;3 1001\\302\\401\\\\\\ -1;4 2001 -1;");
}

TEST_F(CkVoucherPanes, SavingTheLinesAsATemplateWritesThemWithTheirPostings) {
  ASSERT_TRUE(OpenPanes());
  voucher_->OnSaveLinesAsTemplate();
  EXPECT_EQ(ui_.LastMessage(), "无有效分录行！");
  SetLine(0, "1001", "", "");
  SetLine(1, "2001", "", "100");
  Enter(0, CQvzwpzDoc::kColDebit);
  Type(0, 0, "01");
  Type(0, CCkDoc::kPartAmount, "100");
  qvde::InstallTemplateNumberPrompt([](int& number, std::string& name) {
    number = 7;
    return name == "领料";
  });
  ui_.Clear();
  voucher_->OnSaveLinesAsTemplate();
  EXPECT_TRUE(ui_.shown.empty()) << ui_.LastMessage();
  EXPECT_EQ(Rows(db_, "Select N,NA From AutDir"), "7|领料");
  EXPECT_EQ(Rows(db_, "Select RN,KNO,F From AutCer Where N=7 Order By RN"),
            "1|1001\\301\\401\\\\\\|1;2|2001|-1");
}

TEST_F(CkVoucherPanes, TemplateLinesFillLinesAndPostings) {
  // 1003 over group 8 (three items) and group 9 (two).
  AddAccount("1003", "a", "89");
  AddItems({{"801", "八一"}, {"802", "八二"}, {"803", "八三"}, {"901", "九一"}, {"902", "九二"}});
  auto line = [](const char* account, int f, const char* amount) {
    CEntryTemplateLine l;
    l.MRY = "摘要";
    l.KNO = account;
    l.F = f;
    l.FML = amount;
    return l;
  };
  // The evaluator: numbers are read as they are, "zero" gives 0, "bad" fails.
  const qvde::TemplateEvaluator evaluate = [](const std::string& formula, bool asText) {
    qvde::TemplateValue v;
    if (asText) {
      v.text = formula;
    } else if (formula == "bad") {
      v.ok = false;
      v.text = "公式出错";
    } else {
      v.number = formula == "zero" ? 0 : std::stod(formula);
    }
    return v;
  };
  CCaculateChild expander;
  const qvde::TemplateVoucher out = qvde::EvaluateTemplateLines(
      {line("1003", 1, "2.5"), line("2001", -1, "zero"), line("1001", -1, ""), line("a\\b\\c\\d\\e\\f\\g", 1, "1"),
       line("1002", 1, "bad")},
      evaluate, expander, db_);
  ASSERT_EQ(out.lines.size(), 2u);
  EXPECT_EQ(out.lines[0].KNO, "1003");
  EXPECT_NEAR(out.lines[0].MY, 15, 1e-9);
  EXPECT_EQ(out.lines[1].KNO, "1001");  // no formula: stays at 0 with its postings
  EXPECT_EQ(out.lines[1].MY, 0);
  std::string postings;
  for (const CPostingRecord& p : out.postings)
    if (p.KNO == "1003") postings += p.KNOn[0] + "/" + p.KNOn[1] + " ";
  EXPECT_EQ(postings, "801/901 801/902 802/901 802/902 803/901 803/902 ");
  EXPECT_NEAR(out.debit, 15, 1e-9);
  EXPECT_EQ(out.messages, (std::vector<std::string>{"科目“a\\b\\c\\d\\e\\f\\g”出错！", "公式出错"}));

  // Into the voucher: lines after the rows already filled, postings with their names.
  ASSERT_TRUE(OpenPanes());
  SetLine(0, "2001", "", "15");
  voucher_->AddTemplateVoucher(out);
  ASSERT_EQ(doc_->RowCount(), 3);
  EXPECT_EQ(Cell(1, CQvzwpzDoc::kColAccount), "1003");
  EXPECT_EQ(Cell(1, CQvzwpzDoc::kColDebit), "15");
  EXPECT_EQ(Cell(2, CQvzwpzDoc::kColCredit), "");
  Enter(1, CQvzwpzDoc::kColDebit);
  EXPECT_EQ(doc_->CountLinePostings(), 6);
  EXPECT_EQ(table_->DisplayText(5, doc_->GetColumnOf(1)), "(02)九二");
  EXPECT_EQ(Cell(1, CQvzwpzDoc::kColDebit), "15");
}

// Template 5 as stored: 1001 over every item of group 3 (three) and group 4 (two) at 2.5
// each; its counter line in pass 1; a path of seven fields; a formula that fails.
void StoreTemplateFive(CQvDatabase& db) {
  CEntryTemplate t;
  t.N = 5;
  t.NA = "领料模板";
  t.bz = 3;
  ASSERT_TRUE(qvacc::InsertEntryTemplate(t, db));
  struct Line {
    const char* account;
    int f;
    const char* amount;
  };
  const Line lines[] = {{"1001", 1, "2.5"}, {"2001", -1, "1:15"}, {"a\\b\\c\\d\\e\\f\\g", 1, "1"}, {"2001", 1, "1/"}};
  int rn = 1;
  for (const Line& l : lines) {
    CEntryTemplateLine line;
    line.RN = rn++;
    line.MRY = "\"领料\"";
    line.KNO = l.account;
    line.F = l.f;
    line.FML = l.amount;
    ASSERT_TRUE(qvacc::InsertEntryTemplateLine(5, line, db));
  }
}

TEST_F(CkVoucherPanes, TheTemplateDialogsRunnerGivesPostingsThatSaveBalanced) {
  AddItems({{"303", "三车间"}, {"402", "乙产品"}});
  StoreTemplateFive(db_);
  qvde::CkEntryTemplateRunner runner(db_, 5, 2026, 3, 31);
  ASSERT_TRUE(runner.Open());
  EXPECT_EQ(runner.Press(), qvbooks::PressResult::Continue);
  EXPECT_EQ(runner.ButtonText(), "确认(&S)");
  EXPECT_EQ(runner.Press(), qvbooks::PressResult::Confirmed);
  ASSERT_FALSE(ui_.shown.empty());
  EXPECT_EQ(ui_.shown.front().text, "科目“a\\b\\c\\d\\e\\f\\g”出错！");
  const qvde::TemplateVoucher out = runner.Result();
  EXPECT_EQ(Text(out.lines), "1001 1 15;2001 -1 15");
  EXPECT_EQ(Text(out.postings),
            "1001 1 301,401, 2.5;1001 1 301,402, 2.5;1001 1 302,401, 2.5;1001 1 302,402, 2.5;"
            "1001 1 303,401, 2.5;1001 1 303,402, 2.5");
  EXPECT_EQ(out.postings.front().Mry, "领料");

  // Through the voucher's command: the chosen template fills lines and postings, the
  // voucher takes its fetch flag, and the save writes both balanced.
  qvacc::InstalledLineSources().chooseTemplate = [](CQvDatabase&, int& number) {
    number = 5;
    return true;
  };
  qvde::InstallTemplateVoucherSource([](CQvDatabase& db, int number, int y, int m, int d, qvde::TemplateVoucher& v) {
    qvde::CkEntryTemplateRunner r(db, number, y, m, d);
    if (!r.Open() || r.Press() != qvbooks::PressResult::Continue) return false;
    if (r.Press() != qvbooks::PressResult::Confirmed) return false;
    v = r.Result();
    return true;
  });
  ASSERT_TRUE(OpenPanes());
  Enter(0, CQvzwpzDoc::kColSummary);
  voucher_->OnEntryTemplate();
  EXPECT_EQ(doc_->Head().bz, "3");
  EXPECT_EQ(Cell(0, CQvzwpzDoc::kColAccount), "1001");
  EXPECT_EQ(Cell(0, CQvzwpzDoc::kColDebit), "15");
  EXPECT_EQ(Cell(1, CQvzwpzDoc::kColCredit), "15");
  ASSERT_TRUE(doc_->SaveToDatabase(0)) << ui_.LastMessage();
  const std::vector<std::string> key = {doc_->Head().TT, doc_->Head().CER};
  EXPECT_EQ(Rows(db_, "Select KNO,F,MY From P0 Where TT=? And CER=? Order By RN", {key[0], key[1]}),
            "1001|1|15;2001|-1|15");
  EXPECT_EQ(Rows(db_, "Select Count(*),Sum(MY) From PM Where TT=? And CER=? And KNO='1001' And F=1", {key[0], key[1]}),
            "6|15");
}

TEST_F(CkVoucherPanes, LinesSavedAsTemplateGoUnderTheTemplateTheDialogStored) {
  ASSERT_TRUE(OpenPanes());
  SetLine(0, "1001", "", "");
  SetLine(1, "2001", "", "100");
  Enter(0, CQvzwpzDoc::kColDebit);
  Type(0, 0, "01");
  Type(0, CCkDoc::kPartAmount, "100");
  int asked = 0;
  // The template dialog (874) stores the template it was offered under a number of its own.
  qvacc::InstalledLineSources().addTemplate = [&asked](CQvDatabase& db, CEntryTemplate& proposed) {
    ++asked;
    EXPECT_EQ(proposed.NA, "领料");
    proposed.N = 12;
    return qvacc::InsertEntryTemplate(proposed, db);
  };
  ui_.Clear();
  voucher_->OnSaveLinesAsTemplate();
  EXPECT_TRUE(ui_.shown.empty()) << ui_.LastMessage();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(Rows(db_, "Select N,NA From AutDir"), "12|领料");
  EXPECT_EQ(Rows(db_, "Select RN,KNO,F From AutCer Where N=12 Order By RN"), "1|1001\\301\\401\\\\\\|1;2|2001|-1");

  // Lines that cannot be stored take the template away again.
  qvacc::InstalledLineSources().addTemplate = [](CQvDatabase& db, CEntryTemplate& proposed) {
    proposed.N = 13;
    CEntryTemplateLine taken;
    taken.RN = 1;
    return qvacc::InsertEntryTemplate(proposed, db) && qvacc::InsertEntryTemplateLine(13, taken, db);
  };
  voucher_->OnSaveLinesAsTemplate();
  EXPECT_EQ(ui_.LastMessage(), "保存为分录模板失败（第1行分录无法保存），新建的分录模板已删除！");
  EXPECT_EQ(Rows(db_, "Select Count(*) From AutDir Where N=13"), "0");
}

}  // namespace
}  // namespace detest
