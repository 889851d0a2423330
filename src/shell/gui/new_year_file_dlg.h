#pragma once
// The dialog "建立新年度数据文件": the year files of an account-set folder, and a new
// year made in it (taking the nearest earlier year over). It never ends through OK;
// "&X.关闭" closes it and the caller reads the folder and year created last.

#include <functional>
#include <string>
#include <vector>

#include "ui/qv_dlg.h"

class CQvApp;
class CValidEdit;
class QListWidget;
class QPushButton;

class CNewYearFileDlg : public CQvDlg {
  Q_OBJECT

 public:
  // The folder starts at the open year file's folder (empty when none is open).
  explicit CNewYearFileDlg(CQvApp& app, QWidget* parent = nullptr);

  void SetFolder(const std::string& folder) { folder_ = folder; }
  const std::string& CreatedFolder() const { return createdFolder_; }
  const std::string& CreatedYear() const { return createdYear_; }

  CValidEdit* FolderEdit() const { return folderEdit_; }
  CValidEdit* YearEdit() const { return yearEdit_; }
  QListWidget* YearList() const { return list_; }
  QPushButton* NewButton() const { return newButton_; }

  bool SaveData() override;
  void OnFolderChange();
  void OnYearChange();
  void OnBrowseFolder();
  // Delete in the list: the administrator's password is asked before the file goes.
  void OnDeleteListed();
  void ListYearFiles();

  // Asks for the administrator's password when a year file is to be deleted; a test
  // replaces it. False when the person gave none.
  std::function<bool(std::string&)> askAdminPassword;

 protected:
  void OnInitDialog() override;
  bool DataExchange(bool toMembers) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::vector<std::string> Listed() const;

  CQvApp& app_;
  std::string folder_;
  std::string year_;
  std::string createdFolder_;
  std::string createdYear_;
  CValidEdit* folderEdit_;
  CValidEdit* yearEdit_;
  QListWidget* list_;
  QPushButton* newButton_;
};
