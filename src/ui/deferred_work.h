#pragma once
// Work that waits for the first dialog a person is asked in (the sign-in dialog at
// start-up): what the windows behind it need only later (a tool bar, its pictures) is
// prepared once that dialog has painted, so the dialog shows sooner.

#include <functional>

namespace qvui {

/// Runs `work` once the first modal dialog of the run has painted (from the event loop,
/// just after that paint), or now when one has painted already.
void AfterFirstDialogPainted(std::function<void()> work);
/// Runs now whatever still waits (when no dialog came, e.g. the start-up ended early or
/// was told its answer).
void RunWaitingWork();

}  // namespace qvui
