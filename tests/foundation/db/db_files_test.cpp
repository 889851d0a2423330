/*
 * Covers the life of a database file: creating, opening, checking its key and moving it to the
 * current password, and keeping its key table out of reach of SQL. Test files are made with a
 * chosen password and then go through the layer's functions, which compare the key with a shared
 * list of a current, an older and a legacy password. Opening takes the first two and files without
 * a key; rekeying takes the legacy one as well. Results are mostly checked through a fresh
 * connection or on disk, so a test closes its own connection first. A test that replaces the
 * shared list has to put it back.
 */
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "db_fixture.h"
#include "foundation/db/qv_query.h"
#include "foundation/db/sql_value.h"
#include "file_faults.h"
#include "other_program.h"

namespace {

// Binary mode keeps the bytes as they are, so two readings can be compared to prove that a file
// was not touched.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class DbFilesTest : public DbTest {
 protected:
  // A file keyed with the given password ("" = no key).
  std::string MakeFile(const std::string& name, const std::string& password) {
    std::string path = dir_.File(name);
    CQvDatabase db;
    // The plain Create writes no key, unlike CreateDatabase, so the file has exactly the key asked
    // for. The connection ends with the function, which leaves the file free for an exclusive
    // open.
    db.Create(path);
    db.Execute("Create Table T(K Long)");
    if (!password.empty()) WriteDbKey(db, password);
    return path;
  }
  DbKeyState KeyOf(const std::string& path, const std::string& password) {
    CQvDatabase db;
    // The plain Open does not judge the password, so this also works on files that OpenDatabase
    // would turn away.
    db.Open(path);
    return CheckDbKey(db, password);
  }
};

TEST_F(DbFilesTest, CreatedFileCarriesTheCurrentPasswordAndOpens) {
  db_.Close();
  EXPECT_EQ(KeyOf(path_, "cur-pw"), DbKeyState::Match);
  EXPECT_EQ(KeyOf(path_, "old-pw"), DbKeyState::Mismatch);
  ASSERT_TRUE(OpenDatabase(&db_, path_));
  // Already open: true at once, whatever the path.
  EXPECT_TRUE(OpenDatabase(&db_, dir_.File("elsewhere.db")));
  // The name is still the first path: the second call opened nothing, and its true says only that
  // the object is open.
  EXPECT_EQ(db_.GetName(), path_);
}

// The legacy password is refused here although rekeying accepts it. An empty password stands for a
// file without a key, which opens.
TEST_F(DbFilesTest, OpenAcceptsListPasswordsAndUnkeyedFilesOnly) {
  struct Case {
    const char* password;
    bool opens;
  } cases[] = {{"cur-pw", true}, {"old-pw", true}, {"", true}, {"legacy-pw", false}, {"stranger", false}};
  for (const Case& c : cases) {
    std::string path = MakeFile(std::string("f_") + c.password + ".db", c.password);
    CQvDatabase db;
    EXPECT_EQ(OpenDatabase(&db, path), c.opens) << c.password;
    EXPECT_EQ(db.IsOpen(), c.opens);
  }
}

TEST_F(DbFilesTest, OpenRefusesMissingAndForeignFilesWithoutCreatingAnything) {
  CQvDatabase db;
  const std::string missing = dir_.File("missing.db");
  EXPECT_FALSE(OpenDatabase(&db, missing));
  // SQLite's usual open creates a missing file, so a failed open must be shown to have left
  // nothing behind.
  EXPECT_FALSE(std::filesystem::exists(missing));
  const std::string text = dir_.File("text.db");
  std::ofstream(text) << "not a database at all, just some text that is long enough to be a header";
  // This file does exist, so the refusal has to come from its content.
  EXPECT_FALSE(OpenDatabase(&db, text));
}

TEST_F(DbFilesTest, CreateOnAnExistingFileLeavesItAlone) {
  db_.Execute("Create Table Keep(K Long)");
  db_.Close();
  // Read after closing, so the connection's own work cannot account for a difference in the later
  // comparison.
  const std::string before = ReadAll(path_);
  CQvDatabase other;
  EXPECT_FALSE(CreateDatabase(&other, path_));
  EXPECT_FALSE(other.IsOpen());
  EXPECT_EQ(ReadAll(path_), before);
}

