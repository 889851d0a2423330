/*
 * Keeps three list controls in step with the vectors of one working definition that they hold by
 * reference. After a fill, row n shows entry n of its vector, and selection, deletion and copying
 * all use the row number as an index. A change therefore goes to the definition first, and the
 * list is then cleared and rebuilt from it, which also drops the selection until a row is chosen
 * again. Deleting, pasting and taking defaults pass through shared steps in the base class, while
 * the rules on what is allowed come from docframe::props.
 */
#include "docframe/gui/properties_page_lists.h"

#include <QAction>
#include <QMenu>

#include "docframe/gui/properties_edit_dlgs.h"
#include "docframe/properties_pages.h"
#include "docframe/qv_doc.h"
#include "foundation/clipboard_text.h"
#include "foundation/lists/list_clipboard.h"
#include "foundation/lists/list_commands.h"
#include "ui/qv_list_view.h"

namespace props = docframe::props;
using namespace qvlist;

namespace {

// Looks only at the menu's own actions, not inside submenus, and gives null when none carries the
// id, so callers test the result.
QAction* FindAction(QMenu* menu, int id) {
  for (QAction* action : menu->actions())
    if (MenuCommandId(action) == id) return action;
  return nullptr;
}

// Removes the commands and puts "取默认值(De&f)" second.
void ShapeMenu(QMenu* menu, std::initializer_list<int> removed) {
  // An id that the menu does not hold is passed over.
  for (int id : removed)
    if (QAction* action = FindAction(menu, id)) menu->removeAction(action);
  auto* defaults = new QAction(QStringLiteral("取默认值(De&f)"), menu);
  defaults->setData(props::kCmdDefaults);
  // Read after the removals, so index 1 is the second of the commands that remain. With fewer than
  // two left the anchor is null, and insertAction then appends.
  const QList<QAction*> actions = menu->actions();
  menu->insertAction(actions.size() > 1 ? actions.at(1) : nullptr, defaults);
}

}  // namespace

// ---- shared -------------------------------------------------------------------------------------

CPropertiesList::CPropertiesList(CQvDoc& document, CFormDefinition& definition, QWidget* parent)
    : CQvListCtrl(parent), document_(document), definition_(definition) {}

// The old selection goes even when the row is out of range. EraseRow relies on this: after the
// last entry is deleted it asks for row -1, and nothing ends up selected.
void CPropertiesList::SelectOnly(int row) {
  clearSelection();
  if (row < 0 || row >= topLevelItemCount()) return;
  QTreeWidgetItem* item = topLevelItem(row);
  item->setSelected(true);
  setCurrentItem(item);
  scrollToItem(item);
}

std::vector<int> CPropertiesList::SelectedRows() const {
  std::vector<int> rows;
  GetSelectedListItems(*this, rows);
  return rows;
}

void CPropertiesList::Refill(int row) {
  Fill();
  SelectOnly(row);
}

// AppendPasted passes the entry count from before the paste. With 3 entries and 2 pasted, first is
// 3 and rows 3 and 4 become selected.
void CPropertiesList::SelectFrom(int first) {
  Fill();
  clearSelection();
  for (int row = first; row < topLevelItemCount(); ++row) topLevelItem(row)->setSelected(true);
}

// Handles the defaults command for the three lists alike. OnDefaults changes only the definition,
// so Fill must follow it or the rows would still show the old entries.
bool CPropertiesList::OnCommand(int commandId) {
  if (commandId != props::kCmdDefaults) return CQvListCtrl::OnCommand(commandId);
  OnDefaults();
  Fill();
  return true;
}

// ---- columns ------------------------------------------------------------------------------------

CColumnListCtrl::CColumnListCtrl(CQvDoc& document, CFormDefinition& definition, QWidget* parent)
    : CPropertiesList(document, definition, parent) {
  setObjectName(QStringLiteral("columnList"));
  Init();
  SetSingleSelection(true);
  SetCheckBoxes(true);
  AddListExtendedStyle(this, kListGridLines | kListFullRowSelect);
  InsertColumns({50, 100, 100, 50, 50, 60, 60, 60, 75, 75, 75, 70},
                {"栏序", "栏名称", "栏公式", "栏类型", "值类型", "对齐方式", "显示宽度", "编辑宽度", "至少小数位",
                 "至多小数位", "放缩因子", "合计栏"});
  connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
    // itemChanged also fires for text changes and for the changes made by Fill. Only a change in
    // column 0, where the check box sits, made outside a fill counts as the user's click.
    if (filling_ || column != 0) return;
    const int row = indexOfTopLevelItem(item);
    const bool checked = GetCheck(row);
    // The box has already changed when the signal arrives. If props refuses the new state the box
    // is set back, with filling_ raised so that this correction does not come in here as another
    // click.
    if (!props::SetColumnShown(document_, definition_, row, checked)) {
      filling_ = true;
      SetCheck(row, !checked);
      filling_ = false;
    }
  });
}

