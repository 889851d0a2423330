#pragma once
// The report module with its window (the report catalogue) in the template box.

#include "report/bb_data_type.h"
#include "shell/gui/qv_data_type_windows.h"

class CBbDataTypeGui : public CBbDataType, public CQvDataTypeWindows {
 public:
  bool CreateModuleWindow(QWidget* templateBox) override;
};
