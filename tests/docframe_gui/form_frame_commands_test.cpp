// The menus, bars and keys of a table document's window, offscreen: the menu bar follows
// the current document window, F5 reloads, the bars toggle, F6 moves between the panes,
// File New from the window reopens its kind, save as and load from text go through the
// window's dialogs, and the operation log opens in a window of its own.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWidgetAction>
#include <QtTest>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "demo_module.h"
#include "demo_world.h"
#include "docframe/class_factories.h"
#include "docframe/gui/document_menu_bar.h"
#include "docframe/gui/form_child_frm.h"
#include "docframe/gui/form_frame_host.h"
#include "docframe/gui/grid_widget.h"
#include "docframe/gui/log_query_prompt.h"
#include "docframe/log_doc.h"
#include "docframe/view_exchange.h"
#include "foundation/db/db_password.h"
#include "foundation/db/qv_database.h"
#include "foundation/gbk.h"
#include "shell/gui/log_query_dlg.h"
#include "shell/gui/log_task_list_ctrl.h"
#include "shell/operation_log.h"
#include "shell/qv_app.h"
#include "shell/qv_environment.h"
#include "scoped_globals.h"
#include "scoped_frame_host.h"
#include "scripted_qt_services.h"
#include "temp_dir.h"
#include "menu_input.h"
#include "wait_for.h"
#include "when_shown.h"

namespace {

QStringList VisibleMenus(QMenuBar& bar) {
  QStringList titles;
  for (QAction* a : bar.actions())
    if (a->isVisible()) titles << a->text();
  return titles;
}

QAction* MenuEntry(QMenuBar& bar, const QString& menu, int id) {
  for (QAction* a : bar.actions())
    if (a->isVisible() && a->text() == menu && a->menu() != nullptr)
      for (QAction* entry : a->menu()->actions())
        if (entry->data().toInt() == id) return entry;
  return nullptr;
}

}  // namespace

class FormFrameCommandsTest : public QObject {
  Q_OBJECT

