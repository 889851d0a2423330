// The interface's turns while the program waits for the engine, and statements the
// person stops: a watched statement gives the event pump its turns and stops when asked,
// taking back what it did; a lock wait gives the turns between short pauses, only on the
// pump's own thread; while a turn runs, the waiting database refuses every other use.
#include <sqlite3.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "db_fixture.h"
#include "foundation/db/db_error_text.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sql_value.h"

namespace {

// Installs an event pump for the test's life and puts the one before back.
class ScopedPump {
 public:
  explicit ScopedPump(std::function<void()> pump) : previous_(CQvDatabase::SetEventPump(std::move(pump))) {}
  ~ScopedPump() { (void)CQvDatabase::SetEventPump(std::move(previous_)); }
  ScopedPump(const ScopedPump&) = delete;
  ScopedPump& operator=(const ScopedPump&) = delete;

 private:
  std::function<void()> previous_;
};

// Installs the long lock wait's turn for the test's life and puts the one before back.
class ScopedLongWait {
 public:
  explicit ScopedLongWait(std::function<bool()> turn) : previous_(CQvDatabase::SetLongLockWait(std::move(turn))) {}
  ~ScopedLongWait() { (void)CQvDatabase::SetLongLockWait(std::move(previous_)); }
  ScopedLongWait(const ScopedLongWait&) = delete;
  ScopedLongWait& operator=(const ScopedLongWait&) = delete;

 private:
  std::function<bool()> previous_;
};

// Records what CQvDatabase::LockWaitHook is told while it lives.
class ScopedLockWaitRecord {
 public:
  ScopedLockWaitRecord() { CQvDatabase::LockWaitHook() = [this](bool waiting) { told.push_back(waiting); }; }
  ~ScopedLockWaitRecord() { CQvDatabase::LockWaitHook() = nullptr; }
  ScopedLockWaitRecord(const ScopedLockWaitRecord&) = delete;
  ScopedLockWaitRecord& operator=(const ScopedLockWaitRecord&) = delete;
  std::vector<bool> told;
};

// The code a call raised, 0 when it raised nothing.
template <class Call>
int CodeRaised(Call&& call) {
  try {
    call();
  } catch (const CQvDbException& e) {
    return e.Code();
  }
  return 0;
}

class StatementWatchTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    db_.Execute("Create Table R(N Long)");
    ScopedTransaction fill(db_);
    for (int i = 1; i <= kRows; ++i) db_.Execute("Insert Into R(N) Values(?)", {i});
    fill.Commit();
  }
  long Sum() { return SqlLong(&db_, "Select Sum(N) From R"); }

  static constexpr int kRows = 100;
  // Changes every row, each after a count over a three-fold join of the table (seconds
  // of work in all): stopped early, some rows are changed already.
  static constexpr const char* kHeavyUpdate =
      "Update R Set N=N+1000 Where (Select Count(*) From R a, R b, R c Where a.N+b.N+c.N<=R.N) >= 0";
};

TEST_F(StatementWatchTest, AWatchedStatementGivesTurnsAndStopsWhenAsked) {
  const long before = Sum();
  int turns = 0;
  int refusedInTurn = 0;
  CQvDatabase other;
  ASSERT_TRUE(CreateDatabase(&other, dir_.File("other.db")));
  ScopedPump pump([&] {
    if (++turns != 1) return;
    // The engine allows no use of a connection inside its own statement: refused, not
    // run; another database may be used.
    refusedInTurn += CodeRaised([&] { db_.Execute("Insert Into R(N) Values(1)"); }) == CQvDbException::kBusyInUseCode;
    refusedInTurn += CodeRaised([&] { (void)SqlLong(&db_, "Select Count(*) From R"); }) == CQvDbException::kBusyInUseCode;
    refusedInTurn += CodeRaised([&] { db_.BeginTrans(); }) == CQvDbException::kBusyInUseCode;
    EXPECT_EQ(CodeRaised([&] { other.Execute("Create Table O(N Long)"); }), 0);
  });
  int asked = 0;
  {
    ScopedTransaction transaction(db_);
    ScopedStatementWatch watch(db_, [&] { return ++asked == 3; });
    try {
      db_.Execute(kHeavyUpdate);
      FAIL() << "the statement ran to its end";
    } catch (const CQvDbException& e) {
      EXPECT_TRUE(e.IsCancelled()) << e.what();
      EXPECT_FALSE(e.IsWorkLimit());
      EXPECT_STREQ(e.what(), "操作已取消，修改没有写入。");
      EXPECT_EQ(qvdb::FaultOfCode(e.Code()), qvdb::EngineFault::Other) << "neither busy nor damaged";
    }
  }
  EXPECT_EQ(turns, 3) << "asked after each turn, stopped at the third";
  EXPECT_EQ(refusedInTurn, 3);
  EXPECT_EQ(db_.TransactionDepth(), 0);
  EXPECT_EQ(Sum(), before) << "nothing of the stopped statement stays";

  // Without a watch, statements take no turns and run to their end; a plain statement
  // that fails is no cancellation.
  turns = 0;
  EXPECT_EQ(db_.Execute("Update R Set N=N+1 Where (Select Count(*) From R a, R b Where a.N<=R.N) >= 0"), kRows);
  EXPECT_EQ(turns, 0);
  try {
    db_.Execute("Insert Into Missing(N) Values(1)");
  } catch (const CQvDbException& e) {
    EXPECT_FALSE(e.IsCancelled());
  }
}

