// F5 on a sub-table of 900 rows and 60 columns, the largest a sub-table may be: columns
// A-T hold numbers, columns U-BH 36,000 fetch formulas in three groups, by
// (column + row) % 3:
//   0  arithmetic over get() of the same row:   round(get(A7)*1.17+get(B7)-get(C7)/4,2)
//   1  sum() over the row or over a block:      sum(A7:T7), sum(A7:C9)
//   2  get() of a formula cell computed earlier: get(V7)+get(A7)-1 (the cell to the left,
//      for column U the last cell of the row above)
// BM_F5 times what the command does without its window: the runner's preparation, the
// run, and the write-back as one kind-102 undo step (the stages of the quickest are
// printed at the end). BM_F5WithLoad adds reading the report file (.QVN) first.
//
// The same program writes the workbook the spreadsheet baseline recalculates
// (bench/calc_baseline.sh): <dir>/calc.xlsx with the same inputs and formulas,
// <dir>/empty.xlsx, <dir>/f5.csv with the values F5 wrote (formula columns, row by
// row) and <dir>/f5_seconds.txt with the best times; <dir> is $QV_CALC_BENCH_DIR or
// /tmp/qv_calc_bench. With QV_CALC_SERVE=1 it runs one F5 for every line it reads and
// answers "f5 <seconds>" each time (with the report file read first when the line is
// "load"), for the baseline script to pair with Calc's recalculations and loads
// (bench/calc_recalc.py).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "formula/formula_environment.h"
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
constexpr int kInputColumns = 20;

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

// The fetch formula of (column, row) and the same formula for the spreadsheet.
void Formulas(int column, int row, std::string& fetch, std::string& sheet) {
  const int group = (column - kInputColumns + row) % 3;
  if (group == 0) {
    fetch = "round(get(" + Cell(0, row) + ")*1.17+get(" + Cell(1, row) + ")-get(" + Cell(2, row) + ")/4,2)";
    sheet = "=ROUND(" + Cell(0, row) + "*1.17+" + Cell(1, row) + "-" + Cell(2, row) + "/4,2)";
  } else if (group == 1) {
    const std::string range = column % 2 ? Cell(0, row) + ":" + Cell(kInputColumns - 1, row)
                                         : Cell(0, row) + ":" + Cell(2, std::min(row + 2, kRows - 1));
    fetch = "sum(" + range + ")";
    sheet = "=SUM(" + range + ")";
  } else {
    const std::string earlier = column > kInputColumns ? Cell(column - 1, row) : Cell(kColumns - 1, row - 1);
    fetch = "get(" + earlier + ")+get(" + Cell(0, row) + ")-1";
    sheet = "=" + earlier + "+" + Cell(0, row) + "-1";
  }
}

fs::path OutDir() {
  const char* dir = std::getenv("QV_CALC_BENCH_DIR");
  fs::path path = dir && *dir ? fs::path(dir) : fs::path("/tmp/qv_calc_bench");
  fs::create_directories(path);
  return path;
}

const CQvbbDoc& Sample() {
  static CQvbbDoc doc;
  static bool ready = false;
  if (ready) return doc;
  doc.report.sNa = "基准表";
  doc.report.sShowName = "一月";
  doc.report.nRowNum = kRows;
  doc.report.nColNum = kColumns;
  doc.report.FitArrays();
  doc.subTable = true;
  doc.editState = qvbb::kPartSubTable;
  std::string fetch, sheet;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) {
      if (c < kInputColumns) {
        doc.report.SetCellPartText(c, r, qvbb::kPartSubTable, Input(c, r));
      } else {
        Formulas(c, r, fetch, sheet);
        doc.report.SetCellPartText(c, r, qvbb::kPartFetch, fetch);
      }
    }
  ready = true;
  return doc;
}

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double g_f5 = 1e9;
double g_f5Load = 1e9;
std::vector<double> g_f5Times;
std::vector<double> g_f5LoadTimes;
std::vector<double> g_readTimes;  // reading the report file alone, in BM_F5WithLoad

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}
// The stages of the quickest F5: the runner's preparation, the run, the write-back (with
// taking the values and letting the runner go).
double g_stages[3] = {0, 0, 0};
double g_stagesTotal = 1e9;

// One F5 on the document: preparation, run, write-back.
bool RunF5(CQvbbDoc& doc) {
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
  if (total < g_stagesTotal) {
    g_stagesTotal = total;
    std::copy(stages, stages + 3, g_stages);
  }
  return done;
}

void BM_F5(benchmark::State& state) {
  ReportEnvironment env;
  for (auto _ : state) {
    state.PauseTiming();
    CQvbbDoc doc;
    doc.report = Sample().report;
    doc.subTable = true;
    doc.editState = qvbb::kPartSubTable;
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    if (!RunF5(doc)) state.SkipWithError("F5 recorded no step");
    g_f5Times.push_back(Seconds(start));
    g_f5 = std::min(g_f5, g_f5Times.back());
  }
}
BENCHMARK(BM_F5)->Unit(benchmark::kMillisecond)->Iterations(15);

