/*
 * Builds a dock widget with its own title bar and remembers its extents separately for floating,
 * top or bottom, and side docking. Where the bar stands is not stored: IsFloating and the main
 * window's dock area are asked each time, and the other queries build on them. Qt's signals for a
 * changed place lead through PlaceChanged to UpdateCaption, while resizeEvent records the new
 * extent under the present way of standing.
 */
#include "ui/qv_bar.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QToolButton>
#include <algorithm>

namespace {

// The bar's caption: the title, a raised gripper and the two buttons.
class BarCaption : public QWidget {
 public:
  explicit BarCaption(CQvBar* bar) : QWidget(bar), bar_(bar) {}
  QSize sizeHint() const override { return QSize(80, 18); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), palette().button());
    // Floating, the caption is only a plain background, matching the buttons that UpdateCaption
    // hides.
    if (bar_->IsFloating()) return;
    // Two raised strips, 3 pixels wide and 4 apart.
    QRect r = rect().adjusted(2, 3, -30, -3);
    QPen light(palette().light().color()), dark(palette().dark().color());
    for (int i = 0; i < 2; ++i) {
      // The light line lies at y and the dark one at y + 2, which makes a strip 3 pixels wide.
      // With r.top() at 3 the strips start at 5 and 9.
      int y = r.top() + i * 4 + 2;
      int tx = r.left() + fontMetrics().horizontalAdvance(bar_->windowTitle()) + 8;
      p.setPen(light);
      p.drawLine(tx, y, r.right(), y);
      p.setPen(dark);
      p.drawLine(tx, y + 2, r.right(), y + 2);
    }
    p.setPen(palette().windowText().color());
    // The text ends 30 pixels before the right edge. The buttons need 29 of them: two of 12, a gap
    // of 2 and a margin of 3, so a change of button size or spacing must be matched here and in
    // the gripper's rectangle.
    p.drawText(QRect(4, 0, width() - 34, height()), Qt::AlignVCenter | Qt::AlignLeft, bar_->windowTitle());
  }

 private:
  CQvBar* bar_;
};

QToolButton* MakeButton(QWidget* parent, const QString& tip, int id) {
  auto* b = new QToolButton(parent);
  b->setFixedSize(12, 12);
  b->setAutoRaise(true);
  b->setToolTip(tip);
  b->setProperty("commandId", id);
  return b;
}

}  // namespace

CQvBar::CQvBar(QWidget* parent) : QDockWidget(parent) {
  setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable | QDockWidget::DockWidgetClosable);
  setAllowedAreas(Qt::AllDockWidgetAreas);
  setMinimumSize(kBarMinimumExtent, kBarMinimumExtent);
  caption_ = new BarCaption(this);
  auto* row = new QHBoxLayout(caption_);
  row->setContentsMargins(2, 3, 3, 3);
  row->setSpacing(2);
  // The stretch takes the free width and keeps the buttons at the right end, clear of the painted
  // title.
  row->addStretch(1);
  minimizeButton_ = MakeButton(caption_, QStringLiteral("最小化停靠窗口"), kBarMinimizeCommand);
  hideButton_ = MakeButton(caption_, QStringLiteral("隐藏停靠窗口"), kBarHideCommand);
  // A tool button shows its text only while it has no icon, so these signs serve until
  // SetImageList supplies pictures.
  minimizeButton_->setText(QStringLiteral("-"));
  hideButton_->setText(QStringLiteral("×"));
  row->addWidget(minimizeButton_);
  row->addWidget(hideButton_);
  setTitleBarWidget(caption_);
  connect(hideButton_, &QToolButton::clicked, this, &CQvBar::HideBar);
  connect(minimizeButton_, &QToolButton::clicked, this, &CQvBar::ToggleDocking);
  // The lambdas call the virtual PlaceChanged, so an override in a derived bar is reached. Docking
  // a floating bar can raise both signals, so an override must bear being called twice.
  connect(this, &QDockWidget::topLevelChanged, this, [this] { PlaceChanged(); });
  connect(this, &QDockWidget::dockLocationChanged, this, [this] { PlaceChanged(); });
}

bool CQvBar::Create(QWidget* parent, int id, const QString& caption, int width, int height) {
  // setParent hides the widget, so a bar given a new parent here must be shown again by the
  // caller. A null parent keeps the present one.
  if (parent != nullptr && parentWidget() != parent) setParent(parent);
  id_ = id;
  setObjectName(QString::number(id));
  setWindowTitle(caption);
  horz_ = vert_ = float_ = QSize(width, height);
  resize(width, height);
  UpdateCaption();
  return true;
}

