/*
 * Turns voucher lines into template lines and template lines back into a voucher. On the way out,
 * a posting's account and item codes are packed into one path text; on the way back, the path is
 * split, expanded over matching accounts and evaluated through a callback supplied by the caller.
 * Each expanded account is worked out in local variables and joins the result only once its own
 * formulas and those of its sub-lines have succeeded. That keeps the returned lines, postings and
 * totals in agreement.
 */
#include "doubleentry/ck_entry_template.h"

#include <cmath>

#include "foundation/db/qv_database.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/text_helpers.h"
#include "doubleentry/template_expansion.h"

namespace qvde {

namespace {

bool IsBlank(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }

// Rounds halves away from zero: 1234.5678 with 2 decimals becomes 123457 / 100 = 1234.57.
double Round(double value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  return std::round(value * scale) / scale;
}

// Writes all six fields, empty codes included, since the position of a code tells its slot.
// Account 1001 with only KNOn[1] set to 2A gives 1001\\2A\\\, which has five separators.
std::string PathOf(const CPostingRecord& p) {
  return p.KNO + "\\" + p.KNOn[0] + "\\" + p.KNOn[1] + "\\" + p.KNOn[2] + "\\" + p.KNOn[3] + "\\" + p.KNOn[4];
}

// One evaluated template line.
struct Evaluated {
  bool ok = true;
  std::string summary;
  double amount = 0;
  double quantity = 0;
};

// Evaluates amount, quantity and summary even after one of them has failed, so a single line can
// add up to three messages. A blank formula leaves its value at 0.
Evaluated Evaluate(const CEntryTemplateLine& line, const TemplateEvaluator& evaluate, std::vector<std::string>& messages) {
  Evaluated out;
  auto number = [&](const std::string& formula, int decimals, double& value) {
    if (IsBlank(formula)) return;
    const TemplateValue v = evaluate(formula, false);
    if (!v.ok) {
      out.ok = false;
      messages.push_back(v.text);
      return;
    }
    value = Round(v.number, decimals);
  };
  number(line.FML, 2, out.amount);
  number(line.FMLNU, 4, out.quantity);
  out.summary = line.MRY;
  if (!IsBlank(line.MRY)) {
    const TemplateValue v = evaluate(line.MRY, true);
    if (v.ok) {
      out.summary = v.text;
    } else {
      out.ok = false;
      messages.push_back(v.text);
    }
  }
  return out;
}

// The last condition lets through lines such as those from TemplateLinesOf, which carry no
// formulas and would otherwise vanish for having zero amounts.
bool Keeps(const CEntryTemplateLine& line, double amount, double quantity) {
  return std::fabs(amount) > 0.001 || std::fabs(quantity) > 0.0000001 || (IsBlank(line.FML) && IsBlank(line.FMLNU));
}

}  // namespace

std::vector<CEntryTemplateLine> TemplateLinesOf(const std::vector<CVoucherLine>& lines,
                                                const CPostingRecordArray& postings) {
  std::vector<CEntryTemplateLine> out;
  int number = 1;
  for (const CVoucherLine& line : lines) {
    CEntryTemplateLine plain;
    plain.MRY = line.MRY;
    plain.KNO = line.KNO;
    plain.F = line.F;
    bool copied = false;
    for (const CPostingRecord& p : postings) {
      // Account and side: a debit and a credit line of one account keep their own postings.
      if (p.KNO != line.KNO || p.F != line.F) continue;
      CEntryTemplateLine copy = plain;
      // The number advances per template line, not per voucher line: a first line with three
      // postings takes 1 to 3 and the next line starts at 4.
      copy.RN = number++;
      copy.KNO = PathOf(p);
      out.push_back(std::move(copy));
      copied = true;
    }
    if (!copied) {
      plain.RN = number++;
      out.push_back(std::move(plain));
    }
  }
  return out;
}

bool SaveEntryTemplate(const CEntryTemplate& entryTemplate, const std::vector<CEntryTemplateLine>& lines,
                       CQvDatabase& db) {
  // Both refusals return before Commit, so the template inserted first is not committed without
  // its complete set of lines.
  ScopedTransaction trans(db);
  if (!qvacc::InsertEntryTemplate(entryTemplate, db)) return false;
  for (const CEntryTemplateLine& line : lines)
    if (!qvacc::InsertEntryTemplateLine(entryTemplate.N, line, db)) return false;
  trans.Commit();
  return true;
}

TemplateVoucher EvaluateTemplateLines(const std::vector<CEntryTemplateLine>& templateLines,
                                      const TemplateEvaluator& evaluate, CCaculateChild& expander, CQvDatabase& db) {
  TemplateVoucher out;
  for (const CEntryTemplateLine& line : templateLines) {
    if (IsBlank(line.KNO)) continue;
    const std::string refusal = "科目“" + line.KNO + "”出错！";
    // Six fields are the account and its five item codes.
    if (CountTextFields(line.KNO, '\\', '"') > 6) {
      out.messages.push_back(refusal);
      continue;
    }
    std::vector<CEntryTemplateLine> mains;
    std::vector<CEntryTemplateLine> subs;
    std::vector<ExpansionSpan> spans;
    TemplatePatterns patterns = SplitTemplateAccount(line.KNO);
    if (ExpandTemplateAccounts(mains, subs, spans, patterns, line, expander, db) == 0 || mains.empty()) {
      out.messages.push_back(refusal);
      continue;
    }
    for (std::size_t m = 0; m < mains.size(); ++m) {
      const CEntryTemplateLine& main = mains[m];
      // A span gives the start and length of a main line's part of subs. A main line without a
      // span is treated as having no sub-lines.
      const auto [first, count] = m < spans.size() ? spans[m] : ExpansionSpan{0, 0};
      CPostingRecordArray postings;
      double amountSum = 0;
      double quantitySum = 0;
      bool failed = false;
      for (int i = first; i < first + count && !failed; ++i) {
        const CEntryTemplateLine& sub = subs[static_cast<std::size_t>(i)];
        const Evaluated e = Evaluate(sub, evaluate, out.messages);
        if (!e.ok) {
          failed = true;
          break;
        }
        // A sub-line dropped here adds nothing to the sums either, so the main line equals the
        // postings that remain.
        if (!Keeps(sub, e.amount, e.quantity)) continue;
        const TemplatePatterns path = SplitTemplateAccount(sub.KNO);
        CPostingRecord p;
        p.Mry = e.summary;
        p.KNO = path[0];
        for (std::size_t k = 0; k < 5; ++k) p.KNOn[k] = path[k + 1];
        p.F = sub.F;
        p.MY = e.amount;
        p.NU = e.quantity;
        postings.push_back(std::move(p));
        amountSum += e.amount;
        quantitySum += e.quantity;
      }
      if (failed) continue;
      // The main line's own formulas are evaluated even when the sums replace their values,
      // because its summary is needed and an error in them still leaves the line out.
      Evaluated e = Evaluate(main, evaluate, out.messages);
      if (!e.ok) continue;
      // Tests for sub-lines, not for kept postings: if all of them were dropped, the main line
      // gets 0 and not the value of its own formula.
      if (count > 0) {
        e.amount = amountSum;
        e.quantity = quantitySum;
      }
      if (!Keeps(main, e.amount, e.quantity)) continue;
      (main.F >= 1 ? out.debit : out.credit) += e.amount;
      // Postings are handed over only after the main line has passed, so none remain without a
      // line.
      out.postings.insert(out.postings.end(), postings.begin(), postings.end());
      bool merged = false;
      for (CVoucherLine& l : out.lines) {
        if (l.KNO != main.KNO || l.F != main.F) continue;
        // Amounts of 100 and 50 on the same account and side become one line of 150, which keeps
        // the summary of the first.
        l.MY += e.amount;
        l.NU += e.quantity;
        merged = true;
        break;
      }
      if (merged) continue;
      CVoucherLine l;
      l.MRY = e.summary;
      l.KNO = main.KNO;
      l.F = main.F;
      l.MY = e.amount;
      l.NU = e.quantity;
      out.lines.push_back(std::move(l));
    }
  }
  return out;
}

}  // namespace qvde
