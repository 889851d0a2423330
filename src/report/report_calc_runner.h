#pragma once
// The report calculation (F5) without its window: walks the areas cell by cell, row by
// row, evaluating each cell's fetch formula into the report's values. Formulas run in
// label order within an area: unlabelled ones (and "0:") first, then "1:", "2:", ... one
// pass per label, until every cell of the area has been counted (at most once per pass)
// or the pass of label 99 is over. A failing formula leaves its cell's value, shows its
// message and, with stop-at-error, stops the run on that cell, whose formula may then be
// corrected and evaluated again. Results go into the evaluator's default report in place,
// so later formulas read them. Formulas of the plain kind run as compiled programs
// (report_calc_programs.h), kept with the document between runs, with the same results;
// the others through the evaluator.
//
//   qvbb::CReportCalcRunner run(doc);
//   run.Run();                                  // "&B.开始" / "&C.继续"
//   if (run.Done()) qvbb::ApplyCalculation(doc, run);

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "formula/caculate_child.h"
#include "report/report_calc_programs.h"
#include "report/report_calc_quick_run.h"
#include "report/report_evaluator_setup.h"

class CQvbbDoc;

namespace qvbb {

/// The text an evaluator's failure shows: its message with the formula's note in front
/// ("note：message"), or "错误!" when it gives none.
[[nodiscard]] std::string EvaluationFailureText(CCaculate& evaluator);

class CReportCalcRunner {
 public:
  /// Labels run from 0 to this one at most.
  static constexpr int kLastLabel = 99;

  /// Takes the fetch formulas and values of the document's report and prepares the
  /// evaluator; the current cell is the first area's top-left one. The document is not
  /// kept. Without `quickPath` every formula goes through the evaluator (the reference
  /// the quick path is held to).
  explicit CReportCalcRunner(const CQvbbDoc& doc, bool quickPath = true);
  ~CReportCalcRunner();
  CReportCalcRunner(const CReportCalcRunner&) = delete;
  CReportCalcRunner& operator=(const CReportCalcRunner&) = delete;

  // ---- what the window shows ----
  [[nodiscard]] const std::string& Title() const { return title_; }
  [[nodiscard]] const std::string& AreaText() const { return areas_.text; }
  /// The current cell ("B7"); empty once done.
  [[nodiscard]] std::string CellName() const;
  /// The current cell's formula; empty once done.
  [[nodiscard]] std::string Formula() const { return std::string(CurrentFormula()); }
  [[nodiscard]] const std::string& Result() const { return result_; }
  [[nodiscard]] const std::string& Hint() const { return hint_; }
  /// No area left: the run is complete.
  [[nodiscard]] bool Done() const { return areaIndex_ >= areas_.areas.size(); }
  /// The current cell is the first area's top-left one (nothing run yet).
  [[nodiscard]] bool AtStart() const;
  /// "&B.开始", "&C.继续" or "&S.确认".
  [[nodiscard]] std::string MainButtonText() const;
  [[nodiscard]] int Column() const { return column_; }
  [[nodiscard]] int Row() const { return row_; }
  [[nodiscard]] int WantedLabel() const { return label_; }
  /// Whether preparing the evaluator failed, and why (the run still evaluates).
  [[nodiscard]] const formula::Preparation& Preparation() const { return preparation_; }
  /// The current cell's formula was not evaluated because the person stopped a wait for
  /// another program (取消): the run ended there, Hint() is the database layer's sentence
  /// that nothing was written. 继续 evaluates the cell again.
  [[nodiscard]] bool Stopped() const { return stopped_; }
  /// That sentence alone when Stopped, else empty.
  [[nodiscard]] std::string StoppedText() const { return stopped_ ? evaluator_->ErrorDetail() : std::string(); }

  bool stopAtError = false;
  /// Called after every evaluated cell (the window refreshes, throttled).
  std::function<void()> onCellDone;

