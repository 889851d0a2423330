#pragma once
// The base of every dialog. What a user learns once holds in all of them:
// - OK moves the controls' values into the dialog's members (DataExchange), then runs
//   SaveData, the dialog's own check-and-apply step; only when it returns true does the
//   dialog close. When it refuses, the dialog stays open with the input untouched (the
//   message explaining why is the derived dialog's). An exception from either ends OK
//   with its message (ui/guarded.h) and the dialog stays open.
// - Enter moves to the next field (unless the dialog turns that off: then Enter is OK);
//   Enter on the OK button is OK; a focused push button takes Enter itself.
// - F12 opens the calculator; a right-click in the client area offers help, the
//   calculator and a background picture of the user's choice.
// - An optional background picture "<program>_Dlg<id>.bmp" or "<program>_Dlg.bmp" beside
//   the program (or in the user data folder) is drawn stretched; labels, check boxes,
//   radio buttons and group boxes show it through, edit fields stay opaque.

#include <QAbstractButton>
#include <QDialog>
#include <QPointer>

#include "ui/dlg_picture.h"
#include "ui/ui_kit.h"

class QMenu;


class CQvDlg : public QDialog {
  Q_OBJECT
 public:
  // dialogId: the dialog's number (picture file name, remembered place); iconId 128 is the
  // program's icon (the application's window icon).
  explicit CQvDlg(int dialogId, QWidget* parent = nullptr, int iconId = 128);

  int DialogId() const { return dialogId_; }
  int IconId() const { return iconId_; }
  bool EnterMovesFocus() const { return enterMovesFocus_; }
  void SetEnterMovesFocus(bool on) { enterMovesFocus_ = on; }
  const CDlgPicture& Picture() const { return picture_; }

  // The check-and-apply step of OK. Default: true.
  virtual bool SaveData() { return true; }
  // Receives the right-click menu before it is shown (actions carry their command id as data).
  virtual void CustomizeContextMenu(QMenu* menu) { (void)menu; }
  // Asked for each item of the right-click menu; false greys it.
  virtual bool IsCommandEnabled(int commandId) {
    (void)commandId;
    return true;
  }
  // Moves values between the controls and the members: toMembers true takes the controls'
  // values, false shows the members. False refuses (the dialog then stays open at OK).
  virtual bool DataExchange(bool toMembers) {
    (void)toMembers;
    return true;
  }
  bool UpdateData(bool toMembers = true) { return DataExchange(toMembers); }
  // Runs a command of the dialog (menu items, F12). True when handled. Derived dialogs
  // handle their own ids and pass the rest on.
  virtual bool OnCommand(int commandId);

  // The OK button: Enter on it runs OK even when Enter moves the focus.
  void SetOkButton(QAbstractButton* button);
  QAbstractButton* OkButton() const { return okButton_; }

  // Builds the right-click menu as it would be shown at this moment.
  QMenu* CreateContextMenu();

 public slots:
  // OK: the check-and-apply contract.
  void accept() override;
  // Ends the dialog. Called while the dialog is being set up (OnInitDialog refusing), the
  // end waits for the dialog's own loop, which a modal run starts only after the set-up.
  void done(int result) override;
  void OnCalculator();
  void OnChangeBackground();

 protected:
  // Runs once, when the dialog is first shown, before it becomes visible. Derived dialogs
  // call the base first.
  virtual void OnInitDialog();
  // Enter in a control that does not take it.
  virtual void OnEnterKey();
  // The standard OK after a successful SaveData: exchange again and close.
  void EndWithOk();
  // Loads the dialog's picture from the program's files (none when there is no file).
  void LoadBackground();

  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

 private:
  int dialogId_;
  int iconId_;
  bool enterMovesFocus_ = true;
  bool initialised_ = false;
  bool initialising_ = false;
  CDlgPicture picture_;
  QPointer<QAbstractButton> okButton_;
};