// The person stopped a query that only read: what he reads says the data were not read
// (nothing was to be written); a change stopped says nothing was written (above).
TEST_F(StatementWatchTest, AStoppedQuerySaysTheDataWereNotRead) {
  ScopedPump pump([] {});
  int asked = 0;
  ScopedStatementWatch watch(db_, [&] { return ++asked == 2; });
  try {
    (void)SqlLong(&db_, "Select Count(*) From R a, R b, R c, R d");
    FAIL() << "the query ran to its end";
  } catch (const CQvDbException& e) {
    EXPECT_TRUE(e.IsCancelled()) << e.what();
    EXPECT_STREQ(e.what(), "操作已取消，数据没有读取。");
  }
}

TEST_F(StatementWatchTest, AGuardsWorkLimitStillStopsAWatchedQuery) {
  int turns = 0;
  ScopedPump pump([&] { ++turns; });
  QueryGuard guard;
  guard.workLimit = 200'000'000;
  ScopedQueryGuard scope(db_, guard);
  ScopedStatementWatch watch(db_, [] { return false; });
  try {
    (void)SqlLong(&db_, "Select Count(*) From R a, R b, R c, R d");
    FAIL() << "the query ran to its end";
  } catch (const CQvDbException& e) {
    EXPECT_TRUE(e.IsWorkLimit()) << e.what();
  }
  EXPECT_GT(turns, 0) << "the watch's turns went on under the guard";
}

