// The calculation's quick path against the evaluator: every cell's value, result and
// message are the same whichever runs the formula.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "calc_fixture.h"
#include "foundation/code_text.h"
#include "foundation/db/db_files.h"
#include "foundation/db/qv_database.h"
#include "report/bb_data.h"
#include "report/bb_tables.h"
#include "scoped_globals.h"
#include "report/report_calc_commands.h"
#include "report/report_calc_compiler.h"
#include "report/report_calc_programs.h"
#include "report/report_calc_runner.h"
#include "temp_dir.h"

namespace {

using calctest::MakeDoc;
using calctest::SetPart;
using qvbb::kPartFetch;
using qvbb::kPartSubTable;

// Row 1 holds the inputs: plain numbers, trailing zeros, halves, an empty cell, a text, a
// large and a tiny number.
const std::vector<std::string> kInputs = {"12.30", "1.005", "", "abc", "-0.005", "2.675", "123456789.125", "0.0000005"};

struct Seen {
  std::vector<std::string> values;
  std::vector<std::string> cells;  // per evaluated cell: name, result and message
  std::vector<std::string> reports;  // the evaluator's current and parallel reports after the run
};

// What the evaluator holds after a run: its current report and its parallel ones (in use,
// designation, size).
std::vector<std::string> ReportsOf(const CCaculateChild& evaluator) {
  std::vector<std::string> held;
  const auto add = [&held](const CFormulaFileContext& c) {
    held.push_back(c.InUse() ? c.Designation() + " " + std::to_string(c.Rows()) + "x" + std::to_string(c.Columns())
                             : "-");
  };
  add(evaluator.CurrentContext());
  return held;
}

Seen Calculate(const CQvbbDoc& doc, bool quick, bool stopAtError = false) {
  qvbb::CReportCalcRunner run(doc, quick);
  run.stopAtError = stopAtError;
  Seen seen;
  run.onCellDone = [&] { seen.cells.push_back(run.CellName() + "|" + run.Result() + "|" + run.Hint()); };
  run.Run();
  seen.values = run.Values();
  if (!run.Done()) seen.cells.push_back("stopped at " + run.CellName() + " " + run.Formula());
  seen.reports = ReportsOf(run.Evaluator());
  return seen;
}

// A 4 × 8 report with the inputs in row 1 and the formulas from A3 on, row by row.
CQvbbDoc DocWith(const std::vector<std::string>& formulas) {
  CQvbbDoc doc = MakeDoc(4, 8);
  for (int c = 0; c < 8; ++c) SetPart(doc, ColumnIndexToLetters(c) + "1", kPartSubTable, kInputs[c]);
  SetPart(doc, "A2", kPartSubTable, "7");
  SetPart(doc, "B2", kPartSubTable, "-3.5");
  for (std::size_t i = 0; i < formulas.size() && i < 16; ++i)
    SetPart(doc, ColumnIndexToLetters(static_cast<int>(i % 8)) + std::to_string(3 + i / 8), kPartFetch, formulas[i]);
  // Row 3 shows up to eight decimals, so that the six-decimal rounding of every step
  // shows; row 4 keeps the usual two.
  for (std::size_t k = 16; k < 24; ++k) doc.report.aNumFormat[k] = {0, 8};
  return doc;
}

void ExpectSame(const std::vector<std::string>& formulas, const std::string& what) {
  const CQvbbDoc doc = DocWith(formulas);
  for (bool stop : {false, true}) {
    const Seen quick = Calculate(doc, true, stop);
    const Seen reference = Calculate(doc, false, stop);
    ASSERT_EQ(quick.values, reference.values) << what;
    ASSERT_EQ(quick.cells, reference.cells) << what;
    ASSERT_EQ(quick.reports, reference.reports) << what;
  }
}

class ReportCalcQuick : public ::testing::Test {
 protected:
  calctest::ReportEnvironment env_;
};

TEST_F(ReportCalcQuick, FormulasGiveTheEvaluatorsValuesAndMessages) {
  ASSERT_TRUE(qvbb::CReportCalcPrograms::ReportFunctionsAnswer());
  const std::string huge = "999999999999999";
  std::string overflow = huge;
  for (int i = 0; i < 22; ++i) overflow += "*" + huge;
  const std::vector<std::string> formulas = {
      // the three kinds of the bench, and their neighbours
      "round(get(A1)*1.17+get(B1)-get(C1)/4,2)", "sum(A1:H1)", "sum(A1:C2)", "get(A3)+get(A1)-1",
      "sum(H2:A1)", "sum(A1:ZZ999)", "sum(A4:B4)", "sum(G1)",
      // rounding: halves, trailing zeros, more than six decimals, one and three arguments
      "round(2.675,2)", "round(1.005,2)", "round(-2.5)", "round(get(G1),2,4)", "round(1.23456789,8)",
      "round(get(E1),2)", "round(get(H1),6)", "round(1/3,0,3)", "round(get(A1),-1)",
      // operations, signs, brackets, literals and blanks
      "1/3", "2/3*3", "1/3*3", "0.1+0.2", "1/7*7/3*3", "round(1/3*3,8)", "sum(A1:H1)/3*3", "100/7", "get(G1)*1", "-get(A1)", "+get(B1)", "2*-3", "-(1+2)*3", ".5+1", "007*2",
      " 1 + 2 * 3 - 4 / 5 ", "\t(get(A2)+get(B2))\t", "get(A1)*1.17\n+1", "5", "1.50", ".",
      // labels: later passes read earlier results
      "3: get(A3)*2", "1:get(A1)", "2:sum(A3:H3)",
      // what the evaluator answers with a text or a message
      "get(D1)+1", "get(C1)", "get(D1)", "-get(D1)", "get(A1)/get(C1)", "get(A1)/0.00000001", overflow, "--1",
      "round(1,2,3,4)", "round()", "round(,2)", "get(A1", "get(a1)", "get(A0)", "get(Z1)", "get(A1)+", "(1+2",
      "1+2)", "get(A1) get(B1)", "sum(A1;B1)", "sum(A1:B1,,1)", "get(A1,\"一月\")", "nofn(1)", "#x+1",
      "\"文字\"+1", "1.2.3+1", "1e5*2", "{备注}1/0", "1/0 // 注释", "/*x*/get(A1)", "vert()+horz()", "get(A1)%3",
      "get(A1)^2", "get(A1)>1", "!get(A1)", "[1+2]*3", "get (A1)", "GET(A1)", "4:", "1,5",
  };
  // Each formula alone in A3, with B3 reading its result and C3 the group cell sum() left.
  for (const std::string& f : formulas) ExpectSame({f, "get(A3)*2", "vert()+horz()*100"}, f);
  // All of them in turn on one report, reading each other.
  for (std::size_t i = 0; i + 16 <= formulas.size(); i += 16)
    ExpectSame(std::vector<std::string>(formulas.begin() + static_cast<std::ptrdiff_t>(i),
                                        formulas.begin() + static_cast<std::ptrdiff_t>(i + 16)),
               "block " + std::to_string(i));
  // Formulas of one shape with other rows (a program is reused for them), rows that no
  // reference may hold, and a "#" where a row goes.
  ExpectSame({"get(A1)*2+sum(B1)", "get(A2)*2+sum(B2)", "get(A0)*2+sum(B2)", "get(A1000)*2+sum(B1)",
              "get(A0001)*2+sum(B1)", "get(A01)*2+sum(B02)", "sum(A1:B2)-get(H1)", "sum(A2:B1)-get(H4)",
              "sum(A9:B1)-get(H1)", "#get(A1)*2+sum(B1)", "get(A#)*2+sum(B1)", "sum(A1:B1)/3", "sum(A3:B3)/3",
              "sum(A4:B4)/3", "1:get(A3)+get(B4)", "1:get(A4)+get(B3)"},
             "one shape, other rows");
  // Formulas of one shape with other columns and rows; references no cell may have
  // (three letters, four digits, row 0) and such next to one, which are no references.
  ExpectSame({"get(A1)*2+sum(B1)", "get(C2)*2+sum(H1)", "get(H2)*2+sum(A1)", "get(AA1)*2+sum(B1)",
              "sum(A1:B2)-get(H1)", "sum(C2:H1)-get(A2)", "sum(H2:C1)-get(B1)", "sum(A1:ZZ2)-get(A1)",
              "get(ABC1)*2+sum(B1)", "get(A1000)*2+sum(C1)", "get(A0)*2+sum(C1)", "get(A1B)*2+sum(C1)",
              "1:get(A3)+get(B4)", "1:get(C4)+get(H3)", "get(A1)-get(B1)", "get(B2)-get(A2)"},
             "one shape, other columns");
  // The same down columns (row 3 over row 4): a shape met in the column, another that
  // starts alike, rows no reference may hold, a "#".
  ExpectSame({"get(A1)*2+sum(B1)", "get(A1)*2", "get(A1)*2+1", "sum(A1:B2)", "get(A1)*2", "get(B1)+1",
              "get(C1)*3", "get(A1)-get(B1)", "get(A2)*2+sum(B2)", "get(A1)*2+1", "get(A1)*2", "sum(A1:B0)",
              "get(A1000)*2", "get(B12)+1", "get(C1#)*3", "get(A1)-get(B1)-get(C1)"},
             "shapes down a column");
}

// Formulas put together from pieces at random, as a person might type them.
TEST_F(ReportCalcQuick, RandomFormulasGiveTheEvaluatorsValuesAndMessages) {
  const std::vector<std::string> pieces = {
      "get(A1)", "get(B1)", "get(C1)", "get(D1)", "get(E1)", "get(F1)", "get(A3)", "get(B3)", "get(H4)",
      "sum(A1:H1)", "sum(A1:B2)", "sum(C3:A3)", "round(", ",", ")", "(", "+", "-", "*", "/", "1.17", "0",
      "2", ".5", " ", "1:", "007", "4", "0.0000005", "3.", "99999"};
  std::mt19937 random(76);
  std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
  std::uniform_int_distribution<int> length(1, 12);
  for (int round = 0; round < 300; ++round) {
    std::vector<std::string> formulas;
    for (int f = 0; f < 16; ++f) {
      std::string text;
      for (int n = length(random); n > 0; --n) text += pieces[piece(random)];
      formulas.push_back(text);
    }
    std::string what;
    for (const std::string& f : formulas) what += f + " ; ";
    ExpectSame(formulas, what);
  }
}

// A formula of every form the quick path compiles, made from a seed: literals, cells of
// this report and of another one (a report file, a missing file, this report by its own
// name), sums, round, abs, iif, the operations, comparisons and logic, signs, brackets,
// blanks and labels; now and then something the evaluator refuses or that fails while
// running (a text cell, a cell outside the report, a division by zero).
class FormulaMaker {
 public:
  FormulaMaker(unsigned seed, std::string otherReport) : random_(seed), other_(std::move(otherReport)) {}

