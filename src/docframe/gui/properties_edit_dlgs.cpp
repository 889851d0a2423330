/*
 * Builds the three property dialogs of a form definition: one for a column, one for a heading
 * block and one for a head or foot note. Each receives an edit record, fills its controls from it
 * and keeps the record in edit_. SaveData copies that record, overwrites the fields that have
 * controls and hands the copy to the matching props::Apply function, which either changes the
 * definition or returns a refusal. A refusal shows its message, puts the focus on the control its
 * number stands for and makes SaveData return false.
 */
#include "docframe/gui/properties_edit_dlgs.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "foundation/interface_services.h"
#include "ui/ok_cancel_row.h"
#include "ui/valid_edit.h"

namespace props = docframe::props;

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

QSpinBox* Spin(QWidget* parent, int low, int high, int value, const char* name) {
  auto* spin = new QSpinBox(parent);
  // The range is set before the value, because a spin box clamps its value to the range in force.
  // A stored number outside the range is therefore shown, and later saved, as the nearest limit:
  // 120 in a 0 to 99 box becomes 99.
  spin->setRange(low, high);
  spin->setValue(value);
  spin->setObjectName(QString::fromUtf8(name));
  return spin;
}

// The two buttons of a choice in a box of their own.
QGroupBox* Choice(QWidget* parent, const char* title, QRadioButton*& first, const char* firstText,
                  QRadioButton*& second, const char* secondText, QRadioButton** third = nullptr,
                  const char* thirdText = nullptr) {
  auto* box = new QGroupBox(QString::fromUtf8(title), parent);
  auto* layout = new QHBoxLayout(box);
  auto* group = new QButtonGroup(box);
  // The new buttons are written to the caller's pointers, so this function must run before
  // anything checks or connects them. The box owns the buttons and the group.
  first = new QRadioButton(QString::fromUtf8(firstText), box);
  second = new QRadioButton(QString::fromUtf8(secondText), box);
  group->addButton(first);
  group->addButton(second);
  layout->addWidget(first);
  layout->addWidget(second);
  if (third != nullptr) {
    *third = new QRadioButton(QString::fromUtf8(thirdText), box);
    group->addButton(*third);
    layout->addWidget(*third);
  }
  return box;
}

// Shows a refusal and focuses its control.
bool Refuse(const props::EditRefusal& refusal, QWidget* control) {
  // The result is false in each case, so that SaveData can return this call directly.
  ShowMessage(refusal.message);
  if (control != nullptr) control->setFocus();
  return false;
}

}  // namespace

// ---- column -------------------------------------------------------------------------------------

