#pragma once
// The report audit (F7) without its window: walks the areas cell by cell, row by row,
// evaluating each cell's audit formula as a number: a whole part other than 0 is
// "正确!", 0 "错误!", a formula that cannot be evaluated "公式错误：" and its message.
// Every audited cell with an unlabelled formula has one line in the list; auditing it
// again replaces the line. The report's values are only read.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "formula/caculate_child.h"
#include "report/report_evaluator_setup.h"

class CQvbbDoc;

namespace qvbb {

/// One line of the audit list: "单元格", "说明", "结果", "审核公式".
struct AuditLine {
  std::string cell;
  std::string note;
  std::string outcome;
  std::string formula;
  bool operator==(const AuditLine&) const = default;
};

class CReportAuditRunner {
 public:
  /// Takes the audit formulas of the document's report and prepares the evaluator over
  /// its values (no label filter); the current cell is the first area's top-left one.
  explicit CReportAuditRunner(const CQvbbDoc& doc);

  [[nodiscard]] const std::string& Title() const { return title_; }
  [[nodiscard]] const std::string& AreaText() const { return areas_.text; }
  [[nodiscard]] bool Done() const { return areaIndex_ >= areas_.areas.size(); }
  [[nodiscard]] bool AtStart() const;
  /// "&B.开始", "&C.继续" or "&S.确认".
  [[nodiscard]] std::string MainButtonText() const;
  [[nodiscard]] const std::vector<AuditLine>& Lines() const { return lines_; }
  /// The line of the cell audited last (-1: none).
  [[nodiscard]] int CurrentLine() const { return currentLine_; }
  [[nodiscard]] int Column() const { return column_; }
  [[nodiscard]] int Row() const { return row_; }

  bool stopAtError = false;
  /// Called after every listed cell.
  std::function<void()> onCellDone;

  /// Audits from the current cell on, to the end or to a formula that cannot be
  /// evaluated with stopAtError (a condition giving 0 never stops), or to a wait for
  /// another program that the person stopped, whatever stopAtError says (Stopped).
  void Run();
  /// The current cell's formula was not evaluated because the person stopped a wait for
  /// another program (取消): the run ended there; its line's outcome is the database
  /// layer's sentence that nothing was written. 继续 audits the cell again.
  [[nodiscard]] bool Stopped() const { return stopped_; }
  /// That sentence alone when Stopped, else empty.
  [[nodiscard]] std::string StoppedText() const { return stopped_ ? evaluator_->ErrorDetail() : std::string(); }
  /// Moves past the current cell and audits the next one.
  void Step();

  /// Once the run is done: the words that no cell of the areas has an audit formula (the
  /// run audited nothing), else empty.
  [[nodiscard]] std::string NothingToAuditText() const;

  /// Every cell's audit formula, row by row (the audit does not change them).
  [[nodiscard]] const std::vector<std::string>& Formulas() const { return formulas_; }

 private:
  bool AuditCurrentCell();  // false only for a formula that could not be evaluated
  bool Advance();

  std::unique_ptr<CCaculateChild> evaluator_;
  std::string title_;
  CalcAreas areas_;
  std::vector<std::string> formulas_;
  std::vector<AuditLine> lines_;
  int currentLine_ = -1;
  bool stopped_ = false;
  bool anyFormula_ = false;  // some cell of the areas has an audit formula
  int columns_ = 0;
  std::size_t areaIndex_ = 0;
  int column_ = 0;
  int row_ = 0;
};

}  // namespace qvbb
