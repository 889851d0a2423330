/*
 * Maintains the voucher classes of a year database in a list, with a small dialog to add or change
 * one. The list control carries out the commands through VoucherClassLogic, then rebuilds its rows
 * and has the owning dialog set its buttons. The edit dialog moves its texts to and from a
 * VoucherClassEditLogic, and the list reads the saved pair from that object after the dialog has
 * closed. Nothing may be listed before logic_.Open() has succeeded in OnInitDialog.
 */
#include "accounting/gui/voucher_class_dlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/db/qv_database.h"
#include "foundation/lists/list_clipboard.h"
#include "foundation/lists/list_commands.h"
#include "ui/guarded.h"
#include "ui/ok_cancel_row.h"
#include "ui/qv_list_view.h"
#include "ui/ui_kit.h"
#include "ui/valid_edit.h"

using namespace qvlist;
using qvui::Q;
using qvui::S;

CVoucherClassListCtrl::CVoucherClassListCtrl(CVoucherClassDlg& owner, qvacc::VoucherClassLogic& logic, QWidget* parent)
    : CQvListCtrl(parent), owner_(owner), logic_(logic) {}

std::string CVoucherClassListCtrl::GetDatabaseName() { return logic_.Database().GetName(); }

bool CVoucherClassListCtrl::IsCommandAllowed(int commandId) {
  const int selected = Logic().SelectedCount();
  switch (commandId) {
    case kCmdOpen:
    case kCmdModify: return selected == 1;
    case kCmdDelete:
    case kCmdCopy: return selected >= 1;
    // Paste depends on the clipboard's content and not on the selection.
    case kCmdPaste: return ClipboardHoldsFormat(qvacc::kVoucherClassClipboardFormat);
    default: return true;
  }
}

void CVoucherClassListCtrl::Reload() {
  clear();
  // Rows follow the order of Classes(), so a row number is also an index into it. OnNew and
  // OnModify rely on this.
  for (const CCodeNamePair& p : logic_.Classes()) AppendRow({p.code, p.name});
}

// Adds classes one after another: after each save the dialog opens again with the pair just saved
// as its start, until the user cancels.
void CVoucherClassListCtrl::OnNew() {
  qvui::Guarded([this] {
    const bool wasEmpty = logic_.Classes().empty();
    const int row = Logic().FirstSelected();
    CCodeNamePair start;
    // The new class starts from the first selected row, or else from the last class; with no
    // classes at all it starts from an empty pair.
    if (row >= 0) start = logic_.Classes().at(static_cast<std::size_t>(row));
    else if (!logic_.Classes().empty()) start = logic_.Classes().back();
    for (;;) {
      qvacc::VoucherClassEditLogic edit(logic_.Database(), start, true);
      CVoucherClassEditDlg dlg(edit, this);
      if (dlg.exec() != QDialog::Accepted) break;
      logic_.Reload();
      Reload();
      // Clears the earlier selection so that only the class just saved ends up selected.
      Logic().DeselectAll();
      // The row is looked up by code because the new class need not stand last after the reload.
      Logic().SelectRow(qvacc::FindCodeNamePairIndex(edit.Saved().code, logic_.Classes()));
      start = edit.Saved();
    }
    if (wasEmpty) owner_.UpdateButtons();
  });
}

void CVoucherClassListCtrl::OnModify() {
  // Double-checks the count here as well, since the row index below is valid only with a
  // selection.
  if (Logic().SelectedCount() != 1) return;
  qvui::Guarded([this] {
    const CCodeNamePair shown = logic_.Classes().at(static_cast<std::size_t>(Logic().FirstSelected()));
    qvacc::VoucherClassEditLogic edit(logic_.Database(), shown, false);
    CVoucherClassEditDlg dlg(edit, this);
    // Confirming without a change leaves the list and its selection as they are.
    if (dlg.exec() != QDialog::Accepted || edit.Saved() == shown) return;
    logic_.Reload();
    Reload();
    Logic().SelectRow(qvacc::FindCodeNamePairIndex(edit.Saved().code, logic_.Classes()));
  });
}

void CVoucherClassListCtrl::OnDelete() {
  const std::vector<std::string> codes = Logic().SelectedTexts();
  if (codes.empty()) return;
  qvui::Guarded([&] {
    // The logic returns the row to select afterwards; a negative one selects nothing. If Delete
    // throws, the reload is skipped, but the buttons are still updated below.
    const int row = logic_.Delete(codes, static_cast<int>(codes.size()));
    Reload();
    if (row >= 0) Logic().SelectRow(row);
  });
  owner_.UpdateButtons();
}

void CVoucherClassListCtrl::Paste() {
  qvui::Guarded([this] {
    // As in OnDelete, the logic names the row to select, and a negative one means none.
    const int row = logic_.PasteFromClipboard();
    Reload();
    if (row >= 0) Logic().SelectRow(row);
  });
  owner_.UpdateButtons();
}

void CVoucherClassListCtrl::SelectAll() {
  CQvListCtrl::SelectAll();
  owner_.UpdateButtons();
}

