#pragma once
// The treasury module with its window in the template box, its module menu (321, or
// 315 in the extra-budgetary form), the bank-account dialogs, the income windows
// (dialog 933, the income voucher windows, the folder and file choosers), the
// extra-budgetary windows, the slip sheet's and the slip card's windows installed.

#include "docframe/gui/form_data_type_windows.h"
#include "treasury/gui/bank_accounts_dlg.h"
#include "treasury/gui/bk_child_frm.h"
#include "treasury/gui/extra_budget_windows.h"
#include "treasury/gui/income_dlgs.h"
#include "treasury/gui/open_budget_report_dlg.h"
#include "treasury/gui/ys_bk_child_frm.h"
#include "treasury/zys_data_type.h"

class CZysDataTypeGui : public CZysDataType, public CFormDataTypeWindows {
 public:
  CZysDataTypeGui() : CFormDataTypeWindows(static_cast<CFormDataType&>(*this)) {
    qvtreasury::gui::InstallBankWindows();
    qvtreasury::gui::InstallIncomeWindows();
    qvtreasury::gui::InstallExtraBudgetWindows();
    qvtreasury::gui::InstallReportWindows();
    qvtreasury::gui::InstallSlipSheetWindows();
    qvtreasury::gui::InstallSlipCardWindows();
  }
};
