#pragma once
// The dialog "搜索账套": searches a folder, or every place the user keeps data, for
// account sets and returns the year data file chosen. While it searches, the location
// shows the folder being looked at and "搜索" becomes "停止", which leaves the search.

#include <string>

#include "ui/qv_dlg.h"

class CQvApp;
class CValidEdit;
class QListWidget;
class QPushButton;

class CNewAccountSetDlg : public CQvDlg {
  Q_OBJECT

 public:
  // dataRoot: the root the sign-in dialog shows (searched first among all places).
  CNewAccountSetDlg(CQvApp& app, const std::string& dataRoot, QWidget* parent = nullptr);

  // After OK: the chosen year data file and the location (its folder when the person
  // chose the folder in the list).
  const std::string& GetResult() const { return result_; }
  const std::string& GetLocation() const { return location_; }
  void SetLocation(const std::string& location) { location_ = location; }

  CValidEdit* LocationEdit() const { return edit_; }
  QListWidget* Folders() const { return folders_; }
  QListWidget* Years() const { return years_; }
  QPushButton* SearchButton() const { return searchButton_; }

  bool SaveData() override;
  void OnSearch();
  void OnBrowse();
  void OnFolderSelect();
  void ListYears(const std::string& folder);

 protected:
  void OnInitDialog() override;
  bool DataExchange(bool toMembers) override;
  void reject() override;

 private:
  CQvApp& app_;
  std::string dataRoot_;
  std::string location_;
  std::string result_;
  bool searching_ = false;
  bool leave_ = false;
  CValidEdit* edit_;
  QListWidget* folders_;
  QListWidget* years_;
  QPushButton* searchButton_;
  QPushButton* openButton_;
  QPushButton* browseButton_;
  QPushButton* cancelButton_;
};
