#include "ui/ui_kit.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QPalette>
#include <QStringList>
#include <QUrl>

#include "foundation/interface_services.h"
#include "foundation/qv_color.h"
#include "foundation/text_helpers.h"
#include "ui/file_dialog_setup.h"
#include "ui/logic/font_codes.h"
#include "ui/logic/program_files.h"

namespace qvui {

void InitDialogKit() {
  // Each application object gets the file dialogs' set-up (a test may make several).
  InstallFileDialogSetUp();
  static bool done = false;
  if (done) return;
  done = true;
  if (QCoreApplication::instance())
    ProgramFiles::SetCurrent(QCoreApplication::applicationFilePath().toStdString());
  // Texts drawn by the domain code take the desktop's own text colour.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    QColor c = QGuiApplication::palette().color(QPalette::WindowText);
    SetSystemWindowTextColor(QvRgb(c.red(), c.green(), c.blue()));
  }
  for (const std::string& face : FacesWithStandIns()) {
    QStringList standIns;
    for (const std::string& s : FaceStandIns(face)) standIns << Q(s);
    QFont::insertSubstitutions(Q(face), standIns);
  }
}

QFont DialogFont(const QString& face, int pointSize) {
  InitDialogKit();
  QFont f(face);
  f.setPointSize(pointSize);
  return f;
}

bool OpenProgramHelp() {
  const ProgramFiles& files = ProgramFiles::Current();
  const std::string stem = files.ProgramStem();
  for (const char* ext : {".html", ".pdf"}) {
    if (auto p = files.Find(stem + ext)) {
      if (QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(p->string())))) return true;
      ShowMessage(FormatString("无法打开帮助文件“%s”！", p->string().c_str()), MessageIcon::Warning);
      return false;
    }
  }
  // Nothing installed: the person is told so, and the two places looked in.
  ShowMessage(FormatString("未安装帮助文件！\n帮助文件“%s.html”（或“%s.pdf”）应放在下列两个文件夹之一中：\n", stem.c_str(),
                           stem.c_str()) +
                  FormatString("  用户数据文件夹“%s”\n", files.UserDataFolder().string().c_str()) +
                  FormatString("  程序所在的文件夹“%s”", files.ProgramFolder().string().c_str()),
              MessageIcon::Information);
  return false;
}

}  // namespace qvui
