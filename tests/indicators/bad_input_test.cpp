// Hostile department-budget files: damaged or foreign files, tables that are not what
// they claim, values the office's table cannot hold and codes full of SQL and pattern
// characters. Whatever the file holds, the import never crashes and, when it refuses,
// the office's table is exactly as before.

#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "file_faults.h"
#include "indicator_fixture.h"
#include "indicators/budget_file_import.h"
#include "row_text.h"

namespace indtest {
namespace {

// A file written with the engine alone (no key, no layer rules), as another program could.
void RawFile(const std::string& path, const std::vector<std::string>& statements) {
  std::filesystem::remove(path);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  for (const std::string& sql : statements) {
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << sql << ": " << (error ? error : "");
    sqlite3_free(error);
  }
  sqlite3_close(db);
}

std::string BmYsColumns(const char* replaceBd24 = "bd24 Double") {
  std::string sql = "nFlag Long,nForm Long,DNO Char(16),nr Long";
  for (int i = 0; i < 5; ++i) sql += ",bs" + std::to_string(i) + " Char(80)";
  for (int i = 0; i < 24; ++i) sql += ",bd" + std::to_string(i) + " Double";
  if (*replaceBd24 != '\0') sql += std::string(",") + replaceBd24;
  return sql;
}

// An insert of one row: unit, account and item as SQL expressions, bd0 as given.
std::string RawRow(const std::string& unit, const std::string& account, const std::string& item,
                   const std::string& bd0 = "1") {
  return "INSERT INTO BmYs(nFlag,nForm,DNO,nr,bs0,bs2,bd0) VALUES(235,1," + unit + ",1," + account + "," + item +
         "," + bd0 + ")";
}

class BadInputTest : public IndicatorTest {
 protected:
  void SetUp() override {
    IndicatorTest::SetUp();
    AddRows({Row("901", 1, "30101", "", {5}), Row("902", 1, "30101", "", {6})});
    before_ = BmYsRows();
  }
  bool Import(const std::string& path, const qvind::ImportOptions& options = {}) {
    return qvind::ImportBudgetFile(
        db_,
        [&](const std::string&, std::string& chosen) {
          chosen = path;
          return true;
        },
        options);
  }
  // The import refuses the file with the message, changing nothing.
  void ExpectRefused(const std::string& path, const std::string& message, const qvind::ImportOptions& options = {}) {
    ui_.Clear();
    EXPECT_FALSE(Import(path, options));
    EXPECT_EQ(ui_.OnlyMessage(), message);
    EXPECT_EQ(BmYsRows(), before_);
  }
  std::string before_;
};

TEST_F(BadInputTest, FilesThatAreNoDepartmentBudgetFilesAreRefused) {
  const std::string p = Path("bad.bmd");
  const auto cannotOpen = [&](const std::string& cause) { return "打开数据文件“" + p + "”失败：" + cause + "！"; };
  const std::string noTable = "数据文件“" + p + "”中没有格式正确的部门预算表，不能导入数据！";
  std::ofstream(p, std::ios::binary) << std::string("\0\1\0\0Standard Jet DB\0", 20) << std::string(2000, 'x');
  ExpectRefused(p, cannotOpen("文件不是数据库格式"));
  std::ofstream(p, std::ios::binary | std::ios::trunc) << "";
  ExpectRefused(p, noTable);  // an empty file is an empty database
  RawFile(p, {"CREATE TABLE Other(a)"});
  ExpectRefused(p, noTable);
  // A view is none of the program's: the file does not even open.
  RawFile(p, {"CREATE TABLE T(" + BmYsColumns() + ")", "CREATE VIEW BmYs AS SELECT * FROM T"});
  ExpectRefused(p, cannotOpen("含有本软件没有建立的视图“BmYs”"));
  RawFile(p, {"CREATE TABLE BmYs(" + BmYsColumns("") + ")"});  // no bd24
  ExpectRefused(p, noTable);
  RawFile(p, {"CREATE TABLE BmYs(" + BmYsColumns("bd24 Char(10)") + ")"});
  ExpectRefused(p, noTable);
  // A name that is no file is told for what it is.
  const testfaults::LonelyFifo pipe(Path("pipe.bmd"));
  ASSERT_TRUE(pipe.Made());
  ExpectRefused(pipe.Path(), "打开数据文件“" + pipe.Path() + "”失败：它是一个命名管道（FIFO），不是普通文件！");
}

TEST_F(BadInputTest, ValuesTheTableCannotHoldRefuseTheWholeFile) {
  const std::string p = Path("bad.bmd");
  const std::string create = "CREATE TABLE BmYs(" + BmYsColumns() + ")";
  const std::string valid = RawRow("'901'", "'30101'", "''");
  struct Case {
    const char* what;
    std::string row;
    std::string fault;
  };
  const Case cases[] = {
      {"NUL", RawRow("'901'", "'30101'", "'a'||char(0)||'b'"), "文字含有不能使用的字符"},
      {"not GBK", RawRow("'901'", "'30101'", "'😀'"), "文字含有不能使用的字符"},
      {"broken UTF-8", RawRow("'901'", "'30101'", "CAST(x'C3' AS TEXT)"), "文字含有不能使用的字符"},
      {"long unit", RawRow("'90101010101010101'", "'30101'", "''"), "单位代码超过16个字节"},
      {"long item", RawRow("'901'", "'30101'", "'" + std::string(79, 'x') + "中'"), "文字超过80个字节"},
      {"infinite", RawRow("'901'", "'30101'", "''", "9e999"), "数值不是有效的数字"},
      {"minus infinite", RawRow("'901'", "'30101'", "''", "-9e999"), "数值不是有效的数字"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RawFile(p, {create, valid, c.row});
    ExpectRefused(p, "报入数据文件第2行的数据不正确（" + c.fault + "），不能导入数据！");
  }
  // A text beyond what any row may hold is not even read whole.
  RawFile(p, {create, RawRow("'901'", "'30101'", "'" + std::string(100000, 'x') + "'")});
  ui_.Clear();
  EXPECT_FALSE(Import(p));
  EXPECT_EQ(ui_.OnlyMessage().rfind("读取数据文件“" + p + "”出错（", 0), 0u) << ui_.OnlyMessage();
  EXPECT_EQ(BmYsRows(), before_);
  // More rows than a unit's budget has.
  std::vector<std::string> many = {create};
  for (int i = 0; i < 60; ++i) many.push_back(valid);
  RawFile(p, many);
  qvind::ImportOptions small;
  small.maxRows = 50;
  ExpectRefused(p, "报入数据文件中的数据太多（60行），不能导入数据！", small);
}

TEST_F(BadInputTest, CodesWithSqlAndPatternCharactersAreOnlyData) {
  const std::string p = Path("codes.bmd");
  const std::string create = "CREATE TABLE BmYs(" + BmYsColumns() + ")";
  RawFile(p, {create, RawRow("'9*'", "'30101'", "''"), RawRow("'9%'", "'30101'", "''"),
              RawRow("'9_1'", "'30101'", "''"), RawRow("'901'' Or ''1''=''1'", "'30101'", "''"),
              RawRow("'901--'", "'30101'", "''")});
  ExpectRefused(p, "报入数据中下列代码对应的单位不存在，不能导入数据！\n*\t%\t_1\t01' Or '1'='1\t01--\t");
  RawFile(p, {create, RawRow("'901'", "'3*'", "''"), RawRow("'901'", "'301%'", "''"),
              RawRow("'901'", "'30101'' Or 1=1 --'", "''")});
  ExpectRefused(p, "报入数据中下列代码对应的预算科目不存在，不能导入数据！\n*\t01%\t0101' Or 1=1 --\t");
  // Items, NULLs and rows without a value: NULL values are empty, quotes are kept, the
  // empty row is not stored.
  RawFile(p, {create, RawRow("'901'", "'30101'", "'x'' Or ''1''=''1 * % _ --'"),
              RawRow("'901'", "NULL", "NULL", "2"), RawRow("'901'", "'30102'", "''", "0")});
  ui_.QueueAnswer(Answer::Yes);
  ui_.QueueAnswer(Answer::Yes);
  ui_.Clear();
  EXPECT_TRUE(Import(p));
  EXPECT_EQ(Summary(), "901|1|||2;901|1|30101|x' Or '1'='1 * % _ --|1;902|1|30101||6");
}

TEST_F(BadInputTest, MutatedFilesNeverCrashAndARefusalChangesNothing) {
  const std::string valid = MakeUnitFile("valid.bmd", {Row("901", 1, "30101", "a", {1.5}), Row("901", 2, "301", "", {2}),
                                                       Row("90101", 1, "30102", "b", {3})});
  std::string bytes;
  {
    std::ifstream in(valid, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_GT(bytes.size(), 4096u);
  std::mt19937 random(20261214);
  const std::string p = Path("mutated.bmd");
  const auto stop = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  int runs = 0;
  // A fixed minimum always, however slow the machine; more while the time lasts.
  for (; runs <= 20 || (runs < 400 && std::chrono::steady_clock::now() < stop); ++runs) {
    std::string mutated = bytes;
    switch (runs % 3) {
      case 0:  // truncated
        mutated.resize(random() % mutated.size());
        break;
      default:  // flipped bytes, mostly in the pages of the tables
        for (int n = 1 + static_cast<int>(random() % 8); n > 0; --n)
          mutated[random() % mutated.size()] ^= static_cast<char>(1 + random() % 255);
        break;
    }
    std::filesystem::remove(p);
    std::ofstream(p, std::ios::binary) << mutated;
    // A file that still reads whole may be imported; answer No so the table stays.
    ui_.answers.assign(2, Answer::No);
    ui_.Clear();
    EXPECT_FALSE(Import(p));
    ASSERT_EQ(BmYsRows(), before_) << "run " << runs;
    ui_.answers.clear();
  }
  EXPECT_GT(runs, 20);
}

}  // namespace
}  // namespace indtest
