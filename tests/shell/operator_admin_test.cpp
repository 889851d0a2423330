/*
 * Checks the administration of operators on a year database: OPR holds the operators, PWR their
 * rights, and VOUCHER rows refer to them. CheckOperatorChange refuses bad input without writing,
 * and SaveOperatorChange then applies a change that passed. Deleting, granting rights and changing
 * passwords are separate calls. The tests look at both the tables and the operation log, because a
 * change that succeeds leaves a log row, while one that is refused, fails or alters nothing must
 * leave none. The fixture starts with 101, the administrator, and 102, who has two rights and one
 * voucher.
 */
#include "admin_fixture.h"
#include "foundation/db/db_exception.h"
#include "shell/operator_admin.h"
#include "shell/operator_password.h"
#include "shell/qv_operator.h"

namespace {

using namespace qvopr;

TEST_F(AdminTest, EntryChecksCompareNumbersAndCountNameBytes) {
  struct Case {
    bool add;
    const char* number;
    const char* name;
    const char* oldNumber;
    // Empty when the entry is accepted; the message is then not compared.
    std::optional<EntryField> refusedAt;
    const char* message;
  };
  // Numbers are compared as integers, and text that is not a number is refused like one that is
  // too small. Names are measured in GBK, two bytes for a Chinese character, with a limit of 8.
  // When editing, keeping one's own number is no duplicate, and the administrator's number is
  // fixed.
  const Case cases[] = {
      {true, "99", "李四", "", EntryField::Number, "代码应不小于101，请重输！"},  // "99" > "101" as text
      {true, "099", "李四", "", EntryField::Number, "代码应不小于101，请重输！"},
      {true, "100", "李四", "", EntryField::Number, "代码应不小于101，请重输！"},
      {true, "", "李四", "", EntryField::Number, "代码应不小于101，请重输！"},
      {true, "1a", "李四", "", EntryField::Number, "代码应不小于101，请重输！"},
      {true, "101", "李四", "", EntryField::Number, "该代码已存在，请重输！"},
      {true, "103", "  ", "", EntryField::Name, "姓名不能为空，请重输！"},
      {true, "103", "李四王五赵", "", EntryField::Name, "姓名最多4个汉字或8个字母，请重输！"},  // 10 bytes
      {true, "103", "abcdefghi", "", EntryField::Name, "姓名最多4个汉字或8个字母，请重输！"},
      {true, "103", "李四王五", "", std::nullopt, ""},  // exactly 8 bytes
      {true, "999", "ab", "", std::nullopt, ""},
      {false, "102", "张三丰", "102", std::nullopt, ""},
      {false, "101", "张三", "102", EntryField::Number, "该代码已存在，请重输！"},
      {false, "105", "管理员", "101", EntryField::Number, "管理员的代码不能修改！"},
  };
  for (const Case& c : cases) {
    const std::optional<EntryRefusal> refusal = CheckOperatorChange(db(), {c.add, c.number, c.name, c.oldNumber, ""});
    // Must stop on a mismatch: the lines below dereference both optionals.
    ASSERT_EQ(refusal.has_value(), c.refusedAt.has_value()) << c.number << " " << c.name;
    if (!refusal) continue;
    EXPECT_EQ(refusal->field, *c.refusedAt) << c.number << " " << c.name;
    EXPECT_EQ(refusal->message, c.message) << c.number << " " << c.name;
  }
}

TEST_F(AdminTest, AddingAnOperatorProposesTheNextNumberAndLogs) {
  std::vector<CQvOperator> ops;
  ListOperators(ops, &db(), true);
  EXPECT_EQ(NextOperatorNumber(ops), "103");
  // The highest number plus one, or 101 when there is nobody. Text that is not a number is passed
  // over, so "abc" and "120" give 121.
  EXPECT_EQ(NextOperatorNumber({}), "101");
  EXPECT_EQ(NextOperatorNumber({{"abc", "", ""}, {"120", "", ""}}), "121");

  // The quote in the name must survive both the insert into OPR and the log row unchanged.
  const OperatorChange add{true, "103", "李'四", "", ""};
  ASSERT_FALSE(CheckOperatorChange(db(), add));
  EXPECT_EQ(SaveOperatorChange(app_, db(), add), SaveOutcome::Added);
  CQvOperator op;
  ASSERT_TRUE(GetOperator("103", op, &db()));
  EXPECT_EQ(op.m_sName, "李'四");
  EXPECT_EQ(op.m_sPassword, "");
  EXPECT_EQ(LogRows(kLogOperators, "增加操作员：李'四(103)"), 1);
}

TEST_F(AdminTest, RenumberingMovesRightsReferencesAndTheOperatorTogether) {
  // In order: add or edit, new number, new name, old number, old name. The old values decide which
  // rows move and whether anything changed at all.
  const OperatorChange renumber{false, "105", "张三", "102", "张三"};
  ASSERT_FALSE(CheckOperatorChange(db(), renumber));
  EXPECT_EQ(SaveOperatorChange(app_, db(), renumber), SaveOutcome::Changed);
  EXPECT_EQ(Count("Select Count(*) From PWR Where OPNO='105'"), 2);
  EXPECT_EQ(Count("Select Count(*) From PWR Where OPNO='102'"), 0);
  EXPECT_EQ(Count("Select Count(*) From VOUCHER Where OPNO='105'"), 1);
  EXPECT_EQ(Count("Select Count(*) From OPR Where OPNO='105' And NA='张三'"), 1);
  EXPECT_EQ(LogRows(kLogOperators, "修改操作员(102)为：张三(105)"), 1);

  // Nothing changed: nothing written, nothing logged.
  const long rows = AllLogRows();
  EXPECT_EQ(SaveOperatorChange(app_, db(), {false, "105", "张三", "105", "张三"}), SaveOutcome::Unchanged);
  EXPECT_EQ(AllLogRows(), rows);
}

TEST_F(AdminTest, AFailingLastStatementLeavesAllThreeTablesAsTheyWere) {
  // A narrow name column makes the OPR update, the last statement, fail.
  db().Execute("Drop Table OPR");
  // NA holds 4 bytes here: 张三 fits, 张三丰 needs 6. The entry check allows 8 and passes it, so the
  // failure comes only from the database, after PWR and VOUCHER were updated.
  db().Execute("Create Table OPR(OPNO Char(3),NA Char(4),PSD Char(200))");
  db().Execute("Insert Into OPR(OPNO,NA,PSD) Values('101','管理','')");
  db().Execute("Insert Into OPR(OPNO,NA,PSD) Values('102','张三','')");
  const long rows = AllLogRows();
  const OperatorChange renumber{false, "105", "张三丰", "102", "张三"};
  ASSERT_FALSE(CheckOperatorChange(db(), renumber));
  EXPECT_THROW((void)SaveOperatorChange(app_, db(), renumber), CQvDbException);
  EXPECT_EQ(Count("Select Count(*) From PWR Where OPNO='102'"), 2);
  EXPECT_EQ(Count("Select Count(*) From VOUCHER Where OPNO='102'"), 1);
  EXPECT_EQ(Count("Select Count(*) From OPR Where OPNO='102' And NA='张三'"), 1);
  EXPECT_EQ(Count("Select Count(*) From OPR Where OPNO='105'"), 0);
  EXPECT_EQ(AllLogRows(), rows) << "a change that failed is not logged";
  // The transaction has to be rolled back before the exception leaves the function, or later
  // statements would run inside it.
  EXPECT_EQ(db().TransactionDepth(), 0);
}

TEST_F(AdminTest, DeletingSparesTheAdministratorAndReferencedOperators) {
  EXPECT_EQ(DeleteOperator(app_, db(), {"101", "管理员", ""}), DeleteOutcome::Administrator);
  // One voucher is enough to refuse, and a refusal also leaves the operator's rights in place.
  EXPECT_EQ(DeleteOperator(app_, db(), {"102", "张三", ""}), DeleteOutcome::Referenced);
  EXPECT_EQ(DeleteRefusalText(DeleteOutcome::Referenced), "该操作员已有操作记录，不能删除！");
  EXPECT_EQ(Count("Select Count(*) From OPR"), 2);

  // Without the reference the same call succeeds, and it takes the PWR rows along so that a later
  // operator 102 does not inherit them.
  db().Execute("Delete From VOUCHER");
  EXPECT_EQ(DeleteOperator(app_, db(), {"102", "张三", ""}), DeleteOutcome::Deleted);
  EXPECT_EQ(Count("Select Count(*) From OPR Where OPNO='102'"), 0);
  EXPECT_EQ(Count("Select Count(*) From PWR Where OPNO='102'"), 0);
  EXPECT_EQ(LogRows(kLogOperators, "删除操作员：张三(102)"), 1);
}

TEST_F(AdminTest, TickingARightWritesPwrAndALogRow) {
  // Returns true when the right was written. The log row names the right by the text passed in,
  // not by its code.
  ASSERT_TRUE(SetRightGranted(db(), "102", "0007", "SQL语言数据维护", true));
  EXPECT_EQ(IsRightGranted("102", "0007", &db()), 1);
  EXPECT_EQ(LogRows(kLogOperators, "为操作员(102)授权：SQL语言数据维护"), 1);
  ASSERT_TRUE(SetRightGranted(db(), "102", "0005", "特殊打印设置", false));
  EXPECT_EQ(IsRightGranted("102", "0005", &db()), 0);
  EXPECT_EQ(LogRows(kLogOperators, "取消操作员(102)的操作权：特殊打印设置"), 1);

  // The administrator's rights never change.
  const long rows = AllLogRows();
  // Both directions are refused for 101. The result is false, and neither PWR nor the log is
  // touched.
  EXPECT_FALSE(SetRightGranted(db(), "101", "0005", "特殊打印设置", true));
  EXPECT_FALSE(SetRightGranted(db(), "101", "0001", "系统管理", false));
  EXPECT_EQ(Count("Select Count(*) From PWR Where OPNO='101'"), 1);
  EXPECT_EQ(AllLogRows(), rows);
}

TEST_F(AdminTest, PasswordsAreStoredHashedAndNeverLogged) {
  std::string stored;
  // The third argument is the value stored now, the fourth the new password in clear. No password
  // before and none after is no change.
  EXPECT_EQ(ChangePassword(db(), "102", "", "", stored), PasswordOutcome::Unchanged);
  EXPECT_EQ(ChangePassword(db(), "102", "", "abc123", stored), PasswordOutcome::Set);
  const std::string psd = SqlString(&db(), "Select RTrim(PSD) From OPR Where OPNO='102'");
  // The caller gets back exactly what went into the table, so it can pass it as the current value
  // next time.
  EXPECT_EQ(psd, stored);
  EXPECT_TRUE(IsHashedPassword(psd));
  EXPECT_TRUE(CheckOperatorPassword(psd, "abc123"));
  EXPECT_EQ(LogRows(kLogPassword, "操作员(102)设置口令"), 1);
  EXPECT_EQ(SqlLong(log_.GetDatabase(), "Select Count(*) From QvLog Where sNote Like '*abc123*'"), 0);

  const long rows = AllLogRows();
  // Two hashes of one password differ by their salt, so the same password can only be recognised
  // by verifying it against psd, not by comparing stored texts.
  EXPECT_EQ(ChangePassword(db(), "102", psd, "abc123", stored), PasswordOutcome::Unchanged);
  EXPECT_EQ(AllLogRows(), rows);

  // An empty password is stored as an empty string, not as a hash of nothing.
  EXPECT_EQ(ChangePassword(db(), "102", psd, "", stored), PasswordOutcome::Cleared);
  EXPECT_EQ(stored, "");
  EXPECT_EQ(SqlString(&db(), "Select RTrim(PSD) From OPR Where OPNO='102'"), "");
  EXPECT_EQ(PasswordOutcomeText(PasswordOutcome::Cleared), "您的口令已被取消!");
  EXPECT_EQ(LogRows(kLogPassword, "操作员(102)取消口令"), 1);
}

}  // namespace
