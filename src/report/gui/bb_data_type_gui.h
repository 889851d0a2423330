#pragma once
// The report module with its windows: the report catalogue in the template box and the
// report windows (CQvbbDocTemplate, registered with the application when the module
// starts).

#include "report/bb_data_type.h"
#include "shell/gui/qv_data_type_windows.h"

class CBbDataTypeGui : public CBbDataType, public CQvDataTypeWindows {
 public:
  void RegisterTemplates() override;
  bool CreateModuleWindow(QWidget* templateBox) override;
};
