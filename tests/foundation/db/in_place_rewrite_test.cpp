// The rewrites of a file where it stands (CompactInPlace, ReplaceContentFrom): a commit
// another connection makes between the compaction's copy and its rewrite stays, also in
// a file another program put in write-ahead-log mode; a rewrite stopped between its
// steps leaves the old content; the rewrite's commit reaches the disk with its folder.
#include <sqlite3.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "db_fixture.h"
#include "other_program.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sql_value.h"

namespace {

// 32 characters, 64 bytes in the file's GBK measure.
constexpr const char* kNote = "行行行行行行行行行行行行行行行行行行行行行行行行行行行行行行行行";

// The journal mode a file is kept in, as a connection that reads it finds it.
std::string JournalModeOf(const std::string& path) {
  sqlite3* db = nullptr;
  std::string mode;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
      sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr) == SQLITE_OK)
    sqlite3_exec(
        db, "PRAGMA journal_mode",
        [](void* out, int, char** values, char**) {
          *static_cast<std::string*>(out) = values[0] ? values[0] : "";
          return 0;
        },
        &mode, nullptr);
  sqlite3_close(db);
  return mode;
}

// While it lives, the engine's default file system tells every file it removes, and
// whether it syncs the folder afterwards (files opened through it are closed before it
// goes).
class RecordedDeletes {
 public:
  struct Delete {
    std::string file;
    bool folderSynced;
  };
  RecordedDeletes() {
    Base() = sqlite3_vfs_find(nullptr);
    vfs_ = *Base();
    vfs_.zName = "qv-test-recorded-deletes";
    vfs_.xDelete = [](sqlite3_vfs*, const char* name, int syncDir) {
      Seen().push_back({name, syncDir != 0});
      return Base()->xDelete(Base(), name, syncDir);
    };
    Seen().clear();
    sqlite3_vfs_register(&vfs_, 1);
  }
  ~RecordedDeletes() {
    sqlite3_vfs_unregister(&vfs_);
    sqlite3_vfs_register(Base(), 1);
  }
  RecordedDeletes(const RecordedDeletes&) = delete;
  RecordedDeletes& operator=(const RecordedDeletes&) = delete;
  static std::vector<Delete>& Seen() {
    static std::vector<Delete> seen;
    return seen;
  }

 private:
  static sqlite3_vfs*& Base() {
    static sqlite3_vfs* base = nullptr;
    return base;
  }
  sqlite3_vfs vfs_{};
};

class InPlaceRewriteTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    db_.Execute("Create Table Rows(nNo Long, sNote Char(100))");
    Fill(db_, 0, 20000);
    db_.Execute("Delete From Rows Where nNo < 10000");
  }
  static void Fill(CQvDatabase& db, int first, int count) {
    ScopedTransaction t(db);
    for (int i = first; i < first + count; ++i)
      db.Execute("Insert Into Rows(nNo, sNote) Values(?, ?)", {i, std::string(kNote) + std::to_string(i)});
    t.Commit();
  }
  long Count(CQvDatabase& db, const std::string& where) {
    return SqlLong(&db, "Select Count(*) From Rows Where " + where);
  }
};

// The copy is made while nothing of the file is locked; a commit that lands then is found
// under the rewrite's lock, before anything is written, and the copy made again with it.
TEST_F(InPlaceRewriteTest, ACommitBetweenTheCopyAndTheRewriteStays) {
  CQvDatabase other;
  ASSERT_TRUE(OpenDatabase(&other, path_));
  int copies = 0;
  db_.CompactInPlace([&](int percent) {
    // Told 50 once per copy made, before the rewrite takes its lock.
    if (percent == 50 && ++copies == 1) other.Execute("Insert Into Rows(nNo, sNote) Values(?, ?)", {-1, "另一个程序"});
    return false;
  });
  EXPECT_EQ(copies, 2);
  EXPECT_EQ(Count(db_, "nNo = -1"), 1);
  EXPECT_EQ(Count(other, "nNo = -1"), 1);
  EXPECT_EQ(Count(db_, "nNo >= 10000"), 10000);
  EXPECT_NO_THROW(db_.CheckIntegrity());
}

