#include "report/report_calc_quick_run.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>

#include "formula/caculate_child.h"
#include "formula/formula_numbers.h"
#include "foundation/format_codes.h"
#include "foundation/numbers.h"
#include "foundation/quick_rounding.h"

namespace qvbb {

namespace {

using calc::Op;
using calc::Step;

constexpr std::int64_t kNotMillionths = CReportCalcPrograms::kNotMillionths;
// Numbers below 1e9 in size: where the quick roundings hold.
constexpr std::int64_t kMostMillionths = 999'999'999'999'999;

std::uint32_t Target(const Step& step) { return step.a + (static_cast<std::uint32_t>(step.b) << 16); }

// Another report of at most this many cells is read whole when it is located.
constexpr std::size_t kReadAtOnce = 1'000'000;

// A report file's context cuts and strips its texts: then they are read through it.
bool KeepsPlainTexts(const CFormulaFileContext& context) {
  std::string marked = "1\x01";
  context.PlainCellText(marked);
  return marked == "1\x01";
}

std::size_t CellCount(int columns, int rows) {
  return static_cast<std::size_t>(std::max(0, columns)) * static_cast<std::size_t>(std::max(0, rows));
}

// The cell's text as the report functions read it: a report file's text is cut at its
// first 0x01 and loses its format codes (`copy` holds it then).
const std::string& PlainText(const CFormulaFileContext& context, bool plainTexts, int column, int row,
                             std::string& copy) {
  const std::string& text = context.CellText(column, row);
  if (plainTexts) return text;
  // A text with neither is its own plain text (one pass: the texts are short).
  bool plain = true;
  for (const char c : text) plain &= c != '\x01' && c != fontcode::kEsc;
  if (plain) return text;
  copy = text;
  context.PlainCellText(copy);
  return copy;
}

// A number text in its plain form, or one with zeros after its last decimal (as "12.30",
// "100.00" or "7." that numbers printed with a least number of decimals are): the number
// get() and sum() both give, and its whole number of millionths. Such a text reads as the
// same rational as its plain form without those zeros (ReadNumber rounds correctly), and
// get() prints it back in that plain form.
bool ReadPrintedNumber(std::string_view text, double& value, std::int64_t& millionths) {
  if (formula::ReadPlainNumberForm(text, value, millionths)) return true;
  if (text.find('.') == std::string_view::npos) return false;
  std::string_view plain = text;
  while (!plain.empty() && plain.back() == '0') plain.remove_suffix(1);
  if (!plain.empty() && plain.back() == '.') plain.remove_suffix(1);
  return plain.size() < text.size() && formula::ReadPlainNumberForm(plain, value, millionths);
}

// The number get() gives for a number text that is not in its plain form.
double GetOfNumberText(const std::string& text) {
  return formula::IsPlainNumberForm(text) ? formula::ReadNumber(text)
                                          : formula::ReadNumber(FormatPlainNumber(formula::ReadNumber(text), 0, 6));
}

// Reads the cell's numbers as get() and sum() read its text.
void ReadCell(const CFormulaFileContext& context, bool plainTexts, int column, int row, CalcCellNumber& n) {
  std::string copy;
  const std::string& text = PlainText(context, plainTexts, column, row, copy);
  // A number text in its plain form (or with zeros after its last decimal) reads as the
  // same number through get() and sum(): one reading gives both.
  if (ReadPrintedNumber(text, n.value, n.state)) return;
  n.value = formula::ReadNumber(text);  // as sum() adds it
  // get() gives a number text as printed with six decimals (worked out when a get() asks),
  // any other as a text.
  n.state = IsNumberText(text, 0, -1) ? kCalcNumber : kCalcText;
}

// get() of a cell read kCalcNumber or kCalcApart: its text read again (such texts are
// few: numbers with trailing zeros, blanks or codes).
double NumberTextGet(const CFormulaFileContext& context, bool plainTexts, int column, int row) {
  std::string copy;
  return GetOfNumberText(PlainText(context, plainTexts, column, row, copy));
}

}  // namespace

CReportCalcQuickRun::CReportCalcQuickRun(std::shared_ptr<CReportCalcPrograms> programs, bool enabled,
                                         std::size_t cells, std::size_t textBytes)
    : programs_(std::move(programs)), enabled_(enabled) {
  if (!enabled_) return;
  programs_->FitCells(cells, textBytes);
  numbers_ = programs_->TakeNumbers();
}

CReportCalcQuickRun::~CReportCalcQuickRun() { programs_->GiveBackNumbers(std::move(numbers_)); }

void CReportCalcQuickRun::CellWritten(std::size_t cell) {
  if (cell < numbers_.size()) numbers_[cell].state = kCalcUnread;
}

void CReportCalcQuickRun::NumberWritten(std::size_t cell, std::string_view text) {
  if (cell >= numbers_.size()) return;
  // The text as the cell gives it (a printed number has neither parts nor codes): in its
  // plain form or with zeros after its last decimal both numbers are known now, any other
  // is read when a formula asks.
  CalcCellNumber& n = numbers_[cell];
  if (!ReadPrintedNumber(text, n.value, n.state)) n.state = kCalcUnread;
}

CReportCalcQuickRun::Outcome CReportCalcQuickRun::Run(std::size_t cell, std::string_view formula, int wantedLabel,
                                                      CCaculateChild& evaluator, double& number, int& label) {
  if (!enabled_) return Outcome::Interpret;
  stopped_ = false;
  CReportCalcPrograms::View program;
  if (!programs_->ProgramOf(cell, formula, program)) return Outcome::Interpret;
  label = program.label;
  if (label != wantedLabel) return Outcome::Skip;
  if (program.readsCells) {
    const CFormulaFileContext& preset = evaluator.DefaultContext();
    if (!preset.InUse()) return Outcome::Interpret;
    // The cell numbers belong to the array they were read from.
    const void* array = preset.CellArray();
    if (array != cellArray_ || cellOwner_.expired() || columns_ != preset.Columns() || rows_ != preset.Rows())
      SyncCells(evaluator, array);
  }
  if (Execute(program, evaluator, number)) return Outcome::Number;
  return stopped_ ? Outcome::Stopped : Outcome::Interpret;
}

void CReportCalcQuickRun::SyncCells(const CCaculateChild& evaluator, const void* array) {
  const CFormulaFileContext& preset = evaluator.DefaultContext();
  cellArray_ = array;
  cellOwner_ = preset.Cells().cells;
  columns_ = preset.Columns();
  rows_ = preset.Rows();
  plainTexts_ = KeepsPlainTexts(preset);
  numbers_.assign(CellCount(columns_, rows_), CalcCellNumber{});
}

CalcCellNumber& CReportCalcQuickRun::Cell(const CCaculateChild& evaluator, int column, int row) {
  CalcCellNumber& n =
      numbers_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(column)];
  if (n.state == kCalcUnread) ReadCell(evaluator.DefaultContext(), plainTexts_, column, row, n);
  return n;
}

