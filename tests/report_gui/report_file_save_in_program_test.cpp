// A report file saved under another name in the program (variant bmd, operator 102): the
// report opened through the catalogue's 用文件对话框打开 from a file made read-only, so that
// Ctrl+S asks for a name. A name that holds a named pipe is refused in the save box at
// once, naming what it is, before any question whether to replace it, and the box stays
// for another name; a name whose save is refused leaves the window under the name it had:
// its title, 报表加密 and the closing question name the report's own file.
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTreeWidget>
#include <QtTest>
#include <filesystem>
#include <string>

#include "file_faults.h"
#include "journey_steps.h"
#include "menu_input.h"
#include "program_fixture.h"
#include "report/bb_data.h"
#include "report/gui/qvbb_child_frm.h"
#include "report/gui/qvbb_pane_grid.h"
#include "report/gui/qvbb_tree.h"
#include "report/gui/qvbb_view.h"
#include "report/gui/report_encrypt_dlg.h"
#include "report/qvbb_doc.h"
#include "report/report_geometry.h"
#include "scratch_home_test_case.h"
#include "shell/gui/mdi_client.h"
#include "wait_for.h"
#include "when_shown.h"

namespace fs = std::filesystem;

namespace {

using Program = progtest::ProgramFixture;

constexpr int kPasswordsCommand = 43324;  // 报表 → 报表加密...

CQvbbData SmallReport() {
  CQvbbData report;
  report.nColNum = 3;
  report.nRowNum = 3;
  report.FitArrays();
  for (auto& w : report.aColWidth) w = 300;
  for (auto& h : report.aRowHeight) h = 80;
  report.SetCellText(0, 0, "工资");
  return report;
}

QPoint CellCentre(CQvbbView* view, int column, int row) {
  const CQvbbData& r = view->Document().report;
  const qvbb::PaneGeometry g(r, view->Pane(), qvbb::DeviceScale::Screen(r.nScrFact));
  const qvdraw::Rect rect = g.CellRect(column, row);
  return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

}  // namespace

class ReportFileSaveInProgramTest : public progtest::ScratchHomeTestCase {
  Q_OBJECT

