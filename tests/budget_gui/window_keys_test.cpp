// The keys a window's menus show work wherever the focus is in the window, as a person
// presses them: Ctrl+N (文件 → 新建) in the voucher window makes a new voucher whether the
// caret stands in the grid, a cell is being typed into or a field has the focus, so the
// saved voucher is never typed over; Ctrl+F4 (关闭) closes the voucher, a ledger, the
// report and the log, also where the platform's window menu knows only Ctrl+W (as on
// X11); 打开 in the log (its entry and Ctrl+O) asks for a work task again.
#include <QComboBox>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTreeWidget>
#include <QtTest>

#include "accounting/gui/voucher_child_frm.h"
#include "docframe/gui/form_child_frm.h"
#include "docframe/gui/grid_widget.h"
#include "docframe/log_doc.h"
#include "docframe/qv_doc.h"
#include "foundation/db/qv_database.h"
#include "program_fixture.h"
#include "reachability_fill.h"
#include "reachability_walker.h"
#include "report/gui/qvbb_child_frm.h"
#include "report/gui/qvbb_pane_grid.h"
#include "report/gui/qvbb_view.h"
#include "scratch_home_test_case.h"
#include "shell/gui/log_query_dlg.h"
#include "shell/gui/qv_main_frm.h"
#include "wait_for.h"

using progtest::ProgramFixture;

namespace {

constexpr int kViewLog = 43115;
constexpr int kFileOpen = 57601;

// The platform's window menu of the window keeps only Ctrl+W for closing, as on X11.
void WindowMenuWithoutCtrlF4(QMdiSubWindow* w) {
  if (QMenu* menu = w->systemMenu())
    for (QAction* a : menu->actions()) {
      QList<QKeySequence> keys = a->shortcuts();
      keys.removeAll(QKeySequence(Qt::CTRL | Qt::Key_F4));
      a->setShortcuts(keys);
    }
}

// Where the focus is put before the key, by a click (and typing for a cell being edited).
enum class Focus { GridCell, CellEditor, Field };

QWidget* TakeFocus(QMdiSubWindow* w, Focus focus) {
  auto* frame = qobject_cast<CFormChildFrm*>(w);
  if (frame == nullptr) return nullptr;
  if (focus == Focus::Field) {
    auto* combo = frame->ToolBar()->findChild<QComboBox*>();
    if (combo == nullptr) return nullptr;
    // A click opens the combo's list and Escape closes it; the focus stays on the combo
    // and the main window active, where the offscreen platform leaves neither.
    QTest::mouseClick(combo, Qt::LeftButton);
    if (QWidget* popup = QApplication::activePopupWidget()) QTest::keyClick(popup, Qt::Key_Escape);
    w->window()->activateWindow();
    (void)qvtest::WaitActive(w->window());
    combo->setFocus(Qt::MouseFocusReason);
    return combo;
  }
  CGridWidget* grid = frame->Grid();
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, progtest::FirstBodyCell(*grid));
  if (focus == Focus::CellEditor) QTest::keyClicks(grid, QStringLiteral("1"));
  return grid;
}

}  // namespace

class WindowKeysTest : public progtest::ScratchHomeTestCase {
  Q_OBJECT

  int files_ = 0;
  std::string FileWithContent(const std::string& variant) {
    progtest::YearFileSpec spec;
    spec.variant = variant;
    spec.folder = dir_.File("home/Quvane数据/" + variant + "键" + std::to_string(++files_));
    spec.fill = [variant](CQvDatabase& db) { FillEveryKind(db, variant); };
    return progtest::MakeYearFile(spec);
  }

 private slots:
  void ctrlNMakesANewVoucherFromEveryFocus_data() {
    QTest::addColumn<Focus>("focus");
    QTest::newRow("grid cell") << Focus::GridCell;
    QTest::newRow("cell being typed into") << Focus::CellEditor;
    QTest::newRow("field of the tool bar") << Focus::Field;
  }
  void ctrlNMakesANewVoucherFromEveryFocus() {
    QFETCH(Focus, focus);
    const std::string file = FileWithContent("xyz");
    QVERIFY(!file.empty());
    ProgramFixture program(*home_, "xyz");
    QVERIFY(program.Start(file, progtest::kEveryRightOperator));
    QMdiSubWindow* w = program.OpenEntry(QStringLiteral("国库"), QStringLiteral("记账凭证"), progtest::AnswerConditions);
    auto* voucher = qobject_cast<CQvzwpzChild*>(w);
    QVERIFY(voucher != nullptr && voucher->Document() != nullptr);
    QVERIFY2(voucher->Document()->IsOpened(), "the saved voucher of January is shown");
    QPointer<QMdiSubWindow> saved(w);
    QWidget* target = TakeFocus(w, focus);
    QVERIFY(target != nullptr);
    program.WithDialogs([&] { QTest::keyClick(target, Qt::Key_N, Qt::ControlModifier); });
    // The saved voucher's window goes; a new, empty voucher takes its place.
    QVERIFY(qvtest::WaitFor([&] { return program.ActiveWindow() != nullptr && program.ActiveWindow() != w; }));
    QVERIFY2(qvtest::WaitFor([&] { return !saved; }), "the saved voucher's window is closed");
    auto* fresh = qobject_cast<CQvzwpzChild*>(program.ActiveWindow());
    QVERIFY(fresh != nullptr && fresh->Document() != nullptr);
    QVERIFY2(!fresh->Document()->IsOpened(), "a new voucher, not the saved one");
    program.Stop();
  }

