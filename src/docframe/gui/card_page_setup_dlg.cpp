/*
 * Edits a copy of a card's page settings and hands it back only on acceptance. The constructor
 * builds the controls, OnInitDialog loads the stored settings into the copy and fills the controls
 * from it, and OnFont changes the copy directly. SaveData checks the typed texts on a further copy
 * before it saves and updates the caller's settings, so a refusal changes neither. The installer
 * at the end makes the dialog reachable for code that knows only the prompt function.
 */
#include "docframe/gui/card_page_setup_dlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "docframe/card_page.h"
#include "foundation/db/qv_database.h"
#include "foundation/interface_services.h"
#include "ui/font_pick_dlg.h"
#include "ui/ok_cancel_row.h"
#include "ui/valid_edit.h"

using qvui::Q;
using qvui::S;
using Side = CCardPageSettings::Side;

namespace {

QString FontText(const QvLogFont& font) {
  // The sign of the height is dropped for display: a height of -16 is shown as 16.
  return Q(font.faceName) + QStringLiteral(" ") + QString::number(std::abs(font.height));
}

}  // namespace

// The controls stay without values until OnInitDialog. target_ refers to the caller's object,
// which must therefore outlive the dialog, while settings_ is a separate copy.
CCardPageSetupDlg::CCardPageSetupDlg(CCardPageSettings& settings, CQvDatabase* db, QWidget* parent)
    : CQvDlg(kDialogId, parent), target_(settings), settings_(settings), db_(db) {
  setWindowTitle(QStringLiteral("列表视图打印页面设置"));
  title_ = new CValidEdit(this);
  title_->SetMask("MDBSTRING", static_cast<int>(docframe::kCardTitleBytes));
  paper_ = new QComboBox(this);
  paper_->setEditable(true);
  paper_->setMinimumWidth(200);
  for (const std::string& choice : docframe::CardPaperChoices()) paper_->addItem(Q(choice));
  auto number = [this] {
    auto* edit = new CValidEdit(this);
    edit->SetMask("NUMBER", 5, 0);
    edit->setMaximumWidth(70);
    return edit;
  };
  // The pointers are taken by reference so that the loop fills margins_ itself; by value the array
  // would stay null and the grid below would be given null widgets.
  for (CValidEdit*& edit : margins_) edit = number();
  screenWidth_ = number();
  screenHeight_ = number();

  auto* titleRow = new QHBoxLayout;
  titleRow->addWidget(new QLabel(QStringLiteral("标题："), this));
  titleRow->addWidget(title_, 1);

  auto* paperBox = new QGroupBox(QStringLiteral("纸张(0.1毫米)"), this);
  auto* paperLayout = new QVBoxLayout(paperBox);
  paperLayout->addWidget(paper_);
  // Both buttons have paperBox as their parent, and Qt makes radio buttons with the same parent
  // exclude each other.
  portrait_ = new QRadioButton(QStringLiteral("纵向(正常)"), paperBox);
  landscape_ = new QRadioButton(QStringLiteral("横向"), paperBox);
  auto* turn = new QHBoxLayout;
  turn->addWidget(portrait_);
  turn->addWidget(landscape_);
  paperLayout->addLayout(turn);

  auto* marginBox = new QGroupBox(QStringLiteral("打印边距(0.1毫米)"), this);
  auto* marginGrid = new QGridLayout(marginBox);
  const std::pair<Side, const char*> sides[] = {
      {CCardPageSettings::Left, "左"}, {CCardPageSettings::Top, "上"},
      {CCardPageSettings::Right, "右"}, {CCardPageSettings::Bottom, "下"}};
  // Two label and field pairs go in a row: i = 0, 1, 2, 3 puts the labels at row and column (0,0),
  // (0,2), (1,0), (1,2), each with its field one column to the right. The fields are looked up by
  // side, so the order on screen does not depend on the enum's values.
  for (int i = 0; i < 4; ++i) {
    marginGrid->addWidget(new QLabel(QString::fromUtf8(sides[i].second), this), i / 2, (i % 2) * 2);
    marginGrid->addWidget(margins_[sides[i].first], i / 2, (i % 2) * 2 + 1);
  }

  auto* screenBox = new QGroupBox(QStringLiteral("屏幕尺寸(像素)"), this);
  auto* screenGrid = new QGridLayout(screenBox);
  screenGrid->addWidget(new QLabel(QStringLiteral("宽"), this), 0, 0);
  screenGrid->addWidget(screenWidth_, 0, 1);
  screenGrid->addWidget(new QLabel(QStringLiteral("高"), this), 0, 2);
  screenGrid->addWidget(screenHeight_, 0, 3);

  auto* fontBox = new QGroupBox(QStringLiteral("字体"), this);
  auto* fontGrid = new QGridLayout(fontBox);
  auto* titleFont = new QPushButton(QStringLiteral("&B.标题字体"), this);
  auto* bodyFont = new QPushButton(QStringLiteral("&W.正文字体"), this);
  titleSample_ = new QLabel(this);
  bodySample_ = new QLabel(this);
  fontGrid->addWidget(titleFont, 0, 0);
  fontGrid->addWidget(titleSample_, 0, 1);
  fontGrid->addWidget(bodyFont, 1, 0);
  fontGrid->addWidget(bodySample_, 1, 1);
  connect(titleFont, &QPushButton::clicked, this, [this] { OnFont(true); });
  connect(bodyFont, &QPushButton::clicked, this, [this] { OnFont(false); });

  const qvui::OkCancelRow row = qvui::MakeOkCancelRow(this, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(titleRow);
  auto* middle = new QHBoxLayout;
  middle->addWidget(paperBox);
  middle->addWidget(marginBox);
  layout->addLayout(middle);
  auto* lower = new QHBoxLayout;
  lower->addWidget(screenBox);
  lower->addWidget(fontBox);
  layout->addLayout(lower);
  layout->addLayout(row.layout);
}

QLineEdit* CCardPageSetupDlg::TitleEdit() const { return title_; }
QLineEdit* CCardPageSetupDlg::MarginEdit(Side side) const { return margins_[side]; }
QLineEdit* CCardPageSetupDlg::ScreenWidthEdit() const { return screenWidth_; }
QLineEdit* CCardPageSetupDlg::ScreenHeightEdit() const { return screenHeight_; }

void CCardPageSetupDlg::OnInitDialog() {
  CQvDlg::OnInitDialog();
  // The stored settings of the key over the page's values.
  if (db_ != nullptr) settings_.Load(*db_);
  title_->setText(Q(settings_.title));
  // The paper is shown upright.
  const int width = settings_.landscape ? settings_.paperLength : settings_.paperWidth;
  // In landscape the stored pair is swapped for display: a sheet stored as 2970 wide and 2100 long
  // is shown as width 2100 and length 2970.
  const int length = settings_.landscape ? settings_.paperWidth : settings_.paperLength;
  const QString paper = Q(docframe::CardPaperText(width, length));
  // A size that matches a list entry selects it; any other is put in the edit field as text, so a
  // stored size outside the list is still shown.
  const int item = paper_->findText(paper);
  if (item >= 0) paper_->setCurrentIndex(item);
  else paper_->setEditText(paper);
  portrait_->setChecked(!settings_.landscape);
  landscape_->setChecked(settings_.landscape);
  for (int side = 0; side < CCardPageSettings::SideCount; ++side)
    margins_[side]->setText(QString::number(settings_.margins[side]));
  screenWidth_->setText(QString::number(settings_.screenWidth));
  screenHeight_->setText(QString::number(settings_.screenHeight));
  ShowFonts();
  title_->setFocus();
}

void CCardPageSetupDlg::ShowFonts() {
  titleSample_->setText(FontText(settings_.titleFont));
  bodySample_->setText(FontText(settings_.bodyFont));
}

void CCardPageSetupDlg::OnFont(bool title) {
  // Both references point into settings_, so an accepted choice stays in the dialog's copy at
  // once, but reaches the caller only through SaveData.
  QvLogFont& font = title ? settings_.titleFont : settings_.bodyFont;
  QvColor& color = title ? settings_.titleColor : settings_.bodyColor;
  CFontPickDlg dlg(font, color, std::string(), this);
  if (dlg.exec() != QDialog::Accepted) return;
  // The colour goes through a local because GetFontCodes takes a qvui::ColorRef while the settings
  // hold a QvColor. It starts as the current colour.
  qvui::ColorRef chosen = color;
  (void)CFontPickDlg::GetFontCodes(dlg, font, chosen);
  color = chosen;
  ShowFonts();
}

bool CCardPageSetupDlg::SaveData() {
  docframe::CardPageSetupInput input;
  input.paper = S(paper_->currentText());
  input.left = S(margins_[CCardPageSettings::Left]->text());
  input.top = S(margins_[CCardPageSettings::Top]->text());
  input.right = S(margins_[CCardPageSettings::Right]->text());
  input.bottom = S(margins_[CCardPageSettings::Bottom]->text());
  input.screenWidth = S(screenWidth_->text());
  input.screenHeight = S(screenHeight_->text());
  input.landscape = landscape_->isChecked();
  // The check works on its own copy, so a refusal cannot leave settings_ half changed. Starting
  // from settings_ carries over the fonts and colours, which are not part of the input.
  CCardPageSettings applied = settings_;
  const docframe::CardPageSetupVerdict verdict = docframe::ApplyCardPageSetup(input, applied);
  if (!verdict.accepted) {
    ShowMessage(verdict.message, MessageIcon::Error);
    // The paper box takes the focus for every refusal whose field is not one of the three tested
    // below.
    QWidget* focus = paper_;
    if (verdict.focus == docframe::CardSetupField::LeftMargin) focus = margins_[CCardPageSettings::Left];
    else if (verdict.focus == docframe::CardSetupField::TopMargin) focus = margins_[CCardPageSettings::Top];
    else if (verdict.focus == docframe::CardSetupField::ScreenWidth) focus = screenWidth_;
    focus->setFocus();
    return false;
  }
  // The title is not part of the checked input, so it is copied only once the rest has been
  // accepted.
  applied.title = S(title_->text());
  // Saving comes before the two assignments: should it throw, settings_ and the caller's object
  // keep their earlier values.
  if (db_ != nullptr) applied.Save(*db_);
  settings_ = applied;
  target_ = applied;
  return true;
}

namespace docframe {

void InstallCardPageSetupDialog() {
  // The constructors of both card widgets call this, so repeated calls have to leave an existing
  // prompt in place.
  if (GetCardPageSetupPrompt()) return;
  SetCardPageSetupPrompt([](CCardPageSettings& settings, CQvDatabase* db) {
    // The prompt's signature carries no widget, so the dialog opens without a parent.
    CCardPageSetupDlg dlg(settings, db);
    return dlg.exec() == QDialog::Accepted;
  });
}

}  // namespace docframe
