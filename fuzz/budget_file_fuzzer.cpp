// libFuzzer harness for the reading of units' department-budget files: any bytes are
// written to a file, opened read-only as the import opens it and read and checked row
// by row. Whatever comes back is either rows that passed every check or a refusal.
// (The whole import against a year file is covered by the bounded mutation loop in
// tests/indicators/bad_input_test.cpp.)

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "foundation/db/db_files.h"
#include "foundation/db/qv_database.h"
#include "indicators/budget_file_import.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = "/tmp/budget_file_fuzzer." + std::to_string(::getpid()) + ".bmd";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  CQvDatabase source;
  if (!OpenDatabaseReadOnly(&source, path)) return 0;
  qvind::ImportOptions options;
  options.maxRows = 1000;
  const qvind::SourceRows read = qvind::ReadSourceRows(source, path, options);
  if (!read.refusal.empty() && !read.rows.empty()) std::abort();
  for (const CDeptBudgetRecord& row : read.rows)
    for (double v : row.numbers)
      if (!std::isfinite(v)) std::abort();
  return 0;
}
