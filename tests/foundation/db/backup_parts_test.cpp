// The archive's table entries made on several threads: the very bytes the entries
// written table after table hold, however many threads the system gives, and the same
// errors.

#include "foundation/db/backup_parts.h"

#include <sqlite3.h>

#include <string>
#include <vector>

#include "db_fixture.h"
#include "foundation/db/backup_archive.h"
#include "foundation/db/db_exception.h"
#include "foundation/qv_archive.h"
#include "foundation/thread_start.h"

namespace {

class BackupPartsTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    // A large table in several parts: row ids with a gap and below zero, NULLs, texts
    // GBK has no code for, texts longer than a length byte holds.
    db_.Execute("Create Table Big(A Long, V Double, T Char(200), U Char(255))");
    db_.Execute("Create Table Keyed(K Long, L Long)");
    db_.Execute("Create Index KeyedKL On Keyed(K, L)");
    db_.Execute("Create Table 表一(A Long, T Char(20))");
    db_.Execute("Create Table Empty(A Long)");
    db_.BeginTrans();
    sqlite3_stmt* big = db_.PrepareNative("INSERT INTO Big(rowid, A, V, T, U) VALUES(?1, ?2, ?3, ?4, ?5)");
    for (int i = 0; i < 150000; ++i) {
      sqlite3_bind_int64(big, 1, i - 20000);
      if (i % 7 == 0) sqlite3_bind_null(big, 2);
      else sqlite3_bind_int(big, 2, i * 3);
      if (i % 5 == 0) sqlite3_bind_null(big, 3);
      else sqlite3_bind_double(big, 3, i * 0.01);
      std::string text = i % 1000 == 0 ? "笑😀" + std::to_string(i) : "科目" + std::to_string(i);
      sqlite3_bind_text(big, 4, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
      std::string longText;
      if (i % 997 == 0)
        for (int k = 0; k < 130; ++k) longText += "账";
      sqlite3_bind_text(big, 5, longText.c_str(), static_cast<int>(longText.size()), SQLITE_TRANSIENT);
      (void)sqlite3_step(big);
      sqlite3_reset(big);
    }
    sqlite3_finalize(big);
    db_.ExecNative("DELETE FROM Big WHERE rowid BETWEEN 40000 AND 70000");
    // Every column in an index, rows stored against its order.
    sqlite3_stmt* keyed = db_.PrepareNative("INSERT INTO Keyed(K, L) VALUES(?1, ?2)");
    for (int i = 0; i < 70000; ++i) {
      sqlite3_bind_int(keyed, 1, 70000 - i);
      sqlite3_bind_int(keyed, 2, i % 13);
      (void)sqlite3_step(keyed);
      sqlite3_reset(keyed);
    }
    sqlite3_finalize(keyed);
    for (int i = 0; i < 100; ++i)
      db_.ExecNative("INSERT INTO \"表一\"(A, T) VALUES(" + std::to_string(i) + ", '行" + std::to_string(i) + "')");
    db_.CommitTrans();
  }

  std::vector<qvbackup::TableLayout> Layouts() {
    std::vector<qvbackup::TableLayout> layouts;
    for (const char* table : {"Big", "Keyed", "表一", "Empty"}) {
      layouts.emplace_back();
      EXPECT_EQ(qvbackup::LayoutOfTable(db_, table, layouts.back()), qvbackup::LayoutVerdict::Ok);
    }
    return layouts;
  }

  // The entries' bytes and the lossy texts of each table, written with `threads` helpers.
  std::string Entries(int threads, std::vector<std::int64_t>& lossy) {
    QvArchiveWriter w;
    lossy = qvbackup::WriteTablesAtOnce(db_, Layouts(), w, threads);
    EXPECT_TRUE(w.Ok());
    return w.Bytes();
  }
};

TEST_F(BackupPartsTest, TheEntriesAreTheBytesOfTheTablesWrittenOneAfterTheOther) {
  std::vector<std::int64_t> lossy;
  QvArchiveWriter one;
  std::vector<std::int64_t> lossyOne;
  for (const qvbackup::TableLayout& layout : Layouts()) lossyOne.push_back(qvbackup::WriteTable(db_, layout, one));
  ASSERT_GT(one.Bytes().size(), 3'000'000u);
  sqlite3_stmt* marked = db_.PrepareNative("SELECT count(*) FROM Big WHERE substr(T, 1, 1) = '笑'");
  ASSERT_EQ(sqlite3_step(marked), SQLITE_ROW);
  const std::int64_t outsideGbk = sqlite3_column_int64(marked, 0);
  sqlite3_finalize(marked);
  EXPECT_GT(outsideGbk, 100);
  EXPECT_EQ(lossyOne, (std::vector<std::int64_t>{outsideGbk, 0, 0, 0}));

  for (const int threads : {1, 3, 6}) {
    SCOPED_TRACE(threads);
    const std::string bytes = Entries(threads, lossy);
    EXPECT_TRUE(bytes == one.Bytes());
    EXPECT_EQ(lossy, lossyOne);
  }
  {
    // No thread to be had: the writer's own thread makes every piece.
    const qvthreads::ScopedRefusedStarts refused(1, 6);
    EXPECT_TRUE(Entries(6, lossy) == one.Bytes());
    EXPECT_EQ(refused.Asked(), 1);
  }
  {
    // The second thread refused: the first and the writer share the pieces.
    const qvthreads::ScopedRefusedStarts refused(2, 5);
    EXPECT_TRUE(Entries(6, lossy) == one.Bytes());
  }
}

// An integer the format cannot hold ends the entries with the message the table after
// table writing gives, wherever in the parts it is.
TEST_F(BackupPartsTest, AnIntegerTooLargeEndsTheWorkWithItsMessage) {
  db_.ExecNative("UPDATE Big SET A = 1099511627776 WHERE rowid = 120000");
  std::string expected;
  try {
    QvArchiveWriter w;
    for (const qvbackup::TableLayout& layout : Layouts()) (void)qvbackup::WriteTable(db_, layout, w);
  } catch (const CQvDbException& e) {
    expected = e.what();
  }
  ASSERT_NE(expected.find("超出了备份件的范围"), std::string::npos) << expected;
  QvArchiveWriter w;
  try {
    (void)qvbackup::WriteTablesAtOnce(db_, Layouts(), w, 3);
    ADD_FAILURE() << "no error";
  } catch (const CQvDbException& e) {
    EXPECT_EQ(std::string(e.what()), expected);
  }
}

}  // namespace
