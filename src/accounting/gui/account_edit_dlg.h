#pragma once
// The account edit dialog (861): one account's own code and name, and in the chart's
// opening-balance mode its opening balance. A thin window over qvacc::AccountEditLogic.

#include "accounting/account_edit_logic.h"
#include "ui/pos_dlg.h"

class CValidEdit;
class QLabel;
class QRadioButton;
class QWidget;

class CAccountEditDlg : public CPosDlg {
  Q_OBJECT
 public:
  static constexpr int kDialogId = 861;
  /// The logic must have been initialised (Init) and outlive the dialog.
  explicit CAccountEditDlg(qvacc::AccountEditLogic& logic, QWidget* parent = nullptr);

  CValidEdit* CodeEdit() const { return code_; }
  CValidEdit* NameEdit() const { return name_; }
  CValidEdit* QuantityEdit() const { return quantity_; }
  CValidEdit* PriceEdit() const { return price_; }
  CValidEdit* AmountEdit() const { return amount_; }
  QRadioButton* CreditButton() const { return credit_; }

 protected:
  void OnInitDialog() override;
  bool DataExchange(bool toMembers) override;
  bool SaveData() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Focus(int control);

  qvacc::AccountEditLogic& logic_;
  QLabel* prefix_;
  CValidEdit* code_;
  CValidEdit* name_;
  QWidget* balanceBox_;
  QRadioButton* debit_;
  QRadioButton* credit_;
  QLabel* labels_[3];
  QLabel* unit_;
  CValidEdit* quantity_;
  CValidEdit* price_;
  CValidEdit* amount_;
};
