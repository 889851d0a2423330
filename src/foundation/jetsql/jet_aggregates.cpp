// Jet's aggregates that SQLite lacks: First and Last (the value of the first / last row
// of the group, Null included) and the sample and population StDev and Var.

#include <cmath>

#include "foundation/jetsql/jet_function_support.h"

namespace jetsql::detail {
namespace {

struct KeptValue {
  sqlite3_value* value;
  bool seen;
};

template <bool kLast>
void KeepStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
  auto* s = static_cast<KeptValue*>(sqlite3_aggregate_context(ctx, sizeof(KeptValue)));
  if (!s) {
    sqlite3_result_error_nomem(ctx);
    return;
  }
  if (s->seen && !kLast) return;
  sqlite3_value* copy = sqlite3_value_dup(argv[0]);
  if (!copy) {
    sqlite3_result_error_nomem(ctx);
    return;
  }
  sqlite3_value_free(s->value);
  s->value = copy;
  s->seen = true;
}

void KeepFinal(sqlite3_context* ctx) {
  auto* s = static_cast<KeptValue*>(sqlite3_aggregate_context(ctx, 0));
  if (!s || !s->value) return;
  sqlite3_result_value(ctx, s->value);
  sqlite3_value_free(s->value);
  s->value = nullptr;
}

// Running mean and sum of squared deviations (Welford), stable for amounts of any size.
struct Spread {
  std::int64_t n;
  double mean;
  double m2;
};

void SpreadStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return;
  auto* s = static_cast<Spread*>(sqlite3_aggregate_context(ctx, sizeof(Spread)));
  if (!s) {
    sqlite3_result_error_nomem(ctx);
    return;
  }
  double x;
  if (!NumberArg(ctx, argv[0], x)) return;
  ++s->n;
  double delta = x - s->mean;
  s->mean += delta / static_cast<double>(s->n);
  s->m2 += delta * (x - s->mean);
}

// kSample: divide by n - 1 (StDev, Var), else by n (StDevP, VarP).
template <bool kSample, bool kRoot>
void SpreadFinal(sqlite3_context* ctx) {
  auto* s = static_cast<Spread*>(sqlite3_aggregate_context(ctx, 0));
  std::int64_t n = s ? s->n : 0;
  if (n < (kSample ? 2 : 1)) return;
  double var = s->m2 / static_cast<double>(kSample ? n - 1 : n);
  if (var < 0) var = 0;
  sqlite3_result_double(ctx, kRoot ? std::sqrt(var) : var);
}

struct AggregateDef {
  const char* name;
  void (*step)(sqlite3_context*, int, sqlite3_value**);
  void (*final)(sqlite3_context*);
};

}  // namespace

int RegisterAggregates(sqlite3* db) {
  static const AggregateDef defs[] = {
      {"jet_first", KeepStep<false>, KeepFinal},
      {"jet_last", KeepStep<true>, KeepFinal},
      {"jet_stdev", SpreadStep, SpreadFinal<true, true>},
      {"jet_stdevp", SpreadStep, SpreadFinal<false, true>},
      {"jet_var", SpreadStep, SpreadFinal<true, false>},
      {"jet_varp", SpreadStep, SpreadFinal<false, false>},
  };
  for (const auto& d : defs) {
    int rc = sqlite3_create_function_v2(db, d.name, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                        nullptr, nullptr, d.step, d.final, nullptr);
    if (rc != SQLITE_OK) return rc;
  }
  return SQLITE_OK;
}

}  // namespace jetsql::detail
