/*
 * Covers what an administrator can change about a year file and its surroundings: the names kept
 * in it, the work log switch and the backup settings. Names are first checked by
 * CheckYearFileTexts and then saved, after which the table, the open environment and the log must
 * agree. The log and backup tests look at the stored values directly, because a default setting is
 * expected to leave no stored value at all.
 */
#include "admin_fixture.h"
#include "foundation/db/db_files.h"
#include "foundation/db/sys_param.h"
#include "foundation/qv_reg_key.h"
#include "shell/backup_settings.h"
#include "shell/year_file_info.h"

namespace {

using namespace qvinfo;

// Points a variable of the environment elsewhere while it lives.
class VariableOverride {
 public:
  VariableOverride(const char* name, const std::string& value) : name_(name) {
    // The old value is copied, since setenv may invalidate the pointer. An empty optional means
    // the variable was not set, which the destructor must restore by unsetting it and not by
    // setting it to an empty text.
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~VariableOverride() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the callers pass literals.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(YearFileTexts, BlankAndOverlongTextsAreRefused) {
  // The identification code is empty and still accepted: it is the one text of the four that may
  // be left blank.
  const YearFileTexts good{"测试单位", "王五", "李四", ""};
  struct Case {
    YearFileTexts texts;
    std::optional<InfoField> field;
    const char* message;
  };
  // Copies the good texts and replaces one through a pointer to member, so each refusal can have
  // only one cause.
  auto with = [&](auto member, std::string text) {
    YearFileTexts t = good;
    t.*member = std::move(text);
    return t;
  };
  // A Chinese character counts as two letters: the supervisor's five make 10, over the limit of 8.
  // The letter-only cases are one over, 11 against 10 and 41 against 40.
  const Case cases[] = {
      {good, std::nullopt, ""},
      {with(&YearFileTexts::unitName, " \t\r\n"), InfoField::UnitName, "主体名不能为空！"},
      {with(&YearFileTexts::legalRepresentative, ""), InfoField::LegalRepresentative, "法人代表名不能为空！"},
      {with(&YearFileTexts::supervisor, "   "), InfoField::Supervisor, "业务主管名不能为空！"},
      {with(&YearFileTexts::supervisor, "李四王五赵"), InfoField::Supervisor, "业务主管最多4个汉字或8个字母！"},
      {with(&YearFileTexts::identificationCode, "12345678901"), InfoField::IdentificationCode,
       "标识码最多5个汉字或10个字母！"},
      {with(&YearFileTexts::unitName, std::string(41, 'a')), InfoField::UnitName, "主体最多20个汉字或40个字母！"},
  };
  for (const Case& c : cases) {
    const std::optional<InfoRefusal> refusal = CheckYearFileTexts(c.texts);
    // Fatal, so that past this point refusal and c.field are either both set or both empty and can
    // be dereferenced together.
    ASSERT_EQ(refusal.has_value(), c.field.has_value()) << c.message;
    if (!refusal) continue;
    EXPECT_EQ(refusal->field, *c.field);
    EXPECT_EQ(refusal->message, c.message);
  }
}

TEST_F(AdminTest, YearFileTextsGoToSysTabTheEnvironmentAndTheLog) {
  // The apostrophes would end an SQL literal early if the texts were pasted into a statement
  // unescaped; they must arrive unchanged in the table, the environment and the log.
  const YearFileTexts texts{"O'Brien单位", "王'五", "李四", ""};
  ASSERT_FALSE(CheckYearFileTexts(texts));
  SaveYearFileTexts(env_, texts);
  EXPECT_EQ(SqlString(&db(), "Select RTrim(NA) From SYSTAB"), "O'Brien单位");
  EXPECT_EQ(SqlString(&db(), "Select RTrim(T1) From SYSTAB"), "王'五");
  EXPECT_EQ(SqlString(&db(), "Select RTrim(AN) From SYSTAB"), "");
  EXPECT_EQ(env_.GetUnitName(), "O'Brien单位");
  EXPECT_EQ(env_.GetLegalRepresentative(), "王'五");
  EXPECT_EQ(env_.GetIdentificationCode(), "");
  // A SYSTAB field that is not among the four texts must survive the save.
  EXPECT_EQ(env_.GetSysTabT13(), "t13");
  EXPECT_EQ(LogRows(kLogYearFileInfo, "修改主体及主管名为：O'Brien单位 和 李四"), 1);
}

TEST_F(AdminTest, TheLogSwitchEndsAndStartsTheWorkTask) {
  CQvDatabase param;
  ASSERT_TRUE(CreateDatabase(&param, dir_.File("qvbm.PST")));
  param.Execute("CREATE TABLE SYSCSTAB(CS LONG,CSN LONG,CSNA CHAR(200),CSVAL CHAR(200))");
  // Taken while the log is still on, because switching it off closes its database; the path is
  // needed later to read the log over a separate connection.
  const std::string logPath = log_.GetDatabasePath();

  ASSERT_TRUE(SetLogSwitch(log_, &param, false));
  EXPECT_FALSE(log_.IsOn());
  EXPECT_FALSE(log_.GetDatabase()->IsOpen());
  EXPECT_EQ(CSysParam(&param).GetValue(0, 0), "0");
  // Written while the log is off; the last check of this test makes sure it was dropped and not
  // kept for later.
  CQvLogEntry::Write(10, "不记");

  // Moves the clock on by a minute, so the new task cannot share its start second with the first
  // one and be taken for it.
  services_.fixedNow = std::time(nullptr) + 60;  // a task is known by its start second
  ASSERT_TRUE(SetLogSwitch(log_, &param, true));
  EXPECT_TRUE(log_.IsOn());
  // Off is stored as "0", but on is the default and is stored by removing the row.
  EXPECT_EQ(SqlLong(&param, "Select Count(*) From SysCsTab Where CS=0 And CSN=0"), 0);
  CQvDatabase logDb;
  ASSERT_TRUE(OpenDatabase(&logDb, logPath));
  EXPECT_EQ(SqlLong(&logDb, "Select Count(*) From QvTask"), 2);
  EXPECT_EQ(SqlLong(&logDb, "Select Count(*) From QvTask Where nTask=1 And sT2>=sT1"), 1);
  EXPECT_EQ(SqlLong(&logDb, "Select Count(*) From QvLog Where nTaskID=1 And nTask=1"), 1) << "the first task ended";
  EXPECT_EQ(SqlLong(&logDb, "Select Count(*) From QvLog Where nTaskID=0 And nTask=2"), 1) << "a new task began";
  EXPECT_EQ(SqlLong(&logDb, "Select Count(*) From QvLog Where sNote='不记'"), 0);
}

TEST_F(AdminTest, BackupSettingsOfTheDefaultsLeaveNoValue) {
  // Both variables have to be redirected before the first read, which expects the defaults of a
  // place where nothing was ever saved.
  VariableOverride config("XDG_CONFIG_HOME", dir_.File("config"));
  VariableOverride home("HOME", dir_.File("home"));
  const std::string key = "Software\\DoDezi\\26\\A4.6";
  qvbackup::BackupSettings settings = qvbackup::ReadBackupSettings(key);
  EXPECT_TRUE(settings.automatic);
  EXPECT_EQ(settings.frequency, qvbackup::kWeekly);
  EXPECT_EQ(settings.folder, qvbackup::DefaultBackupFolder());

  qvbackup::WriteBackupSettings(key, {false, qvbackup::kMonthly, dir_.File("bak")});
  settings = qvbackup::ReadBackupSettings(key);
  EXPECT_FALSE(settings.automatic);
  EXPECT_EQ(settings.frequency, qvbackup::kMonthly);
  EXPECT_EQ(settings.folder, dir_.File("bak"));

  // The values of the previous write are still stored, so this shows that writing defaults removes
  // them. The added slash must not make the default folder look like a different one.
  qvbackup::WriteBackupSettings(key, {true, qvbackup::kWeekly, qvbackup::DefaultBackupFolder() + "/"});
  CQvRegKey reg;
  std::string value;
  for (const char* name : {"BakMode", "BakTime", "BakPath"})
    EXPECT_FALSE(reg.ReadString(RegRoot::CurrentUser, key, name, value)) << name;
}

}  // namespace
