/*
 * Saves reports to a year file, loads them back and looks at the stored rows between the two. The
 * tests cover the round trip, the stored form of texts, sub-tables, saving just the changed
 * groups, refused saves and loads, and a file locked by another program. Most start from the
 * Storable() report saved as number 5, then alter either the model or the rows by SQL to see which
 * groups the next call touches. Saving and loading report through a Result with a flag and a
 * message, and a failed call must leave the file or the model as it was.
 */
#include <gtest/gtest.h>

#include <optional>

#include "foundation/db/db_files.h"
#include "foundation/db/db_password.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/db/sql_value.h"
#include "report/bb_data.h"
#include "scoped_globals.h"
#include "report/bb_tables.h"
#include "report/cell_parts.h"
#include "sample_report.h"
#include "temp_dir.h"
#include "other_program.h"

namespace {

// Separates the parts inside one cell text.
const std::string S = "\x01";

// Gives every test a new year file with the report tables. The passwords are set before the file
// is created and outlive db_, which is declared after them and so destroyed earlier.
class ReportStorage : public ::testing::Test {
 protected:
  void SetUp() override {
    passwords_.emplace(DbPasswordList{"cur-pw", "old-pw", "legacy-pw"});
    ASSERT_TRUE(CreateDatabase(&db_, dir_.File("2024.bmd")));
    // CreateReportTables does not make the variable table, so the fixture creates it for the saves
    // that write variables.
    db_.Execute("CREATE TABLE QVVAR(nSoft Long,nNo Long,SVAR CHAR(10),SEXP CHAR(200),SNOTE CHAR(60),NTYPE LONG)");
    qvbb::CreateReportTables(db_);
  }
  long Count(const std::string& table, int nNo = 5) {
    return SqlLong(&db_, "Select Count(*) From " + table + " Where nNo=?", {nNo});
  }
  // Sums the rows of all nine tables over all reports, so a refused save that added or removed
  // rows somewhere changes the total.
  long TotalRows() {
    long n = SqlLong(&db_, "Select Count(*) From QVVAR");
    for (const char* t : {"bbInfo", "bbInfo1", "bbInfo2", "bbInfo3", "bbInfo4", "bbInfo5", "bbInfo6", "bbInfo7"})
      n += SqlLong(&db_, std::string("Select Count(*) From ") + t);
    return n;
  }

  // The sample report as the database keeps it: every cell with exactly three parts, a
  // name, an upward-report number and an attribute text; no cell over 250 bytes.
  static CQvbbData Storable() {
    CQvbbData d = sample::ThreeByFour();
    for (std::string& cell : d.aCell)
      cell = std::string(qvbb::PartOf(cell, 0)) + S + std::string(qvbb::PartOf(cell, 1)) + S +
             std::string(qvbb::PartOf(cell, 2));
    // Element 11 is row 3, column 4 of the grid, cell D3. It gets a short text to stay within the
    // 250 bytes allowed for a part.
    d.aCell[11] = "short" + S + S;
    d.sNa = "资产负债表";
    d.sShowName = "资产负债表";
    d.srptNo = "001";
    d.sAttrText = "属性 text  ";
    return d;
  }

