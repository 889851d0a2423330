// Editing in a report pane, offscreen: typing and the input method, a drag below the last
// row that keeps scrolling on the 100 ms timer, Ctrl-click areas that disable copy and
// cut, the right button over a range, and the two size dialogs.

#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QMenu>
#include <QSpinBox>
#include <QTimer>
#include <QtTest>

#include "real_input.h"
#include "report/gui/column_letter_spin.h"
#include "report/gui/qvbb_pane_grid.h"
#include "report/gui/qvbb_view.h"
#include "report/gui/row_col_dlg.h"
#include "report/gui/row_col_size_dlg.h"
#include "ui/step_limited_spin.h"
#include "report/qvbb_doc.h"
#include "report_fixture.h"
#include "scoped_globals.h"
#include "scoped_qt_locale.h"
#include "scripted_qt_services.h"
#include "wait_for.h"

namespace {

// A pane over the fixture report, shown at 600 × 400.
struct Pane {
  // The report goes into doc before the grid is built on it, and the window is shown before
  // OnInitialUpdate. Settling at the end delivers queued show, resize and focus events before a
  // test sends its first input.
  Pane() {
    doc.report = fixture::WindowReport();
    doc.reportPath = "决算表.QVN";
    panes = new CQvbbPaneGrid(doc, &window);
    window.resize(600, 400);
    panes->resize(600, 400);
    window.show();
    view = panes->View(0);
    view->OnInitialUpdate();
    view->setFocus();
    qvtest::SettleEvents();
  }
  // Column and row count from 0, as in ptCurrent. The geometry is rebuilt from the view's present
  // Pane() at each call, so a point taken before a scroll may lie over another cell afterwards.
  QPoint Centre(int column, int row) const {
    const qvbb::PaneGeometry g(doc.report, view->Pane(), qvbb::DeviceScale::Screen(doc.report.nScrFact));
    const qvdraw::Rect r = g.CellRect(column, row);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  // sendEvent delivers synchronously, so the handler has finished when this returns. The button is
  // passed twice: as the one that caused the event and as the one now held.
  void Press(QPoint p, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QMouseEvent e(QEvent::MouseButtonPress, p, view->viewport()->mapToGlobal(p), button, button, mods);
    QApplication::sendEvent(view->viewport(), &e);
  }
  // A move is caused by no button; the left button in the held set is what makes it a drag and not
  // a hover.
  void MoveHeld(QPoint p) {
    QMouseEvent e(QEvent::MouseMove, p, view->viewport()->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &e);
  }
  // The held set is empty because a release event no longer counts the button just let go.
  void Release(QPoint p, Qt::MouseButton button = Qt::LeftButton) {
    QMouseEvent e(QEvent::MouseButtonRelease, p, view->viewport()->mapToGlobal(p), button, Qt::NoButton,
                  Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &e);
  }

  ScriptedQtServices services;
  CQvbbDoc doc;
  // Members are destroyed in reverse order, so the window and the grid made under it go before
  // doc, which the grid was built on, and services goes last.
  QWidget window;
  CQvbbPaneGrid* panes = nullptr;
  CQvbbView* view = nullptr;
};

// The sizes dialog on rows 3 to 6 and columns B to D of a report of 8 rows of 7 mm and 4
// columns of 25 mm.
struct SizesOfBlock {
  // The range is left, top, right, bottom from 0: columns 1 to 3 are B to D, rows 2 to 5 are rows
  // 3 to 6. Sizes are in tenths of a millimetre, so 250 is 25 mm.
  explicit SizesOfBlock(bool sizesEqual) {
    query.range = {1, 2, 3, 5};
    query.width = 250;
    query.height = 70;
    query.widthsEqual = sizesEqual;
    query.heightsEqual = sizesEqual;
  }
  qvbb::SizeQuery query;
  const std::vector<std::int32_t> heights = std::vector<std::int32_t>(8, 70);
  const std::vector<std::int32_t> widths = std::vector<std::int32_t>(4, 250);
};

}  // namespace

// Qt Test runs each private slot as a test of its own. Every slot builds its own pane or dialogs,
// and a failed check leaves only that slot.
class ReportEditingTest : public QObject {
  Q_OBJECT

