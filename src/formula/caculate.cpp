/*
 * Turns one expression text into a value text and a type code by recursive descent. Evaluate
 * resets the state, strips comments and label in statement mode, reads a first token and enters
 * ParseOr; the parse methods call each other down to ParsePrimary and fold results upward through
 * Apply. They share one token of lookahead: a parse method starts on the first token of its
 * operand and, on success, leaves the token after it current. EvaluateNested runs argument texts
 * in fresh evaluators that share the caller's work budget. A failure sets an error code and
 * returns false up the chain.
 */
#include "formula/caculate.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "formula/formula_numbers.h"
#include "foundation/gbk.h"
#include "foundation/numbers.h"

namespace {

// Nesting levels one evaluation may use: far beyond any formula a person writes, far
// below what the stack can take.
constexpr int kMaxDepth = 200;
// Nested evaluations (function arguments, variables) one top-level evaluation may run.
constexpr long long kMaxNestedEvaluations = 1'000'000;
// Longest text an operation may build (cell texts hold a few hundred bytes).
constexpr std::size_t kMaxTextBytes = 1u << 20;
// Longest expression evaluated: a text of it could not be built anyway, and a longer one
// (from a file of another unit) is refused before any copy of it is made.
constexpr std::size_t kMaxExpressionBytes = 2 * kMaxTextBytes;

// Indexes by unsigned char because plain char may be negative for the bytes of Chinese text, which
// would index outside the array.
constexpr std::array<bool, 256> CharSet(std::string_view chars) {
  std::array<bool, 256> set{};
  for (char c : chars) set[static_cast<unsigned char>(c)] = true;
  return set;
}
constexpr auto kDelimiterStart = CharSet("+-/%*()[]^&|!=<>");
constexpr auto kNumberEnd = CharSet(" \t+-*/%()[]^!<&|>=");
constexpr auto kNameEnd = CharSet(" \t\"+-*/)]^!=<&|>");

// A delimiter as one number: its first character and, for the two-character ones, the
// second one shifted above it.
constexpr int Op(char a, char b = 0) {
  // Single characters stay below 256 and pairs lie above, so no two delimiters collide: Op('<',
  // '=') is 60 + 61 * 256 = 15676. Being constexpr, the values serve as case labels in Apply, and
  // 0 stays free for tokens that are no delimiter.
  return static_cast<unsigned char>(a) | (static_cast<unsigned char>(b) << 8);
}

bool In(const std::array<bool, 256>& set, char c) { return set[static_cast<unsigned char>(c)]; }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsWordChar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool IsBlankText(std::string_view s) {
  for (char c : s)
    if (!IsBlank(c)) return false;
  return true;
}

// Counts the double quotes of s[from, to).
std::size_t CountQuotes(const std::string& s, std::size_t from, std::size_t to) {
  std::size_t n = 0;
  for (std::size_t i = from; i < to; ++i)
    if (s[i] == '"') ++n;
  return n;
}

}  // namespace

CCaculate::CCaculate() = default;
CCaculate::~CCaculate() = default;

std::unique_ptr<CCaculate> CCaculate::CreateObject() const { return std::make_unique<CCaculate>(); }

// ---------------------------------------------------------------------------------------
// Evaluation

bool CCaculate::Evaluate(std::string& result, int& type, std::string_view expression) {
  type = kTypeNumber;
  result.clear();
  note_.clear();
  labelRead_ = 0;
  errorCode_ = 0;
  errorPosition_ = 0;
  lastName_.clear();
  // An evaluator that uses its own budget is the top of the chain and starts from zero; a nested
  // one keeps counting in its creator's budget, so the limit covers the whole tree.
  if (budget_ == &ownBudget_) ownBudget_ = Budget();
  if (expression.empty()) return true;
  if (expression.size() > kMaxExpressionBytes) return Fail(calc_error::kTooComplex);

  expr_.assign(expression);
  if (statementMode_) {
    if (!StripLineComments(expr_) || !StripBlockComments(expr_, false) ||
        !StripBlockComments(expr_, true)) {
      expr_.clear();
      return false;
    }
    labelRead_ = ReadStatementLabel(expr_);
    if (labelFilter_ && labelRead_ != wantedLabel_) {
      expr_.clear();
      return true;
    }
  }
  // The statement held nothing but comments, blanks or a label. kTypeAny tells it from an empty
  // input text, which is the number zero.
  if (expr_.empty()) {
    type = kTypeAny;
    return true;
  }

  pos_ = 0;
  brackets_ = 0;
  depth_ = baseDepth_;
  token_.clear();
  running_ = true;
  bool ok = NextToken() && ParseOr(result, type);
  running_ = false;
  // pos_ stands behind the last token scanned, not at its start. The offset must be taken before
  // expr_ is cleared, and it is converted because a common Chinese character takes two bytes in
  // GBK but three in UTF-8. In statement mode it counts in the stripped text.
  if (!ok) errorPosition_ = static_cast<int>(gbk::GbkPosOfUtf8Offset(expr_, std::min(pos_, expr_.size())));
  expr_.clear();
  token_.clear();
  return ok;
}

