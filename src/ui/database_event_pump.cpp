#include "ui/database_event_pump.h"

#include <QApplication>
#include <QTimer>
#include <chrono>
#include <memory>

#include "foundation/db/qv_database.h"
#include "ui/close_hold.h"
#include "ui/wait_box.h"

namespace qvui {

QString WaitingForOtherProgramText() { return QStringLiteral("数据文件正被别的程序使用，正在等待……"); }

namespace {

void InterfaceTurn() {
  if (qApp == nullptr) return;
  const ScopedCloseHold hold;
  QApplication::processEvents(CWaitBox::CancellableShown() ? QEventLoop::AllEvents
                                                           : QEventLoop::ExcludeUserInputEvents);
}

}  // namespace

// The box of a long wait for another program's lock: shown at the wait's first long turn,
// offering "取消", and taken away once the windows have gone on for a moment without such
// a turn (the wait is over: the lock was taken, or the statement given up). Waits nested
// in its turns (a second database) share it, and one 取消 stops them all.
class DatabaseEventPump::LongWaitBox {
 public:
  LongWaitBox() {
    check_.setInterval(kCheckMs);
    QObject::connect(&check_, &QTimer::timeout, [this] { Check(); });
  }

  bool Turn() {
    last_ = Clock::now();
    if (!box_) {
      box_ = std::make_unique<CWaitBox>(WaitCancel::Offered, WaitingForOtherProgramText());
      check_.start();
    }
    ++inTurn_;
    InterfaceTurn();
    --inTurn_;
    last_ = Clock::now();
    return box_ != nullptr && box_->CancelRequested();
  }

 private:
  using Clock = std::chrono::steady_clock;
  static constexpr int kCheckMs = 50;
  static constexpr std::chrono::milliseconds kOverAfter{100};  // the wait's pauses are 20 ms

  void Check() {
    if (inTurn_ > 0 || Clock::now() - last_ < kOverAfter) return;
    check_.stop();
    box_.reset();
  }

  std::unique_ptr<CWaitBox> box_;
  QTimer check_;
  int inTurn_ = 0;
  Clock::time_point last_;
};

DatabaseEventPump::DatabaseEventPump()
    : box_(std::make_unique<LongWaitBox>()),
      previous_(CQvDatabase::SetEventPump(InterfaceTurn)),
      previousLongWait_(CQvDatabase::SetLongLockWait([box = box_.get()] { return box->Turn(); })) {}

DatabaseEventPump::~DatabaseEventPump() {
  (void)CQvDatabase::SetLongLockWait(std::move(previousLongWait_));
  (void)CQvDatabase::SetEventPump(std::move(previous_));
}

}  // namespace qvui
