// Reading one table in parts at once: every row once, each part in the table's order,
// and the cases that are read in one piece instead.

#include "foundation/db/parted_read.h"

#include <algorithm>
#include <string>
#include <vector>

#include "db_fixture.h"
#include "foundation/db/qv_query.h"
#include "foundation/db/sql_value.h"
#include "foundation/thread_start.h"
#include "other_program.h"

namespace {

class PartedReadTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    db_.Execute("Create Table L(K Char(10), A Long, V Double)");
    db_.BeginTrans();
    for (int i = 0; i < 1000; ++i)
      db_.Execute("Insert Into L(K,A,V) Values(?,?,?)", {"k" + std::to_string(i % 7) + "  ", i, i * 0.5});
    db_.CommitTrans();
    db_.Execute("Delete From L Where A>=100 And A<200");  // a gap in the row ids
  }
  // The values of A that each part read; false when the table was not read in parts.
  bool Read(CQvDatabase& db, int parts, long long minimumRows, std::vector<std::vector<int>>& got,
            const std::string& condition = "V>=10 And K<>'k3'") {
    got.assign(static_cast<std::size_t>(std::max(parts, 0)), {});
    return qvdb::ReadInParts(db, "L", {"K", "A"}, condition, parts, minimumRows, [&got](int part, CQvQuery& q) {
      while (q.Step()) {
        EXPECT_NE(q.Text(0), "k3");
        got[static_cast<std::size_t>(part)].push_back(q.Long(1));
      }
    });
  }
  static std::size_t RowsRead(const std::vector<std::vector<int>>& got) {
    std::size_t n = 0;
    for (const auto& part : got) n += part.size();
    return n;
  }
};

TEST_F(PartedReadTest, EveryRowOnceEachPartInTheTablesOrder) {
  std::vector<std::vector<int>> got;
  ASSERT_TRUE(Read(db_, 3, 0, got));
  std::vector<int> all;
  for (const auto& part : got) {
    EXPECT_FALSE(part.empty());
    EXPECT_TRUE(std::is_sorted(part.begin(), part.end()));
    all.insert(all.end(), part.begin(), part.end());
  }
  std::vector<int> expected;
  for (int i = 20; i < 1000; ++i)
    if ((i < 100 || i >= 200) && i % 7 != 3) expected.push_back(i);
  EXPECT_EQ(all, expected);
}

TEST_F(PartedReadTest, ReadInOnePieceInstead) {
  std::vector<std::vector<int>> got;
  EXPECT_FALSE(Read(db_, 1, 0, got));
  EXPECT_FALSE(Read(db_, 3, 5000, got));  // fewer rows than asked for
  db_.BeginTrans();  // the connection's own changes are not in the file yet
  db_.Execute("Insert Into L(K,A,V) Values('k1',5000,1)");
  EXPECT_FALSE(Read(db_, 3, 0, got));
  db_.Rollback();
  EXPECT_EQ(RowsRead(got), 0u);
  db_.Close();
  CQvDatabase only;
  only.Open(path_, true);
  EXPECT_FALSE(Read(only, 3, 0, got));
  EXPECT_EQ(RowsRead(got), 0u);
}

// Parts the system gives no thread for (the limit of threads of the user, a small address
// space) are read on the calling thread: every part reads the rows it reads in a thread,
// and the parts that did start are joined (none is left running to end the program).
TEST_F(PartedReadTest, PartsWithoutAThreadAreReadHere) {
  std::vector<std::vector<int>> threaded;
  ASSERT_TRUE(Read(db_, 4, 0, threaded));
  struct Refusal {
    int first;
    int count;
  };
  for (const Refusal refused : {Refusal{2, 3}, Refusal{2, 1}, Refusal{1, 1}, Refusal{1, 4}}) {
    SCOPED_TRACE(testing::Message() << "refused from start " << refused.first << ", " << refused.count);
    std::vector<std::vector<int>> got;
    const qvthreads::ScopedRefusedStarts starts(refused.first, refused.count);
    ASSERT_TRUE(Read(db_, 4, 0, got));
    EXPECT_EQ(starts.Asked(), 4);
    EXPECT_EQ(got, threaded);
  }
  std::vector<std::vector<int>> got;
  const qvthreads::ScopedRefusedStarts starts(2, 3);
  EXPECT_THROW((void)Read(db_, 4, 0, got, "NoSuchColumn>1"), CQvDbException);
}

