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
  qvui::InsertMenuCommand(menu, kCmdCut, kCmdBack, QStringLiteral("后退(&X)\t←"));
  qvui::InsertMenuCommand(menu, kCmdCut, kCmdForward, QStringLiteral("前进(&I)\t→"));
  qvui::InsertMenuSeparator(menu, kCmdCut);
  owner_.CustomizeListMenu(menu);
}

void CCodeListCtrl::OnNew() { owner_.New(); }
void CCodeListCtrl::OnOpen() { owner_.Open(); }
void CCodeListCtrl::OnModify() { owner_.Modify(); }
void CCodeListCtrl::OnDelete() { owner_.Delete(); }
void CCodeListCtrl::Cut() { owner_.Copy(true); }
void CCodeListCtrl::Copy() { owner_.Copy(false); }
void CCodeListCtrl::Paste() { owner_.Paste(); }
void CCodeListCtrl::GoBack() { owner_.Back(); }
void CCodeListCtrl::GoForward() { owner_.Forward(); }

bool CCodeListCtrl::OnCommand(int commandId) {
  // Copy, cut and paste ask the dialog themselves.
  const bool asksItself = commandId == kCmdCopy || commandId == kCmdCut || commandId == kCmdPaste;
  if (!asksItself && !owner_.OnListCommand(commandId)) return true;
  return CQvListCtrl::OnCommand(commandId);
}

void CCodeListCtrl::OnActivate(bool doubleClick) {
  if (doubleClick) {
    if (owner_.OnListCommand(kCmdOpen)) owner_.Open();
  } else {
    owner_.OnOk();
  }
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
  EndPasteProgress();
  progress_ = new CProgressDlg(this);
  if (!progress_->Create(total, this)) {
    delete progress_;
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

void CCodeEntryDlg::CloseOk() { QDialog::accept(); }

void CCodeEntryDlg::accept() { OnOk(); }
