// A transaction waits for another program's writer as a statement outside one does: it
// takes the write lock at its start, so that a read before its first write cannot make
// that write fail at once (the engine never waits to turn a read lock into a write lock).
#include "db_fixture.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sql_value.h"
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

}  // namespace
