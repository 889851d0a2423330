// F5 on a sub-table of 900 rows and 60 columns, the largest a sub-table may be: columns
// A-T hold numbers, columns U-BH 36,000 fetch formulas in three groups, by
// (column + row) % 3:
//   0  arithmetic over get() of the same row:   round(get(A7)*1.17+get(B7)-get(C7)/4,2)
//   1  sum() over the row or over a block:      sum(A7:T7), sum(A7:C9)
//   2  get() of a formula cell computed earlier: get(V7)+get(A7)-1 (the cell to the left,
//      for column U the last cell of the row above)
// (the "bench" shape; the generated shapes "mixed", "columns", "chain", "cross" and
// "xget" are described below; QV_CALC_SEED=<number> draws them from another seed).
// F5/<shape> times what the command does without its window on a report that is open
// and was calculated before (its compiled formulas kept with the document; its inputs put
// back before each F5): the runner's preparation, the run, and the write-back as one
// kind-102 undo step (the stages of the quickest are printed at the end).
// F5Unchanged/<shape> is F5 again and again on the report as the F5 before left it,
// F5Overlap/<shape> F5 on the open report with the runner before let go only after the
// next one is made.
// F5FirstRun/<shape> is the first F5 after opening (every formula compiled),
// F5WithLoad/<shape> adds reading the report file (.QVN) first.
//
// The same program writes, per shape, the workbook the spreadsheet baseline recalculates
// (bench/calc_baseline.sh): <dir>/calc.xlsx with the same inputs and formulas (the other
// report's inputs below the report's own), <dir>/empty.xlsx, <dir>/other.QVN, <dir>/calc.QVN
// and <dir>/f5.csv with the values F5 wrote (formula columns, row by row); <dir> is
// $QV_CALC_BENCH_DIR or /tmp/qv_calc_bench, then the shape's name. QV_CALC_SHAPE=<shape>
// keeps to one shape. With QV_CALC_SERVE=1 it runs one F5 of that shape for every line
// it reads and answers "f5 <seconds>" each time (on the open report; on a report just
// opened when the line is "first"; with the report file read first when it is "load"),
// for the baseline script to pair with Calc's recalculations and loads
// (bench/calc_recalc.py).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "formula/formula_environment.h"
#include "paired.h"
#include "foundation/code_text.h"
#include "foundation/sheet/xlsx_sheet_writer.h"
#include "report/bb_data.h"
#include "report/bb_data_type.h"
#include "report/cell_parts.h"
#include "report/formula_report_source.h"
#include "report/qvbb_doc.h"
#include "report/report_calc_commands.h"
#include "report/report_calc_runner.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRows = 900;
constexpr int kColumns = 60;

// The shapes: "bench" (the three groups above), and four made by a seeded generator, as
// a report nobody tuned the calculation to may hold:
//   mixed    every cell a formula of its own kind with references drawn at random: 10%
//            iif over a comparison, 10% abs, 10% get() of another report (<dir>/other.QVN),
//            the rest arithmetic, sums of blocks and rounding; the inputs anywhere in the
//            report, at most one formula cell computed earlier, entering by addition (so
//            that no chain of formulas grows the numbers beyond cents)
//   columns  the same kinds, one per column: every cell of a column the same formula over
//            its own row (a spreadsheet groups such columns)
//   chain    the kinds of "mixed", each formula reading the one computed just before it,
//            row by row: one chain through all 39,600 cells
//   cross    the kinds of "mixed" with three inputs in four read from one of three other
//            reports (<dir>/other.QVN, other2.QVN, other3.QVN), as a report gathering the
//            figures of others does
//   xget     every formula a get() of another report's cell (<dir>/other.QVN) plus a get()
//            of a formula cell of its own computed earlier: each formula turns from the
//            other report to this one and back
enum class Shape { Bench, Mixed, Columns, Chain, Cross, XGet };
constexpr Shape kShapes[] = {Shape::Bench, Shape::Mixed, Shape::Columns, Shape::Chain, Shape::Cross, Shape::XGet};
constexpr int kShapeCount = 6;
Shape g_shape = Shape::Bench;
int InputColumns() { return g_shape == Shape::Bench ? 20 : 16; }
const char* ShapeName(Shape shape) {
  switch (shape) {
    case Shape::Bench: return "bench";
    case Shape::Mixed: return "mixed";
    case Shape::Columns: return "columns";
    case Shape::Chain: return "chain";
    case Shape::Cross: return "cross";
    case Shape::XGet: return "xget";
  }
  return "";
}
// The generators' seed: QV_CALC_SEED, or this one.
std::uint64_t Seed() {
  const char* text = std::getenv("QV_CALC_SEED");
  return text && *text ? std::strtoull(text, nullptr, 10) : 20261216;
}
// The other reports the shape reads: one, or three for "cross".
int OtherReports() { return g_shape == Shape::Cross ? 3 : g_shape == Shape::Bench ? 0 : 1; }

