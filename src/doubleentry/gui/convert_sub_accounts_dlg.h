#pragma once
// The conversion dialog (961): converts an account's sub-accounts into one dimension
// ("将会计科目的子目多维子目化", command 43811) or ends a dimension ("撤销多维子目核算模式",
// command 43812). Stays open after each run. A thin window over
// qvde::SubAccountConversionLogic.

#include <array>

#include "doubleentry/sub_account_conversion_logic.h"
#include "ui/pos_dlg.h"

class CValidEdit;
class QCheckBox;
class QComboBox;
class QLabel;

class CConvertSubAccountsDlg : public CPosDlg {
  Q_OBJECT
 public:
  static constexpr int kDialogId = 961;
  CConvertSubAccountsDlg(bool cancel, CQvDatabase& db, QWidget* parent = nullptr);

  [[nodiscard]] qvde::SubAccountConversionLogic& Logic() { return logic_; }
  [[nodiscard]] CValidEdit* AccountEdit() const { return account_; }
  [[nodiscard]] QCheckBox* DimensionBox(int i) const { return checks_[static_cast<std::size_t>(i)]; }
  [[nodiscard]] QComboBox* GroupCombo(int i) const { return groups_[static_cast<std::size_t>(i)]; }

 protected:
  void OnInitDialog() override;
  bool DataExchange(bool toMembers) override;
  /// "&S.执行": runs and stays open.
  bool SaveData() override;

 private:
  void Refresh();
  void Pick();

  CQvDatabase& db_;
  qvde::SubAccountConversionLogic logic_;
  CValidEdit* account_;
  QLabel* name_;
  std::array<QCheckBox*, 5> checks_{};
  std::array<QComboBox*, 5> groups_{};
  bool refreshing_ = false;
};
