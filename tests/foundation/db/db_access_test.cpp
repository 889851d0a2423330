/*
 * Runs the database layer against real SQLite files: recordsets, single-value queries,
 * transactions, the change stamp and what a connection refuses. The tests work on db_, the
 * connection the base fixture supplies, and on a table SysCsTab that is made anew for each test,
 * so row counts start from zero. Where the file is shared, a second connection on path_ plays the
 * other program. Failures are expected as CQvDbException, and a later query often shows that a
 * refused statement left the rows as they were.
 */
#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <string>

#include "db_fixture.h"
#include "foundation/db/change_stamp.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sql_value.h"

namespace {

class DbAccessTest : public DbTest {
 protected:
  // The base SetUp has to come first: it supplies the connection on which the table is then
  // created.
  void SetUp() override {
    DbTest::SetUp();
    CreateSysCsTab(db_);
  }
  long Count() { return SqlLong(&db_, "Select Count(*) From SysCsTab"); }
};

// A computed column has no name of its own, so it is known as Expr plus 1000 plus its zero-based
// place in the select list. Rtrim(CsNa) stands at place 2 and is Expr1002, Rtrim(CsVal) at place 3
// is Expr1003. Plain columns bind by their own names.
TEST_F(DbAccessTest, ExpressionColumnsBindAsExprByPositionAndNamesIgnoreCase) {
  db_.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9007,1,'名称  ','  值  ')");
  // The three numbers size the long, double and text columns, in that order; the database comes
  // last.
  QV_Dbset rs(2, 0, 2, &db_);
  rs.m_lNames = {"cs", "CSN"};
  rs.m_strNames = {"Expr1002", "expr1003"};
  rs.Open("Select Cs,CsN,Rtrim(CsNa),Rtrim(CsVal) From SysCsTab Where Cs=9007 And CsN=1");
  ASSERT_FALSE(rs.IsEOF());
  EXPECT_EQ(rs.m_lValues[0], 9007);
  EXPECT_EQ(rs.m_lValues[1], 1);
  EXPECT_EQ(rs.m_strValues[0], "名称");
  EXPECT_EQ(rs.m_strValues[1], "  值");  // trailing blanks go, leading ones stay
  // One row matches the Where, so a single step already passes the end.
  rs.MoveNext();
  EXPECT_TRUE(rs.IsEOF());
}

TEST_F(DbAccessTest, PlainTextColumnComesBackRightTrimmedOnly) {
  db_.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(1,1,'  ab  ','')");
  QV_Dbset rs(0, 0, 1, &db_);
  // Open goes by the names present, not by the size given to the constructor: the second name gets
  // a value slot too, or reading m_strValues[1] below would run past the end.
  rs.m_strNames = {"CsNa", "CsVal"};  // more names than the constructor sized
  rs.Open("Select CsNa, CsVal From SysCsTab");
  EXPECT_EQ(rs.m_strValues[0], "  ab");
  EXPECT_EQ(rs.m_strValues[1], "");
}

TEST_F(DbAccessTest, SingleValueQueries) {
  const std::string maxQuery = "Select iif(Count(*)>0,Max(CsN),0) From SysCsTab Where Cs=9001";
  // An aggregate without Group By yields a row even when nothing matches; iif then puts 0 in place
  // of the null that Max would give.
  EXPECT_EQ(SqlLong(&db_, maxQuery), 0);
  // With Group By an empty match has no groups and so no row at all. The helpers answer that with
  // 0.0, and with an empty text in the next check, instead of throwing.
  EXPECT_EQ(SqlDouble(&db_, "Select Sum(CsN) From SysCsTab Where Cs=1 Group By Cs"), 0.0);
  EXPECT_EQ(SqlString(&db_, "Select Rtrim(CsVal) From SysCsTab Where Cs=1"), "");
  db_.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9001,7,'','x  ')");
  db_.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9001,3,'','y')");
  EXPECT_EQ(SqlLong(&db_, maxQuery), 7);
  EXPECT_EQ(SqlLong(&db_, "Select Count(*) From SysCsTab"), 2);
  // The rows hold 7 and 3, so the result is 10/4.0 = 2.5.
  EXPECT_DOUBLE_EQ(SqlDouble(&db_, "Select Sum(CsN)/4.0 From SysCsTab"), 2.5);
  EXPECT_EQ(SqlString(&db_, "Select Rtrim(CsVal) From SysCsTab Where CsN=7"), "x");
  // -3/10 is -0.3 and Fix cuts towards zero. The text has to read "0", without a minus sign or
  // decimals.
  EXPECT_EQ(SqlString(&db_, "Select Fix(-CsN/10) From SysCsTab Where CsN=3"), "0");
}

