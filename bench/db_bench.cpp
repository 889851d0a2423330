// Cost of the database layer against plain SQLite, in one run:
//  - reading 1,000,000 rows of three columns through QV_Dbset vs a sqlite3_step loop
//    over the same Select;
//  - translating and executing 100,000 formatted single-row Inserts in one
//    transaction vs executing the same native SQLite texts (the commit not timed).
// The two sides of each run in turns, several pairs after one pair of each that is not
// counted (it sizes the file and warms the caches); the median ratio is printed with its
// spread (paired.h). Each side is timed by the processor time of the thread
// (bench::ThreadTimeOf): on the shared machine the wall times of a side swung with the
// other programs' load (read ratios 0.76 to 1.07 in one afternoon).

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "foundation/db/qv_database.h"
#include "foundation/db/qv_dbset.h"
#include "paired.h"

namespace {

constexpr int kReadRows = 1000000;
constexpr int kInserts = 100000;

CQvDatabase& Db() {
  static CQvDatabase db;
  static bool ready = false;
  if (!ready) {
    auto path = std::filesystem::temp_directory_path() / ("qv_db_bench_" + std::to_string(::getpid()) + ".db");
    std::filesystem::remove(path);
    db.Create(path.string());
    db.Execute("Create Table R(A Long, B Double, C Char(20))");
    db.Execute("Create Table I(A Long, B Double, C Char(20))");
    db.BeginTrans();
    sqlite3_stmt* ins = db.PrepareNative("INSERT INTO R(A, B, C) VALUES(?1, ?2, ?3)");
    for (int i = 0; i < kReadRows; ++i) {
      std::string c = "code" + std::to_string(i % 1000) + "   ";
      sqlite3_bind_int(ins, 1, i);
      sqlite3_bind_double(ins, 2, i * 0.25);
      sqlite3_bind_text(ins, 3, c.c_str(), static_cast<int>(c.size()), SQLITE_TRANSIENT);
      sqlite3_step(ins);
      sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    db.CommitTrans();
    // Warm the page cache so that the first measured read does not pay for it.
    sqlite3_stmt* all = db.PrepareNative("SELECT A, B, C FROM R");
    while (sqlite3_step(all) == SQLITE_ROW) {
    }
    sqlite3_finalize(all);
    ready = true;
  }
  return db;
}

// One read of every row, natively and through the layer.
double ReadNative() {
  CQvDatabase& db = Db();
  return bench::ThreadTimeOf([&] {
    sqlite3_stmt* s = db.PrepareNative("SELECT A, B, C FROM R");
    long long sum = 0;
    std::string text;
    while (sqlite3_step(s) == SQLITE_ROW) {
      sum += sqlite3_column_int(s, 0);
      benchmark::DoNotOptimize(sqlite3_column_double(s, 1));
      text.assign(reinterpret_cast<const char*>(sqlite3_column_text(s, 2)),
                  static_cast<std::size_t>(sqlite3_column_bytes(s, 2)));
      benchmark::DoNotOptimize(text);
    }
    sqlite3_finalize(s);
    benchmark::DoNotOptimize(sum);
  });
}

double ReadDbset() {
  CQvDatabase& db = Db();
  return bench::ThreadTimeOf([&] {
    QV_Dbset rs(1, 1, 1, &db);
    rs.m_lNames[0] = "A";
    rs.m_dNames[0] = "B";
    rs.m_strNames[0] = "C";
    rs.Open("Select A, B, C From R");
    long long sum = 0;
    while (!rs.IsEOF()) {
      sum += rs.m_lValues[0];
      benchmark::DoNotOptimize(rs.m_dValues[0]);
      benchmark::DoNotOptimize(rs.m_strValues[0]);
      rs.MoveNext();
    }
    benchmark::DoNotOptimize(sum);
  });
}

// The Inserts in one transaction, natively and translated by the layer; the commit (the
// same on both sides, and most of their noise) and the deleting of the rows again are
// outside the time.
double Inserts(bool layer) {
  CQvDatabase& db = Db();
  char text[160];
  db.BeginTrans();
  const double seconds = bench::ThreadTimeOf([&] {
    for (int i = 0; i < kInserts; ++i) {
      if (layer) {
        std::snprintf(text, sizeof text, "Insert Into I(A,B,C) Values(%d,%.2f,'k%d')", i, i * 1.5, i);
        db.Execute(text, dbFailOnError);
      } else {
        std::snprintf(text, sizeof text, "INSERT INTO I(A, B, C) VALUES(%d, %.2f, 'k%d')", i, i * 1.5, i);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db.Handle(), text, -1, &s, nullptr);
        sqlite3_step(s);
        sqlite3_finalize(s);
      }
    }
  });
  db.CommitTrans();
  db.ExecNative("DELETE FROM I");
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::Shutdown();
  ReadNative();  // the first reads warm what both sides share
  ReadDbset();
  bench::PrintRatio("read ratio (QV_Dbset / sqlite3_step)", bench::Summarise(bench::RunPairs(15, ReadNative, ReadDbset)),
                    "target <= 1.30");
  Inserts(false);
  Inserts(true);
  bench::PrintRatio("insert ratio (translate+execute / native)",
                    bench::Summarise(bench::RunPairs(15, [] { return Inserts(false); }, [] { return Inserts(true); })),
                    "target <= 1.50");
  std::string path = Db().GetName();
  Db().Close();
  std::filesystem::remove(path);
  return 0;
}
