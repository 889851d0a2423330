#pragma once
// The entry-template dialog's work in the double-entry voucher: a template line's account
// text may be a path "account\code0\...\code4" (patterns in every part). Each line is
// expanded over the matching accounts and, for a multi-dimensional account, over its
// items (ExpandTemplateAccounts); the item lines are evaluated as postings first and
// their sums become the main line's amount and quantity, so the voucher gets lines and
// postings that agree. Labels and passes are the runner's own.

#include <vector>

#include "books/entry_template_runner.h"
#include "doubleentry/ck_entry_template.h"

namespace qvde {

class CkEntryTemplateRunner : public qvbooks::EntryTemplateRunner {
 public:
  using EntryTemplateRunner::EntryTemplateRunner;

  /// What the run produced so far: the main lines merged by account and side (in the
  /// order first produced), the postings of the produced lines, the debit and credit
  /// totals. Messages are shown while running and not repeated here.
  [[nodiscard]] TemplateVoucher Result() const;

 protected:
  /// The template's lines, each expanded at once: one line per matching account, with
  /// its item lines kept beside it. A blank account is skipped; more than six fields or
  /// a failed expansion: "科目“<KNO>”出错！" and the line is left out. Returns the number
  /// of lines the template has (0: none defined).
  int LoadTemplateLines(std::vector<CEntryTemplateLine>& lines) override;
  /// Already expanded while loading.
  void ExpandLines() override {}
  /// The item lines first, as postings (a failed formula fails the line and its
  /// postings), then the main line, whose amount and quantity are the postings' sums
  /// when it has item lines.
  qvbooks::LineStep EvaluateLine() override;
  void OnLineDropped(int index) override;

 private:
  std::vector<std::vector<CEntryTemplateLine>> itemLines_;  // per line of Lines()
  std::vector<CPostingRecordArray> postingsOf_;             // per line of Produced()
};

}  // namespace qvde
