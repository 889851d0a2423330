#include "ui/logic/calculator.h"

#include <charconv>
#include <cmath>

#include "foundation/numbers.h"

namespace qvui {

namespace {

ExpressionEvaluator& Installed() {
  static ExpressionEvaluator fn;
  return fn;
}

// Recursive descent over + - * / with brackets and signs. Errors carry the formula
// engine's message texts so the calculator reads the same either way.
class Parser {
 public:
  explicit Parser(const std::string& s) : s_(s) {}

  Evaluation Run() {
    Evaluation e;
    Skip();
    if (pos_ >= s_.size()) return Fail("运算符号出错！");
    double v = Sum();
    Skip();
    if (error_.empty() && pos_ < s_.size()) error_ = s_[pos_] == ')' ? "括号出错！" : "符号出错！";
    if (!error_.empty()) return Fail(error_);
    if (!std::isfinite(v)) return Fail("数字出错！");
    e.ok = true;
    e.value = v;
    return e;
  }

 private:
  static Evaluation Fail(const std::string& msg) {
    Evaluation e;
    e.error = msg;
    return e;
  }
  void Skip() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\r' || s_[pos_] == '\n'))
      ++pos_;
  }
  bool Peek(char c) {
    Skip();
    return pos_ < s_.size() && s_[pos_] == c;
  }
  double Sum() {
    double v = Product();
    while (error_.empty()) {
      if (Peek('+')) { ++pos_; v += Product(); }
      else if (Peek('-')) { ++pos_; v -= Product(); }
      else break;
    }
    return v;
  }
  double Product() {
    double v = Unary();
    while (error_.empty()) {
      if (Peek('*')) { ++pos_; v *= Unary(); }
      else if (Peek('/')) {
        ++pos_;
        double d = Unary();
        if (error_.empty() && std::fabs(d) < 1e-300) { error_ = "除数为零！"; return 0; }
        v /= d;
      } else break;
    }
    return v;
  }
  double Unary() {
    if (++depth_ > 200) { error_ = "括号出错！"; return 0; }
    double v;
    if (Peek('-')) { ++pos_; v = -Unary(); }
    else if (Peek('+')) { ++pos_; v = Unary(); }
    else v = Primary();
    --depth_;
    return v;
  }
  double Primary() {
    Skip();
    if (pos_ >= s_.size()) { error_ = "运算符号出错！"; return 0; }
    char c = s_[pos_];
    if (c == '(') {
      ++pos_;
      double v = Sum();
      if (!error_.empty()) return 0;
      if (!Peek(')')) { error_ = "括号出错！"; return 0; }
      ++pos_;
      return v;
    }
    if ((c >= '0' && c <= '9') || c == '.') {
      std::size_t start = pos_;
      while (pos_ < s_.size() && ((s_[pos_] >= '0' && s_[pos_] <= '9') || s_[pos_] == '.')) ++pos_;
      double v = 0;
      auto r = std::from_chars(s_.data() + start, s_.data() + pos_, v, std::chars_format::fixed);
      if (r.ec != std::errc() || r.ptr != s_.data() + pos_) { error_ = "数字出错！"; return 0; }
      return v;
    }
    if (c == ')') { error_ = "括号出错！"; return 0; }
    if (c == '*' || c == '/') { error_ = "运算符号出错！"; return 0; }
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || static_cast<unsigned char>(c) >= 0x80) {
      error_ = "函数名出错！";
      return 0;
    }
    error_ = "符号出错！";
    return 0;
  }

  const std::string& s_;
  std::size_t pos_ = 0;
  int depth_ = 0;
  std::string error_;
};

}  // namespace

void SetCalculatorEvaluator(ExpressionEvaluator fn) { Installed() = std::move(fn); }

Evaluation EvaluateExpression(const std::string& expression) {
  if (Installed()) return Installed()(expression);
  return BuiltinEvaluate(expression);
}

Evaluation BuiltinEvaluate(const std::string& expression) { return Parser(expression).Run(); }

bool CalculatorModel::Calculate() {
  Evaluation e = EvaluateExpression(expression_);
  result_ = e.ok ? FormatPlainNumber(e.value) : e.error;
  return e.ok;
}

}  // namespace qvui
