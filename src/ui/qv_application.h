#pragma once
// The program's Qt application object. Made once in main, before any window:
// - Qt's own texts (standard buttons 是/否/确定/取消, file dialogs) come in Chinese from
//   the system's Qt translations;
// - the pictures come from the Breeze icon theme and every window carries the program's
//   icon;
// - it is the last exception boundary: an exception that an event handler let through
//   ends that event with its message (ui/guarded.h) and the program goes on.

#include <QApplication>

namespace qvui {

// Installs Qt's Chinese translations for the application (once). False when the
// translation file is not installed; Qt's texts then stay English.
bool LoadQtTranslations();
// Takes them away again (a test that loaded them).
void UnloadQtTranslations();

class CQvApplication : public QApplication {
  Q_OBJECT
 public:
  CQvApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace qvui
