// The documents of the extra-budgetary form, headless: the payment detail ledger (kind
// 227) and the pooling voucher's opening (kind 238).

#include <gtest/gtest.h>

#include "docframe/doc_template.h"
#include "docframe/form_definition.h"
#include "doubleentry/ck_voucher_classes.h"
#include "shell/app_session.h"
#include "treasury/yw_book_doc.h"
#include "treasury/yw_book_view.h"
#include "treasury/yw_tc_doc.h"
#include "treasury_fixture.h"

namespace trtest {
namespace {

// Drives the documents without a screen: the picker is replaced by a handler that notes what it
// was asked and offered and answers from answerUnit_ and answerAccount_. Tests change those two
// before calling Open.
class ExtraBudgetDocs : public TreasuryTest {
 protected:
  ExtraBudgetDocs() : TreasuryTest("ywd") {}
  void SetUp() override {
    TreasuryTest::SetUp();
    qvde::InstallVoucherClasses();
    session_ = std::make_unique<CQvSession>(*app_, false);
    session_->Environment().SetPathAndOperator(Path("2026.bmd"), "101");
    // Account 501 is the group 3 account (政府调剂支出) of this form.
    db_.Execute("Update SysCsTab Set CsN=3 Where Cs=9136 And CsN=2");
    CYwBookDoc::InstallPicker([this](CQvDatabase&, const std::string& start, const std::vector<std::string>& accounts,
                                     const std::string& selected, std::string& unit, std::string& account) {
      asked_.push_back(start + "|" + selected);
      offered_ = accounts;
      // An empty unit stands for Cancel.
      if (answerUnit_.empty()) return false;
      unit = answerUnit_;
      account = answerAccount_;
      return true;
    });
  }
  // The order matters: the document closes while session and hooks still exist, then the hooks go
  // because they capture this fixture or locals of a finished test, and the session is released
  // before the base class cleans up.
  void TearDown() override {
    Close();
    CYwBookDoc::InstallPicker(nullptr);
    CYwTcDoc::InstallDialog(nullptr);
    session_.reset();
    TreasuryTest::TearDown();
  }
  CQvDoc* Open(int kind, bool open = true) {
    CQvDocTemplate* t = Treasury().FindTemplateByKind(kind);
    EXPECT_NE(t, nullptr) << kind;
    if (t == nullptr) return nullptr;
    doc_ = t->OpenFormDocument(t->Entries().front(), open, false, false);
    // A null document without a message is a valid outcome, as after Cancel, and is left to the
    // caller. One with a message counts as a failure, so tests that expect a refusal open the
    // template directly.
    if (doc_ == nullptr && !ui_.Texts().empty()) ADD_FAILURE() << ui_.LastMessage();
    return doc_;
  }
  void Close() {
    if (doc_ != nullptr) doc_->OnCloseDocument();
    // Reset so that the close in TearDown does nothing after a test has closed its document
    // itself.
    doc_ = nullptr;
  }
  std::string Table() {
    std::string text;
    for (int row = 0; row < doc_->RowCount(); ++row) {
      for (int col = 0; col < doc_->DisplayedCount(); ++col) text += (col ? "|" : "") + doc_->CellText(row, col);
      text += "\n";
    }
    return text;
  }
  // The month is cut from the date, "20260305" giving "03", so the two fields cannot disagree.
  void Slip(const std::string& fs, const std::string& dh, const std::string& date, double amount) {
    db_.Execute("Insert Into YsMoney(Fs,DH,T,TT,RN,Mry,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,My,MNO0,MNO1,OPNO0,OPNO1,KTT,Cer,PR) "
                "Values(?,?,?,?,0,'拨付','501','3201','','','','9101',?,'','','101','','','',0)",
                {fs, dh, date, date.substr(4, 2), amount});
  }

