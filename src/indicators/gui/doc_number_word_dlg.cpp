/*
 * Edits the registered words directly in a list and writes each finished edit to the store.
 * StartEdit opens the editor and records its row in editRow_; when the editor closes, the
 * constructor's handler passes row and text to OnEndLabelEdit, which checks, stores and refills
 * the list. After a refusal ReopenRefused starts the edit again, handing the typed text to the
 * delegate through refusedText_. newRow_ tells whether the edited row is a blank one not yet
 * stored, and so decides between insert and rename.
 */
#include "indicators/gui/doc_number_word_dlg.h"

#include <QLineEdit>
#include <QMenu>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "foundation/interface_services.h"
#include "foundation/lists/list_commands.h"
#include "foundation/text_helpers.h"
#include "indicators/doc_number_words.h"
#include "indicators/zb_data_type.h"
#include "shell/qv_app.h"
#include "ui/guarded.h"

namespace {

// Edits a word in a line; the typed text never goes into the row itself (the list is
// refilled from the store instead). An edit reopened after a refusal starts from the
// refused text.
class WordDelegate : public QStyledItemDelegate {
 public:
  explicit WordDelegate(CDocNumberWordList* list) : QStyledItemDelegate(list), list_(list) {}
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    auto* line = qobject_cast<QLineEdit*>(editor);
    const std::string text = list_->TakeRefusedText();
    if (line == nullptr || text.empty()) {
      QStyledItemDelegate::setEditorData(editor, index);
      return;
    }
    line->setText(QString::fromStdString(text));
    line->selectAll();
  }
  void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}

 private:
  CDocNumberWordList* list_;
};

bool IsOneOf(int id, std::initializer_list<int> ids) {
  for (int i : ids)
    if (i == id) return true;
  return false;
}

}  // namespace

CDocNumberWordList::CDocNumberWordList(CQvDatabase& db, QWidget* parent) : CQvListCtrl(parent), db_(db) {
  auto* delegate = new WordDelegate(this);
  // The view connects its own closeEditor slot here, ahead of the handler below, so the old editor
  // is already released when that handler opens a new one.
  setItemDelegate(delegate);
  connect(delegate, &QAbstractItemDelegate::closeEditor, this,
          [this](QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
            const int row = editRow_.isValid() ? editRow_.row() : -1;
            // Cleared before OnEndLabelEdit runs, because a refused word reopens the edit in there
            // and StartEdit sets editRow_ anew; clearing it later would lose that.
            editRow_ = QPersistentModelIndex();
            auto* line = qobject_cast<QLineEdit*>(editor);
            const std::string text = line != nullptr ? line->text().toStdString() : std::string();
            qvui::Guarded([&] { OnEndLabelEdit(row, text, hint == QAbstractItemDelegate::RevertModelCache); });
          });
}

void CDocNumberWordList::Fill() {
  clear();
  for (const std::string& word : qvind::ListDocNumberWords(db_)) AppendRow({word}, 0);
}

bool CDocNumberWordList::IsCommandAllowed(int commandId) {
  if (IsOneOf(commandId, {qvlist::kCmdNew, qvlist::kCmdOpen, qvlist::kCmdModify, qvlist::kCmdDelete}))
    return HasModuleRight(CZbDataType::kModuleId, "01");
  return !IsOneOf(commandId, {qvlist::kCmdCut, qvlist::kCmdCopy, qvlist::kCmdPaste, qvlist::kCmdSelectAll});
}

void CDocNumberWordList::CustomizeContextMenu(QMenu* menu) {
  // actions() returns a copy of the list, so removing entries does not disturb the loop.
  for (QAction* action : menu->actions())
    if (IsOneOf(MenuCommandId(action), {qvlist::kCmdCut, qvlist::kCmdCopy, qvlist::kCmdPaste, qvlist::kCmdSelectAll,
                                        qvlist::kCmdOpen}))
      menu->removeAction(action);
}

void CDocNumberWordList::StartEdit(int row) {
  // An edit starts only while the modify command is allowed.
  if (row < 0 || row >= topLevelItemCount() || !IsCommandAllowed(qvlist::kCmdModify)) {
    // The blank row appended for a new word is the last one; with no edit to fill it, it is taken
    // out again.
    if (newRow_) {
      newRow_ = false;
      delete takeTopLevelItem(topLevelItemCount() - 1);
    }
    return;
  }
  QTreeWidgetItem* item = topLevelItem(row);
  item->setFlags(item->flags() | Qt::ItemIsEditable);
  setCurrentItem(item);
  // Recorded before editItem, since IsEditingWord and the closeEditor handler both depend on it.
  editRow_ = QPersistentModelIndex(indexFromItem(item));
  editItem(item, 0);
}

