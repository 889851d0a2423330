// The books against two plain-text accounting tools, on a generated year of 1,000,000
// voucher lines (books_data.h; QV_BOOKS_LINES changes the size, QV_BOOKS_SEED the seed of
// the generator; bench/run_ratios.sh runs it at 250,000 lines and at 1,000,000):
//  - ours: "qvtool books-balances" (every account's debit and credit in each of the
//    twelve business months and its closing balance, through the books' query layer),
//    timed as a whole process with its output discarded;
//  - the same year exported as a journal, then "ledger bal", "ledger -M reg",
//    "hledger bal" and "hledger bal -M" on it, each a whole process.
// Both sides are started in turns (paired.h), the file cache warm; each tool gives the
// median of the pairs' ratios tool ÷ ours with its spread, and the peak memory of both
// (read by /usr/bin/time).
// Before timing, every figure of every leaf account in every business month (debit,
// credit, closing balance) must equal what ledger's postings give, to the cent, or the run
// does not count. A missing tool is printed as such.
//
// The chart: 50 first-level accounts with ten leaves each; QV_BOOKS_WIDE=1 makes a wide
// one of 980 first-level accounts with eleven leaves each (11,760 accounts).
//
// The ledger's own cost: formatting and paginating the detail ledger of an account list
// of at least 50,000 lines (whole first-level accounts) against reading it with
// qvbooks::QueryDetailLedger, in pairs (goal: at most 1.5 ×).
//
// QV_BOOKS_KEEP=1 keeps the year file and the journal (to profile qvtool on them).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "books/ledger_format.h"
#include "books/ledger_print.h"
#include "books/ledger_queries.h"
#include "books_data.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/db/sql_value.h"
#include "paired.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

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

