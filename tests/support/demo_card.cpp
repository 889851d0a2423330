/*
 * Builds a card document whose six cells come from a fixed table in the constructor, and registers
 * two templates that open in the same view class: this card and a plain CQvCardDoc. The table is
 * positional, so its values must follow the field order of CardCellDefinition.
 */
#include "demo_card.h"

const char* const CDemoCardDoc::kParagraph = "本卡片登记单位固定资产的名称、规格、存放地点和使用部门，每年盘点一次";

CDemoCardDoc::CDemoCardDoc() {
  //                     text        l   t    r   b  lines L T R B  overlay  x1 x2 align x3 x4 x5 single
  const CardCellDefinition cells[] = {
      {"名称", 0, 0, 20, 10, 1, 1, 0, 0, 0, 1, 1, 6, 0, 2, 2, 1},
      {"办公桌", 20, 0, 100, 10, 1, 1, 1, 0, 1, 1, 1, 0, 0, 2, 2, 1},
      {"金额", 0, 10, 20, 20, 1, 1, 0, 0, 0, 1, 1, 6, 0, 2, 2, 1},
      {"1,234.50", 20, 10, 100, 20, 2, 1, 2, 0, 1, 1, 1, 2, 0, 2, 2, 1},
      {"甲\\乙\\丙", 0, 20, 20, 50, 2, 1, 0, 1, 0, 1, 1, 6, 0, 2, 2, 1},
      {kParagraph, 20, 20, 100, 50, 1, 1, 1, 2, 1, 1, 1, 0, 0, 2, 2, 0},
  };
  // A fresh CCardCell per definition keeps settings of one cell out of the next. Table order
  // becomes cell order, which puts kParagraph at index 5, counted from 0.
  for (const CardCellDefinition& definition : cells) {
    CCardCell cell;
    cell.SetFromDefinition(definition);
    m_cardPage.cells.push_back(cell);
  }
}

void CDemoCardDataType::RegisterTemplates() {
  moduleId_ = kDemoCardModuleId;
  label_ = "卡片";
  AddDocTemplate(std::make_unique<CQvDocTemplate>(9004, docframe::MakeDocument<CDemoCardDoc>(), "CFormChildFrm",
                                                  docframe::MakeView<CQvCardView>(), kDemoCardKind, false))
      ->AddEntry(0, "演示卡片", "", false, "0001", 0, false);
  AddDocTemplate(std::make_unique<CQvDocTemplate>(9005, docframe::MakeDocument<CQvCardDoc>(), "CFormChildFrm",
                                                  docframe::MakeView<CQvCardView>(), kEmptyCardKind, false))
      ->AddEntry(0, "空白卡片", "", false, "0001", 0, false);
  RegisterTemplate(nullptr);
  CFormDataType::RegisterTemplates();
}
