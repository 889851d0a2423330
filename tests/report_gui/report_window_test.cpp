// A report file opened from the report template into a window of the document area,
// offscreen: the window's bars and panes, a two by two split scrolling by splitter
// column, the page setup's checks, printing to a PDF file, and closing.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QToolBar>
#include <QScrollBar>
#include <QStatusBar>
#include <QtTest>
#include <cstdlib>

#include "foundation/printing/print_job.h"
#include "menu_input.h"
#include "report/gui/qvbb_child_frm.h"
#include "report/gui/qvbb_doc_template.h"
#include "report/gui/qvbb_file_dialog.h"
#include "report/gui/qvbb_pane_grid.h"
#include "report/gui/qvbb_view.h"
#include "report/gui/report_page_setup_dlg.h"
#include "report/qvbb_doc.h"
#include "report/qvbb_print_job.h"
#include "report_fixture.h"
#include "scoped_globals.h"
#include "scoped_qt_locale.h"
#include "scripted_qt_services.h"
#include "temp_dir.h"
#include "wait_for.h"

class ReportWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void aReportFileOpensInItsWindow() {
    TempDir dir;
    ThreeWayServices services;
    const std::string path = dir.File("决算表.QVN");
    QVERIFY(fixture::WindowReport().WriteFile(path).ok);

    QMdiArea area;
    area.resize(1000, 700);
    area.show();
    QVERIFY(qvtest::WaitExposed(&area));
    CQvbbDocTemplate::AreaProvider() = [&area] { return &area; };
    CQvbbDocTemplate docTemplate;
    qvbb::ReportOpenRequest request;
    request.path = path;
    request.storage = qvbb::ReportStorage::File;
    auto* opened = docTemplate.OpenReportDocument(request);
    QVERIFY(opened != nullptr);
    CQvbbDoc* doc = docTemplate.Documents().front();
    CQvbbChildFrm* frame = docTemplate.FrameOf(doc);
    QVERIFY(frame != nullptr);
    QCOMPARE(area.activeSubWindow(), frame);
    QCOMPARE(frame->windowTitle(), QStringLiteral("决算表.QVN"));
    QCOMPARE(frame->FormatBar()->ItemCount(), 28);
    QCOMPARE(frame->FormatBar()->ZoomCombo()->currentText(), QStringLiteral("100%"));
    QCOMPARE(frame->StatusPane(2)->text(), QStringLiteral("A栏,1行"));
    qvtest::SettleEvents();
    if (const char* shots = std::getenv("QV_SHOT_DIR")) area.grab().save(QString(shots) + "/report-window.png");

    // A click on a cell makes it current.
    CQvbbView* view = frame->Panes()->View(0);
    view->GoToCell(2, 4);
    QCOMPARE(frame->StatusPane(2)->text(), QStringLiteral("C栏,5行"));

    // Hiding the format bar and showing it again keeps the combos' contents.
    const int faces = frame->FormatBar()->FaceCombo()->count();
    QMenuBar* menus = frame->findChild<QMenuBar*>();
    QVERIFY(qvtest::ClickMenuCommand(menus, CReportFormatBar::kBarId));  // 查看 → 对话栏(&D)
    QVERIFY(frame->FormatBar()->isHidden());
    QVERIFY(qvtest::ClickMenuCommand(menus, CReportFormatBar::kBarId));
    QCOMPARE(frame->FormatBar()->FaceCombo()->count(), faces);

    // Two by two panes (the tool bar's 拆分窗口): the top-left pane's horizontal scroll
    // moves the bottom-left one.
    QToolBar* tools = frame->ReportToolBar();
    QAction* split = nullptr;
    for (QAction* a : tools->actions())
      if (a->data().toInt() == 43361) split = a;
    QVERIFY(split != nullptr);
    QTest::mouseClick(tools->widgetForAction(split), Qt::LeftButton);
    QCOMPARE(frame->Panes()->Count(), 4);
    qvtest::SettleEvents();
    frame->Panes()->View(0)->ScrollColumns(qvbb::ScrollCode::LineForward, 0);
    QCOMPARE(frame->Panes()->Model().Pane(2).firstColumn, 1);
    QCOMPARE(frame->Panes()->Model().Pane(1).firstColumn, 0);
    if (const char* shots = std::getenv("QV_SHOT_DIR")) area.grab().save(QString(shots) + "/report-split.png");
    QTest::mouseClick(tools->widgetForAction(split), Qt::LeftButton);
    QCOMPARE(frame->Panes()->Count(), 1);

    // The zoom is a setting: the report counts as changed.
    QVERIFY(!doc->IsModified());
    frame->FormatBar()->ZoomCombo()->setCurrentIndex(5);
    emit frame->FormatBar()->ZoomCombo()->activated(5);
    QCOMPARE(doc->report.nScrFact, 150);
    QVERIFY(doc->IsModified());

    // Printed to a PDF file page by page.
    const std::string pdf = std::getenv("QV_SHOT_DIR") ? std::string(std::getenv("QV_SHOT_DIR")) + "/report.pdf"
                                                       : dir.File("report.pdf");
    CQvbbPrintJob job(doc->report, doc->strips, doc->editState);
    QCOMPARE(job.Print(qvprint::PrintRequest{qvprint::PrintTarget::Pdf, pdf}), qvprint::PrintOutcome::Printed);
    QVERIFY(QFile(QString::fromStdString(pdf)).size() > 1000);
    QVERIFY(job.Pages().Total() >= 2);