  std::string Formula() {
    std::string text = Below(8) == 0 ? std::to_string(Below(3)) + ":" : std::string();
    return text + Expression(0);
  }

 private:
  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  template <std::size_t N>
  std::string Pick(const std::array<const char*, N>& from) {
    return from[static_cast<std::size_t>(Below(static_cast<int>(N)))];
  }
  std::string Blank() { return Below(6) == 0 ? " " : ""; }

  std::string Cell() {
    static constexpr std::array<const char*, 14> kCells = {"A1", "B1", "C1", "D1", "E1", "F1", "G1",
                                                           "H1", "A2", "B2", "A3", "B3", "H4", "A9"};
    return Pick(kCells);
  }

  std::string Primary(int depth) {
    static constexpr std::array<const char*, 10> kNumbers = {"0",   "1",   "2.5",       ".5", "1.17",
                                                             "100", "3.", "0.0000005", "007", "99999"};
    static constexpr std::array<const char*, 5> kAreas = {"A1:H1", "A1:B2", "C3:A3", "G1", "B2:H4"};
    const int kind = depth > 3 ? Below(4) : Below(12);
    switch (kind) {
      case 0: return Pick(kNumbers);
      case 1: return "get(" + Cell() + ")";
      case 2: return "sum(" + Pick(kAreas) + ")";
      case 3: {
        static const std::array<std::string, 4> kReports = {"\"" + other_ + "\"", " \" " + other_ + "\" ",
                                                            "\"一月\"", "\"" + other_ + ".missing.QVN\""};
        return "get(" + Cell() + "," + kReports[static_cast<std::size_t>(Below(4))] + ")";
      }
      case 4: return "(" + Expression(depth + 1) + ")";
      case 5: return std::string(Below(2) ? "-" : Below(2) ? "!" : "+") + Primary(depth + 1);
      case 6: return "abs(" + Expression(depth + 1) + ")";
      case 7:
        return "iif(" + Expression(depth + 1) + "," + Blank() + Expression(depth + 1) + "," + Expression(depth + 1) +
               ")";
      case 8: {
        std::string args = Expression(depth + 1);
        for (int n = Below(3); n > 0; --n) args += "," + Pick(kNumbers);
        return "round(" + args + ")";
      }
      default: return Pick(kNumbers);
    }
  }

