#include "ui/qv_application.h"

#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>
#include <clocale>
#include <memory>
#include <mutex>

#include "foundation/system_helpers.h"
#include "foundation/thread_start.h"
#include "ui/guarded.h"
#include "ui/program_icons.h"

namespace qvui {

namespace {
// Owned by the application object: a later application loads them again.
QPointer<QTranslator> g_translator;
}  // namespace

bool LoadQtTranslations() {
  QPointer<QTranslator>& installed = g_translator;
  if (installed) return true;
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  QCoreApplication::installTranslator(translator);
  installed = translator;
  return true;
}

void UnloadQtTranslations() {
  if (!g_translator) return;
  QCoreApplication::removeTranslator(g_translator);
  delete g_translator.data();
}

ChineseSystemLocale::ChineseSystemLocale()
    : lcAll_(qgetenv("LC_ALL")), lcTime_(qgetenv("LC_TIME")), lang_(qgetenv("LANG")),
      hadLcAll_(qEnvironmentVariableIsSet("LC_ALL")), hadLcTime_(qEnvironmentVariableIsSet("LC_TIME")),
      hadLang_(qEnvironmentVariableIsSet("LANG")) {
  // LC_ALL would stand above LC_TIME: what it named becomes the general language.
  if (!lcAll_.isEmpty()) {
    qputenv("LANG", lcAll_);
    qunsetenv("LC_ALL");
  }
  qputenv("LC_TIME", "zh_CN.UTF-8");
}

ChineseSystemLocale::~ChineseSystemLocale() {
  const auto restore = [](const char* name, bool had, const QByteArray& value) {
    if (had)
      qputenv(name, value);
    else
      qunsetenv(name);
  };
  restore("LC_ALL", hadLcAll_, lcAll_);
  restore("LC_TIME", hadLcTime_, lcTime_);
  restore("LANG", hadLang_, lang_);
  // The C library's locale as the environment names it (a locale that is not installed
  // made it fall back to "C" while the Chinese time was named).
  std::setlocale(LC_ALL, "");
}

namespace {
// Named while the application object is made.
std::unique_ptr<ChineseSystemLocale>& PendingLocale() {
  static std::unique_ptr<ChineseSystemLocale> locale;
  return locale;
}
int& WithChineseLocale(int& argc) {
  PendingLocale() = std::make_unique<ChineseSystemLocale>();
  return argc;
}
}  // namespace

CQvApplication::CQvApplication(int& argc, char** argv) : QApplication(WithChineseLocale(argc), argv) {
  PendingLocale().reset();
  // Begun only now: the environment and the C library's locale, which the font
  // configuration reads, are not changed again.
  // Without a thread to spare (the limit of threads of the user), the first text measured
  // reads them on this thread instead. The font configuration reads the environment as
  // it goes.
  fontReader_ = qvthreads::TryStart([] {
    const std::lock_guard<std::mutex> lock(EnvironmentLock());
    (void)QFontDatabase::families();
  });
  LoadQtTranslations();
  UseLazyStandardIcons(*this);
  setWindowIcon(ApplicationIcon());
}

CQvApplication::~CQvApplication() {
  if (fontReader_.joinable()) fontReader_.join();
}

bool CQvApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ReportException(std::current_exception());
    return false;
  }
}

}  // namespace qvui
