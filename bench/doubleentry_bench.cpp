// The sub-account detail table over 100,000 postings (9,900 posting groups of five
// multi-dimensional accounts, 2,000 item rows, three formula columns), against the bare
// posting-groups query it starts from (the baseline). The ratio is printed after the
// runs; it is expected to stay at most 3.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "doubleentry/ck_caculate.h"
#include "doubleentry/ck_rpt_doc.h"
#include "doubleentry/ck_type.h"
#include "foundation/db/db_files.h"
#include "foundation/db/db_password.h"
#include "foundation/db/qv_database.h"
#include "shell/qv_app.h"

namespace {

// Builds a throwaway year database once and times two ways of reading it: the full document path,
// form definition first and rows second, and the grouping query alone. Both benchmarks reach the
// data through TheYear(), which fills the file on its first call, ahead of the timed loop. Each
// side leaves its fastest run in a global, and main divides the two afterwards. BenchDoc and the
// baseline must ask for the same month and group, or the ratio compares different work.
class BenchApp : public CQvApp {
 public:
  void CreateModules() override { CreateModule(std::make_unique<CCkType>()); }
};

// The table bound by hand: dimension 1 (group 3) down to level index 1, three columns.
class BenchDoc : public CCkRptDoc {
 public:
  explicit BenchDoc(CQvDatabase& db) {
    m_pDatabase = &db;
    m_nModule = CCkType::kModuleId;
    m_nKind = kKind;
    m_nExtraCells = kKeyCells;
    options.month = "02";
    options.group = {3, -1, -1, -1, -1};
    options.level = {1, 3, 3, 3, 3};
    // Computed from options, so month, group and level are set before this line.
    positions = options.Positions();
  }
  void InitDefaultColumns(CFormDefinition& d) override {
    CCkRptDoc::InitDefaultColumns(d);
    // The erase comes before the three appends, so the filter tests only the inherited columns and
    // cannot drop the new ones.
    d.columns.erase(std::remove_if(d.columns.begin(), d.columns.end(), [](const CFormColumn& c) { return c.Code() == 0; }),
                    d.columns.end());
    d.columns.emplace_back(100, 1515, 0, 2, "余额/NUMBER/RIGHT/1/0/y(1001)");
    d.columns.emplace_back(100, 1515, 0, 2, "借方累计/NUMBER/RIGHT/1/0/fj(1002,1)");
    d.columns.emplace_back(100, 1515, 0, 2, "期初/NUMBER/RIGHT/1/0/yjc(1003)");
  }
};

struct Year {
  BenchApp app;
  CQvDatabase db;
  std::filesystem::path folder;
};

// Adds 100 and cuts off the first digit to keep a leading zero: 7 becomes 107, then "07". This
// holds for 0 to 99; 100 would give "00".
std::string Two(int n) { return std::to_string(100 + n).substr(1); }

// The static pointer makes the costly fill happen once per process. The object is not deleted, so
// the returned reference stays valid until main is done with it.
Year& TheYear() {
  static Year* year = nullptr;
  if (year != nullptr) return *year;
  year = new Year;
  SetDbPasswords(DbPasswordList{"cur-pw", "old-pw", "legacy-pw"});
  const auto folder = std::filesystem::temp_directory_path() / ("qv_doubleentry_bench_" + std::to_string(::getpid()));
  // Clears what an earlier process with the same id may have left, so the year file is created in
  // an empty folder.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  year->folder = folder;
  year->app.CreateModules();
  if (!CreateDatabase(&year->db, (folder / "2026.bmd").string())) std::abort();
  year->app.CreateNewYearFile(year->db, 2026);
  year->app.SetYearDatabase(&year->db);
  CQvDatabase& db = year->db;
  // One transaction covers the inserts below; otherwise SQLite would commit row by row and the
  // setup would take far longer.
  db.BeginTrans();
  for (int a = 1; a <= 5; ++a)
    db.Execute("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
               "Values(?,?,1,'a','0','','0',0,0,'3','','','','')",
               {"100" + std::to_string(a), "账户" + std::to_string(a)});
  // 20 items with 99 lowest-level items each: 2,000 rows.
  sqlite3_stmt* item = db.PrepareNative("INSERT INTO PRG(KNO,NA,UN,Path) VALUES(?1,?2,'','')");
  auto addItem = [item](const std::string& code, const std::string& name) {
    // A stepped statement has to be reset before new values can be bound; on the first call the
    // reset changes nothing.
    sqlite3_reset(item);
    // SQLITE_TRANSIENT makes SQLite copy the text, so the binding does not depend on how long the
    // caller's string lives.
    sqlite3_bind_text(item, 1, code.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(item, 2, name.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(item) != SQLITE_DONE) std::abort();
  };
  for (int p = 1; p <= 20; ++p) {
    addItem("3" + Two(p), "类" + Two(p));
    for (int c = 1; c <= 99; ++c) addItem("3" + Two(p) + Two(c), "项" + Two(c));
  }
  sqlite3_finalize(item);
  // Ten postings for each account and lowest item: 9,900 groups, 99,000 postings (plus
  // one opening row each: 108,900 rows).
  sqlite3_stmt* st = db.PrepareNative(
      "INSERT INTO PM(T,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,F,MY,NU,MK,TT,OPNO,LY,bz,JC) "
      "VALUES(?1,?2,1,'摘要',?3,?4,'','','','',?5,?6,0,'4',?7,'101','0','0','0')");
  int n = 0;
  for (int a = 1; a <= 5; ++a)
    for (int p = 1; p <= 20; ++p)
      for (int c = 1; c <= 99; ++c)
        for (int k = 0; k <= 10; ++k) {
          // k 0 to 5 fall in month 01 and k 6 to 10 in month 02, so a group has rows in both
          // months.
          const std::string month = k < 6 ? "01" : "02";
          const std::string date = "2026" + month + Two(1 + k);
          // The opening row, k 0, gets an empty CER; the bind below stores it as empty text, not
          // as NULL.
          const std::string cer = k == 0 ? "" : std::to_string(1000 + k);
          const std::string account = "100" + std::to_string(a);
          const std::string code = "3" + Two(p) + Two(c);
          sqlite3_reset(st);
          sqlite3_bind_text(st, 1, date.c_str(), -1, SQLITE_TRANSIENT);
          sqlite3_bind_text(st, 2, cer.c_str(), -1, SQLITE_TRANSIENT);
          sqlite3_bind_text(st, 3, account.c_str(), -1, SQLITE_TRANSIENT);
          sqlite3_bind_text(st, 4, code.c_str(), -1, SQLITE_TRANSIENT);
          // k 2, 5 and 8 give -1 and the other eight give 1, so a group mixes both signs.
          sqlite3_bind_int(st, 5, k % 3 == 2 ? -1 : 1);
          // The counter rises before the remainder is taken: amounts run 1.25, 2.50 and so on up
          // to 1245.00 at row 996, fall to 0 at row 997, then repeat.
          sqlite3_bind_double(st, 6, ++n % 997 * 1.25);
          sqlite3_bind_text(st, 7, month.c_str(), -1, SQLITE_TRANSIENT);
          if (sqlite3_step(st) != SQLITE_DONE) std::abort();
        }
  sqlite3_finalize(st);
  db.CommitTrans();
  // Loads the definition once here, so that any one-off work of a first load stays out of the
  // timed runs.
  BenchDoc(db).LoadFormDefinition();
  return *year;
}

// Fastest run of each side in seconds. 0 means not measured yet and needs its own test below,
// since std::min would otherwise keep the 0.
double g_table = 0, g_base = 0;

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_DetailTable(benchmark::State& state) {
  Year& year = TheYear();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    BenchDoc doc(year.db);
    doc.LoadFormDefinition();
    doc.LoadRows();
    // Read while doc is still alive, so destroying the document is not part of this figure.
    const double s = Seconds(start);
    g_table = g_table == 0 ? s : std::min(g_table, s);
    state.counters["rows"] = doc.RowCount();
  }
}

void BM_PostingGroupsBaseline(benchmark::State& state) {
  Year& year = TheYear();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    qvde::RptOptions options;
    options.month = "02";
    options.group = {3, -1, -1, -1, -1};
    const std::vector<qvde::PostingGroup> groups = qvde::QueryRptPostingGroups(options, year.db);
    const double s = Seconds(start);
    g_base = g_base == 0 ? s : std::min(g_base, s);
    benchmark::DoNotOptimize(groups.data());
    state.counters["groups"] = static_cast<double>(groups.size());
  }
}

BENCHMARK(BM_PostingGroupsBaseline)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DetailTable)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The test avoids a division by zero when a filter has left the baseline out.
  if (g_base > 0) std::printf("detail table / posting-groups query: %.2f (at most 3)\n", g_table / g_base);
  Year& year = TheYear();
  year.db.Close();
  std::filesystem::remove_all(year.folder);  // the year file of the runs
  return 0;
}
