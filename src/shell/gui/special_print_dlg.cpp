/*
 * Works in two states around the chosen form. Normally the form box and the field list are
 * enabled; while editingPaper_ is set, only the paper box and its buttons are. Choosing a form
 * hands its code to the list, and ShowPaperSize brings that form's size back into the paper box. A
 * confirmed size is written to the database first and shown as stored only after that succeeded.
 */
#include "shell/gui/special_print_dlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/db/db_error_text.h"
#include "foundation/db/db_exception.h"
#include "foundation/interface_services.h"
#include "foundation/printing/paper_text.h"
#include "foundation/printing/print_job.h"
#include "shell/gui/print_layout_list_ctrl.h"
#include "shell/qv_app.h"
#include "shell/special_print.h"

using qvui::Q;
using qvui::S;

CSpecialPrintDlg::CSpecialPrintDlg(CQvApp& app, CQvDatabase& db, QWidget* parent)
    : CQvDlg(kDialogId, parent), app_(app), db_(db) {
  setWindowTitle(QStringLiteral("特殊打印设置"));
  setFont(qvui::DialogFont(QStringLiteral("宋体"), 10));
  SetEnterMovesFocus(false);
  forms_ = new QComboBox(this);
  paper_ = new QComboBox(this);
  paper_->setEditable(true);
  paper_->setInsertPolicy(QComboBox::NoInsert);
  paperButton_ = new QPushButton(QStringLiteral("纸张"), this);
  paperCancel_ = new QPushButton(QStringLiteral("取消"), this);
  list_ = new CPrintLayoutListCtrl(app_, db_, *this, this);
  auto* formLabel = new QLabel(QStringLiteral("&L.打印项目："), this);
  formLabel->setBuddy(forms_);
  auto* paperLabel = new QLabel(QStringLiteral("&P.纸张尺寸："), this);
  paperLabel->setBuddy(paper_);
  connect(forms_, QOverload<int>::of(&QComboBox::activated), this, [this] { OnFormCloseUp(); });
  connect(paperButton_, &QPushButton::clicked, this, &CSpecialPrintDlg::OnPaperButton);
  connect(paperCancel_, &QPushButton::clicked, this, &CSpecialPrintDlg::OnPaperCancel);

  auto* top = new QHBoxLayout;
  top->addWidget(formLabel);
  top->addWidget(forms_, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(paperLabel);
  bottom->addWidget(paper_, 1);
  bottom->addWidget(paperButton_);
  bottom->addWidget(paperCancel_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(list_, 1);
  layout->addLayout(bottom);
  resize(800, 420);
}

// The order matters: the boxes are filled before DataExchange selects an entry, and SelectForm
// reads the code from that entry, so the list has its form before its first refresh. Without forms
// both index and code are -1.
void CSpecialPrintDlg::OnInitDialog() {
  CQvDlg::OnInitDialog();
  std::vector<int> codes;
  std::vector<std::string> names;
  app_.GetOverlayPrintFields(false, -1, codes, names, db_);
  for (std::size_t i = 0; i < codes.size(); ++i)
    forms_->addItem(Q(qvspecial::FormEntryText(codes[i], i < names.size() ? names[i] : std::string())));
  formIndex_ = forms_->count() > 0 ? 0 : -1;
  for (const std::string& entry : qvprint::PaperList()) paper_->addItem(Q(entry));
  list_->Setup();
  DataExchange(false);
  SelectForm();
  list_->SetFormCode(formCode_);
  list_->Refresh();
  UpdateControls();
}

bool CSpecialPrintDlg::DataExchange(bool toMembers) {
  if (toMembers) {
    formIndex_ = forms_->currentIndex();
    paperText_ = S(paper_->currentText());
    return true;
  }
  forms_->setCurrentIndex(formIndex_);
  // An entry is selected only when its text equals paperText_ exactly; any other size goes into
  // the edit field as text.
  const int entry = qvprint::FindPaperEntry(paperText_);
  if (entry >= 0 && qvprint::PaperList()[static_cast<std::size_t>(entry)] == paperText_)
    paper_->setCurrentIndex(entry);
  else
    paper_->setEditText(Q(paperText_));
  return true;
}

// The code is read back from the entry's text, not kept beside it, so FormEntryText and
// FormCodeOfEntry must agree on the format.
void CSpecialPrintDlg::SelectForm() {
  DataExchange(true);
  formCode_ = formIndex_ < 0 ? -1 : qvspecial::FormCodeOfEntry(S(forms_->itemText(formIndex_)));
}

void CSpecialPrintDlg::OnFormCloseUp() {
  const int before = formCode_;
  SelectForm();
  // The signal also comes when the same entry is picked again; the list is then left as it is.
  if (formCode_ == before) return;
  list_->SetFormCode(formCode_);
  list_->Refresh();
}

// Both texts are set, so a later cancel returns to this size. DataExchange also reselects
// formIndex_, which must therefore be current; SelectForm updates it before the list is refreshed.
void CSpecialPrintDlg::ShowPaperSize(int width, int length) {
  paperText_ = storedPaperText_ = qvprint::PaperTextOf(width, length);
  DataExchange(false);
}

void CSpecialPrintDlg::UpdateControls() {
  forms_->setEnabled(!editingPaper_);
  list_->setEnabled(!editingPaper_);
  paper_->setEnabled(editingPaper_);
  paperCancel_->setEnabled(editingPaper_);
  paperCancel_->setVisible(editingPaper_);
  paperButton_->setText(editingPaper_ ? QStringLiteral("确认") : QStringLiteral("纸张"));
}

// One button serves both states: the first press opens the paper box for editing, the second
// checks and stores the text. A text that gives no size, or a failed write, leaves editing on, so
// the typed text stays and can be corrected or cancelled.
void CSpecialPrintDlg::OnPaperButton() {
  if (formCode_ <= 0) return;
  if (!editingPaper_) {
    editingPaper_ = true;
    UpdateControls();
    paper_->setFocus();
    return;
  }
  const std::string typed = S(paper_->currentText());
  const std::optional<qvspecial::PaperSize> size = qvspecial::TakeFormPaperText(typed);
  if (!size) {
    paper_->setFocus();
    return;
  }
  CPrintJob paper;
  paper.pageWidth = size->width;
  paper.pageLength = size->length;
  try {
    paper.SavePaperSize(formCode_, &db_);
  } catch (const CQvDbException& e) {
    qvdb::ShowFailure("", e);
    paper_->setFocus();
    return;
  }
  ShowPaperSize(size->width, size->length);
  editingPaper_ = false;
  UpdateControls();
}

void CSpecialPrintDlg::OnPaperCancel() {
  if (!editingPaper_) return;
  paperText_ = storedPaperText_;  // back to the size stored before
  DataExchange(false);
  editingPaper_ = false;
  UpdateControls();
}

bool CSpecialPrintDlg::SaveData() {
  if (!editingPaper_) list_->OnModify();
  return false;
}
