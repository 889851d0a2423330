#pragma once
// Waiting for what a person's input does, the one way every window test waits.
//
// An input's effect (a window opened, a dialog shown, a row chosen, a file written) comes
// through the event loop: at once on a quiet machine, seconds later on one whose every
// core is busy. A check therefore waits for the effect itself, never for a number of
// milliseconds or of event-loop turns:
//
//   QTest::keyClick(grid, Qt::Key_N, Qt::ControlModifier);
//   QVERIFY(qvtest::WaitFor([&] { return program.Windows().size() == 2; }));
//
// A passing check returns as soon as its effect holds. "It did not happen" is said only
// once the deadline has passed and the event queue is idle (nothing posted, no timer due,
// no window-system event waiting): a failure always costs the whole deadline, a pass
// never does. A check that something must NOT happen (a greyed entry's key) cannot wait
// a deadline for each input: it settles the queue (SettleEvents) and looks then; what the
// program does later only through a timer it set is beyond such a check.

#include <functional>

class QWidget;

namespace qvtest {

/// The deadline of every check of a person's input, in milliseconds.
inline constexpr int kEffectDeadlineMs = 30000;

/// Delivers everything the event loop has to do now: posted events, deferred deletes,
/// window-system events (activation, exposure), timers that are due; again and again
/// until a pass finds nothing left, so what those events post in turn is delivered too.
/// Returns at once on an idle queue; waits for no timer that is due later. A queue that
/// never goes idle (a timer of no interval firing for ever) is left after the deadline.
/// Returns whether the queue went idle.
bool SettleEvents(int deadlineMs = kEffectDeadlineMs);

/// Turns the event loop until `effect` holds; true as soon as it does (it is asked before
/// the first turn, so an effect already there costs nothing). False only when the
/// deadline has passed and then the queue has been settled with the effect still
/// missing. The loop sleeps while nothing happens and wakes for every event; `effect`
/// is asked after each pass.
[[nodiscard]] bool WaitFor(const std::function<bool()>& effect, int deadlineMs = kEffectDeadlineMs);

/// WaitFor the widget's window to be on the screen (exposed), as a person sees it.
[[nodiscard]] bool WaitExposed(QWidget* widget, int deadlineMs = kEffectDeadlineMs);

/// WaitFor the widget's window to be the active window, the one that takes the keys.
[[nodiscard]] bool WaitActive(QWidget* widget, int deadlineMs = kEffectDeadlineMs);

}  // namespace qvtest
