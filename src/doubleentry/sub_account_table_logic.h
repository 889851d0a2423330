#pragma once
// The sub-account table ("多维子目科目表") without its window: the items of PRG level by
// level in one group, their maintenance, the picker of vouchers, books and wizards, the
// opening balances of one account in one dimension (balance mode) and the unit-data
// commands over group 9 (unit-data mode). The dialog derives from it, supplies the
// windows through the Run... operations and shows Rows() with the layout of Columns().
//
// Codes in the list, CurrentCode() and the state's codes are without the group digit;
// every table operation works on the group digit followed by the code.

#include <string>
#include <vector>

#include "doubleentry/item_table_state.h"
#include "doubleentry/unit_batch.h"
#include "foundation/lists/code_entry_logic.h"

class CQvDatabase;
namespace docframe {
class CommandList;
}

namespace qvde {

class SubAccountItemLogic;
class SubAccountGroupLogic;

/// The unit-data commands of the list's popup menu.
inline constexpr int kCmdDeleteMonthData = 43816;
inline constexpr int kCmdDeleteYearData = 43817;
inline constexpr int kCmdLoadUnits = 43818;
inline constexpr int kCmdBackupUnits = 43820;
inline constexpr int kCmdRestoreUnits = 43821;
/// The list's private clipboard format.
inline constexpr int kItemClipboardFormat = 539;

/// One column of the list.
struct ItemColumn {
  std::string heading;
  int width = 0;
  int format = 0;  ///< 0 left, 1 right, 2 centred
};

class SubAccountTableLogic : public qvlist::CodeEntryLogic {
 public:
  /// initialCode: the group digit and a code without it ("" is "0"); the group is its
  /// first digit.
  SubAccountTableLogic(CQvDatabase& db, int pickMode, const std::string& initialCode, bool groupSelectable,
                       bool unitData);
  ~SubAccountTableLogic() override;

  /// What the module hooks see; callers set the balance, choice and purpose fields
  /// before the dialog starts and read the results after OK.
  ItemTableState state;

  // ---- what the window shows -------------------------------------------------------------
  [[nodiscard]] const std::vector<ItemColumn>& Columns() const { return columns_; }
  [[nodiscard]] const std::vector<std::vector<std::string>>& Rows() const { return rows_; }
  /// Edit 1001: "(code)name" of the current item, "" at the top of the group.
  [[nodiscard]] const std::string& ParentText() const { return parentText_; }
  /// Button 1010.
  [[nodiscard]] std::string CloseButtonText() const { return CurrentCode().empty() ? "&X.关闭" : "&X.后退"; }
  /// Combo 1007: the lengths offered (empty when none) and the one shown.
  [[nodiscard]] const std::vector<int>& LengthChoices() const { return lengthChoices_; }
  [[nodiscard]] int ShownLength() const { return shownLength_; }
  /// Whether combo 1007 and button 1066 may be used.
  [[nodiscard]] bool LengthEditable() const { return state.editRight && GetMode() == 0; }
  /// The popup menu: in unit-data mode the unit commands go before "剪切" (cutPosition),
  /// then the module adds its own.
  void CustomizeMenu(docframe::CommandList& menu, std::size_t cutPosition);

  // ---- the dialog's own controls -----------------------------------------------------------
  /// Combo 1006 closed on another group: the top of that group.
  void ChangeGroup(int group);
  /// Combo 1007 closed on another length. False when refused or failed: the combo shows
  /// the old length again.
  [[nodiscard]] bool ChangeLevelLength(int newLength);
  /// Combo 1107 closed on another month (0 to 11).
  void ChangeMonth(int monthIndex);
  /// Button 1066: the group dialog.
  void EditGroup();
  /// Button 1010: back one level, or close with Cancel at the top.
  void BackOrClose();

  // ---- overrides of the code-entry logic ---------------------------------------------------
  bool OnListCommand(int commandId) override;
  void LoadLevel() override;
  bool IsCommandAllowed(int commandId) override;
  int GetColumnFormat(int column) override;
  int GetClipboardFormat() override { return kItemClipboardFormat; }
  void CloseOk() override;
  bool CodeExists(const std::string& code) override;
  bool IsCodeReferenced(const std::string& code) override;
  bool IsLeafCode(const std::string& code) override;
  /// Levels 0 to 4 with a code shorter than 16: true when the level below has a length,
  /// or may be given one (edit right, mode 0); nothing is written here.
  bool CanAddChildCode(const std::string& code) override;
  std::string GetParentCode(const std::string& code) override;
  bool EditCode(std::string& code, bool isNew) override;
  bool CanDeleteCode(const std::string& code) override;
  void DeleteCode(const std::string& code) override;
  /// The group digit and the code of each selected row.
  void CopyCodes(bool cut) override;
  /// The clipboard's codes; the whole list is refused when one is not an item code of a
  /// length some level gives.
  int ReadCodes(std::vector<std::string>& codes, bool& cut) override;
  void UpdateControls() override;
  void RefreshSelection() override;

 protected:
  // ---- what the dialog supplies --------------------------------------------------------------
  virtual bool RunItemDialog(SubAccountItemLogic& item) { (void)item; return false; }
  virtual bool RunGroupDialog(SubAccountGroupLogic& group) { (void)group; return false; }
  /// The folder dialog of the unit batch; false when cancelled.
  virtual bool ChooseFolder(std::string& folder) { (void)folder; return false; }
  virtual void ShowWait(bool shown) { (void)shown; }
  /// Rows() or Columns() changed.
  virtual void ShowRows() {}
  /// The level-length choices or the current code changed.
  virtual void ShowControls() {}
  virtual void EndDialog(bool ok) { (void)ok; }

 private:
  [[nodiscard]] std::string Full(const std::string& code) const;
  void SyncState();
  void BuildColumns(bool extraColumn, const std::string& extraCaption);
  void FillLengthChoices();
  void Reload();
  /// Before walking into a code: gives an empty level below it the length 1 (edit right,
  /// mode 0). False when the level cannot be opened.
  bool PrepareChildLevel(const std::string& code);
  void OpenSelected();
  void PasteItems();
  void DeleteLoadedData(bool wholeYear);
  void LoadUnits();
  void RunBatch(UnitBatchKind kind);

  std::vector<ItemColumn> columns_;
  std::vector<std::vector<std::string>> rows_;
  std::string parentText_;
  std::vector<int> lengthChoices_;
  int shownLength_ = 0;
};

}  // namespace qvde