bool CCaculate::EvaluateNumber(std::string_view expression, double& value) {
  std::string result;
  int type = kTypeNumber;
  if (!Evaluate(result, type, expression)) return false;
  if (type != kTypeNumber) return Fail(calc_error::kType);
  value = formula::ReadNumber(result);
  return true;
}

// ---------------------------------------------------------------------------------------
// Statement mode

bool CCaculate::StripLineComments(std::string& text) {
  std::size_t from = 0;
  for (;;) {
    std::size_t at = text.find("//", from);
    if (at == std::string::npos) return true;
    // An odd number of quotes since from means the opener is inside a quoted text. In "a//b"+1 //
    // x the opener at byte 2 has one quote before it, so the search restarts at byte 6; the opener
    // at 9 has none after that, and the text is cut to its end, later lines included.
    if (CountQuotes(text, from, at) % 2 == 0) {
      text.erase(at);
      return true;
    }
    // The opener lies inside a quoted text: keep it and go on after the closing quote.
    std::size_t close = text.find('"', at);
    if (close == std::string::npos) return Fail(calc_error::kQuote);
    from = close + 1;
  }
}

bool CCaculate::StripBlockComments(std::string& text, bool braces) {
  const std::string_view open = braces ? "{" : "/*";
  const std::string_view close = braces ? "}" : "*/";
  std::size_t from = 0;
  for (;;) {
    std::size_t at = text.find(open, from);
    if (at == std::string::npos) return true;
    if (CountQuotes(text, from, at) % 2 != 0) {
      std::size_t quote = text.find('"', at);
      if (quote == std::string::npos) return Fail(calc_error::kQuote);
      from = quote + 1;
      continue;
    }
    std::size_t end = text.find(close, at + open.size());
    if (end == std::string::npos) {
      if (braces) note_ = text.substr(at + open.size());
      text.erase(at);
      return true;
    }
    if (braces) note_ = text.substr(at + open.size(), end - at - open.size());
    text.erase(at, end + close.size() - at);
    // The search goes on at the same offset because the following text has moved there. The quotes
    // before it are balanced, so counting afresh from here keeps the parity right.
    from = at;
  }
}

int CCaculate::ReadStatementLabel(std::string& text) {
  std::size_t b = 0;
  while (b < text.size() && IsBlank(text[b])) ++b;
  text.erase(0, b);
  std::size_t colon = text.find(':');
  // 12:5+1 gives label 12 and leaves 5+1; 123:5 has its colon at 3 and stays whole. The leading
  // blanks are gone even without a label, so a text of blanks comes back empty.
  if (colon != 1 && colon != 2) return 0;
  for (std::size_t i = 0; i < colon; ++i)
    if (text[i] < '0' || text[i] > '9') return 0;
  int label = formula::ReadInt(std::string_view(text).substr(0, colon));
  text.erase(0, colon + 1);
  return label;
}

// ---------------------------------------------------------------------------------------
// Scanner

