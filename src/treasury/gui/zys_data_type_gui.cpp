/*
 * Opens the treasury's own dialogs modally over the main window and passes other command ids on to
 * the double-entry windows.
 */
#include "treasury/gui/zys_data_type_gui.h"

#include "foundation/db/qv_database.h"
#include "shell/gui/qv_main_frm.h"
#include "shell/qv_app.h"
#include "treasury/gui/budget_subt_structure_dlg.h"

bool CZysDataTypeGui::OnCommand(int id) {
  CQvDatabase* yearDb = GetYearDatabase();
  // Without an open year file no command is handled, not even one of the double-entry half.
  if (yearDb == nullptr) return false;
  QWidget* parent = GetMainFrame();
  switch (id) {
    case kBankAccountsCommand: {
      CBankAccountsDlg dlg(0, std::string(), std::string(), -1, *yearDb, parent);
      dlg.exec();
      return true;
    }
    case kLoadIncomeCommand:
      qvtreasury::gui::RunLoadIncome(*yearDb, parent);
      return true;
    case kBudgetGroupsCommand: {
      CBudgetSubtStructureDlg dlg(0, std::string(), *yearDb, parent);
      dlg.exec();
      return true;
    }
    default:
      return CCkTypeWindows::OnCommand(id);
  }
}
