#include "ui/pos_dlg.h"

#include <QApplication>
#include <QMainWindow>
#include <QScreen>

#include "foundation/db/window_places.h"
#include "ui/logic/window_place.h"
#include "ui/placed_widget.h"

namespace {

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
  if (qvui::NeedsCentering(ToWin(frameGeometry()), ToWin(sc->availableGeometry()))) {
    QRect area = parentWidget() ? parentWidget()->window()->frameGeometry() : sc->availableGeometry();
    QRect g = frameGeometry();
    g.moveCenter(area.center());
    move(g.topLeft());
  }
}

void CPosDlg::CentreOnOwner() {
  QWidget* owner = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
  if (owner == nullptr || !owner->isVisible()) return;
  // The dialog's own frame is not known before it first shows: the owner's stands for it
  // (none where no window manager draws frames), so the whole dialog sits centred on its
  // owner instead of where a guessed frame would put it, a strip of the owner beside it.
  const QRect inner = owner->geometry();
  const QRect outer = owner->frameGeometry();
  const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                       outer.bottom() - inner.bottom());
  QRect mine(QPoint(0, 0), size().grownBy(frame));
  mine.moveCenter(outer.center());
  move(mine.topLeft());
}

void CPosDlg::RememberPlace() {
  QtPlacedWindow me(this);
  qvui::WindowPlaces().Remember(DialogId(), &me);
}

void CPosDlg::accept() {
  DataExchange(true);
  if (!SaveData()) return;
  RememberPlace();
  EndWithOk();
}

void CPosDlg::reject() {
  if (storeOnCancel_) RememberPlace();
  CQvDlg::reject();
}
