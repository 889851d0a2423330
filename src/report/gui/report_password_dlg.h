#pragma once
// Dialog 835: "“<name>”有密码保护". OK closes only when the typed password (letters and
// digits, at most 20) equals the report's byte for byte; otherwise it says why and
// stays open. Accepted means the password was given.

#include <string>

#include "ui/qv_dlg.h"

class CValidEdit;
class QLabel;

class CReportPasswordDlg : public CQvDlg {
  Q_OBJECT

 public:
  static constexpr int kDialogId = 835;

  CReportPasswordDlg(const std::string& name, const std::string& password, QWidget* parent = nullptr);

  CValidEdit* PasswordEdit() const { return edit_; }
  QLabel* Prompt() const { return prompt_; }
  bool SaveData() override;

 private:
  std::string password_;
  CValidEdit* edit_;
  QLabel* prompt_;
};
