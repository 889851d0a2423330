// The slip card document without windows: its parameters, the read-only rules (a slip
// of several lines only shown), the card cells from the loaded records.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "docframe/doc_template.h"
#include "shell/right_codes.h"
#include "slip_fixture.h"
#include "treasury/bk_doc.h"
#include "treasury/ys_bk_doc.h"
#include "treasury/zys_data_type.h"

namespace trtest {
namespace {

// Exercises the slip card document through its template with no window shown. The fixture builds a
// template with a single entry, Open() has it create the document, and the tests then put slips
// into the year database, load them and look at the title, the cells and the read-only state. The
// document reads the database only when told to, so a slip changed by SQL is loaded again before
// it is checked. The last test needs no fixture, since it looks only at the registered document
// kinds.
class SlipCardDocTest : public SlipTest {
 protected:
  void SetUp() override {
    SlipTest::SetUp();
    AddFundExpenditure();  // group 3 next to the general expenditure the fixture links
    app_->SetRightsText(ModuleRightCode(CZysDataType::kModuleId, qvtreasury::kSlipEditRight));
    template_ = std::make_unique<CQvDocTemplate>(309, docframe::MakeDocument<CYsBkDoc>(), "CFormChildFrm",
                                                 docframe::MakeView<CForthView>(), qvtreasury::kSlipCardKind, false);
    template_->AddEntry(0, "拨款单", "", true, "0160", 635, false);
  }
  void TearDown() override {
    // The document is closed while the template that opened it still exists, and both are gone
    // before the base fixture takes down the database and the application. A test that never
    // called Open() has nothing to close.
    if (doc_ != nullptr) doc_->OnCloseDocument();
    doc_ = nullptr;
    template_.reset();
    SlipTest::TearDown();
  }
  CYsBkDoc* Open() {
    // The cast gives null both when the template opens nothing and when it makes another document
    // type, so ASSERT_NE on the result covers either case.
    doc_ = dynamic_cast<CYsBkDoc*>(template_->OpenFormDocument(*template_->FindEntry(0), true, false, false));
    return doc_;
  }
  std::unique_ptr<CQvDocTemplate> template_;
  CYsBkDoc* doc_ = nullptr;
};

TEST_F(SlipCardDocTest, ParametersDefaultAndTheCardFollowsThePayee) {
  ASSERT_NE(Open(), nullptr);
  const std::vector<std::string>& p = doc_->Parameters();
  ASSERT_EQ(p.size(), 8u);
  EXPECT_EQ(p[0] + "|" + p[1] + "|" + p[2] + "|" + p[4] + "|" + p[7], "01|501|0001|0|0");
  EXPECT_FALSE(doc_->PrintOnSave());

  Put(2, "00001", {Line(600)});
  ASSERT_TRUE(doc_->LoadSlip("00001"));
  EXPECT_EQ(doc_->GetCardTitle(0), "电汇凭证");
  EXPECT_EQ(doc_->CardPage().cells.size(), 32u);
  EXPECT_EQ(doc_->CardPage().cells[2].text, "委托日期：");
  EXPECT_EQ(doc_->CardPage().cells.back().text, "(201)教育支出");
  // The argument true leaves one cell fewer on the same slip, 31 instead of 32.
  doc_->BuildCardCells(true);
  EXPECT_EQ(doc_->CardPage().cells.size(), 31u);
  EXPECT_FALSE(doc_->UpdateReadOnly());
  std::string question;
  EXPECT_FALSE(doc_->HasChangesToSave(question));
  // The loaded slip is edited in place, 600 to 700, and no setter is called: the document has to
  // find the change by itself.
  doc_->Slip().My = 700;
  EXPECT_TRUE(doc_->HasChangesToSave(question));
}

TEST_F(SlipCardDocTest, ASlipOfSeveralLinesAnotherMakersOrABookedOneIsOnlyShown) {
  Put(0, "00001", {Line(10), Line(20)});
  Put(0, "00002", {Line(30)});
  ASSERT_NE(Open(), nullptr);
  ASSERT_TRUE(doc_->LoadSlip("00001"));
  EXPECT_EQ(doc_->LineCount(), 2);
  // The card shows one amount for the whole slip, here 10 + 20 = 30.
  EXPECT_DOUBLE_EQ(doc_->Slip().My, 30);
  EXPECT_TRUE(doc_->UpdateReadOnly()) << "saving it back would drop a line";
  ASSERT_TRUE(doc_->LoadSlip("00002"));
  EXPECT_FALSE(doc_->UpdateReadOnly());
  db_.Execute("Update YsMoney Set KTT='03' Where DH='00002'");
  ASSERT_TRUE(doc_->LoadSlip("00002"));
  EXPECT_TRUE(doc_->UpdateReadOnly());
  db_.Execute("Update YsMoney Set KTT='',OPNO0='102' Where DH='00002'");
  ASSERT_TRUE(doc_->LoadSlip("00002"));
  EXPECT_TRUE(doc_->UpdateReadOnly());
  // The right is withdrawn after the document was opened, so the answer must come from the rights
  // as they are now. A new slip has no other maker and no booking mark that could lock it.
  app_->SetRightsText("");
  doc_->NewSlip();
  EXPECT_TRUE(doc_->UpdateReadOnly()) << "without right 61";
  EXPECT_FALSE(doc_->LoadSlip("00009"));
  EXPECT_TRUE(doc_->UpdateReadOnly());
}

TEST_F(SlipCardDocTest, CommandsAndAnEmptiedCard) {
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(doc_->GetCommandState(57604), 0) << "a card is not saved as a file";
  EXPECT_TRUE(doc_->OnCommand(qvtreasury::kCmdPrintOnSave));
  EXPECT_TRUE(doc_->PrintOnSave());
  Put(2, "00001", {Line(600)});
  ASSERT_TRUE(doc_->LoadSlip("00001"));
  // Clearing differs from loading: the title goes back to the general one and 28 cells remain of
  // the 32 this slip has when loaded.
  doc_->ClearSlip();
  EXPECT_TRUE(doc_->Slip().DH.empty());
  EXPECT_TRUE(doc_->UpdateReadOnly());
  EXPECT_EQ(doc_->GetCardTitle(0), "拨款凭证");
  EXPECT_EQ(doc_->CardPage().cells.size(), 28u);
}

TEST(SlipCardKind, RegisteredInEveryVariantBeforeTheSheet) {
  for (const char* variant : {"xyz", "ywd"}) {
    const auto kinds = CZysDataType::DocumentKindsFor(variant);
    // Only the three kinds are kept, in the order of the registration. A kind registered twice
    // would appear twice in the string, so the comparison also catches duplicates.
    std::string order;
    for (const auto& k : kinds)
      if (k.kind == 230 || k.kind == 231 || k.kind == qvtreasury::kSlipCardKind) order += std::to_string(k.kind) + " ";
    EXPECT_EQ(order, "230 237 231 ") << variant;
    const auto card = std::find_if(kinds.begin(), kinds.end(), [](const auto& k) { return k.kind == 237; });
    // Stops here if the kind is absent, because the next check dereferences the iterator.
    ASSERT_NE(card, kinds.end());
    EXPECT_EQ(std::string(card->document) + "|" + card->frame + "|" + card->view + "|" + card->name + "|" + card->right,
              "CYsBkDoc|CYsBkChildFrm|CYsBkListView|拨款单|0160");
  }
}

}  // namespace
}  // namespace trtest
