#pragma once
// The view of the payment detail ledger (CYwBookDoc): the grid with the head notes
// "科目" and "单位" showing the document's two head texts.

#include "docframe/module_api.h"

class CYwBookDoc;

class CYwBookView : public CForthView {
 public:
  [[nodiscard]] CYwBookDoc* GetBookDocument() const;
  /// "科目": the first head text; "单位": the second; other notes keep their text.
  void GetHeadNoteValue(CFormHeadNote& note) override;
};
