// The voucher store: numbers, heads, lines, the rows other modules keep per voucher,
// deleting, and the one save of a whole voucher.
#include <gtest/gtest.h>

#include "accounting/voucher_class.h"
#include "voucher_fixture.h"
#include "other_program.h"

namespace acctest {

using qvacc::DeleteVerdict;
using qvacc::StoreOutcome;

// The first free number fills a gap, while the next number follows the highest one in use. With
// 1001, 1002 and 1005 taken these are 1003 and 1006. Both count per class and per month.
TEST_F(Vouchers, NumbersFollowTheClassAndTheMonth) {
  for (const char* n : {"1001", "1002", "1005"}) WriteBalanced("03", n);
  EXPECT_EQ(qvacc::FirstFreeVoucherNumber("1", "03", db_), "1003");
  EXPECT_EQ(qvacc::NextVoucherNumber("1", "03", db_), "1006");
  EXPECT_EQ(qvacc::NextVoucherNumber("2", "03", db_), "2001");
  EXPECT_EQ(qvacc::NextVoucherNumber("9", "03", db_), "1006");  // no such class: the first
  EXPECT_EQ(qvacc::NextVoucherNumber("1", "04", db_), "1001");
  WriteBalanced("04", "1002");
  // The search for a free number starts at serial 001, so it also finds a gap before the lowest
  // number in use.
  EXPECT_EQ(qvacc::FirstFreeVoucherNumber("1", "04", db_), "1001");

  // A full class gets no number; the last serial is 999, never 000.
  WriteBalanced("03", "1999");
  // 1003 and 1004 are still free, but the next number does not go back to gaps: after 1999 the
  // class counts as full.
  EXPECT_EQ(qvacc::NextVoucherNumber("1", "03", db_), "");
  // The head brings a number that is free. The save is asked to assign one itself (the true before
  // db_), so it does not fall back on 1003 and reports that none is left.
  CVoucherHead h = Head("03", "1003");
  EXPECT_EQ(qvacc::StoreVoucher(h, {Line("1001", 1, 5), Line("2001", -1, 5)}, std::nullopt, {}, true, db_).outcome,
            StoreOutcome::NoNumberLeft);
  EXPECT_EQ(qvacc::kNoNumberLeft, std::string("本类凭证号已用完！"));

  // Without classes a number is four digits.
  db_.Execute("Delete From CerCls");
  EXPECT_EQ(qvacc::NextVoucherNumber("", "05", db_), "0001");
  // A month has to be two digits from 01 to 12; otherwise the answer is an empty number.
  for (const char* month : {"00", "13", "1", ""}) EXPECT_EQ(qvacc::NextVoucherNumber("", month, db_), "") << month;
}

// A number has four bytes in all. A double-byte class takes two of them, which leaves a serial of
// two digits.
TEST_F(Vouchers, ADoubleByteClassLeavesTwoDigitsAndItsNumbersAreAccepted) {
  db_.Execute("Delete From CerCls");
  ASSERT_TRUE(qvacc::AddVoucherClass({"记", "记账"}, db_));
  for (int i = 0; i < 3; ++i) {
    // The number is left empty, so each round depends on the store assigning the one after the
    // voucher saved just before.
    CVoucherHead h = Head("02", "");
    ASSERT_TRUE(qvacc::StoreVoucher(h, {Line("1001", 1, 1), Line("2001", -1, 1)}, std::nullopt, {}, true, db_).Stored());
  }
  EXPECT_EQ(Rows(db_, "Select CER From CerDir Order By CER"), "记01;记02;记03");
  EXPECT_EQ(qvacc::NextVoucherNumber("记", "02", db_), "记04");
  EXPECT_FALSE(qvacc::SaveVoucher(Head("02", "记1"), db_));  // three bytes
}

TEST_F(Vouchers, SaveVoucherRefusesTakenAndMalformedNumbersAndWritesNothing) {
  ASSERT_TRUE(qvacc::SaveVoucher(Head("03", "1001"), db_));
  EXPECT_FALSE(qvacc::SaveVoucher(Head("03", "1001"), db_));
  EXPECT_EQ(Count("Select Count(*) From CerDir Where TT='03' And CER='1001'"), 1);
  // The same number in another month is accepted: a voucher's key is month and number together.
  EXPECT_TRUE(qvacc::SaveVoucher(Head("04", "1001"), db_));

  // One snapshot serves all the refusals below, since none of them may change the file.
  const std::string before = Snapshot(db_);
  // Most cases break one rule each: a length other than four, the serial 000, a character that is
  // no digit in the serial, a class that does not exist (9001), or a month outside 01 to 12 or not
  // of two digits.
  struct Case {
    const char* month;
    const char* number;
  } cases[] = {{"03", "100"},  {"03", "1000"}, {"03", "10000"}, {"03", "1 01"}, {"03", "1'01"},
               {"03", "9001"}, {"03", "1a01"}, {"03", ""},      {"00", "1002"}, {"13", "1002"},
               {"1", "1002"},  {"", "1002"}};
  for (const Case& c : cases) EXPECT_FALSE(qvacc::SaveVoucher(Head(c.month, c.number), db_)) << c.month << "_" << c.number;
  // A maker longer than the column is refused by the file, not taken for a success.
  CVoucherHead longMaker = Head("03", "1002");
  // Month and number are valid and free here, so the maker is the only possible cause of the
  // refusal.
  longMaker.OPP = "1234";
  EXPECT_FALSE(qvacc::SaveVoucher(longMaker, db_));
  EXPECT_EQ(Snapshot(db_), before);
}

TEST_F(Vouchers, LinesAreNumberedWithoutGapsAndKeepTheirTextsUnchanged) {
  CVoucherHead h = Head("03", "1001");
  h.bz = "7";
  const std::string odd = "a'b\"c\td%s";
  // A line without amount is kept when it has a quantity. The plain zero line passed before it is
  // dropped.
  CVoucherLine zeroWithQuantity = Line("1001", 1, 0, odd);
  zeroWithQuantity.NU = 3;
  // Four lines go in and three are stored. Numbers are given after the empty line is dropped, so
  // they run 1, 2, 3, and 100.004 is stored as 100. The value of bz comes from the head.
  qvacc::InsertVoucherLine(h, {Line("1001", 1, 100.004), Line("1001", 1, 0), Line("2001", -1, 50), zeroWithQuantity},
                           db_);
  EXPECT_EQ(Rows(db_, "Select RN,KNO,F,MY,NU,OPNO,bz From P0 Where TT='03' Order By RN"),
            "1|1001|1|100|0|102|7;2|2001|-1|50|0|102|7;3|1001|1|0|3|102|7");
  std::vector<CVoucherLine> lines;
  EXPECT_EQ(h.LoadLines("03", "1001", lines, db_), 3);
  EXPECT_EQ(lines[2].MRY, odd);
  EXPECT_EQ(lines[2].OPNO, "102");

  // KNO1 is null while KNO3 and KNO4 are empty strings; both kinds must load as an empty part.
  db_.Execute("Insert Into PM(TT,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,F,MY,NU) "
              "Values('03','1001',1,'m','1001','A',null,'C','','',1,5,0)");
  lines.clear();
  // With true the lines come from PM instead of P0, and account and item fields are joined into
  // one KNO.
  EXPECT_EQ(qvacc::LoadVoucherLines(true, "03", "1001", lines, db_), 1);
  // Each of the five item fields keeps its place, empty or not: 1001, A, nothing, C, nothing,
  // nothing. A skipped empty part would move C to another field.
  EXPECT_EQ(lines[0].KNO, "1001\\A\\\\C\\\\");
}

TEST_F(Vouchers, HeadsAreReadByKeyAndByCondition) {
  WriteBalanced("03", "1002");
  WriteBalanced("03", "1001");
  WriteBalanced("02", "2001");
  CVoucherHead h;
  EXPECT_EQ(qvacc::LoadVoucherHead("03", "1001", h, db_), 1);
  EXPECT_EQ(h.OPP, "102");
  EXPECT_EQ(h.T, "20260310");
  // The head still holds 1001 from the load before. A key that is not found has to reset it, or
  // the caller would go on with the data of another voucher.
  EXPECT_EQ(qvacc::LoadVoucherHead("03", "1009", h, db_), 0);
  EXPECT_EQ(h, CVoucherHead());
  std::vector<CVoucherHead> heads;
  // An empty condition loads every head. The list is appended to and not cleared, so the next call
  // brings it from 3 to 5.
  EXPECT_EQ(qvacc::LoadVoucherHeadList("", heads, db_), 3);
  EXPECT_EQ(qvacc::LoadVoucherHeadList("TT=?", heads, db_, {"03"}), 2);
  ASSERT_EQ(heads.size(), 5u);
  // Heads come sorted by month and then number, not in the order they were written: 02_2001,
  // 03_1001, 03_1002, after which the second load starts again with 03_1001.
  EXPECT_EQ(heads[0].CER + heads[1].CER + heads[2].CER + heads[3].CER, "2001100110021001");
}

// A module keeps rows per voucher under every rule, with two and with four field names.
class VoucherRules : public Vouchers {
 protected:
  // Sets up one voucher, 03_1001, with a row in each of two module tables. FKV is listed for
  // deletion, so its row goes with the voucher; FKR has no usable delete rule, so its row stays
  // and only loses its key.
  void SetUp() override {
    Vouchers::SetUp();
    db_.Execute("Create Table FKV(TT Char(2),CER Char(4),T Char(8),OPP Char(3),MK Char(1),OPN Char(3))");
    OtherModule::extra = {{"CERDIR_UPDATE_CER", "FKV", "TT,CER,T,OPP", ""},
                          {"CERDIR_DELETE", "FKV", "TT,CER", ""},
                          {"CERDIR_DELETE", "FKR", "TT", ""},  // too few names: skipped
                          {"CERDIR_UPDATE_MK", "FKV", "TT,CER,MK", ""},
                          {"CERDIR_UPDATE_MK", "FKR", "TT,CER", ""},
                          {"CERDIR_UPDATE_OPNO", "FKV", "TT,CER,OPN", ""}};
    WriteBalanced("03", "1001");
    db_.Execute("Insert Into FKV(TT,CER,T,OPP) Values('03','1001','20260310','102')");
    db_.Execute("Insert Into FKR(Kind,TT,CER) Values('a','03','1001')");
  }
};

TEST_F(VoucherRules, RenumberingMovesEveryListedRow) {
  // The head carries the new key and values, while the old key is passed separately. As FKV lists
  // four names, its date and maker are taken from the head as well.
  CVoucherHead h = Head("04", "2005");
  h.T = "20260420";
  h.OPP = "105";
  qvacc::RenumberVoucher(h, "03", "1001", db_);
  EXPECT_EQ(Rows(db_, "Select TT,CER,T,OPP From FKV"), "04|2005|20260420|105");
  EXPECT_EQ(Rows(db_, "Select TT,CER From FKR"), "04|2005");  // two names: month and number only
  EXPECT_EQ(Count("Select Count(*) From CerDir Where TT='03' And CER='1001'"), 1);  // the voucher itself stays
}

// The refusals are set up one at a time on the same voucher, and after each of the first two the
// file is compared whole, so a deletion that stopped halfway would show.
TEST_F(VoucherRules, DeletingRemovesTheVoucherAndItsRowsOnlyForItsMakerWhileUnreviewed) {
  const std::string before = Snapshot(db_);
  SignInAs("103");
  EXPECT_EQ(qvacc::DeleteVouchers("03", "1001", db_, true), DeleteVerdict::NotMaker);
  EXPECT_EQ(Snapshot(db_), before);
  // Back to the maker, so that the next refusal can only come from the review.
  SignInAs("102");
  db_.Execute("Update CerDir Set OPN='103',MK='4'");
  const std::string reviewed = Snapshot(db_);
  EXPECT_EQ(qvacc::DeleteVouchers("03", "1001", db_, true), DeleteVerdict::Reviewed);
  EXPECT_EQ(Snapshot(db_), reviewed);
  db_.Execute("Update CerDir Set OPN=Null,MK='0'");  // an older file's empty reviewer
  db_.Execute("Update SysTab Set MM=3");
  EXPECT_EQ(qvacc::DeleteVouchers("03", "1001", db_, true), DeleteVerdict::MonthClosed);
  db_.Execute("Update SysTab Set MM=0");

  // The reviewer is still null here, so this deletion also shows that null counts as not reviewed.
  EXPECT_EQ(qvacc::DeleteVouchers("03", "1001", db_, true), DeleteVerdict::Deleted);
  EXPECT_EQ(Count("Select Count(*) From CerDir"), 0);
  EXPECT_EQ(Count("Select Count(*) From P0 Where CER='1001'"), 0);
  EXPECT_EQ(Count("Select Count(*) From FKV"), 0);
  EXPECT_EQ(Rows(db_, "Select TT,CER From FKR"), "|");  // its link cleared

  // A key without head still loses its lines.
  db_.Execute("Insert Into P0(TT,CER,RN,KNO,F,MY) Values('05','1001',1,'1001',1,3)");
  EXPECT_EQ(qvacc::DeleteVouchers("05", "1001", db_, false), DeleteVerdict::Deleted);
  EXPECT_EQ(Count("Select Count(*) From P0 Where TT='05'"), 0);
}

// One call moves 03_1001 to 04_2001 and writes its new content. The module rows have to follow the
// key, or they would point to a voucher that is gone.
TEST_F(VoucherRules, ReplacingAVoucherMovesItsRowsAndRewritesIt) {
  CVoucherHead h = Head("04", "2001");
  // Counted because the checks inside the callback prove nothing if it is never called.
  int extrasCalled = 0;
  auto extras = [&](const CVoucherHead& head, const std::vector<CVoucherLine>&, CQvDatabase& db) {
    ++extrasCalled;
    // The head is written, the lines not yet.
    EXPECT_EQ(SqlLong(&db, "Select Count(*) From CerDir Where TT=? And CER=?", {head.TT, head.CER}), 1);
    // The callback runs between head and lines, so it can rely on the head being in the file but
    // must take the lines from its argument.
    EXPECT_EQ(SqlLong(&db, "Select Count(*) From P0 Where TT=? And CER=?", {head.TT, head.CER}), 0);
    return true;
  };
  qvacc::StoreResult r = qvacc::StoreVoucher(h, {Line("1001", 1, 7), Line("2001", -1, 7)},
                                             qvacc::VoucherKey{"03", "1001"}, extras, false, db_);
  ASSERT_TRUE(r.Stored()) << r.message;
  EXPECT_EQ(extrasCalled, 1);
  EXPECT_EQ(Rows(db_, "Select TT,CER From CerDir"), "04|2001");
  EXPECT_EQ(Rows(db_, "Select TT,CER,MY From P0 Order By RN"), "04|2001|7;04|2001|7");
  // The date follows the new head, as the rule for FKV names T as its third field.
  EXPECT_EQ(Rows(db_, "Select TT,CER,T From FKV"), "04|2001|20260410");
  EXPECT_EQ(Rows(db_, "Select TT,CER From FKR"), "04|2001");

  // Emptied: the voucher goes with its own rows (listed for deleting), the rows that
  // only follow it lose their key.
  CVoucherHead again = Head("04", "2001");
  // The only line has neither amount nor quantity, so nothing is left to store and the save turns
  // into a deletion of the original.
  r = qvacc::StoreVoucher(again, {Line("1001", 1, 0)}, qvacc::VoucherKey{"04", "2001"}, {}, false, db_);
  EXPECT_EQ(r.outcome, StoreOutcome::Emptied);
  EXPECT_EQ(Count("Select Count(*) From CerDir"), 0);
  EXPECT_EQ(Count("Select Count(*) From P0 Where CER<>''"), 0);
  EXPECT_EQ(Count("Select Count(*) From FKV"), 0);
  EXPECT_EQ(Rows(db_, "Select TT,CER From FKR"), "|");
}

TEST_F(VoucherRules, ARefusedSaveChangesNothing) {
  WriteBalanced("03", "1002");
  // Closes January only, so the cases in March can fail for nothing but their own reason.
  db_.Execute("Update SysTab Set MM=1");
  const std::string before = Snapshot(db_);
  // Old is the voucher being replaced, if there is one. A closed month refuses on either side: the
  // fourth case saves into open March, but its original lies in January. Extras that refuse give
  // no message of their own.
  struct Case {
    const char* month;
    const char* number;
    std::optional<qvacc::VoucherKey> old;
    bool extrasSay;
    StoreOutcome outcome;
    const char* message;
  } cases[] = {
      {"03", "1002", std::nullopt, true, StoreOutcome::NumberTaken, "该凭证号已存在，不能存盘！"},
      {"03", "1002", qvacc::VoucherKey{"03", "1001"}, true, StoreOutcome::NumberTaken, "该凭证号已存在，不能存盘！"},
      {"01", "1005", std::nullopt, true, StoreOutcome::MonthClosed, "本月已作月结，不能再作凭证！"},
      {"03", "1005", qvacc::VoucherKey{"01", "1001"}, true, StoreOutcome::MonthClosed, "本月已作月结，不能再作凭证！"},
      {"13", "1005", std::nullopt, true, StoreOutcome::BadMonth, "月份不合适！"},
      {"03", "1000", std::nullopt, true, StoreOutcome::BadNumber, "凭证号不合适，不能存盘！"},
      {"03", "1005", std::nullopt, false, StoreOutcome::ExtrasRefused, ""},
      {"03", "1005", qvacc::VoucherKey{"03", "1001"}, false, StoreOutcome::ExtrasRefused, ""},
  };
  for (const Case& c : cases) {
    CVoucherHead h = Head(c.month, c.number);
    auto extras = [&](const CVoucherHead&, const std::vector<CVoucherLine>&, CQvDatabase&) { return c.extrasSay; };
    qvacc::StoreResult r = qvacc::StoreVoucher(h, {Line("1001", 1, 1), Line("2001", -1, 1)}, c.old, extras, false, db_);
    EXPECT_EQ(r.outcome, c.outcome) << c.month << "_" << c.number;
    EXPECT_EQ(r.message, c.message);
    // Matters most for the refusing extras: they run after the head is written, so the save has to
    // take that head back.
    EXPECT_EQ(Snapshot(db_), before) << c.month << "_" << c.number;
  }
  // The original reviewed or another operator's: kept with its rows.
  db_.Execute("Update CerDir Set OPN='103',MK='4' Where CER='1001'");
  const std::string reviewed = Snapshot(db_);
  CVoucherHead h = Head("03", "1005");
  // The signed-in operator is still the maker and 1005 is free, so the review of the original
  // alone decides.
  qvacc::StoreResult r = qvacc::StoreVoucher(h, {Line("1001", 1, 1)}, qvacc::VoucherKey{"03", "1001"}, {}, false, db_);
  EXPECT_EQ(r.outcome, StoreOutcome::OriginalLocked);
  EXPECT_EQ(r.message, "原凭证已被复核，不能存盘！");
  EXPECT_EQ(Snapshot(db_), reviewed);
}

TEST_F(Vouchers, ANewHeadIsOfTheSignedInOperatorInsideTheBusinessYear) {
  WriteBalanced("03", "1001");
  CVoucherHead h;
  // A leftover number that must be replaced by the next one of the first class, 1002 after 1001.
  h.CER = "x";
  qvacc::InitNewVoucherHead(h, db_, "20260315");
  EXPECT_EQ(h.T + "|" + h.TT + "|" + h.CER + "|" + h.OPP + "|" + h.MK, "20260315|03|1002|102|0");
  // A date outside 2026 is moved to the nearer end of the year, and the month moves with it:
  // 20250101 becomes 20260101 with month 01, 20270105 becomes 20261231 with month 12.
  qvacc::InitNewVoucherHead(h, db_, "20250101");
  EXPECT_EQ(h.T + "|" + h.TT, "20260101|01");
  qvacc::InitNewVoucherHead(h, db_, "20270105");
  EXPECT_EQ(h.T + "|" + h.TT, "20261231|12");
}

// Another program writes the year file for a second: a voucher saved meanwhile waits for
// it and is written after it.
TEST_F(Vouchers, ASaveWaitsForAnotherProgramWritingTheFile) {
  testfaults::OtherProgram other(db_.GetName());
  // BEGIN IMMEDIATE takes the write lock at once, without waiting for a first write. The answer is
  // awaited, so the lock is surely held before the save starts.
  ASSERT_EQ(other.Run("BEGIN IMMEDIATE"), "ok");
  // Sent without waiting for the answers. Waiting here would let the commit pass before the save,
  // and nothing would be left to wait for.
  other.Send("sleep 1000");
  other.Send("COMMIT");
  CVoucherHead h = Head("03", "1001");
  const qvacc::StoreResult stored =
      qvacc::StoreVoucher(h, {Line("1001", 1, 5), Line("2001", -1, 5)}, std::nullopt, {}, false, db_);
  EXPECT_TRUE(stored.Stored()) << stored.message;
  EXPECT_EQ(Count("Select Count(*) From P0 Where TT='03' And CER='1001'"), 2);
  // Answers arrive in the order the commands were sent: the first belongs to the sleep, the second
  // to the commit.
  EXPECT_EQ(other.Answer(), "ok");
  EXPECT_EQ(other.Answer(), "ok") << "the other program's commit";
}

}  // namespace acctest
