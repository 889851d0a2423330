#include "foundation/db/event_pump.h"

#include <atomic>
#include <thread>

#include "foundation/db/qv_database.h"
#include "foundation/regular_file.h"

namespace qvdb {

namespace {

// The pump, the turn of a long lock wait and their thread. Other threads (parted reads)
// only compare the thread; the functions themselves are read and written on their own
// thread alone.
struct EventPump {
  std::function<void()> pump;
  std::function<bool()> longWait;
  std::atomic<std::thread::id> thread;
};

EventPump& Installed() {
  static EventPump pump;
  return pump;
}

// A wait of the pump's thread for another holder's lease on a file it opens, as a lock
// wait goes: the pump's turns, from kLongLockWaitMs on the long wait's turn until the
// person stops it (without one the open gives up then). Told to LockWaitHook like one.
qvfiles::LeaseWaitStep LeaseTurn(long long waitedMs) {
  std::function<void(bool)>& hook = CQvDatabase::LockWaitHook();
  const bool longWait = waitedMs >= CQvDatabase::kLongLockWaitMs && LongWaitsHere();
  qvfiles::LeaseWaitStep step = qvfiles::LeaseWaitStep::GoOn;
  if (!PumpsHere() || (waitedMs >= CQvDatabase::kLongLockWaitMs && !longWait)) {
    step = qvfiles::LeaseWaitStep::GiveUp;
  } else {
    if (waitedMs == 0 && hook) hook(true);
    try {
      // Copied: either may be replaced meanwhile.
      if (longWait) {
        const std::function<bool()> turn = Installed().longWait;
        if (turn()) step = qvfiles::LeaseWaitStep::Stop;
      } else {
        const std::function<void()> pump = Installed().pump;
        pump();
      }
    } catch (...) {
    }
  }
  if (step != qvfiles::LeaseWaitStep::GoOn && hook) hook(false);
  return step;
}

}  // namespace

// The interface takes its turns only on its own thread.
bool PumpsHere() {
  EventPump& installed = Installed();
  return installed.thread.load(std::memory_order_relaxed) == std::this_thread::get_id() && installed.pump;
}

bool LongWaitsHere() { return PumpsHere() && Installed().longWait; }

std::function<void()> InstalledPump() { return Installed().pump; }

std::function<bool()> InstalledLongWait() { return Installed().longWait; }

}  // namespace qvdb

using qvdb::EventPump;
using qvdb::Installed;
using qvdb::LeaseTurn;

std::function<void()> CQvDatabase::SetEventPump(std::function<void()> pump) {
  EventPump& installed = Installed();
  installed.thread.store(std::thread::id(), std::memory_order_relaxed);
  std::function<void()> previous = std::move(installed.pump);
  installed.pump = std::move(pump);
  if (installed.pump) installed.thread.store(std::this_thread::get_id(), std::memory_order_relaxed);
  (void)qvfiles::SetLeaseWait(installed.pump ? qvfiles::LeaseWaitTurn(&LeaseTurn) : nullptr);
  return previous;
}

std::function<bool()> CQvDatabase::SetLongLockWait(std::function<bool()> turn) {
  std::function<bool()> previous = std::move(Installed().longWait);
  Installed().longWait = std::move(turn);
  return previous;
}

