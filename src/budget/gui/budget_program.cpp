/*
 * Runs the program from process start to exit code. The services and the frame host are locals
 * that are registered globally by pointer, so they are set up before the application object,
 * outlive it, and are unregistered before the function returns.
 */
#include "budget/gui/budget_program.h"

#include <string>
#include <vector>

#include "books/gui/book_windows.h"
#include "budget/gui/budget_app_gui.h"
#include "docframe/frame_host.h"
#include "docframe/gui/form_frame_host.h"
#include "docframe/gui/log_query_prompt.h"
#include "doubleentry/gui/ast_card_child_frm.h"
#include "doubleentry/gui/ck_rpt_options_dlg.h"
#include "doubleentry/gui/md_sub_ledger_open_dlg.h"
#include "doubleentry/gui/sub_account_balance_dlg.h"
#include "foundation/db/engine_setup.h"
#include "foundation/heap_policy.h"
#include "shell/gui/qv_app_runner.h"
#include "shell/gui/qv_main_frm.h"
#include "ui/qt_services.h"
#include "ui/qv_application.h"

void InstallProgramWindows() {
  docframe::InstallLogQueryDialog();
  qvbooks::gui::InstallBookWindows();
  qvde::gui::InstallAssetCardWindows();
  qvde::gui::InstallSubLedgerWindows();
  qvde::gui::InstallSubBalanceWindows();
  qvde::gui::InstallSubAccountTableWindows();
}

void InstallProgramWindows(CFormFrameHost& frames) {
  // The overload without an argument leaves the frame host alone, so a caller of that one must
  // install a host itself.
  docframe::InstallFrameHost(&frames);
  InstallProgramWindows();
}

void RemoveProgramWindows() { docframe::InstallFrameHost(nullptr); }

int RunBudgetProgram(int argc, char** argv, const std::string& variant) {
  (void)qvheap::KeepFreedMemory();  // before the first thread: window after window reuses memory
  (void)qvdb::LeaveEngineMemoryUncounted();  // before the first database
  qvui::CQvApplication qt(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Qvbm"));

  QtServices services;
  InstallServices(&services);
  CFormFrameHost frames;
  InstallProgramWindows(frames);

  int rc = 1;
  {
    // This inner block destroys the runner and then the application while the services and the
    // frame host are still installed, so their destructors can still reach both.
    CBudgetAppGui app(variant);
    CQvAppRunner runner(app, app);
    std::vector<std::string> args;
    const QStringList given = QApplication::arguments();
    // Starts at 1 because the first argument is the program's own name.
    for (int i = 1; i < given.size(); ++i) args.push_back(given[i].toStdString());
    // The main window does not exist yet, so the services learn of it through this callback; the
    // captured reference stays valid because services outlives the runner.
    runner.mainWindowCreated = [&services](CQvMainFrm* frame) { services.SetMainWindow(frame); };
    rc = runner.Run(args);
  }
  RemoveProgramWindows();
  InstallServices(nullptr);
  return rc;
}
