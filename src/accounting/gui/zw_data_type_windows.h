#pragma once
// The window half of the accounting descriptor: a table module's window and menu, and
// the dialogs of the accounting commands (chart of accounts, opening balances, voucher
// classes, entry templates, month close, the entry-template variables). The double-entry
// window half derives from it; a module whose descriptor derives from CZwDataType takes
// it (or a half derived from it) as its window half.

#include "accounting/zw_data_type.h"
#include "docframe/gui/form_data_type_windows.h"

class CZwDataTypeWindows : public CFormDataTypeWindows {
 public:
  explicit CZwDataTypeWindows(CZwDataType& module) : CFormDataTypeWindows(module) {}

  /// The dialog of an accounting command (CZwDataType::GetCommandState), on the open
  /// year file under the main window; false for another command.
  bool OnCommand(int id) override;
};
