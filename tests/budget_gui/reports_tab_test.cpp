// The "报表" tab of the program, end to end: after signing in on a new year file as
// operator 102 the tab shows the report catalogue; month sub-tables made from the
// context menu appear as (1)月 … (12)月; File Open hands the report to the report
// window; with a report chosen in the catalogue, Ctrl+O and 文件 → 打开 open it in a window
// as a double click does, and with "我的报表" chosen they say why nothing opens. The
// calculator shows one letter and one key wherever a menu offers it.
#include <QComboBox>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTabBar>
#include <QRegularExpression>
#include <QtTest>
#include <cstdlib>
#include <memory>

#include "budget/gui/budget_app_gui.h"
#include "first_start_script.h"
#include "foundation/db/qv_database.h"
#include "menu_input.h"
#include "program_fixture.h"
#include "reachability_fill.h"
#include "report/gui/qvbb_child_frm.h"
#include "report/gui/bb_data_type_gui.h"
#include "report/gui/qvbb_doc_template.h"
#include "report/gui/qvbb_tree.h"
#include "report/qvbb_doc.h"
#include "scratch_home_test_case.h"
#include "scripted_services.h"
#include "shell/app_session.h"
#include "shell/gui/qv_main_frm.h"
#include "shell/gui/qv_template_box.h"
#include "wait_for.h"
#include "when_shown.h"

using qvtest::WhenShown;

class ReportsTabTest : public progtest::ScratchHomeTestCase {
  Q_OBJECT

 private slots:
  void catalogueOfTheSignedInYearFile() {
    progtest::BasicProgramFixture<ScriptedServices> program(*home_, "bmd");
    QVERIFY(program.StartFirstTime(dir_.File("home") + "/Quvane数据/报表单位"));
    ScriptedServices& ui = program.Ui();
    CBudgetAppGui& app = program.App();
    CQvMainFrm* frame = program.Frame();

    // Operator 101 may not change the catalogue: sign in again as 102.
    WhenShown<COpenYearFileDlg>([](COpenYearFileDlg* dlg) {
      for (int i = 0; i < dlg->Operators()->count(); ++i)
        if (dlg->Operators()->itemText(i).startsWith(QStringLiteral("102"))) dlg->Operators()->setCurrentIndex(i);
      dlg->accept();
    });
    QVERIFY(app.LoginAndOpen(std::string()));
    QCOMPARE(GetSession()->Environment().GetOperatorNo(), std::string("102"));

    CQvTemplateBox* box = frame->TemplateBox();
    int tab = -1;
    for (int i = 0; i < box->TabCount(); ++i)
      if (box->TabBar()->tabText(i) == QStringLiteral("报表")) tab = i;
    QVERIFY(tab >= 0);
    box->SelectModule(tab);
    auto* module = dynamic_cast<CBbDataTypeGui*>(app.FindDataType(CBbDataType::kModuleId));
    QVERIFY(module != nullptr);
    CQvbbTree* tree = module->Tree();
    QVERIFY(tree != nullptr && tree->isVisible());
    QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("我的报表"));

    // A report saved in the year file shows after a refresh.
    CQvDatabase& db = *app.GetYearDatabase();
    db.Execute("Insert Into bbInfo(nNo,sNa,sCopyRight,sWritePsd,sReadPsd,nRowNum,nColNum) Values(1,'收支表','','','',-2,-2)");
    db.Execute("Insert Into bbInfo7(nNo,sSubNo,sNa,srptNo) Values(1,'','收支表','')");
    QVERIFY(qvtest::ClickContextCommand(tree->viewport(), qvtest::ItemCentre(tree, tree->topLevelItem(0)), CQvbbTree::kCmdRefresh));
    QTreeWidgetItem* report = tree->topLevelItem(0)->child(0);
    QVERIFY(report != nullptr);
    QCOMPARE(report->text(0), QStringLiteral("(1)收支表"));
    tree->setCurrentItem(report);

    std::unique_ptr<QMenu> menu(tree->CreateContextMenu());
    QAction* month = nullptr;
    for (QAction* a : menu->actions())
      if (a->text() == QStringLiteral("产生当前报表的月子表")) month = a;
    QVERIFY(month != nullptr && month->isEnabled());
    const int monthCommand = month->data().toInt();
    menu.reset();  // a child of the tree, which goes with the program
    QVERIFY(qvtest::ClickContextCommand(tree->viewport(), qvtest::ItemCentre(tree, report), monthCommand));
    report = tree->topLevelItem(0)->child(0);
    QStringList texts;
    for (int i = 0; i < report->childCount(); ++i) texts << report->child(i)->text(0);
    QCOMPARE(texts, (QStringList{"(1)月", "(2)月", "(3)月", "(4)月", "(5)月", "(6)月", "(7)月", "(8)月", "(9)月",
                                 "(10)月", "(11)月", "(12)月"}));
    if (const char* shots = std::getenv("QV_SHOT_DIR")) {
      report->setExpanded(true);
      qvtest::SettleEvents();
      frame->grab().save(QString(shots) + "/reports-tab.png");
    }

