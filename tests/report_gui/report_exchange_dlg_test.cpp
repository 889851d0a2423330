// Dialog 794 from the 报表 tab's right-click menu, in the program on two year files signed
// in as operator 102: a report and a sub-table exported to a ".bbdata" file and loaded by
// the receiving unit, the tree's command rules, and no scratch database left behind.
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QtTest>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "file_faults.h"
#include "foundation/db/db_files.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "journey_steps.h"
#include "menu_input.h"
#include "report/bb_data.h"
#include "report/bb_tables.h"
#include "report/gui/bb_exchange_tree.h"
#include "report/gui/qvbb_child_frm.h"
#include "report/gui/qvbb_pane_grid.h"
#include "report/gui/qvbb_view.h"
#include "report/gui/row_col_dlg.h"
#include "ui/step_limited_spin.h"
#include "report/gui/sub_table_dlg.h"
#include "report/qvbb_doc.h"
#include "shell/gui/mdi_client.h"
#include "report/gui/report_exchange_dlg.h"
#include "report/gui/report_exchange_list.h"
#include "report/report_exchange.h"
#include "report/report_exchange_file.h"
#include "report/gui/qvbb_tree.h"
#include "row_text.h"
#include "scratch_home_test_case.h"
#include "scripted_services.h"
#include "ui/valid_edit.h"
#include "wait_for.h"

namespace fs = std::filesystem;

namespace {

using Program = progtest::BasicProgramFixture<ScriptedServices>;
using journey::Click;
using journey::TypeOver;

QTreeWidgetItem* Find(QTreeWidget& tree, const QString& text) {
  const auto found = tree.findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
  return found.isEmpty() ? nullptr : found.front();
}

void SaveReport(CQvDatabase& db, int number, const std::string& name, const std::string& upward) {
  CQvbbData report;
  report.nColNum = 3;
  report.nRowNum = 3;
  report.FitArrays();
  report.sNa = name;
  report.srptNo = upward;
  report.SetCellText(0, 0, "期末数");
  QVERIFY(report.SaveToDatabase(number, "", false, db).ok);
}

// The upward number of the list's row typed over: the row clicked, Ctrl+M (编辑上报表号), the
// text, Enter.
void TypeUpward(QTreeWidget* list, int row, const QString& text) {
  journey::ClickRow(list, list->topLevelItem(row));
  QTest::keyClick(list, Qt::Key_M, Qt::ControlModifier);
  QLineEdit* editor = nullptr;
  for (QLineEdit* edit : list->viewport()->findChildren<QLineEdit*>())
    if (edit->isVisible()) editor = edit;
  QVERIFY(editor != nullptr);
  QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
  progtest::TypeText(editor, text);
  QTest::keyClick(editor, Qt::Key_Return);
  qvtest::SettleEvents();  // the list takes the text after the key
}

// The catalogue of the 报表 tab, the tab clicked.
CQvbbTree* Catalogue(Program& program) {
  if (!program.SelectTab(QStringLiteral("报表"))) return nullptr;
  return qobject_cast<CQvbbTree*>(program.ModuleWindow());
}

// The entry of the catalogue's right-click menu on the report; `answer` works in the
// exchange dialog it opens and closes it. False when the dialog did not come up.
bool OpenExchange(Program& program, const QString& report, int command,
                  const std::function<void(CReportExchangeDlg*)>& answer) {
  CQvbbTree* tree = Catalogue(program);
  QTreeWidgetItem* item = tree != nullptr ? Find(*tree, report) : nullptr;
  if (item == nullptr) return false;
  bool shown = false;
  const bool clicked =
      program.ClickContextEntry(tree->viewport(), progtest::ItemPoint(tree, item), command, [&](QWidget* w) {
        auto* dlg = qobject_cast<CReportExchangeDlg*>(w);
        if (dlg == nullptr) return false;
        shown = true;
        answer(dlg);
        if (dlg->isVisible()) Click(dlg, QStringLiteral("X.关闭"));
        return true;
      });
  return clicked && shown;
}

}  // namespace

class ReportExchangeDlgTest : public progtest::ScratchHomeTestCase {
  Q_OBJECT

 private:
  int run_ = 0;

