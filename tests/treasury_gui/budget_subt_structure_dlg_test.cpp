// Dialogs 952 and 930 offscreen: the fixed rows in manage mode under "xyz" and none
// under "ywd"; the bearer unit refused from its edit dialog; pick mode takes only an
// account kept by unit. With QV_SHOT_DIR set the dialogs are saved as pictures there.

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "docframe/class_factories.h"
#include "foundation/db/db_files.h"
#include "foundation/db/db_password.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "indicators/zb_data_type.h"
#include "scoped_globals.h"
#include "scripted_services.h"
#include "shell/qv_app.h"
#include "shell/right_codes.h"
#include "temp_dir.h"
#include "tree_rows.h"
#include "accounting/gui/account_chart_dlg.h"
#include "treasury/gui/budget_subt_structure_dlg.h"
#include "treasury/zys_data_type.h"
#include "ui/qv_application.h"
#include "ui/valid_edit.h"
#include "when_shown.h"

namespace {

struct TreasuryApp : CQvApp {
  explicit TreasuryApp(const char* extension) { extension_ = extension; }
  void CreateModules() override {
    docframe::InstallFrameworkClasses();
    CreateModule(std::make_unique<CZbDataType>());
    CreateModule(std::make_unique<CZysDataType>());
  }
};

struct YearFile {
  explicit YearFile(const char* extension)
      : passwords(DbPasswordList{"test-current", "test-older", "test-legacy"}), app(extension) {
    app.CreateModules();
    CreateDatabase(&db, dir.File(std::string("2026.") + extension));
    app.CreateNewYearFile(db, 2026);
    app.SetYearDatabase(&db);
    db.Execute("Insert Into PRG(KNO,NA,UN,Path) Values('9101','本级单位','','')");
    db.Execute("Insert Into PRG(KNO,NA,UN,Path) Values('92001','下级单位','','')");
    db.Execute("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
               "Values('501','一般预算支出','1','a','0','','0',1,0,'3','8','','','9')");
    db.Execute("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
               "Values('502','其他','1','a','0','','0',1,0,'3','','','','')");
    db.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9136,2,'一般预算支出','501')");
    app.SetRightsText(ModuleRightCode(CZysDataType::kModuleId, "11"));
  }
  ~YearFile() { app.SetYearDatabase(nullptr); }

  ScopedDbPasswords passwords;
  TempDir dir;
  TreasuryApp app;
  ScriptedServices ui;
  CQvDatabase db;
};

void Shot(QWidget* widget, const char* name) {
  const QByteArray dir = qgetenv("QV_SHOT_DIR");
  if (!dir.isEmpty()) widget->grab().save(QString::fromUtf8(dir) + "/" + name + ".png");
}

}  // namespace

class BudgetSubtStructureDlgTest : public QObject {
  Q_OBJECT

 private slots:
  void manageModeKeepsTheFixedRowsAndRefusesAForeignBearer() {
    YearFile file("xyz");
    CBudgetSubtStructureDlg dlg(0, "501", file.db);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(dlg.windowTitle(), QStringLiteral("收、支、余、往来科目"));
    QVERIFY(dlg.List().topLevelItemCount() >= 16);  // two fixed rows and fourteen groups
    QCOMPARE(dlg.List().topLevelItem(0)->text(1), QStringLiteral("本级收入承载单位"));
    QCOMPARE(dlg.List().topLevelItem(1)->text(1), QStringLiteral("地方财政收入科目"));
    QCOMPARE(dlg.List().topLevelItem(4)->text(0), QStringLiteral("501"));
    QCOMPARE(dlg.List().GetFirstSelected(), 4);
    Shot(&dlg, "dialog952");

    // The bearer row: a lower unit is refused and the edit dialog stays open.
    bool checked = false;
    qvtest::WhenShown<CBudgetGroupDlg>([&](CBudgetGroupDlg* edit) {
      QCOMPARE(edit->windowTitle(), QStringLiteral("设置本级收入承载单位 ..."));
      QVERIFY(edit->AccountEdit()->isEnabled());
      QVERIFY(!edit->ByUnitBox()->isVisible());
      Shot(edit, "dialog930");
      edit->AccountEdit()->setText(QStringLiteral("2001"));
      edit->accept();
      QVERIFY(edit->isVisible());
      checked = true;
      edit->reject();
    });
    for (int row = 0; row < dlg.List().topLevelItemCount(); ++row) dlg.List().topLevelItem(row)->setSelected(row == 0);
    dlg.List().OnModify();
    QVERIFY(checked);
    QCOMPARE(file.ui.OnlyMessage(), std::string("该单位不是本级单位！"));

    // A group row: the account is fixed, the check box says what it marks.
    for (int row = 0; row < dlg.List().topLevelItemCount(); ++row) dlg.List().topLevelItem(row)->setSelected(row == 4);
    checked = false;
    qvtest::WhenShown<CBudgetGroupDlg>([&](CBudgetGroupDlg* edit) {
      QCOMPARE(edit->windowTitle(), QStringLiteral("设置收、支、余、往来科目 ..."));
      QVERIFY(!edit->AccountEdit()->isEnabled());
      QCOMPARE(edit->ByUnitBox()->text(), QStringLiteral("按支出类别核算"));
      QVERIFY(edit->ByUnitBox()->isEnabled());
      checked = true;
      edit->reject();
    });
    dlg.List().OnModify();
    QVERIFY(checked);
    dlg.close();
  }

