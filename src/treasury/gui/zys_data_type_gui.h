#pragma once
// The treasury module with its window in the template box and its module menu.

#include "docframe/gui/form_data_type_windows.h"
#include "treasury/zys_data_type.h"

class CZysDataTypeGui : public CZysDataType, public CFormDataTypeWindows {
 public:
  CZysDataTypeGui() : CFormDataTypeWindows(static_cast<CFormDataType&>(*this)) {}
  QMenu* LoadModuleMenu() override;

 private:
  QMenu* menu_ = nullptr;
};
