#include "report/report_calc_programs.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "formula/caculate_child.h"
#include "formula/formula_numbers.h"
#include "formula/make_evaluator.h"
#include "foundation/format_codes.h"
#include "foundation/numbers.h"

namespace qvbb {

namespace {

using calc::Op;
using calc::Step;

constexpr std::size_t kMostShapes = 4096;     // programs kept by shape
constexpr std::size_t kFirstShapeSlots = 16;  // a power of two, doubled as shapes come

constexpr std::int64_t kNotMillionths = INT64_MIN;
// Numbers below 1e9 in size: where the quick roundings hold.
constexpr std::int64_t kMostMillionths = 999'999'999'999'999;

constexpr std::uint8_t kSumKnown = 1;
constexpr std::uint8_t kGetKnown = 2;
constexpr std::uint8_t kGetText = 4;  // get() gives a text: the program hands the cell back

std::uint32_t Target(const Step& step) { return step.a + (static_cast<std::uint32_t>(step.b) << 16); }

// A report file's context cuts and strips its texts: then they are read through it.
bool KeepsPlainTexts(const CFormulaFileContext& context) {
  std::string marked = "1\x01";
  context.PlainCellText(marked);
  return marked == "1\x01";
}

std::size_t CellCount(int columns, int rows) {
  return static_cast<std::size_t>(std::max(0, columns)) * static_cast<std::size_t>(std::max(0, rows));
}

}  // namespace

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

void CReportCalcPrograms::BeginRun(bool enabled, std::size_t cells) {
  enabled_ = enabled;
  // The cells beyond the report go; the others are made as their formulas come.
  if (cells_.size() > cells) {
    for (std::size_t i = cells; i < cells_.size(); ++i) deadSteps_ += cells_[i].stepCount;
    cells_.resize(cells);
  }
  Compact();
  // Room for a first compile of a large report at once (a program has a few steps).
  if (steps_.empty()) {
    const std::size_t room = std::min<std::size_t>(cells, 1 << 16);
    steps_.reserve(room * 8);
    constants_.reserve(room * 2);
    constantMillionths_.reserve(room * 2);
  }
  numbers_.clear();
  cellArray_ = nullptr;
  cellOwner_.reset();
  columns_ = rows_ = 0;
  located_ = false;
  others_.clear();
}

void CReportCalcPrograms::CellWritten(std::size_t cell) {
  if (cell < numbers_.size()) numbers_[cell].known = 0;
}

void CReportCalcPrograms::NumberWritten(std::size_t cell, std::string_view text) {
  if (cell >= numbers_.size()) return;
  // The text as the cell gives it (a printed number has neither parts nor codes): in its
  // plain form both numbers are known now, any other is read when a formula asks.
  CellNumber& n = numbers_[cell];
  if (formula::ReadPlainNumberForm(text, n.sum, n.millionths)) {
    n.get = n.sum;
    n.exact = true;
    n.known = kSumKnown | kGetKnown;
  } else {
    n.exact = false;
    n.known = 0;
  }
}

CReportCalcPrograms::Outcome CReportCalcPrograms::Run(std::size_t cell, std::string_view formula, int column,
                                                      int wantedLabel, CCaculateChild& evaluator, double& number,
                                                      int& label) {
  if (!enabled_) return Outcome::Interpret;
  if (cell >= cells_.size()) cells_.resize(cell + 1);
  CellProgram& p = cells_[cell];
  if (p.kept == Kept::None || p.length != formula.size() ||
      std::memcmp(texts_.data() + p.text, formula.data(), formula.size()) != 0)
    CompileCell(p, formula, column);
  if (p.kept != Kept::Program) return Outcome::Interpret;
  label = p.label;
  if (label != wantedLabel) return Outcome::Skip;
  if (p.readsCells) {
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
  return Execute(steps_.data() + p.firstStep, p.stepCount, evaluator, number) ? Outcome::Number
                                                                               : Outcome::Interpret;
}

void CReportCalcPrograms::CompileCell(CellProgram& cell, std::string_view formula, int column) {
  if (cell.kept != Kept::None) deadSteps_ += cell.stepCount + 1;  // the text counts as a step
  cell.kept = Kept::Refused;
  cell.stepCount = 0;
  cell.text = texts_.size();
  cell.length = static_cast<std::uint32_t>(std::min<std::size_t>(formula.size(), UINT32_MAX));
  texts_.append(formula.substr(0, cell.length));
  if (formula.size() > calc::kLongestFormula) return;
  ++compilations_;
  // A formula of a shape compiled before takes that program with its own rows: first the
  // shapes met last in its column, then any.
  if (column >= 0 && static_cast<std::size_t>(column) < recent_.size()) {
    for (const std::int32_t k : recent_[static_cast<std::size_t>(column)]) {
      if (k < 0) break;
      ShapeSlot& known = shapes_[static_cast<std::size_t>(k)];
      if (calc::MatchShape(formula, known.key, shapeRows_) && known.program.rows.size() == shapeRows_.size()) {
        Keep(cell, known.program, &shapeRows_);
        MetInColumn(column, &known);
        return;
      }
    }
  }
  const bool shaped = calc::ShapeOf(formula, shapeKey_, shapeRows_, shapeHash_);
  ShapeSlot* slot = shaped ? &SlotOf(shapeKey_, shapeHash_) : nullptr;
  if (slot != nullptr && !slot->key.empty() && slot->program.rows.size() == shapeRows_.size()) {
    Keep(cell, slot->program, &shapeRows_);
    MetInColumn(column, slot);
    return;
  }
  if (!calc::CompileFormula(formula, compiled_, designations_)) return;
  Keep(cell, compiled_, nullptr);
  if (slot != nullptr && slot->key.empty() && !shapeKey_.empty() && compiled_.rows.size() == shapeRows_.size() &&
      shapeCount_ < kMostShapes) {
    if (2 * (shapeCount_ + 1) > shapes_.size()) {
      GrowShapes();
      slot = &SlotOf(shapeKey_, shapeHash_);
    }
    slot->hash = shapeHash_;
    slot->key = shapeKey_;
    slot->program = compiled_;
    ++shapeCount_;
    MetInColumn(column, slot);
  }
}

void CReportCalcPrograms::Keep(CellProgram& cell, const calc::Program& program,
                               const std::vector<std::uint16_t>* rows) {
  const std::size_t base = constants_.size();
  if (base + program.constants.size() > UINT32_MAX) return;  // stays refused
  cell.firstStep = steps_.size();
  cell.stepCount = static_cast<std::uint32_t>(program.steps.size());
  cell.label = static_cast<std::int8_t>(program.label);
  cell.readsCells = program.readsCells;
  cell.kept = Kept::Program;
  KeepConstants(program.constants, constants_, constantMillionths_);
  for (Step step : program.steps) {
    if (step.op == Op::Number) {
      const std::size_t index = base + Target(step);
      step.a = static_cast<std::uint16_t>(index & 0xFFFF);
      step.b = static_cast<std::uint16_t>(index >> 16);
    }
    steps_.push_back(step);
  }
  if (rows == nullptr) return;
  // The kept program takes this formula's rows.
  for (std::size_t i = 0; i < program.rows.size(); ++i) {
    Step& step = steps_[cell.firstStep + program.rows[i].step];
    if (program.rows[i].fields & calc::kRowB) step.b = (*rows)[i];
    if (program.rows[i].fields & calc::kRowD) step.d = (*rows)[i];
  }
}

void CReportCalcPrograms::KeepConstants(const std::vector<double>& from, std::vector<double>& constants,
                                        std::vector<std::int64_t>& millionths) {
  for (const double c : from) {
    constants.push_back(c);
    // A constant is a whole number of millionths when dividing that number by 1e6 gives
    // its very bits back.
    std::int64_t scaled = 0;
    const bool whole = ScaledRoundingQuick(c, 6, false, scaled) && std::llabs(scaled) <= kMostMillionths &&
                       std::bit_cast<std::uint64_t>(static_cast<double>(scaled) / 1e6) == std::bit_cast<std::uint64_t>(c);
    millionths.push_back(whole ? scaled : kNotMillionths);
  }
}

void CReportCalcPrograms::Compact() {
  if (deadSteps_ < 65536 || 2 * deadSteps_ < steps_.size()) return;
  std::string texts;
  std::vector<Step> steps;
  std::vector<double> constants;
  std::vector<std::int64_t> millionths;
  for (CellProgram& cell : cells_) {
    if (cell.kept == Kept::None) continue;
    const std::uint64_t text = texts.size();
    texts.append(texts_, cell.text, cell.length);
    cell.text = text;
    if (cell.kept != Kept::Program) continue;
    const std::uint64_t first = steps.size();
    for (std::size_t i = 0; i < cell.stepCount; ++i) {
      Step step = steps_[cell.firstStep + i];
      if (step.op == Op::Number) {
        const std::size_t index = constants.size();
        constants.push_back(constants_[Target(step)]);
        millionths.push_back(constantMillionths_[Target(step)]);
        step.a = static_cast<std::uint16_t>(index & 0xFFFF);
        step.b = static_cast<std::uint16_t>(index >> 16);
      }
      steps.push_back(step);
    }
    cell.firstStep = first;
  }
  texts_.swap(texts);
  steps_.swap(steps);
  constants_.swap(constants);
  constantMillionths_.swap(millionths);
  deadSteps_ = 0;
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

void CReportCalcPrograms::SyncCells(const CCaculateChild& evaluator, const void* array) {
  const CFormulaFileContext& preset = evaluator.DefaultContext();
  cellArray_ = array;
  cellOwner_ = preset.Cells().cells;
  columns_ = preset.Columns();
  rows_ = preset.Rows();
  plainTexts_ = KeepsPlainTexts(preset);
  numbers_.assign(CellCount(columns_, rows_), CellNumber{});
}

const CReportCalcPrograms::CellNumber& CReportCalcPrograms::Cell(const CCaculateChild& evaluator, int column,
                                                                 int row, std::uint8_t need) {
  CellNumber& n =
      numbers_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(column)];
  if ((n.known & need) != need) ReadCell(evaluator.DefaultContext(), plainTexts_, column, row, need, n);
  return n;
}

void CReportCalcPrograms::ReadCell(const CFormulaFileContext& context, bool plainTexts, int column, int row,
                                   std::uint8_t need, CellNumber& n) {
  std::string copy;
  const std::string* text = &context.CellText(column, row);
  // A report file's text is cut at its first 0x01 and loses its format codes: a text with
  // neither is its own plain text.
  if (!plainTexts && (text->find('\x01') != std::string::npos || text->find(fontcode::kEsc) != std::string::npos)) {
    copy = *text;
    context.PlainCellText(copy);
    text = &copy;
  }
  // A number text in its plain form reads as the same number through get() and sum():
  // one reading gives both.
  if (formula::ReadPlainNumberForm(*text, n.sum, n.millionths)) {
    n.get = n.sum;
    n.exact = true;
    n.known = kSumKnown | kGetKnown;
    return;
  }
  n.exact = false;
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

const CReportCalcPrograms::CellNumber* CReportCalcPrograms::OtherCell(CCaculateChild& evaluator, const Step& step,
                                                                      std::uint8_t need) {
  if (others_.size() < designations_.size()) others_.resize(designations_.size());
  Other& other = others_[step.c];
  if (other.state == Other::State::Unknown) {
    // Located as get() locates it, once in the run: the default report itself, or another
    // one read now (a report file does not change while the calculation runs).
    const std::string& name = designations_[step.c];
    if (name == evaluator.DefaultContext().Designation()) {
      other.state = Other::State::Default;
    } else {
      located_ = false;
      if (!evaluator.FindFileContext(name)) {
        other.state = Other::State::Failed;
      } else {
        other.state = Other::State::Read;
        other.context = evaluator.CurrentContext();
        other.plainTexts = KeepsPlainTexts(other.context);
        other.numbers.assign(CellCount(other.context.Columns(), other.context.Rows()), CellNumber{});
      }
    }
  }
  switch (other.state) {
    case Other::State::Default:
      if (step.a >= columns_ || step.b >= rows_) return nullptr;  // the function's -200
      return &Cell(evaluator, step.a, step.b, need);
    case Other::State::Read: {
      if (step.a >= other.context.Columns() || step.b >= other.context.Rows()) return nullptr;
      CellNumber& n = other.numbers[static_cast<std::size_t>(step.b) * static_cast<std::size_t>(other.context.Columns()) +
                                    step.a];
      if ((n.known & need) != need) ReadCell(other.context, other.plainTexts, step.a, step.b, need, n);
      return &n;
    }
    default: return nullptr;
  }
}

// Each number on the stack is the double the evaluator's text for it reads back as, and,
// where it is one, that double as a whole number of millionths k (the double is then k /
// 1e6 as the division rounds it, and |k| is at most kMostMillionths). Between such numbers
// + and - are exact in millionths: the evaluator's text of x + y reads back as
// (kx + ky) / 1e6 (x and y each lie within 0.06 millionths of kx and ky, their sum within
// 0.06 more, far from a half), and round() to d decimals is the whole number of
// 10^-d nearest to k when k does not lie on a half of it (the value lies within 0.13 of a
// step of its last millionth from k, and away from a half by a whole one); on a half, where
// the double's own side of it decides, the double is rounded as always. The double of such
// a sum is made only when an operation needs it, which spares a rounding and a division
// per + and -.
bool CReportCalcPrograms::Execute(const Step* steps, std::size_t count, CCaculateChild& evaluator, double& number) {
  constexpr std::uint8_t kValue = 1;       // value[] holds the number
  constexpr std::uint8_t kMillionths = 2;  // millionths[] holds it
  double value[calc::kHighestStack + 1];
  std::int64_t millionths[calc::kHighestStack + 1];
  std::uint8_t has[calc::kHighestStack + 1];
  int top = 0;
  bool grouped = false;
  int groupColumn = 0;
  int groupRow = 0;
  const auto at = [&](int i) {
    if (!(has[i] & kValue)) {
      value[i] = static_cast<double>(millionths[i]) / 1e6;
      has[i] |= kValue;
    }
    return value[i];
  };
  const auto exact = [&](int i) { return (has[i] & kMillionths) != 0; };
  // Slot i takes NumberValue(r), with its millionths where the rounding gave them.
  const auto setRounded = [&](int i, double r) {
    std::int64_t scaled = 0;
    if (ScaledRoundingQuick(r, 6, true, scaled)) {
      value[i] = scaled == 0 ? 0.0 : static_cast<double>(scaled) / 1e6;
      millionths[i] = scaled;
      has[i] = std::llabs(scaled) <= kMostMillionths ? kValue | kMillionths : kValue;
    } else {
      value[i] = formula::NumberValueGeneral(r);
      has[i] = kValue;
    }
  };
  // Slot i takes Fixed6Value(r), likewise (a "-0.000000" keeps its sign and no millionths).
  const auto setFixed6 = [&](int i, double r) {
    std::int64_t scaled = 0;
    if (ScaledRoundingQuick(r, 6, false, scaled)) {
      value[i] = scaled == 0 ? (std::signbit(r) ? -0.0 : 0.0) : static_cast<double>(scaled) / 1e6;
      millionths[i] = scaled;
      const bool negativeZero = scaled == 0 && std::signbit(value[i]);
      has[i] = std::llabs(scaled) <= kMostMillionths && !negativeZero ? kValue | kMillionths : kValue;
    } else {
      value[i] = formula::Fixed6ValueGeneral(r);
      has[i] = kValue;
    }
  };
  const auto push = [&](double v, bool isExact, std::int64_t k) {
    value[top] = v;
    millionths[top] = k;
    has[top] = isExact ? kValue | kMillionths : kValue;
    ++top;
  };
  for (std::size_t i = 0; i < count; ++i) {
    const Step& step = steps[i];
    switch (step.op) {
      case Op::Number: {
        const std::uint32_t c = Target(step);
        push(constants_[c], constantMillionths_[c] != kNotMillionths, constantMillionths_[c]);
        break;
      }
      case Op::Get: {
        if (step.a >= columns_ || step.b >= rows_) return false;  // the function's -200
        const CellNumber& n = Cell(evaluator, step.a, step.b, kGetKnown);
        if (n.known & kGetText) return false;
        push(n.get, n.exact, n.millionths);
        break;
      }
      case Op::GetOther: {
        const CellNumber* n = OtherCell(evaluator, step, kGetKnown);
        if (n == nullptr || (n->known & kGetText)) return false;
        push(n->get, n->exact, n->millionths);
        break;
      }
      case Op::Sum: {
        const int left = std::min<int>(step.a, step.c);
        const int right = std::min(columns_ - 1, std::max<int>(step.a, step.c));
        const int upper = std::min<int>(step.b, step.d);
        const int lower = std::min(rows_ - 1, std::max<int>(step.b, step.d));
        double total = 0;
        for (int row = upper; row <= lower; ++row)
          for (int column = left; column <= right; ++column) total += Cell(evaluator, column, row, kSumKnown).sum;
        // sum() leaves the group cell of the evaluator that runs it on the last cell
        // visited; inside a function's argument that is an evaluator of its own.
        if (step.count != 0 && upper <= lower && left <= right) {
          grouped = true;
          groupColumn = right;
          groupRow = lower;
        }
        setFixed6(top++, total);
        break;
      }
      case Op::Negate: {
        const int t = top - 1;
        if (exact(t)) {  // -x reads back as -k millionths (0 as +0)
          millionths[t] = -millionths[t];
          has[t] = kMillionths;
        } else {
          setRounded(t, -value[t]);
        }
        break;
      }
      case Op::Plus:
        if (!exact(top - 1)) setRounded(top - 1, value[top - 1]);  // k millionths read back as themselves
        break;
      case Op::Not: {
        const int t = top - 1;
        const bool zero = exact(t) ? millionths[t] == 0 : std::fabs(value[t]) <= kZeroTolerance;
        value[t] = zero ? 1 : 0;
        millionths[t] = zero ? 1'000'000 : 0;
        has[t] = kValue | kMillionths;
        break;
      }
      case Op::Abs: {
        const int t = top - 1;
        if (exact(t)) {  // |x| to six decimals is |k| millionths
          millionths[t] = std::llabs(millionths[t]);
          has[t] = kMillionths;
        } else {
          setFixed6(t, std::fabs(value[t]));
        }
        break;
      }
      case Op::Round: {
        top -= step.count;
        const int least = step.count >= 2 ? formula::TruncateToInt(at(top + 1)) : 0;
        const int most = step.count >= 3 ? formula::TruncateToInt(at(top + 2)) : least;
        // DecimalsValue's limits.
        const int low = std::clamp(least, 0, 30);
        const int high = std::max(std::min(most, 30), low);
        if (exact(top) && high <= 6) {
          static constexpr std::int64_t kSteps[] = {1'000'000, 100'000, 10'000, 1'000, 100, 10, 1};
          const std::int64_t unit = kSteps[high];
          const std::int64_t k = millionths[top];
          const std::uint64_t magnitude = static_cast<std::uint64_t>(std::llabs(k));
          const std::uint64_t whole = magnitude / static_cast<std::uint64_t>(unit);
          const std::uint64_t rest = 2 * (magnitude % static_cast<std::uint64_t>(unit));
          if (rest != static_cast<std::uint64_t>(unit)) {  // not on a half
            const auto n = static_cast<std::int64_t>(whole + (rest > static_cast<std::uint64_t>(unit) ? 1 : 0));
            const std::int64_t rounded = (k < 0 ? -n : n) * unit;
            if (std::llabs(rounded) <= kMostMillionths) {
              millionths[top] = rounded;
              has[top] = kMillionths;
              ++top;
              break;
            }
          }
        }
        const double r = formula::DecimalsValue(at(top), least, most);
        push(r, false, 0);
        break;
      }
      case Op::JumpIfZero: {
        --top;
        const bool zero = exact(top) ? millionths[top] == 0 : !(std::fabs(value[top]) > kZeroTolerance);
        if (zero) i = Target(step) - 1;
        break;
      }
      case Op::Jump: i = Target(step) - 1; break;
      default: {
        const int yi = --top;
        const int xi = top - 1;
        if ((step.op == Op::Add || step.op == Op::Subtract) && exact(xi) && exact(yi)) {
          const std::int64_t k =
              step.op == Op::Add ? millionths[xi] + millionths[yi] : millionths[xi] - millionths[yi];
          if (std::llabs(k) <= kMostMillionths) {
            millionths[xi] = k;
            has[xi] = kMillionths;
            break;
          }
        }
        const double y = at(yi);
        const double x = at(xi);
        const double d = x - y;
        double r = 0;
        switch (step.op) {
          case Op::Add: r = x + y; break;
          case Op::Subtract: r = d; break;
          case Op::Multiply: r = x * y; break;
          case Op::Divide:
            if (std::fabs(y) < kZeroTolerance) return false;  // the evaluator's -2
            r = x / y;
            break;
          case Op::Equal: r = std::fabs(d) < kZeroTolerance ? 1 : 0; break;
          case Op::NotEqual: r = std::fabs(d) > kZeroTolerance ? 1 : 0; break;
          case Op::Greater: r = d > kZeroTolerance ? 1 : 0; break;
          case Op::Less: r = d < -kZeroTolerance ? 1 : 0; break;
          case Op::GreaterEqual: r = d >= 0 ? 1 : 0; break;
          case Op::LessEqual: r = d <= 0 ? 1 : 0; break;
          case Op::And: r = (std::fabs(x) > kZeroTolerance && std::fabs(y) > kZeroTolerance) ? 1 : 0; break;
          default: r = (std::fabs(x) > kZeroTolerance || std::fabs(y) > kZeroTolerance) ? 1 : 0; break;
        }
        if (!std::isfinite(r)) return false;  // the evaluator's -3
        setRounded(xi, r);
        break;
      }
    }
  }
  number = top == 1 ? at(0) : 0;
  if (grouped) evaluator.SetGroupCell(groupColumn, groupRow);
  return true;
}

}  // namespace qvbb
