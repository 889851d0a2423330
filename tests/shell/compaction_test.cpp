// Compaction of the year file and the log: every row kept exactly, sizes reported, the
// file never lost — also when the program is killed in the middle, of a compaction or of
// a restore, which both rewrite the file in place — and no file but the program's own
// work files ever removed.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <regex>

#include "backup_fixture.h"
#include "file_faults.h"
#include "foundation/db/db_password.h"
#include "foundation/work_watch.h"
#include "scoped_globals.h"
#include "foundation/db/scoped_transaction.h"
#include "kill_at_random.h"
#include "race_rounds.h"
#include "shell/compaction.h"
#include "shell/db_file_fault.h"
#include "shell/operation_log.h"
#include "shell/qv_environment.h"
#include "shell/year_file_lock.h"
#include "work_file_writers.h"

namespace fs = std::filesystem;
using qvshell::CompactDatabaseFile;
using qvshell::CompactTarget;

class CompactionTest : public BackupTest {
 protected:
  void SetUp() override {
    BackupTest::SetUp();
    // Room to reclaim: rows written and deleted again.
    ScopedTransaction t(db);
    for (int i = 0; i < 3000; ++i)
      db.Execute("Insert Into Amounts(nNo,fAmt,sNote) Values(?,?,?)", {1000 + i, i * 0.001, "填充填充填充"});
    t.Commit();
    db.Execute("Delete From Amounts Where nNo>=1000");
    before = DumpDatabase(db);
  }
  qvshell::CompactResult Compact(qvshell::CompactHooks hooks = {}) {
    hooks.log = [this](int code) { logged.push_back(code); };
    return CompactDatabaseFile(db, CompactTarget::YearFile, path, nullptr, hooks);
  }

  // The work files in the year file's folder (with the engine's files beside them).
  std::vector<std::string> WorkFilesBeside() const {
    static const std::regex kWorkName(R"(.*\.qvw-[a-z0-9]{12}(-journal|-wal|-shm)?)");
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(dir.Path()))
      if (std::regex_match(e.path().filename().string(), kWorkName)) found.push_back(e.path().string());
    return found;
  }

  std::string before;
  std::vector<int> logged;
};

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(CompactionText, SizeLines) {
  EXPECT_EQ(qvshell::CompactSizeLines(2000000, 1500000),
            "\t整理前：2000000个字节\n\t整理后：1500000个字节\n\t压缩了：500000个字节");
}

TEST_F(CompactionTest, KeepsEveryRowAndReportsTheSizes) {
  ScopedDbPasswords passwords(DbPasswordList{"k1", "", ""});
  WriteDbKey(db, "k1");  // the file's key goes with it
  const auto size = fs::file_size(path);
  const qvshell::CompactResult r = Compact();
  ASSERT_TRUE(r.ok) << services.shown.size() << services.LastMessage();
  EXPECT_EQ(r.before, size);
  EXPECT_LT(r.after, r.before);
  EXPECT_EQ(fs::file_size(path), r.after);
  ASSERT_TRUE(db.IsOpen());
  EXPECT_EQ(DumpDatabase(db), before);
  EXPECT_EQ(CheckDbKey(db, "k1"), DbKeyState::Match);
  EXPECT_EQ(services.OnlyMessage(), "当前年度文件：“" + path + "”\n" + qvshell::CompactSizeLines(r.before, r.after));
  EXPECT_EQ(logged, std::vector<int>{8});
  EXPECT_EQ(WorkFilesBeside(), std::vector<std::string>{});

  // A file that cannot get smaller stays in place; 0 bytes saved.
  services.Clear();
  const qvshell::CompactResult again = Compact();
  ASSERT_TRUE(again.ok);
  EXPECT_EQ(again.before, again.after);
  EXPECT_NE(services.OnlyMessage().find("压缩了：0个字节"), std::string::npos);
  EXPECT_EQ(DumpDatabase(db), before);
}

// The copy is a work file of the program's own: a person's file of any name beside the
// year file is neither taken for it nor removed, and a work file another program writes
// stays; another program with the year file open blocks the compaction.
TEST_F(CompactionTest, APersonsFilesStayAndAnotherProgramBlocksAlways) {
  std::vector<std::string> mine = {path + "_qvCopy", path + ".compact", path + ".compact.qvw-"};
  for (const std::string& shape : testwork::OldWorkFileShapes("2026.bmd")) mine.push_back(dir.File(shape));
  for (const std::string& f : mine) std::ofstream(f) << "mine";
  testwork::LiveWriter writing(path, "compact");
  ASSERT_FALSE(writing.Path().empty());
  ASSERT_TRUE(Compact().ok) << services.LastMessage();
  for (const std::string& f : mine) EXPECT_EQ(Bytes(f), "mine") << f;
  EXPECT_TRUE(fs::exists(writing.Path()));
  EXPECT_EQ(DumpDatabase(db), before);
  EXPECT_EQ(WorkFilesBeside(), std::vector<std::string>{writing.Path()});

  qvshell::CYearFileLock other;
  ASSERT_TRUE(other.Acquire(path, qvshell::YearFileLockMode::Shared));
  services.Clear();
  EXPECT_FALSE(Compact().ok);
  EXPECT_EQ(services.OnlyMessage(), "数据文件“" + path + "”正被别的程序使用，没有整理，请稍后再试！");
  other.Release();

  services.Clear();
  EXPECT_TRUE(Compact().ok);
  EXPECT_EQ(DumpDatabase(db), before);
}

