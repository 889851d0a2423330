// Bank accounts: codes, the checks of a write, the one basic account per unit, renames
// carried into the slips, the filtered list and the entry form's rules.

#include <gtest/gtest.h>

#include "foundation/db/db_exception.h"
#include "foundation/db/sql_value.h"
#include "treasury/bank_account_form.h"
#include "treasury/bank_account_record.h"
#include "treasury_fixture.h"

namespace trtest {
namespace {

// Tests change the fixture's database through CBankAccountRecord or the entry form's functions,
// then read YsBank and YsMoney back as text. The fixture starts with two accounts: 0001, a fiscal
// one without a unit, and 0002, the basic account of unit 9101. A refusal is checked by the
// message collected in ui_ and, where rows could have changed, by comparing them with their state
// before. Later steps of a test use the rows left by earlier ones, so their order matters.
class BankAccountTest : public TreasuryTest {
 protected:
  // Builds a record in memory; nothing is stored until Insert. The payment method is 1, unlike the
  // 2 of account 0002, so a filter by method can tell them apart.
  CBankAccountRecord Account(const std::string& code, int kind, const std::string& unit, const std::string& nature) {
    CBankAccountRecord a;
    a.KNO = code;
    a.jb = kind;
    a.Fs = 1;
    a.DNO = unit;
    a.NA = nature;
    a.BkNa = "工商银行";
    a.T0 = "20260101";
    return a;
  }
  // Gives the whole table as one text, rows split by ";" and columns by "|", as in
  // "0001||2|0;0007|9101|1|2". The order by code makes two readings comparable.
  std::string Bank() { return Rows("Select KNO,DNO,jb,Fs From YsBank Order By KNO"); }
  // Keeps the order in which QueryFiltered returns the rows and puts a space after each code, so a
  // result reads "0002 0003 " and an empty list gives "".
  std::string Codes(const CBankAccountRecord& filter, bool inUse = false, bool closed = false) {
    std::vector<CBankAccountRecord> rows;
    CBankAccountRecord::QueryFiltered(filter, inUse, closed, rows, db_);
    std::string out;
    for (const CBankAccountRecord& r : rows) out += r.KNO + " ";
    return out;
  }
};

// The next code is the highest numeric one plus one, padded to four digits. Gaps are not filled:
// with 0001, 0002 and 0009 the result is 0010, not 0003.
TEST_F(BankAccountTest, NextCodeCountsNumericCodes) {
  EXPECT_EQ(CBankAccountRecord::NextCode(db_), "0003");
  db_.Execute("Insert Into YsBank(KNO,jb) Values('0009','3')");
  // As text "AB" sorts after "0009", so picking the greatest text would end on a code that cannot
  // be counted up.
  db_.Execute("Insert Into YsBank(KNO,jb) Values('AB','3')");
  EXPECT_EQ(CBankAccountRecord::NextCode(db_), "0010");
  db_.Execute("Delete From YsBank");
  EXPECT_EQ(CBankAccountRecord::NextCode(db_), "0001");
}

TEST_F(BankAccountTest, WritesAreCheckedInsideTheirTransaction) {
  // 101 is a free lowest-level account. 102 gets a child, 102-01, and so may not be used itself.
  db_.Execute("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
              "Values('101','国库存款','1','0','0','','0',1,0,'','','','','')");
  db_.Execute("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
              "Values('102','有下级','1','0','0','','0',1,0,'','','','','')");
  db_.Execute("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
              "Values('102-01','下级','2','0','0','','0',1,0,'','','','','')");
  // Each case breaks one rule: a code in use, a unit that is missing or has units below it, then
  // an accounting account that is missing, not lowest-level or taken. Kind 0 is checked by its
  // unit, kind 2 by its accounting account.
  struct Case {
    const char* code;
    int kind;
    const char* unit;
    const char* account;
    const char* refusal;
  } cases[] = {
      {"0002", 3, "", "", "该代码已被使用！"},
      {"0005", 0, "9199", "", "所属单位不存在！"},
      {"0005", 0, "91", "", "不是末级预算单位！"},
      {"0005", 2, "", "109", "对应会计科目不存在！"},
      {"0005", 2, "", "102", "对应会计科目非最低级！"},
      {"0005", 2, "", "501", "对应会计科目已作它用！"},
  };
  // Read once before the loop, so a row left by any refused insert would also show in the cases
  // after it.
  const std::string before = Bank();
  for (const Case& c : cases) {
    ui_.Clear();
    CBankAccountRecord a = Account(c.code, c.kind, c.unit, "经费");
    a.KKO = c.account;
    EXPECT_FALSE(a.Insert(db_)) << c.refusal;
    EXPECT_EQ(ui_.OnlyMessage(), c.refusal);
    EXPECT_EQ(Bank(), before);
  }
  // The code and kind of the refused cases pass once the account is 101, so those refusals came
  // from the account and did not use up code 0005.
  CBankAccountRecord fiscal = Account("0005", 2, "", "财政专户");
  fiscal.KKO = "101";
  EXPECT_TRUE(fiscal.Insert(db_));
  EXPECT_EQ(Rows("Select KKO From YsBank Where KNO='0005'"), "101");
}

// The insert is not refused: 0002 drops from kind 1 to kind 0 in favour of 0003, which keeps one
// basic account per unit and leaves LoadBasicAccount a single answer.
TEST_F(BankAccountTest, ASecondBasicAccountDemotesTheOlderOne) {
  ASSERT_TRUE(Account("0003", CBankAccountRecord::kUnitBasic, "9101", "专项").Insert(db_));
  EXPECT_EQ(Rows("Select KNO,jb From YsBank Where DNO='9101' Order By KNO"), "0002|0;0003|1");
  CBankAccountRecord basic;
  ASSERT_TRUE(basic.LoadBasicAccount("9101", db_));
  EXPECT_EQ(basic.KNO, "0003");
}

TEST_F(BankAccountTest, ARenameMovesTheSlipsWithTheAccountOrNothingAtAll) {
  // 0002 stands once in MNO0 and once in MNO1, so a rename that followed one column alone would be
  // noticed.
  AddSlipLine("20260315", "0002", "0001");
  AddSlipLine("20260316", "0001", "0002");
  CBankAccountRecord a;
  ASSERT_TRUE(a.LoadByCode("0002", db_));
  // The record now carries the new code, so the old one has to be passed to Update separately.
  a.KNO = "0007";
  // A failure while the slips follow takes the whole rename back.
  db_.ExecNative("CREATE TRIGGER refuse BEFORE UPDATE OF MNO1 ON YsMoney BEGIN SELECT RAISE(ABORT,'disk'); END");
  // A database failure comes out as an exception; a broken rule, as further down, gives false and
  // a message.
  EXPECT_THROW((void)a.Update("0002", db_), CQvDbException);
  EXPECT_EQ(Rows("Select MNO0,MNO1 From YsMoney Order By T"), "0002|0001;0001|0002");
  EXPECT_EQ(Rows("Select Count(*) From YsBank Where KNO='0002'"), "1");
  // While the trigger exists, an update of MNO1 aborts, so it must go before the same record is
  // tried again.
  db_.ExecNative("DROP TRIGGER refuse");

  EXPECT_TRUE(a.Update("0002", db_));
  EXPECT_EQ(Rows("Select MNO0,MNO1 From YsMoney Order By T"), "0007|0001;0001|0007");
  EXPECT_EQ(Bank(), "0001||2|0;0007|9101|1|2");

  // Renaming onto an existing code changes nothing.
  a.KNO = "0001";
  // By now the stored code is 0007, so that is the old code to pass.
  EXPECT_FALSE(a.Update("0007", db_));
  EXPECT_EQ(ui_.LastMessage(), "该代码已被使用！");
  EXPECT_EQ(Bank(), "0001||2|0;0007|9101|1|2");
}

TEST_F(BankAccountTest, AnAccountNamedBySlipsCannotBeDeleted) {
  // 0002 stands in MNO1 here, so the check before a deletion has to look at the receiving side of
  // a slip too.
  AddSlipLine("20260315", "0001", "0002");
  EXPECT_FALSE(CBankAccountRecord::Delete("0002", db_));
  EXPECT_EQ(ui_.OnlyMessage(), "账户0002在拨款单中被引用！");
  EXPECT_EQ(Rows("Select Count(*) From YsBank"), "2");
  db_.Execute("Delete From YsMoney");
  EXPECT_TRUE(CBankAccountRecord::Delete("0002", db_));
  EXPECT_EQ(Bank(), "0001||2|0");
}

TEST_F(BankAccountTest, TheFilteredListKeepsItsOrderAndTakesTypedTextsLiterally) {
  AddItems(db_, {{"9102", "二级单位"}});
  // The natures of 0003 and 0006 hold characters with a meaning in SQL or in patterns: %, *, a
  // quote, brackets and ?.
  ASSERT_TRUE(Account("0003", CBankAccountRecord::kUnitGeneral, "9101", "50%*经费").Insert(db_));
  ASSERT_TRUE(Account("0004", CBankAccountRecord::kTemporary, "", "临时").Insert(db_));
  ASSERT_TRUE(Account("0005", CBankAccountRecord::kCommon, "", "公用").Insert(db_));
  ASSERT_TRUE(Account("0006", CBankAccountRecord::kUnitBasic, "9102", "it's\t[a]?").Insert(db_));
  CBankAccountRecord filter;
  // -1 stands for any kind, and in Fs for any method; 0 would be a real value.
  filter.jb = -1;
  filter.Fs = -1;
  EXPECT_EQ(Codes(filter), "0001 0005 0002 0003 0006 0004 ") << "fiscal, common, units (basic first), temporary";
  filter.DNO = "9101";
  EXPECT_EQ(Codes(filter), "0001 0005 0002 0003 0006 0004 ") << "any kind: the unit does not apply";
  // 10 asks for the units' accounts, general and basic together, and now the unit counts: 0006 is
  // left out because it belongs to 9102.
  filter.jb = 10;
  EXPECT_EQ(Codes(filter), "0002 0003 ");
  filter.jb = 10;
  filter.DNO.clear();
  // The inserted accounts have method 1, so 0002 with its method 2 is the one left.
  filter.Fs = 2;
  EXPECT_EQ(Codes(filter), "0002 ");
  // Texts match anywhere in the nature and stand for themselves. As a wildcard, "%" would list all
  // six accounts; taken literally it finds 0003, whose nature is "50%*经费".
  struct TextCase {
    const char* nature;
    const char* codes;
  } texts[] = {{"%*", "0003 "}, {"*", "0003 "}, {"'s\t[a]?", "0006 "}, {"?", "0006 "}, {"%", "0003 "}};
  for (const TextCase& t : texts) {
    CBankAccountRecord byText;
    byText.jb = -1;
    byText.Fs = -1;
    byText.NA = t.nature;
    EXPECT_EQ(Codes(byText), t.codes) << t.nature;
  }
  EXPECT_EQ(Rows("Select Na From YsBank Where KNO='0006'"), "it's\t[a]?") << "stored as typed";
  db_.Execute("Update YsBank Set T1='20261130' Where KNO='0004'");
  CBankAccountRecord any;
  any.jb = -1;
  any.Fs = -1;
  EXPECT_EQ(Codes(any, false, true), "0004 ");
  // With both flags set, being in use wins: 0004, which has a closing date, is left out.
  EXPECT_EQ(Codes(any, true, true), "0001 0005 0002 0003 0006 ");
}

TEST_F(BankAccountTest, OverLongTextsAreRefusedByTheirByteWidths) {
  CBankAccountRecord a = Account("0003", CBankAccountRecord::kCommon, "", std::string(40, 'x') + std::string(21, 'y'));
  a.NA = "";
  // The width rule counts a Chinese character as two bytes, so 41 make 82. The string itself holds
  // three bytes for each, which is why cutting one off below takes 3.
  for (int i = 0; i < 41; ++i) a.NA += "款";  // 82 bytes
  EXPECT_FALSE(a.Insert(db_));
  EXPECT_EQ(ui_.OnlyMessage(), "资金性质不能超过80个字节！");
  a.NA.resize(a.NA.size() - 3);  // 80 bytes
  EXPECT_TRUE(a.Insert(db_));
}

// Entries name each account's holder; an account kept without one, the nature of its funds.
TEST_F(BankAccountTest, TheChoosersListTheUnitsAccounts) {
  // The call sets this to the position of the unit's basic account in the returned list.
  int basic = -1;
  EXPECT_EQ(CBankAccountRecord::UnitAccountEntries("9101", db_, basic), (std::vector<std::string>{"0002 本级单位"}));
  EXPECT_EQ(basic, 0);
  ASSERT_TRUE(Account("0003", CBankAccountRecord::kCommon, "", "公用").Insert(db_));
  ASSERT_TRUE(Account("0004", CBankAccountRecord::kUnitBasic, "9101", "新基本").Insert(db_));
  EXPECT_EQ(CBankAccountRecord::UnitAccountEntries("9101", db_, basic),
            (std::vector<std::string>{"0002 本级单位", "0003 公用", "0004 新基本"}));
  // Inserting 0004 as basic demoted 0002, so the position moves from 0 to 2. The common account
  // 0003 is offered to the unit as well.
  EXPECT_EQ(basic, 2);
  (void)CBankAccountRecord::UnitAccountEntries("92001", db_, basic);
  // The variable held 2 from the call before, so the 0 is written by this call. A caller cannot
  // tell it from a basic account in first place.
  EXPECT_EQ(basic, 0) << "a unit without a basic account";
  EXPECT_EQ(CBankAccountRecord::FiscalAccountEntries(db_), (std::vector<std::string>{"0001 财政局"}));
  // The bank's name is listed once though both inserted accounts carry it.
  EXPECT_EQ(CBankAccountRecord::ListBankNames(db_), (std::vector<std::string>{"工商银行"}));
}

TEST_F(BankAccountTest, TheEntryFormChecksInOrderAndPreparesTheRecord) {
  qvtreasury::BankAccountEntry entry;
  ASSERT_TRUE(qvtreasury::StartBankAccountEntry(true, "", db_, entry));
  EXPECT_EQ(entry.account.KNO, "0003");
  // Each row has one fault, and focus names the control that should be corrected. "2026013" is a
  // digit short, 20260131 lies before the opening date, 20270101 lies after the year 2026 given to
  // the save, and "2" becomes 0002, which exists.
  struct Case {
    const char* code;
    const char* nature;
    const char* open;
    const char* close;
    int kind;
    int method;
    const char* message;
    int focus;
  } cases[] = {
      {"", "经费", "20260101", "", 0, 1, "代码不能为空！", qvtreasury::kCodeEdit},
      {"7", "", "20260101", "", 0, 1, "资金不能为空！", qvtreasury::kNatureCombo},
      {"7", "经费", "2026013", "", 0, 1, "开户时间不正确！", qvtreasury::kOpenDateEdit},
      {"7", "经费", "20260201", "20260131", 0, 1, "销户时间不正确！", qvtreasury::kCloseDateEdit},
      {"7", "经费", "20270101", "", 0, 1, "开户时间不正确！", qvtreasury::kOpenDateEdit},
      {"7", "经费", "20260101", "", -1, 1, "应选择账户类别！", qvtreasury::kKindCombo},
      {"7", "经费", "20260101", "", 0, -1, "未选择受款方式！", qvtreasury::kMethodCombo},
      {"2", "经费", "20260101", "", 0, 1, "该代码已被使用！", qvtreasury::kCodeEdit},
  };
  for (const Case& c : cases) {
    ui_.Clear();
    qvtreasury::BankAccountEntry e;
    e.account.KNO = c.code;
    e.account.NA = c.nature;
    e.account.T0 = c.open;
    e.account.T1 = c.close;
    // The form shows unit codes without the leading 91, so 101 is stored as 9101.
    e.unitCode = "101";
    e.kindIndex = c.kind;
    e.methodIndex = c.method;
    const qvtreasury::BankFormResult r = qvtreasury::SaveBankAccountEntry(e, true, "", 2026, db_);
    EXPECT_FALSE(r.saved) << c.message;
    EXPECT_EQ(r.focus, c.focus) << c.message;
    EXPECT_EQ(ui_.OnlyMessage(), c.message);
  }
  // "7" is saved as "0007"; a unit account stores no accounting account.
  qvtreasury::BankAccountEntry unitAccount;
  unitAccount.account.KNO = "7";
  unitAccount.account.NA = "经费";
  unitAccount.account.T0 = "20260101";
  // 501 is refused for a fiscal account as already taken; for a unit account it is dropped, so the
  // save succeeds with an empty KKO.
  unitAccount.account.KKO = "501";
  unitAccount.unitCode = "101";
  unitAccount.kindIndex = 0;
  unitAccount.methodIndex = 3;
  EXPECT_TRUE(qvtreasury::SaveBankAccountEntry(unitAccount, true, "", 2026, db_).saved);
  EXPECT_EQ(Rows("Select KNO,DNO,KKO,Fs From YsBank Where KNO='0007'"), "0007|9101||3");
  // A fiscal account has payment method 0 and no unit.
  qvtreasury::BankAccountEntry modified;
  // Loading turns the stored 9101 back into the form's 101.
  ASSERT_TRUE(qvtreasury::StartBankAccountEntry(false, "0007", db_, modified));
  EXPECT_EQ(modified.unitCode, "101");
  modified.kindIndex = 4;
  // Kind 4 belongs to no unit, so the unit is cleared. The method chosen before, 3, stays and is
  // stored.
  qvtreasury::ApplyKindToEntry(modified);
  EXPECT_EQ(modified.unitCode, "");
  EXPECT_TRUE(qvtreasury::SaveBankAccountEntry(modified, false, "0007", 2026, db_).saved);
  EXPECT_EQ(Rows("Select KNO,DNO,jb,Fs From YsBank Where KNO='0007'"), "0007||4|3");
}

TEST_F(BankAccountTest, TheFilterFormsCheckBoxesExcludeEachOther) {
  qvtreasury::BankFilterEntry e;
  e.inUse = true;
  e.closed = true;  // 已销户 clicked while 在使用 was checked
  // The last two arguments are the states before the click. With both boxes checked, the one that
  // was checked before is cleared.
  qvtreasury::ApplyFilterChange(e, true, false);
  EXPECT_FALSE(e.inUse);
  EXPECT_TRUE(e.closed);
  e.inUse = true;  // 在使用 clicked while 已销户 was checked
  qvtreasury::ApplyFilterChange(e, false, true);
  EXPECT_TRUE(e.inUse);
  EXPECT_FALSE(e.closed);

  CBankAccountRecord filter;  // a fresh file: kind 0, method 0
  // List position 0 means any, so values are shifted by one: kind 0 is at position 1, and position
  // 0 goes back to -1.
  qvtreasury::BankFilterEntry fresh = qvtreasury::FilterEntryFrom(filter, false, false);
  EXPECT_EQ(fresh.kindIndex, 1);
  EXPECT_EQ(fresh.methodIndex, 1);
  fresh.kindIndex = 0;
  fresh.methodIndex = 0;
  fresh.unitCode = "101";
  // Starting from true shows that FilterFromEntry writes the flag even when its box is clear.
  bool inUse = true, closed = true;
  qvtreasury::FilterFromEntry(fresh, filter, inUse, closed);
  EXPECT_EQ(filter.jb, -1);
  EXPECT_EQ(filter.Fs, -1);
  EXPECT_EQ(filter.DNO, "9101");
  EXPECT_FALSE(inUse);
}

}  // namespace
}  // namespace trtest
