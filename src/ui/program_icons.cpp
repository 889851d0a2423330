#include "ui/program_icons.h"

#include <QDir>
#include <QFile>
#include <QApplication>
#include <QIconEngine>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>
#include <functional>
#include <map>
#include <utility>
#include <optional>
#include <QPainter>
#include <QResource>
#include <array>
#include <vector>
#include <QStandardPaths>

#include "ui/logic/icon_names.h"

// The resources of a static library are registered by name, outside any namespace.
static void InitUiResources() { Q_INIT_RESOURCE(ui_resources); }

namespace qvui {

namespace {

const QString kApplicationIconPath = QStringLiteral(":/qvbm/qvbm.svg");
const QString kWindowIconPixelsPath = QStringLiteral(":/qvbm/qvbm-window-icon.argb");

// A picture made only when it is first drawn: finding a theme picture reads
// many folders, a picture file may need its image plug-in (and the first one makes Qt
// load every image plug-in), while most pictures of menus, lists, bars and dialogs are
// never shown, and none is needed before the first window paints.
class LazyIconEngine : public QIconEngine {
 public:
  // name: what iconName answers without making the picture ("" when it must be made);
  // scalable: a drawing of any size (its size is the size asked for).
  LazyIconEngine(std::function<QIcon()> make, QString name, bool scalable)
      : make_(std::move(make)), name_(std::move(name)), scalable_(scalable) {}
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  // Asked while widgets lay out.
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return make_ && scalable_ ? size : Icon().actualSize(size, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().pixmap(size, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
    return Icon().pixmap(size, scale, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return Icon().availableSizes(mode, state);
  }
  QString iconName() override { return name_.isEmpty() ? Icon().name() : name_; }
  // Asked while widgets lay out: the pictures are installed with the program and Qt.
  bool isNull() override { return false; }
  QString key() const override { return QStringLiteral("QvLazyIcon"); }
  QIconEngine* clone() const override { return new LazyIconEngine(*this); }

 private:
  const QIcon& Icon() {
    if (make_) {
      icon_ = make_();
      make_ = nullptr;
    }
    return icon_;
  }
  std::function<QIcon()> make_;
  QString name_;
  bool scalable_;
  QIcon icon_;
};

// One icon for each picture for the whole run, shared by every window, button and list
// that shows it: what it draws is drawn once. A window's icon is drawn in four sizes as
// the window is made, which every dialog otherwise did again with an icon of its own.
QIcon LazyIcon(const std::string& name, bool themed) {
  static auto* made = new std::map<std::pair<std::string, bool>, QIcon>;
  const auto found = made->find({name, themed});
  if (found != made->end()) return found->second;
  const QString text = QString::fromStdString(name);
  QIcon icon(new LazyIconEngine(
      [text, themed] {
        UseIconTheme();
        return themed ? QIcon::fromTheme(text) : QIcon(text);
      },
      themed ? text : QString(), true));
  made->emplace(std::make_pair(name, themed), icon);
  return icon;
}

// The style's own pictures (title-bar and bar buttons, message icons), made when drawn.
class LazyIconStyle : public QProxyStyle {
 public:
  QIcon standardIcon(StandardPixmap picture, const QStyleOption* option, const QWidget* widget) const override {
    std::optional<QStyleOption> copy;
    if (option != nullptr) copy = *option;
    QPointer<const QWidget> owner(widget);
    QPointer<QStyle> base(baseStyle());
    return QIcon(new LazyIconEngine(
        [base, picture, copy, owner] {
          return base ? base->standardIcon(picture, copy ? &*copy : nullptr, owner.data()) : QIcon();
        },
        QString(), false));
  }
};

// The program's icon. A window's icon goes to the display in the four sizes of
// WindowIconSizes as each window is made; those come drawn already, from the resources
// (kWindowIconPixelsPath), so no window waits for the drawing's plug-in to load and draw
// them. Any other size, and the greyed and chosen looks, are drawn from the drawing.
class ApplicationIconEngine : public QIconEngine {
 public:
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    Drawing().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return scaledPixmap(size, mode, state, 1.0);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
    if (mode == QIcon::Normal && state == QIcon::Off && scale == 1.0)
      for (std::size_t i = 0; i < kWindowIconSizes.size(); ++i)
        if (size == QSize(kWindowIconSizes[i], kWindowIconSizes[i]) && !Drawn()[i].isNull()) return Drawn()[i];
    return Drawing().pixmap(size, scale, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    if (mode != QIcon::Normal || state != QIcon::Off) return {};
    QList<QSize> sizes;
    for (int side : kWindowIconSizes) sizes << QSize(side, side);
    return sizes;
  }
  QString iconName() override { return {}; }
  bool isNull() override { return false; }
  QString key() const override { return QStringLiteral("QvApplicationIcon"); }
  QIconEngine* clone() const override { return new ApplicationIconEngine; }

 private:
  static const QIcon& Drawing() {
    static const QIcon drawing = ApplicationIconDrawing();
    return drawing;
  }
  // The drawn sizes; a null picture where the resource does not hold them.
  static const std::array<QPixmap, kWindowIconSizes.size()>& Drawn() {
    static const std::array<QPixmap, kWindowIconSizes.size()> drawn = [] {
      std::array<QPixmap, kWindowIconSizes.size()> made;
      InitUiResources();
      const std::vector<QImage> images = WindowIconImages(kWindowIconPixelsPath);
      for (std::size_t i = 0; i < images.size() && i < made.size(); ++i) made[i] = QPixmap::fromImage(images[i]);
      return made;
    }();
    return drawn;
  }
};

}  // namespace

std::vector<QImage> WindowIconImages(const QString& resourcePath) {
  // Uncompressed among the resources: the images read the bytes where they lie.
  const QResource resource(resourcePath);
  std::size_t need = 0;
  for (int side : kWindowIconSizes) need += static_cast<std::size_t>(side) * static_cast<std::size_t>(side) * 4;
  // The pixels are kept as a little-endian machine holds them: B, G, R, A.
  if (Q_BYTE_ORDER != Q_LITTLE_ENDIAN || !resource.isValid() ||
      resource.compressionAlgorithm() != QResource::NoCompression ||
      static_cast<std::size_t>(resource.size()) != need)
    return {};
  std::vector<QImage> images;
  const uchar* at = resource.data();
  for (int side : kWindowIconSizes) {
    images.emplace_back(at, side, side, side * 4, QImage::Format_ARGB32);
    at += static_cast<std::size_t>(side) * static_cast<std::size_t>(side) * 4;
  }
  return images;
}

QByteArray WindowIconPixelsOf(const QIcon& drawing) {
  QByteArray bytes;
  for (int side : kWindowIconSizes) {
    const QImage image = drawing.pixmap(QSize(side, side)).toImage().convertToFormat(QImage::Format_ARGB32);
    if (image.size() != QSize(side, side)) return {};
    for (int y = 0; y < side; ++y)
      bytes.append(reinterpret_cast<const char*>(image.constScanLine(y)), static_cast<qsizetype>(side) * 4);
  }
  return bytes;
}

QIcon ApplicationIconDrawing() {
  UseIconTheme();
  return QIcon(kApplicationIconPath);
}

void UseIconTheme() {
  static bool done = false;
  if (done) return;
  done = true;
  InitUiResources();
  // The folders icon themes are installed in: the user's, the XDG data folders', then
  // the system's own, whatever the desktop session says (or when there is none).
  QStringList paths = QIcon::themeSearchPaths();
  QStringList wanted{QDir::homePath() + QStringLiteral("/.icons")};
  for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
    wanted << data + QStringLiteral("/icons");
  wanted << QStringLiteral("/usr/share/icons") << QStringLiteral("/usr/local/share/icons");
  for (const QString& p : wanted)
    if (!paths.contains(p)) paths << p;
  QIcon::setThemeSearchPaths(paths);
  QIcon::setFallbackThemeName(QStringLiteral("hicolor"));
  QIcon::setThemeName(QStringLiteral("breeze"));
}

QIcon ApplicationIcon() {
  static const QIcon icon(new ApplicationIconEngine);
  return icon;
}

void UseLazyStandardIcons(QApplication& app) { app.setStyle(new LazyIconStyle); }

std::string ApplicationIconSvg() {
  UseIconTheme();
  QFile file(kApplicationIconPath);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll().toStdString();
}

QIcon ProgramIcon(int id) {
  const std::string own = OwnIconPathOf(id);
  if (!own.empty()) return LazyIcon(own, false);
  const std::string name = IconNameOf(id);
  if (name.empty()) return ApplicationIcon();
  return LazyIcon(name, true);
}

QIcon ReviewedIcon() { return LazyIcon("dialog-ok-apply", true); }

QIcon CommandIcon(int commandId) {
  const std::string name = CommandIconNameOf(commandId);
  if (name.empty()) return {};
  return LazyIcon(name, true);
}

}  // namespace qvui
