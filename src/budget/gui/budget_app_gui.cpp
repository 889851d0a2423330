#include "budget/gui/budget_app_gui.h"

#include <QFileDialog>
#include <QMdiArea>

#include "accounting/gui/account_chart_dlg.h"
#include "accounting/gui/entry_template_setup_dlg.h"
#include "accounting/gui/month_close_dlg.h"
#include "accounting/gui/voucher_class_dlg.h"
#include "formula/gui/data_relation_dlg.h"
#include "foundation/db/qv_database.h"
#include "indicators/gui/zb_data_type_gui.h"
#include "report/gui/bb_data_type_gui.h"
#include "shell/app_session.h"
#include "shell/gui/qv_main_frm.h"
#include "shell/gui/mdi_client.h"
#include "shell/gui/qv_template_box.h"
#include "shell/system_commands.h"
#include "shell/year_file_copy.h"
#include "treasury/gui/zys_data_type_gui.h"

void CBudgetAppGui::RemoveLastTab(CQvTemplateBox& box) { box.RemoveTab(RemovedTabIndex()); }

std::unique_ptr<CQvDataType> CBudgetAppGui::NewIndicatorModule() { return std::make_unique<CZbDataTypeGui>(); }
std::unique_ptr<CQvDataType> CBudgetAppGui::NewReportModule() { return std::make_unique<CBbDataTypeGui>(); }
std::unique_ptr<CQvDataType> CBudgetAppGui::NewTreasuryModule() { return std::make_unique<CZysDataTypeGui>(); }

int CBudgetAppGui::CommandState(int id) {
  CQvMainFrm* frame = GetMainFrame();
  return BudgetCommandState(id, frame != nullptr && frame->IsDocumentWindowActive());
}

bool CBudgetAppGui::OnCommand(int id) {
  // The main window has asked the command's rule (right 0003 or 0004) before.
  if (id == qvcmd::kRelationCheck) {
    OnRelationCheck();
    return true;
  }
  if (CommandState(id) != 1) return false;
  if (id == kCopyYearFileCommand) {
    OnCopyYearFile();
    return true;
  }
  if (id == 43502 || id == 43503) {
    CAccountChartDlg::RunSetup(*GetYearDatabase(), id == 43503, GetMainFrame());
    return true;
  }
  if (id == CVoucherClassDlg::kCommand) {
    CVoucherClassDlg dlg(*GetYearDatabase(), GetMainFrame());
    dlg.exec();
    return true;
  }
  if (id == CEntryTemplateSetupDlg::kCommand) {
    CEntryTemplateSetupDlg dlg(*GetYearDatabase(), false, GetMainFrame());
    dlg.exec();
    return true;
  }
  if (id == CMonthCloseDlg::kCommand) {
    CMonthCloseDlg dlg(*GetYearDatabase(), GetMainFrame());
    dlg.exec();
    return true;
  }
  return false;
}

void CBudgetAppGui::OnCopyYearFile() {
  CQvDatabase* yearDb = GetYearDatabase();
  if (yearDb == nullptr || !yearDb->IsOpen()) return;
  const std::string& ext = GetDataFileExtension();
  // The copy is named after the unit of the signed-in year file.
  CQvSession* session = GetSession();
  const std::string unit = session != nullptr ? session->Environment().GetUnitName() : std::string();
  std::string proposed = ProposedCopyPath(*yearDb, unit, ext);
  QString filter = QString::fromStdString(GetDataFileKind() + "(*." + ext + ")");
  QFileDialog dlg(GetMainFrame(), QString(), QString::fromStdString(proposed), filter);
  dlg.setAcceptMode(QFileDialog::AcceptSave);
  dlg.setDefaultSuffix(QString::fromStdString(ext));
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
  CopyYearFile(*yearDb, dlg.selectedFiles().first().toStdString());
}

void CBudgetAppGui::OnRelationCheck() {
  CQvDatabase* yearDb = GetYearDatabase();
  CQvSession* session = GetSession();
  if (yearDb == nullptr || !yearDb->IsOpen() || session == nullptr) return;
  CDataRelationDlg::Rights rights;
  rights.check = HasRight("0003");
  rights.edit = HasRight("0004");
  CDataRelationDlg dlg(*yearDb, session->Environment().GetYear(), rights, GetMainFrame());
  dlg.exec();
}
