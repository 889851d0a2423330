/*
 * Expands a template's lines into accounts and evaluates them in passes until the lines left have
 * all been produced. Call Open first, since the caption and the log entry use the template's name;
 * the first Press then prepares the evaluator and the lines, and later presses resume at index_.
 * EvaluateLine ends in Produce, DropLine or NextLine, which move the run forward. lines_ and done_
 * run in parallel, so a removal must touch both, and Press compares the sizes of produced_ and
 * lines_ to see whether work remains.
 */
#include "books/entry_template_runner.h"

#include <cmath>

#include "accounting/voucher_rules.h"
#include "accounting/zw_subt.h"
#include "formula/caculate_child.h"
#include "formula/make_evaluator.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/interface_services.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"
#include "shell/log_entry.h"

namespace qvbooks {

namespace {

std::string Trim(const std::string& text) { return TrimChars(text, " \t\r\n"); }

std::string ErrorText(CCaculateChild& evaluator) {
  int code = 0;
  int position = 0;
  std::string text;
  evaluator.GetError(code, text, position);
  return text.empty() ? std::string("公式出错！") : text;
}

}  // namespace

EntryTemplateRunner::EntryTemplateRunner(CQvDatabase& db, int templateNumber, int year, int month, int day)
    : db_(db), number_(templateNumber), year_(year), month_(month), day_(day) {}

// Defined here because the header merely forward-declares CCaculateChild, and unique_ptr needs the
// complete type to delete it.
EntryTemplateRunner::~EntryTemplateRunner() = default;

bool EntryTemplateRunner::Open() {
  template_.Clear();
  if (template_.LoadByNumber(number_, db_).empty()) {
    ShowMessage("无此凭证分录模板！");
    return false;
  }
  return true;
}

std::string EntryTemplateRunner::Caption() const {
  return "利用分录模板--(" + std::to_string(number_) + ")" + template_.NA + "：自动生成凭证";
}

std::string EntryTemplateRunner::ButtonText() const {
  if (index_ < 0) return "开始(&S)";
  return ProducedCount() < LineCount() ? "继续(&S)" : "确认(&S)";
}

PressResult EntryTemplateRunner::Press() {
  if (index_ < 0) {
    // A successful start falls through to the loop, so the first press already evaluates lines.
    if (!Start()) return PressResult::Cancelled;
  } else if (ProducedCount() >= LineCount()) {
    CQvLogEntry(1, 5, "使用分录模板“" + template_.NA + "”生成记账凭证");
    return PressResult::Confirmed;
  }
  // Producing raises one count and dropping lowers the other, so they meet. Lines already produced
  // stay in lines_ and are visited again in later passes, where their label no longer matches and
  // they are postponed.
  while (ProducedCount() < LineCount()) {
    // Dropping the last line leaves the index just past the end; NextLine wraps it and opens the
    // next pass.
    if (index_ >= LineCount()) {
      NextLine();
      if (index_ >= LineCount()) break;  // every line was dropped by the bound
      continue;
    }
    const LineStep step = EvaluateLine();
    if (step != LineStep::Postponed && pause_) break;
  }
  return PressResult::Continue;
}

bool EntryTemplateRunner::Start() {
  InitEvaluator();
  lines_.clear();
  if (LoadTemplateLines(lines_) <= 0) {
    ShowMessage("此模板未定义凭证分录行！");
    lines_.clear();
    return false;
  }
  ExpandLines();
  // Sized after the expansion, which changes the number of lines and does not touch done_.
  done_.assign(lines_.size(), false);
  return true;
}

void EntryTemplateRunner::InitEvaluator() {
  formula::EvaluatorOptions options;
  options.database = &db_;
  options.referenceDate = formula::CalendarDate{year_, month_, day_};
  options.variableSet = formula::VariableSetKey{1, 0};
  options.statementMode = true;
  options.label = 0;
  formula::PreparedEvaluator made = formula::MakeEvaluator(options);
  evaluator_ = std::move(made.evaluator);
  evaluator_->SetStatementMode(true);
  evaluator_->SetLabelFilter(true, 0);
  formula::VoucherContext& voucher = evaluator_->MutableVoucher();
  // A fresh context clears the totals of an earlier run, which the amount formulas could otherwise
  // read.
  voucher = formula::VoucherContext{};
  voucher.date = formula::CalendarDate{year_, month_, day_};
  index_ = 0;
  wantedLabel_ = 0;
  produced_.clear();
}

int EntryTemplateRunner::LoadTemplateLines(std::vector<CEntryTemplateLine>& lines) {
  return qvacc::LoadEntryTemplateLines(number_, lines, db_);
}

void EntryTemplateRunner::ExpandAccountPattern(int index) {
  // A copy, not a reference, because the next statement erases the original.
  const CEntryTemplateLine line = lines_[static_cast<std::size_t>(index)];
  lines_.erase(lines_.begin() + index);
  const std::string pattern = TrimTrailingChars(line.KNO, " ");
  if (Trim(pattern).empty()) return;
  std::string condition = Trim(pattern);
  if (evaluator_ == nullptr) InitEvaluator();
  if (!evaluator_->BuildPatternCondition(condition, "KNO", "-")) {
    ShowMessage("科目“" + pattern + "”出错！");
    return;
  }
  // The codes in code order, so that the copies of one pattern always come out alike.
  std::vector<std::string> codes;
  QV_Dbset rs(0, 0, 1, &db_);
  rs.m_strNames = {"Expr1000"};
  rs.Open("SELECT DISTINCT TRIM(KNO) FROM SUBT WHERE " + condition + " ORDER BY 1");
  for (; !rs.IsEOF(); rs.MoveNext()) codes.push_back(rs.m_strValues[0]);
  int at = index;
  for (const std::string& code : codes) {
    CZwSubt account(CZwSubt::kAccounts);
    // Copies are made for leaf accounts, those with a count of 1; other matches are passed over.
    if (qvacc::CountAccounts(code, account, db_) != 1) continue;
    CEntryTemplateLine copy = line;
    copy.KNO = code;
    // A pattern at index 2 with three leaves fills 2, 3 and 4, and the line formerly at 3 ends at
    // 5.
    lines_.insert(lines_.begin() + at, copy);
    ++at;
  }
}

void EntryTemplateRunner::ExpandLines() {
  // From the back, because an expansion shifts the lines after it and leaves the lower indexes
  // still to be handled in place.
  for (int i = LineCount() - 1; i >= 0; --i) ExpandAccountPattern(i);
}

void EntryTemplateRunner::OnLineDropped(int) {}

bool EntryTemplateRunner::KeepsLine(const CEntryTemplateLine& line, double amount, double quantity) {
  const bool bothEmpty = Trim(line.FML).empty() && Trim(line.FMLNU).empty();
  // The values arrive rounded, so an amount of 0.004 has become 0 and does not keep the line by
  // itself.
  return std::fabs(amount) > 0.001 || std::fabs(quantity) > 1e-7 || bothEmpty;
}

bool EntryTemplateRunner::EvaluateFormulas(const CEntryTemplateLine& line, FormulaValues& values) {
  CCaculateChild& calc = *evaluator_;
  calc.MutableVoucher().text = line.KNO;

  // The amount, with its label compared with the pass.
  calc.SetLabelFilter(true, wantedLabel_);
  values = FormulaValues{};
  values.amountOk = calc.EvaluateNumber(line.FML, values.amount);
  // The label is known once the formula has been read, so the test follows the evaluation. Leaving
  // here keeps view_ on the line shown before.
  if (calc.LabelRead() != wantedLabel_) return false;
  TemplateLineView view;
  view.amountFormula = line.FML;
  if (values.amountOk) {
    values.amount = RoundTo(values.amount, 2);
    view.amount = FormatNumber(values.amount, 0, 0, 2);
  } else {
    values.amount = 0;
    view.amount = ErrorText(calc);
  }

  // The quantity: a label in it is dropped, not compared.
  calc.SetLabelFilter(false);
  values.quantityOk = calc.EvaluateNumber(line.FMLNU, values.quantity);
  view.quantityFormula = line.FMLNU;
  if (values.quantityOk) {
    values.quantity = RoundTo(values.quantity, 4);
    view.quantity = FormatNumber(values.quantity, 0, 0, 4);
  } else {
    values.quantity = 0;
    view.quantity = ErrorText(calc);
  }

  int type = 0;
  values.summaryOk = calc.Evaluate(values.summary, type, line.MRY);
  view.summaryFormula = line.MRY;
  view.summary = values.summaryOk ? values.summary : ErrorText(calc);
  view.account = line.KNO;
  view.direction = line.F >= 0 ? "借" : "贷";
  view_ = view;
  return true;
}

LineStep EntryTemplateRunner::EvaluateLine() {
  // This reference ends with NextLine or DropLine, as either may erase from lines_; the values
  // needed are copied out beforehand.
  const CEntryTemplateLine& line = lines_[static_cast<std::size_t>(index_)];
  FormulaValues values;
  if (!EvaluateFormulas(line, values)) {
    NextLine();
    return LineStep::Postponed;
  }
  if (values.quantityOk && values.summaryOk && KeepsLine(line, values.amount, values.quantity)) {
    CVoucherLine out;
    out.MRY = values.summary;
    out.KNO = line.KNO;
    out.F = line.F > 0 ? 1 : -1;
    out.MY = values.amount;
    out.NU = values.quantity;
    Produce(out);
    return LineStep::Done;
  }
  DropLine();
  return values.Ok() ? LineStep::Done : LineStep::Failed;
}

void EntryTemplateRunner::Produce(const CVoucherLine& line) {
  formula::VoucherContext& voucher = evaluator_->MutableVoucher();
  if (line.F > 0)
    voucher.debitTotal += line.MY;
  else
    voucher.creditTotal += line.MY;
  produced_.push_back(line);
  // Must be set before NextLine: at the end of the last pass that call drops the lines not marked
  // done, this one included.
  if (index_ >= 0 && index_ < LineCount()) done_[static_cast<std::size_t>(index_)] = true;
  NextLine();
}

void EntryTemplateRunner::DropLine() {
  lines_.erase(lines_.begin() + index_);
  done_.erase(done_.begin() + index_);
  // Called after both erasures, with the index the line had; index_ itself stays and now points at
  // the following line.
  OnLineDropped(index_);
}

void EntryTemplateRunner::NextLine() {
  // With three lines, index 2 becomes 3, wraps to 0, and the wanted label goes from 0 to 1.
  ++index_;
  if (index_ < LineCount()) return;
  index_ = 0;
  ++wantedLabel_;
  if (wantedLabel_ > kLastPass) DropUnreachedLines();
}

void EntryTemplateRunner::DropUnreachedLines() {
  std::string names;
  for (int i = LineCount() - 1; i >= 0; --i) {
    if (done_[static_cast<std::size_t>(i)]) continue;
    // The walk runs backwards to keep indexes valid, so names are put in front: B, then A, reads
    // “A”、“B”.
    names = "“" + lines_[static_cast<std::size_t>(i)].KNO + "”" + (names.empty() ? "" : "、") + names;
    lines_.erase(lines_.begin() + i);
    done_.erase(done_.begin() + i);
    OnLineDropped(i);
  }
  if (!names.empty()) ShowMessage("以下分录行的公式标号无法求值，已略去：" + names);
}

}  // namespace qvbooks