 private slots:
  void typingAndTheInputMethod() {
    Pane p;
    p.Press(p.Centre(1, 5));
    p.Release(p.Centre(1, 5));
    QCOMPARE((p.doc.report.ptCurrent), (qvbb::Point{1, 5}));
    // The caret goes behind the existing text, so the expected result is simply the old text with
    // the new appended.
    QTest::keyClick(p.view, Qt::Key_End);
    const std::string before = p.doc.report.CellText(1, 5);
    QTest::keyClicks(p.view, "12");
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("中文"));
    QApplication::sendEvent(p.view, &commit);
    QCOMPARE(QString::fromStdString(p.doc.report.CellText(1, 5)), QString::fromStdString(before + "12中文"));
    // Two keys and one commit from the input method form a single undo step, which is why one
    // Ctrl+Z below restores the old text and one Ctrl+Y brings all of it back.
    QCOMPARE(p.doc.UndoList().size(), std::size_t{1});
    QTest::keyClick(p.view, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(QString::fromStdString(p.doc.report.CellText(1, 5)), QString::fromStdString(before));
    QTest::keyClick(p.view, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(QString::fromStdString(p.doc.report.CellText(1, 5)), QString::fromStdString(before + "12中文"));
    // Enter goes down with the caret at the start.
    QTest::keyClick(p.view, Qt::Key_Return);
    QCOMPARE((p.doc.report.ptCurrent), (qvbb::Point{1, 6}));
    QCOMPARE(p.doc.report.nCaret, 0);
  }

  void draggingBelowTheLastRowKeepsScrolling() {
    Pane p;
    p.Press(p.Centre(1, 3));
    QVERIFY(p.view->DragTimer().isActive());
    QCOMPARE(p.view->DragTimer().interval(), 100);
    // 40 pixels under the viewport's bottom edge, in the column where the drag began.
    const QPoint below(p.Centre(1, 3).x(), p.view->viewport()->height() + 40);
    p.MoveHeld(below);
    // No further mouse event: the timer alone moves the range on and scrolls.
    QVERIFY(qvtest::WaitFor([&] { return p.view->Pane().firstRow > 0; }));
    const int first = p.view->Pane().firstRow;
    // Counted from the row reached so far, two more must pass. A single scroll made by the move
    // itself would let this wait run out.
    QVERIFY(qvtest::WaitFor([&] { return p.view->Pane().firstRow >= first + 2; }));
    QCOMPARE(p.doc.report.nSelMode, qvbb::kSelectRange);
    p.Release(below);
    QVERIFY(!p.view->DragTimer().isActive());
    // With the timer stopped nothing moves the range on: what is queued is delivered.
    const int stopped = p.view->Pane().firstRow;
    qvtest::SettleEvents();
    QCOMPARE(p.view->Pane().firstRow, stopped);
  }

  void ctrlClickAddsAnAreaAndTheRightButtonKeepsARange() {
    Pane p;
    p.Press(p.Centre(1, 2));
    p.MoveHeld(p.Centre(2, 4));
    p.Release(p.Centre(2, 4));
    QCOMPARE((p.doc.report.Selection().Range()), (qvbb::Rect{1, 2, 2, 4}));
    QVERIFY(p.view->IsCommandEnabled(CQvbbView::kCmdCopy));

    // A right click inside the range keeps it, and the menu opens.
    p.Press(p.Centre(2, 3), Qt::RightButton);
    p.Release(p.Centre(2, 3), Qt::RightButton);
    QCOMPARE((p.doc.report.Selection().Range()), (qvbb::Rect{1, 2, 2, 4}));
    bool menuShown = false;
    qvtest::OpenContextMenu(p.view->viewport(), p.Centre(2, 3), [&menuShown](QMenu*) { menuShown = true; });
    QVERIFY(menuShown);

    // Cell (4, 6) lies outside columns 1 to 2 and rows 2 to 4, so the click makes a separate area.
    p.Press(p.Centre(4, 6), Qt::LeftButton, Qt::ControlModifier);
    p.Release(p.Centre(4, 6));
    QCOMPARE(p.doc.report.aExtraArea.size(), std::size_t{1});
    QVERIFY(!p.view->IsCommandEnabled(CQvbbView::kCmdCopy));
    QVERIFY(!p.view->IsCommandEnabled(CQvbbView::kCmdCut));
    std::unique_ptr<QMenu> menu(p.view->CreateContextMenu());
    for (QAction* a : menu->actions())
      if (a->data().toInt() == CQvbbView::kCmdCopy || a->data().toInt() == CQvbbView::kCmdCut) QVERIFY(!a->isEnabled());
  }

  void rowsAndColumnsDialog() {
    ScriptedQtServices services;
    // The position {3, 4} is column, then row, from 0: the fields show D and 5, and the request
    // gives row 4 back.
    CRowColDlg dlg(true, 10, 59, {3, 4});
    dlg.show();
    QCOMPARE(dlg.StartRow()->value(), 5);
    QCOMPARE(dlg.StartColumn()->text(), QStringLiteral("D"));
    // At 59 columns the arrows reach one more at most.
    dlg.ColumnCount()->setFocus();
    QTest::keyClick(dlg.ColumnCount(), Qt::Key_Up);
    QTest::keyClick(dlg.ColumnCount(), Qt::Key_Up);
    QCOMPARE(dlg.ColumnCount()->value(), 1);
    dlg.RowCount()->setValue(2);
    dlg.accept();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dlg.Request().columns, 1);
    QCOMPARE(dlg.Request().row, 4);

    CRowColDlg del(false, 10, 5, {0, 8});
    del.RowCount()->setValue(3);  // rows 9 .. 11 of 10
    del.accept();
    QVERIFY(del.result() != int(QDialog::Accepted));
    // Both dialogs report to the same services, so the single text also shows that the insertion
    // before raised no message.
    QCOMPARE(services.texts, std::vector<std::string>{"企图删除的行数太多！"});
  }

