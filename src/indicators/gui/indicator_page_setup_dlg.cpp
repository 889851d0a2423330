/*
 * Builds and runs the page setup form for printed indicator documents. On opening, the stored
 * settings are loaded into settings_ and turned into a PageSetupInput, a plain copy of the
 * controls' texts, ticks and list positions, which Show puts on the form. At OK, SaveData collects
 * the same structure through Input, has ReadPageSetup check it into a copy, and only then saves
 * that copy and takes it over. Fonts and colours bypass this structure: a font button changes
 * settings_ directly, and the change reaches the database only with a successful OK.
 */
#include "indicators/gui/indicator_page_setup_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/gbk.h"
#include "foundation/interface_services.h"
#include "foundation/printing/paper_text.h"
#include "indicators/indicator_numbering.h"
#include "indicators/zb_data_type.h"
#include "shell/qv_app.h"
#include "ui/font_pick_dlg.h"
#include "ui/ok_cancel_row.h"
#include "ui/valid_edit.h"

using qvui::Q;
using qvui::S;

namespace {

// The object name is the decimal id, and Control finds a widget by just that name, so no two
// controls of the dialog may share an id.
template <typename W>
W* Named(W* widget, int id) {
  widget->setObjectName(QString::number(id));
  return widget;
}

CValidEdit* DigitEdit(QWidget* parent, int id, int width) {
  auto* edit = Named(new CValidEdit(parent), id);
  edit->SetMask("DIGIT", width);
  edit->setMaximumWidth(70);
  return edit;
}

}  // namespace

