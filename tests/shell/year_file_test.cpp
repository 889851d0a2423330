/*
 * Builds year files from the framework and three stub modules and checks what ends up in them:
 * tables, default rows, indexes and copied rows. The tables have to be created before
 * InsertDefaultRows or CopyBaseTables can fill them, while CreateNewYearFile does both steps as
 * one. Failures are forced part-way to show that each step is undone as a whole.
 */
#include <sqlite3.h>

#include "foundation/db/qv_dbset.h"
#include "shell/period_calendar.h"
#include "shell/right_codes.h"
#include "year_file_fixture.h"

namespace {

// Returns the first column of each row in query order. The column is bound by the name Expr1000,
// so the query must select a single expression without an alias.
std::vector<std::string> Texts(CQvDatabase& db, const std::string& sql) {
  std::vector<std::string> out;
  QV_Dbset rs(0, 0, 1, &db);
  rs.m_strNames[0] = "Expr1000";
  rs.Open(sql);
  for (; !rs.IsEOF(); rs.MoveNext()) out.push_back(rs.m_strValues[0]);
  return out;
}

TEST_F(YearFileTest, NewFileHasFrameworkTablesAndDefaultRows) {
  // The rights must be set on the stubs before InsertDefaultRows, because operator 102 is given
  // rows from the rights the modules list.
  budget->rights = {{"71", "拷贝当前数据文件"}};
  treasury->globalRights = {{"0141", "报出报表"}};
  treasury->rights = {{"31", "计提折旧"}};
  app.CreateYearTables(db);
  app.InsertDefaultRows(db, 2007);

  EXPECT_EQ(db.TableNames(), (std::vector<std::string>{"SYSTAB", "SYSCSTAB", "OPR", "PWR", "QvFormList",
                                                       "QvFormFormula", "QvFormTopWord", "QvFormHeadNote", "QVVAR",
                                                       "QVPAGESET", "FIELDWIDTH", "QVFONT"}));
  EXPECT_EQ(Count("Select Count(*) From SYSTAB"), 1);
  EXPECT_EQ(Text("Select RTrim(NA) From SYSTAB"), "××单位");
  EXPECT_EQ(Count("Select Max(PY) From SYSTAB"), 2007);
  EXPECT_EQ(Count("Select Max(MM) From SYSTAB"), 0);
  EXPECT_EQ(Text("Select RTrim(JT) From SYSTAB"), "031");
  EXPECT_EQ(Count("Select Count(*) From SYSTAB Where AN Is Null"), 1);

  // The last part is the password; nothing after the second slash means that both operators start
  // without one.
  EXPECT_EQ(Texts(db, "Select RTrim(OPNO) & '/' & RTrim(NA) & '/' & RTrim(PSD) From OPR Order By OPNO"),
            (std::vector<std::string>{"101/管理员/", "102/×××/"}));
  EXPECT_EQ(Texts(db, "Select RTrim(PWR) From PWR Where OPNO='101'"), std::vector<std::string>{"0001"});
  std::vector<std::string> codes, names;
  app.ListRights(codes, names);
  // Operator 102 receives every listed right but the first, so that one is dropped before
  // comparing.
  codes.erase(codes.begin());
  EXPECT_EQ(Texts(db, "Select RTrim(PWR) From PWR Where OPNO='102'"), codes);
  // A module's own right gets its id as a two-digit prefix: id 1 and code "31" give "0131". The
  // global right "0141" is already given in full.
  EXPECT_EQ(codes.back(), "0131");

  EXPECT_EQ(Texts(db, "Select CsNa & '|' & CsVal From SysCsTab Where Cs=9133 And CsN=1"),
            std::vector<std::string>{"0|7   48"});
  EXPECT_EQ(Count("Select Count(*) From SysCsTab Where Cs=4"), 13);
  EXPECT_TRUE(CPeriodCalendar::IsWhole(db));

  // Every module opened its tables, then wrote its rows, in list order.
  EXPECT_EQ(calls, (std::vector<std::string>{"12 open", "3 open", "1 open", "12 defaults 2007", "3 defaults 2007",
                                             "1 defaults 2007"}));
}

TEST_F(YearFileTest, IndexesAreTheListedOnes) {
  app.CreateYearTables(db);
  // Joins the columns of all indexes of a table in one text. SQLite also lists the indexes it
  // makes for UNIQUE or non-rowid primary keys, so an empty result rules those out too.
  auto indexColumns = [&](const char* table) {
    std::string sql = std::string("SELECT group_concat(ii.name) FROM pragma_index_list('") + table +
                      "') il, pragma_index_info(il.name) ii";
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db.Handle(), sql.c_str(), -1, &st, nullptr), SQLITE_OK);
    std::string cols;
    // For a table without an index group_concat still returns one row, but its value is NULL; the
    // second test keeps that from being assigned to the string.
    if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
      cols = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    return cols;
  };
  EXPECT_EQ(indexColumns("QVVAR"), "nSoft,nNo");
  EXPECT_EQ(indexColumns("PWR"), "OPNO");
  EXPECT_EQ(indexColumns("SYSCSTAB"), "CS");
  for (const char* table : {"QvFormList", "QvFormFormula", "QvFormTopWord", "QvFormHeadNote", "OPR", "SYSTAB"})
    EXPECT_EQ(indexColumns(table), "") << table;
}

