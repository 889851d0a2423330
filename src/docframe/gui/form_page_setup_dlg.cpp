/*
 * Edits print settings on a private copy and writes them to the caller's object in one assignment
 * once OK passes the check. Fonts and colours go straight into the copy, while sizes, spacing and
 * margins stay as text in the edits until DataExchange gathers them into texts_ and SaveData hands
 * them to ApplyPageSetup. Opening the dialog and taking the defaults run the other way: settings
 * to texts, texts to edits, then the font list and the colour samples.
 */
#include "docframe/gui/form_page_setup_dlg.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QApplication>
#include <QVBoxLayout>

#include "docframe/gui/region_font_list.h"
#include "foundation/interface_services.h"
#include "shell/qv_app.h"
#include "ui/font_pick_dlg.h"

using docframe::PageField;
using qvui::Q;
using qvui::S;
using Settings = CFormPrintSettings;

namespace {

// Red is in the lowest byte, then green, then blue: 0x804020 gives red 0x20 (32), green 0x40 (64)
// and blue 0x80 (128).
QColor ToQColor(QvColor c) { return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF)); }

// Rows of the region font list: the font and the colour of each region.
struct RegionRow {
  const char* name;
  // An index into the settings' fonts; color below is an index into their page values.
  Settings::Region font;
  Settings::PageValue color;
};
// The order matters: FillFontList writes the rows in this order and OnRegionFont uses the list's
// row number as an index here. Row 2, for example, is the body text with Body and TextColor.
constexpr RegionRow kRegions[] = {
    {"标题", Settings::Title, Settings::TopicColor},
    {"页头", Settings::Head, Settings::HeadColor},
    {"正文", Settings::Body, Settings::TextColor},
    {"页脚", Settings::Tail, Settings::TailColor},
};

}  // namespace

// The settings passed in must outlive the dialog, because target_ refers to them until SaveData
// writes there.
CFormPageSetupDlg::CFormPageSetupDlg(CFormPrintSettings& settings, int formKind, QWidget* parent)
    : CQvDlg(kDialogId, parent), target_(settings), settings_(settings), formKind_(formKind) {
  setWindowTitle(QStringLiteral("Quvane软件－页面设置"));
  fonts_ = new CRegionFontList(this);
  fonts_->Setup();
  fonts_->setMinimumHeight(110);
  fonts_->SetModifyHandler([this](int row) { OnRegionFont(row); });

  // In the order of the PageField values, which index both this array and edits_. A new or moved
  // field has to change here, in edits_ and in the text array of DataExchange alike.
  const char* labels[] = {"宽(&W)", "长(&L)", "行距(&R)", "上(&I)", "下(&M)", "左(&J)", "右(&K)"};
  for (std::size_t i = 0; i < edits_.size(); ++i) {
    edits_[i] = new QLineEdit(this);
    edits_[i]->setMinimumWidth(edits_[i]->fontMetrics().horizontalAdvance(QStringLiteral("9999.9")) + 16);
    edits_[i]->setMaximumWidth(90);
  }
  auto labelled = [this, &labels](QGridLayout* grid, PageField field, int row, int col) {
    auto* label = new QLabel(QString::fromUtf8(labels[static_cast<int>(field)]), this);
    label->setBuddy(Edit(field));
    auto* spin = new QHBoxLayout;
    spin->setSpacing(0);
    spin->addWidget(Edit(field));
    for (bool up : {true, false}) {
      auto* step = new QToolButton(this);
      step->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
      // Holding the button down repeats clicked, and each repeat is one more step through OnSpin.
      step->setAutoRepeat(true);
      // The button takes no focus, so the focus stays where it was while the value is stepped.
      step->setFocusPolicy(Qt::NoFocus);
      connect(step, &QToolButton::clicked, this, [this, field, up] { OnSpin(field, up); });
      spin->addWidget(step);
    }
    grid->addWidget(label, row, col);
    grid->addLayout(spin, row, col + 1);
  };
  auto* pageBox = new QGroupBox(QStringLiteral("页面(毫米)"), this);
  auto* pageGrid = new QGridLayout(pageBox);
  labelled(pageGrid, PageField::Width, 0, 0);
  labelled(pageGrid, PageField::Length, 1, 0);
  labelled(pageGrid, PageField::Spacing, 2, 0);
  auto* marginBox = new QGroupBox(QStringLiteral("页边距(毫米)"), this);
  auto* marginGrid = new QGridLayout(marginBox);
  labelled(marginGrid, PageField::Top, 0, 0);
  labelled(marginGrid, PageField::Bottom, 0, 2);
  labelled(marginGrid, PageField::Left, 1, 0);
  labelled(marginGrid, PageField::Right, 1, 2);

  auto* turnBox = new QGroupBox(QStringLiteral("打印方向"), this);
  auto* turnLayout = new QVBoxLayout(turnBox);
  portrait_ = new QRadioButton(QStringLiteral("纵向(正常)"), turnBox);
  landscape_ = new QRadioButton(QStringLiteral("横向"), turnBox);
  turnLayout->addWidget(portrait_);
  turnLayout->addWidget(landscape_);
  // Clicks and the arrow keys between the two: the person's choice, not the dialog's own.
  connect(portrait_, &QRadioButton::clicked, this, [this] { OnOrientation(false); });
  connect(landscape_, &QRadioButton::clicked, this, [this] { OnOrientation(true); });

  auto* lineButton = new QPushButton(QStringLiteral("表线..."), this);
  auto* boxButton = new QPushButton(QStringLiteral("框线..."), this);
  lineSample_ = new QLabel(this);
  boxSample_ = new QLabel(this);
  for (QLabel* sample : {lineSample_, boxSample_}) {
    sample->setFixedSize(40, 18);
    // Needed for the sample to show its colour: ShowColors only sets the palette's Window colour,
    // which is painted when the label fills its own background.
    sample->setAutoFillBackground(true);
  }
  connect(lineButton, &QPushButton::clicked, this, [this] { OnLineColor(true); });
  connect(boxButton, &QPushButton::clicked, this, [this] { OnLineColor(false); });
  auto* paperButton = new QPushButton(QStringLiteral("可用纸"), this);
  connect(paperButton, &QPushButton::clicked, this, [] {
    if (!HasApp()) return;
    qvprint::PrinterPageData page;  // width and length -1: the printer's available paper
    (void)GetApp().PreparePrinter(page);
  });
  auto* defaults = new QPushButton(QStringLiteral("取默认值(&G)"), this);
  connect(defaults, &QPushButton::clicked, this, &CFormPageSetupDlg::OnDefaults);
  auto* ok = new QPushButton(QStringLiteral("确认(&S)"), this);
  auto* cancel = new QPushButton(QStringLiteral("取消(&X)"), this);
  SetOkButton(ok);
  connect(cancel, &QPushButton::clicked, this, &CQvDlg::reject);

  auto* colours = new QGridLayout;
  colours->addWidget(lineButton, 0, 0);
  colours->addWidget(lineSample_, 0, 1);
  colours->addWidget(boxButton, 1, 0);
  colours->addWidget(boxSample_, 1, 1);
  auto* middle = new QHBoxLayout;
  middle->addWidget(pageBox);
  middle->addWidget(marginBox);
  middle->addWidget(turnBox);
  middle->addLayout(colours);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(paperButton);
  buttons->addWidget(defaults);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(fonts_);
  layout->addLayout(middle);
  layout->addLayout(buttons);
}

