/*
 * Checks how a report's cell formulas are calculated, audited, tried out and written back, and
 * when those commands are allowed. Most cases build a small table in memory, put formulas and
 * values into the parts of its cells, and drive a runner with Run, Step or Continue. The runner
 * collects values and formulas without touching the document; they reach it only through
 * ApplyCalculation or ApplyAudit, which record one undo step, or none when nothing differs. Two
 * cases also query a real database file, reached both through the shared environment and through
 * the document's own hook.
 */
#include <gtest/gtest.h>

#include <memory>

#include "calc_fixture.h"
#include "foundation/db/db_files.h"
#include "foundation/format_codes.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "other_program.h"
#include "report/bb_data.h"
#include "report/bb_tables.h"
#include "scoped_globals.h"
#include "stopping_person.h"
#include "temp_dir.h"
#include "report/report_audit_runner.h"
#include "report/report_calc_commands.h"
#include "report/report_calc_runner.h"

namespace {

using calctest::MakeDoc;
using calctest::Part;
using calctest::SetPart;
using qvbb::kPartAudit;
using qvbb::kPartFetch;
using qvbb::kPartReport;
using qvbb::kPartSubTable;

TEST(CalcAreas, TextsAndOrderFollowTheSelection) {
  struct Case {
    int mode;
    // Points are column then row, and rectangles are left, top, right, bottom, all counted from
    // zero and inclusive. In a table of 20 rows and 6 columns the last cell F20 is therefore {5,
    // 19}.
    qvbb::Point current, anchor, end;
    std::vector<qvbb::Rect> extra;
    std::string text;
    std::vector<qvbb::Rect> areas;
  };
  // A plain cell selection means the whole table, while text editing means just the current cell.
  // Corners may come in any order: anchor {2, 2} with end {1, 1} becomes {1, 1, 2, 2}. A range
  // that happens to cover everything is worded as the whole table. Extra areas are put in order
  // too and come before the anchor's own range.
  const std::vector<Case> cases = {
      {qvbb::kSelectCell, {2, 3}, {}, {}, {}, "全部：A1 至 F20", {{0, 0, 5, 19}}},
      {qvbb::kSelectText, {1, 1}, {}, {}, {}, "单元格：B2", {{1, 1, 1, 1}}},
      {qvbb::kSelectRange, {}, {2, 2}, {1, 1}, {}, "单区域：B2 至 C3", {{1, 1, 2, 2}}},
      {qvbb::kSelectRange, {}, {0, 0}, {5, 19}, {}, "全部：A1 至 F20", {{0, 0, 5, 19}}},
      {qvbb::kSelectRange, {}, {0, 0}, {0, 0}, {{4, 9, 3, 8}}, "多区域：共 2 个区域", {{3, 8, 4, 9}, {0, 0, 0, 0}}},
  };
  for (const Case& c : cases) {
    CQvbbDoc doc = MakeDoc(20, 6);
    doc.report.nSelMode = c.mode;
    doc.report.ptCurrent = c.current;
    doc.report.ptAnchor = c.anchor;
    doc.report.ptRangeEnd = c.end;
    doc.report.aExtraArea = c.extra;
    const qvbb::CalcAreas areas = qvbb::BuildCalcAreas(doc.report);
    EXPECT_EQ(areas.text, c.text);
    EXPECT_EQ(areas.areas, c.areas) << c.text;
  }
  // A table without cells yields no area at all, not one with inverted corners.
  EXPECT_TRUE(qvbb::BuildCalcAreas(MakeDoc(0, 0).report).areas.empty());
}

// GoogleTest builds a new fixture for each test, so nothing carries over between them. The
// environment outlives the locals of a test body, which is why a test that points env_.year at its
// own database sets it back to null before returning.
class ReportCalc : public ::testing::Test {
 protected:
  calctest::ReportEnvironment env_;
};

// Cells are visited row by row, once per label, with unlabelled formulas in the first pass. C2
// gives 1234.5/3 = 411.5. C1 then adds the still empty A2 to it and stays 411.5, and A2 doubles
// that to 823.
TEST_F(ReportCalc, FormatsNumbersKeepsBlankFormulasAndRunsLabelsInOrder) {
  CQvbbDoc doc = MakeDoc(2, 3);
  SetPart(doc, "A1", kPartFetch, "1234.5");                  // format (2, 2)
  SetPart(doc, "B1", kPartFetch, "   ");                     // no formula: keeps its text
  SetPart(doc, "B1", kPartSubTable, "原值");
  SetPart(doc, "C1", kPartFetch, "1: get(A2)+get(C2)");      // second pass: sees A2 and C2
  SetPart(doc, "A2", kPartFetch, "2: get(C1)*2");            // third pass: sees C1
  SetPart(doc, "B2", kPartFetch, "\"文字\"");
  SetPart(doc, "C2", kPartFetch, "round(get(A1)/3,1)");       // first pass, after A1
  // The format array is indexed by cell in row order, so entry 2 belongs to C1. That is why C1
  // shows 411.5 while C2, with the same number and the default format, shows 411.50.
  doc.report.aNumFormat[2] = {0, 4};
  qvbb::CReportCalcRunner run(doc);
  EXPECT_EQ(run.Title(), "一月");
  EXPECT_EQ(run.MainButtonText(), "&B.开始");
  run.Run();
  ASSERT_TRUE(run.Done());
  EXPECT_EQ(run.MainButtonText(), "&S.确认");
  EXPECT_EQ(run.Values(), (std::vector<std::string>{"1234.50", "原值", "411.5", "823.00", "文字", "411.50"}));
}

TEST_F(ReportCalc, StopsAtAFaultyFormulaAndContinuesWithTheCorrection) {
  CQvbbDoc doc = MakeDoc(1, 3);
  SetPart(doc, "A1", kPartFetch, "1");
  SetPart(doc, "B1", kPartFetch, "get(A1)+nofn(1)");
  SetPart(doc, "B1", kPartSubTable, "9");
  SetPart(doc, "C1", kPartFetch, "get(B1)*10");
  // Both rounds start from the same document. This works because a run keeps its results to
  // itself, so B1 still has its faulty formula and its 9 in the second round.
  for (bool stop : {true, false}) {
    qvbb::CReportCalcRunner run(doc);
    run.stopAtError = stop;
    run.Run();
    if (!stop) {
      // The faulty cell keeps its value; the run reaches the end.
      EXPECT_TRUE(run.Done());
      // The kept 9 is not reformatted, yet later formulas read it as a number: C1 is 9*10.
      EXPECT_EQ(run.Values(), (std::vector<std::string>{"1.00", "9", "90.00"}));
      continue;
    }
    ASSERT_FALSE(run.Done());
    EXPECT_EQ(run.CellName(), "B1");
    EXPECT_FALSE(run.Hint().empty());
    EXPECT_NE(run.Hint(), "正确!");
    EXPECT_EQ(run.MainButtonText(), "&C.继续");
    // Continue evaluates the stopped cell again with the given text and then carries on to the
    // end: B1 is 1+4 and C1 is 5*10. The correction also replaces the formula in the runner's own
    // list.
    run.Continue("get(A1)+4");
    ASSERT_TRUE(run.Done());
    EXPECT_EQ(run.Values(), (std::vector<std::string>{"1.00", "5.00", "50.00"}));
    EXPECT_EQ(run.Formulas()[1], "get(A1)+4");
  }
}

// A number before the colon puts a formula off to the pass with that label, so stepping order can
// differ from cell order.
TEST_F(ReportCalc, BlankFormulaHintStepAndBoundedPasses) {
  CQvbbDoc doc = MakeDoc(1, 2);
  SetPart(doc, "A1", kPartFetch, "1: nofn(1)");
  SetPart(doc, "B1", kPartFetch, " ");
  qvbb::CReportCalcRunner run(doc);
  run.Step();  // leaves A1 unevaluated, evaluates B1
  EXPECT_EQ(run.CellName(), "B1");
  EXPECT_EQ(run.Hint(), "无公式!");
  run.stopAtError = true;
  run.Run();  // pass of label 1 stops at A1
  ASSERT_FALSE(run.Done());
  EXPECT_EQ(run.CellName(), "A1");
  // The unlabelled pass ended with B1, so the runner has moved on to label 1, which only A1
  // carries.
  EXPECT_EQ(run.WantedLabel(), 1);
  // Corrected to a label already passed: it can never be counted, yet the area ends.
  run.Continue("0: 7");
  EXPECT_TRUE(run.Done());
  EXPECT_EQ(run.Values()[0], "");
}

// Formulas may read the year file but not change it. The table starts with exactly one row, so the
// later counts show whether the delete had any effect.
TEST_F(ReportCalc, AWritingQueryFailsInTheHintAndTheYearFileStaysIntact) {
  ScopedDbPasswords passwords(DbPasswordList{"calc-pw", "", ""});
  TempDir dir;
  CQvDatabase year;
  ASSERT_TRUE(CreateDatabase(&year, dir.File("2026.bmd")));
  qvbb::CreateReportTables(year);
  year.Execute("INSERT INTO bbInfo7(nNo,sSubNo,sNa,srptNo) VALUES(1,'','甲','')");
  // The database is handed over twice, here and through the document's hook below. Both refer to
  // the local object, so neither may be used after this test ends.
  env_.year = &year;
  CQvbbDoc doc = MakeDoc(1, 2);
  doc.hooks.database = [&year] { return &year; };
  SetPart(doc, "A1", kPartFetch, "sql(\"Delete From bbInfo7\",0)");
  SetPart(doc, "B1", kPartFetch, "sql(\"Select Count(*) From bbInfo7\",0)");
  qvbb::CReportCalcRunner run(doc);
  run.stopAtError = true;
  run.Run();
  ASSERT_FALSE(run.Done());
  EXPECT_EQ(run.CellName(), "A1");
  EXPECT_EQ(run.Hint().rfind("数据查询出错：", 0), 0u) << run.Hint();
  // Step moves past the failed cell to B1 instead of trying it again, as Continue would with a
  // correction. The count of 1 is formatted like any other number.
  run.Step();
  EXPECT_EQ(run.Result(), "1.00");
  EXPECT_EQ(SqlLong(&year, "Select Count(*) From bbInfo7"), 1);
  // The local database is destroyed before the fixture's environment, so the pointer must not stay
  // behind.
  env_.year = nullptr;
}

// The person stops the wait for another program that holds the year file: the
// calculation and the audit end at that cell whatever the switch says (each further
// formula would wait again), and say only that nothing was written; run on once the other
// let go, they evaluate the cell. A1 reads another report (the compiled get), B1 queries.
TEST_F(ReportCalc, AStoppedWaitEndsTheRunAtItsCell) {
  ScopedDbPasswords passwords(DbPasswordList{"calc-pw", "", ""});
  TempDir dir;
  const std::string path = dir.File("2026.bmd");
  CQvDatabase year;
  ASSERT_TRUE(CreateDatabase(&year, path));
  year.Execute("CREATE TABLE QVVAR(nSoft Long,nNo Long,SVAR CHAR(10),SEXP CHAR(200),SNOTE CHAR(60),NTYPE LONG)");
  qvbb::CreateReportTables(year);
  CQvbbData other;
  other.sNa = "甲";
  other.nRowNum = 1;
  other.nColNum = 1;
  other.FitArrays();
  // Saved under number 1, which is the number that the formula in A1 appends to the file path.
  const qvbb::Result saved = other.SaveToDatabase(1, "", false, year);
  ASSERT_TRUE(saved.ok) << saved.message;
  env_.year = &year;
  CQvbbDoc doc = MakeDoc(1, 2);
  doc.hooks.database = [&year] { return &year; };
  const std::string query = "sql(\"Select Count(*) From bbInfo7\",0)";
  SetPart(doc, "A1", kPartFetch, "get(A1,\"" + path + "\\1\")+1");
  SetPart(doc, "B1", kPartFetch, query);
  SetPart(doc, "A1", kPartAudit, query + "=1");
  SetPart(doc, "B1", kPartAudit, query + "=1");
  qvbb::CReportCalcRunner calc(doc);
  qvbb::CReportAuditRunner audit(doc);
  const std::string stopped = "操作已取消，数据没有读取。";  // the fetches only read
  {
    testfaults::OtherProgram holder(path);
    // The exclusive transaction keeps the year file locked, so each fetch below has to wait until
    // someone gives up.
    ASSERT_EQ(holder.Run("BEGIN EXCLUSIVE"), "ok");
    // Has to exist before the first Run, because it is what ends the wait.
    testfaults::StoppingPerson person;
    calc.Run();
    EXPECT_TRUE(calc.Stopped());
    EXPECT_EQ(calc.CellName(), "A1");
    EXPECT_EQ(calc.Hint(), stopped);
    EXPECT_EQ(calc.StoppedText(), stopped);
    audit.Run();
    EXPECT_TRUE(audit.Stopped());
    ASSERT_EQ(audit.Lines().size(), 1u);
    EXPECT_EQ(audit.Lines()[0].outcome, stopped);
    // One stop for each runner. Had either gone on to B1, it would have waited again and the count
    // would be higher.
    EXPECT_EQ(person.Stops(), 2);
    ASSERT_EQ(holder.Run("ROLLBACK"), "ok");
  }
  // The same runners are used again rather than new ones, which shows that Run can pick up after a
  // stop and that the stopped state is cleared.
  calc.Run();
  EXPECT_TRUE(calc.Done());
  EXPECT_FALSE(calc.Stopped());
  audit.Run();
  EXPECT_TRUE(audit.Done());
  // Two lines, not three: the real outcome of A1 takes the place of the line that reported the
  // stop. The audit holds because the report saved above is the single row counted.
  ASSERT_EQ(audit.Lines().size(), 2u);
  EXPECT_EQ(audit.Lines()[0].outcome, "正确!");
  env_.year = nullptr;
}

TEST_F(ReportCalc, ResultsAreOneUndoStepAndAnUnchangedRunRecordsNone) {
  CQvbbDoc doc = MakeDoc(2, 2);
  // Starts in another part so that the switch to the sub-table made by the write-back can be seen.
  doc.editState = kPartFetch;
  SetPart(doc, "A1", kPartFetch, "3");
  SetPart(doc, "B2", kPartFetch, "get(A1)*2");
  SetPart(doc, "A2", kPartReport, "标题");
  // Taken after the cells are filled in, so undoing must bring back exactly this state and not an
  // empty table.
  const CQvbbData original = doc.report;
  {
    qvbb::CReportCalcRunner run(doc);
    run.Run();
    ASSERT_TRUE(qvbb::ApplyCalculation(doc, run.Values(), run.Formulas()));
  }
  EXPECT_EQ(doc.editState, kPartSubTable);
  EXPECT_EQ(Part(doc, "A1", kPartSubTable), "3.00");
  EXPECT_EQ(Part(doc, "B2", kPartSubTable), "6.00");
  EXPECT_EQ(Part(doc, "A2", kPartReport), "标题");
  ASSERT_EQ(doc.UndoList().size(), 1u);
  EXPECT_EQ(doc.UndoList().back().kind, qvbb::UndoKind::Calculation);
  EXPECT_TRUE(doc.IsModified());
  {
    qvbb::CReportCalcRunner again(doc);
    again.Run();
    // A second run computes 3.00 and 6.00 again. With equal values and formulas the write-back
    // reports false and the undo list stays at one step.
    EXPECT_FALSE(qvbb::ApplyCalculation(doc, again.Values(), again.Formulas()));
  }
  EXPECT_EQ(doc.UndoList().size(), 1u);
  // A wrong-sized array is skipped.
  EXPECT_FALSE(qvbb::ApplyCalculation(doc, {"1"}, {"2"}));
  (void)doc.UndoRedo(true);
  EXPECT_EQ(doc.report.aCell, original.aCell);
}

// The write-back from the run itself (values taken, only the formulas it changed
// compared) leaves the same cells and the same undo step as the one from whole arrays,
// and undoing and redoing it brings back every cell.
TEST_F(ReportCalc, WriteBackFromTheRunEqualsTheOneFromWholeArrays) {
  CQvbbDoc doc = MakeDoc(3, 3);
  SetPart(doc, "A1", kPartFetch, "2");
  SetPart(doc, "B1", kPartFetch, "get(A1)+nofn(1)");
  SetPart(doc, "C1", kPartFetch, "1: get(B1)*10");
  SetPart(doc, "A2", kPartSubTable, "7");
  SetPart(doc, "B3", kPartReport, "标题");
  // A stored formula with a code: the write-back stores it without.
  ASSERT_TRUE(doc.report.SetCellText(2, 2, std::string("\x01") + fontcode::kBold + "get(A2)-1"));
  // Values the run does not write that the write-back still changes: one with a code (it
  // loses it), one beside report text (which takes no sub-table value); and a computed one
  // beside report text.
  ASSERT_TRUE(doc.report.SetCellText(2, 1, std::string("\x01\x01\x01") + fontcode::kBold + "8"));
  // The literal is split because a hex escape takes in every hex digit after it: written in one
  // piece, the 9 would become part of the last separator. The same holds for the split strings
  // below.
  ASSERT_TRUE(doc.report.SetCellText(0, 2, "合计\x01\x01\x01" "9"));
  ASSERT_TRUE(doc.report.SetCellText(1, 1, "小计\x01" "1+1"));
  // Copied before either run, so both ways of writing back start from identical cells and an
  // identical undo list.
  CQvbbDoc whole = doc;
  const CQvbbData original = doc.report;
  // Stops at the unknown function in B1, corrects it and finishes, the same way for both
  // documents. The checks are EXPECT, since a GoogleTest ASSERT returns without a value and cannot
  // stand in a lambda that returns one.
  auto run = [](CQvbbDoc& d) {
    auto made = std::make_unique<qvbb::CReportCalcRunner>(d);
    made->stopAtError = true;
    made->Run();
    EXPECT_EQ(made->CellName(), "B1");
    made->Continue("get(A1)+4");
    EXPECT_TRUE(made->Done());
    return made;
  };
  {
    auto r = run(whole);
    ASSERT_TRUE(qvbb::ApplyCalculation(whole, r->Values(), r->Formulas()));
  }
  {
    auto r = run(doc);
    ASSERT_TRUE(qvbb::ApplyCalculation(doc, *r));
  }
  EXPECT_EQ(Part(doc, "B1", kPartFetch), "get(A1)+4");
  // The parts of a cell are separated by \x01, with report text first, the fetch formula second
  // and the sub-table value fourth. Here the bold code is gone from the formula and 7-1 is stored
  // as 6.00.
  EXPECT_EQ(doc.report.CellText(2, 2), "\x01get(A2)-1\x01\x01" "6.00");
  EXPECT_EQ(doc.report.CellText(2, 1), "\x01\x01\x01" "8");
  EXPECT_EQ(doc.report.CellText(0, 2), "合计\x01\x01\x01");
  // The formula gives 2, but the cell has report text, so no value is stored and the text stays as
  // it was set.
  EXPECT_EQ(doc.report.CellText(1, 1), "小计\x01" "1+1");
  EXPECT_EQ(doc.report.aCell, whole.report.aCell);
  ASSERT_EQ(doc.UndoList().size(), 1u);
  // Comparing whole lists covers the contents of the step as well as its number.
  EXPECT_EQ(doc.UndoList(), whole.UndoList());
  const std::vector<std::string> after = doc.report.aCell;
  (void)doc.UndoRedo(true);
  EXPECT_EQ(doc.report.aCell, original.aCell);
  (void)doc.UndoRedo(false);
  EXPECT_EQ(doc.report.aCell, after);
}

TEST_F(ReportCalc, CommandsAreEnabledByStateSubTableAndStorage) {
  struct Case {
    int editState;
    bool subTable, readOnly, database;
    int number;
    std::string subNumber;
    bool calculate, audit, summarize, settings;
  };
  // Edit state 2 turns off only calculating, and 1 only auditing. Without a sub-table just the
  // settings remain, and read-only blocks everything. A report stored in a database needs both a
  // number above zero and a sub-number for the first three commands, while one in a file needs
  // neither.
  const std::vector<Case> cases = {
      {3, true, false, false, -1, "", true, true, true, true},
      {2, true, false, false, -1, "", false, true, true, true},
      {1, true, false, false, -1, "", true, false, true, true},
      {3, false, false, false, -1, "", false, false, false, true},
      {3, true, true, false, -1, "", false, false, false, false},
      {3, true, false, true, 0, "01", false, false, false, true},
      {3, true, false, true, 5, "", false, false, false, true},
      {3, true, false, true, 5, "01", true, true, true, true},
  };
  for (const Case& c : cases) {
    CQvbbDoc doc = MakeDoc(2, 2);
    doc.editState = c.editState;
    doc.subTable = c.subTable;
    doc.readOnly = c.readOnly;
    doc.storage = c.database ? qvbb::ReportStorage::Database : qvbb::ReportStorage::File;
    doc.number = c.number;
    doc.subNumber = c.subNumber;
    EXPECT_EQ(qvbb::CanCalculate(doc), c.calculate) << c.editState << c.number;
    EXPECT_EQ(qvbb::CanAudit(doc), c.audit) << c.editState << c.number;
    EXPECT_EQ(qvbb::CanSummarize(doc), c.summarize) << c.editState << c.number;
    EXPECT_EQ(qvbb::CanChangeReportSettings(doc), c.settings) << c.editState << c.number;
  }
  // With no cells there is nothing to set up, even in a writable document.
  EXPECT_FALSE(qvbb::CanChangeReportSettings(MakeDoc(0, 0)));
}

TEST_F(ReportCalc, AuditListsOutcomesNotesAndReplacesLines) {
  CQvbbDoc doc = MakeDoc(2, 3);
  SetPart(doc, "A1", kPartSubTable, "10");
  SetPart(doc, "A1", kPartAudit, "0.4");
  SetPart(doc, "B1", kPartAudit, "-1");
  SetPart(doc, "C1", kPartAudit, "\"文字\"");
  SetPart(doc, "A2", kPartAudit, "{合计检查} get(A1)+nofn(1)");
  SetPart(doc, "B2", kPartAudit, "2: 0");
  SetPart(doc, "C2", kPartAudit, "{本行} get(A1)=10");
  qvbb::CReportAuditRunner run(doc);
  run.Run();
  ASSERT_TRUE(run.Done());
  const std::vector<qvbb::AuditLine>& lines = run.Lines();
  // Six formulas give five lines. B2 has label 2 while no formula has label 1, and it gets no
  // line.
  ASSERT_EQ(lines.size(), 5u);
  // Being different from zero is not enough to pass: 0.4 counts as wrong, while -1 counts as
  // right. Text is neither and is reported as a type error.
  EXPECT_EQ(lines[0], (qvbb::AuditLine{"A1", "", "错误!", "0.4"}));
  EXPECT_EQ(lines[1], (qvbb::AuditLine{"B1", "", "正确!", "-1"}));
  EXPECT_EQ(lines[2].outcome.rfind("公式错误：", 0), 0u) << lines[2].outcome;
  EXPECT_NE(lines[2].outcome.find("数据类型不匹配！"), std::string::npos) << lines[2].outcome;
  EXPECT_EQ(lines[3].note, "合计检查");
  // A note in braces is cut off before evaluation and shown in its own field, and a failing
  // formula repeats it in the outcome. The formula field keeps the braces.
  EXPECT_EQ(lines[3].outcome.rfind("公式错误：合计检查", 0), 0u) << lines[3].outcome;
  EXPECT_EQ(lines[4], (qvbb::AuditLine{"C2", "本行", "正确!", "{本行} get(A1)=10"}));
  // The audit never writes values; its formulas come back unchanged: no step.
  EXPECT_FALSE(qvbb::ApplyAudit(doc, run.Formulas()));
  EXPECT_EQ(Part(doc, "A1", kPartSubTable), "10");

  // Auditing a cell again replaces its line.
  doc.report.nSelMode = qvbb::kSelectText;
  doc.report.ptCurrent = {0, 0};
  qvbb::CReportAuditRunner one(doc);
  one.Run();
  one.Run();
  EXPECT_EQ(one.Lines().size(), 1u);
}

TEST_F(ReportCalc, FormulaTestReadsCurrentValuesAndChangesNothing) {
  CQvbbDoc doc = MakeDoc(5, 3);
  SetPart(doc, "A1", kPartSubTable, "2");
  SetPart(doc, "A1", kPartFetch, "100");
  doc.report.ptCurrent = {2, 4};
  const CQvbbData before = doc.report;
  EXPECT_EQ(qvbb::FormulaEditorCaption(doc), "编辑单元格 C5 的公式：");
  // The test reads the stored sub-table value 2, not the fetch formula 100, and returns the plain
  // number 6 without the cell's two decimals.
  EXPECT_EQ(qvbb::TestFormula(doc, "get(A1)*3"), "6");
  EXPECT_EQ(qvbb::TestFormula(doc, "   "), "");
  EXPECT_EQ(qvbb::TestFormula(doc, "get(A1)+nofn(1)"), "nofn(1)：函数名出错！");
  // The formula is evaluated as if it stood in the current cell. Column index 2 is reported as 3,
  // since formulas count from one.
  EXPECT_EQ(qvbb::TestFormula(doc, "col()"), "3");
  EXPECT_TRUE(doc.report.SameReport(before));
  EXPECT_EQ(doc.report.aCell, before.aCell);
  EXPECT_TRUE(doc.UndoList().empty());
}

TEST_F(ReportCalc, CalculatorStartsFromSelectedNumbersAndSendsOneTypingStep) {
  CQvbbDoc doc = MakeDoc(2, 3);
  SetPart(doc, "A1", kPartSubTable, "1");
  SetPart(doc, "B1", kPartSubTable, "2.5");
  SetPart(doc, "C1", kPartSubTable, "x");
  SetPart(doc, "C2", kPartSubTable, "-4");
  doc.report.nSelMode = qvbb::kSelectRange;
  doc.report.ptAnchor = {2, 1};
  doc.report.ptRangeEnd = {0, 0};
  // The range covers A1 to C2 whichever corner is the anchor. Its numbers are joined row by row,
  // skipping the text x and the blank cells, and a negative number keeps its sign after the plus.
  EXPECT_EQ(qvbb::SelectionSumExpression(doc), "1+2.5+-4");
  // Here a plain cell selection means only the current cell B1, unlike in BuildCalcAreas, where it
  // stands for the whole table.
  doc.report.nSelMode = qvbb::kSelectCell;
  doc.report.ptCurrent = {1, 0};
  EXPECT_EQ(qvbb::SelectionSumExpression(doc), "2.5");
  ASSERT_TRUE(qvbb::ApplyCalculatorResult(doc, "3.5"));
  EXPECT_EQ(Part(doc, "B1", kPartSubTable), "3.5");
  ASSERT_EQ(doc.UndoList().size(), 1u);
  EXPECT_EQ(doc.UndoList().back().kind, qvbb::UndoKind::Typing);
  EXPECT_FALSE(qvbb::ApplyCalculatorResult(doc, "3.5"));  // unchanged: no step
  doc.readOnly = true;
  EXPECT_FALSE(qvbb::ApplyCalculatorResult(doc, "9"));
}

TEST_F(ReportCalc, UnchangedVariablesAndPasswordsLeaveNoChangeMark) {
  CQvbbDoc doc = MakeDoc(1, 1);
  doc.report.sReadPsd = "r";
  // Handing back what the report already holds must not count as a change, so the settings counter
  // stays at zero until one password really differs.
  EXPECT_FALSE(qvbb::ApplyVariables(doc, doc.report.varTable));
  EXPECT_FALSE(qvbb::ApplyPasswords(doc, "r", ""));
  EXPECT_EQ(doc.counters[CQvbbDoc::kSettingsCounter], 0);
  EXPECT_TRUE(qvbb::ApplyPasswords(doc, "r", "w"));
  EXPECT_EQ(doc.counters[CQvbbDoc::kSettingsCounter], 1);
  EXPECT_EQ(doc.report.sWritePsd, "w");
}

}  // namespace