void CDocNumberWordList::OnNew() {
  if (IsEditingWord() || !IsCommandAllowed(qvlist::kCmdNew)) return;
  AppendRow({std::string()}, 0);
  // Set ahead of StartEdit, which removes the blank row again if the edit may not start.
  newRow_ = true;
  StartEdit(topLevelItemCount() - 1);
}

void CDocNumberWordList::OnModify() { StartRename(); }

void CDocNumberWordList::StartRename() {
  if (IsEditingWord() || !IsCommandEnabled(qvlist::kCmdOpen) || !IsCommandEnabled(qvlist::kCmdModify)) return;
  StartEdit(GetFirstSelected());
}

void CDocNumberWordList::OnEndLabelEdit(int row, const std::string& text, bool abandoned) {
  const bool wasNew = newRow_;
  newRow_ = false;
  if (row < 0 || row >= topLevelItemCount()) return;
  // Read before a new row is deleted; for a rename it is the stored word the update looks for.
  const std::string current = topLevelItem(row)->text(0).toStdString();
  if (wasNew) delete takeTopLevelItem(row);
  if (abandoned) return;
  std::string word;
  std::string message;
  bool done = qvind::PrepareDocNumberWord(text, word, message);
  // The store functions show their own messages, so only a failure of this first check is reported
  // here.
  if (!done) ShowMessage(message, MessageIcon::Error);
  if (done) done = wasNew ? qvind::InsertDocNumberWord(word, db_) : qvind::RenameDocNumberWord(word, current, db_);
  if (!done) {
    ReopenRefused(wasNew, current, text);
    return;
  }
  Fill();
  SelectItemByText(word, false);
}

void CDocNumberWordList::ReopenRefused(bool wasNew, const std::string& current, const std::string& text) {
  // A refused word stays for correction: its edit opens again holding what was typed
  // (an empty text has nothing to correct).
  if (TrimChars(text, kBlankSet).empty()) return;
  int row = -1;
  if (wasNew) {
    // OnEndLabelEdit has already deleted the refused blank row, so a fresh one takes its place; a
    // rename finds its row by the unchanged old word.
    AppendRow({std::string()}, 0);
    newRow_ = true;
    row = topLevelItemCount() - 1;
  } else {
    for (int i = 0; i < topLevelItemCount() && row < 0; ++i)
      if (topLevelItem(i)->text(0).toStdString() == current) row = i;
  }
  if (row < 0) return;
  refusedText_ = text;
  StartEdit(row);
  // TakeRefusedText empties this when the editor opens; if no editor opened, the text would
  // otherwise turn up in the next edit.
  refusedText_.clear();
}

std::string CDocNumberWordList::TakeRefusedText() {
  std::string text;
  text.swap(refusedText_);
  return text;
}

void CDocNumberWordList::OnDelete() {
  if (!IsCommandAllowed(qvlist::kCmdDelete)) return;
  const int row = GetFirstSelected();
  if (row < 0) return;
  if (!qvind::DeleteDocNumberWord(topLevelItem(row)->text(0).toStdString(), db_)) return;
  Fill();
  const int count = topLevelItemCount();
  if (count == 0) return;
  // The selection stays at the same position or moves to the new last row: with five words,
  // deleting row 4 (counted from 0) leaves a count of 4, so row 3 is selected.
  const int keep = row < count ? row : count - 1;
  setCurrentItem(topLevelItem(keep));
  topLevelItem(keep)->setSelected(true);
  scrollToItem(topLevelItem(keep));
}

CDocNumberWordDlg::CDocNumberWordDlg(CQvDatabase& yearDb, QWidget* parent)
    : CQvDlg(kDialogId, parent), list_(new CDocNumberWordList(yearDb, this)) {
  setWindowTitle(QStringLiteral("注册文号字"));
  SetEnterMovesFocus(false);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_);
  resize(230, 280);
}

void CDocNumberWordDlg::OnInitDialog() {
  CQvDlg::OnInitDialog();
  list_->Init();
  list_->SetSingleSelection(true);
  list_->InsertColumns({200}, {"文号字"});
  qvui::Guarded([this] { list_->Fill(); });
}

bool CDocNumberWordDlg::SaveData() {
  list_->StartRename();
  return false;
}
