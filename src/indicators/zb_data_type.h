#pragma once
// The module descriptor of the budget indicators (module 12, tab "预算"). Under the
// variant code "BMD" (the data-file extension of the department-budget program) the
// module keeps only the department budget table; its module menu then holds "科目 ..."
// and "拷贝当前数据文件 ...".

#include <string>

#include "docframe/form_data_type.h"

class CZbDataType : public CFormDataType {
 public:
  static constexpr int kModuleId = 12;
  static constexpr int kIconId = 319;

  void RegisterTemplates() override;

  // True when the data-file extension is "BMD" without regard to case.
  static bool IsBmdVariant(const std::string& extension);
};
