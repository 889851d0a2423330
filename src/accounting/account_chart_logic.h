#pragma once
// The chart-of-accounts dialog without its window: the one place where the chart
// (SUBT, or the item chart XM) is kept level by level, its opening balances are typed,
// and accounts are picked for books and reports. It is a code-entry logic; the dialog
// (accounting/gui/account_chart_dlg.h) derives from it, supplies the windows through the
// Run... operations and shows LevelRows() in its list.

#include <string>
#include <vector>

#include "accounting/zw_subt.h"
#include "foundation/lists/code_entry_logic.h"

class CQvDatabase;

namespace qvacc {

class AccountEditLogic;
class AccountPropertiesLogic;

enum class ChartMode { Setup, OpeningBalances, Query };
/// The dialog's three heights: short (code list only), middle (with the period or the
/// totals row), full (with the multi-column options).
enum class ChartHeight { Short, Middle, Full };

/// The command of the properties dialog (menu item "属性(&K)" and button 1047).
inline constexpr int kCmdAccountProperties = 43500;
/// Control numbers the logic names for the focus.
inline constexpr int kChartStartMonth = 1001;
inline constexpr int kChartEndMonth = 1009;

/// What the caller chooses when it opens the chart.
struct AccountChartSettings {
  int chartFlag = CZwSubt::kAccounts;  ///< 1 accounts (SUBT), 0 items (XM)
  int kind = 0;                        ///< what Open does; see AccountChartLogic
  std::string startCode;               ///< a trailing "-" is dropped
  bool query = false;
  bool openingBalances = false;  ///< ignored in query mode
  int optionA = 0;               ///< "&P.包含未复核凭证"; for items the "对方账户" result
  int ownBook = 1;               ///< "本账"
  int counterAccount = 0;        ///< "对方账户"
  int multiColumn = 0;           ///< "多栏账"
  int hideEmptyColumns = 0;      ///< "隐藏空栏"
  int continuationColumns = 0;   ///< continuation pages repeat date and summary
  int amountColumns = 5;         ///< amount columns of the first page, 3..50
  int openSubPages = 0;          ///< "连同子目账页一同打开"

  /// The settings of the accounting module's commands: set-up (43502) or opening balances (43503).
  static AccountChartSettings ForCommand(bool openingBalances);
};

class AccountChartLogic : public qvlist::CodeEntryLogic {
 public:
  /// kind: 0 Open goes into a row's sub-accounts; 1 picks a leaf (and starts at the
  /// level of a start code with sub-accounts); 2 or more picks any row; 3 also lets the
  /// code be typed in query mode.
  AccountChartLogic(CQvDatabase* db, const AccountChartSettings& settings);

  ChartMode Mode() const { return mode_; }
  int ChartFlag() const { return settings_.chartFlag; }
  int Kind() const { return settings_.kind; }
  const AccountChartSettings& Settings() const { return settings_; }
  AccountChartSettings& Settings() { return settings_; }
  /// The right to change the chart (module 1 "11" for accounts, 2 "11" for items;
  /// module 7 "02" where no module 1 is registered).
  bool MayModify() const { return mayModify_; }
  void SetMayModify(bool may) { mayModify_ = may; }
  /// Whether the properties command exists (items, or accounts with module 1).
  bool PropertiesAvailable() const { return propertiesAvailable_; }
  /// Picking mode (set by callers after construction): Open chooses and closes.
  bool picking = false;
  /// The direction last confirmed in the edit dialog.
  int lastDirection = 1;
  /// Edit 1000: the current code (of the last single selection, or typed).
  std::string currentCodeText;
  /// Query mode: "yyyymmmm" year, start and end month from the caller; the month edits.
  std::string periodText;
  std::string startMonth;
  std::string endMonth;
  int Year() const { return year_; }
  const std::string& PeriodLabel() const { return periodLabel_; }
  /// The codes selected when the dialog closed with OK.
  std::vector<std::string> selectedCodes;

