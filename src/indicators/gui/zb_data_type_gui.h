#pragma once
// The budget-indicator module with its window in the template box and its module menu.

#include "indicators/zb_data_type.h"
#include "shell/gui/qv_data_type_windows.h"

constexpr int kSubAccountChartCommand = 43802;
constexpr int kCopyYearFileCommand = 44421;

class CZbDataTypeGui : public CZbDataType, public CQvDataTypeWindows {
 public:
  bool CreateModuleWindow(QWidget* templateBox) override;
  QMenu* LoadModuleMenu() override;

 private:
  QMenu* menu_ = nullptr;
};
