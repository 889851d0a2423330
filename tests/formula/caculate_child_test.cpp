// The program formula functions on a year file with report 5 (sub-table "01"), the year
// file before it and a report file with its sub-table file.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "fetch_fixture.h"
#include "formula/caculate_child.h"
#include "foundation/db/db_files.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "other_program.h"
#include "stopping_person.h"

namespace {

namespace fs = std::filesystem;
using fetchtest::Eval;
using fetchtest::Quoted;

// Shared ground of the tests below: a set of year and report files and one evaluator whose
// variables point into them. The order of the two members matters. files_ is built first because
// the constructor reads its paths, and it is destroyed last, after the evaluator that may still
// refer to its database.
class ProgramFunctions : public ::testing::Test {
 protected:
  ProgramFunctions() {
    CQvVarTable vars;
    vars.SetDefaults();  // #z = zw(), #y = pzt(1), #y1
    // A variable's value is itself a formula, evaluated on use. This one yields the open year
    // file's path followed by "\..\2025.bmd", so it steps from the year file up to its folder and
    // down to last year's file.
    vars.Add({"#z1", "zw()+\"\\..\\2025.bmd\"", kTypeText, ""});
    // The designation has the form year file, report number, sub-table number. It has to be quoted
    // because the value is evaluated as a formula and must come out as plain text.
    vars.Add({"#d5", Quoted(files_.yearPath + "\\5\\01"), kTypeText, ""});
    calc_.SetVariables(vars);
  }
  std::string E(const std::string& formula, int* type = nullptr) { return Eval(calc_, formula, type); }
  // Counts directly on the open year database, past the evaluator, so that expected values do not
  // come from the code being tested.
  long Rows(const char* table) { return SqlLong(&files_.year, std::string("Select Count(*) From ") + table); }

