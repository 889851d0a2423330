/*
 * Shows the report catalogue of the year database as a tree and carries out its menu commands.
 * Reports hang below a single root with their sub-tables beneath them, and GetItemPath reads an
 * item's identity back from its text. Commands that change the catalogue share one course: take
 * the selected report, do the work, remember a path, then call FillTree, which loads a fresh model
 * and selects that path. Modify and delete first pass MayChange, which asks for the report's write
 * password.
 */
#include "report/gui/qvbb_tree.h"

#include <QMenu>
#include <cstdlib>

#include "foundation/db/db_files.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "foundation/interface_services.h"
#include "foundation/lists/list_clipboard.h"
#include "foundation/text_helpers.h"
#include "report/bb_data.h"
#include "report/bb_data_type.h"
#include "report/gui/bb_data_type_gui.h"
#include "report/gui/report_password_dlg.h"
#include "report/gui/sub_table_dlg.h"
#include "report/report_catalog_entry.h"
#include "report/result_message.h"
#include "shell/app_session.h"
#include "shell/gui/qv_template_box.h"
#include "shell/qv_app.h"
#include "ui/list_menus.h"

using namespace qvlist;

namespace {

// One dialog serves all trees. While it is empty, the export and load commands are not allowed.
CQvbbTree::ExchangeDialog& Exchange() {
  static CQvbbTree::ExchangeDialog dialog;
  return dialog;
}

qvbb::ReportOpenRequest DatabaseRequest(int number, const std::string& subNo) {
  qvbb::ReportOpenRequest request;
  request.storage = qvbb::ReportStorage::Database;
  request.number = number;
  request.subNumber = subNo;
  return request;
}

}  // namespace

void CQvbbTree::SetExchangeDialog(ExchangeDialog dialog) { Exchange() = std::move(dialog); }

CQvbbTree::CQvbbTree(QWidget* parent) : CQvTreeCtrl(parent) {
  setObjectName(QString::number(kControlId));
  setRootIsDecorated(true);
  connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { OnExpandedChanged(item); });
  connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) { OnExpandedChanged(item); });
}

void CQvbbTree::Create() { Init(); }

// A closed database counts as none, so callers need to test only for null.
CQvDatabase* CQvbbTree::Database() const {
  CQvDatabase* db = HasApp() ? GetApp().GetYearDatabase() : nullptr;
  return db != nullptr && db->IsOpen() ? db : nullptr;
}

std::string CQvbbTree::GetTreeName() {
  CQvDatabase* db = Database();
  return db ? db->GetName() : std::string();
}

void CQvbbTree::GetIconIds(std::vector<int>& normalIds, std::vector<int>& selectedIds) {
  normalIds = {304, 600, 601, 625};
  selectedIds = normalIds;
}

bool CQvbbTree::IsAdministrator() const {
  CQvSession* session = GetSession();
  return session != nullptr && session->Environment().GetOperatorNo() == "101";
}

bool CQvbbTree::HasUnitItems() const {
  CQvDatabase* db = Database();
  // The table test comes first so that the count is not run against a missing table.
  return db != nullptr && TableExists(db, "PRG") && SqlLong(db, "Select Count(*) From Prg Where KNO Like '9*'") > 0;
}