CColumnEditDlg::CColumnEditDlg(CFormDefinition& definition, props::ColumnEdit edit, QWidget* parent)
    : CPosDlg(854, parent), definition_(definition), edit_(std::move(edit)) {
  setWindowTitle(QStringLiteral("栏属性修改"));
  SetPlacementCode(10);
  auto* form = new QFormLayout;
  name_ = new CValidEdit(this);
  name_->SetMask("MDBSTRING", 50);
  name_->setText(Q(edit_.name));
  formula_ = new CValidEdit(this);
  formula_->SetMask("MDBSTRING", 180);
  formula_->setText(Q(edit_.formula));
  kind_ = new QComboBox(this);
  for (const std::string& item : edit_.kindItems) kind_->addItem(Q(item));
  kind_->setCurrentIndex(edit_.kindChoice);
  scale_ = new QComboBox(this);
  for (const std::string& item : props::ScaleNames()) scale_->addItem(Q(item));
  scale_->setCurrentIndex(edit_.scaleChoice);
  totals_ = new QComboBox(this);
  totals_->addItems({QStringLiteral("不需要"), QStringLiteral("垂直求和产生"), QStringLiteral("水平运算产生")});
  totals_->setCurrentIndex(edit_.totalsChoice);
  // A maxPosition of 0 would put the upper limit below the lower one; the limit is therefore at
  // least 1.
  position_ = Spin(this, 1, std::max(edit_.maxPosition, 1), edit_.position, "position");
  display_ = Spin(this, 0, 99, edit_.displayWidth, "displayWidth");
  editWidth_ = Spin(this, 0, 99, edit_.editWidth, "editWidth");
  less_ = Spin(this, 0, 9, edit_.less, "less");
  more_ = Spin(this, 0, 9, edit_.more, "more");
  form->addRow(QStringLiteral("栏名称："), name_);
  form->addRow(QStringLiteral("栏公式："), formula_);
  form->addRow(QStringLiteral("栏类型："), kind_);
  form->addRow(QStringLiteral("栏顺序号："), position_);
  form->addRow(QStringLiteral("显示宽度："), display_);
  form->addRow(QStringLiteral("编辑宽度："), editWidth_);
  form->addRow(QStringLiteral("至少小数位："), less_);
  form->addRow(QStringLiteral("至多小数位："), more_);
  form->addRow(QStringLiteral("放缩因子："), scale_);
  form->addRow(QStringLiteral("合计栏："), totals_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(Choice(this, "值类型", number_, "数值", text_, "文字"));
  layout->addWidget(Choice(this, "对齐方式", left_, "居左", mid_, "居中", &right_, "居右"));
  (edit_.number ? number_ : text_)->setChecked(true);
  (edit_.alignment == "RIGHT" ? right_ : edit_.alignment == "MID" ? mid_ : left_)->setChecked(true);
  // These controls keep their values while disabled, so SaveData sends them back as they came.
  // UpdateTextState does not touch them and cannot enable them again.
  if (edit_.kindFixed) {
    formula_->setEnabled(false);
    kind_->setEnabled(false);
    number_->setEnabled(false);
    text_->setEnabled(false);
  }
  // Connected after the initial setChecked calls: otherwise opening the dialog on a number column
  // would reset its stored totals choice to the first entry.
  connect(number_, &QRadioButton::toggled, this, [this](bool on) {
    if (on) totals_->setCurrentIndex(0);  // choosing 数值 starts without totals
    UpdateTextState();
  });
  // Raises the upper number of decimals to the lower one: with 4 entered as the minimum and 2 as
  // the maximum, the maximum becomes 4. This waits until editing is finished, so half-typed
  // numbers do not move the other box.
  connect(less_, &QSpinBox::editingFinished, this, [this] {
    if (more_->value() < less_->value()) more_->setValue(less_->value());
  });
  // The toggled signal was not yet connected when the type was first checked, so the enabled
  // states are set once by hand.
  UpdateTextState();
  layout->addLayout(qvui::MakeOkCancelRow(this, 1).layout);
}

// Decimals, scale and totals can be changed only for a number column. For text they are disabled
// but keep their values, which SaveData still reads.
void CColumnEditDlg::UpdateTextState() {
  const bool number = number_->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{less_, more_, scale_, totals_}) w->setEnabled(number);
}

// Translates the control number of a refusal into the widget to focus; a number not listed falls
// back to the formula field.
QWidget* CColumnEditDlg::Control(int id) const {
  switch (id) {
    case 1014: return name_;
    case 1010: return position_;
    case 1020: return display_;
    case 1022: return editWidth_;
    case 1024: return less_;
    case 1026: return more_;
    case 1019: return kind_;
    case 1028: return scale_;
    default: return formula_;
  }
}

bool CColumnEditDlg::SaveData() {
  // Working on a copy carries along the fields that have no control and leaves edit_ as it was if
  // the change is refused.
  props::ColumnEdit edit = edit_;
  edit.name = name_->text().toStdString();
  edit.formula = formula_->text().toStdString();
  edit.number = number_->isChecked();
  // Left is the fallback when neither of the other two buttons is checked.
  edit.alignment = right_->isChecked() ? "RIGHT" : mid_->isChecked() ? "MID" : "LEFT";
  edit.kindChoice = kind_->currentIndex();
  edit.scaleChoice = scale_->currentIndex();
  edit.totalsChoice = totals_->currentIndex();
  edit.position = position_->value();
  edit.displayWidth = display_->value();
  edit.editWidth = editWidth_->value();
  edit.less = less_->value();
  edit.more = more_->value();
  if (auto refusal = props::ApplyColumnEdit(definition_, edit)) return Refuse(*refusal, Control(refusal->control));
  // Reached only after the definition has accepted the values, so edit_ then matches what was
  // applied.
  edit_ = edit;
  return true;
}

// ---- block ---------------------------------------------------------------------------------------