bool CCaculate::NextToken() {
  token_.clear();
  op_ = 0;
  const std::size_t n = expr_.size();
  while (pos_ < n && IsBlank(expr_[pos_])) ++pos_;
  if (pos_ >= n) {
    kind_ = Token::Name;  // the empty name marks the end
    // Reaching the end drops the name, so an error found afterwards is reported without one: in
    // f(1)/0 the divisor's parse has already read the end when the division fails.
    lastName_.clear();
    return true;
  }
  const char c = expr_[pos_];

  if (In(kDelimiterStart, c)) {
    kind_ = Token::Delimiter;
    token_ += c;
    op_ = Op(c);
    ++pos_;
    if (c == '(' || c == '[') {
      ++brackets_;
    } else if (c == ')' || c == ']') {
      // Catches the surplus closer in (1)), while ParseBracket finds a missing one. Brackets
      // inside a call are not counted, since the whole call is one token.
      if (--brackets_ < 0) return Fail(calc_error::kBracket);
    } else if (pos_ < n) {
      const char d = expr_[pos_];
      if ((d == '=' && (c == '!' || c == '<' || c == '>')) || (c == '|' && d == '|') ||
          (c == '&' && d == '&')) {
        token_ += d;
        op_ = Op(c, d);
        ++pos_;
      }
    }
    if (op_ == Op('&') || op_ == Op('|')) return Fail(calc_error::kOperator);
    return true;
  }

  if (c == '"') {
    const std::size_t close = expr_.find('"', pos_ + 1);
    if (close == std::string::npos) {
      pos_ = n;
      return Fail(calc_error::kQuote);
    }
    kind_ = Token::Text;
    token_.assign(expr_, pos_ + 1, close - pos_ - 1);
    pos_ = close + 1;
    return true;
  }

  if ((c >= '0' && c <= '9') || c == '.') {
    const std::size_t start = pos_;
    while (pos_ < n && !In(kNumberEnd, expr_[pos_])) ++pos_;
    token_.assign(expr_, start, pos_ - start);
    kind_ = IsNumberText(token_, -1, -1) ? Token::Number : Token::Text;
    return true;
  }

  // A name, or a function call when a bracket follows the name characters.
  const std::size_t start = pos_;
  // At least one character is taken here, since those that end a name were handled as blanks,
  // delimiters or quotes above; the empty name thus stays unique to the end of the expression.
  kind_ = Token::Name;
  while (pos_ < n) {
    const char ch = expr_[pos_];
    if (ch == '(' || ch == '[') {
      kind_ = Token::Call;
      // The call swallows its raw arguments up to the matching bracket, skipping brackets in
      // quotes, so f(a(1),2)+3 gives the token f(a(1),2) and its arguments are left for later.
      // Round and square brackets share one level count.
      int level = 0;
      bool quoted = false;
      bool closed = false;
      for (; pos_ < n; ++pos_) {
        const char k = expr_[pos_];
        if (k == '"') {
          quoted = !quoted;
        } else if (!quoted) {
          if (k == '(' || k == '[') {
            ++level;
          } else if ((k == ')' || k == ']') && --level == 0) {
            ++pos_;
            closed = true;
            break;
          }
        }
      }
      token_.assign(expr_, start, pos_ - start);
      lastName_ = token_;
      if (!closed) return Fail(calc_error::kNoCloseBracket);
      return true;
    }
    if (In(kNameEnd, ch)) break;
    ++pos_;
  }
  token_.assign(expr_, start, pos_ - start);
  lastName_ = token_;
  return true;
}

// ---------------------------------------------------------------------------------------
// Parser, lowest precedence first

bool CCaculate::EnterLevel() {
  // Counts the recursions within one evaluator: ParseOr, re-entered for brackets, and the right
  // side of ^. Callers lower depth_ themselves on success; after a failure it stays raised until
  // Evaluate sets it anew.
  if (++depth_ > kMaxDepth) return Fail(calc_error::kTooDeep);
  return true;
}

bool CCaculate::ParseOr(std::string& value, int& type) {
  if (!EnterLevel()) return false;
  if (!ParseCompare(value, type)) return false;
  std::string right;
  // || and && have equal precedence and group from the left: 1||0&&0 is (1||0)&&0, hence 0, where
  // C gives 1. Both sides are evaluated in full, so an error on the right fails even when the left
  // has settled the result.
  while (op_ == Op('|', '|') || op_ == Op('&', '&')) {
    const int op = op_;
    if (!NextToken()) return false;
    right.clear();
    int rightType = kTypeNumber;
    if (!ParseCompare(right, rightType) || !Apply(op, value, type, right, rightType)) return false;
  }
  --depth_;
  return true;
}

