// The program's icon: the sizes a window's icon is sent in come drawn already from the
// resources, and they are the drawing's own pictures of those sizes.
//
// QV_WRITE_WINDOW_ICON=FILE writes what the resource must hold for the current drawing
// (resources/qvbm-window-icon.argb) and skips the comparison.
#include <QFile>
#include <QtTest>

#include "ui/program_icons.h"

namespace {

// The largest difference of one colour or alpha channel between two pictures of a size.
int LargestDifference(const QImage& a, const QImage& b) {
  int most = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y);
      const QRgb q = b.pixel(x, y);
      most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                       std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
    }
  return most;
}

}  // namespace

class WindowIconTest : public QObject {
  Q_OBJECT

 private slots:
  void theDrawnSizesAreTheDrawingsOwn() {
    const QIcon drawing = qvui::ApplicationIconDrawing();
    if (const char* out = std::getenv("QV_WRITE_WINDOW_ICON")) {
      QFile file(QString::fromLocal8Bit(out));
      QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      const QByteArray bytes = qvui::WindowIconPixelsOf(drawing);
      QVERIFY(!bytes.isEmpty());
      QCOMPARE(file.write(bytes), bytes.size());
      QSKIP("written; the comparison runs on the next build");
    }
    const std::vector<QImage> kept = qvui::WindowIconImages(QStringLiteral(":/qvbm/qvbm-window-icon.argb"));
    QCOMPARE(kept.size(), qvui::kWindowIconSizes.size());
    const QIcon icon = qvui::ApplicationIcon();
    QCOMPARE(icon.availableSizes().size(), static_cast<qsizetype>(qvui::kWindowIconSizes.size()));
    for (std::size_t i = 0; i < kept.size(); ++i) {
      const int side = qvui::kWindowIconSizes[i];
      const QImage drawn = drawing.pixmap(QSize(side, side)).toImage().convertToFormat(QImage::Format_ARGB32);
      QCOMPARE(kept[i].size(), QSize(side, side));
      // Drawn by another version of the drawing library, an edge may round otherwise.
      QVERIFY2(LargestDifference(kept[i], drawn) <= 2, qPrintable(QStringLiteral("size %1").arg(side)));
      // The window's icon hands out the kept picture.
      const QImage given = icon.pixmap(QSize(side, side)).toImage().convertToFormat(QImage::Format_ARGB32);
      QCOMPARE(LargestDifference(given, kept[i]), 0);
    }
    // Other sizes and looks are drawn.
    QCOMPARE(icon.pixmap(QSize(48, 48)).size(), QSize(48, 48));
    QVERIFY(!icon.pixmap(QSize(32, 32), QIcon::Disabled).isNull());
  }

  void aResourceOfAnotherLengthGivesNoPictures() {
    QVERIFY(qvui::WindowIconImages(QStringLiteral(":/qvbm/qvbm.svg")).empty());
    QVERIFY(qvui::WindowIconImages(QStringLiteral(":/qvbm/no-such-picture")).empty());
  }
};

QTEST_MAIN(WindowIconTest)
#include "window_icon_test.moc"
