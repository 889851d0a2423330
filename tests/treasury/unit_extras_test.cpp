// A unit's indicator totals carried from its own year file into the summarising file,
// and unit files that are not sound: refused by name, the target unchanged.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>

#include "foundation/db/db_exception.h"
#include "foundation/db/db_files.h"
#include "foundation/db/sql_value.h"
#include "treasury_fixture.h"

namespace trtest {
namespace {

// ImportUnitExtras reads the indicators of a unit's own file, adds up the reviewed ones by month
// and writes them into the target under the unit's code there. The fixture keeps the two sides
// apart: unit_ is the file being read, db_ the target that already holds older rows for 92001.
// Unsound input must end in a CQvDbException before the target changes, which the tests check by
// comparing Target() before and after the call.
class UnitExtrasTest : public TreasuryTest {
 protected:
  void SetUp() override {
    TreasuryTest::SetUp();
    unitPath_ = MakeUnitFile("unit.xyz", {});
    ASSERT_TRUE(OpenDatabase(&unit_, unitPath_));
    // The two March rows differ only in amount and have to be added to 120.5. April keeps 7,
    // because its second row is not reviewed.
    AddIndicator("03", "11", "1", 100, "4");
    AddIndicator("03", "11", "1", 20.5, "4");
    AddIndicator("04", "11", "1", 7, "4");
    AddIndicator("04", "11", "1", 9, "0");  // not reviewed
    // Rows the unit loaded before for the same code and the unit's own postings.
    db_.Execute("Insert Into YsZb(T,TT,DH,DM,DK,WNZ,WNO,Mry,MK,LB,OP,KNO0,KNO1,KNO2,KNO3,KNO4,JC,RN,MY) "
                "Values('20260101','01','00000','','','',0,'','4','11','1','3201','801','6','','92001','1',0,55)");
    db_.Execute("Insert Into PM(T,TT,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,OPNO,JC,F,NU,MY,Mk,LY,bz) "
                "Values('20260301','03','0 00',1,'','501','3201','801','7','','92001','','1',1,0,10,'4','0',0)");
  }
  void TearDown() override {
    unit_.Close();
    TreasuryTest::TearDown();
  }
  // In its own file the unit is 9101 and its rows carry JC 0; after the import they stand under
  // 92001 with JC 1.
  void AddIndicator(const std::string& month, const std::string& kind, const std::string& op, double amount,
                    const std::string& review) {
    unit_.Execute("Insert Into YsZb(T,TT,DH,DM,DK,WNZ,WNO,Mry,MK,LB,OP,KNO0,KNO1,KNO2,KNO3,KNO4,JC,RN,MY) "
                  "Values('20260301',?,'00001','','','',0,'',?,?,?,'3201','801','','','9101','0',0,?)",
                  {month, review, kind, op, amount});
  }
  std::string Target() {
    return Rows("Select T,TT,DH,MK,LB,OP,KNO0,KNO1,KNO2,KNO4,JC,MY From YsZb Order By KNO4,TT,RN") + " PM:" +
           Rows("Select KNO1,KNO2,KNO4 From PM");
  }

