// Accounts: renaming a code into every module's tables, the input rules, multi-dimensional
// sub-accounts.
#include <gtest/gtest.h>

#include <functional>

#include "accounting/exchange_rate.h"
#include "accounting/voucher_rules.h"
#include "accounting/zw_subt.h"
#include "accounting_fixture.h"
#include "foundation/db/scoped_transaction.h"
#include "other_program.h"
#include "stopping_person.h"

namespace acctest {

namespace {

class AccountingAccounts : public AccountingTest {
 protected:
  // Writes the row with plain SQL, past the checks of InsertChecked, so a test can plant the state
  // it needs. CLAS is worked out from the code and not passed in.
  void Add(const std::string& code, const std::string& name = "户", const std::string& fz = "0") {
    db_.Execute("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
                "Values(?,?,?,'0',?,'','0',0,0,'','','','','')",
                {code, name, CQvData::CodeLevel(code), fz});
  }
  CZwSubt Load(const std::string& code) {
    CZwSubt a(CZwSubt::kAccounts);
    // The key has to be set before Load, which finds the row by it. A result other than 1 is
    // reported with the code, but the test goes on with the record as it is.
    a.KNO() = code;
    EXPECT_EQ(a.Load(&db_, 0, false), 1) << code;
    return a;
  }
  // Every column that holds an account code, with its values in order.
  std::string Codes() {
    return Rows(db_, "Select Rtrim(KNO) From Subt Order By KNO") + " / " +
           Rows(db_, "Select Rtrim(KNO) From P0 Order By KNO") + " / " +
           Rows(db_, "Select Rtrim(KNO) From PM Order By KNO") + " / " +
           Rows(db_, "Select Rtrim(KNO),Rtrim(MO),Rtrim(ZO) From AST Order By KNO") + " / " +
           Rows(db_, "Select Rtrim(HO) From WBT Order By HO") + " / " + Rows(db_, "Select Rtrim(KNO) From FKR Order By KNO");
  }
  void Seed() {
    ScopedTransaction trans(db_);
    // 1001-01 is a sub-account of 1001 and must follow its rename; 10011 merely begins with the
    // same digits and must not. Each code gets a row in all six tables, so one table left out of a
    // rename shows up in Codes().
    for (const char* code : {"1001", "1001-01", "10011"}) {
      Add(code);
      db_.Execute("Insert Into P0(KNO,CER) Values(?,'')", {code});
      db_.Execute("Insert Into PM(KNO) Values(?)", {code});
      db_.Execute("Insert Into AST(KNO,MO,ZO) Values(?,?,?)", {code, code, code});
      db_.Execute("Insert Into WBT(WNO,HO) Values('USD',?)", {code});
      db_.Execute("Insert Into FKR(KNO) Values(?)", {code});
    }
    trans.Commit();
  }
};

}  // namespace

TEST_F(AccountingAccounts, RenameReachesEveryReferenceButNotALongerCode) {
  Seed();
  // Modify takes both records: the old one tells which code to look for, the changed copy which
  // code to write.
  CZwSubt old = Load("1001");
  CZwSubt renamed(old);
  renamed.KNO() = "1002";
  ASSERT_TRUE(renamed.Modify(&db_, old, true)) << ui_.LastMessage();
  // The untouched 10011 now comes first, because as text "10011" sorts before "1002" at the fourth
  // character.
  const std::string all = "10011;1002;1002-01";
  EXPECT_EQ(Codes(), all + " / " + all + " / " + all + " / 10011|10011|10011;1002|1002|1002;1002-01|1002-01|1002-01 / " +
                         all + " / " + all);
}

TEST_F(AccountingAccounts, ARenameWhoseModuleStatementFailsRenamesNothing) {
  Seed();
  // The added reference names a table that does not exist, so the rename fails on a module's
  // statement. The equal snapshots then show that the changes to the account and to other tables
  // were undone as well. TearDown empties this static list for the next test.
  OtherModule::extra = {{"SUBT", "NoSuchTable", "KNO", ""}};
  const std::string before = Snapshot(db_);
  CZwSubt old = Load("1001");
  CZwSubt renamed(old);
  renamed.KNO() = "1002";
  EXPECT_FALSE(renamed.Modify(&db_, old, true));
  EXPECT_TRUE(ui_.LastMessage().starts_with("数据库出错，操作没有完成：")) << ui_.LastMessage();
  EXPECT_EQ(Snapshot(db_), before);
}

TEST_F(AccountingAccounts, ReferencesOfADescendantInUseForbidTheDelete) {
  Add("1002");
  Add("1002-01");
  // Only the sub-account is marked as in use, while the delete is asked of its parent: the check
  // has to look at the whole branch. Both rows must still be there afterwards.
  db_.Execute("Update Subt Set OP='x' Where KNO='1002-01'");
  CZwSubt a = Load("1002");
  EXPECT_FALSE(a.DeleteChecked(&db_, true));
  EXPECT_EQ(Rows(db_, "Select Count(*) From Subt Where KNO Like '1002*'"), "2");
}

TEST_F(AccountingAccounts, NamesWithQuotesTabsAndPlaceholdersStayIntact) {
  // Each special character would spoil the name on a different path: quotes in SQL text built by
  // hand, %s in a format string, tab and newline in text split into fields or lines.
  const std::string name = "甲\"%s\t乙\n'丙";
  Add("1001", name);
  Add("1001-01", name);
  CZwSubt old = Load("1001");
  CZwSubt renamed(old);
  renamed.KNO() = "1003";
  ASSERT_TRUE(renamed.Modify(&db_, old, true)) << ui_.LastMessage();
  EXPECT_EQ(Rows(db_, "Select Rtrim(NA) From Subt Order By KNO"), name + ";" + name);
  // Copied into another year file as they are.
  CQvDatabase target;
  // The target must be a year file without accounts, as copying accounts into a file that has some
  // is refused. The copy runs after the rename, so the codes expected there are 1003 and 1003-01.
  MakeYearFile(*app_, target, Path("2027.bmd"), 2027);
  CZwDataType().CopyToYearFile(0, 0, db_, target, nullptr);
  EXPECT_EQ(Rows(target, "Select Rtrim(KNO),Rtrim(NA) From Subt Order By KNO"),
            "1003|" + name + ";1003-01|" + name);
}

TEST_F(AccountingAccounts, FieldRulesRefuseBeforeAnyWrite) {
  struct Case {
    const char* what;
    std::string code, name;
    int level, width;
    const char* message;
  };
  // Each case breaks one rule and keeps the others, so the start of the message tells which rule
  // refused it. 元 counts as two bytes: 29 + 2 = 31 is one too many, while 28 + 2 = 30 passes
  // below.
  const Case cases[] = {
      {"31-byte name", "2001", std::string(29, 'n') + "元", 1, 0, "账户名称 ：“"},
      {"26-byte code", std::string(26, '1'), "名", 1, 0, "账户代码 ：“"},
      {"level 14", "2002", "名", 14, 0, "级次 ：“14”不合适！"},
      {"level 0", "2003", "名", 0, 0, "级次 ："},
      {"width 100", "2004", "名", 1, 100, "多栏式子目栏的栏宽 ：“100”不合适！"},
  };
  for (const Case& c : cases) {
    ui_.Clear();
    CZwSubt a(CZwSubt::kAccounts);
    a.KNO() = c.code;
    a.NA() = c.name;
    a.CLAS() = c.level;
    a.DLW() = c.width;
    a.OP() = "0";
    a.FZ() = "0";
    EXPECT_FALSE(a.InsertChecked(&db_, true)) << c.what;
    EXPECT_TRUE(ui_.LastMessage().starts_with(c.message)) << c.what << ": " << ui_.LastMessage();
  }
  // No refused case may have left a row behind. The insert that succeeds comes after this count,
  // or the count would be 1.
  EXPECT_EQ(Rows(db_, "Select Count(*) From Subt"), "0");
  // The longest allowed pass.
  CZwSubt a(CZwSubt::kAccounts);
  a.KNO() = std::string(25, '1');
  a.NA() = std::string(28, 'n') + "元";
  a.CLAS() = 1;
  a.DLW() = 99;
  EXPECT_TRUE(a.InsertChecked(&db_, true)) << ui_.LastMessage();
}

TEST_F(AccountingAccounts, QuantitiesStayOnlyOnAccountsWithoutSubAccounts) {
  Add("1001");
  Add("1001-01");
  Add("1002");
  // 1001 is selected but has a sub-account, so it keeps FZ 0; 1001-01 could take the value but is
  // not selected; 1002 is both selected and without sub-accounts, and alone changes to 1.
  std::vector<CQvData> selection = {Load("1001"), Load("1002")};
  CZwSubt mask(CZwSubt::kAccounts), values(CZwSubt::kAccounts);
  mask.FZ() = "1";
  values.FZ() = "1";
  Load("1001").ModifySelection(&db_, mask, values, selection);
  EXPECT_EQ(Rows(db_, "Select Rtrim(KNO),FZ From Subt Order By KNO"), "1001|0;1001-01|0;1002|1");
}

TEST_F(AccountingAccounts, MultiDimensionalSwitchIsWholeOrNothing) {
  Add("1001");
  Add("1002");
  // One ledger line with an empty CER is already enough to count as a balance and block the
  // switch.
  db_.Execute("Insert Into P0(KNO,CER) Values('1001','')");
  CZwSubt a = Load("1001");
  a.K(0) = "3";
  // A second field is changed too, so the equal snapshots prove that neither K0 nor DLF reached
  // the file when the switch was refused.
  a.DLF() = -1;
  const std::string before = Snapshot(db_);
  EXPECT_FALSE(a.EnableMultiDim(&db_));
  EXPECT_EQ(ui_.OnlyMessage(), "对应会计科目已有余额或发生额！");
  EXPECT_EQ(Snapshot(db_), before);

  ui_.Clear();
  CZwSubt b = Load("1002");
  // Groups 3 and 9 go into the first and the last place, with the places between left empty. A
  // successful switch also turns OP from '0' into 'a'.
  b.K(0) = "3";
  b.K(4) = "9";
  ASSERT_TRUE(b.EnableMultiDim(&db_));
  EXPECT_EQ(Rows(db_, "Select OP,K0,K4 From Subt Where KNO='1002'"), "a|3|9");
  CZwSubt listed;
  std::vector<CZwSubt> accounts;
  EXPECT_EQ(listed.ListMultiDimAccounts(&db_, accounts), 1);
  // The array is indexed by the group's digit and not by its place in K: K0=3 and K4=9 set used[3]
  // and used[9], while used[0] stays false.
  std::array<bool, 10> used{};
  listed.ListUsedGroups(&db_, used);
  EXPECT_TRUE(used[3] && used[9] && !used[0]);

  // This posting has two uses: it stops the account from being switched back, and it is what
  // DeriveFromPostings reads next. The 3 at the start of KNO0 '301' becomes K(0); no second group
  // is posted, so K(1) is empty.
  db_.Execute("Insert Into PM(KNO,KNO0) Values('1002','301')");
  EXPECT_FALSE(b.DisableMultiDim(&db_));
  EXPECT_EQ(ui_.LastMessage(), "此科目已有余额或发生额！");
  CZwSubt derived;
  derived.DeriveFromPostings(&db_);
  EXPECT_EQ(derived.KNO() + "/" + derived.K(0) + "/" + derived.K(1), "1002/3/");
  // With a second account posted, the code (1001 against 1002) and the first group (4 against 3)
  // no longer agree, and a field whose values differ comes back as "=".
  db_.Execute("Insert Into PM(KNO,KNO0) Values('1001','401')");
  derived.DeriveFromPostings(&db_);
  EXPECT_EQ(derived.KNO() + "/" + derived.K(0), "=/=");
}

TEST_F(AccountingAccounts, GroupNamesFallBackToTheirDigits) {
  std::vector<std::string> names;
  qvacc::LoadSubAccountGroupNames(names, &db_);
  EXPECT_EQ(names, (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9单位"}));
  // The stored name is put behind the digit, so the row with CsN=2 turns "2" into "2项目". The names
  // are loaded again because the vector holds what was read before the insert.
  db_.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9011,2,'项目','')");
  qvacc::LoadSubAccountGroupNames(names, &db_);
  EXPECT_EQ(names[2], "2项目");
}

// Account reads that raise their error again keep what ended them: a wait for another
// program that the person stopped stays his choice (IsCancelled) for the boundary that
// tells it, never an error of the database.
TEST_F(AccountingAccounts, AStoppedReadIsRaisedAgainAsStopped) {
  // The account has to be written before the other program takes its lock, since this insert would
  // have to wait as well.
  Add("1001", "现金", "2");
  const struct {
    const char* what;
    std::function<void()> read;
  } cases[] = {
      {"exchange rate", [this] { (void)qvacc::LookupExchangeRate("20260105", "1001", db_, 1); }},
      {"account count",
       [this] {
         CZwSubt account(CZwSubt::kAccounts);
         (void)qvacc::CountAccounts("1001", account, db_);
       }},
  };
  testfaults::OtherProgram other(Path("2026.bmd"));
  // The exclusive transaction keeps the file locked during both reads, so each has to wait until
  // the person stops it.
  ASSERT_EQ(other.Run("BEGIN EXCLUSIVE"), "ok");
  testfaults::StoppingPerson person;
  for (const auto& c : cases) {
    // Stays false when a read returns normally or raises an error that is not a cancellation, so
    // both of these fail the check. An exception of another type is not caught here.
    bool stopped = false;
    try {
      c.read();
    } catch (const CQvDbException& e) {
      stopped = e.IsCancelled();
    }
    EXPECT_TRUE(stopped) << c.what;
  }
  // One stop per read: a read that ended without waiting would make the count fall short.
  EXPECT_EQ(person.Stops(), 2);
}

}  // namespace acctest
