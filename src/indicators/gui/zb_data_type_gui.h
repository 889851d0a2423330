#pragma once
// The budget-indicator module with its window in the template box; its module menu is
// made from CZbDataType::BuildModuleMenu.

#include "docframe/gui/form_data_type_windows.h"
#include "indicators/zb_data_type.h"

class CZbDataTypeGui : public CZbDataType, public CFormDataTypeWindows {
 public:
  CZbDataTypeGui() : CFormDataTypeWindows(static_cast<CFormDataType&>(*this)) {}
};