TEST_F(DbFilesTest, CreateThatCannotWriteTheKeyLeavesNoFile) {
  const std::string path = dir_.File("full.db");
  {
    testfaults::FailingWrites disk(testfaults::FailingWrites::MainDatabaseBeyond(4096));  // room for the header page only
    CQvDatabase db;
    EXPECT_FALSE(CreateDatabase(&db, path));
    EXPECT_FALSE(db.IsOpen());
  }
  // A half-made file must not stay, nor its journal: creation refuses an existing file, so a
  // leftover would block the second try below.
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_FALSE(std::filesystem::exists(path + "-journal"));
  CQvDatabase db;
  EXPECT_TRUE(CreateDatabase(&db, path));  // with room again
}

// A small file whose schema holds huge statements (another program's, or a hostile one)
// is refused before the engine parses them into much memory.
TEST_F(DbFilesTest, AHugeSchemaIsRefusedWithoutMuchMemory) {
  // The list of 30000 numbers comes to about 169 KB of text. The column list stops at 1999 because
  // SQLite's default limit is 2000 columns, so a plain engine connection still accepts the table.
  std::string inList, columns;
  for (int i = 0; i < 30000; ++i) inList += (i ? "," : "") + std::to_string(i);
  for (int i = 0; i < 1999; ++i) columns += (i ? "," : "") + std::string("c") + std::to_string(i) + " INTEGER DEFAULT 1";
  const struct {
    const char* what;
    std::string sql;
  } cases[] = {
      {"a long check", "CREATE TABLE t(a CHECK (a IN (" + inList + ")))"},
      {"a long default", "CREATE TABLE t(a DEFAULT ('" + std::string(150000, 'x') + "'))"},
      {"many columns", "CREATE TABLE t(" + columns + ")"},
      {"a long trigger", "CREATE TABLE t(a); CREATE TRIGGER g AFTER INSERT ON t BEGIN SELECT " + inList + "; END"},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string path = dir_.File("hostile" + std::to_string(++n) + ".db");
    sqlite3* raw = nullptr;
    // The files are written through a bare engine connection, which has the engine's default
    // limits and not the layer's.
    ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw, c.sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << c.what;
    sqlite3_close(raw);
    // The file itself stays small, so its size on disk cannot be what gives it away.
    ASSERT_LT(std::filesystem::file_size(path), 256u * 1024) << c.what;
    const sqlite3_int64 before = sqlite3_memory_used();
    // The argument 1 resets the recorded peak to the present use. The peak read after the attempt,
    // less the use before it, is then what opening took, and it has to stay under 2 MiB.
    sqlite3_memory_highwater(1);
    CQvDatabase db;
    EXPECT_THROW(db.Open(path), CQvDbException) << c.what;
    EXPECT_LT(sqlite3_memory_highwater(0) - before, 2 << 20) << c.what;
  }
}

// The engine's own tables are no data of the program: a Jet text naming one, however it
// is written, is refused with the table's name (not as a text of several statements).
TEST_F(DbFilesTest, EngineTablesAreNotOpenToSql) {
  db_.Execute("Create Table T(K Long)");
  const struct {
    const char* sql;
    // The name as the message must show it: spelled as in the text, with its prefix and letter
    // case, but without square brackets.
    const char* table;
  } cases[] = {
      {"Select * From main.QvDbKey", "main.QvDbKey"},
      {"Select * From pragma_table_info('T')", "pragma_table_info"},
      {"Select * From dbstat", "dbstat"},
      {"Select Count(*) From DBSTAT Where name='T'", "DBSTAT"},
      {"Select K From T Where Exists (Select 1 From Pragma_Index_List('T'))", "Pragma_Index_List"},
      {"Select * From sqlite_schema", "sqlite_schema"},
      {"Select * From [QvDbKey]", "QvDbKey"},
  };
  for (const auto& c : cases) {
    CQvQuery q;
    try {
      q.Open(&db_, c.sql);
      ADD_FAILURE() << c.sql;
    } catch (const CQvDbException& e) {
      const std::string expected = std::string("SQL 语句有误：数据表“") + c.table + "”不对 SQL 开放（位置 ";
      // Searching backwards from position 0 can only match at the start, so this is a prefix test;
      // the position number that follows is left open.
      EXPECT_EQ(e.Message().rfind(expected, 0), 0u) << e.Message();
    }
  }
}

