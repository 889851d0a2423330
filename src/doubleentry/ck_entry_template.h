#pragma once
// Entry templates and the double-entry voucher: a voucher's lines saved as a template
// (a multi-dimensional line as one template line per posting, its account text the path
// "account\code0\...\code4"), and a template's lines turned back into voucher lines and
// postings (ExpandTemplateAccounts, then the formulas of every sub-line and main line).

#include <functional>
#include <string>
#include <vector>

#include "accounting/entry_template.h"
#include "accounting/voucher_records.h"
#include "doubleentry/posting_record.h"

class CCaculateChild;
class CQvDatabase;

namespace qvde {

/// The template lines of a voucher's lines as the save built them (merged lines and
/// their postings), numbered from 1 in order: for each line one copy per posting of the
/// same account AND the same direction, its KNO the posting's path; a line without such
/// a posting as it is. No formulas.
[[nodiscard]] std::vector<CEntryTemplateLine> TemplateLinesOf(const std::vector<CVoucherLine>& lines,
                                                              const CPostingRecordArray& postings);

/// Writes a new template with its lines in one transaction. False (nothing written) when
/// its number is taken or out of range or a line is refused.
[[nodiscard]] bool SaveEntryTemplate(const CEntryTemplate& entryTemplate, const std::vector<CEntryTemplateLine>& lines,
                                     CQvDatabase& db);

/// The outcome of one formula: the value, or the evaluator's error text.
struct TemplateValue {
  bool ok = true;
  double number = 0;
  std::string text;  // a text result (the summary) or the error
};

/// Evaluates a template formula: as a number (amount, quantity) or as a text (summary).
/// An empty formula is not evaluated.
using TemplateEvaluator = std::function<TemplateValue(const std::string& formula, bool asText)>;

/// What a template gives a voucher.
struct TemplateVoucher {
  std::vector<CVoucherLine> lines;  // main lines, one per account and direction
  CPostingRecordArray postings;     // the postings of the multi-dimensional lines
  double debit = 0;
  double credit = 0;
  std::vector<std::string> messages;  // "科目“…”出错！" for a line left out, formula errors
};

/// Expands every template line (a blank account is skipped; more than six fields or an
/// expansion that fails: "科目“<KNO>”出错！" and the line is left out) and evaluates it:
/// the sub-lines of a multi-dimensional account first, as postings (amount rounded to 2
/// decimals, quantity to 4, summary as text); then the main line, whose amount and
/// quantity are the sums of its sub-lines when it has any. A line or posting is kept when
/// its amount exceeds 0.001 or its quantity 0.0000001 in magnitude, or when the template
/// line has neither an amount nor a quantity formula; a main line of the same account
/// and direction as an earlier one is added to it. A failed formula leaves the line and
/// its postings out (its message is kept).
[[nodiscard]] TemplateVoucher EvaluateTemplateLines(const std::vector<CEntryTemplateLine>& templateLines,
                                                    const TemplateEvaluator& evaluate, CCaculateChild& expander,
                                                    CQvDatabase& db);

}  // namespace qvde
