#include "ui/pos_dlg.h"

#include <QApplication>
#include <QMainWindow>
#include <QScreen>
#include <QStyle>

#include "ui/logic/window_place.h"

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
  qvui::WinRect w = ToWin(frameGeometry());
  if (auto r = qvui::RestoredRect(DialogId(), w)) {
    move(r->left, r->top);
  } else if (placementCode_ != 0) {
    QWidget* ref = MainWindow();
    if (!ref) ref = parentWidget() ? parentWidget()->window() : nullptr;
    if (ref) {
      int fx = style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
      int cap = style()->pixelMetric(QStyle::PM_TitleBarHeight);
      QScreen* sc = screen() ? screen() : QApplication::primaryScreen();
      int screenHeight = sc ? sc->geometry().height() : 0;
      qvui::WinRect n = qvui::AlignedRect(placementCode_, w, ToWin(ref->frameGeometry()), fx, fx, cap, screenHeight);
      move(n.left, n.top);
    }
  }
  QScreen* sc = screen() ? screen() : QApplication::primaryScreen();
  if (!sc) return;
  if (qvui::NeedsCentering(ToWin(frameGeometry()), ToWin(sc->availableGeometry()))) {
    QRect area = parentWidget() ? parentWidget()->window()->frameGeometry() : sc->availableGeometry();
    QRect g = frameGeometry();
    g.moveCenter(area.center());
    move(g.topLeft());
  }
}

void CPosDlg::RememberPlace() { qvui::Places().Remember(DialogId(), ToWin(frameGeometry())); }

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
