#pragma once
// The sign-in dialog "打开Quvane数据文件": the account-set folders and their years in a
// tree, the operators of the chosen year file, the password. OK opens nothing for the
// application; it checks the choice (file, operator, password, version) on the
// dialog's own environment, which afterwards carries the chosen path, operator and
// data root. From here a new year file can be made, account sets searched, the data
// root changed and a year file deleted (by the administrator only).

#include <string>

#include "shell/qv_environment.h"
#include "shell/sign_in_environment.h"
#include "shell/sign_in_rules.h"
#include "ui/qv_dlg.h"

class CQvApp;
class CBookDirTree;
class CValidEdit;
class QComboBox;
class QPushButton;

class COpenYearFileDlg : public CQvDlg {
  Q_OBJECT

 public:
  COpenYearFileDlg(CQvApp& app, const std::string& operatorNo, const std::string& path, const std::string& dataRoot,
                   QWidget* parent = nullptr);

  // The operator signed in before (a password is not asked again of him on his file).
  void SetPreviousOperator(const SignedInOperator& previous) { previous_ = previous; }

  // After OK.
  std::string GetDataFilePath() const { return env_.GetDataFilePath(); }
  std::string GetOperatorNo() const { return env_.GetOperatorNo(); }
  std::string GetDataRoot() const { return dataRoot_; }

  CBookDirTree* Tree() const { return tree_; }
  QComboBox* Operators() const { return operators_; }
  CValidEdit* Password() const { return password_; }
  QPushButton* NewButton() const { return newButton_; }
  QPushButton* SearchButton() const { return searchButton_; }
  QPushButton* BrowseButton() const { return browseButton_; }

  bool SaveData() override;
  void OnTreeSelChanged();
  void OnOperatorCloseUp();
  void OnBrowseRoot();
  void OnNewYearFile();
  void OnSearch();
  void SelectNewFile(const std::string& folder, const std::string& year);
  void SelectPathInTree(const std::string& path);
  void DeleteDataFile();

 protected:
  void OnInitDialog() override;
  bool DataExchange(bool toMembers) override;

 private:
  void Focus(SignInFocus focus);

  CQvApp& app_;
  CValidEdit* password_;
  QComboBox* operators_;
  CBookDirTree* tree_;
  QPushButton* newButton_;
  QPushButton* searchButton_;
  QPushButton* browseButton_;
  std::string operatorText_;
  std::string dataRoot_;
  std::string passwordText_;
  CQvEnvironment env_;
  SignedInOperator previous_;
  std::string refusedFile_;  // the selected file that was refused, told once
  int selectionsTaken_ = 0;  // how many times OnTreeSelChanged has run
  bool settingUp_ = false;   // OnInitDialog runs: a locked file is listed once the dialog shows
};
