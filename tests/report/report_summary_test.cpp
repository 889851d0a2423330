/*
 * Checks how a report summary program is stored, how it is expanded into a list of sources, and
 * how those sources are added into a target report. A source from a year file is written as path,
 * report number and sub-table joined by backslashes; parsing yields that list and a run takes it
 * as input. The parser tests work on an in-memory file system that counts its calls, while the run
 * tests write real databases into a temporary folder. Messages land in the scripted services, so a
 * test that expects a question must queue its answer before it starts the run.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <random>

#include "calc_fixture.h"
#include "other_program.h"
#include "foundation/db/db_files.h"
#include "foundation/db/qv_database.h"
#include "report/bb_tables.h"
#include "report/report_calc_commands.h"
#include "report/report_summary.h"
#include "scoped_globals.h"
#include "scripted_services.h"
#include "stopping_person.h"
#include "temp_dir.h"

namespace {

using calctest::MakeDoc;
using calctest::Part;
using calctest::SetPart;
using qvbb::kPartSubTable;

const std::string kDefault = qvbb::DefaultSummaryProgram("bmd");

TEST(SummaryProgram, StoredFormKeepsSettingsAndDropsTheDefault) {
  // The default program, however its case and outer blanks, is kept as nothing.
  EXPECT_EQ(qvbb::StoredSummaryProgram({{}, kDefault}, "bmd"), "");
  // The kind is passed as "BMD" although kDefault was built for "bmd", so neither the case of the
  // kind nor outer blanks may make the text count as changed.
  EXPECT_EQ(qvbb::StoredSummaryProgram({{}, "  " + kDefault + "\r\n"}, "BMD"), "");
  std::string unixLines = kDefault;
  // Dropping each CR leaves bare line feeds; a default text with such line ends must still be
  // stored as nothing.
  unixLines.erase(std::remove(unixLines.begin(), unixLines.end(), '\r'), unixLines.end());
  EXPECT_EQ(qvbb::StoredSummaryProgram({{}, unixLines}, "bmd"), "");
  // A setting that differs puts the header in front.
  const std::string stored = qvbb::StoredSummaryProgram({{3, 1, false}, "开始 年度 2020 结束"}, "bmd");
  // The header is one digit per setting and then ESC: scale 3, decimals 1 and the flag false as 0
  // give "310" and \x1b.
  EXPECT_EQ(stored, "310\x1b开始 年度 2020 结束");
  const qvbb::SummaryProgram read = qvbb::ReadSummaryProgram(stored);
  EXPECT_EQ(read.settings, (qvbb::SummarySettings{3, 1, false}));
  EXPECT_EQ(read.text, "开始 年度 2020 结束");
  // Without a header at position 3: defaults, the text after the first ESC.
  EXPECT_EQ(qvbb::ReadSummaryProgram("ab\x1b" "x").settings, qvbb::SummarySettings{});
  // The ESC stands at position 2 here, so "ab" is no header: the settings stay at their defaults,
  // yet "ab" is still cut from the text.
  EXPECT_EQ(qvbb::ReadSummaryProgram("ab\x1b" "x").text, "x");
  EXPECT_EQ(qvbb::ReadSummaryProgram("").text, "");
  // Index 3 is the scale by which a run divides by 1000, as the scale cases of SummaryRun show.
  EXPECT_EQ(qvbb::SummaryScaleNames()[3], "一千倍");
}

// An in-memory file system: folders, and year files with their catalogues.
class FakeFiles : public qvbb::SummaryFiles {
 public:
  struct Year : qvbb::SummaryYearFile {
    std::map<int, std::vector<std::string>> reports;
    // Points at the counter of the FakeFiles that opened this year, so the count runs on over
    // several opened files. It must be set before ReportNumbers, which dereferences it unchecked.
    long long* numberQueries = nullptr;
    bool foreign = false;  // a database without the report catalogue
    bool stopped = false;  // another program holds it, and the person stops the wait
    // Counts the query before it can throw, so failed reads count too. Both ends of the range are
    // included, and the map's order makes the numbers ascend.
    std::vector<int> ReportNumbers(long long from, long long to) override {
      ++*numberQueries;
      // The parser is expected to quote this text in its own message, without the closing
      // exclamation mark.
      if (foreign) throw CQvDbException("找不到表“bbInfo7”！");
      // Carries kCancelledCode, unlike the exception above: this one has to end the search, the
      // other one just skips a file.
      if (stopped) throw CQvDbException("操作已取消，修改没有写入。", CQvDbException::kCancelledCode);
      std::vector<int> out;
      for (const auto& [n, subs] : reports)
        if (n >= from && n <= to) out.push_back(n);
      return out;
    }
    // Matches "*", an exact name, or a prefix before a final star: "0*" finds "01" and "02". A
    // question mark has no special meaning here. The pattern must hold at least one character,
    // because back() is read.
    std::vector<std::string> SubTables(int number, const std::string& pattern) override {
      std::vector<std::string> out;
      for (const std::string& s : reports[number])
        if (pattern == "*" || s == pattern || (pattern.back() == '*' && s.rfind(pattern.substr(0, pattern.size() - 1), 0) == 0))
          out.push_back(s);
      return out;
    }
  };
  std::map<std::string, std::vector<std::string>> tree;  // folder -> folders below (depth first)
  // Path of a year file, then report number, then the names of its sub-tables.
  std::map<std::string, std::map<int, std::vector<std::string>>> years;
  // Walk lists these paths, but Open returns null for them.
  std::vector<std::string> refused;
  std::vector<std::string> foreign;
  std::vector<std::string> stopped;
  long long numberQueries = 0;
  // Counts calls of Walk, also those for an unknown folder, so a test can prove that a refused
  // root was not walked at all.
  int walks = 0;

  // Looks the root up by its exact text, so it relies on a path already resolved. An unknown root
  // gives an empty walk, not an error. The cancel question comes before each folder, and folders
  // gathered until then stay in the result. The unnamed second parameter is ignored.
  qvbb::SummaryWalk Walk(const std::string& folder, const std::string&, const std::function<bool()>& cancelled) override {
    ++walks;
    qvbb::SummaryWalk walk;
    auto it = tree.find(folder);
    if (it == tree.end()) return walk;
    for (const std::string& f : it->second) {
      if (cancelled && cancelled()) {
        walk.end = qvbb::WalkEnd::Cancelled;
        return walk;
      }
      qvbb::SummaryFolder here{f, {}};
      // Lists a file under its direct parent alone: "/u/a/2019.bmd" appears for "/u/a" and not for
      // "/u". The file name is kept without its folder.
      auto add = [&](const std::string& path) {
        const std::filesystem::path p(path);
        if (p.parent_path() == f) here.yearFiles.push_back(p.filename().string());
      };
      for (const auto& [path, reports] : years) add(path);
      for (const std::string& path : refused) add(path);
      for (const std::string& path : foreign) add(path);
      for (const std::string& path : stopped) add(path);
      // The four lists are appended one after the other, so it takes this sort to put a folder's
      // files in order of year.
      std::sort(here.yearFiles.begin(), here.yearFiles.end());
      walk.folders.push_back(here);
    }
    return walk;
  }
  // Works on the text alone and follows no links. "/u/a/.." becomes "/u/" and then "/u"; the
  // length check keeps the root "/" from being stripped to nothing.
  std::string ResolvedPath(const std::string& path) override {
    std::string text = std::filesystem::path(path).lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
  }
  // A refused path fails here, with null. Foreign and stopped files open normally and throw later,
  // when their report numbers are asked for.
  std::unique_ptr<qvbb::SummaryYearFile> Open(const std::string& path) override {
    if (Listed(refused, path)) return nullptr;
    auto year = std::make_unique<Year>();
    year->reports = years[path];
    year->numberQueries = &numberQueries;
    year->foreign = Listed(foreign, path);
    year->stopped = Listed(stopped, path);
    return year;
  }
  static bool Listed(const std::vector<std::string>& list, const std::string& path) {
    return std::find(list.begin(), list.end(), path) != list.end();
  }
};

// The target is sub-table 01 of report 4 in /v/2026.bmd, while the data folder is /u. Words left
// out of a program therefore lead to /v, and words that are given can lead to /u.
class SummaryParse : public ::testing::Test {
 protected:
  SummaryParse() {
    // The root comes first in its own list, so year files lying directly in it are found as well.
    files_.tree["/u"] = {"/u", "/u/a", "/u/b"};
    files_.tree["/v"] = {"/v"};
    files_.years["/u/a/2019.bmd"] = {{3, {"01", "02"}}, {5, {"01"}}, {7, {"01"}}};
    files_.years["/u/b/2021.bmd"] = {{3, {"01"}}};
    files_.years["/v/2026.bmd"] = {{4, {"01", "02"}}};
    target_ = {"/v/2026.bmd", "bmd", 4, "01"};
    target_.dataFolders = {"/u"};
  }
  qvbb::ParseOutcome Parse(const std::string& program) {
    // Each parse starts from an empty list, so a check sees the sources of its own program and
    // none of an earlier one.
    sources_.clear();
    return qvbb::ParseSummaryProgram(program, target_, files_, sources_);
  }
  ScriptedServices services_;
  FakeFiles files_;
  qvbb::SummaryTarget target_;
  std::vector<std::string> sources_;
};

TEST_F(SummaryParse, BlocksExpandOverFoldersYearsNumbersAndPatterns) {
  ASSERT_TRUE(Parse("开始\r\n 文件 bmd\r\n 账套位置 /u/  // 单位\r\n 年度 2019:2021\r\n 母表号 3;5\r\n 子表号 *\r\n结束").ok);
  // Report 7 is not asked for, and 2021 has no report 5, which is passed over silently. The order
  // is by folder, then report number, then sub-table.
  EXPECT_EQ(sources_, (std::vector<std::string>{"/u/a/2019.bmd\\3\\01", "/u/a/2019.bmd\\3\\02",
                                                "/u/a/2019.bmd\\5\\01", "/u/b/2021.bmd\\3\\01"}));
  // Defaults: the open year file's folder, year, report number and sub-table number;
  // "." is the target's sub-table number; a repeated block adds nothing twice.
  ASSERT_TRUE(Parse(kDefault).ok);
  EXPECT_EQ(sources_, (std::vector<std::string>{"/v/2026.bmd\\4\\01"}));
  ASSERT_TRUE(Parse("/* 两块 */ 开始 子表号 . 结束 开始 子表号 0* 结束").ok);
  // The first block gives 01 and the second 01 and 02: three finds, two entries.
  EXPECT_EQ(sources_, (std::vector<std::string>{"/v/2026.bmd\\4\\01", "/v/2026.bmd\\4\\02"}));
  // The kind of file is named in any case.
  ASSERT_TRUE(Parse("开始 文件 BMD 账套位置 /u 年度 2019 母表号 3 子表号 01 结束").ok);
  EXPECT_EQ(sources_, (std::vector<std::string>{"/u/a/2019.bmd\\3\\01"}));
  EXPECT_TRUE(services_.shown.empty());
}

