#include "ui/waited_work_runner.h"

#include <QEventLoop>
#include <QPushButton>
#include <QTimer>
#include <atomic>
#include <exception>
#include <thread>

#include "foundation/thread_start.h"
#include "ui/close_hold.h"
#include "ui/database_event_pump.h"
#include "ui/wait_box.h"

namespace qvui {

namespace {

// How often the box looks at the work: its share done, the person's 取消, its end.
constexpr int kLookMs = 40;

// A task the work hands over to this thread (a question, a message): HandOverTask posts it
// here and waits for its end, RunHandedOverTask runs it here. Qt's blocking queued call
// orders the two sides with a semaphore of its own, which ThreadSanitizer cannot see (Qt
// is not built with it): its suppressions (scripts/tsan.supp) name RunHandedOverTask, under
// which the task's reads and writes on this thread happen, and HandOverTask, under which Qt
// frees the call's object on the work's side. Neither is inlined, and the post is a call
// of its own, so that both names stand in the stacks the sanitizer records.
[[gnu::noinline]] void RunHandedOverTask(const std::function<void()>& task) { task(); }

[[gnu::noinline]] bool PostHandedOverTask(QEventLoop& loop, const std::function<void()>& task) {
  return QMetaObject::invokeMethod(&loop, [&task] { RunHandedOverTask(task); }, Qt::BlockingQueuedConnection);
}

// A call Qt refuses (from the loop's own thread, where it would wait for itself) runs the
// task at once.
[[gnu::noinline]] void HandOverTask(QEventLoop& loop, const std::function<void()>& task) {
  if (!PostHandedOverTask(loop, task)) task();
}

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
    box.SetText(watch.WaitingForOther() ? WaitingForOtherProgramText() : QString::fromStdString(text));
    box.SetProgress(watch.Percent());
    if (box.CancelRequested()) watch.RequestStop();
    if (done.load(std::memory_order_acquire)) loop.quit();
  });
  look.start();
  // 取消 reaches the work at the click, not at the box's next look: work that would end
  // within the look ends stopped, as the person asked.
  if (QPushButton* cancel = box.CancelButton())
    QObject::connect(cancel, &QPushButton::clicked, &loop, [&watch] { watch.RequestStop(); });
  // A question or a message of the work is shown by this thread, between its looks at
  // the work; the work waits for it.
  watch.SetDispatcher([&loop](const std::function<void()>& task) { HandOverTask(loop, task); });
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
