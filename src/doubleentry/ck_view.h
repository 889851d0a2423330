#pragma once
// The voucher pane of the double-entry voucher window: the accounting voucher grid that
// keeps the attached table (CCkKjView, the lower pane) on the line of its caret, lets an
// account with sub-accounts stand on at most two lines, opens the table for editing only
// on the amount cell of the line's side, and prints each line's attached table before
// the voucher when that option is on.

#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "accounting/voucher_view.h"
#include "doubleentry/ck_entry_template.h"

class CCkDoc;
class CCkKjView;

class CCkView : public CQvzwpzView {
 public:
  static constexpr int kCmdSwitchPane = 43805;

  [[nodiscard]] CCkDoc* GetCkDoc() const;
  /// The attached table of the same document; null without one.
  [[nodiscard]] CCkKjView* AttachedPane() const;

  /// The voucher's layout, then the attached table on the caret's line.
  void InitLayout() override;
  /// An account with sub-accounts (OP above "0") already on two other lines is emptied;
  /// otherwise the table shows the line and the account is committed. Numbers as the
  /// voucher commits them.
  void OnCellCommitted(const std::string& text, int row, int col, docframe::RegionName region) override;
  /// A key typed while the caret stands on the debit or credit cell of a
  /// multi-dimensional line, whose amount is the sum of its postings and takes no
  /// input: true for such a cell, after the person was told that the amount is entered
  /// in the postings below; the frame then calls GoToPostings.
  bool OnLockedAmountTyped();
  /// After OnLockedAmountTyped: the caret on the amount cell of the line's side (the
  /// table becomes editable there) and the table's caret on the first code of its
  /// first row without an amount. False when nothing was typed there.
  bool GoToPostings();
  /// The attached table's first update (after the voucher's), on the caret's line.
  void OnViewReady() override;
  /// The table follows the caret's line; it becomes editable only on the amount cell of
  /// the line's side (a line without side takes the side of the cell first), and then
  /// writes the sum of the line's postings into that cell.
  void OnEnterCell(int row, int col, docframe::RegionName region) override;
  /// The voucher's commands, then "窗口切换\tF6" and a separator before Cut.
  void AddContextMenuCommands(docframe::CommandList& menu) override;
  bool UpdateContextMenuCommands(int command) override;
  /// With the print-with-voucher option on: the attached table of every multi-dimensional
  /// line (in line order), then the voucher.
  void AddVoucherPrintJobs(CQvzwpzView& voucher, std::vector<std::unique_ptr<CPrintJob>>& jobs) override;
  /// 43505: a template chosen (the voucher's chooser), read by number, the voucher date
  /// checked, then the double-entry template dialog (RunTemplateVoucher) run for that
  /// date; on OK its lines and postings go into the voucher (AddTemplateVoucher) and the
  /// voucher takes the template's fetch flag. Only in a body cell of an editable voucher.
  void OnEntryTemplate() override;

  /// 43715: the checked lines merged as for saving (BuildLinePostings; its refusal is
  /// shown), "无有效分录行！" without a line, else a new template named after the first
  /// summary with TemplateLinesOf. With the voucher window's template dialog installed
  /// (VoucherLineSources::addTemplate, which stores the template) the lines go in under
  /// the template it stored, and a failure removes the template again; headless the
  /// number prompt (AskTemplateNumber) may change number and name.
  void OnSaveLinesAsTemplate() override;

  /// What an entry template gave (qvde::EvaluateTemplateLines) goes into the voucher:
  /// each line into the first empty row from the top (rows appended as needed) with its
  /// summary, account, amount on its side and quantity; the postings into the document;
  /// the table shows the caret's line again. The pane is modified.
  void AddTemplateVoucher(const qvde::TemplateVoucher& generated);

  /// The kind (code modulo 100) of a displayed column; 0 outside.
  [[nodiscard]] int ColumnKind(int col) const;

 protected:
  [[nodiscard]] std::unique_ptr<CQvzwpzView> NewPrintView() const override;

 private:
  /// A multi-dimensional line whose amount stands on one side and its postings on the
  /// other (CCkDoc::FollowLineSide): the postings move to the amount's side, the table
  /// shows them, and the person is told.
  void FollowLineSide(int row, docframe::RegionName region);

  std::pair<int, int> m_postingsCell{-1, -1};  ///< the line's amount cell to return to
};
