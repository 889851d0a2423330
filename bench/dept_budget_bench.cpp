// The totals of the department budget table: subtotals summed over the contiguous rows
// under each inserted row, against the same sums taken over every later row whose
// account begins with the inserted row's (the baseline). The first grows with the rows,
// the baseline with their square.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "foundation/numbers.h"
#include "indicators/dept_budget_record.h"

namespace {

// Accounts 3aabb (a 1..n/40, b 1..20), two item rows each, already with parent rows.
std::vector<CDeptBudgetRecord> Table(int rows) {
  std::vector<CDeptBudgetRecord> table;
  auto parentOf = [](const std::string& code) { return code.size() > 3 ? code.substr(0, code.size() - 2) : std::string(1, code[0]); };
  for (int a = 1; static_cast<int>(table.size()) < rows; ++a)
    for (int b = 1; b <= 20; ++b)
      for (int item = 0; item < 2; ++item) {
        CDeptBudgetRecord r;
        r.texts[0] = "3" + std::to_string(100 + a).substr(1) + std::to_string(100 + b).substr(1);
        r.texts[1] = "实体行";
        r.texts[2] = item == 0 ? "a" : "b";
        r.numbers.fill(1.25);
        table.push_back(r);
      }
  CDeptBudgetRecord::InsertParentRows(table, parentOf);
  return table;
}

void Baseline(int decimals, std::vector<CDeptBudgetRecord>& rows) {
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (!rows[r].texts[1].empty()) continue;
    const std::string& code = rows[r].texts[0];
    for (std::size_t k = r + 1; k < rows.size(); ++k)
      if (rows[k].texts[0].compare(0, code.size(), code) == 0)
        for (std::size_t n = 0; n < rows[r].numbers.size(); ++n)
          rows[r].numbers[n] = RoundTo(rows[r].numbers[n] + rows[k].numbers[n], decimals);
  }
}

void BM_SumSubtotals(benchmark::State& state) {
  const std::vector<CDeptBudgetRecord> table = Table(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::vector<CDeptBudgetRecord> rows = table;
    CDeptBudgetRecord::SumSubtotals(2, rows);
    benchmark::DoNotOptimize(rows.data());
  }
}

void BM_SumSubtotalsBaseline(benchmark::State& state) {
  const std::vector<CDeptBudgetRecord> table = Table(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::vector<CDeptBudgetRecord> rows = table;
    Baseline(2, rows);
    benchmark::DoNotOptimize(rows.data());
  }
}

BENCHMARK(BM_SumSubtotals)->Arg(1000)->Arg(4000);
BENCHMARK(BM_SumSubtotalsBaseline)->Arg(1000)->Arg(4000);

}  // namespace

BENCHMARK_MAIN();
