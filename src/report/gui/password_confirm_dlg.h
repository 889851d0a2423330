#pragma once
// Dialog 837 "确认密码": the new passwords typed once more. A password that is not being
// changed is passed empty and its edit is disabled. OK closes only when both match.

#include <string>

#include "report/report_password_change.h"
#include "ui/qv_dlg.h"

class CValidEdit;

class CPasswordConfirmDlg : public CQvDlg {
  Q_OBJECT
 public:
  static constexpr int kDialogId = 837;

  CPasswordConfirmDlg(const std::string& readPassword, const std::string& modifyPassword, QWidget* parent = nullptr);

  [[nodiscard]] CValidEdit* ReadEdit() const { return read_; }
  [[nodiscard]] CValidEdit* ModifyEdit() const { return modify_; }
  bool SaveData() override;

 private:
  qvbb::ReportPasswords expected_;
  CValidEdit* read_;
  CValidEdit* modify_;
};
