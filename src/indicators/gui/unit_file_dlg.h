#pragma once
// "生成单位数据文件": the finance office chooses a unit (code without the group digit, a
// picker, the unit's name) and the folder under which the unit's year file is made; the
// line below shows the file that OK ("&O.生成") writes. The dialog stays open when the
// unit is unknown or the file was not written.

#include <string>

#include "doubleentry/ck_km.h"
#include "ui/qv_dlg.h"

class CQvApp;
class CQvDatabase;
class CValidEdit;
class QLabel;
class QLineEdit;
class QPushButton;

class CUnitFileDlg : public CQvDlg {
  Q_OBJECT
 public:
  static constexpr int kDialogId = 941;

  /// `unitCode`: the full code (group digit first) proposed, empty for none.
  CUnitFileDlg(CQvApp& app, CQvDatabase& db, const std::string& unitCode, QWidget* parent = nullptr);

  [[nodiscard]] CValidEdit* CodeEdit() const { return code_; }
  [[nodiscard]] QPushButton* PickButton() const { return pick_; }
  [[nodiscard]] QLineEdit* NameEdit() const { return name_; }
  [[nodiscard]] CValidEdit* FolderEdit() const { return folder_; }
  [[nodiscard]] QPushButton* BrowseButton() const { return browse_; }
  [[nodiscard]] QLabel* TargetLabel() const { return target_; }
  /// After OK: the file written.
  [[nodiscard]] const std::string& Written() const { return written_; }

  bool SaveData() override;
  bool DataExchange(bool toMembers) override;

 protected:
  void OnInitDialog() override;

 private:
  void OnChangeCode();
  void OnPickUnit();
  void OnBrowseFolder();
  void ShowTarget();

  CQvApp& app_;
  CQvDatabase& db_;
  std::string codeText_;
  std::string folderText_;
  int year_ = 0;
  std::string written_;
  CValidEdit* code_;
  QPushButton* pick_;
  QLineEdit* name_;
  CValidEdit* folder_;
  QPushButton* browse_;
  QLabel* target_;
};
