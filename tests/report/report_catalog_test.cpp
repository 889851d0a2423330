/*
 * Checks the report catalogue against real database files: numbering, renaming, deleting, copying
 * and pasting of reports and their sub-tables, plus the tree model and path parsing. The fixture
 * creates two databases per test, and its helpers seed rows, partly by raw SQL, and read them back
 * as flat text. A sub-table number is a string of parts joined by backslashes, at most 15
 * characters, and the row with an empty number stands for the report itself. Tests of refused or
 * failed operations compare a full dump of the tables before and after, so a partial write shows
 * up as well as a wrong message.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "foundation/db/db_files.h"
#include "foundation/db/db_password.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "foundation/lists/paste_source.h"
#include "report/bb_data.h"
#include "report/bb_tables.h"
#include "report/cell_parts.h"
#include "report/report_catalog_entry.h"
#include "report/report_catalog_model.h"
#include "report/report_catalog_ops.h"
#include "row_text.h"
#include "sample_report.h"
#include "scoped_globals.h"
#include "scripted_services.h"
#include "temp_dir.h"

namespace {

// QVVAR has to stay last: RenumberedReportMovesEverything stops one short of the end to leave it
// out, because its rows also depend on nSoft.
const char* const kTables[] = {"bbInfo",  "bbInfo1", "bbInfo2", "bbInfo3", "bbInfo4",
                               "bbInfo5", "bbInfo6", "bbInfo7", "QVVAR"};

// Two year files with the report tables; `db_` holds reports 3, 5 and 8.
class ReportCatalog : public ::testing::Test {
 protected:
  void SetUp() override {
    passwords_.emplace(DbPasswordList{"cur-pw"});
    for (CQvDatabase* db : {&db_, &other_}) {
      ASSERT_TRUE(CreateDatabase(db, dir_.File(db == &db_ ? "2024.bmd" : "2025.bmd")));
      db->Execute("CREATE TABLE QVVAR(nSoft Long,nNo Long,SVAR CHAR(10),SEXP CHAR(200),SNOTE CHAR(60),NTYPE LONG)");
      qvbb::CreateReportTables(*db);
    }
    // The gaps matter: 4 and 7 serve as numbers with no report, and 8 as the highest makes 9 the
    // next free number.
    for (int n : {3, 5, 8}) AddReport(db_, n, "表" + std::to_string(n));
  }

  // Saves a full report through the production save path. An ASSERT in here ends only this helper,
  // not the calling test, though the test is still marked as failed.
  static void AddReport(CQvDatabase& db, int n, const std::string& name) {
    CQvbbData d = sample::ThreeByFour();
    const std::string s = "\x01";
    // Cuts every cell down to its first three parts, joined by \x01, so anything after the third
    // part is dropped before saving.
    for (std::string& cell : d.aCell)
      cell = std::string(qvbb::PartOf(cell, 0)) + s + std::string(qvbb::PartOf(cell, 1)) + s +
             std::string(qvbb::PartOf(cell, 2));
    // One cell with text in its first part and two empty ones, so the short form goes through
    // saving and copying too.
    d.aCell[11] = "short" + s + s;
    d.sNa = d.sShowName = name;
    d.srptNo = "R" + std::to_string(n);
    ASSERT_TRUE(d.SaveToDatabase(n, "", false, db).ok);
  }
  // Inserts rows directly, with no check on length, format or parent. Tests rely on this to build
  // orphans such as "9\9". An empty text writes no bbInfo6 row at all.
  static void AddSub(CQvDatabase& db, int n, const std::string& sub, const std::string& name = "月",
                     const std::string& text = "") {
    db.Execute("Insert Into bbInfo7(nNo,sSubNo,sNa,srptNo) Values(?,?,?,'')", {n, sub, name});
    if (!text.empty()) db.Execute("Insert Into bbInfo6(nNo,sSubNo,nx,ny,sValue) Values(?,?,1,1,?)", {n, sub, text});
  }
  // The catalogue of one report: "sub=name" in sub-table order.
  static std::string Entries(CQvDatabase& db, int n) {
    // Columns are joined by "|" and rows by ";". The report's own row has an empty number, so it
    // sorts first and reads "|表5". The sort is by text, which puts "10" before "2".
    return qvtest::QueryRows(db, "Select sSubNo,sNa From bbInfo7 Where nNo=? Order by sSubNo", {n});
  }
  static std::string Texts(CQvDatabase& db, int n) {
    return qvtest::QueryRows(db, "Select sSubNo,sValue From bbInfo6 Where nNo=? Order by sSubNo", {n});
  }
  // Every row of every report table, to show that nothing changed.
  static std::string Snapshot(CQvDatabase& db) {
    std::string all;
    // Sorting by rowid gives the rows a fixed order, so two dumps of unchanged tables compare
    // equal as strings.
    for (const char* t : kTables) all += std::string(t) + ":" + qvtest::NativeRows(db, std::string("SELECT * FROM ") + t + " ORDER BY rowid") + "\n";
    return all;
  }

  std::optional<ScopedDbPasswords> passwords_;
  // Declared before the databases, so it is destroyed after them and the files' directory outlives
  // both database objects.
  TempDir dir_;
  CQvDatabase db_;
  CQvDatabase other_;
  ScriptedServices services_;
};

// ---- month and quarter sub-tables ----------------------------------------------------

TEST_F(ReportCatalog, GeneratesMonthAndQuarterSubTables) {
  // Gives report 3 a sub-table "2" to act as parent for the second series below.
  AddSub(db_, 3, "2");
  ASSERT_TRUE(qvbb::GenerateSubTables(db_, 5, "", qvbb::SubTableSeries::Month).ok);
  EXPECT_EQ(Entries(db_, 5), "|表5;1|月;10|月;11|月;12|月;2|月;3|月;4|月;5|月;6|月;7|月;8|月;9|月");
  ASSERT_TRUE(qvbb::GenerateSubTables(db_, 3, "2", qvbb::SubTableSeries::Month).ok);
  // Mid from position 3 takes what follows "2\", and val turns it into a number, so 10 to 12 come
  // after 9 here, unlike in Entries.
  EXPECT_EQ(qvtest::QueryRows(db_, "Select sSubNo From bbInfo7 Where nNo=3 And sSubNo Like '2\\*' Order by val(Mid(sSubNo,3,15))"),
            "2\\1;2\\2;2\\3;2\\4;2\\5;2\\6;2\\7;2\\8;2\\9;2\\10;2\\11;2\\12");
  ASSERT_TRUE(qvbb::GenerateSubTables(db_, 8, "", qvbb::SubTableSeries::Quarter).ok);
  EXPECT_EQ(Entries(db_, 8), "|表8;1|季;2|季;3|季;4|季");
}

TEST_F(ReportCatalog, GenerationRefusesBeforeWriting) {
  // The limit is 15 characters for the longest number generated. A month series needs 13 + 3 for
  // "\12", which is 16 and refused; a quarter series needs 13 + 2 for "\4", which just fits. With
  // one more character even the quarter series reaches 16.
  const std::string thirteen = "1\\2\\3\\4\\5\\678";  // 13 characters
  // Its parents do not exist as rows. It still counts as an existing sub-table both for the whole
  // report and for "1\2\3\4\5", which the last two cases use.
  AddSub(db_, 5, "1\\2\\3\\4\\5\\6");                  // 11: a month series fits (15)
  AddSub(db_, 8, thirteen);
  const struct {
    int number;
    std::string subNo;
    qvbb::SubTableSeries series;
    const char* message;
  } cases[] = {
      {8, thirteen, qvbb::SubTableSeries::Month, "该表子表的长度不够！"},
      {8, thirteen + "8", qvbb::SubTableSeries::Quarter, "该表子表的长度不够！"},
      {5, "", qvbb::SubTableSeries::Month, "该表已有子表！"},
      {5, "1\\2\\3\\4\\5", qvbb::SubTableSeries::Quarter, "该表已有子表！"},
  };
  const std::string before = Snapshot(db_);
  for (const auto& c : cases) {
    qvbb::Result r = qvbb::GenerateSubTables(db_, c.number, c.subNo, c.series);
    EXPECT_FALSE(r.ok) << c.subNo;
    EXPECT_EQ(r.message, c.message) << c.subNo;
  }
  EXPECT_EQ(Snapshot(db_), before);
  // A 13-character number takes a quarter series (15 characters at most).
  EXPECT_TRUE(qvbb::GenerateSubTables(db_, 8, thirteen, qvbb::SubTableSeries::Quarter).ok);
}

// ---- rename and renumber --------------------------------------------------------------

TEST_F(ReportCatalog, RenumberedSubTableTakesItsSubtree) {
  AddSub(db_, 5, "1", "一", "a");
  AddSub(db_, 5, "1\\1", "一一", "b");
  AddSub(db_, 5, "1\\1\\3", "三", "c");
  // Starts with the same character as "1" but is not below it. It must keep its number, so
  // matching has to include the backslash and not just the leading text.
  AddSub(db_, 5, "11", "十一", "d");
  // The object holds the wanted state and ApplyChange receives the old one. Moving "1" to "12"
  // swaps only the leading part, so "1\1\3" becomes "12\1\3", in bbInfo6 as well as bbInfo7.
  CReportCatalogEntry now(5, "12", "十二", "U12");
  ASSERT_TRUE(now.ApplyChange({5, "1", "一", ""}, db_).ok);
  EXPECT_EQ(Entries(db_, 5), "|表5;11|十一;12|十二;12\\1|一一;12\\1\\3|三");
  EXPECT_EQ(Texts(db_, 5), "11|d;12|a;12\\1|b;12\\1\\3|c");
  EXPECT_EQ(qvtest::QueryRows(db_, "Select srptNo From bbInfo7 Where nNo=5 And sSubNo='12'"), "U12");
}

TEST_F(ReportCatalog, RefusedChangesLeaveEveryTable) {
  AddSub(db_, 5, "1");
  // Makes the third case fail on a descendant: "12345" is short enough itself, but
  // "12345\1234567890" would have 16 characters.
  AddSub(db_, 5, "1\\1234567890");  // 12 characters below "1"
  AddSub(db_, 5, "2");
  db_.Execute("Insert Into QVVAR(nSoft,nNo,SVAR,SEXP,SNOTE,NTYPE) Values(3,5,'#a','1','',4)");
  const struct {
    CReportCatalogEntry now;
    CReportCatalogEntry old;
    const char* message;
  } cases[] = {
      {{8, "", "表5", "R5"}, {5, "", "表5", "R5"}, "该报表已存在！"},
      {{5, "2", "月", ""}, {5, "1", "月", ""}, "该子表已存在！"},
      {{5, "12345", "月", ""}, {5, "1", "月", ""}, "修改成目标表号后表号超长！"},
      {{5, "1\\5", "月", ""}, {5, "1", "月", ""}, "子表号不正确！"},  // into its own subtree
      {{8, "1", "月", ""}, {5, "1", "月", ""}, "子表号不正确！"},    // to another report
  };
  const std::string before = Snapshot(db_);
  for (const auto& c : cases) {
    qvbb::Result r = c.now.ApplyChange(c.old, db_);
    EXPECT_FALSE(r.ok) << c.message;
    EXPECT_EQ(r.message, c.message);
  }
  EXPECT_EQ(Snapshot(db_), before);
}

TEST_F(ReportCatalog, RenameAloneTouchesHeaderAndReportEntry) {
  AddSub(db_, 5, "1", "月", "x");
  db_.Execute("Insert Into QVVAR(nSoft,nNo,SVAR,SEXP,SNOTE,NTYPE) Values(3,5,'#a','1','',4)");
  std::string before = Snapshot(db_);
  ASSERT_TRUE(CReportCatalogEntry(5, "", "资产表", "U9").ApplyChange({5, "", "表5", "R5"}, db_).ok);
  std::string after = Snapshot(db_);
  // Needed because the comparison after the manual undo would also pass if the rename had done
  // nothing.
  EXPECT_NE(after, before);
  // Only bbInfo's name and the report's own bbInfo7 row differ.
  db_.Execute("Update bbInfo Set sNa='表5' Where nNo=5");
  db_.Execute("Update bbInfo7 Set sNa='表5',srptNo='R5' Where nNo=5 And sSubNo=''");
  EXPECT_EQ(Snapshot(db_), before);
}

TEST_F(ReportCatalog, RenumberedReportMovesEverything) {
  AddSub(db_, 5, "1", "月", "x");
  db_.Execute("Insert Into QVVAR(nSoft,nNo,SVAR,SEXP,SNOTE,NTYPE) Values(3,5,'#a','1','',4)");
  // Same report number but another nSoft, so this row must stay at 5 when the report moves to 9.
  db_.Execute("Insert Into QVVAR(nSoft,nNo,SVAR,SEXP,SNOTE,NTYPE) Values(1,5,'#b','1','',4)");
  std::vector<long> counts;
  // Row counts taken before the move. Each table must afterwards hold the same count under 9 and
  // none under 5.
  for (const char* t : kTables) counts.push_back(SqlLong(&db_, std::string("Select Count(*) From ") + t + " Where nNo=5"));
  ASSERT_TRUE(CReportCatalogEntry(9, "", "表5", "R5").ApplyChange({5, "", "表5", "R5"}, db_).ok);
  for (std::size_t i = 0; i + 1 < std::size(kTables); ++i) {
    EXPECT_EQ(SqlLong(&db_, std::string("Select Count(*) From ") + kTables[i] + " Where nNo=9"), counts[i]) << kTables[i];
    EXPECT_EQ(SqlLong(&db_, std::string("Select Count(*) From ") + kTables[i] + " Where nNo=5"), 0) << kTables[i];
  }
  // Of the three rows with nSoft 3, one is inserted above and two were already there from
  // AddReport.
  EXPECT_EQ(qvtest::QueryRows(db_, "Select nSoft,nNo From QVVAR Where nNo In (5,9) Order by nSoft,nNo"), "1|5;3|9;3|9;3|9")
      << "only module 3's variables";
}

// ---- delete ---------------------------------------------------------------------------

TEST_F(ReportCatalog, DeleteTakesTheSubtreeOnly) {
  // "31" is the trap: it begins with "3" but lies outside the subtree of "3", so its entry and
  // text must survive.
  for (const char* sub : {"3", "3\\1", "3\\1\\2", "31", "4"}) AddSub(db_, 5, sub, "月", std::string("t") + sub);
  ASSERT_TRUE(CReportCatalogEntry::Delete(5, "3", db_).ok);
  EXPECT_EQ(Entries(db_, 5), "|表5;31|月;4|月");
  EXPECT_EQ(Texts(db_, 5), "31|t31;4|t4");

  db_.Execute("Insert Into QVVAR(nSoft,nNo,SVAR,SEXP,SNOTE,NTYPE) Values(3,5,'#a','1','',4)");
  db_.Execute("Insert Into QVVAR(nSoft,nNo,SVAR,SEXP,SNOTE,NTYPE) Values(3,8,'#a','1','',4)");
  // An empty sub-table number means the whole report, which must then vanish from all nine tables.
  ASSERT_TRUE(CReportCatalogEntry::Delete(5, "", db_).ok);
  for (const char* t : kTables)
    EXPECT_EQ(SqlLong(&db_, std::string("Select Count(*) From ") + t + " Where nNo=5"), 0) << t;
  EXPECT_EQ(SqlLong(&db_, "Select Count(*) From bbInfo Where nNo=8"), 1);
  // Two rows saved by AddReport plus the one inserted above, so deleting report 5 left report 8's
  // variables alone.
  EXPECT_EQ(SqlLong(&db_, "Select Count(*) From QVVAR Where nNo=8"), 3);
}

// ---- copy a report --------------------------------------------------------------------

TEST_F(ReportCatalog, CopyInTheSameFileTakesTheNextNumberAndOnePrefix) {
  AddSub(db_, 5, "1", "一月", "v1");
  int number = 0;
  // Starts with a junk value to prove that the call overwrites it with the empty number of a whole
  // report.
  std::string subNo = "x";
  ASSERT_TRUE(CReportCatalogEntry::CopyReport(5, "", number, subNo, db_, db_).ok);
  EXPECT_EQ(number, 9);
  EXPECT_EQ(subNo, "");
  EXPECT_EQ(Entries(db_, 9), "|复件_表5;1|一月");
  EXPECT_EQ(Texts(db_, 9), "1|v1");
  // Copies the copy. Its name already begins with 复件_, so the prefix is not added a second time.
  ASSERT_TRUE(CReportCatalogEntry::CopyReport(9, "", number, subNo, db_, db_).ok);
  EXPECT_EQ(number, 10);
  EXPECT_EQ(qvtest::QueryRows(db_, "Select sNa From bbInfo Where nNo=10"), "复件_表5");
  CQvbbData original, copy;
  ASSERT_TRUE(original.LoadFromDatabase(5, "", false, db_).ok);
  ASSERT_TRUE(copy.LoadFromDatabase(10, "", false, db_).ok);
  // Compares the second-generation copy with report 5, so a loss in either of the two copies would
  // show.
  EXPECT_TRUE(copy.SameCells(original));
  EXPECT_TRUE(copy.SameSizes(original));
}

TEST_F(ReportCatalog, CopyIntoAnotherFileKeepsNumberAndName) {
  AddSub(db_, 5, "2", "二月", "v2");
  AddSub(db_, 5, "2\\1", "上旬", "v21");
  int number = 0;
  std::string subNo;
  // The target database comes before the source. Number 5 is unused in the target, so number and
  // name stay as they are.
  ASSERT_TRUE(CReportCatalogEntry::CopyReport(5, "", number, subNo, other_, db_).ok);
  EXPECT_EQ(number, 5);
  EXPECT_EQ(Entries(other_, 5), "|表5;2|二月;2\\1|上旬");
  EXPECT_EQ(Texts(other_, 5), "2|v2;2\\1|v21");

  qvbb::Result gone = CReportCatalogEntry::CopyReport(7, "", number, subNo, other_, db_);
  EXPECT_FALSE(gone.ok);
  EXPECT_EQ(gone.message, "源报表已不存在！");
}

// ---- copy a sub-table structure -------------------------------------------------------

TEST_F(ReportCatalog, StructureNumbersAreReRooted) {
  const struct {
    std::string subNo, source, target, expected;
  } cases[] = {
      {"2\\1", "2", "5", "5\\1"},   {"2\\1", "2", "", "1"},          {"1", "", "2", "2\\1"},
      {"1\\3", "", "2", "2\\1\\3"}, {"1\\3", "", "", "1\\3"},        {"2\\1\\4", "2\\1", "7\\7", "7\\7\\4"},
      {"1\\2", "", "1234567890123", ""},  // 17 characters: skipped
  };
  for (const auto& c : cases)
    EXPECT_EQ(CReportCatalogEntry::RerootedSubNo(c.subNo, c.source, c.target), c.expected) << c.subNo << " " << c.target;
}

TEST_F(ReportCatalog, CopyStructureAddsEntriesAndRenamesExistingOnes) {
  AddSub(db_, 3, "1", "甲", "t");
  AddSub(db_, 3, "1\\3", "乙");
  AddSub(db_, 3, "9\\9", "丙");
  AddSub(db_, 5, "2", "旧");
  // Already occupies the place where source "1" lands, so the copy has to update this row's name
  // and srptNo instead of adding a second one.
  AddSub(db_, 5, "2\\1", "旧一");
  db_.Execute("Update bbInfo7 Set srptNo='S1' Where nNo=3 And sSubNo='1'");
  // Source report and number come first, then the target's; the databases go the other way round,
  // target before source.
  ASSERT_TRUE(CReportCatalogEntry::CopyStructure(3, "", 5, "2", db_, db_).ok);
  EXPECT_EQ(Entries(db_, 5), "|表5;2|旧;2\\1|甲;2\\1\\3|乙;2\\9\\9|丙");
  EXPECT_EQ(qvtest::QueryRows(db_, "Select srptNo From bbInfo7 Where nNo=5 And sSubNo='2\\1'"), "S1");
  EXPECT_EQ(Texts(db_, 5), "") << "cell texts are not copied";
  // From another file, onto a report, and a result over 15 characters skipped.
  AddSub(other_, 4, "1234567890123", "长");
  // 13 + 2 makes exactly 15 characters, the longest number that can still be copied unchanged onto
  // the report.
  AddSub(other_, 4, "1234567890123\\1", "长一");
  ASSERT_TRUE(CReportCatalogEntry::CopyStructure(4, "", 8, "", db_, other_).ok);
  EXPECT_EQ(Entries(db_, 8), "|表8;1234567890123|长;1234567890123\\1|长一");
  // Only what lies below the source is carried over: the child becomes "12\1", while no row "12"
  // is created for the source itself.
  ASSERT_TRUE(CReportCatalogEntry::CopyStructure(4, "1234567890123", 8, "12", db_, other_).ok);
  EXPECT_EQ(Entries(db_, 8), "|表8;1234567890123|长;1234567890123\\1|长一;12\\1|长一");
}

// ---- a fault half-way leaves everything as it was -------------------------------------

TEST_F(ReportCatalog, FaultHalfWayLeavesAllTables) {
  for (const char* sub : {"1", "1\\1", "3"}) AddSub(db_, 5, sub, "月", std::string("t") + sub);
  db_.Execute("Insert Into QVVAR(nSoft,nNo,SVAR,SEXP,SNOTE,NTYPE) Values(3,5,'#a','1','',4)");
  const struct {
    const char* trigger;
    // Each lambda has its own type; std::function gives the array a common one.
    std::function<qvbb::Result(CQvDatabase&)> run;
  } cases[] = {
      {"BEFORE UPDATE ON bbInfo6", [](CQvDatabase& db) { return CReportCatalogEntry(5, "12", "月", "").ApplyChange({5, "1", "月", ""}, db); }},
      {"BEFORE UPDATE ON bbInfo6", [](CQvDatabase& db) { return CReportCatalogEntry(9, "", "表5", "R5").ApplyChange({5, "", "表5", "R5"}, db); }},
      {"BEFORE DELETE ON bbInfo7", [](CQvDatabase& db) { return CReportCatalogEntry::Delete(5, "1", db); }},
      {"BEFORE DELETE ON QVVAR", [](CQvDatabase& db) { return CReportCatalogEntry::Delete(5, "", db); }},
      {"BEFORE INSERT ON bbInfo6", [](CQvDatabase& db) {
         int n = 0;
         std::string s;
         return CReportCatalogEntry::CopyReport(5, "", n, s, db, db);
       }},
      {"BEFORE INSERT ON bbInfo7 WHEN NEW.sSubNo='7'", [](CQvDatabase& db) { return qvbb::GenerateSubTables(db, 8, "", qvbb::SubTableSeries::Month); }},
      {"BEFORE INSERT ON bbInfo7 WHEN NEW.sSubNo='1\\1'", [](CQvDatabase& db) { return CReportCatalogEntry::CopyStructure(5, "", 3, "", db, db); }},
  };
  for (const auto& c : cases) {
    const std::string before = Snapshot(db_);
    // RAISE(ABORT) undoes only the failing statement and leaves an open transaction open, so
    // undoing the earlier statements is up to the operation under test.
    db_.ExecNative(std::string("CREATE TRIGGER qv_test_fault ") + c.trigger + " BEGIN SELECT RAISE(ABORT,'disk'); END");
    qvbb::Result r = c.run(db_);
    // Dropped before the checks, so that the next case can create a trigger of the same name.
    db_.ExecNative("DROP TRIGGER qv_test_fault");
    EXPECT_FALSE(r.ok) << c.trigger;
    // rfind with position 0 tests for a prefix; the database's own error text follows it and is
    // not compared.
    EXPECT_EQ(r.message.rfind("数据库出错，操作没有完成：", 0), 0u) << r.message;
    EXPECT_EQ(Snapshot(db_), before) << c.trigger;
    // A depth of 0 shows that the failed operation also closed its transaction. One left open
    // would affect the following cases.
    EXPECT_EQ(db_.TransactionDepth(), 0);
  }
}

// ---- the sub-table dialog's checks and proposals -------------------------------------

TEST_F(ReportCatalog, SubTableFormChecks) {
  // The only sub-table of report 5, which is why "2\1" passes while "3\1" is refused for want of a
  // parent.
  AddSub(db_, 5, "2");
  using M = qvbb::SubTableDlgMode;
  using F = qvbb::SubTableField;
  // In the form the parent's number and name come first and the sub-table number is fourth. A
  // number is malformed if it has an empty part ("2\\1", "\1") or a part with a leading zero
  // ("2\01").
  const struct {
    M mode;
    qvbb::SubTableForm form;
    const char* message;  // "" passes
    // Compared only when a refusal is expected; in the passing rows it is just a filler.
    F field;
  } cases[] = {
      {M::ModifyReport, {"", "表", "", "", "", ""}, "母表号不能为空！", F::ParentNumber},
      {M::SaveReport, {"0", "表", "", "", "", ""}, "母表号应为大于 0 的数！", F::ParentNumber},
      {M::NewReportAndSubTable, {"6", "", "", "1", "月", ""}, "母表名不能为空！", F::ParentName},
      {M::NewSubTable, {"5", "", "", "", "月", ""}, "子表号不能为空！", F::SubNo},
      {M::NewSubTable, {"5", "", "", "2\\\\1", "月", ""}, "子表号不正确！", F::SubNo},
      {M::NewSubTable, {"5", "", "", "2\\01", "月", ""}, "子表号不正确！", F::SubNo},
      {M::NewSubTable, {"5", "", "", "\\1", "月", ""}, "子表号不正确！", F::SubNo},
      {M::ModifySubTable, {"5", "", "", "3\\1", "月", ""}, "该子表无父级！", F::SubNo},
      {M::NewSubTable, {"5", "", "", "2\\1", "月", ""}, "", F::SubNo},
      {M::ModifyReport, {"5", "表", "", "", "", ""}, "", F::SubNo},
      {M::SaveReport, {"7", "表", "", "", "", ""}, "", F::SubNo},  // the sub-table fields do not count
  };
  for (const auto& c : cases) {
    const auto refusal = qvbb::CheckSubTableForm(c.mode, c.form, db_);
    if (*c.message == '\0') {
      // The streamed text is evaluated only if the expectation fails, that is, when a refusal
      // exists to be read.
      EXPECT_FALSE(refusal.has_value()) << c.form.subNo << " " << refusal->message;
      continue;
    }
    ASSERT_TRUE(refusal.has_value()) << c.message;
    EXPECT_EQ(refusal->message, c.message);
    EXPECT_EQ(refusal->field, c.field) << c.message;
  }
}

TEST_F(ReportCatalog, SubTableProposals) {
  EXPECT_EQ(qvbb::NextReportNumber(db_), 9);
  // No reports have been added to this file, so numbering starts at 1.
  EXPECT_EQ(qvbb::NextReportNumber(other_), 1);
  auto p = qvbb::ProposeSubTable(db_, 5, "", true);
  EXPECT_EQ(p.subNo, "1");
  EXPECT_EQ(p.name, "月");
  AddSub(db_, 5, "2", "乙表");
  AddSub(db_, 5, "10", "甲表");
  AddSub(db_, 5, "10\\3", "丙表");
  // Siblings are compared as numbers: 10 is above 2, so 11 is proposed, where a text comparison
  // would pick "2" and propose 3. "10\3" is one level down and does not count.
  p = qvbb::ProposeSubTable(db_, 5, "", true);
  EXPECT_EQ(p.subNo, "11");
  // 乙 has a lower Unicode code point than 甲, so this result does not follow from comparing UTF-8
  // bytes.
  EXPECT_EQ(p.name, "乙表") << "the largest sibling name";
  EXPECT_EQ(qvbb::ProposeSubTable(db_, 5, "", false).name, "月");
  // Below "10" the only child is "3", which gives "10\4" and that child's name.
  p = qvbb::ProposeSubTable(db_, 5, "10", true);
  EXPECT_EQ(p.subNo, "10\\4");
  EXPECT_EQ(p.name, "丙表");
}

// ---- paste: the clipboard text is outside input ---------------------------------------

TEST(ReportCatalogClipboard, OnlyWellFormedCopiesAreRead) {
  using K = qvbb::CatalogPaste;
  // One report number and 9999 parts, far beyond the 15 characters a joined number may have.
  std::vector<std::string> tenThousand(10000, "1");
  const struct {
    std::vector<std::string> lines;
    bool cut;
    K kind;
    int number;  // -1: refused
    std::string subNo;
  } cases[] = {
      {{"5"}, false, K::WholeReport, 5, ""},
      {{"5", "2", "10"}, false, K::Structure, 5, "2\\10"},
      {{"5"}, true, K::WholeReport, -1, ""},
      {{"5", "2"}, false, K::WholeReport, -1, ""},
      {{"5' Or '1'='1"}, false, K::WholeReport, -1, ""},
      {{"5", "1' Or '1'='1"}, false, K::Structure, -1, ""},
      {{"5", "1\\2"}, false, K::Structure, -1, ""},
      {{"5", "01"}, false, K::Structure, -1, ""},
      {{"-5"}, false, K::WholeReport, -1, ""},
      {{"1234567890"}, false, K::WholeReport, -1, ""},
      {{}, false, K::Structure, -1, ""},
      {{"5", "12345678", "12345678"}, false, K::Structure, -1, ""},  // 17 characters
      {tenThousand, false, K::Structure, -1, ""},
  };
  for (const auto& c : cases) {
    const auto item = qvbb::ParseCatalogClipboard(c.lines, c.cut, c.kind);
    if (c.number < 0) {
      // front() on an empty vector is undefined, and one of the cases has no lines.
      EXPECT_FALSE(item.has_value()) << (c.lines.empty() ? "" : c.lines.front());
      continue;
    }
    ASSERT_TRUE(item.has_value());
    EXPECT_EQ(item->number, c.number);
    EXPECT_EQ(item->subNo, c.subNo);
  }
}

// Stands in for the code that opens a source file. It hands out one database it does not own,
// refuses file names that do not end in 2025.bmd, and counts the Close calls without closing
// anything.
class RecordingOpener : public qvlist::PasteSourceOpener {
 public:
  explicit RecordingOpener(CQvDatabase* db) : db_(db) {}
  CQvDatabase* OpenForPaste(const std::string& fileName) override {
    asked.push_back(fileName);
    return fileName.ends_with("2025.bmd") ? db_ : nullptr;
  }
  void Close(CQvDatabase*) override { ++closed; }
  std::vector<std::string> asked;
  int closed = 0;

 private:
  CQvDatabase* db_;
};

TEST_F(ReportCatalog, PasteRefusesForgedTextsAndCopiesFromAnotherFile) {
  RecordingOpener opener(&other_);
  // Registers a pointer to a local object, so it is reset to nullptr at the end of the test,
  // before the opener goes out of scope.
  qvlist::SetPasteSourceOpener(&opener);
  AddReport(other_, 4, "外表");
  const std::string before = Snapshot(db_);
  using K = qvbb::CatalogPaste;
  auto forged = qvbb::PasteCatalogItem(K::WholeReport, {"5' Or '1'='1"}, false, db_.GetName(), db_, -1, "");
  EXPECT_EQ(forged.result.message, qvbb::kNoPasteableReport);
  auto cut = qvbb::PasteCatalogItem(K::WholeReport, {"5"}, true, db_.GetName(), db_, -1, "");
  EXPECT_EQ(cut.result.message, qvbb::kNoPasteableReport);
  // The opener returns nullptr for this name, and the refusal must name the file that could not be
  // opened.
  auto notYearFile = qvbb::PasteCatalogItem(K::WholeReport, {"4"}, false, "/etc/passwd", db_, -1, "");
  EXPECT_EQ(notYearFile.result.message, "打开源数据库：/etc/passwd 失败！");
  EXPECT_EQ(Snapshot(db_), before);
  EXPECT_TRUE(services_.shown.empty()) << "the caller shows the one message";

  auto pasted = qvbb::PasteCatalogItem(K::WholeReport, {"4"}, false, other_.GetName(), db_, -1, "");
  ASSERT_TRUE(pasted.result.ok) << pasted.result.message;
  EXPECT_EQ(pasted.number, 4);
  EXPECT_EQ(Entries(db_, 4), "|外表");
  // One successful open, one Close. The failed open above must not lead to a Close.
  EXPECT_EQ(opener.closed, 1);
  qvlist::SetPasteSourceOpener(nullptr);
}

// ---- the tree's model --------------------------------------------------------------------

TEST_F(ReportCatalog, ModelOrdersLevelsNumericallyAndReselects) {
  // Inserted out of order, with two-digit numbers and with "7\1" lacking its parent "7", to test
  // numeric sorting and orphans together.
  for (const char* sub : {"10", "2", "1", "10\\12", "10\\3", "7\\1"}) AddSub(db_, 5, sub, std::string("n") + sub);
  qvbb::ReportCatalogModel model;
  model.Load(db_);
  // An ASSERT, because the code below indexes into the reports and would read past the end if one
  // were missing.
  ASSERT_EQ(model.Reports().size(), 3u);
  std::string texts;
  for (const qvbb::CatalogNode& r : model.Reports()) texts += r.Text() + " ";
  EXPECT_EQ(texts, "(3)表3 (5)表5 (8)表8 ");
  const qvbb::CatalogNode& five = model.Reports()[1];
  texts.clear();
  for (const qvbb::CatalogNode& n : five.children) texts += n.Text() + " ";
  EXPECT_EQ(texts, "(1)n1 (2)n2 (7\\1)n7\\1 (10)n10 ") << "a sub-table without its parent stays reachable";
  // Below its parent a node shows only its last part, "(3)", while subNo keeps the full number.
  // The orphan above shows "(7\1)" since no parent node supplies the rest.
  EXPECT_EQ(five.children[3].children[0].Text(), "(3)n10\\3");
  EXPECT_EQ(five.children[3].children[1].subNo, "10\\12");

  // The expected position has one zero-based index per level. For {"5","10","12"}, report 5 is at
  // index 1, "10" is fourth among its children at index 3, and "12" comes after "3" at index 1. If
  // a number is gone, the next higher one is taken, or the last if there is none.
  const struct {
    std::vector<std::string> remembered;
    bool strict;
    qvbb::CatalogPosition expected;
  } cases[] = {
      {{}, false, {0}},
      {{"5"}, false, {1}},
      {{"4"}, false, {1}},           // deleted: the next one
      {{"9"}, false, {2}},           // after the last: the last
      {{"5", "2"}, false, {1, 1}},
      {{"5", "3"}, false, {1, 2}},   // 7\1 reads as 7: the first above 3
      {{"5", "11"}, false, {1, 3}},
      {{"5", "10", "12"}, false, {1, 3, 1}},
      {{"5", "10", "5"}, false, {1, 3, 1}},
      {{"5", "1", "4"}, false, {1, 0}},  // no children: the item itself
      {{"5", "1", "2"}, true, {1, 1}},   // strict: matched against its siblings
      {{"3", "1"}, false, {0}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(model.SelectRememberedPath(c.remembered, c.strict), c.expected)
        << (c.remembered.empty() ? "" : c.remembered.back());
  // With no reports loaded there is nothing to fall back on, so the position is empty rather than
  // {0}.
  EXPECT_TRUE(qvbb::ReportCatalogModel().SelectRememberedPath({"5"}, false).empty());
}

TEST(ReportCatalogPaths, RememberedPathsAndItemNumbers) {
  EXPECT_EQ(qvbb::RememberedPathOf(5, "10\\1"), (std::vector<std::string>{"5", "10", "1"}));
  // A report number of -1 means that no item is selected; ParseItemPath and SplitKey return the
  // same value for empty input.
  EXPECT_TRUE(qvbb::RememberedPathOf(-1, "").empty());
  int number = 0;
  std::string subNo;
  // The reverse of RememberedPathOf: the first element is the report, and the rest are joined by
  // backslashes.
  qvbb::ParseItemPath({"5", "10", "1"}, number, subNo);
  EXPECT_EQ(number, 5);
  EXPECT_EQ(subNo, "10\\1");
  qvbb::ParseItemPath({}, number, subNo);
  EXPECT_EQ(number, -1);
  std::string n;
  EXPECT_TRUE(qvbb::ItemNumberOf("(12)月", n));
  EXPECT_EQ(n, "12");
  // The number must stand in leading brackets; a caption without them, or with empty ones as in
  // the next check, yields none.
  EXPECT_FALSE(qvbb::ItemNumberOf("我的报表", n));
  EXPECT_FALSE(qvbb::ItemNumberOf("()x", n));
  // Splits at the first backslash only, so the sub-table number keeps its own separators.
  CReportCatalogEntry::SplitKey("5\\2\\1", number, subNo);
  EXPECT_EQ(number, 5);
  EXPECT_EQ(subNo, "2\\1");
  CReportCatalogEntry::SplitKey("", number, subNo);
  EXPECT_EQ(number, -1);
}

}  // namespace
