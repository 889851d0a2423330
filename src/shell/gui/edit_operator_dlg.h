#pragma once
// The operator dialog: one operator's number and name, to add a new operator or to
// change one. OK checks the entry and writes it (the checks and the writing are
// qvopr::CheckOperatorChange and qvopr::SaveOperatorChange); a refused entry keeps the
// dialog open with the focus on the field to correct.

#include <string>

#include "ui/qv_dlg.h"

class CQvApp;
class CQvDatabase;
class CValidEdit;
class QLineEdit;

class CEditOperatorDlg : public CQvDlg {
  Q_OBJECT

 public:
  static constexpr int kDialogId = 811;

  /// add: a new operator (number proposed by the caller); else the operator `number`.
  CEditOperatorDlg(CQvApp& app, CQvDatabase& db, const std::string& number, const std::string& name, bool add,
                   QWidget* parent = nullptr);

  const std::string& Number() const { return number_; }
  const std::string& Name() const { return name_; }
  QLineEdit* NumberEdit() const { return numberEdit_; }
  CValidEdit* NameEdit() const { return nameEdit_; }

  bool SaveData() override;

 protected:
  void OnInitDialog() override;
  bool DataExchange(bool toMembers) override;

 private:
  CQvApp& app_;
  CQvDatabase& db_;
  std::string name_;
  std::string number_;
  bool add_;
  std::string oldName_;
  std::string oldNumber_;
  QLineEdit* numberEdit_;
  CValidEdit* nameEdit_;
};
