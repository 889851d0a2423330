// The voucher list without its dialog: the filter condition, the flags, delete, review,
// copy and paste of vouchers; and the voucher summary's totals.
#include <gtest/gtest.h>

#include <chrono>
#include <random>

#include "accounting/voucher_doc.h"
#include "accounting/voucher_keys.h"
#include "accounting/voucher_review.h"
#include "accounting/voucher_list_logic.h"
#include "accounting/voucher_summary_doc.h"
#include "foundation/lists/list_clipboard.h"
#include "foundation/lists/paste_source.h"
#include "voucher_fixture.h"

namespace acctest {

namespace {

using qvacc::ListFlag;
using qvacc::VoucherKey;
using qvacc::VoucherListFilter;

class VoucherList : public Vouchers {
 protected:
  // Joins the keys in the order the list returns them, so comparisons check the sorting as well as
  // the selection.
  std::string Listed(const VoucherListFilter& f) {
    std::string out;
    for (const CVoucherHead& h : qvacc::LoadVoucherList(f, db_)) out += (out.empty() ? "" : " ") + h.TT + "_" + h.CER;
    return out;
  }
  std::vector<std::string> Messages() {
    return ui_.Texts();
  }
};

}  // namespace

TEST_F(VoucherList, ConditionBindsValuesAndFindsReviewedVouchers) {
  VoucherListFilter f;
  f.month = "03";
  f.voucherClass = "1";
  qvacc::SetListFlag(f, ListFlag::Reviewed, true);
  const qvacc::ListCondition c = qvacc::BuildVoucherListCondition(f, "102", "00");
  EXPECT_EQ(c.text, "TT=? And CER Like ? And OPN<>'' And OPN Is Not Null");
  // Only the month and the class are bound; the reviewed test compares with constants and adds no
  // parameter.
  ASSERT_EQ(c.params.size(), 2u);
  EXPECT_EQ(qvacc::BuildVoucherListCondition({}, "102", "00").text, "");
  // The flags are set directly instead of through SetListFlag, which would clear the opposing
  // ones. This contradictory filter exists only to show the clause of each field and their order.
  VoucherListFilter all;
  all.maker = "102";
  all.reviewer = "103";
  all.reviewable = all.cancellable = all.unreviewed = true;
  EXPECT_EQ(qvacc::BuildVoucherListCondition(all, "102", "02").text,
            "OPP=? And OPN=? And OPP<>? And (OPN='' Or OPN Is Null) And OPN=? And TT>? And (OPN='' Or OPN Is Null)");

  WriteBalanced("03", "1001");
  WriteBalanced("03", "1002");
  WriteBalanced("03", "2001");
  // The vouchers so far were made by 102. The reviewable filter demands another maker (OPP<>?), so
  // the review and the filters below run as 103.
  SignInAs("103");
  std::string message;
  ASSERT_TRUE(qvacc::ReviewVoucher(message, "03", "1002", db_)) << message;
  EXPECT_EQ(Listed(f), "03_1002");
  f.reviewed = false;
  EXPECT_EQ(Listed(f), "03_1001 03_1002");
  // A class code is taken literally, never as a pattern.
  f.voucherClass = "*";
  EXPECT_EQ(Listed(f), "");
  EXPECT_EQ(Listed({}), "03_1001 03_1002 03_2001");
  VoucherListFilter mine;
  mine.cancellable = true;
  // 103 reviewed only 1002, so that is the one voucher 103 can cancel; the other two remain open
  // for review.
  EXPECT_EQ(Listed(mine), "03_1002");
  VoucherListFilter open;
  open.reviewable = true;
  EXPECT_EQ(Listed(open), "03_1001 03_2001");
}

TEST_F(VoucherList, FlagsExcludeEachOther) {
  // The flags form two pairs: reviewable with unreviewed, and cancellable with reviewed. Starting
  // with all four on, setting one must clear the opposite pair and leave its partner on.
  struct Case {
    ListFlag set;
    VoucherListFilter expected;
  } cases[] = {
      {ListFlag::Reviewable, {"", "", "", "", true, false, true, false}},
      {ListFlag::Cancellable, {"", "", "", "", false, true, false, true}},
      {ListFlag::Unreviewed, {"", "", "", "", true, false, true, false}},
      {ListFlag::Reviewed, {"", "", "", "", false, true, false, true}},
  };
  for (const Case& c : cases) {
    VoucherListFilter f{"", "", "", "", true, true, true, true};
    qvacc::SetListFlag(f, c.set, true);
    EXPECT_EQ(f, c.expected) << static_cast<int>(c.set);
  }
  // The filter survives in the remembered conditions.
  VoucherListFilter f{"04", "2", "102", "103", false, true, false, true};
  // The conditions vector is sized before the call, and a filter with every text field filled must
  // come back equal.
  std::vector<std::string> conditions(15);
  qvacc::FilterToConditions(f, conditions);
  EXPECT_EQ(qvacc::FilterFromConditions(conditions), f);
}

TEST_F(VoucherList, DeleteChecksEachVoucherInOrder) {
  WriteBalanced("01", "1001");
  WriteBalanced("03", "1001");
  WriteBalanced("03", "1002");
  WriteBalanced("03", "1003");
  // 1004 is made by 103, so that 102 later meets a voucher of another maker.
  SignInAs("103");
  WriteBalanced("03", "1004");
  std::string message;
  ASSERT_TRUE(qvacc::ReviewVoucher(message, "03", "1002", db_)) << message;
  SignInAs("102");
  // Closes January only: 01_1001 is locked, while the March vouchers stay open.
  db_.Execute("Update SYSTAB Set MM=1");
  ui_.Clear();
  ui_.QueueAnswer(Answer::Yes);
  // The keys are a missing voucher, one in a closed month, a reviewed one, one of another maker
  // and finally a deletable one. A refusal skips its key and the run goes on, so the result counts
  // only 1003. One question covers all five keys.
  EXPECT_EQ(qvacc::DeleteVoucherKeys({{"03", "1009"}, {"01", "1001"}, {"03", "1002"}, {"03", "1004"}, {"03", "1003"}},
                                     db_),
            1);
  const std::string me = session_->Environment().GetOperatorName();
  EXPECT_EQ(Messages(), (std::vector<std::string>{"真的要删除这 5 张凭证吗？", "03月份 1009号凭证不存在！",
                                                  "01月份 1001号凭证已被月结，不能删除！",
                                                  "03月份 1002号凭证已被复核登账，不能删除！\n\t若真的要删除，请先取消复核。",
                                                  "03月份 1004号凭证不能被102(" + me + ")操作员删除！"}));
  EXPECT_EQ(Count("Select Count(*) From CERDIR Where TT='03' And CER='1003'"), 0);
  // Cuts off the task code before the first space, so only the note of the newest row is compared.
  EXPECT_EQ(LogRows().back().substr(LogRows().back().find(' ') + 1), "删除凭证：03_1003");
  // No is no.
  ui_.Clear();
  ui_.QueueAnswer(Answer::No);
  EXPECT_EQ(qvacc::DeleteVoucherKeys({{"03", "1001"}}, db_), 0);
  EXPECT_EQ(Count("Select Count(*) From CERDIR Where TT='03' And CER='1001'"), 1);
}

TEST_F(VoucherList, PasteIntoTheSameFileGoesToTheLatestMonth) {
  WriteBalanced("02", "1001", 10);
  WriteBalanced("04", "1001", 40);
  ASSERT_TRUE(qvacc::CopyVoucherKeys({{"02", "1001"}, {"04", "1001"}}, db_));
  qvlist::YearFilePasteOpener opener([](const std::string&) { return true; });
  // The opener is a local object registered by pointer, so it has to be unregistered before the
  // test returns.
  qvlist::SetPasteSourceOpener(&opener);
  ui_.Clear();
  // The progress steps once per key, before it, with the run's length.
  std::string steps;
  auto step = [&steps](std::size_t i, std::size_t n) { steps += std::to_string(i) + "/" + std::to_string(n) + " "; };
  const std::vector<VoucherKey> pasted = qvacc::PasteVoucherKeys(db_, "", step);
  qvlist::SetPasteSourceOpener(nullptr);
  EXPECT_EQ(steps, "0/2 1/2 ");
  // Last key first: 04_1001 is taken, so the next number of its class; then 02_1001.
  EXPECT_EQ(qvacc::JoinVoucherKeys(pasted), "04_100204_1003") << (ui_.LastMessage());
  const std::string end = Rows(db_, "Select T From CERDIR Where TT='04' And CER='1001'");
  // The first six characters are year and month: the copy of the February voucher must be dated in
  // April.
  EXPECT_EQ(Rows(db_, "Select T,OPP,OPN From CERDIR Where TT='04' And CER='1003'").substr(0, 6), "202604");
  // Debit and credit are both stored as positive amounts, so 10+10=20 identifies the copy of
  // 02_1001; a copy of 04_1001 would give 80.
  EXPECT_EQ(Rows(db_, "Select Sum(MY) From P0 Where TT='04' And CER='1003'"), "20");

  // A closed target month is refused; a closed year is refused before anything.
  db_.Execute("Update SYSTAB Set MM=4");
  ASSERT_TRUE(qvacc::CopyVoucherKeys({{"02", "1001"}}, db_));
  qvlist::SetPasteSourceOpener(&opener);
  ui_.Clear();
  EXPECT_TRUE(qvacc::PasteVoucherKeys(db_, "").empty());
  EXPECT_EQ(ui_.OnlyMessage(), "02月份 1001号凭证所在月份已月结，不能粘贴！");
  // A closed month 12 means that the whole year is closed.
  db_.Execute("Update SYSTAB Set MM=12");
  ui_.Clear();
  // The step callback appends, so the text of the earlier run has to go before checking that no
  // step is reported.
  steps.clear();
  EXPECT_TRUE(qvacc::PasteVoucherKeys(db_, "", step).empty());
  EXPECT_EQ(ui_.OnlyMessage(), "本年度已做年结！");
  EXPECT_EQ(steps, "");  // refused before any progress
  qvlist::SetPasteSourceOpener(nullptr);
  (void)end;
}

TEST_F(VoucherList, ForgedClipboardTextsPasteNothingHalf) {
  WriteBalanced("02", "1001", 10);
  qvlist::YearFilePasteOpener opener([](const std::string&) { return true; });
  qvlist::SetPasteSourceOpener(&opener);
  const std::string before = Snapshot(db_);
  // The items are a key with a short number, a text without a key, a month out of range, a quote
  // inside a number, and an existing key with extra characters. The last one must not be shortened
  // to 02_1001 and pasted. Each gives exactly one message.
  for (const std::vector<std::string>& items :
       std::vector<std::vector<std::string>>{{"02_10"}, {"'; Drop"}, {"99_0001"}, {"02_1'01"}, {"02_1001xyz"}}) {
    ASSERT_TRUE(qvlist::PutClipboardItems(qvacc::kVoucherClipboardFormat, false, db_.GetName(), items));
    ui_.Clear();
    EXPECT_TRUE(qvacc::PasteVoucherKeys(db_, "").empty()) << items.front();
    EXPECT_EQ(ui_.shown.size(), 1u) << items.front();
  }
  // A file that is not there.
  ASSERT_TRUE(qvlist::PutClipboardItems(qvacc::kVoucherClipboardFormat, false, Path("none.bmd"), {"02_1001"}));
  qvlist::SetPasteSourceOpener(nullptr);
  ui_.Clear();
  EXPECT_TRUE(qvacc::PasteVoucherKeys(db_, "").empty());
  EXPECT_EQ(ui_.shown.size(), 1u);
  // One comparison at the end covers all the attempts above, including the one with the missing
  // source file.
  EXPECT_EQ(Snapshot(db_), before);
}

TEST_F(VoucherList, SummaryTotalsPerAccountLevel) {
  AddAccount("1001-01");
  AddAccount("1001-02");
  AddAccount("1001-10");
  // The two vouchers share accounts, and 1001-01 is used on both sides, so the totals have to add
  // across vouchers and still keep debit and credit apart.
  Write("03", "1001", {Line("1001-02", 1, 20), Line("2001", -1, 20)});
  Write("03", "1002", {Line("1001-10", 1, 5), Line("1001-01", 1, 10), Line("1001-01", -1, 3), Line("2001", -1, 12)});
  auto text = [](const std::vector<CVoucherLine>& lines) {
    std::string out;
    for (const auto& l : lines) out += (out.empty() ? "" : ";") + l.KNO + " " + std::to_string(l.F) + " " + qvacc::VoucherNumberText(l.MY, 2);
    return out;
  };
  const std::vector<VoucherKey> keys = {{"03", "1001"}, {"03", "1002"}};
  const std::string before = Snapshot(db_);
  // With no parent the codes are cut to the top level: the 1001 debit is 20+5+10=35, its credit of
  // 3 is not netted against that, and the 2001 credit is 20+12=32.
  EXPECT_EQ(text(qvacc::QueryVoucherTotals(keys, "", db_)), "1001 1 35;1001 -1 3;2001 -1 32");
  // With parent 1001 the totals go one level down and 2001 drops out. Rows come by account, debit
  // before credit.
  EXPECT_EQ(text(qvacc::QueryVoucherTotals(keys, "1001", db_)), "1001-01 1 10;1001-01 -1 3;1001-02 1 20;1001-10 1 5");
  EXPECT_EQ(Snapshot(db_), before);  // nothing written, no selection rows
  EXPECT_EQ(Count("Select Count(*) From SysCsTab Where Cs=2000"), 0);
  // The code is cut one level below the parent, so "1001-01-2" gives 1001-01 under 1001, and 1001
  // when the parent is empty.
  EXPECT_EQ(qvacc::SummaryAccount("1001-01-2", "1001"), "1001-01");
  EXPECT_EQ(qvacc::SummaryAccount("1001-01-2", ""), "1001");
}


// Mutated clipboard keys (and source names) pasted in a bounded loop: whatever arrives,
// each voucher is pasted whole or not at all.
TEST_F(VoucherList, MutatedClipboardKeysNeverLeaveHalfVouchers) {
  WriteBalanced("02", "1001", 10);
  WriteBalanced("03", "1002", 30);
  qvlist::YearFilePasteOpener opener([](const std::string&) { return true; });
  qvlist::SetPasteSourceOpener(&opener);
  static const char* const pieces[] = {"'", "_", "02", "1001", "%s", "\xE4\xB8", "99", "0", "\n", "记", ""};
  // The fixed seed repeats the same sequence of mutations in each run; the time limit can only end
  // it earlier.
  std::mt19937 rng(20261214);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  int rounds = 0;
  for (; rounds < 400 && std::chrono::steady_clock::now() < until; ++rounds) {
    std::vector<std::string> items = {"02_1001", "03_1002"};
    // Each key gets zero to two edits, so some rounds also paste untouched keys.
    for (std::string& item : items)
      for (int step = static_cast<int>(rng() % 3); step > 0; --step) {
        // The position may equal the length, which lets an insertion append; an erase at that
        // position is skipped.
        const std::size_t pos = rng() % (item.size() + 1);
        if (rng() % 2 == 0)
          item.insert(pos, pieces[rng() % std::size(pieces)]);
        else if (pos < item.size())
          item.erase(pos, 1 + rng() % 3);
      }
    // About one round in eight adds a third item of 0 to 39 digits with no separator.
    if (rng() % 8 == 0) items.push_back(std::string(rng() % 40, '1'));
    // About one round in six names a source file that does not exist, with a quote in its name.
    const std::string source = rng() % 6 == 0 ? Path("gone'.bmd") : db_.GetName();
    ASSERT_TRUE(qvlist::PutClipboardItems(qvacc::kVoucherClipboardFormat, false, source, items));
    ui_.Clear();
    try {
      (void)qvacc::PasteVoucherKeys(db_, rng() % 2 == 0 ? "" : "03");
    } catch (const CQvDbException&) {
      // A store error ends the run; what was pasted stays whole (checked below).
    }
    // Looks for lines without a head. Lines with an empty CER belong to no voucher number and are
    // left out.
    ASSERT_EQ(Count("Select Count(*) From P0 Where Not Exists (Select * From CERDIR Where CERDIR.TT=P0.TT And "
                    "CERDIR.CER=P0.CER) And CER<>''"),
              0);
    // The reverse check: a head without any lines is a half voucher too.
    ASSERT_EQ(Count("Select Count(*) From CERDIR Where Not Exists (Select * From P0 Where P0.TT=CERDIR.TT And "
                    "P0.CER=CERDIR.CER)"),
              0);
  }
  qvlist::SetPasteSourceOpener(nullptr);
  // Proves that the loop ran at all, since with no rounds the checks inside would pass unseen.
  EXPECT_GT(rounds, 0);
}

}  // namespace acctest