bool CReportCalcQuickRun::LocateDefault(CCaculateChild& evaluator) {
  if (located_) return true;
  located_ = evaluator.FindFileContext(evaluator.DefaultContext().Designation());
  return located_;
}

bool CReportCalcQuickRun::OtherGet(CCaculateChild& evaluator, std::uint16_t designation, calc::CellRef cell,
                                   bool topLevel, double& value, std::int64_t& millionths) {
  const std::vector<std::string>& designations = programs_->Designations();
  if (others_.size() < designations.size()) others_.resize(designations.size());
  // What a designation names depends on the default report's (a relative one is completed
  // against it): located under another one, the reports are located afresh.
  if (evaluator.DefaultContext().Designation() != othersUnder_) {
    for (Other& located : others_) located.state = Other::State::Unknown;
    othersUnder_ = evaluator.DefaultContext().Designation();
  }
  Other& other = others_[designation];
  const std::string& name = designations[designation];
  if (other.state == Other::State::Unknown) {
    // Located as get() locates it, once in the run: the default report itself, or another
    // one (a report file does not change while the calculation runs), whose numbers are
    // those of the calculation before when it is the same. A get at the formula's top
    // level locates it in the evaluator, as the evaluator's own get() would; one inside
    // a function's argument runs in an evaluator of its own there, whose locating leaves
    // the evaluator's reports as they were.
    if (name == evaluator.DefaultContext().Designation()) {
      other.state = Other::State::Default;
    } else {
      bool found = false;
      if (topLevel) {
        located_ = false;
        found = evaluator.FindFileContext(name);
        if (found) other.context = evaluator.CurrentContext();
      } else {
        found = evaluator.FindFileContextApart(name, other.context);
      }
      if (!found) {
        // A read the person stopped is tried again when the run goes on.
        if (evaluator.Stopped()) {
          stopped_ = true;
          return false;
        }
        other.state = Other::State::Failed;
      } else {
        other.state = Other::State::Read;
        other.numbers = programs_->OtherNumbers(designation, other.context);
        CalcOtherNumbers& kept = *other.numbers;
        // Read at once, in the order the texts lie (read as the gets come, each a jump
        // to a text of its own, they cost more), unless the report is far larger.
        if (!kept.read && kept.numbers.size() <= kReadAtOnce) {
          for (int row = 0; row < kept.rows; ++row)
            for (int column = 0; column < kept.columns; ++column)
              ReadCell(other.context, kept.plainTexts, column, row,
                       kept.numbers[static_cast<std::size_t>(row) * static_cast<std::size_t>(kept.columns) +
                                    static_cast<std::size_t>(column)]);
          kept.read = true;
        }
      }
    }
  } else if (topLevel) {
    // Located before: at the top level the evaluator's current report becomes it again,
    // by what was located (its designation is not parsed nor looked up again).
    if (other.state == Other::State::Read &&
        (located_ || evaluator.CurrentContext().CellArray() != other.context.CellArray() ||
         !evaluator.CurrentContext().InUse())) {
      located_ = false;
      evaluator.LocateAgain(name, other.context);
    }
  }
  if (topLevel && other.state == Other::State::Default && !LocateDefault(evaluator)) {
    stopped_ = evaluator.Stopped();
    return false;
  }
  switch (other.state) {
    case Other::State::Default:
      if (cell.column >= columns_ || cell.row >= rows_) return false;  // the function's -200
      return GetOf(Cell(evaluator, cell.column, cell.row), evaluator.DefaultContext(), plainTexts_, cell, value,
                   millionths);
    case Other::State::Read: {
      CalcOtherNumbers& kept = *other.numbers;
      if (cell.column >= kept.columns || cell.row >= kept.rows) return false;
      CalcCellNumber& n =
          kept.numbers[static_cast<std::size_t>(cell.row) * static_cast<std::size_t>(kept.columns) + cell.column];
      if (n.state == kCalcUnread) ReadCell(other.context, kept.plainTexts, cell.column, cell.row, n);
      return GetOf(n, other.context, kept.plainTexts, cell, value, millionths);
    }
    default: return false;
  }
}