  std::string Expression(int depth) {
    static constexpr std::array<const char*, 14> kOperators = {"+",  "-", "*",  "/",  "=",  "!=", "<",
                                                               ">",  "<=", ">=", "&&", "||", "*", "+"};
    std::string text = Primary(depth);
    for (int n = depth > 3 ? 0 : Below(3); n > 0; --n) text += Blank() + Pick(kOperators) + Blank() + Primary(depth);
    return text;
  }

  std::mt19937 random_;
  std::string other_;
};

TEST_F(ReportCalcQuick, GeneratedFormulasOfEveryCompiledFormGiveTheEvaluatorsValuesAndMessages) {
  TempDir dir;
  CQvbbData other;
  other.sNa = "另表";
  other.nRowNum = 3;
  other.nColNum = 8;
  other.FitArrays();
  const std::vector<std::string> texts = {"5.5", "文字", "", "1.005", "-2.50", "\x01" "7", "12345678.9", "3"};
  for (int c = 0; c < 8; ++c) other.SetCellPartText(c, 0, 0, texts[static_cast<std::size_t>(c)]);
  other.SetCellPartText(0, 1, 0, "8");
  other.SetCellPartText(1, 1, 0, "\x1b" "G12.5");  // a format code in front of a number
  other.SetCellPartText(2, 1, 0, "4\x1b" "P9\x1c");
  const std::string path = dir.File("other.QVN");
  ASSERT_TRUE(other.WriteFile(path));
  // The same report in a folder named as a cell: no reference of a formula.
  std::filesystem::create_directory(dir.Path() / "B2");
  const std::string inB2 = (dir.Path() / "B2" / "other.QVN").string();
  ASSERT_TRUE(other.WriteFile(inB2));
  const std::string inB3 = (dir.Path() / "B3" / "other.QVN").string();
  ExpectSame({"get(A1,\"" + inB2 + "\")*2", "get(B1,\"" + inB2 + "\")*2", "get(A1,\"" + inB3 + "\")*2",
              "get(A2,\"" + inB2 + "\")-get(A1)", "get(C2,\"" + inB2 + "\")-get(B1)", "get(A2,\"" + inB3 + "\")-get(A1)"},
             "designations holding what looks like a reference");
  // A report located inside a function's argument is located by an evaluator of its own:
  // the evaluator's current report stays, which an empty designation names next (no
  // report in use yet: the cell lies outside it). At the top, get() and sum() leave their
  // report the current one.
  CQvbbData subTable;
  subTable.nRowNum = 2;
  subTable.nColNum = 2;
  subTable.aCell = {"5", "6", "7", "8"};
  const std::string sub = dir.File("other.BSJ");
  ASSERT_TRUE(subTable.WriteFile(sub));
  for (const std::string& f : std::vector<std::string>{
           "iif(1,get(B1,\"" + sub + "\"),0)", "round(get(B1,\"" + sub + "\"),2)+get(A1)", "iif(1,get(A1),0)",
           "abs(sum(A1:B1))", "get(B1,\"" + sub + "\")", "get(A1)", "sum(A1:B1)",
           "get(A1)+iif(1,get(B1,\"" + sub + "\"),0)", "get(B1,\"" + sub + "\")+iif(1,get(A1),0)"})
    ExpectSame({f, "get(A1,\"\")", "get(A2,\"" + sub + "\")"}, f + " before a get of \"\"");
  // sum() in a function's argument leaves the group cell alone; at the top it moves it.
  for (const std::string& f : std::vector<std::string>{"round(sum(A1:B2),2)", "abs(sum(A1:B2))", "iif(1,sum(A1:B2),0)", "(sum(A1:B2))",
                              "sum(A1:B2)+round(sum(A1),2)", "iif(0,get(A1)/0,get(A1,\"" + path + "\"))",
                              "get(B1,\"" + path + "\")", "get(H3,\"" + path + "\")", "iif(,1,2)", "abs()",
                              "iif(1,2)", "abs(1,2)", "1<>2", "1==1", "1&2", "!=1", "get(A1)<=get(B1)||!get(C1)"})
    ExpectSame({f, "get(A3)*2", "vert()+horz()*100"}, f);
  FormulaMaker maker(88, path);
  for (int round = 0; round < 150; ++round) {
    std::vector<std::string> formulas;
    for (int f = 0; f < 16; ++f) formulas.push_back(maker.Formula());
    formulas[15] = "vert()+horz()*100";
    std::string what;
    for (const std::string& f : formulas) what += f + " ; ";
    ExpectSame(formulas, what);
  }
}

// Formulas that each get a cell of another report and one of their own, over more reports
// than the evaluator keeps beside its current one, with formulas the evaluator runs itself
// between them: get() of an empty designation (the current report, which tells where the
// run left it), a report in a function's argument, a missing report, a text cell.
TEST_F(ReportCalcQuick, FormulasTurningBetweenManyReportsAndTheirOwnGiveTheEvaluatorsValuesAndMessages) {
  TempDir dir;
  std::vector<std::string> reports;
  for (int k = 0; k < 7; ++k) {
    CQvbbData other;
    other.sNa = "另表" + std::to_string(k);
    other.nRowNum = 2;
    other.nColNum = 4;
    other.FitArrays();
    for (int c = 0; c < 4; ++c) {
      other.SetCellPartText(c, 0, 0, std::to_string(k * 10 + c) + ".25");
      other.SetCellPartText(c, 1, 0, k == 3 && c == 1 ? "文字" : std::to_string(k - c) + ".5");
    }
    reports.push_back(dir.File(k % 2 ? "o" + std::to_string(k) + ".QVN" : "o" + std::to_string(k) + ".BSJ"));
    ASSERT_TRUE(other.WriteFile(reports.back()));
  }
  reports.push_back(dir.File("missing.QVN"));
  std::mt19937 random(20261219);
  const auto below = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  const std::vector<std::string> own = {"A1", "B1", "E1", "A2", "B2", "A3", "C3", "H3", "D1"};
  const auto other = [&] {
    return "get(" + std::string(1, static_cast<char>('A' + below(4))) + std::to_string(1 + below(2)) + ",\"" +
           reports[below(reports.size())] + "\")";
  };
  for (int round = 0; round < 120; ++round) {
    std::vector<std::string> formulas;
    for (int f = 0; f < 16; ++f) {
      switch (below(8)) {
        case 0: formulas.push_back("get(A1,\"\")"); break;
        case 1: formulas.push_back("iif(1," + other() + ",0)+get(" + own[below(own.size())] + ")"); break;
        case 2: formulas.push_back("sum(A1:B2)-" + other()); break;
        default: formulas.push_back(other() + "+get(" + own[below(own.size())] + ")"); break;
      }
    }
    std::string what;
    for (const std::string& f : formulas) what += f + " ; ";
    ExpectSame(formulas, what);
  }
}

// Reports of the year file named relatively (a sub-table beside the one calculated) are
// read for the report as it is between two calculations: saved again, their new figures;
// the report calculated renumbered, the sub-tables beside it under its new number.
TEST_F(ReportCalcQuick, YearFileReportsNamedRelativelyAreReadAfreshForTheReportAsItIsNow) {
  ScopedDbPasswords passwords(DbPasswordList{"calc-pw", "", ""});
  TempDir dir;
  CQvDatabase year;
  ASSERT_TRUE(CreateDatabase(&year, dir.File("2026.bmd")));
  year.Execute("CREATE TABLE QVVAR(nSoft Long,nNo Long,SVAR CHAR(10),SEXP CHAR(200),SNOTE CHAR(60),NTYPE LONG)");
  qvbb::CreateReportTables(year);
  const auto save = [&year](int number, const std::string& subNo, const std::string& a1) {
    CQvbbData sub;
    sub.nRowNum = 1;
    sub.nColNum = 2;
    sub.FitArrays();
    sub.aCell = {a1, "1"};
    const qvbb::Result saved = sub.SaveToDatabase(number, subNo, true, year);
    ASSERT_TRUE(saved.ok) << saved.message;
  };
  save(1, "02", "5");
  save(2, "02", "7");
  env_.year = &year;
  CQvbbDoc doc = MakeDoc(2, 4);
  doc.hooks.database = [&year] { return &year; };
  doc.storage = qvbb::ReportStorage::Database;
  doc.number = 1;
  doc.subNumber = "01";
  SetPart(doc, "A1", kPartSubTable, "100");
  // Each formula turns from the sub-table beside to this one and back.
  SetPart(doc, "A2", kPartFetch, "get(A1,\"02\")+get(A1)");
  SetPart(doc, "B2", kPartFetch, "get(B1,\"02\")+get(A2)");
  SetPart(doc, "C2", kPartFetch, "get(A1,\"02\")*2+get(B2)");
  SetPart(doc, "D2", kPartFetch, "get(A1,\"\")");
  const auto calculate = [&doc](bool quick) {
    qvbb::CReportCalcRunner run(doc, quick);
    Seen seen;
    run.onCellDone = [&] { seen.cells.push_back(run.CellName() + "|" + run.Result() + "|" + run.Hint()); };
    run.Run();
    EXPECT_TRUE(run.Done());
    seen.values = run.Values();
    seen.reports = ReportsOf(run.Evaluator());
    if (quick) (void)qvbb::ApplyCalculation(doc, run);
    return seen;
  };
  const auto expect = [&](const std::string& a2, const std::string& b2, const std::string& c2) {
    const Seen reference = calculate(false);
    const Seen quick = calculate(true);
    EXPECT_EQ(quick.values, reference.values);
    EXPECT_EQ(quick.cells, reference.cells);
    EXPECT_EQ(quick.reports, reference.reports);
    EXPECT_EQ(calctest::Part(doc, "A2", kPartSubTable), a2);
    EXPECT_EQ(calctest::Part(doc, "B2", kPartSubTable), b2);
    EXPECT_EQ(calctest::Part(doc, "C2", kPartSubTable), c2);
  };
  expect("105.00", "106.00", "116.00");
  save(1, "02", "6");
  expect("106.00", "107.00", "119.00");
  doc.number = 2;
  expect("107.00", "108.00", "122.00");
  env_.year = nullptr;
}

// Sums and differences kept in whole millionths, and round() of them, against the
// evaluator: halves of every decimal (of both signs, just beside them too), numbers near
// 1e9 where the sums leave the millionths, results computed earlier in the run, chains of
// + and - under round(), abs(), signs and comparisons.
TEST_F(ReportCalcQuick, SumsInMillionthsAndTheirRoundingGiveTheEvaluatorsValues) {
  const std::vector<std::string> inputs = {"0.125", "-2.675", "1.005", "999999999.995", "-999999999.999999",
                                           "123456.5", "0.0000005", "-0.5"};
  const std::vector<std::string> cells = {"A1", "B1", "C1", "D1", "E1", "F1", "G1", "H1", "A2", "B2", "A3", "B3"};
  const std::vector<std::string> constants = {"0.005", "1.17", "4", "0.0000015", "500000000", ".5", "2.0000005"};
  std::mt19937 random(20261216);
  auto below = [&](std::size_t n) { return static_cast<std::size_t>(std::uniform_int_distribution<int>(0, static_cast<int>(n) - 1)(random)); };
  auto operand = [&]() -> std::string {
    switch (below(6)) {
      case 0: return constants[below(constants.size())];
      case 1: return "-get(" + cells[below(cells.size())] + ")";
      case 2: return "abs(get(" + cells[below(cells.size())] + "))";
      default: return "get(" + cells[below(cells.size())] + ")";
    }
  };
  auto chain = [&]() {
    std::string text = operand();
    for (std::size_t n = below(4); n > 0; --n) text += std::string(below(2) ? "+" : "-") + operand();
    return text;
  };
  for (int round = 0; round < 120; ++round) {
    CQvbbDoc doc = MakeDoc(4, 8);
    for (int c = 0; c < 8; ++c) SetPart(doc, ColumnIndexToLetters(c) + "1", kPartSubTable, inputs[static_cast<std::size_t>(c)]);
    SetPart(doc, "A2", kPartSubTable, "7.1250");  // zeros after the last decimal
    SetPart(doc, "B2", kPartSubTable, round % 2 ? "-3.50" : "100.");
    std::string what;
    for (int f = 0; f < 16; ++f) {
      std::string text;
      switch (below(5)) {
        case 0: text = chain(); break;
        case 1: text = "round(" + chain() + "," + std::to_string(below(8)) + ")"; break;
        case 2: text = "round(" + chain() + "," + std::to_string(below(3)) + "," + std::to_string(below(7)) + ")+" + operand(); break;
        case 3: text = "iif(" + chain() + ">" + operand() + "," + chain() + ",-(" + chain() + "))"; break;
        default: text = "round(" + chain() + ")-" + chain(); break;
      }
      SetPart(doc, ColumnIndexToLetters(f % 8) + std::to_string(3 + f / 8), kPartFetch, text);
      what += text + " ; ";
    }
    for (std::size_t k = 16; k < 24; ++k) doc.report.aNumFormat[k] = {0, 8};
    const Seen quick = Calculate(doc, true);
    const Seen reference = Calculate(doc, false);
    ASSERT_EQ(quick.values, reference.values) << what;
    ASSERT_EQ(quick.cells, reference.cells) << what;
    ASSERT_EQ(quick.reports, reference.reports) << what;
  }
}

// The programs stay with the report between calculations; a cell whose formula text
// changed is compiled again, the others are not.
TEST_F(ReportCalcQuick, ProgramsAreKeptWithTheReportAndCompiledAgainWhenTheTextChanges) {
  CQvbbDoc doc = DocWith({"get(A1)*2", "sum(A1:B2)", "iif(get(A2)>1,get(B2),0)", "abs(get(B2))"});
  const auto runOnce = [&doc] {
    qvbb::CReportCalcRunner run(doc);
    run.Run();
    EXPECT_TRUE(run.Done());
    (void)qvbb::ApplyCalculation(doc, run);
  };
  runOnce();
  const std::size_t compiled = doc.calcPrograms->Compilations();
  EXPECT_EQ(compiled, 4u);
  EXPECT_EQ(calctest::Part(doc, "C3", kPartSubTable), "-3.5");  // row 3 shows up to eight decimals
  runOnce();
  EXPECT_EQ(doc.calcPrograms->Compilations(), compiled);
  // An edit, and two formulas that change places (as when cells move).
  SetPart(doc, "C3", kPartFetch, "iif(get(A2)<1,get(B2),5)");
  SetPart(doc, "A3", kPartFetch, "abs(get(B2))");
  SetPart(doc, "D3", kPartFetch, "get(A1)*2");
  runOnce();
  EXPECT_EQ(doc.calcPrograms->Compilations(), compiled + 3);
  EXPECT_EQ(calctest::Part(doc, "A3", kPartSubTable), "3.5");
  EXPECT_EQ(calctest::Part(doc, "C3", kPartSubTable), "5");
  EXPECT_EQ(calctest::Part(doc, "D3", kPartSubTable), "24.6");
}

// The shape of a formula: references written "#" and read, anything that only looks like
// one kept as it is.
TEST(ReportCalcShape, ReferencesAreTheShapesPlacesAndNothingElse) {
  using qvbb::calc::CellRef;
  struct Case {
    const char* text;
    const char* key;
    std::vector<CellRef> refs;
  } cases[] = {
      {"get(A7)*2", "get(#)*2", {{0, 6}}},
      {"sum(AB12:C3)+get(ZZ999)", "sum(#:#)+get(#)", {{27, 11}, {2, 2}, {701, 998}}},
      {"get(A01)", "get(#)", {{0, 0}}},
      {"get(ABC1)+get(A1000)+get(A0)+get(A)", "get(ABC1)+get(A1000)+get(A0)+get(A)", {}},
      {"get(B2,\"/d/X9/一月.QVN\")+get(C3)", "get(#,\"/d/X9/一月.QVN\")+get(#)", {{1, 1}, {2, 2}}},
      {"get(A1)+\"B2", "get(#)+\"B2", {{0, 0}}},
      // Bytes of other characters that look like capitals, quotes or "#" in their low bits.
      {"round(get(A1)*1.17+\xc1\xa2\xa3\xda\xdb\xc1\xe4\xb8\x80xyz+get(ZZ999),2)",
       "round(get(#)*1.17+\xc1\xa2\xa3\xda\xdb\xc1\xe4\xb8\x80xyz+get(#),2)", {{0, 0}, {701, 998}}},
      {"3:iif(get(A1)>1,abs(get(B1)),2)", "3:iif(get(#)>1,abs(get(#)),2)", {{0, 0}, {1, 0}}},
  };
  std::string key;
  std::vector<CellRef> refs;
  std::uint64_t hash = 0;
  for (const Case& c : cases) {
    ASSERT_TRUE(qvbb::calc::ShapeOf(c.text, key, refs, hash)) << c.text;
    EXPECT_EQ(key, c.key) << c.text;
    EXPECT_EQ(refs, c.refs) << c.text;
  }
  EXPECT_FALSE(qvbb::calc::ShapeOf("get(A1)+#x", key, refs, hash));
  EXPECT_FALSE(qvbb::calc::ShapeOf("get(A1,\"/d/#/x.QVN\")", key, refs, hash));
}

// The shape read a byte at a time, as the rule says: the scan that looks at eight bytes a
// step must find the same, wherever in a word the capitals, quotes and "#" fall and
// whatever bytes of other characters lie beside them.
TEST(ReportCalcShape, TextsAtRandomGiveTheShapeReadByteByByte) {
  using qvbb::calc::CellRef;
  const auto byBytes = [](const std::string& text, std::string& key, std::vector<CellRef>& refs) {
    key.clear();
    refs.clear();
    std::size_t i = 0;
    while (i < text.size()) {
      const char c = text[i];
      if (c == '#') return false;
      if (c == '"') {
        const std::size_t close = text.find('"', i + 1);
        const std::size_t end = close == std::string::npos ? text.size() : close + 1;
        if (text.substr(i, end - i).find('#') != std::string::npos) return false;
        key += text.substr(i, end - i);
        i = end;
      } else if (c >= 'A' && c <= 'Z') {
        std::size_t digits = i;
        while (digits < text.size() && text[digits] >= 'A' && text[digits] <= 'Z') ++digits;
        std::size_t end = digits;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
        const std::string letters = text.substr(i, digits - i);
        const std::string number = text.substr(digits, end - digits);
        if (letters.size() <= 2 && !number.empty() && number.size() <= 3 && std::stoi(number) >= 1) {
          refs.push_back({static_cast<std::uint16_t>(ColumnLettersToIndex(letters)),
                          static_cast<std::uint16_t>(std::stoi(number) - 1)});
          key += '#';
        } else {
          key += text.substr(i, end - i);
        }
        i = end;
      } else {
        key += c;
        ++i;
      }
    }
    return true;
  };
  // Capitals at both ends of their range and beside it, quotes, "#", digits, and bytes
  // whose low seven bits are one of those.
  const std::string alphabet = "AZ@[\"#!$019(),:ax \xc1\xda\xa2\xa3\xe4\xb8\x80\xff";
  std::mt19937 random(20261218);
  std::string key, expectedKey;
  std::vector<CellRef> refs, expectedRefs;
  std::uint64_t hash = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string text(std::uniform_int_distribution<std::size_t>(0, 40)(random), ' ');
    for (char& c : text) c = alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(random)];
    const bool expected = byBytes(text, expectedKey, expectedRefs);
    ASSERT_EQ(qvbb::calc::ShapeOf(text, key, refs, hash), expected) << text;
    if (!expected) continue;
    ASSERT_EQ(key, expectedKey) << text;
    ASSERT_EQ(refs, expectedRefs) << text;
  }
}

