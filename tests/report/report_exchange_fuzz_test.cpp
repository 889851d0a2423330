// Mutated ".bbdata" files from another unit: restoring, listing and loading them into a
// year file ends in a load or a refusal, never a crash or a hang, a refused load leaves the
// year file as it was, and no scratch database stays behind. Bounded in time; the
// libFuzzer harness fuzz/report_exchange_fuzzer.cpp goes further.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>

#include "foundation/db/db_exception.h"
#include "foundation/db/db_files.h"
#include "foundation/db/db_password.h"
#include "foundation/db/qv_database.h"
#include "foundation/interface_services.h"
#include "report/bb_data.h"
#include "report/report_exchange_file.h"
#include "row_text.h"
#include "scoped_globals.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// Quiet, and Yes to every question, so that the deepest paths are taken.
struct YesServices : HeadlessServices {
  // Installs itself for its own lifetime; the destructor puts nullptr back so that no later call
  // reaches a destroyed object.
  YesServices() { InstallServices(this); }
  ~YesServices() override { InstallServices(nullptr); }
  void Message(const std::string&, const std::string&, MessageIcon) override {}
  bool AskYesNo(const std::string&, const std::string&, bool) override { return true; }
  Answer AskYesNoCancel(const std::string&, const std::string&) override { return Answer::Yes; }
};

// Binary mode keeps the bytes as stored. A file that can't be opened gives an empty string, which
// the test catches by asserting that the seed isn't empty.
std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Ordering by the leading columns keeps row storage order out of the comparison, and "#" marks
// where one table's rows end. A change in a table missing from this list would go unnoticed.
std::string Snapshot(CQvDatabase& db) {
  std::string all;
  for (const char* table : {"bbInfo", "bbInfo1", "bbInfo3", "bbInfo4", "bbInfo5", "bbInfo6", "bbInfo7", "QVVAR"})
    all += qvtest::NativeRows(db, std::string("SELECT * FROM ") + table + " ORDER BY 1,2,3") + "#";
  return all;
}

}  // namespace

TEST(ReportExchangeFuzz, MutatedFilesLoadOrLeaveTheYearFile) {
  std::optional<ScopedDbPasswords> passwords(DbPasswordList{"cur-pw", "old-pw", "legacy-pw"});
  TempDir dir, temp;
  // Set before any scratch database is made, so that the emptiness check at the end looks in the
  // right folder.
  ScopedEnv tmpdir("TMPDIR", temp.Path().string());
  YesServices quiet;
  CQvDatabase lower, upper;
  ASSERT_TRUE(CreateDatabase(&lower, dir.File("lower.bmd")));
  ASSERT_TRUE(CreateDatabase(&upper, dir.File("upper.bmd")));
  qvbb::ExchangeScratch::CreateSchema(lower);
  qvbb::ExchangeScratch::CreateSchema(upper);
  CQvbbData report;
  report.nColNum = 2;
  report.nRowNum = 2;
  report.FitArrays();
  report.sNa = "资产表";
  report.SetCellText(0, 0, "期末数");
  ASSERT_TRUE(report.SaveToDatabase(3, "", false, lower).ok);
  // Report 5 must exist in the receiving year file, because the exported sub-table is aimed at
  // 5\1.
  ASSERT_TRUE(report.SaveToDatabase(5, "", false, upper).ok);
  lower.Execute("Insert Into bbInfo6(nNo,sSubNo,nx,ny,sValue) Values(3,'1',2,2,'12.5')");
  lower.Execute("Insert Into bbInfo7(nNo,sSubNo,sNa,srptNo) Values(3,'1','城区','5\\1')");
  const std::string file = dir.File("x.bbdata");
  ASSERT_TRUE(qvbb::ExportReportsToFile(lower, {{"7", "3", "资产表"}, {"5\\1", "3\\1", "资产表"}}, "分局", file));
  const std::string seed = Bytes(file);
  ASSERT_FALSE(seed.empty());

  // The fixed seed repeats the same sequence of edits, though how many rounds fit in the time
  // depends on the machine.
  std::mt19937 random(20261214);
  const auto deadline = Clock::now() + std::chrono::seconds(4);
  int loaded = 0, refused = 0, runs = 0;
  // At least two rounds run, however slow the machine: the untouched seed and one mutated copy.
  while (Clock::now() < deadline || runs < 2) {
    std::string bytes = seed;
    if (runs > 0) {
      const int edits = 1 + static_cast<int>(random() % 4);
      // A cut at offset 0 empties the string; stopping then avoids a remainder by zero when the
      // next offset is drawn.
      for (int e = 0; e < edits && !bytes.empty(); ++e) {
        const std::size_t at = random() % bytes.size();
        switch (random() % 4) {
          case 0: bytes[at] = static_cast<char>(random()); break;
          case 1: bytes.resize(at); break;
          case 2:
            // Writes FF FF FF 7F, which reads as 2147483647 in a little-endian 32-bit field; near
            // the end of the file fewer bytes are written.
            for (std::size_t k = 0; k < 4 && at + k < bytes.size(); ++k)
              bytes[at + k] = static_cast<char>(k == 3 ? 0x7F : 0xFF);
            break;
          default: bytes.insert(at, "'\\;..\\", 6); break;
        }
      }
    }
    // Counted before the restore, so rounds that leave through "continue" still count towards the
    // minimum of two.
    ++runs;
    { std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes; }
    // Taken anew each round, since earlier successful loads stay in the receiving year file.
    const std::string before = Snapshot(upper);
    qvbb::ExchangeScratch scratch;
    if (!qvbb::RestoreExchangeFile(scratch, file)) {
      EXPECT_FALSE(scratch.IsOpen());
      continue;
    }
    try {
      std::string unit;
      // Must come before BuildLoadLists, which needs the unit name filled in here.
      const auto lines = qvbb::FillLoadList(scratch.Db(), unit);
      const auto pairs = qvbb::BuildLoadLists(upper, lines, unit);
      if (qvbb::LoadRows(upper, scratch.Db(), pairs).ok) {
        ++loaded;
      } else {
        ++refused;
        EXPECT_EQ(Snapshot(upper), before);
      }
    } catch (const CQvDbException& e) {
      ADD_FAILURE() << "engine error escaped: " << e.Message();
    }
  }
  EXPECT_GE(loaded, 1);  // the unmutated file loads
  EXPECT_TRUE(fs::is_empty(temp.Path()));
  RecordProperty("runs", runs);
  // Counts only loads refused after a successful restore; files that fail to restore appear in
  // "runs" alone.
  RecordProperty("refused", refused);
}
