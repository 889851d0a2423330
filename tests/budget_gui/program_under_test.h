#pragma once
// The program as an end-to-end test of a module starts it: scripted services, the dialog
// guard, the first start scripted (the year 2026 made in a folder, operator 101 signed in),
// the table window host and the program's windows installed, and the program of a variant
// code run by the runner.
// The members are made in the order a test would make them as locals and go in reverse.
// Services is the scripted services class (ScriptedQtServices, ScriptedServices or one
// derived from them); App the program's application class (a test's own derived one).

#include <QTimer>
#include <memory>
#include <string>
#include <type_traits>

#include "budget/gui/budget_app_gui.h"
#include "budget/gui/budget_program.h"
#include "docframe/gui/form_frame_host.h"
#include "first_start_script.h"
#include "scripted_qt_services.h"
#include "shell/gui/qv_app_runner.h"
#include "shell/gui/qv_main_frm.h"

template <typename Services, typename App = CBudgetAppGui>
class BasicProgramUnderTest {
 public:
  /// Scripts the first start with the year file made in `folder` and makes the program of
  /// `variant` for the runner under `home`; nothing runs before Start.
  BasicProgramUnderTest(const ScratchHome& home, const std::string& folder, const char* variant)
      : firstStartScripted_(ScriptFirstStart(folder)), app(variant), runner(app, app, home.Program()) {}

  /// Runs the start-up (the scripted dialogs answer); true when the program started, and
  /// then `frame` is the main window, resized to width by height when they are given.
  [[nodiscard]] bool Start(int width = 0, int height = 0) {
    if (!runner.InitInstance({})) return false;
    frame = runner.MainFrame();
    if (width > 0 && height > 0) frame->resize(width, height);
    return true;
  }

  Services ui;
  std::unique_ptr<QTimer> guard = StartDialogGuard();
  CFormFrameHost frames;

 private:
  bool ScriptFirstStart(const std::string& folder) {
    // Yes: make 2026 in the folder.
    if constexpr (std::is_same_v<typename decltype(ui.answers)::value_type, bool>) ui.answers.push_back(true);
    else ui.answers.push_back(Answer::Yes);
    ScriptNewYearFileAndSignIn(folder, "2026");
    docframe::InstallFrameHost(&frames);
    InstallProgramWindows();  // as the program does before it makes its modules
    return true;
  }
  [[maybe_unused]] bool firstStartScripted_;  ///< made before the program is

 public:
  App app;
  CQvAppRunner runner;
  CQvMainFrm* frame = nullptr;
};

using ProgramUnderTest = BasicProgramUnderTest<ScriptedQtServices>;
