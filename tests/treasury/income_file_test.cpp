// Lower-unit income files (.xjsr): the writing of the units' files, the reading of a
// received file, and received files that are not sound (a clear message, nothing of
// them used, the year file unchanged), also under a bounded loop of mutated files.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "docframe/command_list.h"
#include "doubleentry/item_table_state.h"
#include "file_faults.h"
#include "foundation/db/db_files.h"
#include "foundation/path_names.h"
#include "foundation/numbers.h"
#include "income_fixture.h"
#include "work_file_writers.h"
#include "treasury/income_file.h"
#include "treasury/income_hooks.h"
#include "treasury/income_vouchers.h"

namespace fs = std::filesystem;

namespace trtest {
namespace {

// Drives lower-unit income files through their whole round: postings in PM are written to one file
// per unit, read back as posting records, and offered to the loader in damaged forms. The fixture
// seeds one unit with income and leaves the others without, so a single run shows both success and
// the list of failures. Damaged files are built through the database class, through raw SQLite or
// byte by byte, and must yield one message, no records and an unchanged PM. The last test reaches
// the same writing through the unit table's menu command and its folder chooser.
void Native(CQvDatabase& db, const std::string& sql) { (void)qvtest::NativeRows(db, sql); }

// Binary mode keeps the exact bytes, which the mutation test needs as its starting point. A file
// that does not open gives an empty string.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class IncomeFileTest : public IncomeTest {
 protected:
  void SetUp() override {
    IncomeTest::SetUp();
    // The slash and the colon cannot stay in a file name, so the expected name below is 县乡财政.
    db_.Execute("Update PRG Set NA='县/乡:财政' Where KNO='92001'");
    AddItems(db_, {{"92003", "丙乡"}, {"92004", "丁乡"}});
    // Direction 1 against the income's usual -1: the amount must arrive in the file as -5.
    AddLowerIncome("03", "2101", "92001", 5, "0 00", 1);  // a debit
    // Three decimals, to show that the file holds the amount rounded to 100.46.
    AddLowerIncome("03", "0101", "92001", 100.456);
    AddLowerIncome("03", "1101", "92001", 7);
    // Another month; were it counted, item 0101 would come to 101.46 in the file of month 03.
    AddLowerIncome("04", "0101", "92001", 1);
    AddLowerIncome("03", "3101", "92001", 1);  // not income
    folder_ = Path("out");
    fs::create_directories(folder_);
  }
  // Opens the file with a handle of its own and reads without an Order By, so the expected text
  // also fixes the order in which the rows come back.
  std::string FileRows(const std::string& path) {
    CQvDatabase file;
    EXPECT_TRUE(OpenDatabase(&file, path));
    return qvtest::QueryRows(file, "Select KNO,MY From Xjsr");
  }
  // Renders item, direction and amount, so that a changed sign can be told from a changed
  // direction.
  static std::string Postings(const CPostingRecordArray& rows) {
    std::string out;
    for (const CPostingRecord& r : rows) out += r.KNOn[0] + "|" + std::to_string(r.F) + "|" + FormatNumber(r.MY, 0, 0, 2) + ";";
    return out;
  }
  std::string folder_;
};

TEST_F(IncomeFileTest, EachLowerUnitGetsItsMonthsIncomeAndFailedUnitsAreListed) {
  // A writing killed earlier left its work file there: the next writing removes it.
  const std::string left = testwork::LeftOver(folder_ + "/03_2001_县乡财政.xjsr", "part");
  // Without this check the later test that the work file is gone would pass even if it had never
  // existed.
  ASSERT_TRUE(fs::exists(left));
  // "2" is a prefix without the group digit and covers the four units 92001 to 92004. Just 92001
  // has income in month 03, hence one file and three names in the message.
  const qvtreasury::IncomeFilesWritten result = qvtreasury::WriteLowerUnitIncomeFiles("03", folder_ + "/", {"2"}, db_);
  EXPECT_EQ(result.written, 1);
  EXPECT_EQ(ui_.OnlyMessage(), "已成功卸出1个单位的数据！\n以下3个单位的数据没有卸出：\n乙乡\t丙乡\n丁乡\t");
  const std::string path = folder_ + "/03_2001_县乡财政.xjsr";
  ASSERT_TRUE(fs::exists(path));
  EXPECT_EQ(FileRows(path), "0101|100.46;1101|7;2101|-5");
  std::size_t files = 0;
  // Counting the files catches a leftover under whatever name, not just the one planted above.
  for (const auto& entry : fs::directory_iterator(folder_)) files += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 1u) << "no work file is left behind";
  EXPECT_FALSE(fs::exists(left));

