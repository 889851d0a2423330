#pragma once
// A person at the box a long wait for another program's lock shows (the wait box offering
// "取消", qvui::DatabaseEventPump). The wait runs inside the program's own event loop, so
// the test acts from a timer that fires in the wait's turns, where the person's click
// arrives too.

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>

namespace qvtest {

/// The 取消 of the wait box on the screen, null when none shows.
inline QPushButton* ShownWaitCancel() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QStringLiteral("CWaitBox") && w->isVisible())
      for (QPushButton* b : w->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("取消")) return b;
  return nullptr;
}

/// While it lives, runs `act` at the interface's turns (every 10 ms of them) from its
/// first turn on, until `act` returns true.
class AtTurns {
 public:
  explicit AtTurns(std::function<bool()> act) : act_(std::move(act)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (!done_) done_ = act_();
    });
    timer_.start(10);
  }
  [[nodiscard]] bool Done() const { return done_; }

 private:
  std::function<bool()> act_;
  QTimer timer_;
  bool done_ = false;
};

/// While it lives, 取消 of the wait box is clicked once the box shows.
class CancelWaitWhenShown : public AtTurns {
 public:
  CancelWaitWhenShown()
      : AtTurns([] {
          QPushButton* cancel = ShownWaitCancel();
          if (cancel != nullptr) QTest::mouseClick(cancel, Qt::LeftButton);
          return cancel != nullptr;
        }) {}
  [[nodiscard]] bool Pressed() const { return Done(); }
};

}  // namespace qvtest
