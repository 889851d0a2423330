#include "report/report_calc_compiler.h"

#include <array>
#include <bit>
#include <cstring>

#include "formula/formula_numbers.h"
#include "foundation/code_text.h"

namespace qvbb::calc {

namespace {

constexpr int kDeepest = 24;  // brackets and function calls inside each other

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// The characters that end a number token of the evaluator.
constexpr auto kNumberEnd = [] {
  std::array<bool, 256> set{};
  for (const char c : std::string_view(" \t+-*/%()[]^!<&|>=")) set[static_cast<unsigned char>(c)] = true;
  return set;
}();
bool EndsNumber(char c) { return kNumberEnd[static_cast<unsigned char>(c)]; }
// Notes, variables and the other brackets: such formulas are left to the evaluator. (A
// text is taken only as the designation of a get; the compiler refuses any other.)
constexpr auto kRefused = [] {
  std::array<bool, 256> set{};
  for (const char c : std::string_view("{}[]#")) set[static_cast<unsigned char>(c)] = true;
  return set;
}();
// What a designation in a get may not hold: characters that would split or end its
// argument, or that the evaluator's splitting reads otherwise inside a text.
constexpr auto kNotInDesignation = [] {
  std::array<bool, 256> set{};
  for (const char c : std::string_view("\"();,[]{}#")) set[static_cast<unsigned char>(c)] = true;
  return set;
}();

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// "A7" ... "ZZ999" as the report functions read a cell: one or two upper-case letters,
// one to three digits, row from 1.
bool ReadCellRef(std::string_view text, CellRef& cell) {
  std::size_t letters = 0;
  while (letters < text.size() && text[letters] >= 'A' && text[letters] <= 'Z') ++letters;
  std::size_t digits = letters;
  while (digits < text.size() && IsDigit(text[digits])) ++digits;
  if (letters == 0 || letters > 2 || digits == letters || digits - letters > 3 || digits != text.size()) return false;
  int r = 0;
  for (std::size_t i = letters; i < digits; ++i) r = r * 10 + (text[i] - '0');
  if (r < 1) return false;
  cell.column = static_cast<std::uint16_t>(ColumnLettersToIndex(text.substr(0, letters)));
  cell.row = static_cast<std::uint16_t>(r - 1);
  return true;
}

// The label in front of a statement as the evaluator reads it; `text` loses it and the
// blanks before it.
int TakeLabel(std::string_view& text) {
  std::size_t b = 0;
  while (b < text.size() && IsBlank(text[b])) ++b;
  text.remove_prefix(b);
  // The first ":" of the text, second or third after one or two digits.
  std::size_t colon = 0;
  if (text.size() > 1 && IsDigit(text[0]) && text[1] == ':') colon = 1;
  else if (text.size() > 2 && IsDigit(text[0]) && IsDigit(text[1]) && text[2] == ':') colon = 2;
  if (colon == 0) return 0;
  const int label = colon == 1 ? text[0] - '0' : (text[0] - '0') * 10 + (text[1] - '0');
  text.remove_prefix(colon + 1);
  return label;
}

// The arguments of a call split at the commas outside brackets, as the evaluator splits
// them (a designation holds no bracket, comma or quote of its own).
bool SplitArguments(std::string_view args, std::vector<std::string_view>& out, std::size_t most) {
  out.clear();
  std::size_t from = 0;
  int level = 0;
  for (std::size_t i = 0; i <= args.size(); ++i) {
    const bool end = i == args.size();
    if (!end && args[i] == '(') ++level;
    else if (!end && args[i] == ')') --level;
    if (!end && (args[i] != ',' || level != 0)) continue;
    if (out.size() >= most) return false;
    out.push_back(args.substr(from, i - from));
    from = i + 1;
  }
  return true;
}

// What the compilers of one formula share: the program, the designation table and the
// height of the stack as the steps so far leave it.
struct Target {
  Program& program;
  std::vector<std::string>& designations;
  int height = 0;
};

// Recursive descent over the evaluator's grammar, restricted to what a program holds;
// false for anything else. A compiler of an argument is `nested`: the evaluator evaluates
// arguments in an evaluator of their own.
class Compiler {
 public:
  Compiler(std::string_view text, Target& target, int depth, bool nested)
      : s_(text), t_(target), depth_(depth), nested_(nested) {}

