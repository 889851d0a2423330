#pragma once
// The account properties dialog (862): quantity or foreign-currency accounting, the
// multi-column ledger and the column direction and width of the selected accounts. A
// thin window over qvacc::AccountPropertiesLogic.

#include "accounting/account_properties_logic.h"
#include "ui/pos_dlg.h"

class CValidEdit;
class QCheckBox;
class QComboBox;
class QSpinBox;

class CAccountPropertiesDlg : public CPosDlg {
  Q_OBJECT
 public:
  static constexpr int kDialogId = 862;
  /// The logic must have been initialised (Init) and outlive the dialog.
  explicit CAccountPropertiesDlg(qvacc::AccountPropertiesLogic& logic, QWidget* parent = nullptr);

  QCheckBox* QuantityBox() const { return quantity_; }
  QCheckBox* CurrencyBox() const { return currency_; }
  QCheckBox* NeedBox() const { return need_; }
  CValidEdit* UnitEdit() const { return unit_; }

 protected:
  void OnInitDialog() override;
  bool DataExchange(bool toMembers) override;
  bool SaveData() override;

 private:
  void ShowEnabled();

  qvacc::AccountPropertiesLogic& logic_;
  QCheckBox* quantity_;
  CValidEdit* unit_;
  QCheckBox* currency_;
  QComboBox* currencies_;
  QCheckBox* need_;
  QCheckBox* debitColumn_;
  QSpinBox* width_;
};
