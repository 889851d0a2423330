#pragma once
// The dialog "打开" (959) of the sub-account detail ledger: a multi-dimensional account,
// one code per dimension, the months and the ledger options. A thin window over
// qvde::MdSubLedgerOpenLogic (the common rows: CMdSubOpenDlg); InstallSubLedgerWindows
// puts it behind the ledger's conditions hook.

#include "doubleentry/ck_book_doc.h"
#include "doubleentry/gui/md_sub_open_dlg.h"

class QCheckBox;
class QComboBox;
class QSpinBox;

class CMdSubLedgerOpenDlg : public CMdSubOpenDlg {
  Q_OBJECT
 public:
  /// The dialog shows `conditions` and writes them back after OK.
  CMdSubLedgerOpenDlg(qvde::SubLedgerConditions& conditions, CQvDatabase& db, QWidget* parent = nullptr);

  [[nodiscard]] QCheckBox* SubPagesBox() const { return subPages_; }

 protected:
  void OnInitDialog() override;
  bool DataExchange(bool toMembers) override;
  bool SaveData() override;
  void ShowColumnChoice() override;
  [[nodiscard]] QWidget* FieldControl(qvde::OpenField field) const override;

 private:
  qvde::SubLedgerConditions& conditions_;
  qvde::MdSubLedgerOpenLogic logic_;
  QComboBox* start_;
  QComboBox* end_;
  QCheckBox* unreviewed_;
  QCheckBox* subPages_;
  QCheckBox* multiColumn_;
  QCheckBox* hideEmpty_;
  QCheckBox* repeatText_;
  QSpinBox* firstColumns_;
};

namespace qvde::gui {
/// Installs the open dialog behind the sub-account ledger's conditions.
void InstallSubLedgerWindows();
}  // namespace qvde::gui
