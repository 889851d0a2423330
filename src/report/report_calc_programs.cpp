#include "report/report_calc_programs.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string_view>

#include "formula/caculate_child.h"
#include "formula/formula_numbers.h"
#include "formula/make_evaluator.h"
#include "foundation/code_text.h"
#include "foundation/numbers.h"

namespace qvbb {

namespace {

using Op = CReportCalcPrograms::Op;
using Step = CReportCalcPrograms::Step;

constexpr std::size_t kLongestFormula = 4096;
constexpr int kDeepest = 24;      // brackets and function calls inside each other
constexpr int kHighestStack = 64;  // numbers waiting on the program's stack
constexpr std::size_t kMostShapes = 4096;  // programs kept by shape
constexpr std::size_t kFirstShapeSlots = 16;   // a power of two, doubled as shapes come

constexpr std::uint8_t kSumKnown = 1;
constexpr std::uint8_t kGetKnown = 2;
constexpr std::uint8_t kGetText = 4;  // get() gives a text: the program hands the cell back

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// The characters that end a number token of the evaluator.
constexpr auto kNumberEnd = [] {
  std::array<bool, 256> set{};
  for (const char c : std::string_view(" \t+-*/%()[]^!<&|>=")) set[static_cast<unsigned char>(c)] = true;
  return set;
}();
bool EndsNumber(char c) { return kNumberEnd[static_cast<unsigned char>(c)]; }
// Texts, notes, variables and the other brackets: such formulas are left to the evaluator.
constexpr auto kRefused = [] {
  std::array<bool, 256> set{};
  for (const char c : std::string_view("\"{}[]#")) set[static_cast<unsigned char>(c)] = true;
  return set;
}();

// "A7" ... "ZZ999" as the report functions read a cell: one or two upper-case letters,
// one to three digits, row from 1.
bool ReadCellRef(std::string_view text, std::uint16_t& column, std::uint16_t& row) {
  std::size_t letters = 0;
  while (letters < text.size() && text[letters] >= 'A' && text[letters] <= 'Z') ++letters;
  std::size_t digits = letters;
  while (digits < text.size() && IsDigit(text[digits])) ++digits;
  if (letters == 0 || letters > 2 || digits == letters || digits - letters > 3 || digits != text.size()) return false;
  int r = 0;
  for (std::size_t i = letters; i < digits; ++i) r = r * 10 + (text[i] - '0');
  if (r < 1) return false;
  column = static_cast<std::uint16_t>(ColumnLettersToIndex(text.substr(0, letters)));
  row = static_cast<std::uint16_t>(r - 1);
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

using RowUse = CReportCalcPrograms::RowUse;
constexpr std::uint8_t kRowB = 1;
constexpr std::uint8_t kRowD = 2;

// Recursive descent over the evaluator's grammar, restricted to what a program holds;
// false for anything else.
class Compiler {
 public:
  Compiler(std::string_view text, std::vector<Step>& out, std::vector<double>& constants,
           std::vector<RowUse>& rows, int depth)
      : s_(text), out_(out), constants_(constants), rows_(rows), depth_(depth) {}

  // The whole text as one expression, as the evaluator evaluates a formula or an argument.
  bool Expression() {
    if (depth_ > kDeepest || !Add()) return false;
    SkipBlanks();
    return pos_ == s_.size();
  }
  [[nodiscard]] bool ReadsCells() const { return readsCells_; }

 private:
  void SkipBlanks() {
    while (pos_ < s_.size() && IsBlank(s_[pos_])) ++pos_;
  }
  char Peek() {
    SkipBlanks();
    return pos_ < s_.size() ? s_[pos_] : '\0';
  }
  void Emit(Op op, std::uint8_t count = 0) {
    Step step;
    step.op = op;
    step.count = count;
    out_.push_back(step);
  }

  bool Add() {
    if (!Multiply()) return false;
    for (char c = Peek(); c == '+' || c == '-'; c = Peek()) {
      ++pos_;
      if (!Multiply()) return false;
      Emit(c == '+' ? Op::Add : Op::Subtract);
    }
    return true;
  }

  bool Multiply() {
    if (!Prefix()) return false;
    for (char c = Peek(); c == '*' || c == '/'; c = Peek()) {
      ++pos_;
      if (!Prefix()) return false;
      Emit(c == '*' ? Op::Multiply : Op::Divide);
    }
    return true;
  }

  bool Prefix() {
    const char c = Peek();
    if (c != '+' && c != '-') return Primary();
    ++pos_;
    const char next = Peek();
    if (next == '+' || next == '-' || next == '!') return false;  // the evaluator's -8
    if (!Primary()) return false;
    Emit(c == '-' ? Op::Negate : Op::Plus);
    return true;
  }

  bool Primary() {
    const char c = Peek();
    if (c == '(') {
      ++pos_;
      ++depth_;
      if (depth_ > kDeepest || !Add() || Peek() != ')') return false;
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
    if (constants_.size() >= 0xFFFFFFFFu) return false;
    const auto index = static_cast<std::uint32_t>(constants_.size());
    constants_.push_back(formula::ReadNumber(token));
    Step step;
    step.op = Op::Number;
    step.a = static_cast<std::uint16_t>(index & 0xFFFF);
    step.b = static_cast<std::uint16_t>(index >> 16);
    out_.push_back(step);
    return true;
  }

  bool Call() {
    const std::size_t start = pos_;
    while (pos_ < s_.size() && s_[pos_] >= 'a' && s_[pos_] <= 'z') ++pos_;
    const std::string_view name = s_.substr(start, pos_ - start);
    if (pos_ >= s_.size() || s_[pos_] != '(') return false;
    int level = 0;
    std::size_t close = pos_;
    for (; close < s_.size(); ++close) {
      if (s_[close] == '(') ++level;
      else if (s_[close] == ')' && --level == 0) break;
    }
    if (close >= s_.size()) return false;
    const std::string_view args = s_.substr(pos_ + 1, close - pos_ - 1);
    pos_ = close + 1;
    if (name == "get") return Get(args);
    if (name == "sum") return Sum(args);
    if (name == "round") return Round(args);
    return false;
  }

  bool Get(std::string_view args) {
    Step step;
    step.op = Op::Get;
    if (!ReadCellRef(args, step.a, step.b)) return false;
    rows_.push_back({static_cast<std::uint32_t>(out_.size()), kRowB});
    out_.push_back(step);
    readsCells_ = true;
    return true;
  }

  bool Sum(std::string_view args) {
    Step step;
    step.op = Op::Sum;
    const std::size_t colon = args.find(':');
    if (colon == std::string_view::npos) {
      if (!ReadCellRef(args, step.a, step.b)) return false;
      step.c = step.a;
      step.d = step.b;
      rows_.push_back({static_cast<std::uint32_t>(out_.size()), kRowB | kRowD});
    } else if (!ReadCellRef(args.substr(0, colon), step.a, step.b) ||
               !ReadCellRef(args.substr(colon + 1), step.c, step.d)) {
      return false;
    } else {
      rows_.push_back({static_cast<std::uint32_t>(out_.size()), kRowB});
      rows_.push_back({static_cast<std::uint32_t>(out_.size()), kRowD});
    }
    out_.push_back(step);
    readsCells_ = true;
    return true;
  }

  // Each argument is evaluated on its own by the evaluator, as a whole text.
  bool Round(std::string_view args) {
    std::uint8_t count = 0;
    std::size_t from = 0;
    int level = 0;
    for (std::size_t i = 0; i <= args.size(); ++i) {
      const bool end = i == args.size();
      if (!end && args[i] == '(') ++level;
      else if (!end && args[i] == ')') --level;
      if (!end && (args[i] != ',' || level != 0)) continue;
      if (++count > 3) return false;
      Compiler argument(args.substr(from, i - from), out_, constants_, rows_, depth_ + 1);
      if (!argument.Expression()) return false;  // an empty argument too
      readsCells_ = readsCells_ || argument.ReadsCells();
      from = i + 1;
    }
    Emit(Op::Round, count);
    return true;
  }

  std::string_view s_;
  std::vector<Step>& out_;
  std::vector<RowUse>& rows_;
  std::vector<double>& constants_;
  int depth_;
  std::size_t pos_ = 0;
  bool readsCells_ = false;
};

// Capital letters and "#": the characters ShapeOf looks at.
constexpr auto kShapeMark = [] {
  std::array<bool, 256> set{};
  for (char c = 'A'; c <= 'Z'; ++c) set[static_cast<unsigned char>(c)] = true;
  set[static_cast<unsigned char>('#')] = true;
  return set;
}();

// The shape of a formula: its text with each run of digits that follows a capital letter
// (the row of a cell reference, "A7") written "#", and those rows from 0 in the order of
// the text. Two formulas of one shape differ only in those rows, and a formula compiles
// only when every capital letter in it starts a reference, so they compile alike: to the
// same program but for the rows of its references, taken in the order of the text.
// False, for no shape, when a row is not one a reference may hold (the full compile
// decides) or the text holds a "#" itself.
// `hash` receives the key's hash.
bool ShapeOf(std::string_view text, std::string& key, std::vector<std::uint16_t>& rows, std::uint64_t& hash) {
  constexpr std::uint64_t kPrime = 0x100000001b3ULL;
  std::uint64_t h = 0xcbf29ce484222325ULL;
  rows.clear();
  key.resize(text.size());  // the shape is never longer than the text
  char* out = key.data();
  const std::size_t size = text.size();
  std::size_t i = 0;
  while (i < size) {
    // The characters up to the next capital letter or "#" are copied as they are.
    std::size_t plain = i;
    while (plain < size && !kShapeMark[static_cast<unsigned char>(text[plain])]) ++plain;
    std::memcpy(out, text.data() + i, plain - i);
    out += plain - i;
    i = plain;
    if (i >= size) break;
    const char c = text[i++];
    if (c == '#') return false;
    *out++ = c;
    if (i >= size || !IsDigit(text[i])) continue;
    int row = 0;
    std::size_t digits = 0;
    for (; i < size && IsDigit(text[i]); ++i, ++digits)
      if (digits < 3) row = row * 10 + (text[i] - '0');
    if (digits > 3 || row < 1) return false;
    rows.push_back(static_cast<std::uint16_t>(row - 1));
    *out++ = '#';
  }
  key.resize(static_cast<std::size_t>(out - key.data()));
  // Eight bytes a step: a multiplication per byte would cost more than making the key.
  std::size_t k = 0;
  for (; k + 8 <= key.size(); k += 8) {
    std::uint64_t word;
    std::memcpy(&word, key.data() + k, 8);
    h = (h ^ word) * kPrime;
    h ^= h >> 29;
  }
  if (k < key.size()) {  // the last bytes as one word, with the length
    std::uint64_t word = static_cast<std::uint64_t>(key.size()) << 56;
    std::memcpy(&word, key.data() + k, key.size() - k);
    h = (h ^ word) * kPrime;
  }
  hash = h ^ (h >> 32);
  return true;
}

// Whether ShapeOf would make `key` of the text; `rows` then holds the rows it would give.
bool MatchShape(std::string_view text, std::string_view key, std::vector<std::uint16_t>& rows) {
  rows.clear();
  const std::size_t size = text.size();
  std::size_t i = 0;
  for (std::size_t j = 0; j < key.size(); ++j) {
    const char k = key[j];
    if (k == '#') {  // a row: the digits after the capital letter before it
      int row = 0;
      std::size_t digits = 0;
      for (; i < size && IsDigit(text[i]); ++i, ++digits)
        if (digits < 3) row = row * 10 + (text[i] - '0');
      if (digits == 0 || digits > 3 || row < 1) return false;
      rows.push_back(static_cast<std::uint16_t>(row - 1));
      continue;
    }
    if (i >= size || text[i] != k) return false;
    ++i;
    // Digits after a capital letter are a row in the key too.
    if (k >= 'A' && k <= 'Z' && i < size && IsDigit(text[i]) && (j + 1 >= key.size() || key[j + 1] != '#'))
      return false;
  }
  return i == size;
}

// The program's stack depth; false when it does not leave one number.
bool CheckStack(const Step* steps, std::size_t count) {
  int height = 0;
  for (std::size_t i = 0; i < count; ++i) {
    switch (steps[i].op) {
      case Op::Number:
      case Op::Get:
      case Op::Sum: ++height; break;
      case Op::Negate:
      case Op::Plus: break;
      case Op::Round: height -= steps[i].count - 1; break;
      default: --height; break;
    }
    if (height > kHighestStack || height < 1) return false;
  }
  return height == 1;
}

}  // namespace

CReportCalcPrograms::CReportCalcPrograms(bool enabled) : enabled_(enabled) {}

bool CReportCalcPrograms::ReportFunctionsAnswer() {
  formula::EvaluatorOptions options;
  formula::DefaultReport preset;
  preset.designation = "calc-probe";
  preset.cells.rows = 1;
  preset.cells.columns = 2;
  preset.cells.cells = std::make_shared<const std::vector<std::string>>(
      std::vector<std::string>{"\x02probe", "1234.5678901"});
  options.defaultReport = std::move(preset);
  formula::PreparedEvaluator made = formula::MakeEvaluator(options);
  std::string value;
  int type = 0;
  if (!made.evaluator->Evaluate(value, type, "get(A1)") || type != kTypeText || value != "\x02probe") return false;
  return made.evaluator->Evaluate(value, type, "sum(B1)") && type == kTypeNumber && value == "1234.567890";
}

void CReportCalcPrograms::CellWritten(std::size_t cell) {
  if (cell < numbers_.size()) numbers_[cell].known = 0;
}

bool CReportCalcPrograms::Compile(std::string_view formula, int column, int& label) {
  steps_.clear();
  constants_.clear();
  program_ = nullptr;
  if (formula.size() > kLongestFormula) return false;
  // A formula of a shape compiled before takes that program with its own rows: first the
  // shapes met last in its column, then any.
  if (column >= 0 && static_cast<std::size_t>(column) < recent_.size()) {
    for (const std::int32_t k : recent_[static_cast<std::size_t>(column)]) {
      if (k < 0) break;
      ShapeSlot& known = shapes_[static_cast<std::size_t>(k)];
      if (MatchShape(formula, known.key, shapeRows_) && known.shape.rows.size() == shapeRows_.size()) {
        TakeKept(known, label);
        MetInColumn(column, &known);
        return true;
      }
    }
  }
  const bool shaped = ShapeOf(formula, shapeKey_, shapeRows_, shapeHash_);
  ShapeSlot* slot = shaped ? &SlotOf(shapeKey_, shapeHash_) : nullptr;
  if (slot != nullptr && !slot->key.empty() && slot->shape.rows.size() == shapeRows_.size()) {
    TakeKept(*slot, label);
    MetInColumn(column, slot);
    return true;
  }
  // Statement processing changes nothing in a formula without comments, notes or texts.
  char last = 0;
  for (const char c : formula) {
    if (kRefused[static_cast<unsigned char>(c)] || (last == '/' && (c == '/' || c == '*'))) return false;
    last = c;
  }
  std::string_view text = formula;
  label = TakeLabel(text);
  rowUses_.clear();
  Compiler compiler(text, steps_, constants_, rowUses_, 0);
  if (!compiler.Expression() || !CheckStack(steps_.data(), steps_.size())) return false;
  readsCells_ = compiler.ReadsCells();
  if (slot != nullptr && slot->key.empty() && !shapeKey_.empty() && rowUses_.size() == shapeRows_.size() &&
      shapeCount_ < kMostShapes) {
    if (2 * (shapeCount_ + 1) > shapes_.size()) {
      GrowShapes();
      slot = &SlotOf(shapeKey_, shapeHash_);
    }
    slot->hash = shapeHash_;
    slot->key = shapeKey_;
    slot->shape = Shape{steps_, constants_, rowUses_, readsCells_, label};
    ++shapeCount_;
    MetInColumn(column, slot);
  }
  return true;
}

void CReportCalcPrograms::TakeKept(ShapeSlot& slot, int& label) {
  // The kept program takes this formula's rows and runs where it is.
  Shape& shape = slot.shape;
  for (std::size_t i = 0; i < shape.rows.size(); ++i) {
    Step& step = shape.steps[shape.rows[i].step];
    if (shape.rows[i].fields & kRowB) step.b = shapeRows_[i];
    if (shape.rows[i].fields & kRowD) step.d = shapeRows_[i];
  }
  readsCells_ = shape.readsCells;
  label = shape.label;
  program_ = &shape;
}

void CReportCalcPrograms::MetInColumn(int column, const ShapeSlot* slot) {
  if (column < 0 || column > 0xFFFF) return;
  const auto c = static_cast<std::size_t>(column);
  if (recent_.size() <= c) {
    std::array<std::int32_t, kRecentShapes> none;
    none.fill(-1);
    recent_.resize(c + 1, none);
  }
  auto& met = recent_[c];
  const auto k = static_cast<std::int32_t>(slot - shapes_.data());
  // Moved to the front; the others keep their order behind it.
  std::int32_t carried = k;
  for (std::int32_t& entry : met) {
    std::swap(entry, carried);
    if (carried == k) break;
  }
}

CReportCalcPrograms::ShapeSlot& CReportCalcPrograms::SlotOf(const std::string& key, std::uint64_t hash) {
  if (shapes_.empty()) shapes_.resize(kFirstShapeSlots);
  // Linear probing; the table is never more than half full, so a free slot ends the walk.
  const std::size_t mask = shapes_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    ShapeSlot& slot = shapes_[i];
    if (slot.key.empty() || (slot.hash == hash && slot.key == key)) return slot;
  }
}

void CReportCalcPrograms::GrowShapes() {
  recent_.clear();  // slot numbers change
  std::vector<ShapeSlot> old(shapes_.size() * 2);
  old.swap(shapes_);
  for (ShapeSlot& slot : old)
    if (!slot.key.empty()) SlotOf(slot.key, slot.hash) = std::move(slot);
}

CReportCalcPrograms::Outcome CReportCalcPrograms::Run(std::string_view formula, int column, int wantedLabel,
                                                      CCaculateChild& evaluator, double& number, int& label) {
  if (!enabled_) return Outcome::Interpret;
  int read = 0;
  if (!Compile(formula, column, read)) return Outcome::Interpret;
  label = read;
  if (label != wantedLabel) return Outcome::Skip;
  if (readsCells_) {
    const CFormulaFileContext& preset = evaluator.DefaultContext();
    if (!preset.InUse()) return Outcome::Interpret;
    // get() and sum() locate the default report as the current one first.
    if (!located_) {
      if (!evaluator.FindFileContext(preset.Designation())) return Outcome::Interpret;
      located_ = true;
    }
    // The cell numbers belong to the array they were read from.
    const void* array = preset.CellArray();
    if (array != cellArray_ || cellOwner_.expired() || columns_ != preset.Columns() || rows_ != preset.Rows())
      SyncCells(evaluator, array);
  }
  return Execute(evaluator, number) ? Outcome::Number : Outcome::Interpret;
}

void CReportCalcPrograms::SyncCells(const CCaculateChild& evaluator, const void* array) {
  const CFormulaFileContext& preset = evaluator.DefaultContext();
  cellArray_ = array;
  cellOwner_ = preset.Cells().cells;
  columns_ = preset.Columns();
  rows_ = preset.Rows();
  // A report file's context cuts and strips its texts: then they are read through it.
  std::string marked = "1\x01";
  preset.PlainCellText(marked);
  plainTexts_ = marked == "1\x01";
  numbers_.assign(static_cast<std::size_t>(std::max(0, columns_)) * static_cast<std::size_t>(std::max(0, rows_)),
                  CellNumber{});
}

void CReportCalcPrograms::ReadCell(const CCaculateChild& evaluator, int column, int row, std::uint8_t need,
                                   CellNumber& n) {
  const CFormulaFileContext& preset = evaluator.DefaultContext();
  std::string copy;
  const std::string* text = &preset.CellText(column, row);
  if (!plainTexts_) {
    copy = *text;
    preset.PlainCellText(copy);
    text = &copy;
  }
  // A number text in its plain form reads as the same number through get() and sum():
  // one reading gives both.
  if (formula::IsPlainNumberForm(*text)) {
    n.sum = n.get = formula::ReadNumber(*text);
    n.known = kSumKnown | kGetKnown;
    return;
  }
  if (need & kSumKnown) {
    n.sum = formula::ReadNumber(*text);
    n.known |= kSumKnown;
  }
  if (need & kGetKnown) {
    // As get() gives it: a number text in its plain form, else a text.
    if (!IsNumberText(*text, 0, -1)) {
      n.known |= kGetText;
    } else {
      n.get = formula::IsPlainNumberForm(*text) ? formula::ReadNumber(*text)
                                                 : formula::ReadNumber(FormatPlainNumber(formula::ReadNumber(*text), 0, 6));
      n.known &= static_cast<std::uint8_t>(~kGetText);
    }
    n.known |= kGetKnown;
  }
}

bool CReportCalcPrograms::Execute(CCaculateChild& evaluator, double& number) {
  double stack[kHighestStack + 1];
  int top = 0;
  bool grouped = false;
  int groupColumn = 0;
  int groupRow = 0;
  const std::vector<Step>& steps = program_ != nullptr ? program_->steps : steps_;
  const std::vector<double>& constants = program_ != nullptr ? program_->constants : constants_;
  const Step* step = steps.data();
  const Step* end = step + steps.size();
  for (; step != end; ++step) {
    switch (step->op) {
      case Op::Number: stack[top++] = constants[step->a + (static_cast<std::size_t>(step->b) << 16)]; break;
      case Op::Get: {
        if (step->a >= columns_ || step->b >= rows_) return false;  // the function's -200
        const CellNumber& n = Cell(evaluator, step->a, step->b, kGetKnown);
        if (n.known & kGetText) return false;
        stack[top++] = n.get;
        break;
      }
      case Op::Sum: {
        const int left = std::min<int>(step->a, step->c);
        const int right = std::min(columns_ - 1, std::max<int>(step->a, step->c));
        const int upper = std::min<int>(step->b, step->d);
        const int lower = std::min(rows_ - 1, std::max<int>(step->b, step->d));
        double total = 0;
        for (int row = upper; row <= lower; ++row)
          for (int column = left; column <= right; ++column) total += Cell(evaluator, column, row, kSumKnown).sum;
        if (upper <= lower && left <= right) {
          grouped = true;  // sum() leaves the evaluator's group cell on the last cell visited
          groupColumn = right;
          groupRow = lower;
        }
        stack[top++] = formula::Fixed6Value(total);
        break;
      }
      case Op::Negate: stack[top - 1] = formula::NumberValue(-stack[top - 1]); break;
      case Op::Plus: stack[top - 1] = formula::NumberValue(stack[top - 1]); break;
      case Op::Round: {
        top -= step->count;
        const double* args = stack + top;
        const int least = step->count >= 2 ? formula::TruncateToInt(args[1]) : 0;
        const int most = step->count >= 3 ? formula::TruncateToInt(args[2]) : least;
        stack[top++] = formula::DecimalsValue(args[0], least, most);
        break;
      }
      default: {
        const double y = stack[--top];
        const double x = stack[top - 1];
        double r = 0;
        switch (step->op) {
          case Op::Add: r = x + y; break;
          case Op::Subtract: r = x - y; break;
          case Op::Multiply: r = x * y; break;
          default:
            if (std::fabs(y) < kZeroTolerance) return false;  // the evaluator's -2
            r = x / y;
            break;
        }
        if (!std::isfinite(r)) return false;  // the evaluator's -3
        stack[top - 1] = formula::NumberValue(r);
        break;
      }
    }
  }
  number = top == 1 ? stack[0] : 0;
  if (grouped) evaluator.SetGroupCell(groupColumn, groupRow);
  return true;
}

}  // namespace qvbb
