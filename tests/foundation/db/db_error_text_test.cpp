// Engine errors reach the user as Chinese sentences; the engine's text and code stay in
// the exception for code that inspects them.

#include <sqlite3.h>

#include <filesystem>

#include "db_fixture.h"
#include "foundation/db/db_error_text.h"
#include "foundation/db/sql_value.h"
#include "file_faults.h"

namespace {

// For storage faults the code picks the sentence. For constraints and the general SQLITE_ERROR the
// engine's text is taken apart as well, since one code covers many causes. "Subt.KNO, Subt.TT"
// loses its table names and becomes “KNO、TT”; "jet_gbklen(Name) <= 20" yields both the field and
// its limit. A text that names no field gets a sentence without one, and an unknown text under
// SQLITE_ERROR falls back to the bare code number.
TEST(EngineErrorMessage, CommonConditionsReadInChinese) {
  struct Case {
    int code;
    const char* engine;
    const char* message;
  } cases[] = {
      {SQLITE_FULL, "database or disk is full", "磁盘已满，数据没有写入！"},
      {SQLITE_IOERR_WRITE, "disk I/O error", "读写数据文件时出错（磁盘或网络故障）！"},
      {SQLITE_READONLY, "attempt to write a readonly database", "数据文件是只读的，不能修改！"},
      {SQLITE_READONLY_DIRECTORY, "attempt to write a readonly database", "数据文件所在的文件夹不能写入，数据没有保存！"},
      {SQLITE_BUSY, "database is locked", "数据文件正被别的程序使用（已锁定），请稍后再试！"},
      {SQLITE_LOCKED_SHAREDCACHE, "database table is locked", "数据文件正被别的程序使用（已锁定），请稍后再试！"},
      {SQLITE_CORRUPT, "database disk image is malformed", "数据文件已损坏！"},
      {SQLITE_NOTADB, "file is not a database", "文件已损坏，或者不是本程序的数据文件！"},
      {SQLITE_CANTOPEN, "unable to open database file", "无法打开数据文件（文件不存在或不能访问）！"},
      {SQLITE_CONSTRAINT_CHECK, "CHECK constraint failed: jet_gbklen(Name) <= 20", "字段“Name”的内容超长（最多20个字节）！"},
      {SQLITE_CONSTRAINT_CHECK, "CHECK constraint failed: jet_gbklen(\"单位 名称\") <= 60",
       "字段“单位 名称”的内容超长（最多60个字节）！"},
      {SQLITE_CONSTRAINT_CHECK, "CHECK constraint failed: x > 0", "数据不符合字段的取值规则，没有写入！"},
      {SQLITE_CONSTRAINT_NOTNULL, "NOT NULL constraint failed: OPR.Name", "字段“Name”不能为空！"},
      {SQLITE_CONSTRAINT_UNIQUE, "UNIQUE constraint failed: Subt.KNO, Subt.TT", "字段“KNO、TT”的值与已有的记录重复，没有写入！"},
      {SQLITE_CONSTRAINT_UNIQUE, "UNIQUE constraint failed: index 'ix'", "数据与已有的记录重复，没有写入！"},
      {SQLITE_CONSTRAINT_PRIMARYKEY, "UNIQUE constraint failed: T.K", "字段“K”的值与已有的记录重复，没有写入！"},
      {SQLITE_CONSTRAINT_FOREIGNKEY, "FOREIGN KEY constraint failed", "数据不符合表的约束条件，没有写入！"},
      {SQLITE_AUTH, "not authorized", "不允许执行这条语句！"},
      {SQLITE_ERROR, "no such table: Subt", "找不到表“Subt”！"},
      {SQLITE_ERROR, "no such column: KNO9", "找不到字段“KNO9”！"},
      {SQLITE_ERROR, "table T9 already exists", "表“T9”已经存在！"},
      {SQLITE_ERROR, "Type mismatch", "数据类型不匹配！"},
      {SQLITE_ERROR, "Division by zero", "除数为零！"},
      {SQLITE_ERROR, "near \"x\": syntax error", "SQL 语句有语法错误（出错处：x）！"},
      {SQLITE_ERROR, "incomplete input", "SQL 语句有语法错误！"},
      {SQLITE_ERROR, "no such function: jet_foo", "找不到函数“jet_foo”！"},
      {SQLITE_ERROR, "ambiguous column name: KNO", "字段“KNO”不明确（几个表都有这个字段）！"},
      {SQLITE_ERROR, "index ix already exists", "索引“ix”已经存在！"},
      {SQLITE_ERROR, "table T has 2 columns but 3 values were supplied", "数据库操作出错（错误码 1）！"},
      {SQLITE_ERROR, "2 values for 3 columns", "值的个数与字段的个数不一致！"},
  };
  // The engine text is printed on failure because several cases share a code and could not be told
  // apart by it.
  for (const Case& c : cases) EXPECT_EQ(qvdb::EngineErrorMessage(c.code, c.engine), c.message) << c.engine;
}

// The cause stands in a sentence that already names the file: a phrase without closing
// mark, never the layer's whole sentence, never the engine's English.
TEST(EngineErrorMessage, CausesAndKindsForSentencesThatNameTheFile) {
  using qvdb::EngineFault;
  struct Case {
    int code;
    const char* engine;
    const char* cause;
    // The kind is coarser than the cause and comes from the code alone. Busy covers both lock
    // codes, Damaged covers a malformed file as well as a foreign one, and the read-only folder
    // counts as ReadOnly.
    EngineFault kind;
  } cases[] = {
      {SQLITE_FULL, "database or disk is full", "磁盘已满", EngineFault::DiskFull},
      {SQLITE_READONLY, "attempt to write a readonly database", "文件是只读的", EngineFault::ReadOnly},
      {SQLITE_READONLY_DIRECTORY, "attempt to write a readonly database", "文件所在的文件夹不能写入",
       EngineFault::ReadOnly},
      {SQLITE_BUSY, "database is locked", "文件正被别的程序锁定", EngineFault::Busy},
      {SQLITE_LOCKED_SHAREDCACHE, "database table is locked", "文件正被别的程序锁定", EngineFault::Busy},
      {SQLITE_CORRUPT, "database disk image is malformed", "文件内部结构有错", EngineFault::Damaged},
      {SQLITE_NOTADB, "file is not a database", "文件不是数据库格式", EngineFault::Damaged},
      {SQLITE_CANTOPEN, "unable to open database file", "文件不存在或不能访问", EngineFault::CannotOpen},
      {SQLITE_IOERR_WRITE, "disk I/O error", "读写文件时出错，可能是磁盘或网络故障", EngineFault::IoError},
      {SQLITE_CONSTRAINT_NOTNULL, "NOT NULL constraint failed: OPR.Name", "字段“Name”不能为空",
       EngineFault::Statement},
      {SQLITE_ERROR, "no such table: SYSTAB", "找不到表“SYSTAB”", EngineFault::Statement},
      {SQLITE_ERROR, "near \"x\": syntax error", "SQL 语句有语法错误（出错处：x）", EngineFault::Statement},
      {SQLITE_ERROR, "an engine text not known", "数据库操作出错（错误码 1）", EngineFault::Statement},
      {SQLITE_NOMEM, "out of memory", "内存不足", EngineFault::Other},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(qvdb::EngineErrorCause(c.code, c.engine), c.cause) << c.engine;
    EXPECT_EQ(qvdb::FaultOfCode(c.code), c.kind) << c.engine;
    // An exception with the layer's context in front gives the same cause.
    EXPECT_EQ(qvdb::CauseText(qvdb::EngineException(c.code, c.engine, "无法打开数据库 “/x/2026.bmd”")), c.cause);
  }
  // Code 0 is SQLite's success code, so it stands for no fault.
  EXPECT_EQ(qvdb::FaultOfCode(0), EngineFault::None);
  // The layer's own errors are their message without its closing mark.
  EXPECT_EQ(qvdb::CauseText(CQvDbException("数据库引擎已撤销进行中的事务，修改没有写入！", SQLITE_ABORT)),
            "数据库引擎已撤销进行中的事务，修改没有写入");
  // There is no closing mark to take off here, so the text must come back whole, with its final
  // bracket.
  EXPECT_EQ(qvdb::CauseText(CQvDbException("SQL 语句有误：缺少 From（位置 7）")), "SQL 语句有误：缺少 From（位置 7）");
}

// Adds a table whose fields can refuse a row in three ways: too long, null where none is allowed,
// and a duplicate in a unique index.
class DbErrorTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    // The length in Char(20) is enforced by a check that counts GBK bytes, so Name holds ten
    // Chinese characters and not twenty.
    db_.Execute("Create Table Unit(Code Char(4) Not Null, Name Char(20))");
    db_.Execute("Create Unique Index ByCode On Unit(Code)");
  }
  // The exception a Jet statement raises (an empty one when it raises none).
  CQvDbException ErrorOf(CQvDatabase& db, const std::string& sql) {
    try {
      db.Execute(sql);
    } catch (const CQvDbException& e) {
      return e;
    }
    // ADD_FAILURE records the failure without leaving the function, so an empty exception is
    // returned and the caller's comparisons can still run.
    ADD_FAILURE() << "no error: " << sql;
    return CQvDbException("");
  }
};

