/*
 * Lists the document templates of a module and passes commands on them to the module or to logic_.
 * Rows run through the module's templates in order and through each template's entries in turn, so
 * a row number stands for a place in that combined sequence. Selected rows are handed on as such
 * numbers, which makes Refill necessary whenever the sequence changes. The check boxes mirror
 * entry.allowed, and refilling_ tells the program's own changes from the user's clicks.
 */
#include "docframe/gui/qv_template_list.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMenu>

#include "docframe/form_data_type.h"
#include "foundation/db/qv_database.h"
#include "foundation/lists/list_commands.h"
#include "shell/gui/qv_main_frm.h"
#include "shell/gui/qv_template_box.h"
#include "shell/qv_app.h"

namespace {

int ViewModeOf(docframe::ListViewStyle style) {
  switch (style) {
    case docframe::ListViewStyle::LargeIcons:
      return qvlist::kCmdViewLargeIcons;
    case docframe::ListViewStyle::Details:
      return qvlist::kCmdViewDetails;
    case docframe::ListViewStyle::SmallIcons:
      return qvlist::kCmdViewSmallIcons;
    case docframe::ListViewStyle::List:
      return qvlist::kCmdViewList;
  }
  // Reached only by a value outside the enumerators. ViewStyle falls back to details in the same
  // way.
  return qvlist::kCmdViewDetails;
}

QAction* FindAction(QMenu* menu, int id) {
  for (QAction* action : menu->actions())
    if (MenuCommandId(action) == id) return action;
  return nullptr;
}

// The wait cursor while a structure file is written or read.
struct WaitCursor {
  // Qt keeps override cursors on a stack, so each one set needs one restore. The destructor gives
  // it however the scope is left.
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

CQvTemplateList::CQvTemplateList(CFormDataType& module, QWidget* parent)
    : CQvListCtrl(parent), module_(module), logic_(module) {
  setObjectName(QStringLiteral("templateList"));
  Init();
  SetCheckBoxes(true);
  InsertColumns({250, 60, 40, 600}, {"文档模板", "模板号", "序号", "功能说明"});
  // The check boxes show the operator's rights; they are not the person's to change.
  connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
    // The click has already changed the box when this runs, so the handler writes the entry's own
    // state back. refilling_ is raised around that SetCheck, which would otherwise call the
    // handler again.
    if (refilling_ || column != 0) return;
    const int row = indexOfTopLevelItem(item);
    int kind = 0;
    CFormTemplateEntry entry;
    // A row without an entry has no state to restore and is left alone.
    if (module_.GetEntryByListIndex(row, kind, entry) == nullptr) return;
    refilling_ = true;
    SetCheck(row, entry.allowed);
    refilling_ = false;
  });
  refilling_ = false;
}

int CQvTemplateList::SelectedCount() const { return static_cast<int>(SelectedRows().size()); }

int CQvTemplateList::FirstSelected() const { return GetFirstSelected(); }

std::vector<int> CQvTemplateList::SelectedRows() const {
  std::vector<int> rows;
  GetSelectedListItems(*this, rows);
  return rows;
}

docframe::ListViewStyle CQvTemplateList::ViewStyle() const {
  switch (ViewMode()) {
    case qvlist::kCmdViewLargeIcons:
      return docframe::ListViewStyle::LargeIcons;
    case qvlist::kCmdViewSmallIcons:
      return docframe::ListViewStyle::SmallIcons;
    case qvlist::kCmdViewList:
      return docframe::ListViewStyle::List;
    default:
      return docframe::ListViewStyle::Details;
  }
}

void CQvTemplateList::SetViewStyle(docframe::ListViewStyle style) { SetViewMode(ViewModeOf(style)); }

void CQvTemplateList::Refill() {
  // Set until the last row is in, so that filling does not set off the check box handler, which
  // looks entries up by row.
  refilling_ = true;
  Logic().Init(GetClipboardFormat(), GetDatabaseName());
  LoadIcons();
  clear();
  // Counts across all templates: with 2 entries in the first and 3 in the second, the second's
  // rows are 2 to 4. It moves on only after both AppendRow and SetCheck have used it.
  int row = 0;
  for (CQvDocTemplate* docTemplate : module_.Templates())
    for (const CFormTemplateEntry& entry : docTemplate->Entries()) {
      AppendRow({entry.name, std::to_string(docTemplate->GetKind()), std::to_string(entry.nForm), entry.title}, row);
      SetCheck(row++, entry.allowed);
    }
  refilling_ = false;
}

void CQvTemplateList::SelectRow(int row) {
  if (row < 0 || row >= topLevelItemCount()) return;
  QTreeWidgetItem* item = topLevelItem(row);
  item->setSelected(true);
  // The Select flag adds the row to the selection. Plain setCurrentItem could deselect the others,
  // so a caller wanting one row alone clears the selection first.
  setCurrentItem(item, 0, QItemSelectionModel::Select);
  scrollToItem(item);
}

int CQvTemplateList::GetSelectedTexts(std::vector<std::string>& texts) {
  texts = logic_.SelectedTexts(SelectedRows());
  return static_cast<int>(texts.size());
}

