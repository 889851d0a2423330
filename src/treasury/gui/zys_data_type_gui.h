#pragma once
// The treasury module with its window in the template box, its module menu (321, or
// 315 in the extra-budgetary form), the bank-account dialogs, the income windows
// (dialog 933, the income voucher windows, the folder and file choosers), the
// extra-budgetary windows, the slip sheet's and the slip card's windows installed. Its
// window half is the double-entry one's (the accounting and sub-account commands) with
// the treasury's own commands: the bank accounts, the budget-account groups' accounts
// and the loading of the superior's income.

#include "doubleentry/gui/ck_type_windows.h"
#include "treasury/gui/bank_accounts_dlg.h"
#include "treasury/gui/bk_child_frm.h"
#include "treasury/gui/extra_budget_windows.h"
#include "treasury/gui/income_dlgs.h"
#include "treasury/gui/open_budget_report_dlg.h"
#include "treasury/gui/ys_bk_child_frm.h"
#include "treasury/zys_data_type.h"

class CZysDataTypeGui : public CZysDataType, public CCkTypeWindows {
 public:
  CZysDataTypeGui() : CCkTypeWindows(static_cast<CCkType&>(*this)) {
    qvtreasury::gui::InstallBankWindows();
    qvtreasury::gui::InstallIncomeWindows();
    qvtreasury::gui::InstallExtraBudgetWindows();
    qvtreasury::gui::InstallReportWindows();
    qvtreasury::gui::InstallSlipSheetWindows();
    qvtreasury::gui::InstallSlipCardWindows();
  }

  /// The treasury's own commands (CZysDataType::GetCommandState) on the open year file
  /// under the main window; any other command goes to the double-entry half.
  bool OnCommand(int id) override;
};