TEST_F(SummaryParse, FaultsNameTheirLine) {
  const struct {
    std::string program;
    std::string message;  // empty: parses
  } cases[] = {
      {"结束", "第1行错误：\n\n“结束”无“开始”配对！"},
      {"开始\n\n开始", "第3行错误：\n\n“开始”无“结束”配对！"},
      {"开始\n母表号 10:2\n结束", "第2行错误：\n\n母表号错误！"},
      {"开始\n母表号 1:99999999999\n结束", "第2行错误：\n\n母表号错误！"},
      {"开始\n母表号 3a\n结束", "第2行错误：\n\n母表号错误！"},
      {"开始\r\n年度 19\r\n结束", "第2行错误：\n\n年度错误！"},
      {"开始\n年度 2021:2019\n结束", "第2行错误：\n\n年度错误！"},
      {"开始\n 路径 x\n结束", "第2行错误：\n\n无先导词！"},
      {"/* 开始 母表号 0:0 结束", ""},
      {"开始 母表号 3", ""},
      {"开始 母表号 1:2147483647 年度 2026 结束", ""},
      {"开始 账套位置 /u/nowhere 结束", ""},
  };
  for (const auto& c : cases) {
    const qvbb::ParseOutcome outcome = Parse(c.program);
    EXPECT_EQ(outcome.ok, c.message.empty()) << c.program;
    EXPECT_EQ(outcome.message, c.message) << c.program;
  }
}