  std::unique_ptr<CQvSession> session_;
  CQvDoc* doc_ = nullptr;
  std::vector<std::string> asked_;
  std::vector<std::string> offered_;
  std::string answerUnit_ = "9101";
  std::string answerAccount_ = "501";
};

TEST_F(ExtraBudgetDocs, TheLedgerShowsShownAmountsWithoutSeparatorsAndAlwaysItsClosingRows) {
  // One slip per amount column: Fs 1 fills the first, 8 the second and 9 the third.
  Slip("1", "00001", "20260305", 12345.5);
  Slip("8", "00002", "20260310", 40);
  Slip("9", "00003", "20260402", 15);
  auto* doc = dynamic_cast<CYwBookDoc*>(Open(CYwBookDoc::kKind));
  ASSERT_NE(doc, nullptr);
  // At the first opening the picker starts at unit "9" with no account selected, as nothing is
  // remembered yet.
  EXPECT_EQ(asked_, std::vector<std::string>{"9|"});
  EXPECT_EQ(offered_, std::vector<std::string>{"501 一般预算支出"});
  EXPECT_EQ(doc->Definition().sFna, "预算外支付业务明细账");
  EXPECT_EQ(doc->HeadText(0), "科目：一般预算支出");
  EXPECT_EQ(doc->HeadText(1), "单位：本级单位");
  // The text is cut at the first row whose two leading cells are empty, which is where the closing
  // rows begin. The added 1 keeps the line break of the last slip.
  EXPECT_EQ(Table().substr(0, Table().find("\n||") + 1),
            "03|05|00001|拨付||12345.5||\n03|10|00002|拨付|||40|\n04|02|00003|拨付||||15\n");
  // Total, not issued, not paid: an all-zero closing row stands too.
  EXPECT_EQ(doc->RowCount(), 6);
  // The account comes first and the unit second, the reverse of the order in which the picker
  // returns them.
  EXPECT_EQ(doc->RememberedConditions(), (std::vector<std::string>{"501", "9101"}));

  // 拨款数 hidden: the row whose only amount was there goes; the closing rows stay.
  for (CFormColumn& c : doc->Definition().columns)
    if (c.nType == 111) c.nType = 11;
  // The changed column type is saved and the document opened again, because the rows are built on
  // opening. Slip 00001 drops out, leaving two slips and three closing rows.
  ASSERT_TRUE(doc->Definition().SaveColumns());
  Close();
  doc = dynamic_cast<CYwBookDoc*>(Open(CYwBookDoc::kKind));
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(asked_.back(), "9101|501 一般预算支出") << "the last unit and account are proposed";
  EXPECT_EQ(doc->RowCount(), 5);
  EXPECT_EQ(doc->CellText(0, 1), "10");
}

TEST_F(ExtraBudgetDocs, TheLedgerOpensOnlyFromFileOpenAndWithoutKnownNamesHasEmptyHeads) {
  EXPECT_EQ(Open(CYwBookDoc::kKind, false), nullptr);
  EXPECT_TRUE(asked_.empty()) << "File New asks nothing";
  EXPECT_TRUE(ui_.Texts().empty());

  // Open reports a failure if a message appears, so this also checks that Cancel is silent.
  answerUnit_.clear();
  EXPECT_EQ(Open(CYwBookDoc::kKind), nullptr) << "Cancel";

  // Neither code has a name on file. The ledger still opens, with empty heads instead of an error.
  answerUnit_ = "9188";
  answerAccount_ = "599";
  auto* doc = dynamic_cast<CYwBookDoc*>(Open(CYwBookDoc::kKind));
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->HeadText(0), "");
  EXPECT_EQ(doc->HeadText(1), "");
  EXPECT_EQ(doc->RowCount(), 1) << "one blank row";
  CFormHeadNote unit(0, 0, 75, 1, 0, "单位", "x");
  auto* shown = dynamic_cast<CYwBookView*>(doc->GetFirstView());
  ASSERT_NE(shown, nullptr);
  // The view fills its head notes through a call of its own, so the missing unit name is checked
  // there as well as in the document's head text.
  shown->GetHeadNoteValue(unit);
  EXPECT_EQ(unit.sWords, "");
}

// What keeps the ledger from listing anything is said, and the ledger does not open.
TEST_F(ExtraBudgetDocs, TheLedgerSaysWhyItCannotList) {
  const std::string setUp = "\n请在“设置／设置子目结构”中为科目组指定会计科目。";
  struct Case {
    const char* name;
    const char* links;  // budget groups linked to account 501, besides group 3's
    std::string unit, account;
    // False where the check comes before the picker: with no account to offer, nothing is asked.
    bool asked;
    std::string message;
  };
  // Each digit in links is a group to be linked. With "2 0" account 501 belongs to group 2 as well
  // as 3 and 401 to group 0, so the message names the one group still lacking, 4.
  const Case cases[] = {
      {"no group linked", "none", "9101", "501", false,
       "还没有为支出科目组指定会计科目，支付业务明细账无科目可选！" + setUp},
      {"no unit chosen", "", "9", "501", true, "未选择单位，不能列出支付业务明细账！"},
      {"no account chosen", "", "9101", "", true, "未选择科目，不能列出支付业务明细账！"},
      {"group 2 without 0 and 4", "2", "9101", "501", true,
       "科目组“单位预外算收入”、“单位预算外结余”未指定会计科目，不能列出科目“501”的支付业务明细账！" + setUp},
      {"group 2 without 4", "2 0", "9101", "501", true,
       "科目组“单位预算外结余”未指定会计科目，不能列出科目“501”的支付业务明细账！" + setUp},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the links of the setup and of the previous case, so that each case states its links
    // in full.
    db_.Execute("Delete From SysCsTab Where Cs=9136");
    if (std::string(c.links) != "none") db_.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9136,3,'','501')");
    // Group 2 takes 501 (found before its group 3 link); 0 and 4 accounts of their own.
    for (const char* g = c.links; *g != 0; ++g)
      if (*g >= '0' && *g <= '9')
        db_.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9136,?,'',?)",
                    {*g - '0', std::string(*g == '2' ? "501" : *g == '0' ? "401" : "301")});
    asked_.clear();
    answerUnit_ = c.unit;
    answerAccount_ = c.account;
    ui_.Clear();
    CQvDocTemplate* t = Treasury().FindTemplateByKind(CYwBookDoc::kKind);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->OpenFormDocument(t->Entries().front(), true, false, false), nullptr);
    EXPECT_EQ(asked_.empty(), !c.asked);
    EXPECT_EQ(ui_.OnlyMessage(), c.message);
  }
  // Groups 0 and 4 linked: the group 2 account lists.
  db_.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9136,4,'','301')");
  // Continues on the links and answers left by the last case, where group 4 was the one thing
  // lacking.
  ui_.Clear();
  EXPECT_NE(Open(CYwBookDoc::kKind), nullptr);
  EXPECT_TRUE(ui_.Texts().empty());
}

