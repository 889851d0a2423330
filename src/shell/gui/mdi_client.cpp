#include "shell/gui/mdi_client.h"

#include <QMdiSubWindow>

CMdiClient::CMdiClient(QWidget* parent) : QMdiArea(parent), defaultBackground_(background()) {}

bool CMdiClient::SetPicture(const QString& path) {
  setUpdatesEnabled(false);
  QPixmap loaded;
  bool ok = !path.isEmpty() && loaded.load(path);
  picture_ = ok ? loaded : QPixmap();
  // A texture brush repeats the picture from the origin of the area.
  setBackground(ok ? QBrush(picture_) : defaultBackground_);
  setUpdatesEnabled(true);
  viewport()->update();
  return ok;
}

QMdiSubWindow* CMdiClient::AddDocumentWindow(QWidget* widget) {
  QMdiSubWindow* w = addSubWindow(widget);
  w->showMaximized();
  return w;
}
