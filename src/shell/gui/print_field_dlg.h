#pragma once
// One print field of an overlay-print layout: "增加打印字域" adds a field of the user's
// own (id 1000 and up, printing its caption), "修改打印字域属性" moves and restyles a field;
// the module's fields (below 1000) keep their id and caption. OK writes the field at once.

#include <string>

#include "foundation/printing/print_field.h"
#include "ui/qv_dlg.h"

class CQvDatabase;
class CValidEdit;
class QCheckBox;
class QComboBox;

class CPrintFieldDlg : public CQvDlg {
  Q_OBJECT
 public:
  static constexpr int kDialogId = 821;

  /// fieldId: the field to modify (ignored for a new one).
  CPrintFieldDlg(CQvDatabase& db, int formCode, int fieldId, bool isNew, QWidget* parent = nullptr);

  /// The field as saved by OK.
  const CPrintField& Field() const { return field_; }

  CValidEdit* IdEdit() const { return id_; }
  CValidEdit* CaptionEdit() const { return caption_; }
  CValidEdit* XEdit() const { return x_; }
  CValidEdit* YEdit() const { return y_; }
  CValidEdit* HeightEdit() const { return height_; }
  CValidEdit* WeightEdit() const { return weight_; }
  CValidEdit* WrapEdit() const { return wrap_; }
  QComboBox* FaceBox() const { return face_; }
  QCheckBox* ItalicBox() const { return italic_; }
  QCheckBox* UnderlineBox() const { return underline_; }

  bool SaveData() override;

 protected:
  void OnInitDialog() override;

 private:
  CQvDatabase& db_;
  int formCode_;
  int fieldId_;
  bool isNew_;
  CPrintField field_;
  CValidEdit* id_;
  CValidEdit* caption_;
  CValidEdit* x_;
  CValidEdit* y_;
  CValidEdit* height_;
  CValidEdit* weight_;
  CValidEdit* wrap_;
  QComboBox* face_;
  QCheckBox* italic_;
  QCheckBox* underline_;
};
