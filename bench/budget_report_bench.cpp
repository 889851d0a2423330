// The budget accounting report over two year files (this year and the previous one),
// each with 200,000 postings, 20,000 slip lines and 5,000 indicator rows:
//   (a) reading its data rows (the three grouped queries of both files through the
//       database layer) against the same grouped SELECTs run natively on SQLite: the
//       ratio is expected to stay at most 1.5;
//   (b) the whole report (data, item rows, totals and formula cells) over that data and
//       over half of it (half the rows and half the budget items): twice the data is
//       expected to take at most 2.2 times as long.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "doubleentry/ck_type.h"
#include "foundation/db/db_files.h"
#include "foundation/db/db_password.h"
#include "foundation/db/qv_database.h"
#include "indicators/zb_data_type.h"
#include "shell/qv_app.h"
#include "treasury/budget_report_data.h"
#include "treasury/zb_rpt_doc.h"
#include "treasury/zys_data_type.h"

namespace {

// Each benchmark asks ThePair for its scale; the first request creates the application object, the
// two year files and their rows, and later requests reuse them. The timed bodies keep their
// fastest run in four global times, which main divides into the two printed ratios once all
// benchmarks have run. The application's current year database is shared state, so a report run
// must point it at its own pair first. The folders made on the way are remembered in one list,
// which main clears from disk at the end.
class BenchApp : public CQvApp {
 public:
  BenchApp() { extension_ = "xyz"; }
  void CreateModules() override {
    qvtreasury::InstallBudgetReportClasses();
    CreateModule(std::make_unique<CZbDataType>());
    CreateModule(std::make_unique<CZysDataType>());
  }
};

// The report bound by hand, as the template binds it after its conditions.
class BenchDoc : public CZbRptDoc {
 public:
  BenchDoc(CQvDatabase& db, const std::string& previous) {
    m_pDatabase = &db;
    m_nModule = CZysDataType::kModuleId;
    m_nKind = qvtreasury::kLedgerReportKind;
    m_entry.nForm = 0;
    m_nExtraCells = kKeyCells;
    // These three values equal those of Params(), so the whole report and the bare query cover the
    // same months and level.
    params.month = "06";
    params.selection = 2;
    params.level = 5;
    previousYearFile = previous;
    previousYearFileSet = true;
  }
};

// Pads with zeros on the left: Pad(7, 3) gives "007". A number already wider than the width stays
// whole, as max keeps the count from going negative and turning into a huge size_t.
std::string Pad(int n, int width) {
  std::string s = std::to_string(n);
  return std::string(static_cast<std::size_t>(std::max(0, width - static_cast<int>(s.size()))), '0') + s;
}

// The current year stays open in db, while the previous year is only a path that its readers open
// themselves.
struct Pair {
  CQvDatabase db;
  std::string previous;
};

// For statements that return no rows. A failed insert ends the program, so no timing is taken over
// a short data set; the reset readies the statement for the next bindings.
void Step(sqlite3_stmt* st) {
  if (sqlite3_step(st) != SQLITE_DONE) std::abort();
  sqlite3_reset(st);
}

// SQLITE_TRANSIENT makes SQLite copy the text, which is needed because callers pass temporaries
// that are gone before Step runs.
void Text(sqlite3_stmt* st, int i, const std::string& v) { sqlite3_bind_text(st, i, v.c_str(), -1, SQLITE_TRANSIENT); }

// One year file of the pair: `scale` 1 the full data, 2 half of it.
void Fill(CQvDatabase& db, int scale, int seed) {
  const int postings = 200000 / scale, slips = 20000 / scale, indicators = 5000 / scale, items = 400 / scale;
  // One transaction for the whole file; otherwise each insert would commit on its own.
  db.BeginTrans();
  // Codes run from 3100 to 3499 at scale 1 and to 3299 at scale 2. The rows below draw KNO0 from
  // the same range, so each one matches an entry here.
  for (int i = 0; i < items; ++i)
    db.Execute("Insert Into PRG(KNO,NA,UN,Path) Values(?,?,'','')", {"3" + Pad(100 + i, 3), "项目" + Pad(i, 3)});
  for (int u = 0; u < 50; ++u)
    db.Execute("Insert Into PRG(KNO,NA,UN,Path) Values(?,?,'','')", {"91" + Pad(u, 2), "单位" + Pad(u, 2)});
  sqlite3_stmt* pm = db.PrepareNative(
      "INSERT INTO PM(T,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,F,MY,NU,MK,TT,OPNO,LY,bz,JC) "
      "VALUES(?1,?2,1,'',?3,?4,'','','',?5,?6,?7,0,?8,?9,'101','','',?10)");
  for (int i = 0; i < postings; ++i) {
    // 7919 shares no factor with the moduli below, so the remainders spread evenly, and the
    // largest k, about 1.58 billion, fits an int. With seed 3, row 0 has k = 3: month 04, account
    // 501-03, item 3103, unit 9103, F -1 and amount 4.5.
    const int k = i * 7919 + seed;
    const std::string tt = Pad(1 + k % 12, 2);
    Text(pm, 1, "2026" + tt + "10");
    Text(pm, 2, k % 50 == 0 ? std::string() : Pad(1 + k % 900, 4));
    Text(pm, 3, "501-" + Pad(k % 20, 2));
    Text(pm, 4, "3" + Pad(100 + k % items, 3));
    Text(pm, 5, "91" + Pad(k % 50, 2));
    sqlite3_bind_int(pm, 6, k % 3 == 0 ? -1 : 1);
    sqlite3_bind_double(pm, 7, (k % 1000) * 1.5);
    // One row in ten gets MK 1 and, below, one in seven JC 1. The native query takes only MK 4
    // with JC 0, so about 77 percent of the postings pass these two conditions.
    Text(pm, 8, k % 10 == 0 ? "1" : "4");
    Text(pm, 9, tt);
    Text(pm, 10, k % 7 == 0 ? "1" : "0");
    Step(pm);
  }
  sqlite3_finalize(pm);
  sqlite3_stmt* ym = db.PrepareNative(
      "INSERT INTO YsMoney(Fs,DH,T,TT,RN,Mry,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,My,MNO0,MNO1,OPNO0,OPNO1,KTT,Cer,PR) "
      "VALUES(?1,?2,?3,?4,0,'','501-01',?5,'','','',?6,?7,'0001','0002','101',?8,'','',0)");
  for (int i = 0; i < slips; ++i) {
    // At 20,000 slips k reaches about 2.094 billion, close to the int limit; past some 20,500
    // slips the product would overflow.
    const int k = i * 104729 + seed;
    const std::string tt = Pad(1 + k % 12, 2);
    // Three in five slips get 0 to 3, the others 8 or 9: k = 6 gives 2, k = 3 gives 9.
    Text(ym, 1, std::to_string(k % 5 < 3 ? k % 4 : 8 + k % 2));
    Text(ym, 2, Pad(i % 99999, 5));
    Text(ym, 3, "2026" + tt + "05");
    Text(ym, 4, tt);
    Text(ym, 5, "3" + Pad(100 + k % items, 3));
    Text(ym, 6, "91" + Pad(k % 50, 2));
    sqlite3_bind_double(ym, 7, (k % 500) * 2.0);
    // One slip in nine has an empty OPNO1, which the native query leaves out.
    Text(ym, 8, k % 9 == 0 ? "" : "101");
    Step(ym);
  }
  sqlite3_finalize(ym);
  sqlite3_stmt* zb = db.PrepareNative(
      "INSERT INTO YsZb(T,TT,DH,DM,DK,WNZ,WNO,Mry,MK,LB,OP,KNO0,KNO1,KNO2,KNO3,KNO4,JC,RN,MY) "
      "VALUES(?1,?2,'00001','','','',0,'','4',?3,?4,?5,'','','',?6,'0',0,?7)");
  static const char* const lbs[] = {"00", "11", "22", "10", "20"};
  for (int i = 0; i < indicators; ++i) {
    const int k = i * 31 + seed;
    const std::string tt = Pad(1 + k % 12, 2);
    Text(zb, 1, "2026" + tt + "15");
    Text(zb, 2, tt);
    // LB and the OP bound next are grouped as one joined text: k = 3 gives "10" and "1", so "101".
    // The five values and two flags make ten combinations.
    Text(zb, 3, lbs[k % 5]);
    Text(zb, 4, std::to_string(k % 2));
    Text(zb, 5, "3" + Pad(100 + k % items, 3));
    Text(zb, 6, "91" + Pad(k % 50, 2));
    sqlite3_bind_double(zb, 7, (k % 300) * 10.0);
    Step(zb);
  }
  sqlite3_finalize(zb);
  db.CommitTrans();
}

BenchApp& App() {
  static BenchApp* app = nullptr;
  if (app == nullptr) {
    // The passwords are set before any year file is created or opened, since ThePair calls App()
    // first.
    SetDbPasswords(DbPasswordList{"cur-pw", "old-pw", "legacy-pw"});
    app = new BenchApp;
    app->CreateModules();
  }
  return *app;
}

std::vector<std::filesystem::path>& Folders() {
  static std::vector<std::filesystem::path> folders;
  return folders;
}

// The pair of year files of a scale, made once.
Pair& ThePair(int scale) {
  // Indexed directly by scale, so only 1 and 2 are valid: 0 would divide by zero in Fill, and 3
  // lies past the end.
  static Pair* pairs[3] = {nullptr, nullptr, nullptr};
  if (pairs[scale] != nullptr) return *pairs[scale];
  BenchApp& app = App();
  auto* pair = new Pair;
  const auto folder = std::filesystem::temp_directory_path() /
                      ("qv_budget_report_bench_" + std::to_string(::getpid()) + "_" + std::to_string(scale));
  // Clears what an earlier process with the same id may have left behind.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  Folders().push_back(folder);
  pair->previous = (folder / "2025.xyz").string();
  {
    CQvDatabase last;
    if (!CreateDatabase(&last, pair->previous)) std::abort();
    app.CreateNewYearFile(last, 2025);
    // A different seed from the current year's 3 shifts the remainders, so the two files do not
    // hold identical rows.
    Fill(last, scale, 17);
  }
  if (!CreateDatabase(&pair->db, (folder / "2026.xyz").string())) std::abort();
  app.CreateNewYearFile(pair->db, 2026);
  Fill(pair->db, scale, 3);
  app.SetYearDatabase(&pair->db);
  if (CCkType* module = GetDoubleEntryDataType()) module->LoadSubAccountLevels(pair->db);
  pairs[scale] = pair;
  return *pair;
}

qvtreasury::BudgetReportParams Params() {
  qvtreasury::BudgetReportParams p;
  p.month = "06";
  p.selection = 2;
  p.level = 5;
  return p;
}

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Seconds of the fastest run; zero means not measured yet, which Keep and main both test for.
double g_query = 0, g_native = 0, g_full = 0, g_half = 0;

void Keep(double& best, double s) { best = best == 0 ? s : std::min(best, s); }

void BM_QueryData(benchmark::State& state) {
  // Fetched before the loop, so building the files is not part of any measured time.
  Pair& pair = ThePair(1);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    std::vector<qvde::PostingGroup> rows = qvtreasury::QueryReportData(Params(), false, pair.db, pair.previous);
    Keep(g_query, Seconds(start));
    state.counters["rows"] = static_cast<double>(rows.size());
    benchmark::DoNotOptimize(rows.data());
  }
}

