// Cost of translating the Jet texts that bulk inserts and report recalculation send.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "foundation/jetsql/jet_translate.h"

namespace {

// Measures jetsql::Translate alone: no database is opened and no statement is run. The schema
// handed to it is a fixed in-memory description of one table, P0, matched by exact name; other
// names get a null pointer, and column queries return nothing. Columns returns a pointer into the
// object, so the schema must outlive its use. One benchmark cycles through prepared inserts with
// varying values, the other translates the same select each time, and both reuse one output and
// one error object.
class P0Schema : public jetsql::Schema {
 public:
  P0Schema() {
    const char* cols[][2] = {{"RN", "LONG"},      {"F", "LONG"},      {"MY", "DOUBLE"},    {"NU", "DOUBLE"},
                             {"T", "CHAR(8)"},    {"TT", "CHAR(2)"},  {"CER", "CHAR(4)"},  {"DZ", "CHAR(20)"},
                             {"MRY", "CHAR(60)"}, {"KNO", "CHAR(25)"}, {"MK", "CHAR(1)"},  {"OPNO", "CHAR(3)"},
                             {"LY", "CHAR(1)"},   {"BZ", "CHAR(1)"}};
    for (auto& c : cols) {
      jetsql::ColumnInfo info;
      info.name = c[0];
      info.declaredType = c[1];
      info.kind = jetsql::KindOfDeclaredType(info.declaredType, &info.size);
      columns_.push_back(info);
    }
  }
  const std::vector<jetsql::ColumnInfo>* Columns(std::string_view table) override {
    return table == "P0" ? &columns_ : nullptr;
  }
  std::vector<std::optional<std::string>> QueryColumn(const std::string&) override { return {}; }

 private:
  std::vector<jetsql::ColumnInfo> columns_;
};

std::vector<std::string> FormattedInserts(int n) {
  std::vector<std::string> texts;
  texts.reserve(static_cast<std::size_t>(n));
  char buf[512];
  for (int i = 0; i < n; ++i) {
    // For i = 0 this gives TT '01', T '20240000', CER 'A000', KNO '101-0' and MY 1234.50.
    std::snprintf(buf, sizeof buf,
                  "Insert Into P0(TT,T,CER,RN,DZ,MRY,KNO,OPNO,F,MY,NU,MK,LY,bz) Values('%02d','2024%04d',"
                  "'A%03d',%d,'','上年结转%d','101-%d','',1,%.2f,0.000000,'4','0','0')",
                  i % 12 + 1, i % 1231, i % 1000, i, i, i % 97, 1234.5 + i);
    texts.emplace_back(buf);
  }
  return texts;
}

void BM_TranslateInsert(benchmark::State& state) {
  P0Schema schema;
  // Formatted before the loop so that snprintf is not timed. The count must stay a power of two,
  // equal to the index mask plus one: with 1023, pass 1024 returns to text 0.
  std::vector<std::string> texts = FormattedInserts(1024);
  jetsql::Translation out;
  jetsql::TranslateError err;
  std::size_t i = 0;
  for (auto _ : state) {
    bool ok = jetsql::Translate(texts[i++ & 1023], &schema, {}, out, err);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(out.statements[0].data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TranslateInsert);

void BM_TranslateSelect(benchmark::State& state) {
  P0Schema schema;
  // The \t is a C++ escape, so the Jet literal holds a real tab character.
  const std::string text =
      "Select T,Trim(CER),MRY+'\t'+CER,0.5*(1+F)*MY,0.5*(1-F)*MY,TT,OPNO From P0 Where KNO='101' And "
      "CER<>'' And TT>='01' And TT<='03' And (KNO='101' Or KNO Like '101-*') Order By T,CER,Rn";
  jetsql::Translation out;
  jetsql::TranslateError err;
  for (auto _ : state) {
    bool ok = jetsql::Translate(text, &schema, {}, out, err);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(out.statements[0].data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TranslateSelect);

}  // namespace

BENCHMARK_MAIN();
