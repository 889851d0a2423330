/*
 * Edits the line style and colour of five targets and one background colour, all held in model_,
 * which the widgets only display. A target radio changes the model's current target and ShowTarget
 * then matches the style radios to it; style radios and colour buttons write to the model. Each
 * such change ends in Refresh, which repaints the samples and the preview, and their paint
 * functions read the model afresh.
 */
#include "report/gui/table_line_dlg.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <functional>
#include <optional>

#include "ui/color_popup.h"
#include "ui/ok_cancel_row.h"

namespace {

QColor ToQColor(QvColor c) { return QColor(qvui::RedOf(c), qvui::GreenOf(c), qvui::BlueOf(c)); }

// Paints through a function of the dialog.
class PaintBox : public QWidget {
 public:
  PaintBox(QWidget* parent, std::function<void(QPainter&, const QRect&)> paint) : QWidget(parent), paint_(std::move(paint)) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    paint_(p, rect());
  }

 private:
  std::function<void(QPainter&, const QRect&)> paint_;
};

// A colour sample: the colour, or a white box saying "保持原状" when none is set.
void PaintSample(QPainter& p, const QRect& r, bool set, QvColor colour) {
  // QPainter's drawRect outline reaches one pixel past the rectangle's width and height, so the
  // box is shrunk by one: the 80 by 22 sample draws a 79 by 21 rectangle and its right and bottom
  // edges stay visible.
  p.fillRect(r.adjusted(0, 0, -1, -1), set ? ToQColor(colour) : QColor(Qt::white));
  p.setPen(Qt::black);
  p.drawRect(r.adjusted(0, 0, -1, -1));
  if (!set) p.drawText(r, Qt::AlignCenter, QStringLiteral("保持原状"));
}

// One line of the preview in a target's style (keep draws thin, none nothing, thick is
// three pixels centred on its place).
void PaintLine(QPainter& p, QPoint from, QPoint to, int style, QvColor colour) {
  if (style == 0) return;
  QPen pen(ToQColor(colour));
  pen.setWidth(style == 2 ? 3 : 1);
  if (style == 3) pen.setStyle(Qt::DotLine);
  // A flat cap ends the line at its end points; a square one would make thick lines stick out past
  // the corners.
  pen.setCapStyle(Qt::FlatCap);
  p.setPen(pen);
  p.drawLine(from, to);
}

// The colour popup under a control; none when cancelled, else the colour or none for keep.
std::optional<std::optional<QvColor>> PickColour(QWidget* under, bool set, QvColor colour) {
  const QPoint bottomLeft = under->mapToGlobal(QPoint(0, under->height()));
  // ColorRef -1 tells the popup that no colour is set at present.
  CColorPopup popup(set ? colour : static_cast<qvui::ColorRef>(-1), bottomLeft.x(), bottomLeft.y(), under->height(), under);
  if (popup.exec() != QDialog::Accepted) return std::nullopt;
  // The typed empty optional matters: it becomes a filled outer optional with nothing inside,
  // meaning keep. Returning nullopt here would read as cancelled.
  if (!popup.ColorChosen()) return std::optional<QvColor>();
  return std::optional<QvColor>(popup.Color());
}

}  // namespace

