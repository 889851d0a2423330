// The keys a window's menus show work wherever the focus is in the window, as a person
// presses them: Ctrl+N (文件 → 新建) in the voucher window makes a new voucher whether the
// caret stands in the grid, a cell is being typed into or a field has the focus, so the
// saved voucher is never typed over; Ctrl+F4 (关闭) closes the voucher, a ledger, the
// report and the log, also where the platform's window menu knows only Ctrl+W (as on
// X11); 打开 in the log (its entry and Ctrl+O) asks for a work task again. After one
// Escape has closed a menu of the menu bar (opened with the mouse or Alt+F), the bar no
// longer swallows the keys its menus show: Ctrl+S saves the voucher, F2 opens its account
// chart, Ctrl+N makes a new document from the template box, while the arrows still walk
// the bar's titles. Alt+F opens the voucher window's 文件 menu (the main window's 文件,
// hidden in the bar beside it, took the same letter and Alt+F opened neither).
// A document opened from the template box opens maximised and hides the box; Alt+2 from
// the grid brings it back beside the document, and a window the document opens itself
// (查分类账 of a voucher line) leaves it shown; a tab chosen meanwhile gives the main menus
// its own 设置 once the windows are closed.
#include <QComboBox>
#include <QDesktopServices>
#include <QUrl>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTreeWidget>
#include <QtTest>
#include <filesystem>
#include <fstream>

#include "accounting/gui/voucher_child_frm.h"
#include "accounting/voucher_doc.h"
#include "accounting/voucher_view.h"
#include "docframe/gui/form_child_frm.h"
#include "docframe/gui/grid_widget.h"
#include "docframe/log_doc.h"
#include "docframe/qv_doc.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "journey_steps.h"
#include "program_fixture.h"
#include "reachability_fill.h"
#include "reachability_walker.h"
#include "report/gui/qvbb_child_frm.h"
#include "report/gui/qvbb_pane_grid.h"
#include "report/gui/qvbb_view.h"
#include "shell/gui/mdi_client.h"
#include "shell/gui/qv_template_box.h"
#include "scratch_home_test_case.h"
#include "shell/gui/log_query_dlg.h"
#include "shell/gui/qv_main_frm.h"
#include "ui/logic/program_files.h"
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

// How the menu was opened that one Escape then closed.
enum class MenuOpening { Click, AltLetter };

// The main menu bar's 文件 menu (the document window's while one is current) opened by a
// click on its title or by Alt+F, and closed with one Escape: the bar keeps the keyboard,
// its title highlighted. False when the menu did not come up or the bar is not in that state.
bool EscapeFromFileMenu(CQvMainFrm* frame, MenuOpening how) {
  QMenuBar* bar = frame->menuBar();
  QAction* title = nullptr;
  for (QAction* a : bar->actions())
    if (a->isVisible() && a->text() == QStringLiteral("文件(&F)")) title = a;
  if (title == nullptr) return false;
  // The main window has the keyboard, as a window system gives it back once a dialog has
  // gone (the offscreen platform leaves no window active then).
  frame->activateWindow();
  if (!qvtest::WaitActive(frame)) return false;
  qvtest::SettleEvents();
  if (how == MenuOpening::Click)
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(title).center());
  else
    QTest::keyClick(frame->windowHandle(), Qt::Key_F, Qt::AltModifier);
  if (!qvtest::WaitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; })) return false;
  qvtest::SettleEvents();
  if (QWidget* popup = QApplication::activePopupWidget()) QTest::keyClick(popup, Qt::Key_Escape);
  return qvtest::WaitFor([&] {
    return QApplication::activePopupWidget() == nullptr && bar->hasFocus() && bar->activeAction() == title;
  });
}

// A key as the window system delivers it: to the widget that has the keyboard in the
// main window, the window's keys matched first.
void PressOnWindow(CQvMainFrm* frame, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::keyClick(frame->windowHandle(), key, modifiers);
}

}  // namespace

class WindowKeysTest : public progtest::ScratchHomeTestCase {
  Q_OBJECT

 public slots:
  // Stands for the desktop's viewer of the help file.
  void openHelp(const QUrl& url) { helpOpened_ << url.toLocalFile(); }

 private:
  QStringList helpOpened_;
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

