// Random and truncated formula texts: whatever a user types, the evaluator ends with a
// value or an error code, never a crash or a hang.

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "fetch_fixture.h"
#include "formula/caculate_child.h"
#include "formula/var_caculate.h"
#include "formula/var_table.h"
#include "report/bb_data_type.h"

namespace {

// The pieces are joined without separators, so neighbours can fuse into new tokens: "1" and "2.5"
// become 12.5, and "/" after "/" opens a comment. The function names carry their opening bracket
// but no closing one, and lone quotes, stray brackets and malformed numbers such as 1.2.3 stand
// beside valid tokens, so both broken and well-formed texts come up.
const std::vector<std::string> kPieces = {
    "0", "1", "7", "2.5", ".", "1.2.3", "007", "+", "-", "*", "/", "%", "^", "(", ")", "[", "]",
    "=", "!=", "<", ">", "<=", ">=", "&&", "||", "&", "|", "!", "\"", "\"ab\"", ",", " ", "\t",
    "abs(", "iif(", "caseif(", "caseone(", "strrepl(", "formatcode(", "round(", "len(", "val(",
    "str(", "left(", "right(", "trim(", "date(", "day(", "money(", "num(", "changeday(", "sqrt(",
    "foo(", "#a", "#self", "#", "abc", "预算", "//", "/*", "*/", "{", "}", "1:", ":", ";", "\n"};

// Each of these must evaluate as a whole before it is cut, so a new entry has to be valid in
// statement mode. The third one needs that mode for its label, its note in braces and its trailing
// comment.
const std::vector<std::string> kFormulas = {
    "iif(#a>1, round(#a*1.5, 2), \"none\")+\"元\"",
    "caseif(3000, 0, 500, 2000, 0.05, 0.1, 0.15)",
    "3:{note}strrepl(formatcode(left(\"预算表\", 4), 8, \"*\"), \"*\", \"-\") // end",
    "money(val(str(12345.678, 0, 5)))+changeday(20240315)",
    "[(1+2)*(3-4)/5]^2%7 >= -1 && !0 || \"a\"<\"b\"",
};

// Runs one text with statement mode off and then on, and checks only the form of the outcome, not
// the value. The evaluator is left in statement mode, so a caller that needs a definite mode
// afterwards has to set it again.
void Exercise(CCaculate& calc, const std::string& text) {
  for (bool statementMode : {false, true}) {
    calc.SetStatementMode(statementMode);
    std::string value;
    int type = -1;
    if (calc.Evaluate(value, type, text)) {
      EXPECT_TRUE(type == kTypeNumber || type == kTypeText || type == kTypeAny) << text;
    } else {
      EXPECT_LE(calc.ErrorCode(), 0) << text;
      // The position starts at -1 so that the check below fails if GetError leaves it unset.
      int code = 1, position = -1;
      std::string message;
      calc.GetError(code, message, position);
      EXPECT_GE(position, 0) << text;
    }
  }
}

TEST(FormulaFuzz, RandomAndTruncatedTextsEnd) {
  CVarCaculate calc;
  CQvVarTable vars;
  vars.Add({"#a", "2", kTypeNumber, ""});
  // This variable's expression is its own name, so evaluating it leads straight back to itself;
  // the evaluator has to end that recursion by itself.
  vars.Add({"#self", "#self", kTypeAny, ""});
  calc.SetVariables(vars);

  // A fixed seed repeats the same texts on each run with the same standard library, so a failing
  // text can be reproduced.
  std::mt19937 random(20240315);
  // Both bounds of the distribution are inclusive, hence the - 1.
  std::uniform_int_distribution<std::size_t> piece(0, kPieces.size() - 1);
  std::uniform_int_distribution<int> length(1, 24);
  for (int i = 0; i < 3000; ++i) {
    std::string text;
    for (int n = length(random); n > 0; --n) text += kPieces[piece(random)];
    Exercise(calc, text);
  }
  // Arbitrary bytes too: NUL, control characters, broken UTF-8.
  std::uniform_int_distribution<int> byte(0, 255);
  // The bytes are drawn as int because the standard distribution does not accept char types; the
  // cast then gives the full range of byte values.
  for (int i = 0; i < 1000; ++i) {
    std::string text;
    for (int n = length(random); n > 0; --n) text += static_cast<char>(byte(random));
    Exercise(calc, text);
    // The same bytes are also placed inside calls, so that they reach the splitting of arguments.
    // A bracket, comma or quote among them moves the argument borders: the text ")" gives "left(),
    // 3)+len())".
    Exercise(calc, "left(" + text + ", 3)+len(" + text + ")");
  }
  for (const std::string& formula : kFormulas) {
    std::string value;
    int type = 0;
    calc.SetStatementMode(true);
    EXPECT_TRUE(calc.Evaluate(value, type, formula)) << formula << " failed with " << calc.ErrorCode();
    // The cut runs from 0 to the full size, so the empty text and the whole formula are included.
    // It counts bytes, so some cuts fall inside a Chinese character and leave incomplete UTF-8.
    for (std::size_t cut = 0; cut <= formula.size(); ++cut) Exercise(calc, formula.substr(0, cut));
  }
}

}  // namespace

