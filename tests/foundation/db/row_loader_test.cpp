// Rows put into a table through helper threads: the table as the same rows inserted one by
// one leave it, the refused ones asked about in their order, and the tables left to the
// one-by-one way.

#include "foundation/db/row_loader.h"

#include <sqlite3.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "db_fixture.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sql_value.h"
#include "foundation/thread_start.h"

namespace {

constexpr int kRows = 3 * static_cast<int>(qvdb::RowLoader::kRowsPerPiece) + 17;

// Rows the table refuses: a text longer than Char(4) holds, at the ends of the pieces and
// of the whole.
bool Refused(int i) { return i == 0 || i == 8191 || i == 8192 || i == 20000 || i == kRows - 1; }

qvdb::SqlParams Row(int i) {
  qvdb::SqlParams row;
  if (i % 5 == 0) row.emplace_back();
  else row.emplace_back(i);
  row.emplace_back(Refused(i) ? std::string("甲乙丙") : i % 3 == 0 ? std::string("甲乙") : "k" + std::to_string(i % 97));
  row.emplace_back(i / 8.0);
  return row;
}

class RowLoaderTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    db_.Execute("Create Table T(N Long, S Char(4), V Double)");
    db_.Execute("Create Table One(N Long, S Char(4), V Double)");
    // The same rows one by one, the refused ones left out.
    ScopedTransaction all(db_);
    sqlite3_stmt* insert = db_.PrepareNative("INSERT INTO One(N, S, V) VALUES(?1, ?2, ?3)");
    for (int i = 0; i < kRows; ++i) {
      db_.BindParams(insert, Row(i));
      const int rc = sqlite3_step(insert);
      sqlite3_reset(insert);
      EXPECT_EQ(rc, Refused(i) ? SQLITE_CONSTRAINT_CHECK : SQLITE_DONE) << i;
    }
    sqlite3_finalize(insert);
    all.Commit();
  }

  // Every row of a table with its row id, in the order of the row ids.
  std::string Dump(const std::string& table) {
    sqlite3_stmt* s = db_.PrepareNative("SELECT rowid, quote(N), quote(S), quote(V) FROM " + table + " ORDER BY rowid");
    std::string text;
    while (sqlite3_step(s) == SQLITE_ROW)
      for (int c = 0; c < 4; ++c) text += std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, c))) + (c < 3 ? "," : "\n");
    sqlite3_finalize(s);
    return text;
  }

  // Loads the rows into T (cleared first) through a loader of `helpers` threads, answering
  // stop at the `stopAt`-th question; the rows asked about, in order. Whether it ran to
  // its end in *done.
  std::vector<int> Load(int helpers, int stopAt, bool* done) {
    db_.ExecNative("DELETE FROM T");
    std::vector<int> asked;
    auto loader = qvdb::RowLoader::Start(db_, "T", {"N", "S", "V"}, helpers, [&](const qvdb::SqlParams& row, int code) {
      EXPECT_EQ(code, SQLITE_CONSTRAINT_CHECK) << "the extended code, as one by one";
      asked.push_back(static_cast<int>(row[2].Double() * 8));
      return static_cast<int>(asked.size()) != stopAt;
    });
    EXPECT_TRUE(loader != nullptr);
    *done = false;
    if (!loader) return asked;
    for (int i = 0; i < kRows; ++i) {
      loader->Next() = Row(i);
      if (!loader->Added()) return asked;
    }
    *done = loader->Finish();
    return asked;
  }
};

TEST_F(RowLoaderTest, TheTableEndsAsTheRowsInsertedOneByOneLeaveIt) {
  std::vector<int> refused;
  for (int i = 0; i < kRows; ++i)
    if (Refused(i)) refused.push_back(i);
  const std::string expected = Dump("One");
  const struct {
    const char* what;
    int helpers;
    bool threadsRefused;
  } cases[] = {
      {"one helper", 1, false},
      {"three helpers", 3, false},
      {"no thread given: the calling thread loads", 3, true},
  };
  for (const auto& c : cases) {
    std::optional<qvthreads::ScopedRefusedStarts> noThreads;
    if (c.threadsRefused) noThreads.emplace(1, INT_MAX);
    bool done = false;
    EXPECT_EQ(Load(c.helpers, 0, &done), refused) << c.what;
    EXPECT_TRUE(done) << c.what;
    EXPECT_EQ(Dump("T"), expected) << c.what;
  }
  // The loader's memory databases are gone with it, and nothing else may attach one.
  EXPECT_EQ(SqlLong(&db_, "Select Count(*) From T"), kRows - static_cast<long>(refused.size()));
  for (const char* side : {"qvrows0", "qvrows5"})
    EXPECT_THROW(sqlite3_finalize(db_.PrepareNative(std::string("SELECT 1 FROM ") + side + ".sqlite_schema")),
                 CQvDbException)
        << side;
  EXPECT_THROW(db_.ExecNative("ATTACH ':memory:' AS x"), CQvDbException);
}

// Stop at the third refused row, the first of the second piece: the first piece is in,
// nothing of the second, and no more is asked.
TEST_F(RowLoaderTest, StopAtARefusedRowEndsTheLoad) {
  bool done = true;
  EXPECT_EQ(Load(2, 3, &done), (std::vector<int>{0, 8191, 8192}));
  EXPECT_FALSE(done);
  const std::string got = Dump("T"), all = Dump("One");
  EXPECT_EQ(all.compare(0, got.size(), got), 0) << "the rows in are the first ones, as one by one";
  EXPECT_EQ(SqlLong(&db_, "Select Count(*) From T"), 8190);
}

TEST_F(RowLoaderTest, TablesTheRowsMustGoIntoOneByOne) {
  db_.Execute("Create Table I(N Long, S Char(4))");
  db_.Execute("Create Index I_N On I(N)");
  db_.ExecNative("CREATE TABLE K(id INTEGER PRIMARY KEY, s TEXT)");
  db_.ExecNative("CREATE TABLE U(n INTEGER, s TEXT UNIQUE)");
  auto start = [&](const std::string& table, int helpers) {
    return qvdb::RowLoader::Start(db_, table, {"N"}, helpers, [](const qvdb::SqlParams&, int) { return true; }) !=
           nullptr;
  };
  EXPECT_FALSE(start("I", 2)) << "an index";
  EXPECT_FALSE(start("K", 2)) << "an integer primary key";
  EXPECT_FALSE(start("U", 2)) << "a constraint's index";
  EXPECT_FALSE(start("Missing", 2)) << "no such table";
  EXPECT_FALSE(start("T", 0)) << "no helper";
  {
    ScopedTransaction open(db_);
    EXPECT_FALSE(start("T", 2)) << "in a transaction";
  }
  EXPECT_TRUE(start("T", 2));
}

}  // namespace