TEST_F(YearFileTest, FailureLeavesNothingHalfMade) {
  // A second creation fails at its first statement and adds nothing.
  app.CreateYearTables(db);
  auto tables = db.TableNames();
  EXPECT_THROW(app.CreateYearTables(db), CQvDbException);
  EXPECT_EQ(db.TableNames(), tables);

  // A module failing while it writes its defaults leaves no default row behind.
  struct Failing : StubModule {
    using StubModule::StubModule;
    // Writes to a table that does not exist, so the failure comes from the database in the middle
    // of writing defaults.
    void ResetDefaults(CQvDatabase& d, int) override { d.Execute("INSERT INTO NOSUCH(A) VALUES(1)"); }
  };
  // Added after the three stubs and therefore run last, when they have already written their
  // defaults; the framework rows counted below must vanish all the same.
  app.CreateModule(std::make_unique<Failing>(7, "x"));
  EXPECT_THROW(app.InsertDefaultRows(db, 2007), CQvDbException);
  EXPECT_EQ(Count("Select Count(*) From SYSTAB"), 0);
  EXPECT_EQ(Count("Select Count(*) From OPR"), 0);
  EXPECT_EQ(Count("Select Count(*) From SysCsTab Where Cs=4"), 0);
  // A depth above zero would mean that the failed call left its transaction open, and later writes
  // would silently join it.
  EXPECT_EQ(db.TransactionDepth(), 0);

  // Tables and rows of a new file go together.
  CQvDatabase other;
  other.Create(dir.File("2008.bmd"));
  // Here the same failing module takes the tables away too, whereas above they stayed, having been
  // created by a separate call that succeeded.
  EXPECT_THROW(app.CreateNewYearFile(other, 2008), CQvDbException);
  EXPECT_TRUE(other.TableNames().empty());
}

TEST_F(YearFileTest, CopyBaseTablesCarriesTheFrameworkRows) {
  app.CreateYearTables(db);
  app.InsertDefaultRows(db, 2007);
  CQvDatabase next;
  next.Create(dir.File("2008.bmd"));
  app.CreateYearTables(next);
  // InsertDefaultRows was not run on next, so the 2 operators and 13 calendar rows found there can
  // only come from the copy.
  ASSERT_TRUE(app.CopyBaseTables(db, next));
  EXPECT_EQ(SqlLong(&next, "Select Count(*) From OPR"), 2);
  EXPECT_EQ(SqlLong(&next, "Select Count(*) From SysCsTab Where Cs=4"), 13);
}

}  // namespace