CVoucherClassDlg::CVoucherClassDlg(CQvDatabase& yearDb, QWidget* parent)
    : CQvDlg(kDialogId, parent), logic_(yearDb) {
  setWindowTitle(QStringLiteral("设置凭证类别..."));
  list_ = new CVoucherClassListCtrl(*this, logic_, this);
  new_ = new QPushButton(QStringLiteral("&A.新增"), this);
  modify_ = new QPushButton(QStringLiteral("&M.修改"), this);
  delete_ = new QPushButton(QStringLiteral("&D.删除"), this);
  auto* close = new QPushButton(QStringLiteral("&X.关闭"), this);
  connect(new_, &QPushButton::clicked, list_, &CVoucherClassListCtrl::OnNew);
  connect(modify_, &QPushButton::clicked, list_, &CVoucherClassListCtrl::OnModify);
  connect(delete_, &QPushButton::clicked, list_, &CVoucherClassListCtrl::OnDelete);
  connect(close, &QPushButton::clicked, this, &CVoucherClassDlg::reject);
  connect(list_, &QTreeWidget::itemSelectionChanged, this, &CVoucherClassDlg::UpdateButtons);
  auto* buttons = new QVBoxLayout;
  for (QPushButton* b : {new_, modify_, delete_, close}) {
    // Keeps Enter from pressing whichever of these buttons had the focus.
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  buttons->addStretch(1);
  auto* body = new QHBoxLayout;
  body->addWidget(list_, 1);
  body->addLayout(buttons);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("凭 证 类 别 表"), this), 0, Qt::AlignHCenter);
  layout->addLayout(body);
}

void CVoucherClassDlg::OnInitDialog() {
  CQvDlg::OnInitDialog();
  list_->Init();
  AddListExtendedStyle(list_, kListGridLines | kListFullRowSelect);
  list_->InsertColumns({80, 120}, {"类别字", "类别名称"});
  bool open = false;
  // The flag starts false, so an Open that throws and one that returns false both end the dialog
  // before the list is filled.
  qvui::Guarded([&] { open = logic_.Open(); });
  if (!open) {
    done(QDialog::Rejected);
    return;
  }
  list_->Reload();
  // Selecting the first row makes Modify and Delete usable at once; with an empty list both stay
  // disabled.
  if (!logic_.Classes().empty()) list_->Logic().SelectRow(0);
  UpdateButtons();
}

// Uses the same limits as IsCommandAllowed, so change both together.
void CVoucherClassDlg::UpdateButtons() {
  const int selected = list_->Logic().SelectedCount();
  modify_->setEnabled(selected == 1);
  delete_->setEnabled(selected >= 1);
}

CVoucherClassEditDlg::CVoucherClassEditDlg(qvacc::VoucherClassEditLogic& logic, QWidget* parent)
    : CPosDlg(kDialogId, parent), logic_(logic) {
  code_ = new CValidEdit(this);
  name_ = new CValidEdit(this);
  const qvui::OkCancelRow buttons = qvui::MakeOkCancelRow(this, 1);
  ok_ = buttons.ok;
  // Runs on each text change and allows OK only while both fields have text.
  auto follow = [this] { ok_->setEnabled(!code_->text().isEmpty() && !name_->text().isEmpty()); };
  connect(code_, &QLineEdit::textChanged, this, follow);
  connect(name_, &QLineEdit::textChanged, this, follow);
  auto* form = new QGridLayout;
  form->addWidget(new QLabel(QStringLiteral("类 别 字："), this), 0, 0);
  form->addWidget(code_, 0, 1);
  form->addWidget(new QLabel(QStringLiteral("类别名称："), this), 1, 0);
  form->addWidget(name_, 1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons.layout);
}

void CVoucherClassEditDlg::OnInitDialog() {
  CPosDlg::OnInitDialog();
  setWindowTitle(Q(logic_.Caption()));
  int longest = 2;
  qvui::Guarded([&] { longest = logic_.LongestCode(); });
  // The code may be as long as LongestCode() says. If that call fails or yields 0, the limit is 2,
  // so the field can still take input.
  code_->SetMask("STRING 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ", longest > 0 ? longest : 2);
  name_->SetMask("STRING NOT |[]'\"", 20);
  DataExchange(false);
  // Comes after DataExchange, whose setText calls may trigger the text check; the logic's own
  // answer is thus the last word at opening.
  ok_->setEnabled(logic_.CanConfirm());
}

// Copies fields to logic_ when toMembers is true and logic_ to fields when it is false.
bool CVoucherClassEditDlg::DataExchange(bool toMembers) {
  if (toMembers) {
    logic_.code = S(code_->text());
    logic_.name = S(name_->text());
  } else {
    code_->setText(Q(logic_.code));
    name_->setText(Q(logic_.name));
  }
  return true;
}

// Saves what logic_ holds, so DataExchange(true) must have run before. After a refused save the
// focus moves to the field the logic names, if it names one.
bool CVoucherClassEditDlg::SaveData() {
  if (logic_.Save()) return true;
  if (logic_.FocusControl() == qvacc::VoucherClassEditLogic::kEditCode) code_->setFocus();
  if (logic_.FocusControl() == qvacc::VoucherClassEditLogic::kEditName) name_->setFocus();
  return false;
}
