// The rewrites of a file where it stands (CompactInPlace, ReplaceContentFrom): a commit
// another connection makes between the compaction's copy and its rewrite stays, and a
// rewrite stopped between its steps leaves the old content.
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "db_fixture.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sql_value.h"

namespace {

// 32 characters, 64 bytes in the file's GBK measure.
constexpr const char* kNote = "行行行行行行行行行行行行行行行行行行行行行行行行行行行行行行行行";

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