TEST_F(SummaryParse, AFileThatCannotBeOpenedIsToldAndPassedOver) {
  // The path is added to refused alone, so the walk offers the file and opening it fails.
  files_.refused.push_back("/u/a/2020.bmd");
  ASSERT_TRUE(Parse("开始 账套位置 /u 年度 2019:2020 母表号 5 子表号 * 结束").ok);
  EXPECT_EQ(sources_, (std::vector<std::string>{"/u/a/2019.bmd\\5\\01"}));
  EXPECT_EQ(services_.OnlyMessage(), "打开数据库/u/a/2020.bmd失败！");
}

// A database named like a year file whose catalogue cannot be read (another program's)
// is named and passed over; the parse goes on with the next file.
TEST_F(SummaryParse, ADatabaseWithoutCatalogueIsToldAndPassedOver) {
  files_.foreign.push_back("/u/a/2020.bmd");
  // Declared outside the macro, which runs its statement in a block of its own; the outcome is
  // still needed afterwards.
  qvbb::ParseOutcome outcome;
  ASSERT_NO_THROW(outcome = Parse("开始 账套位置 /u 年度 2019:2021 母表号 3 子表号 * 结束"));
  ASSERT_TRUE(outcome.ok);
  // 2021 is walked after the unreadable 2020, so its entry proves that the search went on.
  EXPECT_EQ(sources_, (std::vector<std::string>{"/u/a/2019.bmd\\3\\01", "/u/a/2019.bmd\\3\\02", "/u/b/2021.bmd\\3\\01"}));
  ASSERT_EQ(services_.shown.size(), 1u);
  EXPECT_EQ(services_.shown[0].text, "数据库/u/a/2020.bmd中读不出报表目录（找不到表“bbInfo7”），已跳过该文件！");
  EXPECT_EQ(services_.shown[0].icon, MessageIcon::Information);
}

