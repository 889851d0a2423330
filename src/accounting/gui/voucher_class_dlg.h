/*
 * Declares a list control and two dialogs that leave the data work to logic objects. The set-up
 * dialog owns its logic and shares it by reference with the list, which calls back to the dialog
 * to update the buttons. The edit dialog only borrows its logic, so the caller can still read the
 * result after it closes.
 */
#pragma once
// The voucher class set-up (875 "设置凭证类别...") with its list, and the class edit
// dialog (876). Thin windows over qvacc::VoucherClassLogic and VoucherClassEditLogic.

#include "accounting/voucher_class_logic.h"
#include "ui/pos_dlg.h"
#include "ui/qv_dlg.h"
#include "ui/qv_list_ctrl.h"

class CValidEdit;
class QPushButton;
class CVoucherClassDlg;

class CVoucherClassListCtrl : public CQvListCtrl {
  Q_OBJECT
 public:
  CVoucherClassListCtrl(CVoucherClassDlg& owner, qvacc::VoucherClassLogic& logic, QWidget* parent);
  bool IsCommandAllowed(int commandId) override;
  int GetClipboardFormat() override { return qvacc::kVoucherClassClipboardFormat; }
  std::string GetDatabaseName() override;
  void OnNew() override;
  void OnOpen() override { OnModify(); }
  void OnModify() override;
  void OnDelete() override;
  void Paste() override;
  void SelectAll() override;
  // Shows what logic_ holds and does not read the database, so a change made through an edit
  // dialog needs logic_.Reload() first.
  void Reload();

 private:
  CVoucherClassDlg& owner_;
  // The same object as the dialog's logic_ member, so both see one set of classes.
  qvacc::VoucherClassLogic& logic_;
};

class CVoucherClassDlg : public CQvDlg {
  Q_OBJECT
 public:
  static constexpr int kDialogId = 875;
  static constexpr int kCommand = 43504;
  explicit CVoucherClassDlg(CQvDatabase& yearDb, QWidget* parent = nullptr);

  CVoucherClassListCtrl* List() const { return list_; }
  qvacc::VoucherClassLogic& Logic() { return logic_; }
  void UpdateButtons();

 protected:
  void OnInitDialog() override;

 private:
  // Stands before list_ because the list's constructor takes a reference to it.
  qvacc::VoucherClassLogic logic_;
  CVoucherClassListCtrl* list_;
  QPushButton* new_;
  QPushButton* modify_;
  QPushButton* delete_;
};

class CVoucherClassEditDlg : public CPosDlg {
  Q_OBJECT
 public:
  static constexpr int kDialogId = 876;
  explicit CVoucherClassEditDlg(qvacc::VoucherClassEditLogic& logic, QWidget* parent = nullptr);

 protected:
  void OnInitDialog() override;
  bool DataExchange(bool toMembers) override;
  bool SaveData() override;

 private:
  // Not owned; it must outlive the dialog, as it carries the input and the saved result.
  qvacc::VoucherClassEditLogic& logic_;
  CValidEdit* code_;
  CValidEdit* name_;
  QPushButton* ok_;
};
