// The functions the evaluator answers itself, before any derived evaluator is asked.
// Each receives its argument text unevaluated and evaluates every argument it needs in
// a fresh evaluator, so each argument is an expression of its own.

#include <algorithm>
#include <climits>
#include <cmath>
#include <ctime>
#include <string_view>
#include <vector>

#include "formula/caculate.h"
#include "formula/formula_numbers.h"
#include "foundation/dates.h"
#include "foundation/gbk.h"
#include "foundation/interface_services.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"

namespace {

// kSqrt, kLn and kLog share the default branch of MathFunction, which takes whatever is neither of
// the first two for log: a new value needs its own case there.
enum Math { kAbs, kAbsz, kAbsf, kSign, kExp, kSin, kCos, kTg, kCtg, kArcsin, kArccos, kArctg, kSqrt, kLn, kLog, kInt };
enum TextFn { kStr, kLeft, kRight, kTrim, kTrimL, kTrimR };
enum WordFn { kMoney, kNum, kChangeDay };

// Longest code formatcode builds; a larger width is a mistake, not a code.
constexpr int kMaxCodeWidth = 65535;

// Meant for argument text before evaluation: a quoted blank is not blank here, because its quotes
// count.
bool IsBlankText(std::string_view s) {
  return s.find_first_not_of(" \n\t\r") == std::string_view::npos;
}

// A fixed set of ASCII characters, so bytes above 127 are never taken for blanks, whatever the
// locale.
bool IsCSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

void TrimLeft(std::string& s) {
  std::size_t b = 0;
  while (b < s.size() && IsCSpace(s[b])) ++b;
  s.erase(0, b);
}
void TrimRight(std::string& s) {
  while (!s.empty() && IsCSpace(s.back())) s.pop_back();
}

// `group` picks the case in CallBuiltin and `which` the function within it. The enums overlap, so
// `which` means nothing without its group.
struct BuiltinEntry {
  std::string_view name;
  int group;  // 0 math, 1 iif, 2 caseif, 3 caseone, 4 strrepl, 5 formatcode, 6 round, 7 len,
              // 8 val, 9 text, 10 date, 11 day, 12 words
  int which;
};

// Names must begin with a lower-case letter and have at most ten characters, or the quick test in
// CallBuiltin turns them away before the table is read; "formatcode" has exactly ten.
constexpr BuiltinEntry kBuiltins[] = {
    {"abs", 0, kAbs},        {"absz", 0, kAbsz},       {"absf", 0, kAbsf},     {"sign", 0, kSign},
    {"exp", 0, kExp},        {"sin", 0, kSin},         {"cos", 0, kCos},       {"tg", 0, kTg},
    {"ctg", 0, kCtg},        {"arcsin", 0, kArcsin},   {"arccos", 0, kArccos}, {"arctg", 0, kArctg},
    {"sqrt", 0, kSqrt},      {"ln", 0, kLn},           {"log", 0, kLog},       {"int", 0, kInt},
    {"iif", 1, 0},           {"caseif", 2, 0},         {"caseone", 3, 0},      {"strrepl", 4, 0},
    {"formatcode", 5, 0},    {"round", 6, 0},          {"len", 7, 0},          {"val", 8, 0},
    {"str", 9, kStr},        {"left", 9, kLeft},       {"right", 9, kRight},   {"trim", 9, kTrim},
    {"triml", 9, kTrimL},    {"trimr", 9, kTrimR},     {"date", 10, 0},        {"day", 11, 0},
    {"money", 12, kMoney},   {"num", 12, kNum},        {"changeday", 12, kChangeDay},
};

}  // namespace

