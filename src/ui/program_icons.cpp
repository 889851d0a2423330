#include "ui/program_icons.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include "ui/logic/icon_names.h"

// The resources of a static library are registered by name, outside any namespace.
static void InitUiResources() { Q_INIT_RESOURCE(ui_resources); }

namespace qvui {

namespace {
const QString kApplicationIconPath = QStringLiteral(":/qvbm/qvbm.svg");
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
  UseIconTheme();
  return QIcon(kApplicationIconPath);
}

std::string ApplicationIconSvg() {
  UseIconTheme();
  QFile file(kApplicationIconPath);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll().toStdString();
}

QIcon ProgramIcon(int id) {
  const std::string own = OwnIconPathOf(id);
  if (!own.empty()) {
    UseIconTheme();
    return QIcon(QString::fromStdString(own));
  }
  const std::string name = IconNameOf(id);
  if (name.empty()) return ApplicationIcon();
  UseIconTheme();
  return QIcon::fromTheme(QString::fromStdString(name));
}

QIcon CommandIcon(int commandId) {
  const std::string name = CommandIconNameOf(commandId);
  if (name.empty()) return {};
  UseIconTheme();
  return QIcon::fromTheme(QString::fromStdString(name));
}

}  // namespace qvui
