// The format commands in a report window offscreen: the format bar's buttons and combos,
// the line, layout and number-format dialogs from the menu, one undo each of kinds 4, 5
// and 6, the zoom and the print modes.

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest>
#include <cstdlib>

#include "report/format_commands.h"
#include "report/gui/cell_layout_dlg.h"
#include "report/gui/number_format_dlg.h"
#include "report/gui/qvbb_child_frm.h"
#include "report/gui/qvbb_pane_grid.h"
#include "report/gui/report_format_commands.h"
#include "report/gui/table_line_dlg.h"
#include "report/qvbb_doc.h"
#include "report/report_geometry.h"
#include "report/text_format.h"
#include "menu_input.h"
#include "report_fixture.h"
#include "scripted_qt_services.h"
#include "wait_for.h"
#include "when_shown.h"

namespace {

void SelectRange(CQvbbDoc& doc, int left, int top, int right, int bottom) {
  doc.report.nSelMode = qvbb::kSelectRange;
  doc.report.ptCurrent = {left, top};
  doc.report.ptAnchor = {left, top};
  doc.report.ptRangeEnd = {right, bottom};
  doc.report.aExtraArea.clear();
}

// A click on the format bar's button of a command.
void ClickButton(CReportFormatBar* bar, int id) {
  QTest::mouseClick(bar->widgetForAction(bar->ActionOf(id)), Qt::LeftButton);
}

}  // namespace

class FormatCommandsWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void formatBarAndUndo() {
    ScriptedQtServices services;
    CQvbbDoc doc;
    doc.report = fixture::WindowReport();
    doc.saved = doc.report;
    CQvbbChildFrm frame(doc);
    frame.ShowOwnMenuBar();
    frame.show();
    QVERIFY(qvtest::WaitExposed(&frame));
    QMenuBar* menus = frame.findChild<QMenuBar*>();
    CReportFormatBar* bar = frame.FormatBar();
    QVERIFY(bar->FaceCombo()->findText(QStringLiteral("宋体")) >= 0);
    QCOMPARE(bar->SizeCombo()->itemText(0), QStringLiteral("8"));
    QCOMPARE(bar->ZoomCombo()->currentText(), QStringLiteral("100%"));
    QVERIFY(bar->ActionOf(43336)->isEnabled());

    // Bold from the bar on a mixed range sets all, again removes it; one step each.
    SelectRange(doc, 0, 2, 1, 3);
    ClickButton(bar, 32787);
    QVERIFY(bar->ActionOf(32787)->isChecked());
    QCOMPARE(qvbb::ParseFormatState(doc.report.CellText(1, 3), 1).font.weight, 700);
    ClickButton(bar, 32787);
    QVERIFY(!bar->ActionOf(32787)->isChecked());
    QCOMPARE(doc.UndoList().size(), std::size_t(2));

    // The size combo applies ESC P.
    const int item = bar->SizeCombo()->findText(QStringLiteral("36"));
    bar->SizeCombo()->setCurrentIndex(item);
    emit bar->SizeCombo()->activated(item);
    QVERIFY(doc.report.CellText(1, 3).find("\x1bP36\x1c") != std::string::npos);
    QCOMPARE(bar->SizeCombo()->currentText(), QStringLiteral("36"));

    // 框粗网细 from the bar: kind 5; undo restores the lines.
    SelectRange(doc, 1, 4, 3, 6);
    const CQvbbData beforeLines = doc.report;
    ClickButton(bar, 43336);
    QCOMPARE(int(doc.UndoList().back().kind), 5);
    QVERIFY(!doc.report.SameAttributes(beforeLines));
    doc.UndoRedo(true);
    QVERIFY(doc.report.SameAttributes(beforeLines));

    // 跨行居中 from the bar: kind 4, its button checked; undo.
    SelectRange(doc, 1, 4, 1, 6);
    ClickButton(bar, 43335);
    QCOMPARE(int(doc.UndoList().back().kind), 4);
    QVERIFY(bar->ActionOf(43335)->isChecked());
    QCOMPARE(doc.report.aLayout[doc.report.CellIndex(1, 5)].second, 4);
    doc.UndoRedo(true);
    QCOMPARE(doc.report.aLayout[doc.report.CellIndex(1, 5)].second, 0);