    // Closing a changed report asks; Cancel keeps the window, No closes it.
    frame->close();
    QCOMPARE(services.texts.back(), "当前报表：\n\n  " + path + "\n\n    已被改变，存盘吗？");
    QCOMPARE(docTemplate.CountOpenDocuments(), 1);
    services.threeWay.push_back(Answer::No);
    frame->close();
    QCOMPARE(docTemplate.CountOpenDocuments(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(area.subWindowList().isEmpty());
    CQvbbDocTemplate::AreaProvider() = nullptr;
  }

  void aReadOnlyReportHasNoSave() {
    TempDir dir;
    ThreeWayServices services;
    const std::string path = dir.File("r.QVN");
    QVERIFY(fixture::WindowReport().WriteFile(path).ok);
    CQvbbDocTemplate docTemplate;  // no document area: documents without windows
    CQvbbDoc* doc = docTemplate.OpenReportDocument(path, qvbb::ReportStorage::File, -1, "", true, false);
    QVERIFY(doc != nullptr);
    doc->MarkSettingsChanged();
    QVERIFY(!doc->IsModified());
    QVERIFY(!doc->CanSave());
    QVERIFY(docTemplate.CloseAllDocuments());
    QVERIFY(services.texts.empty());
  }

  void pageSetupChecksInOrder() {
    ThreeWayServices services;
    CQvbbData report = fixture::WindowReport();
    CReportPageSetupDlg dlg;
    dlg.Load(report);
    dlg.Field(1005)->setValue(40);  // paper 40 mm wide with 20 + 20 mm margins passes
    dlg.Field(1010)->setValue(20);
    dlg.Field(1011)->setValue(20);
    QVERIFY(dlg.SaveData());
    dlg.Field(1011)->setValue(20.1);
    QVERIFY(!dlg.SaveData());
    QCOMPARE(services.texts.back(), std::string("纸张宽、页面左边距、右边距三个数字互相矛盾！"));
    dlg.Field(1011)->setValue(20);
    dlg.RowBreaks()->item(4)->setSelected(true);  // rows 5 and 6
    dlg.RowBreaks()->item(5)->setSelected(true);
    QVERIFY(!dlg.SaveData());
    QCOMPARE(services.texts.back(), std::string("行分页线不能连续！"));
    dlg.RowBreaks()->item(5)->setSelected(false);
    QVERIFY(dlg.SaveData());
    QVERIFY(dlg.Store(report));
    QCOMPARE(report.aRowBreak, (std::vector<std::int32_t>{4}));
    QCOMPARE(report.sizePaper.cx, 400);
  }

  // A user whose locale writes a decimal comma sees and types lengths with a point.
  void pageSetupUnderACommaLocale() {
    ScopedCommaLocale comma;
    QVERIFY2(comma.Installed(), comma.Installed().message());
    ScopedQtLocale german(QLocale(QLocale::German, QLocale::Germany));
    ThreeWayServices services;
    CQvbbData report = fixture::WindowReport();
    report.bIsRowFirst = 0;
    report.sizePaper = {2100, 2970};
    CReportPageSetupDlg dlg;
    dlg.Load(report);
    QCOMPARE(dlg.Field(1005)->text(), QStringLiteral("210.00"));
    dlg.Field(1005)->selectAll();
    QTest::keyClicks(dlg.Field(1005), QStringLiteral("200.5"));
    QVERIFY(dlg.SaveData());
    QVERIFY(dlg.Store(report));
    QCOMPARE(report.sizePaper, (qvbb::Size{2005, 2970}));
  }

  void pageSetupShowsTurnedPaperUpright() {
    ThreeWayServices services;
    // Turned A4 is held as it lies (297 x 210 mm) and shown upright; OK keeps it.
    CQvbbData turned = fixture::WindowReport();
    turned.bIsRowFirst = 3;
    turned.sizePaper = {2970, 2100};
    CReportPageSetupDlg dlg;
    dlg.Load(turned);
    QVERIFY(dlg.LandscapeRadio()->isChecked());
    QCOMPARE(dlg.Field(1005)->value(), 210.0);
    QCOMPARE(dlg.Field(1007)->value(), 297.0);
    QVERIFY(dlg.SaveData());
    QVERIFY(!dlg.Store(turned));
    QCOMPARE(turned.sizePaper, (qvbb::Size{2970, 2100}));
    QCOMPARE(turned.bIsRowFirst, 3);

    // Turning upright A4 keeps the shown paper and stores it lying.
    CQvbbData upright = fixture::WindowReport();
    upright.bIsRowFirst = 0;
    upright.sizePaper = {2100, 2970};
    CReportPageSetupDlg turn;
    turn.Load(upright);
    turn.LandscapeRadio()->setChecked(true);
    QCOMPARE(turn.Field(1005)->value(), 210.0);
    QVERIFY(turn.Store(upright));
    QCOMPARE(upright.sizePaper, (qvbb::Size{2970, 2100}));
    QCOMPARE(upright.bIsRowFirst, 2);
    QVERIFY(upright.PaperTurned());
  }

  void theOpenDialogOffersReadOnly() {
    CQvbbFileDialog dlg(nullptr, QStringLiteral("打开"), QString(), QStringLiteral("*.QVN"));
    QVERIFY(dlg.ReadOnlyBox() != nullptr);
    QCOMPARE(dlg.ReadOnlyBox()->text(), QStringLiteral("以只读方式打开"));
    QVERIFY(!dlg.ReadOnlyChoice());
  }
};

QTEST_MAIN(ReportWindowTest)
#include "report_window_test.moc"
