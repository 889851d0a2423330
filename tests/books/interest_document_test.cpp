// The interest table document (kind 108) in the signed-in year file: its rows, head
// notes, stepping and listing toggles, and the entry-template log entry.

#include <gtest/gtest.h>

#include "accounting/entry_template.h"
#include "books/zw_sanl_doc.h"
#include "books/entry_template_runner.h"
#include "books/interest_doc.h"
#include "docframe/doc_template.h"
#include "voucher_fixture.h"

namespace acctest {
namespace {

// Opens the interest table the way a user would, with a callback in place of the conditions
// dialog, and then checks the document's rows and the view's notes and commands. SetUp writes two
// vouchers on 1002-01 and installs the callback, which must happen before the document is opened
// because opening asks for the conditions. The second test leaves the document closed and follows
// an entry-template run to its log entry.
class InterestTable : public Vouchers {
 protected:
  void SetUp() override {
    qvbooks::InstallBookClasses();
    Vouchers::SetUp();
    app_->SetRightsText("0101 0108 0114 0116");
    Write("01", "1001", {Line("1002-01", 1, 100, "存入"), Line("2001", -1, 100)});
    Write("03", "1002", {Line("1001", 1, 30), Line("1002-01", -1, 30, "支取")});
    db_.Execute("Update P0 Set MK='4'");
    // Returning true confirms the dialog. Rate unit 2 is the yearly rate: the default daily 0.3‰
    // times 360 gives the 108‰ expected in the head notes. No posting dialog is installed.
    qvbooks::InstallInterestDialogs(
        [](CQvDatabase&, bool accounts, qvbooks::InterestConditions& c) {
          EXPECT_TRUE(accounts);
          c.account = "1002";
          c.startDate = "20260101";
          c.endDate = "20260331";
          c.rateUnit = 2;
          return true;
        },
        nullptr);
  }
  // The document is closed while the fixture is still up, and the callback is withdrawn so that it
  // does not stay installed for later tests. doc_ is null in a test that opens no document.
  void TearDown() override {
    if (doc_ != nullptr) doc_->OnCloseDocument();
    qvbooks::InstallInterestDialogs(nullptr, nullptr);
    Vouchers::TearDown();
  }
  // Gives the first template of the kind, or null if there is none or it is of another class.
  CQvDocTemplate* Template(int kind) {
    for (const auto& t : app_->DocTemplates())
      if (t->GetKind() == kind) return dynamic_cast<CQvDocTemplate*>(t.get());
    return nullptr;
  }
  std::string Note(CQvxmView3& view, const std::string& name) {
    CFormHeadNote note;
    note.sNote = name;
    view.GetHeadNoteValue(note);
    return note.sWords;
  }
  CQvxmDoc3* doc_ = nullptr;
};

TEST_F(InterestTable, ListsProductsAndInterestWithItsNotes) {
  CQvDocTemplate* t = Template(CQvxmDoc3::kKind);
  ASSERT_NE(t, nullptr);
  doc_ = dynamic_cast<CQvxmDoc3*>(t->OpenFormDocument(t->Entries().front(), true, false, false));
  ASSERT_NE(doc_, nullptr);
  auto* view = dynamic_cast<CQvxmView3*>(doc_->GetFirstView());
  ASSERT_NE(view, nullptr);
  // 100 from January 10th and -30 from March 10th to March 31st, 30-day months.
  ASSERT_EQ(doc_->RowCount(), 1);
  EXPECT_EQ(doc_->RowAccount(0), "1002-01");
  // By 30-day months, 100 runs for 60 + 21 = 81 days and -30 for 21 days: 8100 - 630 = 7470. At
  // 0.3‰ that is 2.241, shown as 2.24. The cell drops the empty decimals that the hidden value
  // keeps.
  EXPECT_EQ(doc_->CellText(0, doc_->GetDisplayColumn(20)), "7470");
  EXPECT_EQ(doc_->RowHidden(0, 1), "7470.00");
  EXPECT_EQ(doc_->CellText(0, doc_->GetDisplayColumn(21)), "2.24");
  EXPECT_EQ(doc_->RowHidden(0, 2), "2.24");
  EXPECT_EQ(Note(*view, "利率名称"), "年 利 率：");
  EXPECT_EQ(Note(*view, "利率"), "108‰");
  EXPECT_EQ(Note(*view, "计息方法"), "等月法");
  EXPECT_EQ(Note(*view, "时间"), "2026年01月01日 至 2026年03月31日");
  // Posting is for the item ledger only.
  EXPECT_FALSE(view->UpdateContextMenuCommands(CQvxmView3::kCmdPost));

  // Back to the first level, the row of 1002 current; all levels without totals line.
  view->GoToCell(0, 0, 0, docframe::RegionName::TEXT, 0, 0, true);
  // Stepping back clears the account condition and makes the account just left the current row.
  ASSERT_TRUE(view->RunModuleCommand(CQvxmView3::kCmdBack));
  EXPECT_EQ(doc_->conditions.account, "");
  EXPECT_EQ(doc_->RowAccount(view->CurrentRow()), "1002");
  ASSERT_TRUE(view->RunModuleCommand(CQvxmView3::kCmdAllLevels));
  EXPECT_EQ(view->FormFootRows(), 0);
  ASSERT_TRUE(view->RunModuleCommand(CQvxmView3::kCmdOneLevel));
  EXPECT_EQ(view->FormFootRows(), 1);
  ASSERT_TRUE(view->RunModuleCommand(CQvxmView3::kCmdAllLevels));
  ASSERT_TRUE(view->RunModuleCommand(CQvxmView3::kCmdDropZero));
  // With all levels on, parents are listed beside their subaccounts; dropping zero rows leaves
  // just the accounts touched by the two vouchers and the parent 1002.
  std::string listed;
  for (int r = 0; r < doc_->RowCount(); ++r) listed += doc_->RowAccount(r) + ";";
  EXPECT_EQ(listed, "1001;1002;1002-01;2001;");
  // The conditions stay for the next opening.
  EXPECT_EQ(t->RememberedConditions(0).at(10), "2");
}

TEST_F(InterestTable, ConfirmingATemplateRunIsLogged) {
  CEntryTemplate tpl;
  tpl.N = 3;
  tpl.NA = "房租";
  ASSERT_TRUE(qvacc::InsertEntryTemplate(tpl, db_));
  CEntryTemplateLine line;
  line.RN = 1;
  line.KNO = "1001";
  line.FML = "5";
  ASSERT_TRUE(qvacc::InsertEntryTemplateLine(3, line, db_));
  qvbooks::EntryTemplateRunner runner(db_, 3, 2026, 3, 31);
  ASSERT_TRUE(runner.Open());
  // The first press only moves the run forward; the second one confirms it, and that is what the
  // log records.
  EXPECT_EQ(runner.Press(), qvbooks::PressResult::Continue);
  EXPECT_EQ(runner.Press(), qvbooks::PressResult::Confirmed);
  const std::vector<std::string> rows = LogRows();
  ASSERT_FALSE(rows.empty());
  EXPECT_NE(rows.back().find(" 使用分录模板“房租”生成记账凭证"), std::string::npos) << rows.back();
}

}  // namespace
}  // namespace acctest
