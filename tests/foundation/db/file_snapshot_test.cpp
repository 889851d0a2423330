// The file of an open database as committed at one moment: a large file is copied beside
// it and the copy read, which is gone with the snapshot; the file is read in place where
// a copy is not needed or cannot be made.

#include "foundation/db/file_snapshot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "db_fixture.h"
#include "foundation/db/sql_value.h"
#include "foundation/db/scoped_transaction.h"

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
  std::size_t FilesInFolder() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_.Path()), fs::directory_iterator()));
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
