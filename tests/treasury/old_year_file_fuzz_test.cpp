// Mutated 4.2 files, bounded in time: every opening either converts the file completely
// (as many slips, postings, units and bank accounts as the old tables held) or refuses it
// and leaves it as it was.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>

#include "foundation/db/db_exception.h"
#include "foundation/db/db_files.h"
#include "old_file_fixture.h"

namespace trtest {
namespace {

namespace fs = std::filesystem;

class MutatedOldFiles : public OldFileTest {
 protected:
  // The leading 0 turns an empty result into 0, where stol would throw; a count such as 012 is
  // still read as 12.
  long Count(const std::string& table) { return std::stol("0" + qvtest::NativeRows(db_, "select count(*) from " + table)); }
};

struct Column {
  const char* table;
  const char* column;
};

TEST_F(MutatedOldFiles, ConvertWhollyOrNotAtAll) {
  static const Column kColumns[] = {
      {"YsXm", "KNO"},    {"YsXm", "KKO"},    {"YsXm", "BK"},     {"YsSubt", "KNO"},   {"YsSubt", "Na"},
      {"YsSubt", "XM"},   {"YsDep", "KNO"},   {"YsDep", "Na"},    {"YsDw", "KNO"},     {"YsDw", "tcbl"},
      {"YsBank", "KNO"},  {"YsBank", "DNO"},  {"YsBank", "Na"},   {"YsBank", "Fs"},    {"YsMoney", "Xm"},
      {"YsMoney", "XmK"}, {"YsMoney", "KNO"}, {"YsMoney", "Dep"}, {"YsMoney", "DNO"},  {"YsMoney", "PR"},
      {"YsMoney", "My"},  {"YsMoney", "DH"},  {"YsMoney", "Mry"}, {"YsSheet", "Xm"},   {"YsSheet", "KNO"},
      {"YsSheet", "DNO"}, {"YsSheet", "F"},   {"YsSheet", "My"},  {"YsSheet", "Mk"},   {"SysCsTab", "CsVal"},
  };
  // SQL literals, pasted into the statement as they stand: '1e999' is text, while the bare 1e999
  // is a number beyond the range of a double.
  static const char* const kValues[] = {"NULL",  "''",     "'x''y'", "'1*'",  "'0123'", "'1'",   "'abc'",
                                        "'1e999'", "1e999", "-1e999", "'5'",   "'61'",   "'01234567890123456'",
                                        "'一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一'", "0",
                                        "-3",    "'９'"};
  static const char* const kDrops[] = {"YsXm", "YsSubt", "YsDep", "YsDw", "YsBank", "YsMoney", "YsSheet",
                                       "YsMoneyBoard", "YsDwLkx"};

  const std::string path = db_.GetName();
  const std::string pristine = path + ".old";
  // The application lets go of the database before it is closed, and gets it back at the end of
  // the test.
  app_->SetYearDatabase(nullptr);
  db_.Close();
  fs::copy_file(path, pristine, fs::copy_options::overwrite_existing);

  // The fixed seed gives the same mutations in every execution; only the number of runs depends on
  // the machine's speed.
  std::mt19937 random(20261215);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(4);
  int runs = 0;
  int converted = 0;
  while (runs < 300 && std::chrono::steady_clock::now() < until) {
    ++runs;
    // Every run starts from the untouched copy, so mutations do not pile up from run to run.
    fs::copy_file(pristine, path, fs::copy_options::overwrite_existing);
    ASSERT_TRUE(OpenDatabase(&db_, path));
    const int mutations = 1 + static_cast<int>(random() % 3);
    std::string made;
    for (int m = 0; m < mutations; ++m) {
      // About one mutation in twelve drops a table; the others overwrite one column in one row.
      if (random() % 12 == 0) {
        const char* table = kDrops[random() % std::size(kDrops)];
        made += std::string("drop ") + table + "; ";
        (void)qvtest::NativeRows(db_, std::string("drop table if exists ") + table);
        continue;
      }
      const Column& c = kColumns[random() % std::size(kColumns)];
      const char* value = kValues[random() % std::size(kValues)];
      // An earlier mutation of the same run may have dropped the table.
      if (!TableExists(&db_, c.table)) continue;
      const long rows = Count(c.table);
      // Also keeps the remainder by rows below from dividing by zero.
      if (rows == 0) continue;
      const std::string sql = std::string("update ") + c.table + " set " + c.column + "=" + value +
                              " where rowid in (select rowid from " + c.table + " order by rowid limit 1 offset " +
                              std::to_string(random() % rows) + ")";
      made += sql + "; ";
      (void)qvtest::NativeRows(db_, sql);
    }
    // Prints the run's statements with a failure, so that the file can be made again by hand.
    SCOPED_TRACE(made);
    const std::string before = Dump();
    const bool old = TableExists(&db_, "YsMoney") && TableExists(&db_, "YsSheet") && TableExists(&db_, "YsBank");
    const long slips = old ? Count("YsMoney") : 0;
    // Converted postings join the rows already in PM, so both are counted.
    const long postings = old ? Count("YsSheet") + Count("PM") : 0;
    const long banks = old ? Count("YsBank") : 0;
    // Counts distinct codes because repeated ones give a single unit. The untouched file has 0123
    // and 145, so 2, and PRG must then hold 4 with the fixture's own two.
    const std::string units =
        TableExists(&db_, "YsDw") ? qvtest::NativeRows(db_, "select count(distinct kno) from YsDw where (kno like '0%' "
                                                            "or kno like '1%') and length(kno)>1")
                                  : std::string();
    bool refused = false;
    // A refusal must be a CQvDbException that names the 4.2 file; another type of exception would
    // fail the test.
    try {
      Treasury().ConvertOldData(db_);
    } catch (const CQvDbException& e) {
      refused = true;
      EXPECT_NE(e.Message().find("4.2数据文件"), std::string::npos) << e.Message();
      EXPECT_EQ(Dump(), before);
    }
    if (!refused) {
      ++converted;
      EXPECT_FALSE(TableExists(&db_, "YsXm"));
      EXPECT_EQ(Count("YsMoney"), slips);
      EXPECT_EQ(Count("PM"), postings);
      EXPECT_EQ(Count("YsBank"), banks);
      // The underscore demands a further character, so the group rows 91 and 92 are not counted.
      EXPECT_EQ(qvtest::NativeRows(db_, "select count(*) from PRG where kno like '91_%' or kno like '92_%'"),
                std::to_string(std::stol(units) + 2))
          << "the fixture's units 9101 and 92001 besides the converted ones";
    }
    // Closed so that the next run can copy over the file.
    db_.Close();
    if (HasFailure()) break;
  }
  // Both outcomes must occur, or the checks of one branch would never have run.
  EXPECT_GT(converted, 0);
  EXPECT_GT(runs - converted, 0);
  // The last run leaves a mutated file, so the copy goes back before the fixture uses the database
  // again.
  fs::copy_file(pristine, path, fs::copy_options::overwrite_existing);
  ASSERT_TRUE(OpenDatabase(&db_, path));
  app_->SetYearDatabase(&db_);
}

}  // namespace
}  // namespace trtest
