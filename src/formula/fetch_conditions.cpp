// Pieces of Jet conditions for the modules' fetch functions (months, month ranges,
// account patterns) and the amount codes they take. Codes a formula evaluates reach the
// condition as quoted literals.

#include <algorithm>
#include <cstdio>

#include "formula/caculate_child.h"
#include "formula/formula_numbers.h"
#include "foundation/jetsql/jet_translate.h"
#include "foundation/text_helpers.h"

namespace {

// Holds for empty text too, so a caller that needs at least one character must test that itself.
bool OnlyOf(std::string_view text, std::string_view allowed) {
  return text.find_first_not_of(allowed) == std::string_view::npos;
}

constexpr std::string_view kPatternChars = "0123456789-;*?";
// Quotes are allowed in the whole argument, so a list of quoted codes is split first; a part that
// still has its quotes then fails kPatternChars and is evaluated alone.
constexpr std::string_view kPatternArgumentChars = "0123456789-;*?\"";

// A month as two digits ("%2d" with the blank made "0").
std::string MonthText(int month) {
  char buffer[16];
  // Months 3 and 12 give "03" and "12": the fixed width lets the conditions compare months as
  // text.
  std::snprintf(buffer, sizeof buffer, "%2d", month);
  std::string text = buffer;
  for (char& c : text)
    if (c == ' ') c = '0';
  return text;
}

bool Holds(std::string_view text, char c) { return text.find(c) != std::string_view::npos; }

// The normal form of an amount code in lower case; empty when the code is invalid.
std::string NormalAmountCode(const std::string& code) {
  if (code.empty()) return {};
  if (code == "f" || code == "n") return code + "j";
  if (code.size() >= 2) {
    // Only the first two characters count, in either order: "jf" and "fjx" both give "fj", while
    // "fn" gives nothing.
    const std::string_view head = std::string_view(code).substr(0, 2);
    if (Holds(head, 'f') || Holds(head, 'n')) {
      const char first = Holds(head, 'f') ? 'f' : 'n';
      if (Holds(head, 'j')) return {first, 'j'};
      if (Holds(head, 'd')) return {first, 'd'};
      return {};
    }
  }
  const std::string_view look = std::string_view(code).substr(0, 3);
  char first = 0;
  if (Holds(look, 'y')) first = 'y';
  else if (Holds(look, 't')) first = 't';
  else return {};
  if (code.size() == 1) return std::string{first} + "jm";
  // Order does not matter here either, and a two-letter code has its gap filled: "yc" gives "yjc",
  // "yd" gives "ydm" and "tcd" gives "tdc". Three letters must supply both places, so "ydj" is
  // invalid.
  char second = Holds(look, 'j') ? 'j' : Holds(look, 'd') ? 'd' : 0;
  char third = Holds(look, 'c') ? 'c' : Holds(look, 'm') ? 'm' : 0;
  if (!second && !third) return {};
  if (look.size() == 3 && (!second || !third)) return {};
  return {first, second ? second : 'j', third ? third : 'm'};
}

}  // namespace

bool CCaculateChild::EvaluatePart(const std::string& text, std::string& value) {
  // The type is received and dropped, so a number and a text serve alike as a month or a code.
  int type = kTypeNumber;
  return EvaluateNested(text, value, &type, false, false);
}

bool CCaculateChild::ParseMonthRange(const std::string& text, int months[2]) {
  const std::string t(TrimChars(text, " \n\t\r"));
  std::string from = t;
  std::string to = t;
  const std::size_t colon = t.find(':');
  if (colon != std::string::npos) {
    if (colon == 0 || colon + 1 == t.size()) return Fail(fetch_error::kMonth);
    from = t.substr(0, colon);
    to = t.substr(colon + 1);
  }
  // Digits only: "3: 5" fails on its inner blank, though blanks at the ends were trimmed.
  if (!OnlyOf(from, "0123456789") || !OnlyOf(to, "0123456789")) return Fail(fetch_error::kMonth);
  months[0] = std::max(formula::ReadInt(from), 0);
  months[1] = std::max(formula::ReadInt(to), 0);
  // "5:3" counts as "3:5", so callers can rely on months[0] not exceeding months[1].
  if (months[1] < months[0]) std::swap(months[0], months[1]);
  return true;
}