// filling_ stays set for the whole rebuild. Without it, each SetCheck could reach the itemChanged
// handler and be written to the definition as if the user had clicked.
void CColumnListCtrl::Fill() {
  filling_ = true;
  clear();
  // Holds one flag per column in the order of definition_.columns, since the loop indexes both
  // with the same i.
  const std::vector<bool> shown = props::ShownColumns(definition_);
  for (std::size_t i = 0; i < definition_.columns.size(); ++i) {
    AppendRow(props::ColumnRowTexts(definition_.columns[i], static_cast<int>(i)));
    SetCheck(static_cast<int>(i), shown[i]);
  }
  filling_ = false;
}

// The list takes a single selection and has no clipboard format of its own here, so the clipboard
// and multiple-selection commands leave the menu.
void CColumnListCtrl::CustomizeContextMenu(QMenu* menu) {
  ShapeMenu(menu, {kCmdOpen, kCmdCut, kCmdCopy, kCmdPaste, kCmdSelectAll, kCmdInvertSelection});
}

bool CColumnListCtrl::IsCommandAllowed(int commandId) {
  const int n = static_cast<int>(SelectedRows().size());
  switch (commandId) {
    case kCmdModify:
      return n == 1;
    case kCmdDelete:
      // The row count is tested first, so the props rule is asked only when a row is selected.
      return n == 1 && props::CanDeleteColumn(definition_, Selected());
    // Refused here as well as taken off the menu, so that a command arriving by another way is
    // turned down too.
    case kCmdCopy:
    case kCmdCut:
    case kCmdPaste:
      return false;
    default:
      return true;
  }
}

void CColumnListCtrl::Edit(bool isNew) {
  // With nothing selected, Selected() is negative and index becomes 0, so a new column can be
  // opened without a selection.
  const int index = std::max(Selected(), 0);
  CColumnEditDlg dialog(definition_, props::OpenColumnEdit(document_, definition_, index, isNew), this);
  if (dialog.exec() != QDialog::Accepted) return;
  // The dialog's position counts from 1 and rows from 0: position 3 selects row 2. The row is
  // taken from the dialog because the user may have moved the column.
  Refill(dialog.Position() - 1);
}

void CColumnListCtrl::OnNew() { Edit(true); }

void CColumnListCtrl::OnModify() {
  // Edit turns a missing selection into index 0, so without this test modify would open the first
  // column unasked.
  if (Selected() >= 0) Edit(false);
}

void CColumnListCtrl::OnDelete() {
  const int row = Selected();
  if (!props::CanDeleteColumn(definition_, row)) return;
  // The row after the deleted one moves up and is selected. Deleting row 4 of 5 leaves 4 entries,
  // so min(4, 3) selects row 3.
  EraseRow(definition_.columns, row);
}

void CColumnListCtrl::OnDefaults() { props::DefaultColumns(document_, definition_); }

// ---- blocks -------------------------------------------------------------------------------------

CTopWordListCtrl::CTopWordListCtrl(CQvDoc& document, CFormDefinition& definition, QWidget* parent)
    : CPropertiesList(document, definition, parent) {
  setObjectName(QStringLiteral("topWordList"));
  Init();
  AddListExtendedStyle(this, kListGridLines | kListFullRowSelect);
  InsertColumns({250, 100, 100}, {"栏名", "左上角(栏,行)", "右下角(栏,行)"});
}

// Needs no guard flag like that of the column list, because this list has no check boxes and no
// itemChanged handler.
void CTopWordListCtrl::Fill() {
  clear();
  for (const CFormTopWord& w : definition_.topWords) AppendRow(props::TopWordRowTexts(w));
}

int CTopWordListCtrl::GetClipboardFormat() { return props::kTopWordClipboardFormat; }

void CTopWordListCtrl::CustomizeContextMenu(QMenu* menu) { ShapeMenu(menu, {kCmdOpen, kCmdCut}); }

bool CTopWordListCtrl::IsCommandAllowed(int commandId) {
  const int n = static_cast<int>(SelectedRows().size());
  // These commands work on one entry, so they are off for an empty selection and for two or more
  // rows.
  if (commandId == kCmdOpen || commandId == kCmdModify || commandId == kCmdDelete) return n == 1;
  if (commandId == kCmdCut) return false;
  if (commandId == kCmdPaste) return ClipboardHoldsFormat(props::kTopWordClipboardFormat);
  return true;
}

void CTopWordListCtrl::OnNew() {
  // There is no row yet, hence -1. An empty result means that no edit can be opened, and the list
  // stays as it is.
  auto edit = props::OpenTopWordEdit(definition_, -1, true);
  if (!edit) return;
  CTopWordEditDlg dialog(definition_, *edit, this);
  if (dialog.exec() != QDialog::Accepted) return;
  // Counted after the dialog has closed, so the last row is the block just added.
  Refill(static_cast<int>(definition_.topWords.size()) - 1);
}

