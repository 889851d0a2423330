#include "shell/gui/qv_app_runner.h"

#include <unistd.h>

#include <QApplication>
#include <QPointer>
#include <iostream>

#include "foundation/file_association.h"
#include "shell/app_session.h"
#include "shell/command_line.h"
#include "shell/gui/qv_app_windows.h"
#include "shell/gui/mdi_client.h"
#include "shell/gui/qv_main_frm.h"
#include "shell/gui/qv_template_box.h"
#include "shell/qv_app.h"
#include "ui/logic/window_place.h"
#include "ui/placed_widget.h"
#include "ui/deferred_work.h"
#include "ui/program_icons.h"
#include "ui/first_fill.h"
#include "ui/splash_box.h"

CQvAppRunner::CQvAppRunner(CQvApp& app, CQvAppWindows& windows, std::string programPath)
    : app_(app), windows_(windows), startup_(app, std::move(programPath)) {}

CQvAppRunner::~CQvAppRunner() {
  if (&qvui::WindowPlaces() == &startup_.WindowPlaces()) qvui::SetWindowPlaces(nullptr);
  startup_.WindowPlaces().m_pMainWindow = nullptr;
}

bool CQvAppRunner::InitInstance(const std::vector<std::string>& args) {
  // The start-up picture shows until the main window does (or the start-up ends).
  std::unique_ptr<CSplashBox> splash = CSplashBox::ShowStartPicture();
  if (!startup_.OpenParameterDatabase()) return false;
  // Placed dialogs remember their places in the parameter database from now on.
  qvui::SetWindowPlaces(&startup_.WindowPlaces());
  startup_.TakeIdentityAndModules();
  session_ = std::make_unique<CQvSession>(app_, startup_.LogSwitch());

  frame_ = std::make_unique<CQvMainFrm>(app_, windows_, startup_);
  if (!frame_->Create()) {
    std::cerr << "qvbm: the main window could not be made (a module made no window)\n";
    frame_.reset();
    return false;
  }
  AttachWindowPlaces(startup_.WindowPlaces(), frame_.get());
  if (mainWindowCreated) mainWindowCreated(frame_.get());
  // Written only when the stored association is missing or another program's.
  if (!RegisterFileType(app_.GetDataFileExtension(), app_.GetDataFileKind(), startup_.ProgramPath(),
                        qvui::ApplicationIconSvg()))
    std::cerr << "qvbm: the data-file type could not be registered with the desktop\n";

  StartCommand command = ParseStartCommand(args);
  if (!command.accepted) {
    std::cerr << "qvbm: " << command.reason << '\n';
    return false;
  }
  // The toolbar and the template box wait until the sign-in dialog has painted.
  frame_->HoldTemplateBox();
  // Its workspace colour at once, from the display; its own painting (menus, status bar,
  // workspace picture) follows the dialog's.
  qvui::PaintAfterFirstDialog(*frame_, frame_->MdiClient()->FillColour());
  frame_->showMaximized();
  splash.reset();
  QPointer<CQvMainFrm> frame = frame_.get();
  qvui::AfterFirstDialogPainted([frame] {
    if (!frame) return;
    frame->CreateToolBar();
    frame->ShowHeldTemplateBox();
  });

  std::string folder = ProgramFolder(startup_.ProgramPath());
  if (!folder.empty() && ::chdir(folder.c_str()) != 0)
    std::cerr << "qvbm: cannot make " << folder << " the working folder\n";
  startup_.StartUpdater();

  if (!startup_.CheckDatabaseEngine()) return false;
  if (!windows_.LoginAndOpen(command.fileName)) {
    std::cerr << "qvbm: sign-in did not complete\n";
    return false;
  }
  qvui::RunWaitingWork();

  // Sign-in places the box as part of opening a year file; without one it is placed here.
  frame_->PlaceTemplateBox();
  CQvTemplateBox* box = frame_->TemplateBox();
  int stored = startup_.StoredStartTab(box->TabCount());
  box->SelectModule(0);
  if (stored > 0) box->SelectModule(stored);
  return true;
}

int CQvAppRunner::ExitInstance() {
  startup_.ExitInstance();
  // The work task ends in the log and the year file closes.
  if (session_) session_->End();
  return 0;
}

int CQvAppRunner::Run(const std::vector<std::string>& args) {
  if (!InitInstance(args)) {
    ExitInstance();
    return 1;
  }
  int rc = QApplication::exec();
  ExitInstance();
  return rc;
}