bool CCaculate::ParseCompare(std::string& value, int& type) {
  if (!ParseAdd(value, type)) return false;
  std::string right;
  while (op_ == Op('=') || op_ == Op('!', '=') || op_ == Op('<') || op_ == Op('>') ||
         op_ == Op('<', '=') || op_ == Op('>', '=')) {
    const int op = op_;
    if (!NextToken()) return false;
    right.clear();
    int rightType = kTypeNumber;
    if (!ParseAdd(right, rightType) || !Apply(op, value, type, right, rightType)) return false;
  }
  return true;
}

bool CCaculate::ParseAdd(std::string& value, int& type) {
  if (!ParseMultiply(value, type)) return false;
  std::string right;
  // Grouping from the left decides when numbers turn into text: 1+2+"a" is 3a, but "a"+1+2 is a12.
  while (op_ == Op('+') || op_ == Op('-')) {
    const int op = op_;
    if (!NextToken()) return false;
    right.clear();
    int rightType = kTypeNumber;
    if (!ParseMultiply(right, rightType) || !Apply(op, value, type, right, rightType)) return false;
  }
  return true;
}

bool CCaculate::ParseMultiply(std::string& value, int& type) {
  if (!ParsePower(value, type)) return false;
  std::string right;
  while (op_ == Op('*') || op_ == Op('/') || op_ == Op('%')) {
    const int op = op_;
    if (!NextToken()) return false;
    right.clear();
    int rightType = kTypeNumber;
    if (!ParsePower(right, rightType)) return false;
    // The divisor is checked before the types: a text divisor reads as 0.
    if (op == Op('/') && std::fabs(formula::ReadNumber(right)) < kZeroTolerance)
      return Fail(calc_error::kDivideByZero);
    // Apply takes the remainder of truncated integers, so 7%0.5 must fail here: 0.5 truncates to
    // 0, and an integer remainder by 0 is undefined.
    if (op == Op('%') && formula::TruncateToInt(formula::ReadNumber(right)) == 0)
      return Fail(calc_error::kDivideByZero);
    if (!Apply(op, value, type, right, rightType)) return false;
  }
  return true;
}

bool CCaculate::ParsePower(std::string& value, int& type) {
  if (!ParsePrefix(value, type)) return false;
  // A sign binds tighter than the power, so -2^2 is 4, and it may open the exponent: 2^-1 is 0.5.
  // Recursion on the right makes 2^3^2 equal 2^9 = 512.
  if (op_ == Op('^')) {
    if (!NextToken() || !EnterLevel()) return false;
    std::string right;
    int rightType = kTypeNumber;
    if (!ParsePower(right, rightType)) return false;  // right-associative
    --depth_;
    // Rejected here because std::pow(0, 0) returns 1 and would pass as a result.
    if (std::fabs(formula::ReadNumber(value)) < kZeroTolerance &&
        std::fabs(formula::ReadNumber(right)) < kZeroTolerance)
      return Fail(calc_error::kPower);
    return Apply(Op('^'), value, type, right, rightType);
  }
  return true;
}

bool CCaculate::ParsePrefix(std::string& value, int& type) {
  if (op_ == Op('+') || op_ == Op('-') || op_ == Op('!')) {
    const int op = op_;
    if (!NextToken()) return false;
    // One sign per operand: --1 fails, -(-1) passes, and 1--1 passes as a subtraction of -1,
    // giving 2.
    if (op_ == Op('+') || op_ == Op('-') || op_ == Op('!'))
      return Fail(calc_error::kSymbol);
    if (!ParseBracket(value, type)) return false;
    if (type == kTypeText) return Fail(calc_error::kType);
    const double x = formula::ReadNumber(value);
    double r = x;
    if (op == Op('-')) r = -x;
    if (op == Op('!')) r = std::fabs(x) <= kZeroTolerance ? 1 : 0;
    value = formula::NumberText(r);
    type = kTypeNumber;
    return true;
  }
  return ParseBracket(value, type);
}

bool CCaculate::ParseBracket(std::string& value, int& type) {
  if (kind_ != Token::Delimiter) return ParsePrimary(value, type);
  if (op_ != Op('(') && op_ != Op('[')) return Fail(calc_error::kSymbol);
  if (!NextToken() || !ParseOr(value, type)) return false;
  if (op_ != Op(')') && op_ != Op(']')) return Fail(calc_error::kBracket);
  return NextToken();
}

