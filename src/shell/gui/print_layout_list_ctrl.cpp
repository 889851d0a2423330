/*
 * Shows one form's print fields and edits them through the database: a change is written there
 * first, and Refresh then reloads fields_ and the rows together. Row numbers therefore serve as
 * indexes into fields_, which selecting, modifying and deleting rely on. A negative formCode_
 * means no form is chosen; Refresh then leaves the list empty and IsCommandAllowed refuses every
 * command.
 */
#include "shell/gui/print_layout_list_ctrl.h"

#include <QMenu>

#include "foundation/db/qv_database.h"
#include "foundation/db/sys_param.h"
#include "foundation/interface_services.h"
#include "foundation/lists/list_commands.h"
#include "foundation/printing/print_job.h"
#include "shell/coordinate_chart_job.h"
#include "shell/gui/print_field_dlg.h"
#include "shell/gui/special_print_dlg.h"
#include "shell/qv_app.h"
#include "shell/special_print.h"
#include "ui/list_menus.h"
#include "ui/qv_list_view.h"

using namespace qvlist;

CPrintLayoutListCtrl::CPrintLayoutListCtrl(CQvApp& app, CQvDatabase& db, CSpecialPrintDlg& owner, QWidget* parent)
    : CQvListCtrl(parent), app_(app), db_(db), owner_(owner) {}

void CPrintLayoutListCtrl::Setup() {
  Init();
  AddListExtendedStyle(this, kListGridLines | kListFullRowSelect);
  InsertColumns({60, 150, 120, 60, 60, 60, 60, 120, 150},
                {"序号", "字域名称", "打印坐标", "字高", "字粗", "斜体", "下划线", "字样", "打印宽度"});
}

std::string CPrintLayoutListCtrl::GetDatabaseName() { return db_.GetName(); }

void CPrintLayoutListCtrl::Refresh() {
  clear();
  fields_.clear();
  if (formCode_ >= 0) {
    if (CPrintField::LoadAll(formCode_, fields_, &db_) == 0) {
      // The owning module writes the form's default layout.
      std::vector<int> codes;
      std::vector<std::string> names;
      // Called for what it writes to the database: codes and names go unread here, and the second
      // LoadAll fetches the fields.
      app_.GetOverlayPrintFields(false, formCode_, codes, names, db_);
      CPrintField::LoadAll(formCode_, fields_, &db_);
    }
  }
  for (const CPrintField& field : fields_) AppendRow(qvspecial::FieldRowTexts(field), 0);
  // Without a form the dialog still gets a size, that of a newly made CPrintJob.
  CPrintJob paper;
  if (formCode_ >= 0) paper.LoadPaperSize(formCode_, &db_);
  owner_.ShowPaperSize(paper.pageWidth, paper.pageLength);
}

bool CPrintLayoutListCtrl::SelectFieldId(int id) {
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    if (fields_[i].id != id) continue;
    Logic().DeselectAll();
    Logic().SelectRow(static_cast<int>(i));
    return true;
  }
  return false;
}

void CPrintLayoutListCtrl::CustomizeContextMenu(QMenu* menu) {
  // The cut entry marks the place for these three insertions, so it must stay in the menu until
  // they are done.
  qvui::InsertMenuCommand(menu, kCmdCut, kCmdPrintChart, QStringLiteral("打印坐标图"));
  qvui::InsertMenuCommand(menu, kCmdCut, kCmdRestoreDefaults, QStringLiteral("恢复默认值"));
  qvui::InsertMenuSeparator(menu, kCmdCut);
  // actions() returns a copy of the list, so removing entries does not upset the loop.
  for (QAction* a : menu->actions()) {
    const int id = MenuCommandId(a);
    if (id == kCmdCut || id == kCmdCopy || id == kCmdPaste) menu->removeAction(a);
  }
}

bool CPrintLayoutListCtrl::IsCommandAllowed(int commandId) {
  if (formCode_ < 0) return false;
  if (commandId == kCmdDelete) {
    const std::vector<int> rows = Logic().SelectedRows();
    // The row count is tested first, so rows[0] is read only when exactly one row is selected.
    return rows.size() == 1 && fields_[static_cast<std::size_t>(rows[0])].id >= CPrintField::kFirstCaptionId;
  }
  return true;
}

bool CPrintLayoutListCtrl::OnCommand(int commandId) {
  if (commandId == kCmdPrintChart || commandId == kCmdRestoreDefaults) {
    // A disabled command still counts as handled and does not go on to the base class.
    if (!IsCommandEnabled(commandId)) return true;
    if (commandId == kCmdPrintChart)
      OnPrintChart();
    else
      OnRestoreDefaults();
    return true;
  }
  return CQvListCtrl::OnCommand(commandId);
}

// The dialog opens anew after each OK, so several fields can be added in succession; cancelling it
// ends the loop.
void CPrintLayoutListCtrl::OnNew() {
  for (;;) {
    CPrintFieldDlg dlg(db_, formCode_, 0, true, this);
    if (dlg.exec() != QDialog::Accepted) return;
    Refresh();
    SelectFieldId(dlg.Field().id);
  }
}

void CPrintLayoutListCtrl::OnModify() {
  const int row = GetFirstSelected();
  if (row < 0 || row >= static_cast<int>(fields_.size())) return;
  CPrintFieldDlg dlg(db_, formCode_, fields_[static_cast<std::size_t>(row)].id, false, this);
  if (dlg.exec() != QDialog::Accepted) return;
  Refresh();
  SelectFieldId(dlg.Field().id);
}

void CPrintLayoutListCtrl::OnDelete() {
  const int row = GetFirstSelected();
  if (row < 0 || row >= static_cast<int>(fields_.size())) return;
  const int id = fields_[static_cast<std::size_t>(row)].id;
  if (id < CPrintField::kFirstCaptionId) return;
  CSysParam().Delete(formCode_, id, &db_);
  Refresh();
  // The next field moves up into the deleted row's place. Deleting index 4 of 5 rows leaves 4
  // fields, so min(4, 3) selects index 3, the new last row.
  if (!fields_.empty()) Logic().SelectRow(std::min(row, static_cast<int>(fields_.size()) - 1));
}

void CPrintLayoutListCtrl::OnRestoreDefaults() {
  if (!AskYesNo("真的要恢复默认值值？", std::string(), false)) return;
  std::vector<int> codes;
  std::vector<std::string> names;
  app_.GetOverlayPrintFields(false, formCode_, codes, names, db_);
  Refresh();
}

void CPrintLayoutListCtrl::OnPrintChart() {
  CCoordinateChartJob chart;
  (void)chart.Print(qvprint::kPrintDirectCommand);
}
