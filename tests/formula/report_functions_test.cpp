/*
 * Runs formulas with the report functions through a real evaluator whose module hook passes each
 * call to a CBbDataType, and compares value, type or error code. The fixture stores a small
 * sub-table in two year files and sets the default variables. Each test first makes one sub-table
 * the default report, because calls without a designation refer to it. Evaluator and contexts are
 * shared by the formulas of a test, so a formula can see the position left by the one before it.
 */
#include <gtest/gtest.h>

#include "fetch_fixture.h"
#include "formula/var_table.h"
#include "report/bb_data.h"
#include "report/bb_data_type.h"

namespace {

using fetchtest::Quoted;

// Report 5 of the year file gets the sub-table "3" (A1 1, B1 x, A2 2, B2 4, row 3
// empty); the year file beside it holds report 5 with its own sub-table "3".
class ReportFunctions : public ::testing::Test {
 protected:
  // The same sub-table number is saved in both files with different content, so reading the wrong
  // file would show in the values.
  void SetUp() override {
    SaveSubTable(files_.year, {"1", "x", "2", "4", "", ""});
    CQvDatabase last;
    last.Open(files_.lastYearPath);
    SaveSubTable(last, {"去年", "", "", "", "", ""});
    // The hook reaches module_ through this, so it is valid only while the fixture lives.
    files_.env.modules = [this](CCaculate& calc, const std::string& name, const std::string& args, std::string& value,
                                int& type) { return module_.EvalFormulaFunction(calc, name, args, value, type); };
    CQvVarTable vars(3, 5);
    qvbb::AddReportDefaultVariables(vars, false);
    calc_.SetVariables(vars);
  }
  static void SaveSubTable(CQvDatabase& db, const std::vector<std::string>& cells) {
    CQvbbData report;
    report.sNa = "收支表";
    // The counts have to be set before FitArrays, which sizes the arrays by them. The cells are
    // then replaced as a whole, so a caller must pass exactly 3 x 2 = 6 texts, row by row: A1, B1,
    // A2, B2, A3, B3.
    report.nRowNum = 3;
    report.nColNum = 2;
    report.FitArrays();
    report.aCell = cells;
    report.sShowName = "三月";
    ASSERT_TRUE(static_cast<bool>(report.SaveToDatabase(5, "3", true, db)));
  }
  // Makes the sub-table `sub` of report 5 the default report, at cell (column, row).
  void UseDefault(const std::string& sub, int column = 0, int row = 0) {
    // The position numbers count from 0 with the column first, so column 1 and row 2 are cell B3,
    // for which col() gives 2 and row() gives 3.
    ASSERT_TRUE(calc_.MutableDefaultContext().Load(Report(sub), &calc_.Cache()));
    calc_.MutableDefaultContext().positionNumbers[0] = column;
    calc_.MutableDefaultContext().positionNumbers[1] = row;
  }
  // An empty sub gives the designation of report 5 itself, without a trailing backslash.
  std::string Report(const std::string& sub) const { return files_.yearPath + "\\5" + (sub.empty() ? "" : "\\" + sub); }

  fetchtest::YearFiles files_;
  CBbDataType module_;
  CCaculateChild calc_;
};

// The type is compared only for values, so cases that expect an error can leave it at its default.
struct Case {
  std::string formula;
  std::string expected;  // the value, or "error <code>"
  int type = kTypeText;
};

// The cases run in order on one evaluator, so state left by one formula carries over to the next
// within a list and between calls.
void Check(CCaculateChild& calc, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    int type = -1;
    const std::string value = fetchtest::Eval(calc, c.formula, &type);
    EXPECT_EQ(value, c.expected) << c.formula;
    // A value that itself begins with "error" would be taken for a failure and its type left
    // unchecked, so the cases must avoid such values.
    if (value.rfind("error", 0) != 0) {
      EXPECT_EQ(type, c.type) << c.formula;
    }
  }
}

