// The year file the finance office makes for a unit: the office's structure and the
// unit's own rows, nothing else of the office, written whole or not at all, and read
// back by the office's import.

#include <filesystem>
#include <fstream>

#include "foundation/db/db_files.h"
#include "indicator_fixture.h"
#include "indicators/budget_file_import.h"
#include "indicators/unit_budget_file.h"
#include "row_text.h"

namespace fs = std::filesystem;

namespace indtest {
namespace {

class UnitFileTest : public IndicatorTest {
 protected:
  UnitFileTest() : IndicatorTest("xyz") {}

  static CCkKm Unit(const std::string& code, const std::string& name) { return CCkKm(code, name); }
  // Writes below the fixture's own "units" folder. The path of the file is handed back through
  // written, which may be null when a test does not need it.
  bool Write(const CCkKm& unit, std::string* written = nullptr) {
    return qvind::WriteUnitBudgetFile(*app_, db_, unit, Path("units"), written);
  }
  // Opens the finished file with a database object of its own and closes it again, so that a later
  // Write can replace the file.
  std::string Query(const std::string& path, const std::string& sql) {
    CQvDatabase unitDb;
    EXPECT_TRUE(OpenDatabase(&unitDb, path));
    std::string rows = qvtest::QueryRows(unitDb, sql);
    unitDb.Close();
    return rows;
  }
};

TEST_F(UnitFileTest, HoldsTheStructureAndTheUnitsOwnRowsOnly) {
  // Unit 90101 lies below 901, so its row must go along; the row of 902 must stay behind.
  AddRows({Row("901", 1, "30101", "", {5}), Row("90101", 2, "30102", "分校", {6}), Row("902", 1, "30101", "", {7})});
  // The changed form name and the added column show that the office's current structure is copied,
  // and not the one a new year file starts with.
  db_.Execute("Update QvFormList Set sFna='一般预算支出表' Where nFlag=235 And nForm=1");
  db_.Execute("Insert Into QvFormFormula(nFlag,nForm,nCol,nType,nFact,nLess,nMore,sFormula) "
              "Values(235,1,0,100,1616,2,2,'预算数/NUMBER/RIGHT/2/0/')");
  // The password and the indicator below are put in so that their absence from the unit's file
  // proves something.
  db_.Execute("Update OPR Set PSD='secret-hash' Where OPNO='101'");
  db_.Execute("Insert Into YsZb(T,TT,DH,KNO0,KNO4,JC,MY) Values('20260315','03','00001','30101','901','0',1000)");

  std::string path;
  ASSERT_TRUE(Write(Unit("901", "一中"), &path));
  // The folder carries the unit's name and the file the year of the set.
  EXPECT_EQ(path, Path("units") + "/一中/2026.bmd");
  EXPECT_EQ(ui_.OnlyMessage(), "已为“一中”生成数据文件：\n" + path);
  // The name with .qvpart must not remain beside the finished file.
  EXPECT_FALSE(fs::exists(path + ".qvpart"));

  EXPECT_EQ(Query(path, "Select NA,PY From SYSTAB"), "一中|2026");
  const std::string items = "Select KNO,NA From PRG Order By KNO";
  // The item table has to match the office's completely, including the names of other units.
  EXPECT_EQ(Query(path, items), qvtest::QueryRows(db_, items));
  const std::string levels = "Select Cs,CsN,CsVal From SysCsTab Where Cs=9150 Or Cs=9011 Order By Cs,CsN";
  EXPECT_EQ(Query(path, levels), qvtest::QueryRows(db_, levels));
  EXPECT_EQ(Query(path, "Select nForm,sFna From QvFormList Where nFlag=235 Order By nForm"),
            "1|一般预算支出表;2|部门预算表2");
  EXPECT_EQ(Query(path, "Select nCol,sFormula From QvFormFormula Where nFlag=235"), "0|预算数/NUMBER/RIGHT/2/0/");
  EXPECT_EQ(Query(path, "Select DNO,nForm,bs0,bs2,bd0 From BmYs Order By DNO"), "901|1|30101||5;90101|2|30102|分校|6");
  // Nothing else of the office: fresh operators, the administrator's right only, no
  // indicators.
  EXPECT_EQ(Query(path, "Select OPNO,PSD From OPR Order By OPNO"), "101|;102|");
  // The new file must hold this single right, whatever rights the office has given out.
  EXPECT_EQ(Query(path, "Select OPNO,PWR From PWR"), "101|0001");
  EXPECT_EQ(Query(path, "Select Count(*) From YsZb"), "0");
  // The folder is proposed again.
  EXPECT_EQ(qvind::ProposedUnitFileFolder(db_), Path("units"));
}

TEST_F(UnitFileTest, TheOfficeImportsTheFileBack) {
  // This row of another unit must survive the import of 901.
  AddRows({Row("902", 1, "30101", "", {7})});
  std::string path;
  ASSERT_TRUE(Write(Unit("901", "一中"), &path));
  {
    CQvDatabase unitDb;
    ASSERT_TRUE(OpenDatabase(&unitDb, path));
    // The unit enters its data in the file it received; the file is closed before the import opens
    // it.
    AddRows(unitDb, {Row("901", 2, "30201", "", {12.5})});
    unitDb.Close();
  }
  ui_.Clear();
  // The answer has to be queued before the import, which asks its question while running.
  ui_.QueueAnswer(::Answer::Yes);
  EXPECT_TRUE(qvind::ImportBudgetFile(db_, [&](const std::string&, std::string& chosen) {
    chosen = path;
    return true;
  }));
  // The message names the units found in the file, with the code 901 shown without its leading 9.
  EXPECT_EQ(ui_.OnlyMessage(), "报入数据中含下列单位的数据，继续吗？\n01 ---- 一中\n");
  EXPECT_EQ(Summary(), "901|2|30201||12.5;902|1|30101||7");
}

TEST_F(UnitFileTest, AnExistingFileIsReplacedOnlyAfterYes) {
  std::string path;
  ASSERT_TRUE(Write(Unit("902", "二中"), &path));
  AddRows({Row("902", 1, "30101", "", {9})});
  ui_.Clear();
  // The first file was written before 902 had a row. After No it must still hold 0 rows and Write
  // returns false; after Yes it holds the new value 9.
  ui_.QueueAnswer(::Answer::No);
  EXPECT_FALSE(Write(Unit("902", "二中")));
  EXPECT_EQ(ui_.OnlyMessage(), "“" + path + "”已存在，覆盖吗？");
  EXPECT_EQ(Query(path, "Select Count(*) From BmYs"), "0");
  ui_.QueueAnswer(::Answer::Yes);
  EXPECT_TRUE(Write(Unit("902", "二中")));
  EXPECT_EQ(Query(path, "Select DNO,bd0 From BmYs"), "902|9");
}

TEST_F(UnitFileTest, AFailureLeavesNoFileAndSaysWhy) {
  // A file where the unit's folder must go.
  fs::create_directories(Path("units"));
  std::ofstream(Path("units/一中")) << "x";
  EXPECT_FALSE(Write(Unit("901", "一中")));
  ASSERT_EQ(ui_.shown.size(), 1u);
  // Searching backwards from position 0 tests only the beginning of the text. The reason after it
  // comes from the system and may vary.
  EXPECT_EQ(ui_.shown[0].text.rfind("生成单位数据文件失败：\n" + Path("units") + "/一中/2026.bmd\n原因：", 0), 0u);
  EXPECT_EQ(ui_.shown[0].icon, MessageIcon::Error);
  EXPECT_FALSE(fs::exists(Path("units/一中/2026.bmd")));
  // Nothing was remembered.
  EXPECT_NE(qvind::ProposedUnitFileFolder(db_), Path("units"));
}

TEST_F(UnitFileTest, ANameThatIsNoFolderGivesTheUnitsCode) {
  // These names would lead to the parent folder or to the base folder itself. The code without its
  // first digit is used instead, so 90101 gives 0101.
  for (const char* name : {"..", ".", ""})
    EXPECT_EQ(qvind::UnitFilePath("/data", Unit("90101", name), 2026), "/data/0101/2026.bmd") << name;
  // A slash in the name would make an additional folder level, so it becomes an underscore. The
  // slash at the end of the base folder is not doubled.
  EXPECT_EQ(qvind::UnitFilePath("/data/", Unit("901", "a/b"), 2027), "/data/a_b/2027.bmd");
}

}  // namespace
}  // namespace indtest
