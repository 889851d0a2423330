/*
 * Lets the user set face, size, style states and colour, and shows the result in a live preview.
 * The choices live in two places: style and colour clicks go into model_ at once, while the face
 * and size texts stay in their boxes until SaveData passes them on. The preview therefore reads
 * both the model and the boxes. The constructor builds and connects the widgets, OnInitDialog
 * fills them from the model, and GetFontCodes reads the model alone, so it must come after
 * SaveData.
 */
#include "ui/font_pick_dlg.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
#include <set>

#include "ui/color_popup.h"

namespace {

QColor ToQ(qvui::ColorRef c) { return QColor(qvui::RedOf(c), qvui::GreenOf(c), qvui::BlueOf(c)); }

// A box drawn by a function (the colour swatch and the preview).
class DrawnBox : public QWidget {
 public:
  DrawnBox(QWidget* parent, std::function<void(QPainter&, const QRect&)> draw) : QWidget(parent), draw_(std::move(draw)) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // The drawing function gets the area inside a margin of 2 pixels on each side: a 90 by 24 box
    // leaves it 86 by 20.
    draw_(p, rect().adjusted(2, 2, -2, -2));
  }

 private:
  std::function<void(QPainter&, const QRect&)> draw_;
};

// The colour button's picture: a small palette of four colours.
QIcon ColorButtonIcon() {
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.fillRect(1, 1, 7, 7, Qt::red);
  p.fillRect(8, 1, 7, 7, Qt::green);
  p.fillRect(1, 8, 7, 7, Qt::blue);
  p.fillRect(8, 8, 7, 7, Qt::yellow);
  p.setPen(Qt::black);
  p.drawRect(0, 0, 15, 15);
  return QIcon(pm);
}

}  // namespace

CFontPickDlg::CFontPickDlg(const QvLogFont& font, qvui::ColorRef color, const std::string& codes, QWidget* parent)
    : CQvDlg(830, parent), model_(font, color, codes) {
  setWindowTitle(QStringLiteral("字体"));
  setFont(qvui::DialogFont(QStringLiteral("宋体"), 10));

  face_ = new QComboBox(this);
  face_->setEditable(true);
  face_->setInsertPolicy(QComboBox::NoInsert);
  face_->setMinimumWidth(200);
  size_ = new QComboBox(this);
  size_->setEditable(true);
  size_->setInsertPolicy(QComboBox::NoInsert);
  tabs_ = new QTabBar(this);
  for (const char* label : qvui::StyleTabLabels()) tabs_->addTab(QString::fromUtf8(label));
  const char* stateLabels[3] = {"需要", "不需要", "保持原状"};
  auto* stateBox = new QGroupBox(this);
  auto* stateLayout = new QHBoxLayout(stateBox);
  for (int i = 0; i < 3; ++i) {
    radios_[i] = new QRadioButton(QString::fromUtf8(stateLabels[i]), stateBox);
    stateLayout->addWidget(radios_[i]);
    // The button's index is cast to StyleState, so the labels must stay in the order of that
    // type's values. clicked is not sent by setChecked, so ShowTabState can check a button without
    // writing to the model.
    connect(radios_[i], &QRadioButton::clicked, this, [this, i] {
      model_.SetStyle(tabs_->currentIndex(), static_cast<qvui::StyleState>(i));
      preview_->update();
    });
  }
  swatch_ = new DrawnBox(this, [this](QPainter& p, const QRect& r) {
    p.fillRect(r, ToQ(model_.SwatchColor()));
    if (!model_.ColorDefined()) {
      p.setPen(Qt::black);
      p.drawText(r, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("保持原状"));
    }
  });
  swatch_->setMinimumSize(90, 24);
  colorButton_ = new QToolButton(this);
  colorButton_->setIcon(ColorButtonIcon());
  colorButton_->setToolTip(QStringLiteral("颜色"));
  preview_ = new DrawnBox(this, [this](QPainter& p, const QRect& r) {
    p.fillRect(r, palette().color(QPalette::Base));
    QRect t = r.adjusted(2, 2, -2, -2);
    p.setClipRect(t);
    p.setFont(PreviewFont());
    p.setPen(PreviewColor());
    p.drawText(t, Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("Quvane软件Good 598"));
  });
  preview_->setMinimumSize(300, 70);

  auto* ok = new QPushButton(QStringLiteral("确定"), this);
  auto* cancel = new QPushButton(QStringLiteral("取消"), this);
  SetOkButton(ok);
  connect(cancel, &QPushButton::clicked, this, &CQvDlg::reject);

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("字体："), this), 0, 0);
  grid->addWidget(face_, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("大小："), this), 0, 2);
  grid->addWidget(size_, 0, 3);
  grid->addWidget(tabs_, 1, 0, 1, 4);
  grid->addWidget(stateBox, 2, 0, 1, 4);
  auto* colorRow = new QHBoxLayout;
  colorRow->addWidget(new QLabel(QStringLiteral("颜色："), this));
  colorRow->addWidget(swatch_, 1);
  colorRow->addWidget(colorButton_);
  grid->addLayout(colorRow, 3, 0, 1, 4);
  grid->addWidget(preview_, 4, 0, 1, 4);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);

  // activated is sent for a user's pick but not when OnInitDialog sets the index, so filling the
  // boxes does not count as picking. currentIndexChanged covers both cases and only repaints.
  connect(face_, &QComboBox::activated, this, [this] { model_.FacePicked(); });
  connect(size_, &QComboBox::activated, this, [this] { model_.SizePicked(); });
  connect(face_, &QComboBox::currentIndexChanged, preview_, qOverload<>(&QWidget::update));
  connect(size_, &QComboBox::currentIndexChanged, preview_, qOverload<>(&QWidget::update));
  // Connected after the tabs are added: the first addTab already sends currentChanged, and
  // ShowTabState would then use radio buttons that do not exist yet.
  connect(tabs_, &QTabBar::currentChanged, this, &CFontPickDlg::ShowTabState);
  connect(colorButton_, &QToolButton::clicked, this, &CFontPickDlg::OnColorButton);
}

