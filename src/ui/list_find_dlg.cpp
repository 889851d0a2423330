/*
 * Asks for a search text and keeps a history of earlier ones under the owner window's caption.
 * OnInitDialog fills the box from that history, DataExchange moves the text between the box and
 * searchText_, and SaveData adds a new text to the history. The caption must be final before
 * OnInitDialog reads it.
 */
#include "foundation/text_helpers.h"
#include "ui/list_find_dlg.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ui/logic/find_history.h"

CListFindDlg::CListFindDlg(int column, QWidget* parent) : CQvDlg(803, parent), column_(column) {
  // Read in the constructor, while the owner is still the active window; once shown, this dialog
  // would be.
  if (QWidget* active = QApplication::activeWindow()) ownerCaption_ = qvui::S(active->windowTitle());
  setWindowTitle(QStringLiteral("在列表框中查找"));
  setFont(qvui::DialogFont(QStringLiteral("宋体"), 11));
  target_ = new QComboBox(this);
  target_->setEditable(true);
  target_->setInsertPolicy(QComboBox::NoInsert);
  target_->setMinimumWidth(220);
  // Keys typed in an editable box go to its line edit, so the filter has to watch that child.
  target_->lineEdit()->installEventFilter(this);
  note_ = new QLabel(this);
  ok_ = new QPushButton(QStringLiteral("确认(&S)"), this);
  ok_->setDefault(true);
  SetOkButton(ok_);
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(QStringLiteral("查找目标"), this), 0, 0);
  grid->addWidget(target_, 0, 1);
  grid->addWidget(ok_, 0, 2);
  grid->addWidget(note_, 1, 1, 1, 2);
}

void CListFindDlg::OnInitDialog() {
  CQvDlg::OnInitDialog();
  note_->setText(qvui::Q(qvui::FindColumnNote(column_)));
  for (const std::string& t : qvui::ReadFindHistory(ownerCaption_)) target_->addItem(qvui::Q(t));
  DataExchange(false);
  target_->setFocus();
}

bool CListFindDlg::DataExchange(bool toMembers) {
  if (toMembers)
    searchText_ = qvui::S(target_->currentText());
  else
    target_->setEditText(qvui::Q(searchText_));
  return true;
}

bool CListFindDlg::SaveData() {
  DataExchange(true);
  if (searchText_.empty()) return false;
  bool listed = false;
  // Case is ignored: with "Total" listed, "TOTAL" is not added again, yet it stays the text to
  // search for.
  for (int i = 0; i < target_->count() && !listed; ++i)
    listed = EqualsNoCase(qvui::S(target_->itemText(i)), searchText_);
  if (!listed) qvui::AddFindHistory(ownerCaption_, searchText_);
  return true;
}

// The Down arrow opens the list of texts searched before.
bool CListFindDlg::eventFilter(QObject* watched, QEvent* e) {
  if (watched == target_->lineEdit() && e->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(e)->key() == Qt::Key_Down && static_cast<QKeyEvent*>(e)->modifiers() == Qt::NoModifier) {
    target_->showPopup();
    return true;
  }
  return CQvDlg::eventFilter(watched, e);
}
