#pragma once
// The calculation's quick path: fetch formulas of the plain kind (report_calc_compiler.h)
// compiled once into short postfix programs over numbers and run without the evaluator's
// texts. The programs are kept per cell with the report while it is open (the document
// holds this object), each with the formula text it was compiled from: a cell whose text
// is the same runs its program again, any other text (an edit, a paste, an undo, rows or
// columns inserted or deleted, a report loaded again) is compiled afresh. Nothing else
// goes into a program, so the same text always gives the same program.
//
// Every step gives the number the evaluator's text for it reads back as (an operation's
// result rounded to six decimals, a sum to six decimals, abs() to six decimals, a
// comparison 1 or 0, a cell read as get() reads it), so a program gives the very number
// the evaluator gives. A program that meets a text cell, a division by zero, an overflow,
// a cell outside its report or a report that cannot be read while running hands the cell
// back: the evaluator then evaluates the formula as always, with its message.
//
// Cell numbers are read once per run and kept until the cell is written (the runner says
// so) or the evaluator's default report is replaced. Another report named in a get is
// located once per run through the evaluator.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "formula/formula_file_context.h"
#include "report/report_calc_compiler.h"

class CCaculateChild;

namespace qvbb {

class CReportCalcPrograms {
 public:
  CReportCalcPrograms() = default;

  /// Whether the functions get and sum of formulas reach the report's own functions
  /// through the installed environment (a module earlier in the chain could answer them
  /// otherwise): one probe evaluation each on a private report.
  [[nodiscard]] static bool ReportFunctionsAnswer();

  /// Starts a calculation of a report of `cells` cells: `enabled` false runs nothing
  /// (every cell is interpreted). Cell numbers and located reports of the run before are
  /// forgotten; the programs are kept.
  void BeginRun(bool enabled, std::size_t cells);
  /// The runner holding this object, so that a second one at the same time makes its own.
  bool busy = false;

  enum class Outcome {
    Interpret,  // not compiled, or handed back while running: evaluate the text
    Skip,       // compiled with another label than the wanted one
    Number,     // compiled and run: `number` holds the result
  };
  /// Runs the program of cell `cell` (in column `column`), compiling `formula` first when
  /// the cell has none for that text, against the evaluator's default report. `label`
  /// receives the formula's label when it compiled.
  Outcome Run(std::size_t cell, std::string_view formula, int column, int wantedLabel, CCaculateChild& evaluator,
              double& number, int& label);
  /// The cell's text in the default report was written: its number is read again.
  void CellWritten(std::size_t cell);
  /// The cell's text in the default report was written with `text`, a number a program
  /// gave as the runner prints it: its numbers are taken from that text at once.
  void NumberWritten(std::size_t cell, std::string_view text);
  /// The evaluator evaluated a text: the report it located last may have changed.
  void EvaluatorUsed() { located_ = false; }
  /// Formulas compiled (not found kept) since this object was made.
  [[nodiscard]] std::size_t Compilations() const { return compilations_; }

 private:
  using Step = calc::Step;
  struct CellNumber {
    double sum = 0;  // as sum() adds it
    double get = 0;  // as get() gives it
    std::int64_t millionths = 0;  // get as a whole number of millionths, when `exact`
    std::uint8_t known = 0;
    bool exact = false;
  };
  // A cell's program: its text in texts_, its steps in steps_ (Number steps index
  // constants_ from constants_ on).
  enum class Kept : std::uint8_t { None, Program, Refused };
  struct CellProgram {
    std::uint64_t text = 0;
    std::uint32_t length = 0;
    std::uint32_t stepCount = 0;
    std::uint64_t firstStep = 0;
    std::int8_t label = 0;
    Kept kept = Kept::None;
    bool readsCells = false;
  };
  // A report named in a get, as located in this run.
  struct Other {
    enum class State : std::uint8_t { Unknown, Default, Read, Failed } state = State::Unknown;
    CFormulaFileContext context;
    bool plainTexts = true;
    std::vector<CellNumber> numbers;
  };

  // Compiles the cell's formula into the kept programs.
  void CompileCell(CellProgram& cell, std::string_view formula, int column);
  // Appends a program with the rows `rows` (or its own when null) to the kept ones.
  void Keep(CellProgram& cell, const calc::Program& program, const std::vector<std::uint16_t>* rows);
  // Copies the live programs into fresh arrays when the dead ones outweigh them.
  void Compact();
  bool Execute(const Step* steps, std::size_t count, CCaculateChild& evaluator, double& number);
  // Keeps constants, and beside each its whole number of millionths when it is one.
  void KeepConstants(const std::vector<double>& from, std::vector<double>& constants,
                     std::vector<std::int64_t>& millionths);
  // The cell numbers of another report's cell; null to hand the cell back.
  const CellNumber* OtherCell(CCaculateChild& evaluator, const Step& step, std::uint8_t need);
  // Starts the cell numbers afresh for the default report's array `array` (another one, or the
  // one before was replaced).
  void SyncCells(const CCaculateChild& evaluator, const void* array);
  const CellNumber& Cell(const CCaculateChild& evaluator, int column, int row, std::uint8_t need);
  static void ReadCell(const CFormulaFileContext& context, bool plainTexts, int column, int row, std::uint8_t need,
                       CellNumber& n);

  // The programs of the cells, back to back.
  std::vector<CellProgram> cells_;
  std::string texts_;
  std::vector<Step> steps_;
  std::vector<double> constants_;
  std::vector<std::int64_t> constantMillionths_;  // beside constants_ (kNotMillionths: none)
  std::size_t deadSteps_ = 0;
  std::size_t compilations_ = 0;
  std::vector<std::string> designations_;  // the reports named in gets (GetOther's c)

  // Compiling: programs kept by shape in an open-addressed table at most half full, found
  // by the shape's hash, and the shapes met last in each column (formulas down a column
  // repeat a few shapes, and matching a formula against a shape costs less than making
  // its shape and finding that).
  struct ShapeSlot {
    std::uint64_t hash = 0;
    std::string key;  // empty: a free slot
    calc::Program program;
  };
  [[nodiscard]] ShapeSlot& SlotOf(const std::string& key, std::uint64_t hash);
  void GrowShapes();
  void MetInColumn(int column, const ShapeSlot* slot);
  std::vector<ShapeSlot> shapes_;
  std::size_t shapeCount_ = 0;
  static constexpr int kRecentShapes = 3;
  std::vector<std::array<std::int32_t, kRecentShapes>> recent_;
  std::string shapeKey_;
  std::uint64_t shapeHash_ = 0;
  std::vector<std::uint16_t> shapeRows_;
  calc::Program compiled_;

  // The run.
  bool enabled_ = false;
  std::vector<CellNumber> numbers_;
  const void* cellArray_ = nullptr;
  std::weak_ptr<const std::vector<std::string>> cellOwner_;
  int columns_ = 0;
  int rows_ = 0;
  bool plainTexts_ = true;  // the default report's texts need no PlainCellText
  bool located_ = false;    // the evaluator's current report is the default one
  std::vector<Other> others_;
};

}  // namespace qvbb
