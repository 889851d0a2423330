#pragma once
// The program's Qt application object. Made once in main, before any window:
// - Qt's own texts (standard buttons 是/否/确定/取消, file dialogs) come in Chinese from
//   the system's Qt translations, and the dates Qt's file dialogs show are written the
//   Chinese way, whatever the desktop's language;
// - the pictures come from the Breeze icon theme and every window carries the program's
//   icon;
// - it is the last exception boundary: an exception that an event handler let through
//   ends that event with its message (ui/guarded.h) and the program goes on;
// - the system's fonts are read on a thread of their own while the program prepares its
//   first windows (see CQvApplication).

#include <QApplication>
#include <thread>

namespace qvui {

// Installs Qt's Chinese translations for the application (once). False when the
// translation file is not installed; Qt's texts then stay English.
bool LoadQtTranslations();
// Takes them away again (a test that loaded them).
void UnloadQtTranslations();

// Qt takes the system locale's time format from the environment once, when the
// application object is made: this object, made just before it, names the Chinese one
// for that moment and gives the environment (and the C library's locale) back when it
// goes.
class ChineseSystemLocale {
 public:
  ChineseSystemLocale();
  ~ChineseSystemLocale();
  ChineseSystemLocale(const ChineseSystemLocale&) = delete;
  ChineseSystemLocale& operator=(const ChineseSystemLocale&) = delete;

 private:
  QByteArray lcAll_, lcTime_, lang_;
  bool hadLcAll_ = false, hadLcTime_ = false, hadLang_ = false;
};

class CQvApplication : public QApplication {
  Q_OBJECT
 public:
  CQvApplication(int& argc, char** argv);
  ~CQvApplication() override;
  bool notify(QObject* receiver, QEvent* event) override;

 private:
  // Reads the font configuration and the list of installed faces, begun as the object is
  // made; the first text measured in the program's own thread waits for it under the
  // font database's lock (every QFontDatabase function is thread-safe), so nothing
  // reads the fonts twice or half read. Not joinable when the system gave no thread.
  std::thread fontReader_;
};

}  // namespace qvui
