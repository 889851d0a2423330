/*
 * Holds work back until a widget in a modal window paints, then runs it in the order it was handed
 * in. A filter on the whole application watches for that paint; it goes in with the first waiting
 * item and takes itself out once it has fired.
 */
#include "ui/deferred_work.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <vector>

namespace qvui {

namespace {

class DialogPaintWatch : public QObject {
 public:
  std::vector<std::function<void()>> waiting;
  bool painted = false;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && watched->isWidgetType()) {
      QWidget* window = static_cast<QWidget*>(watched)->window();
      if (window->isModal()) {
        painted = true;
        qApp->removeEventFilter(this);
        // After the paint has ended.
        QTimer::singleShot(0, qApp, [] { RunWaitingWork(); });
      }
    }
    return false;
  }
};

DialogPaintWatch& Watch() {
  static DialogPaintWatch* watch = new DialogPaintWatch;
  return *watch;
}

}  // namespace

void AfterFirstDialogPainted(std::function<void()> work) {
  DialogPaintWatch& watch = Watch();
  if (watch.painted || qApp == nullptr) {
    work();
    return;
  }
  if (watch.waiting.empty()) qApp->installEventFilter(&watch);
  watch.waiting.push_back(std::move(work));
}

void RunWaitingWork() {
  DialogPaintWatch& watch = Watch();
  std::vector<std::function<void()>> now;
  // The list is emptied before running, so work that queues more work does not change the vector
  // being walked.
  now.swap(watch.waiting);
  for (auto& work : now) work();
}

}  // namespace qvui