bool CCaculate::ParsePrimary(std::string& value, int& type) {
  switch (kind_) {
    case Token::Number:
      value = token_;
      type = kTypeNumber;
      break;
    case Token::Text:
      value = token_;
      type = kTypeText;
      break;
    case Token::Name:
      if (token_.empty()) {  // end of the expression: an operand that is not there is 0
        // The type keeps the kTypeNumber the caller preset, so 5+ gives 5, 2* gives 0 and 5/ fails
        // as a division by zero.
        value.clear();
        return true;
      }
      if (token_[0] == '#') {
        for (std::size_t i = 1; i < token_.size(); ++i)
          if (!IsWordChar(token_[i])) return Fail(calc_error::kIllegalName);
        if (!GetVariable(token_, value, type)) return false;
      } else {
        // A bare word is its own text, so abc="abc" is true.
        value = token_;
        type = kTypeText;
      }
      break;
    case Token::Call:
      if (!CallToken(value, type)) return false;
      break;
    case Token::Delimiter:
      return Fail(calc_error::kSymbol);
  }
  return NextToken();
}

bool CCaculate::CallToken(std::string& value, int& type) {
  const std::size_t open = token_.find_first_of("([");
  const std::string name = token_.substr(0, open);
  for (char c : name)
    if (!IsWordChar(c)) return Fail(calc_error::kIllegalName);
  std::size_t close = token_.rfind(']');
  if (close == std::string::npos || close < open) close = token_.rfind(')');
  std::string args;
  if (close != std::string::npos && close > open) args = token_.substr(open + 1, close - open - 1);

  type = kTypeNumber;
  value.clear();
  bool handled = false;
  // Built-ins are asked first, so a derived CallFunction cannot replace one through this path.
  // handled tells a built-in that failed from a name that is not built in; such a failure must not
  // be passed on to the hook.
  bool ok = CallBuiltin(name, args, value, type, handled);
  if (!handled) ok = CallFunction(name, args, value, type);
  if (ok && value.size() > kMaxTextBytes) return Fail(calc_error::kTooComplex);
  return ok;
}

// ---------------------------------------------------------------------------------------
// Operations

bool CCaculate::Apply(int op, std::string& a, int& typeA, const std::string& b, int typeB) {
  const bool compare = op == Op('=') || op == Op('!', '=') || op == Op('<') || op == Op('>') ||
                       op == Op('<', '=') || op == Op('>', '=');
  // One text operand is enough for the text rules; a number beside it then takes part as its text,
  // not its value.
  if (typeA == kTypeText || typeB == kTypeText) {
    if (compare) {
      const int c = gbk::Compare(a, b);
      bool r = false;
      if (op == Op('=')) r = c == 0;
      else if (op == Op('!', '=')) r = c != 0;
      else if (op == Op('<')) r = c < 0;
      else if (op == Op('>')) r = c > 0;
      else if (op == Op('<', '=')) r = c <= 0;
      else r = c >= 0;
      a = r ? "1" : "0";
      typeA = kTypeNumber;
      return true;
    }
    if (op != Op('+') && op != Op('-')) return Fail(calc_error::kType);
    if (a.size() + b.size() + 1 > kMaxTextBytes) return Fail(calc_error::kTooComplex);
    // Minus joins with a hyphen, so an unquoted A-1, scanned as A, - and 1, comes back as the text
    // A-1.
    if (op == Op('-')) a += '-';
    a += b;
    typeA = kTypeText;
    return true;
  }

  const double x = formula::ReadNumber(a);
  const double y = formula::ReadNumber(b);
  const double d = x - y;
  double r = 0;
  switch (op) {
    case Op('+'): r = x + y; break;
    case Op('-'): r = d; break;
    case Op('*'): r = x * y; break;
    case Op('/'): r = x / y; break;
    case Op('%'): {
      const std::int64_t p = formula::TruncateToInt(x);
      const std::int64_t q = formula::TruncateToInt(y);
      r = static_cast<double>(p % q);
      break;
    }
    case Op('^'):
      r = std::pow(x, y);
      // Tested apart from the common check below so that (-8)^0.5 (not a number) and 0^-1
      // (infinite) report kPower and not kNumber.
      if (!std::isfinite(r)) return Fail(calc_error::kPower);
      break;
    case Op('|', '|'): r = (std::fabs(x) > kZeroTolerance || std::fabs(y) > kZeroTolerance) ? 1 : 0; break;
    case Op('&', '&'): r = (std::fabs(x) > kZeroTolerance && std::fabs(y) > kZeroTolerance) ? 1 : 0; break;
    case Op('='): r = std::fabs(d) < kZeroTolerance ? 1 : 0; break;
    case Op('!', '='): r = std::fabs(d) > kZeroTolerance ? 1 : 0; break;
    case Op('>'): r = d > kZeroTolerance ? 1 : 0; break;
    case Op('<'): r = d < -kZeroTolerance ? 1 : 0; break;
    case Op('>', '='): r = d >= 0 ? 1 : 0; break;
    case Op('<', '='): r = d <= 0 ? 1 : 0; break;
    default: return Fail(calc_error::kOperator);
  }
  if (!std::isfinite(r)) return Fail(calc_error::kNumber);
  // The result goes back to text after each operator, so the next one reads it with the decimals
  // NumberText kept: 1/3*3 multiplies 0.333333, not the exact third.
  a = formula::NumberText(r);
  typeA = kTypeNumber;
  return true;
}

