/*
 * Copies tables between two SQLite files and compares what arrives with what was inserted. SetUp
 * gives both databases the same table T, the tests fill one or both sides, and Dump turns the
 * target's rows into one text for exact comparison. Apart from plain copies, the tests cover keyed
 * copies, refused tables, a row that fails midway and the copy of whole files by path.
 */
#include <sqlite3.h>

#include <charconv>

#include "db_fixture.h"
#include "foundation/db/sql_value.h"
#include "foundation/db/table_copy.h"

namespace {

class TableCopyTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    targetPath_ = dir_.File("target.db");
    ASSERT_TRUE(CreateDatabase(&target_, targetPath_));
    for (CQvDatabase* db : {&db_, &target_})
      db->Execute("Create Table T(S Char(20), N Long, D Double, K Char(10))");
  }
  // Every row of T as text, NULL and the storage class visible; doubles in their
  // shortest exact form.
  static std::string Dump(CQvDatabase& db) {
    std::string out;
    // Ordering by rowid makes the dump show the order in which rows arrived; quote keeps a Null
    // apart from the text 'NULL'.
    sqlite3_stmt* s = db.PrepareNative("SELECT quote(S), quote(N), typeof(D), D, quote(K) FROM T ORDER BY rowid");
    while (sqlite3_step(s) == SQLITE_ROW) {
      for (int i = 0; i < 5; ++i) {
        if (i == 3 && sqlite3_column_type(s, 3) == SQLITE_FLOAT) {
          // to_chars writes no terminating zero, so the string ends at the returned pointer.
          char buf[64];
          out += std::string(buf, std::to_chars(buf, buf + 64, sqlite3_column_double(s, 3)).ptr) + "|";
        } else {
          // A Null in D also comes here and yields a null pointer, hence "null|NULL" for row 'b'.
          const unsigned char* t = sqlite3_column_text(s, i);
          out += std::string(t ? reinterpret_cast<const char*>(t) : "NULL") + "|";
        }
      }
      out += "\n";
    }
    sqlite3_finalize(s);
    return out;
  }
  std::string targetPath_;
  CQvDatabase target_;
};

TEST_F(TableCopyTest, ValuesArriveUnchanged) {
  db_.Execute("Insert Into T(S,N,D,K) Values('O''Brien  ',1,0.1234567,'a')");
  db_.Execute("Insert Into T(S,N,D,K) Values(Null,Null,Null,'b')");
  db_.Execute("Insert Into T(S,N,D,K) Values('  x',-2,1e-300,'c')");
  // The table name is matched without regard to case. In the target O'Brien has lost its trailing
  // blanks, while the leading blanks of '  x' remain.
  ASSERT_TRUE(CopyTable(&db_, &target_, "t"));
  EXPECT_EQ(Dump(target_),
            "'O''Brien'|1|real|0.1234567|'a'|\n"
            "NULL|NULL|null|NULL|'b'|\n"
            "'  x'|-2|real|1e-300|'c'|\n");
}

TEST_F(TableCopyTest, KeyedCopyTwiceLeavesTheTargetUnchanged) {
  db_.Execute("Insert Into T(S,N,D,K) Values('one',1,1.5,'a')");
  db_.Execute("Insert Into T(S,N,D,K) Values('two',2,2.5,Null)");
  // This row shares K with the first source row but not N, so the key does not match and it stays:
  // 1 + 2 = 3 rows.
  target_.Execute("Insert Into T(S,N,D,K) Values('old',9,9.5,'a')");
  std::vector<std::string> shown;
  auto progress = [&shown](const std::string& text) { shown.push_back(text); };
  ASSERT_TRUE(CopyTable(&db_, &target_, "T", progress, {"k", "N"}));
  const std::string once = Dump(target_);
  EXPECT_EQ(SqlLong(&target_, "Select Count(*) From T"), 3);
  // The second source row has a Null key field; it must match its earlier copy, or the count would
  // grow to 4.
  ASSERT_TRUE(CopyTable(&db_, &target_, "T", progress, {"k", "N"}));
  EXPECT_EQ(Dump(target_), once);
  // Progress shows the key values as SQL literals in the table's column order, N before K,
  // although the keys were given as k, N.
  EXPECT_EQ(shown, (std::vector<std::string>{"1  'a'  ", "2  Null  ", "1  'a'  ", "2  Null  "}));
}

TEST_F(TableCopyTest, RefusedCopies) {
  // A column kind the copy cannot carry: nothing is written.
  for (CQvDatabase* db : {&db_, &target_}) db->Execute("Create Table W(K Char(2), T DateTime)");
  // T stays Null here, so the refusal depends on the column's kind and not on a value.
  db_.Execute("Insert Into W(K) Values('a')");
  EXPECT_FALSE(CopyTable(&db_, &target_, "W"));
  EXPECT_EQ(SqlLong(&target_, "Select Count(*) From W"), 0);
  // A table missing on either side.
  db_.Execute("Create Table OnlyHere(K Long)");
  EXPECT_FALSE(CopyTable(&db_, &target_, "OnlyHere"));
  EXPECT_FALSE(CopyTable(&db_, &target_, "Nowhere"));
}

TEST_F(TableCopyTest, RowRefusedByTheTargetEndsTheCopyKeepingEarlierRows) {
  target_.Execute("Create Unique Index TK On T(K)");
  target_.Execute("Insert Into T(S,N,D,K) Values('',0,0,'b')");
  for (const char* k : {"a", "b", "c"})
    db_.Execute(std::string("Insert Into T(S,N,D,K) Values('',0,0,'") + k + "')");
  // Row 'a' is written, 'b' hits the unique index and 'c' is not reached, which leaves 'a' and the
  // target's own 'b'.
  EXPECT_FALSE(CopyTable(&db_, &target_, "T"));
  EXPECT_EQ(SqlString(&target_, "Select Min(K) From T"), "a");
  EXPECT_EQ(SqlLong(&target_, "Select Count(*) From T"), 2);
}

TEST_F(TableCopyTest, CopyDatabaseTables) {
  db_.Execute("Insert Into T(S,N,D,K) Values('x',1,2,'k')");
  db_.Close();
  target_.Close();
  // An empty result means success; otherwise the text names the file, with different wording for a
  // missing target and a missing source.
  EXPECT_EQ(CopyDatabaseTables(path_, dir_.File("none.db")), "“" + dir_.File("none.db") + "” 不存在！");
  EXPECT_EQ(CopyDatabaseTables(dir_.File("none.db"), targetPath_), "打开 “" + dir_.File("none.db") + "” 失败！");
  EXPECT_EQ(CopyDatabaseTables(path_, targetPath_), "");
  ASSERT_TRUE(OpenDatabase(&target_, targetPath_));
  EXPECT_EQ(SqlString(&target_, "Select Rtrim(S) From T"), "x");
}

}  // namespace
