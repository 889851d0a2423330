// Upward-report exchange between two year files: export lines, the exchange database,
// and the load into the receiving unit's year file.

#include "report/report_exchange.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "foundation/db/db_files.h"
#include "foundation/db/db_password.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "report/bb_data.h"
#include "report/bb_tables.h"
#include "report/cell_parts.h"
#include "report/report_exchange_file.h"
#include "report_window_fixture.h"
#include "row_text.h"
#include "scoped_globals.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

using qvbb::ExchangeLine;

void MakeYearTables(CQvDatabase& db) {
  qvbb::CreateReportTables(db);
  db.Execute("CREATE TABLE QVVAR(nSoft Long,nNo Long,SVAR CHAR(10),SEXP CHAR(200),SNOTE CHAR(60),NTYPE LONG)");
  db.Execute("CREATE TABLE SYSCSTAB(CS LONG,CSN LONG,CSNA CHAR(200),CSVAL CHAR(200))");
}

class ReportExchange : public ::testing::Test {
 protected:
  void SetUp() override {
    passwords_.emplace(DbPasswordList{"cur-pw", "old-pw", "legacy-pw"});
    for (auto [db, name] : {std::pair{&lower_, "lower.bmd"}, {&upper_, "upper.bmd"}, {&exchange_, "x.bmd"}}) {
      ASSERT_TRUE(CreateDatabase(db, dir_.File(name)));
      MakeYearTables(*db);
    }
    // The lower unit: report 3 "资产表" (upward 5) with sub-table 1 (upward 5\1), and
    // report 4 without a catalogue entry of its own sub-table.
    SaveReport(lower_, 3, "资产表", "5", "期末数");
    InsertSubTable(lower_, 3, "1", "城区", "5\\1", {{2, 2, "12.5"}, {3, 3, "7"}});
    SaveReport(lower_, 4, "收入表", "", "收入");
    // The upper unit: report 5 "汇总表" of 4 × 4.
    SaveReport(upper_, 5, "汇总表", "", "合计");
  }
  static void SaveReport(CQvDatabase& db, int number, const std::string& name, const std::string& upward,
                         const std::string& text) {
    CQvbbData report = rw::Grid(3, 3);
    report.sNa = name;
    report.srptNo = upward;
    rw::Put(report, 0, 0, text);
    ASSERT_TRUE(report.SaveToDatabase(number, "", false, db).ok);
  }
  struct Text {
    int x, y;
    std::string value;
  };
  static void InsertSubTable(CQvDatabase& db, int number, const std::string& sub, const std::string& name,
                             const std::string& upward, const std::vector<Text>& texts) {
    for (const Text& t : texts)
      db.Execute("Insert Into bbInfo6(nNo,sSubNo,nx,ny,sValue) Values(?,?,?,?,?)", {number, sub, t.x, t.y, t.value});
    db.Execute("Insert Into bbInfo7(nNo,sSubNo,sNa,srptNo) Values(?,?,?,?)", {number, sub, name, upward});
  }
  std::string Catalogue(CQvDatabase& db) {
    return qvtest::QueryRows(db, "Select nNo,sSubNo,sNa,srptNo From bbInfo7 Order By nNo,sSubNo");
  }
  std::string Texts(CQvDatabase& db, int number) {
    return qvtest::QueryRows(db, "Select sSubNo,nx,ny,sValue From bbInfo6 Where nNo=? Order By sSubNo,ny,nx", {number});
  }
  std::optional<ScopedDbPasswords> passwords_;
  TempDir dir_;
  CQvDatabase lower_, upper_, exchange_;
};

