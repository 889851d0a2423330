#include "report/bb_data_type.h"

void CBbDataType::RegisterTemplates() {
  moduleId_ = kModuleId;
  iconId_ = kIconId;
  label_ = "报表";
  RegisterTemplate(nullptr);
  CQvDataType::RegisterTemplates();
}