  CPostingRecordArray general, upward;
  // The kind chooses the item groups: 0 takes items beginning with 0 or 1, and 1 takes those
  // beginning with 2. Records come back with direction -1 throughout, so the debit of 5 appears as
  // -5.
  EXPECT_EQ(qvtreasury::ReadIncomeFile(0, path, general), qvtreasury::IncomeFileRead::Read);
  EXPECT_EQ(Postings(general), "0101|-1|100.46;1101|-1|7;");
  EXPECT_EQ(qvtreasury::ReadIncomeFile(1, path, upward), qvtreasury::IncomeFileRead::Read);
  EXPECT_EQ(Postings(upward), "2101|-1|-5;");

  // With nothing written the message opens with a different sentence but still lists the units.
  ui_.Clear();
  EXPECT_EQ(qvtreasury::WriteLowerUnitIncomeFiles("03", folder_, {"2002"}, db_).written, 0);
  EXPECT_EQ(ui_.OnlyMessage(), "没有卸出数据！\n以下1个单位的数据没有卸出：\n乙乡\t");
}

TEST_F(IncomeFileTest, NamesAndFoldersAreMadeSafe) {
  // The unit code loses its leading 9 and the folder's trailing slash is not doubled.
  EXPECT_EQ(qvtreasury::IncomeFileName("/a/b/", "03", "92001", "县/乡:财政"), "/a/b/03_2001_县乡财政.xjsr");
  // Dots, backslashes and the tab all go, so a name cannot lead out of the chosen folder.
  EXPECT_EQ(qvtreasury::SafeFileNamePart("..\\..\\x\ty"), "xy");
  EXPECT_EQ(qvtreasury::SafeFileNamePart("../甲"), "甲");
  // The folder is returned and stored without its trailing slash, in the settings row the menu
  // command reads later.
  EXPECT_EQ(qvtreasury::StoreIncomeFolder(folder_ + "/", db_), folder_);
  EXPECT_EQ(Rows("Select CsNa,CsVal From SysCsTab Where Cs=9006 And CsN=20"), "下级单位收入文件位置|" + folder_);
}

TEST_F(IncomeFileTest, KindZeroOfAHandedUpOnlyFileIsEmpty) {
  // Leaves the posting of item 2101 alone, so the file has rows but none that kind 0 takes.
  db_.Execute("Delete From PM Where Left(KNO0,1)<>'2'");
  ASSERT_EQ(qvtreasury::WriteLowerUnitIncomeFiles("03", folder_, {"2001"}, db_).written, 1) << ui_.LastMessage();
  CPostingRecordArray rows;
  // A sound file without matching rows counts as read; an empty result is not a failure.
  EXPECT_EQ(qvtreasury::ReadIncomeFile(0, folder_ + "/03_2001_县乡财政.xjsr", rows), qvtreasury::IncomeFileRead::Read);
  EXPECT_TRUE(rows.empty());
}

