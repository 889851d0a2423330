#pragma once
// The group dialog "子目组名及核算方式" (963): a group's name and quantity accounting;
// group 9 (units) is shown locked.

#include "doubleentry/sub_account_item_logic.h"
#include "ui/qv_dlg.h"

class CValidEdit;
class QCheckBox;

class CSubAccountGroupDlg : public CQvDlg {
  Q_OBJECT
 public:
  static constexpr int kDialogId = 963;
  CSubAccountGroupDlg(qvde::SubAccountGroupLogic& logic, QWidget* parent = nullptr);
  [[nodiscard]] CValidEdit* NameEdit() const { return name_; }
  [[nodiscard]] QCheckBox* QuantityBox() const { return quantities_; }

 protected:
  void OnInitDialog() override;
  bool DataExchange(bool toMembers) override;
  bool SaveData() override;

 private:
  qvde::SubAccountGroupLogic& logic_;
  CValidEdit* name_;
  QCheckBox* quantities_;
};
