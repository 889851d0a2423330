/*
 * Binds the three progress calls to one box held by reference; Restart runs only when Create
 * returns true.
 */
#include "shell/gui/progress_box_hook.h"

#include "ui/progress_dlg.h"

namespace qvshell {

ProgressCallback ProgressBoxCallback(CProgressDlg& box) {
  ProgressCallback progress;
  progress.begin = [&box](int units) {
    if (box.Create(units)) box.Restart();
  };
  progress.step = [&box] { box.Step(); };
  progress.end = [&box] { box.Hide(); };
  return progress;
}

}  // namespace qvshell
