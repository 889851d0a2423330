// The report window inside the program: signed in on a year file, the report module's
// template (found as the catalogue finds it) opens a report file in a window of the
// main window, the template box gives way to it and comes back when it closes.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QtTest>
#include <cstdlib>
#include <filesystem>

#include "../report_gui/report_fixture.h"
#include "budget/gui/budget_app_gui.h"
#include "identity_app.h"
#include "report/gui/qvbb_child_frm.h"
#include "report/gui/qvbb_doc_template.h"
#include "report/gui/qvbb_pane_grid.h"
#include "report/gui/qvbb_view.h"
#include "report/gui/sub_table_dlg.h"
#include "report/bb_tables.h"
#include "report/cell_parts.h"
#include "report/report_calc_commands.h"
#include "report/report_geometry.h"
#include "report/report_window_commands.h"
#include "menu_input.h"
#include "shell/system_commands.h"
#include "ui/calc_dlg.h"
#include "ui/valid_edit.h"
#include "wait_for.h"
#include "when_shown.h"
#include "report/qvbb_doc.h"
#include "report/qvbb_print_job.h"
#include "report/report_document_api.h"
#include "scoped_globals.h"
#include "scripted_services.h"
#include "shell/app_session.h"
#include "shell/gui/mdi_client.h"
#include "shell/gui/qv_main_frm.h"
#include "shell/gui/qv_template_box.h"
#include "shell/right_codes.h"
#include "app_on_year_file.h"
#include "program_fixture.h"
#include "temp_dir.h"

namespace {

// Operator 101's rights in these tests.
std::string Rights() { return ModuleRightCode(12, "71") + " "; }

}  // namespace

class ReportWindowInProgramTest : public QObject {
  Q_OBJECT

 private:
  TempDir dir_;
  std::unique_ptr<ScratchHome> home_;

 private slots:
  void aReportFileOpensInTheMainWindow() {
    home_ = std::make_unique<ScratchHome>(dir_);
    const std::string year = dir_.File("home/账套/2026.bmd");
    BudgetIdentityApp maker;
    QVERIFY(maker.MakeYearFile(year, 2026));
    const std::string report = dir_.File("home/2026年收入支出决算表.QVN");
    QVERIFY(fixture::WindowReport().WriteFile(report).ok);

    progtest::BasicProgramFixture<ScriptedServices, AppOnYearFile> program(
        *home_, "bmd", [&] { return std::make_unique<AppOnYearFile>(year, Rights()); });
    QVERIFY(program.StartSignedIn(1100, 760));
    AppOnYearFile& app = program.App();
    // The sign-in above skips the modules' tables: the report tables are made here.
    qvbb::CreateReportTables(*app.GetYearDatabase());
    CQvMainFrm* main = program.Frame();
    main->show();
    QVERIFY(qvtest::WaitExposed(main));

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
    qvtest::SettleEvents();
    if (const char* shots = std::getenv("QV_SHOT_DIR")) {
      main->grab().save(QString(shots) + "/qvbm-report.png");
      CQvbbPrintJob job(frame->Document().report, {}, 0);
      (void)job.Print(qvprint::PrintRequest{qvprint::PrintTarget::Pdf, std::string(shots) + "/qvbm-report.pdf"});
    }

    // The window's menus stand in the main menu bar in place of the main menus.
    QMenuBar* bar = main->menuBar();
    QVERIFY(qvtest::MenuBarEntry(bar, qvbb::kCmdPasswords) != nullptr);
    QVERIFY(qvtest::MenuBarEntry(bar, qvcmd::kRelogin) == nullptr);

    // F12 is the report's: the calculator starts from the selected figures (B3:C3), not
    // from the main window's empty one.
    CQvbbView* view = frame->Panes()->View(0);
    const auto centre = [&](int column, int row) {
      const CQvbbData& r = frame->Document().report;
      const qvbb::PaneGeometry g(r, view->Pane(), qvbb::DeviceScale::Screen(r.nScrFact));
      const qvdraw::Rect rect = g.CellRect(column, row);
      return QPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    };
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre(1, 2));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier, centre(2, 2));
    const CQvbbData& shown = frame->Document().report;
    const std::string expected = qvbb::GetPlainPart(shown.CellText(1, 2), 0) + "+" +
                                 qvbb::GetPlainPart(shown.CellText(2, 2), 0);
    QString expression;
    qvtest::WhenShown<CCalcDlg>([&](CCalcDlg* calc) {
      expression = calc->ExpressionEdit()->toPlainText();
      calc->reject();
    });
    QTest::keyClick(view, Qt::Key_F12);
    QCOMPARE(expression.toStdString(), expected);

    // 表保存格式：数据库 and Ctrl+S: the report file goes into the year file under a number.
    QVERIFY(qvtest::ClickMenuCommand(bar, qvbb::kCmdDatabaseFormat));
    QCOMPARE(frame->windowTitle(), QStringLiteral("新报表"));
    qvtest::WhenShown<CSubTableDlg>([](CSubTableDlg* dlg) {
      // The number proposed; the name from the input method.
      QLineEdit* name = dlg->Field(qvbb::SubTableField::ParentName);
      name->setFocus();
      qvtest::CommitText(name, QStringLiteral("决算表"));
      QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
    });
    QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(frame->windowTitle(), QStringLiteral("(1)决算表"));
    CQvbbData stored;
    QVERIFY(stored.LoadFromDatabase(1, "", false, *app.GetYearDatabase()).ok);
    QCOMPARE(stored.nRowNum, 80);
    const CQvbbData& inWindow = frame->Document().report;
    QCOMPARE(stored.nColNum, inWindow.nColNum);
    for (std::size_t i = 0; i < inWindow.aCell.size(); ++i)
      for (int part = 0; part < 4; ++part)
        QCOMPARE(qvbb::PartOf(stored.aCell[i], part), qvbb::PartOf(inWindow.aCell[i], part));
    QCOMPARE(qvbb::PartOf(stored.CellText(1, 5), 0), qvbb::PartOf(fixture::WindowReport().CellText(1, 5), 0));

    frame->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(main->MdiClient()->subWindowList().isEmpty());
    QVERIFY(main->TemplateBox() == nullptr || main->TemplateBox()->isVisible());
    QVERIFY(qvtest::WaitFor([&] { return qvtest::MenuBarEntry(bar, qvcmd::kRelogin) != nullptr; }));
    program.Stop();
  }

  void cleanupTestCase() { home_.reset(); }
};

QTEST_MAIN(ReportWindowInProgramTest)
#include "report_window_in_program_test.moc"
