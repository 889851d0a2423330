#include "indicators/zb_data_type.h"

#include <strings.h>

void CZbDataType::RegisterTemplates() {
  moduleId_ = kModuleId;
  iconId_ = kIconId;
  label_ = "预算";
  RegisterTemplate(nullptr);
  CFormDataType::RegisterTemplates();
}

bool CZbDataType::IsBmdVariant(const std::string& extension) { return strcasecmp(extension.c_str(), "BMD") == 0; }