TEST(ReportExchangeKeys, OnlyWellFormedKeysSplit) {
  struct Case {
    std::string key;
    bool splits;  // as a key from a list or an exchange file
    bool typed;   // as text typed into the list
    int number;
    std::string sub;
  } cases[] = {
      {"5", true, true, 5, ""},
      {"5\\1\\3", true, true, 5, "1\\3"},
      {"5\\01\\03", true, false, 5, "01\\03"},  // month levels from a file
      {"", false, false, 0, ""},
      {"1\\..\\2", false, false, 0, ""},
      {"01\\", false, false, 0, ""},
      {"5\\\\1", false, false, 0, ""},
      {"5\\1;", false, false, 0, ""},
      {"5\\1'", false, false, 0, ""},
      {"5\\" + std::string(16, '1'), false, false, 0, ""},  // longer than 15
      {"1234567890", false, false, 0, ""},                  // beyond a report number
  };
  for (const Case& c : cases) {
    int number = 0;
    std::string sub;
    EXPECT_EQ(qvbb::SplitExchangeKey(c.key, number, sub), c.splits) << c.key;
    if (c.splits) {
      EXPECT_EQ(number, c.number);
      EXPECT_EQ(sub, c.sub);
    }
    EXPECT_EQ(qvbb::CheckUpwardNumber(" " + c.key + " ").message, c.typed ? "" : "上报表号中有非法字符！") << c.key;
  }
}

TEST_F(ReportExchange, ExportLinesNeedTheirCatalogueEntries) {
  std::vector<ExchangeLine> lines;
  ExchangeLine line;
  ASSERT_TRUE(qvbb::MakeExportLine(lower_, 3, "1", line));
  EXPECT_EQ(line, (ExchangeLine{"5\\1", "3\\1", "资产表"}));  // a sub-table carries its report's name
  EXPECT_EQ(qvbb::AddExportLine(lines, line), 0);
  EXPECT_EQ(qvbb::AddExportLine(lines, line), 0);  // not listed twice
  EXPECT_EQ(lines.size(), 1u);
  // A sub-table without its own entry, and one whose report has none.
  InsertSubTable(lower_, 4, "2", "x", "", {});
  lower_.Execute("Delete From bbInfo7 Where nNo=4 And sSubNo=?", {std::string("2")});
  EXPECT_FALSE(qvbb::MakeExportLine(lower_, 4, "2", line));
  InsertSubTable(lower_, 9, "1", "孤", "", {{1, 1, "a"}});
  EXPECT_FALSE(qvbb::MakeExportLine(lower_, 9, "1", line));
}

TEST_F(ReportExchange, ExportKeepsEditedUpwardNumbersAndFillsTheExchangeDatabase) {
  std::vector<ExchangeLine> lines = {{"6", "3", "资产表"}, {"6\\2", "3\\1", "资产表"}};
  int copied = 0;
  ASSERT_TRUE(qvbb::ExportRows(lower_, exchange_, lines, "第一分局", copied).ok);
  EXPECT_EQ(copied, 2);
  // The edited numbers are stored in the lower unit's catalogue too.
  EXPECT_EQ(qvtest::QueryRows(lower_, "Select nNo,sSubNo,srptNo From bbInfo7 Where nNo=3 Order By sSubNo"),
            "3||6;3|1|6\\2");
  std::string unit;
  const std::vector<ExchangeLine> loaded = qvbb::FillLoadList(exchange_, unit);
  EXPECT_EQ(unit, "第一分局");
  EXPECT_EQ(loaded, (std::vector<ExchangeLine>{{"6", "3", "资产表"}, {"6\\2", "3\\1", "城区"}}));
  EXPECT_EQ(Texts(exchange_, 3), Texts(lower_, 3));
}

