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

/// One step of a program.
enum class Op : std::uint8_t {
  Number,    // the constant a + 65536 b
  Get,       // cell (a, b) of the report being calculated
  GetOther,  // cell (a, b) of the report designated by designation c
  Sum,       // the area (a, b) to (c, d); count 1: at the formula's top level, where sum()
             // leaves the evaluator's group cell on the last cell it visited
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

/// Where the row of a cell reference went in a program: step `step`, field b (kRowB)
/// and/or d (kRowD).
struct RowUse {
  std::uint32_t step = 0;
  std::uint8_t fields = 0;
};
inline constexpr std::uint8_t kRowB = 1;
inline constexpr std::uint8_t kRowD = 2;

/// A compiled formula. Number steps index `constants`, GetOther steps `designations`
/// (the caller's table, which compiling may extend); jumps count steps from the first.
struct Program {
  std::vector<Step> steps;
  std::vector<double> constants;
  std::vector<RowUse> rows;  // in the order of the references in the text
  bool readsCells = false;
  bool readsOther = false;
  int label = 0;
};

/// Longest formula compiled, deepest nesting of brackets and calls, highest stack.
inline constexpr std::size_t kLongestFormula = 4096;
inline constexpr int kHighestStack = 64;

/// Compiles a fetch formula as F5 evaluates it (statement mode: the label in front is
/// read; a formula with comments, notes or texts other than a get's designation is
/// refused). False when the formula is outside what a program holds.
[[nodiscard]] bool CompileFormula(std::string_view formula, Program& out, std::vector<std::string>& designations);

/// The shape of a formula: its text with each run of digits that follows a capital letter
/// (the row of a cell reference, "A7") written "#", and those rows from 0 in the order of
/// the text. Two formulas of one shape differ only in those rows; when the compiled
/// program's row uses are as many as the shape's rows, every capital letter in it starts
/// a reference and the two compile alike but for those rows. False, for no shape, when a
/// row is not one a reference may hold or the text holds a "#" itself. `hash` receives
/// the key's hash.
[[nodiscard]] bool ShapeOf(std::string_view text, std::string& key, std::vector<std::uint16_t>& rows,
                           std::uint64_t& hash);
/// Whether ShapeOf would make `key` of the text; `rows` then holds the rows it would give.
[[nodiscard]] bool MatchShape(std::string_view text, std::string_view key, std::vector<std::uint16_t>& rows);

}  // namespace qvbb::calc
