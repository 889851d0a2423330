#pragma once
// The view of the payment detail ledger (CYwBookDoc): the grid with the head notes
// "科目" and "单位" showing the document's two head texts; the amounts are shown without
// thousands separators.

#include "docframe/module_api.h"

class CYwBookDoc;

class CYwBookView : public CForthView {
 public:
  [[nodiscard]] CYwBookDoc* GetBookDocument() const;
  /// "科目": the first head text; "单位": the second; other notes keep their text.
  void GetHeadNoteValue(CFormHeadNote& note) override;
  /// Amount cells as the document wrote them (up to two decimals, no separators), right
  /// aligned; other cells as the grid draws them.
  bool CustomDrawCell(docframe::DrawContext& dc, int row, int col, docframe::RegionName region) override;
};
