#pragma once
// A window shown before the first dialog of the run (the main window behind the sign-in
// dialog) without painting it: the display fills it with one colour on its own, and the
// window paints itself once that dialog has painted, so the dialog shows sooner.

#include <QColor>

class QWidget;

namespace qvui {

/// Holds the painting of `window` (a top-level window not shown yet) until the first
/// modal dialog of the run has painted (AfterFirstDialogPainted; RunWaitingWork when
/// none comes), and has the display fill it with `fill` meanwhile where it can (on X11:
/// the window's background colour, set before the window is mapped). Elsewhere the
/// window stands unpainted until then.
void PaintAfterFirstDialog(QWidget& window, const QColor& fill);

}  // namespace qvui
