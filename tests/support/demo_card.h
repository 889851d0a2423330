#pragma once
// A card module for tests: document kind 902 "演示卡片", a card of six cells in card units
// 0-100 across and 0-50 down (labels kept off overlay printing, a left-aligned value, a
// right-aligned value between double rules, a three-line label and a wrapped paragraph),
// and kind 903 "空白卡片", a card without cells. Both open in CQvCardView.

#include "docframe/module_api.h"

inline constexpr int kDemoCardModuleId = 91;
inline constexpr int kDemoCardKind = 902;
inline constexpr int kEmptyCardKind = 903;

class CDemoCardDoc : public CQvCardDoc {
 public:
  CDemoCardDoc();
  /// The paragraph text of cell 5.
  static const char* const kParagraph;
};

class CDemoCardDataType : public CFormDataType {
 public:
  void RegisterTemplates() override;
};
