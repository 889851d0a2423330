#include "ui/wait_box.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindow>
#include <functional>
#include <vector>

#include "ui/ui_kit.h"

namespace {
// The wait boxes alive now, oldest first.
std::vector<CWaitBox*>& LiveBoxes() {
  static std::vector<CWaitBox*> boxes;
  return boxes;
}

// The box never closes itself: Escape and the window's close ask the work to stop when
// the box offers that, and do nothing otherwise.
class WaitDialog : public QDialog {
 public:
  explicit WaitDialog(std::function<void()> escape)
      : QDialog(nullptr, Qt::Dialog | Qt::FramelessWindowHint), escape_(std::move(escape)) {}
  void reject() override {
    if (escape_) escape_();
  }

 protected:
  void closeEvent(QCloseEvent* event) override {
    event->ignore();
    reject();
  }

 private:
  std::function<void()> escape_;
};

// How long a box that went away waits at most for the windows it covered to be shown
// again (the window manager takes its frame away in a moment of its own).
constexpr int kUncoverMs = 500;

// Until the windows a box covered are exposed again, the window system shows the box's
// last picture where it was: the windows keep no background of their own, and a window
// manager takes the frame it put around the box away only when it gets round to it. A
// message shown meanwhile would show beside a box that is gone. Watches the windows
// under the area for the window system's word that they are exposed (on which they draw
// what lies there from their stores). The server exposes every window a frame uncovers
// at once, so the first word means the box is gone.
class UncoverWatch : public QObject {
 public:
  explicit UncoverWatch(const QRect& area) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (!w->isVisible() || w->objectName() == QLatin1String("CWaitBox") || w->windowHandle() == nullptr) continue;
      if (!QRect(w->mapToGlobal(QPoint(0, 0)), w->size()).intersects(area)) continue;
      watched_.push_back(w->windowHandle());
      w->windowHandle()->installEventFilter(this);
    }
  }
  ~UncoverWatch() override {
    for (const QPointer<QWindow>& w : watched_)
      if (w) w->removeEventFilter(this);
  }
  UncoverWatch(const UncoverWatch&) = delete;
  UncoverWatch& operator=(const UncoverWatch&) = delete;

  // Turns the event loop, without the person's input, until a window under the area was
  // exposed again (then once more, for the others exposed with it), or kUncoverMs have
  // passed. A platform that draws on no screen leaves nothing behind: there the events
  // are delivered once.
  void Wait() {
    const QString platform = QGuiApplication::platformName();
    const bool screenless = platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
    const QDeadlineTimer deadline(screenless || watched_.empty() ? 0 : kUncoverMs);
    do {
      QGuiApplication::sync();
      QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    } while (!exposed_ && !deadline.hasExpired());
    if (exposed_) QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Expose) exposed_ = true;
    return false;
  }

 private:
  std::vector<QPointer<QWindow>> watched_;
  bool exposed_ = false;
};
}  // namespace

CWaitBox::CWaitBox(WaitCancel cancel, const QString& text) {
  LiveBoxes().push_back(this);
  const bool offered = cancel == WaitCancel::Offered;
  box_ = std::make_unique<WaitDialog>(offered ? std::function<void()>([this] { RequestCancel(); }) : nullptr);
  box_->setObjectName(QStringLiteral("CWaitBox"));
  box_->setFont(qvui::DialogFont(QStringLiteral("宋体"), 11));
  auto* frame = new QFrame(box_.get());
  frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
  auto* icon = new QLabel(frame);
  icon->setPixmap(box_->style()->standardIcon(QStyle::SP_BrowserReload).pixmap(32, 32));
  text_ = new QLabel(text.isEmpty() ? QStringLiteral("正在处理，请稍候……") : text, frame);
  auto* line = new QHBoxLayout;
  line->addWidget(icon);
  line->addWidget(text_);
  auto* inner = new QVBoxLayout(frame);
  inner->setContentsMargins(18, 14, 18, 14);
  inner->addLayout(line);
  progress_ = new QLabel(frame);
  progress_->setAlignment(Qt::AlignCenter);
  progress_->hide();
  inner->addWidget(progress_);
  if (offered) {
    // Modal: while the work runs, no menu, window or key of the program starts another.
    box_->setWindowModality(Qt::ApplicationModal);
    cancel_ = new QPushButton(QStringLiteral("取消"), frame);
    cancel_->setAutoDefault(false);  // Enter pressed twice does not stop the work
    QObject::connect(cancel_, &QPushButton::clicked, box_.get(), [this] { RequestCancel(); });
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(cancel_);
    inner->addLayout(row);
  }
  auto* outer = new QVBoxLayout(box_.get());
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(frame);
  box_->adjustSize();
  if (QScreen* sc = QGuiApplication::primaryScreen()) {
    QRect g = box_->frameGeometry();
    g.moveCenter(sc->availableGeometry().center());
    box_->move(g.topLeft());
  }
  Show();
}

CWaitBox::~CWaitBox() {
  std::erase(LiveBoxes(), this);
  box_.reset();
  if (busyCursor_) QGuiApplication::restoreOverrideCursor();
}

void CWaitBox::Show() {
  // Over a box that can be stopped the pointer stays an arrow with the busy sign.
  if (!busyCursor_) QGuiApplication::setOverrideCursor(cancel_ ? Qt::BusyCursor : Qt::WaitCursor);
  busyCursor_ = true;
  box_->show();
  if (cancel_) box_->activateWindow();
  box_->repaint();
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void CWaitBox::Hide() {
  if (busyCursor_) QGuiApplication::restoreOverrideCursor();
  busyCursor_ = false;
  if (!box_->isVisible()) {
    box_->hide();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return;
  }
  UncoverWatch uncovered(box_->frameGeometry());
  box_->hide();
  uncovered.Wait();
}

void CWaitBox::SetText(const QString& text) {
  if (text_->text() == text) return;
  text_->setText(text);
  box_->adjustSize();
}

void CWaitBox::SetProgress(int percent) {
  const QString text = QStringLiteral("已完成 %1％").arg(std::clamp(percent, 0, 100));
  if (progress_->text() == text && progress_->isVisible()) return;
  progress_->setText(text);
  if (progress_->isHidden()) {
    progress_->show();
    box_->adjustSize();
  }
}

void CWaitBox::RequestCancel() {
  if (cancelRequested_ || !cancel_) return;
  cancelRequested_ = true;
  cancel_->setEnabled(false);
  text_->setText(QStringLiteral("正在取消，请稍候……"));
}

bool CWaitBox::CancellableShown() {
  return std::any_of(LiveBoxes().begin(), LiveBoxes().end(),
                     [](const CWaitBox* box) { return box->cancel_ && box->box_->isVisible(); });
}

CWaitBoxPause::CWaitBoxPause() {
  for (CWaitBox* box : LiveBoxes())
    if (box->box_->isVisible()) {
      paused_.push_back(box);
      box->Hide();
    }
}

CWaitBoxPause::~CWaitBoxPause() {
  for (CWaitBox* box : paused_)
    if (std::find(LiveBoxes().begin(), LiveBoxes().end(), box) != LiveBoxes().end()) box->Show();
}