  // The whole text as one expression, as the evaluator evaluates a formula or an argument.
  bool Expression() {
    if (depth_ > kDeepest || !Or()) return false;
    SkipBlanks();
    return pos_ == s_.size();
  }

 private:
  void SkipBlanks() {
    while (pos_ < s_.size() && IsBlank(s_[pos_])) ++pos_;
  }
  char Peek() {
    SkipBlanks();
    return pos_ < s_.size() ? s_[pos_] : '\0';
  }
  char After() const { return pos_ + 1 < s_.size() ? s_[pos_ + 1] : '\0'; }
  bool Emit(Step step) {
    switch (step.op) {
      case Op::Number:
      case Op::Get:
      case Op::GetOther:
      case Op::Sum: ++t_.height; break;
      case Op::Negate:
      case Op::Plus:
      case Op::Not:
      case Op::Abs:
      case Op::Jump: break;
      case Op::Round: t_.height -= step.count - 1; break;
      default: --t_.height; break;  // the operations, and the jump that takes its number
    }
    if (t_.height > kHighestStack || t_.height < 0) return false;
    t_.program.steps.push_back(step);
    return true;
  }
  bool Emit(Op op, std::uint8_t count = 0) {
    Step step;
    step.op = op;
    step.count = count;
    return Emit(step);
  }
  bool Argument(std::string_view text) {
    Compiler argument(text, t_, depth_ + 1, true);
    return argument.Expression();  // an empty argument too
  }

  bool Or() {
    if (!Compare()) return false;
    for (char c = Peek(); (c == '|' || c == '&') && After() == c; c = Peek()) {
      pos_ += 2;
      if (!Compare() || !Emit(c == '|' ? Op::Or : Op::And)) return false;
    }
    return true;
  }

  bool Compare() {
    if (!Add()) return false;
    for (;;) {
      const char c = Peek();
      Op op;
      if (c == '=') op = Op::Equal;
      else if (c == '!' && After() == '=') op = Op::NotEqual;
      else if (c == '<') op = After() == '=' ? Op::LessEqual : Op::Less;
      else if (c == '>') op = After() == '=' ? Op::GreaterEqual : Op::Greater;
      else return true;
      pos_ += c == '=' || After() != '=' ? 1 : 2;
      if (!Add() || !Emit(op)) return false;
    }
  }

  bool Add() {
    if (!Multiply()) return false;
    for (char c = Peek(); c == '+' || c == '-'; c = Peek()) {
      ++pos_;
      if (!Multiply() || !Emit(c == '+' ? Op::Add : Op::Subtract)) return false;
    }
    return true;
  }

  bool Multiply() {
    if (!Prefix()) return false;
    for (char c = Peek(); c == '*' || c == '/'; c = Peek()) {
      ++pos_;
      if (!Prefix() || !Emit(c == '*' ? Op::Multiply : Op::Divide)) return false;
    }
    return true;
  }

  bool Prefix() {
    const char c = Peek();
    if (c != '+' && c != '-' && c != '!') return Primary();
    if (c == '!' && After() == '=') return false;  // "!=" where a number belongs
    ++pos_;
    const char next = Peek();
    if (next == '+' || next == '-' || next == '!') return false;  // the evaluator's -8
    if (!Primary()) return false;
    return Emit(c == '-' ? Op::Negate : c == '+' ? Op::Plus : Op::Not);
  }

  bool Primary() {
    const char c = Peek();
    if (c == '(') {
      ++pos_;
      ++depth_;
      if (depth_ > kDeepest || !Or() || Peek() != ')') return false;
      --depth_;
      ++pos_;
      return true;
    }
    if (IsDigit(c) || c == '.') return Number();
    if (c >= 'a' && c <= 'z') return Call();
    return false;
  }

