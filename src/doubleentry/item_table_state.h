#pragma once
// What the sub-account table ("多维子目科目表") shows and holds, as the module hooks of
// the double-entry descriptor see it. The dialog keeps one of these and hands it to the
// hooks; a hook may read every field and change those it is said to. Codes are item
// codes without their group digit unless a field says otherwise.

#include <array>
#include <string>
#include <vector>

class CQvDatabase;

namespace qvde {

/// The dialog's purpose codes a caller may set (read by CCkType::ConfirmItemChoice).
inline constexpr int kPurposeUnitLedgerSet = 5;

struct ItemTableState {
  // ---- construction -------------------------------------------------------------
  CQvDatabase* db = nullptr;         ///< the year file the items are kept in
  int pickMode = 0;                  ///< 0 browse, 1 pick a lowest-level item, 2+ pick any item
  bool groupSelectable = false;      ///< the group combo may be changed
  bool unitData = false;             ///< unit-data mode (group 9 with a month)

  // ---- what the list shows ----------------------------------------------------------
  int group = 0;                     ///< group shown, 0 to 9
  std::string currentCode;           ///< item whose children are listed (empty: top of the group);
                                     ///< after a pick the picked code
  int levelLength = 0;               ///< code length of the level shown
  bool editRight = false;            ///< module 1 right "11"
  bool quantities = false;           ///< the group keeps quantities (9011 method 1)
  std::vector<std::string> selection;     ///< codes of the rows selected now, in list order
  std::vector<std::string> selectedCodes; ///< codes of the rows selected when OK closed the dialog

  // ---- balance mode (opening balances of one account in one dimension) ---------------
  std::string balanceAccount;        ///< the account whose opening balances are shown
  std::array<std::string, 5> dimensionCodes;  ///< full item codes of the account's five dimensions
  int balancePosition = -1;          ///< the dimension 0 to 4 the list shows; -1: not balance mode
  std::string totalDirection;        ///< "借", "贷" or "平" of the total line
  std::string totalAmount;           ///< its magnitude with two decimals

  // ---- unit-data mode ----------------------------------------------------------------
  int monthIndex = 0;                ///< 0 to 11
  std::string monthText;             ///< "01" to "12"; empty when no month is chosen

  // ---- set by callers -----------------------------------------------------------------
  int purposeCode = 0;               ///< what the caller picks for (kPurposeUnitLedgerSet, ...)
  bool pickOnOpen = false;           ///< opening any selected row picks it at once
  bool choiceList = false;           ///< the extra choice list is shown (not in unit-data mode)
  std::vector<std::string> choiceEntries;  ///< its entries, each "code name"
  std::string chosenChoice;          ///< entry to select; after OK the text before its first blank

  /// Set by a hook that changed items: the dialog reloads the level it shows.
  bool reloadRequested = false;
};

/// The editor of an item's extra field (PRG.Path) in the item dialog: the input rule a
/// module may set (CValidEdit::SetMask words and its two limits).
struct ItemFieldEditor {
  std::string rule = "MDBSTRING";
  int firstLimit = 255;
  int secondLimit = -1;
};

}  // namespace qvde