// An unknown name and a failed call both return false; `handled` tells them apart, as it is set
// only once the name is found in the table.
bool CCaculate::CallBuiltin(const std::string& name, const std::string& args, std::string& value,
                            int& type, bool& handled) {
  handled = false;
  if (name.empty() || name.size() > 10 || name[0] < 'a' || name[0] > 'z') return false;
  for (const BuiltinEntry& e : kBuiltins) {
    if (e.name != name) continue;
    handled = true;
    switch (e.group) {
      case 0: return MathFunction(e.which, args, value, type);
      case 1: return FnIif(args, value, type);
      case 2: return FnCase(true, args, value, type);
      case 3: return FnCase(false, args, value, type);
      case 4: return FnStrRepl(args, value, type);
      case 5: return FnFormatCode(args, value, type);
      case 6: return FnRound(args, value, type);
      case 7: return FnLenVal(true, args, value, type);
      case 8: return FnLenVal(false, args, value, type);
      case 9: return FnText(e.which, args, value, type);
      case 10: return FnDate(args, value, type);
      case 11: return FnDay(args, value, type);
      default: return FnWords(e.which, args, value, type);
    }
  }
  return false;
}

// Evaluates argument n, which must give a number.
bool CCaculate::EvaluateNumberArgument(std::string_view args, int n, double& number) {
  std::string text;
  int type = kTypeNumber;
  if (!EvaluateArgument(args, n, text, type)) return false;
  // A text is refused even when it holds nothing but digits.
  if (type != kTypeNumber) return Fail(calc_error::kType);
  number = formula::ReadNumber(text);
  return true;
}

bool CCaculate::MathFunction(int which, const std::string& args, std::string& value, int& type) {
  double x = 0;
  if (!CheckArgCount(args, 1) || !EvaluateNumberArgument(args, 0, x)) return false;
  double r = 0;
  switch (which) {
    case kAbs: r = std::fabs(x); break;
    // The positive part of x: 5 gives 5 and -5 gives 0. kAbsf below is the negative part without
    // its sign, giving 0 and 5.
    case kAbsz: r = (x + std::fabs(x)) / 2; break;
    case kAbsf: r = (std::fabs(x) - x) / 2; break;
    // Values within the tolerance of zero count as 0, so what rounding leaves over has no sign.
    case kSign: r = x > kZeroTolerance ? 1 : (x < -kZeroTolerance ? -1 : 0); break;
    case kExp: r = std::exp(x); break;
    case kSin: r = std::sin(x); break;
    case kCos: r = std::cos(x); break;
    case kTg: r = std::tan(x); break;
    // At 0 the division gives infinity, which the finite test at the end turns into a domain
    // error.
    case kCtg: r = 1 / std::tan(x); break;
    case kArcsin: r = std::asin(x); break;
    case kArccos: r = std::acos(x); break;
    case kArctg: r = std::atan(x); break;
    case kInt: r = formula::TruncateToInt(x); break;
    default:
      // A tiny negative such as -0.0000001 passes as a rounding remainder: the root takes it as 0,
      // while ln and log give no number and fail in the finite test below.
      if (x < -0.000001) return Fail(calc_error::kDomain);
      if (which == kSqrt) r = std::sqrt(std::fmax(x, 0.0));
      else if (which == kLn) r = std::log(x);
      else r = std::log10(x);
  }
  // A result that is no finite number (ln 0, arcsin 2, exp 1000) lies outside what the
  // function can give.
  if (!std::isfinite(r)) return Fail(calc_error::kDomain);
  value = formula::FormatFixed6(r);
  type = kTypeNumber;
  return true;
}

bool CCaculate::FnIif(const std::string& args, std::string& value, int& type) {
  if (!CheckArgCount(args, 3)) return false;
  if (IsBlankText(GetArgument(args, 0))) return Fail(calc_error::kTooFewArgs);
  double condition = 0;
  if (!EvaluateNumberArgument(args, 0, condition)) return false;
  // Only the chosen branch is evaluated, so a blank or faulty expression in the other one does no
  // harm.
  const int chosen = std::fabs(condition) > kZeroTolerance ? 1 : 2;
  if (IsBlankText(GetArgument(args, chosen))) return Fail(calc_error::kTooFewArgs);
  return EvaluateArgument(args, chosen, value, type);
}

