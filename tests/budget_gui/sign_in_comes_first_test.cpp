// The start as a person sees it: the main window is up when the sign-in dialog shows,
// and its toolbar and template box, which the dialog does not need, join it once the
// dialog has painted, while the dialog still waits for its answer, as does its own
// painting (the display fills it meanwhile); no wait box comes up before the dialog. A file of its own:
// what waits for the first dialog of a run waits only once per process.
#include <QApplication>
#include <QEvent>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>
#include <QtTest>
#include <memory>

#include "budget/gui/budget_app_gui.h"
#include "first_start_script.h"
#include "scripted_services.h"
#include "shell/gui/open_year_file_dlg.h"
#include "shell/gui/qv_app_runner.h"
#include "shell/gui/qv_main_frm.h"
#include "shell/gui/qv_template_box.h"
#include "temp_dir.h"
#include "when_shown.h"

namespace {

// What the main window holds at the moment the sign-in dialog is shown.
struct AtDialogShown : QObject {
  bool seen = false;
  bool frameVisible = false;
  bool statusBarVisible = false;
  bool boxVisible = true;
  bool toolBarMade = true;
  bool framePaints = true;
  // A wait box shown before the dialog was answered (the first filling of its tree
  // needs none).
  bool answered = false;
  bool waitBoxShown = false;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!answered && event->type() == QEvent::Show && watched->objectName() == QStringLiteral("CWaitBox"))
      waitBoxShown = true;
    if (!seen && event->type() == QEvent::Show && qobject_cast<COpenYearFileDlg*>(watched) != nullptr) {
      seen = true;
      CQvMainFrm* frame = GetMainFrame();
      frameVisible = frame != nullptr && frame->isVisible();
      statusBarVisible = frame != nullptr && frame->statusBar()->isVisible();
      boxVisible = frame != nullptr && frame->TemplateBox()->isVisible();
      toolBarMade = frame != nullptr && frame->ToolBar() != nullptr;
      framePaints = frame != nullptr && frame->updatesEnabled();
    }
    return false;
  }
};

}  // namespace

class SignInComesFirstTest : public QObject {
  Q_OBJECT

 private:
  TempDir dir_;

 private slots:
  void toolBarAndTemplateBoxFollowTheDialog() {
    ScratchHome home(dir_);
    ScriptedServices ui;
    auto guard = StartDialogGuard();
    AtDialogShown atShown;
    qApp->installEventFilter(&atShown);

    // Behind the dialog, before it is answered: the box with its tabs and the toolbar.
    bool behindDialog = false;
    qvtest::WhenShown<COpenYearFileDlg>(
        [&](COpenYearFileDlg* dlg) {
          CQvMainFrm* frame = GetMainFrame();
          CQvTemplateBox* box = frame->TemplateBox();
          behindDialog = dlg->isVisible() && box->TabCount() == 2 &&
                         box->TabBar()->tabText(0) == QStringLiteral("预算") &&
                         frame->dockWidgetArea(box) == Qt::LeftDockWidgetArea && frame->ToolBar()->isVisible() &&
                         frame->updatesEnabled();
          atShown.answered = true;
          dlg->reject();
        },
        [](COpenYearFileDlg*) {
          CQvMainFrm* frame = GetMainFrame();
          return frame->TemplateBox()->isVisible() && frame->ToolBar() != nullptr;
        });

    CBudgetAppGui app;
    CQvAppRunner runner(app, app, home.Program());
    QVERIFY(!runner.InitInstance({}));  // the sign-in cancelled ends the start
    qApp->removeEventFilter(&atShown);
    runner.ExitInstance();

    QVERIFY(atShown.seen);
    QVERIFY(atShown.frameVisible);
    QVERIFY(atShown.statusBarVisible);
    QVERIFY(!atShown.boxVisible);
    QVERIFY(!atShown.toolBarMade);
    QVERIFY(!atShown.framePaints);
    QVERIFY(behindDialog);
    QVERIFY(!atShown.waitBoxShown);
  }
};

QTEST_MAIN(SignInComesFirstTest)
#include "sign_in_comes_first_test.moc"
