// Report contexts: locating reports, cell references, plain cell texts, summing cells.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <utility>

#include "fetch_fixture.h"
#include "formula/caculate_child.h"
#include "scripted_services.h"

namespace {

using fetchtest::Quoted;

class Contexts : public ::testing::Test {
 protected:
  std::string Sub(const std::string& levels) const { return files_.yearPath + "\\5\\" + levels; }
  bool Find(const std::string& designation) { return calc_.FindFileContext(designation); }
  int Loads() const { return files_.env.reports.loads; }

  fetchtest::YearFiles files_;
  CCaculateChild calc_;
};

TEST_F(Contexts, TheFirstReportBecomesTheDefaultAndIsReattachedWithoutReading) {
  ASSERT_TRUE(Find(Sub("01")));
  EXPECT_EQ(calc_.DefaultContext().Designation(), Sub("01"));
  EXPECT_EQ(calc_.CurrentContext().CellText(0, 0), "12.50");
  ASSERT_TRUE(Find(files_.qvnPath));
  EXPECT_EQ(calc_.CurrentContext().Designation(), files_.qvnPath);
  EXPECT_EQ(calc_.ParallelContext(0).Designation(), Sub("01")) << "the displaced report moves aside";
  EXPECT_EQ(Loads(), 2);
  ASSERT_TRUE(Find(Sub("01")));
  EXPECT_EQ(calc_.CurrentContext().Designation(), Sub("01"));
  EXPECT_EQ(Loads(), 2) << "the default report is attached again, not read";
}

TEST_F(Contexts, DisplacedReportsFillTheFreeParallelContextsThenTheFirst) {
  std::vector<std::string> reports = {Sub("01"), files_.qvnPath, files_.bsjPath};
  for (int i = 0; i < 4; ++i) {
    const std::string name = files_.Path("p" + std::to_string(i) + ".BSJ");
    std::filesystem::copy_file(files_.bsjPath, name);
    reports.push_back(name);
  }
  for (std::size_t i = 0; i + 1 < reports.size(); ++i) ASSERT_TRUE(Find(reports[i])) << reports[i];
  for (int i = 0; i < 5; ++i) EXPECT_EQ(calc_.ParallelContext(i).Designation(), reports[static_cast<std::size_t>(i)]);
  EXPECT_EQ(calc_.CurrentContext().Designation(), reports[5]);
  // All five in use: the current report goes into the first.
  ASSERT_TRUE(Find(reports[6]));
  EXPECT_EQ(calc_.ParallelContext(0).Designation(), reports[5]);
  EXPECT_EQ(calc_.ParallelContext(1).Designation(), reports[1]);
  // A report held in a parallel context is attached from there.
  const int loads = Loads();
  ASSERT_TRUE(Find(reports[1]));
  EXPECT_EQ(calc_.CurrentContext().CellText(1, 0), "总计");
  EXPECT_EQ(Loads(), loads);
}

TEST_F(Contexts, AlternatingReportsAreReadOnceAndNestedEvaluatorsShareWhatWasRead) {
  CQvVarTable vars;
  vars.Add({"#a", Quoted(Sub("01")), kTypeText, ""});
  vars.Add({"#b", Quoted(files_.qvnPath), kTypeText, ""});
  calc_.SetVariables(vars);
  std::string value;
  int type = 0;
  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(calc_.Evaluate(value, type, i % 2 ? "rownum(#a)" : "iif(1, colnum(#b), 0)"));
    EXPECT_EQ(value, i % 2 ? "3" : "2");
  }
  EXPECT_EQ(Loads(), 2);
  EXPECT_EQ(files_.env.reports.loadsOf["5\\01"], 1);
  // Contexts located in a nested evaluator stay with it.
  EXPECT_EQ(calc_.DefaultContext().Designation(), Sub("01"));
  EXPECT_FALSE(calc_.ParallelContext(0).InUse());
  calc_.ForgetFetchedData();
  ASSERT_TRUE(calc_.Evaluate(value, type, "colnum(#b)"));
  EXPECT_EQ(Loads(), 3) << "read again once forgotten";
}

