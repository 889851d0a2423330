#pragma once
// The budget-indicator module with its window in the template box and its module menu.

#include "docframe/gui/form_data_type_windows.h"
#include "indicators/zb_data_type.h"

constexpr int kSubAccountChartCommand = 43802;
constexpr int kCopyYearFileCommand = 44421;

class CZbDataTypeGui : public CZbDataType, public CFormDataTypeWindows {
 public:
  CZbDataTypeGui() : CFormDataTypeWindows(static_cast<CFormDataType&>(*this)) {}
  QMenu* LoadModuleMenu() override;

 private:
  QMenu* menu_ = nullptr;
};
