#pragma once
// The slip card document (拨款单): one direct-payment slip at a time drawn as the bank
// voucher of its payee account's payment method (slip_card_cells.h). It keeps eight
// parameter texts from one opening to the next, the records the card prints and the
// loaded copy that tells a change; saving is the card form's (SaveCardSlip over the
// form's state), reached through the form hook.
//
// A slip stored with several lines (entered on the slip sheet) cannot be shown on the
// card without losing its lines: the card opens it read-only.

#include <functional>
#include <string>

#include "docframe/module_api.h"
#include "treasury/bank_account_record.h"
#include "treasury/slip_card_cells.h"
#include "treasury/slip_record.h"

class CYsBkDoc : public CQvCardDoc {
 public:
  /// The eight parameter texts written back (item, payer, date, unit filter,
  /// print-on-save), then the base's closing.
  void OnCloseDocument() override;
  /// The eight texts (defaults when there are not eight), the slip's item, payer and date
  /// from them, the signed-in maker, print-on-save; the slip counts as loaded.
  void ReadParameters() override;
  /// Editable only with right "61" for the slip's maker, without a voucher month, with a
  /// slip loaded and of one line.
  [[nodiscard]] bool IsReadOnly() override;
  /// CheckExpenditureStructure, then "未定义收支项目与会计科目的关系，即“子目结构”！".
  [[nodiscard]] bool AskConditions(bool open) override;
  /// The records the card prints, then the form's cells.
  void LoadRows() override;
  /// The card form's save (false without a form).
  [[nodiscard]] bool SaveToDatabase(int flag) override;
  /// Editable, and the form's values differ from the loaded copy with the same print count.
  [[nodiscard]] bool HasChangesToSave(std::string& question) override;
  [[nodiscard]] std::string GetCardTitle(int variant) override;
  [[nodiscard]] int GetTitleHeight(int /*variant*/) override { return 10; }
  /// The list's context menu (onListMenu), when the window installed one.
  void ShowListContextMenu(docframe::CommandList& menu, int x, int y) override;
  /// 57604 (save as) never: a card is not saved as a file.
  [[nodiscard]] int GetCommandState(int id) override;
  /// 44422 toggles print-on-save; the rest as the base.
  bool OnCommand(int id) override;

  /// Reads the stored slip dh into the slip and the loaded copy (its line count kept);
  /// false (both cleared) when there is none.
  bool LoadSlip(const std::string& dh);
  /// A fresh slip: the parameters' item, payer and date, the signed-in maker.
  void NewSlip();
  /// The card's cells for the form (false) or printing (true) from the current records.
  void BuildCardCells(bool printing);

  [[nodiscard]] CSlipRecord& Slip() { return slip_; }
  [[nodiscard]] const CSlipRecord& LoadedSlip() const { return loaded_; }
  [[nodiscard]] int LineCount() const { return lines_; }
  [[nodiscard]] const qvtreasury::SlipCardSources& Sources() const { return sources_; }
  [[nodiscard]] std::vector<std::string>& Parameters() { return RememberedConditions(); }
  [[nodiscard]] bool PrintOnSave() const { return printOnSave_; }
  void TogglePrintOnSave() { printOnSave_ = !printOnSave_; }
  [[nodiscard]] bool CategoriesLinked() const { return categories_; }
  [[nodiscard]] const std::string& UnitFilter() const { return unitFilter_; }
  void SetUnitFilter(const std::string& unit) { unitFilter_ = unit; }

  /// The card shows a stored slip (true) or a new one (false); the list sets it.
  void SetOpenFlag(bool stored) { m_bOpen = stored; }
  /// Forgets the current slip and the loaded copy; the card is then only shown.
  void ClearSlip();
  /// The slip as the form now holds it becomes the loaded copy (what a change is
  /// measured against).
  void TakeAsLoaded() { loaded_ = slip_; }

  /// The form's hooks: its save, and the exchange of its values into the slip.
  std::function<bool()> onSave;
  std::function<void()> onExchange;
  /// The window's: the list's context menu at screen (x, y); the document's view had its
  /// first update (the window fills its panes then).
  std::function<void(int x, int y)> onListMenu;
  std::function<void()> onViewsReady;

 private:
  CSlipRecord slip_;
  CSlipRecord loaded_;
  qvtreasury::SlipCardSources sources_;
  std::string unitFilter_;
  bool categories_ = false;
  bool slipLoaded_ = false;
  bool printOnSave_ = false;
  int lines_ = 0;
};

/// The view the card's frame holds beside its own panes (hidden): a CQvCardView that
/// tells the document when its first update has run.
class CYsBkCardView : public CQvCardView {
 public:
  void OnInitialUpdate() override;
};

namespace qvtreasury {
/// Installs the document class "CYsBkDoc" and the view class "CYsBkListView".
void InstallSlipCardClasses();
/// The command that toggles print-on-save.
inline constexpr int kCmdPrintOnSave = 44422;
/// The card document's kind and its eight parameter defaults for the year and today.
inline constexpr int kSlipCardKind = 237;
[[nodiscard]] std::vector<std::string> SlipCardDefaults(int year, const std::string& monthDay);
}  // namespace qvtreasury
