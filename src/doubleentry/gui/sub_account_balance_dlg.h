#pragma once
// Dialog 964 "打开余额及发生额表": the account balances dialog (870) with the codes of a
// multi-dimensional account's dimensions and the dimension whose items are listed.
// InstallSubBalanceWindows puts it behind the balance table's conditions and installs the
// table (kind 106) for the double-entry module.

#include <array>

#include "books/gui/account_range_dlg.h"
#include "doubleentry/ck_fse_doc.h"

class QComboBox;
class QLabel;

class CSubAccountBalanceDlg : public CAccountRangeDlg {
  Q_OBJECT
 public:
  static constexpr int kDialogId = 964;
  /// Shows `conditions` and writes them back after OK; `request` is the base dialog's,
  /// made by RequestFor(conditions) and kept by the caller while the dialog lives.
  CSubAccountBalanceDlg(CQvDatabase& db, qvde::SubBalanceConditions& conditions,
                        qvbooks::AccountRangeRequest& request, QWidget* parent = nullptr);
  [[nodiscard]] static qvbooks::AccountRangeRequest RequestFor(const qvde::SubBalanceConditions& conditions);

  [[nodiscard]] QComboBox* OutputList() const { return output_; }
  [[nodiscard]] QLineEdit* ItemEdit(int d) const { return items_[static_cast<std::size_t>(d)]; }
  bool SaveData() override;

 protected:
  void OnInitDialog() override;

 private:
  /// The account typed: the dimensions it uses, their labels and the output list.
  void OnAccountChanged();
  void PickItem(int dimension);

  CQvDatabase& db_;
  qvde::SubBalanceConditions& conditions_;
  qvbooks::AccountRangeRequest& request_;
  CZwSubt account_{CZwSubt::kAccounts};
  QComboBox* output_;
  std::array<QLabel*, 5> labels_{};
  std::array<QLineEdit*, 5> items_{};
  std::array<QPushButton*, 5> picks_{};
};

namespace qvde::gui {
/// Installs the balance table's classes and this dialog behind its conditions. Call it
/// before the modules are created.
void InstallSubBalanceWindows();
}  // namespace qvde::gui
