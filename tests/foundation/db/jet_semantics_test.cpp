// Jet meaning of statements run through the layer on a real file: case and trailing
// blanks of texts, -1 for true, GBK byte functions, refused rows with and without
// fail-on-error, read-only recordsets, one statement per text.

#include <sqlite3.h>

#include <charconv>

#include "db_fixture.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/db/qv_query.h"
#include "foundation/db/sql_value.h"
#include "foundation/db/sys_param.h"
#include "foundation/db/table_copy.h"

namespace {

// Each test starts from the same small database and checks texts, counts or refusals against it.
// P0 holds three rows whose KNO differ in case and trailing blanks ('abc' and 'ABC  ') or not at
// all alike ('1001-2'); YsZb has exactly one row, so a Select of bare expressions From YsZb gives
// one result row; CerCls starts empty. Expected values all over the tests are worked out from
// these rows, so a change to SetUp shifts them.
class JetSemanticsTest : public DbTest {
 protected:
  void SetUp() override {
    // The base creates and opens db_, which the statements below need.
    DbTest::SetUp();
    for (const char* sql : {
             "Create Table P0(KNO Char(25), CER Char(4), TT Char(2), F Long, MY Double, jb Char(1))",
             "Create Table CerCls(CNO Char(2), NA Char(20))",
             "Create Table YsZb(lb Char(2), op Char(2), my Double)",
             "Insert Into P0(KNO,CER,TT,F,MY,jb) Values('abc','    ','01',1,10,'4')",
             "Insert Into P0(KNO,CER,TT,F,MY,jb) Values('1001-2','A001','01',-1,2.5,'2')",
             "Insert Into P0(KNO,CER,TT,F,MY,jb) Values('ABC  ','','02',1,7,'3')",
             "Insert Into YsZb(lb,op,my) Values('1','2',3)",
         })
      db_.Execute(sql);
  }
  // Every row of a query: columns joined by "|", rows by ";".
  std::string Rows(const std::string& sql) {
    // Runs through CQvQuery, so the text is translated as the program's own queries are; a refused
    // statement leaves here as a CQvDbException, which the callers catch.
    CQvQuery q;
    q.Open(&db_, sql);
    std::string out;
    bool first = true;
    while (q.Step()) {
      if (!first) out += ";";
      first = false;
      for (int i = 0; i < q.ColumnCount(); ++i) {
        if (i) out += "|";
        sqlite3_stmt* s = q.Statement();
        // The type is asked before the value is read, since reading a column as text may convert
        // it. Doubles go through to_chars, which gives the shortest exact form and ignores the
        // locale: 10.0 becomes "10" and 2.5 stays "2.5", so a whole result looks the same whether
        // it came as an integer or a double.
        if (sqlite3_column_type(s, i) == SQLITE_FLOAT) {
          char buf[64];
          out.append(buf, std::to_chars(buf, buf + 64, sqlite3_column_double(s, i)).ptr);
        } else if (sqlite3_column_type(s, i) == SQLITE_NULL) {
          // The engine gives a null pointer as the text of a NULL, which must not reach the
          // string; the word also keeps NULL apart from an empty text.
          out += "NULL";
        } else {
          out += reinterpret_cast<const char*>(sqlite3_column_text(s, i));
        }
      }
    }
    return out;
  }
};

TEST_F(JetSemanticsTest, QueriesKeepJetMeaning) {
  // Some results by hand: in the Order By case the true comparison is -1 and sorts before 0, so jb
  // 2 leads, then 3, and 4 with its three zeros comes last. '记账A' is 2+2+1 = 5 GBK bytes, so Mid
  // from byte 3 for 2 bytes is 账 and A stands at byte 5. The iif case would divide by 3-3 = 0 if
  // the branch not taken were evaluated.
  struct Case {
    const char* what;
    const char* sql;
    const char* rows;
  } cases[] = {
      {"case ignored in =", "Select Count(*) From P0 Where KNO='ABC'", "2"},
      {"case ignored in Like", "Select Count(*) From P0 Where KNO Like 'aB*'", "2"},
      {"trailing blanks ignored", "Select Count(*) From P0 Where CER=''", "2"},
      {"strcomp ignores trailing blanks", "Select Count(*) From P0 Where strcomp(CER,'    ',0)=0", "2"},
      {"strcomp 0 is case-sensitive", "Select Count(*) From P0 Where strcomp(KNO,'ABC',0)=0", "1"},
      {"distinct folds case and blanks", "Select Distinct Rtrim(KNO) From P0 Where TT<='02' And F=1", "abc"},
      {"true is -1 and sorts first", "Select jb From P0 Order By jb='2',jb='3',jb<>'4'", "2;3;4"},
      {"true as a value", "Select jb='2' From P0 Where KNO Like '1001*'", "-1"},
      {"GBK byte functions", "Select Len('记账A'),Left('记账A',2),Mid('记账A',3,2),Instr('记账A','A') From YsZb",
       "5|记|账|5"},
      {"+ of two text columns concatenates", "Select lb+op From YsZb", "12"},
      {"+ of numbers adds", "Select my+1 From YsZb", "4"},
      {"/ divides as floating point", "Select 7/2 From YsZb", "3.5"},
      {"Val ignores blanks", "Select Val(' 1 2') From YsZb", "12"},
      {"iif takes the branch only", "Select iif(my=3,0,1/(my-3)) From YsZb", "0"},
      {"Expr names", "Select KNO,F*MY,F*-1 From P0 Where KNO='1001-2'", "1001-2|-2.5|1"},
      {"texts of a derived table compare as texts",
       "Select Count(*) From (Select Rtrim(KNO) As X From P0) As T Where T.X='abc'", "2"},
      {"texts of a derived union compare as texts",
       "Select Count(*) From (Select lb+op As X From YsZb Union All Select TT From P0) Where X In ('12 ', '01')", "3"},
  };
  for (const Case& c : cases) {
    // The exception is caught per case, so that one refused statement is reported by its label and
    // the remaining cases still run.
    try {
      EXPECT_EQ(Rows(c.sql), c.rows) << c.what;
    } catch (const CQvDbException& e) {
      ADD_FAILURE() << c.what << ": " << e.what();
    }
  }
}

// On numbers And, Or and Not work bit by bit; on truth values (-1 / 0) that is the same as
// logic, so conditions keep the engine's own AND / OR.
TEST_F(JetSemanticsTest, AndOrNotAreBitwiseOnNumbers) {
  // Fractions are rounded to a whole number first, halves to the even one: 5.5 becomes 6 and Not 6
  // is -7, 6.5 becomes 6, 7.5 becomes 8. Null stays Null unless the other side settles the result,
  // as 0 does for And. A condition holds when its number is not 0: for MY And 8 only 10 shares
  // that bit, 2.5 (taken as 2) and 7 do not. Not F keeps the two rows with F=1, since Not 1 is -2,
  // and drops F=-1, whose Not is 0. Sum(MY) is 17 for F=1, an odd number, and 2.5 for F=-1, so
  // Having leaves one group.
  struct Case {
    const char* sql;
    const char* rows;
  } cases[] = {
      {"Select 6 And 3, 6 Or 3, Not 0, Not 5 From YsZb", "2|7|-1|-6"},
      {"Select Not 5.5, 6.5 And 7, 7.5 Or 0, '6' And 3 From YsZb", "-7|6|8|2"},
      {"Select my And 1, my Or 4, Not my From YsZb", "1|7|-4"},
      {"Select (my=3) And (my>1), (my=3) And 6, (my<3) Or 6, Not (my=3), True Or 6 From YsZb", "-1|6|6|0|-1"},
      {"Select Null And 0, Null And 6, Null Or 6, Null Or 0, Not Null From YsZb", "0|NULL|6|NULL|NULL"},
      {"Select (my<3) And Null, (my=3) And Null, (my=3) Or Null, (my<3) Or Null From YsZb", "0|NULL|-1|NULL"},
      {"Select iif(6 And 1,'y','n'), iif(6 Or 1,'y','n'), iif(my=3 And 6,'y','n') From YsZb", "n|y|y"},
      // MY is 10, 2.5, 7; F is 1, -1, 1.
      {"Select Count(*) From P0 Where F=1 And MY>5", "2"},
      {"Select Count(*) From P0 Where MY And 8", "1"},
      {"Select Count(*) From P0 Where 6 And 1", "0"},
      {"Select Count(*) From P0 Where F=1 And MY", "2"},
      {"Select Count(*) From P0 Where MY<5 Or F And 2", "1"},
      {"Select Count(*) From P0 Where Not F", "2"},
      {"Select F From P0 Group By F Having Sum(MY) And 1", "1"},
  };
  for (const Case& c : cases) {
    try {
      EXPECT_EQ(Rows(c.sql), c.rows) << c.sql;
    } catch (const CQvDbException& e) {
      ADD_FAILURE() << c.sql << ": " << e.what();
    }
  }
}

TEST_F(JetSemanticsTest, TextsOverTheLimitAreRefusedBeforeTranslation) {
  // The statement around the x's adds 42 bytes, so the whole is just over the limit. The value is
  // also far too long for NA, which is why the exact message is compared below: any other refusal
  // would not match it.
  std::string text = "Insert Into CerCls(CNO,NA) Values ('1','";
  text.append(jetsql::kMaxTextBytes, 'x');
  text += "')";
  try {
    db_.Execute(text);
    ADD_FAILURE() << "a text over the limit ran";
  } catch (const CQvDbException& e) {
    EXPECT_EQ(e.Message(), "SQL 语句太长：共 " + std::to_string(text.size()) + " 个字节，最多只能有 16777216 个字节（16 MB）！");
    // The position is the limit itself, the offset of the first byte that no longer fits.
    EXPECT_EQ(e.Position(), 16777216);
  }
}

TEST_F(JetSemanticsTest, ResultColumnsBindByJetNames) {
  // Room for one long, two doubles and one string. The names are filled in before Open and differ
  // in case from the columns on purpose. F keeps its own name; the three expressions after it are
  // called Expr1001 to Expr1003 in the order they are selected.
  QV_Dbset rs(1, 2, 1, &db_);
  rs.m_lNames[0] = "f";
  rs.m_dNames = {"Expr1001", "EXPR1002"};
  rs.m_strNames[0] = "Expr1003";
  rs.Open("Select F,F*MY,Sum(MY),Rtrim(KNO) From P0 Where KNO='1001-2' Group By F,MY,KNO");
  ASSERT_FALSE(rs.IsEOF());
  EXPECT_EQ(rs.m_lValues[0], -1);
  EXPECT_EQ(rs.m_dValues[0], -2.5);
  EXPECT_EQ(rs.m_dValues[1], 2.5);
  EXPECT_EQ(rs.m_strValues[0], "1001-2");
}

TEST_F(JetSemanticsTest, CrosstabColumnsFollowTheDataOfEachRun) {
  const std::string crosstab = "Transform Sum(MY) Select KNO From P0 Where F=1 Group By KNO Pivot TT";
  // 'abc' and 'ABC  ' fall into one group, with 10 under TT 01 and 7 under TT 02; '1001-2' is left
  // out by F=1.
  EXPECT_EQ(Rows(crosstab), "abc|10|7");
  // A third TT value must add a third column to the same text, which a column list remembered from
  // the first run would miss.
  db_.Execute("Insert Into P0(KNO,CER,TT,F,MY,jb) Values('abc','','03',1,1,'1')");
  EXPECT_EQ(Rows(crosstab), "abc|10|7|1");
}

// A user's locale with a decimal comma (the program runs in the user's locale) changes
// neither the statements the layer writes nor what its functions give: a date with a
// time of day stays one number in the statement, CSng, CStr and Format keep their point.
TEST_F(JetSemanticsTest, NumbersIgnoreTheUserLocale) {
  ScopedCommaLocale comma;
  // Without the comma locale in force the cases would pass and prove nothing.
  ASSERT_TRUE(comma.Installed());
  const struct {
    const char* sql;
    const char* rows;
  } cases[] = {
      {"Select CDbl(#2026-01-15 12:00:00#)", "46037.5"},
      {"Select CSng(2.675), CStr(2.5), CStr(1E+20), Format(1234.5,'#,##0.00')", "2.675|2.5|1E+20|1,234.50"},
  };
  for (const auto& c : cases) {
    std::string rows;
    try {
      rows = Rows(c.sql);
    } catch (const CQvDbException& e) {
      // The message takes the place of the rows, so a refused statement shows up in the comparison
      // with its reason.
      rows = e.Message();
    }
    EXPECT_EQ(rows, c.rows) << c.sql;
  }
}

TEST_F(JetSemanticsTest, TooLongTextsAreRefused) {
  // CNO is Char(2) and widths count GBK bytes, so 'ABC' is one too many. By default Execute throws
  // on a refused row; with ExecOptions::None it skips the row and returns the number of rows
  // written, here 0.
  const std::string insert = "Insert Into CerCls(CNO,NA) Values ('ABC','现金')";
  EXPECT_THROW(db_.Execute(insert), CQvDbException);
  EXPECT_EQ(db_.Execute(insert, ExecOptions::None), 0);
  EXPECT_EQ(db_.Execute("Insert Into CerCls(CNO,NA) Values ('记A','x')", ExecOptions::None), 0);  // 3 GBK bytes
  EXPECT_EQ(db_.Execute("Insert Into CerCls(CNO,NA) Values ('记','x')", ExecOptions::None), 1);   // 2 GBK bytes
  EXPECT_THROW(db_.Execute("Update CerCls Set CNO='记账'+CNO"), CQvDbException);
  EXPECT_EQ(db_.Execute("Update CerCls Set CNO=CNO+'AB'", ExecOptions::None), 0);
  // Only the row '记' got in and neither update changed it. Str puts a blank before a positive
  // number, hence the space in "记 1".
  EXPECT_EQ(SqlString(&db_, "Select Rtrim(Max(CNO))+Str(Count(*)) From CerCls"), "记 1");

  // The parameter store inserts without fail-on-error by default.
  CreateSysCsTab(db_);
  CSysParam p(&db_);
  CSysParam row;
  // One character more than the Char(200) columns of SysCsTab hold.
  row.Set(1, 1, std::string(201, 'x'), "v");
  EXPECT_NO_THROW(p.Insert(row));
  EXPECT_THROW(p.Insert(row, nullptr, dbFailOnError), CQvDbException);
  EXPECT_EQ(SqlLong(&db_, "Select Count(*) From SysCsTab"), 0);
}

TEST_F(JetSemanticsTest, RecordsetsOnlyReadAndTextsHoldOneStatement) {
  // Each text would change something if any part of it ran, including the one that begins with a
  // harmless Select; the counts after the loop show that nothing did.
  for (const char* sql : {"Delete From P0", "Update P0 Set F=2", "Select KNO Into P9 From P0",
                          "Select Count(*) From P0; Delete From P0", "Drop Table P0"}) {
    QV_Dbset rs(0, 0, 0, &db_);
    EXPECT_THROW(rs.Open(sql), CQvDbException) << sql;
  }
  // The first half alone would delete two rows, so the count of 3 below shows the text is refused
  // before any of it runs.
  EXPECT_THROW(db_.Execute("Delete From P0 Where F=1; Drop Table P0"), CQvDbException);
  EXPECT_EQ(SqlLong(&db_, "Select Count(*) From P0"), 3);
  EXPECT_FALSE(TableExists(&db_, "P9"));
}

TEST_F(JetSemanticsTest, MakeTableRunsBothStepsAndCountsTheRows) {
  // Two groups are written: 10+7 = 17 for 'abc' with 'ABC  ', and 2.5 for '1001-2', together 19.5.
  EXPECT_EQ(db_.Execute("Select KNO,Sum(MY) As S Into T9 From P0 Group By KNO"), 2);
  EXPECT_TRUE(FieldExists(&db_, "T9", "S"));
  EXPECT_EQ(SqlDouble(&db_, "Select Sum(S) From T9"), 19.5);
  // Into an existing table: the whole statement fails and changes nothing.
  EXPECT_THROW(db_.Execute("Select KNO Into T9 From P0"), CQvDbException);
  // Appending would leave 5 rows and replacing the table 3.
  EXPECT_EQ(SqlLong(&db_, "Select Count(*) From T9"), 2);
}

TEST_F(JetSemanticsTest, IndexNamedLikeItsTable) {
  CreateSysCsTab(db_);
  // SQLite keeps tables and indexes in one namespace and by itself refuses an index named like a
  // table, so the layer has to keep the two apart. Creating it again after the drop shows that the
  // index went, and the last check that the table did not.
  db_.Execute("Create Index SysCsTab On SysCsTab(Cs)");
  db_.Execute("Drop Index SysCsTab On SysCsTab");
  db_.Execute("Create Index SysCsTab On SysCsTab(Cs)");
  EXPECT_TRUE(TableExists(&db_, "SysCsTab"));
}

// A join matches texts that differ only in trailing blanks or case, whatever plan the
// engine picks (an automatic index with a filter, a real index, a scan).
TEST_F(JetSemanticsTest, JoinsMatchTextsThatDifferInTrailingBlanks) {
  db_.Execute("Insert Into CerCls(CNO,NA) Values('a','x')");
  db_.Execute("Insert Into YsZb(lb,op,my) Values('A ','',1)");
  const char* joins[] = {
      "Select Count(*) From CerCls, YsZb Where CerCls.CNO=YsZb.lb",
      "Select Count(*) From CerCls Inner Join YsZb On CerCls.CNO=YsZb.lb",
      "Select Count(*) From YsZb Inner Join CerCls On YsZb.lb=CerCls.CNO",
  };
  for (const char* sql : joins) EXPECT_EQ(SqlLong(&db_, sql), 1) << sql;
  // A row without a partner must leave the count at 1 when the same joins run again on the changed
  // table.
  db_.Execute("Insert Into YsZb(lb,op,my) Values('zz','',1)");
  for (const char* sql : joins) EXPECT_EQ(SqlLong(&db_, sql), 1) << sql;
}

TEST_F(JetSemanticsTest, KeyedCopyComparesKeysAsJetDoes) {
  CQvDatabase target;
  ASSERT_TRUE(CreateDatabase(&target, dir_.File("target.db")));
  target.Execute("Create Table CerCls(CNO Char(2), NA Char(20))");
  target.Execute("Insert Into CerCls(CNO,NA) Values('a','kept')");
  db_.Execute("Insert Into CerCls(CNO,NA) Values('A ','skipped')");
  db_.Execute("Insert Into CerCls(CNO,NA) Values('记','copied')");
  // The last argument names the key column. 'A ' equals the target's 'a' as a key, so that row is
  // skipped and the target's own stays as it was; '记' is new and is copied, which makes two rows.
  ASSERT_TRUE(CopyTable(&db_, &target, "CerCls", {}, {"CNO"}));
  EXPECT_EQ(SqlLong(&target, "Select Count(*) From CerCls"), 2);
  EXPECT_EQ(SqlString(&target, "Select Rtrim(NA) From CerCls Where CNO='A'"), "kept");
}

}  // namespace
