#include "ui/qv_application.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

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

CQvApplication::CQvApplication(int& argc, char** argv) : QApplication(argc, argv) {
  LoadQtTranslations();
  UseLazyStandardIcons(*this);
  setWindowIcon(ApplicationIcon());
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