class ReportEnvironment : public formula::FormulaEnvironment {
 public:
  ReportEnvironment() { formula::InstallEnvironment(this); }
  ~ReportEnvironment() override { formula::InstallEnvironment(nullptr); }
  CQvDatabase* YearDatabase() override { return nullptr; }
  std::string OperatorName() override { return {}; }
  std::string DataFileExtension() override { return "bmd"; }
  int CallModuleFunction(CCaculate& evaluator, const std::string& name, const std::string& args, std::string& value,
                         int& type) override {
    return module_.EvalFormulaFunction(evaluator, name, args, value, type);
  }
  formula::ReportSource* Reports() override { return &reports_; }

 private:
  CBbDataType module_;
  CReportFormulaSource reports_;
};

std::string Cell(int column, int row) { return ColumnIndexToLetters(column) + std::to_string(row + 1); }

std::string Input(int column, int row) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", ((row * 37 + column * 11) % 10000) / 100.0 + 1);
  return text;
}
// The inputs of other report `k`.
std::string OtherInput(int k, int column, int row) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", ((row * (53 + 6 * k) + column * (29 + 4 * k)) % 7000) / 100.0 - 20 + k);
  return text;
}
// In the workbook the other reports' inputs lie below the report's own, one after another.
int OtherFirstRow(int k) { return (kRows + 10) * (k + 1); }

// A small generator of its own, so that the shapes are the same with every library.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  int Below(int n) {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<int>((state_ >> 33) % static_cast<std::uint64_t>(n));
  }

 private:
  std::uint64_t state_;
};

// The folder of the shape's files: $QV_CALC_BENCH_DIR or /tmp/qv_calc_bench, then the shape's name.
fs::path OutDir() {
  const char* dir = std::getenv("QV_CALC_BENCH_DIR");
  fs::path path = dir && *dir ? fs::path(dir) : fs::path("/tmp/qv_calc_bench");
  path /= ShapeName(g_shape);
  fs::create_directories(path);
  return path;
}
std::string OtherPath(int k) {
  return (OutDir() / (k == 0 ? std::string("other.QVN") : "other" + std::to_string(k + 1) + ".QVN")).string();
}

// A formula of both kinds at once: the fetch formula and the spreadsheet's.
struct Both {
  std::string fetch, sheet;
  void Add(const std::string& f, const std::string& s) {
    fetch += f;
    sheet += s;
  }
  void Ref(int column, int row) { Add("get(" + Cell(column, row) + ")", Cell(column, row)); }
  void OtherRef(int k, int column, int row) {
    Add("get(" + Cell(column, row) + ",\"" + OtherPath(k) + "\")", Cell(column, OtherFirstRow(k) + row));
  }
};

// The references of one generated formula: inputs (of this report, or of another one),
// and a formula cell computed earlier.
struct Picks {
  int in[3][2];
  int from[3] = {-1, -1, -1};  // the other report an input is read from; -1: this one
  int other = 0;               // the other report of kind 2
  int earlier[2];
  int block[4];  // a block of inputs: left, top, right, bottom
};

