#pragma once
// The calculation's quick path: fetch formulas of the plain kind, compiled into a short
// postfix program over numbers and run at once, without the evaluator's texts. (Keeping
// the programs of every cell cost more than compiling again: the memory for 36,000 of
// them is fresh pages on every calculation, slower than reading 40 characters.)
//
// A program holds number literals, get(A7) of a cell of the report being calculated,
// sum(A7:T7) of an area of it, round(x[, least[, most]]), the four operations + - * /,
// signs and brackets; the label in front ("3:") is kept. Every step gives the number the
// evaluator's text for it reads back as (an operation's result rounded to six decimals,
// a sum to six decimals, a cell read as get() reads it), so a program gives the very
// number the evaluator gives. Anything else - another function, a variable, a text,
// comments, a formula the evaluator would answer with an error - is not compiled, and a
// program that meets a text cell, a division by zero or an overflow while running hands
// the cell back: the evaluator then evaluates the formula as always, with its message.
//
// Cell numbers are read once and kept until the cell is written (the runner says so) or
// the evaluator's default report is replaced.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CCaculateChild;

namespace qvbb {

class CReportCalcPrograms {
 public:
  /// `enabled` false compiles nothing (every cell is interpreted).
  explicit CReportCalcPrograms(bool enabled);

  /// Whether the functions get and sum of formulas reach the report's own functions
  /// through the installed environment (a module earlier in the chain could answer them
  /// otherwise): one probe evaluation each on a private report.
  [[nodiscard]] static bool ReportFunctionsAnswer();

  enum class Outcome {
    Interpret,  // not compiled, or handed back while running: evaluate the text
    Skip,       // compiled with another label than the wanted one
    Number,     // compiled and run: `number` holds the result
  };
  /// Compiles the formula of a cell in column `column` and runs it against the
  /// evaluator's default report. `label` receives the formula's label when it compiled.
  Outcome Run(std::string_view formula, int column, int wantedLabel, CCaculateChild& evaluator, double& number,
              int& label);
  /// The cell's text in the default report was written: its number is read again.
  void CellWritten(std::size_t cell);
  /// The evaluator evaluated a text: the report it located last may have changed.
  void EvaluatorUsed() { located_ = false; }

  /// One step of a program.
  enum class Op : std::uint8_t { Number, Get, Sum, Negate, Plus, Add, Subtract, Multiply, Divide, Round };
  struct Step {
    Op op = Op::Number;
    std::uint8_t count = 0;  // Round: its arguments
    // Get: column a, row b; Sum: corners (a, b) and (c, d); Number: the constant a + 65536 b.
    std::uint16_t a = 0, b = 0, c = 0, d = 0;
  };
  /// Where the row of a cell reference went in a program: step `step`, field b (1) and/or
  /// d (2).
  struct RowUse {
    std::uint32_t step = 0;
    std::uint8_t fields = 0;
  };

 private:
  struct CellNumber {
    double sum = 0;  // as sum() adds it
    double get = 0;  // as get() gives it
    std::uint8_t known = 0;
  };

  // Into steps_ and constants_; false for a formula outside what a program holds.
  bool Compile(std::string_view formula, int column, int& label);
  bool Execute(CCaculateChild& evaluator, double& number);
  // Starts the cell numbers afresh for the default report's array `array` (another one, or the
  // one before was replaced).
  void SyncCells(const CCaculateChild& evaluator, const void* array);
  const CellNumber& Cell(const CCaculateChild& evaluator, int column, int row, std::uint8_t need) {
    CellNumber& n = numbers_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
                             static_cast<std::size_t>(column)];
    if ((n.known & need) != need) ReadCell(evaluator, column, row, need, n);
    return n;
  }
  void ReadCell(const CCaculateChild& evaluator, int column, int row, std::uint8_t need, CellNumber& n);

  // A program kept for its shape: the formula with the rows of its references left out.
  struct Shape {
    std::vector<Step> steps;
    std::vector<double> constants;
    std::vector<RowUse> rows;
    bool readsCells = false;
    int label = 0;
  };

  bool enabled_;
  std::vector<Step> steps_;  // the program compiled last, unless it is a kept one:
  const Shape* program_ = nullptr;  // the kept program taken last (nullptr: steps_)
  std::vector<double> constants_;
  std::vector<RowUse> rowUses_;
  // The programs by shape, in an open-addressed table at most half full, found by the
  // shape's hash: a formula's shape is hashed as it is made, which costs less than
  // hashing the key again in a map.
  struct ShapeSlot {
    std::uint64_t hash = 0;
    std::string key;  // empty: a free slot
    Shape shape;
  };
  [[nodiscard]] ShapeSlot& SlotOf(const std::string& key, std::uint64_t hash);
  void GrowShapes();
  // The kept program of `slot` with the rows of shapeRows_, as the program to run.
  void TakeKept(ShapeSlot& slot, int& label);
  // Puts the slot first among those met last in the column.
  void MetInColumn(int column, const ShapeSlot* slot);
  std::vector<ShapeSlot> shapes_;
  std::size_t shapeCount_ = 0;
  // The slots of the shapes met last in each column, latest first (-1: none): formulas
  // down a column repeat a few shapes, and matching a formula against a shape costs less
  // than making its shape and finding that. Cleared when the table grows.
  static constexpr int kRecentShapes = 3;
  std::vector<std::array<std::int32_t, kRecentShapes>> recent_;
  std::string shapeKey_;
  std::uint64_t shapeHash_ = 0;
  std::vector<std::uint16_t> shapeRows_;
  bool readsCells_ = false;
  std::vector<CellNumber> numbers_;
  const void* cellArray_ = nullptr;
  std::weak_ptr<const std::vector<std::string>> cellOwner_;
  int columns_ = 0;
  int rows_ = 0;
  bool plainTexts_ = true;  // the default report's texts need no PlainCellText
  bool located_ = false;    // the evaluator's current report is the default one
};

}  // namespace qvbb