    // The layout dialog from the menu: 跨栏居中 on the block.
    SelectRange(doc, 1, 4, 3, 5);
    qvtest::WhenShown<CCellLayoutDlg>([](CCellLayoutDlg* dlg) {
      dlg->HorizontalRadio(6)->click();
      dlg->accept();
    });
    QVERIFY(qvtest::ClickMenuCommand(menus, 43304));
    QCOMPARE(doc.report.aLayout[doc.report.CellIndex(3, 5)].first, 6);
    QCOMPARE(doc.report.aBlockLast[doc.report.CellIndex(1, 4)].first, 3);
    if (const char* dir = std::getenv("QV_SHOT_DIR")) frame.grab().save(QString(dir) + "/report-format.png");

    // The line dialog from the menu: OK on a mixed block leaves it (no step).
    const std::size_t steps = doc.UndoList().size();
    qvtest::WhenShown<CTableLineDlg>([](CTableLineDlg* dlg) { dlg->accept(); });
    QVERIFY(qvtest::ClickMenuCommand(menus, 43303));
    QCOMPARE(doc.UndoList().size(), steps);

    // The number-format dialog: text type, kind 6; undo.
    qvtest::WhenShown<CNumberFormatDlg>([](CNumberFormatDlg* dlg) {
      dlg->TextRadio()->click();
      dlg->accept();
    });
    QVERIFY(qvtest::ClickMenuCommand(menus, 43318));
    QCOMPARE(int(doc.UndoList().back().kind), 6);
    QCOMPARE(doc.report.aNumFormat[doc.report.CellIndex(2, 5)], (qvbb::Pair{-1, 0}));
    doc.UndoRedo(true);
    QCOMPARE(doc.report.aNumFormat[doc.report.CellIndex(2, 5)], (qvbb::Pair{2, 2}));

    // 125%: bands 37 × 25, changed, no step.
    const std::size_t before = doc.UndoList().size();
    const int zoomItem = bar->ZoomCombo()->findText(QStringLiteral("125%"));
    bar->ZoomCombo()->setCurrentIndex(zoomItem);
    emit bar->ZoomCombo()->activated(zoomItem);
    QCOMPARE(doc.report.nScrFact, 125);
    QCOMPARE(qvbb::HeaderSize(doc.report.nScrFact, {}).width, 37);
    QCOMPARE(qvbb::HeaderSize(doc.report.nScrFact, {}).height, 25);
    QCOMPARE(doc.counters[CQvbbDoc::kSettingsCounter], 1);
    QCOMPARE(doc.UndoList().size(), before);

    // The print modes: 43325 twice leaves both clear; checked in the menu meanwhile.
    QVERIFY(qvtest::ClickMenuCommand(menus, 43325));
    QVERIFY(doc.strips.rows);
    QVERIFY(frame.FormatCommands()->IsChecked(43325));
    bool enabled = false, checked = false;
    QVERIFY(qvtest::PeekMenuCommand(menus, 43325, enabled, checked));
    QVERIFY(checked);
    QVERIFY(qvtest::ClickMenuCommand(menus, 43325));
    QVERIFY(!doc.strips.rows && !doc.strips.columns);

    // The status texts the editing code asks for.
    doc.viewHooks.ShowResizeInfo({false, true, 2, 38, 100});
    QCOMPARE(frame.StatusPane(0)->text(), QStringLiteral("3 行高：10.0毫米"));
    doc.viewHooks.ShowResizeInfo({true});
    QVERIFY(frame.StatusPane(0)->text().isEmpty());
    doc.readOnly = true;
    frame.FormatCommands()->UpdateToolBarFromSelection();
    QVERIFY(!bar->ActionOf(43336)->isEnabled());
    doc.readOnly = false;
    doc.counters = {};
    doc.ClearUndo();
    doc.saved = doc.report;
  }
};

QTEST_MAIN(FormatCommandsWindowTest)
#include "format_commands_window_test.moc"