// The engine's temporary folder, smaller than the year file (a small memory file system
// as /tmp often is), takes nothing of a compaction: the copy is made beside the file. A
// full disk where the file lies is named, and leaves the file as it was.
TEST_F(CompactionTest, NeedsRoomOnlyWhereTheFileLies) {
  // Larger than the engine keeps of a temporary database in memory (2 MB).
  {
    ScopedTransaction t(db);
    sqlite3_stmt* insert = db.PrepareNative("INSERT INTO Amounts(nNo, fAmt, sNote) VALUES(?1, ?2, '整理整理整理整理整理')");
    for (int i = 0; i < 150000; ++i) {
      sqlite3_bind_int(insert, 1, 200000 + i);
      sqlite3_bind_double(insert, 2, i * 0.5);
      ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    t.Commit();
    db.Execute("Delete From Amounts Where nNo>=200000 And nNo<230000");
    before = DumpDatabase(db);
  }
  constexpr long long kTempBytes = 256 * 1024;
  ASSERT_GT(fs::file_size(path), 16u * kTempBytes);
  {
    const std::string bytes = Bytes(path);
    testfaults::FailingWrites full(
        [](const testfaults::FailingWrites::Write& w) { return w.file.find(".compact.qvw-") != std::string::npos; });
    EXPECT_FALSE(Compact().ok);
    EXPECT_EQ(services.OnlyMessage(), "更新数据库文件“" + path + "” 失败！\n原因：文件夹“" + dir.Path().string() +
                                          "”所在的磁盘已满。\n文件没有改变。");
    EXPECT_TRUE(Bytes(path) == bytes);
    EXPECT_EQ(WorkFilesBeside(), std::vector<std::string>{});
  }
  services.Clear();
  const std::string tmp = dir.File("tmp");
  fs::create_directory(tmp);
  testfaults::SmallTempFolder small(tmp, kTempBytes);
  const qvshell::CompactResult r = Compact();
  ASSERT_TRUE(r.ok) << services.LastMessage() << (small.Mounted() ? " (a file system mounted)" : " (failing writes)");
  EXPECT_LT(r.after, r.before);
  EXPECT_NO_THROW(db.CheckIntegrity());
  EXPECT_EQ(DumpDatabase(db), before);
  EXPECT_EQ(WorkFilesBeside(), std::vector<std::string>{});
}

// 取消 pressed while the copy is made leaves the file as it was, byte for byte, and the
// person reads that it was his choice.
TEST_F(CompactionTest, StoppedBeforeTheCopyGoesInTheFileStaysAsItWas) {
  const std::string bytes = Bytes(path);
  std::vector<std::string> boxes;
  const qvwork::WaitRunner previous =
      qvwork::SetWaitRunner([&](const std::string& text, const qvwork::Work& work) {
        boxes.push_back(text);
        qvwork::WorkWatch watch;
        watch.RequestStop();
        work(watch);
      });
  const qvshell::CompactResult r = Compact();
  (void)qvwork::SetWaitRunner(previous);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(boxes, std::vector<std::string>{"正在整理当前年度数据文件，请稍候……"});
  EXPECT_EQ(services.OnlyMessage(), "当前年度文件没有整理：操作已取消，文件没有改变。");
  EXPECT_EQ(services.shown[0].icon, MessageIcon::Information);
  EXPECT_TRUE(Bytes(path) == bytes);
  EXPECT_EQ(WorkFilesBeside(), std::vector<std::string>{});
  EXPECT_TRUE(logged.empty());
}

// Killed at any moment, a compaction or a restore (whose archive holds what the file
// holds) leaves the file whole and openable with every row: a kill while the file itself
// is being written leaves the engine's journal, which takes the file back at the next
// opening. Each is killed so at least once, within the deadline of a race.
TEST_F(CompactionTest, KilledAnywhereTheFileStaysWholeAndOpenable) {
  // Bigger, so that a kill lands inside the rewrite too.
  {
    ScopedTransaction t(db);
    for (int i = 0; i < 20000; ++i)
      db.Execute("Insert Into Amounts(nNo,fAmt,sNote) Values(?,?,?)", {100000 + i, i * 0.25, "数据数据数据数据"});
    t.Commit();
    db.Execute("Delete From Amounts Where nNo>=100000 And nNo<110000");
    before = DumpDatabase(db);
  }
  const std::string archive = dir.File("2026.bmd.bak");
  ASSERT_TRUE(Backup(archive));
  db.Close();
  const std::string journal = path + "-journal";
  std::mt19937 random(20261);
  for (const bool restore : {false, true}) {
    SCOPED_TRACE(restore ? "restore" : "compaction");
    // The child does the work again and again until it is killed.
    auto work = [&](int ready) {
      CQvDatabase child;
      if (!OpenDatabase(&child, path)) ::_exit(3);
      for (bool first = true;; first = false) {
        if (restore) {
          CQvMDBBak set(&child, Identity());
          if (!set.RestoreFromFile(archive, RestoreMode::Full)) ::_exit(4);
        } else if (!CompactDatabaseFile(child, CompactTarget::YearFile, path, nullptr, {}).ok) {
          ::_exit(5);
        }
        if (first && ::write(ready, "r", 1) != 1) ::_exit(6);
      }
    };
    int rounds = 0;
    int inTheFile = 0;  // kills that left the journal of a rewrite under way
    const bool met = qvtest::RaceRounds(
        5,
        [&] {
          ASSERT_TRUE(testfaults::KillAtRandom(work, 400000, random));
          ++rounds;
          std::error_code ec;
          if (fs::exists(journal, ec) && fs::file_size(journal, ec) > 0) ++inTheFile;
          CQvDatabase after;
          ASSERT_TRUE(OpenDatabase(&after, path)) << "round " << rounds;
          EXPECT_NO_THROW(after.CheckIntegrity()) << "round " << rounds;
          EXPECT_EQ(DumpDatabase(after), before) << "round " << rounds;
        },
        [&] { return inTheFile > 0 || ::testing::Test::HasFatalFailure(); });
    EXPECT_TRUE(met) << "no kill in " << rounds << " rounds came while the file was being written";
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
  }
  // The work files killed restores left are the program's: the next compaction removes
  // them, and leaves none of its own.
  ASSERT_TRUE(OpenDatabase(&db, path));
  ASSERT_TRUE(Compact().ok) << services.LastMessage();
  EXPECT_EQ(WorkFilesBeside(), std::vector<std::string>{});
  EXPECT_EQ(DumpDatabase(db), before);
}

TEST_F(CompactionTest, TheLogNeedsItsSwitch) {
  db.Close();
  CQvEnvironment env;
  ASSERT_TRUE(env.Open(path, "101", false, "bmd"));
  CQvOperationLog log(&env, "bmd");
  log.SetOn(false);
  EXPECT_FALSE(qvshell::CompactLogFile(log, env, {}).ok);
  EXPECT_EQ(services.OnlyMessage(), "日志开关未打开！");
  EXPECT_EQ(services.shown[0].icon, MessageIcon::Error);

  log.SetOn(true);
  ASSERT_TRUE(log.StartWork(""));
  services.Clear();
  std::vector<int> codes;
  qvshell::CompactHooks hooks;
  hooks.log = [&](int code) { codes.push_back(code); };
  ASSERT_TRUE(qvshell::CompactLogFile(log, env, hooks).ok);
  EXPECT_EQ(codes, std::vector<int>{9});
  EXPECT_EQ(services.OnlyMessage().rfind("当前日志文件：“" + log.GetDatabasePath() + "”\n", 0), 0u);
  EXPECT_TRUE(log.GetDatabase()->IsOpen());
  // The year file's own lock is shared again: another program may open it.
  qvshell::CYearFileLock other;
  EXPECT_TRUE(other.Acquire(path, qvshell::YearFileLockMode::Shared));
  log.EndWork("");
  env.Close();
}

TEST_F(CompactionTest, TheEnvironmentKeepsItsFileAndLock) {
  db.Close();
  CQvEnvironment env;
  ASSERT_TRUE(env.Open(path, "101", false, "bmd"));
  ASSERT_TRUE(qvshell::CompactYearFile(env, {}).ok);
  EXPECT_TRUE(env.GetDatabase()->IsOpen());
  EXPECT_EQ(DumpDatabase(*env.GetDatabase()), before);
  // The environment's lock is shared again: a delete elsewhere is refused, a reader
  // admitted.
  qvshell::CExclusiveYearFileUse deleting(path);
  EXPECT_FALSE(deleting.Granted());
  qvshell::CYearFileLock reader;
  EXPECT_TRUE(reader.Acquire(path, qvshell::YearFileLockMode::Shared));
  env.Close();
}
