// A transaction waits for another program's writer as a statement outside one does: it
// takes the write lock at its start, so that a read before its first write cannot make
// that write fail at once (the engine never waits to turn a read lock into a write lock).
#include <chrono>
#include <exception>
#include <functional>
#include <string>
#include <thread>

#include "db_fixture.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sql_value.h"
#include "foundation/db/write_lock_holders.h"
#include "other_program.h"

namespace {

class TransactionWaitTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    db_.Execute("Create Table R(N Long)");
    db_.Execute("Insert Into R(N) Values(1)");
  }
};

// Another program writes for a second: a change that reads and then writes (as every save
// does) waits for it and is written after it; both changes stay.
TEST_F(TransactionWaitTest, AChangeThatReadsFirstWaitsForAnotherProgramsWriter) {
  testfaults::OtherProgram other(path_);
  ASSERT_EQ(other.Run("BEGIN IMMEDIATE"), "ok");
  ASSERT_EQ(other.Run("INSERT INTO R(N) VALUES (100)"), "ok");
  other.Send("sleep 1000");
  other.Send("COMMIT");
  {
    ScopedTransaction tx(db_);
    const long count = SqlLong(&db_, "Select Count(*) From R");
    db_.Execute("Insert Into R(N) Values(?)", {count + 1});
    tx.Commit();
  }
  EXPECT_EQ(other.Answer(), "ok");
  EXPECT_EQ(other.Answer(), "ok") << "the other program's commit";
  EXPECT_EQ(SqlLong(&db_, "Select Count(*) From R"), 3);
  EXPECT_EQ(SqlLong(&db_, "Select Max(N) From R Where N<100"), 3) << "counted after the other program's row";

  // A read-only connection's transaction only reads: it begins, and keeps the file as
  // it was until it ends.
  CQvDatabase reader;
  reader.Open(path_, false, true);
  ScopedTransaction reading(reader);
  EXPECT_EQ(SqlLong(&reader, "Select Count(*) From R"), 3);
  EXPECT_EQ(other.Run("INSERT INTO R(N) VALUES (101)"), "busy");
  reading.Commit();
  EXPECT_EQ(other.Run("INSERT INTO R(N) VALUES (101)"), "ok");
}

// Where no person watches (a tool, a program without windows), a change waits for another
// program's writer past the busy timeout, as a person under the interface would: until
// the lock is free, or until its watch says stop. A read keeps the timeout.
TEST_F(TransactionWaitTest, AChangeWithoutAPersonWaitsUntilTheLockIsFreeOrItIsStopped) {
  constexpr int kTimeoutMs = CQvDatabase::kLongLockWaitMs;
  db_.SetBusyTimeout(kTimeoutMs);
  testfaults::OtherProgram other(path_);
  using Clock = std::chrono::steady_clock;

  // Written once the other program lets go, however long past the timeout that is.
  ASSERT_EQ(other.Run("BEGIN IMMEDIATE"), "ok");
  ASSERT_EQ(other.Run("INSERT INTO R(N) VALUES (100)"), "ok");
  other.Send("sleep " + std::to_string(3 * kTimeoutMs));
  other.Send("COMMIT");
  const Clock::time_point start = Clock::now();
  EXPECT_NO_THROW(db_.Execute("Insert Into R(N) Values(2)"));
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(2 * kTimeoutMs)) << "not waited for";
  EXPECT_EQ(other.Answer(), "ok");
  EXPECT_EQ(other.Answer(), "ok") << "the other program's commit";
  EXPECT_EQ(SqlLong(&db_, "Select Count(*) From R"), 3);

  // Stopped by its watch: cancelled, nothing written.
  ASSERT_EQ(other.Run("BEGIN EXCLUSIVE"), "ok");
  {
    const Clock::time_point stopAt = Clock::now() + std::chrono::milliseconds(2 * kTimeoutMs);
    ScopedStatementWatch watch(db_, [&] { return Clock::now() >= stopAt; });
    try {
      ScopedTransaction tx(db_);
      db_.Execute("Insert Into R(N) Values(3)");
      tx.Commit();
      ADD_FAILURE() << "written past the other program's lock";
    } catch (const CQvDbException& e) {
      EXPECT_TRUE(e.IsCancelled()) << e.what();
    }
  }
  // A read fails after the timeout.
  try {
    (void)SqlLong(&db_, "Select Count(*) From R");
    ADD_FAILURE() << "read past the other program's lock";
  } catch (const CQvDbException& e) {
    EXPECT_STREQ(e.what(), "数据文件正被别的程序使用（已锁定），请稍后再试！");
  }
  EXPECT_EQ(other.Run("ROLLBACK"), "ok");
  EXPECT_EQ(SqlLong(&db_, "Select Count(*) From R"), 3);
}

// Where no person watches, a change waiting for the write lock of another connection of
// this very process (an open transaction of a change) would wait for ever: that
// connection's thread is the waiting one, or waits for it. It fails at once, saying so,
// on this thread and on another; once the lock is let go the change is written.
TEST_F(TransactionWaitTest, AChangeWaitingForAWriteLockOfThisProcessFailsAtOnce) {
  CQvDatabase holder;
  ASSERT_TRUE(OpenDatabase(&holder, path_));
  holder.BeginTrans();
  holder.Execute("Insert Into R(N) Values(50)");
  using Clock = std::chrono::steady_clock;
  // A wait that does not end is stopped at the deadline, so that the test fails, not hangs.
  const auto change = [](CQvDatabase& db, bool inTransaction) {
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(30);
    ScopedStatementWatch watch(db, [deadline] { return Clock::now() >= deadline; });
    if (!inTransaction) {
      db.Execute("Insert Into R(N) Values(2)");
      return;
    }
    ScopedTransaction tx(db);
    db.Execute("Insert Into R(N) Values(2)");
    tx.Commit();
  };
  const struct {
    const char* label;
    std::function<void()> run;
  } cases[] = {
      {"a statement", [&] { change(db_, false); }},
      {"a transaction", [&] { change(db_, true); }},
      {"a statement on another thread",
       [&] {
         std::exception_ptr raised;
         std::thread([&] {
           try {
             CQvDatabase own;
             if (OpenDatabase(&own, path_)) change(own, false);
           } catch (...) {
             raised = std::current_exception();
           }
         }).join();
         if (raised) std::rethrow_exception(raised);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    try {
      c.run();
      ADD_FAILURE() << "written past the lock";
    } catch (const CQvDbException& e) {
      EXPECT_EQ(e.Code(), qvdb::kHeldHereCode) << e.what();
      EXPECT_STREQ(e.what(), "数据文件正被本程序的另一项未完成的修改锁定，等下去不会有结果，操作没有完成！");
    }
    EXPECT_EQ(db_.TransactionDepth(), 0);
  }
  holder.CommitTrans();
  EXPECT_NO_THROW(change(db_, true));
  EXPECT_EQ(SqlLong(&db_, "Select Count(*) From R"), 3);
}

}  // namespace
