#include "ui/qv_child_frm.h"

#include <QApplication>
#include <QMdiArea>
#include <QWhatsThis>

#include "ui/ui_kit.h"

CQvChildFrm::CQvChildFrm(QWidget* parent, Qt::WindowFlags flags) : QMdiSubWindow(parent, flags) {
  setAttribute(Qt::WA_DeleteOnClose);
}

void CQvChildFrm::ActivateFrame() {
  showMaximized();
  if (QMdiArea* area = mdiArea()) area->setActiveSubWindow(this);
  // The new window is where the person works now: its main window becomes the active one
  // (unless a dialog holds the program).
  QWidget* top = window();
  if (top != nullptr && top != this && !top->isActiveWindow() && QApplication::activeModalWidget() == nullptr)
    top->activateWindow();
}

bool CQvChildFrm::OnCommand(int id) {
  switch (id) {
    case qvui::kCmdHelp:
    case qvui::kCmdHelpIndex:
    case qvui::kCmdDefaultHelp: qvui::OpenProgramHelp(); return true;
    case qvui::kCmdContextHelp: QWhatsThis::enterWhatsThisMode(); return true;
    default: return false;
  }
}
