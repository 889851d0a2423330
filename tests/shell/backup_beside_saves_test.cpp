// A backup of a file of some megabytes beside another program that saves: the other
// program's commits go through while the backup is still running (it holds the engine's
// read lock only briefly), and the archive is still one moment of the file, the rows of a
// commit made meanwhile wholly in it or wholly out, however often the other program saves.
// Under the wait box the copy of the file waits for another program that holds the file
// alone until it lets go or the person stops the wait, tells how far it is and stops at
// 取消 before its next lock.

#include <gtest/gtest.h>

#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "backup_fixture.h"
#include "eventually.h"
#include "foundation/db/file_snapshot.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/work_watch.h"
#include "other_program.h"
#include "work_on_thread.h"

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
    CQvDatabase::DefaultBusyTimeout() = timeout;
  }

  // 卸出数据 as the dialog runs it: under the wait box, on a connection of its own.
  bool BackupWaited(const std::string& archive) {
    CQvMDBBak set(&db, Identity());
    return set.BackupToFileWaited(archive);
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
  const int timeout = CQvDatabase::DefaultBusyTimeout();
};

// The wait box for the tests: while it lives, work run under the box runs on a thread of
// its own, and `person` acts meanwhile on the test's thread with what the box would show
// (the watch); the work is waited for once the person is done.
class PersonAtTheBox {
 public:
  explicit PersonAtTheBox(std::function<void(qvwork::WorkWatch&)> person)
      : person_(std::move(person)),
        before_(qvwork::SetWaitRunner([this](const std::string&, const qvwork::Work& work) { Run(work); })) {}
  ~PersonAtTheBox() { (void)qvwork::SetWaitRunner(std::move(before_)); }
  PersonAtTheBox(const PersonAtTheBox&) = delete;
  PersonAtTheBox& operator=(const PersonAtTheBox&) = delete;

  /// The box's watch while the work runs (the work's hooks press 取消 through it).
  [[nodiscard]] qvwork::WorkWatch* Watch() const { return watch_; }

 private:
  void Run(const qvwork::Work& work) {
    qvwork::WorkWatch watch;
    watch_ = &watch;
    struct Forget {
      qvwork::WorkWatch*& watch;
      ~Forget() { watch = nullptr; }
    } const forget{watch_};
    qvtest::RunWorkOnAThread(work, watch, person_);
  }

  std::function<void(qvwork::WorkWatch&)> person_;
  qvwork::WaitRunner before_;
  qvwork::WorkWatch* watch_ = nullptr;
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

// Another program takes the file alone while the copy has let go of its lock, and keeps it
// longer than a lock is waited for: the box says that the backup waits for another
// program, and the backup waits until the other program lets go (the archive is made) or
// the person presses 取消 (no archive, and the person's own choice is told).
TEST_F(BackupBesideSavesTest, UnderTheWaitBoxTheCopyWaitsForAnotherProgramUntilItLetsGoOrIsStopped) {
  for (const bool stop : {false, true}) {
    SCOPED_TRACE(stop ? "取消" : "the other program lets go");
    services.Clear();
    CQvDatabase::DefaultBusyTimeout() = CQvDatabase::kLongLockWaitMs;
    testfaults::OtherProgram other(path);
    bool alone = false;
    qvdb::FileSnapshot::AfterLock() = [&](bool complete) {
      if (complete || alone) return;
      alone = other.Run("BEGIN EXCLUSIVE") == "ok";
    };
    bool toldWaiting = false;
    PersonAtTheBox person([&](qvwork::WorkWatch& watch) {
      // The wait has lasted longer than a lock is waited for once the box says so.
      toldWaiting = qvtest::Eventually([&] { return watch.WaitingForOther(); }, std::chrono::seconds(30));
      if (stop) watch.RequestStop();
      else EXPECT_EQ(other.Run("COMMIT"), "ok");
    });
    const std::string archive = dir.File(stop ? "stopped.bak" : "2026.bmd.bak");
    const bool made = BackupWaited(archive);
    EXPECT_TRUE(alone);
    EXPECT_TRUE(toldWaiting);
    if (stop) {
      EXPECT_FALSE(made);
      EXPECT_EQ(services.LastMessage(), "备份件“" + archive + "”没有写成：操作已取消。");
      EXPECT_FALSE(fs::exists(archive));
      EXPECT_EQ(other.Run("COMMIT"), "ok");
    } else {
      ASSERT_TRUE(made) << services.LastMessage();
      EXPECT_TRUE(services.shown.empty()) << services.LastMessage();
      EXPECT_TRUE(Restored(archive) == DumpDatabase(db)) << "the archive is not the file";
    }
    qvdb::FileSnapshot::AfterLock() = nullptr;
  }
}

// Under the wait box the copy of a large file tells how far it is, block by block, and
// 取消 stops it before its next lock: no archive is written.
TEST_F(BackupBesideSavesTest, UnderTheWaitBoxTheCopyTellsHowFarItIsAndStopsAtCancel) {
  for (const bool stop : {false, true}) {
    SCOPED_TRACE(stop ? "取消" : "goes on");
    services.Clear();
    PersonAtTheBox person([](qvwork::WorkWatch&) {});
    std::vector<int> shown;  // the box's share at each lock let go
    bool complete = false;
    qvdb::FileSnapshot::AfterLock() = [&](bool done) {
      complete = complete || done;
      shown.push_back(person.Watch()->Percent());
      if (stop && shown.size() == 2) person.Watch()->RequestStop();  // 取消
    };
    const std::string archive = dir.File(stop ? "stopped.bak" : "2026.bmd.bak");
    const bool made = BackupWaited(archive);
    if (stop) {
      EXPECT_FALSE(made);
      EXPECT_EQ(shown.size(), 2u) << "the copy took another lock after 取消";
      EXPECT_FALSE(complete);
      EXPECT_EQ(services.LastMessage(), "备份件“" + archive + "”没有写成：操作已取消。");
      EXPECT_FALSE(fs::exists(archive));
    } else {
      ASSERT_TRUE(made) << services.LastMessage();
      ASSERT_GE(shown.size(), 4u);
      EXPECT_GT(shown.front(), 0);
      for (std::size_t i = 1; i < shown.size(); ++i) EXPECT_GT(shown[i], shown[i - 1]) << "at lock " << i;
    }
    qvdb::FileSnapshot::AfterLock() = nullptr;
  }
}
