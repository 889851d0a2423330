// The report window inside the program: signed in on a year file, the report module's
// template (found as the catalogue finds it) opens a report file in a window of the
// main window, the template box gives way to it and comes back when it closes.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolBar>
#include <QtTest>
#include <cstdlib>
#include <filesystem>

#include "../report_gui/report_fixture.h"
#include "budget/gui/budget_app_gui.h"
#include "identity_app.h"
#include "report/gui/qvbb_child_frm.h"
#include "report/gui/qvbb_doc_template.h"
#include "report/qvbb_doc.h"
#include "report/qvbb_print_job.h"
#include "report/report_document_api.h"
#include "scoped_globals.h"
#include "scripted_services.h"
#include "shell/app_session.h"
#include "shell/gui/mdi_client.h"
#include "shell/gui/qv_app_runner.h"
#include "shell/gui/qv_main_frm.h"
#include "shell/gui/qv_template_box.h"
#include "shell/right_codes.h"
#include "temp_dir.h"

namespace {

struct AppOnYearFile : CBudgetAppGui {
  std::string file;
  bool LoginAndOpen(const std::string&) override {
    CQvEnvironment& env = GetSession()->Environment();
    if (!env.Open(file, "101", true, GetDataFileExtension())) return false;
    SetYearDatabase(env.GetDatabase());
    SetRightsText(ModuleRightCode(12, "71") + " ");
    return true;
  }
};

}  // namespace

class ReportWindowInProgramTest : public QObject {
  Q_OBJECT

 private:
  TempDir dir_;
  std::vector<std::unique_ptr<ScopedEnv>> env_;

 private slots:
  void aReportFileOpensInTheMainWindow() {
    for (const char* folder : {"bin", "tmp"}) std::filesystem::create_directories(dir_.File(folder));
    for (auto [var, folder] : {std::pair{"HOME", "home"}, {"XDG_CONFIG_HOME", "config"}, {"XDG_DATA_HOME", "data"},
                               {"TMPDIR", "tmp"}})
      env_.push_back(std::make_unique<ScopedEnv>(var, dir_.File(folder)));
    const std::string year = dir_.File("home/账套/2026.bmd");
    BudgetIdentityApp maker;
    QVERIFY(maker.MakeYearFile(year, 2026));
    const std::string report = dir_.File("home/2026年收入支出决算表.QVN");
    QVERIFY(fixture::WindowReport().WriteFile(report).ok);

    ScriptedServices ui;
    AppOnYearFile app;
    app.file = year;
    CQvAppRunner runner(app, app, dir_.File("bin/qvbm"));
    QVERIFY(runner.InitInstance({}));
    CQvMainFrm* main = runner.MainFrame();
    main->resize(1100, 760);
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main));

    // The catalogue's way: the first template that implements the report interface.
    qvbb::IReportDocumentTemplate* reports = nullptr;
    for (const auto& t : app.DocTemplates())
      if (auto* r = dynamic_cast<qvbb::IReportDocumentTemplate*>(t.get())) {
        reports = r;
        break;
      }
    QVERIFY(reports != nullptr);
    qvbb::ReportOpenRequest request;
    request.path = report;
    request.storage = qvbb::ReportStorage::File;
    QVERIFY(reports->OpenReportDocument(request) != nullptr);
    auto* frame = qobject_cast<CQvbbChildFrm*>(main->MdiClient()->activeSubWindow());
    QVERIFY(frame != nullptr);
    QVERIFY(frame->isMaximized());
    QVERIFY(main->TemplateBox() == nullptr || !main->TemplateBox()->isVisible());
    QTest::qWait(100);
    if (const char* shots = std::getenv("QV_SHOT_DIR")) {
      main->grab().save(QString(shots) + "/qvbm-report.png");
      CQvbbPrintJob job(frame->Document().report, {}, 0);
      (void)job.Print(qvprint::PrintRequest{qvprint::PrintTarget::Pdf, std::string(shots) + "/qvbm-report.pdf"});
    }

    frame->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(main->MdiClient()->subWindowList().isEmpty());
    QVERIFY(main->TemplateBox() == nullptr || main->TemplateBox()->isVisible());
    main->close();
    runner.ExitInstance();
  }

  void cleanupTestCase() { env_.clear(); }
};

QTEST_MAIN(ReportWindowInProgramTest)
#include "report_window_in_program_test.moc"
