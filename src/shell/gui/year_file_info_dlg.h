#pragma once
// "年度文件信息": which year file is open and for which year; the unit's texts of the
// year file, the switch of the operation log and the automatic backup settings, changed
// together with "&S.确认".

#include <string>

#include "ui/qv_dlg.h"

class CQvEnvironment;
class CValidEdit;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

class CYearFileInfoDlg : public CQvDlg {
  Q_OBJECT

 public:
  static constexpr int kDialogId = 816;

  /// The environment of the open year file; the log is the installed one, the backup
  /// settings those of the application's product.
  explicit CYearFileInfoDlg(CQvEnvironment& env, QWidget* parent = nullptr);

  CValidEdit* UnitEdit() const { return unitEdit_; }
  CValidEdit* LegalEdit() const { return legalEdit_; }
  CValidEdit* SupervisorEdit() const { return supervisorEdit_; }
  CValidEdit* CodeEdit() const { return codeEdit_; }
  QRadioButton* LogOn() const { return logOn_; }
  QRadioButton* LogOff() const { return logOff_; }
  QRadioButton* Automatic() const { return automatic_; }
  QRadioButton* Manual() const { return manual_; }
  QComboBox* FrequencyList() const { return frequencyList_; }
  CValidEdit* FolderEdit() const { return folderEdit_; }
  QPushButton* BrowseButton() const { return browse_; }

  bool SaveData() override;
  void LoadValues();
  void OnBackupModeChanged();
  void OnBrowseBackupFolder();

 protected:
  void OnInitDialog() override;
  bool DataExchange(bool toMembers) override;

 private:
  CQvEnvironment& env_;
  CValidEdit* unitEdit_;
  CValidEdit* legalEdit_;
  CValidEdit* supervisorEdit_;
  CValidEdit* codeEdit_;
  std::string year_;
  std::string supervisor_;
  std::string unitName_;
  std::string file_;
  std::string code_;
  std::string legal_;
  QComboBox* frequencyList_;
  int frequency_ = 1;
  bool automatic_flag_ = true;
  CValidEdit* folderEdit_;
  std::string folder_;
  QLabel* fileText_;
  QLabel* yearText_;
  QRadioButton* logOn_;
  QRadioButton* logOff_;
  QRadioButton* automatic_;
  QRadioButton* manual_;
  QPushButton* browse_;
};