// Replaces the argument by a bracketed condition: mode 0 matches the months named, mode 1 those
// before the month, any other mode those up to and including it. On failure the argument is left
// as it was.
bool CCaculateChild::BuildMonthCondition(std::string& argument, int mode, const std::string& field,
                                         const std::string& openingField) {
  const int parts = CountTextFields(argument, ';', '"');
  if (mode != 0 && parts > 1) return Fail(fetch_error::kParallel);
  const char* comparison = mode == 0 ? "='" : mode == 1 ? "<'" : "<='";
  std::string condition;
  std::string lastMonth;
  for (int i = 0; i < parts; ++i) {
    std::string value;
    int months[2] = {0, 0};
    if (!EvaluatePart(GetTextField(argument, i, ';', '"'), value) || !ParseMonthRange(value, months)) return false;
    // A comparison with one bound needs one month, so "3:5" is refused here while "3:3" passes.
    if (mode != 0 && months[0] != months[1]) return Fail(fetch_error::kBlock);
    const std::string from = MonthText(months[0]);
    const std::string to = MonthText(months[1]);
    if (i > 0) condition += " OR ";
    // In mode 0, "3:5;7" on a field F becomes (F>='03' AND F<='05') OR F='07'.
    if (mode == 0 && months[0] != months[1])
      condition += "(" + field + ">='" + from + "' AND " + field + "<='" + to + "')";
    else
      condition += field + comparison + from + "'";
    lastMonth = to;
  }
  // In mode 1 the month itself also counts where the opening field O is empty: month 5 gives
  // (F<'05' OR (F='05' AND O='')).
  if (mode == 1 && !openingField.empty())
    condition += " OR (" + field + "='" + lastMonth + "'" + " AND " + openingField + "='')";
  // The inner brackets are needed: AND binds tighter than OR, so without them the test on the
  // opening field would cover the last month alone.
  if (mode == 0 && !openingField.empty()) condition = "(" + condition + ")" + " AND " + openingField + "<>''";
  argument = "(" + condition + ")";
  return true;
}

bool CCaculateChild::BuildPatternCondition(std::string& argument, const std::string& field,
                                           const std::string& levelSuffix) {
  // Codes made of pattern characters alone, such as 101*, are taken as written instead of being
  // evaluated as an expression.
  if (!OnlyOf(argument, kPatternArgumentChars)) {
    std::string value;
    if (!EvaluatePart(argument, value)) return false;
    argument = value;
  }
  // Counted after the evaluation, so a value that is itself a list, such as 101;102, is split as
  // well.
  const int parts = CountTextFields(argument, ';', '"');
  std::string condition;
  for (int i = 0; i < parts; ++i) {
    std::string code = GetTextField(argument, i, ';', '"');
    if (!OnlyOf(code, kPatternChars)) {
      std::string value;
      if (!EvaluatePart(code, value)) return false;
      code = value;
    }
    if (i > 0) condition += " OR ";
    // With suffix "-", code 101 matches 101 itself or 101-*, which leaves out 1012; without a
    // suffix the single test 101* takes 1012 in. A code with wildcards needs Like here, since =
    // would compare them literally.
    if (!levelSuffix.empty()) {
      if (Holds(code, '*') || Holds(code, '?'))
        condition += "Rtrim(" + field + ") Like " + jetsql::QuoteLiteral(code) + " Or ";
      else
        condition += field + "=" + jetsql::QuoteLiteral(code) + " Or ";
    }
    condition += field + " Like " + jetsql::QuoteLiteral(code + levelSuffix + "*");
  }
  argument = "(" + condition + ")";
  return true;
}

// Gives -1 for an invalid code, which stays untouched; otherwise the normal form replaces it and
// the result is 1, or 0 when a capital was written. "YC" becomes "yjc" and gives 0.
int CCaculateChild::CheckAmountCode(std::string& code) {
  std::string lower = code;
  bool hadUpper = false;
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
      hadUpper = true;
    }
  }
  const std::string normal = NormalAmountCode(lower);
  if (normal.empty()) return -1;
  code = normal;
  return hadUpper ? 0 : 1;
}

// Cuts the code at its first digit: "yc12" leaves "yc" and "12". A code without digits succeeds
// with `digits` empty; "yc1a" fails, with the code already cut.
bool CCaculateChild::SplitCodeDigits(std::string& code, std::string& digits) {
  digits.clear();
  const std::size_t first = code.find_first_of("0123456789");
  if (first == std::string::npos) return true;
  digits = code.substr(first);
  code.erase(first);
  return IsAllDigits(digits);
}