  std::string unitPath_;
  CQvDatabase unit_;
};

TEST_F(UnitExtrasTest, ReviewedTotalsReplaceTheUnitsLoadedRows) {
  Treasury().ImportUnitExtras("92001", unit_, db_);
  // The January row of 55 loaded earlier is gone, and each total is dated on the last day of its
  // month.
  EXPECT_EQ(Rows("Select T,TT,MK,LB,OP,KNO0,KNO1,KNO2,KNO4,JC,MY From YsZb Where KNO4='92001' Order By TT"),
            "20260331|03|4|11|1|3201|||92001|1|120.5;20260430|04|4|11|1|3201|||92001|1|7");
  // The posting was already in the target with 801 and 7 in these columns, so the import also
  // clears them in rows that it did not bring itself.
  EXPECT_EQ(Rows("Select KNO1,KNO2 From PM Where KNO4='92001'"), "|") << "departments are not carried up";
  EXPECT_EQ(Rows("Select Count(*) From YsZb Where KNO4='9101'"), "1") << "the file's own row stays";
}

TEST_F(UnitExtrasTest, UnsoundUnitFilesAreRefusedByNameBeforeAnyWrite) {
  const std::string before = Target();
  struct Case {
    const char* what;
    const char* statement;
  } cases[] = {
      {"month", "update YsZb set TT='13' where rowid=1"},
      {"month text", "update YsZb set TT='3' where rowid=1"},
      {"kind", "update YsZb set LB='1x' where rowid=1"},
      {"operation", "update YsZb set OP='x' where rowid=1"},
      {"account", "update YsZb set KNO0='32%' where rowid=1"},
      {"amount", "update YsZb set MY=9e999 where rowid=1"},
      {"column", "alter table YsZb drop column OP"},
  };
  for (const Case& c : cases) {
    // The unit file is closed while it is copied and opened again at the end of the round.
    unit_.Close();
    std::filesystem::copy_file(unitPath_, Path("mutated.xyz"), std::filesystem::copy_options::overwrite_existing);
    CQvDatabase mutated;
    ASSERT_TRUE(OpenDatabase(&mutated, Path("mutated.xyz")));
    (void)qvtest::NativeRows(mutated, c.statement);
    try {
      Treasury().ImportUnitExtras("92001", mutated, db_);
      // Reached only when nothing was thrown, so an accepted file fails the test by the name of
      // the case.
      ADD_FAILURE() << c.what << " was accepted";
    } catch (const CQvDbException& e) {
      // The message gives the unit's name, not the code 92001 that was passed in.
      EXPECT_EQ(std::string(e.what()), "单位“下级单位”的指标数据不合要求，该单位没有汇总！") << c.what;
    }
    EXPECT_EQ(Target(), before) << c.what;
    mutated.Close();
    ASSERT_TRUE(OpenDatabase(&unit_, unitPath_));
  }
}

TEST_F(UnitExtrasTest, MutatedUnitFilesNeverCrashOrHalfWrite) {
  unit_.Close();
  // With a fixed seed the same mutations come in the same order, though the time limit may stop
  // them sooner.
  std::mt19937 random(20260315);
  const char* values[] = {"''", "NULL", "'01'", "'12'", "'99'", "'x'", "'1'", "-1", "1e308", "9e999", "'3201'",
                          "'32*'", "'[a'", "'\t'", "'款'", "X'00ff'", "123456789012345678901"};
  const char* columns[] = {"TT", "LB", "OP", "KNO0", "MY", "MK", "JC"};
  const auto stop = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  for (int round = 0; round < 150 && std::chrono::steady_clock::now() < stop; ++round) {
    std::filesystem::copy_file(unitPath_, Path("mutated.xyz"), std::filesystem::copy_options::overwrite_existing);
    CQvDatabase mutated;
    ASSERT_TRUE(OpenDatabase(&mutated, Path("mutated.xyz")));
    // Three updates are made in each round. They may hit the same cell, in which case the last one
    // counts.
    for (int m = 0; m < 3; ++m) {
      const std::string column = columns[random() % std::size(columns)];
      const std::string value = values[random() % std::size(values)];
      (void)qvtest::NativeRows(mutated, "update YsZb set " + column + "=" + value + " where rowid=" +
                                            std::to_string(1 + random() % 4));
    }
    // The snapshot is taken anew in each round, because an accepted file changes the target for
    // the rounds after it.
    const std::string before = Target();
    bool refused = false;
    try {
      Treasury().ImportUnitExtras("92001", mutated, db_);
    } catch (const CQvDbException&) {
      refused = true;
    }
    if (refused) EXPECT_EQ(Target(), before) << "round " << round;
    // The target's own row must remain whether the file was accepted or refused.
    EXPECT_EQ(Rows("Select Count(*) From YsZb Where KNO4='9101'"), "1");
    mutated.Close();
  }
}

class ExtraBudgetaryUnitExtrasTest : public TreasuryTest {
 protected:
  ExtraBudgetaryUnitExtrasTest() : TreasuryTest("ywd") {}
};

TEST_F(ExtraBudgetaryUnitExtrasTest, TheFormCarriesPostingsOnly) {
  const std::string before = Rows("Select * From YsZb");
  // The same database serves as source and target. In this variant the import leaves the indicator
  // table alone, so nothing may change even then.
  Treasury().ImportUnitExtras("92001", db_, db_);
  EXPECT_EQ(Rows("Select * From YsZb"), before);
}

}  // namespace
}  // namespace trtest