// qvtool beside the bench's own folder.
std::string Qvtool() { return (fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin/qvtool").string(); }

long MakeData() {
  long lines = 1'000'000;
  if (const char* n = std::getenv("QV_BOOKS_LINES")) lines = std::atol(n);
  CQvDatabase db;
  booksdata::MakeYearFile(db, YearPath(), 2026, 26);
  booksdata::GeneratorOptions options;
  options.lines = lines;
  options.seed = booksdata::SeedFromEnvironment(options.seed);
  std::printf("seed %llu\n", static_cast<unsigned long long>(options.seed));
  if (std::getenv("QV_BOOKS_WIDE") != nullptr) {
    options.parents = 980;
    options.leavesPerParent = 11;
  }
  const long written = booksdata::Generate(db, options);
  if (!booksdata::ExportJournal(db, JournalPath())) std::fprintf(stderr, "journal not written\n");
  db.Close();
  return written;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// One whole process: its wall time and peak memory (0 when not measured); seconds < 0
// when it could not run or did not end well.
struct Run {
  double seconds = -1;
  double mebibytes = 0;
};

// The peak memory of a process is read by /usr/bin/time, which starts it from a small
// process of its own: a child started from the bench itself would be charged the
// bench's own memory.
const char* const kTimeTool = "/usr/bin/time";

Run RunProcess(const std::vector<std::string>& argv, const std::string& output = "/dev/null") {
  const std::string memoryFile = (Folder() / "peak.txt").string();
  const bool measured = ::access(kTimeTool, X_OK) == 0;
  std::vector<std::string> args;
  if (measured) args = {kTimeTool, "-f", "%M", "-o", memoryFile};
  args.insert(args.end(), argv.begin(), argv.end());
  std::vector<char*> raw;
  for (std::string& a : args) raw.push_back(a.data());
  raw.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
  Run run;
  pid_t pid = 0;
  const auto start = std::chrono::steady_clock::now();
  const int spawned = posix_spawnp(&pid, raw[0], &files, nullptr, raw.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  if (spawned != 0) return run;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return run;
  const double seconds = bench::SecondsSince(start);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return run;
  run.seconds = seconds;
  if (measured) run.mebibytes = std::atof(ReadFile(memoryFile).c_str()) / 1024.0;
  return run;
}

bool HasTool(const std::string& tool) {
  return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// A leaf account's figures in each business month: debit and credit of its voucher lines
// and the closing balance.
struct Month {
  double debit = 0;
  double credit = 0;
  double balance = 0;
};
using Figures = std::map<std::string, std::array<Month, 12>>;

// Ours: every leaf account-month qvtool prints.
Figures OurFigures() {
  const std::string out = (Folder() / "ours.txt").string();
  if (RunProcess({Qvtool(), "books-balances", YearPath()}, out).seconds < 0) return {};
  Figures figures;
  std::istringstream lines(ReadFile(out));
  std::string code, month, debit, credit, balance;
  while (std::getline(lines, code, '\t') && std::getline(lines, month, '\t') && std::getline(lines, debit, '\t') &&
         std::getline(lines, credit, '\t') && std::getline(lines, balance)) {
    const int m = std::atoi(month.c_str());
    if (code.find('-') == std::string::npos || m < 1 || m > 12) continue;
    figures[code][static_cast<std::size_t>(m - 1)] = {std::atof(debit.c_str()), std::atof(credit.c_str()),
                                                       std::atof(balance.c_str())};
  }
  return figures;
}

// Ledger's: every posting ledger reads from the journal ("ledger reg"), put into the
// business months of the year file by its date; the opening transaction counts in the
// balances only.
Figures LedgerFigures() {
  std::vector<std::string> monthStart;
  {
    CQvDatabase db;
    db.Open(YearPath(), false, true);
    for (int n = 2; n <= 12; ++n)
      monthStart.push_back(SqlString(&db, "Select RTrim(CsVal) From SysCsTab Where CS=4 And CSN=?", {n}));
  }
  const std::string out = (Folder() / "ledger.txt").string();
  if (RunProcess({"ledger", "-f", JournalPath(), "reg", "--date-format", "%Y%m%d", "--format",
                  "%(date)\t%(payee)\t%(account)\t%(quantity(scrub(amount)))\n"},
                 out)
          .seconds < 0)
    return {};
  std::map<std::string, std::array<Month, 12>> movements;
  std::istringstream lines(ReadFile(out));
  std::string date, payee, account, amount;
  while (std::getline(lines, date, '\t') && std::getline(lines, payee, '\t') && std::getline(lines, account, '\t') &&
         std::getline(lines, amount)) {
    if (account.find(':') == std::string::npos || account.rfind("equity", 0) == 0) continue;
    for (char& c : account)
      if (c == ':') c = '-';
    const auto m = static_cast<std::size_t>(std::upper_bound(monthStart.begin(), monthStart.end(), date) -
                                            monthStart.begin());
    const double value = std::atof(amount.c_str());
    Month& month = movements[account][m];
    month.balance += value;  // the month's net, made running below
    if (payee == "opening") continue;
    (value > 0 ? month.debit : month.credit) += std::fabs(value);
  }
  for (auto& [code, months] : movements)
    for (std::size_t m = 1; m < months.size(); ++m) months[m].balance += months[m - 1].balance;
  return movements;
}

// Every figure of every leaf account-month is the same as ledger's, to the cent.
bool FiguresAgree() {
  const Figures ours = OurFigures();
  const Figures theirs = LedgerFigures();
  if (ours.empty() || theirs.empty()) {
    std::printf("figures: a side printed nothing\n");
    return false;
  }
  std::map<std::string, int> codes;
  for (const auto& [code, months] : ours) codes[code] |= 1;
  for (const auto& [code, months] : theirs) codes[code] |= 2;
  const std::array<Month, 12> none{};
  long compared = 0;
  int differ = 0;
  for (const auto& [code, sides] : codes) {
    const std::array<Month, 12>& mine = sides & 1 ? ours.at(code) : none;
    const std::array<Month, 12>& other = sides & 2 ? theirs.at(code) : none;
    for (std::size_t m = 0; m < 12; ++m) {
      const double a[] = {mine[m].debit, mine[m].credit, mine[m].balance};
      const double b[] = {other[m].debit, other[m].credit, other[m].balance};
      for (int i = 0; i < 3; ++i, ++compared) {
        if (std::fabs(a[i] - b[i]) < 0.005) continue;
        if (++differ <= 5)
          std::printf("figures: %s month %zu %s ours %.2f, ledger %.2f\n", code.c_str(), m + 1,
                      i == 0 ? "debit" : i == 1 ? "credit" : "balance", a[i], b[i]);
      }
    }
  }
  std::printf("figures: %ld figures of %zu leaf accounts in 12 months compared, %d differ\n", compared,
              codes.size(), differ);
  return differ == 0;
}

// The tool against ours in pairs; prints the ratio tool ÷ ours and both peak memories.
void CompareTool(const char* label, const std::vector<std::string>& tool, int pairs, const char* goal) {
  if (!HasTool(tool.front())) {
    std::printf("%s: %s is not installed\n", label, tool.front().c_str());
    return;
  }
  double ourMemory = 0;
  double toolMemory = 0;
  const std::vector<std::string> ours = {Qvtool(), "books-balances", YearPath()};
  const bench::Pairs p = bench::RunPairs(
      pairs,
      [&] {
        const Run r = RunProcess(ours);
        ourMemory = std::max(ourMemory, r.mebibytes);
        return r.seconds;
      },
      [&] {
        const Run r = RunProcess(tool);
        toolMemory = std::max(toolMemory, r.mebibytes);
        return r.seconds;
      });
  const std::string what = std::string(label) + " / ours (time)";
  bench::PrintRatio(what.c_str(), bench::Summarise(p), goal);
  if (ourMemory > 0 && toolMemory > 0)
    std::printf("%s / ours (peak memory): %.1f (%.0f MiB vs %.0f MiB)\n", label, toolMemory / ourMemory, toolMemory,
                ourMemory);
  else
    std::printf("%s: peak memory not measured (%s is missing)\n", label, kTimeTool);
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

// The detail ledger's formatting and pagination against its query.
void DetailLedgerFormatting() {
  CQvDatabase db;
  db.Open(YearPath(), false, true);
  const std::string accounts = LedgerAccounts(db);
  std::vector<CLedgerLine> lines;
  qvbooks::QueryDetailLedger("P0", false, false, accounts, "01", "12", lines, db);
  // The layout of the default three-column form: nine cells, then the four hidden ones.
  qvbooks::CarryLayout layout;
  layout.displayed = 11;
  layout.voucher = 3;
  layout.summary = 4;
  layout.debit = 5;
  layout.credit = 6;
  const int codes[] = {2, 3, 4, 5, 6, 20, 22, 23, 24, 50, 0};
  auto query = [&] {
    return bench::TimeOf([&] {
      std::vector<CLedgerLine> read;
      qvbooks::QueryDetailLedger("P0", false, false, accounts, "01", "12", read, db);
      benchmark::DoNotOptimize(read.size());
    });
  };
  auto format = [&] {
    return bench::TimeOf([&] {
      const std::vector<qvbooks::LedgerRow> rows = qvbooks::FormatAmountRows(lines, {true, "20261231"});
      std::vector<docframe::Row> cells;
      cells.reserve(rows.size());
      for (const qvbooks::LedgerRow& row : rows) {
        docframe::Row r(15);
        for (int c = 0; c < 11; ++c) {
          if (row.cells.count(codes[c]) != 0) r[static_cast<std::size_t>(c)] = row.cells.at(codes[c]);
        }
        r[11] = row.date;
        r[12] = row.voucher;
        r[13] = row.summary;
        r[14] = row.summaryTail;
        cells.push_back(std::move(r));
      }
      const qvbooks::PrintedRows printed = qvbooks::PaginateLedger(cells, 40, layout);
      benchmark::DoNotOptimize(printed.rows.size());
    });
  };
  const std::string what = "detail ledger of " + std::to_string(lines.size()) + " lines, format and paginate / query";
  bench::PrintRatio(what.c_str(), bench::Summarise(bench::RunPairs(7, query, format)), "goal <= 1.5");
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::Shutdown();
  const auto start = std::chrono::steady_clock::now();
  const long lines = MakeData();
  std::printf("generated %ld voucher lines in %.1f s\n", lines, bench::SecondsSince(start));
  std::fflush(stdout);
  DetailLedgerFormatting();
  if (HasTool("ledger") && !FiguresAgree()) {
    std::printf("the figures differ: no tool ratio counts\n");
    fs::remove_all(Folder());
    return 1;
  }
  RunProcess({Qvtool(), "books-balances", YearPath()});  // the file cache warm for both sides
  CompareTool("ledger bal", {"ledger", "-f", JournalPath(), "bal"}, 5, "goal >= 10");
  CompareTool("ledger -M reg", {"ledger", "-f", JournalPath(), "-M", "reg"}, 3, "goal >= 10");
  CompareTool("hledger bal", {"hledger", "-f", JournalPath(), "bal"}, 3, "goal > 1");
  CompareTool("hledger bal -M", {"hledger", "-f", JournalPath(), "bal", "-M"}, 3, "goal >= 30");
  if (std::getenv("QV_BOOKS_KEEP") != nullptr)
    std::printf("year file and journal kept in %s\n", Folder().c_str());
  else
    fs::remove_all(Folder());
  return 0;
}