bool CCaculate::FnCase(bool progressive, const std::string& args, std::string& value, int& type) {
  const int n = CountArguments(args);
  if (n == 0) {
    value.assign(1, '0');
    return true;
  }
  // x followed by bounds and as many values always makes an odd count.
  if (n % 2 == 0) return Fail(calc_error::kTooFewArgs);
  std::string xText;
  int xType = kTypeNumber;
  if (!EvaluateArgument(args, 0, xText, xType)) return false;
  if (xType != kTypeNumber) return Fail(calc_error::kType);
  // x alone is given back in its evaluated text, without passing through FormatFixed6.
  if (n == 1) {
    value = xText;
    type = kTypeNumber;
    return true;
  }
  const double x = formula::ReadNumber(xText);
  // The order is x, then k bounds, then k values. Seven arguments give k = 3: arguments 1 to 3
  // fill t[1] to t[3] and arguments 4 to 6 fill r[1] to r[3].
  const int k = (n - 1) / 2;
  std::vector<double> t(k + 1), r(k + 1);  // 1-based like the brackets they describe
  for (int i = 1; i < n; ++i) {
    double v = 0;
    if (!EvaluateNumberArgument(args, i, v)) return false;
    if (i <= k) t[i] = v;
    else r[i - k] = v;
  }
  double v = 0;
  // The walk ends at the first bracket that takes x and nothing sorts the bounds, so they must be
  // given in ascending order.
  for (int i = 1; i <= k; ++i) {
    if (progressive) {
      // Each full bracket adds its width times its rate, the last one only the part x reaches.
      // With bounds 0, 100, 200 and rates 0.1, 0.2, 0.3, x = 250 gives 10 + 20 + 15 = 45.
      if (i < k && x > t[i + 1]) {
        v += (t[i + 1] - t[i]) * r[i];
        continue;
      }
      v += (x - t[i]) * r[i];
      break;
    }
    // A bound belongs to the bracket below it: with bounds 0, 100, 200, x = 100 gives r[1] and x =
    // 101 gives r[2]. An x below the first bound also gives r[1], one beyond the last gives r[k].
    if (i == k || x <= t[i + 1]) {
      v = r[i];
      break;
    }
  }
  if (!std::isfinite(v)) return Fail(calc_error::kNumber);
  value = formula::FormatFixed6(v);
  type = kTypeNumber;
  return true;
}

bool CCaculate::FnStrRepl(const std::string& args, std::string& value, int& type) {
  if (!CheckArgCount(args, 3)) return false;
  if (IsBlankText(GetArgument(args, 1))) return Fail(calc_error::kTooFewArgs);
  std::string text, from, to;
  // One variable receives all three types and is not looked at: numbers take part by their
  // evaluated text.
  int t = kTypeNumber;
  if (!EvaluateArgument(args, 0, text, t) || !EvaluateArgument(args, 1, from, t) ||
      !EvaluateArgument(args, 2, to, t))
    return false;
  // An empty search value (a zero number, an empty variable) has nothing to find: it
  // counts like a missing search argument instead of matching everywhere.
  if (from.empty()) return Fail(calc_error::kTooFewArgs);
  value = ReplaceText(text, from, to);
  type = kTypeText;
  return true;
}

bool CCaculate::FnFormatCode(const std::string& args, std::string& value, int& type) {
  const int n = CountArguments(args);
  if (!CheckArgCountRange(args, 2, 3)) return false;
  if (IsBlankText(GetArgument(args, 1)) || (n == 3 && IsBlankText(GetArgument(args, 2))))
    return Fail(calc_error::kTooFewArgs);
  std::string code, widthText, fill = "0";
  int t = kTypeNumber;
  if (!EvaluateArgument(args, 0, code, t)) return false;
  int widthType = kTypeNumber;
  if (!EvaluateArgument(args, 1, widthText, widthType)) return false;
  if (n == 3 && !EvaluateArgument(args, 2, fill, t)) return false;
  // The remaining failures have no code of their own: the message is the call itself.
  if (widthType != kTypeNumber) return false;
  const int width = TextToInt(widthText, 0);
  // The width counts GBK bytes, so a Chinese character takes two places. Code "12" with width 5
  // and the default fill gives "00012".
  const long long length = static_cast<long long>(gbk::Length(code));
  // The fill is repeated as a single byte, so a character of several bytes is refused. A width
  // below the length must fail here, because the difference is cast to an unsigned size next.
  if (fill.size() != 1 || width < length || width > kMaxCodeWidth) return false;
  value.assign(static_cast<std::size_t>(width - length), fill[0]);
  value += code;
  type = kTypeText;
  return true;
}

