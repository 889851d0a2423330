// Opening the department budget table over a year file of 50,000 rows (500 units x 100
// rows, accounts of three levels, two item rows per account), each against a plain read
// of the same rows into texts (the baseline):
//   (a) the read-only table summed over every unit: load, parent rows, sums, grid rows,
//       the formula pass and the totals;
//   (b) one unit's table of 50,000 rows with its totals.
// Both sides run in turns (paired.h); each ratio is printed as the median of the pairs with
// its spread, and is expected to stay at most 3.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "foundation/db/db_files.h"
#include "foundation/db/db_password.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/qv_dbset.h"
#include "indicators/bmys_doc.h"
#include "indicators/bmys_view.h"
#include "indicators/zb_data_type.h"
#include "paired.h"
#include "shell/qv_app.h"
#include "treasury/zys_data_type.h"

namespace {

class BenchApp : public CQvApp {
 public:
  BenchApp() { extension_ = "bmd"; }
  void CreateModules() override {
    CreateModule(std::make_unique<CZbDataType>());
    CreateModule(std::make_unique<CZysDataType>());
  }
};

// A table document bound by hand: items and 数值0 to 数值2 shown.
class BenchDoc : public CBmYsDoc {
 public:
  BenchDoc(CQvDatabase& db, int form, const std::string& unit) {
    m_pDatabase = &db;
    m_nModule = CZbDataType::kModuleId;
    m_nKind = qvind::kDeptBudgetKind;
    m_entry.nForm = form;
    m_nExtraCells = 2;
    SetUnit(unit, "", false);
  }
  void InitDefaultColumns(CFormDefinition& d) override {
    CBmYsDoc::InitDefaultColumns(d);
    for (std::size_t i = 2; i < 8; ++i) d.columns[i].nType = 100 + d.columns[i].nType % 100;
  }
};

struct Year {
  BenchApp app;
  CQvDatabase db;
};

void InsertRow(sqlite3_stmt* st, int form, const std::string& unit, const std::string& account, const char* item,
               double value) {
  sqlite3_reset(st);
  sqlite3_bind_int(st, 1, form);
  sqlite3_bind_text(st, 2, unit.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(st, 3, account.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(st, 4, item, -1, SQLITE_STATIC);
  sqlite3_bind_double(st, 5, value);
  sqlite3_bind_double(st, 6, value / 3);
  if (sqlite3_step(st) != SQLITE_DONE) std::abort();
}

std::string Two(int n) { return std::to_string(100 + n).substr(1); }

Year& TheYear() {
  static Year* year = nullptr;
  if (year != nullptr) return *year;
  year = new Year;
  SetDbPasswords(DbPasswordList{"cur-pw", "old-pw", "legacy-pw"});
  const auto folder = std::filesystem::temp_directory_path() / ("qv_indicators_bench_" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  year->app.CreateModules();
  if (!CreateDatabase(&year->db, (folder / "2026.bmd").string())) std::abort();
  year->app.CreateNewYearFile(year->db, 2026);
  year->app.SetYearDatabase(&year->db);
  year->app.SetRightsText("1270 1271 ");
  CQvDatabase& db = year->db;
  db.BeginTrans();
  // Units 901..905 with 100 sub-units each; accounts 3aa, 3aabb, 3aabbcc.
  for (int p = 1; p <= 5; ++p) {
    db.Execute("Insert Into PRG(KNO,NA,UN,Path) Values(?,?,'','')", {"9" + Two(p), "单位" + Two(p)});
    for (int c = 0; c < 100; ++c)
      db.Execute("Insert Into PRG(KNO,NA,UN,Path) Values(?,?,'','')", {"9" + Two(p) + Two(c), "单位" + Two(p) + Two(c)});
  }
  for (int a = 1; a <= 2; ++a) {
    db.Execute("Insert Into PRG(KNO,NA,UN,Path) Values(?,?,'','')", {"3" + Two(a), "类" + Two(a)});
    for (int b = 1; b <= 5; ++b) {
      db.Execute("Insert Into PRG(KNO,NA,UN,Path) Values(?,?,'','')", {"3" + Two(a) + Two(b), "款" + Two(b)});
      for (int c = 1; c <= 5; ++c)
        db.Execute("Insert Into PRG(KNO,NA,UN,Path) Values(?,?,'','')",
                   {"3" + Two(a) + Two(b) + Two(c), "项" + Two(c)});
    }
  }
  sqlite3_stmt* st = db.PrepareNative(
      "INSERT INTO BmYs(nFlag,nForm,nr,DNO,bs0,bs1,bs2,bs3,bs4,bd0,bd1,bd2,bd3,bd4,bd5,bd6,bd7,bd8,bd9,bd10,bd11,"
      "bd12,bd13,bd14,bd15,bd16,bd17,bd18,bd19,bd20,bd21,bd22,bd23,bd24) VALUES(235,?1,0,?2,?3,'',?4,'','',?5,?6,0,"
      "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0)");
  int n = 0;
  for (int p = 1; p <= 5; ++p)
    for (int c = 0; c < 100; ++c)
      for (int a = 1; a <= 2; ++a)
        for (int b = 1; b <= 5; ++b)
          for (int k = 1; k <= 5; ++k)
            for (const char* item : {"甲", "乙"})
              InsertRow(st, 1, "9" + Two(p) + Two(c), "3" + Two(a) + Two(b) + Two(k), item, ++n % 1000 * 1.25);
  // One unit's table 2 of 50,000 rows.
  for (int i = 0; i < 50000; ++i)
    InsertRow(st, 2, "90101", "3" + Two(1 + i % 2) + Two(1 + i / 2 % 5) + Two(1 + i / 10 % 5), i % 2 ? "甲" : "乙",
              i % 997 * 0.5);
  sqlite3_finalize(st);
  db.CommitTrans();
  BenchDoc(db, 1, "").LoadFormDefinition();
  BenchDoc(db, 2, "90101").LoadFormDefinition();
  return *year;
}

// Opens the table as the template does after its conditions, with the view's totals.
double OpenTable(int form, const std::string& unit) {
  Year& year = TheYear();
  return bench::TimeOf([&] {
    BenchDoc doc(year.db, form, unit);
    doc.LoadFormDefinition();
    doc.LoadRows();
    doc.ComputeFormulaColumns();
    doc.ComputeTotals();
    CBmYsView view;
    view.SetDocument(&doc);
    std::vector<double> sums(static_cast<std::size_t>(doc.DisplayedCount()), 0.0);
    for (int r = 0; r < doc.RowCount(); ++r) view.AccumulateTotals(r, sums);
    benchmark::DoNotOptimize(sums.data());
  });
}

// The plain read of the same rows into texts.
double ReadRows(int form, const std::string& unit) {
  Year& year = TheYear();
  return bench::TimeOf([&] {
    QV_Dbset rs(2, 25, 5, &year.db);
    rs.m_lNames = {"nForm", "nr"};
    for (int i = 0; i < 25; ++i) rs.m_dNames[static_cast<std::size_t>(i)] = "bd" + std::to_string(i);
    for (int i = 0; i < 5; ++i) rs.m_strNames[static_cast<std::size_t>(i)] = "bs" + std::to_string(i);
    std::string sql = "Select * From BmYs Where nFlag=235 And nForm=" + std::to_string(form);
    if (!unit.empty()) sql += " And DNO Like '" + unit + "*'";
    rs.Open(sql);
    std::vector<std::vector<std::string>> texts;
    for (; !rs.IsEOF(); rs.MoveNext()) {
      std::vector<std::string> row(rs.m_strValues.begin(), rs.m_strValues.end());
      for (double d : rs.m_dValues) row.push_back(std::to_string(d));
      texts.push_back(std::move(row));
    }
    benchmark::DoNotOptimize(texts.data());
  });
}

void Compare(const char* what, int form, const std::string& unit) {
  ReadRows(form, unit);
  OpenTable(form, unit);
  bench::PrintRatio(what,
                    bench::Summarise(bench::RunPairs(
                        7, [&] { return ReadRows(form, unit); }, [&] { return OpenTable(form, unit); })),
                    "goal <= 3");
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::Shutdown();
  Compare("summed table over all units / plain read", 1, "");
  Compare("one unit's table of 50,000 rows / plain read", 2, "90101");
  return 0;
}