void CFontPickDlg::OnInitDialog() {
  CQvDlg::OnInitDialog();
  // Every face of the screen once, with the stored Chinese face names among them.
  std::set<QString> faces;
  for (const QString& f : QFontDatabase::families()) faces.insert(f);
  for (const std::string& f : qvui::FacesWithStandIns()) faces.insert(qvui::Q(f));
  QStringList sorted(faces.begin(), faces.end());
  sorted.sort();
  face_->addItems(sorted);
  for (const std::string& s : qvui::FontSizeList()) size_->addItem(qvui::Q(s));
  // Index -1 stands for an attribute to keep, and also results when the model's face is not in the
  // list. It has to be set explicitly, since adding items to the empty box makes the first one
  // current.
  face_->setCurrentIndex(model_.KeepFace() ? -1 : face_->findText(qvui::Q(model_.Font().faceName), Qt::MatchExactly));
  if (face_->currentIndex() < 0) face_->setEditText(QString());
  size_->setCurrentIndex(model_.KeepSize() ? -1 : size_->findText(qvui::Q(model_.InitialSizeText()), Qt::MatchExactly));
  if (size_->currentIndex() < 0) size_->setEditText(QString());
  tabs_->setCurrentIndex(0);
  // Called directly because setCurrentIndex sends no signal when tab 0 is current already.
  ShowTabState();
}

void CFontPickDlg::ShowTabState() {
  int state = static_cast<int>(model_.Style(tabs_->currentIndex()));
  radios_[state]->setChecked(true);
}

QFont CFontPickDlg::PreviewFont() const {
  QFont f = font();
  // With no list entry chosen the model's face is used, and if that is empty too, the dialog's
  // own.
  QString face = face_->currentIndex() >= 0 ? face_->currentText() : qvui::Q(model_.Font().faceName);
  if (!face.isEmpty()) f.setFamily(face);
  bool ok = false;
  int size = size_->currentText().toInt(&ok);
  // Only a positive whole number changes the size: "12" gives 12 points, while an empty box keeps
  // the dialog font's size.
  if (ok && size > 0) f.setPointSize(size);
  using qvui::StyleState;
  // Keep leaves the dialog font's own setting, Yes turns the style on, and the remaining state
  // turns it off.
  auto on = [&](int i, bool current) {
    StyleState s = model_.Style(i);
    return s == StyleState::Keep ? current : s == StyleState::Yes;
  };
  f.setBold(on(qvui::kBoldIndex, f.bold()));
  f.setItalic(on(qvui::kItalicIndex, f.italic()));
  f.setUnderline(on(qvui::kUnderlineIndex, f.underline()));
  f.setStrikeOut(on(qvui::kStrikeIndex, f.strikeOut()));
  return f;
}

QColor CFontPickDlg::PreviewColor() const { return ToQ(model_.PreviewColor()); }

void CFontPickDlg::OnColorButton() {
  QPoint bottomLeft = swatch_->mapToGlobal(QPoint(0, swatch_->height()));
  // An undefined colour is passed as -1. Accepting the popup can mean a new colour or keeping the
  // old one; cancelling it changes nothing in the model.
  CColorPopup popup(model_.ColorDefined() ? model_.CurrentColor() : static_cast<qvui::ColorRef>(-1), bottomLeft.x(),
                    bottomLeft.y(), swatch_->height(), this);
  if (popup.exec() == QDialog::Accepted) {
    if (popup.ColorChosen())
      model_.ColorChosen(popup.Color());
    else
      model_.ColorKept();
  }
  swatch_->update();
  preview_->update();
}

bool CFontPickDlg::SaveData() {
  model_.Save(qvui::S(face_->currentText()), qvui::S(size_->currentText()));
  return true;
}

std::string CFontPickDlg::GetFontCodes(const CFontPickDlg& dlg, QvLogFont& font, qvui::ColorRef& color) {
  return dlg.model_.GetFontCodes(font, color);
}