TEST_F(IncomeFileTest, UnsoundFilesAreRefusedWhole) {
  struct Case {
    const char* what;
    std::function<void(CQvDatabase&)> make;
    // Each maker adds its fault beside a sound row for 2102, so the refusal shows that one bad row
    // rejects the whole file.
    const char* message;
  } const cases[] = {
      {"quote", [](CQvDatabase& f) { Native(f, "insert into Xjsr values('2101''',1)"); }, "不是有效的数据文件！"},
      {"not income", [](CQvDatabase& f) { Native(f, "insert into Xjsr values('3101',1)"); }, "不是有效的数据文件！"},
      {"text amount", [](CQvDatabase& f) { Native(f, "insert into Xjsr values('2101','abc')"); },
       "不是有效的数据文件！"},
      {"huge amount", [](CQvDatabase& f) { Native(f, "insert into Xjsr values('2101',1e308)"); },
       "不是有效的数据文件！"},
      {"null amount", [](CQvDatabase& f) { Native(f, "insert into Xjsr values('2101',null)"); },
       "不是有效的数据文件！"},
      {"no table", [](CQvDatabase& f) { f.Execute("Drop Table Xjsr"); }, "不是有效的数据文件！"},
      {"many rows",
       [](CQvDatabase& f) {
         // With the 2102 row already there this makes two rows, and seventeen doublings give
         // 262144. Each value is acceptable, so the number of rows is what gets the file refused.
         f.Execute("Insert Into Xjsr(KNO,MY) Values('2101',1)");
         for (int i = 0; i < 17; ++i) f.Execute("Insert Into Xjsr(KNO,MY) Select KNO,MY From Xjsr");
       },
       "不是有效的数据文件！"},
  };
  // A full copy of PM, compared after each case to show that nothing was posted.
  const std::string pm = Rows("Select * From PM");
  for (const Case& c : cases) {
    const std::string path = Path("05_bad.xjsr");
    fs::remove(path);
    {
      // The inner block ends this handle's life before the loader opens the same path.
      CQvDatabase file;
      ASSERT_TRUE(CreateDatabase(&file, path));
      file.Execute("Create Table Xjsr(KNO Char(16),MY Double)");
      file.Execute("Insert Into Xjsr(KNO,MY) Values('2102',2)");
      c.make(file);
    }
    ui_.Clear();
    qvtreasury::IncomeFileLoad load;
    CVoucherHead head;
    EXPECT_EQ(load.Start(path, head, db_), qvtreasury::IncomeFileLoad::Step::Nothing) << c.what;
    EXPECT_EQ(ui_.OnlyMessage(), c.message) << c.what;
    EXPECT_EQ(Rows("Select * From PM"), pm) << c.what;
  }
  // Files that are no data file of this program, or a table written by another program
  // with a code of 100 bytes: a message, nothing read.
  const std::string raw = Path("05_raw.xjsr");
  {
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open(raw.c_str(), &handle), SQLITE_OK);
    // The first row is sound and the text column sets no limit, so the 100-digit code reaches the
    // reader as it is.
    const std::string sql = "create table Xjsr(KNO text, MY real); insert into Xjsr values('2101',1),('" +
                            std::string(100, '2') + "',1);";
    EXPECT_EQ(sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(handle);
  }
  const std::string junk = Path("05_junk.xjsr");
  std::ofstream(junk, std::ios::binary | std::ios::trunc) << "not a database at all";
  const std::string empty = Path("05_empty.xjsr");
  std::ofstream(empty, std::ios::binary | std::ios::trunc) << "";
  for (const std::string& path : {raw, junk, empty}) {
    ui_.Clear();
    CPostingRecordArray rows;
    // Either failing outcome will do here, since these files break at different stages; the
    // message must then be one of the two below.
    EXPECT_NE(qvtreasury::ReadIncomeFile(1, path, rows), qvtreasury::IncomeFileRead::Read) << path;
    EXPECT_TRUE(rows.empty());
    const std::string message = ui_.OnlyMessage();
    EXPECT_TRUE(message == "不是有效的数据文件！" || message == "打开数据文件“" + path + "”失败：文件不是数据库格式！")
        << message;
  }
  // A file that does not open is named with the cause.
  const testfaults::LonelyFifo pipe(Path("05_pipe.xjsr"));
  ASSERT_TRUE(pipe.Made());
  // The first element spells out the pair type because the list's type is deduced from it; the
  // braces after it then convert.
  for (const auto& [path, cause] : {std::pair<std::string, std::string>{junk, "文件不是数据库格式"},
                                    {pipe.Path(), "它是一个命名管道（FIFO），不是普通文件"},
                                    {Path("05_none.xjsr"), "文件不存在或不能访问"}}) {
    ui_.Clear();
    CPostingRecordArray rows;
    // These three must fail at opening, not later, and the message names both the path and the
    // cause.
    EXPECT_EQ(qvtreasury::ReadIncomeFile(1, path, rows), qvtreasury::IncomeFileRead::CannotOpen) << path;
    EXPECT_EQ(ui_.OnlyMessage(), "打开数据文件“" + path + "”失败：" + cause + "！");
  }
}

