// The ledger's own cost: formatting and paginating the detail ledger of an account list
// of at least 50,000 lines (whole first-level accounts of the generated year) against
// reading it with qvbooks::QueryDetailLedger, in the same run (goal: at most 1.5 ×).
//
// The books against two plain-text accounting tools, in one run, on a generated year of
// 1,000,000 voucher lines (books_data.h, fixed seed; QV_BOOKS_LINES changes the size):
//  - ours: open the year file and compute, through the books' query layer
//    (qvbooks::QueryAccountBalances), every account's closing balance and its debit and
//    credit in each of the twelve business months (the per-day sums the layer keeps are
//    dropped before every run, so each run reads the lines);
//  - the same year exported as a journal, then "hledger bal", "hledger bal -M",
//    "ledger bal" and "ledger -M reg" on it, each timed as a whole process with its
//    output discarded. A missing tool, or a run over 15 minutes, is printed as such.
// After the benchmarks the tool time ÷ our time is printed for each tool (goal: > 1).

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "books/account_balances.h"
#include "books/ledger_format.h"
#include "books/ledger_print.h"
#include "books/ledger_queries.h"
#include "books/period_sums.h"
#include "books_data.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/db/sql_value.h"
#include "shell/period_calendar.h"

namespace {

namespace fs = std::filesystem;

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

const fs::path& Folder() {
  static const fs::path folder = [] {
    fs::path p = fs::temp_directory_path() / ("qv_books_bench_" + std::to_string(::getpid()));
    fs::create_directories(p);
    return p;
  }();
  return folder;
}

std::string YearPath() { return (Folder() / "2026.bmd").string(); }
std::string JournalPath() { return (Folder() / "2026.journal").string(); }

long g_lines = 0;
double g_ours = 0;
std::map<std::string, std::string> g_tools;  // name -> seconds or what happened
std::map<std::string, double> g_toolSeconds;

void MakeData() {
  long lines = 1'000'000;
  if (const char* n = std::getenv("QV_BOOKS_LINES")) lines = std::atol(n);
  CQvDatabase db;
  booksdata::MakeYearFile(db, YearPath(), 2026, 26);
  booksdata::GeneratorOptions options;
  options.lines = lines;
  g_lines = booksdata::Generate(db, options);
  if (!booksdata::ExportJournal(db, JournalPath())) std::fprintf(stderr, "journal not written\n");
  db.Close();
}

// Every account's three figures in each business month.
double ComputeYear() {
  CQvDatabase db;
  db.Open(YearPath(), false, true);
  std::vector<CZwSubt> chart;
  {
    QV_Dbset rs(0, 0, 2, &db);
    rs.m_strNames = {"KNO", "FZ"};
    rs.Open("Select KNO,FZ From Subt Order By KNO");
    for (; !rs.IsEOF(); rs.MoveNext()) {
      CZwSubt account(CZwSubt::kAccounts);
      account.KNO() = rs.m_strValues[0];
      account.FZ() = rs.m_strValues[1];
      chart.push_back(account);
    }
  }
  double check = 0;
  for (int m = 1; m <= 12; ++m) {
    std::vector<CZwSubt> accounts = chart;
    qvbooks::AccountFigures figures;
    int aux = 0;
    qvbooks::QueryAccountBalances(false, false, false, false, "", CPeriodCalendar::GetBoundaryText(db, m, false),
                                  CPeriodCalendar::GetBoundaryText(db, m, true), "P0", db, aux, accounts, figures);
    for (double v : figures[4]) check += v;
  }
  return check;
}

void BM_Books(benchmark::State& state) {
  double best = 1e99;
  for (auto _ : state) {
    qvbooks::PeriodSums::Forget();  // every run reads the lines again
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(ComputeYear());
    best = std::min(best, Seconds(start));
  }
  g_ours = best;
  state.counters["lines"] = static_cast<double>(g_lines);
}

// The first-level accounts whose lines together reach 50,000 ("" when the year is smaller).
std::string LedgerAccounts(CQvDatabase& db) {
  std::string list;
  long lines = 0;
  QV_Dbset rs(0, 0, 1, &db);
  rs.m_strNames = {"KNO"};
  rs.Open("Select KNO From Subt Where CLAS=1 Order By KNO");
  std::vector<std::string> parents;
  for (; !rs.IsEOF(); rs.MoveNext()) parents.push_back(rs.m_strValues[0]);
  rs.Close();
  for (const std::string& code : parents) {
    if (lines >= 50'000) break;
    lines += SqlLong(&db, "Select Count(*) From P0 Where KNO Like ?", {code + "-*"});
    list += (list.empty() ? "" : ";") + code;
  }
  return list;
}

double g_query = 0;
double g_format = 0;
long g_ledgerLines = 0;

void BM_DetailLedgerQuery(benchmark::State& state) {
  CQvDatabase db;
  db.Open(YearPath(), false, true);
  const std::string accounts = LedgerAccounts(db);
  double best = 1e99;
  for (auto _ : state) {
    std::vector<CLedgerLine> lines;
    const auto start = std::chrono::steady_clock::now();
    g_ledgerLines = qvbooks::QueryDetailLedger("P0", false, false, accounts, "01", "12", lines, db);
    best = std::min(best, Seconds(start));
  }
  g_query = best;
  state.counters["lines"] = static_cast<double>(g_ledgerLines);
}

void BM_DetailLedgerFormatAndPaginate(benchmark::State& state) {
  CQvDatabase db;
  db.Open(YearPath(), false, true);
  std::vector<CLedgerLine> lines;
  qvbooks::QueryDetailLedger("P0", false, false, LedgerAccounts(db), "01", "12", lines, db);
  // The layout of the default three-column form: nine cells, then the four hidden ones.
  qvbooks::CarryLayout layout;
  layout.displayed = 11;
  layout.voucher = 3;
  layout.summary = 4;
  layout.debit = 5;
  layout.credit = 6;
  const int codes[] = {2, 3, 4, 5, 6, 20, 22, 23, 24, 50, 0};
  double best = 1e99;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const std::vector<qvbooks::LedgerRow> rows = qvbooks::FormatAmountRows(lines, {true, "20261231"});
    std::vector<docframe::Row> cells;
    cells.reserve(rows.size());
    for (const qvbooks::LedgerRow& row : rows) {
      docframe::Row r(15);
      for (int c = 0; c < 11; ++c) {
        const auto found = row.cells.find(codes[c]);
        if (found != row.cells.end()) r[static_cast<std::size_t>(c)] = found->second;
      }
      r[11] = row.date;
      r[12] = row.voucher;
      r[13] = row.summary;
      r[14] = row.summaryTail;
      cells.push_back(std::move(r));
    }
    const qvbooks::PrintedRows printed = qvbooks::PaginateLedger(cells, 40, layout);
    benchmark::DoNotOptimize(printed.rows.size());
    best = std::min(best, Seconds(start));
  }
  g_format = best;
}

bool HasTool(const std::string& tool) {
  return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

void RunTool(benchmark::State& state, const std::string& label, const std::string& tool, const std::string& args) {
  for (auto _ : state) {
    if (!HasTool(tool)) {
      g_tools[label] = tool + " is not installed";
      state.SetIterationTime(0);
      continue;
    }
    const std::string command =
        "timeout 900 " + tool + " -f '" + JournalPath() + "' " + args + " >/dev/null 2>&1";
    const auto start = std::chrono::steady_clock::now();
    const int rc = std::system(command.c_str());
    const double seconds = Seconds(start);
    state.SetIterationTime(seconds);
    if (WIFEXITED(rc) && WEXITSTATUS(rc) == 124) {
      g_tools[label] = "ran over 15 minutes";
    } else if (!WIFEXITED(rc) || WEXITSTATUS(rc) != 0) {
      g_tools[label] = "failed (exit " + std::to_string(WIFEXITED(rc) ? WEXITSTATUS(rc) : -1) + ")";
    } else {
      g_toolSeconds[label] = seconds;
    }
  }
}

void BM_HledgerBal(benchmark::State& s) { RunTool(s, "hledger bal", "hledger", "bal"); }
void BM_HledgerBalMonthly(benchmark::State& s) { RunTool(s, "hledger bal -M", "hledger", "bal -M"); }
void BM_LedgerBal(benchmark::State& s) { RunTool(s, "ledger bal", "ledger", "bal"); }
void BM_LedgerMonthlyReg(benchmark::State& s) { RunTool(s, "ledger -M reg", "ledger", "-M reg"); }

BENCHMARK(BM_DetailLedgerQuery)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetailLedgerFormatAndPaginate)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Books)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HledgerBal)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HledgerBalMonthly)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LedgerBal)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LedgerMonthlyReg)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const auto start = std::chrono::steady_clock::now();
  MakeData();
  std::printf("generated %ld voucher lines in %.1f s\n", g_lines, Seconds(start));
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (g_query > 0)
    std::printf("detail ledger of %ld lines: query %.3f s, format and paginate %.3f s, ratio %.2f (goal <= 1.5)\n",
                g_ledgerLines, g_query, g_format, g_format / g_query);
  std::printf("ours (12 months of balances and movements, every account): %.3f s\n", g_ours);
  for (const char* label : {"hledger bal", "hledger bal -M", "ledger bal", "ledger -M reg"}) {
    if (g_toolSeconds.count(label) != 0 && g_ours > 0)
      std::printf("%s: %.3f s, ratio tool/ours %.2f (goal > 1)\n", label, g_toolSeconds[label],
                  g_toolSeconds[label] / g_ours);
    else if (g_tools.count(label) != 0)
      std::printf("%s: %s\n", label, g_tools[label].c_str());
  }
  fs::remove_all(Folder());
  return 0;
}