bool CCaculate::FnRound(const std::string& args, std::string& value, int& type) {
  if (!CheckArgCountRange(args, 1, 3)) return false;
  const int n = CountArguments(args);
  double x = 0, minDec = 0, maxDec = 0;
  if (!EvaluateNumberArgument(args, 0, x)) return false;
  if (n >= 2 && !EvaluateNumberArgument(args, 1, minDec)) return false;
  if (n >= 3 && !EvaluateNumberArgument(args, 2, maxDec)) return false;
  // FormatDecimals gets a least and a most number of decimals: one argument gives 0 and 0, a
  // second argument of 2 gives 2 and 2, and 0 and 4 as second and third give 0 and 4.
  const int least = formula::TruncateToInt(minDec);
  const int most = n >= 3 ? formula::TruncateToInt(maxDec) : least;
  value = formula::FormatDecimals(x, least, most);
  type = kTypeNumber;
  return true;
}

bool CCaculate::FnLenVal(bool len, const std::string& args, std::string& value, int& type) {
  if (!CheckArgCount(args, 1)) return false;
  std::string text;
  int t = kTypeNumber;
  if (!EvaluateArgument(args, 0, text, t)) return false;
  // A number is first brought to the form NumberText gives, so len measures that form and not the
  // text as evaluated. val sends texts the same way, which makes its result a number.
  if (t == kTypeNumber || !len) text = formula::NumberText(formula::ReadNumber(text));
  value = len ? formula::FormatInt(static_cast<long long>(gbk::Length(text))) : text;
  type = kTypeNumber;
  return true;
}

bool CCaculate::FnText(int which, const std::string& args, std::string& value, int& type) {
  // str alone may have three arguments; the code below relies on this when it reads n == 3 as an
  // offset and a length.
  const bool ok = which == kStr ? CheckArgCountRange(args, 1, 3)
                  : (which == kLeft || which == kRight) ? CheckArgCountRange(args, 1, 2)
                                                        : CheckArgCount(args, 1);
  if (!ok) return false;
  int t = kTypeNumber;
  if (!EvaluateArgument(args, 0, value, t)) return false;
  if (t == kTypeNumber) value = formula::NumberText(formula::ReadNumber(value));
  type = kTypeText;
  if (which == kTrim || which == kTrimL) TrimLeft(value);
  if (which == kTrim || which == kTrimR) TrimRight(value);
  // The trims are done here; the others go on to read their numbers.
  if (which == kTrim || which == kTrimL || which == kTrimR) return true;

  const int n = CountArguments(args);
  // p and q take the second and third arguments, with negative values raised to 0 so that the
  // casts to an unsigned size cannot wrap.
  int p = 0, q = 0;
  for (int i = 1; i < n; ++i) {
    std::string numberText;
    int numberType = kTypeNumber;
    if (!EvaluateArgument(args, i, numberText, numberType)) return false;
    if (numberType != kTypeNumber) return Fail(calc_error::kType);
    (i == 1 ? p : q) = std::max(0, formula::ReadInt(numberText));
  }
  // Without an offset or length, str, left and right give the whole text.
  if (n < 2) return true;
  // Offsets and lengths count GBK bytes; a character cut by an edge is left out whole.
  const std::size_t length = gbk::Length(value);
  // The cap at the length keeps length - from below from wrapping. For "abcde", left with 2 gives
  // "ab", right with 2 "de", str with 2 "cde", and str with 1 and 3 "bcd".
  const std::size_t from = std::min<std::size_t>(p, length);
  if (n == 3) value = gbk::Sub(value, from, static_cast<std::size_t>(q));
  else if (which == kStr) value = gbk::Sub(value, from);
  else if (which == kLeft) value = gbk::Sub(value, 0, from);
  else value = gbk::Sub(value, length - from);
  return true;
}