  // The document window's keys after a menu of the bar was closed with one Escape: the
  // key works at once, the bar's title goes out, and the widget that had the keyboard has
  // it again.
  void aDocumentWindowsKeysWorkAfterEscapeClosedAMenu_data() {
    QTest::addColumn<MenuOpening>("opening");
    QTest::newRow("menu opened by a click") << MenuOpening::Click;
    QTest::newRow("menu opened by Alt+F") << MenuOpening::AltLetter;
  }
  void aDocumentWindowsKeysWorkAfterEscapeClosedAMenu() {
    QFETCH(MenuOpening, opening);
    const std::string file = FileWithContent("xyz");
    QVERIFY(!file.empty());
    ProgramFixture program(*home_, "xyz");
    QVERIFY(program.Start(file, progtest::kEveryRightOperator));
    QMdiSubWindow* w = program.OpenEntry(QStringLiteral("国库"), QStringLiteral("记账凭证"), progtest::AnswerConditions);
    auto* voucher = qobject_cast<CQvzwpzChild*>(w);
    QVERIFY(voucher != nullptr && voucher->Document() != nullptr);
    CQvDoc* doc = voucher->Document();
    CGridWidget* grid = voucher->Grid();
    QMenuBar* bar = program.Frame()->menuBar();

    // F2 on an account cell: the account chart comes up.
    journey::ClickCell(grid, 0, doc->GetDisplayColumn(CQvzwpzDoc::kColAccount));
    QVERIFY(EscapeFromFileMenu(program.Frame(), opening));
    QString shown;
    program.WithDialogs([&] { PressOnWindow(program.Frame(), Qt::Key_F2); },
                        [&](QWidget* dialog) {
                          shown = dialog->windowTitle();
                          return false;
                        });
    QVERIFY2(!shown.isEmpty(), "F2 opened nothing after the menu was closed with Escape");
    QVERIFY(!bar->hasFocus());
    QVERIFY(bar->activeAction() == nullptr);

    // Ctrl+S saves what was typed.
    journey::TypeKindCell(grid, 0, CQvzwpzDoc::kColSummary, QStringLiteral("keyed"));
    std::string question;
    QVERIFY(doc->HasChangesToSave(question));
    QVERIFY(EscapeFromFileMenu(program.Frame(), opening));
    program.WithDialogs([&] { PressOnWindow(program.Frame(), Qt::Key_S, Qt::ControlModifier); });
    QVERIFY2(qvtest::WaitFor([&] { return !doc->HasChangesToSave(question); }),
             "Ctrl+S saved nothing after the menu was closed with Escape");
    QCOMPARE(SqlLong(program.App().GetYearDatabase(), "Select Count(*) From P0 Where MRY=?", {std::string("keyed")}), 1L);
    QVERIFY2(grid->hasFocus() || grid->isAncestorOf(QApplication::focusWidget()), "the grid has the keyboard again");
    program.Stop();
  }

  // The main window's keys likewise (no document open); the arrows, still the bar's,
  // walk its titles and Escape leaves it as before.
  void theMainWindowsKeysWorkAfterEscapeClosedAMenu() {
    const std::string file = FileWithContent("xyz");
    QVERIFY(!file.empty());
    ProgramFixture program(*home_, "xyz");
    QVERIFY(program.Start(file, progtest::kEveryRightOperator));
    QMenuBar* bar = program.Frame()->menuBar();

    QVERIFY(EscapeFromFileMenu(program.Frame(), MenuOpening::Click));
    QAction* file_ = bar->activeAction();
    PressOnWindow(program.Frame(), Qt::Key_Right);
    QVERIFY(qvtest::WaitFor([&] { return bar->activeAction() != nullptr && bar->activeAction() != file_; }));
    QVERIFY(bar->hasFocus());
    PressOnWindow(program.Frame(), Qt::Key_Escape);
    QVERIFY(qvtest::WaitFor([&] { return !bar->hasFocus() && bar->activeAction() == nullptr; }));

    // Ctrl+N on the chosen template entry makes a new voucher.
    QVERIFY(program.ClickEntry(QStringLiteral("国库"), QStringLiteral("记账凭证")));
    QVERIFY(EscapeFromFileMenu(program.Frame(), MenuOpening::AltLetter));
    program.WithDialogs([&] { PressOnWindow(program.Frame(), Qt::Key_N, Qt::ControlModifier); },
                        progtest::AnswerConditions);
    QVERIFY2(qvtest::WaitFor([&] { return qobject_cast<CQvzwpzChild*>(program.ActiveWindow()) != nullptr; }),
             "Ctrl+N made nothing after the menu was closed with Escape");
    program.Stop();
  }

