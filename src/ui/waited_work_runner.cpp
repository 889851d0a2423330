#include "ui/waited_work_runner.h"

#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <exception>
#include <thread>

#include "foundation/thread_start.h"
#include "ui/close_hold.h"
#include "ui/wait_box.h"

namespace qvui {

namespace {

// How often the box looks at the work: its share done, the person's 取消, its end.
constexpr int kLookMs = 40;

// What the box says while the work waits for another program's lock, as the wait of the
// interface's own statements says it (qvui::DatabaseEventPump).
const QString kWaitingForOther = QStringLiteral("数据文件正被别的程序使用，正在等待……");

}  // namespace

WaitedWorkRunner::WaitedWorkRunner() : previous_(qvwork::SetWaitRunner(&WaitedWorkRunner::Run)) {}

WaitedWorkRunner::~WaitedWorkRunner() { (void)qvwork::SetWaitRunner(std::move(previous_)); }

void WaitedWorkRunner::Run(const std::string& text, const qvwork::Work& work) {
  qvwork::WorkWatch watch;
  CWaitBox box(WaitCancel::Offered, QString::fromStdString(text));
  box.SetProgress(0);
  std::exception_ptr error;
  std::atomic<bool> done{false};
  QEventLoop loop;
  QTimer look;
  look.setInterval(kLookMs);
  QObject::connect(&look, &QTimer::timeout, &loop, [&] {
    box.SetText(watch.WaitingForOther() ? kWaitingForOther : QString::fromStdString(text));
    box.SetProgress(watch.Percent());
    if (box.CancelRequested()) watch.RequestStop();
    if (done.load(std::memory_order_acquire)) loop.quit();
  });
  look.start();
  // A question or a message of the work is shown by this thread, between its looks at
  // the work; the work waits for it.
  watch.SetDispatcher([&loop](const std::function<void()>& task) {
    QMetaObject::invokeMethod(&loop, [&task] { task(); }, Qt::BlockingQueuedConnection);
  });
  std::thread worker = qvthreads::TryStart([&] {
    try {
      work(watch);
    } catch (...) {
      error = std::current_exception();
    }
    done.store(true, std::memory_order_release);
    // Wakes the loop at once rather than at its next look.
    QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
  });
  if (!worker.joinable()) {
    // No thread to be had: the work is done here, under the box; the box is looked at in
    // whatever turns the work gives the interface (a watched statement's).
    watch.SetDispatcher({});
    work(watch);
    box.Hide();
    return;
  }
  {
    const ScopedCloseHold hold;
    while (!done.load(std::memory_order_acquire)) loop.exec();
  }
  look.stop();
  worker.join();
  // The box is gone from the screen, and what it covered drawn again, before the caller
  // says how the work ended.
  box.Hide();
  if (error) std::rethrow_exception(error);
}

}  // namespace qvui
