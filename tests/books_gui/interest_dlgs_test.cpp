// Dialogs 866 and 867 of the interest table on a year file of 2026, offscreen: refused
// input with its message and focus, the rate shown in another unit, what OK hands back.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <cstdlib>
#include <filesystem>

#include "accounting/zw_data_type.h"
#include "books/gui/interest_dlgs.h"
#include "foundation/db/db_files.h"
#include "foundation/db/db_password.h"
#include "foundation/db/qv_database.h"
#include "scripted_services.h"
#include "shell/app_session.h"
#include "shell/qv_app.h"
#include "module_program.h"
#include "temp_dir.h"

namespace {

QLineEdit* EditOf(QWidget* w) { return qobject_cast<QLineEdit*>(w); }

void Shot(QWidget* w, const char* name) {
  if (const char* dir = std::getenv("QV_SHOT_DIR")) w->grab().save(QString(dir) + "/" + name + ".png");
}

}  // namespace

class InterestDialogsTest : public QObject {
  Q_OBJECT

 private:
  TempDir dir_;
  std::unique_ptr<qvtest::ModuleProgram> program_;
  CQvDatabase* db_ = nullptr;

 private slots:
  void init() {
    program_ = std::make_unique<qvtest::ModuleProgram>(
        [](CQvApp& app) { app.CreateModule(std::make_unique<CZwDataType>()); });
    qvtest::YearFileRows rows;
    rows.fill = [](CQvDatabase& db) {
      for (const char* code : {"1001", "1002", "1002-01"})
        db.Execute("Insert Into SUBT(KNO,NA,CLAS,OP,FZ) Values(?,'科目',1,'0','0')", {code});
      return true;
    };
    QVERIFY(program_->Start(dir_.Path().string(), rows));
    db_ = program_->Db();
  }
  void cleanup() {
    program_.reset();
  }

  void conditionsRefuseBadInputAndConvertTheRate() {
    ScriptedServices ui;
    qvbooks::InterestConditions c;
    c.startDate = "20260101";
    c.endDate = "20261231";
    CInterestConditionDlg dlg(*db_, true, c);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QVERIFY(!dlg.Control(1054)->isVisible());
    QVERIFY(dlg.Control(1052)->isVisible());
    // The masks keep letters out of the date fields.
    EditOf(dlg.Control(1105))->clear();
    QTest::keyClicks(dlg.Control(1105), "0a");
    QCOMPARE(EditOf(dlg.Control(1105))->text(), QString("0"));
    dlg.accept();
    QVERIFY(dlg.isVisible());
    QCOMPARE(ui.OnlyMessage(), std::string("起息日的年度不合理，请重输!"));
    QCOMPARE(ui.shown.back().caption, std::string("Quvane软件"));
    QCOMPARE(QApplication::focusWidget(), dlg.Control(1105));
    EditOf(dlg.Control(1105))->setText("2026");
    EditOf(dlg.Control(1202))->setText("30");
    EditOf(dlg.Control(1201))->setText("02");
    ui.Clear();
    dlg.accept();
    QCOMPARE(ui.OnlyMessage(), std::string("起息日的日不合理，请重输!"));
    EditOf(dlg.Control(1201))->setText("01");
    EditOf(dlg.Control(1211))->setText("9");
    ui.Clear();
    dlg.accept();
    QCOMPARE(ui.OnlyMessage(), std::string("指定账户不存在，请重输!"));
    EditOf(dlg.Control(1211))->setText("1002");

    // Daily to yearly shows 360 times the rate, and back.
    auto* units = qobject_cast<QComboBox*>(dlg.Control(1000));
    units->setCurrentIndex(2);
    emit units->activated(2);
    QCOMPARE(EditOf(dlg.Control(1206))->text(), QString("108"));
    qobject_cast<QRadioButton*>(dlg.Control(1210))->setChecked(true);
    qobject_cast<QRadioButton*>(dlg.Control(1208))->setChecked(true);
    Shot(&dlg, "interest_condition_dlg");
    ui.Clear();
    dlg.accept();
    QVERIFY2(ui.shown.empty(), ui.LastMessage().c_str());
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(c.account, std::string("1002"));
    QCOMPARE(c.startDate, std::string("20260130"));
    QVERIFY(std::abs(c.dailyRate - 0.3) < 1e-12);
    QCOMPARE(c.rateUnit, 2);
    QVERIFY(!c.debit);
    QVERIFY(!c.equalMonth);
  }

  void postingNeedsEveryFieldAndAnOpenMonth() {
    ScriptedServices ui;
    db_->Execute("Update SysTab Set MM=2");
    CInterestPostingDlg dlg(*db_, "20260228");
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(EditOf(dlg.Control(1230))->text(), QString("2"));
    QCOMPARE(EditOf(dlg.Control(1232))->text(), QString("利息"));
    EditOf(dlg.Control(1232))->clear();
    QVERIFY(!dlg.Control(1229)->isEnabled());
    EditOf(dlg.Control(1232))->setText("季度利息");
    QTest::keyClicks(dlg.Control(1232), "'|");
    QCOMPARE(EditOf(dlg.Control(1232))->text(), QString("季度利息"));
    QVERIFY(dlg.Control(1229)->isEnabled());
    Shot(&dlg, "interest_posting_dlg");
    dlg.accept();
    QCOMPARE(ui.OnlyMessage(), std::string("记账日期所在月份已月结，请重输!"));
    QVERIFY(dlg.isVisible());
    EditOf(dlg.Control(1230))->setText("3");
    EditOf(dlg.Control(1231))->setText("31");
    ui.Clear();
    dlg.accept();
    QVERIFY2(ui.shown.empty(), ui.LastMessage().c_str());
    std::string date, summary;
    dlg.GetValues(date, summary);
    QCOMPARE(date, std::string("20260331"));
    QCOMPARE(summary, std::string("季度利息"));
  }
};

QTEST_MAIN(InterestDialogsTest)
#include "interest_dlgs_test.moc"