void CQvbbTree::CustomizeContextMenu(QMenu* menu) {
  using qvui::InsertMenuCommand;
  using qvui::InsertMenuSeparator;
  InsertMenuCommand(menu, kCmdCut, kCmdMonthSubTables, QStringLiteral("产生当前报表的月子表"));
  InsertMenuCommand(menu, kCmdCut, kCmdQuarterSubTables, QStringLiteral("产生当前报表的季子表"));
  if (HasUnitItems()) InsertMenuCommand(menu, kCmdCut, kCmdUnitSubTables, QStringLiteral("产生当前报表的单位子表"));
  InsertMenuSeparator(menu, kCmdCut);
  InsertMenuCommand(menu, kCmdCut, kCmdTabCaption, QStringLiteral("修改模块标签标题 ..."));
  InsertMenuCommand(menu, kCmdPaste, kCmdPasteStructure, QStringLiteral("粘贴子表结构 ..."));
  InsertMenuSeparator(menu, kCmdCut);
  InsertMenuCommand(menu, kCmdCut, kCmdOpenFiles, QStringLiteral("用文件对话框打开 ..."));
  InsertMenuSeparator(menu, kCmdCut);
  InsertMenuCommand(menu, kCmdCut, kCmdToggleTemplateBox, QStringLiteral("关闭文档模板框(&X)"));
  InsertMenuSeparator(menu, kCmdCut);
  // The cut entry marks the place for the inserts above, so it can be removed only after them. The
  // loop stops once the action is deleted.
  for (QAction* action : menu->actions())
    if (!action->isSeparator() && action->data().toInt() == kCmdCut) {
      menu->removeAction(action);
      delete action;
      break;
    }
  InsertMenuCommand(menu, kCmdHelp, kCmdRefresh, QStringLiteral("刷新"));
  InsertMenuSeparator(menu, kCmdHelp);
  InsertMenuCommand(menu, kCmdHelp, kCmdExportReports, QStringLiteral("导出报表 ..."));
  InsertMenuCommand(menu, kCmdHelp, kCmdLoadReports, QStringLiteral("载入报表 ..."));
  InsertMenuSeparator(menu, kCmdHelp);
}

bool CQvbbTree::IsCommandAllowed(int commandId) {
  if (commandId == kCmdCalculator || commandId == kCmdRefresh || commandId == kCmdHelp) return true;
  // The administrator gets only the calculator, refresh and help commands from this tree.
  if (IsAdministrator()) return false;
  std::vector<std::string> path;
  // The depth is -1 with nothing usable selected, 0 on the root, 1 on a report and more on a
  // sub-table. New therefore works on the root, while open, modify, delete and copy need a report.
  const int depth = GetItemPath(path);
  switch (commandId) {
    case kCmdMonthSubTables:
    case kCmdQuarterSubTables:
    case kCmdUnitSubTables:
    case kCmdOpen:
    case kCmdModify:
    case kCmdDelete:
    case kCmdCopy:
      return depth >= 1;
    case kCmdNew:
      return depth >= 0;
    case kCmdPasteStructure:
      return depth >= 1 && ClipboardHoldsFormat(kClipboardFormat);
    case kCmdExportReports:
      return Exchange() && HasModuleRight(CBbDataType::kModuleId, "03");
    case kCmdLoadReports:
      return Exchange() && HasModuleRight(CBbDataType::kModuleId, "04");
    case kCmdCut:
      return false;
    default:
      return true;
  }
}

// Leaves out the root and turns each remaining text into its number: root, report and sub-table
// give two entries and the result 2.
int CQvbbTree::GetItemPath(std::vector<std::string>& texts, QTreeWidgetItem* item) {
  std::vector<std::string> all;
  const int count = CQvTreeCtrl::GetItemPath(all, item);
  texts.clear();
  if (count == 0) return -1;
  for (std::size_t i = 1; i < all.size(); ++i) {
    std::string number;
    if (!qvbb::ItemNumberOf(all[i], number)) {
      // One text without a number spoils the whole path; it is emptied so that no caller works
      // with half of it.
      texts.clear();
      return -1;
    }
    texts.push_back(number);
  }
  return static_cast<int>(texts.size());
}

// On false, number and subNo keep the values the caller gave them.
bool CQvbbTree::SelectedReport(int& number, std::string& subNo) {
  std::vector<std::string> path;
  if (GetItemPath(path) < 1) return false;
  qvbb::ParseItemPath(path, number, subNo);
  return true;
}

