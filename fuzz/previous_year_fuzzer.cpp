// libFuzzer harness for the previous year's file of the budget accounting report: any
// bytes are written to a file, opened read-only as the report opens it and read with the
// report's three grouped queries. Whatever comes back is either last year's rows (keys
// beginning with "1") or an error the report turns into "no previous-year figures".

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <string>

#include "foundation/db/db_files.h"
#include "foundation/db/qv_database.h"
#include "treasury/budget_report_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = "/tmp/previous_year_fuzzer." + std::to_string(::getpid()) + ".xyz";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  qvtreasury::BudgetReportParams params;
  params.month = "12";
  params.unreviewed = true;
  params.own = params.lower = true;
  std::vector<qvde::PostingGroup> rows;
  try {
    CQvDatabase last;
    if (!OpenDatabaseReadOnly(&last, path)) return 0;
    qvtreasury::QueryYearData(params, false, 1, last, rows);
  } catch (const std::exception&) {
    return 0;
  }
  for (const qvde::PostingGroup& g : rows) {
    if (g.texts[0].empty() || g.texts[0][0] != '1') std::abort();
    for (double v : g.sums)
      if (!std::isfinite(v)) std::abort();
  }
  return 0;
}
