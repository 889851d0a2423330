#pragma once
// The dialog "打开" (959) of the sub-account detail ledger: a multi-dimensional account,
// one code per dimension, the months and the ledger options. A thin window over
// qvde::MdSubLedgerOpenLogic; InstallSubLedgerWindows puts it behind the ledger's
// conditions hook.

#include <array>

#include "doubleentry/ck_book_doc.h"
#include "doubleentry/md_sub_open_logic.h"
#include "ui/qv_dlg.h"

class CValidEdit;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

class CMdSubLedgerOpenDlg : public CQvDlg {
  Q_OBJECT
 public:
  static constexpr int kDialogId = 959;
  /// The dialog shows `conditions` and writes them back after OK.
  CMdSubLedgerOpenDlg(qvde::SubLedgerConditions& conditions, CQvDatabase& db, QWidget* parent = nullptr);

  [[nodiscard]] CValidEdit* AccountEdit() const { return account_; }
  [[nodiscard]] CValidEdit* CodeEdit(int i) const { return codes_[static_cast<std::size_t>(i)]; }
  [[nodiscard]] QComboBox* ColumnCombo() const { return columns_; }
  [[nodiscard]] QCheckBox* SubPagesBox() const { return subPages_; }

 protected:
  void OnInitDialog() override;
  bool DataExchange(bool toMembers) override;
  bool SaveData() override;

 private:
  void RefreshAccount();
  void ShowDimensions();
  void PickItem(int dimension);
  void PickAccount();

  qvde::SubLedgerConditions& conditions_;
  qvde::MdSubLedgerOpenLogic logic_;
  CQvDatabase& db_;
  CValidEdit* account_;
  QLabel* accountName_;
  std::array<QLabel*, 5> labels_{};
  std::array<CValidEdit*, 5> codes_{};
  std::array<QPushButton*, 5> picks_{};
  std::array<QLabel*, 5> names_{};
  QComboBox* columns_;
  QComboBox* start_;
  QComboBox* end_;
  QCheckBox* unreviewed_;
  QCheckBox* subPages_;
  QCheckBox* multiColumn_;
  QCheckBox* hideEmpty_;
  QCheckBox* repeatText_;
  QSpinBox* firstColumns_;
  bool refreshing_ = false;
};

namespace qvde::gui {
/// Installs the open dialog behind the sub-account ledger's conditions.
void InstallSubLedgerWindows();
}  // namespace qvde::gui