TEST_F(ReportExchange, LoadCreatesMissingLevelsOverwritesReportsAndNamesNewSubTables) {
  // The exchange file: report 3 under upward 5\01\03 target (a sub-table of report 5),
  // and report 3 itself as report 7.
  std::vector<ExchangeLine> exportLines = {{"7", "3", "资产表"}, {"5\\01\\03", "3\\1", "资产表"}};
  int copied = 0;
  ASSERT_TRUE(qvbb::ExportRows(lower_, exchange_, exportLines, "第一分局", copied).ok);
  std::string unit;
  std::vector<ExchangeLine> lines = qvbb::FillLoadList(exchange_, unit);
  lines.push_back({"5", "3\\1", "混合"});  // a report target with a sub-table source: left out
  const std::vector<qvbb::LoadPair> pairs = qvbb::BuildLoadLists(upper_, lines, unit);
  ASSERT_EQ(pairs.size(), 3u);
  EXPECT_FALSE(pairs[1].hasSource);
  EXPECT_EQ(pairs[1].local, CReportCatalogEntry(5, "01", "?", ""));  // the level above comes first
  EXPECT_EQ(pairs[2].local, CReportCatalogEntry(5, "01\\03", "第一分局", "5\\01\\03"));
  ASSERT_TRUE(qvbb::LoadRows(upper_, exchange_, pairs).ok);
  EXPECT_EQ(Catalogue(upper_), "5||汇总表|;5|01|?|;5|01\\03|第一分局|5\\01\\03;7||资产表|7");
  EXPECT_EQ(Texts(upper_, 5), "01\\03|2|2|12.5;01\\03|3|3|7");
  CQvbbData report7;
  ASSERT_TRUE(report7.LoadFromDatabase(7, "", false, upper_).ok);
  EXPECT_EQ(qvbb::PartOf(report7.CellText(0, 0), 0), "期末数");

  // Loading report 3 again as report 5 overwrites the local report 5.
  const std::vector<qvbb::LoadPair> again = qvbb::BuildLoadLists(upper_, {{"5", "3", "资产表"}}, unit);
  ASSERT_TRUE(qvbb::LoadRows(upper_, exchange_, again).ok);
  CQvbbData report5;
  ASSERT_TRUE(report5.LoadFromDatabase(5, "", false, upper_).ok);
  EXPECT_EQ(report5.sNa, "资产表");
  EXPECT_EQ(qvbb::PartOf(report5.CellText(0, 0), 0), "期末数");
  EXPECT_EQ(Texts(upper_, 5).empty(), false);  // its sub-tables stay
}

// A report and its sub-table exported together, to a report the receiving unit does not
// have yet: one load writes both, the report first whatever the lines' order, each with
// the 上报表号 its line shows; a local 上报表号 of its own stays.
TEST_F(ReportExchange, AReportAndItsSubTableArriveInOneLoadWithTheirUpwardNumbers) {
  int copied = 0;
  ASSERT_TRUE(qvbb::ExportRows(lower_, exchange_, {{"7", "3", "资产表"}, {"7\\1", "3\\1", "资产表"}}, "第一分局", copied).ok);
  std::string unit;
  const std::vector<ExchangeLine> lines = qvbb::FillLoadList(exchange_, unit);
  ASSERT_EQ(lines.size(), 2u);
  const std::vector<ExchangeLine> orders[] = {lines, {lines[1], lines[0]}};
  for (const std::vector<ExchangeLine>& order : orders) {
    upper_.Execute("Delete From bbInfo7 Where nNo=7");
    upper_.Execute("Delete From bbInfo6 Where nNo=7");
    upper_.Execute("Delete From bbInfo Where nNo=7");
    for (const ExchangeLine& line : order) EXPECT_TRUE(qvbb::CheckLoadLine(upper_, line, order)) << line.key;
    ASSERT_TRUE(qvbb::LoadRows(upper_, exchange_, qvbb::BuildLoadLists(upper_, order, unit)).ok);
    EXPECT_EQ(qvtest::QueryRows(upper_, "Select nNo,sSubNo,sNa,srptNo From bbInfo7 Where nNo=7 Order By sSubNo"),
              "7||资产表|7;7|1|第一分局|7\\1");
    EXPECT_EQ(Texts(upper_, 7), "1|2|2|12.5;1|3|3|7");
  }
  // Alone, the sub-table line still needs its report in the year file.
  upper_.Execute("Delete From bbInfo Where nNo=7");
  EXPECT_FALSE(qvbb::CheckLoadLine(upper_, lines[1], {lines[1]}));
  // The receiving unit's own 上报表号 of an existing report is kept.
  upper_.Execute("Update bbInfo7 Set srptNo='12' Where nNo=5 And sSubNo=''");
  const std::vector<qvbb::LoadPair> again = qvbb::BuildLoadLists(upper_, {{"5", "3", "资产表"}}, unit);
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].local.srptNo, "12");
}

