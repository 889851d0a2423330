#pragma once
// Long work of the shell shown in the progress box: a ProgressCallback whose Begin
// shows the box over the main window with the number of units, whose steps advance it
// (the last one shows 100％) and whose End hides it.

#include "shell/progress.h"

class CProgressDlg;

namespace qvshell {

/// The callback drives box, which must outlive the work.
[[nodiscard]] ProgressCallback ProgressBoxCallback(CProgressDlg& box);

}  // namespace qvshell