// A report whose every cell holds a text of its own, of a few shapes, compiles one program
// per shape and gives the evaluator's values and messages.
TEST_F(ReportCalcQuick, FormulasThatDifferOnlyInTheirReferencesShareOneProgram) {
  constexpr int kRows = 40;
  constexpr int kColumns = 12;
  CQvbbDoc doc = MakeDoc(kRows, kColumns);
  std::mt19937 random(20261217);
  const auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  // References anywhere, now and then beyond the report (handed back to the evaluator).
  const auto ref = [&] {
    return ColumnIndexToLetters(below(8) == 0 ? kColumns + below(3) : below(kColumns)) +
           std::to_string(below(12) == 0 ? kRows + 1 : 1 + below(kRows));
  };
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < 4; ++c)
      SetPart(doc, ColumnIndexToLetters(c) + std::to_string(r + 1), kPartSubTable, std::to_string(r * 7 % 23) + ".25");
  std::size_t formulas = 0;
  for (int r = 0; r < kRows; ++r)
    for (int c = 4; c < kColumns; ++c) {
      std::string text;
      switch (below(3)) {
        case 0: text = "round(get(" + ref() + ")*1.17+get(" + ref() + ")-get(" + ref() + ")/4,2)"; break;
        case 1: text = "sum(" + ref() + ":" + ref() + ")+get(" + ref() + ")"; break;
        default: text = "iif(get(" + ref() + ")>get(" + ref() + "),abs(get(" + ref() + ")),1)"; break;
      }
      SetPart(doc, ColumnIndexToLetters(c) + std::to_string(r + 1), kPartFetch, text);
      ++formulas;
    }
  const Seen quick = Calculate(doc, true);
  const Seen reference = Calculate(doc, false);
  EXPECT_EQ(quick.values, reference.values);
  EXPECT_EQ(quick.cells, reference.cells);
  EXPECT_EQ(doc.calcPrograms->Compilations(), formulas);
  EXPECT_EQ(doc.calcPrograms->ProgramsCompiled(), 3u);
}

