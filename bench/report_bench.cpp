// Cost of report storage against plain work on the same data, in one run, for a report
// of 200 rows × 50 columns with a value and a fetch formula in every cell:
//  - loading the report file (.QVN) vs reading the same bytes with a 4096-byte buffered
//    read and a checksum walk;
//  - SaveToDatabase vs as many single-row Inserts (one Delete first) through
//    CQvDatabase::Execute in one transaction.
// The ratios are printed after the benchmarks.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "foundation/db/db_files.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sql_value.h"
#include "report/bb_data.h"
#include "report/bb_tables.h"

namespace {

namespace fs = std::filesystem;

// Times loading a report file and saving a report to a database, each beside a plain job of like
// size. The four benchmarks share one report, one temporary folder and one database, made on first
// use and then reused. Each leaves its shortest iteration in a global, from which main forms the
// two ratios. The save runs before the inserts, because the inserts repeat the row count it leaves
// behind.
constexpr int kRows = 200;
constexpr int kColumns = 50;

// Seconds; 1e9 means not measured. A ratio is printed only when both its sides have fallen below
// it, so a filter that drops one side drops the ratio.
double g_plainRead = 1e9, g_qvnLoad = 1e9, g_inserts = 1e9, g_save = 1e9;
long g_rowsSaved = 0;

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Column letters from a zero-based index: 0 gives A, 25 Z, 26 AA and 49 AX. The fixed leading A
// holds up to index 51 (AZ).
std::string Letters(int c) { return c < 26 ? std::string(1, static_cast<char>('A' + c)) : "A" + std::string(1, static_cast<char>('A' + c - 26)); }

CQvbbData& Report() {
  static CQvbbData d;
  static bool ready = false;
  if (!ready) {
    d.sNa = "收入支出决算表";
    d.nRowNum = kRows;
    d.nColNum = kColumns;
    d.FitArrays();
    d.aRowHeight.assign(kRows, 60);
    d.aColWidth.assign(kColumns, 250);
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kColumns; ++c) {
        // Row 0 holds headings, the others numbers: r = 3, c = 7 gives 307.25.
        std::string value = r == 0 ? "项目" + std::to_string(c) : std::to_string(r * 100 + c) + ".25";
        // For r = 3, c = 27 this is bb("年报","AB4")+sum(AB1:AB4)*#y.
        std::string formula = "bb(\"年报\",\"" + Letters(c) + std::to_string(r + 1) + "\")+sum(" + Letters(c) + "1:" +
                              Letters(c) + std::to_string(r + 1) + ")*#y";
        // Cells lie row by row. Byte 1 parts the value from the formula, and BM_SingleRowInserts
        // cuts at it.
        d.aCell[static_cast<std::size_t>(r * kColumns + c)] = value + "\x01" + formula;
      }
    for (int c = 0; c < kColumns; ++c) d.aLayout[static_cast<std::size_t>(c)] = {2, 0};
    d.varTable.Add({"#y", "dirn()", 4, "当前月"});
    ready = true;
  }
  return d;
}

const std::string& Folder() {
  static const std::string folder = [] {
    // The process id keeps runs at the same time out of each other's folder.
    fs::path p = fs::temp_directory_path() / ("qv_report_bench_" + std::to_string(::getpid()));
    fs::create_directories(p);
    return p.string();
  }();
  return folder;
}

// The file is written on the first call, which both reading benchmarks make before their loops, so
// writing stays out of their times.
std::string QvnPath() {
  static const std::string path = [] {
    std::string p = Folder() + "/report.QVN";
    if (!Report().WriteFile(p).ok) std::abort();
    return p;
  }();
  return path;
}

CQvDatabase& Db() {
  static CQvDatabase db;
  if (!db.IsOpen()) {
    db.Create(Folder() + "/2024.bmd");
    db.Execute("CREATE TABLE QVVAR(nSoft Long,nNo Long,SVAR CHAR(10),SEXP CHAR(200),SNOTE CHAR(60),NTYPE LONG)");
    db.Execute("Create Table Rows(nNo Long,sFlg Char(1),nx Long,ny Long,sValue char(250))");
    qvbb::CreateReportTables(db);
  }
  return db;
}