// The key is the layer's alone: no Jet text reads, changes or removes it, so a file stays
// closed to other password lists whatever SQL maintenance ran on it.
TEST_F(DbFilesTest, JetTextsCannotReachTheKeyTable) {
  db_.Execute("Create Table T(K Long)");
  const char* texts[] = {
      "Select * From QvDbKey",
      "Select Count(*) From qvdbkey",
      "Select K From T Where Exists (Select 1 From [QvDbKey])",
      "Select * From sqlite_master",
      "Select name From SQLITE_SCHEMA Where type='table'",
      "Update QvDbKey Set hash=Null",
      "Delete From QvDbKey",
      "Insert Into QvDbKey(salt,hash) Select salt,salt From QvDbKey",
      "Drop Table QvDbKey",
      "Alter Table QvDbKey Add Column x Long",
      "Alter Table QvDbKey Drop Column hash",
      "Create Index ByHash On QvDbKey(hash)",
      "Select * Into Copied From QvDbKey",
  };
  // Each text is tried on both ways in. Execute refuses a Select whatever table it names, so that
  // check alone would not show that the key table is closed to queries.
  for (const char* sql : texts) {
    EXPECT_THROW(db_.Execute(sql), CQvDbException) << sql;
    CQvQuery q;
    EXPECT_THROW(q.Open(&db_, sql), CQvDbException) << sql;
  }
  db_.Close();
  // Nor is a key table made in a file that has none.
  CQvDatabase bare;
  bare.Open(MakeFile("bare.db", ""));
  EXPECT_THROW(bare.Execute("Create Table QvDbKey(salt Char(10), hash Char(10))"), CQvDbException);
  // The refused Create Table must leave the file without a key, not with a broken one, which would
  // read as a mismatch.
  EXPECT_EQ(CheckDbKey(bare, "cur-pw"), DbKeyState::None);

  EXPECT_EQ(KeyOf(path_, "cur-pw"), DbKeyState::Match);
  // With a list that lacks the file's password the file stays shut, so the statements above did
  // not open it to others.
  SetDbPasswords(DbPasswordList{"stranger", "other", ""});
  EXPECT_FALSE(OpenDatabase(&db_, path_));
  // The list is shared, so it is put back before the file is opened again and before later tests
  // rely on it.
  SetDbPasswords(TestPasswords());
  ASSERT_TRUE(OpenDatabase(&db_, path_));
  ASSERT_TRUE(RekeyDatabase(&db_));
  EXPECT_EQ(SqlLong(&db_, "Select Count(*) From T"), 0);
}

// The starting points are the older password, no key, the legacy password and the current one; all
// four must end with the current one.
TEST_F(DbFilesTest, RekeyMovesFilesToTheCurrentPassword) {
  for (const char* password : {"old-pw", "", "legacy-pw", "cur-pw"}) {
    std::string path = MakeFile(std::string("r_") + password + ".db", password);
    CQvDatabase db;
    db.Open(path);
    ASSERT_TRUE(RekeyDatabase(&db)) << password;
    EXPECT_TRUE(db.IsOpen());
    // The exclusive access needed for the change is given up again, so other programs can open the
    // file afterwards.
    EXPECT_FALSE(db.IsExclusive());
    EXPECT_EQ(SqlLong(&db, "Select Count(*) From T"), 0);
    db.Close();
    EXPECT_EQ(KeyOf(path, "cur-pw"), DbKeyState::Match) << password;
  }
}

// A password outside the list means the file is not the program's: rekeying fails, closes the
// connection and leaves the key as it was.
TEST_F(DbFilesTest, RekeyOfAForeignFileFails) {
  std::string path = MakeFile("foreign.db", "stranger");
  CQvDatabase db;
  db.Open(path);
  EXPECT_FALSE(RekeyDatabase(&db));
  EXPECT_FALSE(db.IsOpen());
  EXPECT_EQ(KeyOf(path, "stranger"), DbKeyState::Match);
}

TEST_F(DbFilesTest, RekeyWhileAnotherProgramReadsFallsBackToASharedOpen) {
  for (const char* password : {"cur-pw", "old-pw"}) {
    std::string path = MakeFile(std::string("busy_") + password + ".db", password);
    CQvDatabase other;
    other.Open(path);
    other.BeginTrans();
    (void)SqlLong(&other, "Select Count(*) From T");  // holds a read lock until the end
    CQvDatabase db;
    db.Open(path);
    // With the current password there is nothing to rewrite, so a shared open is enough. The older
    // one needs a write, which the other connection's read lock prevents, so the call fails.
    EXPECT_EQ(RekeyDatabase(&db), std::string(password) == "cur-pw") << password;
    EXPECT_FALSE(db.IsExclusive());
    other.CommitTrans();
  }
}