void CQvbbTree::SetImage(QTreeWidgetItem* item, int image) {
  item->setData(0, kImageRole, image);
  // The index is stored in any case, but the icon is set only when one is loaded for it.
  if (static_cast<std::size_t>(image) < NormalIcons().size()) item->setIcon(0, NormalIcons()[static_cast<std::size_t>(image)]);
}

// Items are added in the model's order, which SelectRememberedPath relies on when it uses the
// model's positions as child indices.
void CQvbbTree::InsertChildren(QTreeWidgetItem* parent, const std::vector<qvbb::CatalogNode>& nodes) {
  for (const qvbb::CatalogNode& node : nodes) {
    auto* item = new QTreeWidgetItem(parent, QStringList(QString::fromStdString(node.Text())));
    SetImage(item, node.subNo.empty() ? kImageReport : kImageSubTable);
    InsertChildren(item, node.children);
  }
}

void CQvbbTree::FillTree() {
  qvbb::ReportCatalogModel model;
  // Without an open database the model stays empty and the tree shows only its root.
  if (CQvDatabase* db = Database()) model.Load(*db);
  FillFromModel(std::move(model));
}

void CQvbbTree::FillFromModel(qvbb::ReportCatalogModel model) {
  setUpdatesEnabled(false);
  clear();
  Logic().Init(GetClipboardFormat(), GetTreeName());
  // Icons must be there before the first SetImage, or the items would be made without them.
  if (NormalIcons().empty()) LoadIcons();
  auto* root = new QTreeWidgetItem(this, QStringList(QStringLiteral("我的报表")));
  SetImage(root, kImageRoot);
  model_ = std::move(model);
  InsertChildren(root, model_.Reports());
  SelectRememberedPath(false);
  setUpdatesEnabled(true);
  // A tree that is hidden while it is refilled does not take the keyboard focus.
  if (isVisible()) setFocus();
}

void CQvbbTree::SetRememberedPath(int number, const std::string& subNo) {
  remembered_ = qvbb::RememberedPathOf(number, subNo);
}

void CQvbbTree::SelectRememberedPath(bool strict) {
  QTreeWidgetItem* item = topLevelItem(0);
  if (item == nullptr) return;
  item->setExpanded(true);
  if (item->childCount() == 0) {
    setCurrentItem(item);
    return;
  }
  // Each index is a child position one level further down: 2 then 0 leads to the third report and
  // its first sub-table. An index that does not fit ends the walk, leaving the item reached so far
  // selected.
  for (int index : model_.SelectRememberedPath(remembered_, strict)) {
    if (index < 0 || index >= item->childCount()) break;
    item->setExpanded(true);
    item = item->child(index);
  }
  setCurrentItem(item);
  scrollToItem(item);
}

void CQvbbTree::OnExpandedChanged(QTreeWidgetItem* item) {
  // Only direct children of the root go on: the root has no parent, and a sub-table has a
  // grandparent.
  if (item == nullptr || item->parent() == nullptr || item->parent()->parent() != nullptr) return;
  if (!item->text(0).startsWith(QLatin1Char('('))) return;
  SetImage(item, item->isExpanded() ? kImageOpenReport : kImageReport);
}

// True means the command was handled here, even if a missing database or right made it do nothing.
bool CQvbbTree::OnCommand(int commandId) {
  switch (commandId) {
    case kCmdToggleTemplateBox: OnToggleTemplateBox(); return true;
    case kCmdOpenFiles: CBbDataTypeGui::OpenReportFiles(this); return true;
    case kCmdRefresh: OnRefresh(); return true;
    case kCmdTabCaption:
      for (QWidget* w = parentWidget(); w != nullptr; w = w->parentWidget())
        if (auto* box = qobject_cast<CQvTemplateBox*>(w)) {
          box->OnRenameModule();
          break;
        }
      return true;
    case kCmdPasteStructure: PasteReport(true); return true;
    case kCmdExportReports:
    case kCmdLoadReports:
      if (CQvDatabase* db = Database(); db != nullptr && Exchange() && IsCommandEnabled(commandId)) {
        Exchange()(commandId == kCmdExportReports ? 0 : 1, *db, this);
        // Loading may change the catalogue, so the tree is filled again; export leaves it as it
        // is.
        if (commandId == kCmdLoadReports) OnRefresh();
      }
      return true;
    case kCmdMonthSubTables:
    case kCmdQuarterSubTables:
    case kCmdUnitSubTables: GenerateSubTables(commandId); return true;
    default: return CQvTreeCtrl::OnCommand(commandId);
  }
}

