// Cost of the fetch functions against the plain database work they stand for, in one
// run, on a year file with 1,000 catalogue rows:
//  - 10,000 evaluations of sql("Select Count(*) From bbInfo7 Where nNo=5",0) with the
//    module's default variables (the query runs on "#z", the year file) vs 10,000
//    QV_Dbset opens of the same query;
//  - 10,000 evaluations of get() alternating between two sub-tables of a report kept in
//    the year file vs 10,000 queries of the same cells; the sub-tables must be read once
//    each.
// The ratios and the number of reads are printed after the benchmarks.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "formula/caculate_child.h"
#include "formula/formula_environment.h"
#include "formula/make_evaluator.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sql_value.h"
#include "foundation/numbers.h"
#include "report/bb_data.h"
#include "report/bb_tables.h"
#include "report/formula_report_source.h"

namespace {

namespace fs = std::filesystem;

// Times two formula functions and, for each, the direct query that yields the same data. Env()
// creates the year file on first use, fills it and installs itself as the formula environment, so
// an evaluator finds its database, its report reader and get() through that one object.
// CountingSource sits between the evaluator and the real reader to show how often a sub-table is
// loaded. The benchmarks keep their fastest pass in globals, from which main prints the ratios
// before it detaches the environment and deletes the folder.
constexpr int kEvaluations = 10'000;
constexpr int kRows = 20;
// The expected get() results depend on this width: cells are numbered row by row, so C7 is (7 - 1)
// * 10 + (3 - 1) = 62.
constexpr int kColumns = 10;
const std::string kQuery = "Select Count(*) From bbInfo7 Where nNo=5";

// Fastest pass of each benchmark in seconds. 1e9 means it has not run, and any real time replaces
// it through std::min.
double g_sql = 1e9, g_dbset = 1e9, g_get = 1e9, g_raw = 1e9;
int g_reads = -1;

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The folder is created on the first call and its path kept, so later calls return the same string
// without touching the disk.
const std::string& Folder() {
  static const std::string folder = [] {
    fs::path p = fs::temp_directory_path() / ("qv_fetch_bench_" + std::to_string(::getpid()));
    fs::create_directories(p);
    return p.string();
  }();
  return folder;
}

// The report reader, counting its reads.
class CountingSource : public formula::ReportSource {
 public:
  bool LoadFile(const std::string& path, formula::ReportCells& out, std::string& message) override {
    // Counted before the call is passed on, so a failed read counts too.
    ++reads;
    return real.LoadFile(path, out, message);
  }
  bool LoadFromDatabase(CQvDatabase& db, int number, const std::string& subNo, formula::ReportCells& out,
                        std::string& message) override {
    ++reads;
    return real.LoadFromDatabase(db, number, subNo, out, message);
  }
  int reads = 0;
  CReportFormulaSource real;
};

// get(cell[, report]) as the report module answers it.
int Get(CCaculate& evaluator, const std::string& name, const std::string& args, std::string& value, int& type) {
  // Return codes: 0 leaves the name to others, -1 reports a failure, 1 means value and type are
  // filled in. The failing paths return before either is written.
  if (name != "get") return 0;
  // The cast is unchecked: the evaluator passed in must really be a CCaculateChild.
  auto& calc = static_cast<CCaculateChild&>(evaluator);
  if (!calc.CheckArgCountRange(args, 1, 2)) return -1;
  std::string area, report;
  int t = 0;
  if (!calc.EvaluateArgument(args, 0, area, t)) return -1;
  // The second argument is evaluated only when present; otherwise report stays empty and the
  // default context is used below.
  if (CCaculate::CountArguments(args) == 2 && !calc.EvaluateArgument(args, 1, report, t)) return -1;
  int first[2], last[2];
  if (!calc.LocateArea(area, first, last)) return -1;
  // Selects the context that CurrentContext() reads from in the next lines, so it has to succeed
  // first.
  if (!calc.FindFileContext(report.empty() ? calc.DefaultContext().Designation() : report)) return -1;
  value = calc.CurrentContext().CellText(first[0], first[1]);
  calc.CurrentContext().PlainCellText(value);
  type = kTypeText;
  // A cell that reads as a number is returned as one, in plain format; other text keeps kTypeText.
  if (IsNumberText(value, -1, -1)) {
    value = FormatPlainNumber(TextToDouble(value));
    type = kTypeNumber;
  }
  return 1;
}

class BenchEnvironment : public formula::FormulaEnvironment {
 public:
  CQvDatabase* YearDatabase() override { return &year; }
  std::string OperatorName() override { return "bench"; }
  std::string DataFileExtension() override { return "bmd"; }
  int CallModuleFunction(CCaculate& evaluator, const std::string& name, const std::string& args, std::string& value,
                         int& type) override {
    return Get(evaluator, name, args, value, type);
  }
  formula::ReportSource* Reports() override { return &reports; }

