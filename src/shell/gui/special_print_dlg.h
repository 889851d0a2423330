#pragma once
// The special print settings "特殊打印设置": the overlay-print layouts of the modules'
// forms. The user chooses a form, changes its paper size (button "纸张", then "确认" or
// "取消"), and edits its fields in the field list. Every change is written to the year
// data file at once; OK and Enter modify the selected field and never close the dialog
// (it closes with the window's close box or Escape).

#include <string>

#include "shell/system_commands.h"
#include "ui/qv_dlg.h"

class CQvApp;
class CQvDatabase;
class CPrintLayoutListCtrl;
class QComboBox;
class QPushButton;

class CSpecialPrintDlg : public CQvDlg {
  Q_OBJECT
 public:
  static constexpr int kDialogId = 819;
  static constexpr int kCommand = qvcmd::kSpecialPrint;

  /// db: the year database.
  CSpecialPrintDlg(CQvApp& app, CQvDatabase& db, QWidget* parent = nullptr);

  int FormCode() const { return formCode_; }
  bool EditingPaper() const { return editingPaper_; }
  QComboBox* FormBox() const { return forms_; }
  QComboBox* PaperBox() const { return paper_; }
  QPushButton* PaperButton() const { return paperButton_; }
  QPushButton* PaperCancelButton() const { return paperCancel_; }
  CPrintLayoutListCtrl* List() const { return list_; }

  /// The list shows a form's paper size.
  void ShowPaperSize(int width, int length);

  bool DataExchange(bool toMembers) override;
  /// Modifies the selected field (while the paper is not being edited); always false.
  bool SaveData() override;
  void SelectForm();
  void OnFormCloseUp();
  void OnPaperButton();
  void OnPaperCancel();
  void UpdateControls();

 protected:
  void OnInitDialog() override;

 private:
  CQvApp& app_;
  CQvDatabase& db_;
  int formCode_ = -1;
  int formIndex_ = -1;
  std::string paperText_;
  std::string storedPaperText_;  // the chosen form's stored size
  bool editingPaper_ = false;
  QComboBox* forms_;
  QComboBox* paper_;
  QPushButton* paperButton_;
  QPushButton* paperCancel_;
  CPrintLayoutListCtrl* list_;
};