 private slots:
  void aRefusedNameLeavesTheReportUnderItsOwn() {
    progtest::YearFileSpec spec;
    spec.folder = dir_.File("home/Quvane数据/报表文件单位");
    const std::string year = progtest::MakeYearFile(spec);
    QVERIFY(!year.empty());
    const std::string folder = dir_.File("home/报表文件");
    fs::create_directories(folder);
    const std::string own = folder + "/月报.QVN";
    QVERIFY(SmallReport().WriteFile(own).ok);
    fs::permissions(own, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const testfaults::LonelyFifo pipe(folder + "/管道.QVN");
    QVERIFY(pipe.Made());
    // A name whose save is refused after the box: its save journal is a folder.
    const std::string refused = folder + "/拒绝.QVN";
    fs::create_directory(folder + "/.拒绝.QVN.batch");

    Program program(*home_, "bmd");
    QVERIFY(program.Start(year, progtest::kEveryRightOperator));
    auto& ui = program.Ui();
    QVERIFY(program.SelectTab(QStringLiteral("报表")));
    auto* tree = qobject_cast<CQvbbTree*>(program.ModuleWindow());
    QVERIFY(tree != nullptr);
    bool chosen = false;
    QVERIFY(program.ClickContextEntry(tree->viewport(), progtest::ItemPoint(tree, tree->topLevelItem(0)),
                                      CQvbbTree::kCmdOpenFiles, [&](QWidget* w) {
                                        auto* dlg = qobject_cast<QFileDialog*>(w);
                                        if (dlg == nullptr) return false;
                                        chosen = qvtest::ChooseFile(dlg, QString::fromStdString(own));
                                        return true;
                                      }));
    QVERIFY(chosen);
    auto* window = qobject_cast<CQvbbChildFrm*>(program.Frame()->MdiClient()->activeSubWindow());
    QVERIFY(window != nullptr);
    QCOMPARE(window->windowTitle(), QStringLiteral("月报.QVN"));
    CQvbbView* view = window->Panes()->View(0);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, CellCentre(view, 1, 1));
    QTest::keyClicks(view, QStringLiteral("300"));
    QTest::keyClick(view, Qt::Key_Return);
    QVERIFY(window->Document().IsModified());

    // Ctrl+S: the file is read-only, so the save box asks for a name.
    ui.texts.clear();
    QStringList boxAsked;  // a question of the box itself, noted and answered 否
    qvtest::WhenShown<QMessageBox>([&](QMessageBox* box) {
      boxAsked << box->text();
      if (QAbstractButton* no = box->button(QMessageBox::No)) no->click();
      else box->reject();
    });
    testfaults::FifoWatch watch(pipe);
    bool pipeStayed = false;
    std::vector<std::string> saidOnPipe;
    bool refusedChosen = false;
    bool done = false;
    qvtest::WhenShown<QFileDialog>([&](QFileDialog* dlg) {
      auto* name = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      QVERIFY(name != nullptr);
      qvtest::TypeInto(name, QString::fromStdString(pipe.Path()));
      // The first Enter may only take the completer's offer.
      for (int i = 0; i < 5 && dlg->isVisible() && ui.texts.empty() && boxAsked.isEmpty(); ++i) {
        QTest::keyClick(name, Qt::Key_Return);
        qvtest::SettleEvents();
      }
      pipeStayed = dlg->isVisible();
      saidOnPipe = ui.texts;
      journey::Shot(dlg, "report-save-box-pipe.png");
      if (pipeStayed) refusedChosen = qvtest::ChooseFile(dlg, QString::fromStdString(refused));
      done = true;
    });
    QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(qvtest::WaitFor([&] { return done; }));
    watch.Stop();
    QVERIFY2(!watch.Answered(), "the program waited in open() for a writer");
    QVERIFY2(boxAsked.isEmpty(), qPrintable(boxAsked.join(QStringLiteral(" | "))));
    QVERIFY(pipeStayed);
    QCOMPARE(saidOnPipe, std::vector<std::string>{"文件“" + pipe.Path() +
                                                  "”是一个命名管道（FIFO），不是普通文件，报表不能存入。\n\n请另选文件名。"});
    QVERIFY(refusedChosen);
    QVERIFY(qvtest::WaitFor([&] { return ui.texts.size() == 2; }));
    QVERIFY2(ui.texts[1].find("存盘日志") != std::string::npos, ui.texts[1].c_str());
    QVERIFY(!fs::exists(refused));

    // The window is still the report's own: its title, the name 报表加密 shows, and the
    // question when it closes.
    QCOMPARE(window->windowTitle(), QStringLiteral("月报.QVN"));
    QVERIFY(window->Document().IsModified());
    QString named;
    QVERIFY(program.ClickMenuEntry(QStringLiteral("报表(&R)"), kPasswordsCommand, [&](QWidget* w) {
      auto* dlg = qobject_cast<CReportEncryptDlg*>(w);
      if (dlg == nullptr) return false;
      named = dlg->NameLabel()->text();
      dlg->reject();
      return true;
    }));
    QCOMPARE(named, QString::fromStdString(own));
    ui.texts.clear();
    program.CloseWindow(window);
    QCOMPARE(ui.texts, std::vector<std::string>{"当前报表：\n\n  " + own + "\n\n    已被改变，存盘吗？"});
    CQvbbData back;
    QVERIFY(back.ReadFile(own, false).ok);
    QCOMPARE(back.CellText(1, 1), std::string());
    program.Stop();
  }
};

QTEST_MAIN(ReportFileSaveInProgramTest)
#include "report_file_save_in_program_test.moc"