// The three grouped SELECTs of one file in SQLite's own words, read into the same rows.
void NativeYear(CQvDatabase& db, std::vector<qvde::PostingGroup>& rows) {
  // Each SELECT returns five sums and then eight texts in the same order, with constants where a
  // table supplies no column, so one loop can read all three. ?1 is the month.
  static const char* const sqls[] = {
      "SELECT Sum(f*my),Sum(CASE WHEN f=1 AND Cer<>'' AND TT=?1 THEN my ELSE 0 END),"
      "Sum(CASE WHEN f=-1 AND Cer<>'' AND TT=?1 THEN my ELSE 0 END),Sum(CASE WHEN f=1 AND Cer<>'' THEN my ELSE 0 END),"
      "Sum(CASE WHEN f=-1 AND Cer<>'' THEN my ELSE 0 END),rtrim(KNO),rtrim(KNO0),rtrim(KNO1),rtrim(KNO2),'',rtrim(KNO4),"
      "rtrim(JC),rtrim(bz) FROM PM WHERE TT<=?1 AND substr(KNO0,1,1)>='3' AND substr(KNO0,1,1)<='4' AND MK='4' "
      "AND JC='0' GROUP BY rtrim(KNO),rtrim(KNO0),rtrim(KNO1),rtrim(KNO2),rtrim(KNO4),rtrim(JC),rtrim(bz)",
      "SELECT Sum(my),Sum(CASE WHEN TT=?1 THEN my ELSE 0 END),Sum(CASE WHEN TT=?1 THEN my ELSE 0 END),Sum(my),Sum(my),"
      "'',rtrim(KNO0),rtrim(KNO1),rtrim(KNO2),'',rtrim(KNO4),rtrim(JC),lb||op FROM YsZb WHERE TT<=?1 "
      "AND substr(KNO0,1,1)>='3' AND substr(KNO0,1,1)<='4' AND MK='4' AND JC='0' "
      "GROUP BY rtrim(KNO0),rtrim(KNO1),rtrim(KNO2),rtrim(KNO4),rtrim(JC),lb||op",
      "SELECT Sum(my),Sum(CASE WHEN TT=?1 THEN my ELSE 0 END),Sum(CASE WHEN TT=?1 THEN my ELSE 0 END),Sum(my),Sum(my),"
      "rtrim(KNO),rtrim(KNO0),rtrim(KNO1),rtrim(KNO2),'',rtrim(KNO4),'0',rtrim(Fs) FROM YsMoney WHERE TT<=?1 "
      "AND substr(KNO0,1,1)>='3' AND substr(KNO0,1,1)<='4' AND OPNO1<>'' "
      "GROUP BY rtrim(KNO),rtrim(KNO0),rtrim(KNO1),rtrim(KNO2),rtrim(KNO4),rtrim(Fs)"};
  for (const char* sql : sqls) {
    sqlite3_stmt* st = db.PrepareNative(sql);
    // Must equal the month in Params(), or the two sides of the ratio would read different amounts
    // of data.
    sqlite3_bind_text(st, 1, "06", -1, SQLITE_STATIC);
    while (sqlite3_step(st) == SQLITE_ROW) {
      qvde::PostingGroup g;
      for (int i = 0; i < 5; ++i) g.sums[static_cast<std::size_t>(i)] = sqlite3_column_double(st, i);
      for (int i = 0; i < 8; ++i) {
        // The texts follow the five sums: texts[0] is column 5 and texts[7] column 12. A NULL
        // column comes back as a null pointer, which a std::string must not be built from, hence
        // the empty text.
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 5 + i));
        g.texts[static_cast<std::size_t>(i)] = t != nullptr ? t : "";
      }
      rows.push_back(std::move(g));
    }
    sqlite3_finalize(st);
  }
}