namespace {

// A cell fetch as the report module answers it: get(cell[, report]).
int FakeGet(CCaculate& evaluator, const std::string& name, const std::string& args, std::string& value, int& type) {
  // The result follows the protocol of the module hook: 0 means the name is not answered here, -1
  // that the call failed, 1 that value and type are set.
  if (name != "get") return 0;
  // The cast to a reference throws std::bad_cast for any other evaluator, so this hook may serve
  // only tests that evaluate with a CCaculateChild.
  auto& calc = dynamic_cast<CCaculateChild&>(evaluator);
  if (!calc.CheckArgCountRange(args, 1, 2)) return -1;
  std::string area, report;
  int t = 0;
  if (!calc.EvaluateArgument(args, 0, area, t)) return -1;
  // The second argument is evaluated only when it was written; otherwise report stays empty and
  // the default report's designation is used below.
  if (CCaculate::CountArguments(args) == 2 && !calc.EvaluateArgument(args, 1, report, t)) return -1;
  int first[2], last[2];
  // Only the first corner is read further down, so an area such as A1:C3 gives a single cell.
  if (!calc.LocateArea(area, first, last)) return -1;
  if (!calc.FindFileContext(report.empty() ? calc.DefaultContext().Designation() : report)) return -1;
  // The cell is taken from the current context, so FindFileContext has to succeed first.
  // PlainCellText then rewrites the text in place.
  value = calc.CurrentContext().CellText(first[0], first[1]);
  calc.CurrentContext().PlainCellText(value);
  type = kTypeText;
  return 1;
}

}  // namespace

TEST(FormulaFuzz, ProgramFunctionsDesignationsAndCellsEnd) {
  fetchtest::YearFiles files;
  files.env.modules = FakeGet;
  const std::string year = files.yearPath;
  // Besides function openers and cell names, the pieces hold complete SQL statements, a Delete
  // among them, and designations that climb out of the year file or name a device or directory.
  // Random joins can therefore form working calls as well as broken ones.
  const std::vector<std::string> pieces = {
      "sql(", "co(", "zw(", "bb(", "qvn(", "bsj(", "rownum(", "colnum(", "get(", "pzt(", "day(", "iif(", ")", ",",
      ";", "\"", "+", "-", ":", "0", "1", "2", "3", "#z", "#z1", "#d", "#loop", "A1", "B2", "ZZ999", "a1", "A0",
      "A1:C3", "\"Select Count(*) From bbInfo7\"", "\"Delete From bbInfo\"", "\"Select Max(PSD) From OPR\"",
      "\"Select Count(*) From bbInfo7 a, bbInfo7 b\"", fetchtest::Quoted(year), fetchtest::Quoted(year + "\\5\\01"),
      fetchtest::Quoted(year + "\\..\\2025.bmd"), fetchtest::Quoted(year + "\\..\\..\\..\\x"),
      fetchtest::Quoted(files.qvnPath), fetchtest::Quoted(files.bsjPath), "\"/dev/zero\"", "\"/\"", "\"..\"",
      "\"01\"", "\\", "..", " "};
  CQvVarTable vars;
  vars.SetDefaults();
  // The value of a variable is itself an expression. This one takes the path given by zw() and
  // appends a step to the file beside it, so using #z1 runs a fetch function first.
  vars.Add({"#z1", "zw()+\"\\..\\2025.bmd\"", kTypeText, ""});
  vars.Add({"#d", fetchtest::Quoted(year + "\\5\\01"), kTypeText, ""});
  // This loop passes through the module: evaluating #loop calls get, whose second argument is
  // #loop again, so the recursion crosses FakeGet and EvaluateArgument.
  vars.Add({"#loop", "get(A1, #loop)", kTypeAny, ""});
  CCaculateChild calc;
  calc.SetVariables(vars);
  // The limit has to be set before the loop, since the pieces include a join of bbInfo7 with
  // itself, whose work grows with the square of the row count.
  calc.SetQueryWorkLimit(5'000'000);
  ASSERT_TRUE(calc.Prepare());

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  std::mt19937 random(20260101);
  std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
  std::uniform_int_distribution<int> length(1, 12);
  // Runs 0 to 200 take place regardless of the clock, which gives at least 201; after that both
  // the deadline and the cap of 4000 apply.
  int runs = 0;
  // A fixed minimum always, however slow the machine; more while the time lasts.
  for (; runs <= 200 || (runs < 4000 && std::chrono::steady_clock::now() < deadline); ++runs) {
    std::string text;
    for (int n = length(random); n > 0; --n) text += pieces[piece(random)];
    Exercise(calc, text);
  }
  EXPECT_GT(runs, 200) << "the fuzz loop made too little progress";
  const std::vector<std::string> formulas = {
      "get(A1)+get(B1, " + fetchtest::Quoted(files.qvnPath) + ")+rownum()",
      "sql(\"Select Count(*) From bbInfo7\",0,#z1)+co(0,#z1)",
      "bb(\"01\")+qvn(" + fetchtest::Quoted(files.bsjPath) + ")",
  };
  for (const std::string& formula : formulas) {
    std::string value;
    int type = 0;
    // Exercise leaves statement mode on, so it is switched off again for each whole formula.
    calc.SetStatementMode(false);
    EXPECT_TRUE(calc.Evaluate(value, type, formula)) << formula << " failed with " << calc.ErrorCode();
    for (std::size_t cut = 0; cut <= formula.size(); ++cut) Exercise(calc, formula.substr(0, cut));
  }
  // The pieces can join into a complete sql call with the Delete statement, so the one row of
  // bbInfo has to be counted after all runs.
  EXPECT_EQ(SqlLong(&files.year, "Select Count(*) From bbInfo"), 1) << "nothing was deleted";
}

