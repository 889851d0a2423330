#pragma once
// The dialog "年末转账": the data items of the modules carried from the nearest earlier
// year file of the folder into the open one. Items whose tables are all empty in the
// open year show icon 612, the others 613. It closes only through "关闭(&X)".
//
//   CYearTransferDlg dlg(env, app, parent);
//   if (dlg.Prepare()) dlg.exec();   // Prepare says so when there is no earlier year

#include <string>
#include <vector>

#include "foundation/db/qv_database.h"
#include "ui/pos_dlg.h"
#include "ui/qv_list_ctrl.h"

class CQvApp;
class CQvEnvironment;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

// The list of data items: one column "结转项目"; its open action (double click,
// Enter, "结转" in its menu) runs the transfer.
class CTransferItemList : public CQvListCtrl {
  Q_OBJECT
 public:
  explicit CTransferItemList(QWidget* parent = nullptr);
  void GetIconIds(std::vector<int>& ids) override { ids = {612, 613}; }
  void CustomizeContextMenu(QMenu* menu) override;
  void OnOpen() override;
  // The rows' icon numbers, as shown.
  std::vector<int> shownIcons;
};

class CYearTransferDlg : public CPosDlg {
  Q_OBJECT
 public:
  CYearTransferDlg(CQvEnvironment& env, CQvApp& app, QWidget* parent = nullptr);
  ~CYearTransferDlg() override;

  /// Finds and opens the earlier year file. False after the message when there is none
  /// within ten years (the dialog is then not shown).
  bool Prepare();
  /// "结转(&S)": carries the selected items over; the dialog stays open.
  bool SaveData() override;
  void FillItems();

  CTransferItemList* Items() const { return list_; }
  QLabel* SourceYearLabel() const { return sourceYear_; }
  QLabel* TargetYearLabel() const { return targetYear_; }
  QProgressBar* Progress() const { return progress_; }
  const std::string& SourcePath() const { return sourcePath_; }

 protected:
  void OnInitDialog() override;

 private:
  void OnTimer();

  CQvEnvironment& env_;
  CQvApp& app_;
  CQvDatabase source_;
  std::string sourcePath_;
  std::vector<int> codes_;
  CTransferItemList* list_;
  QLabel* unit_;
  QLabel* sourceYear_;
  QLabel* arrow_;
  QLabel* targetYear_;
  QLabel* status_;
  QProgressBar* progress_;
  QPushButton* run_;
  QTimer* timer_;
};