TEST_F(ReportExchange, CraftedNamesAndKeysAreBoundOrRefused) {
  // A hostile exchange file: names with quotes and semicolons, bad sub-table numbers,
  // sub-table rows without their report, a unit name beyond its 40 bytes. (Values longer
  // than their columns never reach a database: the layer refuses them.)
  InsertSubTable(exchange_, 3, "1", "O'Brien; Drop Table bbInfo", "5\\1", {{1, 1, "v'1"}});
  InsertSubTable(exchange_, 3, "1\\..\\2", "x", "5\\2", {{1, 1, "bad"}});
  InsertSubTable(exchange_, 3, "01\\", "x", "5\\3", {});
  InsertSubTable(exchange_, 3, "2", "n", "5\\'", {});
  exchange_.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9010,2,'上报表单位名称',?)",
                    {std::string("单位'名") + std::string(60, 'u')});
  std::string unit;
  const std::vector<ExchangeLine> lines = qvbb::FillLoadList(exchange_, unit);
  EXPECT_EQ(unit, "单位'名" + std::string(33, 'u'));  // cut to 40 bytes
  // Only the well-formed keys are listed; the last line's target does not pass.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_FALSE(qvbb::CheckLoadLine(upper_, lines[1]));
  const std::vector<qvbb::LoadPair> pairs = qvbb::BuildLoadLists(upper_, lines, unit);
  ASSERT_EQ(pairs.size(), 1u);
  ASSERT_TRUE(qvbb::LoadRows(upper_, exchange_, pairs).ok);
  // The new sub-table is named after the reporting unit, quote and all; its text too.
  EXPECT_EQ(qvtest::QueryRows(upper_, "Select sNa From bbInfo7 Where nNo=5 And sSubNo=?", {std::string("1")}), unit);
  EXPECT_EQ(qvtest::QueryRows(upper_, "Select sValue From bbInfo6 Where nNo=5"), "v'1");
  EXPECT_EQ(SqlLong(&upper_, "Select Count(*) From bbInfo"), 1);
  EXPECT_EQ(SqlLong(&upper_, "Select Count(*) From bbInfo7"), 2);
  // A report target takes the line's name as it came.
  const std::vector<qvbb::LoadPair> named = qvbb::BuildLoadLists(upper_, {{"8", "3\\1", "x"}, {"6", "3", "O'Brien; --"}}, unit);
  ASSERT_EQ(named.size(), 1u);
  EXPECT_EQ(named[0].local.sNa, "O'Brien; --");
}

TEST_F(ReportExchange, AFailedLoadLeavesTheYearFileUnchanged) {
  std::vector<ExchangeLine> exportLines = {{"7", "3", "资产表"}, {"5\\1", "3\\1", "资产表"}};
  int copied = 0;
  ASSERT_TRUE(qvbb::ExportRows(lower_, exchange_, exportLines, "第一分局", copied).ok);
  // The exchange report's stored size is beyond a report's bounds.
  exchange_.Execute("Update bbInfo Set nRowNum=-70000 Where nNo=3");
  std::string unit;
  const auto pairs = qvbb::BuildLoadLists(upper_, qvbb::FillLoadList(exchange_, unit), unit);
  const std::string before = Catalogue(upper_) + Texts(upper_, 5);
  const qvbb::Result r = qvbb::LoadRows(upper_, exchange_, pairs);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.message.find("“7”"), std::string::npos) << r.message;
  EXPECT_EQ(Catalogue(upper_) + Texts(upper_, 5), before);
}

