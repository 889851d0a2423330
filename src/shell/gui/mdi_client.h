#pragma once
// The main window's document area. With a picture it is painted with the picture
// repeated from the top-left corner across and down (tiled, never stretched); without
// one it keeps the platform's background. Document windows open maximised; restoring,
// tiling and cascading them is the platform's.

#include <QMdiArea>
#include <QPixmap>
#include <QString>

class CMdiClient : public QMdiArea {
  Q_OBJECT

 public:
  explicit CMdiClient(QWidget* parent = nullptr);
  // Loads the picture file; on failure the default background returns. Returns the
  // load result.
  bool SetPicture(const QString& path);
  bool HasPicture() const { return !picture_.isNull(); }
  // The one colour the area is closest to before it paints: its background's, or the
  // platform's background colour under a picture.
  QColor FillColour() const { return (HasPicture() ? defaultBackground_ : background()).color(); }
  // Adds a document window, maximised.
  QMdiSubWindow* AddDocumentWindow(QWidget* widget);

 private:
  QPixmap picture_;
  QBrush defaultBackground_;
};