// Locating a report again by what was located leaves every context as locating it by its
// name: the default report, reports held in the parallel contexts, more reports than
// those hold, a designation completed against the default report's (the default report
// itself under another name), and a report that cannot be read, in an order drawn at
// random.
TEST_F(Contexts, LocatingAgainLeavesTheContextsAsLocatingByName) {
  std::vector<std::string> names = {Sub("01"), files_.qvnPath, files_.bsjPath, "5\\01", files_.Path("none.BSJ")};
  for (int i = 0; i < 5; ++i) {
    names.push_back(files_.Path("p" + std::to_string(i) + ".BSJ"));
    std::filesystem::copy_file(files_.bsjPath, names.back());
  }
  // Both evaluators read through one cache: what each located is the very same array.
  const auto cache = std::make_shared<formula::FetchCache>();
  calc_.UseFetchCache(cache);
  CCaculateChild again;
  again.UseFetchCache(cache);
  std::map<std::string, CFormulaFileContext> located;
  const auto same = [](const CFormulaFileContext& a, const CFormulaFileContext& b) {
    return a.InUse() == b.InUse() && a.Designation() == b.Designation() && a.CellArray() == b.CellArray() &&
           a.Rows() == b.Rows() && a.Columns() == b.Columns();
  };
  std::mt19937 random(20261219);
  for (int step = 0; step < 600; ++step) {
    // The default report first, as the calculation attaches it.
    const std::string& name = step == 0 ? names[0] : names[random() % names.size()];
    const bool found = Find(name);
    if (const auto kept = located.find(name); kept != located.end()) {
      again.LocateAgain(name, kept->second);
      ASSERT_TRUE(found) << name;
    } else {
      ASSERT_EQ(again.FindFileContext(name), found) << name;
      if (found) located.emplace(name, again.CurrentContext());
    }
    ASSERT_TRUE(same(again.DefaultContext(), calc_.DefaultContext())) << step;
    ASSERT_TRUE(same(again.CurrentContext(), calc_.CurrentContext())) << step << " " << name;
    for (int i = 0; i < CCaculateChild::kParallelContexts; ++i)
      ASSERT_TRUE(same(again.ParallelContext(i), calc_.ParallelContext(i))) << step << " " << name << " " << i;
  }
  EXPECT_EQ(located.size(), names.size() - 1) << "every report but the missing one located";
}

TEST_F(Contexts, CellReferences) {
  const std::pair<const char*, std::pair<int, int>> valid[] = {
      {"A11", {0, 10}}, {"AB1", {27, 0}}, {"ZZ999", {701, 998}}, {"B2", {1, 1}}};
  for (const auto& [ref, cell] : valid) {
    int parsed[2] = {-1, -1};
    EXPECT_TRUE(calc_.ParseCellRef(ref, parsed)) << ref;
    EXPECT_EQ(std::make_pair(parsed[0], parsed[1]), cell) << ref;
  }
  for (const char* ref : {"a1", "A0", "A1000", "ABC1", "", "A", "1", "A1 ", "A-1"}) {
    int parsed[2];
    calc_.SetErrorCode(0);
    EXPECT_FALSE(calc_.ParseCellRef(ref, parsed)) << ref;
    EXPECT_EQ(calc_.ErrorCode(), -200) << ref;
  }
  int first[2], last[2];
  ASSERT_TRUE(calc_.LocateArea("B2", first, last));
  EXPECT_EQ((std::array<int, 4>{first[0], first[1], last[0], last[1]}), (std::array<int, 4>{1, 1, 1, 1}));
  ASSERT_TRUE(calc_.LocateArea("A1:C3", first, last));
  EXPECT_EQ((std::array<int, 4>{first[0], first[1], last[0], last[1]}), (std::array<int, 4>{0, 0, 2, 2}));
  EXPECT_FALSE(calc_.LocateArea("A1:c3", first, last));
  EXPECT_FALSE(calc_.LocateArea("A1:", first, last));
}

TEST_F(Contexts, PlainCellTextOfReportFilesOnly) {
  ASSERT_TRUE(Find(files_.qvnPath));
  std::string text = calc_.CurrentContext().CellText(0, 0);
  calc_.CurrentContext().PlainCellText(text);
  EXPECT_EQ(text, "7.5") << "text part, codes removed";
  ASSERT_TRUE(Find(files_.bsjPath));
  text = "\x1b" "B1\x01" "x";
  calc_.CurrentContext().PlainCellText(text);
  EXPECT_EQ(text, "\x1b" "B1\x01" "x");
}