// One formula of kind `kind` (0 iif, 1 abs, 2 another report's cell, 3-9 arithmetic).
void Generated(int kind, const Picks& p, Both& f) {
  auto in = [&](int i) {
    if (p.from[i] >= 0) f.OtherRef(p.from[i], p.in[i][0], p.in[i][1]);
    else f.Ref(p.in[i][0], p.in[i][1]);
  };
  auto earlier = [&] { f.Ref(p.earlier[0], p.earlier[1]); };
  switch (kind) {
    case 0:
      f.Add("iif(", "IF(");
      in(0), f.Add(">", ">"), in(1), f.Add(",", ",");
      earlier(), f.Add("+", "+"), in(0), f.Add("-", "-"), in(1), f.Add(",", ",");
      in(2), f.Add("+1)", "+1)");
      break;
    case 1:
      f.Add("abs(", "ABS("), earlier(), f.Add("-", "-"), in(0), f.Add("*2)", "*2)");
      break;
    case 2:
      f.OtherRef(p.other, p.in[0][0], p.in[0][1]), f.Add("+", "+"), earlier();
      break;
    case 3:
    case 4:
      f.Add("round(", "ROUND("), in(0), f.Add("*1.17+", "*1.17+"), earlier(), f.Add("-", "-"), in(1);
      f.Add("/4,2)", "/4,2)");
      break;
    case 5:
    case 6: {
      const std::string range = Cell(p.block[0], p.block[1]) + ":" + Cell(p.block[2], p.block[3]);
      f.Add("sum(" + range + ")", "SUM(" + range + ")");
      break;
    }
    case 7: in(0), f.Add("+", "+"), earlier(), f.Add("-", "-"), in(1); break;
    default:
      f.Add("round(", "ROUND("), in(0), f.Add("*", "*"), in(1), f.Add("/100,2)+", "/100,2)+"), earlier();
      break;
  }
}

// The generated formulas, made once for the whole report (a cell's formula depends on
// the seed and the cells before it).
std::vector<Both>& GeneratedFormulas() {
  static std::vector<Both> shapes[kShapeCount];
  std::vector<Both>& all = shapes[static_cast<int>(g_shape)];
  if (!all.empty()) return all;
  const int inputs = InputColumns();
  const int formulas = kColumns - inputs;
  Random random(Seed() + static_cast<std::uint64_t>(g_shape));
  // The columns shape draws one formula per column, over its own row.
  std::vector<int> columnKind(static_cast<std::size_t>(kColumns));
  std::vector<Picks> columnPicks(static_cast<std::size_t>(kColumns));
  for (int c = inputs; c < kColumns; ++c) {
    columnKind[static_cast<std::size_t>(c)] = random.Below(10);
    Picks& p = columnPicks[static_cast<std::size_t>(c)];
    for (auto& ref : p.in) ref[0] = random.Below(inputs);
    p.earlier[0] = c > inputs ? inputs + random.Below(c - inputs) : kColumns - 1;  // same row, or the row above
    p.block[0] = random.Below(inputs - 3);
    p.block[2] = p.block[0] + random.Below(4);
  }
  all.resize(static_cast<std::size_t>(kRows) * static_cast<std::size_t>(kColumns));
  for (int r = 0; r < kRows; ++r)
    for (int c = inputs; c < kColumns; ++c) {
      Picks p{};
      int kind = 0;
      if (g_shape == Shape::Columns) {
        kind = columnKind[static_cast<std::size_t>(c)];
        p = columnPicks[static_cast<std::size_t>(c)];
        for (auto& ref : p.in) ref[1] = r;
        p.earlier[1] = c > inputs ? r : r - 1;
        p.block[1] = r;
        p.block[3] = std::min(kRows - 1, r + 2);
        if (r == 0 && c == inputs) p.earlier[0] = p.earlier[1] = 0;  // nothing computed before: an input
      } else {
        kind = random.Below(10);
        if (g_shape == Shape::XGet) kind = 2;
        for (auto& ref : p.in) {
          ref[0] = random.Below(inputs);
          ref[1] = random.Below(kRows);
        }
        // A formula cell computed before this one (rows above, or this row to the left;
        // in a chain the one just before).
        const int before = r * formulas + (c - inputs);
        if (before == 0) {
          p.earlier[0] = 0;
          p.earlier[1] = 0;
        } else {
          const int k = g_shape == Shape::Chain ? before - 1 : random.Below(before);
          p.earlier[0] = inputs + k % formulas;
          p.earlier[1] = k / formulas;
        }
        if (g_shape == Shape::Cross) {
          for (int& from : p.from) from = random.Below(4) - 1;
          p.other = random.Below(3);
        }
        p.block[0] = random.Below(inputs - 3);
        p.block[1] = random.Below(kRows - 5);
        p.block[2] = p.block[0] + random.Below(4);
        p.block[3] = p.block[1] + random.Below(5);
      }
      Generated(kind, p, all[static_cast<std::size_t>(r) * kColumns + static_cast<std::size_t>(c)]);
    }
  return all;
}