  // 帮助主题 (F1) is never silent: without a help file installed the person is told so and
  // the two folders it may go into, from the main window and from a document window
  // alike; with the file installed it opens in the desktop's viewer.
  void f1SaysWhatItDoes_data() {
    QTest::addColumn<QString>("door");
    QTest::newRow("main window") << QString();
    QTest::newRow("voucher window") << QStringLiteral("记账凭证");
  }
  void f1SaysWhatItDoes() {
    QFETCH(QString, door);
    const std::string file = FileWithContent("xyz");
    QVERIFY(!file.empty());
    ProgramFixture program(*home_, "xyz");
    QVERIFY(program.Start(file, progtest::kEveryRightOperator));
    if (!door.isEmpty()) {
      QMdiSubWindow* w = program.OpenEntry(QStringLiteral("国库"), door, progtest::AnswerConditions);
      QVERIFY2(w != nullptr, qPrintable(door));
      QVERIFY(TakeFocus(w, Focus::GridCell) != nullptr);
    }
    const qvui::ProgramFiles& files = qvui::ProgramFiles::Current();
    const std::string stem = files.ProgramStem();
    std::vector<std::string>& said = program.Ui().texts;
    said.clear();
    program.WithDialogs([&] { PressOnWindow(program.Frame(), Qt::Key_F1); });
    // Both places the program looks in are named, with their folders.
    QCOMPARE(said, (std::vector<std::string>{"未安装帮助文件！\n帮助文件“" + stem + ".html”（或“" + stem +
                                             ".pdf”）应放在下列两个文件夹之一中：\n  用户数据文件夹“" +
                                             files.UserDataFolder().string() + "”\n  程序所在的文件夹“" +
                                             files.ProgramFolder().string() + "”"}));

    // The help file installed: F1 opens it, and says nothing else.
    const std::filesystem::path help = files.WritablePath(stem + ".html");
    { std::ofstream(help) << "<html><body>帮助</body></html>"; }
    helpOpened_.clear();
    QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "openHelp");
    said.clear();
    program.WithDialogs([&] { PressOnWindow(program.Frame(), Qt::Key_F1); });
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    std::filesystem::remove(help);
    QCOMPARE(helpOpened_, QStringList{QString::fromStdString(help.string())});
    QCOMPARE(said, std::vector<std::string>{});
    program.Stop();
  }

  void theTemplateBoxComesBackBesideAMaximisedDocument() {
    const std::string file = FileWithContent("xyz");
    QVERIFY(!file.empty());
    ProgramFixture program(*home_, "xyz");
    QVERIFY(program.Start(file, progtest::kEveryRightOperator));
    CQvMainFrm* frame = program.Frame();
    QMdiSubWindow* w = program.OpenEntry(QStringLiteral("国库"), QStringLiteral("记账凭证"), progtest::AnswerConditions);
    auto* voucher = qobject_cast<CQvzwpzChild*>(w);
    QVERIFY(voucher != nullptr && voucher->Document() != nullptr);
    QVERIFY(voucher->isMaximized());
    QVERIFY(!frame->TemplateBox()->isVisible());

    CGridWidget* grid = voucher->Grid();
    const int account = voucher->Document()->GetDisplayColumn(CQvzwpzDoc::kColAccount);
    journey::ClickCell(grid, 0, account);
    frame->activateWindow();
    QVERIFY(qvtest::WaitActive(frame));
    PressOnWindow(frame, Qt::Key_2, Qt::AltModifier);
    QVERIFY2(qvtest::WaitFor([&] { return frame->TemplateBox()->isVisible(); }), "Alt+2 from the grid shows no box");
    // Beside the document, which stays maximised in the area left.
    QVERIFY(qvtest::WaitFor([&] {
      return voucher->isMaximized() && frame->TemplateBox()->geometry().right() < frame->MdiClient()->geometry().left();
    }));

    // The voucher line's ledger opens from the voucher: the box stays.
    QVERIFY(program.ClickContextEntry(grid->viewport(), journey::CellAt(grid, 0, account), CQvzwpzView::kCmdLedger,
                                      progtest::AnswerConditions));
    QVERIFY(qvtest::WaitFor([&] { return program.Windows().size() == 2 && program.ActiveWindow() != w; }));
    qvtest::SettleEvents();
    QVERIFY2(frame->TemplateBox()->isVisible(), "the box the person showed went with the ledger's opening");
    // Another tab chosen meanwhile: once the windows are closed the main menus hold that
    // module's 设置 alone (报表 has none), not the 国库 one left from before.
    QVERIFY(program.SelectTab(QStringLiteral("报表")));
    program.CloseAllWindows();
    QVERIFY(frame->TemplateBox()->isVisible());
    QVERIFY2(!program.MenuTitles().contains(QStringLiteral("设置(&S)")), qPrintable(program.MenuTitles().join(' ')));
    QVERIFY(program.SelectTab(QStringLiteral("国库")));
    QCOMPARE(program.MenuTitles().count(QStringLiteral("设置(&S)")), 1);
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