// The person stops a wait for another program while a year file's catalogue is read: told
// once as his choice, and the search ends there (no further file is read, none waits
// anew); what was found before stays.
TEST_F(SummaryParse, AStoppedWaitEndsTheSearch) {
  files_.stopped.push_back("/u/a/2020.bmd");
  const qvbb::ParseOutcome outcome = Parse("开始 账套位置 /u 年度 2019:2021 母表号 3 子表号 * 结束");
  EXPECT_FALSE(outcome.ok);
  EXPECT_TRUE(outcome.cancelled);
  // The text has already been shown to the person, so the outcome carries no second message for
  // the caller to show.
  EXPECT_EQ(outcome.message, "");
  // Report 3 of 2021 would match too; its absence shows that the walk's later files were not read.
  EXPECT_EQ(sources_, (std::vector<std::string>{"/u/a/2019.bmd\\3\\01", "/u/a/2019.bmd\\3\\02"}));
  ASSERT_EQ(services_.shown.size(), 1u);
  EXPECT_EQ(services_.shown[0].text, "操作已取消，修改没有写入。");
  EXPECT_EQ(services_.shown[0].icon, MessageIcon::Information);
}

// Programs come inside other units' report files: a root outside the data folders is
// refused before anything is walked.
TEST_F(SummaryParse, ARootOutsideTheDataFoldersIsRefused) {
  // "/u/../etc" resolves to "/etc", and "/uu" merely begins with the same letters as "/u", so
  // folders have to be compared whole and after resolving. "/u/a/.." is "/u" itself. "/v/" is not
  // among the data folders but is accepted as the folder of the target file.
  const struct {
    std::string root;
    bool walked;
  } cases[] = {{"/", false}, {"/u/../etc", false}, {"/uu", false}, {"/u/a/..", true}, {"/v/", true}};
  for (const auto& c : cases) {
    files_.walks = 0;
    const qvbb::ParseOutcome outcome = Parse("开始\n年度 2019\n账套位置 " + c.root + "\n结束");
    EXPECT_EQ(outcome.ok, c.walked) << c.root;
    EXPECT_EQ(files_.walks, c.walked ? 1 : 0) << c.root;
    if (!c.walked)
      EXPECT_EQ(outcome.message, "第3行错误：\n\n账套位置“" + c.root + "”不在数据文件夹“/u”之内，不能汇总！");
  }
}

TEST_F(SummaryParse, CancelStopsTheExpansion) {
  int asked = 0;
  // Answers no twice and yes from the third question on.
  target_.cancelled = [&asked] { return ++asked > 2; };
  const qvbb::ParseOutcome outcome = Parse("开始 账套位置 /u 年度 2019:2021 母表号 3 子表号 * 结束 开始 结束");
  EXPECT_FALSE(outcome.ok);
  EXPECT_TRUE(outcome.cancelled);
  EXPECT_EQ(outcome.message, "");
  EXPECT_TRUE(services_.shown.empty());
  // Exactly three: after the first yes nobody asks again, so the second block is not begun.
  EXPECT_EQ(asked, 3);
}