// The fetch formula of (column, row) and the same formula for the spreadsheet.
void Formulas(int column, int row, std::string& fetch, std::string& sheet) {
  if (g_shape != Shape::Bench) {
    const Both& f = GeneratedFormulas()[static_cast<std::size_t>(row) * kColumns + static_cast<std::size_t>(column)];
    fetch = f.fetch;
    sheet = "=" + f.sheet;
    return;
  }
  const int inputs = InputColumns();
  const int group = (column - inputs + row) % 3;
  if (group == 0) {
    fetch = "round(get(" + Cell(0, row) + ")*1.17+get(" + Cell(1, row) + ")-get(" + Cell(2, row) + ")/4,2)";
    sheet = "=ROUND(" + Cell(0, row) + "*1.17+" + Cell(1, row) + "-" + Cell(2, row) + "/4,2)";
  } else if (group == 1) {
    const std::string range = column % 2 ? Cell(0, row) + ":" + Cell(inputs - 1, row)
                                         : Cell(0, row) + ":" + Cell(2, std::min(row + 2, kRows - 1));
    fetch = "sum(" + range + ")";
    sheet = "=SUM(" + range + ")";
  } else {
    const std::string earlier = column > inputs ? Cell(column - 1, row) : Cell(kColumns - 1, row - 1);
    fetch = "get(" + earlier + ")+get(" + Cell(0, row) + ")-1";
    sheet = "=" + earlier + "+" + Cell(0, row) + "-1";
  }
}


const CQvbbDoc& Sample() {
  static std::unique_ptr<CQvbbDoc> docs[kShapeCount];
  std::unique_ptr<CQvbbDoc>& doc = docs[static_cast<int>(g_shape)];
  if (doc) return *doc;
  doc = std::make_unique<CQvbbDoc>();
  doc->report.sNa = "基准表";
  doc->report.sShowName = "一月";
  doc->report.nRowNum = kRows;
  doc->report.nColNum = kColumns;
  doc->report.FitArrays();
  doc->subTable = true;
  doc->editState = qvbb::kPartSubTable;
  std::string fetch, sheet;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) {
      if (c < InputColumns()) {
        doc->report.SetCellPartText(c, r, qvbb::kPartSubTable, Input(c, r));
      } else {
        Formulas(c, r, fetch, sheet);
        doc->report.SetCellPartText(c, r, qvbb::kPartFetch, fetch);
      }
    }
  return *doc;
}

// The other reports the generated shapes read, as report files.
bool WriteOtherReports() {
  for (int k = 0; k < OtherReports(); ++k) {
    CQvbbData other;
    other.sNa = "另表" + std::to_string(k + 1);
    other.nRowNum = kRows;
    other.nColNum = InputColumns();
    other.FitArrays();
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < InputColumns(); ++c) other.SetCellPartText(c, r, 0, OtherInput(k, c, r));
    if (!other.WriteFile(OtherPath(k))) return false;
    // Written an hour ago, as the reports a report gathers from are: F5 keeps them while
    // they are unchanged, and reads again one written in the two seconds before.
    std::error_code ec;
    fs::last_write_time(OtherPath(k), fs::file_time_type::clock::now() - std::chrono::hours(1), ec);
  }
  return true;
}

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// What the benchmarks of one shape measured: F5 on the open report (its programs kept
// from the F5 before), F5 again on the report as the F5 before left it, F5 on a report
// just opened (compiling every formula), F5 with the report file read, and the read alone.
struct Figures {
  std::vector<double> open, unchanged, overlap, first, load, read;
  // The stages of the quickest F5 on the open report: the runner's preparation, the run,
  // the write-back (with taking the values and letting the runner go).
  double stages[3] = {0, 0, 0};
  double stagesTotal = 1e9;
};
Figures g_figures[kShapeCount];

