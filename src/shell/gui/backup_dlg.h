#pragma once
// The dialog "数据备份" (mode 0) and "数据恢复" (mode 1): the window of
// CBackupDialogState, which holds every step. In restore mode it ends with OK only
// after a successful restore, and then always (Escape and the window's close too); the
// caller then signs in again.

#include <memory>

#include "shell/backup_dialog_state.h"
#include "ui/qv_dlg.h"

class CValidEdit;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class CBackupDlg : public CQvDlg {
  Q_OBJECT

 public:
  CBackupDlg(int mode, BackupDialogContext context, QWidget* parent = nullptr);
  ~CBackupDlg() override;

  /// The context of the signed-in session: its year file, the parameter database, the
  /// program's identity, the wait box and the log.
  static BackupDialogContext SessionContext();

  CBackupDialogState& State() { return state_; }
  QPlainTextEdit* Hint() const { return hint_; }
  CValidEdit* TargetEdit() const { return target_; }
  QComboBox* SourceList() const { return sources_; }
  QPushButton* BrowseButton() const { return browse_; }
  QPushButton* OkPushButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }
  QLabel* MediumLabel() const { return medium_; }

  bool SaveData() override;
  /// Once the data is restored (state 11) every way out, 取消's keys and the window's
  /// close included, ends as 重新注册 does: with OK, so that the caller signs in again.
  void done(int result) override;
  // "&B.浏览": the folder dialog at the medium folder.
  void OnBrowse();
  // The folder chosen in the folder dialog (the test's way past it).
  void OnFolderChosen(const std::string& folder);
  void OnSourceCloseUp();
  // "&F.文件框": a file box to look through folders; its choice is not used.
  void OnFileBox();
  // Shows the state's fields.
  void Refresh();

 protected:
  void OnInitDialog() override;
  bool DataExchange(bool toMembers) override;

 private:
  CBackupDialogState state_;
  QPlainTextEdit* hint_;
  CValidEdit* target_;
  QLabel* targetLabel_;
  QComboBox* sources_;
  QLabel* medium_;
  QPushButton* browse_;
  QPushButton* ok_;
  QPushButton* cancel_;
  bool widthSettled_ = false;  // the target box's width is set once, when the dialog opens
};
