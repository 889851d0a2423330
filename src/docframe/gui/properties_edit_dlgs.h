#pragma once
// The three edit dialogs of the properties pages: a column ("栏属性修改"), a column-head
// block ("修改栏名、栏头单元块坐标") and a note field ("表头表尾属性修改"). Each shows the
// values docframe::props opened and on OK hands the controls' values to its Apply, which
// checks them in order; a refusal shows its message and focuses its control.

#include <QPointer>

#include "docframe/properties_pages.h"
#include "ui/pos_dlg.h"

class QComboBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class CValidEdit;

class CColumnEditDlg : public CPosDlg {
  Q_OBJECT
 public:
  CColumnEditDlg(CFormDefinition& definition, docframe::props::ColumnEdit edit, QWidget* parent);
  bool SaveData() override;
  /// The position chosen (1-based) after OK.
  [[nodiscard]] int Position() const { return edit_.position; }

 private:
  void UpdateTextState();
  QWidget* Control(int id) const;

  CFormDefinition& definition_;
  docframe::props::ColumnEdit edit_;
  CValidEdit* name_ = nullptr;
  CValidEdit* formula_ = nullptr;
  QRadioButton* number_ = nullptr;
  QRadioButton* text_ = nullptr;
  QRadioButton* left_ = nullptr;
  QRadioButton* mid_ = nullptr;
  QRadioButton* right_ = nullptr;
  QComboBox* kind_ = nullptr;
  QComboBox* scale_ = nullptr;
  QComboBox* totals_ = nullptr;
  QSpinBox* position_ = nullptr;
  QSpinBox* display_ = nullptr;
  QSpinBox* editWidth_ = nullptr;
  QSpinBox* less_ = nullptr;
  QSpinBox* more_ = nullptr;
};

class CTopWordEditDlg : public CPosDlg {
  Q_OBJECT
 public:
  CTopWordEditDlg(CFormDefinition& definition, docframe::props::TopWordEdit edit, QWidget* parent);
  bool SaveData() override;

 private:
  CFormDefinition& definition_;
  docframe::props::TopWordEdit edit_;
  CValidEdit* name_ = nullptr;
  QSpinBox* col1_ = nullptr;
  QSpinBox* row1_ = nullptr;
  QSpinBox* col2_ = nullptr;
  QSpinBox* row2_ = nullptr;
};

class CHeadNoteEditDlg : public CPosDlg {
  Q_OBJECT
 public:
  CHeadNoteEditDlg(CFormDefinition& definition, docframe::props::NoteEdit edit, QWidget* parent);
  bool SaveData() override;

 private:
  CFormDefinition& definition_;
  docframe::props::NoteEdit edit_;
  CValidEdit* name_ = nullptr;
  CValidEdit* words_ = nullptr;
  QRadioButton* head_ = nullptr;
  QRadioButton* tail_ = nullptr;
  QRadioButton* overlay_ = nullptr;
  QRadioButton* noOverlay_ = nullptr;
  QSpinBox* row_ = nullptr;
  QSpinBox* position_ = nullptr;
  QSpinBox* length_ = nullptr;
};