// A file another program put in write-ahead-log mode (whose commits leave the file's
// header, and so its change counter, as it was) never loses a commit that lands after the
// compaction's copy: the file goes back to the rollback journal when nobody else has it
// open, and the commit is found and copied; while another program holds it in that mode
// the compaction is refused, before the copy or under the lock, naming the file. The same
// holds for a rewrite from another file.
TEST_F(InPlaceRewriteTest, ACommitAfterTheCopyOfAWriteAheadLogFileIsNeverLost) {
  enum class Wal { LeftByAToolThatClosed, HeldByATool, SetWhileTheCopyIsMade };
  // The tool: another program with the engine alone (and the program's SQL functions,
  // which the tables' checks use).
  std::optional<testfaults::OtherProgram> tool;
  auto startTool = [&] {
    tool.emplace(path_);
    EXPECT_EQ(tool->Run("functions"), "ok");
    EXPECT_EQ(tool->Run("timeout 10000"), "ok");
  };
  int committed = 0;
  // The tool commits a row of its own in the mode it uses the file in.
  auto commit = [&] {
    EXPECT_EQ(tool->Run("INSERT INTO Rows(nNo) VALUES(" + std::to_string(-100 - committed) + ")"), "ok");
    ++committed;
  };
  for (const Wal wal : {Wal::LeftByAToolThatClosed, Wal::HeldByATool, Wal::SetWhileTheCopyIsMade}) {
    SCOPED_TRACE(static_cast<int>(wal));
    committed = 0;
    if (wal != Wal::SetWhileTheCopyIsMade) {
      startTool();
      ASSERT_EQ(tool->Run("PRAGMA journal_mode = WAL"), "row: wal\nok");
      commit();
      if (wal == Wal::LeftByAToolThatClosed) tool.reset();
    }
    // The program has used the file in that mode meanwhile.
    EXPECT_EQ(Count(db_, "nNo >= 10000"), 10000);
    int copies = 0;
    bool refused = false;
    try {
      db_.CompactInPlace([&](int percent) {
        // Told 50 once per copy made, before the rewrite takes its lock: the tool commits
        // after the first two copies.
        if (percent != 50 || ++copies > 2) return false;
        if (!tool) startTool();
        if (wal == Wal::SetWhileTheCopyIsMade && copies == 1)
          EXPECT_EQ(tool->Run("PRAGMA journal_mode = WAL"), "row: wal\nok");
        commit();
        return false;
      });
    } catch (const CQvDbException& e) {
      refused = true;
      EXPECT_NE(e.Message().find("数据文件“" + path_ + "”正被别的程序以预写日志（WAL）方式使用"), std::string::npos)
          << e.what();
    }
    EXPECT_EQ(refused, wal != Wal::LeftByAToolThatClosed);
    EXPECT_EQ(Count(db_, "nNo <= -100"), committed);
    EXPECT_EQ(Count(db_, "nNo >= 10000"), 10000);
    EXPECT_NO_THROW(db_.CheckIntegrity());
    if (wal == Wal::HeldByATool) {
      // A rewrite from another file is refused as well, the file's rows as they were.
      CQvDatabase from;
      ASSERT_TRUE(CreateDatabase(&from, dir_.File("from.db")));
      EXPECT_THROW(db_.ReplaceContentFrom(from), CQvDbException);
      EXPECT_EQ(Count(db_, "nNo >= 10000"), 10000);
      from.Close();
      std::filesystem::remove(dir_.File("from.db"));
    }
    tool.reset();
    // Nobody else has it open now: the program's next rewrite brings it back.
    db_.CompactInPlace();
    EXPECT_EQ(JournalModeOf(path_), "delete");
    EXPECT_FALSE(std::filesystem::exists(path_ + "-wal"));
    EXPECT_EQ(Count(db_, "nNo <= -100"), committed);
    db_.Execute("Delete From Rows Where nNo < 0");
  }
}

// The rewrite's commit is the removal of the file's journal: the folder is synced after
// it, so that a power cut after the rewrite has returned never brings the old content
// back.
TEST_F(InPlaceRewriteTest, TheRewritesCommitReachesTheDiskWithItsFolder) {
  CQvDatabase from;
  ASSERT_TRUE(CreateDatabase(&from, dir_.File("from.db")));
  from.Execute("Create Table Rows(nNo Long, sNote Char(100))");
  Fill(from, 0, 100);
  for (const bool compaction : {true, false}) {
    SCOPED_TRACE(compaction ? "compaction" : "rewrite from another file");
    db_.Close();
    {
      RecordedDeletes deletes;
      ASSERT_TRUE(OpenDatabase(&db_, path_));
      if (compaction) db_.CompactInPlace();
      else db_.ReplaceContentFrom(from);
      db_.Close();
    }
    std::vector<bool> synced;
    for (const RecordedDeletes::Delete& d : RecordedDeletes::Seen())
      if (d.file == path_ + "-journal") synced.push_back(d.folderSynced);
    EXPECT_EQ(synced, std::vector<bool>{true});
    ASSERT_TRUE(OpenDatabase(&db_, path_));
  }
  EXPECT_EQ(Count(db_, "nNo >= 0"), 100);
}

// Stopped after its first step, a rewrite of many steps leaves the file's old content,
// whole, and no journal beside it.
TEST_F(InPlaceRewriteTest, StoppedBetweenStepsTheOldContentStays) {
  const std::string source = dir_.File("source.db");
  CQvDatabase from;
  ASSERT_TRUE(CreateDatabase(&from, source));
  from.Execute("Create Table Rows(nNo Long, sNote Char(100))");
  Fill(from, 100000, 60000);  // many more pages than one step takes
  int told = 0;
  try {
    db_.ReplaceContentFrom(from, [&](int percent) {
      ++told;
      EXPECT_LT(percent, 100);
      return true;
    });
    ADD_FAILURE() << "the rewrite went through";
  } catch (const CQvDbException& e) {
    EXPECT_TRUE(e.IsCancelled()) << e.what();
  }
  EXPECT_EQ(told, 1);
  EXPECT_FALSE(std::filesystem::exists(path_ + "-journal"));
  EXPECT_NO_THROW(db_.CheckIntegrity());
  EXPECT_EQ(Count(db_, "nNo >= 0"), 10000);
  EXPECT_EQ(Count(db_, "nNo >= 100000"), 0);

  // Unwatched, the same rewrite goes through in one step.
  db_.ReplaceContentFrom(from);
  EXPECT_EQ(Count(db_, "nNo >= 100000"), 60000);
}

}  // namespace
