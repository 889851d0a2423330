/*
 * Maps the accounting menu commands to their dialogs, handing each the open year database and the
 * main window as parent. OnCommand picks the dialog by command id and reports the command as
 * handled however the dialog ended; an id without a case goes on to
 * CFormDataTypeWindows::OnCommand.
 */
#include "accounting/gui/zw_data_type_windows.h"

#include "accounting/gui/account_chart_dlg.h"
#include "accounting/gui/entry_template_setup_dlg.h"
#include "accounting/gui/month_close_dlg.h"
#include "accounting/gui/voucher_class_dlg.h"
#include "formula/gui/var_table_dlg.h"
#include "foundation/db/qv_database.h"
#include "shell/gui/qv_main_frm.h"
#include "shell/qv_app.h"

namespace {

// "分录模板变量表...": the variables of module 1, set 0.
constexpr int kEntryVariablesCommand = 43119;
constexpr int kAccountChartCommand = 43502;
constexpr int kOpeningBalancesCommand = 43503;

}  // namespace

bool CZwDataTypeWindows::OnCommand(int id) {
  CQvDatabase* yearDb = GetYearDatabase();
  // Checked before the switch, so without an open year file the base class's commands go unhandled
  // too.
  if (yearDb == nullptr) return false;
  QWidget* parent = GetMainFrame();
  switch (id) {
    case kAccountChartCommand:
    case kOpeningBalancesCommand:
      CAccountChartDlg::RunSetup(*yearDb, id == kOpeningBalancesCommand, parent);
      return true;
    case CVoucherClassDlg::kCommand: {
      CVoucherClassDlg dlg(*yearDb, parent);
      dlg.exec();
      return true;
    }
    case CEntryTemplateSetupDlg::kCommand: {
      CEntryTemplateSetupDlg dlg(*yearDb, false, parent);
      dlg.exec();
      return true;
    }
    case CMonthCloseDlg::kCommand: {
      CMonthCloseDlg dlg(*yearDb, parent);
      dlg.exec();
      return true;
    }
    case kEntryVariablesCommand: {
      CQvVarTable edited = CZwDataType::LoadEntryVariables();
      // The editor works on this local table; the variables are stored only when it returns true.
      if (formula::gui::EditVariableTable(edited, yearDb->GetName(), parent)) CZwDataType::SaveEntryVariables(edited);
      return true;
    }
    default:
      return CFormDataTypeWindows::OnCommand(id);
  }
}