  fetchtest::YearFiles files_;
  CCaculateChild calc_;
};

// An expected failure is written in the same field as a value, as "error" and the code, because E
// returns both in that form. The type matters only for rows that expect a value.
struct Case {
  std::string formula;
  std::string expected;  // the value, or "error <code>"
  int type = kTypeText;
};

// With no default report set, bb() is empty rather than an error. qvn leads from a sub-table to
// the report it belongs to: a sub-table file gives its report file, and the designation ending in
// \5\01 gives the one ending in \5. pzt is not known to this evaluator, so it fails with -7, and
// so does #y, whose value is a call to it.
TEST_F(ProgramFunctions, FileAndReportFunctions) {
  const std::string sub = files_.yearPath + "\\5\\01";
  const Case cases[] = {
      {"zw()", files_.yearPath},
      {"zw(1)", "error -12"},
      {"bb()", ""},
      {"bb(a;b)", "error -203"},
      {"bb(\"a;b\")", "error -202"},
      {"bb(" + Quoted(files_.yearPath + "\\9") + ")", "error -202"},
      {"bb(" + Quoted(files_.Path("none.QVN")) + ")", "error -202"},
      {"bb(" + Quoted(files_.Path("x.txt")) + ")", "error -202"},
      {"qvn(" + Quoted(files_.bsjPath) + ")", files_.qvnPath},
      {"bsj(" + Quoted(files_.qvnPath) + ")", ""},
      {"bsj(" + Quoted(files_.bsjPath) + ")", files_.bsjPath},
      {"qvn(#d5)", files_.yearPath + "\\5"},
      {"bb(#d5)", sub},
      {"rownum(#d5)", "3", kTypeNumber},
      {"colnum(" + Quoted(files_.bsjPath) + ")", "3", kTypeNumber},
      {"day(2024, 2)", "29", kTypeNumber},
      {"pzt(1)", "error -7"},
      {"#y", "error -7"},
  };
  for (const Case& c : cases) {
    int type = -1;
    EXPECT_EQ(E(c.formula, &type), c.expected) << c.formula;
    // A row starting with "error" has no type to compare, so it is judged by its code alone.
    if (c.expected.rfind("error", 0) != 0) {
      EXPECT_EQ(type, c.type) << c.formula;
    }
  }
  // Called directly, the evaluator answers "day" as the built-in does.
  std::string value;
  int type = 0;
  EXPECT_TRUE(calc_.CallFunction("day", "2023, 2", value, type));
  EXPECT_EQ(value, "28");
}

// Once #d names a report, functions called without an argument use it, and a short designation is
// completed from it: "02" becomes sub-table 02 of report 5, which does not exist, while "01" finds
// its three rows.
TEST_F(ProgramFunctions, RowNumOfTheDefaultReportAndMessages) {
  CQvVarTable vars = calc_.Variables();
  // #d refers to #d5, so the designation is reached through two variables.
  vars.Add({"#d", "#d5", kTypeText, ""});
  calc_.SetVariables(vars);
  // Prepare evaluates #d and loads the default report. It has to run after SetVariables and before
  // the calls without arguments, which rely on the loaded context.
  ASSERT_TRUE(calc_.Prepare());
  EXPECT_EQ(calc_.DefaultContext().Designation(), files_.yearPath + "\\5\\01");
  EXPECT_EQ(E("rownum()"), "3");
  EXPECT_EQ(E("bb()"), files_.yearPath + "\\5\\01");
  // Relative designations are completed against the default report's.
  EXPECT_EQ(E("bb(\"02\")"), "error -202");
  EXPECT_EQ(E("rownum(\"01\")"), "3");
  EXPECT_EQ(E("bb(" + Quoted(files_.lastYearPath + "\\5") + ")"), "error -202")
      << "a complete designation names its own year file, and last year's holds no report 5";

  // GetError describes the latest evaluation, so each check of a message directly follows the
  // formula it belongs to.
  EXPECT_EQ(E("bb(" + Quoted(files_.yearPath + "\\7") + ")"), "error -202");
  int code = 0, position = 0;
  std::string message;
  calc_.GetError(code, message, position);
  EXPECT_EQ(message, "无此报表！") << "the program codes' texts stand alone";
  EXPECT_EQ(E("pzt(1)"), "error -7");
  calc_.GetError(code, message, position);
  EXPECT_EQ(message, "pzt(1)：函数名出错！");
}

// The second argument of sql sets the type of the result: 0 and 1 give a number, 2 and "t" a text.
// A number that is zero or null comes back empty, so counting no rows gives "" and not "0". The
// sum of nNo is 10, and dividing it by 4 must keep the fraction: 2.5, not 2. A last argument names
// another year file to read from.
TEST_F(ProgramFunctions, UnitAndQueries) {
  const Case cases[] = {
      {"co()", "××单位"},
      {"co(1)", "会计甲"},
      {"co(3)", "张三"},
      {"co(0, #z1)", "上年单位"},
      {"sql(\"Select Count(*) From bbInfo7\",0)", std::to_string(Rows("bbInfo7")), kTypeNumber},
      {"sql(\"Select Count(*) From bbInfo7 Where nNo=99\",0)", "", kTypeNumber},
      {"sql(\"Select Sum(nNo)/4 From bbInfo7\",1)", "2.5", kTypeNumber},
      {"sql(\"Select Max(sNa) From bbInfo7 Where nNo=99\",2)", ""},
      {"sql(\"Select Sum(nNo) From bbInfo7 Where nNo=99\",0)", "", kTypeNumber},
      {"sql(\"Select Max(nNo)*1.5 From bbInfo7 Where nNo=99\",1)", "", kTypeNumber},
      {"sql(\"Select Max(sNa) From bbInfo7 Where nNo=5 And sSubNo=''\",\"t\")", "收支表"},
      {"sql(\"Select Count(*) From bbInfo7\",0,#z1)", "1", kTypeNumber},
      {"sql(\"\")", "error 0"},
  };
  for (const Case& c : cases) {
    int type = -1;
    EXPECT_EQ(E(c.formula, &type), c.expected) << c.formula;
    if (c.expected.rfind("error", 0) != 0) {
      EXPECT_EQ(type, c.type) << c.formula;
    }
  }
}

// The person stops the wait for another program that holds the year file: a query and a
// report read end with his choice (-214, the layer's sentence that the data were not read),
// neither as a query error nor as a missing report; once the other lets go, they read.
TEST_F(ProgramFunctions, AStoppedWaitIsThePersonsChoice) {
  const std::string report = "bb(" + Quoted(files_.yearPath + "\\5\\01") + ")";
  const std::string query = "sql(\"Select Count(*) From bbInfo7\",0)";
  // An exclusive transaction held through another connection keeps the year file locked, so both
  // the query and the report read have to wait. Expected counts are read only after the rollback,
  // because Rows would meet the same lock.
  testfaults::OtherProgram other(files_.yearPath);
  ASSERT_EQ(other.Run("BEGIN EXCLUSIVE"), "ok");
  {
    // The inner block limits how long this person answers the waits; after it the formulas must
    // succeed without him.
    testfaults::StoppingPerson person;
    for (const std::string& formula : {query, report}) {
      EXPECT_EQ(E(formula), "error -214") << formula;
      EXPECT_TRUE(calc_.Stopped()) << formula;
      int code = 0, position = 0;
      std::string text;
      calc_.GetError(code, text, position);
      EXPECT_EQ(text, "操作已取消，数据没有读取。") << formula;
    }
    // Two formulas, two stops: each evaluation ends at the first refusal and does not ask again.
    EXPECT_EQ(person.Stops(), 2);
  }
  ASSERT_EQ(other.Run("ROLLBACK"), "ok");
  EXPECT_EQ(E(query), std::to_string(Rows("bbInfo7")));
  EXPECT_EQ(E(report), files_.yearPath + "\\5\\01");
}

// A query may read but not change anything, and it may not run without end. The row counts before
// and after show that the refused statements had no effect, not merely that an error was reported.
TEST_F(ProgramFunctions, QueriesAreReadOnlyAndBounded) {
  const long before = Rows("bbInfo") + Rows("bbInfo6") + Rows("bbInfo7");
  // The list covers statements that write, a second statement behind a harmless one, commands that
  // attach files or change settings, the password column named directly, through an alias and
  // inside a subquery, the table QvDbKey, a syntax error, and a result far too large to build. All
  // of them end with the same code.
  const char* refused[] = {
      "Delete From bbInfo",
      "Drop Table bbInfo6",
      "Update bbInfo7 Set sNa='x'",
      "Select Count(*) From bbInfo7; Delete From bbInfo7",
      "Select nNo Into Stolen From bbInfo7",
      "Attach Database 'x.bmd' As x",
      "Pragma journal_mode=off",
      "Select Max(PSD) From OPR",
      "Select Min(x.PSD) From OPR x",
      "Select Count(*) From (Select PSD From OPR)",
      "Select Count(*) From QvDbKey",
      "Select Count(* From bbInfo",
      "Select Len(printf('%.*c', 100000000, 'x'))",
  };
  for (const char* query : refused) {
    EXPECT_EQ(E("sql(" + Quoted(query) + ",2)"), "error -213") << query;
    int code = 0, position = 0;
    std::string message;
    calc_.GetError(code, message, position);
    // rfind with start 0 succeeds only at the very beginning, so this asks whether the message
    // starts with the prefix.
    EXPECT_EQ(message.rfind("数据查询出错：", 0), 0u) << message;
    EXPECT_GT(message.size(), std::string("数据查询出错：").size()) << "the layer's text follows: " << query;
  }
  EXPECT_EQ(Rows("bbInfo") + Rows("bbInfo6") + Rows("bbInfo7"), before);
  EXPECT_FALSE(TableExists(&files_.year, "Stolen"));
  EXPECT_EQ(E("sql(\"Select Max(NA) From OPR\", 2)"), "张三") << "only the password column is hidden";

  // A query that would run for hours stops at the work limit.
  for (int i = 0; i < 40; ++i) files_.year.Execute("INSERT INTO OPR(OPNO,NA,PSD) VALUES(?,'x','')", {i});
  calc_.SetQueryWorkLimit(2'000'000);
  EXPECT_EQ(E("sql(\"Select Count(*) From OPR a, OPR b, OPR c, OPR d, OPR e\",0)"), "error -19");
  EXPECT_EQ(E("sql(\"Select Count(*) From OPR\",0)"), "41") << "the next query runs afresh";
  EXPECT_EQ(files_.year.InstalledQueryGuard(), nullptr) << "the guard is taken away again";
}

// A formula far longer than any text it could make (a query literal of many megabytes in
// another unit's report) is refused before copies of it are made: the memory its
// evaluation takes stays well below its own size. Measured in a child process of its own.
TEST_F(ProgramFunctions, AHugeFormulaIsRefusedWithoutCopies) {
  // The peak memory of a process never goes down, so earlier tests would hide the growth. The
  // child does the measuring and reports only through its exit status, since a failed expectation
  // inside it would not reach the parent.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The text is 24 MiB long and is built before the first measurement, so that its own memory is
    // not counted as growth.
    const std::string formula = "sql(\"Select '" + std::string(24 << 20, 'x') + "' From OPR\",2)";
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    std::string value;
    int type = kTypeNumber;
    const bool ok = calc_.Evaluate(value, type, formula);
    int code = 0, position = 0;
    std::string message;
    calc_.GetError(code, message, position);
    getrusage(RUSAGE_SELF, &after);
    // On Linux ru_maxrss is in kilobytes, so the bound of 8 * 1024 is 8 MB, a third of the
    // formula. A single full copy would exceed it.
    const long grownKb = after.ru_maxrss - before.ru_maxrss;
    std::fprintf(stderr, "evaluation grew the process by %ld kB, error %d\n", grownKb, code);
    // _exit skips destructors and exit handlers. The child must not take down the fixture that the
    // parent still uses, nor go on with the remaining tests.
    _exit(!ok && code == calc_error::kTooComplex && grownKb < 8 * 1024 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Both conditions are needed: a child ended by a signal has no exit status to read.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(ProgramFunctions, DatabaseChoice) {
  // Without "#z" the query runs on the database already chosen, and with none it fails.
  CCaculateChild bare;
  EXPECT_EQ(Eval(bare, "sql(\"Select Count(*) From bbInfo7\",0)"), "error -206");
  EXPECT_EQ(Eval(bare, "co()"), "error -206");
  CQvDatabase last;
  ASSERT_TRUE(OpenDatabase(&last, files_.lastYearPath));
  // From here queries that name no file run on last year's database, where bbInfo7 has one row.
  bare.SetDatabase(&last);
  EXPECT_EQ(Eval(bare, "sql(\"Select Count(*) From bbInfo7\",0)"), "1");
  EXPECT_EQ(Eval(bare, "iif(1, co(), 0)"), "上年单位") << "nested evaluators share the choice";
  // A file named explicitly is opened also without "#z".
  EXPECT_EQ(Eval(bare, "sql(\"Select Count(*) From bbInfo7\",0," + Quoted(files_.yearPath) + ")"),
            std::to_string(Rows("bbInfo7")));
  // Naming a file also changes the choice for later calls. Comparing the pointers shows that no
  // second connection to the open year file was made.
  EXPECT_EQ(bare.ChosenDatabase(), &files_.year) << "the open year file is used itself";
  // The year file under another spelling is still the year database.
  EXPECT_EQ(Eval(bare, "co(0," + Quoted(files_.dir.Path().string() + "\\x\\..\\2026.BMD") + ")"), "××单位");
  EXPECT_EQ(bare.ChosenDatabase(), &files_.year);
}

// Every name here must fail before anything is read or created, in sql and in co alike. The list
// holds a missing file, a folder, a wrong extension, a file that is no database, devices, a bare
// name without a folder and a path that climbs out of the data folder.
TEST_F(ProgramFunctions, OnlyExistingDataFilesAreOpenedAndNoneIsCreated) {
  fs::create_directory(files_.Path("folder.bmd"));
  std::ofstream(files_.Path("2024.txt")) << "x";
  std::ofstream(files_.Path("junk.bmd")) << "not a database";
  // The link has the right extension but leads to a device that delivers bytes without end, so the
  // kind of file has to be checked on the target and not on the name.
  fs::create_symlink("/dev/zero", files_.Path("device.bmd"));
  const std::string names[] = {
      files_.Path("missing.bmd"),
      files_.Path("folder.bmd"),
      files_.Path("2024.txt"),
      files_.Path("junk.bmd"),
      files_.Path("device.bmd"),
      "/dev/null",
      "2025.bmd",
      files_.yearPath + "\\..\\..\\..\\..\\etc\\passwd",
  };
  for (const std::string& name : names) {
    EXPECT_EQ(E("sql(\"Select 1\",0," + Quoted(name) + ")"), "error -206") << name;
    EXPECT_EQ(E("co(0," + Quoted(name) + ")"), "error -206") << name;
  }
  // SQLite by default creates a missing file when it opens one, so a failed lookup must leave
  // nothing behind.
  EXPECT_FALSE(fs::exists(files_.Path("missing.bmd")));
  int code = 0, position = 0;
  std::string message;
  calc_.GetError(code, message, position);
  EXPECT_EQ(message, "打开数据库失败！");
}

// Whatever is wrong with a designation, the answer is the same -202: a folder in place of a file,
// damaged contents, a device, a wrong extension, an absent sub-table or a bare file name. A
// damaged file thus ends as an ordinary error in the formula.
TEST_F(ProgramFunctions, DesignationsThatNameNoReport) {
  fs::create_directory(files_.Path("dir.QVN"));
  std::ofstream(files_.Path("bad.QVN"), std::ios::binary) << "Qvbb-> 1.0 broken";
  std::ofstream(files_.Path("bad.BSJ"), std::ios::binary) << "\x05\x00\x00";
  fs::create_symlink("/dev/zero", files_.Path("zero.BSJ"));
  const std::string designations[] = {
      files_.Path("dir.QVN"),
      files_.Path("bad.QVN"),
      files_.Path("bad.BSJ"),
      files_.Path("zero.BSJ"),
      "/dev/null",
      files_.Path("2024.txt"),
      files_.yearPath + "\\..\\..\\..\\..\\..\\5\\01",
      files_.Path("junk.bmd") + "\\5",
      files_.yearPath + "\\5\\99",
      "r.QVN",
  };
  for (const std::string& d : designations) EXPECT_EQ(E("bb(" + Quoted(d) + ")"), "error -202") << d;
  // The year-file part may be written with "\" and "..": the sibling year file's report.
  EXPECT_EQ(E("rownum(" + Quoted(files_.yearPath + "\\..\\2026.bmd\\5\\01") + ")"), "3");
}

// A variable's declared type is checked against its value: #t promises a number but yields a text
// and fails with -14, while #any takes either. Circles end with -18, whether a variable names
// itself or two name each other.
TEST_F(ProgramFunctions, Variables) {
  CQvVarTable vars;
  vars.Add({"#t", "\"text\"", kTypeNumber, ""});
  vars.Add({"#any", "\"text\"", kTypeAny, ""});
  vars.Add({"#n", "100", kTypeNumber, ""});
  vars.Add({"#self", "#self+1", kTypeNumber, ""});
  vars.Add({"#a", "#b", kTypeAny, ""});
  vars.Add({"#b", "#a", kTypeAny, ""});
  calc_.SetVariables(vars);
  EXPECT_EQ(E("#t"), "error -14");
  EXPECT_EQ(E("#any"), "text");
  EXPECT_EQ(E("#n"), "100");
  EXPECT_EQ(E("#self"), "error -18");
  EXPECT_EQ(E("#a"), "error -18");
  // "#z" that refers to itself ends too, also through a query.
  vars.Add({"#z", "sql(\"Select 1\",0,#z)", kTypeAny, ""});
  calc_.SetVariables(vars);
  // The query names no database, so #z is evaluated to find one; its value is another query that
  // needs #z. The circle runs through a function call and must still be stopped.
  EXPECT_EQ(E("sql(\"Select 1\",0)"), "error -18");

  CCaculateChild fresh;
  EXPECT_TRUE(fresh.Prepare()) << "no #d: nothing to load";
  EXPECT_FALSE(fresh.DefaultContext().InUse());
  EXPECT_EQ(fresh.ErrorCode(), 0);
}

// Two codes tell the causes apart: -211 when #d gives a designation that cannot be loaded, -212
// when the formula in #d itself fails.
TEST_F(ProgramFunctions, PrepareFailures) {
  CCaculateChild calc;
  CQvVarTable vars;
  vars.Add({"#d", Quoted(files_.Path("none.QVN")), kTypeText, ""});
  calc.SetVariables(vars);
  EXPECT_FALSE(calc.Prepare());
  EXPECT_EQ(calc.ErrorCode(), -211);
  vars.RemoveAll();
  vars.Add({"#d", "1/0", kTypeAny, ""});
  calc.SetVariables(vars);
  EXPECT_FALSE(calc.Prepare());
  EXPECT_EQ(calc.ErrorCode(), -212);
}

TEST_F(ProgramFunctions, ModulesAnswerInTheirOrderAndTheirFaultsEndAsErrors) {
  std::vector<std::string> asked;
  // A module returns 1 when it has answered, 0 when the function is not its own, and -1 when it
  // has failed after setting an error code on the evaluator it was given. An exception becomes
  // -213, with its text kept as the detail, so it does not escape through the evaluator.
  files_.env.modules = [&](CCaculate& evaluator, const std::string& name, const std::string&, std::string& value,
                           int& type) {
    asked.push_back(name);
    if (name == "get") {
      value = "7";
      type = kTypeNumber;
      return 1;
    }
    if (name == "bad") {
      evaluator.SetErrorCode(-14);
      return -1;
    }
    if (name == "boom") throw std::runtime_error("模块出错");
    if (name == "dbboom") throw CQvDbException("引擎出错");
    return 0;
  };
  EXPECT_EQ(E("get(A1)+1"), "8");
  EXPECT_EQ(E("bad()"), "error -14");
  EXPECT_EQ(E("boom()"), "error -213");
  EXPECT_EQ(calc_.ErrorDetail(), "模块出错");
  EXPECT_EQ(E("iif(1, dbboom(), 0)"), "error -213");
  EXPECT_EQ(calc_.ErrorDetail(), "引擎出错") << "the detail comes back from nested evaluators";
  EXPECT_EQ(E("zw()"), files_.yearPath);
  // The list also fixes the order and shows that each name was asked for once; iif and zw were
  // used too but are missing from it.
  EXPECT_EQ(asked, (std::vector<std::string>{"get", "bad", "boom", "dbboom"})) << "own functions never reach modules";
}

}  // namespace
