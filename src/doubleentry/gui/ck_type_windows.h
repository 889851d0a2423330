#pragma once
// The window half of the double-entry descriptor: the accounting half's dialogs and the
// sub-account commands' (the sub-account table, the structure, the opening-balance
// wizard, the conversions, the unit-data export and load) and the depreciation voucher's.
// The treasury window half derives from it.

#include "accounting/gui/zw_data_type_windows.h"
#include "doubleentry/ck_type.h"

class CCkTypeWindows : public CZwDataTypeWindows {
 public:
  explicit CCkTypeWindows(CCkType& module) : CZwDataTypeWindows(module), module_(module) {}

  /// The dialog of a double-entry command (CCkType::GetCommandState) on the open year
  /// file under the main window; any other command goes to the accounting half.
  bool OnCommand(int id) override;

 private:
  // The sub-account dialogs of commands 43802 to 43815.
  void RunSubAccountCommand(int id, CQvDatabase& yearDb, QWidget* parent);

  CCkType& module_;
};