std::vector<QIcon> CQvBar::SetImageList(const std::vector<QIcon>& icons) {
  std::vector<QIcon> old = std::move(icons_);
  icons_ = icons;
  UpdateCaption();
  return old;
}

// A bar whose parent is not a QMainWindow counts as floating. IsHorzDocked and DockBarId rely on
// this: once past their IsFloating test, the cast to QMainWindow cannot give null.
bool CQvBar::IsFloating() const { return isFloating() || qobject_cast<QMainWindow*>(parentWidget()) == nullptr; }

bool CQvBar::IsHorzDocked() const {
  if (IsFloating()) return false;
  auto* frame = qobject_cast<QMainWindow*>(parentWidget());
  Qt::DockWidgetArea a = frame->dockWidgetArea(const_cast<CQvBar*>(this));
  return a == Qt::TopDockWidgetArea || a == Qt::BottomDockWidgetArea;
}

// Also true for a bar that has a main window as parent but no dock area yet; DockBarId gives 0 for
// it.
bool CQvBar::IsVertDocked() const { return !IsFloating() && !IsHorzDocked(); }

int CQvBar::DockBarId() const {
  if (IsFloating()) return 0;
  auto* frame = qobject_cast<QMainWindow*>(parentWidget());
  switch (frame->dockWidgetArea(const_cast<CQvBar*>(this))) {
    case Qt::TopDockWidgetArea: return kDockBarTop;
    case Qt::LeftDockWidgetArea: return kDockBarLeft;
    case Qt::RightDockWidgetArea: return kDockBarRight;
    case Qt::BottomDockWidgetArea: return kDockBarBottom;
    default: return 0;
  }
}

Qt::DockWidgetArea CQvBar::AreaOfDockBar(int dockBarId) {
  switch (dockBarId) {
    case kDockBarTop: return Qt::TopDockWidgetArea;
    case kDockBarRight: return Qt::RightDockWidgetArea;
    case kDockBarBottom: return Qt::BottomDockWidgetArea;
    default: return Qt::LeftDockWidgetArea;
  }
}

// Docked, each part comes from the way of standing in which it can be dragged. A bar set to 250
// wide at a side and 100 high at the top gives 250 by 100 in both places.
QSize CQvBar::PlaceSize() const { return IsFloating() ? float_ : QSize(vert_.width(), horz_.height()); }

void CQvBar::SetAllSizes(const QSize& size) { horz_ = vert_ = float_ = size; }

void CQvBar::HideBar() { hide(); }

void CQvBar::ToggleDocking() { setFloating(!isFloating()); }

// Docked, only the extent across the dock side is kept; the other follows from the main window's
// layout and would overwrite the stored size with a passing value.
void CQvBar::resizeEvent(QResizeEvent* event) {
  QDockWidget::resizeEvent(event);
  QSize s(std::max(width(), kBarMinimumExtent), std::max(height(), kBarMinimumExtent));
  if (IsFloating()) float_ = s;
  else if (IsHorzDocked()) horz_.setHeight(s.height());
  else vert_.setWidth(s.width());
}

void CQvBar::contextMenuEvent(QContextMenuEvent* event) {
  if (!contextMenu_) {
    QDockWidget::contextMenuEvent(event);
    return;
  }
  // A menu asked for by key has no useful mouse position, so it opens near the bar's top left
  // corner.
  QPoint at = event->reason() == QContextMenuEvent::Keyboard ? mapToGlobal(QPoint(5, 5)) : event->globalPos();
  contextMenu_->popup(at);
}

// An override must call this one, or the buttons keep the look of the former place.
void CQvBar::PlaceChanged() { UpdateCaption(); }

void CQvBar::UpdateCaption() {
  bool floating = IsFloating();
  hideButton_->setVisible(!floating);
  minimizeButton_->setVisible(!floating);
  if (!icons_.empty()) hideButton_->setIcon(icons_[0]);
  // A missing icon leaves the button as it was, so a list of two icons never changes the button
  // for top or bottom docking.
  std::size_t minimizeIcon = IsHorzDocked() ? 2 : 1;
  if (icons_.size() > minimizeIcon) minimizeButton_->setIcon(icons_[minimizeIcon]);
  caption_->update();
}
