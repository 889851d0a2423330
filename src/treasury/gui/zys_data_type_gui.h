#pragma once
// The treasury module with its window in the template box and its module menu.

#include "shell/gui/qv_data_type_windows.h"
#include "treasury/zys_data_type.h"

class CZysDataTypeGui : public CZysDataType, public CQvDataTypeWindows {
 public:
  bool CreateModuleWindow(QWidget* templateBox) override;
  QMenu* LoadModuleMenu() override;

 private:
  QMenu* menu_ = nullptr;
};