// Keeps the selection across the refill; with no report selected, number -1 is remembered.
void CQvbbTree::OnRefresh() {
  int number = -1;
  std::string subNo;
  if (!SelectedReport(number, subNo)) number = -1;
  SetRememberedPath(number, subNo);
  FillTree();
}

void CQvbbTree::OnToggleTemplateBox() {
  for (QWidget* w = parentWidget(); w != nullptr; w = w->parentWidget())
    if (auto* box = qobject_cast<CQvTemplateBox*>(w)) {
      box->setVisible(!box->isVisible());
      return;
    }
}

void CQvbbTree::OnOpen() {
  int number = -1;
  std::string subNo;
  if (Database() == nullptr || !SelectedReport(number, subNo)) return;
  (void)CBbDataType::OpenReport(DatabaseRequest(number, subNo));
}

std::string CQvbbTree::NothingToOpenText() const {
  const QTreeWidgetItem* root = topLevelItemCount() > 0 ? topLevelItem(0) : nullptr;
  if (root == nullptr || root->childCount() == 0)
    return "“我的报表”下还没有报表，没有可以打开的报表。\n\n新报表请用“新建”（Ctrl+N）建立。";
  return "“我的报表”是报表目录，不是报表，不能打开。\n\n请选中它下面要打开的报表或子表。";
}

// When opening is not allowed, a message explains why only if the root itself is selected. With no
// selection, or for the administrator, nothing happens.
void CQvbbTree::OpenChosen() {
  if (IsCommandEnabled(kCmdOpen)) {
    OnOpen();
    return;
  }
  if (IsAdministrator()) return;
  std::vector<std::string> path;
  if (GetItemPath(path) != 0) return;
  ShowMessage(NothingToOpenText(), MessageIcon::Information);
}

void CQvbbTree::OnNew() {
  CQvDatabase* db = Database();
  if (db == nullptr || currentItem() == nullptr) return;
  int number = -1;
  std::string subNo;
  // With no report selected a new report is started: the document template takes number -1 as one
  // that does not exist yet.
  if (!SelectedReport(number, subNo)) {
    (void)CBbDataType::OpenReport(DatabaseRequest(-1, ""));
    return;
  }
  CSubTableDlg dlg(qvbb::SubTableDlgMode::NewSubTable, number, subNo, *db, this);
  if (dlg.exec() != QDialog::Accepted) {
    setFocus();
    return;
  }
  if (qvbb::IReportDocument* doc =
          CBbDataType::OpenReport(DatabaseRequest(dlg.ParentEntry().nNo, dlg.SubEntry().sSubNo))) {
    doc->SetReportName(dlg.SubEntry().sNa);
    doc->SetUpwardReportNumber(dlg.SubEntry().srptNo);
  }
}

// False also when there is no open database or the header row cannot be read. A report without a
// write password passes unasked.
bool CQvbbTree::MayChange(int number) {
  CQvDatabase* db = Database();
  if (db == nullptr) return false;
  CQvbbData header;
  if (!header.ReadHeaderRow(number, *db)) return false;
  if (header.sWritePsd.empty()) return true;
  CReportPasswordDlg dlg(header.sNa, header.sWritePsd, this);
  if (dlg.exec() == QDialog::Accepted) return true;
  setFocus();
  return false;
}

