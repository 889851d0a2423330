/*
 * Tests several window parts on small inputs made in memory: bitmap reading and drawing, the
 * splash box, the child frames and a hover button. MonoBmp builds one valid bitmap; the bitmap
 * tests read it as it is, or copy it and spoil it in one place, then check that both CDib and
 * CDlgPicture turn the copy down. The slots share no state, so each makes its own objects and can
 * run alone.
 */
#include <QMdiArea>
#include <QtTest>
#include <fstream>

#include "recording_services.h"
#include "temp_dir.h"
#include "ui/dib_image.h"
#include "ui/dlg_picture.h"
#include "ui/qv_button.h"
#include "ui/qv_child_frm.h"
#include "ui/splash_box.h"

namespace {

// A 2x1 monochrome bitmap whose two stored colours are red and green.
std::vector<unsigned char> MonoBmp() {
  // The pixels start at 62: 14 bytes of file header, 40 of info header and two colours of 4 bytes
  // each. The single row of 2 pixels needs only 2 bits but is padded to 4 bytes, which makes the
  // file 66 bytes long.
  std::vector<unsigned char> b(62 + 4, 0);
  // Stores v with its low byte first, as the format wants: 62 becomes 3E 00 00 00.
  auto put32 = [&](std::size_t at, unsigned v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
  };
  b[0] = 'B';
  b[1] = 'M';
  put32(2, static_cast<unsigned>(b.size()));
  put32(10, 62);
  put32(14, 40);
  put32(18, 2);
  put32(22, 1);
  b[26] = 1;
  b[28] = 1;
  b[54 + 2] = 255;  // colour 0: red (blue, green, red, reserved)
  b[58 + 1] = 255;  // colour 1: green
  // 0x40 is 01000000 in bits, and the leftmost pixel takes the top bit.
  b[62] = 0x40;     // pixel 0 uses colour 0, pixel 1 colour 1
  return b;
}

void Write(const std::string& path, const std::vector<unsigned char>& b) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

}  // namespace

class PictureFrameTest : public QObject {
  Q_OBJECT
 private slots:
  void monochromeIsDrawnBlackOnWhite() {
    RecordingServices ui;
    qvui::CDib dib;
    QVERIFY(dib.Read(MonoBmp()));
    QImage img = DibImage(dib);
    QCOMPARE(img.size(), QSize(2, 1));
    // Pixel 0 is stored red and pixel 1 green, yet the drawn image has black for colour 0 and
    // white for colour 1.
    QCOMPARE(QColor(img.pixel(0, 0)), QColor(Qt::black));
    QCOMPARE(QColor(img.pixel(1, 0)), QColor(Qt::white));
    QCOMPARE(dib.Bytes(), MonoBmp());  // the stored colours are unchanged
  }

  void craftedFilesAreRefusedWithoutCrash() {
    RecordingServices ui;
    TempDir dir;
    auto good = MonoBmp();
    std::vector<std::vector<unsigned char>> bad;
    auto hugePalette = good;
    // The count of colours becomes 16,777,215, at 4 bytes each, in a file of 66 bytes.
    hugePalette[46] = 0xFF;
    hugePalette[47] = 0xFF;
    hugePalette[48] = 0xFF;
    bad.push_back(hugePalette);
    auto farBits = good;
    // The pixel offset becomes 16,777,215, far past the end of the file.
    farBits[10] = 0xFF;
    farBits[11] = 0xFF;
    farBits[12] = 0xFF;
    bad.push_back(farBits);
    bad.push_back({good.begin(), good.begin() + 30});  // cut inside the headers
    auto hugeSize = good;
    hugeSize[18] = 0xFF;  // width far beyond the pixel bytes
    hugeSize[19] = 0xFF;
    hugeSize[20] = 0xFF;
    bad.push_back(hugeSize);
    for (const auto& bytes : bad) {
      Write(dir.File("bad.bmp"), bytes);
      CDlgPicture picture;
      QVERIFY(!picture.Load(QString::fromStdString(dir.File("bad.bmp"))));
      QVERIFY(!picture.IsPresent());
      qvui::CDib dib;
      QVERIFY(!dib.ReadFile(dir.File("bad.bmp")));
      QVERIFY(DibImage(dib).isNull());
    }
    Write(dir.File("good.bmp"), good);
    CDlgPicture picture;
    QVERIFY(picture.Load(QString::fromStdString(dir.File("good.bmp"))));
    QVERIFY(!picture.Load(QString::fromStdString(dir.File("absent.bmp"))));
    QVERIFY(picture.IsPresent());  // a file that cannot be opened keeps the previous picture
  }

  void splashBoxTakesThePictureSize() {
    QPixmap pm(120, 80);
    pm.fill(Qt::blue);
    CSplashBox box(pm);
    box.show();
    QCOMPARE(box.size(), QSize(120, 80));
    QCOMPARE(box.frameGeometry().center(), box.screen()->geometry().center());
  }

  // Frames open maximised and active; a frame the person restored stays restored when it
  // is shown again.
  void childFramesOpenMaximisedAndStayAsThePersonLeavesThem() {
    QMdiArea area;
    area.resize(600, 400);
    area.show();
    auto* first = new CQvChildFrm;
    area.addSubWindow(first);
    first->ActivateFrame();
    QVERIFY(first->isMaximized());
    auto* second = new CQvChildFrm;
    area.addSubWindow(second);
    second->ActivateFrame();
    QVERIFY(second->isMaximized());
    QCOMPARE(area.activeSubWindow(), second);
    second->showNormal();
    second->hide();
    second->show();
    QVERIFY(!second->isMaximized());
  }

  void hoverButtonRaisesAndDropsItsEdge() {
    CQvButton b;
    QPixmap pm(16, 16);
    pm.fill(Qt::red);
    b.SetIcon(QIcon(pm), 16, 16);
    b.show();
    // Sent straight to the button, so the result does not hang on where the real pointer is.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(&b, &enter);
    QVERIFY(b.IsHovered());
    QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(50, 50));  // released outside
    QVERIFY(!b.IsHovered());
    QVERIFY(!b.grab().isNull());
  }
};

QTEST_MAIN(PictureFrameTest)
#include "picture_frame_test.moc"