void CQvTemplateList::CustomizeContextMenu(QMenu* menu) {
  if (QAction* modify = FindAction(menu, qvlist::kCmdModify)) menu->removeAction(modify);
  // Cut serves as the anchor: each new action goes in before it, which keeps the table's order. It
  // is removed only after the loop. If the menu has no cut, the anchor is null and the actions are
  // appended.
  QAction* cut = FindAction(menu, qvlist::kCmdCut);
  const struct {
    int id;
    const char* text;
  } items[] = {
      {docframe::kCmdAddTemplate, "增加文档模板(&A)"},
      {docframe::kCmdDocumentProperties, "文档属性 ..."},
      {docframe::kCmdUnloadStructure, "卸出文档结构 ..."},
      {docframe::kCmdLoadStructure, "载入文档结构 ..."},
      {0, nullptr},
      {docframe::kCmdRenameModuleTab, "修改模块标签标题 ..."},
      {docframe::kCmdToggleTemplateBox, "关闭文档模板框(&X)"},
      {0, nullptr},
  };
  for (const auto& item : items) {
    QAction* action = new QAction(menu);
    // A null text marks a separator, and its id is not used.
    if (item.text == nullptr) {
      action->setSeparator(true);
    } else {
      action->setText(QString::fromUtf8(item.text));
      action->setData(item.id);
    }
    menu->insertAction(cut, action);
  }
  if (cut != nullptr) menu->removeAction(cut);
}

bool CQvTemplateList::IsCommandAllowed(int commandId) {
  return logic_.IsCommandAllowed(commandId, SelectedRows());
}

std::string CQvTemplateList::GetDatabaseName() {
  CQvDatabase* year = HasApp() ? GetApp().GetYearDatabase() : nullptr;
  // Empty when there is no application object, no year database, or one that is not open.
  return year != nullptr && year->IsOpen() ? year->GetName() : std::string();
}

// Walks templates and entries in the same order as Refill, so the id at place n belongs to row n.
// The two loops must be changed together.
void CQvTemplateList::GetIconIds(std::vector<int>& ids) {
  ids.clear();
  for (CQvDocTemplate* docTemplate : module_.Templates())
    for (const CFormTemplateEntry& entry : docTemplate->Entries()) ids.push_back(entry.icon);
}

void CQvTemplateList::OnNew() { module_.NewDocument(); }

void CQvTemplateList::OnOpen() { module_.OpenDocument(); }

void CQvTemplateList::OnDelete() { (void)logic_.DeleteRows(SelectedRows()); }

void CQvTemplateList::Paste() {
  std::vector<std::string> items;
  bool cut = false;
  // Nothing readable on the clipboard leaves the selection as it was; it is cleared only once
  // there are items to paste.
  if (ReadClipboard(items, cut) == 0) return;
  clearSelection();
  (void)logic_.Paste(Logic().SourceDatabaseName(), items);
}

// The path comes in as the suggestion and goes out as the choice; on cancel it is unchanged. A
// filePrompt_ that is set answers in place of the dialog.
bool CQvTemplateList::AskFile(bool save, std::string& path) {
  if (filePrompt_) return filePrompt_(save, path);
  const std::string extension = logic_.StructureExtension();
  const QString filter = QStringLiteral("文档结构文件(*.%1)").arg(QString::fromStdString(extension));
  QFileDialog dialog(this, QString(), QString::fromStdString(path), filter);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // Saving may name a file that does not exist yet, while loading accepts only an existing one.
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // Completes a name typed without an extension.
  dialog.setDefaultSuffix(QString::fromStdString(extension));
  dialog.setOption(QFileDialog::ReadOnly, false);
  dialog.selectFile(QString::fromStdString(path));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  path = dialog.selectedFiles().first().toStdString();
  return true;
}

void CQvTemplateList::ToggleTemplateBox() { ShowTemplateBox(!IsTemplateBoxVisible()); }

// True means the command was dealt with, so a cancelled file prompt also gives true and the base
// class is not asked as well.
bool CQvTemplateList::OnCommand(int commandId) {
  switch (commandId) {
    case docframe::kCmdAddTemplate:
      (void)logic_.AddTemplate(GetFirstSelected());
      return true;
    case docframe::kCmdDocumentProperties:
      module_.ShowSelectedProperties();
      return true;
    case docframe::kCmdUnloadStructure: {
      std::string path = logic_.DefaultUnloadPath();
      if (!AskFile(true, path)) return true;
      // Created after the prompt, so the wait cursor covers only the writing and not the file
      // dialog.
      WaitCursor wait;
      (void)logic_.UnloadStructure(SelectedRows(), path);
      return true;
    }
    case docframe::kCmdLoadStructure: {
      std::string path = logic_.DefaultLoadPath();
      if (!AskFile(false, path)) return true;
      WaitCursor wait;
      (void)logic_.LoadStructure(path);
      return true;
    }
    case docframe::kCmdToggleTemplateBox:
      ToggleTemplateBox();
      return true;
    case kRenameModuleCommand:
      // Climbs to the nearest enclosing template box and stops there. If the list sits in none,
      // the command does nothing.
      for (QWidget* w = parentWidget(); w != nullptr; w = w->parentWidget())
        if (auto* box = qobject_cast<CQvTemplateBox*>(w)) {
          box->OnRenameModule();
          break;
        }
      return true;
    default:
      return CQvListCtrl::OnCommand(commandId);
  }
}
