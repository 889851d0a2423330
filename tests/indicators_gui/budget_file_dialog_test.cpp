// The department-budget import offscreen: the file dialog proposes the remembered file
// and offers only .bmd files, and the chosen unit file is imported after the questions.
#include <QFileDialog>
#include <QtTest>

#include "foundation/db/db_files.h"
#include "foundation/db/db_password.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "indicators/dept_budget_record.h"
#include "indicators/gui/budget_file_dialog.h"
#include "indicators/zb_data_type.h"
#include "scoped_globals.h"
#include "scripted_services.h"
#include "shell/qv_app.h"
#include "temp_dir.h"
#include "treasury/zys_data_type.h"
#include "ui/qv_application.h"
#include "when_shown.h"

namespace {

struct IndicatorApp : CQvApp {
  IndicatorApp() { extension_ = "bmd"; }
  void CreateModules() override {
    CreateModule(std::make_unique<CZbDataType>());
    CreateModule(std::make_unique<CZysDataType>());
  }
};

}  // namespace

class BudgetFileDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void dialogProposesTheRememberedFileAndImportsTheChosenOne() {
    ScopedDbPasswords passwords(DbPasswordList{"test-current", "test-older", "test-legacy"});
    TempDir dir;
    IndicatorApp app;
    app.CreateModules();
    ScriptedServices ui;
    CQvDatabase office, unit;
    QVERIFY(CreateDatabase(&office, dir.File("2026.bmd")));
    app.CreateNewYearFile(office, 2026);
    office.Execute("Insert Into PRG(KNO,NA,UN,Path) Values('901','一中','','')");
    office.Execute("Insert Into PRG(KNO,NA,UN,Path) Values('30101','基本工资','','')");
    office.Execute("Insert Into QvFormList(nFlag,nForm,sFna,nOpen,nTopNum) Values(235,1,'表1',0,0)");
    const std::string unitPath = dir.File("一中.bmd");
    QVERIFY(CreateDatabase(&unit, unitPath));
    app.CreateNewYearFile(unit, 2026);
    CDeptBudgetRecord row;
    row.nFlag = 235;
    row.nForm = 1;
    row.DNO = "901";
    row.texts[0] = "30101";
    row.numbers[0] = 12.5;
    QVERIFY(row.Insert(unit));
    unit.Close();
    office.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9006,50,'部门预算数据文件位置',?)", {unitPath});

    QStringList filters;
    QString proposed;
    qvtest::WhenShown<QFileDialog>([&](QFileDialog* dlg) {
      filters = dlg->nameFilters();
      proposed = dlg->selectedFiles().value(0);
      static_cast<QDialog*>(dlg)->accept();
    });
    ui.QueueAnswer(Answer::Yes);
    QVERIFY(qvind::gui::ImportBudgetFileWithDialog(nullptr, office));
    QCOMPARE(filters, QStringList{QStringLiteral("部门预算数据文件(*.bmd)")});
    QCOMPARE(proposed, QString::fromStdString(unitPath));
    QCOMPARE(ui.OnlyMessage(), std::string("报入数据中含下列单位的数据，继续吗？\n01 ---- 一中\n"));
    QCOMPARE(SqlDouble(&office, "Select Sum(bd0) From BmYs Where DNO='901'"), 12.5);

    // Cancelled: nothing happens.
    ui.Clear();
    qvtest::WhenShown<QFileDialog>([](QFileDialog* dlg) { dlg->reject(); });
    QVERIFY(!qvind::gui::ImportBudgetFileWithDialog(nullptr, office));
    QVERIFY(ui.shown.empty());
  }
};

int main(int argc, char** argv) {
  qvui::CQvApplication app(argc, argv);
  BudgetFileDialogTest test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}
#include "budget_file_dialog_test.moc"
