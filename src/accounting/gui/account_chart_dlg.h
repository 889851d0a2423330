#pragma once
// The chart-of-accounts dialog (860): keeps the chart level by level (set-up mode,
// command 43502), with opening balances and their totals (command 43503), and is the
// account picker of books and reports (query mode). A thin window over
// qvacc::AccountChartLogic; its list forwards the list commands to the logic.
//
// Callers that pick accounts use Pick; the accounting module's commands use RunSetup.

#include <string>
#include <vector>

#include "accounting/account_chart_logic.h"
#include "ui/code_logic_list_ctrl.h"
#include "ui/qv_dlg.h"

class CAccountChartDlg;
class CValidEdit;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

/// The code list of the chart dialog (its commands: CCodeLogicListCtrl).
class CAccountListCtrl : public CCodeLogicListCtrl {
  Q_OBJECT
 public:
  CAccountListCtrl(CAccountChartDlg& owner, QWidget* parent);
  /// Adds "属性" where the chart may be changed and has properties.
  void CustomizeContextMenu(QMenu* menu) override;

 private:
  CAccountChartDlg& owner_;
};

/// What a caller reads after the dialog closed with OK.
struct AccountChartResult {
  std::string pickedCode;   ///< the code chosen by Open
  std::string currentCode;  ///< edit 1000
  std::vector<std::string> selectedCodes;
  std::string startMonth;  ///< query mode, two digits
  std::string endMonth;
  qvacc::AccountChartSettings options;  ///< the ledger options as left
};

class CAccountChartDlg : public CQvDlg, public qvacc::AccountChartLogic {
  Q_OBJECT
 public:
  static constexpr int kDialogId = 860;

  CAccountChartDlg(CQvDatabase& yearDb, const qvacc::AccountChartSettings& settings, QWidget* parent = nullptr);

  /// The set-up (43502) or opening-balance (43503) dialog on the year database.
  static void RunSetup(CQvDatabase& yearDb, bool openingBalances, QWidget* parent);
  /// Picks accounts: runs the dialog (picking mode when picking is set; periodText
  /// "yyyymmmm" in query mode); true and the result after OK.
  static bool Pick(CQvDatabase& yearDb, const qvacc::AccountChartSettings& settings, bool picking,
                   const std::string& periodText, AccountChartResult& result, QWidget* parent = nullptr);

  CAccountListCtrl* List() const { return list_; }
  QLabel* TotalLabel(int which) const { return totals_[which]; }
  QPushButton* NewButton() const { return new_; }
  QPushButton* CloseButton() const { return close_; }
  /// Query mode: the start and end month (1001, 1009).
  CValidEdit* StartMonthEdit() const { return startMonth_; }
  CValidEdit* EndMonthEdit() const { return endMonth_; }
  AccountChartResult Result() const;

 public slots:
  void accept() override;
  void reject() override;

 protected:
  void OnInitDialog() override;
  bool DataExchange(bool toMembers) override;
  bool RunEditDialog(qvacc::AccountEditLogic& edit) override;
  bool RunPropertiesDialog(qvacc::AccountPropertiesLogic& properties) override;
  void SetupColumns() override;
  void ShowRows() override;
  void EndDialog(bool ok) override;
  void FocusControl(int controlId) override;
  void TakeControlValues() override;

 private:
  void ApplyMultiColumnOptions();
  void UpdateButtons();

  CQvDatabase& db_;
  /// The controls show the members: until then a selection change reads nothing back.
  bool shown_ = false;
  CAccountListCtrl* list_;
  QLabel* parent_;
  CValidEdit* currentCode_;
  QWidget* middleRow_;
  QWidget* periodBox_;
  QWidget* totalsBox_;
  QWidget* optionsRow_;
  QLabel* period_;
  CValidEdit* startMonth_;
  CValidEdit* endMonth_;
  QCheckBox* optionA_;
  QCheckBox* ownBook_;
  QCheckBox* counter_;
  QCheckBox* multiColumn_;
  QCheckBox* hideEmpty_;
  QCheckBox* continuation_;
  QCheckBox* subPages_;
  QComboBox* columns_;
  QLabel* totals_[3];
  QPushButton* new_;
  QPushButton* modify_;
  QPushButton* delete_;
  QPushButton* forward_;
  QPushButton* properties_;
  QPushButton* close_;
};