bool CCaculate::FnDate(const std::string& args, std::string& value, int& type) {
  if (!CheckArgCountRange(args, 0, 1)) return false;
  // Today is the local date, like every other date of the system.
  const std::time_t now = Services().Now();
  std::tm local{};
  // localtime_r fills the caller's own buffer, so no static result is shared with other threads.
  localtime_r(&now, &local);
  const int year = local.tm_year + 1900, month = local.tm_mon + 1, day = local.tm_mday;
  if (CountArguments(args) == 0) {
    // Year 2026, month 3 and day 7 make 20260307. The result is typed as text although it consists
    // of digits, unlike the single parts below.
    value = formula::FormatInt(static_cast<long long>(year) * 10000 + month * 100 + day);
    type = kTypeText;
    return true;
  }
  std::string partText;
  // No type is asked for, so a text result goes through ReadNumber just as a number does.
  if (!EvaluateNested(GetArgument(args, 0), partText, nullptr, true, false)) return false;
  const int part = formula::TruncateToInt(formula::ReadNumber(partText));
  // 0 gives the year and 1 the month; any other value, a negative one included, gives the day.
  value = formula::FormatInt(part == 0 ? year : part == 1 ? month : day);
  type = kTypeNumber;
  return true;
}

bool CCaculate::FnDay(const std::string& args, std::string& value, int& type) {
  if (!CheckArgCount(args, 2)) return false;
  int parts[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    std::string text;
    int t = kTypeNumber;
    if (!EvaluateArgument(args, i, text, t)) return false;
    if (t != kTypeNumber) return Fail(calc_error::kType);
    parts[i] = formula::ReadInt(text);
  }
  if (parts[0] < 0) return Fail(calc_error::kDayYear);
  // Must come before DaysInMonth, which is thus asked only for months 1 to 12; year 2024 and month
  // 2 give 29.
  if (parts[1] < 1 || parts[1] > 12) return Fail(calc_error::kDayMonth);
  value = formula::FormatInt(DaysInMonth(parts[0], parts[1]));
  type = kTypeNumber;
  return true;
}

namespace {

// An eight-digit date "yyyymmdd", or its first four or six digits (a year, a month of a
// year), with a real month and day. Anything else is no date to write in words.
bool IsDateDigits(std::string_view text) {
  if (text.size() != 4 && text.size() != 6 && text.size() != 8) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  // By here the text is known to be all digits, and the parts read have at most four, so the sum
  // cannot overflow.
  auto part = [&](std::size_t from, std::size_t count) {
    int n = 0;
    for (std::size_t i = from; i < from + count; ++i) n = n * 10 + (text[i] - '0');
    return n;
  };
  // The month is tested before the day, since the second test passes it to DaysInMonth. "20240230"
  // has a real month but fails on day 30 of 29, while "2024" needs neither test.
  if (text.size() >= 6 && (part(4, 2) < 1 || part(4, 2) > 12)) return false;
  return text.size() < 8 || (part(6, 2) >= 1 && part(6, 2) <= DaysInMonth(part(0, 4), part(4, 2)));
}

}  // namespace

bool CCaculate::FnWords(int which, const std::string& args, std::string& value, int& type) {
  if (!CheckArgCount(args, 1)) return false;
  std::string text;
  // The type is received but not tested: each branch below checks the value itself.
  int t = kTypeNumber;
  if (!EvaluateArgument(args, 0, text, t)) return false;
  const double number = TextToDouble(text);
  if (which == kMoney) {
    value = AmountInWords(number);  // empty from ten thousand million million up
    if (value.empty()) return Fail(calc_error::kNumber);
  } else if (which == kNum) {
    const double whole = std::trunc(number);
    // The negated form also refuses a value that is no number, for which both comparisons are
    // false. Outside this range the cast to int would be undefined. A fraction is cut, so 12.9 is
    // written as 12.
    if (!(whole >= INT_MIN && whole <= INT_MAX)) return Fail(calc_error::kNumber);
    value = IntToChineseDigits(static_cast<int>(whole));
  } else {
    // Empty text is let through to FormatDateText; other text must be a date of four, six or eight
    // digits, so "202413" fails on its month.
    if (!text.empty() && !IsDateDigits(text)) return Fail(calc_error::kType);
    value = FormatDateText(text, "");
  }
  type = kTypeText;
  return true;
}