// A whole number beyond a long read as a long stops at the limit, as a double does; it
// never turns into a number of the other sign.
TEST_F(DbAccessTest, LongValuesBeyondTheRangeStopAtItsLimits) {
  // Each value fits a 32-bit long by itself; only the sum of two, 4000000000, goes beyond
  // 2147483647.
  db_.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(1,2000000000,'','')");
  db_.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(1,2000000000,'','')");
  db_.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(2,-2000000000,'','')");
  db_.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(2,-2000000000,'','')");
  EXPECT_EQ(SqlLong(&db_, "Select Sum(CsN) From SysCsTab Where Cs=1"), 2147483647L);
  // The lowest long is written as a subtraction because 2147483648 does not fit a 32-bit long
  // literal before the minus is applied.
  EXPECT_EQ(SqlLong(&db_, "Select Sum(CsN) From SysCsTab Where Cs=2"), -2147483647L - 1);
  // The factor 1.0 turns the sum into a floating-point value, so the limit is checked on that way
  // of reading as well.
  EXPECT_EQ(SqlLong(&db_, "Select Sum(CsN)*1.0 From SysCsTab Where Cs=1"), 2147483647L);
  // The four rows cancel out. Only the final result is held to the limits: cutting an intermediate
  // sum of 4000000000 to 2147483647 would leave a remainder here.
  EXPECT_EQ(SqlLong(&db_, "Select Sum(CsN) From SysCsTab"), 0);
}

// The single-value helpers want an expression. A bare column is refused by the form of the query,
// not by its data, hence the first try on an empty table and the others with a row present.
// Callers wrap the column, as in Rtrim(CsVal).
TEST_F(DbAccessTest, SingleValueQueryOfPlainColumnFails) {
  EXPECT_THROW((void)SqlLong(&db_, "Select CsN From SysCsTab"), CQvDbException);
  db_.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(1,2,'','')");
  EXPECT_THROW((void)SqlLong(&db_, "Select CsN From SysCsTab"), CQvDbException);
  EXPECT_THROW((void)SqlString(&db_, "Select CsVal From SysCsTab"), CQvDbException);
}

// Only Cs is given a value, so CsN and CsVal are null, and a Sum over nothing but nulls is null
// too. Longs and doubles have a marker value for this; a null text arrives as an empty string and
// cannot be told from a stored empty one.
TEST_F(DbAccessTest, NullsArriveAsMarkers) {
  db_.Execute("Insert Into SysCsTab(Cs) Values(5)");
  QV_Dbset rs(1, 1, 1, &db_);
  rs.m_lNames[0] = "CsN";
  rs.m_dNames[0] = "Expr1001";
  rs.m_strNames[0] = "CsVal";
  // Grouping by the two plain columns lets them stand beside the aggregate, which is at place 1
  // and therefore named Expr1001.
  rs.Open("Select CsN, Sum(CsN), CsVal From SysCsTab Group By CsN, CsVal");
  ASSERT_FALSE(rs.IsEOF());
  EXPECT_EQ(rs.m_lValues[0], QV_Dbset::kNullLong);
  EXPECT_EQ(rs.m_dValues[0], QV_Dbset::kNullDouble);
  EXPECT_EQ(rs.m_strValues[0], "");
}

