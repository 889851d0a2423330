#pragma once
// "操作员口令设置": the signed-in operator changes his own password in two stages. The
// old password is asked first; once it passes, the new one is typed twice. An empty
// new password removes the password.

#include <string>

#include "ui/qv_dlg.h"

class CQvDatabase;
class CQvEnvironment;
class CValidEdit;
class QLabel;

class CPasswordDlg : public CQvDlg {
  Q_OBJECT

 public:
  static constexpr int kDialogId = 812;

  /// The operator and his stored password come from the environment, which takes the
  /// new stored value after a change.
  CPasswordDlg(CQvDatabase& db, CQvEnvironment& env, QWidget* parent = nullptr);

  int Stage() const { return stage_; }
  CValidEdit* FirstEdit() const { return first_; }
  CValidEdit* SecondEdit() const { return second_; }
  QLabel* FirstLabel() const { return firstLabel_; }
  QLabel* SecondLabel() const { return secondLabel_; }

  bool SaveData() override;

 protected:
  void OnInitDialog() override;
  bool DataExchange(bool toMembers) override;

 private:
  std::string firstText_;
  std::string secondText_;
  CQvDatabase& db_;
  CQvEnvironment& env_;
  int stage_ = 0;  // 0 the old password is asked, 1 the new one
  QLabel* firstLabel_;
  QLabel* secondLabel_;
  CValidEdit* first_;
  CValidEdit* second_;
};