// An exchange scratch folder made by a process of its own, which holds it until killed.
class ScratchHolder {
 public:
  ScratchHolder() {
    int channel[2];
    if (::pipe(channel) != 0) return;
    child_ = ::fork();
    if (child_ == 0) {
      ::close(channel[0]);
      qvbb::ExchangeScratch scratch;
      std::string made = scratch.CreateEmpty() ? scratch.Path() : std::string();
      made += '\n';
      (void)!::write(channel[1], made.data(), made.size());
      ::pause();
      ::_exit(0);
    }
    ::close(channel[1]);
    std::string made;
    char c = 0;
    while (child_ > 0 && ::read(channel[0], &c, 1) == 1 && c != '\n') made += c;
    ::close(channel[0]);
    if (!made.empty()) folder_ = fs::path(made).parent_path().string();
  }
  ~ScratchHolder() { Kill(); }
  ScratchHolder(const ScratchHolder&) = delete;
  ScratchHolder& operator=(const ScratchHolder&) = delete;

  [[nodiscard]] const std::string& Folder() const { return folder_; }
  // Killed as the person's program may be: nothing of its own removed.
  void Kill() {
    if (child_ <= 0) return;
    ::kill(child_, SIGKILL);
    ::waitpid(child_, nullptr, 0);
    child_ = -1;
  }

 private:
  pid_t child_ = -1;
  std::string folder_;
};

// The scratch folders of exports and loads that were killed go when the next one makes
// its own; one still in use, and anything that is not plainly such a left-over (a
// person's file inside, no lock, a link), stays.
TEST(ReportExchangeScratch, FoldersOfKilledExportsGoAndNothingElse) {
  TempDir temp;
  const ScopedEnv tmpdir("TMPDIR", temp.Path().string());
  const ScopedDbPasswords passwords(DbPasswordList{"cur-pw", "old-pw", "legacy-pw"});
  ScratchHolder killed, live, killedWithMore;
  ASSERT_FALSE(killed.Folder().empty());
  ASSERT_FALSE(live.Folder().empty());
  ASSERT_FALSE(killedWithMore.Folder().empty());
  killed.Kill();
  killedWithMore.Kill();
  { std::ofstream(killedWithMore.Folder() + "/我的笔记.txt") << "mine"; }
  // Named like one, but not the program's left-overs.
  fs::create_directories(temp.File("qvbbdata-abc123"));  // no lock: one being made
  fs::create_directories(temp.File("别的/qvbbdata-xyz789"));
  { std::ofstream(temp.File("别的/qvbbdata-xyz789/BbDataMDB.bbdata")) << "x"; }
  fs::create_directory_symlink(temp.File("别的/qvbbdata-xyz789"), temp.File("qvbbdata-lnk456"));

  qvbb::ExchangeScratch mine;
  ASSERT_TRUE(mine.CreateEmpty());
  EXPECT_FALSE(fs::exists(killed.Folder())) << "the killed export's folder stayed";
  for (const std::string& kept : {live.Folder(), killedWithMore.Folder(), temp.File("qvbbdata-abc123"),
                                  temp.File("qvbbdata-lnk456"), temp.File("别的/qvbbdata-xyz789/BbDataMDB.bbdata")})
    EXPECT_TRUE(fs::exists(fs::symlink_status(kept))) << kept;
  EXPECT_TRUE(fs::exists(mine.Path()));

  // Once its program has gone, the folder that was in use goes too; this process's own
  // stays while it has it.
  live.Kill();
  EXPECT_EQ(qvbb::RemoveLeftoverExchangeFolders(temp.Path().string()), std::vector<std::string>{live.Folder()});
  EXPECT_TRUE(fs::exists(mine.Path()));
  EXPECT_TRUE(mine.Remove());
  EXPECT_FALSE(fs::exists(fs::path(mine.Path()).parent_path()));
}

}  // namespace
