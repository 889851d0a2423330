#pragma once
// Dialog 960 "打开报表": the options of the sub-account detail table - per outline
// column (the account and dimensions 1 to 5) its group, item code, output order, lowest
// level and remove-empty flag; the report month, the amount unit, unreviewed vouchers and
// the scope (账簿记录 / 报入报表, never both clear). The postings decide which rows can be
// chosen (qvde::ApplyPostingMarks); checks are qvde::CheckRptOptions.
// InstallSubAccountTableWindows puts it behind the table's options and installs the
// table (kind 261).

#include <array>

class QPushButton;

#include "doubleentry/ck_rpt_doc.h"
#include "ui/qv_dlg.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

class CCkRptOptionsDlg : public CQvDlg {
  Q_OBJECT
 public:
  static constexpr int kDialogId = 960;
  /// Shows the options and writes them back after OK.
  CCkRptOptionsDlg(CQvDatabase& db, qvde::RptOptions& options, QWidget* parent = nullptr);

  /// Row 0..4 the dimensions, 5 the account.
  [[nodiscard]] QComboBox* OrderList(int row) const { return order_[static_cast<std::size_t>(row)]; }
  [[nodiscard]] QComboBox* GroupList(int d) const { return group_[static_cast<std::size_t>(d)]; }
  [[nodiscard]] QComboBox* PeriodList() const { return period_; }
  [[nodiscard]] QCheckBox* OwnBox() const { return own_; }
  [[nodiscard]] QCheckBox* LoadedBox() const { return loaded_; }
  /// Row 0..4 the dimensions, 5 the account.
  [[nodiscard]] QLineEdit* CodeEdit(int row) const { return code_[static_cast<std::size_t>(row)]; }
  bool SaveData() override;

 protected:
  void OnInitDialog() override;

 private:
  void FollowRow(int row);
  void OnScopeClicked(bool previousOwn, bool previousLoaded);
  /// "…" of a row: the account from the sub-account structures, an item from its group's table.
  void PickCode(int row);

  CQvDatabase& db_;
  qvde::RptOptions& options_;
  qvde::RptControlStates states_;
  std::array<QComboBox*, 5> group_{};
  std::array<QLineEdit*, 6> code_{};
  std::array<QPushButton*, 6> pick_{};
  std::array<QComboBox*, 6> order_{};
  std::array<QComboBox*, 5> level_{};
  std::array<QCheckBox*, 6> empty_{};
  QComboBox* period_;
  QComboBox* unit_;
  QCheckBox* unreviewed_;
  QCheckBox* own_;
  QCheckBox* loaded_;
};

namespace qvde::gui {
/// Installs the detail table's classes and this dialog behind its options. Call it
/// before the modules are created.
void InstallSubAccountTableWindows();
}  // namespace qvde::gui
