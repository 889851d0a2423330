/*
 * Joins the code entry logic to a Qt dialog with a single list. The list passes its menu and most
 * commands to the dialog, which can refuse them, and the dialog routes OK through OnOk of the
 * logic. Initialisation and pasting show a wait box or a progress window meanwhile.
 */
#include "ui/code_entry_dlg.h"

#include <QApplication>
#include <QMenu>
#include <QVBoxLayout>

#include "foundation/db/qv_database.h"
#include "ui/list_menus.h"
#include "ui/progress_dlg.h"
#include "ui/wait_box.h"
#include "ui/qv_list_view.h"

using namespace qvlist;

CCodeListCtrl::CCodeListCtrl(CCodeEntryDlg& owner, QWidget* parent)
    : CCodeLogicListCtrl(owner, parent), owner_(owner) {}

void CCodeListCtrl::CustomizeContextMenu(QMenu* menu) {
  CCodeLogicListCtrl::CustomizeContextMenu(menu);
  owner_.CustomizeListMenu(menu);
}

bool CCodeListCtrl::OnCommand(int commandId) {
  // Copy, cut and paste ask the dialog themselves.
  const bool asksItself = commandId == kCmdCopy || commandId == kCmdCut || commandId == kCmdPaste;
  // A refused command is reported as handled, which keeps it from going any further.
  if (!asksItself && !owner_.OnListCommand(commandId)) return true;
  return CQvListCtrl::OnCommand(commandId);
}

CCodeEntryDlg::CCodeEntryDlg(int dialogId, CQvDatabase* database, int mode, QWidget* parent)
    : CCodeEntryDlg(dialogId, database, database ? database->GetName() : std::string(), mode, parent) {}

CCodeEntryDlg::CCodeEntryDlg(int dialogId, CQvDatabase* database, const std::string& databaseName, int mode,
                             QWidget* parent)
    : CQvDlg(dialogId, parent), CodeEntryLogic(database, databaseName, mode) {
  SetEnterMovesFocus(false);  // Enter is OK, and OK opens the selected code
  codeList_ = new CCodeListCtrl(*this, this);
  AttachCodeList(&codeList_->Logic());
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(codeList_);
}

void CCodeEntryDlg::InitCodeList() {
  codeList_->Init();
  AddListExtendedStyle(codeList_, kListGridLines | kListFullRowSelect);
}

void CCodeEntryDlg::OnInitDialog() {
  CWaitBox wait;
  CQvDlg::OnInitDialog();
  Initialise();
  codeList_->setFocus();
  UpdateData(false);
}

void CCodeEntryDlg::BeginPasteProgress(int total) {
  // Removes a window left from an earlier paste, so that only one exists and none leaks.
  EndPasteProgress();
  progress_ = new CProgressDlg(this);
  if (!progress_->Create(total, this)) {
    delete progress_;
    // Without a window the paste can still go on: the step and end calls test for null.
    progress_ = nullptr;
    return;
  }
  progress_->Restart();
}

void CCodeEntryDlg::StepPasteProgress() {
  if (progress_) progress_->Step();
}

void CCodeEntryDlg::EndPasteProgress() {
  if (progress_) progress_->Hide();
  delete progress_;
  progress_ = nullptr;
}

// Names the QDialog version on purpose: a plain accept() would run OnOk again instead of closing.
void CCodeEntryDlg::CloseOk() { QDialog::accept(); }

void CCodeEntryDlg::accept() { OnOk(); }
