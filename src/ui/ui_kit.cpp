#include "ui/ui_kit.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QStringList>
#include <QUrl>

#include "ui/logic/font_codes.h"
#include "ui/logic/program_files.h"

namespace qvui {

void InitDialogKit() {
  static bool done = false;
  if (done) return;
  done = true;
  if (QCoreApplication::instance())
    ProgramFiles::SetCurrent(QCoreApplication::applicationFilePath().toStdString());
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
  for (const char* ext : {".html", ".pdf"}) {
    if (auto p = files.Find(files.ProgramStem() + ext))
      return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(p->string())));
  }
  return false;
}

}  // namespace qvui