// sum ignores the text x, so A1:B2 gives 1+2+4=7, while count includes it and gives 4. A condition
// is evaluated for each cell: of the six cells in A1:B3 the two empty ones match. Areas are
// clipped to the table and may have reversed corners, and a semicolon joins areas or reports:
// A1;B2 gives 1+4=5, and A1 from the same report named twice gives 2.
TEST_F(ReportFunctions, AreasCellsAndConditions) {
  UseDefault("3");
  // get returns exactly one cell, so an area, a list or a cell outside the table gives an error,
  // and its type depends on whether the cell holds a number. char counts columns without a zero
  // digit: 26 is Z, 27 is AA, and 0 or less gives an empty text.
  Check(calc_, {
                   {"sum(A1:B2)", "7.000000", kTypeNumber},
                   {"count(A1:B2)", "4.000000", kTypeNumber},
                   {"count(A1:B3,,len(trim(get(#v)))=0)", "2.000000", kTypeNumber},
                   {"count(A1:B3,,#k)", "2.000000", kTypeNumber},
                   {"sum(B2:ZZ999)", "4.000000", kTypeNumber},
                   {"sum(ZZ999:A1)", "7.000000", kTypeNumber},
                   {"sum(A1;B2)", "5.000000", kTypeNumber},
                   {"sum(A1," + Quoted(Report("3")) + ";" + Quoted(Report("3")) + ")", "2.000000", kTypeNumber},
                   {"sum()", "error -11"},
                   {"sum(A1,,,1)", "error -12"},
                   {"sum(A1,,\"a\")", "error -14"},
                   {"sum(A1:B2,\"" + Report("9") + "\")", "error -202"},
                   {"get(A1)", "1", kTypeNumber},
                   {"get(B1)", "x"},
                   {"get(A1:B2)", "error -200"},
                   {"get(A1,a;b)", "error -203"},
                   {"get(A1,\"a;b\")", "error -202"},
                   {"get(A1;B1)", "error -200"},
                   {"get(C9)", "error -200"},
                   {"get(A1," + Quoted(Report("01")) + ")", "12.5", kTypeNumber},
                   {"get(B1," + Quoted(Report("01")) + ")", "abc"},
                   {"char(1)", "A"},
                   {"char(26)", "Z"},
                   {"char(27)", "AA"},
                   {"char(0)", ""},
                   {"char(-3)", ""},
                   {"char(\"a\")", "error -14"},
                   {"char()", "error -11"},
                   {"page()", "\x14"},
                   {"totalpage()", "\x15"},
                   {"page(1)", "error -12"},
                   {"col(1)", "error -12"},
               });
  // sum and count leave the group cell at the last cell they visited.
  Check(calc_, {{"count(A1:B2)", "4.000000", kTypeNumber}, {"horz()", "2", kTypeNumber}, {"vert()", "2", kTypeNumber}});
}

TEST_F(ReportFunctions, PathsAndCatalogueNames) {
  UseDefault("01", 1, 2);
  const std::string base = files_.yearPath;
  // bbxh picks one part of the designation counted from the report number: 0 gives 5, 1 gives 01,
  // and anything outside is empty. dir removes that many parts from the end, treats a negative
  // count as 0, accepts both kinds of slash and keeps them as written. dirt gives the last part as
  // text and dirn as a number, so 01 becomes 1 and a part that is no number fails.
  Check(calc_, {
                   {"bbxh(0)", "5", kTypeAny},
                   {"bbxh()", "5", kTypeAny},
                   {"bbxh(1)", "01", kTypeAny},
                   {"bbxh(2)", "", kTypeAny},
                   {"bbxh(-1)", "", kTypeAny},
                   {"bbxh(1,2)", "error -12"},
                   {"dir()", Report("01")},
                   {"dir(1)", Report("")},
                   {"dir(-2)", Report("01")},
                   {"dir(0," + Quoted(base + "\\7/02") + ")", base + "\\7/02"},
                   {"dir(1," + Quoted(base + "\\7/02") + ")", base + "\\7"},
                   {"dir(1,2,3)", "error -12"},
                   {"dirt()", "01"},
                   {"dirn()", "1", kTypeNumber},
                   {"dirn(0," + Quoted(base + "\\5\\月") + ")", "error -14"},
                   {"bbna()", "收支表"},
                   {"bbna(" + Quoted(Report("01")) + ")", "一月"},
                   {"bbna(" + Quoted(Report("3")) + ")", "三月"},
                   {"bbna(" + Quoted(Report("9'")) + ")", ""},
                   {"bbna(" + Quoted(files_.qvnPath) + ")", "error -202"},
                   {"bbna(1,2)", "error -12"},
                   {"col()", "2", kTypeNumber},
                   {"row()", "3", kTypeNumber},
               });
}

TEST_F(ReportFunctions, DefaultVariablesOfAReport) {
  UseDefault("3");
  // The expected #d1 keeps the step through ".." as written: the variable builds the path to the
  // same sub-table in the neighbouring file without resolving it.
  Check(calc_, {
                   {"#ymd", "2026年 3月 31日"},
                   {"#ym", "2026年 3月"},
                   {"#jc", "1", kTypeNumber},
                   {"#y2", "7:9"},
                   {"#d1", files_.yearPath + "\\..\\2025.bmd\\5\\3"},
               });
}

TEST_F(ReportFunctions, OtherNamesAndEvaluatorsAreNotAnswered) {
  std::string value;
  int type = 0;
  CCaculate plain;
  // The module answers only a CCaculateChild, and names must match exactly, including case. The
  // result 0 means "not mine", which differs from a failed call.
  EXPECT_EQ(module_.EvalFormulaFunction(plain, "sum", "A1", value, type), 0);
  EXPECT_EQ(module_.EvalFormulaFunction(calc_, "Sum", "A1", value, type), 0);
  EXPECT_EQ(module_.EvalFormulaFunction(calc_, "dirx", "", value, type), 0);
}

}  // namespace