// Two calculations of one report at once (one paused at a faulty formula, another run
// meanwhile) each give what a calculation alone gives.
TEST_F(ReportCalcQuick, TwoCalculationsOfOneReportAtOnceEachGiveTheirOwnValues) {
  CQvbbDoc doc = DocWith({"get(A1)*2", "sum(A1:B2)", "get(A1)/0", "get(B3)+get(A3)", "get(D3)*3", "abs(get(E3))",
                          "iif(get(F3)>1,get(B2),0)", "get(G3)-1"});
  qvbb::CReportCalcRunner paused(doc);
  paused.stopAtError = true;
  paused.Run();
  ASSERT_EQ(paused.CellName(), "C3");
  const Seen other = Calculate(doc, true);
  const Seen reference = Calculate(doc, false);
  EXPECT_EQ(other.values, reference.values);
  paused.Continue("get(A2)/2");
  ASSERT_TRUE(paused.Done());
  qvbb::CReportCalcRunner corrected(doc, false);
  corrected.stopAtError = true;
  corrected.Run();
  corrected.Continue("get(A2)/2");
  EXPECT_EQ(paused.Values(), corrected.Values());
  EXPECT_EQ(paused.Values()[18], "3.5");
}

// A module earlier in the chain that answers get() itself keeps answering it: the quick
// path stands aside.
TEST(ReportCalcQuickProbe, AModuleThatAnswersGetItselfKeepsAnsweringIt) {
  class Shadowing : public calctest::ReportEnvironment {
   public:
    int CallModuleFunction(CCaculate& evaluator, const std::string& name, const std::string& args,
                           std::string& value, int& type) override {
      if (name == "get") {
        value = "7";
        type = kTypeNumber;
        return 1;
      }
      return ReportEnvironment::CallModuleFunction(evaluator, name, args, value, type);
    }
  } env;
  EXPECT_FALSE(qvbb::CReportCalcPrograms::ReportFunctionsAnswer());
  CQvbbDoc doc = DocWith({"get(A1)+1"});
  qvbb::CReportCalcRunner run(doc);
  run.Run();
  EXPECT_EQ(run.Values()[16], "8");
}