CTableLineDlg::CTableLineDlg(const qvbb::BorderSettings& state, QWidget* parent)
    : CQvDlg(kDialogId, parent), model_(state) {
  setWindowTitle(QStringLiteral("表线设置"));
  // The order must follow qvbb::LineTarget, since the index becomes the button id and is cast to a
  // target when clicked.
  const char* targetTexts[] = {"外框上边", "外框下边", "外框左边", "外框右边", "网格线"};
  const int targetIds[] = {1021, 1022, 1023, 1024, 1020};
  auto* targetBox = new QGroupBox(QStringLiteral("对象"), this);
  auto* targetLayout = new QVBoxLayout(targetBox);
  auto* targetGroup = new QButtonGroup(this);
  for (int i = 0; i < qvbb::kLineTargetCount; ++i) {
    targets_[static_cast<std::size_t>(i)] = new QRadioButton(QString::fromUtf8(targetTexts[i]), targetBox);
    targets_[static_cast<std::size_t>(i)]->setObjectName(QStringLiteral("radio%1").arg(targetIds[i]));
    targetGroup->addButton(targets_[static_cast<std::size_t>(i)], i);
    targetLayout->addWidget(targets_[static_cast<std::size_t>(i)]);
  }
  // The first four indexes are the model's own style values 0 to 3; index 4 stands for kKeepStyle
  // and is translated in both directions, in the click handler and in ShowTarget.
  const char* styleTexts[] = {"无  线", "细实线", "粗实线", "虚  线", "保持原状"};
  const int styleIds[] = {1002, 1003, 1004, 1005, 1025};
  auto* styleBox = new QGroupBox(QStringLiteral("线型"), this);
  auto* styleLayout = new QVBoxLayout(styleBox);
  auto* styleGroup = styleGroup_ = new QButtonGroup(this);
  for (int i = 0; i < 5; ++i) {
    styles_[static_cast<std::size_t>(i)] = new QRadioButton(QString::fromUtf8(styleTexts[i]), styleBox);
    styles_[static_cast<std::size_t>(i)]->setObjectName(QStringLiteral("radio%1").arg(styleIds[i]));
    styleGroup->addButton(styles_[static_cast<std::size_t>(i)], i);
    styleLayout->addWidget(styles_[static_cast<std::size_t>(i)]);
  }
  lineColour_ = new QPushButton(QStringLiteral("线条颜色..."), this);
  lineColour_->setObjectName(QStringLiteral("button43003"));
  background_ = new QPushButton(QStringLiteral("背景颜色..."), this);
  background_->setObjectName(QStringLiteral("button1009"));
  // The lambda asks for the current target at paint time, so one sample serves all five targets
  // and an update() is enough after a switch.
  lineSample_ = new PaintBox(this, [this](QPainter& p, const QRect& r) {
    PaintSample(p, r, model_.ColourSet(model_.Current()), model_.Colour(model_.Current()));
  });
  backSample_ = new PaintBox(this, [this](QPainter& p, const QRect& r) {
    PaintSample(p, r, model_.BackgroundSet(), model_.Background());
  });
  for (QWidget* sample : {lineSample_, backSample_}) sample->setFixedSize(80, 22);
  preview_ = new PaintBox(this, [this](QPainter& p, const QRect& box) {
    using T = qvbb::LineTarget;
    p.fillRect(box, palette().base());
    const QRect frame = box.adjusted(20, 10, -20, -10);
    p.fillRect(frame, palette().window());
    const QRect r = frame.adjusted(4, 4, -4, -4);
    // A kept style has no known look, so the preview draws it as thin, style 1.
    const auto style = [this](T t) { return model_.Style(t) == qvbb::kKeepStyle ? 1 : model_.Style(t); };
    const QPoint mid = r.center();
    // The inner cross goes first, so that the four sides are painted over its ends where they
    // meet.
    PaintLine(p, {mid.x(), r.top()}, {mid.x(), r.bottom()}, style(T::Inner), model_.Colour(T::Inner));
    PaintLine(p, {r.left(), mid.y()}, {r.right(), mid.y()}, style(T::Inner), model_.Colour(T::Inner));
    PaintLine(p, r.topLeft(), r.bottomLeft(), style(T::Left), model_.Colour(T::Left));
    PaintLine(p, r.topLeft(), r.topRight(), style(T::Top), model_.Colour(T::Top));
    PaintLine(p, r.topRight(), r.bottomRight(), style(T::Right), model_.Colour(T::Right));
    PaintLine(p, r.bottomLeft(), r.bottomRight(), style(T::Bottom), model_.Colour(T::Bottom));
  });
  preview_->setObjectName(QStringLiteral("preview1026"));
  preview_->setMinimumSize(180, 120);

  connect(targetGroup, &QButtonGroup::idClicked, this, [this](int id) {
    model_.SetCurrent(static_cast<qvbb::LineTarget>(id));
    ShowTarget();
  });
  // idClicked comes from the user's clicks and not from setChecked, so ShowTarget can set the
  // radios without writing a style back into the model.
  connect(styleGroup, &QButtonGroup::idClicked, this, [this](int id) {
    model_.SetStyle(id == 4 ? qvbb::kKeepStyle : id);
    Refresh();
  });
  connect(lineColour_, &QPushButton::clicked, this, &CTableLineDlg::OnLineColour);
  connect(background_, &QPushButton::clicked, this, &CTableLineDlg::OnBackground);

  auto* colours = new QGridLayout;
  colours->addWidget(lineColour_, 0, 0);
  colours->addWidget(lineSample_, 0, 1);
  colours->addWidget(background_, 1, 0);
  colours->addWidget(backSample_, 1, 1);
  auto* top = new QHBoxLayout;
  top->addWidget(targetBox);
  top->addWidget(styleBox);
  auto* right = new QVBoxLayout;
  right->addWidget(preview_, 1);
  right->addLayout(colours);
  top->addLayout(right, 1);
  const qvui::OkCancelRow row = qvui::MakeOkCancelRow(this, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(row.layout);
  // This checks the radio without telling the model, as setChecked sends no idClicked; it relies
  // on the model starting on target 0.
  targets_[0]->setChecked(true);
  ShowTarget();
}

void CTableLineDlg::ShowTarget() {
  const int style = model_.Style(model_.Current());
  const int radio = style == qvbb::kKeepStyle ? 4 : style;
  // A style no radio stands for (damaged data) shows none checked.
  styleGroup_->setExclusive(false);
  // An exclusive group refuses to uncheck its checked button, so exclusivity is off during this
  // loop and must be restored after it.
  for (int i = 0; i < 5; ++i) styles_[static_cast<std::size_t>(i)]->setChecked(i == radio);
  styleGroup_->setExclusive(true);
  Refresh();
}

void CTableLineDlg::Refresh() {
  lineSample_->update();
  backSample_->update();
  preview_->update();
}

// Three outcomes: a cancelled popup changes nothing, an empty inner value goes back to keeping the
// existing colour, and a colour is stored for the current target.
void CTableLineDlg::OnLineColour() {
  const auto picked = PickColour(lineSample_, model_.ColourSet(model_.Current()), model_.Colour(model_.Current()));
  if (!picked) return;
  if (*picked)
    model_.ChooseColour(**picked);
  else
    model_.KeepColour();
  Refresh();
}

// Works like OnLineColour, but the background belongs to the whole block, so the current target
// plays no part.
void CTableLineDlg::OnBackground() {
  const auto picked = PickColour(backSample_, model_.BackgroundSet(), model_.Background());
  if (!picked) return;
  if (*picked)
    model_.ChooseBackground(**picked);
  else
    model_.KeepBackground();
  Refresh();
}