// One F5 on the document: preparation, run, write-back.
bool RunF5(CQvbbDoc& doc, Figures* figures = nullptr) {
  const auto start = std::chrono::steady_clock::now();
  double stages[3] = {0, 0, 0};
  bool done = false;
  {
    qvbb::CReportCalcRunner run(doc);
    stages[0] = Seconds(start);
    run.Run();
    stages[1] = Seconds(start) - stages[0];
    done = run.Done() && qvbb::ApplyCalculation(doc, run);
  }
  const double total = Seconds(start);
  stages[2] = total - stages[0] - stages[1];
  if (figures != nullptr && total < figures->stagesTotal) {
    figures->stagesTotal = total;
    std::copy(stages, stages + 3, figures->stages);
  }
  return done;
}

// The open report: the sample's texts again (its inputs as before F5, outside the time),
// the document and its kept programs the same; the undo steps of the F5s before let go
// (a loop of F5s would otherwise time dropping the oldest of twenty).
void Reopen(CQvbbDoc& doc) {
  doc.ClearUndo();
  doc.report = Sample().report;
  doc.subTable = true;
  doc.editState = qvbb::kPartSubTable;
}

void BM_F5(benchmark::State& state, Shape shape) {
  g_shape = shape;
  ReportEnvironment env;
  Figures& figures = g_figures[static_cast<int>(shape)];
  CQvbbDoc doc;
  Reopen(doc);
  if (!RunF5(doc)) state.SkipWithError("F5 recorded no step");  // compiles the formulas
  for (auto _ : state) {
    state.PauseTiming();
    Reopen(doc);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    if (!RunF5(doc, &figures)) state.SkipWithError("F5 recorded no step");
    figures.open.push_back(Seconds(start));
  }
}

// F5 after F5 on the report as it stands: nothing changed since the F5 before.
void BM_F5Unchanged(benchmark::State& state, Shape shape) {
  g_shape = shape;
  ReportEnvironment env;
  Figures& figures = g_figures[static_cast<int>(shape)];
  CQvbbDoc doc;
  Reopen(doc);
  (void)RunF5(doc);
  for (auto _ : state) {
    state.PauseTiming();
    doc.ClearUndo();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    (void)RunF5(doc);  // records no step: no value changes
    figures.unchanged.push_back(Seconds(start));
  }
}

// F5 on the open report whose runner of the F5 before is let go only once the next one is
// made (as a window keeping its last run until the next): each F5 as fast as the one before.
void BM_F5Overlap(benchmark::State& state, Shape shape) {
  g_shape = shape;
  ReportEnvironment env;
  Figures& figures = g_figures[static_cast<int>(shape)];
  CQvbbDoc doc;
  Reopen(doc);
  std::unique_ptr<qvbb::CReportCalcRunner> run;
  for (auto _ : state) {
    state.PauseTiming();
    Reopen(doc);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    run = std::make_unique<qvbb::CReportCalcRunner>(doc);
    run->Run();
    if (!run->Done() || !qvbb::ApplyCalculation(doc, *run)) state.SkipWithError("F5 recorded no step");
    figures.overlap.push_back(Seconds(start));
  }
}

void BM_F5FirstRun(benchmark::State& state, Shape shape) {
  g_shape = shape;
  ReportEnvironment env;
  Figures& figures = g_figures[static_cast<int>(shape)];
  for (auto _ : state) {
    state.PauseTiming();
    CQvbbDoc doc;
    Reopen(doc);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    if (!RunF5(doc)) state.SkipWithError("F5 recorded no step");
    figures.first.push_back(Seconds(start));
  }
}