  void ctrlF4ClosesEveryKindOfWindow_data() {
    QTest::addColumn<QString>("operatorNo");
    QTest::addColumn<QString>("door");
    QTest::newRow("voucher") << "102" << QStringLiteral("记账凭证");
    QTest::newRow("ledger") << "102" << QStringLiteral("分类账");
    QTest::newRow("report") << "102" << QStringLiteral("收支表");
    QTest::newRow("log") << "101" << QStringLiteral("查看日志");
  }
  void ctrlF4ClosesEveryKindOfWindow() {
    QFETCH(QString, operatorNo);
    QFETCH(QString, door);
    const std::string file = FileWithContent("xyz");
    QVERIFY(!file.empty());
    ProgramFixture program(*home_, "xyz");
    QVERIFY(program.Start(file, operatorNo.toStdString()));
    QMdiSubWindow* w = nullptr;
    if (door == QStringLiteral("查看日志")) {
      QVERIFY(program.ClickMenuEntry(QStringLiteral("系统(&X)"), kViewLog, progtest::AnswerConditions));
      w = program.ActiveWindow();
    } else if (door == QStringLiteral("收支表")) {
      QVERIFY(program.SelectTab(QStringLiteral("报表")));
      auto* tree = qobject_cast<QTreeWidget*>(program.ModuleWindow());
      QVERIFY(tree != nullptr && tree->topLevelItemCount() > 0);
      tree->expandItem(tree->topLevelItem(0));
      QVERIFY(tree->topLevelItem(0)->childCount() > 0);
      const QPoint at = progtest::ItemPoint(tree, tree->topLevelItem(0)->child(0));
      QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
      program.WithDialogs([&] { QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at); });
      w = program.ActiveWindow();
    } else {
      w = program.OpenEntry(QStringLiteral("国库"), door, progtest::AnswerConditions);
    }
    QVERIFY2(w != nullptr, qPrintable(door));
    WindowMenuWithoutCtrlF4(w);
    QWidget* target = nullptr;
    if (auto* report = qobject_cast<CQvbbChildFrm*>(w)) {
      target = report->Panes()->View(0);
      QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(20, 20));
    } else {
      target = TakeFocus(w, Focus::GridCell);
    }
    QVERIFY(target != nullptr);
    QPointer<QMdiSubWindow> guard(w);
    program.WithDialogs([&] { QTest::keyClick(target, Qt::Key_F4, Qt::ControlModifier); });
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY2(qvtest::WaitFor([&] { return !guard || !guard->isVisible(); }),
             qPrintable(door + " stays open after Ctrl+F4"));
    QVERIFY(program.Windows().empty());
    program.Stop();
  }

  // 文件 → 打开 in the log window, and its key from a cell, close the log shown and ask
  // for a work task again (the log's query dialog); the task chosen opens.
  void openInTheLogAsksForATaskAgain_data() {
    QTest::addColumn<bool>("byKey");
    QTest::newRow("文件 → 打开") << false;
    QTest::newRow("Ctrl+O from a cell") << true;
  }
  void openInTheLogAsksForATaskAgain() {
    QFETCH(bool, byKey);
    progtest::YearFileSpec spec;
    spec.variant = "bmd";
    spec.folder = dir_.File("home/Quvane数据/日志" + std::to_string(++files_));
    const std::string file = progtest::MakeYearFile(spec);
    QVERIFY(!file.empty());
    ProgramFixture program(*home_, "bmd");
    QVERIFY(program.Start(file, "101"));
    QVERIFY(program.ClickMenuEntry(QStringLiteral("系统(&X)"), kViewLog, progtest::AnswerConditions));
    QMdiSubWindow* log = program.ActiveWindow();
    auto* frame = qobject_cast<CFormChildFrm*>(log);
    QVERIFY(frame != nullptr && dynamic_cast<CQvLogDoc*>(frame->Document()) != nullptr);
    bool asked = false;
    const progtest::DialogPolicy choose = [&](QWidget* d) {
      if (qobject_cast<CLogQueryDlg*>(d) == nullptr) return false;
      asked = true;
      return progtest::AnswerConditions(d);
    };
    if (byKey) {
      QWidget* target = TakeFocus(log, Focus::GridCell);
      QVERIFY(target != nullptr);
      program.WithDialogs([&] { QTest::keyClick(target, Qt::Key_O, Qt::ControlModifier); }, choose);
    } else {
      QVERIFY(program.ClickMenuEntry(QStringLiteral("文件(&F)"), kFileOpen, choose));
    }
    QVERIFY2(asked, "the log's query dialog did not come up");
    QCOMPARE(program.Windows().size(), std::size_t{1});
    auto* again = qobject_cast<CFormChildFrm*>(program.ActiveWindow());
    QVERIFY(again != nullptr && dynamic_cast<CQvLogDoc*>(again->Document()) != nullptr);
    program.Stop();
  }
};

QTEST_MAIN(WindowKeysTest)
#include "window_keys_test.moc"