// The long name has eleven Chinese characters of two GBK bytes, 22 against a limit of 20. The
// third case repeats the code '01' of the row inserted first.
TEST_F(DbErrorTest, RefusedRowsNameTheFieldAndKeepTheEngineText) {
  db_.Execute("Insert Into Unit(Code,Name) Values('01','财政局')");
  struct Case {
    const char* sql;
    int code;
    const char* message;
  } cases[] = {
      {"Insert Into Unit(Code,Name) Values('02','一二三四五六七八九十一')", SQLITE_CONSTRAINT_CHECK,
       "字段“Name”的内容超长（最多20个字节）！"},
      {"Insert Into Unit(Code,Name) Values(Null,'x')", SQLITE_CONSTRAINT_NOTNULL, "字段“Code”不能为空！"},
      {"Insert Into Unit(Code,Name) Values('01','x')", SQLITE_CONSTRAINT_UNIQUE,
       "字段“Code”的值与已有的记录重复，没有写入！"},
  };
  for (const Case& c : cases) {
    CQvDbException e = ErrorOf(db_, c.sql);
    EXPECT_STREQ(e.what(), c.message) << c.sql;
    // Code() keeps the extended code, which tells the constraint kinds apart; the primary code
    // would be the same for all three.
    EXPECT_EQ(e.Code(), c.code) << c.sql;
    // The engine's English stays available in Detail(), while what() carries only the sentence for
    // the user.
    EXPECT_NE(e.Detail().find("constraint failed"), std::string::npos) << e.Detail();
  }
}

