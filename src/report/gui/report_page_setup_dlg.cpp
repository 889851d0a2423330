/*
 * Edits the paper, margins, fixed rows and columns, print order, scale and page breaks of a
 * report, which stays untouched until Store. Load fills the controls, SaveData checks the entered
 * values, and Store writes them into the report and tells whether anything changed. The report
 * holds lengths as whole tenths of a millimetre; the boxes show millimetres or centimetres, and
 * Unit converts between the two. Load must come before SaveData and the totals, since both use the
 * table sizes it copies.
 */
#include "report/gui/report_page_setup_dlg.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <algorithm>
#include <cmath>

#include "foundation/code_text.h"
#include "foundation/interface_services.h"
#include "report/bb_data.h"

namespace {

// The range admits negative lengths; whether a value is acceptable is decided by CheckPageSetup.
// The object name ties the box to its control number, by which Control and Field find it.
QDoubleSpinBox* Length(QWidget* parent, int id) {
  auto* box = new QDoubleSpinBox(parent);
  // Lengths are typed and shown with a decimal point, whatever the user's locale.
  box->setLocale(QLocale::c());
  box->setDecimals(2);
  box->setRange(-9999, 9999);
  box->setSingleStep(0.1);
  box->setObjectName(QStringLiteral("field%1").arg(id));
  return box;
}

QSpinBox* Count(QWidget* parent, int id) {
  auto* box = new QSpinBox(parent);
  box->setRange(-999, 65535);
  box->setObjectName(QStringLiteral("field%1").arg(id));
  return box;
}

}  // namespace

