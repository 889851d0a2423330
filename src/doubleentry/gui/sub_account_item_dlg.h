#pragma once
// The item dialog of the sub-account table (956, "增加多维子目科目..." /
// "修改多维子目科目..."): a thin window over qvde::SubAccountItemLogic. Rows the item does
// not use are hidden and leave no gap.

#include "doubleentry/sub_account_item_logic.h"
#include "ui/pos_dlg.h"

class CValidEdit;
class QComboBox;
class QLabel;
class QPushButton;
class QWidget;

class CSubAccountItemDlg : public CPosDlg {
  Q_OBJECT
 public:
  static constexpr int kDialogId = 956;

  CSubAccountItemDlg(qvde::SubAccountItemLogic& logic, QWidget* parent = nullptr);

  /// True when OK found the level table changed: the table dialog closes as well.
  [[nodiscard]] bool LevelsChanged() const { return levelsChanged_; }
  [[nodiscard]] CValidEdit* CodeEdit() const { return code_; }
  [[nodiscard]] CValidEdit* NameEdit() const { return name_; }
  [[nodiscard]] CValidEdit* AmountEdit() const { return amount_; }
  [[nodiscard]] CValidEdit* QuantityEdit() const { return quantity_; }
  [[nodiscard]] CValidEdit* PriceEdit() const { return price_; }
  [[nodiscard]] QComboBox* DirectionCombo() const { return direction_; }

 protected:
  void OnInitDialog() override;
  bool DataExchange(bool toMembers) override;
  bool SaveData() override;

 private:
  void Recompute(void (qvde::SubAccountItemLogic::*step)());
  void Focus(qvde::ItemField field);

  qvde::SubAccountItemLogic& logic_;
  bool levelsChanged_ = false;
  QLabel* parentCode_;
  CValidEdit* code_;
  CValidEdit* name_;
  QLabel* unitLabel_;
  CValidEdit* unit_;
  CValidEdit* path_;
  QPushButton* browse_;
  QWidget* directionRow_;
  QComboBox* direction_;
  QWidget* quantityRow_;
  CValidEdit* quantity_;
  QWidget* priceRow_;
  CValidEdit* price_;
  QWidget* amountRow_;
  CValidEdit* amount_;
};