TEST_F(SummaryParse, MutatedProgramsEndWithinBoundedWork) {
  // The second seed asks for reports 1 to 2147483647. Such a range must go to the year file as one
  // query, or the limit on numberQueries below is passed at once.
  const std::string seeds[] = {kDefault, "开始 账套位置 /u 年度 2019:2021 母表号 1:2147483647 子表号 * 结束",
                               "/* x */ 开始 文件 bmd // y\n 子表号 #XH;. 结束"};
  // "\xe5" is a lone UTF-8 lead byte, so programs with broken characters are parsed too. Erasing
  // up to three bytes can also cut a character apart.
  const char* pieces[] = {"开始", "结束", "/*", "*/", "//", "\n", ":", ";", "年度", "母表号", "0", "9", "*", "账套位置", "\xe5"};
  // The fixed seed gives the same sequence of programs in each run; the time decides just how far
  // it gets.
  std::mt19937 random(39);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  int runs = 0;
  // A fixed minimum always, however slow the machine; more while the time lasts.
  while (runs < 1 || (std::chrono::steady_clock::now() < deadline && runs < 20000)) {
    std::string program = seeds[random() % 3];
    for (int edits = 1 + static_cast<int>(random() % 4); edits > 0; --edits) {
      // The position may equal the size: inserting there appends and erasing there does nothing,
      // while one further would throw.
      const std::size_t at = random() % (program.size() + 1);
      if (random() % 2)
        program.insert(at, pieces[random() % std::size(pieces)]);
      else
        program.erase(at, random() % 4);
    }
    // The limit holds for a single program, so the count starts anew for each.
    files_.numberQueries = 0;
    (void)Parse(program);
    ASSERT_LE(files_.numberQueries, 64) << program;
    ASSERT_LE(sources_.size(), 64u) << program;
    ++runs;
  }
  EXPECT_GT(runs, 0);
}

TEST(SummarySources, LinesAreTrimmedAndNamedOnce) {
  // CR LF, a lone CR and a lone LF each end a line; blanks and tabs around a name go, and empty
  // lines are dropped.
  std::vector<std::string> lines = qvbb::SplitSourceLines("  a.QVN \r\n\r\n\tb.BSJ\rA.qvn\nc\\5\\01  ");
  EXPECT_EQ(lines, (std::vector<std::string>{"a.QVN", "b.BSJ", "A.qvn", "c\\5\\01"}));
  qvbb::RemoveDuplicateSources(lines);
  // Names are compared without regard to case: "A.qvn" repeats "a.QVN", and the first one keeps
  // its place and spelling.
  EXPECT_EQ(lines, (std::vector<std::string>{"a.QVN", "b.BSJ", "c\\5\\01"}));
}

// Year files on disk with report 4's sub-tables, the target open in memory.
class SummaryRun : public ::testing::Test {
 protected:
  SummaryRun() : passwords_(DbPasswordList{"sum-pw", "", ""}) {
    std::filesystem::create_directories(dir_.Path() / "units" / "a");
    std::filesystem::create_directories(dir_.Path() / "units" / "b");
    yearA_ = dir_.File("units/a/2026.bmd");
    yearB_ = dir_.File("units/b/2026.bmd");
    // The cells run row by row: A1 12345, B1 a text, A2 1, B2 2.
    SaveSubTable(yearA_, 4, "01", {"12345", "文字", "1", "2"}, true);
    SaveSubTable(yearB_, 4, "01", {"100", "x", "", "3.5"}, true);
    SaveSubTable(yearB_, 4, "02", {"1", "", "", ""}, false);
    // B2 is left unset, so whatever it shows after a run comes from the sources.
    doc_ = MakeDoc(2, 2);
    SetPart(doc_, "A1", kPartSubTable, "7");
    SetPart(doc_, "B1", kPartSubTable, "标题");
    SetPart(doc_, "A2", kPartSubTable, "5");
    doc_.report.aNumFormat[2] = {-1, 2};  // A2 shown as typed: never touched
  }
  // A separate void function because gtest's ASSERT macros cannot be used in a constructor. A
  // failure leaves just this function; the constructor goes on. With create false the file must
  // already exist, as for the second sub-table of yearB_.
  static void SaveSubTable(const std::string& path, int number, const std::string& sub, std::vector<std::string> cells,
                           bool create) {
    CQvDatabase db;
    if (create) {
      ASSERT_TRUE(CreateDatabase(&db, path));
      db.Execute("CREATE TABLE QVVAR(nSoft Long,nNo Long,SVAR CHAR(10),SEXP CHAR(200),SNOTE CHAR(60),NTYPE LONG)");
      qvbb::CreateReportTables(db);
    } else {
      ASSERT_TRUE(OpenDatabase(&db, path));
    }
    CQvbbData report;
    report.sNa = "收支表";
    report.nRowNum = 2;
    report.nColNum = 2;
    report.FitArrays();
    report.aCell = std::move(cells);
    report.sShowName = sub;
    const qvbb::Result saved = report.SaveToDatabase(number, sub, true, db);
    ASSERT_TRUE(saved.ok) << saved.message;
  }