void BM_QueryDataNative(benchmark::State& state) {
  Pair& pair = ThePair(1);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    std::vector<qvde::PostingGroup> rows;
    NativeYear(pair.db, rows);
    // Opened inside the timed part because the layer's side is also given only the path of the
    // previous year.
    CQvDatabase last;
    if (!OpenDatabaseReadOnly(&last, pair.previous)) std::abort();
    NativeYear(last, rows);
    Keep(g_native, Seconds(start));
    state.counters["rows"] = static_cast<double>(rows.size());
    benchmark::DoNotOptimize(rows.data());
  }
}

void Report(benchmark::State& state, int scale, double& best) {
  Pair& pair = ThePair(scale);
  // ThePair sets the application's database only when it creates a pair. The full report runs
  // after the half one and reuses an existing pair, so without this line the application would
  // still point at the half data; the account levels are reloaded for the same reason.
  App().SetYearDatabase(&pair.db);
  if (CCkType* module = GetDoubleEntryDataType()) module->LoadSubAccountLevels(pair.db);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    // A new document for each run, so no rows carry over; it is destroyed after the time has been
    // taken.
    BenchDoc doc(pair.db, pair.previous);
    doc.LoadFormDefinition();
    doc.LoadRows();
    Keep(best, Seconds(start));
    state.counters["rows"] = doc.RowCount();
  }
}

void BM_ReportFull(benchmark::State& state) { Report(state, 1, g_full); }
void BM_ReportHalf(benchmark::State& state) { Report(state, 2, g_half); }

// Benchmarks run in the order registered here. The fixed count gives Keep three runs to choose the
// fastest from.
BENCHMARK(BM_QueryDataNative)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_QueryData)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReportHalf)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReportFull)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The guards avoid dividing by zero when a filter on the command line left out the baseline. For
  // example, 0.30 s against 0.25 s prints 1.20.
  if (g_native > 0) std::printf("report data / native grouped SELECTs: %.2f (at most 1.5)\n", g_query / g_native);
  if (g_half > 0) std::printf("whole report, twice the data / once: %.2f (at most 2.2)\n", g_full / g_half);
  std::error_code ec;
  // The error_code overload does not throw, so a folder that cannot be removed does not change the
  // exit status.
  for (const std::filesystem::path& folder : Folders()) std::filesystem::remove_all(folder, ec);
  return 0;
}
