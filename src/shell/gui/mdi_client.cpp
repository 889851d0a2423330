#include "shell/gui/mdi_client.h"

#include <QMdiSubWindow>

#include <string>

#include "foundation/regular_file.h"
#include "ui/logic/bitmap_file.h"

CMdiClient::CMdiClient(QWidget* parent) : QMdiArea(parent), defaultBackground_(background()) {}

bool CMdiClient::SetPicture(const QString& path) {
  setUpdatesEnabled(false);
  // Read as bytes first: a name that is a pipe or a device is refused, never waited for.
  QPixmap loaded;
  std::string bytes;
  bool ok = !path.isEmpty() &&
            qvfiles::ReadRegularFile(path.toStdString(), bytes, nullptr, qvui::kMaxBitmapFileBytes) &&
            loaded.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<uint>(bytes.size()));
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
