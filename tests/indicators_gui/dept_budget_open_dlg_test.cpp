// Dialog 936 offscreen: the name follows the typed code, an unknown unit keeps the dialog
// open with its message, an empty code opens every unit, and the picker fills the code.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "foundation/db/db_files.h"
#include "foundation/db/db_password.h"
#include "foundation/db/qv_database.h"
#include "indicators/dept_budget_hooks.h"
#include "indicators/gui/dept_budget_open_dlg.h"
#include "scoped_globals.h"
#include "scripted_services.h"
#include "temp_dir.h"
#include "ui/valid_edit.h"
#include "when_shown.h"

// Runs the dialog modally against a scratch database whose three units, inserted once in
// initTestCase, serve all the tests. Each test builds the dialog with a starting code and hands
// WhenShown a script before calling exec(), because exec() blocks until the dialog closes. The
// script works the controls and accepts; the test then reads the outcome from Unit() and
// ReadOnlyChoice().
class DeptBudgetOpenDlgTest : public QObject {
  Q_OBJECT

  TempDir dir_;
  std::unique_ptr<ScopedDbPasswords> passwords_;
  CQvDatabase db_;

 private slots:
  void initTestCase() {
    // The passwords are in place before the database is created, and cleanupTestCase drops them
    // only after closing it.
    passwords_ = std::make_unique<ScopedDbPasswords>(DbPasswordList{"test-current", "test-older", "test-legacy"});
    QVERIFY(CreateDatabase(&db_, dir_.File("2026.bmd")));
    db_.Execute("Create Table PRG(KNO CHAR(16),NA CHAR(40),UN CHAR(10),Path CHAR(255))");
    for (auto [code, name] : {std::pair{"901", "一中"}, {"90101", "一中分校"}, {"902", "二中"}})
      db_.Execute("Insert Into PRG(KNO,NA,UN,Path) Values(?,?,'','')", {code, name});
  }
  void cleanupTestCase() {
    db_.Close();
    passwords_.reset();
  }

  void unknownUnitKeepsTheDialogOpen() {
    ScriptedServices ui;
    CDeptBudgetOpenDlg dlg(db_, "902", true);
    qvtest::WhenShown<CDeptBudgetOpenDlg>([&](CDeptBudgetOpenDlg* d) {
      // The field leaves out the leading 9 of the stored KNO: 902 shows as 02, and 0101 typed
      // below comes back as 90101.
      QCOMPARE(d->CodeEdit()->text(), QStringLiteral("02"));
      QCOMPARE(d->NameEdit()->text(), QStringLiteral("二中"));
      QVERIFY(d->ReadOnlyBox()->isChecked());
      d->CodeEdit()->setText(QStringLiteral("09"));
      // setText() emits no textEdited as typing would, so the handler is called directly.
      d->OnChangeCode();
      QVERIFY(d->NameEdit()->text().isEmpty());
      d->accept();
      QVERIFY(d->isVisible());
      QCOMPARE(ui.OnlyMessage(), std::string("代码对应的单位不存在！"));
      // OnChangeCode is not called by hand this time, yet Unit() must still carry the new code and
      // name.
      d->CodeEdit()->setText(QStringLiteral("0101"));
      d->ReadOnlyBox()->setChecked(false);
      d->accept();
    });
    QCOMPARE(dlg.exec(), int(QDialog::Accepted));
    QCOMPARE(dlg.Unit().KNO, std::string("90101"));
    QCOMPARE(dlg.Unit().NA, std::string("一中分校"));
    QVERIFY(!dlg.ReadOnlyChoice());
  }

  void emptyCodeOpensEveryUnit() {
    ScriptedServices ui;
    CDeptBudgetOpenDlg dlg(db_, "", false);
    qvtest::WhenShown<CDeptBudgetOpenDlg>([](CDeptBudgetOpenDlg* d) { d->accept(); });
    QCOMPARE(dlg.exec(), int(QDialog::Accepted));
    // Every unit is expressed as an empty KNO, not as a bare 9.
    QVERIFY(dlg.Unit().KNO.empty());
    QVERIFY(ui.shown.empty());
  }

  void pickerFillsTheCode() {
    std::string started;
    qvind::InstallSubAccountPicker([&](CQvDatabase&, int mode, const std::string& start, std::string& picked) {
      started = std::to_string(mode) + ":" + start;
      picked = "901";
      return true;
    });
    CDeptBudgetOpenDlg dlg(db_, "902", false);
    qvtest::WhenShown<CDeptBudgetOpenDlg>([](CDeptBudgetOpenDlg* d) {
      d->PickButton()->click();
      d->accept();
    });
    QCOMPARE(dlg.exec(), int(QDialog::Accepted));
    // The picker refers to the local variable started, so it must not outlive this test.
    qvind::InstallSubAccountPicker(nullptr);
    // The picker receives the full stored code, 902 rather than the 02 shown, and answers with a
    // full code too.
    QCOMPARE(started, std::string("2:902"));
    QCOMPARE(dlg.Unit().KNO, std::string("901"));
    QCOMPARE(dlg.Unit().NA, std::string("一中"));
  }
};

QTEST_MAIN(DeptBudgetOpenDlgTest)
#include "dept_budget_open_dlg_test.moc"
