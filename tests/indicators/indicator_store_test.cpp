// Saving, deleting and reviewing indicator documents, and the balance checks before a save.

#include <random>

#include "foundation/text_helpers.h"
#include "indicator_doc_fixture.h"
#include "indicators/budget_account_item.h"
#include "indicators/indicator_balance.h"
#include "indicators/doc_number_words.h"
#include "indicators/indicator_store.h"
#include "row_text.h"

namespace indtest {
namespace {

using Saving = IndicatorDocTest;
using Review = IndicatorDocTest;
using Balances = IndicatorDocTest;

// Kind 20 draws on reserved indicators. The first line gives 30 to 30101 but takes it from 30201,
// so two rows of kind 22 move it within the reserve: -30 on 30201 and +30 on 30101. The second
// line draws on its own account and needs no transfer, and the tiny third one is dropped. RN
// starts at 0 again for the transfer rows.
TEST_F(Saving, AllocationOfReservedIndicatorsWritesTransferRows) {
  AddAccount("401", "a", "0   9");
  AddParam(9136, 0, "", "401");
  AddParam(9140, 1, "", "901");
  CIndicatorRecord h = Header("00001", 20);
  ASSERT_TRUE(h.SaveHeader(db_, 3, false, "",
                           {Line(h, "30101", 30, "902", "30201"), Line(h, "30201", 20, "902", "30201"),
                            Line(h, "30102", 0.00001, "902", "30201")}));
  EXPECT_EQ(Rows(),
            "00001|20|1|30101|902|30201|0|30;00001|20|1|30201|902|30201|1|20;"
            "00001|22|9|30201|901||0|-30;00001|22|9|30101|901||1|30");
  EXPECT_TRUE(ui_.shown.empty());
}

// Each case fails for one reason and is compared with a snapshot of the stored data, so a partial
// write would show. A case with exists set edits the document stored under saved, while dh is the
// number it is to have afterwards; a difference between the two is a rename.
TEST_F(Saving, RefusedSavesWriteNothing) {
  CIndicatorRecord stored = Header("00001", 11);
  stored.WNZ = "财预";
  stored.WNO = 1;
  Store(stored, {Line(stored, "301", 100)});
  struct Case {
    const char* name;
    std::string dh;
    bool exists;
    std::string saved;
    std::string month;
    int closed;
    std::string word;
    const char* message;
  };
  const Case cases[] = {
      {"used handling number", "00001", false, "", "03", 0, "", "该处理号已被使用！"},
      {"renamed onto a used one", "00001", true, "00002", "03", 0, "", "该处理号已被使用！"},
      {"closed month", "00003", false, "", "03", 3, "", "该会计月已结账！"},
      {"stored header gone", "00003", true, "00007", "03", 0, "", "原指标文书已不存在！"},
      {"letter in a digit series", "A0003", false, "", "03", 0, "", "处理号的第一位应为一个数字！"},
      {"number question answered No", "00003", false, "", "03", 0, "财预", "该文号已被使用，继续吗？"},
  };
  // This document has to be there for the rename case: its own number 00002 is found, and the
  // refusal then comes from the number 00001 it wants to take.
  Store(Header("00002", 11), {});
  for (const Case& c : cases) {
    // The closing month is set before the snapshot, so that only the refused save lies between the
    // two readings.
    CloseMonths(c.closed);
    const std::string before = Everything();
    CIndicatorRecord h = Header(c.dh, 11, "3", c.month);
    h.WNZ = c.word;
    h.WNO = 1;
    h.Text = "正文";
    ui_.Clear();
    // An empty word means no document number, hence no question, so an answer is queued only for
    // the case that asks.
    if (!c.word.empty()) ui_.QueueAnswer(Answer::No);
    EXPECT_FALSE(h.SaveHeader(db_, 1, c.exists, c.saved, {Line(h, "301", 5)})) << c.name;
    EXPECT_EQ(ui_.LastMessage(), c.message) << c.name;
    EXPECT_EQ(Everything(), before) << c.name;
  }
  CloseMonths(0);
  // Yes to the question saves; the document keeps its number when saved again.
  CIndicatorRecord h = Header("00003", 11);
  h.WNZ = "财预";
  h.WNO = 1;
  ui_.Clear();
  ui_.QueueAnswer(Answer::Yes);
  ASSERT_TRUE(h.SaveHeader(db_, 1, false, "", {Line(h, "301", 5)}));
  // The question comes again on the second save because document 00001 still holds the same word
  // and number.
  ui_.QueueAnswer(Answer::Yes);
  ASSERT_TRUE(h.SaveHeader(db_, 1, true, "00003", {Line(h, "301", 6)}));
  EXPECT_EQ(ui_.Texts(), (std::vector<std::string>{"该文号已被使用，继续吗？", "该文号已被使用，继续吗？"}));
}

// The edit changes the handling number, both texts and the rows at once, so the rollback has to
// cover the header, the text tables and the rows together.
TEST_F(Saving, AFailureAtTheLastRowLeavesTheStoredDocument) {
  CIndicatorRecord h = Header("00001", 11);
  h.Text = "旧正文";
  ASSERT_TRUE(h.SaveHeader(db_, 1, false, "", {Line(h, "301", 1), Line(h, "302", 2)}));
  const std::string before = Everything();
  // RN counts from 0, so the trigger strikes at the third row, after the first two went in. The
  // document stored above has two rows and never reached it.
  db_.ExecNative("CREATE TRIGGER refuse BEFORE INSERT ON YsZb WHEN NEW.RN=2 BEGIN SELECT RAISE(ABORT,'disk'); END");
  h.DH = "00003";
  h.Text = "新正文";
  h.Mry = "改";
  EXPECT_THROW((void)h.SaveHeader(db_, 1, true, "00001", {Line(h, "301", 1), Line(h, "302", 2), Line(h, "303", 3)}),
               CQvDbException);
  EXPECT_EQ(Everything(), before);
  // The exception must not leave a transaction open, or later work on this connection would become
  // part of it.
  EXPECT_EQ(db_.TransactionDepth(), 0);
}

// Saving an existing document without rows deletes it, under the rules for deleting. The signed-in
// operator is 101: another operator in OPNO0 or OPNO1 makes it someone else's document, a filled
// OPNO2 means reviewed, and a closed month blocks it too.
TEST_F(Saving, EmptySavesAndDeletesFollowTheOperatorRules) {
  CIndicatorRecord mine = Header("00001", 0);
  CIndicatorRecord theirs = Header("00002", 0);
  theirs.OPNO0 = "102";
  CIndicatorRecord reviewed = Header("00003", 0);
  reviewed.OPNO2 = "102";
  CIndicatorRecord seconded = Header("00004", 0);
  seconded.OPNO1 = "102";
  CIndicatorRecord closed = Header("00005", 0, "3", "02");
  for (const CIndicatorRecord& h : {mine, theirs, reviewed, seconded, closed}) Store(h, {Line(h, "301", 1)});
  // The documents are stored while their months are still open; closing up to month 2 then affects
  // only the one dated 02.
  CloseMonths(2);
  struct Case {
    CIndicatorRecord header;
    bool deleted;
    const char* message;
  };
  const Case cases[] = {{theirs, false, "该单非你所作，不能删除！"},
                        {reviewed, false, "该单已被复核，不能删除！"},
                        {seconded, false, "该单非你所作，不能删除！"},
                        {closed, false, "该单所在会计月已结账！"},
                        {mine, true, ""}};
  for (const Case& c : cases) {
    ui_.Clear();
    CIndicatorRecord h = c.header;
    EXPECT_EQ(qvind::SaveDocument(h, {}, db_, 3, true, h.DH), c.deleted) << h.DH;
    EXPECT_EQ(ui_.LastMessage(), c.message) << h.DH;
    // The rows are counted as well as the result, so a refusal that had already removed them would
    // be noticed.
    EXPECT_EQ(qvtest::QueryRows(db_, "Select Count(*) From YsZb Where DH=?", {h.DH}), c.deleted ? "0" : "1") << h.DH;
  }
  // The list's delete of a superior document already allocated from asks first.
  CIndicatorRecord superior = Header("00006", 11);
  superior.WNZ = "财预";
  superior.WNO = 5;
  Store(superior, {Line(superior, "301", 9)});
  CIndicatorRecord allocation = Header("00007", 10);
  // The link to the superior document is the DM of the header. The allocation has no rows, and
  // that link alone is enough to bring up the question.
  allocation.DM = "00006";
  Store(allocation, {});
  ui_.Clear();
  ui_.QueueAnswer(Answer::Cancel);
  EXPECT_FALSE(qvind::DeleteDocument(false, "00006", db_));
  EXPECT_EQ(ui_.OnlyMessage(), "“财预5”的指标已被分配，删除吗？");
  ui_.QueueAnswer(Answer::Yes);
  EXPECT_TRUE(qvind::DeleteDocument(false, "00006", db_));
  EXPECT_EQ(qvtest::QueryRows(db_, "Select Count(*) From YsZbDir Where DH='00006'"), "0");
  EXPECT_TRUE(qvind::DeleteDocument(false, "00099", db_));  // not there
}

TEST_F(Saving, TheSecondExpenditureSeriesOnlyMovesAmountsAmongEntries) {
  CIndicatorRecord h = Header("00001", 0);
  // The first two rows fall into one entry of 10 + 5 = 15 for unit 90101, and the third is an
  // entry of 3 for unit 902. A new version must have the same entries with the same sums, however
  // the rows are split.
  Store(h, {Line(h, "30101", 10, "9010101"), Line(h, "30101", 5, "9010102"), Line(h, "30102", 3, "902")});
  // Units count down to their second level: 9010101 and 9010103 are one entry.
  EXPECT_TRUE(qvind::CheckAgainstOriginal(h, {Line(h, "30101", 15, "9010103"), Line(h, "30102", 3, "902")}, db_));
  // The total is still 18, yet the save is refused: 30201 for 902 is not an entry of the original,
  // and an amount of 0 does not excuse it. The message shows codes without their first digit, so
  // 902 appears as 02.
  EXPECT_FALSE(qvind::CheckAgainstOriginal(h, {Line(h, "30101", 18, "9010101"), Line(h, "30201", 0, "902")}, db_));
  EXPECT_EQ(ui_.LastMessage(), "(单位,科目,类别)=(02,0201,)与原指标文书不相容！");
  // The opposite case: what is given matches, but the original entry of 3 for 902 is missing.
  EXPECT_FALSE(qvind::CheckAgainstOriginal(h, {Line(h, "30101", 15, "9010101")}, db_));
  EXPECT_EQ(ui_.LastMessage(), "原指标文书(单位,科目,类别)=(02,0102,)与新的不相符！");
  h.DH = "00009";
  EXPECT_FALSE(qvind::CheckAgainstOriginal(h, {}, db_));
  EXPECT_EQ(ui_.LastMessage(), "原指标文书已不存在！");
}

TEST_F(Review, ReviewAndItsCancelFollowTheOperators) {
  CIndicatorRecord parent = Header("00001", 0);
  Store(parent, {Line(parent, "30101", 1, "902"), Line(parent, "30101", 1, "901")});
  CIndicatorRecord leaf = Header("00002", 0);
  Store(leaf, {Line(leaf, "30101", 1, "90101")});
  // The refusal is silent, so a caller learns of it from the result only. One row on a unit that
  // has sub-units is enough, although 902 in the same document is acceptable.
  EXPECT_FALSE(qvind::ReviewDocument("00001", db_));  // 901 has the sub-unit 90101
  EXPECT_TRUE(ui_.shown.empty());
  SignInAs("102");
  ASSERT_TRUE(qvind::ReviewDocument("00002", db_));
  // The three operator fields are read together after each step, because a review can fill two of
  // them and cancelling has to restore what was there before.
  const std::string state = "Select rtrim(OPNO0),rtrim(OPNO1),rtrim(OPNO2) From YsZbDir Where DH=?";
  EXPECT_EQ(qvtest::QueryRows(db_, state, {"00002"}), "101|101|102");
  // A single value from Distinct shows that the rows carry the same mark: 4 after the review and 0
  // after its cancel.
  EXPECT_EQ(qvtest::QueryRows(db_, "Select Distinct MK From YsZb Where DH='00002'"), "4");
  EXPECT_FALSE(qvind::ReviewDocument("00002", db_));  // already reviewed

  SignInAs("101");
  EXPECT_FALSE(qvind::CancelReview("00002", db_));  // reviewed by another
  SignInAs("102");
  ASSERT_TRUE(qvind::CancelReview("00002", db_));
  EXPECT_EQ(qvtest::QueryRows(db_, state, {"00002"}), "101||");
  EXPECT_EQ(qvtest::QueryRows(db_, "Select Distinct MK From YsZb Where DH='00002'"), "0");
  EXPECT_TRUE(qvind::CancelReview("00002", db_));  // nothing to take back

  // With the second operator set the unit check is skipped; cancelling takes back only the review.
  db_.Execute("Update YsZbDir Set OPNO1='103' Where DH='00001'");
  ASSERT_TRUE(qvind::ReviewDocument("00001", db_));
  ASSERT_TRUE(qvind::CancelReview("00001", db_));
  EXPECT_EQ(qvtest::QueryRows(db_, state, {"00001"}), "101|103|");
  EXPECT_FALSE(qvind::CancelReview("00001", db_));  // OPNO1 is 103's
  // A document that does not exist counts as done, as it does for deleting.
  EXPECT_TRUE(qvind::ReviewDocument("00099", db_));
}

// Kind 02 is turned into 22 in the header and in its rows. Both tables change, but the message
// counts one place. The first run finds nothing to repair and stays silent.
TEST_F(Review, OldKindCodesAreRepaired) {
  qvind::FixKindCodes(db_);
  EXPECT_TRUE(ui_.shown.empty());
  CIndicatorRecord h = Header("00001", 2);
  Store(h, {Line(h, "301", 1)});
  qvind::FixKindCodes(db_);
  EXPECT_EQ(ui_.OnlyMessage(), "系统已成功纠错1处！");
  EXPECT_EQ(qvtest::QueryRows(db_, "Select LB From YsZbDir Union All Select LB From YsZb"), "22;22");
}

// Sets up a superior document with 100 on 301 and 20 on 302, and two allocations that draw 40 and
// 50 on 301. That leaves 10 on 301, the figure from which the limits in the test below follow.
class AllocationBalances : public IndicatorDocTest {
 protected:
  void SetUp() override {
    // The base set-up has to run first, since the documents are stored into the database it
    // prepares.
    IndicatorDocTest::SetUp();
    CIndicatorRecord superior = Header("00001", 11);
    Store(superior, {Line(superior, "301", 100), Line(superior, "302", 20)});
    Allocate("00002", 40);
    Allocate("00003", 50);
  }
  void Allocate(const std::string& dh, double amount) {
    CIndicatorRecord h = Header(dh, 10);
    h.DM = "00001";
    Store(h, {Allocation(h, "301", amount)});
  }
  // Builds a row for account 30101 of unit 902 that draws on another account of the superior
  // document. The superior number goes into the row as well as the header, because balances are
  // taken from rows.
  static CIndicatorRecord Allocation(const CIndicatorRecord& h, const std::string& drawnOn, double amount) {
    CIndicatorRecord r = Line(h, "30101", amount, "902", drawnOn);
    r.DM = "00001";
    return r;
  }
};

TEST_F(AllocationBalances, AnEditedAllocationMayUseWhatItHeldBefore) {
  CIndicatorRecord h = Header("00002", 10);
  h.DM = "00001";
  // Document 00002 holds 40 itself and 10 are free, so it may rise to 50. At 51 the question
  // comes, and its answer decides the result.
  EXPECT_TRUE(qvind::CheckAllocationBalance("00002", "00001", {Allocation(h, "301", 50)}, db_));
  EXPECT_TRUE(ui_.shown.empty());
  ui_.QueueAnswer(Answer::No);
  EXPECT_FALSE(qvind::CheckAllocationBalance("00002", "00001", {Allocation(h, "301", 51)}, db_));
  EXPECT_EQ(ui_.OnlyMessage(), "科目：01的指标余额不足！\n继续吗？");
  ui_.Clear();
  ui_.QueueAnswer(Answer::Yes);
  // Rows drawing on the same account are added up first: 30 + 21 = 51 is too much although each
  // row alone would fit. An account absent from the superior document gets its own wording, and
  // both lines are gathered into a single question.
  EXPECT_TRUE(qvind::CheckAllocationBalance("00002", "00001",
                                            {Allocation(h, "301", 30), Allocation(h, "301", 21),
                                             Allocation(h, "303", 1)},
                                            db_));
  EXPECT_EQ(ui_.OnlyMessage(), "科目：01的指标余额不足！\n科目：03无指标余额！\n继续吗？");

  // The whole save: No leaves the stored document as it was.
  const std::string before = Everything();
  ui_.Clear();
  ui_.QueueAnswer(Answer::No);
  EXPECT_FALSE(qvind::SaveDocument(h, {Allocation(h, "301", 51)}, db_, 3, true, "00002"));
  EXPECT_EQ(Everything(), before);
  // This save passes without a question: 50 and the 50 of document 00003 use up the 100 exactly.
  ASSERT_TRUE(qvind::SaveDocument(h, {Allocation(h, "301", 50)}, db_, 3, true, "00002"));
  // Balances by the rows' own accounts: an allocation on 302 itself draws on 302.
  CIndicatorRecord own = Header("00004", 10);
  own.DM = "00001";
  CIndicatorRecord ownRow = Allocation(own, "302", 5);
  ownRow.KNO0 = "302";
  Store(own, {ownRow});
  // 20 on 302 less the 5 just stored gives 15. Naming 00004 as the document to leave out gives
  // back its 5, and a superior number that does not exist gives 0.
  EXPECT_EQ(qvind::AccountBalance(1, "00001", "", "302", db_), 15.0);
  EXPECT_EQ(qvind::AccountBalance(1, "00001", "00004", "302", db_), 20.0);
  EXPECT_EQ(qvind::AccountBalance(1, "00009", "", "302", db_), 0.0);

  std::vector<CIndicatorRecord> headers;
  CIndicatorRecord reader;
  EXPECT_EQ(reader.QueryHeadersWithRemainder("Where LB='11'", "", headers, db_), 1);
  // The remainder covers the whole document over its accounts: 120 less 50, 50 and 5 leaves 15.
  EXPECT_DOUBLE_EQ(headers[0].MY, 15);
  headers.clear();
  // No document is reviewed yet, so the condition finds nothing. After the review the same query
  // returns the header.
  EXPECT_EQ(reader.QueryHeadersWithRemainder("Where LB=? And Opno2<>''", "", headers, db_, {"11"}), 0);
  ASSERT_TRUE(qvind::ReviewDocument("00001", db_));
  EXPECT_EQ(reader.QueryHeadersWithRemainder("Where LB=? And Opno2<>''", "", headers, db_, {"11"}), 1);
}

TEST_F(Balances, ShortagesAreListedAndATinyExcessPasses) {
  auto amount = [](const std::string& code, double my) {
    CIndicatorRecord r;
    r.KNO0 = code;
    r.KNO2 = "6" + code;
    r.MY = my;
    return r;
  };
  // The two entries for 301 are merged into 10.5, which is why two entries remain. Taking
  // 10.50000005 leaves slightly less than zero, and that passes without a message because so small
  // an excess is put down to rounding.
  std::vector<CIndicatorRecord> available{amount("301", 10), amount("302", 5), amount("301", 0.5)};
  std::vector<CIndicatorRecord> wanted{amount("301", 10.50000005)};
  std::string messages;
  EXPECT_TRUE(qvind::CheckBalance(available, wanted, 0, &messages));
  EXPECT_EQ(available.size(), 2u);
  EXPECT_LT(available[0].MY, 0);
  EXPECT_EQ(messages, "");
  // The third argument picks the code to compare by: 0 takes KNO0 and 2 takes KNO2. With 2 the
  // code is 6302, shown as 302 without its first digit.
  wanted = {amount("302", 6), amount("309", 1)};
  EXPECT_FALSE(qvind::CheckBalance(available, wanted, 2, &messages));
  EXPECT_EQ(messages, "类别：302的指标余额不足！\n类别：309无指标余额！\n");
  // An entry that is too small is not drawn down: asking for 6 leaves the 5 as it was.
  EXPECT_EQ(available[1].MY, 5);
}

TEST_F(Balances, ReservedBalancesLeaveOutTheDocumentsOwnRows) {
  CIndicatorRecord reserve = Header("00001", 22);
  Store(reserve, {Line(reserve, "302", 100)});
  CIndicatorRecord h = Header("00002", 20);
  // The row takes 60 for 30201 out of the reserve of 100 on 302. Once it is saved, 40 are left
  // there.
  const std::vector<CIndicatorRecord> rows{Line(h, "30201", 60, "902", "302")};
  ASSERT_TRUE(h.SaveHeader(db_, 3, false, "", rows));
  EXPECT_EQ(qvind::AccountBalance(2, "", "", "302", db_), 40);
  // With its own number given, the 60 already taken are left out of the count and the full 100 is
  // available. With an empty number the same rows meet the remaining 40 and come up short.
  EXPECT_TRUE(qvind::CheckReservedBalance("00002", rows, db_));
  EXPECT_TRUE(ui_.shown.empty());
  ui_.QueueAnswer(Answer::No);
  EXPECT_FALSE(qvind::CheckReservedBalance("", rows, db_));
  EXPECT_EQ(ui_.OnlyMessage(), "科目：02的指标余额不足！\n继续吗？");
}

// Damaged and hostile contents of the tables read by the store: no crash, no bad index.
TEST_F(Balances, MutatedTablesNeverCrashTheReaders) {
  std::mt19937 random(20261214);
  // The texts mix valid codes with quotes, wildcard characters, pieces of conditions, stored
  // line-break characters, an overlong string and the first two of the three UTF-8 bytes of a
  // Chinese character.
  const std::vector<std::string> texts{"", "9", "301", "00001", "A0001", "'", "*", "中", "\x14\x15", "\xE4\xB8",
                                       std::string(300, 'x'), "1?*", "Opno2=''", "-1", "99999"};
  auto pick = [&] { return texts[random() % texts.size()]; };
  // Rows are added in each round and not removed, so later rounds read tables in which the damage
  // has piled up, with duplicate numbers and rows without a header.
  for (int round = 0; round < 60; ++round) {
    db_.Execute("Insert Into YsZbDir(DH,LB,OP,WNZ,WNO,TT,KNO0,OPNO0,OPNO1,OPNO2) Values(?,?,?,?,?,?,?,?,?,?)",
                {pick(), pick(), pick(), pick(), static_cast<int>(random() % 7) - 3, pick(), pick(), pick(), pick(),
                 pick()},
                ExecOptions::None);
    db_.Execute("Insert Into YsZb(DH,LB,OP,DM,DK,KNO0,KNO4,JC,RN,MY) Values(?,?,?,?,?,?,?,?,?,?)",
                {pick(), pick(), pick(), pick(), pick(), pick(), pick(), pick(), static_cast<int>(random() % 5),
                 static_cast<double>(random() % 200) - 100},
                ExecOptions::None);
    db_.Execute(FormatString("Insert Into YsZbFile%d(DH,TXT0,TXT4,NT0) Values(?,?,?,?)", static_cast<int>(random() % 4)),
                {pick(), pick(), pick(), pick()}, ExecOptions::None);
    // CsN runs from -50 to 249, so a reader that uses it as an index meets negative and large
    // values.
    db_.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(?,?,?,?)",
                {random() % 2 ? 9134 : 9136, static_cast<int>(random() % 300) - 50, pick(), pick()}, ExecOptions::None);
    // One number is used for loading and for the balance checks of a round. It comes from the same
    // texts as the stored rows, so it often finds a document.
    const std::string dh = pick();
    CIndicatorRecord doc;
    (void)doc.LoadDocument(dh, db_);
    std::vector<CBudgetAccountItem> groups;
    CBudgetAccountItem::BuildGroupList(groups, db_);
    std::vector<CIndicatorRecord> available;
    std::string messages;
    (void)qvind::CheckSourceBalance(dh, available, db_, &messages);
    (void)qvind::AccountBalance(static_cast<int>(random() % 3), dh, pick(), pick(), db_);
    std::vector<CIndicatorRecord> headers;
    // Results are ignored here and in the calls around it: any answer will do, and the test fails
    // only if a reader throws or crashes.
    doc.QueryHeadersWithRemainder("Where LB='11'", "", headers, db_);
    (void)qvind::ListDocNumberWords(db_);
    (void)qvind::GetIncomeBearerUnit(db_);
    (void)CIndicatorRecord::NextHandlingNumber(db_, static_cast<int>(random() % 5));
  }
  // The readers may have shown messages, such as the one for used-up numbers; they are dropped
  // unread.
  ui_.Clear();
}

}  // namespace
}  // namespace indtest