// An office reads the year files its units keep under another variant: every kind the
// environment lists opens, whatever the case of its name; a database of any other kind
// (the parameter database, a log) never does.
TEST_F(Contexts, YearFilesOfEveryListedKindOpenAndNoOtherDatabase) {
  files_.env.extension = "xyz";
  files_.env.kinds = std::vector<std::string>{"xyz", "bmd", "ywd"};
  std::filesystem::create_directory(files_.dir.Path() / "unit");
  const struct {
    const char* name;
    bool opens;
  } cases[] = {{"unit/2026.bmd", true},  {"unit/2026.YWD", true},  {"unit/2026.xyz", true},
               {"unit/2026.PST", false}, {"unit/2026.slg", false}, {"unit/2026", false}};
  for (const auto& c : cases) {
    std::filesystem::copy_file(files_.yearPath, files_.Path(c.name));
    CFormulaFileContext unit;
    EXPECT_EQ(unit.Load(files_.Path(c.name) + "\\5\\01"), c.opens) << c.name;
    if (c.opens) {
      EXPECT_EQ(unit.CellText(0, 0), "12.50") << c.name;
    }
  }
  // Without a list the program's own kind alone.
  files_.env.kinds.reset();
  CFormulaFileContext own, other;
  EXPECT_TRUE(own.Load(files_.Path("unit/2026.xyz") + "\\5\\01"));
  EXPECT_FALSE(other.Load(files_.Path("unit/2026.bmd") + "\\5\\01"));
}

formula::ReportCells Grid(int rows, int columns, std::vector<std::string> texts) {
  return {rows, columns, std::make_shared<const std::vector<std::string>>(std::move(texts))};
}

TEST(AccumulateCells, SumsScaledNumbersIntoNumberCells) {
  ScriptedServices services;
  struct Case {
    const char* source;
    const char* total;
    int unitPower;
    const char* expected;
  } cases[] = {
      {"1.5", "2", 0, "3.5"}, {"1.5", "2", 2, "2.02"}, {"1.5", "合计", 0, "合计"},
      {"-2", "2", 0, ""},     {"x", "2", 0, "2"},      {"1.5", "", 0, "1.5"},
  };
  for (const Case& c : cases) {
    CFormulaFileContext source, total;
    source.Attach("s.BSJ", Grid(1, 1, {c.source}));
    total.Attach("t.BSJ", Grid(1, 1, {c.total}));
    total.AccumulateCells(source, std::vector<std::pair<int, int>>{{2, 2}}, c.unitPower, 2);
    EXPECT_EQ(total.CellText(0, 0), c.expected) << c.source << " into " << c.total;
  }
}

TEST(AccumulateCells, FormatsAreIndexedByTheTotalsOwnWidth) {
  ScriptedServices services;
  // A 2 × 3 total over a 2 × 2 source: cell (row 1, column 0) is k = 3 in the total.
  CFormulaFileContext source, total;
  source.Attach("s.BSJ", Grid(2, 2, {"1", "1", "1", "1"}));
  total.Attach("t.BSJ", Grid(2, 3, {"", "", "", "", "", ""}));
  std::vector<std::pair<int, int>> formats(6, {2, 2});
  formats[3] = {-1, 0};  // shown as typed
  const CFormulaFileContext before = total;
  total.AccumulateCells(source, formats, 0, 2);
  EXPECT_EQ(total.Cells().cells->at(0), "1");
  EXPECT_EQ(total.Cells().cells->at(2), "") << "beyond the source";
  EXPECT_EQ(total.Cells().cells->at(3), "") << "shown as typed: skipped";
  EXPECT_EQ(total.Cells().cells->at(4), "1");
  EXPECT_EQ(before.CellText(0, 0), "") << "copies made before keep their cells";
  // A total not in use yet starts as the first source; a source not in use adds nothing.
  CFormulaFileContext fresh, unused;
  fresh.AccumulateCells(source, formats, 0, 2);
  EXPECT_TRUE(fresh.InUse());
  EXPECT_EQ(fresh.CellText(1, 1), "1");
  total.AccumulateCells(unused, formats, 0, 2);
  EXPECT_EQ(total.CellText(0, 0), "1");
  // A report file's cell adds its text part.
  CFormulaFileContext file;
  file.Attach("r.QVN", Grid(1, 1, {"\x1b" "B2.5\x01" "formula"}));
  total.AccumulateCells(file, formats, 0, 2);
  EXPECT_EQ(total.CellText(0, 0), "3.5");
}

TEST(AccumulateCells, ReferenceDateIsTodayByTheServicesClock) {
  ScriptedServices services;
  services.fixedNow = 1710460800;  // 2024-03-15 00:00 UTC
  CFormulaFileContext context;
  const formula::CalendarDate date = context.referenceDate;
  EXPECT_EQ(date.year, 2024);
  EXPECT_EQ(date.month, 3);
  EXPECT_TRUE(date.day == 14 || date.day == 15) << "local date";
}

}  // namespace