// ---------------------------------------------------------------------------------------
// Errors

std::string CCaculate::ErrorText(int code) {
  switch (code) {
    case calc_error::kBracket: return "括号出错！";
    case calc_error::kDivideByZero: return "除数为零！";
    case calc_error::kNumber: return "数字出错！";
    case calc_error::kIllegalName: return "函数名或变量名中有非法字符！";
    case calc_error::kNoCloseBracket: return "函数无右括号！";
    case calc_error::kVariable: return "变量名出错！";
    case calc_error::kFunction: return "函数名出错！";
    case calc_error::kSymbol: return "符号出错！";
    case calc_error::kOperator: return "运算符号出错！";
    case calc_error::kPower: return "幂运算出错！";
    case calc_error::kTooFewArgs: return "函数参数数目过少！";
    case calc_error::kTooManyArgs: return "函数参数数目过多！";
    case calc_error::kQuote: return "引号不配对！";
    case calc_error::kType: return "数据类型不匹配！";
    case calc_error::kDomain: return "数学函数的定义域出错！";
    case calc_error::kDayYear: return "取月末日函数据的年参数出错！";
    case calc_error::kDayMonth: return "取月末日函数据的月参数出错！";
    case calc_error::kTooDeep: return "公式嵌套层数过多！";
    case calc_error::kTooComplex: return "公式运算量过大！";
    default: return std::string();
  }
}

bool CCaculate::GetError(int& code, std::string& text, int& position) {
  code = errorCode_;
  if (code == 0) {
    text = lastName_;
    position = 0;
    return false;
  }
  text = lastName_.empty() ? std::string() : lastName_ + "：";
  text += ErrorText(code);
  position = errorPosition_;
  return code < 0;
}

// The position is not taken over: the nested one counts within the argument text, while the outer
// Evaluate records where its own scan stood. An inner name wins, so f(g(1)) may report g(1); if
// the inner scan had reached its end, the outer name stays.
void CCaculate::CopyError(const CCaculate& from) {
  errorCode_ = from.errorCode_;
  if (!from.lastName_.empty()) lastName_ = from.lastName_;
  if (!from.note_.empty()) note_ = from.note_;
}

// ---------------------------------------------------------------------------------------
// Hooks (base behaviour)

bool CCaculate::GetVariable(const std::string&, std::string&, int&) { return Fail(calc_error::kVariable); }

bool CCaculate::CallFunction(const std::string&, const std::string&, std::string&, int&) {
  return Fail(calc_error::kFunction);
}

void CCaculate::CopyContext(CCaculate&) const {}

bool CCaculate::Prepare() { return true; }

// ---------------------------------------------------------------------------------------
// Arguments and nested evaluation

