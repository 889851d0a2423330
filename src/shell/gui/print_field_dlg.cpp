/*
 * Edits the number, caption, position and font of one print field of a form. OnInitDialog fills
 * field_, either with the next free number or from the database, and copies it into the controls.
 * SaveData goes the other way through a separate field, which replaces field_ only after the
 * database has taken it. A refused or failed save therefore leaves both field_ and the typed
 * values as they were.
 */
#include "shell/gui/print_field_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/db/db_error_text.h"
#include "foundation/db/db_exception.h"
#include "foundation/interface_services.h"
#include "foundation/numbers.h"
#include "shell/special_print.h"
#include "ui/ok_cancel_row.h"
#include "ui/valid_edit.h"

using qvui::Q;
using qvui::S;

namespace {

// The chosen text itself is saved as the face and later looked up by exact match, so renaming an
// entry would leave fields saved under the old name without a selection.
const char* const kFaces[] = {"宋体", "黑体", "楷体_GB2312", "仿宋_GB2312"};

CValidEdit* Edit(QWidget* parent, const std::string& mask, int digits) {
  auto* edit = new CValidEdit(parent);
  edit->SetMask(mask, digits, 0);
  return edit;
}

}  // namespace

// fieldId_ keeps the number the field was opened under, since the person may type another one into
// id_. For a new field it is 0, whatever the caller passed.
CPrintFieldDlg::CPrintFieldDlg(CQvDatabase& db, int formCode, int fieldId, bool isNew, QWidget* parent)
    : CQvDlg(kDialogId, parent), db_(db), formCode_(formCode), fieldId_(isNew ? 0 : fieldId), isNew_(isNew) {
  setFont(qvui::DialogFont(QStringLiteral("宋体"), 10));
  id_ = Edit(this, "NUMBER 1", 4);
  caption_ = new CValidEdit(this);
  caption_->SetMask("MDBSTRING", 50, -1);
  x_ = Edit(this, "NUMBER 1", 5);
  y_ = Edit(this, "NUMBER 1", 5);
  height_ = Edit(this, "NUMBER 1", 4);
  weight_ = Edit(this, "NUMBER 100 900", 3);
  wrap_ = Edit(this, "NUMBER 0", 3);
  face_ = new QComboBox(this);
  for (const char* face : kFaces) face_->addItem(QString::fromUtf8(face));
  italic_ = new QCheckBox(QStringLiteral("斜体"), this);
  underline_ = new QCheckBox(QStringLiteral("下划线"), this);

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("序  号："), this), 0, 0);
  grid->addWidget(id_, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("字域名："), this), 0, 2);
  grid->addWidget(caption_, 0, 3, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("打印位置坐标：水平"), this), 1, 0, 1, 2);
  grid->addWidget(x_, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("垂直"), this), 1, 3);
  grid->addWidget(y_, 1, 4);
  grid->addWidget(new QLabel(QStringLiteral("字  高："), this), 2, 0);
  grid->addWidget(height_, 2, 1);
  grid->addWidget(new QLabel(QStringLiteral("字粗："), this), 2, 2);
  grid->addWidget(weight_, 2, 3);
  grid->addWidget(new QLabel(QStringLiteral("字样名："), this), 3, 0);
  grid->addWidget(face_, 3, 1, 1, 2);
  grid->addWidget(italic_, 3, 3);
  grid->addWidget(underline_, 3, 4);
  grid->addWidget(new QLabel(QStringLiteral("打印宽度(字符数)："), this), 4, 0, 1, 2);
  grid->addWidget(wrap_, 4, 2);

  const qvui::OkCancelRow buttons = qvui::MakeOkCancelRow(this);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons.layout);
}

void CPrintFieldDlg::OnInitDialog() {
  CQvDlg::OnInitDialog();
  if (isNew_) {
    setWindowTitle(QStringLiteral("增加打印字域"));
    // Only the number is preset; the other controls show the values a fresh CPrintField starts
    // with.
    field_.id = qvspecial::NextUserFieldId(db_, formCode_);
  } else {
    setWindowTitle(QStringLiteral("修改打印字域属性"));
    if (field_.Load(formCode_, fieldId_, &db_) != 1) {
      ShowMessage("该字域不存在！", MessageIcon::Warning);
      // The rejection is queued so that it runs from the event loop, after this initialisation has
      // returned, and not in the middle of it.
      QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
      return;
    }
  }
  // findText gives -1 for a face that is not in the list, and the combo box then shows no choice.
  const int face = face_->findText(Q(field_.face), Qt::MatchExactly);
  face_->setCurrentIndex(face);
  id_->setText(QString::number(field_.id));
  x_->setText(QString::number(field_.x));
  y_->setText(QString::number(field_.y));
  height_->setText(QString::number(field_.height));
  weight_->setText(QString::number(field_.weight));
  caption_->setText(Q(field_.caption));
  wrap_->setText(QString::number(field_.wrapWidth));
  italic_->setChecked(field_.italic != 0);
  underline_->setChecked(field_.underline != 0);
  // The focus goes to the horizontal position because it is the first edit that can still be
  // changed.
  if (field_.id < CPrintField::kFirstCaptionId) {
    // A module's field keeps its number and caption.
    id_->setReadOnly(true);
    caption_->setReadOnly(true);
    x_->setFocus();
  }
}

bool CPrintFieldDlg::SaveData() {
  CPrintField field;
  field.id = TextToInt(S(id_->text()), 0);
  field.x = TextToInt(S(x_->text()), 0);
  field.y = TextToInt(S(y_->text()), 0);
  field.height = TextToInt(S(height_->text()), 0);
  field.weight = TextToInt(S(weight_->text()), 0);
  field.caption = S(caption_->text());
  field.wrapWidth = TextToInt(S(wrap_->text()), 0);
  // With no face chosen the index is -1, and the field keeps its initial face instead of an empty
  // name.
  if (face_->currentIndex() >= 0) field.face = S(face_->currentText());
  field.italic = italic_->isChecked() ? 1 : 0;
  field.underline = underline_->isChecked() ? 1 : 0;
  try {
    // A true result means the field was not accepted, the reverse of this method's own result. The
    // person is sent back to the number, and the dialog stays open.
    if (qvspecial::SaveField(db_, formCode_, isNew_, fieldId_, field)) {
      id_->setFocus();
      id_->selectAll();
      return false;
    }
  } catch (const CQvDbException& e) {
    // A database failure is shown and the dialog stays open with the entries in place, ready for
    // another try.
    qvdb::ShowFailure("", e);
    return false;
  }
  field_ = field;
  return true;
}