void BM_F5WithLoad(benchmark::State& state) {
  ReportEnvironment env;
  const std::string path = (OutDir() / "calc.QVN").string();
  CQvbbData stored = Sample().report;
  if (!stored.WriteFile(path)) {
    state.SkipWithError("report file not written");
    return;
  }
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    CQvbbDoc doc;
    if (!doc.report.ReadFile(path, false)) {
      state.SkipWithError("report file not read");
      break;
    }
    g_readTimes.push_back(Seconds(start));
    doc.subTable = true;
    doc.editState = qvbb::kPartSubTable;
    if (!RunF5(doc)) state.SkipWithError("F5 recorded no step");
    g_f5LoadTimes.push_back(Seconds(start));
    g_f5Load = std::min(g_f5Load, g_f5LoadTimes.back());
  }
}
BENCHMARK(BM_F5WithLoad)->Unit(benchmark::kMillisecond)->Iterations(15);

bool WriteWorkbooks(const fs::path& dir) {
  qvsheet::XlsxSheetWriter calc((dir / "calc.xlsx").string());
  std::string fetch, sheet;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) {
      if (c < kInputColumns) {
        calc.WriteNumber(r, c, std::strtod(Input(c, r).c_str(), nullptr), {});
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
  doc.report = Sample().report;
  doc.subTable = true;
  doc.editState = qvbb::kPartSubTable;
  if (!RunF5(doc)) return false;
  std::ofstream out(dir / "f5.csv");
  for (int r = 0; r < kRows; ++r) {
    for (int c = kInputColumns; c < kColumns; ++c) {
      if (c > kInputColumns) out << ',';
      out << qvbb::GetPlainPart(doc.report.CellText(c, r), qvbb::kPartSubTable);
    }
    out << '\n';
  }
  return static_cast<bool>(out);
}

}  // namespace

// One F5 for every line read from the input, each answered "f5 <seconds>" (-1 when F5
// recorded no step): for an empty line on a copy of the sample made before the clock
// starts; for the line "load" on the report read from its file (<dir>/calc.QVN) inside the
// time, as a person opens the report and presses F5.
int ServeF5() {
  ReportEnvironment env;
  (void)Sample();
  const std::string path = (OutDir() / "calc.QVN").string();
  if (!Sample().report.WriteFile(path)) {
    std::fprintf(stderr, "could not write %s\n", path.c_str());
    return 1;
  }
  std::string line;
  for (int c = std::getchar(); c != EOF; c = std::getchar()) {
    if (c != '\n') {
      line += static_cast<char>(c);
      continue;
    }
    const bool load = line == "load";
    line.clear();
    CQvbbDoc doc;
    if (!load) doc.report = Sample().report;
    const auto start = std::chrono::steady_clock::now();
    bool done = !load || static_cast<bool>(doc.report.ReadFile(path, false));
    doc.subTable = true;
    doc.editState = qvbb::kPartSubTable;
    done = done && RunF5(doc);
    std::printf("f5 %.6f\n", done ? Seconds(start) : -1.0);
    std::fflush(stdout);
  }
  return 0;
}

int main(int argc, char** argv) {
  if (std::getenv("QV_CALC_SERVE") != nullptr) return ServeF5();
  benchmark::Initialize(&argc, argv);
  const fs::path dir = OutDir();
  if (!WriteWorkbooks(dir) || !WriteF5Values(dir)) {
    std::fprintf(stderr, "could not write the files in %s\n", dir.string().c_str());
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Without the benchmarks run (a filter that matches none) only the files are written.
  if (g_f5 >= 1e9 || g_f5Load >= 1e9) {
    std::printf("files for the spreadsheet baseline written in %s\n", dir.string().c_str());
    return 0;
  }
  std::ofstream times(dir / "f5_seconds.txt");
  times << "f5 " << g_f5 << "\nf5_with_load " << g_f5Load << "\n";
  std::printf("F5 of %d formulas: %.3f s; with the .QVN load: %.3f s (files in %s)\n",
              kRows * (kColumns - kInputColumns), g_f5, g_f5Load, dir.string().c_str());
  std::printf("medians: F5 %.1f ms, with the .QVN load %.1f ms, the load alone %.1f ms\n", Median(g_f5Times) * 1e3,
              Median(g_f5LoadTimes) * 1e3, Median(g_readTimes) * 1e3);
  std::printf("the quickest F5: preparation %.1f ms, run %.1f ms, write-back %.1f ms\n", g_stages[0] * 1e3,
              g_stages[1] * 1e3, g_stages[2] * 1e3);
  return 0;
}