void BM_PlainBufferedRead(benchmark::State& state) {
  std::string path = QvnPath();
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    int fd = ::open(path.c_str(), O_RDONLY);
    char buffer[4096];
    std::uint32_t sum = 0;
    for (;;) {
      ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n <= 0) break;
      // Rotates the sum left by one bit before adding each byte, so the result depends on the
      // order of the bytes.
      for (ssize_t i = 0; i < n; ++i) sum = (sum << 1 | sum >> 31) + static_cast<unsigned char>(buffer[i]);
    }
    ::close(fd);
    // Without a use of the sum the compiler could drop the checksum walk.
    benchmark::DoNotOptimize(sum);
    g_plainRead = std::min(g_plainRead, Seconds(start));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<long long>(fs::file_size(path)));
}

void BM_QvnLoad(benchmark::State& state) {
  std::string path = QvnPath();
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    CQvbbData d;
    if (!d.ReadFile(path, false).ok) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(d);
    // Taken before d is destroyed, so the ratio leaves out freeing the report.
    g_qvnLoad = std::min(g_qvnLoad, Seconds(start));
  }
}

void BM_SaveToDatabase(benchmark::State& state) {
  CQvDatabase& db = Db();
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    if (!Report().SaveToDatabase(1, "", false, db).ok) state.SkipWithError("save failed");
    g_save = std::min(g_save, Seconds(start));
  }
  // Counts whole tables, after the timed loop; anything else stored in them would raise the number
  // of inserts too.
  g_rowsSaved = SqlLong(&db, "Select Count(*) From QVVAR");
  for (const char* t : {"bbInfo", "bbInfo1", "bbInfo2", "bbInfo3", "bbInfo4", "bbInfo5", "bbInfo6", "bbInfo7"})
    g_rowsSaved += SqlLong(&db, std::string("Select Count(*) From ") + t);
  state.counters["rows"] = static_cast<double>(g_rowsSaved);
}

void BM_SingleRowInserts(benchmark::State& state) {
  CQvDatabase& db = Db();
  const CQvbbData& d = Report();
  // When the save was filtered out, 2 * 200 * 50 = 20000 rows stand in.
  long rows = g_rowsSaved > 0 ? g_rowsSaved : 2L * kRows * kColumns;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    ScopedTransaction tx(db);
    // Clears the rows of the iteration before, so the table doesn't grow from one to the next.
    db.Execute("Delete From Rows Where nNo=?", {1});
    for (long i = 0; i < rows; ++i) {
      const std::string& cell = d.aCell[static_cast<std::size_t>(i % (kRows * kColumns))];
      // The cells repeat after 10000 rows but ny keeps rising: i = 10003 takes cell 3 with nx 4
      // and ny 201. Only the value before byte 1 is stored.
      db.Execute("Insert Into Rows(nNo,sFlg,nx,ny,sValue) Values(?,?,?,?,?)",
                 {1, "0", i % kColumns + 1, i / kColumns + 1, cell.substr(0, cell.find('\x01'))});
    }
    // Inside the measured time, so the baseline pays for its commit.
    tx.Commit();
    g_inserts = std::min(g_inserts, Seconds(start));
  }
  state.counters["rows"] = static_cast<double>(rows);
}

BENCHMARK(BM_PlainBufferedRead)->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QvnLoad)->Iterations(30)->Unit(benchmark::kMillisecond);
// Keep this registered before BM_SingleRowInserts, which reads g_rowsSaved.
BENCHMARK(BM_SaveToDatabase)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SingleRowInserts)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (g_plainRead < 1e9 && g_qvnLoad < 1e9)
    std::printf("QVN load ratio (load / buffered read + checksum): %.2f (target <= 3.00)\n", g_qvnLoad / g_plainRead);
  if (g_inserts < 1e9 && g_save < 1e9)
    std::printf("database save ratio (SaveToDatabase / %ld single-row inserts): %.2f (target <= 2.00)\n", g_rowsSaved,
                g_save / g_inserts);
  // The database file lies in the folder, so it is closed before the folder is removed.
  Db().Close();
  fs::remove_all(Folder());
  return 0;
}
