#pragma once
// The guard of a test that opens modal dialogs: a dialog that has stayed open, the same
// dialog on top, for the deadline of an input (wait_for.h, 30 s) is closed and named on
// the test's output, so a test that went wrong ends with a failure instead of hanging.
// A dialog only a moment old is never closed (a guard that closed whatever was open at
// each tick of a clock closed dialogs a step was about to answer, the more often the
// slower the machine).

#include <QTimer>
#include <memory>

namespace qvtest {

/// Starts the guard; it runs while the returned timer lives.
[[nodiscard]] std::unique_ptr<QTimer> StartDialogGuard();

}  // namespace qvtest
