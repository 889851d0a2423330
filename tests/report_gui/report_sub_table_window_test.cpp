// Report windows and their sub-tables, offscreen: rows inserted in the report's window
// reach its sub-table file when it is saved, the sub-table opens over its report, and a
// save that would change a sub-table shown in another window is refused.
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenuBar>
#include <QSpinBox>
#include <QtTest>
#include <cstdlib>

#include "report/cell_parts.h"
#include "report/gui/qvbb_child_frm.h"
#include "report/gui/qvbb_doc_template.h"
#include "report/gui/qvbb_pane_grid.h"
#include "report/gui/qvbb_view.h"
#include "report/gui/row_col_dlg.h"
#include "ui/step_limited_spin.h"
#include "report/qvbb_doc.h"
#include "report_fixture.h"
#include "scripted_qt_services.h"
#include "menu_input.h"
#include "temp_dir.h"
#include "wait_for.h"
#include "when_shown.h"

namespace {

// 编辑 → 增加行、栏: the start row and the count typed, OK clicked.
void InsertRows(QMenuBar* menus, int startRow, int count) {
  qvtest::WhenShown<CRowColDlg>([startRow, count](CRowColDlg* dlg) {
    for (auto [box, value] : {std::pair<QSpinBox*, int>{dlg->StartRow(), startRow}, {dlg->RowCount(), count}})
      qvtest::TypeInto(box->findChild<QLineEdit*>(), QString::number(value));
    QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
  });
  QVERIFY(qvtest::ClickMenuCommand(menus, 43302));
}

}  // namespace

class ReportSubTableWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void insertedRowsReachTheSubTableWhichOpensOverItsReport() {
    TempDir dir;
    ScriptedQtServices services;
    const std::string report = dir.File("决算表.QVN");
    const std::string sub = dir.File("决算表/一月.BSJ");
    QVERIFY(fixture::WindowReport().WriteFile(report).ok);
    std::filesystem::create_directories(dir.File("决算表"));
    CQvbbData texts;
    texts.nColNum = 6;
    texts.nRowNum = 80;
    texts.aCell.assign(480, std::string());
    texts.SetCellText(5, 2, "1234.50");  // the remarks column: no report text there
    texts.SetCellText(5, 5, "88.00");
    QVERIFY(texts.WriteFile(sub).ok);

    QMdiArea area;
    area.resize(1000, 700);
    area.show();
    QVERIFY(qvtest::WaitExposed(&area));
    CQvbbDocTemplate::AreaProvider() = [&area] { return &area; };
    CQvbbDocTemplate docTemplate;
    CQvbbDoc* doc = docTemplate.OpenReportDocument(report, qvbb::ReportStorage::File, -1, "", false, true);
    QVERIFY(doc != nullptr);
    CQvbbView* view = docTemplate.FrameOf(doc)->Panes()->View(0);
    QMenuBar* menus = docTemplate.FrameOf(doc)->findChild<QMenuBar*>();
    // Two rows before row 3 in the report's window (编辑 → 增加行、栏), then Ctrl+S.
    InsertRows(menus, 3, 2);
    QCOMPARE(doc->report.nRowNum, 82);
    QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(!doc->IsModified());
    QVERIFY2(services.texts.empty(), services.texts.empty() ? "" : services.texts.front().c_str());
    CQvbbData back;
    QVERIFY(back.ReadFile(sub, false).ok);
    QCOMPARE(back.nRowNum, 82);
    QCOMPARE(back.CellText(5, 2), std::string());
    QCOMPARE(back.CellText(5, 4), std::string("1234.50"));
    QCOMPARE(back.CellText(5, 7), std::string("88.00"));

    // The sub-table opens in its own window over the report's layout.
    CQvbbDoc* subDoc = docTemplate.OpenReportDocument(sub, qvbb::ReportStorage::File, -1, "", false, true);
    QVERIFY(subDoc != nullptr);
    QVERIFY(subDoc->subTable);
    QCOMPARE(subDoc->editState, 3);
    QCOMPARE(subDoc->report.nRowNum, 82);
    QCOMPARE(std::string(qvbb::PartOf(subDoc->report.CellText(5, 4), 3)), std::string("1234.50"));
    QCOMPARE(docTemplate.FrameOf(subDoc)->windowTitle(), QStringLiteral("一月.BSJ"));
    qvtest::SettleEvents();
    if (const char* shots = std::getenv("QV_SHOT_DIR")) area.grab().save(QString(shots) + "/sub-table-window.png");

    // With the sub-table shown, the report's next row change cannot be saved.
    area.setActiveSubWindow(docTemplate.FrameOf(doc));  // the report's window in front again
    InsertRows(menus, 2, 1);
    QCOMPARE(doc->report.nRowNum, 83);
    QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(doc->IsModified());
    QCOMPARE(services.texts.back(), "    请关闭下列已打开的报表后，\n才可以将当前的报表存盘！\n\n    " + sub);
    QVERIFY(back.ReadFile(sub, false).ok);
    QCOMPARE(back.nRowNum, 82);
    CQvbbDocTemplate::AreaProvider() = nullptr;
  }
};

QTEST_MAIN(ReportSubTableWindowTest)
#include "report_sub_table_window_test.moc"
