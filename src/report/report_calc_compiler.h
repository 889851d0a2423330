#pragma once
// Compiling a fetch formula of the plain kind into a short postfix program over numbers,
// for the calculation's quick path (report_calc_programs.h). The compiler follows the
// evaluator's grammar and accepts only what it can prove gives the evaluator's number:
//
//   number literals, get(A7) of the report being calculated, get(A7,"designation") of
//   another report named by a literal, sum(A7:T7) and sum(A7) of the report being
//   calculated, round(x[, least[, most]]), abs(x), iif(condition, then, else), the
//   operations + - * /, the comparisons = != < > <= >=, && and || (one level, left to
//   right, as the evaluator has them), the signs + - !, brackets, blanks and a label in
//   front ("3:").
//
// Anything else - another function, a variable, a text, comments, a formula the evaluator
// would answer with an error - is refused, and the evaluator evaluates it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qvbb::calc {

/// One step of a program. A cell reference of a step is the number of a reference of the
/// formula (its place among the references of the text, from 0), so that formulas that
/// differ only in their references run one program, each with its own references.
enum class Op : std::uint8_t {
  Number,    // the constant a + 65536 b
  Get,       // the cell of reference a, of the report being calculated; count 1: at the
             // formula's top level, where get() locates its report in the evaluator
  GetOther,  // the cell of reference a, of the report designated by designation c; count
             // as for Get
  Sum,       // the area from the cell of reference a to that of reference c; count 1: at the
             // formula's top level, where sum() leaves the evaluator's group cell on the
             // last cell it visited
  Negate,
  Plus,
  Not,
  Abs,
  Add,
  Subtract,
  Multiply,
  Divide,
  Equal,
  NotEqual,
  Less,
  Greater,
  LessEqual,
  GreaterEqual,
  And,
  Or,
  Round,       // count: its arguments (1 to 3)
  JumpIfZero,  // takes the number; when it counts as zero, on at step a + 65536 b
  Jump,        // on at step a + 65536 b
};

struct Step {
  Op op = Op::Number;
  std::uint8_t count = 0;
  std::uint16_t a = 0, b = 0, c = 0, d = 0;
};

/// A cell a reference names: column and row from 0.
struct CellRef {
  std::uint16_t column = 0;
  std::uint16_t row = 0;
  friend bool operator==(const CellRef&, const CellRef&) = default;
};

/// A compiled formula. Number steps index `constants`, GetOther steps `designations`
/// (the caller's table, which compiling may extend); jumps count steps from the first.
struct Program {
  std::vector<Step> steps;
  std::vector<double> constants;
  std::vector<CellRef> refs;  // the cells the references name, in the order of the text
  bool readsCells = false;
  bool readsOther = false;
  int label = 0;
};

/// Longest formula compiled, deepest nesting of brackets and calls, highest stack.
inline constexpr std::size_t kLongestFormula = 4096;
inline constexpr int kHighestStack = 64;
/// Most references in one program.
inline constexpr std::size_t kMostRefs = 0xFFFF;

/// Compiles a fetch formula as F5 evaluates it (statement mode: the label in front is
/// read; a formula with comments, notes or texts other than a get's designation is
/// refused). False when the formula is outside what a program holds.
[[nodiscard]] bool CompileFormula(std::string_view formula, Program& out, std::vector<std::string>& designations);

/// The shape of a formula: its text with each cell reference written "#" (a reference is
/// one or two capital letters not after another one and one to three digits not before
/// another one, naming a row from 1: "A7", "BC12", outside quotes), and the cells those
/// references name, in the order of the text. Two formulas of one shape differ only in their references;
/// when a compiled program has as many references as its shape, every "#" of the shape
/// was read as a reference, and any formula of that shape compiles to the same program
/// with its own references. False, for no shape, when the text holds a "#" itself.
/// `hash` receives the key's hash.
[[nodiscard]] bool ShapeOf(std::string_view text, std::string& key, std::vector<CellRef>& refs, std::uint64_t& hash);

}  // namespace qvbb::calc
