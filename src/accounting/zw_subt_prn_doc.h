#pragma once
// The account list ("账户表", form kind 109): a read-only form document of the chart of
// accounts with level, multi-column settings and auxiliary accounting, which descends
// into an account's sub-accounts and comes back. Its rows are BuildAccountList's.

#include <string>

#include "docframe/module_api.h"

class CZwSubtPrnDoc : public CQvDoc {
 public:
  static constexpr int kKind = 109;
  static constexpr int kCmdBack = 43012;
  static constexpr int kCmdForward = 43013;
  static constexpr int kCmdRefresh = 43112;

  /// The current code is the one parameter text ("" for the whole chart).
  void ReadParameters() override;
  void InitDefaultTitle(CFormDefinition& definition) override;
  void InitDefaultColumns(CFormDefinition& definition) override;
  ColumnVisibility GetColumnVisibility(const CFormDefinition& definition, int column) override;
  void InitDefaultNotes(CFormDefinition& definition) override;
  bool IsReadOnly() override { return true; }
  /// "本年度尚未建立账户目录" (and no document) for an empty chart.
  bool AskConditions(bool open) override;
  void LoadRows() override;
  void InitDefaultColumnHeads(CFormDefinition& definition) override;

  const std::string& CurrentCode() const { return code_; }
  /// The code of each row.
  const std::vector<std::string>& RowKeys() const { return keys_; }
  /// Back: the parent's list; the row of the account left (0 when none), -1 at the top.
  int Back();
  /// Forward into the sub-accounts of the row's account; false (nothing changed) for a
  /// row without sub-accounts.
  bool Forward(int row);
  /// Whether the row's account has sub-accounts.
  [[nodiscard]] bool HasSubAccounts(int row) const;

 private:
  std::string Table() const;
  void StoreCode();

  std::string code_;
  std::vector<std::string> keys_;
};

class CZwSubtPrnView : public CForthView {
 public:
  void GetHeadNoteValue(CFormHeadNote& note) override;
  void AddContextMenuCommands(docframe::CommandList& menu) override;
  bool UpdateContextMenuCommands(int command) override;
  /// Back, forward and refresh with the cursor as the list expects.
  bool RunListCommand(int command);
  /// Back and forward from the context menu; refresh stays the frame's reload.
  bool RunModuleCommand(int id) override;
  [[nodiscard]] bool TakesModuleCommand(int id) const override;
};

namespace qvacc {
/// Installs "CZwSubtPrnDoc" and "CZwSubtPrnView" for the modules that register the
/// account list by class name.
void InstallAccountListClasses();
}  // namespace qvacc
