#pragma once
// The table of account balances and amounts incurred (账户余额及发生额表, form kind 106):
// the accounts below a chosen account with their opening balance, debit and credit of
// the period and closing balance (or the closing balance only), stepping into
// sub-accounts and back. Read-only. The double-entry balance table derives from both
// classes and replaces FillRows.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "accounting/voucher_doc.h"
#include "accounting/zw_subt.h"
#include "books/account_balances.h"
#include "docframe/module_api.h"

namespace qvbooks {

/// What dialog 870 is given and answers.
struct AccountRangeRequest {
  int chartFlag = 1;          ///< nonzero: the chart of accounts; 0: items
  std::string year;
  std::string startDate;      ///< "yyyymmdd"
  std::string endDate;
  std::string account;
  std::string levels = "1";   ///< "1" one level below, "0" all levels
  int includeUnreviewed = 0;  ///< items: the counter-account choice
  int ownAccount = 1;
  int dropFlat = 0;
  int dropIdle = 0;
  bool closingOnly = true;
};

/// Dialog 870 (installed by the window library): true on OK with the request checked
/// (ValidateAccountRange) and changed. Without one installed the table does not open.
using AccountRangeRunner = std::function<bool(CQvDatabase& db, AccountRangeRequest& request)>;
void InstallAccountRangeDialog(AccountRangeRunner runner);
[[nodiscard]] bool RunAccountRangeDialog(CQvDatabase& db, AccountRangeRequest& request);

}  // namespace qvbooks

class CZwFaShengEDoc : public CVoucherBookDoc {
 public:
  static constexpr int kKind = 106;
  static constexpr int kConditionCount = 9;
  static constexpr int kHiddenCells = 5;

  void ReadParameters() override;
  void InitDefaultTitle(CFormDefinition& definition) override;
  void InitDefaultColumns(CFormDefinition& definition) override;
  ColumnVisibility GetColumnVisibility(const CFormDefinition& definition, int column) override;
  void InitDefaultNotes(CFormDefinition& definition) override;
  void InitDefaultColumnHeads(CFormDefinition& definition) override;
  [[nodiscard]] bool IsReadOnly() override { return true; }
  /// Dialog 870; false (not opened) on Cancel.
  [[nodiscard]] bool AskConditions(bool open) override;
  /// The accounts, their figures, the layout of the auxiliary kind, the rows.
  void LoadRows() override;

  /// Rebuilds the body rows from the accounts and the six figure lists.
  virtual void FillRows(const std::vector<CZwSubt>& accounts, const qvbooks::AccountFigures& figures);
  /// The current account (false when empty); with up it becomes its parent.
  virtual bool GetCurrentAccount(std::string& code, bool up);
  /// Whether the code exists and has a sub-account; with set it becomes the current account.
  virtual bool SetCurrentAccount(const std::string& code, bool set);

  /// The ledger table and chart of the document's module flag.
  [[nodiscard]] std::string LedgerTable() const { return m_nModule == 1 ? "P0" : "PX"; }
  [[nodiscard]] int ChartFlag() const { return m_nModule == 1 ? 1 : 0; }
  /// The account code of a body row ("" outside the rows or without the code column).
  [[nodiscard]] std::string RowAccount(int row) const;
  /// The form number: with-movements + 4 × auxiliary kind.
  [[nodiscard]] int Form() const { return m_entry.nForm; }

  std::string sAccount;
  std::string sAccountName;
  std::string sStartDate;
  std::string sEndDate;
  std::string sLevels = "1";
  int bIncludeUnreviewed = 0;
  int bOwnAccount = 1;
  int bDropFlat = 0;
  int bDropIdle = 0;
  int bWithMovements = 0;
  int nAuxKind = 0;

 protected:
  /// The accounts listed under sAccount by the levels choice.
  std::vector<CZwSubt> ListAccounts();
};

class CZwFaShengEView : public CForthView {
 public:
  static constexpr int kCmdSubAccounts = 43013;
  static constexpr int kCmdBack = 43012;
  static constexpr int kCmdOneLevel = 43515;
  static constexpr int kCmdAllLevels = 43516;
  static constexpr int kCmdOwnAccount = 43513;
  static constexpr int kCmdUnreviewed = 43512;
  static constexpr int kCmdDropFlat = 43517;
  static constexpr int kCmdDropIdle = 43518;
  static constexpr int kCmdRefresh = 43112;

  /// One totals line when one level is listed, none for all levels.
  void InitLayout() override;
  void GetHeadNoteValue(CFormHeadNote& note) override;
  void AddContextMenuCommands(docframe::CommandList& menu) override;
  bool UpdateContextMenuCommands(int command) override;
  bool RunModuleCommand(int id) override;
  [[nodiscard]] bool TakesModuleCommand(int id) const override;
  bool CustomDrawCell(docframe::DrawContext& dc, int row, int col, docframe::RegionName region) override;
  /// The totals line: the directions of the summed balances and the four amounts.
  void DrawTotalValues(int firstFootRow, int lastFootRow, const docframe::Row& texts,
                       docframe::DrawContext& dc) override;

  /// Reloads, keeps the current row within the rows (or on `row`), lays out again.
  void Reload(int row);
  /// The totals of the rows: opening, debit, credit, closing (signed balances) and the
  /// same four quantities.
  struct Totals {
    double opening = 0, debit = 0, credit = 0, closing = 0, openingQty = 0, closingQty = 0;
    double debitQty = 0, creditQty = 0;
  };
  [[nodiscard]] Totals ComputeTotals() const;
  /// The texts of the totals line by column code: the balance directions (4, 25) and the
  /// amounts (20, 23, 24, 26); with TotalsQuantities also the quantities (30, 33, 34, 36,
  /// balances shown on the side of their direction like the amounts) and the unit prices
  /// (40, 43, 44, 46: amount total / quantity total when the quantity total is at least
  /// 0.00001 in magnitude, a negative price read as 0). Codes not displayed are left out.
  [[nodiscard]] std::vector<std::pair<int, std::string>> TotalCells() const;

 protected:
  /// Whether the totals line sums quantities and shows unit prices. Base: no (the
  /// quantities of different accounts do not add up).
  [[nodiscard]] virtual bool TotalsQuantities() const;

 private:
  [[nodiscard]] CZwFaShengEDoc* Doc() const { return dynamic_cast<CZwFaShengEDoc*>(GetDocument()); }
};