TEST(FormulaFuzz, ReportFunctionsEnd) {
  fetchtest::YearFiles files;
  CBbDataType module;
  // The hook holds the module by reference, so module must stay alive for as long as formulas are
  // evaluated.
  files.env.modules = [&module](CCaculate& calc, const std::string& name, const std::string& args, std::string& value,
                                int& type) { return module.EvalFormulaFunction(calc, name, args, value, type); };
  const std::string year = files.yearPath;
  // The numbers and areas lie at or beyond the edges: 27 is the first column with two letters,
  // ZZ999 is far outside the small tables, and ZZ999:A1 has its corners reversed.
  const std::vector<std::string> pieces = {
      "bbxh(", "dir(", "bbna(", "dirn(", "dirt(", "vert(", "horz(", "row(", "col(", "char(", "sum(", "count(",
      "get(", "page(", "totalpage(", ")", ",", ";", "\"", "+", "-", ":", "0", "1", "27", "-5", "99999", "#v", "#k",
      "A1", "B2", "ZZ999", "A1:B3", "ZZ999:A1", "\\", "/", "..", " ", fetchtest::Quoted(year + "\\5\\01"),
      fetchtest::Quoted(year + "\\5"), fetchtest::Quoted(files.qvnPath), "\"5\\01'\""};
  CQvVarTable vars(3, 5);
  qvbb::AddReportDefaultVariables(vars, true);
  CCaculateChild calc;
  calc.SetVariables(vars);
  // Functions called without a designation, such as row() or dir(), refer to the default report,
  // so it is loaded before the loop; otherwise those calls would not run against a loaded report.
  ASSERT_TRUE(calc.MutableDefaultContext().Load(year + "\\5\\01", &calc.Cache()));

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::mt19937 random(20261214);
  std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
  std::uniform_int_distribution<int> length(1, 12);
  int runs = 0;
  // A fixed minimum always, however slow the machine; more while the time lasts.
  for (; runs <= 200 || (runs < 3000 && std::chrono::steady_clock::now() < deadline); ++runs) {
    std::string text;
    for (int n = length(random); n > 0; --n) text += pieces[piece(random)];
    Exercise(calc, text);
  }
  EXPECT_GT(runs, 200) << "the fuzz loop made too little progress";
  EXPECT_EQ(SqlLong(&files.year, "Select Count(*) From bbInfo"), 1) << "nothing was changed";
}
