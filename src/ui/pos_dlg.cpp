/*
 * Places a dialog as it opens and stores its place as it closes. OnInitDialog tries the store,
 * then CentreOnOwner, and last checks the result against the work area, moving the dialog again if
 * needed. Positions are handled as frame rectangles through a short-lived QtPlacedWindow.
 * DialogId() is the key for both storing and restoring, so it must stay the same from one opening
 * to the next.
 */
#include "ui/pos_dlg.h"

#include <QApplication>
#include <QMainWindow>
#include <QScreen>

#include "foundation/db/window_places.h"
#include "ui/logic/window_place.h"
#include "ui/placed_widget.h"

namespace {

// Right and bottom lie one past the last pixel, unlike QRect::right(): left 100 and width 50 give
// 150, not 149.
qvui::WinRect ToWin(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

QWidget* MainWindow() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<QMainWindow*>(w) && w->isVisible()) return w;
  return nullptr;
}

}  // namespace

CPosDlg::CPosDlg(int dialogId, QWidget* parent, int iconId) : CQvDlg(dialogId, parent, iconId) {}

void CPosDlg::OnInitDialog() {
  CQvDlg::OnInitDialog();
  adjustSize();
  CWindowPlaces& places = qvui::WindowPlaces();
  QtPlacedWindow me(this);
  bool placed = false;
  if (placementCode_ == 0) {
    placed = places.Restore(DialogId(), &me);
  } else {
    if (!places.m_pMainWindow) AttachWindowPlaces(places, MainWindow());
    placed = places.RestoreOrAlign(DialogId(), &me, placementCode_, false, nullptr);
  }
  if (!placed) CentreOnOwner();
  QScreen* sc = screen() ? screen() : QApplication::primaryScreen();
  if (!sc) return;
  const QvRect at = me.ScreenRect();
  const QRect frame(QPoint(at.left, at.top), QPoint(at.right - 1, at.bottom - 1));
  if (qvui::NeedsCentering(ToWin(frame), ToWin(sc->availableGeometry()))) {
    QRect area = sc->availableGeometry();
    if (parentWidget() != nullptr) {
      QWidget* owner = parentWidget()->window();
      area = owner->geometry().marginsAdded(qvui::FrameMargins(*owner));
    }
    QRect g = frame;
    g.moveCenter(area.center());
    me.MoveTo({g.left(), g.top(), g.left() + g.width(), g.top() + g.height()});
  }
}

void CPosDlg::CentreOnOwner() {
  QWidget* owner = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
  if (owner == nullptr || !owner->isVisible()) return;
  // The dialog's own frame is not drawn before it first shows: the one its windows had
  // last (or the owner's) stands for it, so the whole dialog sits centred on its owner.
  const QRect outer = owner->geometry().marginsAdded(qvui::FrameMargins(*owner));
  // MoveTo takes the margins off again, so they are added here: a client width of 400 with 1 at
  // each side gives 402, and 400 is left after the move.
  QRect mine(QPoint(0, 0), size().grownBy(qvui::FrameMargins(*this)));
  mine.moveCenter(outer.center());
  QtPlacedWindow me(this);
  me.MoveTo({mine.left(), mine.top(), mine.left() + mine.width(), mine.top() + mine.height()});
}

void CPosDlg::RememberPlace() {
  // Runs before the dialog is ended, while the frame around it can still be measured.
  QtPlacedWindow me(this);
  qvui::WindowPlaces().Remember(DialogId(), &me);
}

void CPosDlg::accept() {
  DataExchange(true);
  // A failed save ends nothing and leaves the stored place as it was.
  if (!SaveData()) return;
  RememberPlace();
  EndWithOk();
}

void CPosDlg::reject() {
  if (storeOnCancel_) RememberPlace();
  CQvDlg::reject();
}