CReportPageSetupDlg::CReportPageSetupDlg(QWidget* parent) : CQvDlg(kDialogId, parent) {
  setWindowTitle(QStringLiteral("Quvane软件--页面设置"));
  auto* grid = new QGridLayout(this);

  auto* paper = new QGroupBox(QStringLiteral("纸张"), this);
  auto* pl = new QGridLayout(paper);
  paperWidth_ = Length(paper, 1005);
  paperHeight_ = Length(paper, 1007);
  millimetres_ = new QRadioButton(QStringLiteral("毫米"), paper);
  centimetresRadio_ = new QRadioButton(QStringLiteral("厘米"), paper);
  pl->addWidget(new QLabel(QStringLiteral("宽"), paper), 0, 0);
  pl->addWidget(paperWidth_, 0, 1);
  pl->addWidget(new QLabel(QStringLiteral("长"), paper), 1, 0);
  pl->addWidget(paperHeight_, 1, 1);
  pl->addWidget(millimetres_, 0, 2);
  pl->addWidget(centimetresRadio_, 1, 2);
  portrait_ = new QRadioButton(QStringLiteral("纵向(正常)"), paper);
  landscape_ = new QRadioButton(QStringLiteral("横向"), paper);
  pl->addWidget(portrait_, 2, 1);
  pl->addWidget(landscape_, 2, 2);
  // Each pair in its own group before anything is checked: radio buttons of one parent
  // outside a group would clear one another.
  auto* orientation = new QButtonGroup(this);
  orientation->addButton(portrait_);
  orientation->addButton(landscape_);
  auto* units = new QButtonGroup(this);
  units->addButton(millimetres_);
  units->addButton(centimetresRadio_);
  millimetres_->setChecked(true);
  portrait_->setChecked(true);
  grid->addWidget(paper, 0, 0);

  auto* margins = new QGroupBox(QStringLiteral("页边距"), this);
  auto* ml = new QGridLayout(margins);
  top_ = Length(margins, 1008);
  bottom_ = Length(margins, 1009);
  left_ = Length(margins, 1010);
  right_ = Length(margins, 1011);
  ml->addWidget(new QLabel(QStringLiteral("上"), margins), 0, 0);
  ml->addWidget(top_, 0, 1);
  ml->addWidget(new QLabel(QStringLiteral("下"), margins), 0, 2);
  ml->addWidget(bottom_, 0, 3);
  ml->addWidget(new QLabel(QStringLiteral("左"), margins), 1, 0);
  ml->addWidget(left_, 1, 1);
  ml->addWidget(new QLabel(QStringLiteral("右"), margins), 1, 2);
  ml->addWidget(right_, 1, 3);
  grid->addWidget(margins, 0, 1);

  auto* fixed = new QGroupBox(QStringLiteral("固定参照行、栏"), this);
  auto* fl = new QGridLayout(fixed);
  fixedTop_ = Count(fixed, 1017);
  fixedBottom_ = Count(fixed, 1018);
  fixedLeft_ = Count(fixed, 1019);
  fixedRight_ = Count(fixed, 1020);
  fl->addWidget(new QLabel(QStringLiteral("上边固定"), fixed), 0, 0);
  fl->addWidget(fixedTop_, 0, 1);
  fl->addWidget(new QLabel(QStringLiteral("下边固定"), fixed), 0, 2);
  fl->addWidget(fixedBottom_, 0, 3);
  fl->addWidget(new QLabel(QStringLiteral("左边固定"), fixed), 1, 0);
  fl->addWidget(fixedLeft_, 1, 1);
  fl->addWidget(new QLabel(QStringLiteral("右边固定"), fixed), 1, 2);
  fl->addWidget(fixedRight_, 1, 3);
  grid->addWidget(fixed, 1, 0);

  auto* order = new QGroupBox(QStringLiteral("打印顺序"), this);
  auto* ol = new QVBoxLayout(order);
  rowsFirst_ = new QRadioButton(QStringLiteral("先行后栏"), order);
  columnsFirst_ = new QRadioButton(QStringLiteral("先栏后行"), order);
  rowsFirst_->setChecked(true);
  ol->addWidget(rowsFirst_);
  ol->addWidget(columnsFirst_);
  scale_ = new QComboBox(order);
  scale_->setObjectName(QStringLiteral("field1190"));
  // The item for scale s stands at (s - 10) / 5, which Load relies on: 100 is item 18 and 400 is
  // the last, item 78. The number itself is kept as item data for Store and UpdateTotals.
  for (int s = 10; s <= 400; s += 5) scale_->addItem(QString::asprintf("%3d", s) + QStringLiteral("％"), s);
  ol->addWidget(new QLabel(QStringLiteral("打印缩放比例(&Z)"), order));
  ol->addWidget(scale_);
  grid->addWidget(order, 1, 1);

  auto* breaks = new QGroupBox(QStringLiteral("分页线"), this);
  auto* bl = new QGridLayout(breaks);
  rowBreaks_ = new QListWidget(breaks);
  columnBreaks_ = new QListWidget(breaks);
  rowBreaks_->setObjectName(QStringLiteral("field1032"));
  columnBreaks_->setObjectName(QStringLiteral("field1033"));
  rowBreaks_->setSelectionMode(QAbstractItemView::MultiSelection);
  columnBreaks_->setSelectionMode(QAbstractItemView::MultiSelection);
  bl->addWidget(new QLabel(QStringLiteral("行分页(&V)"), breaks), 0, 0);
  bl->addWidget(new QLabel(QStringLiteral("栏分页(&H)"), breaks), 0, 1);
  bl->addWidget(rowBreaks_, 1, 0);
  bl->addWidget(columnBreaks_, 1, 1);
  grid->addWidget(breaks, 2, 0, 1, 2);

  widthTotal_ = new QLabel(this);
  heightTotal_ = new QLabel(this);
  grid->addWidget(widthTotal_, 3, 0);
  grid->addWidget(heightTotal_, 3, 1);

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(QStringLiteral("&S.确认"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &CReportPageSetupDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  SetOkButton(ok);
  grid->addWidget(buttons, 4, 0, 1, 2);

  // Watching one button is enough: the group is exclusive, so choosing millimetres switches this
  // one off and calls SetUnit with false.
  connect(centimetresRadio_, &QRadioButton::toggled, this, [this](bool on) { SetUnit(on); });
  // editingFinished does not fire for setValue, so filling the boxes from code leaves the totals
  // alone; Load therefore calls UpdateTotals itself.
  for (QDoubleSpinBox* box : {paperWidth_, paperHeight_, top_, bottom_, left_, right_})
    connect(box, &QDoubleSpinBox::editingFinished, this, [this] { UpdateTotals(); });
  connect(scale_, &QComboBox::currentIndexChanged, this, [this] { UpdateTotals(); });
}

double CReportPageSetupDlg::Unit() const { return centimetres_ ? 100.0 : 10.0; }

void CReportPageSetupDlg::SetUnit(bool centimetres) {
  if (centimetres == centimetres_) return;
  const double factor = centimetres ? 0.1 : 10.0;
  centimetres_ = centimetres;
  // 210 mm becomes 21.00 cm. The boxes keep two decimals, so 12.34 mm becomes 1.23 cm and returns
  // as 12.30, while whole tenths of a millimetre survive the change.
  for (QDoubleSpinBox* box : {paperWidth_, paperHeight_, top_, bottom_, left_, right_})
    box->setValue(box->value() * factor);
}

void CReportPageSetupDlg::Load(const CQvbbData& report) {
  rows_ = report.nRowNum;
  columns_ = report.nColNum;
  widths_ = report.aColWidth;
  heights_ = report.aRowHeight;
  // The report holds turned paper as it lies; the dialog always shows it upright.
  const bool turned = report.PaperTurned();
  landscape_->setChecked(turned);
  portrait_->setChecked(!turned);
  paperWidth_->setValue((turned ? report.sizePaper.cy : report.sizePaper.cx) / Unit());
  paperHeight_->setValue((turned ? report.sizePaper.cx : report.sizePaper.cy) / Unit());
  top_->setValue(report.rectBound.top / Unit());
  bottom_->setValue(report.rectBound.bottom / Unit());
  left_->setValue(report.rectBound.left / Unit());
  right_->setValue(report.rectBound.right / Unit());
  fixedTop_->setValue(report.rectStatic.top);
  fixedBottom_->setValue(report.rectStatic.bottom);
  fixedLeft_->setValue(report.rectStatic.left);
  fixedRight_->setValue(report.rectStatic.right);
  (report.bIsRowFirst % 2 != 0 ? columnsFirst_ : rowsFirst_)->setChecked(true);
  // Integer division takes a scale between two items down to the lower one: 103 gives item 18,
  // which is 100. The clamp puts scales below 10 on the first item and those above 400 on the
  // last.
  scale_->setCurrentIndex(std::clamp((report.nLpFact - 10) / 5, 0, scale_->count() - 1));
  rowBreaks_->clear();
  columnBreaks_->clear();
  for (int r = 0; r < rows_; ++r) rowBreaks_->addItem(QString::number(r + 1));
  for (int c = 0; c < columns_; ++c) columnBreaks_->addItem(QString::fromStdString(ColumnIndexToLetters(c)));
  // item() gives null for a position outside the list, so breaks beyond the table are skipped. The
  // lists must be filled before this.
  for (int b : report.aRowBreak)
    if (b >= 0 && b < rows_) rowBreaks_->item(b)->setSelected(true);
  for (int b : report.aColBreak)
    if (b >= 0 && b < columns_) columnBreaks_->item(b)->setSelected(true);
  UpdateTotals();
}

qvbb::PageSetupValues CReportPageSetupDlg::Values() const {
  // Rounding is needed because binary fractions can fall short: 0.29 times 100 is slightly under
  // 29, and a plain cast would give 28.
  const auto tenths = [this](const QDoubleSpinBox* box) { return static_cast<int>(std::lround(box->value() * Unit())); };
  qvbb::PageSetupValues v;
  v.paperWidth = tenths(paperWidth_);
  v.paperHeight = tenths(paperHeight_);
  v.top = tenths(top_);
  v.bottom = tenths(bottom_);
  v.left = tenths(left_);
  v.right = tenths(right_);
  v.fixedTop = fixedTop_->value();
  v.fixedBottom = fixedBottom_->value();
  v.fixedLeft = fixedLeft_->value();
  v.fixedRight = fixedRight_->value();
  // List positions are the row indices, so the line labelled 1 gives 0, and the breaks come out in
  // ascending order.
  for (int i = 0; i < rowBreaks_->count(); ++i)
    if (rowBreaks_->item(i)->isSelected()) v.rowBreaks.push_back(i);
  for (int i = 0; i < columnBreaks_->count(); ++i)
    if (columnBreaks_->item(i)->isSelected()) v.columnBreaks.push_back(ColumnLettersToIndex(columnBreaks_->item(i)->text().toStdString()));
  return v;
}

// Null when no control carries that number; the radio buttons, for example, have no such name.
QWidget* CReportPageSetupDlg::Control(int controlId) const {
  return findChild<QWidget*>(QStringLiteral("field%1").arg(controlId));
}

QDoubleSpinBox* CReportPageSetupDlg::Field(int controlId) const {
  return findChild<QDoubleSpinBox*>(QStringLiteral("field%1").arg(controlId));
}

// Only checks; writing is left to Store. A failed check shows the message, moves the focus to the
// control the error names, if found, and returns false.
bool CReportPageSetupDlg::SaveData() {
  const auto error = qvbb::CheckPageSetup(Values(), rows_, columns_);
  if (!error) return true;
  ShowMessage(error->message, MessageIcon::Warning, "Quvane软件");
  if (QWidget* w = Control(error->control)) w->setFocus();
  return false;
}

bool CReportPageSetupDlg::Store(CQvbbData& report) const {
  // The report is overwritten in place, so a copy is needed to tell at the end whether print
  // settings or page breaks differ.
  const CQvbbData before = report;
  const qvbb::PageSetupValues v = Values();
  const bool turned = landscape_->isChecked();
  report.sizePaper = turned ? qvbb::Size{v.paperHeight, v.paperWidth} : qvbb::Size{v.paperWidth, v.paperHeight};
  report.rectBound = {v.left, v.top, v.right, v.bottom};
  report.rectStatic = {v.fixedLeft, v.fixedTop, v.fixedRight, v.fixedBottom};
  report.aRowBreak.assign(v.rowBreaks.begin(), v.rowBreaks.end());
  report.aColBreak.assign(v.columnBreaks.begin(), v.columnBreaks.end());
  // Two flags in one number: 1 for columns first, 2 for landscape. Both together give 3, and Load
  // takes the order from the remainder by 2.
  report.bIsRowFirst = (columnsFirst_->isChecked() ? 1 : 0) + 2 * (turned ? 1 : 0);
  report.nLpFact = scale_->currentData().toInt();
  return !(before.SamePrintSettings(report) && before.SamePageBreaks(report));
}

void CReportPageSetupDlg::UpdateTotals() {
  const qvbb::PageSetupValues v = Values();
  const double scale = scale_->currentData().toInt();
  double width = 0;
  double height = 0;
  for (int w : widths_) width += std::max(w, 0);
  for (int h : heights_) height += std::max(h, 0);
  // The table is scaled, the margins are not. Widths totalling 1500 at 80 percent give 1500 * 80 *
  // 0.0001 = 12.0 cm; margins of 250 on both sides add 5.0, so 17.0 is shown.
  widthTotal_->setText(QString::asprintf("表宽+左右边距=%.1f(厘米)", width * scale * 0.0001 + (v.left + v.right) * 0.01));
  heightTotal_->setText(QString::asprintf("表长+上下边距=%.1f(厘米)", height * scale * 0.0001 + (v.top + v.bottom) * 0.01));
}