// Only builds the controls and their layout; the values come in OnInitDialog, once the settings
// have been loaded.
CIndicatorPageSetupDlg::CIndicatorPageSetupDlg(CQvDatabase& db, QWidget* parent)
    : CQvDlg(qvind::kPageSetupDialog, parent), db_(db) {
  setWindowTitle(QStringLiteral("指标文书页面设置"));
  setFont(qvui::DialogFont(QStringLiteral("宋体"), 10));

  paper_ = Named(new QComboBox(this), qvind::kPaperBox);
  paper_->setEditable(true);
  // A typed paper size must not become a list entry: Show takes positions in PaperList() as
  // positions in this box.
  paper_->setInsertPolicy(QComboBox::NoInsert);
  paper_->setMinimumContentsLength(20);
  for (const std::string& entry : qvprint::PaperList()) paper_->addItem(Q(entry));
  spacing_ = Named(new CValidEdit(this), qvind::kSpacingEdit);
  spacing_->SetMask("NUMBER", 4, 3);
  spacing_->setMaximumWidth(70);
  // The slots are addressed by the side constants here, but Show and Input run over them as 0 to
  // 3, so in.margins has to use the same order as the constants.
  margins_[CIndicatorPrintSettings::kTop] = DigitEdit(this, qvind::kTopMarginEdit, 4);
  margins_[CIndicatorPrintSettings::kLeft] = DigitEdit(this, qvind::kLeftMarginEdit, 4);
  margins_[CIndicatorPrintSettings::kRight] = DigitEdit(this, qvind::kRightMarginEdit, 4);
  margins_[CIndicatorPrintSettings::kBottom] = DigitEdit(this, qvind::kBottomMarginEdit, 4);
  numberLine_ = DigitEdit(this, qvind::kNumberLineEdit, 4);
  titleLine_ = DigitEdit(this, qvind::kTitleLineEdit, 4);
  blankLines_ = DigitEdit(this, qvind::kBlankLinesEdit, 1);
  signer_ = Named(new QCheckBox(QStringLiteral("需要签发人"), this), qvind::kSignerCheck);
  alignment_ = Named(new QComboBox(this), qvind::kAlignmentList);
  alignment_->addItems({QStringLiteral("水平居左"), QStringLiteral("水平居中"), QStringLiteral("水平居右")});
  unitAtEnd_ = Named(new QCheckBox(QStringLiteral("文末加注发文单位"), this), qvind::kUnitAtEndCheck);
  ruleLines_ = Named(new CValidEdit(this), qvind::kRuleLinesEdit);
  ruleLines_->SetMask("STRING ;1234567890", 40);
  yearInWord_ = Named(new QCheckBox(QStringLiteral("文号字中含年度"), this), qvind::kYearInWordCheck);
  bracket_ = Named(new QComboBox(this), qvind::kBracketList);
  // Ends at the first kind without an opening bracket. The list position therefore equals the
  // bracket kind, which is what Show and Input pass on.
  for (int kind = 0; !qvind::OpenBracket(kind).empty(); ++kind) bracket_->addItem(Q(qvind::OpenBracket(kind)));
  thickness_ = Named(new QComboBox(this), qvind::kThicknessList);
  // The list position is one below the number shown: choosing "3" makes Input report 2.
  for (int i = 1; i <= 10; ++i) thickness_->addItem(QString::number(i));

  const char* fontCaptions[] = {"&1.文号", "&2.标题", "&3.单位", "&4.正文", "&5.落款", "&6.附注"};
  auto* fontBox = new QGroupBox(QStringLiteral("字体"), this);
  auto* fontGrid = new QGridLayout(fontBox);
  // kPrintFontCount must not exceed the six captions and the six slots of fontButtons_.
  for (int i = 0; i < qvind::kPrintFontCount; ++i) {
    auto* button = Named(new QPushButton(QString::fromUtf8(fontCaptions[i]), fontBox), 1033 + i);
    // Otherwise Enter would press a focused font button instead of OK.
    button->setAutoDefault(false);
    fontButtons_[static_cast<std::size_t>(i)] = button;
    connect(button, &QPushButton::clicked, this, [this, i] { OnFontButton(i); });
    // Three buttons to a row: index 4 lands in row 1, column 1.
    fontGrid->addWidget(button, i / 3, i % 3);
  }

  auto label = [this](const QString& text, QWidget* buddy) {
    auto* l = new QLabel(text, this);
    l->setBuddy(buddy);
    return l;
  };
  auto* paperRow = new QHBoxLayout;
  paperRow->addWidget(label(QStringLiteral("纸张(0.1mm)："), paper_));
  paperRow->addWidget(paper_, 1);
  paperRow->addWidget(label(QStringLiteral("行距(倍)："), spacing_));
  paperRow->addWidget(spacing_);

  auto* marginBox = new QGroupBox(QStringLiteral("页边距(0.1mm)"), this);
  auto* marginGrid = new QGridLayout(marginBox);
  const std::pair<const char*, int> sides[] = {{"上", CIndicatorPrintSettings::kTop},
                                               {"左", CIndicatorPrintSettings::kLeft},
                                               {"右", CIndicatorPrintSettings::kRight},
                                               {"下", CIndicatorPrintSettings::kBottom}};
  // Two sides to a row, each taking a label and an edit column: i = 3 (下) gives row 1, with the
  // label in column 2 and the edit in column 3.
  for (int i = 0; i < 4; ++i) {
    marginGrid->addWidget(new QLabel(QString::fromUtf8(sides[i].first), marginBox), i / 2, (i % 2) * 2);
    marginGrid->addWidget(margins_[static_cast<std::size_t>(sides[i].second)], i / 2, (i % 2) * 2 + 1);
  }

  auto* lineBox = new QGroupBox(QStringLiteral("到上纸边的距离(0.1mm)"), this);
  auto* lineGrid = new QGridLayout(lineBox);
  lineGrid->addWidget(new QLabel(QStringLiteral("文号行"), lineBox), 0, 0);
  lineGrid->addWidget(numberLine_, 0, 1);
  lineGrid->addWidget(new QLabel(QStringLiteral("标题行"), lineBox), 0, 2);
  lineGrid->addWidget(titleLine_, 0, 3);
  lineGrid->addWidget(label(QStringLiteral("单位行前空行"), blankLines_), 1, 0, 1, 3);
  lineGrid->addWidget(blankLines_, 1, 3);

  auto* numberBox = new QGroupBox(QStringLiteral("文号"), this);
  auto* numberGrid = new QGridLayout(numberBox);
  numberGrid->addWidget(signer_, 0, 0);
  numberGrid->addWidget(label(QStringLiteral("文号："), alignment_), 0, 1);
  numberGrid->addWidget(alignment_, 0, 2);
  numberGrid->addWidget(yearInWord_, 1, 0);
  numberGrid->addWidget(label(QStringLiteral("文号中的年度括号："), bracket_), 1, 1);
  numberGrid->addWidget(bracket_, 1, 2);
  numberGrid->addWidget(unitAtEnd_, 2, 0);

  auto* noteBox = new QGroupBox(QStringLiteral("附注区域"), this);
  auto* noteGrid = new QGridLayout(noteBox);
  noteGrid->addWidget(label(QStringLiteral("行后划线行号："), ruleLines_), 0, 0);
  noteGrid->addWidget(ruleLines_, 0, 1);
  noteGrid->addWidget(label(QStringLiteral("线粗："), thickness_), 0, 2);
  noteGrid->addWidget(thickness_, 0, 3);

  const qvui::OkCancelRow buttons = qvui::MakeOkCancelRow(this, 1);
  ok_ = buttons.ok;
  auto* boxes = new QHBoxLayout;
  boxes->addWidget(marginBox);
  boxes->addWidget(lineBox);
  auto* main = new QVBoxLayout(this);
  main->addLayout(paperRow);
  main->addLayout(boxes);
  main->addWidget(numberBox);
  main->addWidget(noteBox);
  main->addWidget(fontBox);
  main->addLayout(buttons.layout);

  // toggled is also emitted when code changes the tick, so the bracket list follows both the user
  // and Show.
  connect(yearInWord_, &QCheckBox::toggled, this, [this] { OnYearInWord(); });
}

// findChild searches all levels, so controls that a layout has moved into a group box are found
// too.
QWidget* CIndicatorPageSetupDlg::Control(int id) const { return findChild<QWidget*>(QString::number(id)); }