TEST_F(DbAccessTest, RecordsetRefusesStatementsThatChangeData) {
  // This row is the witness: a delete or drop would remove it and the update would change its CsN
  // to 2, so the final count of rows with CsN=1 would notice any of the three.
  db_.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(1,1,'','')");
  for (const char* sql : {"Delete From SysCsTab", "Update SysCsTab Set CsN=2", "Drop Table SysCsTab"}) {
    QV_Dbset rs(0, 0, 0, &db_);
    EXPECT_THROW(rs.Open(sql), CQvDbException) << sql;
  }
  EXPECT_EQ(SqlLong(&db_, "Select Count(*) From SysCsTab Where CsN=1"), 1);
  // Nor does Execute run a query.
  EXPECT_THROW(db_.Execute("Select Cs From SysCsTab"), CQvDbException);
}

TEST_F(DbAccessTest, OneStatementPerText) {
  db_.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(1,1,'','')");
  // The text is refused as a whole, before its first part runs. The Count() of 1 below shows that
  // neither the drop nor the second delete took effect.
  EXPECT_THROW(db_.Execute("Delete From SysCsTab Where Cs=2; Drop Table SysCsTab"), CQvDbException);
  EXPECT_THROW((void)SqlLong(&db_, "Select Count(*) From SysCsTab; Delete From SysCsTab"), CQvDbException);
  EXPECT_EQ(Count(), 1);
  // A closing semicolon with nothing after it still counts as one statement.
  EXPECT_NO_THROW(db_.Execute("Delete From SysCsTab Where Cs=2;"));
}

// Inner levels end on their own while the outer one stays open. Row 1 belongs to the outer level,
// row 2 goes with the inner rollback, row 3 is kept by the inner commit, so the sum is 1+3 = 4.
TEST_F(DbAccessTest, TransactionsNest) {
  db_.BeginTrans();
  db_.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(1,1,'','')");
  db_.BeginTrans();
  db_.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(1,2,'','')");
  db_.Rollback();
  db_.BeginTrans();
  db_.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(1,3,'','')");
  db_.CommitTrans();
  db_.CommitTrans();
  EXPECT_EQ(db_.TransactionDepth(), 0);
  EXPECT_EQ(SqlLong(&db_, "Select Sum(CsN) From SysCsTab"), 4);
  // No level is open any more, and a commit without a matching begin is an error, not a no-op.
  EXPECT_THROW(db_.CommitTrans(), CQvDbException);
}