bool CReportCalcQuickRun::GetOf(CalcCellNumber& n, const CFormulaFileContext& context, bool plainTexts,
                                calc::CellRef cell, double& value, std::int64_t& millionths) {
  if (n.state == kCalcNumber) {  // the first get(): the same number as sum() adds, or another
    const double get = NumberTextGet(context, plainTexts, cell.column, cell.row);
    n.state = std::bit_cast<std::uint64_t>(get) == std::bit_cast<std::uint64_t>(n.value) ? kCalcSame : kCalcApart;
  }
  millionths = n.state;
  if (n.state >= kCalcLeastMillionths || n.state == kCalcSame) {
    value = n.value;
    return true;
  }
  if (n.state != kCalcApart) return false;  // a text: the program hands the cell back
  value = NumberTextGet(context, plainTexts, cell.column, cell.row);
  return true;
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
bool CReportCalcQuickRun::Execute(const CReportCalcPrograms::View& program, CCaculateChild& evaluator,
                                  double& number) {
  const Step* const steps = program.steps;
  const std::size_t count = program.count;
  const calc::CellRef* const refs = program.refs;
  const double* const constants = programs_->Constants();
  const std::int64_t* const constantMillionths = programs_->ConstantMillionths();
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
        push(constants[c], constantMillionths[c] != kNotMillionths, constantMillionths[c]);
        break;
      }
      case Op::Get: {
        // At the top level get() locates the default report in the evaluator.
        if (step.count != 0 && !LocateDefault(evaluator)) return false;
        const calc::CellRef cell = refs[step.a];
        if (cell.column >= columns_ || cell.row >= rows_) return false;  // the function's -200
        CalcCellNumber& n = Cell(evaluator, cell.column, cell.row);
        if (n.state >= kCalcLeastMillionths) {
          push(n.value, true, n.state);
        } else {
          double v = 0;
          std::int64_t k = 0;
          if (!GetOf(n, evaluator.DefaultContext(), plainTexts_, cell, v, k)) return false;
          push(v, false, 0);
        }
        break;
      }
      case Op::GetOther: {
        double v = 0;
        std::int64_t k = 0;
        if (!OtherGet(evaluator, step.c, refs[step.a], step.count != 0, v, k)) return false;
        push(v, k >= kCalcLeastMillionths, k);
        break;
      }
      case Op::Sum: {
        // So does sum() at the top level.
        if (step.count != 0 && !LocateDefault(evaluator)) return false;
        const calc::CellRef from = refs[step.a];
        const calc::CellRef to = refs[step.c];
        const int left = std::min<int>(from.column, to.column);
        const int right = std::min(columns_ - 1, std::max<int>(from.column, to.column));
        const int upper = std::min<int>(from.row, to.row);
        const int lower = std::min(rows_ - 1, std::max<int>(from.row, to.row));
        double total = 0;
        for (int row = upper; row <= lower; ++row)
          for (int column = left; column <= right; ++column) total += Cell(evaluator, column, row).value;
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