TEST_F(PartedReadTest, AnErrorOfAPartIsRaised) {
  std::vector<std::vector<int>> got;
  EXPECT_THROW((void)Read(db_, 3, 0, got, "NoSuchColumn>1"), CQvDbException);
}

// The span of the row ids bounds the rows (here the first is 1 and the last 1000, with a
// gap between); a table without rows, one with a column of that name and an unknown one
// give 0.
TEST_F(PartedReadTest, RowIdSpanBoundsTheRows) {
  EXPECT_EQ(qvdb::RowIdSpan(db_, "L"), 1000);
  db_.Execute("Delete From L Where A<10");
  EXPECT_EQ(qvdb::RowIdSpan(db_, "L"), 990);
  db_.Execute("Create Table E(K Char(10))");
  EXPECT_EQ(qvdb::RowIdSpan(db_, "E"), 0);
  db_.Execute("Create Table R(rowid Long, K Char(10))");
  db_.Execute("Insert Into R(rowid,K) Values(5,'a')");
  EXPECT_EQ(qvdb::RowIdSpan(db_, "R"), 0);
  EXPECT_EQ(qvdb::RowIdSpan(db_, "NoSuchTable"), 0);
}

// Reading in parts leaves every lock of the process on the file as it was: the lock of a
// statement under way, and the write lock of another connection of the process, still
// keep another program from writing afterwards, and the writer's commit stands.
TEST_F(PartedReadTest, TheLocksOfTheProcessStay) {
  testfaults::OtherProgram other(path_);
  std::vector<std::vector<int>> got;
  {
    CQvQuery reading;
    reading.Open(&db_, "Select A From L");
    ASSERT_TRUE(reading.Step());
    ASSERT_TRUE(Read(db_, 3, 0, got));
    EXPECT_EQ(other.Run("UPDATE L SET V=-1 WHERE A=1"), "busy") << "written under a reader";
  }
  CQvDatabase writer;
  ASSERT_TRUE(OpenDatabase(&writer, path_));
  writer.BeginTrans(true);
  writer.Execute("Update L Set V=-2 Where A=2");
  ASSERT_TRUE(Read(db_, 3, 0, got));
  EXPECT_EQ(other.Run("UPDATE L SET V=-1 WHERE A=1"), "busy") << "written under a writer";
  EXPECT_NO_THROW(writer.CommitTrans());
  EXPECT_EQ(SqlDouble(&db_, "Select Sum(V) From L Where A=2"), -2.0);
  EXPECT_EQ(SqlDouble(&db_, "Select Sum(V) From L Where A=1"), 0.5);
}

// Row ids at both ends of the 64-bit range (and fewer rows than parts): every row once.
TEST_F(PartedReadTest, RowIdsOfTheWholeRange) {
  db_.Execute("Create Table W(A Long)");
  db_.ExecNative("INSERT INTO W(rowid, A) VALUES (-9223372036854775808, 1), (0, 2), (9223372036854775807, 3)");
  std::vector<int> all;
  std::vector<std::vector<int>> got(5);
  ASSERT_TRUE(qvdb::ReadInParts(db_, "W", {"A"}, "", 5, 0, [&got](int part, CQvQuery& q) {
    while (q.Step()) got[static_cast<std::size_t>(part)].push_back(q.Long(0));
  }));
  for (const auto& part : got) all.insert(all.end(), part.begin(), part.end());
  EXPECT_EQ(all, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(qvdb::RowIdSpan(db_, "W"), INT64_MAX);
}

}  // namespace
