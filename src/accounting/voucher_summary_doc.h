#pragma once
// The voucher summary table (记账凭证汇总表, form kind 101): the entry lines of the vouchers
// chosen in the voucher list summed by account, at the top level of the chart or one
// level below an account (按子目汇总 / 后退). Read-only and never stored; nothing is
// written to the year file to build it.

#include <string>
#include <vector>

#include "accounting/voucher_doc.h"
#include "accounting/voucher_records.h"
#include "accounting/voucher_store.h"
#include "docframe/module_api.h"

namespace qvacc {

/// The account code cut after the first level below the prefix ("" prefix: the first
/// level): "101-01-2" with prefix "101" gives "101-01".
[[nodiscard]] std::string SummaryAccount(const std::string& code, const std::string& prefix);
/// The lines of the vouchers summed per summary account and direction: amounts and
/// quantities added, accounts in numeric order of their last segment (then by code), the
/// debit line (F 1) before the credit line (F -1). With a prefix only its sub-accounts
/// count. Reads only; engine errors raise.
[[nodiscard]] std::vector<CVoucherLine> QueryVoucherTotals(const std::vector<VoucherKey>& keys,
                                                           const std::string& prefix, CQvDatabase& db);

}  // namespace qvacc

class CQvzwpzAllDoc : public CVoucherBookDoc {
 public:
  static constexpr int kKind = 101;
  static constexpr int kColAccount = 2;
  static constexpr int kColName = 3;
  static constexpr int kColDebit = 20;
  static constexpr int kColCredit = 22;
  static constexpr int kCmdBack = 43012;
  static constexpr int kCmdDown = 43013;
  static constexpr int kCmdLedger = 43111;
  static constexpr int kCmdRefresh = 43112;

  void ReadParameters() override;
  void InitDefaultTitle(CFormDefinition& definition) override;
  void InitDefaultColumns(CFormDefinition& definition) override;
  ColumnVisibility GetColumnVisibility(const CFormDefinition& definition, int column) override;
  void InitDefaultNotes(CFormDefinition& definition) override;
  [[nodiscard]] bool IsReadOnly() override { return true; }
  /// The voucher list in summary mode; false (no document) on Cancel or no voucher.
  [[nodiscard]] bool AskConditions(bool open) override;
  /// Drill-down with one parameter: the key list text.
  [[nodiscard]] bool SetParameters(const std::vector<std::string>& params) override;
  void LoadRows() override { BuildRows(); }

  /// The rows from QueryVoucherTotals: one row per account with both amounts.
  void BuildRows();
  [[nodiscard]] const std::vector<qvacc::VoucherKey>& Keys() const { return m_keys; }
  [[nodiscard]] const std::string& Prefix() const { return m_prefix; }
  /// The row's account ("" outside the rows).
  [[nodiscard]] std::string RowAccount(int row) const;
  /// Whether the row's account has sub-accounts.
  [[nodiscard]] bool HasSubAccounts(int row);
  /// Down into the row's account; false for an account without sub-accounts.
  bool Down(int row);
  /// Back to the parent level; the row of the former prefix (0 when none); -1 at the top.
  int Back();

 private:
  std::string m_prefix;
  std::vector<qvacc::VoucherKey> m_keys;
};

class CQvzwpzAllView : public CForthView {
 public:
  void InitLayout() override;
  void GetHeadNoteValue(CFormHeadNote& note) override;
  void AddContextMenuCommands(docframe::CommandList& menu) override;
  bool UpdateContextMenuCommands(int command) override;
  bool CustomDrawCell(docframe::DrawContext& dc, int row, int col, docframe::RegionName region) override;
  void DrawTotalsFrame(docframe::DrawContext& dc) override;
  void DrawTotals(docframe::DrawContext& dc) override;
  /// 按子目汇总 (the next level below the row's account), 后退 (the level above, the caret
  /// on the row left), 查分类账 (the row account's ledger) and 刷新 (the rows built again).
  [[nodiscard]] bool TakesModuleCommand(int id) const override;
  bool RunModuleCommand(int id) override;

 private:
  [[nodiscard]] CQvzwpzAllDoc* Doc() const { return dynamic_cast<CQvzwpzAllDoc*>(GetDocument()); }
};