  bool Number() {
    const std::size_t start = pos_;
    while (pos_ < s_.size() && !EndsNumber(s_[pos_])) ++pos_;
    const std::string_view token = s_.substr(start, pos_ - start);
    if (token.size() > 15) return false;
    // Digits with at most one point: the number texts of that alphabet.
    int points = 0;
    for (char ch : token) {
      if (ch == '.') ++points;
      else if (!IsDigit(ch)) return false;
    }
    if (points > 1) return false;
    std::vector<double>& constants = t_.program.constants;
    if (constants.size() >= 0xFFFFFFFFu) return false;
    const auto index = static_cast<std::uint32_t>(constants.size());
    constants.push_back(formula::ReadNumber(token));
    Step step;
    step.op = Op::Number;
    step.a = static_cast<std::uint16_t>(index & 0xFFFF);
    step.b = static_cast<std::uint16_t>(index >> 16);
    return Emit(step);
  }

  bool Call() {
    const std::size_t start = pos_;
    while (pos_ < s_.size() && s_[pos_] >= 'a' && s_[pos_] <= 'z') ++pos_;
    const std::string_view name = s_.substr(start, pos_ - start);
    if (pos_ >= s_.size() || s_[pos_] != '(') return false;
    int level = 0;
    bool quoted = false;
    std::size_t close = pos_;
    for (; close < s_.size(); ++close) {
      if (s_[close] == '"') quoted = !quoted;
      else if (quoted) continue;
      else if (s_[close] == '(') ++level;
      else if (s_[close] == ')' && --level == 0) break;
    }
    if (close >= s_.size()) return false;
    const std::string_view args = s_.substr(pos_ + 1, close - pos_ - 1);
    pos_ = close + 1;
    if (name == "get") return Get(args);
    if (name == "sum") return Sum(args);
    if (name == "round") return Round(args);
    if (name == "abs") return Abs(args);
    if (name == "iif") return Iif(args);
    return false;
  }

  // Appends the reference to the program's; false beyond the most a program holds.
  bool Reference(const CellRef& cell, std::uint16_t& index) {
    std::vector<CellRef>& refs = t_.program.refs;
    if (refs.size() >= kMostRefs) return false;
    index = static_cast<std::uint16_t>(refs.size());
    refs.push_back(cell);
    t_.program.readsCells = true;
    return true;
  }

  bool Get(std::string_view args) {
    std::vector<std::string_view> parts;
    Step step;
    step.op = Op::Get;
    step.count = nested_ ? 0 : 1;
    CellRef cell;
    if (!SplitArguments(args, parts, 2) || !ReadCellRef(parts[0], cell)) return false;
    if (parts.size() == 2) {
      // A designation written as one text: the evaluator reads it trimmed.
      const std::string_view quoted = TrimBlanks(parts[1]);
      if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"') return false;
      const std::string_view name = TrimBlanks(quoted.substr(1, quoted.size() - 2));
      if (name.empty()) return false;
      for (const char c : name)
        if (kNotInDesignation[static_cast<unsigned char>(c)]) return false;
      std::size_t index = 0;
      while (index < t_.designations.size() && t_.designations[index] != name) ++index;
      if (index > 0xFFFF) return false;
      if (index == t_.designations.size()) t_.designations.emplace_back(name);
      step.op = Op::GetOther;
      step.c = static_cast<std::uint16_t>(index);
      t_.program.readsOther = true;
    }
    return Reference(cell, step.a) && Emit(step);
  }

  bool Sum(std::string_view args) {
    Step step;
    step.op = Op::Sum;
    step.count = nested_ ? 0 : 1;
    const std::size_t colon = args.find(':');
    CellRef first, last;
    if (colon == std::string_view::npos) {
      if (!ReadCellRef(args, first) || !Reference(first, step.a)) return false;
      step.c = step.a;
    } else if (!ReadCellRef(args.substr(0, colon), first) || !ReadCellRef(args.substr(colon + 1), last) ||
               !Reference(first, step.a) || !Reference(last, step.c)) {
      return false;
    }
    return Emit(step);
  }

