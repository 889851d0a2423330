// libFuzzer harness for report data files (".bbdata") received from another unit: the
// bytes are restored into a scratch exchange database, listed and loaded into a year
// file. A load either succeeds or leaves the year file exactly as it was; the scratch
// database is always removed. Every load is rolled back afterwards so that each input
// meets the same year file.

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/db/db_exception.h"
#include "foundation/db/db_files.h"
#include "foundation/db/db_password.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/interface_services.h"
#include "report/bb_data.h"
#include "report/report_exchange_file.h"

namespace {

// The harness's own set-up must work; a failure names its step and stops the run.
void Check(bool condition, const char* step) {
  if (condition) return;
  std::fprintf(stderr, "report_exchange_fuzzer: set-up failed: %s\n", step);
  std::abort();
}

struct Quiet : HeadlessServices {
  void Message(const std::string&, const std::string&, MessageIcon) override {}
  bool AskYesNo(const std::string&, const std::string&, bool) override { return true; }
  Answer AskYesNoCancel(const std::string&, const std::string&) override { return Answer::Yes; }
};

std::string Snapshot(CQvDatabase& db) {
  std::string all;
  for (const char* table : {"bbInfo", "bbInfo6", "bbInfo7", "QVVAR"}) {
    QV_Dbset rs(0, 0, 1, &db);
    rs.m_strNames = {"Expr1000"};
    rs.Open(std::string("Select Count(*) & '' From ") + table);
    all += rs.IsEOF() ? "?" : rs.m_strValues[0];
    all += "#";
  }
  return all;
}

struct World {
  std::string folder;
  std::string input;
  CQvDatabase year;
  Quiet quiet;
  World() {
    InstallServices(&quiet);
    SetDbPasswords({"fuzz", "", ""});
    std::string pattern = (std::filesystem::temp_directory_path() / "qvbbfuzz-XXXXXX").string();
    Check(mkdtemp(pattern.data()) != nullptr, "scratch folder");
    folder = pattern;
    setenv("TMPDIR", folder.c_str(), 1);
    input = folder + "/in.bbdata";
    Check(CreateDatabase(&year, folder + "/year.bmd"), "year file");
    qvbb::ExchangeScratch::CreateSchema(year);
    CQvbbData report;
    report.nColNum = 2;
    report.nRowNum = 2;
    report.FitArrays();
    report.sNa = "汇总表";
    const auto saved = report.SaveToDatabase(5, "", false, year);
    if (!saved.ok) std::fprintf(stderr, "%s\n", saved.message.c_str());
    Check(saved.ok, "report 5");
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World world;
  { std::ofstream(world.input, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size); }
  qvbb::ExchangeScratch scratch;
  if (!qvbb::RestoreExchangeFile(scratch, world.input)) {
    Check(!scratch.IsOpen(), "scratch closed");
    return 0;
  }
  const std::string before = Snapshot(world.year);
  try {
    ScopedTransaction outer(world.year);
    std::string unit;
    const auto lines = qvbb::FillLoadList(scratch.Db(), unit);
    const auto pairs = qvbb::BuildLoadLists(world.year, lines, unit);
    if (!qvbb::LoadRows(world.year, scratch.Db(), pairs).ok) Check(Snapshot(world.year) == before, "year file unchanged");
    outer.Rollback();
  } catch (const CQvDbException&) {
    std::abort();  // engine errors are answered, never thrown out of the load
  }
  Check(Snapshot(world.year) == before, "year file unchanged");
  scratch.Remove();
  return 0;
}
