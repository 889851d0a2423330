#pragma once
// The grid view of the indicator ledgers. It shows the ledger's two head texts in the
// notes "科目" and "部门" and offers the ledger options in the context menu: the sources
// of the unit expenditure ledger (at least one stays included) and hiding matched
// records in the reconciliation statement. Each option reloads the ledger at once.

#include "docframe/module_api.h"

class CZbBookDoc;

class CZbBookView : public CForthView {
 public:
  static constexpr int kCmdHideMatched = 44414;
  static constexpr int kCmdIncludeSlips = 44423;
  static constexpr int kCmdIncludeVouchers = 44424;
  static constexpr int kCmdCut = 57635;

  /// Which source ToggleSource switches.
  enum class Source { Slips, Vouchers };

  [[nodiscard]] CZbBookDoc* GetBookDocument() const;

  void GetHeadNoteValue(CFormHeadNote& note) override;
  /// Before "cut": 44423 and 44424 in the unit expenditure ledger, 44414 in the
  /// reconciliation statement, then a separator (these two ledgers only).
  void AddContextMenuCommands(docframe::CommandList& menu) override;
  /// Every command enabled; the check marks follow the document's flags.
  bool UpdateContextMenuCommands(int command) override;
  bool RunModuleCommand(int id) override;
  [[nodiscard]] bool TakesModuleCommand(int id) const override;

  void OnHideMatched();
  void OnIncludeSlips() { ToggleSource(Source::Slips); }
  void OnIncludeVouchers() { ToggleSource(Source::Vouchers); }
  /// Toggles the source; when both are then off the other one is switched on; reloads.
  void ToggleSource(Source which);

 private:
  // The check marks of the option items, in a menu and in the menu the view keeps.
  void ApplyCheckMarks(docframe::CommandList& menu) const;
  void UpdateCheckMarks();
};
