/*
 * Paints the picture for a command number on a transparent 16 × 16 pixmap and returns it as an
 * icon. Helpers draw the text alignments, the styled letters and the cell frames; the other
 * pictures are drawn in place. Nothing is cached, so each call paints anew.
 */
#include "report/gui/report_tool_icons.h"

#include <QPainter>
#include <QPixmap>

namespace qvbbgui {

namespace {

// Lines of text (left, centre, right or spread) in a 16 × 16 picture.
void TextLines(QPainter& p, int align, int top, int bottom, int count) {
  // Whole-pixel spacing: top 3, bottom 12 and 4 lines give a step of 3 and lines at 3, 6, 9 and
  // 12. The max keeps a single line from dividing by zero.
  const int step = (bottom - top) / std::max(count - 1, 1);
  for (int i = 0; i < count; ++i) {
    const int y = top + i * step;
    // Align 0 is left, 1 right, 2 centred and 3 spread. Lines are 12 and 8 wide in turn, so a
    // short one starts at 2, 6 or 4; spread makes each 12 wide, from 2 to 13.
    const int w = align == 3 ? 12 : (i % 2 == 0 ? 12 : 8);
    int x = 2;
    if (align == 1) x = 14 - w;
    if (align == 2) x = 2 + (12 - w) / 2;
    p.drawLine(x, y, x + w - 1, y);
  }
}

void Letter(QPainter& p, const QString& text, bool bold, bool italic, bool underline) {
  QFont f(QStringLiteral("Serif"));
  // Pixels, not points: a point size depends on the resolution and could outgrow the 16-pixel
  // picture.
  f.setPixelSize(13);
  f.setBold(bold);
  f.setItalic(italic);
  f.setUnderline(underline);
  p.setFont(f);
  p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, text);
}

void Frames(QPainter& p, bool thickFrame, int grid) {  // grid: 0 none, 1 thin
  // The grid goes first because its ends lie at 2 and 13, on the frame, which then covers them in
  // black.
  if (grid == 1) {
    p.setPen(QPen(Qt::gray, 1));
    p.drawLine(2, 6, 13, 6);
    p.drawLine(2, 10, 13, 10);
    p.drawLine(6, 2, 6, 13);
    p.drawLine(10, 2, 10, 13);
  }
  p.setPen(QPen(Qt::black, thickFrame ? 2 : 1));
  p.drawRect(QRect(2, 2, 11, 11));
}

}  // namespace

QIcon ReportToolIcon(int id) {
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setPen(QPen(Qt::black, 1));
  switch (id) {
    case 32787: Letter(p, QStringLiteral("B"), true, false, false); break;
    case 43308: Letter(p, QStringLiteral("I"), false, true, false); break;
    case 43309: Letter(p, QStringLiteral("U"), false, false, true); break;
    case 43310: TextLines(p, 0, 3, 12, 4); break;
    case 43311: TextLines(p, 2, 3, 12, 4); break;
    case 43312: TextLines(p, 1, 3, 12, 4); break;
    case 43327: TextLines(p, 3, 3, 12, 4); break;
    case 43328:
    case 43329:
    case 43330:
    case 43331: {  // the same four across a block of columns: a bracket below
      // 43328 to 43331 become align 0, 2, 1 and 3. Three lines at 3, 6 and 9 leave room for the
      // bracket from 11 to 14.
      TextLines(p, id - 43328 == 3 ? 3 : (id == 43328 ? 0 : id == 43329 ? 2 : 1), 3, 9, 3);
      p.drawLine(1, 13, 14, 13);
      p.drawLine(1, 11, 1, 14);
      p.drawLine(14, 11, 14, 14);
      break;
    }
    case 43332: p.drawLine(2, 3, 13, 3), p.drawLine(2, 5, 10, 5), p.drawRect(1, 1, 13, 13); break;
    case 43334: p.drawLine(2, 7, 13, 7), p.drawLine(4, 9, 11, 9), p.drawRect(1, 1, 13, 13); break;
    case 43333: p.drawLine(2, 10, 13, 10), p.drawLine(2, 12, 10, 12), p.drawRect(1, 1, 13, 13); break;
    case 43335:
      p.drawLine(4, 6, 11, 6), p.drawLine(4, 9, 11, 9);
      p.drawLine(13, 1, 13, 14), p.drawLine(11, 1, 14, 1), p.drawLine(11, 14, 14, 14);
      break;
    case 43336: Frames(p, true, 1); break;
    case 43337: Frames(p, true, 0); break;
    case 43338: Frames(p, false, 1); break;
    case 57603:  // save: a disk
      p.fillRect(2, 2, 12, 12, QColor(40, 70, 140));
      p.fillRect(4, 2, 8, 5, Qt::white);
      p.fillRect(5, 10, 6, 4, QColor(200, 200, 200));
      break;
    case 57607:  // print: a printer
      // drawRect reaches one pixel further than its width says: a fill of width 8 and an outline
      // of width 7 both span x 4 to 11.
      p.fillRect(4, 1, 8, 5, Qt::white), p.drawRect(4, 1, 7, 5);
      p.fillRect(1, 6, 14, 6, QColor(150, 150, 150)), p.drawRect(1, 6, 13, 6);
      p.fillRect(4, 10, 8, 5, Qt::white), p.drawRect(4, 10, 7, 5);
      break;
    case 57609:  // preview: a page and a lens
      p.fillRect(2, 1, 9, 13, Qt::white), p.drawRect(2, 1, 9, 13);
      p.setPen(QPen(QColor(40, 70, 140), 2));
      p.drawEllipse(QPoint(10, 9), 3, 3), p.drawLine(12, 12, 15, 15);
      break;
    case 57605:  // page setup: a page with margins
      p.fillRect(2, 1, 12, 14, Qt::white), p.drawRect(2, 1, 11, 14);
      p.setPen(QPen(Qt::gray, 1, Qt::DotLine));
      p.drawRect(4, 3, 7, 10);
      break;
    case 43360:  // the PDF file
      p.fillRect(2, 1, 12, 14, Qt::white), p.drawRect(2, 1, 11, 14);
      p.setPen(QPen(QColor(180, 20, 20)));
      p.setFont(QFont(QStringLiteral("Sans"), 5, QFont::Bold));
      p.drawText(QRect(2, 4, 12, 10), Qt::AlignCenter, QStringLiteral("PDF"));
      break;
    case 43361:  // split into panes
      p.drawRect(1, 1, 13, 13);
      p.drawLine(8, 1, 8, 14), p.drawLine(1, 8, 14, 8);
      break;
    default: return {};
  }
  // Painting must end before the icon takes the pixmap. On the default path the painter's
  // destructor does this, as p is declared after pm and so destroyed first.
  p.end();
  return QIcon(pm);
}

}  // namespace qvbbgui
