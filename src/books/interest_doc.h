#pragma once
// The interest calculation table (利息计算表, form kind 108): the accounts below a chosen
// account with the product sum of their daily balances over a period and the interest
// at a daily rate in per mille (interest.h computes them). Read-only; stepping into
// sub-accounts and back, listing toggles, the ledger of a row and, on the item ledger
// (module flag 2), posting the interest once per window.

#include <functional>
#include <string>
#include <vector>

#include "books/interest.h"
#include "docframe/module_api.h"

namespace qvbooks {

/// Dialog 866 (installed by the window library): true on OK with the conditions
/// checked and changed. accounts: the chart of accounts, else the items.
using InterestConditionsRunner = std::function<bool(CQvDatabase& db, bool accounts, InterestConditions& c)>;
/// Dialog 867: true on OK with the posting date and summary (proposed: the end date).
using InterestPostingRunner =
    std::function<bool(CQvDatabase& db, const std::string& proposedDate, std::string& date, std::string& summary)>;
void InstallInterestDialogs(InterestConditionsRunner conditions, InterestPostingRunner posting);

}  // namespace qvbooks

class CQvxmDoc3 : public CQvDoc {
 public:
  static constexpr int kKind = 108;
  static constexpr int kHiddenCells = 3;

  void ReadParameters() override;
  void InitDefaultTitle(CFormDefinition& definition) override;
  void InitDefaultColumns(CFormDefinition& definition) override;
  ColumnVisibility GetColumnVisibility(const CFormDefinition& definition, int column) override;
  void InitDefaultNotes(CFormDefinition& definition) override;
  [[nodiscard]] bool IsReadOnly() override { return true; }
  /// "本年度未建立账户无需计息！" / "本年度无任何数据，无需计息！", then dialog 866; false
  /// (not opened) on either message or Cancel.
  [[nodiscard]] bool AskConditions(bool open) override;
  void LoadRows() override;

  /// The ledger table and whether the chart of accounts is meant (module flag 1).
  [[nodiscard]] bool IsAccounts() const { return m_nModule == 1; }
  [[nodiscard]] std::string LedgerTable() const { return IsAccounts() ? "P0" : "PX"; }
  /// The account code of a body row ("" outside the rows or without the code column).
  [[nodiscard]] std::string RowAccount(int row) const;
  /// The hidden texts of a row: 0 name, 1 product, 2 interest.
  [[nodiscard]] std::string RowHidden(int row, int k) const;
  /// Whether the code has sub-accounts in the chart.
  [[nodiscard]] bool HasSubAccounts(const std::string& code) const;

  qvbooks::InterestConditions conditions;
  std::string accountName;
};

class CQvxmView3 : public CForthView {
 public:
  static constexpr int kCmdSubAccounts = 43013;
  static constexpr int kCmdBack = 43012;
  static constexpr int kCmdOneLevel = 43515;
  static constexpr int kCmdAllLevels = 43516;
  static constexpr int kCmdOwnAccount = 43513;
  static constexpr int kCmdUnreviewed = 43512;
  static constexpr int kCmdDropZero = 43517;
  static constexpr int kCmdLedger = 43111;
  static constexpr int kCmdPost = 43519;
  static constexpr int kCmdRefresh = 43112;

  /// One totals line when one level is listed, none for all levels.
  void InitLayout() override;
  void GetHeadNoteValue(CFormHeadNote& note) override;
  void AddContextMenuCommands(docframe::CommandList& menu) override;
  bool UpdateContextMenuCommands(int command) override;
  bool RunModuleCommand(int id) override;
  [[nodiscard]] bool TakesModuleCommand(int id) const override;
  bool CustomDrawCell(docframe::DrawContext& dc, int row, int col, docframe::RegionName region) override;

  /// Recomputes the rows and keeps the current row within them.
  void Reload(int row);
  /// 43519: dialog 867, then the interest of the listed leaf accounts posted; clears
  /// the posting-allowed flag once posted.
  void OnPostInterest();
  [[nodiscard]] bool PostingAllowed() const { return postingAllowed_; }

 private:
  [[nodiscard]] CQvxmDoc3* Doc() const { return dynamic_cast<CQvxmDoc3*>(GetDocument()); }
  bool postingAllowed_ = true;
};