// The handler plays the part of the dialog: it writes the voucher's head and line and hands back
// month and number, from which the document finds what to show.
TEST_F(ExtraBudgetDocs, ThePoolingDocumentShowsTheVoucherItGenerated) {
  std::vector<std::string> proposed;
  CYwTcDoc::InstallDialog([&](CQvDatabase&, const std::string& month, std::string& voucherMonth, std::string& number) {
    proposed.push_back(month);
    db_.Execute("Insert Into CerDir(T,CER,OPP,OPN,PN,LY,MK,TT,bz) Values('20260331','1001','101','',1,'0','0','03','0')");
    db_.Execute("Insert Into P0(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                "Values('20260331','1001',1,'','提03月统筹','501',1,10,0,'0','03','101','0','0')");
    voucherMonth = "03";
    number = "1001";
    return true;
  });
  EXPECT_EQ(Open(CYwTcDoc::kKind, false), nullptr);
  EXPECT_TRUE(proposed.empty());
  // The month stored in this row, 02, is what the dialog is given as its proposal. The voucher it
  // answers with is of 03, and the document follows the answer.
  db_.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9141,2,'02','1009')");
  auto* doc = dynamic_cast<CYwTcDoc*>(Open(CYwTcDoc::kKind));
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(proposed, std::vector<std::string>{"02"});
  // The key joins the returned month and number with an underscore.
  EXPECT_EQ(doc->Key(), "03_1001");
  EXPECT_EQ(doc->Head().CER, "1001");
}

}  // namespace
}  // namespace trtest
