// Dialogs 926 and 935 offscreen: the empty category drops the account and disables its
// controls, a unit clears and disables the pending classes, and 935 refuses without a
// category or a class.
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QtTest>

#include "foundation/db/db_files.h"
#include "foundation/db/db_password.h"
#include "foundation/db/qv_database.h"
#include "indicators/dept_budget_hooks.h"
#include "indicators/gui/ledger_open_dlg.h"
#include "scoped_globals.h"
#include "scripted_services.h"
#include "temp_dir.h"
#include "ui/valid_edit.h"
#include "when_shown.h"

// The tests share one database, and each builds its own dialog. exec() blocks until the dialog
// closes, so WhenShown must get its callback beforehand. The callback works the widgets and ends
// with accept(), and Conditions() is read once exec() has returned.
class LedgerOpenDlgTest : public QObject {
  Q_OBJECT

  TempDir dir_;
  // Held by pointer because the password scope has to begin in initTestCase and end in
  // cleanupTestCase, not with the object's own lifetime.
  std::unique_ptr<ScopedDbPasswords> passwords_;
  CQvDatabase db_;

 private slots:
  void initTestCase() {
    passwords_ = std::make_unique<ScopedDbPasswords>(DbPasswordList{"test-current", "test-older", "test-legacy"});
    QVERIFY(CreateDatabase(&db_, dir_.File("2026.bmd")));
    db_.Execute("Create Table PRG(KNO CHAR(16),NA CHAR(40),UN CHAR(10),Path CHAR(255))");
    db_.Execute("Create Table SysCsTab(Cs LONG,CsN LONG,CsNa CHAR(40),CsVal CHAR(254))");
  }
  void cleanupTestCase() {
    // The picker installed by pickersFillAccountAndUnit captures a vector local to that test by
    // reference, so it must not be called after that test has returned.
    qvind::InstallSubAccountPicker(nullptr);
    db_.Close();
    passwords_.reset();
  }

  void emptyCategoryDropsTheAccount() {
    ScriptedServices ui;
    qvind::LedgerConditions start;
    start.group = 3;
    // The first digit of an account is its category. With group 3, "30101" appears as category
    // index 1 and the text "0101".
    start.account = "30101";
    start.flag = true;
    CIndicatorLedgerOpenDlg dlg(1, db_, start);
    qvtest::WhenShown<CIndicatorLedgerOpenDlg>([](CIndicatorLedgerOpenDlg* d) {
      QCOMPARE(d->windowTitle(), QStringLiteral("打开上级指标账"));
      QCOMPARE(d->CategoryCombo()->count(), 4);
      QCOMPARE(d->CategoryCombo()->currentIndex(), 1);
      QCOMPARE(d->AccountEdit()->text(), QStringLiteral("0101"));
      QVERIFY(d->AccountEdit()->isEnabled() && d->AccountButton()->isEnabled());
      QVERIFY(d->AllocationBox()->isEnabled() && d->AllocationBox()->isChecked());
      d->CategoryCombo()->setCurrentIndex(0);
      // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
      // the test emits it to stand for one.
      emit d->CategoryCombo()->activated(0);
      QVERIFY(!d->AccountEdit()->isEnabled() && !d->AccountButton()->isEnabled());
      QVERIFY(d->AccountEdit()->text().isEmpty());
      d->accept();
    });
    QCOMPARE(dlg.exec(), int(QDialog::Accepted));
    // The empty entry comes back as group -1, and the account "30101" passed in comes back empty.
    QCOMPARE(dlg.Conditions().group, -1);
    QCOMPARE(dlg.Conditions().account, std::string());
    QVERIFY(dlg.Conditions().flag);
    QVERIFY(ui.shown.empty());
  }

  void generalLedgerKeepsAllocationsOff() {
    qvind::LedgerConditions start;
    start.group = 4;
    start.flag = true;
    // The first argument is 0 here and 1 in the test above. With 0 the allocation box is disabled,
    // and the flag passed in as true comes back false.
    CIndicatorLedgerOpenDlg dlg(0, db_, start);
    qvtest::WhenShown<CIndicatorLedgerOpenDlg>([](CIndicatorLedgerOpenDlg* d) {
      QVERIFY(!d->AllocationBox()->isEnabled());
      QCOMPARE(d->CategoryCombo()->currentIndex(), 2);
      d->AccountEdit()->setText(QStringLiteral("01"));
      d->accept();
    });
    QCOMPARE(dlg.exec(), int(QDialog::Accepted));
    // The typed "01" gets the digit of the selected category in front: group 4 gives "401".
    QCOMPARE(dlg.Conditions().account, std::string("401"));
    QVERIFY(!dlg.Conditions().flag);
  }

