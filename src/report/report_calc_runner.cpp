/*
 * Walks the report's calculation areas one cell at a time and puts each fetch formula's result
 * into the evaluator's default report. The constructor splits the stored cells into formulas and
 * values, hands the values to the evaluator and stands on the first area's top-left cell. Run,
 * Continue and Step then share one cycle: evaluate the current cell, count it, advance. That order
 * matters, because evaluation leaves the label it found for the count, and the count decides
 * whether advancing starts another label pass or the next area. Each cell tries the compiled
 * program first and falls back to evaluating the text.
 */
#include "report/report_calc_runner.h"

#include <algorithm>

#include "foundation/code_text.h"
#include "foundation/format_codes.h"
#include "foundation/numbers.h"
#include "report/bb_data.h"
#include "report/cell_parts.h"
#include "report/qvbb_doc.h"

namespace qvbb {

namespace {

bool IsBlankFormula(std::string_view text) { return text.find_first_not_of(" \t\r\n") == std::string_view::npos; }

// Both edges belong to the area: columns 1 to 3 and rows 0 to 1 give 3 × 2 = 6 cells.
std::size_t AreaCells(const Rect& r) {
  return static_cast<std::size_t>(r.right - r.left + 1) * static_cast<std::size_t>(r.bottom - r.top + 1);
}

}  // namespace

// The note goes in front only when the message does not begin with it already, so it is not shown
// twice.
std::string EvaluationFailureText(CCaculate& evaluator) {
  int code = 0;
  int position = 0;
  std::string message;
  evaluator.GetError(code, message, position);
  if (message.empty()) return "错误!";
  const std::string& note = evaluator.GetNote();
  if (!note.empty() && message.rfind(note, 0) != 0) message = note + "：" + message;
  return message;
}

CReportCalcRunner::CReportCalcRunner(const CQvbbDoc& doc, bool quickPath) {
  const CQvbbData& report = doc.report;
  title_ = RunDialogTitle(doc);
  areas_ = BuildCalcAreas(report);
  columns_ = report.nColNum;
  // One pass over the cells takes their fetch formulas and their values, without codes
  // as GetAllPlainParts gives them; the cells whose stored formula has codes are written
  // back even when not corrected.
  const auto cells = static_cast<std::size_t>(std::max<std::int64_t>(report.CellCount(), 0));
  // The stored array may be shorter than the report's cell count; the cells beyond it keep an
  // empty formula and an empty value.
  const std::size_t stored = std::min(cells, report.aCell.size());
  const int valuePart = ValuePart(doc);
  formulaAt_.resize(cells);
  std::size_t bytes = 0;
  for (std::size_t i = 0; i < stored; ++i) bytes += report.aCell[i].size();
  formulaText_.reserve(bytes);
  std::vector<std::string> values(cells);
  // Sub-table values taken without codes go back unchanged, unless they had codes or the
  // cell shows report text: only those and the cells the run writes are written back.
  subTableValues_ = valuePart == kPartSubTable;
  writeBack_.assign(cells, subTableValues_ ? 0 : 1);
  for (std::size_t i = 0; i < stored; ++i) {
    std::string_view parts[kPartCount];
    const int count = SplitParts(report.aCell[i], parts);
    if (valuePart < count) values[i] = StripCodes(parts[valuePart]);
    if (subTableValues_ && SubTableValueWriteChanges(parts[0], parts[kPartSubTable])) writeBack_[i] = 1;
    const std::string_view formula = parts[kPartFetch];
    if (formula.find(fontcode::kEsc) == std::string_view::npos) {
      SetFormula(i, formula);
    } else {
      changedFormulas_.push_back(i);
      SetFormula(i, StripCodes(formula));
    }
  }
  numberFormats_.reserve(report.aNumFormat.size());
  for (const Pair& p : report.aNumFormat) numberFormats_.emplace_back(p.first, p.second);
  formula::PreparedEvaluator made = PrepareReportEvaluator(doc, true, std::move(values));
  preparation_ = made;
  evaluator_ = std::move(made.evaluator);
  // Remembers which array the marks in writeBack_ describe, without keeping it alive, so that
  // ValuesToWrite can tell when another one took its place.
  preparedCells_ = evaluator_->DefaultContext().Cells().cells;
  std::shared_ptr<CReportCalcPrograms> programs =
      doc.calcPrograms ? doc.calcPrograms : std::make_shared<CReportCalcPrograms>();
  const bool quick = quickPath && CReportCalcPrograms::ReportFunctionsAnswer();
  // The reports the calculations before read from unchanged files are read again only
  // when they changed (the evaluator without the quick path reads every one afresh).
  if (quick) evaluator_->UseFetchCache(programs->CarriedReports());
  quick_ = std::make_unique<CReportCalcQuickRun>(std::move(programs), quick, cells, formulaText_.size());
  // Without any area there is no first cell to stand on and no pass to start.
  if (!Done()) {
    column_ = areas_.areas.front().left;
    row_ = areas_.areas.front().top;
    StartPass();
  }
  LoadCurrentCell();
}

CReportCalcRunner::~CReportCalcRunner() = default;

// The label is part of the test because every further pass of the first area comes back to the
// same top-left cell.
bool CReportCalcRunner::AtStart() const {
  return !areas_.areas.empty() && areaIndex_ == 0 && label_ == 0 && column_ == areas_.areas.front().left &&
         row_ == areas_.areas.front().top;
}

std::string CReportCalcRunner::MainButtonText() const {
  if (Done()) return "&S.确认";
  return AtStart() ? "&B.开始" : "&C.继续";
}

// Row by row over the whole report: with 10 columns, column 3 of row 2 is cell 23.
std::size_t CReportCalcRunner::Index() const {
  return static_cast<std::size_t>(row_) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(column_);
}

// Clears the marks of the pass but not counter_, which adds up over all passes of an area.
void CReportCalcRunner::StartPass() {
  evaluator_->SetLabelFilter(true, label_);
  countedInPass_.assign(AreaCells(areas_.areas[areaIndex_]), 0);
}

std::string CReportCalcRunner::CellName() const {
  return Done() ? std::string() : ColumnIndexToLetters(column_) + std::to_string(row_ + 1);
}

std::string_view CReportCalcRunner::CurrentFormula() const {
  return Done() ? std::string_view() : FormulaAt(Index());
}

std::string_view CReportCalcRunner::FormulaAt(std::size_t cell) const {
  if (cell >= formulaAt_.size()) return {};
  return std::string_view(formulaText_).substr(formulaAt_[cell].first, formulaAt_[cell].second);
}

// The former text of a corrected cell stays in formulaText_, unused. Appending may move the
// buffer, so views from FormulaAt taken before must not be used afterwards.
void CReportCalcRunner::SetFormula(std::size_t cell, std::string_view formula) {
  if (formula.size() > UINT32_MAX) formula = formula.substr(0, UINT32_MAX);  // never on a report's cell
  formulaAt_[cell] = {formulaText_.size(), static_cast<std::uint32_t>(formula.size())};
  formulaText_.append(formula);
}

std::vector<std::string> CReportCalcRunner::Formulas() const {
  std::vector<std::string> all;
  all.reserve(formulaAt_.size());
  for (std::size_t i = 0; i < formulaAt_.size(); ++i) all.emplace_back(FormulaAt(i));
  return all;
}

void CReportCalcRunner::LoadCurrentCell() {
  result_.clear();
  hint_.clear();
  if (Done()) return;
  CFormulaFileContext& context = evaluator_->MutableDefaultContext();
  context.positionNumbers[0] = column_;
  context.positionNumbers[1] = row_;
}

bool CReportCalcRunner::EvaluateCurrentCell() {
  labelFound_ = 0;
  result_.clear();
  hint_.clear();
  stopped_ = false;
  const std::string_view formula = CurrentFormula();
  // A blank formula leaves labelFound_ at 0, so it is counted in the pass of label 0 and not in
  // later ones.
  if (IsBlankFormula(formula)) {
    hint_ = "无公式!";
    return true;
  }
  const std::size_t k = Index();
  // A cell without a number format of its own is shown with 2 and 2.
  const auto [least, most] = k < numberFormats_.size() ? numberFormats_[k] : std::pair<int, int>{2, 2};
  double number = 0;
  switch (quick_->Run(k, formula, label_, *evaluator_, number, labelFound_)) {
    case CReportCalcQuickRun::Outcome::Skip: return true;  // another pass evaluates it
    case CReportCalcQuickRun::Outcome::Number:
      hint_ = "正确!";
      result_ = FormatPlainNumber(number, least, most);
      if (!inPlaceAsked_) {
        int columns = 0;
        inPlace_ = evaluator_->DefaultCellsInPlace(columns, inPlaceRows_);
        // Index k is made with columns_; in an array of another width it would address a different
        // cell.
        if (columns != columns_) inPlace_ = nullptr;
        inPlaceAsked_ = true;
      }
      if (inPlace_ != nullptr && row_ < inPlaceRows_) (*inPlace_)[k] = result_;
      else evaluator_->SetDefaultCellText(column_, row_, result_);
      writeBack_[k] = 1;
      quick_->NumberWritten(k, result_);
      return true;
    case CReportCalcQuickRun::Outcome::Stopped:
      hint_ = EvaluationFailureText(*evaluator_);
      stopped_ = true;
      return false;
    case CReportCalcQuickRun::Outcome::Interpret: break;
  }
  std::string value;
  int type = 0;
  quick_->EvaluatorUsed();
  inPlaceAsked_ = false;  // the evaluation may replace the default report's array
  LoadCurrentCell();      // the position the report functions read
  const bool ok = evaluator_->Evaluate(value, type, std::string(formula));
  labelFound_ = evaluator_->LabelRead();
  // Asked before the failure is looked at, so a formula belonging to another pass neither shows a
  // message nor stops the run.
  if (labelFound_ != label_) return true;  // another pass evaluates it
  if (!ok) {
    hint_ = EvaluationFailureText(*evaluator_);
    stopped_ = evaluator_->Stopped();
    return false;
  }
  hint_ = "正确!";
  if (type == kTypeNumber) {
    result_ = FormatPlainNumber(StrToDoubleC(value.c_str()), least, most);
  } else {
    result_ = value;
  }
  evaluator_->SetDefaultCellText(column_, row_, result_);
  writeBack_[k] = 1;
  quick_->CellWritten(k);
  return true;
}

// The index is relative to the area: with columns 2 to 4 from row 5 on, column 3 of row 6 is 1 × 3
// + 1 = 4. A cell evaluated again after a correction finds its mark set and is not counted twice.
void CReportCalcRunner::Count() {
  if (labelFound_ != label_) return;
  const Rect& area = areas_.areas[areaIndex_];
  const std::size_t k = static_cast<std::size_t>(row_ - area.top) * static_cast<std::size_t>(area.right - area.left + 1) +
                        static_cast<std::size_t>(column_ - area.left);
  if (k >= countedInPass_.size() || countedInPass_[k]) return;
  countedInPass_[k] = 1;
  ++counter_;
}

bool CReportCalcRunner::Advance() {
  if (Done()) return false;
  const Rect* area = &areas_.areas[areaIndex_];
  if (++column_ > area->right) {
    column_ = area->left;
    ++row_;
  }
  if (row_ <= area->bottom) return true;
  // Example: of 6 cells, 4 are unlabelled and 2 have label 3. Pass 0 counts 4, passes 1 and 2 walk
  // the area without counting, and pass 3 reaches 6, so the next area follows.
  if (counter_ < static_cast<long long>(AreaCells(*area)) && label_ < kLastLabel) {
    ++label_;  // a further pass for the next label
  } else {
    label_ = 0;
    counter_ = 0;
    if (++areaIndex_ >= areas_.areas.size()) return false;
    area = &areas_.areas[areaIndex_];
  }
  column_ = area->left;
  row_ = area->top;
  StartPass();
  return true;
}

void CReportCalcRunner::Run() {
  // Only an evaluation of a text reads the current cell's position: EvaluateCurrentCell
  // sets it then.
  stopped_ = false;
  while (!Done()) {
    const bool ok = EvaluateCurrentCell();
    Count();
    if (onCellDone) onCellDone();
    // The return comes before Advance, so the failing cell stays current and a later Run or
    // Continue evaluates it again.
    if (!ok && (stopAtError || stopped_)) return;
    if (!Advance()) break;
  }
}

void CReportCalcRunner::Continue(const std::string& formula) {
  if (Done()) return;
  SetFormula(Index(), formula);
  // A cell corrected repeatedly, or stored with codes and then corrected, is listed more than
  // once.
  changedFormulas_.push_back(Index());
  Run();
}

// Advances first, so a cell whose formula failed is left behind with its old value. One cell is
// evaluated per call, whatever stopAtError says.
void CReportCalcRunner::Step() {
  stopped_ = false;
  if (Done()) return;
  if (!Advance()) {
    result_.clear();
    hint_.clear();
    return;
  }
  LoadCurrentCell();
  (void)EvaluateCurrentCell();
  Count();
  if (onCellDone) onCellDone();
}

const std::vector<char>* CReportCalcRunner::ValuesToWrite() const {
  if (!subTableValues_) return nullptr;
  // The same array (its owner compared: the weak pointer keeps that from being reused).
  const std::shared_ptr<const std::vector<std::string>> now = evaluator_->DefaultContext().Cells().cells;
  // Two owners are the same when neither orders before the other. For a replaced array the marks
  // say nothing, so null asks for every cell to be looked at.
  if (!now || preparedCells_.owner_before(now) || now.owner_before(preparedCells_)) return nullptr;
  return &writeBack_;
}

// Copies the values, leaving the evaluator's report intact, unlike TakeValues.
std::vector<std::string> CReportCalcRunner::Values() const {
  const formula::ReportCells cells = evaluator_->DefaultContext().Cells();
  if (!cells.cells) return {};
  return *cells.cells;
}

}  // namespace qvbb
