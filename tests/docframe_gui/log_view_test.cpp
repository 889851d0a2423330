// The log of a sign-in, opened through the log query dialog, offscreen.

#include <QComboBox>
#include <QtTest>
#include <cstdlib>

#include "demo_module.h"
#include "docframe/gui/log_query_prompt.h"
#include "docframe/log_doc.h"
#include "foundation/db/db_files.h"
#include "foundation/db/db_password.h"
#include "scripted_services.h"
#include "shell/gui/log_query_dlg.h"
#include "shell/gui/log_task_list_ctrl.h"
#include "shell/operation_log.h"
#include "shell/qv_app.h"
#include "shell/qv_environment.h"
#include "shell/year_schema.h"
#include "temp_dir.h"
#include "when_shown.h"

// A single scenario, run in order: a year file is made, an operator signs in, two log rows are
// written, then the log is queried and its document read back.
class LogViewTest : public QObject {
  Q_OBJECT
 private slots:
  void theLogOfASignInOpens() {
    TempDir dir;
    ScriptedServices services;
    // With equal times the backup row, though written second, stands at index 0 and the start of
    // work at index 1; the checks on Rows() below depend on this.
    services.fixedNow = 1781503200;  // both rows of the task in one second: the log orders them by code
    SetDbPasswords(DbPasswordList{"cur-pw", "old-pw", "legacy-pw"});
    const std::string year = dir.File("2026.bmd");
    QVERIFY(CDemoDoc::MakeYearFile(year, 0));
    CQvEnvironment env;
    QVERIFY(env.Open(year, "101", false, "bmd"));
    CQvApp app;
    app.SetYearDatabase(env.GetDatabase());
    app.SetRightsText("0001 ");
    docframe::InstallFrameworkClasses();
    docframe::InstallLogClasses();
    docframe::InstallLogQueryDialog();
    auto* demo = static_cast<CDemoDataType*>(app.CreateModule(std::make_unique<CDemoDataType>()));
    CQvOperationLog log(&env, "bmd");
    InstallOperationLog(&log);
    // StartWork writes the first of the two rows expected below, and the CQvLogEntry after it adds
    // the second to the same task.
    QVERIFY(log.StartWork(""));  // the sign-in's task
    CQvLogEntry(22, "成功地进行了数据备份。");

    bool shown = false;
    // Registered before OpenLogView, because the dialog is answered from inside that call. The
    // second lambda holds the answer back until the list shows its one task, so that SelectRow(0)
    // has a row to take. The flag proves that the dialog really came up.
    qvtest::WhenShown<CLogQueryDlg>(
        [&](CLogQueryDlg* dlg) {
          shown = true;
          if (const char* shots = std::getenv("QV_SHOT_DIR")) dlg->grab().save(QString(shots) + "/log-query-sign-in.png");
          dlg->TaskList()->Logic().SelectRow(0);
          dlg->accept();
        },
        [](CLogQueryDlg* dlg) { return dlg->TaskList()->topLevelItemCount() == 1; });
    QVERIFY(demo->OpenLogView());
    QVERIFY(shown);
    CQvLogDoc* doc = nullptr;
    // The log document hangs on a template whose module number is 0, not on the demo module's, so
    // the search goes through the application's templates. Without a match doc stays null and the
    // next check fails.
    for (const auto& t : app.DocTemplates())
      if (t->GetModule() == 0)
        for (CQvDoc* d : dynamic_cast<CQvDocTemplate*>(t.get())->Documents()) doc = dynamic_cast<CQvLogDoc*>(d);
    QVERIFY(doc != nullptr);
    QCOMPARE(doc->Task().m_nTask, 1);
    QCOMPARE(doc->RowCount(), 2);
    QCOMPARE(doc->Rows()[0][1], std::string("管理员(101)"));
    QCOMPARE(doc->Rows()[0][2], std::string("数据备份"));
    QCOMPARE(doc->Rows()[1][3], std::string("操作员：管理员(101) 开始工作"));

    // Both installs outlive this function unless undone, and the installed log points at a local
    // object, so it is taken out before that object goes.
    InstallOperationLog(nullptr);
    docframe::SetLogQueryPrompt(nullptr);
  }
};

QTEST_MAIN(LogViewTest)
#include "log_view_test.moc"
