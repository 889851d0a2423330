#pragma once
// The calculation's quick path for one run of F5: fetch formulas of the plain kind
// (report_calc_compiler.h) run as the document's compiled programs
// (report_calc_programs.h) over numbers, without the evaluator's texts. Each runner has
// one of its own; the programs are the document's, so two runners of one report (a
// calculation paused at a faulty formula and another one) each keep what is theirs.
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
// read once per run; the numbers read from its cells stay with the document's programs
// while the report read is the same (an unchanged file). The evaluator's reports are left
// as the evaluator's own functions would leave them: a get() or sum() at a formula's top
// level makes its report the current one, one inside a function's argument (evaluated
// by an evaluator of its own) changes none of them. A report located before in the run
// becomes the current one again by what was located (CCaculateChild::LocateAgain): a
// formula turning between another report and its own does not parse and look up the
// other report's path again.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "formula/formula_file_context.h"
#include "report/report_calc_programs.h"

class CCaculateChild;

namespace qvbb {

class CReportCalcQuickRun {
 public:
  /// A calculation of a report of `cells` cells, whose formulas take `textBytes` bytes,
  /// with the document's programs; `enabled` false runs nothing (every cell is
  /// interpreted).
  CReportCalcQuickRun(std::shared_ptr<CReportCalcPrograms> programs, bool enabled, std::size_t cells,
                      std::size_t textBytes);
  ~CReportCalcQuickRun();
  CReportCalcQuickRun(const CReportCalcQuickRun&) = delete;
  CReportCalcQuickRun& operator=(const CReportCalcQuickRun&) = delete;

  enum class Outcome {
    Interpret,  // not compiled, or handed back while running: evaluate the text
    Skip,       // compiled with another label than the wanted one
    Number,     // compiled and run: `number` holds the result
    Stopped,    // the person stopped a wait for another program while a report was read:
                // the evaluator's error says so (CCaculateChild::Stopped)
  };
  /// Runs the program of cell `cell`, compiling `formula` first when the cell has none for
  /// that text, against the evaluator's default report. `label` receives the formula's
  /// label when it compiled.
  Outcome Run(std::size_t cell, std::string_view formula, int wantedLabel, CCaculateChild& evaluator,
              double& number, int& label);
  /// The cell's text in the default report was written: its number is read again.
  void CellWritten(std::size_t cell);
  /// The cell's text in the default report was written with `text`, a number a program
  /// gave as the runner prints it: its numbers are taken from that text at once.
  void NumberWritten(std::size_t cell, std::string_view text);
  /// The evaluator evaluated a text: the report it located last may have changed.
  void EvaluatorUsed() { located_ = false; }

 private:
  using Step = calc::Step;
  // A report named in a get, as located in this run.
  struct Other {
    enum class State : std::uint8_t { Unknown, Default, Read, Failed } state = State::Unknown;
    CFormulaFileContext context;
    std::shared_ptr<CalcOtherNumbers> numbers;
  };

  bool Execute(const CReportCalcPrograms::View& program, CCaculateChild& evaluator, double& number);
  // get() of a cell of the report designated by `designation` (of the programs'):
  // the number, and its millionths when it is a whole number of them (else a state below
  // kCalcLeastMillionths); false to hand the cell back. A get at the formula's top level
  // (`topLevel`) leaves the report it reads the evaluator's current one, as the
  // evaluator's get() does; one inside a function's argument leaves the evaluator's
  // reports as they were.
  bool OtherGet(CCaculateChild& evaluator, std::uint16_t designation, calc::CellRef cell, bool topLevel,
                double& value, std::int64_t& millionths);
  // Makes the default report the evaluator's current one, as get() and sum() of it at a
  // formula's top level do (once until the evaluator locates another).
  bool LocateDefault(CCaculateChild& evaluator);
  // get() of a cell read as `n` from `context`, likewise (the first get() of a number
  // text not in its plain form completes `n`).
  static bool GetOf(CalcCellNumber& n, const CFormulaFileContext& context, bool plainTexts, calc::CellRef cell,
                    double& value, std::int64_t& millionths);
  // Starts the cell numbers afresh for the default report's array `array` (another one, or the
  // one before was replaced).
  void SyncCells(const CCaculateChild& evaluator, const void* array);
  CalcCellNumber& Cell(const CCaculateChild& evaluator, int column, int row);

  std::shared_ptr<CReportCalcPrograms> programs_;
  bool enabled_ = false;
  std::vector<CalcCellNumber> numbers_;
  const void* cellArray_ = nullptr;
  std::weak_ptr<const std::vector<std::string>> cellOwner_;
  int columns_ = 0;
  int rows_ = 0;
  bool plainTexts_ = true;  // the default report's texts need no PlainCellText
  bool located_ = false;    // the evaluator's current report is the default one
  bool stopped_ = false;    // a report was not read in this Run: the person stopped its wait
  std::vector<Other> others_;
  std::string othersUnder_;  // the default report's designation others_ were located under
};

}  // namespace qvbb