void CQvbbTree::OnModify() {
  int number = -1;
  std::string subNo;
  if (!SelectedReport(number, subNo) || !MayChange(number)) return;
  const qvbb::SubTableDlgMode mode =
      subNo.empty() ? qvbb::SubTableDlgMode::ModifyReport : qvbb::SubTableDlgMode::ModifySubTable;
  // Database can be dereferenced here because MayChange has already refused when there is none.
  CSubTableDlg dlg(mode, number, subNo, *Database(), this);
  if (dlg.exec() != QDialog::Accepted) {
    setFocus();
    return;
  }
  // The numbers come from the dialog, since the person may have changed them and the old path
  // would no longer lead to the entry.
  SetRememberedPath(dlg.ParentEntry().nNo, subNo.empty() ? std::string() : dlg.SubEntry().sSubNo);
  FillTree();
}

void CQvbbTree::OnDelete() {
  int number = -1;
  std::string subNo;
  if (!SelectedReport(number, subNo) || !MayChange(number)) return;
  if (!Services().AskYesNo("真的要删除此表吗？", std::string(), false)) {
    setFocus();
    return;
  }
  const qvbb::Result deleted = CReportCatalogEntry::Delete(number, subNo, *Database());
  qvbb::ShowResult(deleted);
  // A wait the person stopped changed nothing: the command ends with its message.
  if (deleted.stopped) return;
  // The deleted entry's own path is remembered; the refill searches for it without the strict
  // flag.
  SetRememberedPath(number, subNo);
  FillTree();
}

void CQvbbTree::GenerateSubTables(int commandId) {
  CQvDatabase* db = Database();
  int number = -1;
  std::string subNo;
  if (db == nullptr || !IsCommandEnabled(commandId) || !SelectedReport(number, subNo)) return;
  if (commandId == kCmdUnitSubTables) {
    // Unit sub-tables are made only for a table that has none yet.
    if (qvbb::CountSubTables(*db, number, subNo) > 0) {
      ShowMessage("该表已有子表！", MessageIcon::Error);
      return;
    }
    // Unit sub-tables are not made here: the modules are notified with number and sub-number in
    // one text, such as "12 03" for report 12 and sub-table 03.
    GetApp().NotifyModules(1, std::to_string(number) + " " + subNo);
  } else {
    const qvbb::Result made = qvbb::GenerateSubTables(
        *db, number, subNo,
        commandId == kCmdMonthSubTables ? qvbb::SubTableSeries::Month : qvbb::SubTableSeries::Quarter);
    if (!made.ok) {
      qvbb::ShowResult(made);
      return;
    }
  }
  SetRememberedPath(number, subNo);
  FillTree();
}

void CQvbbTree::PasteReport(bool structureOnly) {
  CQvDatabase* db = Database();
  if (db == nullptr) return;
  int targetNo = -1;
  std::string targetSubNo;
  // Pasting a structure needs a selected report as its target; pasting a whole report goes on with
  // number -1 and no sub-number.
  if (structureOnly && !SelectedReport(targetNo, targetSubNo)) return;
  std::vector<std::string> lines;
  bool cut = false;
  if (!ReadClipboard(lines, cut)) {
    ShowMessage(qvbb::kNoPasteableReport, MessageIcon::Error);
    return;
  }
  const qvbb::CatalogPasteResult pasted =
      qvbb::PasteCatalogItem(structureOnly ? qvbb::CatalogPaste::Structure : qvbb::CatalogPaste::WholeReport, lines,
                             cut, Logic().SourceTreeName(), *db, targetNo, targetSubNo);
  if (!pasted.result.ok) {
    qvbb::ShowResult(pasted.result);
    return;
  }
  // The path comes from the paste result, so the selection lands on the pasted entry and not on
  // the source or target.
  SetRememberedPath(pasted.number, pasted.subNo);
  FillTree();
}
