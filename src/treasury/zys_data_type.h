#pragma once
// The module descriptor of treasury payment and budget accounting (module 1). Its tab
// is "国库", or "账务" under the variant code "YWD" (the extra-budgetary form), whose
// module menu is 315 instead of 321. It is the live accounting descriptor of the
// program: every double-entry operation it does not replace is CCkType's.

#include <string>

#include "doubleentry/ck_type.h"

class CZysDataType : public CCkType {
 public:
  static constexpr int kModuleId = 1;
  static constexpr int kIconId = 309;

  void RegisterTemplates() override;

  // True when the data-file extension is "YWD" without regard to case.
  static bool IsYwdVariant(const std::string& extension);
  // The label and the module menu's resource number for an extension.
  static std::string LabelFor(const std::string& extension);
  static int MenuIdFor(const std::string& extension);
};