CTopWordEditDlg::CTopWordEditDlg(CFormDefinition& definition, props::TopWordEdit edit, QWidget* parent)
    : CPosDlg(856, parent), definition_(definition), edit_(std::move(edit)) {
  setWindowTitle(QStringLiteral("修改栏名、栏头单元块坐标"));
  name_ = new CValidEdit(this);
  name_->SetMask("STRING NOT |[]'\"", 50);
  name_->setText(Q(edit_.name));
  // At least one column and one row are assumed, which keeps the spin ranges valid for an empty
  // table.
  const int cols = std::max(edit_.displayed, 1);
  const int rows = std::max(edit_.headRows, 1);
  // The ranges reach one past the table on both sides, 0 to 6 for five columns, so a coordinate
  // just outside gets as far as ApplyTopWordEdit, which judges it.
  col1_ = Spin(this, 0, cols + 1, edit_.col1, "col1");
  row1_ = Spin(this, 0, rows + 1, edit_.row1, "row1");
  col2_ = Spin(this, 0, cols + 1, edit_.col2, "col2");
  row2_ = Spin(this, 0, rows + 1, edit_.row2, "row2");
  // With a single head row there is no row to choose; the disabled boxes still supply their values
  // to SaveData.
  row1_->setEnabled(edit_.headRows != 1);
  row2_->setEnabled(edit_.headRows != 1);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("栏名："), name_);
  form->addRow(QStringLiteral("左上角栏："), col1_);
  form->addRow(QStringLiteral("左上角行："), row1_);
  form->addRow(QStringLiteral("右下角栏："), col2_);
  form->addRow(QStringLiteral("右下角行："), row2_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(qvui::MakeOkCancelRow(this, 1).layout);
}

bool CTopWordEditDlg::SaveData() {
  props::TopWordEdit edit = edit_;
  edit.name = name_->text().toStdString();
  edit.col1 = col1_->value();
  edit.row1 = row1_->value();
  edit.col2 = col2_->value();
  edit.row2 = row2_->value();
  if (auto refusal = props::ApplyTopWordEdit(definition_, edit)) {
    // The left column box takes the focus for a control number not listed below.
    QWidget* control = col1_;
    if (refusal->control == 1031) control = row1_;
    if (refusal->control == 1033) control = col2_;
    if (refusal->control == 1035) control = row2_;
    if (refusal->control == 1028) control = name_;
    return Refuse(*refusal, control);
  }
  return true;
}

// ---- note field ----------------------------------------------------------------------------------

CHeadNoteEditDlg::CHeadNoteEditDlg(CFormDefinition& definition, props::NoteEdit edit, QWidget* parent)
    : CPosDlg(858, parent), definition_(definition), edit_(std::move(edit)) {
  setWindowTitle(QStringLiteral("表头表尾属性修改"));
  name_ = new CValidEdit(this);
  name_->SetMask("STRING NOT |[]'", 50);
  name_->setText(Q(edit_.name));
  words_ = new CValidEdit(this);
  words_->SetMask("STRING NOT |[]'", 50);
  words_->setText(Q(edit_.words));
  // Both texts are locked together, while row, position and the two choices stay open; the length
  // has a flag of its own.
  name_->setEnabled(edit_.textsEditable);
  words_->setEnabled(edit_.textsEditable);
  row_ = Spin(this, 0, 16, edit_.row, "row");
  // The label gives the position in percent, yet the box goes up to 101, so a value above 100 can
  // be entered and is passed on to ApplyNoteEdit.
  position_ = Spin(this, 0, 101, edit_.position, "position");
  length_ = Spin(this, 0, 99, edit_.length, "length");
  length_->setEnabled(edit_.lengthEditable);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("字域提示："), name_);
  form->addRow(QStringLiteral("显示内容："), words_);
  form->addRow(QStringLiteral("行次："), row_);
  form->addRow(QStringLiteral("栏位置(％)："), position_);
  form->addRow(QStringLiteral("编辑框长度："), length_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(Choice(this, "位置", head_, "表头", tail_, "表尾"));
  layout->addWidget(Choice(this, "套打", overlay_, "套打", noOverlay_, "不套打"));
  (edit_.tail ? tail_ : head_)->setChecked(true);
  (edit_.overlay ? overlay_ : noOverlay_)->setChecked(true);
  layout->addLayout(qvui::MakeOkCancelRow(this, 1).layout);
}

bool CHeadNoteEditDlg::SaveData() {
  props::NoteEdit edit = edit_;
  edit.name = name_->text().toStdString();
  edit.words = words_->text().toStdString();
  // One button of each pair is enough to read, since the constructor checks one of them and the
  // group keeps them exclusive.
  edit.tail = tail_->isChecked();
  edit.overlay = overlay_->isChecked();
  edit.row = row_->value();
  edit.position = position_->value();
  edit.length = length_->value();
  if (auto refusal = props::ApplyNoteEdit(definition_, edit)) {
    // The name field is the fallback; two different control numbers lead to the position box.
    QWidget* control = name_;
    if (refusal->control == 1039) control = row_;
    if (refusal->control == 1041 || refusal->control == 1042) control = position_;
    if (refusal->control == 1045) control = length_;
    if (refusal->control == 1048) control = words_;
    return Refuse(*refusal, control);
  }
  return true;
}