  CQvDatabase year;
  CountingSource reports;
};

BenchEnvironment& Env() {
  static BenchEnvironment env;
  // The open database doubles as the "already set up" mark, so the tables and rows are made only
  // once.
  if (!env.year.IsOpen()) {
    env.year.Create(Folder() + "/2026.bmd");
    env.year.Execute("CREATE TABLE QVVAR(nSoft Long,nNo Long,SVAR CHAR(10),SEXP CHAR(200),SNOTE CHAR(60),NTYPE LONG)");
    qvbb::CreateReportTables(env.year);
    {
      // Groups the thousand inserts into one transaction instead of committing them one by one.
      ScopedTransaction tx(env.year);
      // nNo runs from 10 to 109, ten rows for each number. None is 5, so these rows add bulk to
      // the table but nothing to the count of 3 that the benchmarks expect.
      for (int i = 0; i < 1000; ++i)
        env.year.Execute("Insert Into bbInfo7(nNo,sSubNo,sNa,srptNo) Values(?,?,?,'')",
                         {i % 100 + 10, std::to_string(1000 + i), "单位" + std::to_string(i)});
      tx.Commit();
    }
    for (const char* sub : {"01", "02"}) {
      CQvbbData d;
      d.sNa = "收支表";
      d.sShowName = sub;
      d.nRowNum = kRows;
      d.nColNum = kColumns;
      // Follows the row and column counts and precedes the loop, which writes to aCell by index
      // and needs the 200 cells to exist.
      d.FitArrays();
      // The sub-table's number becomes the decimals, so cell 62 holds "62.01" in one and "62.02"
      // in the other, and a mix-up of the two shows in the value.
      for (int k = 0; k < kRows * kColumns; ++k) d.aCell[static_cast<std::size_t>(k)] = std::to_string(k) + "." + sub;
      if (!d.SaveToDatabase(5, sub, true, env.year).ok) std::abort();
    }
    formula::InstallEnvironment(&env);
  }
  return env;
}

// Joins file path, report number and sub-table with backslashes; an even i ends in 2026.bmd\5\01,
// an odd one in 2026.bmd\5\02.
std::string Designation(int i) { return Folder() + "/2026.bmd\\5\\" + (i % 2 ? "02" : "01"); }

void BM_SqlFormula(benchmark::State& state) {
  // Called for its effect: the environment is installed before the evaluator is made.
  Env();
  formula::EvaluatorOptions options;
  options.variableSet = formula::VariableSetKey{0, 0};
  // Made once outside the loop, so the passes share this evaluator and its creation is not timed.
  formula::PreparedEvaluator made = formula::MakeEvaluator(options);
  const std::string formula = "sql(\"" + kQuery + "\",0)";
  std::string value;
  int type = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kEvaluations; ++i)
      if (!made.evaluator->Evaluate(value, type, formula) || value != "3") state.SkipWithError("sql() failed");
    g_sql = std::min(g_sql, Seconds(start));
  }
  state.SetItemsProcessed(state.iterations() * kEvaluations);
}

void BM_DbsetOpens(benchmark::State& state) {
  CQvDatabase& db = Env().year;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kEvaluations; ++i) {
      // A new recordset for each query, so its construction and destruction belong to the measured
      // cost.
      QV_Dbset rs(1, 0, 0, &db);
      rs.m_lNames = {"Expr1000"};
      rs.Open(kQuery);
      if (rs.IsEOF() || rs.m_lValues[0] != 3) state.SkipWithError("query failed");
    }
    g_dbset = std::min(g_dbset, Seconds(start));
  }
  state.SetItemsProcessed(state.iterations() * kEvaluations);
}

void BM_GetAlternating(benchmark::State& state) {
  BenchEnvironment& env = Env();
  const std::string formulas[] = {"get(\"C7\", \"" + Designation(0) + "\")", "get(\"C7\", \"" + Designation(1) + "\")"};
  for (auto _ : state) {
    // A new evaluator for each pass, made before the clock starts, so sub-tables held by the
    // previous one cannot lower the read count.
    formula::PreparedEvaluator made = formula::MakeEvaluator({});
    const int readsBefore = env.reports.reads;
    std::string value;
    int type = 0;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kEvaluations; ++i)
      if (!made.evaluator->Evaluate(value, type, formulas[i % 2]) || value != (i % 2 ? "62.02" : "62.01"))
        state.SkipWithError("get() failed");
    g_get = std::min(g_get, Seconds(start));
    // The reader's counter runs on across passes, so the difference gives this pass alone; 2 means
    // one read per sub-table for 10,000 evaluations.
    g_reads = env.reports.reads - readsBefore;
  }
  state.counters["reads"] = g_reads;
  state.SetItemsProcessed(state.iterations() * kEvaluations);
}

void BM_RawCellQueries(benchmark::State& state) {
  CQvDatabase& db = Env().year;
  const std::string subs[] = {"01", "02"};
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kEvaluations; ++i) {
      QV_Dbset rs(0, 0, 1, &db);
      rs.m_strNames = {"Expr1000"};
      // Column 3 and row 7 address the same cell as C7 in the get() benchmark. Only the presence
      // of a row is checked here, not its text.
      rs.Open("Select rtrim(sValue) From bbInfo6 Where nNo=? And sSubNo=? And nx=? And ny=?", {5, subs[i % 2], 3, 7});
      if (rs.IsEOF()) state.SkipWithError("query failed");
    }
    g_raw = std::min(g_raw, Seconds(start));
  }
  state.SetItemsProcessed(state.iterations() * kEvaluations);
}

BENCHMARK(BM_SqlFormula)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DbsetOpens)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetAlternating)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawCellQueries)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Leaves before any benchmark has called Env(), so there is no folder to clean up yet.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // A ratio needs both sides; if a filter skipped one, its time is still 1e9 and nothing is
  // printed.
  if (g_sql < 1e9 && g_dbset < 1e9)
    std::printf("sql() ratio (10,000 sql() evaluations / 10,000 QV_Dbset opens): %.2f (target <= 2.00)\n",
                g_sql / g_dbset);
  if (g_get < 1e9 && g_raw < 1e9)
    std::printf("get() ratio (10,000 get() evaluations / 10,000 cell queries): %.2f (target < 1.00), "
                "sub-tables read: %d (target 2)\n",
                g_get / g_raw, g_reads);
  // Detached before the database behind it is closed.
  formula::InstallEnvironment(nullptr);
  Env().year.Close();
  fs::remove_all(Folder());
  return 0;
}
