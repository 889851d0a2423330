#include "budget/gui/budget_app_gui.h"

#include <QFileDialog>
#include <QMdiArea>

#include "accounting/gui/account_chart_dlg.h"
#include "accounting/gui/entry_template_setup_dlg.h"
#include "accounting/gui/month_close_dlg.h"
#include "accounting/gui/voucher_class_dlg.h"
#include "doubleentry/ck_type.h"
#include "doubleentry/gui/ck_data_file_dlg.h"
#include "doubleentry/gui/depreciation_voucher_dlg.h"
#include "doubleentry/gui/ck_voucher_windows.h"
#include "doubleentry/gui/convert_sub_accounts_dlg.h"
#include "doubleentry/gui/opening_balance_wizard_dlg.h"
#include "doubleentry/gui/sub_account_structure_dlg.h"
#include "doubleentry/gui/sub_account_table_dlg.h"
#include "formula/gui/data_relation_dlg.h"
#include "formula/gui/var_table_dlg.h"
#include "foundation/dates.h"
#include "foundation/db/qv_database.h"
#include "indicators/gui/doc_number_word_dlg.h"
#include "indicators/gui/indicator_page_setup_dlg.h"
#include "indicators/gui/zb_data_type_gui.h"
#include "report/gui/bb_data_type_gui.h"
#include "shell/app_session.h"
#include "shell/gui/qv_main_frm.h"
#include "shell/gui/mdi_client.h"
#include "shell/gui/qv_template_box.h"
#include "shell/system_commands.h"
#include "shell/year_file_copy.h"
#include "treasury/gui/budget_subt_structure_dlg.h"
#include "treasury/gui/zys_data_type_gui.h"

void CBudgetAppGui::CreateModules() {
  CBudgetApp::CreateModules();
  qvde::gui::InstallVoucherWindows();
}

void CBudgetAppGui::RemoveLastTab(CQvTemplateBox& box) {
  if (IsOwnVariant()) box.RemoveTab(RemovedTabIndex());
}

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
  if (id >= 43802 && id <= 43815 && SubAccountCommandState(id, false) >= 0) {
    OnSubAccountCommand(id);
    return true;
  }
  if (id == CZysDataType::kBankAccountsCommand) {
    CBankAccountsDlg dlg(0, std::string(), std::string(), -1, *GetYearDatabase(), GetMainFrame());
    dlg.exec();
    return true;
  }
  if (id == CZysDataType::kLoadIncomeCommand) {
    qvtreasury::gui::RunLoadIncome(*GetYearDatabase(), GetMainFrame());
    return true;
  }
  if (id == CZysDataType::kBudgetGroupsCommand) {
    CBudgetSubtStructureDlg dlg(0, std::string(), *GetYearDatabase(), GetMainFrame());
    dlg.exec();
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
  if (id == CDepreciationVoucherDlg::kCommand) {
    CDepreciationVoucherDlg dlg(*GetYearDatabase(), GetMainFrame());
    dlg.exec();
    return true;
  }
  if (id == qvind::kPageSetupCommand) {
    CIndicatorPageSetupDlg dlg(*GetYearDatabase(), GetMainFrame());
    dlg.exec();
    return true;
  }
  if (id == kDocNumberWordsCommand) {
    CDocNumberWordDlg dlg(*GetYearDatabase(), GetMainFrame());
    dlg.exec();
    return true;
  }
  if (id == kEntryVariablesCommand) {
    CQvVarTable edited = LoadEntryVariables();
    if (formula::gui::EditVariableTable(edited, GetYearDatabase()->GetName(), GetMainFrame())) SaveEntryVariables(edited);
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

void CBudgetAppGui::OnSubAccountCommand(int id) {
  CQvDatabase& yearDb = *GetYearDatabase();
  QWidget* parent = GetMainFrame();
  switch (id) {
    case 43802:
    case 43815: {
      CSubAccountTableDlg dlg(yearDb, 0, id == 43802 ? "0" : "9", id == 43802, id == 43815, parent);
      dlg.exec();
      break;
    }
    case 43804: {
      CSubAccountStructureDlg dlg(0, std::string(), yearDb, parent);
      dlg.exec();
      break;
    }
    case 43808:
      RunOpeningBalanceWizard(yearDb, parent);
      break;
    case 43811:
    case 43812: {
      CConvertSubAccountsDlg dlg(id == 43812, yearDb, parent);
      dlg.exec();
      break;
    }
    case 43813:
    case 43814: {
      const bool load = id == 43814;
      std::string name;
      if (!load) {
        std::string description, extension;
        if (CCkType* module = GetDoubleEntryDataType()) module->GetExportFileKind(description, extension);
        const qvde::ExchangeSender sender = qvde::DataFileExchange::SessionSender();
        if (!qvde::DataFileExchange::ConfirmUnitIdentCode(sender.identificationCode)) break;
        CQvSession* session = GetSession();
        const std::string unit = session != nullptr ? session->Environment().GetUnitName() : std::string();
        name = unit + "_" + FormatLocalTime("%m") + "." + extension;
      }
      CCkDataFileDlg dlg(load ? qvde::ExchangeMode::Load : qvde::ExchangeMode::Export, yearDb,
                         GetParameterDatabase(), name, parent);
      dlg.exec();
      break;
    }
    default:
      break;
  }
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