 private slots:
  // A table that may not be changed says "只读" in its status bar, and typing into it is
  // answered there; a table that may be changed shows nothing of the kind.
  void aReadOnlyTableSaysSo() {
    TempDir dir;
    ThreeWayServices services;
    qvtest::DemoWorld<> world(dir, 3, "0001 0012 ");
    QVERIFY(world.ok);
    auto* demo = world.module;
    CQvDocTemplate* demoTemplate = demo->FindTemplateByKind(kDemoKind);
    QMdiArea area;
    area.resize(900, 600);
    area.show();
    QVERIFY(qvtest::WaitExposed(&area));
    QMenuBar bar;
    CFormFrameHost host([&area] { return &area; }, [&bar] { return &bar; });
    ScopedFrameHost installed(&host);
    for (const bool readOnly : {true, false}) {
      CDemoDoc::readOnly = readOnly;
      CQvDoc* doc = demoTemplate->OpenFormDocument(demoTemplate->Entries().front(), true, true, false);
      QVERIFY(doc != nullptr);
      CFormChildFrm* frame = host.FrameOf(*doc);
      QVERIFY(frame != nullptr);
      qvtest::SettleEvents();
      QCOMPARE(frame->ReadOnlyPane()->isVisible(), readOnly);
      QCOMPARE(frame->ReadOnlyPane()->text(), QStringLiteral("只读"));
      frame->Grid()->setFocus();
      QTest::keyClicks(frame->Grid(), QStringLiteral("5"));
      QCOMPARE(frame->StatusBar()->currentMessage(),
               readOnly ? QStringLiteral("本表只能查看，不能修改。") : QString());
      services.threeWay.push_back(Answer::No);
      QVERIFY(doc->OnFileClose());
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    CDemoDoc::readOnly = false;
  }

  void theWindowsMenusBarsAndCommands() {
    TempDir dir;
    ThreeWayServices services;
    qvtest::DemoWorld<> world(dir, 3, "0001 0012 ");
    QVERIFY(world.ok);
    docframe::InstallLogClasses();
    CQvApp& app = world.app;
    CQvEnvironment& env = world.env;
    auto* demo = world.module;
    CQvDocTemplate* demoTemplate = demo->FindTemplateByKind(kDemoKind);
    CQvOperationLog log(&env, "bmd");
    InstallOperationLog(&log);
    QVERIFY(log.StartWork(""));

    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    QMenuBar bar;
    for (const char* title : {"文件(&F)", "系统(&X)", "查看(&V)", "帮助(&H)"}) bar.addMenu(QString::fromUtf8(title));
    const QStringList mainMenus = VisibleMenus(bar);
    auto* area = new QMdiArea(&window);
    layout->setMenuBar(&bar);
    layout->addWidget(area);
    window.resize(900, 600);
    window.show();
    QVERIFY(qvtest::WaitExposed(&window));
    CFormFrameHost host([area] { return area; }, [&bar] { return &bar; });
    ScopedFrameHost installed(&host);

    // While the document's window is current the bar shows the document's menus.
    CQvDoc* doc = demoTemplate->OpenFormDocument(demoTemplate->Entries().front(), true, true, false);
    QVERIFY(doc != nullptr);
    CFormChildFrm* frame = host.FrameOf(*doc);
    QVERIFY(frame != nullptr);
    qvtest::SettleEvents();
    // Every button of the window's tool bar shows its picture.
    for (QAction* a : frame->ToolBar()->actions())
      if (!a->isSeparator() && qobject_cast<QWidgetAction*>(a) == nullptr) QVERIFY2(!a->icon().isNull(), qPrintable(a->text()));
    QCOMPARE(VisibleMenus(bar), (QStringList{"文件(&F)", "编辑(&E)", "查看(&V)", "窗口(&W)", "帮助(&H)"}));
    QMenu settings(QStringLiteral("模块"));
    frame->SetModuleMenu(&settings);
    CDocumentMenuBar::Of(&bar)->Follow(area);
    QCOMPARE(VisibleMenus(bar),
             (QStringList{"文件(&F)", "编辑(&E)", "设置(&S)", "查看(&V)", "窗口(&W)", "帮助(&H)"}));
    QVERIFY(MenuEntry(bar, "文件(&F)", 57604) != nullptr);
    QCOMPARE(MenuEntry(bar, "文件(&F)", 57604)->text(), QStringLiteral("另存为(&L)"));

    // 查看: the window's own tool bar and status bar.
    QVERIFY(frame->ToolBar()->isVisible());
    MenuEntry(bar, "查看(&V)", 59392)->trigger();
    QVERIFY(!frame->ToolBar()->isVisible());
    MenuEntry(bar, "查看(&V)", 59393)->trigger();
    QVERIFY(!frame->StatusBar()->isVisible());
    MenuEntry(bar, "查看(&V)", 59392)->trigger();
    QVERIFY(frame->ToolBar()->isVisible());

    // F5 reads the rows again.
    QCOMPARE(doc->RowCount(), 3);
    env.GetDatabase()->Execute("Delete From QvDemoRows Where nRow=2");
    frame->Grid()->setFocus();
    QTest::keyClick(frame->Grid(), Qt::Key_F5);
    QCOMPARE(doc->RowCount(), 2);

    // F6 moves between the grid and a second pane.
    auto* pane = new QLineEdit;
    frame->SetSecondPane(pane);
    frame->Grid()->setFocus();
    qvtest::SettleEvents();
    QTest::keyClick(frame->Grid(), Qt::Key_F6);
    QVERIFY(pane->hasFocus());
    QTest::keyClick(pane, Qt::Key_F6);
    QVERIFY(frame->Grid()->hasFocus());

    // Save as through the window's dialog: the workbook is written and logged.
    const std::string book = dir.File("演示.xlsx");
    std::string proposedFile;
    CFormChildFrm::SetSaveAsPrompt([&](const qvexport::SaveAsProposal& proposal, std::string& chosen) {
      proposedFile = proposal.path;
      chosen = book;
      return true;
    });
    QVERIFY(frame->IsCommandEnabled(57604));
    QVERIFY(qvtest::ClickMenuCommand(&bar, 57604));  // 文件 > 另存为
    QVERIFY(std::filesystem::exists(book));
    QVERIFY(QString::fromStdString(proposedFile).contains(QStringLiteral("演示单据")));
    CFormChildFrm::SetSaveAsPrompt({});

    // Load from text: two lines at the current row, the folder remembered.
    const std::string text = dir.File("in/rows.txt");
    std::filesystem::create_directories(dir.File("in"));
    std::ofstream(text, std::ios::binary) << gbk::FromUtf8("钢笔\t3\t2.5\r\n墨水\t1\t4");
    std::string proposed = "?";
    CFormChildFrm::SetOpenTextPrompt([&](const std::string& folder, std::string& chosen) {
      proposed = folder;
      chosen = text;
      return true;
    });
    QVERIFY(qvtest::ClickMenuCommand(&bar, 43414));
    QCOMPARE(proposed, std::string());
    QCOMPARE(doc->RowCount(), 4);
    QCOMPARE(doc->Rows()[0][0], std::string("钢笔"));
    QVERIFY(qvtest::ClickMenuCommand(&bar, 43414));
    QCOMPARE(proposed, dir.File("in"));
    QCOMPARE(doc->RowCount(), 6);
    // A file that cannot be read is said so, and nothing changes.
    std::filesystem::remove(text);
    QVERIFY(qvtest::ClickMenuCommand(&bar, 43414));
    QCOMPARE(doc->RowCount(), 6);
    QVERIFY(services.texts.back().rfind("不能读文件“" + text + "”", 0) == 0);
    CFormChildFrm::SetOpenTextPrompt({});

    // 打印奇数页 and 打印偶数页 carry their check marks in 文件 as on the right-click menu.
    QMenu* fileMenu = nullptr;
    for (QAction* a : bar.actions())
      if (a->isVisible() && a->text() == QStringLiteral("文件(&F)")) fileMenu = a->menu();
    QVERIFY(fileMenu != nullptr);
    const auto marks = [&] {
      fileMenu->popup(QPoint(0, 0));
      const QString seen = QStringLiteral("%1%2")
                               .arg(int(MenuEntry(bar, "文件(&F)", 43412)->isChecked()))
                               .arg(int(MenuEntry(bar, "文件(&F)", 43413)->isChecked()));
      fileMenu->hide();
      return seen;
    };
    QCOMPARE(marks(), QStringLiteral("00"));
    QVERIFY(qvtest::ClickMenuCommand(&bar, 43412));
    QCOMPARE(marks(), QStringLiteral("10"));
    QVERIFY(qvtest::ClickMenuCommand(&bar, 43413));
    QCOMPARE(marks(), QStringLiteral("01"));
    QVERIFY(qvtest::ClickMenuCommand(&bar, 43413));
    QCOMPARE(marks(), QStringLiteral("00"));

    // File New from the window: the document closes (its changes dropped at the
    // question) and a new one of the kind opens afterwards in a window of its own.
    services.threeWay.push_back(Answer::No);
    QVERIFY(qvtest::ClickMenuCommand(&bar, 57600));  // 文件 > 新建
    QCOMPARE(demoTemplate->CountOpenDocuments(), 0);
    (void)qvtest::WaitFor([&] { return demoTemplate->CountOpenDocuments() == 1; });
    QCOMPARE(demoTemplate->CountOpenDocuments(), 1);
    CQvDoc* fresh = demoTemplate->Documents().front();
    QVERIFY(!fresh->IsOpened());
    QVERIFY(host.FrameOf(*fresh) != nullptr);

    // Closing the last document window brings the main menus back.
    QVERIFY(fresh->OnFileClose());
    QCOMPARE(VisibleMenus(bar), mainMenus);

    // The operation log opens in its own window.
    docframe::SetLogQueryPrompt([](CQvDatabase&, LogQueryChoice& choice, int currentTask) {
      choice.task = currentTask;
      return true;
    });
    QVERIFY(demo->OpenLogView());
    CQvLogDoc* logDoc = nullptr;
    for (const auto& t : app.DocTemplates())
      if (t->GetModule() == 0)
        for (CQvDoc* d : dynamic_cast<CQvDocTemplate*>(t.get())->Documents()) logDoc = dynamic_cast<CQvLogDoc*>(d);
    QVERIFY(logDoc != nullptr);
    QVERIFY(host.FrameOf(*logDoc) != nullptr);
    QVERIFY(logDoc->RowCount() >= 1);
    if (const char* shots = std::getenv("QV_SHOT_DIR")) {
      CFormChildFrm* logFrame = host.FrameOf(*logDoc);
      logFrame->resize(900, 420);
      qvtest::SettleEvents();
      logFrame->grab().save(QString(shots) + "/log-view.png");
    }
    QCOMPARE(VisibleMenus(bar).first(), QStringLiteral("文件(&F)"));
    QVERIFY(logDoc->OnFileClose());
    docframe::SetLogQueryPrompt(nullptr);
    InstallOperationLog(nullptr);
  }
};

QTEST_MAIN(FormFrameCommandsTest)
#include "form_frame_commands_test.moc"