  // "…" beside an editable account: a group not linked yet (the dialog works as new) and
  // the local fiscal income account pick from the chart; Enter on a row modifies it,
  // "&S.确认" closes the list.
  void theButtonsDoWhatTheySay() {
    YearFile file("xyz");
    file.db.Execute("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
                    "Values('101','预算收入','1','0','0','','0',1,0,'','','','','')");
    CBudgetSubtStructureDlg dlg(0, "", file.db);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    CBudgetGroupListCtrl& list = dlg.List();
    int unlinked = -1;
    for (int row = 2; row < list.topLevelItemCount() && unlinked < 0; ++row)
      if (list.topLevelItem(row)->text(0).trimmed().isEmpty()) unlinked = row;
    QStringList shown;
    for (int row = 0; row < list.topLevelItemCount(); ++row)
      shown << list.topLevelItem(row)->text(0) + "|" + list.topLevelItem(row)->text(1);
    QVERIFY2(unlinked >= 2, qPrintable(shown.join(";")));
    for (const int row : {unlinked, 1}) {
      QString picked;
      bool editable = false;
      qvtest::WhenShown<CBudgetGroupDlg>([&](CBudgetGroupDlg* edit) {
        editable = edit->AccountEdit()->isEnabled();
        qvtest::WhenShown<CAccountChartDlg>([](CAccountChartDlg* chart) {
          (void)qvtest::ClickRow(chart->List(), QStringLiteral("101"), true);
          if (chart->isVisible()) chart->done(QDialog::Rejected);  // refused: closed as it stands
        });
        auto* pick = edit->findChild<QPushButton*>(QStringLiteral("1021"));
        if (pick != nullptr) QTest::mouseClick(pick, Qt::LeftButton);
        picked = edit->AccountEdit()->text();
        edit->reject();
      });
      QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, qvtest::RowPoint(&list, list.topLevelItem(row)));
      QTest::keyClick(&list, Qt::Key_Return);  // Enter opens the row's edit dialog
      QVERIFY2(editable, qPrintable(QString::number(row)));
      QCOMPARE(picked, QStringLiteral("101"));
    }
    QVERIFY(dlg.isVisible());
    QPushButton* ok = nullptr;
    for (QPushButton* button : dlg.findChildren<QPushButton*>())
      if (button->text() == QStringLiteral("&S.确认")) ok = button;
    QVERIFY(ok != nullptr);
    bool modified = false;
    qvtest::WhenShown<CBudgetGroupDlg>([&modified](CBudgetGroupDlg* edit) {
      modified = true;
      edit->reject();
    });
    QTest::mouseClick(ok, Qt::LeftButton);
    QVERIFY(!dlg.isVisible());
    QVERIFY(!modified);
  }

  void pickModeTakesOnlyAnAccountKeptByUnit() {
    YearFile file("ywd");
    file.db.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9136,100,'其他','502')");
    CBudgetSubtStructureDlg dlg(1, "502", file.db);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QVERIFY(dlg.List().RowsShown().front().kind == qvtreasury::BudgetGroupRow::Kind::Group);
    QVERIFY(dlg.List().GetFirstSelected() >= 0);
    dlg.accept();
    QVERIFY(dlg.isVisible());  // 502 is not kept by unit
    dlg.close();
  }
};

int main(int argc, char** argv) {
  qvui::CQvApplication app(argc, argv);
  BudgetSubtStructureDlgTest test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}
#include "budget_subt_structure_dlg_test.moc"
