/*
 * Keeps two lists in step: the phrases in list_ and the items of the combo box. Init must run
 * first, as it ties list_ to a store and fills the box from it. Saving and deleting change list_
 * first, then compare its size with count() to see whether the box has to follow. Exceptions from
 * loading, saving and deleting are shown in a message box, and the box is then brought into line
 * with list_.
 */
#include "ui/phrase_combo.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <exception>

#include "foundation/interface_services.h"
#include "foundation/system_error_text.h"
#include "ui/ui_kit.h"

CPhraseCombo::CPhraseCombo(QWidget* parent) : QComboBox(parent) {
  setEditable(true);
  // With an inserting policy, Return would add the typed text to the box alone, and the size
  // comparisons in SavePhrase and DeletePhrase would no longer hold.
  setInsertPolicy(QComboBox::NoInsert);
  lineEdit()->setContextMenuPolicy(Qt::NoContextMenu);  // the combo box's own menu
  lineEdit()->installEventFilter(this);
  // Where the list's words come from: a new file has none.
  setToolTip(QStringLiteral("可直接输入。右键菜单“保存词语”把输入的词语存入下拉列表，“删除词条”把它从列表中删除。"));
}

void CPhraseCombo::ShowWhereWordsComeFrom() {
  lineEdit()->setPlaceholderText(count() == 0 ? QStringLiteral("直接输入，右键可保存为常用词语") : QString());
}

void CPhraseCombo::Init(int keyNumber, int keyNameNumber, qvui::PhraseStore* store, const std::string& text) {
  text_ = text;
  clear();
  try {
    list_.Init(keyNumber, keyNameNumber, store);
  } catch (const std::exception& e) {
    ShowMessage(qvfiles::ExceptionText(e), MessageIcon::Error);
  }
  for (const std::string& p : list_.Entries()) addItem(qvui::Q(p));
  // Adding to an empty box selects its first item, so the selection is taken back.
  setCurrentIndex(-1);
  setEditText(QString());
  ShowWhereWordsComeFrom();
}

void CPhraseCombo::Init(int keyNumber, int keyNameNumber, CQvDatabase* db, const std::string& text) {
  ownStore_ = std::make_unique<qvui::SysCsTabPhraseStore>(db);
  Init(keyNumber, keyNameNumber, ownStore_.get(), text);
}

QMenu* CPhraseCombo::CreateMenu() {
  auto* menu = new QMenu(this);
  menu->addAction(QStringLiteral("保存词语"))->setData(qvui::kCmdSavePhrase);
  menu->addAction(QStringLiteral("删除词条"))->setData(qvui::kCmdDeletePhrase);
  return menu;
}

void CPhraseCombo::contextMenuEvent(QContextMenuEvent* e) {
  QMenu* menu = CreateMenu();
  QAction* a = menu->exec(e->globalPos());
  int id = a ? a->data().toInt() : 0;
  menu->deleteLater();
  if (id == qvui::kCmdSavePhrase) SavePhrase();
  if (id == qvui::kCmdDeletePhrase) DeletePhrase();
}

// A database error is reported after the list has changed; the box shows the list as it is.
void CPhraseCombo::SavePhrase() {
  const QString text = currentText();
  int index = -1;
  try {
    index = list_.Save(qvui::S(text));
  } catch (const std::exception& e) {
    ShowMessage(qvfiles::ExceptionText(e), MessageIcon::Error);
    // A phrase added before the error is taken to be the last entry; if none was added, the test
    // below returns.
    index = static_cast<int>(list_.Entries().size()) - 1;
  }
  if (static_cast<int>(list_.Entries().size()) == count()) return;
  addItem(text);
  setCurrentIndex(index);
  ShowWhereWordsComeFrom();
}

void CPhraseCombo::DeletePhrase() {
  const QString text = currentText();
  try {
    list_.Delete(qvui::S(text));
  } catch (const std::exception& e) {
    ShowMessage(qvfiles::ExceptionText(e), MessageIcon::Error);
  }
  if (static_cast<int>(list_.Entries().size()) == count()) return;
  clear();
  for (const std::string& p : list_.Entries()) addItem(qvui::Q(p));
  setCurrentIndex(-1);
  // clear() also empties the edit field; the text is put back, so it can be saved again.
  setEditText(text);
  ShowWhereWordsComeFrom();
}

// The Down arrow opens the list.
bool CPhraseCombo::eventFilter(QObject* watched, QEvent* e) {
  // With a modifier, as in Alt+Down, the key goes on to the normal handling.
  if (watched == lineEdit() && e->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(e)->key() == Qt::Key_Down && static_cast<QKeyEvent*>(e)->modifiers() == Qt::NoModifier) {
    showPopup();
    return true;
  }
  return QComboBox::eventFilter(watched, e);
}
