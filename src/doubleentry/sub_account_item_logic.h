#pragma once
// The item dialog of the sub-account table ("增加多维子目科目..." / "修改多维子目科目..."),
// without its window: one item of PRG with its code part, name, unit or extra field
// (a unit's ledger-set folder), and in balance mode its opening balance for one account
// and one dimension. The window shows the texts and visibility this logic gives and
// calls Save on OK.

#include <array>
#include <string>

#include "doubleentry/ck_km.h"
#include "doubleentry/item_table_state.h"
#include "doubleentry/sub_account_levels.h"

class CQvDatabase;

namespace qvde {

/// What Save did.
enum class ItemSaveResult {
  Saved,          ///< the item (and its balance) is written; the dialog closes with OK
  Refused,        ///< a message was shown; the dialog stays open (FocusField says where)
  LevelsChanged,  ///< the level table changed meanwhile: both dialogs close, nothing written
};

/// Fields the logic names for the focus.
enum class ItemField { None, Code, Name, Path };

class SubAccountItemLogic {
 public:
  /// parentCode and itemCode are without the group digit; itemCode is ignored for a new
  /// item (the next free code below the parent is proposed).
  SubAccountItemLogic(CQvDatabase& db, int group, std::string parentCode, std::string itemCode, bool isNew);

  // ---- set by the caller before Start (balance mode) ------------------------------------
  std::string balanceAccount;
  std::array<std::string, 5> dimensionCodes;
  int balancePosition = -1;

  /// Reads the item (or proposes the new code), the group's method and, in balance mode,
  /// the opening balance; fills the texts below.
  void Start();

  // ---- what the window shows and edits -------------------------------------------------
  std::string codePart;       ///< edit 1008
  std::string name;           ///< edit 1009
  std::string unit;           ///< edit 1012
  std::string path;           ///< edit 1098
  int direction = 0;          ///< combo 1020: 0 "借", 1 "贷"
  std::string amountText;     ///< edit 1014
  std::string quantityText;   ///< edit 1011
  std::string priceText;      ///< edit 1013

  [[nodiscard]] std::string Caption() const { return isNew_ ? "增加多维子目科目..." : "修改多维子目科目..."; }
  /// Static 1010: the parent code shown before the code part.
  [[nodiscard]] const std::string& ParentCode() const { return parentCode_; }
  [[nodiscard]] int LevelLength() const { return levelLength_; }
  /// Label 1067: "&3.单    位：", or "&3.<caption>：" with the extra field.
  [[nodiscard]] std::string UnitLabel() const;
  /// The input rule of the extra field.
  [[nodiscard]] const ItemFieldEditor& ExtraEditor() const { return extraEditor_; }

  struct Visibility {
    bool unitLabel = false;       ///< label 1067
    bool unitEdit = false;        ///< edit 1012
    bool extraEdit = false;       ///< edit 1098
    bool folderButton = false;    ///< button 1099
    bool balance = false;         ///< combo 1020, label 1070, edit 1014
    bool quantities = false;      ///< labels 1068, 1069, edits 1011, 1013
  };
  [[nodiscard]] Visibility Shown() const;

  // ---- while typing (balance and quantity rows shown) ----------------------------------
  void OnQuantityChanged();
  void OnPriceChanged();
  void OnAmountChanged();
  /// Button 1099: a chosen folder, kept relative to the year file's folder.
  void SetChosenFolder(const std::string& folder);

  /// OK: the checks, then the item and its opening balance in one transaction.
  [[nodiscard]] ItemSaveResult Save();
  [[nodiscard]] ItemField FocusField() const { return focus_; }
  /// After Saved: the item's code without the group digit.
  [[nodiscard]] const std::string& SavedCode() const { return savedCode_; }
  [[nodiscard]] const CCkKm& Item() const { return item_; }

 private:
  [[nodiscard]] ItemSaveResult Refuse(const std::string& text, ItemField field);
  [[nodiscard]] std::string YearFolder() const;

  CQvDatabase& db_;
  int group_;
  std::string parentCode_;
  bool isNew_;
  CCkKm item_;
  CCkKm itemAsRead_;
  SubAccountLevels kept_;  ///< the level table when the dialog opened
  int levelLength_ = 0;
  bool quantities_ = false;
  bool leaf_ = true;
  bool extra_ = false;
  std::string extraCaption_ = "账套路径";
  ItemFieldEditor extraEditor_;
  bool balance_ = false;
  ItemField focus_ = ItemField::None;
  std::string savedCode_;
};

/// The group dialog ("子目组名及核算方式"): a group's name and whether its items carry
/// quantities. Group 9 (units) keeps method 0 and its name.
class SubAccountGroupLogic {
 public:
  SubAccountGroupLogic(CQvDatabase& db, int group);
  std::string name;
  bool quantities = false;
  [[nodiscard]] int Group() const { return group_; }
  /// Whether name and method may change (not for group 9).
  [[nodiscard]] bool Editable() const { return group_ != 9; }
  /// Writes the group's 9011 row.
  void Save();

 private:
  CQvDatabase& db_;
  int group_;
};

}  // namespace qvde