  std::optional<ScopedDbPasswords> passwords_;  // declared first: restored last
  TempDir dir_;
  CQvDatabase db_;
};

TEST_F(ReportStorage, TablesAreCreatedOnce) {
  for (const char* t : {"bbInfo", "bbInfo1", "bbInfo2", "bbInfo3", "bbInfo4", "bbInfo5", "bbInfo6", "bbInfo7"})
    EXPECT_TRUE(TableExists(&db_, t)) << t;
  qvbb::CreateReportTables(db_);  // nothing missing: nothing happens
  // The eight report tables plus QVVAR.
  EXPECT_EQ(db_.TableNames().size(), 9u);
}

TEST_F(ReportStorage, ReportRoundTripsInEveryGroup) {
  const CQvbbData report = Storable();
  ASSERT_TRUE(report.SaveToDatabase(5, "", false, db_).ok);
  // Row and column counts are stored negative, although the loaded model has them positive again.
  EXPECT_EQ(SqlLong(&db_, "Select Min(nRowNum) From bbInfo Where nNo=5"), -3);
  EXPECT_EQ(SqlLong(&db_, "Select Min(nColNum) From bbInfo Where nNo=5"), -4);
  EXPECT_EQ(SqlString(&db_, "Select rtrim(sizePaper) From bbInfo1 Where nNo=5"), "2100 2970") << "the sheet, not turned";

  CQvbbData loaded;
  // A variable the saved report does not have. It must be gone after loading, or SameVariables
  // below fails.
  loaded.varTable.Add({"#old", "1", 4, ""});
  ASSERT_TRUE(loaded.LoadFromDatabase(5, "", false, db_).ok);
  EXPECT_TRUE(loaded.SameHeader(report));
  EXPECT_TRUE(loaded.SamePrintSettings(report));
  EXPECT_TRUE(loaded.SamePageBreaks(report));
  EXPECT_TRUE(loaded.SameSizes(report));
  EXPECT_TRUE(loaded.SameAttributes(report));
  EXPECT_TRUE(loaded.SameCells(report));
  EXPECT_TRUE(loaded.SameVariables(report)) << "the set replaces what the model held";
  EXPECT_EQ(loaded.nRowNum, 3);
  EXPECT_EQ(loaded.sShowName, "资产负债表");
  EXPECT_EQ(loaded.varTable.SetNumber(), 5);
  EXPECT_EQ(loaded.nCaret, 0) << "the selection starts afresh";
}

TEST_F(ReportStorage, StoredFormsOfTextsAndAttributes) {
  CQvbbData d;
  d.nRowNum = 1;
  d.nColNum = 3;
  d.FitArrays();
  // The first cell has a text with an apostrophe, a formula with two and an empty third part. The
  // second has no separators at all, and the third has nothing but separators.
  d.aCell = {"It's" + S + "f('a')" + S, "", S + S};
  // Attributes at their default have no row, so bbInfo4 holds nothing but the pieces of the
  // attribute text.
  d.aLineColor[0] = {0, 0};  // every attribute at its stored default
  struct Case {
    std::string attr;
    std::vector<std::string> pieces;
  } cases[] = {
      {std::string(60, 'a'), {std::string(27, 'a'), std::string(27, 'a'), std::string(6, 'a')}},
      {std::string(26, 'a') + "中b", {std::string(26, 'a') + "中", "b"}},
      {"tail  ", {"tail  "}},
  };
  for (const Case& c : cases) {
    d.sAttrText = c.attr;
    ASSERT_TRUE(d.SaveToDatabase(5, "", false, db_).ok);
    EXPECT_EQ(Count("bbInfo4"), static_cast<long>(c.pieces.size())) << "all other attributes are defaults";
    QV_Dbset rs(2, 0, 1, &db_);
    rs.m_lNames = {"nx", "ny"};
    rs.m_strNames = {"Expr1000"};
    rs.Open("Select rtrim(sValue),nx,ny From bbInfo4 Where nNo=5 And sFlg='7' Order By ny");
    for (std::size_t k = 0; k < c.pieces.size(); ++k, rs.MoveNext()) {
      ASSERT_FALSE(rs.IsEOF());
      // Each piece is stored with a space and \x0F behind it. rtrim stops at that mark, so the two
      // blanks that end "tail  " survive.
      EXPECT_EQ(rs.m_strValues[0], c.pieces[k] + " \x0F");
      EXPECT_EQ(rs.m_lValues[0], 0);
      // ny numbers the pieces from 0, which is what lets them be joined again in the right order.
      EXPECT_EQ(rs.m_lValues[1], static_cast<int>(k));
    }
    CQvbbData back;
    ASSERT_TRUE(back.LoadFromDatabase(5, "", false, db_).ok);
    EXPECT_EQ(back.sAttrText, c.attr);
  }
  // An apostrophe is stored as \x0F.
  EXPECT_EQ(SqlString(&db_, "Select rtrim(sValue) From bbInfo5 Where nNo=5 And sFlg='0'"), "It\x0Fs");
  // The literal is split after \x0F because the letter a is a hex digit and would otherwise be
  // read as part of the escape.
  EXPECT_EQ(SqlString(&db_, "Select rtrim(sValue) From bbInfo5 Where nNo=5 And sFlg='1'"), "f(\x0F" "a\x0F)");
  EXPECT_EQ(Count("bbInfo5"), 2) << "empty parts have no row";
  CQvbbData back;
  ASSERT_TRUE(back.LoadFromDatabase(5, "", false, db_).ok);
  // All three cells come back with both separators, so the cell saved as an empty text is not
  // returned byte for byte.
  EXPECT_EQ(back.aCell, (std::vector<std::string>{"It's" + S + "f('a')" + S, S + S, S + S}));
}

TEST_F(ReportStorage, SubTablesAndValuesOnly) {
  CQvbbData d = Storable();
  d.sShowName = "一月";
  // Adds a fourth part, the value, which is the cell's own index. Cell 2 gets an empty one and so
  // has no row, which leaves 11 of 12 in bbInfo6.
  for (int i = 0; i < 12; ++i) d.aCell[static_cast<std::size_t>(i)] += S + (i == 2 ? "" : std::to_string(i));
  ASSERT_TRUE(d.SaveToDatabase(5, "1/2", false, db_).ok);
  // The sub-table was given as "1/2" and is stored with a backslash. Loading accepts either form.
  EXPECT_EQ(SqlLong(&db_, "Select Count(*) From bbInfo6 Where nNo=5 And sSubNo=?", {"1\\2"}), 11);
  EXPECT_EQ(SqlString(&db_, "Select rtrim(sNa) From bbInfo7 Where nNo=5 And sSubNo=?", {"1\\2"}), "一月");
  EXPECT_EQ(SqlString(&db_, "Select rtrim(sNa) From bbInfo7 Where nNo=5 And sSubNo=''"), "资产负债表");

  CQvbbData values;
  // With true, a cell is the value alone and not the four parts.
  ASSERT_TRUE(values.LoadFromDatabase(5, "1/2", true, db_).ok);
  EXPECT_EQ(values.nRowNum, 3);
  EXPECT_EQ(values.aCell[0], "0");
  EXPECT_EQ(values.aCell[2], "");
  EXPECT_EQ(values.sShowName, "一月");
  EXPECT_EQ(values.varTable.Count(), 0) << "values only: no variables";

  CQvbbData whole;
  ASSERT_TRUE(whole.LoadFromDatabase(5, "1\\2", false, db_).ok);
  EXPECT_EQ(whole.aCell[7], d.aCell[7]);

  CQvbbData byPath;
  // The path is the file, the report number 5 and then the sub-table 1\2. This load also gives
  // values alone.
  ASSERT_TRUE(byPath.LoadSubTableFromDatabase(dir_.File("2024.bmd") + "\\5\\1\\2", db_).ok);
  EXPECT_EQ(byPath.aCell[1], "1");
  CQvDatabase closed;
  EXPECT_FALSE(byPath.LoadSubTableFromDatabase("5\\1\\2", closed).ok);
}

TEST_F(ReportStorage, SavingOnlyWhatChanged) {
  const CQvbbData saved = Storable();
  ASSERT_TRUE(saved.SaveToDatabase(5, "", false, db_).ok);
  // Marks in the other groups show whether they are rewritten.
  db_.Execute("Update bbInfo1 Set nScrFact=77 Where nNo=5");
  // These changes are made behind the model's back. A group that is saved again loses its mark,
  // and one that is skipped keeps it.
  db_.Execute("Delete From bbInfo3 Where nNo=5");
  db_.Execute("Update bbInfo Set sNa='mark' Where nNo=5");
  db_.Execute("Delete From QVVAR");
  CQvbbData edited = saved;
  edited.aCell[1] = "changed" + S + S;
  ASSERT_TRUE(edited.SaveChangedToDatabase(saved, true, 5, "", db_).ok);
  // nx is the column and ny the row, both counted from 1, so element 1 is stored at 2, 1.
  EXPECT_EQ(SqlString(&db_, "Select rtrim(sValue) From bbInfo5 Where nNo=5 And nx=2 And ny=1"), "changed");
  EXPECT_EQ(SqlLong(&db_, "Select Min(nScrFact) From bbInfo1 Where nNo=5"), 77);
  EXPECT_EQ(Count("bbInfo3"), 0);
  EXPECT_EQ(SqlString(&db_, "Select rtrim(sNa) From bbInfo Where nNo=5"), "mark");
  EXPECT_EQ(SqlLong(&db_, "Select Count(*) From QVVAR"), 0);

  // With false the comparison no longer limits the save: the print settings and sizes are written
  // again although they equal those of the saved report.
  ASSERT_TRUE(edited.SaveChangedToDatabase(saved, false, 5, "", db_).ok);
  EXPECT_EQ(SqlLong(&db_, "Select Min(nScrFact) From bbInfo1 Where nNo=5"), 120);
  EXPECT_EQ(Count("bbInfo3"), 7);
}

TEST_F(ReportStorage, RefusedSavesWriteNothing) {
  const CQvbbData good = Storable();
  ASSERT_TRUE(good.SaveToDatabase(5, "", false, db_).ok);
  const long before = TotalRows();
  struct Case {
    const char* what;
    void (*change)(CQvbbData&);
    std::string message;
  } cases[] = {
      {"300-byte cell", [](CQvbbData& d) { d.aCell[11] = sample::Ascii(300) + S + S; },
       "单元格D3的母表正文超过250个字节（现有300个字节），报表没有保存。"},
      {"long formula", [](CQvbbData& d) { d.aCell[0] += sample::Ascii(251); },
       "单元格A1的审核公式超过250个字节（现有251个字节），报表没有保存。"},
      {"long name", [](CQvbbData& d) { d.sNa = sample::Ascii(61); }, "报表名超过60个字节（现有61个字节），报表没有保存。"},
      {"long password", [](CQvbbData& d) { d.sWritePsd = "secret-secret-secret!"; },
       "修改权限密码超过20个字节（现有21个字节），报表没有保存。"},
      {"long variable", [](CQvbbData& d) { d.varTable.Add({"#toolongname", "1", 4, ""}); },
       "变量“#toolongna”的名称超过10个字节（现有12个字节），报表没有保存。"},
  };
  for (const Case& c : cases) {
    CQvbbData d = good;
    // A valid change in another group goes along with each bad one. The stored 120 must stay,
    // which shows that the acceptable groups are not written either.
    d.nScrFact = 55;
    c.change(d);
    qvbb::Result r = d.SaveToDatabase(5, "", false, db_);
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_EQ(r.message, c.message) << c.what;
    // The message gives the length of a password that is too long but must not repeat its text.
    EXPECT_EQ(r.message.find("secret"), std::string::npos);
    EXPECT_EQ(SqlLong(&db_, "Select Min(nScrFact) From bbInfo1 Where nNo=5"), 120) << c.what;
    EXPECT_EQ(TotalRows(), before) << c.what;
  }
  // An engine error halfway rolls every group back.
  db_.Execute("Drop Table bbInfo5");
  CQvbbData d = good;
  d.nScrFact = 55;
  qvbb::Result r = d.SaveToDatabase(5, "", false, db_);
  EXPECT_FALSE(r.ok);
  // rfind from position 0 tests for a prefix, since the rest of the message is the engine's own.
  EXPECT_EQ(r.message.rfind("数据库出错，报表没有保存：", 0), 0u) << r.message;
  EXPECT_EQ(SqlLong(&db_, "Select Min(nScrFact) From bbInfo1 Where nNo=5"), 120);
  // No transaction may stay open after the failure, or later writes would become part of it.
  EXPECT_EQ(db_.TransactionDepth(), 0);
}

TEST_F(ReportStorage, MissingOrImpossibleReportsLeaveTheModel) {
  const CQvbbData model = sample::ThreeByFour();
  CQvbbData d = model;
  qvbb::Result r = d.LoadFromDatabase(99, "", false, db_);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, "年度数据文件中没有第99号报表。");
  EXPECT_TRUE(d.SameReport(model));
  // The row exists but claims 70000 rows, so this load fails on the size and not on a missing
  // report.
  db_.Execute("Insert Into bbInfo(nNo,sNa,sCopyRight,sWritePsd,sReadPsd,nRowNum,nColNum) Values(7,'x','Qvbb-> 1.0','','',-70000,-1)");
  r = d.LoadFromDatabase(7, "", false, db_);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, "第7号报表的行数或栏数不合理，报表没有读入。");
  EXPECT_TRUE(d.SameReport(model));
}

// Another program writes the year file for a second: a report saved meanwhile waits for
// it and is written after it.
TEST_F(ReportStorage, ASaveWaitsForAnotherProgramWritingTheFile) {
  testfaults::OtherProgram other(db_.GetName());
  // BEGIN IMMEDIATE takes the write lock at once. Its answer is awaited, so the file is surely
  // locked before the save starts.
  ASSERT_EQ(other.Run("BEGIN IMMEDIATE"), "ok");
  // Sent without waiting for the answer, so that the save runs while the other program still
  // sleeps. The two answers are collected at the end.
  other.Send("sleep 1000");
  other.Send("COMMIT");
  const qvbb::Result saved = Storable().SaveToDatabase(5, "", false, db_);
  EXPECT_TRUE(saved.ok) << saved.message;
  EXPECT_EQ(Count("bbInfo"), 1);
  EXPECT_EQ(other.Answer(), "ok");
  EXPECT_EQ(other.Answer(), "ok") << "the other program's commit";
}

}  // namespace
