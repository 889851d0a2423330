#pragma once
// Dialog 938 "打开支付业务清单": the conditions of the payment business list - the kind of
// slips, department, payee bank, payee unit, payee and payer account and the date range.
// It reads no slips; it lists departments and bank names and offers the choosers.

#include "treasury/payment_list_conditions.h"
#include "ui/qv_dlg.h"

class QComboBox;
class QLineEdit;
class QPushButton;

class COpenPaymentListDlg : public CQvDlg {
  Q_OBJECT
 public:
  static constexpr int kDialogId = 938;

  /// Shows the conditions; after OK Conditions() holds the chosen ones.
  COpenPaymentListDlg(const qvtreasury::PaymentListConditions& conditions, CQvDatabase& db,
                      QWidget* parent = nullptr);

  [[nodiscard]] const qvtreasury::PaymentListConditions& Conditions() const { return conditions_; }
  /// The dates checked in order (the first failure shown with the error icon, its edit
  /// focused), then the conditions taken from the controls.
  bool SaveData() override;

  void OnPickUnit();
  void OnPickPayeeAccount() { PickAccount(1); }
  void OnPickPayerAccount() { PickAccount(0); }

 protected:
  void OnInitDialog() override;

 private:
  /// 0 payer (fiscal accounts), 1 payee (the unit's and common accounts).
  void PickAccount(int which);
  void ShowDates();

  qvtreasury::PaymentListConditions conditions_;
  CQvDatabase& db_;
  QComboBox* kind_;
  QComboBox* department_;
  QComboBox* bank_;
  QLineEdit* unit_;
  QLineEdit* payee_;
  QLineEdit* payer_;
  QLineEdit* fromYear_;
  QLineEdit* fromMonth_;
  QLineEdit* fromDay_;
  QLineEdit* toYear_;
  QLineEdit* toMonth_;
  QLineEdit* toDay_;
};