TEST_F(IncomeFileTest, MutatedFilesNeverChangeTheYearFileUnlessWhole) {
  ASSERT_EQ(qvtreasury::WriteLowerUnitIncomeFiles("03", folder_, {"2001"}, db_).written, 1);
  const std::string good = ReadBytes(folder_ + "/03_2001_县乡财政.xjsr");
  // PM is emptied once the file exists, so a single row found there at the end would be a change.
  db_.Execute("Delete From PM");
  // A fixed seed gives the same mutations on each run, so a failure can be repeated.
  std::mt19937 random(61);
  // The loop ends after three seconds or 400 files, whichever comes first; a slow machine simply
  // covers fewer.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  int runs = 0;
  while (std::chrono::steady_clock::now() < end && runs < 400) {
    ++runs;
    std::string bytes = good;
    const int kind = static_cast<int>(random() % 3);
    // About a third of the files are cut short. The remainder is below the size, so the cut
    // removes at least one byte and may leave none.
    if (kind == 0) bytes.resize(random() % bytes.size());
    const int flips = 1 + static_cast<int>(random() % 8);
    // The test for empty also guards the modulo by zero. A new byte can equal the old one, so some
    // files stay whole and may rightly be read.
    for (int i = 0; i < flips && !bytes.empty(); ++i) bytes[random() % bytes.size()] = static_cast<char>(random());
    const std::string path = Path("05_m.xjsr");
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    ui_.Clear();
    CPostingRecordArray rows;
    const qvtreasury::IncomeFileRead read = qvtreasury::ReadIncomeFile(1, path, rows);
    // A refusal must leave no partial records behind and show exactly one message.
    if (read != qvtreasury::IncomeFileRead::Read) {
      EXPECT_TRUE(rows.empty());
      EXPECT_EQ(ui_.shown.size(), 1u);
    }
    // A file that still reads after mutation may deliver nothing but items of group 2, the group
    // asked for.
    for (const CPostingRecord& r : rows) EXPECT_EQ(r.KNOn[0][0], '2');
  }
  EXPECT_EQ(Rows("Select Count(*) From PM"), "0");
}

}  // namespace
}  // namespace trtest

namespace trtest {
namespace {

TEST_F(IncomeFileTest, TheUnitTableOffersAndRunsTheWriting) {
  qvde::ItemTableState state;
  state.db = &db_;
  state.unitData = true;
  state.monthText = "03";
  state.selection = {"2"};
  docframe::CommandList menu;
  // An entry already in the menu, so that finding the new command at the front shows it goes
  // before what is there.
  menu.Append(43816, "x");
  Treasury().AddItemMenuCommands(state, menu);
  ASSERT_FALSE(menu.Items().empty());
  EXPECT_EQ(menu.Items().front().id, CZysDataType::kLowerIncomeFilesCommand);
  EXPECT_EQ(menu.Items().front().text, "卸出下级单位收入数据 ...");
  docframe::CommandList none;
  state.selection = {"1"};  // the own level
  Treasury().AddItemMenuCommands(state, none);
  EXPECT_TRUE(none.Items().empty());

  state.selection = {"2001"};
  state.currentCode = "2";
  std::string offered;
  // The chooser records the folder it was offered and answers with a trailing slash, to see that
  // the slash is dropped on storing. It refers to local variables, so it must be uninstalled
  // before the test ends.
  qvtreasury::InstallIncomeFolderChooser([&](const std::string& initial, std::string& chosen) {
    offered = initial;
    chosen = folder_ + "/";
    return true;
  });
  // The command returns false once the writing has run and true at the end, where no chooser is
  // installed and so no folder is picked.
  EXPECT_FALSE(Treasury().OnItemCommand(state, CZysDataType::kLowerIncomeFilesCommand));
  EXPECT_EQ(offered, GetParentFolder(db_.GetName())) << "before the first writing, the year file's folder";
  EXPECT_TRUE(fs::exists(folder_ + "/03_2001_县乡财政.xjsr"));
  EXPECT_EQ(Rows("Select CsVal From SysCsTab Where Cs=9006 And CsN=20"), folder_);
  EXPECT_FALSE(Treasury().OnItemCommand(state, CZysDataType::kLowerIncomeFilesCommand));
  EXPECT_EQ(offered, folder_) << "the folder of the last writing is offered";
  // Removing the chooser also serves as the cancelled case.
  qvtreasury::InstallIncomeFolderChooser(nullptr);
  EXPECT_TRUE(Treasury().OnItemCommand(state, CZysDataType::kLowerIncomeFilesCommand)) << "cancelled";
}

}  // namespace
}  // namespace trtest
