// Speed of the Jet Like operator and the JETTEXT collation over many rows, next to
// SQLite's own LIKE and BINARY / NOCASE collations on the same data.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <string>

#include "foundation/jetsql/jet_collation.h"
#include "foundation/jetsql/jet_functions.h"

namespace {

// Times whole-table queries through SQLite and single direct calls of the comparison function. The
// table queries share one in-memory table, filled on first use from a fixed seed, so every run
// sees the same rows. RunQuery steps a statement to its end in each iteration, while the two
// compare benchmarks skip SQLite and call CompareJetText on fixed pairs. kRows is both the size of
// the table and the item count per pass.
constexpr int kRows = 200'000;

// One shared in-memory table: codes "1001-n-m", ASCII names in mixed case and Chinese
// names, padded with trailing blanks like fixed-width texts.
sqlite3* Db() {
  // The static runs the lambda once, on the first call; RunQuery makes that call before its timed
  // loop, so filling the table is not measured. The connection stays open until the process ends.
  static sqlite3* db = [] {
    sqlite3* d = nullptr;
    sqlite3_open(":memory:", &d);
    // Has to come before the CREATE TABLE and the queries, which name JETTEXT and jet_like.
    jetsql::RegisterJetFunctions(d);
    sqlite3_exec(d, "CREATE TABLE t(kno TEXT COLLATE JETTEXT, na TEXT COLLATE JETTEXT, cn TEXT COLLATE JETTEXT)",
                 nullptr, nullptr, nullptr);
    // One transaction around all the inserts; otherwise each row would be committed on its own.
    sqlite3_exec(d, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(d, "INSERT INTO t VALUES (?, ?, ?)", -1, &st, nullptr);
    static const char* const kChinese[] = {"财政", "部门", "阿里", "预算", "收入", "支出", "现金", "银行"};
    unsigned seed = 12345;
    for (int i = 0; i < kRows; ++i) {
      seed = seed * 1103515245u + 12345u;
      char kno[32], na[32];
      // The shift leaves 24 bits, so the cast cannot go negative and the middle part stays within
      // 0 to 49.
      std::snprintf(kno, sizeof kno, "%d-%d-%d", 1001 + static_cast<int>(seed % 7), static_cast<int>(seed >> 8) % 50,
                    i % 1000);
      // Multiplier and increment are both odd, so the lowest bit flips on each step: names
      // alternate strictly, 'a' in row 0, 'A' in row 1.
      std::snprintf(na, sizeof na, "%cccount %u  ", (seed & 1) ? 'A' : 'a', (seed >> 4) % 100000);
      std::string cn = std::string(kChinese[(seed >> 3) % 8]) + kChinese[(seed >> 7) % 8] + std::to_string(i % 97);
      // SQLITE_TRANSIENT makes SQLite copy the text, as bindings outlive the reset while these
      // buffers end with the iteration.
      sqlite3_bind_text(st, 1, kno, -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 2, na, -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 3, cn.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_step(st);
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(d, "COMMIT", nullptr, nullptr, nullptr);
    return d;
  }();
  return db;
}

void RunQuery(benchmark::State& state, const char* sql) {
  sqlite3* db = Db();
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
    state.SkipWithError(sqlite3_errmsg(db));
    return;
  }
  for (auto _ : state) {
    std::int64_t rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) ++rows;
    sqlite3_reset(st);
    benchmark::DoNotOptimize(rows);
  }
  sqlite3_finalize(st);
  // Counts rows scanned, not rows matched, so queries with different hit counts compare per row:
  // 10 iterations give 2,000,000 items.
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_JetLikePrefix(benchmark::State& s) { RunQuery(s, "SELECT kno FROM t WHERE jet_like(kno, '1001-*')"); }
void BM_NativeLikePrefix(benchmark::State& s) { RunQuery(s, "SELECT kno FROM t WHERE kno LIKE '1001-%'"); }
void BM_JetLikeInner(benchmark::State& s) { RunQuery(s, "SELECT kno FROM t WHERE jet_like(na, '*count 1?#*')"); }
// LIKE has no digit wildcard, so _ stands in for Jet's #. The two can select different rows:
// 'account 1  ' matches here through its two blanks.
void BM_NativeLikeInner(benchmark::State& s) { RunQuery(s, "SELECT kno FROM t WHERE na LIKE '%count 1__%'"); }
void BM_JetLikeChinese(benchmark::State& s) { RunQuery(s, "SELECT kno FROM t WHERE jet_like(cn, '*预算*')"); }
void BM_JetLikeSet(benchmark::State& s) { RunQuery(s, "SELECT kno FROM t WHERE jet_like(na, '[!a-c]*')"); }

// Without a COLLATE clause the sort takes the column's declared JETTEXT; the NOCASE and BINARY
// variants override it.
void BM_SortAsciiJetText(benchmark::State& s) { RunQuery(s, "SELECT na FROM t ORDER BY na"); }
void BM_SortAsciiNoCase(benchmark::State& s) { RunQuery(s, "SELECT na FROM t ORDER BY na COLLATE NOCASE"); }
void BM_SortAsciiBinary(benchmark::State& s) { RunQuery(s, "SELECT na FROM t ORDER BY na COLLATE BINARY"); }
void BM_SortChineseJetText(benchmark::State& s) { RunQuery(s, "SELECT cn FROM t ORDER BY cn"); }
void BM_SortChineseBinary(benchmark::State& s) { RunQuery(s, "SELECT cn FROM t ORDER BY cn COLLATE BINARY"); }

void BM_CompareAscii(benchmark::State& state) {
  // The texts share their first ten characters and differ at the eleventh, 5 against 6.
  for (auto _ : state) benchmark::DoNotOptimize(jetsql::CompareJetText("1001-12-345  ", "1001-12-346"));
}
void BM_CompareChinese(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(jetsql::CompareJetText("预算收入12", "预算支出12"));
}

}  // namespace

BENCHMARK(BM_JetLikePrefix)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NativeLikePrefix)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JetLikeInner)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NativeLikeInner)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JetLikeChinese)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JetLikeSet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortAsciiJetText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortAsciiNoCase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortAsciiBinary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortChineseJetText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortChineseBinary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompareAscii);
BENCHMARK(BM_CompareChinese);

BENCHMARK_MAIN();
