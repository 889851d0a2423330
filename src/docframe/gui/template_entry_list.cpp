/*
 * Mirrors the entries of a module's templates as list rows and passes new and open requests back
 * to the module. A row is tied to its entry by position alone, so Refill and the module's lookup
 * by list index must count in the same order. The refilling_ flag, shared by Refill and the
 * item-changed handler, separates ticks set by code from clicks of the person.
 */
#include "docframe/gui/template_entry_list.h"

#include <QAction>
#include <QMenu>

#include "docframe/form_data_type.h"
#include "foundation/lists/list_commands.h"
#include "shell/gui/qv_template_box.h"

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
  // Reached for a value that matches no enumerator; details is also what ViewStyle answers for a
  // mode it does not know.
  return qvlist::kCmdViewDetails;
}

}  // namespace

CTemplateEntryList::CTemplateEntryList(CFormDataType& module, QWidget* parent)
    : CQvListCtrl(parent), module_(module) {
  Init();
  SetCheckBoxes(true);
  InsertColumns({250, 60, 40, 600}, {"文档模板", "模板号", "序号", "功能说明"});
  // The check boxes show the operator's rights; they are not the person's to change.
  connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
    if (refilling_ || column != 0) return;
    const int row = indexOfTopLevelItem(item);
    int kind = 0;
    CFormTemplateEntry entry;
    if (module_.GetEntryByListIndex(row, kind, entry) == nullptr) return;
    // itemChanged fires for changes made by code too, so without the flag SetCheck would enter
    // this handler again.
    refilling_ = true;
    SetCheck(row, entry.allowed);
    refilling_ = false;
  });
}

int CTemplateEntryList::SelectedCount() const {
  std::vector<int> rows;
  GetSelectedListItems(*this, rows);
  return static_cast<int>(rows.size());
}

int CTemplateEntryList::FirstSelected() const { return GetFirstSelected(); }

docframe::ListViewStyle CTemplateEntryList::ViewStyle() const {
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

void CTemplateEntryList::SetViewStyle(docframe::ListViewStyle style) { SetViewMode(ViewModeOf(style)); }

void CTemplateEntryList::Refill() {
  refilling_ = true;
  clear();
  int row = 0;
  for (CQvDocTemplate* docTemplate : module_.Templates())
    for (const CFormTemplateEntry& entry : docTemplate->Entries()) {
      AppendRow({entry.name, std::to_string(docTemplate->GetKind()), std::to_string(entry.nForm), entry.title});
      // row runs on across templates: after a first template with two entries, the first entry of
      // the second is row 2.
      SetCheck(row++, entry.allowed);
    }
  refilling_ = false;
}

void CTemplateEntryList::SelectRow(int row) {
  // A row out of range leaves the present selection as it is, because the check comes before
  // clearSelection.
  if (row < 0 || row >= topLevelItemCount()) return;
  clearSelection();
  QTreeWidgetItem* item = topLevelItem(row);
  item->setSelected(true);
  setCurrentItem(item);
  scrollToItem(item);
}

void CTemplateEntryList::OnNew() { module_.NewDocument(); }

void CTemplateEntryList::OnOpen() { module_.OpenDocument(); }

void CTemplateEntryList::CustomizeContextMenu(QMenu* menu) {
  menu->addSeparator();
  QAction* rename = menu->addAction(QStringLiteral("修改模块标签标题 ..."));
  rename->setData(kRenameModuleCommand);
}

bool CTemplateEntryList::OnCommand(int commandId) {
  if (commandId != kRenameModuleCommand) return CQvListCtrl::OnCommand(commandId);
  // The box may be any ancestor, so the search climbs the parents. Without one nothing is renamed,
  // yet the command still counts as handled.
  for (QWidget* w = parentWidget(); w != nullptr; w = w->parentWidget())
    if (auto* box = qobject_cast<CQvTemplateBox*>(w)) {
      box->OnRenameModule();
      break;
    }
  return true;
}
