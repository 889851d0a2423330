// The department-budget import in the running program of "bmd": 导入单位数据 on the right-click
// menu of 部门预算表 brings up the file dialog, which proposes the remembered file and
// offers only .bmd files; the chosen unit file is imported after the question, and
// Cancel in the file dialog does nothing. With QV_SHOT_DIR set the file dialog is saved
// as a picture there.
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QtTest>

#include "foundation/db/qv_database.h"
#include "indicator_program.h"
#include "indicators/dept_budget_record.h"
#include "scratch_home_test_case.h"
#include "wait_for.h"

namespace {

using indtest::Program;

constexpr int kImport = 44420;

// The file dialog's button of the role clicked.
void ClickFileButton(QFileDialog* dlg, QDialogButtonBox::StandardButton which) {
  auto* buttons = dlg->findChild<QDialogButtonBox*>();
  QVERIFY(buttons != nullptr);
  QPushButton* button = buttons->button(which);
  QVERIFY(button != nullptr && button->isEnabled());
  QTest::mouseClick(button, Qt::LeftButton);
}

}  // namespace

class BudgetFileDialogTest : public progtest::ScratchHomeTestCase {
  Q_OBJECT

 private slots:
  void dialogProposesTheRememberedFileAndImportsTheChosenOne() {
    const std::string unitPath = indtest::YearFile(dir_, "bmd", "一中", [](CQvDatabase& unit) {
      CDeptBudgetRecord row;
      row.nFlag = 235;
      row.nForm = 1;
      row.DNO = "901";
      row.texts[0] = "30101";
      row.numbers[0] = 12.5;
      QVERIFY(row.Insert(unit));
    });
    QVERIFY(!unitPath.empty());
    const std::string office = indtest::YearFile(dir_, "bmd", "财政局", [&](CQvDatabase& db) {
      db.Execute("Insert Into PRG(KNO,NA,UN,Path) Values('901','一中','','')");
      db.Execute("Insert Into PRG(KNO,NA,UN,Path) Values('30101','基本工资','','')");
      db.Execute("Insert Into QvFormList(nFlag,nForm,sFna,nOpen,nTopNum) Values(235,1,'表1',0,0)");
      db.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9006,50,'部门预算数据文件位置',?)", {unitPath});
    });
    QVERIFY(!office.empty());
    Program program(*home_, "bmd");
    QVERIFY(program.Start(office, progtest::kEveryRightOperator));
    ScriptedServices& ui = program.Ui();
    QMdiSubWindow* catalogue = program.OpenEntry(QStringLiteral("预算"), QStringLiteral("部门预算表"));
    QVERIFY(catalogue != nullptr);
    CGridWidget* grid = journey::GridOf(catalogue);
    QVERIFY(grid != nullptr);
    journey::ClickCell(grid, 0, 0);

    QStringList filters;
    QString proposed;
    bool answered = false;
    ui.QueueAnswer(Answer::Yes);
    QVERIFY(program.ClickContextEntry(grid->viewport(), journey::CellAt(grid, 0, 0), kImport,
                                      Answering<QFileDialog>([&](QFileDialog* dlg) {
      filters = dlg->nameFilters();
      proposed = dlg->selectedFiles().value(0);
      journey::Shot(dlg, "import-file-dialog.png");
      ClickFileButton(dlg, QDialogButtonBox::Open);
    }, answered)));
    QVERIFY(answered);
    QCOMPARE(filters, QStringList{QStringLiteral("部门预算数据文件(*.bmd)")});
    QCOMPARE(proposed, QString::fromStdString(unitPath));
    QVERIFY(qvtest::WaitFor([&] { return !ui.shown.empty(); }));
    QCOMPARE(ui.OnlyMessage(), std::string("报入数据中含下列单位的数据，继续吗？\n01 ---- 一中\n"));
    QCOMPARE(journey::Rows(office, "Select Sum(bd0) From BmYs Where DNO='901'"), QStringLiteral("12.5"));

    // Cancelled: nothing happens.
    ui.Clear();
    answered = false;
    journey::MainWindowActiveAgain(program);
    QVERIFY(program.ClickContextEntry(grid->viewport(), journey::CellAt(grid, 0, 0), kImport,
                                      Answering<QFileDialog>([](QFileDialog* dlg) {
      ClickFileButton(dlg, QDialogButtonBox::Cancel);
    }, answered)));
    QVERIFY(answered);
    QVERIFY(ui.shown.empty());
    QCOMPARE(journey::Rows(office, "Select Sum(bd0) From BmYs Where DNO='901'"), QStringLiteral("12.5"));
    program.Stop();
  }
};

QTEST_MAIN(BudgetFileDialogTest)
#include "budget_file_dialog_test.moc"
