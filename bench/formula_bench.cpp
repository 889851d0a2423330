// Evaluations per second of typical report formulas: a report recalculation runs the
// evaluator thousands of times.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "formula/caculate.h"
#include "formula/var_caculate.h"

namespace {

// Measures formula evaluation at three grains: the whole list per iteration, one formula at a
// time, and a formula with variables. Evaluators are created before the timed loops, so only
// Evaluate and the loop itself are measured.
const std::vector<std::string> kMix = {
    "1200.5+300.25-45*2+17.3/4+88+91.2-3.75*1.5+1000+250.4-12",  // ten operands
    "iif(1200.5>1000, 1200.5*0.03, 0)",
    "round(1234.5678*0.17, 2)",
    "\"第\"+str(3)+\"季度\"+\"合计\"",
};

void BM_FormulaMix(benchmark::State& state) {
  CCaculate calc;
  std::string value;
  int type = 0;
  for (auto _ : state) {
    for (const std::string& formula : kMix) {
      calc.Evaluate(value, type, formula);
      benchmark::DoNotOptimize(value);
    }
  }
  // One iteration evaluates the four formulas, so 1,000 iterations count as 4,000 items and the
  // rate is per formula.
  state.SetItemsProcessed(state.iterations() * static_cast<long long>(kMix.size()));
}
BENCHMARK(BM_FormulaMix);

void BM_Formula(benchmark::State& state) {
  const std::string& formula = kMix[static_cast<std::size_t>(state.range(0))];
  CCaculate calc;
  std::string value;
  int type = 0;
  for (auto _ : state) {
    calc.Evaluate(value, type, formula);
    benchmark::DoNotOptimize(value);
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel(formula);
}
// Both ends are included and serve as indexes into kMix, so the upper bound must stay below the
// list's size.
BENCHMARK(BM_Formula)->DenseRange(0, 3);

void BM_FormulaWithVariables(benchmark::State& state) {
  CVarCaculate calc;
  CQvVarTable vars;
  vars.Add({"#rate", "0.03", kTypeNumber, ""});
  // The value text carries a trailing note, and the formula uses #base twice, so this is more than
  // a bare number lookup.
  vars.Add({"#base", "1200.5 // amount", kTypeNumber, ""});
  calc.SetVariables(vars);
  std::string value;
  int type = 0;
  for (auto _ : state) {
    calc.Evaluate(value, type, "round(#base*#rate, 2)+#base");
    benchmark::DoNotOptimize(value);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormulaWithVariables);

}  // namespace

BENCHMARK_MAIN();
