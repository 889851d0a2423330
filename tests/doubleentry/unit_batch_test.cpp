// The batch backup and restore of units' ledger sets and its result message.

#include <filesystem>

#include "de_fixture.h"
#include "doubleentry/unit_batch.h"
#include "foundation/db/db_files.h"

namespace detest {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Names(int count, const std::string& prefix) {
  std::vector<std::string> names;
  for (int i = 1; i <= count; ++i) names.push_back(prefix + std::to_string(i));
  return names;
}

// Matches do not overlap, as the search resumes behind each one; part must not be empty, or the
// loop would not end.
int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

TEST(UnitBatchReport, ListsAtMostFiftyNames) {
  // Of 40 and 20 names, 35 and 15 are shown and each list gets an ellipsis line; 30 and 30 are
  // expected in full.
  struct Case {
    int processed, failed, shownProcessed, shownFailed, ellipses;
  } cases[] = {{60, 0, 50, 0, 1}, {40, 20, 35, 15, 2}, {3, 2, 3, 2, 0}, {0, 60, 0, 50, 1}, {30, 30, 30, 30, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.processed) + "/" + std::to_string(c.failed));
    const std::string text = qvde::UnitBatchReport({Names(c.processed, "成"), Names(c.failed, "败")});
    // The indent is part of the pattern because the heading also contains 成, in 成功, and that must
    // not count as a name.
    EXPECT_EQ(Count(text, "    成"), c.shownProcessed);
    EXPECT_EQ(Count(text, "    败"), c.shownFailed);
    EXPECT_EQ(Count(text, "    ……… ………\n"), c.ellipses);
  }
  // Two names share a line with a tab after the first, so a list with an odd count ends in that
  // tab; a line break follows only when another list comes next.
  EXPECT_EQ(qvde::UnitBatchReport({{"甲", "乙", "丙"}, {"丁"}}),
            "下列3个单位数据已被成功处理：\n    甲\t    乙\n    丙\t\n下列1个单位数据无法处理：\n    丁\t");
  EXPECT_EQ(qvde::UnitBatchReport({}), "");
}

class UnitBatch : public DoubleEntryTest {
 protected:
  void SetUp() override {
    DoubleEntryTest::SetUp();
    // Only the two leaves under 901 get a Path below; 902 has no children, so it is a leaf too,
    // but one without a folder.
    AddItems({{"901", "区"}, {"90101", "甲单位"}, {"90102", "乙单位"}, {"902", "无路径"}});
    db_.Execute("Update PRG Set Path='a' Where KNO='90101'");
    db_.Execute("Update PRG Set Path='b' Where KNO='90102'");
    for (const char* folder : {"a", "b"}) MakeUnit(folder);
    fs::create_directories(Path("backups"));
  }
  // Item 301 is named after the folder, so a later read shows whose data a file holds. A failed
  // ASSERT leaves only this helper, and SetUp goes on.
  void MakeUnit(const std::string& folder) {
    fs::create_directories(Path(folder));
    CQvDatabase unit;
    ASSERT_TRUE(CreateDatabase(&unit, Path(folder + "/2026.bmd")));
    app_->CreateNewYearFile(unit, 2026);
    Module().OpenTables(unit);
    unit.Execute("Insert Into PRG(KNO,NA,UN,Path) Values('301',?,'','')", {folder});
    unit.Execute("Update SysTab Set NA=?", {folder + "单位"});
    unit.Close();
    Module().LoadSubAccountLevels(db_);
  }
  std::string UnitItems(const std::string& folder) {
    CQvDatabase unit;
    // EXPECT rather than ASSERT, which cannot be used in a function that returns a value.
    EXPECT_TRUE(OpenDatabase(&unit, Path(folder + "/2026.bmd")));
    std::string rows = Rows(unit, "Select KNO,NA From PRG Order By KNO");
    unit.Close();
    return rows;
  }
};

TEST_F(UnitBatch, BacksUpAndRestoresEveryLeafUnitUnderTheSelection) {
  // The selection codes lack the leading 9: 01 covers 90101 and 90102, and 02 is the leaf 902
  // itself, which makes three.
  EXPECT_EQ(qvde::SelectedLeafUnits({"01", "02"}, db_).size(), 3u);
  qvde::SaveBatchFolder(Path("backups") + "/", db_);
  EXPECT_EQ(qvde::LoadBatchFolder(db_), Path("backups"));

  const qvde::UnitBatchOutcome backup = qvde::RunUnitBatch(qvde::UnitBatchKind::Backup, Path("backups"), {"01", "02"}, db_);
  EXPECT_EQ(backup.processed, (std::vector<std::string>{"甲单位", "乙单位"}));
  EXPECT_EQ(backup.failed, std::vector<std::string>{"无路径"});
  // One file for each processed unit; the failed one leaves nothing in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(Path("backups")), fs::directory_iterator()), 2);

  // The units change; the restore brings back what was backed up.
  for (const char* folder : {"a", "b"}) {
    CQvDatabase unit;
    ASSERT_TRUE(OpenDatabase(&unit, Path(std::string(folder) + "/2026.bmd")));
    unit.Execute("Delete From PRG");
    unit.Close();
  }
  ui_.QueueAnswer(Answer::Yes);
  ui_.QueueAnswer(Answer::Yes);
  const qvde::UnitBatchOutcome restore = qvde::RunUnitBatch(qvde::UnitBatchKind::Restore, Path("backups"), {"01"}, db_);
  EXPECT_EQ(restore.processed, (std::vector<std::string>{"甲单位", "乙单位"}));
  EXPECT_TRUE(restore.failed.empty());
  // Different names in the two files show that each unit got its own backup and not the other's.
  EXPECT_EQ(UnitItems("a"), "301|a");
  EXPECT_EQ(UnitItems("b"), "301|b");
}

TEST_F(UnitBatch, AFailedRestoreKeepsTheUnitsFile) {
  ASSERT_TRUE(qvde::RunUnitBatch(qvde::UnitBatchKind::Backup, Path("backups"), {"0101"}, db_).failed.empty());
  // Cutting the backup to 40 bytes makes the restore fail, after which the unit's own file must
  // still yield its item.
  for (const fs::directory_entry& e : fs::directory_iterator(Path("backups"))) fs::resize_file(e.path(), 40);
  const qvde::UnitBatchOutcome restore = qvde::RunUnitBatch(qvde::UnitBatchKind::Restore, Path("backups"), {"0101"}, db_);
  EXPECT_EQ(restore.failed, std::vector<std::string>{"甲单位"});
  EXPECT_EQ(UnitItems("a"), "301|a");
}

}  // namespace
}  // namespace detest