// Another report's cells are kept with the document between calculations while its file
// is unchanged, and read again once it changed.
TEST(ReportCalcQuickOther, AnotherReportIsReadAgainOnlyWhenItsFileChanged) {
  class Counting : public calctest::ReportEnvironment {
   public:
    Counting() { counted.reads = &reads; }
    formula::ReportSource* Reports() override { return &counted; }
    struct Source : CReportFormulaSource {
      bool LoadFile(const std::string& path, formula::ReportCells& out, std::string& message) override {
        ++*reads;
        return CReportFormulaSource::LoadFile(path, out, message);
      }
      int* reads = nullptr;
    } counted;
    int reads = 0;
  } env;
  TempDir dir;
  const std::string path = dir.File("other.QVN");
  // The file as written `age` ago.
  const auto write = [&](const std::string& a1, std::chrono::seconds age) {
    CQvbbData other;
    other.sNa = "另表";
    other.nRowNum = 2;
    other.nColNum = 2;
    other.FitArrays();
    other.SetCellPartText(0, 0, 0, a1);
    other.SetCellPartText(1, 0, 0, "1.25");
    ASSERT_TRUE(other.WriteFile(path));
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - age);
  };
  write("5.5", std::chrono::hours(1));
  CQvbbDoc doc = DocWith({"get(A1,\"" + path + "\")*2", "get(B1,\"" + path + "\")+get(A3)", "vert()"});
  const auto calculate = [&doc] {
    qvbb::CReportCalcRunner run(doc);
    run.Run();
    EXPECT_TRUE(run.Done());
    (void)qvbb::ApplyCalculation(doc, run);
    return calctest::Part(doc, "A3", kPartSubTable) + " " + calctest::Part(doc, "B3", kPartSubTable);
  };
  EXPECT_EQ(calculate(), "11 12.25");
  EXPECT_EQ(env.reads, 1);
  EXPECT_EQ(calculate(), "11 12.25");
  EXPECT_EQ(env.reads, 1);
  // Written again, its time set back as before: another file, changed just now.
  write("6.5", std::chrono::hours(1));
  EXPECT_EQ(calculate(), "13 14.25");
  EXPECT_EQ(env.reads, 2);
  // A file read the moment it was written is read again by the next calculation.
  write("7.5", std::chrono::seconds(0));
  EXPECT_EQ(calculate(), "15 16.25");
  EXPECT_EQ(calculate(), "15 16.25");
  EXPECT_EQ(env.reads, 4);
  // Gone: the evaluator's message, as without anything kept.
  std::filesystem::remove(path);
  qvbb::CReportCalcRunner quick(doc);
  quick.Run();
  qvbb::CReportCalcRunner plain(doc, false);
  plain.Run();
  EXPECT_EQ(quick.Values(), plain.Values());
  EXPECT_EQ(quick.Values()[16], calctest::Part(doc, "A3", kPartSubTable));
}

}  // namespace