TEST_F(DbErrorTest, ReadOnlyFileRefusesWritesInChinese) {
  // The read-only connection is then the only one on the file, so nothing but its mode can cause
  // the refusal.
  db_.Close();
  CQvDatabase reader;
  reader.Open(path_, false, /*readOnly=*/true);
  CQvDbException e = ErrorOf(reader, "Insert Into Unit(Code,Name) Values('02','x')");
  EXPECT_STREQ(e.what(), "数据文件是只读的，不能修改！");
  // The low byte is compared, so any extended form of the read-only code will do.
  EXPECT_EQ(e.Code() & 0xff, SQLITE_READONLY);
  EXPECT_EQ(e.Detail(), "attempt to write a readonly database");
}

TEST_F(DbErrorTest, FullDiskRefusesWritesInChineseAndKeepsEarlierRows) {
  db_.Execute("Insert Into Unit(Code,Name) Values('01','财政局')");
  // The table is made before the size is taken, so the later insert needs new room only for its
  // data.
  db_.Execute("Create Table Big(T LongText)");
  const auto size = static_cast<sqlite3_int64>(std::filesystem::file_size(path_));
  db_.Close();
  {
    // Writes beyond the present size fail while this object lives. It is declared before the
    // connection and so outlasts it, and it is gone before the file is reopened below.
    testfaults::FailingWrites disk(testfaults::FailingWrites::MainDatabaseBeyond(size));  // not one page more
    CQvDatabase db;
    ASSERT_TRUE(OpenDatabase(&db, path_));
    // 20000 bytes are several pages of 4096, so the insert cannot fit into the space the file
    // already has and must make it grow.
    CQvDbException e = ErrorOf(db, "Insert Into Big(T) Values('" + std::string(20000, 'x') + "')");
    EXPECT_STREQ(e.what(), "磁盘已满，数据没有写入！");
    EXPECT_EQ(e.Code() & 0xff, SQLITE_FULL);
    EXPECT_EQ(e.Detail(), "database or disk is full");
  }
  // Opened again without the fault: the failed insert must have left the file readable and the
  // earlier row in place.
  ASSERT_TRUE(OpenDatabase(&db_, path_));
  EXPECT_EQ(SqlLong(&db_, "Select Count(*) From Unit"), 1);
}

}  // namespace
