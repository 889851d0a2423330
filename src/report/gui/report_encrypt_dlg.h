#pragma once
// Dialog 836 "密码设置": the read-only and the modify password of a report. "确认" decides
// (qvbb::DecidePasswords): unchanged closes as cancelled, both emptied on a protected
// report removes the protection, a read-only password alone asks first, any other change
// is typed once more in CPasswordConfirmDlg. Enter never confirms: it moves to the next
// control. After OK the caller reads Passwords().
//
// The passwords protect access only; the report keeps them as typed.

#include <string>

#include "report/report_password_change.h"
#include "ui/qv_dlg.h"

class CValidEdit;
class QLabel;
class QPushButton;

class CReportEncryptDlg : public CQvDlg {
  Q_OBJECT
 public:
  static constexpr int kDialogId = 836;

  CReportEncryptDlg(const std::string& name, const std::string& readPassword, const std::string& modifyPassword,
                    QWidget* parent = nullptr);

  [[nodiscard]] CValidEdit* ReadEdit() const { return read_; }
  [[nodiscard]] CValidEdit* ModifyEdit() const { return modify_; }
  [[nodiscard]] QPushButton* ConfirmButton() const { return confirm_; }
  [[nodiscard]] QLabel* NameLabel() const { return name_; }
  /// The passwords the report takes (after OK).
  [[nodiscard]] const qvbb::ReportPasswords& Passwords() const { return result_; }

  /// Button 1055 "确认".
  void OnConfirm();

 protected:
  void OnEnterKey() override;

 private:
  qvbb::ReportPasswords current_;
  qvbb::ReportPasswords result_;
  QLabel* name_;
  CValidEdit* read_;
  CValidEdit* modify_;
  QPushButton* confirm_;
};
