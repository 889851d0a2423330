/*
 * Sets one height for a range of rows and one width for a range of columns, or leaves either
 * section as it is. The state of the fields is passed around as a qvbb::SizeForm, which ReadForm
 * builds from the widgets and ShowForm uses to set them. Toggling a keep box reads the form, has
 * the qvbb functions switch that section on or off and shows the result. SaveData has the form
 * checked and keeps the request only when it is accepted.
 */
#include "report/gui/row_col_size_dlg.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QSpinBox>
#include <QVBoxLayout>

#include "foundation/interface_services.h"
#include "foundation/numbers.h"
#include "report/gui/column_letter_spin.h"
#include "ui/ok_cancel_row.h"

namespace {

QDoubleSpinBox* SizeSpin(QWidget* parent, const char* name) {
  auto* spin = new QDoubleSpinBox(parent);
  spin->setObjectName(name);
  // Millimetres are typed and shown with a decimal point, whatever the user's locale.
  spin->setLocale(QLocale::c());
  spin->setDecimals(1);
  spin->setSingleStep(0.1);
  // Wider than what is accepted: OK says why a size is refused.
  spin->setRange(0.0, 9999.9);
  return spin;
}

}  // namespace

// The size lists serve for the counts and for the totals shown under each section; later checks
// work with the counts alone.
CRowColSizeDlg::CRowColSizeDlg(const std::vector<std::int32_t>& heights, const std::vector<std::int32_t>& widths,
                               const qvbb::SizeQuery& query, QWidget* parent)
    : CQvDlg(kDialogId, parent),
      rows_(static_cast<int>(heights.size())),
      columns_(static_cast<int>(widths.size())),
      query_(query) {
  setWindowTitle(QStringLiteral("行高列宽设置"));
  firstRow_ = new QSpinBox(this);
  firstRow_->setObjectName("1004");
  lastRow_ = new QSpinBox(this);
  lastRow_->setObjectName("1007");
  // A report without rows still gets the range 1 to 1, so the maximum does not fall below the
  // minimum.
  for (QSpinBox* s : {firstRow_, lastRow_}) s->setRange(1, std::max(rows_, 1));
  height_ = SizeSpin(this, "1009");
  keepHeights_ = new QCheckBox(QStringLiteral("行高保持原状"), this);
  keepHeights_->setObjectName("1015");
  firstColumn_ = new CColumnLetterSpin(this);
  firstColumn_->setObjectName("1024");
  lastColumn_ = new CColumnLetterSpin(this);
  lastColumn_->setObjectName("1027");
  // Columns are held from 0: 5 columns give 0 to 4, and none still gives a valid 0 to 0.
  for (QSpinBox* s : {static_cast<QSpinBox*>(firstColumn_), static_cast<QSpinBox*>(lastColumn_)})
    s->setRange(0, std::max(columns_ - 1, 0));
  width_ = SizeSpin(this, "1032");
  keepWidths_ = new QCheckBox(QStringLiteral("栏宽保持原状"), this);
  keepWidths_->setObjectName("1016");
  rowTotal_ = new QLabel(QString::fromStdString(std::to_string(rows_) + " 行　" + qvbb::CentimetreTotal(heights)), this);
  columnTotal_ =
      new QLabel(QString::fromStdString(std::to_string(columns_) + " 栏　" + qvbb::CentimetreTotal(widths)), this);

  auto* rowsBox = new QGroupBox(QStringLiteral("行高"), this);
  auto* rowsGrid = new QGridLayout(rowsBox);
  rowsGrid->addWidget(new QLabel(QStringLiteral("开始行"), rowsBox), 0, 0);
  rowsGrid->addWidget(firstRow_, 0, 1);
  rowsGrid->addWidget(new QLabel(QStringLiteral("终止行"), rowsBox), 0, 2);
  rowsGrid->addWidget(lastRow_, 0, 3);
  rowsGrid->addWidget(new QLabel(QStringLiteral("行高(毫米)"), rowsBox), 1, 0);
  rowsGrid->addWidget(height_, 1, 1);
  rowsGrid->addWidget(keepHeights_, 1, 2, 1, 2);
  rowsGrid->addWidget(rowTotal_, 2, 0, 1, 4);
  auto* columnsBox = new QGroupBox(QStringLiteral("栏宽"), this);
  auto* columnsGrid = new QGridLayout(columnsBox);
  columnsGrid->addWidget(new QLabel(QStringLiteral("开始栏"), columnsBox), 0, 0);
  columnsGrid->addWidget(firstColumn_, 0, 1);
  columnsGrid->addWidget(new QLabel(QStringLiteral("终止栏"), columnsBox), 0, 2);
  columnsGrid->addWidget(lastColumn_, 0, 3);
  columnsGrid->addWidget(new QLabel(QStringLiteral("栏宽(毫米)"), columnsBox), 1, 0);
  columnsGrid->addWidget(width_, 1, 1);
  columnsGrid->addWidget(keepWidths_, 1, 2, 1, 2);
  columnsGrid->addWidget(columnTotal_, 2, 0, 1, 4);
  const qvui::OkCancelRow buttons = qvui::MakeOkCancelRow(this, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(rowsBox);
  layout->addWidget(columnsBox);
  layout->addLayout(buttons.layout);

  ShowForm(qvbb::OpenSizeForm(query_));
  // The signal arrives after the box has changed, so ReadForm already reports the new state of the
  // section. The box says "keep", hence the negation: ticked means that the rows are not active.
  connect(keepHeights_, &QCheckBox::toggled, this, [this](bool keep) {
    qvbb::SizeForm form = ReadForm();
    qvbb::SetRowsActive(form, query_, !keep);
    ShowForm(form);
  });
  connect(keepWidths_, &QCheckBox::toggled, this, [this](bool keep) {
    qvbb::SizeForm form = ReadForm();
    qvbb::SetColumnsActive(form, query_, !keep);
    ShowForm(form);
  });
}

void CRowColSizeDlg::ShowForm(const qvbb::SizeForm& form) {
  // The setChecked calls below would emit toggled and run the handlers, which call ShowForm again.
  // The blockers hold the signals back until this function returns.
  const QSignalBlocker a(keepHeights_);
  const QSignalBlocker b(keepWidths_);
  keepHeights_->setChecked(!form.rowsActive);
  keepWidths_->setChecked(!form.columnsActive);
  for (QWidget* w : {static_cast<QWidget*>(firstRow_), static_cast<QWidget*>(lastRow_), static_cast<QWidget*>(height_)})
    w->setEnabled(form.rowsActive);
  for (QWidget* w :
       {static_cast<QWidget*>(firstColumn_), static_cast<QWidget*>(lastColumn_), static_cast<QWidget*>(width_)})
    w->setEnabled(form.columnsActive);
  // An emptied section shows blank range fields.
  firstRow_->setSpecialValueText(form.rowsActive ? QString() : QStringLiteral(" "));
  lastRow_->setSpecialValueText(form.rowsActive ? QString() : QStringLiteral(" "));
  // std::stoi throws on an empty text, and ReadForm leaves the row texts of an inactive section
  // empty, so they are parsed only while the section is active.
  firstRow_->setValue(form.rowsActive ? std::stoi(form.firstRow) : firstRow_->minimum());
  lastRow_->setValue(form.rowsActive ? std::stoi(form.lastRow) : lastRow_->minimum());
  height_->setValue(StrToDoubleC(form.height.c_str()));
  firstColumn_->setValue(form.columnsActive ? query_.range.left : 0);
  lastColumn_->setValue(form.columnsActive ? query_.range.right : 0);
  width_->setValue(StrToDoubleC(form.width.c_str()));
}

// Range texts are filled only for an active section, while height and width are read either way.
// Rows are written as numbers; columns are passed as the text their fields show.
qvbb::SizeForm CRowColSizeDlg::ReadForm() const {
  qvbb::SizeForm form;
  form.rowsActive = !keepHeights_->isChecked();
  form.columnsActive = !keepWidths_->isChecked();
  if (form.rowsActive) {
    form.firstRow = std::to_string(firstRow_->value());
    form.lastRow = std::to_string(lastRow_->value());
  }
  // QString::number writes a decimal point in any locale, and the fixed format keeps one decimal,
  // so 7 becomes "7.0".
  form.height = QString::number(height_->value(), 'f', 1).toStdString();
  if (form.columnsActive) {
    form.firstColumn = firstColumn_->text().toStdString();
    form.lastColumn = lastColumn_->text().toStdString();
  }
  form.width = QString::number(width_->value(), 'f', 1).toStdString();
  return form;
}

bool CRowColSizeDlg::SaveData() {
  // The form carries texts, so the counts go along for the check to hold the ranges against the
  // report's size.
  const qvbb::SizeCheck check = qvbb::CheckSizeForm(ReadForm(), rows_, columns_);
  if (check.ok) {
    // request_ is set only here, so a refused try leaves its earlier value alone.
    request_ = check.request;
    return true;
  }
  ShowMessage(check.message, MessageIcon::None);
  // The focus goes to the field the check names, so the person can correct it at once; with None
  // it is not moved.
  switch (check.control) {
    case qvbb::SizeControl::StartRow: firstRow_->setFocus(); break;
    case qvbb::SizeControl::StartColumn: firstColumn_->setFocus(); break;
    case qvbb::SizeControl::Height: height_->setFocus(); break;
    case qvbb::SizeControl::Width: width_->setFocus(); break;
    case qvbb::SizeControl::None: break;
  }
  return false;
}