// The sign-in's exclusive open brings a file another program put in write-ahead-log mode
// back to the rollback journal, whatever its key; while that program still holds it so,
// the file opens shared and stays as it is.
TEST_F(DbFilesTest, RekeyBringsAWriteAheadLogFileBackToTheRollbackJournal) {
  for (const char* password : {"cur-pw", "old-pw"}) {
    // Of the four combinations only one fails: the older password while the other program still
    // holds the file, since the key then cannot be changed.
    for (const bool held : {false, true}) {
      SCOPED_TRACE(std::string(password) + (held ? ", held" : ""));
      const std::string path = MakeFile(std::string("wal_") + password + (held ? "_held" : "") + ".db", password);
      // Kept in an optional so that the other program can be ended before the rekeying in the one
      // case and after it in the other.
      std::optional<testfaults::OtherProgram> tool(path);
      ASSERT_EQ(tool->Run("functions"), "ok");
      ASSERT_EQ(tool->Run("PRAGMA journal_mode = WAL"), "row: wal\nok");
      // This row is written in write-ahead-log mode; the count for K=7 below shows that going back
      // to the rollback journal does not lose it.
      ASSERT_EQ(tool->Run("INSERT INTO T(K) VALUES(7)"), "ok");
      if (!held) tool.reset();
      CQvDatabase db;
      db.Open(path);
      // Shared under an older password, the file is no file of the program's.
      EXPECT_EQ(RekeyDatabase(&db), !held || std::string(password) == "cur-pw");
      if (db.IsOpen()) EXPECT_EQ(SqlLong(&db, "Select Count(*) From T Where K=7"), 1);
      db.Close();
      if (tool) {
        ASSERT_EQ(tool->Run("SELECT count(*) FROM T"), "row: 1\nok");
        EXPECT_EQ(tool->Run("PRAGMA journal_mode"), held ? "row: wal\nok" : "row: delete\nok");
      } else {
        testfaults::OtherProgram look(path);
        ASSERT_EQ(look.Run("SELECT count(*) FROM T"), "row: 1\nok");
        EXPECT_EQ(look.Run("PRAGMA journal_mode"), "row: delete\nok");
      }
      tool.reset();
      // Checked only after the last user has gone, because SQLite removes the log when the last
      // connection closes.
      EXPECT_FALSE(std::filesystem::exists(path + "-wal"));
    }
  }
}

// The old password must be the one in the file; being on the list, like "old-pw", is not enough.
TEST_F(DbFilesTest, ChangePasswordNeedsTheFilesOwn) {
  EXPECT_FALSE(ChangeDbPassword(&db_, "old-pw", "new"));
  EXPECT_TRUE(ChangeDbPassword(&db_, "cur-pw", "new"));
  EXPECT_EQ(CheckDbKey(db_, "new"), DbKeyState::Match);
  // An empty new password removes the key, so the check below reports None for any password and no
  // longer a match or mismatch.
  EXPECT_TRUE(ChangeDbPassword(&db_, "new", ""));
  EXPECT_EQ(CheckDbKey(db_, "anything"), DbKeyState::None);
}

TEST_F(DbFilesTest, PasswordFileIsRead) {
  const std::string file = dir_.File("pw.conf");
  // Covers what the reader has to cope with: a comment, a blank line, blanks around the equals
  // sign and a name it does not know, which is passed over.
  std::ofstream(file) << "# list\ncurrent = a1\n\nolder=b2\nlegacy=c3\nunknown=x\n";
  DbPasswordList list;
  ASSERT_TRUE(LoadDbPasswordFile(file, list));
  EXPECT_EQ(list.current, "a1");
  EXPECT_EQ(list.older, "b2");
  EXPECT_EQ(list.legacy, "c3");
  // Opening for output empties the file first, so only the older password is left. A list without
  // a current one is refused.
  std::ofstream(file) << "older=b2\n";
  EXPECT_FALSE(LoadDbPasswordFile(file, list));
  EXPECT_FALSE(LoadDbPasswordFile(dir_.File("none.conf"), list));

  ScopedDbPasswords passwords(DbPasswordList{"a1", "b2", "c3"});
  std::vector<std::string> names;
  // The legacy password is left out of the list handed out, in line with opening, which refuses it
  // too.
  EXPECT_EQ(GetDbPasswordList(names), 2);
  EXPECT_EQ(names, (std::vector<std::string>{"a1", "b2"}));
}

}  // namespace
