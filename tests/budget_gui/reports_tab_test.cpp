// The "报表" tab of the program, end to end: after signing in on a new year file as
// operator 102 the tab shows the report catalogue; month sub-tables made from the
// context menu appear as (1)月 … (12)月; File Open hands the report to the report
// window; with a report chosen in the catalogue, Ctrl+O and 文件 → 打开 open it in a window
// as a double click does.
#include <QComboBox>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTabBar>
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
};

QTEST_MAIN(ReportsTabTest)
#include "reports_tab_test.moc"
