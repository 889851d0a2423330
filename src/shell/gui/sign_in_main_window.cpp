/*
 * Supplies the window side of a sign-in as callbacks and passes them to SignInWithDialog, which
 * adds the remaining steps and runs the sequence. The callbacks for the main frame and the
 * modules' windows look their window up when called and skip the step when it does not exist. They
 * hold the application, session and environment by reference or pointer, so those must outlive the
 * sign-in.
 */
#include "shell/gui/sign_in_main_window.h"

#include <QCoreApplication>
#include <memory>

#include "shell/app_session.h"
#include "shell/gui/qv_app_windows.h"
#include "shell/gui/qv_data_type_windows.h"
#include "shell/gui/qv_main_frm.h"
#include "shell/gui/sign_in_dialog_run.h"
#include "shell/qv_app.h"
#include "ui/wait_box.h"

bool SignInOnMainWindow(CQvApp& app, const std::string& fileName, SignInOccasion occasion) {
  CQvSession* session = GetSession();
  if (session == nullptr) return false;
  CQvEnvironment& env = session->Environment();
  SignInSteps steps;
  steps.occasion = occasion;
  steps.updateTitle = [session, &env] {
    if (CQvMainFrm* frame = GetMainFrame())
      frame->UpdateFrameTitle(env.GetUnitName(), env.GetDataFilePath(), session->OperatorText());
  };
  steps.placeTemplateBox = [] {
    if (CQvMainFrm* frame = GetMainFrame()) frame->PlaceTemplateBox();
  };
  steps.loadWindowState = [](CQvDataType& m) {
    if (CQvDataTypeWindows* w = WindowsOf(m)) w->LoadWindowState();
  };
  steps.refreshWindow = [](CQvDataType& m) {
    if (CQvDataTypeWindows* w = WindowsOf(m)) w->RefreshWindow();
  };
  steps.showTemplateBox = [] { ShowTemplateBox(true); };
  steps.signedOut = [] {
    if (CQvMainFrm* frame = GetMainFrame()) frame->ShowSignedOut();
  };
  // The backup turns the box on and off through the bool. A box still showing when this step ends,
  // even by an exception, goes with the local pointer.
  steps.autoBackup = [&app, &env] {
    std::unique_ptr<CWaitBox> wait;
    (void)env.AutoBackup(app, [&](bool on) {
      if (on) wait = std::make_unique<CWaitBox>();
      else wait.reset();
    });
  };
  steps.endProgram = [&app](int code) {
    if (auto* windows = dynamic_cast<CQvAppWindows*>(&app)) windows->EndProgram(code);
    else QCoreApplication::exit(code);
  };
  return SignInWithDialog(app, env, &session->Log(), fileName, std::move(steps)) == SignInResult::Done;
}