  // The files of the scratch folder the program's temporary files go to.
  std::set<std::string> TempFiles() {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_.File("tmp"))) names.insert(entry.path().filename().string());
    return names;
  }

  // The lower unit's year file with report 3 and its sub-table 1.
  std::string LowerFile() {
    progtest::YearFileSpec spec;
    spec.folder = dir_.File("home/下级" + std::to_string(++run_));
    spec.year = 2025;
    spec.fill = [](CQvDatabase& db) {
      SaveReport(db, 3, "资产表", "5");
      db.Execute("Insert Into bbInfo6(nNo,sSubNo,nx,ny,sValue) Values(3,'1',2,2,'12.5')");
      db.Execute("Insert Into bbInfo7(nNo,sSubNo,sNa,srptNo) Values(3,'1','城区','5\\1')");
    };
    return progtest::MakeYearFile(spec);
  }

 private slots:
  // 导出报表 in the lower unit's program (operator 102), then 载入报表 in the upper unit's,
  // whose year file holds report 5.
  void exportThenLoadRoundTrip() {
    const std::string lower = LowerFile();
    progtest::YearFileSpec upperSpec;
    upperSpec.folder = dir_.File("home/上级");
    upperSpec.year = 2025;
    upperSpec.fill = [](CQvDatabase& db) { SaveReport(db, 5, "汇总表", ""); };
    const std::string upper = progtest::MakeYearFile(upperSpec);
    QVERIFY(!lower.empty() && !upper.empty());
    const std::string file = dir_.File("home/第一分局报表数据.bbdata");
    {
      Program program(*home_, "bmd");
      QVERIFY(program.Start(lower, progtest::kEveryRightOperator));
      ScriptedServices& ui = program.Ui();
      const std::set<std::string> before = TempFiles();
      bool checked = false;
      QVERIFY(OpenExchange(program, QStringLiteral("(3)资产表"), CQvbbTree::kCmdExportReports,
                           [&](CReportExchangeDlg* dlg) {
        QCOMPARE(dlg->windowTitle(), QStringLiteral("导出报表"));
        QCOMPARE(dlg->OkButton()->text(), QStringLiteral("&S.导出"));
        // Report 3 and its sub-table into the list through the tree's open command.
        for (const char* item : {"(3)资产表", "(1)城区"}) {
          QTreeWidgetItem* found = Find(*dlg->Tree(), QString::fromUtf8(item));
          QVERIFY2(found != nullptr, item);
          QVERIFY(qvtest::ClickContextCommand(dlg->Tree()->viewport(), qvtest::ItemCentre(dlg->Tree(), found),
                                              qvlist::kCmdOpen));
        }
        QCOMPARE(dlg->List()->topLevelItemCount(), 2);
        QCOMPARE(dlg->List()->topLevelItem(1)->text(0), QStringLiteral("5\\1"));
        // An edited upward number that is no code is refused and put back.
        TypeUpward(dlg->List(), 0, QStringLiteral("5;x"));
        QCOMPARE(ui.LastMessage(), std::string("上报表号中有非法字符！"));
        QCOMPARE(dlg->List()->topLevelItem(0)->text(0), QStringLiteral("5"));
        TypeUpward(dlg->List(), 0, QStringLiteral(" 7 "));
        QCOMPARE(dlg->List()->topLevelItem(0)->text(0), QStringLiteral("7"));
        TypeOver(dlg->UnitEdit(), QStringLiteral("第一分局"));
        ui.Clear();
        Click(dlg, QStringLiteral("S.导出"));  // no path
        QCOMPARE(ui.OnlyMessage(), std::string("未指定备份件！"));
        TypeOver(dlg->PathEdit(), QString::fromStdString(file));
        journey::Shot(dlg, "dialog-794-export.png");
        ui.Clear();
        Click(dlg, QStringLiteral("S.导出"));
        QVERIFY(dlg->isVisible());  // the dialog stays open
        QCOMPARE(ui.OnlyMessage(), "已成功地将报表卸出到文件：\n\t" + file + "！");
        QVERIFY(fs::exists(file));
        QVERIFY(TempFiles() == before);  // the scratch database is gone
        QCOMPARE(qvtest::QueryRows(*program.App().GetYearDatabase(),
                                   "Select srptNo From bbInfo7 Where nNo=3 And sSubNo=''"),
                 std::string("7"));
        checked = true;
      }));
      QVERIFY(checked);
    }

    Program program(*home_, "bmd");
    QVERIFY(program.Start(upper, progtest::kEveryRightOperator));
    ScriptedServices& ui = program.Ui();
    const std::set<std::string> before = TempFiles();
    std::string scratch;
    bool checked = false;
    QVERIFY(OpenExchange(program, QStringLiteral("(5)汇总表"), CQvbbTree::kCmdLoadReports,
                         [&](CReportExchangeDlg* dlg) {
      QCOMPARE(dlg->OkButton()->text(), QStringLiteral("&S.载入"));
      ui.Clear();
      Click(dlg, QStringLiteral("S.载入"));
      QCOMPARE(ui.OnlyMessage(), std::string("未未打开指定备份件！"));
      // The path typed by hand: 载入 opens it as the browse button would, its reports
      // listed to be chosen.
      TypeOver(dlg->PathEdit(), QString::fromStdString(file));
      ui.Clear();
      Click(dlg, QStringLiteral("S.载入"));
      QCOMPARE(ui.OnlyMessage(), "已成功打开报表数据文件：\n\t" + file + "，\n请选择要载入的报表！");
      QVERIFY(dlg->HasExchangeFile());
      scratch = dlg->ScratchPath();
      QCOMPARE(dlg->UnitEdit()->text(), QStringLiteral("第一分局"));
      QCOMPARE(dlg->List()->topLevelItemCount(), 2);
      QVERIFY(dlg->List()->CheckLoadLine(0));  // report 7, a new report
      QVERIFY(dlg->List()->CheckLoadLine(1));  // 5\1 below the existing report 5
      // The tree shows what the load would write; the operator cannot export from it.
      QVERIFY(Find(*dlg->Tree(), QStringLiteral("(7)资产表")) != nullptr);
      QVERIFY(Find(*dlg->Tree(), QStringLiteral("(1)第一分局")) != nullptr);
      journey::ClickRow(dlg->Tree(), Find(*dlg->Tree(), QStringLiteral("(7)资产表")));
      QCOMPARE(dlg->Tree()->currentItem()->text(0), QStringLiteral("(7)资产表"));
      QVERIFY(!dlg->Tree()->IsCommandEnabled(qvlist::kCmdOpen));
      journey::Shot(dlg, "dialog-794-load.png");
      ui.Clear();
      Click(dlg, QStringLiteral("S.载入"));
      QCOMPARE(ui.OnlyMessage(), std::string("数据载入完毕！"));
      CQvDatabase& year = *program.App().GetYearDatabase();
      QCOMPARE(qvtest::QueryRows(year, "Select nNo,sSubNo,sNa From bbInfo7 Order By nNo,sSubNo"),
               std::string("5||汇总表;5|1|第一分局;7||资产表"));
      QCOMPARE(qvtest::QueryRows(year, "Select nx,ny,sValue From bbInfo6 Where nNo=5"), std::string("2|2|12.5"));
      QVERIFY(fs::exists(scratch));  // open until the dialog closes
      checked = true;
    }));
    QVERIFY(checked);
    QVERIFY(!scratch.empty() && !fs::exists(scratch));
    QVERIFY(TempFiles() == before);
    // The loaded report shows in the catalogue.
    QVERIFY(Find(*Catalogue(program), QStringLiteral("(7)资产表")) != nullptr);
  }

  // A new report saved with Ctrl+S: the 上报表号 typed in 保存母表 stays with it and is its
  // line's number in the export list. A report without one is named before the export,
  // since the receiving unit could not load it: No writes nothing, Yes the file.
  void theUpwardNumberTypedWhenSavingIsKept() {
    progtest::YearFileSpec spec;
    spec.folder = dir_.File("home/新报表单位");
    spec.year = 2025;
    spec.fill = [](CQvDatabase& db) { SaveReport(db, 3, "资产表", ""); };
    const std::string year = progtest::MakeYearFile(spec);
    QVERIFY(!year.empty());
    Program program(*home_, "bmd");
    QVERIFY(program.Start(year, progtest::kEveryRightOperator));
    ScriptedServices& ui = program.Ui();
    CQvbbTree* tree = Catalogue(program);
    QVERIFY(tree != nullptr);

    // 新增 on "我的报表", 2 rows and 2 columns (编辑 → 增加行、栏), a label, Ctrl+S.
    QVERIFY(program.ClickContextEntry(tree->viewport(), progtest::ItemPoint(tree, tree->topLevelItem(0)),
                                      qvlist::kCmdNew));
    auto* frame = qobject_cast<CQvbbChildFrm*>(program.Frame()->MdiClient()->activeSubWindow());
    QVERIFY(frame != nullptr);
    QVERIFY(program.ClickMenuEntry(QStringLiteral("编辑(&E)"), 43302, [](QWidget* w) {
      auto* dlg = qobject_cast<CRowColDlg*>(w);
      if (dlg == nullptr) return false;
      qvtest::TypeInto(dlg->RowCount()->findChild<QLineEdit*>(), QStringLiteral("2"));
      qvtest::TypeInto(dlg->ColumnCount()->findChild<QLineEdit*>(), QStringLiteral("2"));
      QTest::mouseClick(static_cast<QPushButton*>(dlg->OkButton()), Qt::LeftButton);
      return true;
    }));
    QCOMPARE(frame->Document().report.nRowNum, 2);
    CQvbbView* view = frame->Panes()->View(0);
    qvtest::CommitText(view, QStringLiteral("收入"));
    bool named = false;
    QString title;
    program.PressKey(view, Qt::Key_S, Qt::ControlModifier, [&](QWidget* w) {
      auto* dlg = qobject_cast<CSubTableDlg*>(w);
      if (dlg == nullptr) return false;
      title = dlg->windowTitle();
      TypeOver(dlg->Field(qvbb::SubTableField::ParentName), QStringLiteral("收入表"));
      TypeOver(dlg->Field(qvbb::SubTableField::ParentUpward), QStringLiteral("8"));
      QTest::mouseClick(static_cast<QPushButton*>(dlg->OkButton()), Qt::LeftButton);
      named = true;
      return true;
    });
    QVERIFY(named);
    QCOMPARE(title, QStringLiteral("保存母表"));
    QCOMPARE(frame->windowTitle(), QStringLiteral("(4)收入表"));
    CQvDatabase& db = *program.App().GetYearDatabase();
    QCOMPARE(qvtest::QueryRows(db, "Select sNa,srptNo From bbInfo7 Where nNo=4"), std::string("收入表|8"));
    program.CloseWindow(program.ActiveWindow());

    const std::string file = dir_.File("home/新报表单位报表数据.bbdata");
    bool checked = false;
    QVERIFY(OpenExchange(program, QStringLiteral("(4)收入表"), CQvbbTree::kCmdExportReports,
                         [&](CReportExchangeDlg* dlg) {
      for (const char* item : {"(4)收入表", "(3)资产表"}) {
        QTreeWidgetItem* found = Find(*dlg->Tree(), QString::fromUtf8(item));
        QVERIFY2(found != nullptr, item);
        QVERIFY(qvtest::ClickContextCommand(dlg->Tree()->viewport(), qvtest::ItemCentre(dlg->Tree(), found),
                                            qvlist::kCmdOpen));
      }
      QCOMPARE(dlg->List()->topLevelItemCount(), 2);
      QCOMPARE(dlg->List()->topLevelItem(0)->text(0), QStringLiteral("8"));
      QCOMPARE(dlg->List()->topLevelItem(1)->text(0), QString());
      TypeOver(dlg->PathEdit(), QString::fromStdString(file));
      const std::string question =
          "以下报表没有上报表号，接收单位载入时会被拒绝（“没有可载入的报表！”）：\n\t3  资产表\n"
          "\n上报表号可在列表中用“编辑上报表号”（Ctrl+M）填写。\n不填上报表号，继续吗？";
      ui.Clear();
      ui.QueueAnswer(Answer::No);
      Click(dlg, QStringLiteral("S.导出"));
      QCOMPARE(ui.OnlyMessage(), question);
      QVERIFY(ui.shown[0].question);
      QVERIFY(!fs::exists(file));
      ui.Clear();
      ui.QueueAnswer(Answer::Yes);
      Click(dlg, QStringLiteral("S.导出"));
      QCOMPARE(ui.Texts(), (std::vector<std::string>{question, "已成功地将报表卸出到文件：\n\t" + file + "！"}));
      QVERIFY(fs::exists(file));
      checked = true;
    }));
    QVERIFY(checked);
  }

  // The lower unit exports report 3 as 7 and its sub-table as 7\1; the receiving unit,
  // without a report 7, loads the file once: both lines are offered for loading, both
  // arrive, each with the 上报表号 its line showed.
  void aReportAndItsSubTableArriveInOneLoad() {
    const std::string lower = LowerFile();
    progtest::YearFileSpec upperSpec;
    upperSpec.folder = dir_.File("home/上级一次");
    upperSpec.year = 2025;
    upperSpec.fill = [](CQvDatabase& db) { SaveReport(db, 5, "汇总表", ""); };
    const std::string upper = progtest::MakeYearFile(upperSpec);
    QVERIFY(!lower.empty() && !upper.empty());
    const std::string file = dir_.File("home/一次载入报表数据.bbdata");
    {
      Program program(*home_, "bmd");
      QVERIFY(program.Start(lower, progtest::kEveryRightOperator));
      bool exported = false;
      QVERIFY(OpenExchange(program, QStringLiteral("(3)资产表"), CQvbbTree::kCmdExportReports,
                           [&](CReportExchangeDlg* dlg) {
        for (const char* item : {"(3)资产表", "(1)城区"}) {
          QTreeWidgetItem* found = Find(*dlg->Tree(), QString::fromUtf8(item));
          QVERIFY2(found != nullptr, item);
          QVERIFY(qvtest::ClickContextCommand(dlg->Tree()->viewport(), qvtest::ItemCentre(dlg->Tree(), found),
                                              qvlist::kCmdOpen));
        }
        TypeUpward(dlg->List(), 0, QStringLiteral("7"));
        TypeUpward(dlg->List(), 1, QStringLiteral("7\\1"));
        TypeOver(dlg->UnitEdit(), QStringLiteral("第一分局"));
        TypeOver(dlg->PathEdit(), QString::fromStdString(file));
        Click(dlg, QStringLiteral("S.导出"));
        exported = fs::exists(file);
      }));
      QVERIFY(exported);
    }

    Program program(*home_, "bmd");
    QVERIFY(program.Start(upper, progtest::kEveryRightOperator));
    ScriptedServices& ui = program.Ui();
    bool checked = false;
    QVERIFY(OpenExchange(program, QStringLiteral("(5)汇总表"), CQvbbTree::kCmdLoadReports,
                         [&](CReportExchangeDlg* dlg) {
      TypeOver(dlg->PathEdit(), QString::fromStdString(file));
      Click(dlg, QStringLiteral("S.载入"));  // opens the file
      QCOMPARE(dlg->List()->topLevelItemCount(), 2);
      QCOMPARE(dlg->List()->topLevelItem(1)->text(0), QStringLiteral("7\\1"));
      QVERIFY(dlg->List()->CheckLoadLine(0));
      QVERIFY(dlg->List()->CheckLoadLine(1));  // its report comes in the same load
      QVERIFY(Find(*dlg->Tree(), QStringLiteral("(7)资产表")) != nullptr);
      journey::Shot(dlg, "dialog-794-load-both.png");
      ui.Clear();
      Click(dlg, QStringLiteral("S.载入"));
      QCOMPARE(ui.OnlyMessage(), std::string("数据载入完毕！"));
      checked = true;
    }));
    QVERIFY(checked);
    CQvDatabase& year = *program.App().GetYearDatabase();
    QCOMPARE(qvtest::QueryRows(year, "Select nNo,sSubNo,sNa,srptNo From bbInfo7 Where nNo=7 Order By sSubNo"),
             std::string("7||资产表|7;7|1|第一分局|7\\1"));
    QCOMPARE(qvtest::QueryRows(year, "Select nx,ny,sValue From bbInfo6 Where nNo=7"), std::string("2|2|12.5"));
    QVERIFY(Find(*Catalogue(program), QStringLiteral("(1)第一分局")) != nullptr);
  }

  // 载入报表: the path of a report data file typed into 备份件 and Enter there open it at
  // once, its reports listed to be chosen, as 载入 or the browse button would.
  void enterInThePathOpensTheTypedFile() {
    const std::string lower = LowerFile();
    QVERIFY(!lower.empty());
    Program program(*home_, "bmd");
    QVERIFY(program.Start(lower, progtest::kEveryRightOperator));
    // The file a lower unit sent: report 3 and its sub-table.
    const std::string file = dir_.File("home/回车载入报表数据.bbdata");
    CQvDatabase& year = *program.App().GetYearDatabase();
    std::vector<qvbb::ExchangeLine> lines(2);
    QVERIFY(qvbb::MakeExportLine(year, 3, "", lines[0]));
    QVERIFY(qvbb::MakeExportLine(year, 3, "1", lines[1]));
    QVERIFY(qvbb::ExportReportsToFile(year, lines, "第一分局", file));
    ScriptedServices& ui = program.Ui();
    bool checked = false;
    QVERIFY(OpenExchange(program, QStringLiteral("(3)资产表"), CQvbbTree::kCmdLoadReports,
                         [&](CReportExchangeDlg* dlg) {
      TypeOver(dlg->PathEdit(), QString::fromStdString(file));
      QVERIFY(dlg->PathEdit()->hasFocus());
      ui.Clear();
      QTest::keyClick(dlg->PathEdit(), Qt::Key_Return);
      QCOMPARE(ui.OnlyMessage(), "已成功打开报表数据文件：\n\t" + file + "，\n请选择要载入的报表！");
      QVERIFY(dlg->isVisible());
      QVERIFY(dlg->HasExchangeFile());
      QCOMPARE(dlg->List()->topLevelItemCount(), 2);
      QCOMPARE(dlg->UnitEdit()->text(), QStringLiteral("第一分局"));
      checked = true;
    }));
    QVERIFY(checked);
  }

  // 载入报表 of a name that is a pipe nobody writes into: refused at once with its name, no
  // scratch database left, instead of the program waiting in open() for a writer.
  void loadingAPipeIsRefusedAtOnce() {
    progtest::YearFileSpec spec;
    spec.folder = dir_.File("home/收报单位");
    spec.year = 2025;
    spec.fill = [](CQvDatabase& db) { SaveReport(db, 5, "汇总表", ""); };
    const std::string year = progtest::MakeYearFile(spec);
    QVERIFY(!year.empty());
    Program program(*home_, "bmd");
    QVERIFY(program.Start(year, progtest::kEveryRightOperator));
    ScriptedServices& ui = program.Ui();
    const testfaults::LonelyFifo fifo(dir_.File("home/unit.bbdata"));
    QVERIFY(fifo.Made());
    const std::set<std::string> before = TempFiles();
    testfaults::FifoWatch watch(fifo);
    bool refused = false;
    QVERIFY(OpenExchange(program, QStringLiteral("(5)汇总表"), CQvbbTree::kCmdLoadReports,
                         [&](CReportExchangeDlg* dlg) {
      TypeOver(dlg->PathEdit(), QString::fromStdString(fifo.Path()));
      ui.Clear();
      Click(dlg, QStringLiteral("S.载入"));
      refused = dlg->isVisible() && !dlg->HasExchangeFile();
    }));
    watch.Stop();
    QVERIFY2(!watch.Answered(), "the program waited in open() for a writer");
    QVERIFY(refused);
    QCOMPARE(ui.OnlyMessage(), "打开备份件“" + fifo.Path() + "”失败（它是一个命名管道（FIFO），不是普通文件）！");
    QVERIFY(TempFiles() == before);
  }

  // The administrator has no door to the dialog (every catalogue command but calculator,
  // refresh and help is greyed for him): it is made over his program's year file.
  void operator101HasOnlyCalculatorRefreshAndHelp() {
    const std::string lower = LowerFile();
    QVERIFY(!lower.empty());
    Program program(*home_, "bmd");
    QVERIFY(program.Start(lower, progtest::kAdministrator));
    CReportExchangeDlg dlg(0, *program.App().GetYearDatabase(), program.Frame());
    dlg.Tree()->setCurrentItem(Find(*dlg.Tree(), QStringLiteral("(3)资产表")));
    std::unique_ptr<QMenu> menu(dlg.Tree()->CreateContextMenu());
    int enabled = 0;
    for (QAction* a : menu->actions()) {
      if (a->isSeparator()) continue;
      const int id = a->data().toInt();
      const bool expected = id == qvlist::kCmdCalculator || id == CQvbbTree::kCmdRefresh || id == qvlist::kCmdHelp;
      QVERIFY2(dlg.Tree()->IsCommandEnabled(id) == expected, qPrintable(a->text()));
      enabled += expected ? 1 : 0;
    }
    QCOMPARE(enabled, 3);
  }
};

QTEST_MAIN(ReportExchangeDlgTest)
#include "report_exchange_dlg_test.moc"