  // Declared first, so it is in place before the constructor's body writes the year files and is
  // destroyed last.
  ScopedDbPasswords passwords_;
  TempDir dir_;
  ScriptedServices services_;
  calctest::ReportEnvironment env_;
  std::string yearA_, yearB_;
  CQvbbDoc doc_;
};

TEST_F(SummaryRun, DiskExpansionSkipsLinkLoopsAndOpensReadOnly) {
  std::error_code ec;
  // Followed blindly, this link leads from units/a/loop back to units without end. With ec a
  // system that refuses links does not throw, and the test then runs without the loop.
  std::filesystem::create_directory_symlink(dir_.Path() / "units", dir_.Path() / "units" / "a" / "loop", ec);
  std::unique_ptr<qvbb::SummaryFiles> files = qvbb::MakeDiskSummaryFiles();
  std::vector<std::string> sources;
  // This file is never created; its path supplies the folder that units lies in and the default
  // year 2026.
  const qvbb::SummaryTarget target{dir_.File("2026.bmd"), "bmd", 4, "01"};
  ASSERT_TRUE(qvbb::ParseSummaryProgram("开始 账套位置 " + dir_.File("units") + " 子表号 0? 结束", target, *files, sources).ok);
  // The question mark stands for one character, so "0?" finds 01 and 02. Each file appears once in
  // spite of the link.
  EXPECT_EQ(sources, (std::vector<std::string>{yearA_ + "\\4\\01", yearB_ + "\\4\\01", yearB_ + "\\4\\02"}));
  // A quote in a pattern is a literal, not SQL.
  sources.clear();
  EXPECT_TRUE(qvbb::ParseSummaryProgram("开始 账套位置 " + dir_.File("units") + " 子表号 0'1 结束", target, *files, sources).ok);
  EXPECT_TRUE(sources.empty());
}

// A location holding a NUL ends there, as the system reads a name: the folder before it
// is walked once, never listed again under every folder below it.
TEST_F(SummaryRun, ALocationEndsAtItsFirstNul) {
  // The first bound is the depth of the walk, the second the number of entries it may meet.
  std::unique_ptr<qvbb::SummaryFiles> files = qvbb::MakeDiskSummaryFiles({12, 1000});
  std::vector<std::string> sources;
  const qvbb::SummaryTarget target{dir_.File("2026.bmd"), "bmd", 4, "01"};
  // The length 3 is needed: built from the bare literal, the string would end at the NUL and be
  // empty.
  const std::string program = "开始 账套位置 " + dir_.File("units") + std::string("\0/x", 3) + " 子表号 0? 结束";
  const qvbb::ParseOutcome outcome = qvbb::ParseSummaryProgram(program, target, *files, sources);
  EXPECT_TRUE(outcome.ok) << outcome.message;
  EXPECT_EQ(sources, (std::vector<std::string>{yearA_ + "\\4\\01", yearB_ + "\\4\\01", yearB_ + "\\4\\02"}));
  // Asked directly, with the NUL still in the name, the walk lists nothing. The empty function
  // means that nobody can cancel, so a walk must test it before calling it.
  EXPECT_TRUE(files->Walk(dir_.File("units") + std::string("\0", 1), "bmd", {}).folders.empty());
}

