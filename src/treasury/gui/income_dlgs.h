#pragma once
// The income windows of the treasury module: dialog 933 "打开报表数据" that opens the
// income tables (收入数据) and makes the month's lower-unit voucher, the two voucher
// windows (生成下级收入凭证, 生成收入会计记账凭证) over the generate-voucher dialog, and the
// choosers the income commands use. The logic is qvtreasury's (income_vouchers.h,
// zb_rpt_data_doc.h); these are thin.

#include <string>

#include "accounting/gui/gen_voucher_dlg.h"
#include "treasury/income_vouchers.h"
#include "treasury/zb_rpt_data_doc.h"
#include "ui/qv_dlg.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class CValidEdit;

class COpenIncomeDataDlg : public CQvDlg {
  Q_OBJECT
 public:
  static constexpr int kDialogId = 933;
  enum Control { kUpward = 1043, kLower = 1044, kMonth = 1045, kUnit = 1046, kPickUnit = 1047, kVoucher = 1048,
                 kMake = 1049 };

  COpenIncomeDataDlg(const qvtreasury::IncomeDataChoice& choice, CQvDatabase& db, QWidget* parent = nullptr);

  [[nodiscard]] const qvtreasury::IncomeDataChoice& Choice() const { return choice_; }
  QRadioButton* UpwardRadio() const { return upward_; }
  QRadioButton* LowerRadio() const { return lower_; }
  QComboBox* MonthCombo() const { return month_; }
  CValidEdit* UnitEdit() const { return unit_; }
  QLineEdit* VoucherEdit() const { return voucher_; }
  QPushButton* MakeButton() const { return make_; }

  /// Open: the checks of qvtreasury::CheckIncomeDataChoice; the focus to the field at fault.
  bool SaveData() override;
  /// The voucher of the chosen month (kind 1) and the controls' enabling.
  void RefreshVoucherState();
  void OnPickUnit();
  /// 生成下级收入凭证 for the chosen month; afterwards the voucher state again.
  void OnMakeVoucher();

 protected:
  void OnInitDialog() override;

 private:
  [[nodiscard]] std::string MonthText() const;

  qvtreasury::IncomeDataChoice choice_;
  CQvDatabase& db_;
  QRadioButton* upward_;
  QRadioButton* lower_;
  QComboBox* month_;
  CValidEdit* unit_;
  QPushButton* pick_;
  QLineEdit* voucher_;
  QPushButton* make_;
};

class CLowerIncomeVoucherDlg : public CGenVoucherDlg {
  Q_OBJECT
 public:
  CLowerIncomeVoucherDlg(CQvDatabase& db, const std::string& month, QWidget* parent = nullptr);

 protected:
  bool GenerateLines() override;
  bool AfterSave() override;

 private:
  qvtreasury::LowerIncomeVoucher voucher_;
};

class CLoadIncomeDlg : public CGenVoucherDlg {
  Q_OBJECT
 public:
  /// The loading of a file read by `load` (general or fund income present).
  CLoadIncomeDlg(CQvDatabase& db, qvtreasury::IncomeFileLoad& load, QWidget* parent = nullptr);

 protected:
  /// The base's start; with a file month "01".."12" the date proposed is that business
  /// month's last day.
  void OnInitDialog() override;
  bool GenerateLines() override;
  bool AfterSave() override;

 private:
  qvtreasury::IncomeFileLoad& load_;
};

namespace qvtreasury::gui {

/// Command 44416: the file chosen (the last one proposed), read and loaded; a file with
/// general or fund income through CLoadIncomeDlg.
void RunLoadIncome(CQvDatabase& db, QWidget* parent);
/// Installs dialog 933 and the folder and file choosers.
void InstallIncomeWindows();

}  // namespace qvtreasury::gui