void CIndicatorPageSetupDlg::OnInitDialog() {
  CQvDlg::OnInitDialog();
  settings_.Load(db_);
  Show(qvind::PageSetupInputOf(settings_));
  // Without the right the dialog still opens and shows the settings; only OK is off.
  ok_->setEnabled(HasModuleRight(CZbDataType::kModuleId, qvind::kPageSetupRight));
}

void CIndicatorPageSetupDlg::Show(const qvind::PageSetupInput& in) {
  const int entry = qvprint::FindPaperEntry(in.paper);
  // The entry found counts only if its text equals the stored paper exactly. Any other paper is
  // shown as free text with no entry selected.
  const bool listed = entry >= 0 && qvprint::PaperList()[static_cast<std::size_t>(entry)] == in.paper;
  paper_->setCurrentIndex(listed ? entry : -1);
  // Must follow setCurrentIndex, which replaces the edit text itself.
  paper_->setEditText(Q(in.paper));
  spacing_->setText(Q(in.spacing));
  numberLine_->setText(Q(in.numberLine));
  titleLine_->setText(Q(in.titleLine));
  blankLines_->setText(Q(in.blankLines));
  for (std::size_t i = 0; i < 4; ++i) margins_[i]->setText(Q(in.margins[i]));
  ruleLines_->setText(Q(in.ruleLines));
  signer_->setChecked(in.signer);
  // A stored position outside the list leaves nothing selected, and Input then hands -1 to
  // ReadPageSetup.
  alignment_->setCurrentIndex(in.alignment >= 0 && in.alignment < alignment_->count() ? in.alignment : -1);
  unitAtEnd_->setChecked(in.unitAtEnd);
  yearInWord_->setChecked(in.yearInWord);
  bracket_->setCurrentIndex(in.bracket >= 0 && in.bracket < bracket_->count() ? in.bracket : -1);
  thickness_->setCurrentIndex(in.thickness >= 0 && in.thickness < thickness_->count() ? in.thickness : -1);
  // toggled stays silent if the tick did not change, so the bracket list is set here in any case.
  OnYearInWord();
}

// Takes the texts as they stand, without parsing or range checks; judging them is left to
// ReadPageSetup.
qvind::PageSetupInput CIndicatorPageSetupDlg::Input() const {
  qvind::PageSetupInput in;
  // The text and not the position, so that a typed paper size counts as well.
  in.paper = S(paper_->currentText());
  in.spacing = S(spacing_->text());
  in.numberLine = S(numberLine_->text());
  in.titleLine = S(titleLine_->text());
  in.blankLines = S(blankLines_->text());
  for (std::size_t i = 0; i < 4; ++i) in.margins[i] = S(margins_[i]->text());
  in.ruleLines = S(ruleLines_->text());
  in.signer = signer_->isChecked();
  in.alignment = alignment_->currentIndex();
  in.unitAtEnd = unitAtEnd_->isChecked();
  in.yearInWord = yearInWord_->isChecked();
  in.bracket = bracket_->currentIndex();
  in.thickness = thickness_->currentIndex();
  return in;
}

// Only the enabled state changes. The selected bracket stays and is still read by Input while the
// list is off.
void CIndicatorPageSetupDlg::OnYearInWord() { bracket_->setEnabled(qvind::BracketListEnabled(yearInWord_->isChecked())); }

// Changes settings_ at once but saves nothing; SaveData carries the font along because it starts
// from a copy of settings_.
void CIndicatorPageSetupDlg::OnFontButton(int index) {
  if (index < 0 || index >= qvind::kPrintFontCount) return;
  const auto i = static_cast<std::size_t>(index);
  CFontPickDlg dlg(settings_.fonts[i], static_cast<qvui::ColorRef>(settings_.colors[i]), std::string(), this);
  if (dlg.exec() != QDialog::Accepted) return;
  // Starts as the present colour, since it is written back below whatever GetFontCodes returns.
  qvui::ColorRef color = static_cast<qvui::ColorRef>(settings_.colors[i]);
  (void)CFontPickDlg::GetFontCodes(dlg, settings_.fonts[i], color);
  settings_.fonts[i].faceName = gbk::Cut(settings_.fonts[i].faceName, qvind::kFaceNameBytes);
  settings_.colors[i] = static_cast<int>(color);
}

bool CIndicatorPageSetupDlg::SaveData() {
  // OK is off without the right; Enter must not get round that.
  if (!HasModuleRight(CZbDataType::kModuleId, qvind::kPageSetupRight)) return false;
  // The copy brings in the fonts and colours, which Input does not carry, and keeps settings_
  // untouched if a value is refused halfway through.
  CIndicatorPrintSettings edited = settings_;
  const qvind::PageSetupVerdict verdict = qvind::ReadPageSetup(Input(), edited);
  if (!verdict.ok) {
    ShowMessage(verdict.message, MessageIcon::Error);
    // verdict.focus is a control id; the message is shown even if no control has it.
    if (QWidget* w = Control(verdict.focus)) w->setFocus();
    return false;
  }
  // Saved before settings_ is replaced, so an exception from Save leaves the old settings in
  // memory.
  edited.Save(db_);
  settings_ = edited;
  return true;
}
