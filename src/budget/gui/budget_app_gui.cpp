/*
 * Puts the windowed form of the program on top of the plain one: the factory overrides supply
 * modules with windows, and the command pair decides whether a menu command may run and then runs
 * it. The only command handled here is the year file copy; the rest go to the window base class.
 */
#include "budget/gui/budget_app_gui.h"

#include <QFileDialog>

#include "doubleentry/gui/ck_voucher_windows.h"
#include "formula/gui/data_relation_dlg.h"
#include "foundation/db/qv_database.h"
#include "indicators/gui/zb_data_type_gui.h"
#include "report/gui/bb_data_type_gui.h"
#include "shell/app_session.h"
#include "shell/gui/qv_main_frm.h"
#include "shell/gui/qv_template_box.h"
#include "shell/qv_environment.h"
#include "shell/year_file_copy.h"
#include "treasury/gui/zys_data_type_gui.h"

void CBudgetAppGui::CreateModules() {
  // The base call makes the modules through the overrides below and registers the voucher classes,
  // so it runs before their windows are installed.
  CBudgetApp::CreateModules();
  qvde::gui::InstallVoucherWindows();
  formula::gui::InstallRelationCheck();
}

void CBudgetAppGui::RemoveLastTab(CQvTemplateBox& box) {
  if (IsOwnVariant()) box.RemoveTab(RemovedTabIndex());
}

std::unique_ptr<CQvDataType> CBudgetAppGui::NewIndicatorModule() { return std::make_unique<CZbDataTypeGui>(); }
std::unique_ptr<CQvDataType> CBudgetAppGui::NewReportModule() { return std::make_unique<CBbDataTypeGui>(); }
std::unique_ptr<CQvDataType> CBudgetAppGui::NewTreasuryModule() { return std::make_unique<CZysDataTypeGui>(); }

int CBudgetAppGui::CommandState(int id) {
  CQvMainFrm* frame = GetMainFrame();
  // Without a main window no document window counts as active.
  return BudgetCommandState(id, frame != nullptr && frame->IsDocumentWindowActive());
}

bool CBudgetAppGui::OnCommand(int id) {
  // The state is asked again at the moment of running, so 0 (not now) and -1 (not ours) both end
  // here and the copy cannot bypass its right.
  if (CommandState(id) != 1) return false;
  if (id == kCopyYearFileCommand) {
    OnCopyYearFile();
    return true;
  }
  return CQvAppWindows::OnCommand(id);
}

void CBudgetAppGui::OnCopyYearFile() {
  CQvDatabase* yearDb = GetYearDatabase();
  // The command state tests only that a year database exists; the copy also needs it open.
  if (yearDb == nullptr || !yearDb->IsOpen()) return;
  const std::string& ext = GetDataFileExtension();
  // The copy is named after the unit of the signed-in year file.
  CQvSession* session = GetSession();
  const std::string unit = session != nullptr ? session->Environment().GetUnitName() : std::string();
  std::string proposed = ProposedCopyPath(*yearDb, unit, ext);
  QString filter = QString::fromStdString(GetDataFileKind() + "(*." + ext + ")");
  QFileDialog dlg(GetMainFrame(), QString(), QString::fromStdString(proposed), filter);
  dlg.setAcceptMode(QFileDialog::AcceptSave);
  // A name typed without an extension gets this one: "copy" becomes "copy.bmd" under the program's
  // own variant.
  dlg.setDefaultSuffix(QString::fromStdString(ext));
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
  CopyYearFile(*yearDb, dlg.selectedFiles().first().toStdString());
}