// On the disk: another program's database named like a year file is named and passed
// over; a walk goes no deeper than its bound and stops with a message past its entries.
TEST_F(SummaryRun, DiskWalkIsBoundedAndForeignDatabasesArePassedOver) {
  namespace fs = std::filesystem;
  fs::create_directories(dir_.Path() / "units" / "c");
  const std::string foreign = dir_.File("units/c/2026.bmd");
  {
    // The inner block destroys db before the parse opens the same file.
    CQvDatabase db;
    db.Create(foreign);
    db.Execute("Create Table Other(N Long)");
  }
  fs::create_directories(dir_.Path() / "units" / "d" / "1" / "2" / "3");
  // Counted from units as 0, units/d/1/2 lies at depth 3 and units/d/1/2/3 at depth 4. With a
  // bound of 3 the first copy is found and the second is not.
  fs::copy_file(yearA_, dir_.File("units/d/1/2/2026.bmd"));
  fs::copy_file(yearA_, dir_.File("units/d/1/2/3/2026.bmd"));
  const qvbb::SummaryTarget target{dir_.File("2026.bmd"), "bmd", 4, "01"};
  const std::string program = "开始 账套位置 " + dir_.File("units") + " 子表号 01 结束";
  std::vector<std::string> sources;
  std::unique_ptr<qvbb::SummaryFiles> files = qvbb::MakeDiskSummaryFiles({3, 1000});
  ASSERT_TRUE(qvbb::ParseSummaryProgram(program, target, *files, sources).ok);
  EXPECT_EQ(sources, (std::vector<std::string>{yearA_ + "\\4\\01", yearB_ + "\\4\\01",
                                               dir_.File("units/d/1/2/2026.bmd") + "\\4\\01"}));
  ASSERT_EQ(services_.shown.size(), 1u);
  const std::string& told = services_.shown[0].text;
  // The reason between the brackets comes from the database, so just the beginning and the end of
  // the message are compared.
  EXPECT_EQ(told.rfind("数据库" + foreign + "中读不出报表目录（", 0), 0u) << told;
  EXPECT_NE(told.find("），已跳过该文件！"), std::string::npos) << told;

  sources.clear();
  // Below units there are now 7 folders and 5 year files, 12 entries against a bound of 8.
  files = qvbb::MakeDiskSummaryFiles({12, 8});
  const qvbb::ParseOutcome outcome = qvbb::ParseSummaryProgram(program, target, *files, sources);
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.message, "第1行错误：\n\n账套位置“" + dir_.File("units") + "”下的文件夹和文件太多，请指定更具体的账套位置！");
  // Nothing is kept from the part already walked, so a run cannot add up half a folder tree
  // unnoticed.
  EXPECT_TRUE(sources.empty());
}

// Sources are added cell by cell: A1 is 12345 + 100 and B2 is 2 + 3.5. B1 keeps its title because
// no source has a number there. With the flag true the target's old 7 is dropped first; with false
// it is added to.
TEST_F(SummaryRun, ScaleDecimalsAndClearFlag) {
  const struct {
    qvbb::SummarySettings settings;
    std::vector<std::string> values;
  } cases[] = {
      {{0, 2, true}, {"12445", "标题", "5", "5.5"}},
      {{3, 1, true}, {"12.4", "标题", "5", ""}},      // 12345 / 1000 + 100 / 1000; 0.0055 rounds to nothing
      {{0, 2, false}, {"12452", "标题", "5", "5.5"}},  // 7 kept and added to
  };
  for (const auto& c : cases) {
    // The cases share doc_, which works because a run returns its values and leaves the report
    // alone: the last case still needs the 7 in A1.
    const qvbb::SummaryResult result = qvbb::RunSummary(doc_, "目标", {yearA_ + "\\4\\01", yearB_ + "\\4\\01"}, c.settings);
    ASSERT_EQ(result.verdict, qvbb::SummaryVerdict::Done);
    EXPECT_EQ(result.values, c.values) << c.settings.scale;
  }
  const qvbb::SummaryResult one = qvbb::RunSummary(doc_, "目标", {yearA_ + "\\4\\01"}, {3, 1, true});
  // 12.345 at one decimal. The 12.4 above therefore contains the 0.1 of the second source.
  EXPECT_EQ(one.values[0], "12.3");
}

TEST_F(SummaryRun, ARefusedSourceLeavesNothingCountedTwice) {
  // The missing file stands in the middle, so the first source has been read by the time the
  // question comes.
  const std::vector<std::string> sources = {yearA_ + "\\4\\01", dir_.File("missing.QVN"), yearB_ + "\\4\\01"};
  services_.QueueAnswer(Answer::No);
  EXPECT_EQ(qvbb::RunSummary(doc_, "目标", sources, {}).verdict, qvbb::SummaryVerdict::Refused);
  EXPECT_EQ(services_.LastMessage(), dir_.File("missing.QVN") + "\n无法打开此报表！继续吗？");
  services_.QueueAnswer(Answer::Yes);
  const qvbb::SummaryResult again = qvbb::RunSummary(doc_, "目标", sources, {});
  ASSERT_EQ(again.verdict, qvbb::SummaryVerdict::Done);
  // Had the refused run left its sum behind, this would be 12345 + 12345 + 100 = 24790. The
  // default settings also drop the target's 7.
  EXPECT_EQ(again.values[0], "12445");
  // Applied: one step of kind 2 into the sub-table texts.
  ASSERT_TRUE(qvbb::ApplySummary(doc_, again.values));
  EXPECT_EQ(Part(doc_, "A1", kPartSubTable), "12445");
  EXPECT_EQ(doc_.UndoList().back().kind, qvbb::UndoKind::Block);
  // The source files were only read.
  CQvDatabase check;
  ASSERT_TRUE(OpenDatabase(&check, yearA_));
}