  // Each argument is evaluated on its own by the evaluator, as a whole text.
  bool Round(std::string_view args) {
    std::vector<std::string_view> parts;
    if (!SplitArguments(args, parts, 3)) return false;
    for (const std::string_view part : parts)
      if (!Argument(part)) return false;
    return Emit(Op::Round, static_cast<std::uint8_t>(parts.size()));
  }

  bool Abs(std::string_view args) {
    std::vector<std::string_view> parts;
    return SplitArguments(args, parts, 1) && Argument(parts[0]) && Emit(Op::Abs);
  }

  // The condition, then only the argument it chooses.
  bool Iif(std::string_view args) {
    std::vector<std::string_view> parts;
    if (!SplitArguments(args, parts, 3) || parts.size() != 3 || !Argument(parts[0])) return false;
    std::vector<Step>& steps = t_.program.steps;
    const std::size_t choose = steps.size();
    if (!Emit(Op::JumpIfZero) || !Argument(parts[1])) return false;
    const std::size_t skip = steps.size();
    if (!Emit(Op::Jump)) return false;
    --t_.height;  // the other argument starts where the condition was taken
    if (!SetTarget(choose, steps.size()) || !Argument(parts[2])) return false;
    return SetTarget(skip, steps.size());
  }

  bool SetTarget(std::size_t jump, std::size_t target) {
    if (target > 0xFFFFFFFFu) return false;
    Step& step = t_.program.steps[jump];
    step.a = static_cast<std::uint16_t>(target & 0xFFFF);
    step.b = static_cast<std::uint16_t>(target >> 16);
    return true;
  }

  std::string_view s_;
  Target& t_;
  int depth_;
  bool nested_;
  std::size_t pos_ = 0;
};

}  // namespace

bool CompileFormula(std::string_view formula, Program& out, std::vector<std::string>& designations) {
  out.steps.clear();
  out.constants.clear();
  out.refs.clear();
  out.readsCells = out.readsOther = false;
  out.label = 0;
  if (formula.size() > kLongestFormula) return false;
  // Statement processing changes nothing in a formula without comments or notes.
  char last = 0;
  for (const char c : formula) {
    if (kRefused[static_cast<unsigned char>(c)] || (last == '/' && (c == '/' || c == '*'))) return false;
    last = c;
  }
  std::string_view text = formula;
  out.label = TakeLabel(text);
  const std::size_t knownDesignations = designations.size();
  Target target{out, designations};
  Compiler compiler(text, target, 0, false);
  if (compiler.Expression() && target.height == 1) return true;
  designations.resize(knownDesignations);
  return false;
}

// Capital letters, "#" and '"': the characters ShapeOf looks at.
constexpr auto kShapeMark = [] {
  std::array<bool, 256> set{};
  for (char c = 'A'; c <= 'Z'; ++c) set[static_cast<unsigned char>(c)] = true;
  set[static_cast<unsigned char>('#')] = true;
  set[static_cast<unsigned char>('"')] = true;
  return set;
}();

bool IsCapital(char c) { return c >= 'A' && c <= 'Z'; }

// The first place from `i` on holding a character ShapeOf looks at, or `size`: eight
// bytes a step, each byte below 0x80 tested at once for a capital letter (0x41-0x5A) and
// for '"' or "#" (0x22, 0x23: the byte's upper six bits 0x22). The lowest flagged byte is
// the first such character (a byte's test borrows from the next one only when the byte
// itself is flagged, and an even difference never turns the next one's into a flag).
std::size_t NextMark(const char* in, std::size_t i, std::size_t size) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
  for (; i + 8 <= size; i += 8) {
    std::uint64_t x;
    std::memcpy(&x, in + i, 8);
    const std::uint64_t low = x & ~kHigh;
    const std::uint64_t capital = (low + kOnes * (0x80 - 'A')) & ~(low + kOnes * (0x7F - 'Z')) & kHigh;
    const std::uint64_t q = (x & (kOnes * 0x7E)) ^ (kOnes * 0x22);
    const std::uint64_t quoteOrHash = (q - kOnes) & ~q & kHigh;
    const std::uint64_t marks = (capital | quoteOrHash) & ~x & kHigh;
    if (marks != 0) return i + static_cast<std::size_t>(std::countr_zero(marks) >> 3);
  }
  while (i < size && !kShapeMark[static_cast<unsigned char>(in[i])]) ++i;
  return i;
}

