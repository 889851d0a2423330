// The file of an open database as committed at one moment: a large file is copied beside
// it and the copy read, which is gone with the snapshot; the file is read in place where
// a copy is not needed or cannot be made.

#include "foundation/db/file_snapshot.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "db_fixture.h"
#include "foundation/db/sql_value.h"
#include "foundation/db/scoped_transaction.h"
#include "other_program.h"

namespace fs = std::filesystem;

namespace {

class FileSnapshotTest : public DbTest {
 protected:
  void Fill(int rows) {
    db_.Execute("Create Table Lines(n Long, s Char(40))");
    ScopedTransaction fill(db_);
    for (int n = 0; n < rows; ++n) db_.Execute("Insert Into Lines(n,s) Values(?,?)", {n, "第" + std::to_string(n) + "行"});
    fill.Commit();
  }
  // The rows of Lines in storage order.
  static std::string Lines(CQvDatabase& db) {
    std::string rows;
    sqlite3_stmt* s = db.PrepareNative("SELECT n, s FROM Lines ORDER BY rowid");
    while (sqlite3_step(s) == SQLITE_ROW)
      rows += std::to_string(sqlite3_column_int64(s, 0)) + "|" +
              reinterpret_cast<const char*>(sqlite3_column_text(s, 1)) + "\n";
    sqlite3_finalize(s);
    return rows;
  }
  std::size_t FilesInFolder() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_.Path()), fs::directory_iterator()));
  }
};

// While it lives, the copy's hooks are as the test sets them; they are emptied afterwards.
struct ScopedCopyHooks {
  explicit ScopedCopyHooks(int blocksPerLock) { qvdb::FileSnapshot::BlocksPerLock() = blocksPerLock; }
  ~ScopedCopyHooks() {
    qvdb::FileSnapshot::BlocksPerLock() = 0;
    qvdb::FileSnapshot::WhileLocked() = nullptr;
    qvdb::FileSnapshot::AfterLock() = nullptr;
  }
};

}  // namespace

TEST_F(FileSnapshotTest, ALargeFileIsReadFromACopyThatGoesWithTheSnapshot) {
  Fill(80000);
  ASSERT_GT(fs::file_size(path_), qvdb::FileSnapshot::kInPlaceBytes);
  const std::size_t files = FilesInFolder();
  {
    qvdb::FileSnapshot moment(db_);
    EXPECT_TRUE(moment.Copied());
    EXPECT_EQ(moment.Passes(), 1);
    EXPECT_NE(&moment.Database(), &db_);
    EXPECT_EQ(FilesInFolder(), files + 1);
    // The database itself is free: a change goes through while the copy is read.
    db_.Execute("Delete From Lines Where n < 100");
    EXPECT_EQ(SqlLong(&moment.Database(), "Select Count(*) From Lines"), 80000);
    EXPECT_EQ(SqlString(&moment.Database(), "Select Max(s) From Lines Where n=79999"), "第79999行");
  }
  EXPECT_EQ(FilesInFolder(), files);
  EXPECT_EQ(SqlLong(&db_, "Select Count(*) From Lines"), 79900);
}

TEST_F(FileSnapshotTest, TheFileIsReadInPlaceWhereACopyIsNotNeededOrCannotBeMade) {
  struct Case {
    const char* what;
    int rows;
    bool inTransaction;
  };
  const Case cases[] = {
      {"a small file", 100, false},
      {"inside the connection's own transaction, whose view is the one to read", 80000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (TableExists(&db_, "Lines")) db_.Execute("Drop Table Lines");
    Fill(c.rows);
    std::optional<ScopedTransaction> own;
    if (c.inTransaction) {
      own.emplace(db_);
      db_.Execute("Insert Into Lines(n,s) Values(-1,'未提交')");
    }
    const std::size_t files = FilesInFolder();
    {
      qvdb::FileSnapshot moment(db_);
      EXPECT_FALSE(moment.Copied());
      EXPECT_EQ(&moment.Database(), &db_);
      EXPECT_EQ(SqlLong(&moment.Database(), "Select Count(*) From Lines"), c.rows + (c.inTransaction ? 1 : 0));
      EXPECT_EQ(FilesInFolder(), files);
    }
    if (own) own->Rollback();
  }
}

// Another program saves while the copy is made: it begins each change while the copy holds
// its lock, and its commit waits for the lock. Where the commit's journal tells which pages
// it wrote (the engine's default, deleted at the commit) only those pages are copied again,
// in the one pass over the file; where it cannot tell (a journal kept under its name, or
// none on disk) the whole file is copied again after each commit. Either way the copy is the file as the last
// save left it.
TEST_F(FileSnapshotTest, ACommitBetweenTwoLocksIsTakenAgainPageByPageWhereItsJournalTells) {
  struct Case {
    const char* journalMode;
    int passes;
  };
  // One pass over the file, and one more for each of the three commits it cannot follow.
  const Case cases[] = {{"delete", 1}, {"persist", 4}, {"truncate", 4}, {"memory", 4}};
  Fill(120000);
  ASSERT_GT(fs::file_size(path_), 2 * qvdb::FileSnapshot::kBlockBytes);
  const ScopedCopyHooks hooks(1);
  int serial = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.journalMode);
    testfaults::OtherProgram other(path_);
    ASSERT_EQ(other.Run("functions"), "ok");
    ASSERT_EQ(other.Run(std::string("PRAGMA journal_mode=") + c.journalMode),
              std::string("row: ") + c.journalMode + "\nok");
    int saves = 0;
    bool committing = false;
    std::vector<std::string> answers;
    qvdb::FileSnapshot::WhileLocked() = [&] {
      if (committing || saves == 3) return;
      ++saves;
      const std::string n = std::to_string(++serial);
      // Rows all over the file change and two more come at its end.
      answers.push_back(other.Run("BEGIN IMMEDIATE"));
      answers.push_back(other.Run("UPDATE Lines SET s = 'save" + n + "' WHERE n % 4000 = " + n));
      answers.push_back(other.Run("INSERT INTO Lines(n, s) VALUES (-" + n + ", 'a'), (-" + n + ", 'b')"));
      other.Send("COMMIT");
      committing = true;
    };
    qvdb::FileSnapshot::AfterLock() = [&](bool) {
      if (!committing) return;
      // The lock is let go: the commit goes through.
      answers.push_back(other.Answer());
      committing = false;
    };
    {
      qvdb::FileSnapshot moment(db_);
      ASSERT_TRUE(moment.Copied());
      EXPECT_EQ(saves, 3);
      EXPECT_EQ(moment.Passes(), c.passes);
      EXPECT_LE(moment.LongestLockBytes(), qvdb::FileSnapshot::kBlockBytes);
      EXPECT_TRUE(Lines(moment.Database()) == Lines(db_)) << "the copy is not the file as the last save left it";
    }
    EXPECT_EQ(answers, std::vector<std::string>(12, "ok"));
    qvdb::FileSnapshot::WhileLocked() = nullptr;
    qvdb::FileSnapshot::AfterLock() = nullptr;
  }
}
