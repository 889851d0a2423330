// A 4.2 extra-budgetary year file is converted to the current layout when the treasury
// module opens it, completely or not at all.

#include <gtest/gtest.h>

#include "foundation/db/db_exception.h"
#include "foundation/db/db_files.h"
#include "old_file_fixture.h"
#include "treasury/old_year_file.h"

namespace trtest {
namespace {

class OldFileConversion : public OldFileTest {
 protected:
  // The message of the refusal or failure; "" when the opening passed.
  std::string Open() {
    try {
      Treasury().OpenTables(db_);
    } catch (const CQvDbException& e) {
      return e.Message();
    }
    return {};
  }
};

TEST_F(OldFileConversion, EveryOldTableBecomesTheCurrentLayoutOnce) {
  // The sign-in opens the modules in turn: the indicator module leaves a 4.2 file alone.
  Module().OpenTables(db_);
  EXPECT_EQ(Open(), "");
  EXPECT_EQ(ui_.OnlyMessage(), "数据数据升级4.2 ---> 4.6！");

  // Levels of groups 0-4 from CsN 0, 1, 2, 14 and 15 (missing: 2), then the units' second level.
  std::string levels;
  for (int group = 0; group <= 4; ++group)
    for (int level = 0; level < 5; ++level)
      levels += std::to_string(group * 6 + level) + "|" + "32242"[level] + ";";
  EXPECT_EQ(Rows("Select CsN,CsVal From SysCsTab Where Cs=9150 Order By CsN"), levels + "55|3");
  EXPECT_EQ(Treasury().Levels().Length(3, 3), 4) << "the level table is the file's again";
  EXPECT_EQ(Treasury().Levels().Length(9, 1), 3);

  // Accounts of items by account and by unit; an item by unit only has no K0.
  EXPECT_EQ(Rows("Select KNO,OP,DLF,K0,K1,K4 From Subt Where KNO In ('401','501','611') Order By KNO"),
            "401|a|-1|0|8|9;501|a|1|3|8|9;611|a|-1||8|9");
  // Items 402 to 303 always link their group, an empty account too; "6…" by unit links 100.
  EXPECT_EQ(Rows("Select CsN,CsNa,CsVal From SysCsTab Where Cs=9136 Order By CsN"), "0||401;1||;2||501;100|611|611");
  EXPECT_EQ(Rows("Select KNO,Na,Path From PRG Where KNO In ('001','311','399','805','91123','9245','91','92') "
                 "Order By KNO"),
            "001|事业收入|;311|办公经费|;805|业务五科|;91|本级|;91123|本级甲|10;92|下级|;9245|下级乙|");
  EXPECT_EQ(Rows("Select KNO,DNO,Na,BkNo,T0,T1,jb,Fs,KKO From YsBank Order By KNO"),
            "0003|91123|甲基本户|600|||0|2|501;0004|9245|乙基本户|700|||0|1|");
  // Slips: the item's account, the budget account with its group digit, department and unit
  // codes, a numeric PR ("abc" and "1e999" count 0).
  EXPECT_EQ(Rows("Select DH,T,Mry,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,My,MNO0,MNO1,OPNO0,OPNO1,PR,RN From YsMoney "
                 "Order By DH"),
            "00001|20260305|拨款|501|311|805|||91123|100.5|0001|0002|101||2|0;"
            "00002|20260305|拨款|401|001||||9245|20|0001|0002|101||0|0;"
            "00003|20260305|拨款||099|805|||91123|30|0001|0002|101||0|0");
  EXPECT_EQ(Rows("Select CER,RN,MRY,KNO,KNO0,KNO1,KNO4,F,MY,NU,MK,TT,OPNO,LY,bz,JC From PM Where CER='0001' "
                 "Order By RN"),
            "0001|1|收入|401|001|805|91123|-1|1234.56|0|4|03||0|0|0;0001|2|收入|||||1|1234.56|0|4|03||0|0|0");
  for (const char* gone : {"YsXm", "YsSubt", "YsDep", "YsDw", "YsSheet", "YsMoneyBoard", "YsDwLkx", "YsBank1",
                           "YsMoney1"})
    EXPECT_FALSE(TableExists(&db_, gone)) << gone;
  EXPECT_EQ(qvtest::NativeRows(db_, "select name from sqlite_master where type='index' and tbl_name in "
                                    "('YsBank','YsMoney') order by name"),
            "YsBank__YsBank;YsMoney__YsMoney");

  // Opened again: nothing more to convert, and the usual steps leave the rows alone.
  const std::string converted = Dump();
  ui_.Clear();
  EXPECT_EQ(Open(), "");
  EXPECT_TRUE(ui_.Texts().empty());
  EXPECT_EQ(Dump(), converted);
}

TEST_F(OldFileConversion, AFileWithoutItemsConvertsTheRestAndWritesOnlyTheLevels) {
  db_.Execute("Delete From YsXm");
  EXPECT_EQ(Open(), "");
  EXPECT_EQ(Rows("Select Count(*) From SysCsTab Where Cs=9136"), "0");
  EXPECT_EQ(Rows("Select Count(*) From SysCsTab Where Cs=9150"), "26");
  EXPECT_EQ(Rows("Select KNO,KNO0,KNO4 From YsMoney Order By DH"), "502|311|91123;402|001|9245;403|099|91123")
      << "slips keep their item codes when no item names an account";
  EXPECT_EQ(Rows("Select Count(*) From PRG Where KNO In ('805','91123','9245')"), "3");
  EXPECT_EQ(Rows("Select Count(*) From YsBank"), "2");
}

class OldFileInUsualForm : public OldFileTest {
 protected:
  OldFileInUsualForm() : OldFileTest("xyz") {}
};

TEST_F(OldFileInUsualForm, IsNotConverted) {
  Treasury().OpenTables(db_);
  EXPECT_TRUE(TableExists(&db_, "YsXm"));
  EXPECT_TRUE(ui_.Texts().empty());
}

struct BadFileCase {
  const char* what;
  std::vector<const char*> statements;  // made on the old file before the opening
  const char* refusal;                  // the start of the message
  bool announced;                       // the upgrade message was shown first
};

void PrintTo(const BadFileCase& c, std::ostream* os) { *os << c.what; }

class BadOldFiles : public OldFileConversion, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(BadOldFiles, AreRefusedNamingTheTableAndLeftAsTheyWere) {
  for (const char* sql : GetParam().statements) db_.Execute(sql);
  const std::string before = Dump();
  const std::string refusal = Open();
  EXPECT_EQ(refusal.rfind(GetParam().refusal, 0), 0u) << refusal;
  EXPECT_EQ(Dump(), before);
  EXPECT_EQ(ui_.Texts(), GetParam().announced ? std::vector<std::string>{"数据数据升级4.2 ---> 4.6！"}
                                              : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadOldFiles,
    ::testing::Values(
        BadFileCase{"missing table", {"Drop Table YsDep"}, "4.2数据文件中没有表“YsDep”，不能升级！", false},
        BadFileCase{"missing column",
                    {"Drop Table YsDw", "Create Table YsDw(KNO CHAR(20),Na CHAR(100))"},
                    "4.2数据文件的表“YsDw”中没有列“tcbl”，不能升级！",
                    false},
        BadFileCase{"NULL code", {"Insert Into YsDep Values(Null,'x')"}, "4.2数据文件的表“YsDep”中有空(NULL)代码", false},
        BadFileCase{"quoted unit code",
                    {"Insert Into YsDw Values('0''1','x','1')"},
                    "4.2数据文件的表“YsDw”中的代码“0'1”不合要求",
                    false},
        BadFileCase{"quoted slip account",
                    {"Update YsMoney Set KNO='1*' Where DH='00001'"},
                    "4.2数据文件的表“YsMoney”中的代码“1*”不合要求",
                    false},
        BadFileCase{"level length no number",
                    {"Update SysCsTab Set CsVal='x' Where Cs=9150 And CsN=14"},
                    "4.2数据文件的表“SysCsTab”中“9150”的级长不合要求",
                    false},
        BadFileCase{"department name too long",
                    {"Insert Into YsDep Values('06','一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一')"},
                    "4.2数据文件升级失败，数据文件没有改变（表“YsDep”，806）",
                    true},
        BadFileCase{"slip summary too long at the slips' step",
                    {"Insert Into YsMoney Values('1','00009','20260305','03','一二三四五六七八九十一二三四五六七八九十一',"
                     "'502','502','11','05','0123',1,'','','101','','','')"},
                    "4.2数据文件升级失败，数据文件没有改变（表“YsMoney”，100009）",
                    true}));

TEST_F(OldFileConversion, AFileThatFailedConvertsOnceTheFaultIsRemoved) {
  // Fails at the slips, after levels, accounts, items, units and bank accounts were written.
  AddSlip("00009", "502", "502", "11", "05", "0123", 1, "", "一二三四五六七八九十一二三四五六七八九十一");
  EXPECT_NE(Open(), "");
  EXPECT_TRUE(TableExists(&db_, "YsXm"));
  EXPECT_EQ(Rows("Select Count(*) From YsSheet"), "2");
  EXPECT_EQ(Rows("Select Count(*) From SysCsTab Where Cs=9150"), "4");

  db_.Execute("Update YsMoney Set Mry='短摘要' Where DH='00009'");
  ui_.Clear();
  EXPECT_EQ(Open(), "");
  EXPECT_EQ(ui_.OnlyMessage(), "数据数据升级4.2 ---> 4.6！");
  EXPECT_FALSE(TableExists(&db_, "YsXm"));
  EXPECT_EQ(Rows("Select Count(*) From YsMoney"), "4");
  EXPECT_EQ(Rows("Select KNO,Mry From YsMoney Where DH='00009'"), "501|短摘要");
}

}  // namespace
}  // namespace trtest