int CCaculate::CountArguments(std::string_view arguments) {
  // Blank text is no argument, but an empty place between commas counts: 1,,2 has three.
  if (IsBlankText(arguments)) return 0;
  int count = 1;
  int level = 0;
  bool quoted = false;
  for (char c : arguments) {
    if (c == '"') {
      quoted = !quoted;
    } else if (!quoted) {
      if (c == '(' || c == '[') ++level;
      else if (c == ')' || c == ']') --level;
      else if (c == ',' && level == 0) ++count;
    }
  }
  return count;
}

std::string CCaculate::GetArgument(std::string_view arguments, int n, int& start, int& end) {
  start = -1;
  end = -1;
  if (n < 0) return std::string();
  int index = 0;
  int level = 0;
  bool quoted = false;
  std::size_t from = 0;
  for (std::size_t i = 0; i <= arguments.size(); ++i) {
    const bool atEnd = i == arguments.size();
    // A virtual comma at the end closes the last argument even if a bracket or quote is still
    // open. For 1,f(2,3),4 and n = 1 the comma inside f is at level 1 and passed over, so start is
    // 2, end is 8 (one past the last byte) and the result is f(2,3).
    const char c = atEnd ? ',' : arguments[i];
    if (!atEnd && c == '"') {
      quoted = !quoted;
    } else if (atEnd || !quoted) {
      if (c == '(' || c == '[') {
        ++level;
      } else if (c == ')' || c == ']') {
        --level;
      } else if (c == ',' && (atEnd || level == 0)) {
        if (index == n) {
          start = static_cast<int>(from);
          end = static_cast<int>(i);
          return std::string(arguments.substr(from, i - from));
        }
        ++index;
        from = i + 1;
      }
    }
  }
  return std::string();
}

std::string CCaculate::GetArgument(std::string_view arguments, int n) {
  int start = 0;
  int end = 0;
  return GetArgument(arguments, n, start, end);
}

bool CCaculate::CheckArgCount(std::string_view arguments, int n) {
  return CheckArgCountRange(arguments, n, n);
}

bool CCaculate::CheckArgCountRange(std::string_view arguments, int min, int max) {
  const int count = CountArguments(arguments);
  if (count < min) return Fail(calc_error::kTooFewArgs);
  if (count > max) return Fail(calc_error::kTooManyArgs);
  return true;
}

bool CCaculate::CountNestedEvaluation() {
  // Called outside an evaluation of its own (a derived evaluator preparing itself), an
  // evaluator starts a fresh account.
  if (!running_ && budget_ == &ownBudget_) ownBudget_ = Budget();
  if (++budget_->nestedEvaluations > kMaxNestedEvaluations) return Fail(calc_error::kTooComplex);
  // A nested argument costs two levels, one here and one in its ParseOr: the depth runs 1, 3, 5,
  // so 99 directly nested evaluations fit in 200 and the next fails in EnterLevel.
  if (CurrentDepth() + 1 > kMaxDepth) return Fail(calc_error::kTooDeep);
  return true;
}

bool CCaculate::EvaluateNested(std::string_view text, std::string& result, int* type, bool numberMode,
                               bool statementMode) {
  if (!CountNestedEvaluation()) return false;
  // A fresh object is needed because expr_, pos_ and token_ of this one may be in the middle of a
  // scan.
  std::unique_ptr<CCaculate> fresh = CreateObject();
  CopyContext(*fresh);
  // Set after CopyContext, so the mode asked for here holds whatever the hook did. budget_ points
  // into the evaluator at the top of the chain, which outlives fresh.
  fresh->statementMode_ = statementMode;
  fresh->budget_ = budget_;
  fresh->baseDepth_ = CurrentDepth() + 1;
  bool ok;
  if (numberMode) {
    double number = 0;
    ok = fresh->EvaluateNumber(text, number);
    if (ok) result = formula::NumberText(number);
  } else {
    int t = kTypeNumber;
    ok = fresh->Evaluate(result, t, text);
    if (ok && type) *type = t;
  }
  if (!ok) CopyError(*fresh);
  return ok;
}

bool CCaculate::EvaluateArgument(std::string_view arguments, int n, std::string& result, int& type) {
  // A missing argument arrives as the empty text and evaluates to the number zero without an
  // error, so a function that needs the argument must check the count first.
  return EvaluateNested(GetArgument(arguments, n), result, &type, false, false);
}