  // --- the level shown ---------------------------------------------------------------
  /// Six cell texts per row, the code first, in list order.
  const std::vector<std::vector<std::string>>& LevelRows() const { return rows_; }
  /// Static 1022: the parent code, two blanks and its name ("" at the top).
  const std::string& ParentText() const { return parentText_; }
  /// Button 1007: "&X.后退" inside a level, "&X.关闭" at the top.
  std::string CloseButtonText() const { return CurrentCode().empty() ? "&X.关闭" : "&X.后退"; }
  /// Opening balances: the totals of the level (debit, credit, debit − credit) as shown.
  std::string TotalText(int which) const;
  double DebitTotal() const { return debit_; }
  double CreditTotal() const { return credit_; }
  /// The column headings and widths of the mode.
  void ColumnLayout(std::vector<std::string>& headings, std::vector<int>& widths) const;
  /// The dialog's caption of the mode.
  std::string Caption() const;

  // --- the dialog's own commands ------------------------------------------------------
  /// The properties command on the selected rows.
  void RunProperties();
  /// Button 1007: back one level, or close with Cancel at the top.
  void BackOrClose();
  /// After a change of the current code, the selection or "多栏账": which options show.
  struct MultiColumnState {
    bool showMultiColumnBox = false;
    bool showOptions = false;
    ChartHeight height = ChartHeight::Short;
  };
  [[nodiscard]] MultiColumnState RefreshMultiColumnOptions();
  /// The month check of query mode; true when valid (the months become two digits).
  [[nodiscard]] bool CheckMonths();

  // --- overrides of the code-entry logic ---------------------------------------------
  bool OnListCommand(int commandId) override;
  void LoadLevel() override;
  bool IsCommandAllowed(int commandId) override;
  int GetColumnFormat(int column) override;
  int GetClipboardFormat() override { return settings_.chartFlag != 0 ? 520 : 532; }
  /// Checks the months in query mode, stores the selection and ends with OK.
  void CloseOk() override;
  bool CodeExists(const std::string& code) override;
  bool IsCodeReferenced(const std::string& code) override;
  /// The account exists and has no sub-accounts.
  bool IsLeafCode(const std::string& code) override;
  bool CanAddChildCode(const std::string& code) override;
  bool EditCode(std::string& code, bool isNew) override;
  bool CanDeleteCode(const std::string& code) override;
  void DeleteCode(const std::string& code) override;
  /// Replaces the codes by each code with every account below it, in code order.
  bool HandleCodeList(const std::string& code, const std::vector<std::string>& codes) override;
  /// Moves or copies an account with its sub-accounts; a copy resets the
  /// multi-dimensional settings of the copies (the copy and its own sub-accounts only).
  bool PasteCode(CQvDatabase* source, const std::string& code, std::string& newCode, bool cut) override;
  /// The clipboard's codes, refused whole (with a message) when one is not an account
  /// code; repeated codes are taken once.
  int ReadCodes(std::vector<std::string>& codes, bool& cut) override;
  void UpdateControls() override;
  void RefreshSelection() override;

  /// The codes HandleCodeList collected.
  const std::vector<std::string>& CollectedCodes() const { return collected_; }

 protected:
  // --- what the dialog supplies -----------------------------------------------------
  /// Runs the account edit dialog on the prepared logic; true after OK.
  virtual bool RunEditDialog(AccountEditLogic& edit) { (void)edit; return false; }
  /// Runs the account properties dialog; true after OK.
  virtual bool RunPropertiesDialog(AccountPropertiesLogic& properties) { (void)properties; return false; }
  /// The rows of LevelRows() changed: show them.
  virtual void ShowRows() {}
  /// Ends the dialog (OK or Cancel).
  virtual void EndDialog(bool ok) { (void)ok; }
  /// Puts the focus on a control.
  virtual void FocusControl(int controlId) { (void)controlId; }
  /// Takes what the person typed into the members (the months, the code, the options)
  /// before they are checked.
  virtual void TakeControlValues() {}

 private:
  CZwSubt Account(const std::string& code) const;
  void Log(const std::string& note) const;

  AccountChartSettings settings_;
  ChartMode mode_;
  bool mayModify_ = false;
  bool propertiesAvailable_ = false;
  int year_ = 0;
  std::string periodLabel_;
  std::vector<std::vector<std::string>> rows_;
  std::string parentText_;
  double debit_ = 0;
  double credit_ = 0;
  std::vector<std::string> collected_;
};

}  // namespace qvacc
