/*
 * Turns the program's drawing calls into QPainter calls and measures text with the same device
 * fonts it draws with. Stored fonts pass through DeviceFont, which sizes them in device pixels and
 * picks other faces for printing, so measuring and drawing agree only when both use the same
 * device. The painter keeps its font and metrics in step, and after each screen text it reports to
 * one observer shared by all painters.
 */
#include "ui/qt_painter.h"

#include <QFontMetricsF>
#include <QPaintEngine>
#include <QStringList>
#include <cmath>
#include <cstdlib>

#include "ui/log_font_qt.h"
#include "ui/logic/font_codes.h"

namespace qvui {

namespace {

QRectF ToRectF(const qvdraw::Rect& r) { return QRectF(r.left, r.top, r.Width(), r.Height()); }

// A function-local static is built on first use, so an observer can be installed at any point of
// start-up.
std::function<void(const DrawnText&)>& DrawnTextObserver() {
  static std::function<void(const DrawnText&)> observer;
  return observer;
}

QPen ToQPen(const qvdraw::Pen& pen) {
  // Widths below 1 are raised to 1, and flat caps end a line exactly at its end points.
  QPen p(ToQColor(pen.color), std::max(1, pen.width), pen.style == qvdraw::LineStyle::Dotted ? Qt::DotLine : Qt::SolidLine,
         Qt::FlatCap, Qt::MiterJoin);
  return p;
}

}  // namespace

void SetDrawnTextObserver(std::function<void(const DrawnText&)> observer) {
  DrawnTextObserver() = std::move(observer);
}

// Red sits in the low byte: 0x00FF8000 gives red 0, green 128, blue 255.
QColor ToQColor(QvColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

static bool IsPrintDevice(const QPaintDevice* device) {
  return device != nullptr && (device->devType() == QInternal::Printer || device->devType() == QInternal::Picture);
}

QFont DeviceFont(const QvLogFont& font, QPaintDevice* device) {
  QvLogFont sized = font;
  // Cleared for the conversion because the pixel size is set below; a stored height of 0 keeps the
  // size ToQFont gives.
  sized.height = 0;
  QFont f = ToQFont(sized);
  if (IsPrintDevice(device)) {
    // Printers, the preview and PDF files take faces whose text layer reads as typed.
    QStringList faces;
    for (const std::string& face : PrintFaces(font.faceName)) faces << QString::fromStdString(face);
    f.setFamilies(faces);
  }
  const int h = std::abs(font.height);
  if (h == 0) return f;
  f.setPixelSize(h);
  if (font.height > 0) {
    // A positive height is that of the whole line: shrink the characters to fit it.
    const double line = QFontMetricsF(f, device).height();
    // For h = 20 and a line height of 26.6, 400 / 26.6 is rounded down to 15 pixels. Qt needs a
    // size above zero, hence the minimum of 1.
    if (line > h) f.setPixelSize(std::max(1, static_cast<int>(std::floor(h * h / line))));
  }
  return f;
}

qvdraw::Size QtFontMetrics::TextExtent(std::string_view text) const {
  QFontMetricsF fm(font_, device_);
  const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  // Rounded up, so an advance of 20.1 counts as 21 and a box of this size is not narrower than the
  // text.
  return {static_cast<int>(std::ceil(fm.horizontalAdvance(s))), static_cast<int>(std::ceil(fm.height()))};
}

QtPainter::QtPainter(QPainter& painter)
    : painter_(painter), font_(painter.font()), metrics_(painter.font(), painter.device()) {
  if (IsPrintDevice(painter.device())) {
    // Text drawn before a font is set: the painter's face, Chinese from a printing face.
    QStringList faces = font_.families();
    if (faces.isEmpty()) faces << font_.family();
    for (const std::string& face : PrintFaces(std::string())) faces << QString::fromStdString(face);
    font_.setFamilies(faces);
    metrics_ = QtFontMetrics(font_, painter.device());
  }
}

qvdraw::Size QtTextMeasure::TextExtent(const QvLogFont& font, std::string_view text) const {
  const QFont* qfont = nullptr;
  for (const auto& [stored, made] : fonts_)
    if (stored == font) qfont = &made;
  if (qfont == nullptr) {
    // At eight fonts the one made first is dropped, however recently it was used. The pointer is
    // taken after the insertion because changing the vector can invalidate earlier ones.
    if (fonts_.size() >= 8) fonts_.erase(fonts_.begin());
    fonts_.emplace_back(font, DeviceFont(font, device_));
    qfont = &fonts_.back().second;
  }
  return QtFontMetrics(*qfont, device_).TextExtent(text);
}

void QtPainter::SetFont(const QvLogFont& font) {
  // Grids set the same font for cell after cell; making the device font is not free.
  if (current_ && *current_ == font) return;
  // Empty until the first call, so that call takes effect whatever the font. The metrics are
  // rebuilt with the font, or layout would measure one face and draw another.
  current_ = font;
  font_ = DeviceFont(font, painter_.device());
  metrics_ = QtFontMetrics(font_, painter_.device());
}

void QtPainter::DrawLine(qvdraw::Point from, qvdraw::Point to, const qvdraw::Pen& pen) {
  painter_.setPen(ToQPen(pen));
  painter_.drawLine(QLineF(from.x, from.y, to.x, to.y));
}

void QtPainter::DrawFrame(const qvdraw::Rect& rect, const qvdraw::Pen& pen) {
  painter_.setPen(ToQPen(pen));
  painter_.setBrush(Qt::NoBrush);
  painter_.drawRect(ToRectF(rect));
}

void QtPainter::FillRect(const qvdraw::Rect& rect, QvColor color) { painter_.fillRect(ToRectF(rect), ToQColor(color)); }

void QtPainter::DrawText(const qvdraw::TextRun& run) {
  const QString text = QString::fromStdString(run.text);
  QFontMetricsF fm(font_, painter_.device());
  const double width = fm.horizontalAdvance(text);
  // run.x is the left edge, centre or right edge by alignment: with x 100 and width 40, drawing
  // starts at 100, 80 or 60.
  double x = run.x;
  if (run.align == qvdraw::Align::Centre) x -= width / 2;
  if (run.align == qvdraw::Align::Right) x -= width;
  painter_.save();
  if (run.clip) {
    if (run.opaque) painter_.fillRect(ToRectF(*run.clip), ToQColor(run.background));
    // Intersecting keeps a clip the caller has set; the restore below undoes this one together
    // with the font and pen.
    painter_.setClipRect(ToRectF(*run.clip), Qt::IntersectClip);
  }
  painter_.setFont(font_);
  painter_.setPen(ToQColor(run.color));
  // QPainter places text by its baseline while run.y is the top of the line, so the ascent is
  // added.
  painter_.drawText(QPointF(x, run.y + fm.ascent()), text);
  painter_.restore();
  if (const auto& observe = DrawnTextObserver(); observe && !IsPrintDevice(painter_.device())) {
    bool cut = false;
    // Blank text is not reported as cut. For x 10, width 30.5 and a clip ending at 40, the text
    // reaches 40.5, beyond 40.01, and counts as cut.
    if (run.clip && !text.trimmed().isEmpty()) {
      const qvdraw::Rect& c = *run.clip;
      // Across, the text's advance must lie inside the clip (a pixel off a digit of a small
      // font is its last stroke); down, two pixels of the line's leading may go.
      cut = x < c.left - 0.01 || x + width > c.right + 0.01 || run.y + fm.height() > c.bottom + 2.0 ||
            run.y < c.top - 2.0;
    }
    observe(DrawnText{text, painter_.device(), cut, QRectF(x, run.y, width, fm.height())});
  }
}

void QtPainter::HighlightSelection(const qvdraw::Rect& rect) {
  painter_.save();
  if (painter_.paintEngine() && painter_.paintEngine()->hasFeature(QPaintEngine::RasterOpModes)) {
    // Inverts the pixels beneath, whatever the fill colour, so drawing the same rectangle twice
    // restores them. Engines without raster operations get a translucent blue instead.
    painter_.setCompositionMode(QPainter::RasterOp_NotDestination);
    painter_.fillRect(ToRectF(rect), Qt::black);
  } else {
    painter_.fillRect(ToRectF(rect), QColor(0, 120, 215, 90));
  }
  painter_.restore();
}

}  // namespace qvui