// A reference is written as ReadCellRef reads one, stands alone (no capital letter
// before it, no digit after it) and lies outside quotes. A program's references are whole
// arguments of get() and sum() outside the designations, the only texts in quotes a
// program holds, which the compiler reads with ReadCellRef, so each is one of these; a
// shape with as many of these as the program has references holds no other. A text in
// quotes is copied as it is.
bool ShapeOf(std::string_view text, std::string& key, std::vector<CellRef>& refs, std::uint64_t& hash) {
  constexpr std::uint64_t kPrime = 0x100000001b3ULL;
  std::uint64_t h = 0xcbf29ce484222325ULL;
  refs.clear();
  key.resize(text.size());  // the shape is never longer than the text
  char* out = key.data();
  const char* const in = text.data();
  const std::size_t size = text.size();
  std::size_t i = 0;
  while (i < size) {
    // The characters up to the next capital letter or "#" are copied as they are.
    const std::size_t plain = NextMark(in, i, size);
    std::memcpy(out, in + i, plain - i);
    out += plain - i;
    i = plain;
    if (i >= size) break;
    if (in[i] == '#') return false;
    if (in[i] == '"') {  // up to the closing quote, or the end
      const void* close = std::memchr(in + i + 1, '"', size - i - 1);
      const std::size_t end = close ? static_cast<std::size_t>(static_cast<const char*>(close) - in) + 1 : size;
      if (std::memchr(in + i + 1, '#', end - i - 1) != nullptr) return false;
      std::memcpy(out, in + i, end - i);
      out += end - i;
      i = end;
      continue;
    }
    // A run of capital letters, then its digits.
    const std::size_t letters = i;
    while (i < size && IsCapital(in[i])) ++i;
    const std::size_t digits = i;
    int row = 0;
    while (i < size && IsDigit(in[i])) {
      if (i - digits < 3) row = row * 10 + (in[i] - '0');
      ++i;
    }
    const std::size_t letterCount = digits - letters;
    const std::size_t digitCount = i - digits;
    if (letterCount <= 2 && digitCount >= 1 && digitCount <= 3 && row >= 1) {
      const int first = in[letters] - 'A';
      const int column = letterCount == 1 ? first : (first + 1) * 26 + (in[letters + 1] - 'A');
      refs.push_back({static_cast<std::uint16_t>(column), static_cast<std::uint16_t>(row - 1)});
      *out++ = '#';
    } else {
      std::memcpy(out, in + letters, i - letters);
      out += i - letters;
    }
  }
  key.resize(static_cast<std::size_t>(out - key.data()));
  // Eight bytes a step in two lanes (a multiplication per byte, or one lane waiting on
  // the other, would cost more than making the key).
  std::uint64_t h2 = 0x9e3779b97f4a7c15ULL;
  const std::size_t length = key.size();
  std::size_t k = 0;
  for (; k + 16 <= length; k += 16) {
    std::uint64_t word, word2;
    std::memcpy(&word, key.data() + k, 8);
    std::memcpy(&word2, key.data() + k + 8, 8);
    h = (h ^ word) * kPrime;
    h2 = (h2 ^ word2) * kPrime;
    h ^= h >> 29;
    h2 ^= h2 >> 29;
  }
  if (k + 8 <= length) {
    std::uint64_t word;
    std::memcpy(&word, key.data() + k, 8);
    h = (h ^ word) * kPrime;
    h ^= h >> 29;
    k += 8;
  }
  // The last bytes as one word, with the length.
  std::uint64_t word = static_cast<std::uint64_t>(length) << 56;
  std::memcpy(&word, key.data() + k, length - k);
  h2 = (h2 ^ word) * kPrime;
  h = (h ^ (h2 >> 31) ^ (h2 << 33)) * kPrime;
  hash = h ^ (h >> 32);
  return true;
}

}  // namespace qvbb::calc