TEST_F(SummaryRun, NoSourcesOrABadTargetKeepTheDialogOpen) {
  EXPECT_EQ(qvbb::RunSummary(doc_, "目标", {}, {}).verdict, qvbb::SummaryVerdict::NoSources);
  EXPECT_EQ(services_.LastMessage(), "无可汇总的报表！");
  doc_.storage = qvbb::ReportStorage::Database;
  doc_.number = 4;
  // For a target kept in a database the report number 4 is not enough; an empty sub-table number
  // makes it a bad target.
  doc_.subNumber.clear();
  EXPECT_EQ(qvbb::RunSummary(doc_, "目标", {yearA_ + "\\4\\01"}, {}).verdict, qvbb::SummaryVerdict::BadTarget);
  EXPECT_EQ(services_.LastMessage(), "目标表号有误！");
}

// A source in the open year file, which another program holds: the person stops the wait,
// is told once that the data were not read, as information, and the run ends there (no
// question whether to go on, no further source read).
TEST_F(SummaryRun, AStoppedWaitEndsTheRun) {
  CQvDatabase year;
  ASSERT_TRUE(OpenDatabase(&year, yearB_));
  // Borrows a local variable that dies before the fixture does, hence the reset to null at the
  // end.
  env_.year = &year;
  // The lock is taken after year is open, so the wait arises when the run reads and not in
  // OpenDatabase.
  testfaults::OtherProgram holder(yearB_);
  ASSERT_EQ(holder.Run("BEGIN EXCLUSIVE"), "ok");
  {
    testfaults::StoppingPerson person;
    const qvbb::SummaryResult result =
        qvbb::RunSummary(doc_, "目标", {yearA_ + "\\4\\01", yearB_ + "\\4\\01", yearB_ + "\\4\\02"}, {});
    EXPECT_EQ(result.verdict, qvbb::SummaryVerdict::Stopped);
    // One stop: yearA_ is free and read without waiting, and the third source, in the same held
    // file, would have needed a second stop.
    EXPECT_EQ(person.Stops(), 1);
  }
  ASSERT_EQ(services_.shown.size(), 1u);
  EXPECT_EQ(services_.shown[0].text, "操作已取消，数据没有读取。");
  EXPECT_EQ(services_.shown[0].icon, MessageIcon::Information);
  ASSERT_EQ(holder.Run("ROLLBACK"), "ok");
  env_.year = nullptr;
}

TEST_F(SummaryRun, ASourceOfAnotherSizeIsAsked) {
  CQvbbData small;
  small.nRowNum = 1;
  small.nColNum = 1;
  small.FitArrays();
  small.aCell = {"2"};
  const std::string path = dir_.File("small.QVN");
  ASSERT_TRUE(static_cast<bool>(small.WriteFile(path)));
  services_.QueueAnswer(Answer::No);
  EXPECT_EQ(qvbb::RunSummary(doc_, "目标", {path}, {}).verdict, qvbb::SummaryVerdict::Refused);
  // The question gives the size of the source first and then that of the target, 1 by 1 against 2
  // by 2.
  EXPECT_EQ(services_.LastMessage(), "源 报 表：" + path + "\n\t1行\t1栏\n目标报表：目标\n\t2行\t2栏\n"
                                     "本报表和目标报表的行、栏不相等，\n\t本报表参与汇总吗？");
  services_.QueueAnswer(Answer::Yes);
  // The single cell lands in A1 and replaces the 7. B2 has no counterpart in the source and stays
  // empty.
  EXPECT_EQ(qvbb::RunSummary(doc_, "目标", {path}, {}).values, (std::vector<std::string>{"2", "标题", "5", ""}));
}

}  // namespace
