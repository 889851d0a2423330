// The month list of slips without a window: entries by month and right, command states,
// review and deletion over a selection and the selection to restore, the guard.

#include <gtest/gtest.h>

#include "shell/right_codes.h"
#include "slip_fixture.h"
#include "treasury/slip_list_presenter.h"

namespace trtest {
namespace {

using qvtreasury::SelectionVerdict;
using qvtreasury::SlipListEntry;
using qvtreasury::SlipListPresenter;

// Tests in which rights decide the rows or the commands set them first through Grant; the others
// run with whatever rights the base fixture leaves.
class SlipListTest : public SlipTest {
 protected:
  // Replaces the whole set of rights, so a code missing from a later call is lost: after 61, 62
  // and 16, Grant({"62"}) leaves only 62. The trailing space keeps neighbouring codes apart.
  void Grant(std::initializer_list<const char*> codes) {
    std::string text;
    for (const char* c : codes) text += ModuleRightCode(CZysDataType::kModuleId, c) + " ";
    app_->SetRightsText(text);
  }
};

// The number beside each slip is a mark. For direct slips and notices 1 comes from the voucher
// columns and 2 from PR; for list 18, 1 comes from OPNO1. The row 新单 carries 0.
TEST_F(SlipListTest, EntriesFollowTheMonthTheKindAndTheRight) {
  Grant({"61", "62", "16"});
  Put(0, "00001", {Line(10)}, "20260315");
  Put(2, "00002", {Line(10)}, "20260415");
  Put(8, "00001", {Line(10, "额度", 8)}, "20260315");
  db_.Execute("Update YsMoney Set PR=1 Where DH='00002'");
  // Number 00001 exists both as kind 0 and as kind 8, so without the kind in the condition the
  // quota slip would get a voucher too.
  db_.Execute("Update YsMoney Set KTT='03',Cer='0001' Where DH='00001' And Fs='0'");
  db_.Execute("Update YsMoney Set OPNO1='101' Where Fs='8'");

  const SlipListPresenter direct(0, db_);
  EXPECT_EQ(direct.Entries("03"), (std::vector<SlipListEntry>{{"00001", 1}, {"新单", 0}}));
  // An empty month takes in all months, so the April slip of kind 2 joins; the quota slip 00001
  // adds no second entry.
  EXPECT_EQ(direct.Entries(""), (std::vector<SlipListEntry>{{"00001", 1}, {"00002", 2}, {"新单", 0}}));
  EXPECT_EQ(SlipListPresenter(1, db_).Entries("04"), (std::vector<SlipListEntry>{{"00002", 2}})) << "notices: no 新单";
  EXPECT_EQ(SlipListPresenter(18, db_).Entries(""), (std::vector<SlipListEntry>{{"00001", 1}, {"新单", 0}}))
      << "quota slips are marked when reviewed";
  EXPECT_EQ(SlipListPresenter::MonthOfIndex(0), "");
  EXPECT_EQ(SlipListPresenter::MonthOfIndex(3), "03");
  EXPECT_EQ(SlipListPresenter::MonthOfIndex(12), "12");

  // The presenter built under the old rights is used again: rights are looked up at each call, so
  // without 61 the row 新单 disappears and deletion is refused, while 62 still allows review.
  Grant({"62"});
  EXPECT_EQ(direct.Entries("03"), (std::vector<SlipListEntry>{{"00001", 1}}));
  EXPECT_FALSE(direct.IsCommandAllowed(qvtreasury::kCmdSlipDelete, 1, false));
  EXPECT_TRUE(direct.IsCommandAllowed(qvtreasury::kCmdReviewSlips, 1, false));
  EXPECT_FALSE(direct.IsCommandAllowed(qvtreasury::kCmdSlipVouchers, 1, false)) << "needs right 16";
}

TEST_F(SlipListTest, TheCardListFiltersByMonthKindPrintAndUnit) {
  Grant({"61"});
  Put(0, "00001", {Line(10)}, "20260115");
  Put(1, "00002", {Line(10, "x", 1, "92001")}, "20260115");
  Put(0, "00003", {Line(10)}, "20260215");
  // The marks add up: KTT gives 1 and PR gives 2, so 00001 is listed with 3.
  db_.Execute("Update YsMoney Set PR=1,KTT='01' Where DH='00001'");
  const SlipListPresenter list(0, db_);
  EXPECT_EQ(list.CardEntries("01", false, "0", ""), (std::vector<SlipListEntry>{{"00001", 3}, {"新单", 0}}));
  EXPECT_EQ(list.CardEntries("01", false, "", ""),
            (std::vector<SlipListEntry>{{"00001", 3}, {"00002", 0}, {"新单", 0}}))
      << "全部: every direct-payment kind";
  // With the flag set, 00001 drops out because its PR is 1; 新单 is no stored slip and stays
  // whatever the filter.
  EXPECT_EQ(list.CardEntries("01", true, "", ""), (std::vector<SlipListEntry>{{"00002", 0}, {"新单", 0}}));
  // The unit is given without its leading 9: 2001 finds 92001, and 00001 of unit 9101 falls out.
  EXPECT_EQ(list.CardEntries("01", false, "", "2001"), (std::vector<SlipListEntry>{{"00002", 0}, {"新单", 0}}));
  EXPECT_EQ(SlipListPresenter::CardDeleteQuestion("01", "00002"), "真的要删除01月份第00002号凭证吗？");
  Grant({"62"});
  EXPECT_EQ(list.CardEntries("02", false, "", ""), (std::vector<SlipListEntry>{{"00003", 0}}));
}

TEST_F(SlipListTest, UnsavedEditsDisableTheSlipCommandsAndHoldTheSelection) {
  Grant({"61", "62", "16"});
  const SlipListPresenter list(0, db_);
  for (int command : {qvtreasury::kCmdPrintDirectSlip, qvtreasury::kCmdReviewSlips, qvtreasury::kCmdCancelReviewSlips,
                      qvtreasury::kCmdSlipVouchers}) {
    // Two selected slips enable each command; unsaved edits or an empty selection is enough by
    // itself to disable it.
    EXPECT_TRUE(list.IsCommandAllowed(command, 2, false)) << command;
    EXPECT_FALSE(list.IsCommandAllowed(command, 2, true)) << command;
    EXPECT_FALSE(list.IsCommandAllowed(command, 0, false)) << command;
  }
  // Deletion differs from the four commands above: unsaved edits do not block it.
  EXPECT_TRUE(list.IsCommandAllowed(qvtreasury::kCmdSlipDelete, 1, true));

  const qvtreasury::SlipSheetState edited{true, "00002", true};
  EXPECT_EQ(SlipListPresenter::Guard("00002", false, true, edited), SelectionVerdict::Allow) << "the slip shown";
  EXPECT_EQ(SlipListPresenter::Guard("00003", false, false, edited), SelectionVerdict::Refuse);
  // Here the row losing its selection is not the slip being edited, so the guard asks to save
  // instead of refusing as it does for a newly taken row.
  EXPECT_EQ(SlipListPresenter::Guard("00002", false, true, {true, "00003", true}), SelectionVerdict::AskToSave);
  EXPECT_EQ(SlipListPresenter::Guard("新单", true, false, {false, "00004", true}), SelectionVerdict::Allow);
  EXPECT_EQ(SlipListPresenter::Guard("00003", false, false, {true, "00002", false}), SelectionVerdict::Allow);

  // A whole change (the shown slip 00002 let go, 00003 taken): one refusal refuses it;
  // the card asks to save for every row that loses its selection, the sheet only where
  // the guard asks.
  const std::vector<SlipListPresenter::GuardStep> moveOn{{"00002", false, true}, {"00003", false, false}};
  EXPECT_EQ(SlipListPresenter::GuardChange(moveOn, edited, false), SelectionVerdict::Refuse);
  const std::vector<SlipListPresenter::GuardStep> letGo{{"00002", false, true}};
  EXPECT_EQ(SlipListPresenter::GuardChange(letGo, edited, false), SelectionVerdict::Allow);
  EXPECT_EQ(SlipListPresenter::GuardChange(letGo, edited, true), SelectionVerdict::AskToSave);
  // Even the card's stricter rule needs unsaved edits; with the last flag false the same move
  // passes.
  EXPECT_EQ(SlipListPresenter::GuardChange(moveOn, {true, "00002", false}, true), SelectionVerdict::Allow);
}

TEST_F(SlipListTest, ReviewAndDeleteKeepTheSlipsTheyCouldNotChangeSelected) {
  for (const char* dh : {"00001", "00002", "00003"}) Put(0, dh, {Line(10)});
  db_.Execute("Update YsMoney Set OPNO1='101' Where DH='00002'");
  SlipListPresenter list(0, db_);
  // Review returns the numbers it changed: 00002 already had a reviewer and is missing from the
  // result.
  EXPECT_EQ(list.Review({"00001", "00002", "00003"}, false), (std::vector<std::string>{"00001", "00003"}));
  EXPECT_EQ(Rows("Select DH,OPNO1 From YsMoney Order By DH"), "00001|101;00002|101;00003|101");
  // Cancelling the review of 00001 is what lets the deletion below succeed; 00002 keeps its
  // reviewer and is turned down there.
  EXPECT_EQ(list.Review({"00001", "00003"}, true), (std::vector<std::string>{"00001", "00003"}));

  int deleted = 0;
  ui_.QueueAnswer(Answer::Yes);
  // Delete returns the slips that remain. One answer covers the whole selection, and the reviewed
  // 00002 brings a message without stopping the deletion of 00001.
  EXPECT_EQ(list.Delete({"00001", "00002"}, deleted), (std::vector<std::string>{"00002"}));
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(ui_.Texts(), (std::vector<std::string>{"真的要删除这 2 张凭证吗？", "单据(00002)已经复核！"}));
  EXPECT_EQ(Rows("Select Distinct DH From YsMoney Order By DH"), "00002;00003");

  ui_.Clear();
  ui_.QueueAnswer(Answer::No);
  // Answering No returns the full selection and sets the counter back to 0 from the 1 left by the
  // previous call.
  EXPECT_EQ(list.Delete({"00003"}, deleted), (std::vector<std::string>{"00003"}));
  EXPECT_EQ(deleted, 0);
}

}  // namespace
}  // namespace trtest