void CTopWordListCtrl::OnModify() {
  const int row = Selected();
  auto edit = props::OpenTopWordEdit(definition_, row, false);
  if (!edit) return;
  CTopWordEditDlg dialog(definition_, *edit, this);
  if (dialog.exec() != QDialog::Accepted) return;
  Refill(row);
}

void CTopWordListCtrl::OnDelete() {
  const int row = Selected();
  // Blocks have no deletion rule in props, so the bounds are checked here before EraseRow uses the
  // row as a vector offset.
  if (row < 0 || row >= static_cast<int>(definition_.topWords.size())) return;
  EraseRow(definition_.topWords, row);
}

// The flag is ignored: entries are copied and never removed, in line with cut being refused. An
// empty selection leaves the clipboard untouched.
void CTopWordListCtrl::CopyToClipboard(bool) {
  const std::vector<CFormTopWord> blocks = SelectedEntries(definition_.topWords);
  if (!blocks.empty()) SetClipboardText(props::TopWordsClipboardText(blocks), props::kTopWordClipboardFormat);
}

void CTopWordListCtrl::Paste() {
  std::string text;
  if (!GetClipboardText(text, props::kTopWordClipboardFormat)) return;
  const auto blocks = props::ParseTopWordsClipboard(text);
  // Text that does not parse, or holds no blocks, ends the paste before the definition is touched.
  // Otherwise the blocks go behind the existing ones.
  if (!blocks || blocks->empty()) return;
  AppendPasted(definition_.topWords, *blocks);
}

void CTopWordListCtrl::OnDefaults() { props::DefaultColumnHeads(document_, definition_); }

// ---- notes --------------------------------------------------------------------------------------

CHeadNoteListCtrl::CHeadNoteListCtrl(CQvDoc& document, CFormDefinition& definition, QWidget* parent)
    : CPropertiesList(document, definition, parent) {
  setObjectName(QStringLiteral("noteList"));
  Init();
  AddListExtendedStyle(this, kListGridLines | kListFullRowSelect);
  InsertColumns({100, 75, 50, 40, 50, 75, 50}, {"字域提示", "显示内容", "头或尾", "行次", "栏位置", "编辑框长度", "套打吗"});
}

// Rebuilds in vector order, which the edit, delete and copy methods below count on.
void CHeadNoteListCtrl::Fill() {
  clear();
  for (const CFormHeadNote& n : definition_.notes) AppendRow(props::NoteRowTexts(n));
}

int CHeadNoteListCtrl::GetClipboardFormat() { return props::kNoteClipboardFormat; }

void CHeadNoteListCtrl::CustomizeContextMenu(QMenu* menu) { ShapeMenu(menu, {kCmdOpen, kCmdCut}); }

bool CHeadNoteListCtrl::IsCommandAllowed(int commandId) {
  const int n = static_cast<int>(SelectedRows().size());
  if (commandId == kCmdOpen || commandId == kCmdModify) return n == 1;
  // Unlike a block, a note must also pass a props rule before it can be deleted.
  if (commandId == kCmdDelete) return n == 1 && props::CanDeleteNote(definition_, Selected());
  if (commandId == kCmdCut) return false;
  if (commandId == kCmdPaste) return ClipboardHoldsFormat(props::kNoteClipboardFormat);
  return true;
}

void CHeadNoteListCtrl::OnNew() {
  CHeadNoteEditDlg dialog(definition_, props::OpenNoteEdit(document_, definition_, -1, true), this);
  if (dialog.exec() != QDialog::Accepted) return;
  Refill(static_cast<int>(definition_.notes.size()) - 1);
}

void CHeadNoteListCtrl::OnModify() {
  const int row = Selected();
  // The result of OpenNoteEdit goes straight into the dialog without a test, so a missing
  // selection has to be caught first.
  if (row < 0) return;
  CHeadNoteEditDlg dialog(definition_, props::OpenNoteEdit(document_, definition_, row, false), this);
  if (dialog.exec() != QDialog::Accepted) return;
  Refill(row);
}

void CHeadNoteListCtrl::OnDelete() {
  const int row = Selected();
  // Asked again here, so the rule holds even if the command was not checked through
  // IsCommandAllowed.
  if (!props::CanDeleteNote(definition_, row)) return;
  EraseRow(definition_.notes, row);
}

// Copies in either case, as for the blocks; the flag has no effect.
void CHeadNoteListCtrl::CopyToClipboard(bool) {
  const std::vector<CFormHeadNote> notes = SelectedEntries(definition_.notes);
  if (!notes.empty()) SetClipboardText(props::NotesClipboardText(notes), props::kNoteClipboardFormat);
}

void CHeadNoteListCtrl::Paste() {
  std::string text;
  if (!GetClipboardText(text, props::kNoteClipboardFormat)) return;
  const auto notes = props::ParseNotesClipboard(text);
  // The null test must come before empty(), as a failed parse leaves nothing to ask.
  if (!notes || notes->empty()) return;
  AppendPasted(definition_.notes, *notes);
}

void CHeadNoteListCtrl::OnDefaults() { props::DefaultNotes(document_, definition_); }
