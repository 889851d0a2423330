// What a backup and a restore leave in memory once they have ended: each run as the
// dialogs run it, on a thread of its own while the caller waits (the wait box's
// runner), under the program's heap policy. The memory the work took on its threads goes
// back to the system; the program keeps what it held before, give or take.

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "backup_fixture.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/heap_policy.h"
#include "foundation/work_watch.h"
#include "work_on_thread.h"

namespace {

// The process's resident memory in bytes.
long long Resident() {
  std::ifstream statm("/proc/self/statm");
  long long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * ::sysconf(_SC_PAGESIZE);
}

// A module whose one table holds wide rows: a year file of some 70 MB.
struct WideRowsModule : StubModule {
  WideRowsModule() : StubModule(12, "预算") {}
  void OpenTables(CQvDatabase& db) override {
    if (!TableExists(&db, "Lines")) db.Execute("CREATE TABLE Lines(nNo Long,fAmt Double,sNote Char(200))");
  }
};

constexpr int kRows = 300000;
// What the work may leave resident above what the program held before it.
constexpr long long kLeftBytes = 24ll << 20;

class WorkMemoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
#if defined(QV_SANITIZED)
    GTEST_SKIP() << "the sanitizer keeps its own heap";
#endif
    ASSERT_TRUE(qvheap::KeepFreedMemory());  // as the program's entry, before any thread
    app.CreateModule(std::make_unique<WideRowsModule>());
    path = dir.File("2026.bmd");
    ASSERT_TRUE(CreateDatabase(&db, path));
    app.CreateNewYearFile(db, 2026);
    ScopedTransaction all(db);
    for (int i = 0; i < kRows; ++i)
      db.Execute("Insert Into Lines(nNo,fAmt,sNote) Values(?,?,?)",
                 {i, i * 0.01, std::string(150 + i % 50, static_cast<char>('a' + i % 26))});
    all.Commit();
  }

  BackupIdentity Identity() const { return BackupIdentity{26, 2026, "测试单位", "管理员(101)", {}}; }

  ScriptedServices services;
  TempDir dir;
  BudgetIdentityApp app;
  std::string path;
  CQvDatabase db;
};

// Each work in a process of its own where ctest runs it: what another left free in the
// heaps would serve it.
enum class Work { Restore, Backup };

class WorkMemoryOf : public WorkMemoryTest, public ::testing::WithParamInterface<Work> {};

TEST_P(WorkMemoryOf, TheWorksMemoryGoesBackWhenItEnds) {
  const std::string archive = dir.File("2026.bmd.bak");
  if (GetParam() == Work::Restore) {
    // The archive is written on this thread (inside a transaction the file is read as
    // this connection sees it, on no other thread).
    ScopedTransaction reading(db);
    CQvMDBBak set(&db, Identity());
    ASSERT_TRUE(set.BackupToFile(archive)) << services.LastMessage();
    reading.Commit();
  }
  const qvtest::ScopedThreadRunner runner;
  services.Clear();
  const long long before = Resident();
  bool done = false;
  switch (GetParam()) {
    case Work::Restore: {
      CQvMDBBak set(&db, Identity());
      done = set.RestoreFromFileWaited(archive);
      break;
    }
    case Work::Backup: {
      CQvMDBBak set(&db, Identity());
      done = set.BackupToFileWaited(archive);
      break;
    }
  }
  ASSERT_TRUE(done) << services.LastMessage();
  const long long left = Resident() - before;
  EXPECT_LT(left, kLeftBytes) << left / 1048576 << " MiB more resident than before";
}

INSTANTIATE_TEST_SUITE_P(Works, WorkMemoryOf, ::testing::Values(Work::Restore, Work::Backup),
                         [](const ::testing::TestParamInfo<Work>& info) {
                           switch (info.param) {
                             case Work::Restore: return std::string("Restore");
                             case Work::Backup: return std::string("Backup");
                           }
                           return std::string();
                         });

}  // namespace