void BM_F5WithLoad(benchmark::State& state, Shape shape) {
  g_shape = shape;
  ReportEnvironment env;
  Figures& figures = g_figures[static_cast<int>(shape)];
  const std::string path = (OutDir() / "calc.QVN").string();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    CQvbbDoc doc;
    if (!doc.report.ReadFile(path, false)) {
      state.SkipWithError("report file not read");
      break;
    }
    figures.read.push_back(Seconds(start));
    doc.subTable = true;
    doc.editState = qvbb::kPartSubTable;
    if (!RunF5(doc)) state.SkipWithError("F5 recorded no step");
    figures.load.push_back(Seconds(start));
  }
}

bool WriteWorkbooks(const fs::path& dir) {
  qvsheet::XlsxSheetWriter calc((dir / "calc.xlsx").string());
  std::string fetch, sheet;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) {
      if (c < InputColumns()) {
        calc.WriteNumber(r, c, std::strtod(Input(c, r).c_str(), nullptr), {});
        for (int k = 0; k < OtherReports(); ++k)
          calc.WriteNumber(OtherFirstRow(k) + r, c, std::strtod(OtherInput(k, c, r).c_str(), nullptr), {});
      } else {
        Formulas(c, r, fetch, sheet);
        calc.WriteFormula(r, c, sheet, {});
      }
    }
  qvsheet::XlsxSheetWriter empty((dir / "empty.xlsx").string());
  empty.WriteNumber(0, 0, 1, {});
  return calc.Close() && empty.Close();
}

bool WriteF5Values(const fs::path& dir) {
  ReportEnvironment env;
  CQvbbDoc doc;
  Reopen(doc);
  if (!RunF5(doc)) return false;
  std::ofstream out(dir / "f5.csv");
  for (int r = 0; r < kRows; ++r) {
    for (int c = InputColumns(); c < kColumns; ++c) {
      if (c > InputColumns()) out << ',';
      out << qvbb::GetPlainPart(doc.report.CellText(c, r), qvbb::kPartSubTable);
    }
    out << '\n';
  }
  return static_cast<bool>(out);
}

// The files of the shape: the workbooks, the other report, the report file and F5's values.
bool WriteFiles() {
  const fs::path dir = OutDir();
  if (!WriteOtherReports() || !Sample().report.WriteFile((dir / "calc.QVN").string()) || !WriteWorkbooks(dir) ||
      !WriteF5Values(dir)) {
    std::fprintf(stderr, "could not write the files in %s\n", dir.string().c_str());
    return false;
  }
  return true;
}

bool ShapeFromEnvironment(Shape& shape) {
  const char* name = std::getenv("QV_CALC_SHAPE");
  if (name == nullptr || *name == 0) return false;
  for (const Shape s : kShapes)
    if (std::string(name) == ShapeName(s)) shape = s;
  return true;
}

}  // namespace


// One F5 for every line read from the input, each answered "f5 <seconds>" (-1 when F5
// recorded no step), on the shape QV_CALC_SHAPE names: for an empty line on the open
// report (one document for the whole session, its inputs put back before the clock
// starts, its programs kept from the F5 before, as a person changes figures and presses
// F5 again); for the line "first" on a report just opened (a fresh document holding the
// report, made before the clock starts: every formula compiled); for the line "load" on
// the report read from its file (<dir>/calc.QVN) inside the time, as a person opens the
// report and presses F5. With QV_CALC_CPU=1 the time answered is the processor time of
// the thread (F5 runs on it alone), for comparing two builds on a busy machine.
int ServeF5() {
  if (!WriteFiles()) return 1;
  const bool processorTime = std::getenv("QV_CALC_CPU") != nullptr;
  ReportEnvironment env;
  const std::string path = (OutDir() / "calc.QVN").string();
  CQvbbDoc open;
  std::string line;
  for (int c = std::getchar(); c != EOF; c = std::getchar()) {
    if (c != '\n') {
      line += static_cast<char>(c);
      continue;
    }
    const bool load = line == "load";
    const bool first = line == "first";
    line.clear();
    CQvbbDoc fresh;
    CQvbbDoc& doc = load || first ? fresh : open;
    if (!load) Reopen(doc);
    bool done = false;
    const auto f5 = [&] {
      done = !load || static_cast<bool>(doc.report.ReadFile(path, false));
      doc.subTable = true;
      doc.editState = qvbb::kPartSubTable;
      done = done && RunF5(doc);
    };
    double seconds = 0;
    if (processorTime) {
      seconds = bench::ThreadTimeOf(f5);
    } else {
      const auto start = std::chrono::steady_clock::now();
      f5();
      seconds = Seconds(start);
    }
    std::printf("f5 %.6f\n", done ? seconds : -1.0);
    std::fflush(stdout);
  }
  return 0;
}