// An interrupted change makes the engine roll back the whole transaction itself: the
// rollbacks of every level still succeed, and the next transaction starts afresh.
TEST_F(DbAccessTest, RollbackAfterTheEngineRolledBackItself) {
  // The second round would show anything the first one left behind, such as a wrong depth.
  for (int round : {1, 2}) {
    db_.BeginTrans();
    db_.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(1,1,'','')");
    db_.BeginTrans();
    // A handler that returns nonzero interrupts the running statement, here after about one engine
    // instruction.
    sqlite3_progress_handler(db_.Handle(), 1, [](void*) { return 1; }, nullptr);
    EXPECT_THROW(db_.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(1,2,'','')"), CQvDbException);
    // The handler has to go before the rollbacks, or it would interrupt their statements too.
    sqlite3_progress_handler(db_.Handle(), 0, nullptr, nullptr);
    // Two levels were begun, so two rollbacks are owed, even though the engine has no transaction
    // left to undo.
    EXPECT_NO_THROW(db_.Rollback());
    EXPECT_NO_THROW(db_.Rollback());
    EXPECT_EQ(db_.TransactionDepth(), 0);
    db_.BeginTrans();
    db_.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(2,1,'','')");
    db_.Rollback();
    // The rows with Cs=1 went with the engine's own rollback, the row with Cs=2 with the explicit
    // one.
    EXPECT_EQ(Count(), 0) << round;
  }
}

// A change's transaction holds the write lock from its start, so another program's
// writer waits (here: fails at once) until it ends. A transaction that only reads takes
// no lock until it reads, never the write lock, and refuses any change; on a read-only
// connection every transaction only reads.
TEST_F(DbAccessTest, TransactionsTakeTheWriteLockOnlyToChange) {
  CQvDatabase other;
  ASSERT_TRUE(OpenDatabase(&other, path_));
  // Without a waiting time a blocked write reports busy at once, so the test does not hang on its
  // own lock.
  other.SetBusyTimeout(0);
  const std::string insert = "Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(2,1,'','')";

  CQvDatabase reader;
  reader.Open(path_, false, /*readOnly=*/true);
  reader.BeginTrans();
  EXPECT_NO_THROW(other.Execute(insert));
  reader.CommitTrans();

  {
    ScopedTransaction reading(db_, TransactionMode::Read);
    EXPECT_NO_THROW(other.Execute(insert));
    // This is the first read inside the transaction. It sees the two rows already committed by the
    // other connection and holds a read lock from here on.
    EXPECT_EQ(Count(), 2);
    // Another program's change goes on beside the read (only its commit waits for it).
    EXPECT_NO_THROW(other.BeginTrans());
    EXPECT_NO_THROW(other.Execute(insert));
    // Rolled back and not committed: a commit would have to wait for the reader, and with no
    // waiting time it would fail.
    other.Rollback();
    try {
      db_.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(1,9,'','')");
      ADD_FAILURE() << "a change inside a transaction that only reads";
    } catch (const CQvDbException& e) {
      EXPECT_STREQ(e.what(), "只读的事务中不能修改数据：Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(1,9,'','')");
    }
    // A level meant for changes cannot be opened inside one that only reads. The refused begin
    // must not raise the depth, or the later commits would no longer match. A further reading
    // level, as below, is allowed.
    EXPECT_THROW(db_.BeginTrans(), CQvDbException);
    EXPECT_EQ(db_.TransactionDepth(), 1);
    ScopedTransaction inner(db_, TransactionMode::Read);
    inner.Commit();
    reading.Commit();
  }
  EXPECT_EQ(db_.TransactionDepth(), 0);

  db_.BeginTrans();
  try {
    other.Execute(insert);
    ADD_FAILURE() << "a writer got past the transaction";
  } catch (const CQvDbException& e) {
    // Code() may carry one of SQLite's extended codes; the low byte is the primary code.
    EXPECT_EQ(e.Code() & 0xff, SQLITE_BUSY);
  }
  // Levels inside it are savepoints; the outer level commits or rolls back the whole.
  db_.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(1,1,'','')");
  db_.BeginTrans();
  db_.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(1,2,'','')");
  db_.Rollback();
  db_.CommitTrans();
  EXPECT_EQ(db_.TransactionDepth(), 0);
  EXPECT_NO_THROW(other.Execute(insert));
  // The savepoint's rollback removed the row with CsN=2, the outer commit kept the one with CsN=1.
  EXPECT_EQ(SqlLong(&db_, "Select Sum(CsN) From SysCsTab Where Cs=1"), 1);

  db_.BeginTrans();
  db_.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(1,5,'','')");
  db_.Rollback();
  // Three rows came from the other connection's successful inserts and one from the committed
  // transaction; the row with CsN=5 was rolled back.
  EXPECT_EQ(Count(), 4);
  EXPECT_THROW(db_.Rollback(), CQvDbException);
}

// A level begun to read lets no change through, whichever way the change is run and
// wherever the level stands (outermost, or inside a change): refused at once with the
// layer's sentence, before any lock is asked for, so beside another program's writer it
// is not a busy wait; the change around it goes on once the level has ended.
TEST_F(DbAccessTest, ALevelThatReadsLetsNoChangeThrough) {
  db_.SetBusyTimeout(200);  // a change that asked for the lock would fail soon, as busy
  const std::string insert = "INSERT INTO SysCsTab(Cs,CsN,CsNa,CsVal) VALUES(3,1,'','')";
  // Prepared before any reading level exists, so a check made only while preparing would miss it;
  // the refusal has to work when the statement is stepped.
  sqlite3_stmt* prepared = db_.PrepareNative(insert);
  const struct {
    const char* label;
    std::function<void()> change;
    // The complete expected message. The first two ways quote the statement as it was passed in;
    // the one prepared earlier is refused with a fixed sentence that has no statement text.
    std::string refusal;
  } changes[] = {
      {"ExecNative", [&] { db_.ExecNative(insert); }, "只读的事务中不能修改数据：" + insert},
      {"Execute", [&] { db_.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(3,2,'','')"); },
       "只读的事务中不能修改数据：Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(3,2,'','')"},
      {"prepared before", [&] {
         const int rc = sqlite3_step(prepared);
         // The reset comes before the throw so that the same statement can be stepped again at the
         // second place.
         sqlite3_reset(prepared);
         if (rc != SQLITE_DONE) db_.ThrowError(rc);
       }, "只读的事务中不能修改数据！"},
  };
  const auto expectRefused = [&](const char* where) {
    for (const auto& c : changes) {
      SCOPED_TRACE(std::string(where) + ", " + c.label);
      try {
        c.change();
        ADD_FAILURE() << "a change inside a level that reads";
      } catch (const CQvDbException& e) {
        // Comparing the whole message tells the layer's own refusal from a busy error, which would
        // be a CQvDbException as well.
        EXPECT_EQ(e.Message(), c.refusal);
      }
    }
  };
  {
    CQvDatabase other;  // another program writing the file
    ASSERT_TRUE(OpenDatabase(&other, path_));
    other.BeginTrans();
    other.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(4,1,'','')");
    ScopedTransaction reading(db_, TransactionMode::Read);
    expectRefused("outermost");
    // The reading level ends first, so it cannot stand in the way of the other connection's
    // commit.
    reading.Commit();
    other.CommitTrans();
  }
  {
    ScopedTransaction changing(db_);
    db_.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(5,1,'','')");
    {
      ScopedTransaction reading(db_, TransactionMode::Read);
      expectRefused("inside a change");
      reading.Commit();
    }
    // Succeeds because the refusal lasts only as long as the inner reading level.
    db_.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(5,2,'','')");
    changing.Commit();
  }
  // The statement belongs to db_ and is released by hand while that connection is still open.
  sqlite3_finalize(prepared);
  EXPECT_EQ(SqlLong(&db_, "Select Count(*) From SysCsTab Where Cs=3"), 0);
  // One row with Cs=4 from the other connection and two with Cs=5 from around the inner level make
  // 3.
  EXPECT_EQ(SqlLong(&db_, "Select Count(*) From SysCsTab Where Cs=4 Or Cs=5"), 3);
}

// The change stamp moves when the connection rewrites its file whole (compaction,
// restore), which the engine counts as no change: what was read before is read again.
TEST_F(DbAccessTest, TheChangeStampMovesWhenTheFileIsRewrittenWhole) {
  db_.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(1,1,'','')");
  // Taken after the insert, so the insert cannot be what makes the stamps differ.
  std::int64_t stamp = qvdb::ChangeStamp(db_);
  db_.CompactInPlace();
  EXPECT_NE(qvdb::ChangeStamp(db_), stamp) << "after a compaction";
  CQvDatabase source;
  ASSERT_TRUE(CreateDatabase(&source, dir_.File("source.db")));
  CreateSysCsTab(source);
  source.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(2,1,'','')");
  // Taken afresh, since the compaction has already moved the stamp; the next difference then comes
  // from the replacement alone.
  stamp = qvdb::ChangeStamp(db_);
  db_.ReplaceContentFrom(source);
  EXPECT_NE(qvdb::ChangeStamp(db_), stamp) << "after the content was replaced";
  // Only the source's row with Cs=2 is left; had the old row with Cs=1 survived, the sum would be
  // 3.
  EXPECT_EQ(SqlLong(&db_, "Select Sum(Cs) From SysCsTab"), 2);
}

TEST_F(DbAccessTest, MovingAndCountingRows) {
  for (int i = 1; i <= 3; ++i)
    db_.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(1," + std::to_string(i) + ",'','')");
  QV_Dbset rs(1, 0, 0, &db_);
  rs.m_lNames[0] = "CsN";
  rs.Open("Select CsN From SysCsTab Order By CsN");
  // The count covers the rows reached so far, not the whole result: 1 after Open, 3 once MoveLast
  // has gone through them. Code that needs the total has to move to the end first.
  EXPECT_EQ(rs.GetRecordCount(), 1);
  rs.MoveLast();
  EXPECT_EQ(rs.m_lValues[0], 3);
  EXPECT_EQ(rs.GetRecordCount(), 3);
  rs.MoveNext();
  EXPECT_TRUE(rs.IsEOF());
  // Stepping on from the end is an error, but it does not spoil the recordset: MoveFirst still
  // goes back to the first row.
  EXPECT_THROW(rs.MoveNext(), CQvDbException);
  rs.MoveFirst();
  EXPECT_EQ(rs.m_lValues[0], 1);
}

// Reopening works on the same database object, so the recordset's pointer to it and its bound
// names stay valid. Its rows are gone, though, and it has to be opened again before use.
TEST_F(DbAccessTest, ClosingTheDatabaseClosesItsRecordsetsAndReopenKeepsTheObject) {
  QV_Dbset rs(1, 0, 0, &db_);
  rs.m_lNames[0] = "Expr1000";
  rs.Open("Select Count(*) From SysCsTab");
  ASSERT_TRUE(ReopenDatabase(&db_));
  EXPECT_FALSE(rs.IsOpen());
  EXPECT_EQ(db_.GetName(), path_);
  rs.Open("Select Count(*) From SysCsTab");
  EXPECT_EQ(rs.m_lValues[0], 0);
}

TEST_F(DbAccessTest, ConnectionRefusesAttachPragmasAndDoubleQuotedTexts) {
  const std::string other = dir_.File("other.db");
  for (std::string sql : {"ATTACH DATABASE '" + other + "' AS x", std::string("PRAGMA writable_schema = 1"),
                          std::string("PRAGMA journal_mode = OFF"), std::string("SELECT load_extension('x')"),
                          std::string("SELECT \"abc\"")}) {
    // The texts go straight to the engine handle, past the layer's own SQL handling, so the
    // refusal has to come from how the connection is set up. SQLite can otherwise take "abc" in
    // double quotes for a string when no such column exists.
    EXPECT_NE(sqlite3_exec(db_.Handle(), sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
  }
  EXPECT_EQ(sqlite3_exec(db_.Handle(), "PRAGMA table_info(SysCsTab)", nullptr, nullptr, nullptr), SQLITE_OK);
}

TEST_F(DbAccessTest, ExistenceTestsIgnoreCaseAndHideTheLayersTable) {
  EXPECT_TRUE(TableExists(&db_, "SYSCSTAB"));
  // The key table is reported as absent, just like a name that does not exist.
  EXPECT_FALSE(TableExists(&db_, "QvDbKey"));
  EXPECT_FALSE(TableExists(&db_, "Nope"));
  EXPECT_TRUE(FieldExists(&db_, "syscstab", "CSVAL"));
  EXPECT_FALSE(FieldExists(&db_, "SysCsTab", "Other"));
  // A missing table raises an error, so a plain false means that the table is there and lacks the
  // field.
  EXPECT_THROW(FieldExists(&db_, "Nope", "Cs"), CQvDbException);
  db_.Execute("Alter Table SysCsTab Add Other Long");
  EXPECT_TRUE(FieldExists(&db_, "SysCsTab", "Other"));
}

TEST_F(DbAccessTest, SchemaChangedByAnotherConnectionIsSeen) {
  // This first look makes db_ read the schema before the other connection changes it; a remembered
  // copy would give the wrong answer below.
  EXPECT_FALSE(FieldExists(&db_, "SysCsTab", "Added"));
  CQvDatabase other;
  ASSERT_TRUE(OpenDatabase(&other, path_));
  other.Execute("Alter Table SysCsTab Add Added Long");
  EXPECT_TRUE(FieldExists(&db_, "SysCsTab", "Added"));
}

// By default a row that breaks a constraint raises an error. With ExecOptions::None it is skipped
// and the returned number of rows is 0. A statement that cannot run at all, such as one on a
// missing table, raises either way.
TEST_F(DbAccessTest, RefusedRowsRaiseOnlyWithFailOnError) {
  db_.Execute("Create Table U(K Long Not Null)");
  EXPECT_THROW(db_.Execute("Insert Into U(K) Values(Null)"), CQvDbException);
  EXPECT_EQ(db_.Execute("Insert Into U(K) Values(Null)", ExecOptions::None), 0);
  EXPECT_THROW(db_.Execute("Insert Into Missing(K) Values(1)", ExecOptions::None), CQvDbException);
  EXPECT_EQ(SqlLong(&db_, "Select Count(*) From U"), 0);
}

}  // namespace