void CFormPageSetupDlg::OnInitDialog() {
  CQvDlg::OnInitDialog();
  // The record holds the paper as printed, so a turned page shows its turned size.
  texts_ = docframe::PageSetupTextsOf(settings_);
  // texts_ has to be filled before this, since the exchange only copies it to the edits.
  DataExchange(false);
  FillFontList();
  ShowColors();
  Edit(PageField::Width)->setFocus();
}

// Copies the raw text without parsing it, so it succeeds even for text that is no number; the
// check is left to SaveData. The orientation is set here only when filling the dialog, and
// SaveData reads it from the button itself.
bool CFormPageSetupDlg::DataExchange(bool toMembers) {
  std::string* texts[] = {&texts_.width, &texts_.length, &texts_.spacing, &texts_.top,
                          &texts_.bottom, &texts_.left, &texts_.right};
  for (std::size_t i = 0; i < edits_.size(); ++i) {
    if (toMembers)
      *texts[i] = S(edits_[i]->text());
    else
      edits_[i]->setText(Q(*texts[i]));
  }
  if (!toMembers) {
    // setChecked does not emit clicked, so filling the buttons never reaches OnOrientation and
    // swaps nothing. shownLandscape_ is brought into line here instead.
    portrait_->setChecked(!settings_.IsLandscape());
    landscape_->setChecked(settings_.IsLandscape());
    shownLandscape_ = settings_.IsLandscape();
  }
  return true;
}

void CFormPageSetupDlg::OnOrientation(bool landscape) {
  // A click on the button already chosen emits clicked too, and without this test it would swap
  // the edits again. From 210.0 by 297.0 upright, the first click on landscape gives 297.0 by
  // 210.0 and a second one changes nothing. The texts are exchanged as typed, even if they are not
  // valid numbers.
  if (landscape == shownLandscape_) return;
  shownLandscape_ = landscape;
  QLineEdit* width = Edit(PageField::Width);
  QLineEdit* length = Edit(PageField::Length);
  const QString across = width->text();
  width->setText(length->text());
  length->setText(across);
}