  void unitClearsThePendingClassesAndRefusals() {
    ScriptedServices ui;
    qvind::LedgerConditions start;
    start.group = 0;
    start.superior = true;
    start.ownLevel = true;
    CThreeColumnLedgerOpenDlg dlg(db_, start);
    qvtest::WhenShown<CThreeColumnLedgerOpenDlg>([&](CThreeColumnLedgerOpenDlg* d) {
      // This dialog offers three categories where the other offers four, so index 1 means group 4
      // here and group 3 there.
      QCOMPARE(d->CategoryCombo()->count(), 3);
      QVERIFY(d->ClassBox(1)->isChecked() && d->ClassBox(2)->isEnabled());
      d->UnitEdit()->setText(QStringLiteral("01"));
      QVERIFY(!d->ClassBox(1)->isChecked() && !d->ClassBox(1)->isEnabled());
      QVERIFY(!d->ClassBox(2)->isChecked() && !d->ClassBox(2)->isEnabled());
      QVERIFY(d->ClassBox(0)->isEnabled());
      d->UnitEdit()->clear();
      // Clearing the unit enables the classes again but does not bring back their ticks.
      QVERIFY(d->ClassBox(1)->isEnabled() && !d->ClassBox(1)->isChecked());

      // Index -1 leaves the combo without a selection. A refused accept() keeps the dialog open,
      // so the same callback can go on to the next refusal.
      d->CategoryCombo()->setCurrentIndex(-1);
      d->accept();
      QVERIFY(d->isVisible());
      QCOMPARE(ui.OnlyMessage(), std::string("未选择类别！"));
      ui.Clear();
      d->CategoryCombo()->setCurrentIndex(1);
      // Boxes 1 and 2 lost their ticks when the unit was typed, so unticking box 0 leaves no class
      // chosen.
      d->ClassBox(0)->setChecked(false);
      d->accept();
      QVERIFY(d->isVisible());
      QCOMPARE(ui.OnlyMessage(), std::string("未选择指标类别！"));
      ui.Clear();
      d->ClassBox(0)->setChecked(true);
      d->UnitEdit()->setText(QStringLiteral("0101"));
      d->accept();
    });
    QCOMPARE(dlg.exec(), int(QDialog::Accepted));
    QCOMPARE(dlg.Conditions().group, 4);
    // Units carry a leading 9, so the typed "0101" becomes "90101".
    QCOMPARE(dlg.Conditions().unit, std::string("90101"));
    QVERIFY(dlg.Conditions().allocated && !dlg.Conditions().superior && !dlg.Conditions().ownLevel);
  }

  void pickersFillAccountAndUnit() {
    std::vector<std::string> started;
    // Stands in for the account picker. It records the mode and start code of each call, and tells
    // a unit from an account by the leading 9.
    qvind::InstallSubAccountPicker([&](CQvDatabase&, int mode, const std::string& start, std::string& picked) {
      started.push_back(std::to_string(mode) + ":" + start);
      picked = start[0] == '9' ? "902" : "30102";
      return true;
    });
    qvind::LedgerConditions start;
    start.group = 3;
    CThreeColumnLedgerOpenDlg dlg(db_, start);
    qvtest::WhenShown<CThreeColumnLedgerOpenDlg>([](CThreeColumnLedgerOpenDlg* d) {
      d->AccountEdit()->setText(QStringLiteral("01"));
      d->AccountButton()->click();
      d->UnitButton()->click();
      // A unit filled in by the picker must disable the pending classes just as a typed one does.
      QVERIFY(!d->ClassBox(1)->isEnabled());
      d->accept();
    });
    QCOMPARE(dlg.exec(), int(QDialog::Accepted));
    // The account picker starts from category 3 plus the typed "01", and the unit picker from a
    // bare "9" because the unit was empty.
    QCOMPARE(started, (std::vector<std::string>{"2:301", "2:9"}));
    QCOMPARE(dlg.Conditions().account, std::string("30102"));
    QCOMPARE(dlg.Conditions().unit, std::string("902"));
  }
};

QTEST_MAIN(LedgerOpenDlgTest)
#include "ledger_open_dlg_test.moc"
