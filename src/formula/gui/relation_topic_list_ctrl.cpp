/*
 * Shows the topics of the relation check and carries out the list commands on them. `topics_`
 * mirrors the rows in order, so a row index is also an index into it, and Refill is the one place
 * that rebuilds both. Commands that change the year file refill afterwards and then set the
 * selection anew. Rights and check results belong to the owning dialog, which is asked for them
 * each time.
 */
#include "formula/gui/relation_topic_list_ctrl.h"

#include <QMenu>
#include <algorithm>

#include "formula/gui/data_relation_dlg.h"
#include "formula/gui/relation_topic_dlg.h"
#include "foundation/clipboard_text.h"
#include "foundation/db/qv_database.h"
#include "foundation/interface_services.h"
#include "foundation/lists/list_clipboard.h"
#include "foundation/lists/list_commands.h"
#include "ui/list_menus.h"
#include "ui/qv_list_view.h"

using namespace qvlist;

CRelationTopicListCtrl::CRelationTopicListCtrl(CDataRelationDlg& owner, CQvDatabase& yearDb, QWidget* parent)
    : CQvListCtrl(parent), owner_(owner), db_(yearDb) {}

void CRelationTopicListCtrl::Setup() {
  Init();
  AddListExtendedStyle(this, kListGridLines | kListFullRowSelect);
  InsertColumns({60, 250, 400}, {"序号", "主题", "公式"});
}

std::string CRelationTopicListCtrl::GetDatabaseName() { return db_.GetName(); }

// Reloads the topics and rebuilds all rows, each with its status from the owner's book. The
// selection is remembered as topic numbers, taken before the old topics are replaced, because a
// topic may stand in another row after loading.
void CRelationTopicListCtrl::Refill(bool keepSelection) {
  std::vector<int> selected;
  if (keepSelection)
    for (int row : Logic().SelectedRows())
      if (row < static_cast<int>(topics_.size())) selected.push_back(topics_[static_cast<std::size_t>(row)].number);
  clear();
  topics_ = formula::LoadRelationTopics(db_);
  // Brings the book in line with the loaded topics before their statuses are read for the rows.
  owner_.Statuses().Retain(topics_);
  for (const formula::RelationTopic& t : topics_)
    AppendRow({std::to_string(t.number), t.name, t.formula}, static_cast<int>(owner_.Statuses().Status(t.number)));
  if (keepSelection) SelectNumbers(selected);
}

// Replaces the selection by the rows whose text matches one of the numbers; an empty list leaves
// nothing selected.
void CRelationTopicListCtrl::SelectNumbers(const std::vector<int>& numbers) {
  Logic().DeselectAll();
  std::vector<std::string> texts;
  for (int n : numbers) texts.push_back(std::to_string(n));
  Logic().SelectItemsByTexts(texts);
}

// Modify and delete need exactly one selected row besides the right to edit; opening means
// checking here and needs the other right.
bool CRelationTopicListCtrl::IsCommandAllowed(int commandId) {
  const std::size_t selected = Logic().SelectedRows().size();
  switch (commandId) {
    case kCmdNew: return owner_.MayEdit();
    case kCmdOpen: return owner_.MayCheck();
    case kCmdModify:
    case kCmdDelete: return selected == 1 && owner_.MayEdit();
    case kCmdCut: return false;
    // Pasting writes topics: the same right as new.
    case kCmdPaste: return owner_.MayEdit();
    default: return true;
  }
}

bool CRelationTopicListCtrl::IsCommandEnabled(int commandId) {
  if (commandId == kCmdOpen) return owner_.MayCheck() && topLevelItemCount() > 0;
  return CQvListCtrl::IsCommandEnabled(commandId);
}

void CRelationTopicListCtrl::CustomizeContextMenu(QMenu* menu) {
  // QWidget::actions() returns a list of its own, so removing an action from the menu does not
  // disturb the loop.
  for (QAction* a : menu->actions()) {
    const int id = MenuCommandId(a);
    if (id == kCmdCut) menu->removeAction(a);
    if (id == kCmdOpen) a->setText(QStringLiteral("检测"));
  }
}

void CRelationTopicListCtrl::OnOpen() {
  if (owner_.MayCheck()) owner_.RunCheck();
}

void CRelationTopicListCtrl::OnNew() {
  if (!owner_.MayEdit()) return;
  // After each saved topic a fresh dialog opens for the next one, until the user cancels; the
  // refill in between shows the new topic selected behind it.
  for (;;) {
    CRelationTopicDlg dlg(db_, std::nullopt, this);
    if (dlg.exec() != QDialog::Accepted) break;
    Refill(false);
    SelectNumbers({dlg.Topic().number});
  }
  setFocus();
}

void CRelationTopicListCtrl::OnModify() {
  const int row = GetFirstSelected();
  if (!owner_.MayEdit() || row < 0 || row >= static_cast<int>(topics_.size())) return;
  CRelationTopicDlg dlg(db_, topics_[static_cast<std::size_t>(row)].number, this);
  if (dlg.exec() != QDialog::Accepted) return;
  // The number itself may have been changed, so the row is found again by the saved number, not by
  // the old one or the row index.
  Refill(false);
  SelectNumbers({dlg.Topic().number});
  setFocus();
}

void CRelationTopicListCtrl::OnDelete() {
  const int row = GetFirstSelected();
  if (!owner_.MayEdit() || row < 0 || row >= static_cast<int>(topics_.size())) return;
  if (!AskYesNo("真的以删除此主题吗？", std::string(), false)) return;
  formula::DeleteRelationTopic(db_, topics_[static_cast<std::size_t>(row)].number);
  Refill(false);
  if (!topics_.empty()) {
    Logic().DeselectAll();
    // The selection stays at the same position, or moves to the new last row: deleting row 2 of
    // three leaves two topics and selects row 1.
    Logic().SelectRow(std::min(row, static_cast<int>(topics_.size()) - 1));
  }
}

void CRelationTopicListCtrl::Copy() {
  std::vector<formula::RelationTopic> copied;
  for (int row : Logic().SelectedRows())
    if (row < static_cast<int>(topics_.size())) copied.push_back(topics_[static_cast<std::size_t>(row)]);
  // With nothing to copy the clipboard keeps its present content.
  if (copied.empty()) return;
  SetClipboardText(formula::TopicClipboardText(copied), formula::kTopicClipboardFormat);
}

void CRelationTopicListCtrl::Paste() {
  if (!owner_.MayEdit()) return;
  std::string text;
  // Text is taken only in the topics' own clipboard format; without it the command ends silently.
  if (!GetClipboardText(text, formula::kTopicClipboardFormat)) return;
  const formula::TopicPasteResult pasted = formula::PasteRelationTopics(db_, text);
  if (!pasted) {
    ShowMessage(pasted.message, MessageIcon::Error);
    return;
  }
  Refill(false);
  // The pasted topics are selected by the numbers the paste reports.
  SelectNumbers(pasted.numbers);
}
