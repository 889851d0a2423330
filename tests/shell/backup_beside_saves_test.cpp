// A backup of a file of some megabytes beside another program that saves: the other
// program's commits go through while the backup is still running (it holds the engine's
// read lock only briefly), and the archive is still one moment of the file, the rows of a
// commit made meanwhile wholly in it or wholly out, however often the other program saves.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "backup_fixture.h"
#include "foundation/db/file_snapshot.h"
#include "foundation/db/scoped_transaction.h"
#include "other_program.h"

namespace fs = std::filesystem;

namespace {

class BackupBesideSavesTest : public BackupTest {
 protected:
  void SetUp() override {
    BackupTest::SetUp();
    // Some 4 MB: a copy of several blocks, each under a lock of its own.
    ScopedTransaction fill(db);
    for (int n = 0; n < 130000; ++n)
      db.Execute("Insert Into Amounts(nNo,fAmt,sNote) Values(?,?,?)", {10 + n, n * 0.01, "行" + std::to_string(n)});
    fill.Commit();
    ASSERT_GT(fs::file_size(path), 3 * qvdb::FileSnapshot::kBlockBytes);
    qvdb::FileSnapshot::BlocksPerLock() = 1;
  }
  void TearDown() override {
    qvdb::FileSnapshot::AfterLock() = nullptr;
    qvdb::FileSnapshot::BlocksPerLock() = 0;
  }

  // What the archive holds, restored into a file of its own.
  std::string Restored(const std::string& archive) {
    CQvDatabase restored;
    const std::string file = dir.File("restored" + std::to_string(++restores) + ".db");
    if (!CreateDatabase(&restored, file)) return "<cannot create>";
    CQvMDBBak set(&restored, Identity());
    set.SetSchema([this](CQvDatabase& d) { app.CreateYearTables(d); });
    if (!set.RestoreFromFile(archive, RestoreMode::Scratch)) return "<not restored: " + services.LastMessage() + ">";
    return DumpDatabase(restored);
  }

  // A save of the other program touching every page of Amounts and adding two rows; the
  // other program does not wait for a lock.
  static std::vector<std::string> Save(testfaults::OtherProgram& other, int n) {
    return {other.Run("BEGIN IMMEDIATE"),
            other.Run("UPDATE Amounts SET fAmt = fAmt + 1, sNote = 'save" + std::to_string(n) + "'"),
            other.Run("INSERT INTO Amounts(nNo,fAmt,sNote) VALUES (" + std::to_string(1000000 + 2 * n) + ", 1, 'a')"),
            other.Run("INSERT INTO Amounts(nNo,fAmt,sNote) VALUES (" + std::to_string(1000001 + 2 * n) + ", 2, 'b')"),
            other.Run("COMMIT")};
  }

  int restores = 0;
};

const std::vector<std::string> kSaved{"ok", "ok", "ok", "ok", "ok"};

}  // namespace

TEST_F(BackupBesideSavesTest, AnotherProgramSavesWhileTheBackupRunsAndTheArchiveIsOneMoment) {
  testfaults::OtherProgram other(path);
  ASSERT_EQ(other.Run("functions"), "ok");
  const std::string before = DumpDatabase(db);
  int running = 0;
  std::vector<std::string> saved;
  qvdb::FileSnapshot::AfterLock() = [&](bool complete) {
    if (complete || running++ > 0) return;
    // The backup is running and holds no lock now: the save goes through at once.
    saved = Save(other, 1);
  };
  const std::string archive = dir.File("2026.bmd.bak");
  ASSERT_TRUE(Backup(archive)) << services.LastMessage();
  EXPECT_TRUE(services.shown.empty()) << services.LastMessage();
  ASSERT_GT(running, 0) << "no save came while the backup ran";
  EXPECT_EQ(saved, kSaved);
  // The file as the save left it, the save's rows wholly in.
  const std::string after = DumpDatabase(db);
  ASSERT_TRUE(after != before);
  EXPECT_TRUE(Restored(archive) == after) << "the archive is not the file as the save left it";
  // The copy is gone.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir.Path())) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"2026.bmd", "2026.bmd.bak", "restored1.db"}));
}

// Saves between every two locks: the copy still ends (the later passes hold the lock
// longer, the last for the whole file), with the file of one moment.
TEST_F(BackupBesideSavesTest, ABackupEndsUnderSteadySaves) {
  testfaults::OtherProgram other(path);
  ASSERT_EQ(other.Run("functions"), "ok");
  int saves = 0;
  bool failed = false;
  qvdb::FileSnapshot::AfterLock() = [&](bool complete) {
    if (complete) return;
    failed = failed || Save(other, ++saves) != kSaved;
  };
  const std::string archive = dir.File("2026.bmd.bak");
  ASSERT_TRUE(Backup(archive)) << services.LastMessage();
  EXPECT_FALSE(failed);
  EXPECT_GE(saves, 7);
  EXPECT_TRUE(Restored(archive) == DumpDatabase(db)) << "the archive is not the file as the last save left it";
}