bool CFormPageSetupDlg::SaveData() {
  // With the focus in the font list, OK opens the font of the current row instead of saving, and
  // false is returned as for a refused entry. Without a current row the index is -1, which
  // OnRegionFont ignores.
  if (fonts_->hasFocus()) {
    OnRegionFont(fonts_->indexOfTopLevelItem(fonts_->currentItem()));
    return false;
  }
  // The check works on a further copy, so a refused entry leaves settings_ as it was, however much
  // had been applied by then.
  CFormPrintSettings applied = settings_;
  const docframe::PageSetupVerdict verdict = docframe::ApplyPageSetup(texts_, portrait_->isChecked(), applied);
  if (!verdict.accepted) {
    ShowMessage(verdict.message, MessageIcon::Error, std::string(docframe::kPageSetupMessageCaption));
    Edit(verdict.focus)->setFocus();
    // Selected as a whole, so the next key typed replaces the refused text.
    Edit(verdict.focus)->selectAll();
    return false;
  }
  target_ = applied;
  return true;
}

void CFormPageSetupDlg::FillFontList() {
  std::vector<std::vector<std::string>> rows;
  for (const RegionRow& region : kRegions) {
    const QvLogFont& font = settings_.fonts[region.font];
    const auto color = static_cast<QvColor>(settings_.page[region.color]);
    // A font height may be negative, so the size is listed without its sign: -16 appears as 16.
    rows.push_back({region.name, font.faceName, docframe::FontStyleName(font.italic, font.weight),
                    std::to_string(std::abs(font.height)), font.strikeOut ? "√" : "×", font.underline ? "√" : "×",
                    docframe::ColorName(color)});
  }
  fonts_->Fill(rows);
}

void CFormPageSetupDlg::ShowColors() {
  auto paint = [](QLabel* sample, QvColor color) {
    QPalette palette = sample->palette();
    palette.setColor(QPalette::Window, ToQColor(color));
    sample->setPalette(palette);
  };
  paint(lineSample_, static_cast<QvColor>(settings_.page[Settings::FormLine]));
  paint(boxSample_, static_cast<QvColor>(settings_.page[Settings::OutBox]));
}

void CFormPageSetupDlg::OnRegionFont(int row) {
  // Only rows 0 to 3 have an entry in kRegions.
  if (row < 0 || row >= static_cast<int>(std::size(kRegions))) return;
  const RegionRow& region = kRegions[row];
  // font refers into settings_, but color is a local of another type and has to be stored back
  // into page after the dialog. Leaving the dialog without accepting it returns before either is
  // changed.
  QvLogFont& font = settings_.fonts[region.font];
  auto color = static_cast<qvui::ColorRef>(settings_.page[region.color]);
  CFontPickDlg dlg(font, color, std::string(), this);
  if (dlg.exec() != QDialog::Accepted) return;
  (void)CFontPickDlg::GetFontCodes(dlg, font, color);
  settings_.page[region.color] = static_cast<std::int32_t>(color);
  FillFontList();
  // The whole list has just been filled again, so the edited row is made current and focused anew.
  fonts_->setCurrentItem(fonts_->topLevelItem(row));
  fonts_->setFocus();
}

void CFormPageSetupDlg::OnLineColor(bool formLine) {
  const Settings::PageValue which = formLine ? Settings::FormLine : Settings::OutBox;
  const QColor chosen = QColorDialog::getColor(ToQColor(static_cast<QvColor>(settings_.page[which])), this);
  // A cancelled colour dialog returns an invalid colour, and the old one stays.
  if (!chosen.isValid()) return;
  settings_.page[which] = static_cast<std::int32_t>(QvRgb(chosen.red(), chosen.green(), chosen.blue()));
  ShowColors();
}

void CFormPageSetupDlg::OnSpin(PageField field, bool up) {
  docframe::PageSetupValues values;
  // SpinStep is given all seven values, not just the one being stepped, so every edit is read as
  // it stands now, including text not yet taken into texts_.
  for (int i = 0; i < 7; ++i) {
    const auto which = static_cast<PageField>(i);
    (void)docframe::ReadMillimetres(S(Edit(which)->text()), values[which]);
  }
  if (!docframe::SpinStep(field, up, values)) {
    QApplication::beep();
    return;
  }
  // Only the stepped edit is rewritten, with one decimal: 12 stepped up by 0.1 reads 12.1.
  // settings_ and texts_ do not change until OK.
  Edit(field)->setText(QString::asprintf("%.1f", values[field]));
}

void CFormPageSetupDlg::OnDefaults() {
  // Copied first, so that the key does not depend on the object LoadDefaults is changing. An empty
  // key takes the defaults under "0". Only the copy is reset, so cancelling still leaves the
  // caller's settings alone.
  const std::string key = settings_.formKey;
  settings_.LoadDefaults(formKind_, key.empty() ? "0" : key);
  texts_ = docframe::PageSetupTextsOf(settings_);
  DataExchange(false);
  FillFontList();
  ShowColors();
}