int main(int argc, char** argv) {
  Shape only = Shape::Bench;
  const bool one = ShapeFromEnvironment(only);
  if (std::getenv("QV_CALC_SERVE") != nullptr) {
    g_shape = only;
    return ServeF5();
  }
  benchmark::Initialize(&argc, argv);
  std::vector<Shape> shapes;
  if (one) shapes = {only};
  else shapes.assign(std::begin(kShapes), std::end(kShapes));
  for (const Shape shape : shapes) {
    g_shape = shape;
    if (!WriteFiles()) return 1;
    const std::string name = ShapeName(shape);
    benchmark::RegisterBenchmark(("F5/" + name).c_str(), BM_F5, shape)->Unit(benchmark::kMillisecond)->Iterations(15);
    benchmark::RegisterBenchmark(("F5Overlap/" + name).c_str(), BM_F5Overlap, shape)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(16);
    benchmark::RegisterBenchmark(("F5Unchanged/" + name).c_str(), BM_F5Unchanged, shape)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(16);
    benchmark::RegisterBenchmark(("F5FirstRun/" + name).c_str(), BM_F5FirstRun, shape)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(15);
    benchmark::RegisterBenchmark(("F5WithLoad/" + name).c_str(), BM_F5WithLoad, shape)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(15);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (const Shape shape : shapes) {
    g_shape = shape;
    const Figures& f = g_figures[static_cast<int>(shape)];
    // Without the benchmarks run (a filter that matches none) only the files are written.
    if (f.open.empty() && f.unchanged.empty() && f.overlap.empty() && f.first.empty() && f.load.empty()) {
      std::printf("%s: files for the spreadsheet baseline written in %s\n", ShapeName(shape), OutDir().c_str());
      continue;
    }
    std::printf("%s, F5 of %d formulas (files in %s), medians:\n", ShapeName(shape),
                kRows * (kColumns - InputColumns()), OutDir().c_str());
    std::printf("  F5 on the open report %.1f ms; the first F5 after opening %.1f ms; with the .QVN read %.1f ms; "
                "the read alone %.1f ms\n",
                Median(f.open) * 1e3, Median(f.first) * 1e3, Median(f.load) * 1e3, Median(f.read) * 1e3);
    std::printf("  the quickest F5 on the open report: preparation %.1f ms, run %.1f ms, write-back %.1f ms\n",
                f.stages[0] * 1e3, f.stages[1] * 1e3, f.stages[2] * 1e3);
    // Each F5 as the one before: the even ones against the odd ones.
    const auto inTurns = [](const char* what, const std::vector<double>& times) {
      std::vector<double> odd, even;
      for (std::size_t i = 0; i < times.size(); ++i) (i % 2 ? odd : even).push_back(times[i]);
      std::printf("  %s %.1f ms (in turns: %.1f ms and %.1f ms)\n", what, Median(times) * 1e3, Median(even) * 1e3,
                  Median(odd) * 1e3);
    };
    inTurns("F5 again on the unchanged report", f.unchanged);
    inTurns("F5 on the open report, the runner before let go after the next is made", f.overlap);
  }
  return 0;
}
