/*
 * Tables of formula texts are run through the evaluator, and each row states either the exact text
 * and type it must yield or the error code it must fail with. The tests only build tables. One
 * shared helper evaluates every row in an evaluator of its own and compares the outcome, so rows
 * do not depend on their order. Values are compared as text, which pins the number of decimals and
 * the empty result as well as the amount. The date table also needs a fixed clock and time zone
 * set up before it runs.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "formula/caculate.h"
#include "scoped_globals.h"
#include "scripted_services.h"

namespace {

constexpr int N = kTypeNumber;
constexpr int T = kTypeText;

// One row of a table. A null value marks a formula that must fail, and typeOrCode then holds the
// error code instead of the type. Code 0 is a valid expectation there: formatcode(123456, 5) fails
// without setting a code of its own.
struct Case {
  const char* expr;
  const char* value;  // expected value, or nullptr when the evaluation fails
  int typeOrCode;     // expected type, or the error code when it fails
};

// Each row gets a new evaluator, so an error code left by one formula cannot satisfy the next. The
// type starts at -1 so that an evaluation which succeeds without setting it is noticed. Failures
// name the formula, since all rows share these few lines.
void Check(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    CCaculate calc;
    std::string value;
    int type = -1;
    const bool ok = calc.Evaluate(value, type, c.expr);
    if (c.value) {
      EXPECT_TRUE(ok) << c.expr << " failed with " << calc.ErrorCode();
      EXPECT_EQ(value, c.value) << c.expr;
      EXPECT_EQ(type, c.typeOrCode) << c.expr;
    } else {
      EXPECT_FALSE(ok) << c.expr << " gave " << value;
      EXPECT_EQ(calc.ErrorCode(), c.typeOrCode) << c.expr;
    }
  }
}

// Function results are texts with six decimals, and an operator applied afterwards formats the
// number anew: abs(-2) is "2.000000" but abs(-2)+1 is "3". Later steps use the rounded text, so
// arctg(1)*4 is 0.785398*4 = 3.141592, not 3.141593. Values very near zero count as zero:
// sign(0.00000001) is 0 and sqrt(-0.0000001) is accepted, while sqrt(-1) is a domain error.
// exp(1000), too large for a double, is a domain error too.
TEST(Builtins, Mathematical) {
  Check({
      {"abs(-2)", "2.000000", N},
      {"abs[-2]", "2.000000", N},
      {"absz(-5)", "0.000000", N},
      {"absz(5)", "5.000000", N},
      {"absf(-5)", "5.000000", N},
      {"sign(-0.5)", "-1.000000", N},
      {"sign(0.00000001)", "0.000000", N},
      {"exp(1)", "2.718282", N},
      {"sin(0)", "0.000000", N},
      {"cos(0)", "1.000000", N},
      {"tg(1)", "1.557408", N},
      {"ctg(1)", "0.642093", N},
      {"arctg(1)*4", "3.141592", N},  // the function result has six decimals,
      {"arcsin(1)", "1.570796", N},
      {"arccos(1)", "0.000000", N},
      {"int(-2.7)", "-2.000000", N},
      {"int(2.7)", "2.000000", N},
      {"sqrt(2)", "1.414214", N},
      {"sqrt(-0.0000001)", "0.000000", N},
      {"ln(1)", "0.000000", N},
      {"log(100)", "2.000000", N},
      {"abs(-2)+1", "3", N},
      {"sqrt(-1)", nullptr, calc_error::kDomain},
      {"ln(-1)", nullptr, calc_error::kDomain},
      {"ln(0)", nullptr, calc_error::kDomain},
      {"arcsin(2)", nullptr, calc_error::kDomain},
      {"exp(1000)", nullptr, calc_error::kDomain},
      {"abs(\"x\")", nullptr, calc_error::kType},
      {"abs(1/0)", nullptr, calc_error::kDivideByZero},
  });
}

// iif evaluates only the chosen branch, so 1/0 or an empty argument in the other one does no harm.
// caseif charges each slice at its own rate: 3000 gives 500*0.05 + 1500*0.1 + 1000*0.15 = 25 + 150
// + 150 = 325. caseone picks a single value, and a bound belongs to the bracket below it: 500
// gives 1, 600 gives 2. With one argument caseif returns it unchanged, even "007".
TEST(Builtins, ConditionsAndBrackets) {
  Check({
      {"iif(1-1, 5, 6)", "6", N},
      {"iif(2, a, 1/0)", "a", T},
      {"iif(0, 1/0, \"x\")", "x", T},
      {"iif(1>2, 1, 2)+1", "3", N},
      {"iif(, 1, 2)", nullptr, calc_error::kTooFewArgs},
      {"iif(1, , 2)", nullptr, calc_error::kTooFewArgs},
      {"iif(0, , 2)", "2", N},
      {"iif(a, 1, 2)", nullptr, calc_error::kType},
      {"iif(1, 2)", nullptr, calc_error::kTooFewArgs},
      {"caseif(1000, 0, 500, 2000, 0.05, 0.1, 0.15)", "75.000000", N},
      {"caseif(3000, 0, 500, 2000, 0.05, 0.1, 0.15)", "325.000000", N},
      {"caseif(-100, 0, 500, 2000, 0.05, 0.1, 0.15)", "-5.000000", N},
      {"caseone(600, 0, 500, 2000, 1, 2, 3)", "2.000000", N},
      {"caseone(500, 0, 500, 2000, 1, 2, 3)", "1.000000", N},
      {"caseone(9000, 0, 500, 2000, 1, 2, 3)", "3.000000", N},
      {"caseif(5)", "5", N},
      {"caseif(007)", "007", N},
      {"caseif()", "0", N},
      {"caseif(1, 2)", nullptr, calc_error::kTooFewArgs},
      {"caseone(x, 1, 2)", nullptr, calc_error::kType},
      {"caseone(1, x, 2)", nullptr, calc_error::kType},
  });
}

// Lengths and positions count GBK bytes, and positions start at 0. In "a预算" the character 预 takes
// bytes 1 and 2, so str(..., 2, 3) starts in its middle, drops that half and returns 算. strrepl
// does not search its own replacements again, otherwise replacing a by aa would never end. A
// computed zero is an empty text, which is why 1-1 counts as a missing search value and len(1-1)
// is 0. formatcode pads on the left and fails rather than cut a text that is too long.
TEST(Builtins, TextFunctions) {
  Check({
      {"strrepl(\"a-b-c\", \"-\", \"+\")", "a+b+c", T},
      {"strrepl(aaa, a, aa)", "aaaaaa", T},
      {"strrepl(12, 1, x)", "x2", T},
      {"strrepl(\"预算预算\", \"算\", \"\")", "预预", T},
      {"strrepl(abc, , x)", nullptr, calc_error::kTooFewArgs},
      {"strrepl(abc, 1-1, x)", nullptr, calc_error::kTooFewArgs},  // empty search value ends
      {"strrepl(abc, b)", nullptr, calc_error::kTooFewArgs},
      {"formatcode(12, 5)", "00012", T},
      {"formatcode(12, 5, x)", "xxx12", T},
      {"formatcode(007, 4)", "0007", T},
      {"formatcode(\"预\", 4, \" \")", "  预", T},
      {"formatcode(12, 2)", "12", T},
      {"formatcode(12)", nullptr, calc_error::kTooFewArgs},
      {"formatcode(12, 5, x, y)", nullptr, calc_error::kTooManyArgs},
      {"formatcode(12, )", nullptr, calc_error::kTooFewArgs},
      {"formatcode(123456, 5)", nullptr, 0},
      {"formatcode(12, 5, xy)", nullptr, 0},
      {"formatcode(12, 5, \"零\")", nullptr, 0},
      {"formatcode(12, abc)", nullptr, 0},
      {"formatcode(12, 99999999)", nullptr, 0},
      {"len(abc)", "3", N},
      {"len(12.50)", "4", N},
      {"len(\"预算a\")", "5", N},
      {"len(1-1)", "0", N},
      {"val(12ab)", "12", N},
      {"val(abc)", "", N},
      {"val(\" 12.50\")", "12.5", N},
      {"val(\"1e3\")", "1000", N},
      {"str(abcdef, 2, 3)", "cde", T},
      {"str(abcdef, 2)", "cdef", T},
      {"str(abcdef, 9)", "", T},
      {"str(abcdef, 2, 99)", "cdef", T},
      {"str(abcdef, -2, 2)", "ab", T},
      {"str(0)", "", T},
      {"str(007)", "7", T},
      {"str(1/3)", "0.333333", T},
      {"left(abcdef, 2)", "ab", T},
      {"left(abcdef, 2.9)", "ab", T},
      {"right(abcdef, 2)", "ef", T},
      {"right(abcdef, 9)", "abcdef", T},
      {"left(abcdef, -1)", "", T},
      {"left(abcdef)", "abcdef", T},
      {"left(abc, x)", nullptr, calc_error::kType},
      {"left(abc, 1, 2)", nullptr, calc_error::kTooManyArgs},
      {"str(a, 1, 2, 3)", nullptr, calc_error::kTooManyArgs},
      // GBK bytes: a Chinese character counts two and is never cut in half
      {"left(\"预算表\", 4)", "预算", T},
      {"left(\"预算表\", 3)", "预", T},
      {"right(\"预算表\", 3)", "表", T},
      {"str(\"a预算\", 1, 2)", "预", T},
      {"str(\"a预算\", 2, 3)", "算", T},
      {"trim(\"  a b \")", "a b", T},
      {"triml(\"  a \")", "a ", T},
      {"trimr(\"  a \")", "  a", T},
      {"trim(1, 2)", nullptr, calc_error::kTooManyArgs},
  });
}

// Halves go away from zero as the decimal text reads, so 1.005 gives 1.01 although its binary
// value lies slightly below. The second argument fixes the decimals and pads with zeros (1.50).
// With 0 there, the third argument sets the decimals without padding (1.5). A result that rounds
// to zero is empty, and a negative number of places acts as none.
TEST(Builtins, Rounding) {
  Check({
      {"round(2.5)", "3", N},
      {"round(-2.5)", "-3", N},
      {"round(1.005, 2)", "1.01", N},
      {"round(2.675, 2)", "2.68", N},
      {"round(1.5, 2)", "1.50", N},
      {"round(1.5, 0, 2)", "1.5", N},
      {"round(1.25, 0, 1)", "1.3", N},
      {"round(0.001, 2)", "", N},
      {"round(1234567.891, 2)", "1234567.89", N},
      {"round(3000000.005, 2)", "3000000.01", N},
      {"round(1, 10)", "1.0000000000", N},
      {"round(1, 30)", "1.000000000000000000000000000000", N},
      {"round(0.12345678905, 10)", "0.1234567891", N},
      {"round(1.5, -1)", "2", N},
      {"round(1, 8)", "1.00000000", N},
      {"round(x)", nullptr, calc_error::kType},
      {"round()", nullptr, calc_error::kTooFewArgs},
      {"round(1, 2, 3, 4)", nullptr, calc_error::kTooManyArgs},
  });
}

// money rounds to the last unit first: -0.007 becomes one 分 and loses its sign, and 0.004 becomes
// zero. Its amounts must stay below 10 to the 16th. num drops the fraction and accepts only the
// range of a 32-bit integer, so 2147483647 passes and 2147483648 fails. changeday takes six or
// eight digits and checks them against the calendar: 29 February 2024 passes, the 30th does not.
TEST(Builtins, DaysAndWords) {
  Check({
      {"day(2024, 2)", "29", N},
      {"day(2023, 2)", "28", N},
      {"day(1900, 2)", "28", N},
      {"day(2000, 2)", "29", N},
      {"day(0, 2)", "29", N},
      {"day(2024, 12.9)", "31", N},
      {"day(2023, 13)", nullptr, calc_error::kDayMonth},
      {"day(2023, 0)", nullptr, calc_error::kDayMonth},
      {"day(-1, 1)", nullptr, calc_error::kDayYear},
      {"day(x, 1)", nullptr, calc_error::kType},
      {"day(2024)", nullptr, calc_error::kTooFewArgs},
      {"money(10.05)", "壹拾元零伍分", T},
      {"money(1005)", "壹仟零伍元整", T},
      {"money(0.5)", "伍角整", T},
      {"money(20000)", "贰万元整", T},
      {"money(100000000)", "壹亿元整", T},
      {"money(-3.2)", "负叁元贰角整", T},
      {"money(-0.007)", "壹分", T},
      {"money(0.004)", "零元整", T},
      {"money(0)", "零元整", T},
      {"money(abc)", "零元整", T},
      {"money(100010)", "壹拾万零壹拾元整", T},
      {"money(1000000000000)", "壹万亿元整", T},
      {"num(2024)", "二○二四", T},
      {"num(-12.9)", "-一二", T},
      {"changeday(20240315)", "2024年03月15日", T},
      {"changeday(202403)", "2024年03月", T},
      {"changeday(\"\")", "", T},
      {"changeday(20240229)", "2024年02月29日", T},
      {"changeday(20240230)", nullptr, calc_error::kType},
      {"changeday(-20240101)", nullptr, calc_error::kType},
      {"changeday(202413)", nullptr, calc_error::kType},
      {"changeday(abc)", nullptr, calc_error::kType},
      {"num(2147483647)", "二一四七四八三六四七", T},
      {"num(2147483648)", nullptr, calc_error::kNumber},
      {"num(-2147483649)", nullptr, calc_error::kNumber},
      {"money(9999999999999998)", "玖仟玖佰玖拾玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾捌元整", T},
      {"money(10000000000000000)", nullptr, calc_error::kNumber},
      {"money(100000000000000000)", nullptr, calc_error::kNumber},
      {"money()", nullptr, calc_error::kTooFewArgs},
  });
}

// Without an argument date gives the whole day as text; with one it gives a single part as a
// number, the argument being cut to an integer (1.9 acts as 1).
TEST(Builtins, DateIsTheLocalDate) {
  ScriptedServices services;
  // 2024-03-31 20:30 UTC is already 1 April in Beijing.
  services.fixedNow = 1711917000;
  {
    // The C library takes over a changed TZ only when tzset is called, so the call follows the
    // change here and is repeated after the inner block has ended. Without the zone the expected
    // day would depend on the machine.
    ScopedEnv tz("TZ", std::string("Asia/Shanghai"));
    tzset();
    Check({
        {"date()", "20240401", T},
        {"date( )", "20240401", T},
        {"date(0)", "2024", N},
        {"date(1)", "4", N},
        {"date(7)", "1", N},
        {"date(1.9)", "4", N},
        {"date(1, 2)", nullptr, calc_error::kTooManyArgs},
        {"date(x)", nullptr, calc_error::kType},
    });
  }
  tzset();  // the zone the program had
}

}  // namespace
