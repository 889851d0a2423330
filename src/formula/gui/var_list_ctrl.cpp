/*
 * Lists the variables of its own copy of a table and edits that copy. Row i of the list is
 * variable i of the table, and the commands rely on this by using selected rows as table indexes.
 * New, modify, delete and paste change the table first, then rebuild the rows with FillList, then
 * select a row with ShowRow. Changes of rows or selection are reported through Changed to the
 * handler, if one is set.
 */
#include "formula/gui/var_list_ctrl.h"

#include <QMenu>

#include "formula/gui/var_edit_dlg.h"
#include "formula/variable_rules.h"
#include "foundation/clipboard_text.h"
#include "foundation/lists/list_clipboard.h"
#include "foundation/lists/list_commands.h"
#include "ui/list_menus.h"
#include "ui/qv_list_view.h"

using namespace qvlist;

CVarListCtrl::CVarListCtrl(const CQvVarTable& table, std::string listName, QWidget* parent)
    : CQvListCtrl(parent), table_(table), listName_(std::move(listName)) {
  connect(this, &QTreeWidget::itemSelectionChanged, this, [this] { Changed(); });
}

void CVarListCtrl::Setup() {
  Init();
  AddListExtendedStyle(this, kListGridLines | kListFullRowSelect);
  InsertColumns({65, 400, 50, 160}, {"变量名", "公式", "类型", "说明"});
  FillList();
}

// Clearing the list also drops the selection, which is why most callers go on to ShowRow.
void CVarListCtrl::FillList() {
  clear();
  for (const CQvVariable& v : table_.Variables()) AppendRow(formula::VariableRowTexts(v), 0);
  Changed();
}

void CVarListCtrl::Changed() {
  if (changed_) changed_();
}

// A row outside the list is ignored before anything is deselected, for instance when the last
// variable has been deleted.
void CVarListCtrl::ShowRow(int row) {
  if (row < 0 || row >= topLevelItemCount()) return;
  Logic().DeselectAll();
  Logic().SelectRow(row);
  setFocus();
  Changed();
}

int CVarListCtrl::GetClipboardFormat() { return formula::kVariableClipboardFormat; }

void CVarListCtrl::OnNew() {
  CVarEditDlg dlg(table_, "新增变量", std::string(), this);
  CQvVariable proposal;
  proposal.type = kTypeAny;
  const int row = GetFirstSelected();
  if (row >= 0 && row < table_.Count()) {
    // The selected variable serves as a template, all but its name.
    proposal = table_.GetAt(row);
    // Going through the displayed word gives the proposal the type code that the word stands for,
    // so it matches what the list shows for the template.
    proposal.type = formula::VariableTypeOfWord(formula::VariableTypeWord(proposal.type));
  }
  // The template's own name would repeat one already in the table.
  proposal.name = "#";
  dlg.SetVariable(proposal);
  if (dlg.exec() != QDialog::Accepted) return;
  table_.Add(dlg.Variable());
  FillList();
  // Selecting the last row relies on Add putting the new variable at the end.
  ShowRow(table_.Count() - 1);
}

void CVarListCtrl::OnModify() {
  const int row = GetFirstSelected();
  if (row < 0 || row >= table_.Count()) return;
  const CQvVariable current = table_.GetAt(row);
  CVarEditDlg dlg(table_, "修改变量", current.name, this);
  dlg.SetVariable(current);
  if (dlg.exec() != QDialog::Accepted) return;
  table_.SetAt(row, dlg.Variable());
  FillList();
  ShowRow(row);
}

void CVarListCtrl::OnDelete() {
  // The selected rows must be read before FillList, which removes them.
  const int next = formula::DeleteVariables(table_, Logic().SelectedRows());
  FillList();
  ShowRow(next);
}

void CVarListCtrl::Copy() {
  std::vector<CQvVariable> copied;
  for (int row : Logic().SelectedRows())
    if (row < table_.Count()) copied.push_back(table_.GetAt(row));
  // With nothing to copy, the clipboard keeps its earlier content.
  if (copied.empty()) return;
  SetClipboardText(formula::VariableClipboardText(copied), formula::kVariableClipboardFormat);
}

void CVarListCtrl::Paste() {
  std::string text;
  if (!GetClipboardText(text, formula::kVariableClipboardFormat)) return;
  const formula::VariablePasteResult result = formula::PasteVariables(table_, text);
  // When nothing was pasted, rows and selection stay as they are.
  if (!result.pasted) return;
  FillList();
  ShowRow(result.lastRow);
}

void CVarListCtrl::OnTakeDefaults() {
  if (!formula::TakeDefaultVariables(table_)) return;
  FillList();
}

void CVarListCtrl::SelectAll() {
  CQvListCtrl::SelectAll();
  Changed();
}

bool CVarListCtrl::OnCommand(int commandId) {
  if (commandId == kCmdTakeDefaults) {
    OnTakeDefaults();
    return true;
  }
  return CQvListCtrl::OnCommand(commandId);
}

bool CVarListCtrl::IsCommandAllowed(int commandId) {
  const int selected = static_cast<int>(Logic().SelectedRows().size());
  switch (commandId) {
    case kCmdOpen:
    case kCmdModify: return selected == 1;
    case kCmdDelete:
    case kCmdCopy: return selected >= 1;
    case kCmdCut: return false;
    case kCmdPaste: return ClipboardHoldsFormat(formula::kVariableClipboardFormat);
    default: return true;
  }
}

void CVarListCtrl::CustomizeContextMenu(QMenu* menu) {
  // The cut entry is the anchor for both insertions, so it can be removed only after them.
  qvui::InsertMenuCommand(menu, kCmdCut, kCmdTakeDefaults, QStringLiteral("取默认值"));
  qvui::InsertMenuSeparator(menu, kCmdCut);
  // QMenu's actions() returns its list by value, so removing an entry inside the loop does not
  // disturb the iteration.
  for (QAction* a : menu->actions())
    if (MenuCommandId(a) == kCmdCut) menu->removeAction(a);
}

void CVarListCtrl::keyReleaseEvent(QKeyEvent* e) {
  // The base class handles the key first, so that Changed reports the selection after it.
  CQvListCtrl::keyReleaseEvent(e);
  Changed();
}

void CVarListCtrl::mouseReleaseEvent(QMouseEvent* e) {
  CQvListCtrl::mouseReleaseEvent(e);
  Changed();
}
