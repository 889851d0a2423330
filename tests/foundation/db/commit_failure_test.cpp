// A commit that cannot write (here: another program still reading the file) must not
// leave the transaction open: every later change would be a savepoint inside it,
// reported as committed and lost when the file closes.
#include <sqlite3.h>

#include <filesystem>

#include "db_fixture.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sql_value.h"
#include "file_faults.h"

namespace {

class CommitFailureTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    db_.Execute("Create Table R(N Long)");
    db_.SetBusyTimeout(20);
  }
  // Another program's open read transaction: the file cannot be written until it ends.
  void StartReader() {
    reader_.Open(path_, false, /*readOnly=*/true);
    reader_.BeginTrans();
    ASSERT_EQ(SqlLong(&reader_, "Select Count(*) From R"), rowsBefore_);
  }
  void StopReader() { reader_.Close(); }
  void Add(int n) { db_.Execute("Insert Into R(N) Values(?)", {n}); }
  // The rows on the file, as a fresh connection sees them.
  long RowsOnFile() {
    CQvDatabase fresh;
    EXPECT_TRUE(OpenDatabase(&fresh, path_));
    return SqlLong(&fresh, "Select Count(*) From R");
  }

  CQvDatabase reader_;
  long rowsBefore_ = 1;
};

TEST_F(CommitFailureTest, FailedCommitRollsBackAndLaterWorkIsWritten) {
  for (int round : {1, 2}) {
    SCOPED_TRACE(round);
    db_.Execute("Delete From R");
    Add(1);
    StartReader();
    {
      ScopedTransaction tx(db_);
      Add(2);
      try {
        tx.Commit();
        ADD_FAILURE() << "the commit wrote past another program's read";
      } catch (const CQvDbException& e) {
        EXPECT_STREQ(e.what(), "提交失败，本次修改已撤销：数据文件正被别的程序使用（已锁定），请稍后再试！");
        EXPECT_EQ(e.Code() & 0xff, SQLITE_BUSY);
        EXPECT_EQ(e.Detail(), "database is locked");
      }
    }
    EXPECT_EQ(db_.TransactionDepth(), 0);
    StopReader();
    for (int n : {2, 3}) {
      ScopedTransaction tx(db_);
      Add(n);
      tx.Commit();
    }
    EXPECT_EQ(db_.TransactionDepth(), 0);
    db_.Close();
    EXPECT_EQ(RowsOnFile(), 3);
    ASSERT_TRUE(OpenDatabase(&db_, path_));
    db_.SetBusyTimeout(20);
  }
}

// The disk fills while the work is written at the commit: rolled back, and the person
// reads why.
TEST_F(CommitFailureTest, ACommitOnAFullDiskIsRolledBackAndSaysSo) {
  Add(1);
  const auto size = static_cast<sqlite3_int64>(std::filesystem::file_size(path_));
  db_.Close();
  {
    testfaults::FailingWrites disk(testfaults::FailingWrites::MainDatabaseBeyond(size));
    CQvDatabase db;
    ASSERT_TRUE(OpenDatabase(&db, path_));
    ScopedTransaction tx(db);
    db.Execute("Create Table Big(T LongText)");
    db.Execute("Insert Into Big(T) Values(?)", {std::string(20000, 'x')});
    try {
      tx.Commit();
      ADD_FAILURE() << "the commit wrote past the full disk";
    } catch (const CQvDbException& e) {
      EXPECT_STREQ(e.what(), "提交失败，本次修改已撤销：磁盘已满，数据没有写入！");
      EXPECT_EQ(e.Code() & 0xff, SQLITE_FULL);
    }
    EXPECT_EQ(db.TransactionDepth(), 0);
  }
  ASSERT_TRUE(OpenDatabase(&db_, path_));
  EXPECT_FALSE(TableExists(&db_, "Big"));
  EXPECT_EQ(RowsOnFile(), 1);
}

TEST_F(CommitFailureTest, MultiStatementExecuteRollsBackAFailedCommit) {
  Add(1);
  StartReader();
  EXPECT_THROW(db_.Execute("Select N Into Copy From R"), CQvDbException);
  EXPECT_EQ(db_.TransactionDepth(), 0);
  EXPECT_FALSE(TableExists(&db_, "Copy"));
  StopReader();
  db_.Execute("Select N Into Copy From R");
  db_.Close();
  CQvDatabase fresh;
  ASSERT_TRUE(OpenDatabase(&fresh, path_));
  EXPECT_EQ(SqlLong(&fresh, "Select Count(*) From Copy"), 1);
}

// After the engine rolled the whole transaction back itself (an interrupt here; a full
// disk or an I/O error alike), a change made "inside" it would be written at once and
// survive the caller's rollback: it is refused, and so is the commit.
TEST_F(CommitFailureTest, WorkAfterTheEngineRolledBackIsRefused) {
  db_.BeginTrans();
  Add(1);
  db_.BeginTrans();
  sqlite3_progress_handler(db_.Handle(), 1, [](void*) { return 1; }, nullptr);
  EXPECT_THROW(Add(2), CQvDbException);
  sqlite3_progress_handler(db_.Handle(), 0, nullptr, nullptr);
  EXPECT_THROW(Add(3), CQvDbException);
  EXPECT_THROW(db_.CommitTrans(), CQvDbException);
  EXPECT_THROW(db_.CommitTrans(), CQvDbException);
  EXPECT_EQ(db_.TransactionDepth(), 0);
  EXPECT_EQ(SqlLong(&db_, "Select Count(*) From R"), 0);
  ScopedTransaction tx(db_);
  Add(4);
  tx.Commit();
  db_.Close();
  EXPECT_EQ(RowsOnFile(), 1);
}

}  // namespace