TEST_F(StatementWatchTest, ALockWaitGivesTurnsAndEndsAsBusyOrCancelled) {
  auto lockWaits = std::make_unique<ScopedLockWaitRecord>();
  std::vector<bool>& told = lockWaits->told;
  int turns = 0;
  ScopedPump pump([&] {
    ++turns;
    if (turns == 1) {
      EXPECT_EQ(CodeRaised([&] { db_.Execute("Delete From R"); }), CQvDbException::kBusyInUseCode);
    }
  });
  CQvDatabase holder;  // another program writing the file
  ASSERT_TRUE(OpenDatabase(&holder, path_));
  holder.BeginTrans();

  // In vain: the program's lock message, after turns between the pauses.
  db_.SetBusyTimeout(300);
  try {
    db_.Execute("Insert Into R(N) Values(0)");
    ADD_FAILURE() << "written past another program's lock";
  } catch (const CQvDbException& e) {
    EXPECT_EQ(qvdb::FaultOfCode(e.Code()), qvdb::EngineFault::Busy);
    EXPECT_STREQ(e.what(), "数据文件正被别的程序使用（已锁定），请稍后再试！");
  }
  EXPECT_GE(turns, 2);
  EXPECT_EQ(told, (std::vector<bool>{true, false}));

  // Watched and stopped by the person: cancelled, not busy, long before the timeout.
  db_.SetBusyTimeout(600'000);
  turns = 0;
  told.clear();
  {
    ScopedStatementWatch watch(db_, [&] { return turns == 2; });
    try {
      db_.Execute("Insert Into R(N) Values(0)");
      ADD_FAILURE() << "written past another program's lock";
    } catch (const CQvDbException& e) {
      EXPECT_TRUE(e.IsCancelled()) << e.what();
    }
  }
  EXPECT_EQ(turns, 2);
  EXPECT_EQ(told, (std::vector<bool>{true, false})) << "the busy cursor goes";

  // A wait on another thread sleeps: the pump belongs to the thread that installed it.
  lockWaits.reset();
  turns = 0;
  int code = 0;
  std::thread([&] {
    CQvDatabase part;
    if (!OpenDatabase(&part, path_)) return;
    part.SetBusyTimeout(100);
    code = CodeRaised([&] { part.Execute("Insert Into R(N) Values(0)"); });
  }).join();
  EXPECT_EQ(qvdb::FaultOfCode(code), qvdb::EngineFault::Busy);
  EXPECT_EQ(turns, 0);

  holder.Rollback();
  EXPECT_EQ(SqlLong(&db_, "Select Count(*) From R"), kRows);
}

// Under the interface a lock wait that lasts is the person's: from kLongLockWaitMs on its
// turns go to the long wait's turn instead of the pump, and it lasts past the busy
// timeout until the lock is free (the change is written) or the person stops it (nothing
// of the transaction stays). A wait shorter than that never reaches the long wait.
TEST_F(StatementWatchTest, ALongLockWaitLastsUntilTheLockIsFreeOrThePersonStopsIt) {
  constexpr int kTimeoutMs = CQvDatabase::kLongLockWaitMs + 200;
  using Clock = std::chrono::steady_clock;
  int pumpTurns = 0;
  ScopedPump pump([&] { ++pumpTurns; });
  CQvDatabase holder;  // another program writing the file
  ASSERT_TRUE(OpenDatabase(&holder, path_));
  db_.SetBusyTimeout(kTimeoutMs);
  Clock::time_point start;
  const auto waited = [&start] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
  };

  // The other program commits once the wait has lasted twice the busy timeout.
  int longTurns = 0;
  int refusedInTurn = 0;
  int pumpTurnsBefore = -1;
  {
    ScopedLongWait turn([&] {
      if (++longTurns == 1) {
        pumpTurnsBefore = pumpTurns;
        refusedInTurn = CodeRaised([&] { (void)SqlLong(&db_, "Select Count(*) From R"); });
      }
      if (waited() >= 2 * kTimeoutMs && holder.TransactionDepth() > 0) holder.CommitTrans();
      return false;
    });
    holder.BeginTrans();
    holder.Execute("Insert Into R(N) Values(-1)");
    start = Clock::now();
    ScopedTransaction tx(db_);
    db_.Execute("Insert Into R(N) Values(-2)");
    tx.Commit();
  }
  EXPECT_GE(waited(), 2 * kTimeoutMs);
  EXPECT_GT(pumpTurnsBefore, 0) << "the pump's turns before";
  EXPECT_EQ(pumpTurns, pumpTurnsBefore) << "none once the wait was long";
  EXPECT_EQ(refusedInTurn, CQvDbException::kBusyInUseCode);
  EXPECT_EQ(SqlLong(&db_, "Select Count(*) From R Where N<0"), 2);

  // The person stops it past the busy timeout: cancelled, not busy; nothing written.
  {
    ScopedLongWait turn([&] { return waited() >= 2 * kTimeoutMs; });
    holder.BeginTrans();
    start = Clock::now();
    try {
      ScopedTransaction tx(db_);
      db_.Execute("Insert Into R(N) Values(-3)");
      tx.Commit();
      ADD_FAILURE() << "written past another program's lock";
    } catch (const CQvDbException& e) {
      EXPECT_TRUE(e.IsCancelled()) << e.what();
    }
    EXPECT_EQ(db_.TransactionDepth(), 0);
    holder.Rollback();
  }
  EXPECT_EQ(SqlLong(&db_, "Select Count(*) From R Where N<0"), 2);

  // A busy timeout under kLongLockWaitMs is kept.
  {
    int turns = 0;
    ScopedLongWait turn([&] { return ++turns > 1000; });
    holder.BeginTrans();
    db_.SetBusyTimeout(300);
    EXPECT_EQ(qvdb::FaultOfCode(CodeRaised([&] { db_.Execute("Insert Into R(N) Values(-4)"); })), qvdb::EngineFault::Busy);
    EXPECT_EQ(turns, 0);
    holder.Rollback();
  }
}

}  // namespace
