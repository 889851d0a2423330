#pragma once
// The budget-indicator module with its window in the template box; its module menu is
// made from CZbDataType::BuildModuleMenu, and its own commands open the document-number
// words (44400) and the page setup of printed indicator documents (44412). Making it
// installs the department budget table's windows (dialog 936, the pickers, the import's
// file dialog), those of the indicator documents (their frames, dialogs 924, 925 and
// 937) and the indicator ledgers' open dialogs (926, 935).

#include "docframe/gui/form_data_type_windows.h"
#include "indicators/zb_data_type.h"

namespace qvind::gui {
void InstallDeptBudgetWindows();
void InstallIndicatorDocWindows();
void InstallLedgerWindows();
}

class CZbDataTypeGui : public CZbDataType, public CFormDataTypeWindows {
 public:
  /// Also installs the department budget table's dialogs and pickers.
  CZbDataTypeGui() : CFormDataTypeWindows(static_cast<CFormDataType&>(*this)) {
    qvind::gui::InstallDeptBudgetWindows();
    qvind::gui::InstallIndicatorDocWindows();
    qvind::gui::InstallLedgerWindows();
  }

  /// The module's own commands (CZbDataType::GetCommandState) on the open year file
  /// under the main window; false for another command.
  bool OnCommand(int id) override;
};
