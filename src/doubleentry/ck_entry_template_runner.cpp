/*
 * Runs a template line by line for the double-entry voucher, where a line can be postponed and
 * tried again later. Loading expands each stored line and keeps its item lines in a list that runs
 * parallel to the runner's lines. Evaluation turns the item lines into postings and stores them
 * parallel to the produced voucher lines. Both pairs are matched by index alone, so whatever adds
 * or removes a line must do the same to its partner. The result is put together from the produced
 * side.
 */
#include "doubleentry/ck_entry_template_runner.h"

#include "foundation/interface_services.h"
#include "foundation/text_helpers.h"
#include "doubleentry/template_expansion.h"

namespace qvde {

namespace {

bool IsBlank(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }

}  // namespace

// Appends to lines and to itemLines_ together, so their indexes agree only if lines arrives empty.
// The return value counts the stored lines, not the expanded ones, and stays above 0 even if every
// line was refused.
int CkEntryTemplateRunner::LoadTemplateLines(std::vector<CEntryTemplateLine>& lines) {
  itemLines_.clear();
  postingsOf_.clear();
  std::vector<CEntryTemplateLine> stored;
  const int count = EntryTemplateRunner::LoadTemplateLines(stored);
  for (const CEntryTemplateLine& line : stored) {
    if (IsBlank(line.KNO)) continue;
    const std::string refusal = "科目“" + line.KNO + "”出错！";
    if (CountTextFields(line.KNO, '\\', '"') > 6) {
      ShowMessage(refusal, MessageIcon::Information);
      continue;
    }
    std::vector<CEntryTemplateLine> mains;
    std::vector<CEntryTemplateLine> items;
    std::vector<ExpansionSpan> spans;
    TemplatePatterns patterns = SplitTemplateAccount(line.KNO);
    if (ExpandTemplateAccounts(mains, items, spans, patterns, line, Evaluator(), Database()) == 0 || mains.empty()) {
      ShowMessage(refusal, MessageIcon::Information);
      continue;
    }
    for (std::size_t m = 0; m < mains.size(); ++m) {
      lines.push_back(mains[m]);
      std::vector<CEntryTemplateLine> own;
      if (m < spans.size()) {
        const auto [first, n] = spans[m];
        for (int i = first; i < first + n && i < static_cast<int>(items.size()); ++i)
          own.push_back(items[static_cast<std::size_t>(i)]);
      }
      // Pushed even when empty; leaving it out would shift the items of all later lines by one.
      itemLines_.push_back(std::move(own));
    }
  }
  return count;
}

// Takes the current line one step further. Nothing is stored until all formulas are evaluated: the
// postings are local, so a postponed line starts again from its first item without leaving
// duplicates.
qvbooks::LineStep CkEntryTemplateRunner::EvaluateLine() {
  const int index = CurrentIndex();
  // The line and its items are copied, so the values in use don't depend on the lists while the
  // line is advanced or dropped.
  const CEntryTemplateLine line = Lines()[static_cast<std::size_t>(index)];
  const std::vector<CEntryTemplateLine> items =
      index < static_cast<int>(itemLines_.size()) ? itemLines_[static_cast<std::size_t>(index)]
                                                  : std::vector<CEntryTemplateLine>{};
  CPostingRecordArray postings;
  double amountSum = 0;
  double quantitySum = 0;
  FormulaValues values;
  for (const CEntryTemplateLine& item : items) {
    if (!EvaluateFormulas(item, values)) {
      NextLine();
      return qvbooks::LineStep::Postponed;
    }
    if (!values.Ok()) {
      DropLine();
      return qvbooks::LineStep::Failed;
    }
    if (!KeepsLine(item, values.amount, values.quantity)) continue;
    const TemplatePatterns path = SplitTemplateAccount(item.KNO);
    CPostingRecord p;
    p.Mry = values.summary;
    p.KNO = path[0];
    for (std::size_t k = 0; k < 5; ++k) p.KNOn[k] = path[k + 1];
    // The side is reduced to 1 or -1 here and for the main line, so that Result can compare sides
    // for equality.
    p.F = item.F >= 1 ? 1 : -1;
    p.MY = values.amount;
    p.NU = values.quantity;
    postings.push_back(std::move(p));
    amountSum += values.amount;
    quantitySum += values.quantity;
  }
  if (!EvaluateFormulas(line, values)) {
    NextLine();
    return qvbooks::LineStep::Postponed;
  }
  // Having items is what counts, even if none was kept: the sums are then 0 and replace the main
  // line's own values.
  if (!items.empty()) {
    values.amount = amountSum;
    values.quantity = quantitySum;
  }
  if (values.Ok() && KeepsLine(line, values.amount, values.quantity)) {
    CVoucherLine out;
    out.MRY = values.summary;
    out.KNO = line.KNO;
    out.F = line.F >= 1 ? 1 : -1;
    out.MY = values.amount;
    out.NU = values.quantity;
    // One entry for each produced line, an empty one included, so that postingsOf_[i] belongs to
    // Produced()[i].
    postingsOf_.push_back(std::move(postings));
    Produce(out);
    return qvbooks::LineStep::Done;
  }
  DropLine();
  // A line left out for having no amount or quantity is still Done; only a formula error makes it
  // Failed.
  return values.Ok() ? qvbooks::LineStep::Done : qvbooks::LineStep::Failed;
}

// Removes the items at the dropped line's index. Without this, the lines behind it would be
// evaluated with their neighbour's items.
void CkEntryTemplateRunner::OnLineDropped(int index) {
  if (index >= 0 && index < static_cast<int>(itemLines_.size())) itemLines_.erase(itemLines_.begin() + index);
}

// Builds the result afresh from the produced lines on each call and changes nothing, so it can be
// called in the middle of a run. Totals and postings are taken before merging; a merged line keeps
// the summary of the first.
TemplateVoucher CkEntryTemplateRunner::Result() const {
  TemplateVoucher out;
  const std::vector<CVoucherLine>& produced = Produced();
  for (std::size_t i = 0; i < produced.size(); ++i) {
    const CVoucherLine& line = produced[i];
    (line.F >= 1 ? out.debit : out.credit) += line.MY;
    if (i < postingsOf_.size()) out.postings.insert(out.postings.end(), postingsOf_[i].begin(), postingsOf_[i].end());
    bool merged = false;
    for (CVoucherLine& l : out.lines) {
      if (l.KNO != line.KNO || l.F != line.F) continue;
      l.MY += line.MY;
      l.NU += line.NU;
      merged = true;
      break;
    }
    if (!merged) out.lines.push_back(line);
  }
  return out;
}

}  // namespace qvde