    ui.Clear();
    tree->setCurrentItem(report);
    QVERIFY(qvtest::ClickMenuCommand(frame->menuBar(), kFileOpenCommand));
    QVERIFY(ui.shown.empty());
    auto* reports = dynamic_cast<CQvbbDocTemplate*>(CBbDataType::FindReportTemplate());
    QVERIFY(reports != nullptr);
    QCOMPARE(reports->Documents().size(), std::size_t{1});
    QCOMPARE(reports->Documents().front()->number, 1);
    QCOMPARE(reports->Documents().front()->subNumber, std::string());
    QVERIFY(reports->CloseAllDocuments());
    frame->close();
    program.Stop();
  }

  // A person chooses the first report in the catalogue with a click and opens it with the
  // key or the menu entry, the focus still in the tree.
  void openTheChosenReportByKeyAndMenu_data() {
    QTest::addColumn<bool>("byKey");
    QTest::newRow("Ctrl+O") << true;
    QTest::newRow("文件 → 打开") << false;
  }
  void openTheChosenReportByKeyAndMenu() {
    QFETCH(bool, byKey);
    progtest::YearFileSpec spec;
    spec.folder = dir_.File(std::string("home/Quvane数据/打开报表") + (byKey ? "1" : "2"));
    spec.fill = [](CQvDatabase& db) { FillEveryKind(db, "bmd"); };
    const std::string file = progtest::MakeYearFile(spec);
    QVERIFY(!file.empty());
    progtest::ProgramFixture program(*home_, "bmd");
    QVERIFY(program.Start(file, progtest::kEveryRightOperator));
    QVERIFY(program.SelectTab(QStringLiteral("报表")));
    auto* tree = qobject_cast<QTreeWidget*>(program.ModuleWindow());
    QVERIFY(tree != nullptr && tree->topLevelItemCount() == 1);
    QTreeWidgetItem* report = tree->topLevelItem(0)->child(0);
    QVERIFY(report != nullptr);
    QCOMPARE(report->text(0), QStringLiteral("(1)收支表"));
    tree->scrollToItem(report);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, progtest::ItemPoint(tree, report));
    QCOMPARE(tree->currentItem(), report);
    QVERIFY(tree->hasFocus());
    QVERIFY(program.Windows().empty());

    if (byKey)
      QTest::keyClick(tree, Qt::Key_O, Qt::ControlModifier);
    else
      QVERIFY(program.ClickMenuEntry(QStringLiteral("文件(&F)"), kFileOpenCommand));

    QCOMPARE(program.Windows().size(), std::size_t{1});
    auto* window = qobject_cast<CQvbbChildFrm*>(program.ActiveWindow());
    QVERIFY(window != nullptr);
    QCOMPARE(window->Document().number, 1);
    QCOMPARE(window->Document().subNumber, std::string());
    QVERIFY(program.DialogsSeen().empty());
    if (const char* shots = std::getenv("QV_SHOT_DIR"); shots != nullptr && byKey)
      program.Frame()->grab().save(QString(shots) + "/report-opened-by-ctrl-o.png");
    program.CloseAllWindows();
    program.Stop();
  }

  // "我的报表" chosen with a click, then Ctrl+O or 文件 → 打开: no window, and the person is
  // told why, on a file with reports and on one without any yet.
  void theRootSaysWhyNothingOpens_data() {
    QTest::addColumn<bool>("byKey");
    QTest::addColumn<bool>("reports");
    QTest::addColumn<QString>("said");
    QTest::newRow("Ctrl+O, reports below") << true << true
                                           << QStringLiteral("“我的报表”是报表目录，不是报表，不能打开。\n\n"
                                                             "请选中它下面要打开的报表或子表。");
    QTest::newRow("文件 → 打开, no report yet") << false << false
                                                << QStringLiteral("“我的报表”下还没有报表，没有可以打开的报表。\n\n"
                                                                  "新报表请用“新建”（Ctrl+N）建立。");
  }
  void theRootSaysWhyNothingOpens() {
    QFETCH(bool, byKey);
    QFETCH(bool, reports);
    QFETCH(QString, said);
    progtest::YearFileSpec spec;
    spec.folder = dir_.File(std::string("home/Quvane数据/报表目录") + (byKey ? "1" : "2"));
    if (reports) spec.fill = [](CQvDatabase& db) { FillEveryKind(db, "bmd"); };
    const std::string file = progtest::MakeYearFile(spec);
    QVERIFY(!file.empty());
    progtest::ProgramFixture program(*home_, "bmd");
    QVERIFY(program.Start(file, progtest::kEveryRightOperator));
    QVERIFY(program.SelectTab(QStringLiteral("报表")));
    auto* tree = qobject_cast<QTreeWidget*>(program.ModuleWindow());
    QVERIFY(tree != nullptr && tree->topLevelItemCount() == 1);
    QTreeWidgetItem* root = tree->topLevelItem(0);
    QCOMPARE(root->childCount() > 0, reports);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, progtest::ItemPoint(tree, root));
    QCOMPARE(tree->currentItem(), root);
    QVERIFY(tree->hasFocus());
    program.Ui().texts.clear();
    if (byKey)
      QTest::keyClick(tree, Qt::Key_O, Qt::ControlModifier);
    else
      QVERIFY(program.ClickMenuEntry(QStringLiteral("文件(&F)"), kFileOpenCommand));
    QVERIFY(qvtest::WaitFor([&] { return !program.Ui().texts.empty(); }));
    QCOMPARE(program.Ui().texts, std::vector<std::string>{said.toStdString()});
    QVERIFY(program.Windows().empty());
    program.Stop();
  }

  // 计算器 in the main window's 文件 menu, the right-click menus of the 预算 list and of the
  // report catalogue, and a report window's 报表 menu: one Alt letter and one key.
  void theCalculatorShowsOneLetterAndKeyEverywhere() {
    progtest::YearFileSpec spec;
    spec.folder = dir_.File("home/Quvane数据/计算器");
    spec.fill = [](CQvDatabase& db) { FillEveryKind(db, "bmd"); };
    const std::string file = progtest::MakeYearFile(spec);
    QVERIFY(!file.empty());
    progtest::ProgramFixture program(*home_, "bmd");
    QVERIFY(program.Start(file, progtest::kEveryRightOperator));
    QStringList shown;
    const auto note = [&](const std::vector<progtest::SeenCommand>& entries, const QString& where) {
      for (const progtest::SeenCommand& e : entries)
        if (e.id == 43002) shown << where + ": " + e.text;
    };
    note(program.ReadMenu(QStringLiteral("文件(&F)")), QStringLiteral("文件"));
    QVERIFY(program.SelectTab(QStringLiteral("预算")));
    auto* list = qobject_cast<QTreeWidget*>(program.ModuleWindow());
    QVERIFY(list != nullptr && list->topLevelItemCount() > 0);
    note(program.ReadContextMenu(list->viewport(), progtest::ItemPoint(list, list->topLevelItem(0))),
         QStringLiteral("预算"));
    QVERIFY(program.SelectTab(QStringLiteral("报表")));
    auto* tree = qobject_cast<QTreeWidget*>(program.ModuleWindow());
    QVERIFY(tree != nullptr);
    QTreeWidgetItem* report = tree->topLevelItem(0)->child(0);
    QVERIFY(report != nullptr);
    note(program.ReadContextMenu(tree->viewport(), progtest::ItemPoint(tree, report)), QStringLiteral("报表目录"));
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, progtest::ItemPoint(tree, report));
    QVERIFY(qvtest::WaitFor([&] { return qobject_cast<CQvbbChildFrm*>(program.ActiveWindow()) != nullptr; }));
    note(program.ReadMenu(QStringLiteral("报表(&R)")), QStringLiteral("报表窗口"));
    QCOMPARE(shown.size(), 4);
    // The letter in brackets (an Alt letter when "&" stands before it) and the key after the tab.
    const QRegularExpression letterAndKey(QStringLiteral("^计算器\\(&([A-Z])\\)(?:\\.\\.\\.)?\tF12$"));
    for (const QString& entry : shown) {
      const QRegularExpressionMatch m = letterAndKey.match(entry.section(QStringLiteral(": "), 1));
      QVERIFY2(m.hasMatch() && m.captured(1) == QStringLiteral("B"), qPrintable(shown.join(QStringLiteral(" | "))));
    }
    program.CloseAllWindows();
    program.Stop();
  }
};

QTEST_MAIN(ReportsTabTest)
#include "reports_tab_test.moc"
