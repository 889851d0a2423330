#pragma once
// The module descriptor of the report spreadsheet (module 3, tab "报表"); it has no
// module menu.

#include "shell/qv_data_type.h"

class CBbDataType : public CQvDataType {
 public:
  static constexpr int kModuleId = 3;
  static constexpr int kIconId = 304;

  void RegisterTemplates() override;
};
