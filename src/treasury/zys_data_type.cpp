#include "treasury/zys_data_type.h"

#include <strings.h>

#include "shell/qv_app.h"

void CZysDataType::RegisterTemplates() {
  moduleId_ = kModuleId;
  iconId_ = kIconId;
  label_ = LabelFor(GetApp().GetDataFileExtension());
  RegisterDocumentKinds(DocumentKinds());
  RegisterTemplate(nullptr);
  CFormDataType::RegisterTemplates();
}

bool CZysDataType::IsYwdVariant(const std::string& extension) { return strcasecmp(extension.c_str(), "YWD") == 0; }

std::string CZysDataType::LabelFor(const std::string& extension) { return IsYwdVariant(extension) ? "账务" : "国库"; }

int CZysDataType::MenuIdFor(const std::string& extension) { return IsYwdVariant(extension) ? 315 : 321; }
