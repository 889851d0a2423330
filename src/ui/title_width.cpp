#include "ui/title_width.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>

namespace qvui {

int WidthForTitle(const QString& title) {
  if (title.isEmpty()) return 0;
  QFont face = QApplication::font();
  face.setBold(true);
  // Title bars draw a little larger than dialog text on most desktops; the icon and the
  // minimise, maximise and close buttons take about 120 pixels.
  const int text = QFontMetrics(face).horizontalAdvance(title);
  return text + text / 5 + 120;
}

}  // namespace qvui