  // ---- running ----
  /// Evaluates from the current cell on until the end, or until a failing formula with
  /// stopAtError (the current cell stays the failing one), or until a wait for another
  /// program that the person stopped, whatever stopAtError says (Stopped).
  void Run();
  /// Replaces the current cell's formula (the corrected one) and runs from it. Nothing
  /// once done.
  void Continue(const std::string& formula);
  /// Moves past the current cell and evaluates the next one. Nothing once done.
  void Step();

  // ---- results ----
  /// Every cell's fetch formula, row by row (corrections included), made on each call.
  [[nodiscard]] std::vector<std::string> Formulas() const;
  /// Cell `cell`'s fetch formula (row × columns + column), as in Formulas(); valid until
  /// the next Continue.
  [[nodiscard]] std::string_view FormulaAt(std::size_t cell) const;
  /// The indices of the cells whose formula may differ from the fetch part stored in the
  /// document (corrected, or stored with codes); every other one is the stored part itself.
  [[nodiscard]] const std::vector<std::size_t>& ChangedFormulas() const { return changedFormulas_; }
  /// The cells whose value the write-back has to look at (not 0): those the run wrote and
  /// those whose stored sub-table value changes when written back as it was taken (it holds
  /// codes, or the cell shows report text); every other one holds its value already. Null
  /// when every cell has to be looked at: the values are not the sub-table's, or the
  /// evaluator's default report was replaced while running. Asked before TakeValues.
  [[nodiscard]] const std::vector<char>* ValuesToWrite() const;
  /// Every cell's value, row by row, as the run left it.
  [[nodiscard]] std::vector<std::string> Values() const;
  /// The same moved out of the runner, for writing them back once the run is over: the
  /// runner shows no values afterwards and is only let go.
  [[nodiscard]] std::vector<std::string> TakeValues() { return evaluator_->TakeDefaultCells(); }
  [[nodiscard]] CCaculateChild& Evaluator() { return *evaluator_; }

 private:
  void LoadCurrentCell();
  bool EvaluateCurrentCell();  // false only for a failed formula
  void Count();
  bool Advance();  // false when every area is done
  void StartPass();
  [[nodiscard]] std::size_t Index() const;
  [[nodiscard]] std::string_view CurrentFormula() const;
  // Appends a cell's formula to formulaText_ and points the cell at it.
  void SetFormula(std::size_t cell, std::string_view formula);

  std::unique_ptr<CCaculateChild> evaluator_;
  formula::Preparation preparation_;
  bool stopped_ = false;
  std::string title_;
  CalcAreas areas_;
  // Every cell's formula, back to back in one text (a string per cell made 36,000 small
  // allocations on a large sub-table): cell i's starts at formulaAt_[i].first and is
  // formulaAt_[i].second bytes long. A correction is appended and the cell pointed at it.
  std::string formulaText_;
  std::vector<std::pair<std::size_t, std::uint32_t>> formulaAt_;
  std::vector<std::size_t> changedFormulas_;
  // By cell: its value is to be written back (ValuesToWrite), for the array prepared.
  std::vector<char> writeBack_;
  bool subTableValues_ = false;
  std::weak_ptr<const std::vector<std::string>> preparedCells_;
  // The evaluator's default report written in place by the quick path, asked again after
  // every evaluation of a text (null: ask, or write through SetDefaultCellText).
  std::vector<std::string>* inPlace_ = nullptr;
  int inPlaceRows_ = 0;
  bool inPlaceAsked_ = false;
  std::vector<std::pair<int, int>> numberFormats_;
  int columns_ = 0;
  std::size_t areaIndex_ = 0;
  int column_ = 0;
  int row_ = 0;
  int label_ = 0;
  int labelFound_ = 0;
  long long counter_ = 0;
  std::vector<char> countedInPass_;  // by cell of the current area
  // The document's compiled formulas, run through this runner's own quick path.
  std::unique_ptr<CReportCalcQuickRun> quick_;
  std::string result_;
  std::string hint_;
};

}  // namespace qvbb