  void sizesDialog() {
    ScriptedQtServices services;
    const SizesOfBlock block(false);
    CRowColSizeDlg dlg(block.heights, block.widths, block.query);
    QVERIFY(dlg.KeepHeights()->isChecked());
    QVERIFY(!dlg.FirstRow()->isEnabled());
    QCOMPARE(dlg.Height()->value(), 8.0);
    // The total covers the whole report, not the block: 8 rows of 70 make 560 tenths of a
    // millimetre, 5.6 cm.
    QCOMPARE(dlg.RowTotal()->text(), QStringLiteral("8 行　5.6厘米"));
    dlg.KeepHeights()->setChecked(false);
    QVERIFY(dlg.FirstRow()->isEnabled());
    QCOMPARE(dlg.FirstRow()->value(), 3);
    // Clearing the box replaces the 8.0 shown until now with the height from the query, 70 tenths.
    QCOMPARE(dlg.Height()->value(), 7.0);
    // The limit is tested from both sides: 200.1 mm is refused and leaves the dialog usable, 200.0
    // mm is accepted and returned as 2000.
    dlg.Height()->setValue(200.1);
    dlg.accept();
    QVERIFY(dlg.result() != int(QDialog::Accepted));
    QCOMPARE(services.texts, std::vector<std::string>{"行高不合理！"});
    dlg.Height()->setValue(200.0);
    dlg.accept();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QVERIFY(dlg.Request().applyHeights);
    // The widths' side was never touched, so the request must leave the column widths alone.
    QVERIFY(!dlg.Request().applyWidths);
    QCOMPARE(dlg.Request().height, 2000);
    QCOMPARE((dlg.Request().range.top), 2);
    QCOMPARE((dlg.Request().range.bottom), 5);
  }

  // A user whose locale writes a decimal comma sees and types millimetres with a point.
  void sizesDialogUnderACommaLocale() {
    ScopedCommaLocale comma;
    QVERIFY2(comma.Installed(), comma.Installed().message());
    // Both locale guards stand before the dialog is made, so they hold while its fields are
    // filled, typed into and read.
    ScopedQtLocale german(QLocale(QLocale::German, QLocale::Germany));
    ScriptedQtServices services;
    const SizesOfBlock block(true);
    CRowColSizeDlg dlg(block.heights, block.widths, block.query);
    QCOMPARE(dlg.Height()->text(), QStringLiteral("7.0"));
    QCOMPARE(dlg.Width()->text(), QStringLiteral("25.0"));
    dlg.Height()->selectAll();
    // In German the point groups thousands, so a field that followed the locale could refuse 12.5
    // or misread it. Read properly it is 125 tenths.
    QTest::keyClicks(dlg.Height(), QStringLiteral("12.5"));
    dlg.accept();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dlg.Request().height, 125);
    QCOMPARE(dlg.Request().width, 250);
  }
};

// Supplies main() with a QApplication. The moc file is included below because the Q_OBJECT class
// is defined in this source file and not in a header.
QTEST_MAIN(ReportEditingTest)
#include "report_editing_test.moc"
