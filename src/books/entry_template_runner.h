#pragma once
// Turns an entry template (分录模板) into voucher lines for a voucher date: every template
// line's account pattern is expanded into the matching accounts of the chart, then the
// amount formulas are evaluated line by line against the books. A formula that starts
// with a label "n:" is evaluated in pass n, after the unlabelled lines, so a balancing
// line "1:p-dp" sees the totals of all lines produced before it. The dialog of the
// voucher window (CEntryTemplateDlg) is a thin face over this runner; the double-entry
// module derives from it to load and evaluate its own lines.

#include <memory>
#include <string>
#include <vector>

#include "accounting/entry_template.h"
#include "accounting/voucher_records.h"

class CCaculateChild;
class CQvDatabase;

namespace qvbooks {

/// What the result list shows of the line evaluated last: each value beside its formula
/// (rows 摘要, 科目, 方向, 金额, 数量或本位币).
struct TemplateLineView {
  std::string summary, summaryFormula;
  std::string account;
  std::string direction;  ///< "借" or "贷"
  std::string amount, amountFormula;
  std::string quantity, quantityFormula;
};

/// The outcome of evaluating one line.
enum class LineStep {
  Failed = 0,     ///< a formula failed; the line was dropped
  Done = 1,       ///< produced, or dropped for a zero result
  Postponed = 2,  ///< its label belongs to a later pass
};

/// The outcome of one press of the dialog's default button.
enum class PressResult {
  Continue,   ///< the dialog stays open (button "继续(&S)" or "确认(&S)")
  Confirmed,  ///< every line is produced: close with OK and take Produced()
  Cancelled,  ///< the template has no line: close as cancelled
};

class EntryTemplateRunner {
 public:
  /// Passes are bounded: labels have at most two digits, so pass 99 is the last one a
  /// line can belong to.
  static constexpr int kLastPass = 99;

  /// Works on the year database for the voucher date (year, month, day).
  EntryTemplateRunner(CQvDatabase& db, int templateNumber, int year, int month, int day);
  virtual ~EntryTemplateRunner();
  EntryTemplateRunner(const EntryTemplateRunner&) = delete;
  EntryTemplateRunner& operator=(const EntryTemplateRunner&) = delete;

  /// Reads the template. False after the message "无此凭证分录模板！" when no template has
  /// the number.
  [[nodiscard]] bool Open();
  [[nodiscard]] const CEntryTemplate& Template() const { return template_; }
  /// "利用分录模板--(<number>)<name>：自动生成凭证".
  [[nodiscard]] std::string Caption() const;
  /// "开始(&S)" before the start, "继续(&S)" while lines are left, then "确认(&S)".
  [[nodiscard]] std::string ButtonText() const;

  /// 逐条暂停: with it set each press evaluates one line (postponed lines not counted).
  void SetPause(bool on) { pause_ = on; }
  [[nodiscard]] bool Pause() const { return pause_; }

  /// The default button: starts (evaluator, lines, expansion) and evaluates as far as
  /// the pause flag allows, continues, or confirms once every line is produced (and
  /// writes the log entry 105).
  [[nodiscard]] PressResult Press();

  /// The lines produced so far, in the order produced.
  [[nodiscard]] const std::vector<CVoucherLine>& Produced() const { return produced_; }
  [[nodiscard]] const TemplateLineView& LastView() const { return view_; }
  [[nodiscard]] bool Started() const { return index_ >= 0; }
  [[nodiscard]] int LineCount() const { return static_cast<int>(lines_.size()); }
  [[nodiscard]] int ProducedCount() const { return static_cast<int>(produced_.size()); }
  [[nodiscard]] int WantedLabel() const { return wantedLabel_; }
  /// The template lines after expansion (produced ones included, dropped ones not).
  [[nodiscard]] const std::vector<CEntryTemplateLine>& Lines() const { return lines_; }

 protected:
  /// Reads the template's lines in line-number order; the count.
  virtual int LoadTemplateLines(std::vector<CEntryTemplateLine>& lines);
  /// Evaluates the line at the current index (see LineStep).
  virtual LineStep EvaluateLine();
  /// After the lines are read: every line's account pattern expanded (ExpandAccountPattern).
  /// A module whose LoadTemplateLines expands its lines itself does nothing here.
  virtual void ExpandLines();
  /// The line at index was taken out of Lines() (dropped for its result or unreached);
  /// a module keeping data per line drops its entry. Base: nothing.
  virtual void OnLineDropped(int index);

  /// What a line's three formulas gave.
  struct FormulaValues {
    bool amountOk = true, quantityOk = true, summaryOk = true;
    double amount = 0;    ///< rounded to 2 decimals; 0 on failure
    double quantity = 0;  ///< rounded to 4 decimals; 0 on failure
    std::string summary;
    [[nodiscard]] bool Ok() const { return amountOk && quantityOk && summaryOk; }
  };
  /// Evaluates the amount (its label compared with the pass), the quantity (label
  /// dropped) and the summary of `line` with the current account text `line.KNO`, and
  /// shows them (LastView). False, with nothing shown, when the amount's label belongs
  /// to another pass; the caller moves on (NextLine) and reports Postponed.
  [[nodiscard]] bool EvaluateFormulas(const CEntryTemplateLine& line, FormulaValues& values);
  /// Whether a line with these values is produced: an amount above 0.001 or a quantity
  /// above 0.0000001 in magnitude, or a line with neither an amount nor a quantity formula.
  [[nodiscard]] static bool KeepsLine(const CEntryTemplateLine& line, double amount, double quantity);
  /// Replaces line `index` by one copy per leaf account its pattern matches, in code
  /// order; a blank or faulty pattern ("科目“<pattern>”出错！") drops it.
  void ExpandAccountPattern(int index);
  /// The index moves on; after the last line it returns to 0 for the next pass.
  void NextLine();
  /// Takes the line at the current index out (the next line takes its place).
  void DropLine();
  /// Appends a produced line and moves on; the running totals grow by its amount.
  void Produce(const CVoucherLine& line);

  [[nodiscard]] CCaculateChild& Evaluator() { return *evaluator_; }
  [[nodiscard]] CQvDatabase& Database() { return db_; }
  [[nodiscard]] int CurrentIndex() const { return index_; }
  std::vector<CEntryTemplateLine>& MutableLines() { return lines_; }
  TemplateLineView& MutableView() { return view_; }

 private:
  [[nodiscard]] bool Start();
  void InitEvaluator();
  /// After the last pass: names the lines still unproduced in one message and drops them.
  void DropUnreachedLines();

  CQvDatabase& db_;
  int number_;
  int year_, month_, day_;
  bool pause_ = false;
  CEntryTemplate template_;
  std::unique_ptr<CCaculateChild> evaluator_;
  std::vector<CEntryTemplateLine> lines_;
  std::vector<bool> done_;  // per line of lines_: produced
  std::vector<CVoucherLine> produced_;
  TemplateLineView view_;
  int index_ = -1;
  int wantedLabel_ = 0;
};

}  // namespace qvbooks
