// Voucher classes and numbers, and the voucher value records.
#include <gtest/gtest.h>

#include "accounting/voucher_class.h"
#include "accounting/voucher_records.h"
#include "accounting_fixture.h"

namespace acctest {

namespace {

// Exercises voucher classes and the numbers built on them, then the comparison of voucher records.
// The fixture stores two classes, 记 and 收, and the tests normalize typed numbers, look classes up,
// add them and rename them, reading the tables back after each change. Adding depends on no
// vouchers being stored, while renaming has to carry existing numbers along.
class AccountingClasses : public AccountingTest {
 protected:
  void SetUp() override {
    AccountingTest::SetUp();
    ASSERT_TRUE(qvacc::AddVoucherClass({"记", "记账"}, db_));
    ASSERT_TRUE(qvacc::AddVoucherClass({"收", "收款"}, db_));
  }
  // Takes its argument by value because NormalizeVoucherNumber rewrites the number in place. A
  // refusal shows as "|message", since the number comes back empty.
  std::string Normal(std::string number) {
    std::string message = qvacc::NormalizeVoucherNumber(number, db_);
    return number + (message.empty() ? "" : "|" + message);
  }
};

}  // namespace

// Behind a class code the serial has two digits: 记5 is padded to 记05, and 记12345 keeps its last
// two as 记45. A missing, zero, negative or non-numeric serial becomes 01, and twenty nines still
// give 99. A text without a known class is refused.
TEST_F(AccountingClasses, TypedNumbersTakeTheirStoredForm) {
  const std::pair<const char*, const char*> cases[] = {
      {"记5", "记05"},   {"记0", "记01"},  {"记x", "记01"},   {"记12345", "记45"}, {"记-3", "记01"},
      {"收 7", "收07"},  {"记007", "记07"}, {"记99999999999999999999", "记99"},
      {"转3", "|未录入有效分类号！"}, {"记", "记01"}, {"", "|未录入有效分类号！"}, {"1", "|未录入有效分类号！"},
      {"'1", "|未录入有效分类号！"},  {"*1", "|未录入有效分类号！"}};
  for (const auto& [typed, stored] : cases) EXPECT_EQ(Normal(typed), stored) << typed;
  EXPECT_EQ(qvacc::FindVoucherClassOfNumber("收12", db_), "收");
  EXPECT_EQ(qvacc::FindVoucherClassOfNumber("转12", db_), "");
  // By Unicode code point 收 would come first, so this also pins the sort order.
  EXPECT_EQ(qvacc::GetVoucherClassOrDefault("转", db_), "记");  // first in GBK order
  EXPECT_EQ(qvacc::GetVoucherClassName("记", db_), "记账");
}

// Without a class code all four places belong to the serial: 7 is padded to 0007, and 123456 keeps
// 3456.
TEST_F(AccountingClasses, WithoutClassesANumberIsASerial) {
  db_.Execute("Delete From CerCls");
  EXPECT_EQ(Normal("7"), "0007");
  EXPECT_EQ(Normal("123456"), "3456");
  EXPECT_EQ(qvacc::GetVoucherClassOrDefault("记", db_), "");
}

// Codes that are wildcards in a Like pattern must be compared literally, or ? would claim A001. A
// quote must be handled as an ordinary code.
TEST_F(AccountingClasses, PatternCharactersInCodesNeverMatchOthers) {
  db_.Execute("Insert Into CerCls(CNO,NA) Values('?','问')");
  db_.Execute("Insert Into CerCls(CNO,NA) Values('*','星')");
  EXPECT_EQ(qvacc::FindVoucherClassOfNumber("A001", db_), "");
  EXPECT_EQ(qvacc::FindVoucherClassOfNumber("*001", db_), "*");
  CCodeNamePair pair;
  EXPECT_FALSE(qvacc::LoadVoucherClass("'", pair, db_));
  // The code asked for stays in the pair even though no class was found.
  EXPECT_EQ(pair.code, "'");
}

TEST_F(AccountingClasses, AddingIsRefusedForADoubleOrOnceVouchersExist) {
  const std::string before = Rows(db_, "Select CNO,NA From CerCls Order By CNO");
  EXPECT_FALSE(qvacc::AddVoucherClass({"记", "又一个"}, db_));
  db_.Execute("Insert Into CerDir(TT,CER) Values('01','记01')");
  EXPECT_FALSE(qvacc::AddVoucherClass({"付", "付款"}, db_));
  EXPECT_EQ(Rows(db_, "Select CNO,NA From CerCls Order By CNO"), before);
  std::vector<CCodeNamePair> pairs;
  EXPECT_EQ(qvacc::LoadVoucherClasses(pairs, db_), 2);
  EXPECT_EQ(qvacc::FindCodeNamePairIndex("收", pairs), 1);
  // An unknown code also gives 0, the index of the first pair, so 0 alone does not prove a match.
  EXPECT_EQ(qvacc::FindCodeNamePairIndex("付", pairs), 0);
}

// A renamed class must take its numbers along in CerDir, P0, PM and FKR, while numbers of other
// classes stay.
TEST_F(AccountingClasses, ANewCodeFollowsEveryVoucherNumber) {
  const char* const rows[] = {
      "Insert Into CerDir(TT,CER) Values('01','记01')", "Insert Into CerDir(TT,CER) Values('01','收01')",
      "Insert Into P0(TT,CER,KNO) Values('01','记01','1001')", "Insert Into PM(TT,CER,KNO) Values('01','记01','1001')",
      "Insert Into FKR(Kind,TT,CER,TT2,CER2) Values('a','01','记01','01','记01')",
      "Insert Into FKR(Kind,TT,CER,TT2,CER2) Values('b','01','收01','01','记02')"};
  for (const char* r : rows) db_.Execute(r);
  ASSERT_TRUE(qvacc::RenameVoucherClass("记", {"现", "现金"}, db_));
  EXPECT_EQ(Rows(db_, "Select CER From CerDir Order By CER"), "收01;现01");
  EXPECT_EQ(Rows(db_, "Select CER From P0"), "现01");
  EXPECT_EQ(Rows(db_, "Select CER From PM"), "现01");
  // The second rule entry holds only for the rows of kind b.
  EXPECT_EQ(Rows(db_, "Select Kind,CER,CER2 From FKR Order By Kind"), "a|现01|记01;b|收01|现02");
  EXPECT_EQ(Rows(db_, "Select CNO,NA From CerCls Order By CNO"), "收|收款;现|现金");

  // A change of name alone rewrites no number.
  const std::string numbers = Snapshot(db_);
  ASSERT_TRUE(qvacc::RenameVoucherClass("现", {"现", "现金日记"}, db_));
  EXPECT_EQ(qvacc::GetVoucherClassName("现", db_), "现金日记");
  // Puts the old name back, so the snapshot can only differ if the renaming touched something
  // besides the name.
  db_.Execute("Update CerCls Set NA='现金' Where CNO='现'");
  EXPECT_EQ(Snapshot(db_), numbers);

  // Refused: an existing code, an unknown class, a code of another length while the
  // class numbers vouchers; nothing changes.
  EXPECT_FALSE(qvacc::RenameVoucherClass("现", {"收", "重"}, db_));
  EXPECT_FALSE(qvacc::RenameVoucherClass("付", {"转", "转账"}, db_));
  // X is one byte where 现 takes two in GBK, so numbers would change length.
  EXPECT_FALSE(qvacc::RenameVoucherClass("现", {"X", "短"}, db_));
  EXPECT_EQ(Snapshot(db_), numbers);
}

// Text fields compare exactly, with case. Amounts compare with a tolerance: a difference of
// 0.0000004 is ignored, while 0.00001 counts, for MY and NU alike.
TEST(AccountingVoucherRecords, EqualityFollowsTheStoredForms) {
  CVoucherHead a, b;
  EXPECT_EQ(a.MK + a.LY + a.bz, "000");
  EXPECT_FALSE(a != b);
  b.PN = 1;
  EXPECT_TRUE(a != b);
  b = a;
  a.CER = "a001";
  b.CER = "A001";
  EXPECT_TRUE(a != b);

  CVoucherLine x, y;
  x.MY = 12.5;
  y.MY = 12.5000004;
  EXPECT_FALSE(x != y);
  y.MY = 12.50001;
  EXPECT_TRUE(x != y);
  y = x;
  y.NU = 1e-5;
  EXPECT_TRUE(x != y);
  y.Clear();
  EXPECT_EQ(y.F, 0);
}

}  // namespace acctest
