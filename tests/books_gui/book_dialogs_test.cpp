// Dialogs 870 and 871 on a year file of 2026, offscreen: the messages a person sees, the
// focus on the refused field, the layout and enabling rules, and what OK hands back.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <filesystem>

#include "accounting/zw_data_type.h"
#include "books/gui/account_range_dlg.h"
#include "books/gui/ledger_search_dlg.h"
#include "foundation/db/db_files.h"
#include "foundation/db/db_password.h"
#include "foundation/db/qv_database.h"
#include "scripted_services.h"
#include "shell/app_session.h"
#include "shell/qv_app.h"
#include "module_program.h"
#include "temp_dir.h"
#include "ui/qv_application.h"

namespace {

QLineEdit* EditOf(QWidget* w) { return qobject_cast<QLineEdit*>(w); }

}  // namespace

class BookDialogsTest : public QObject {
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
      for (const char* code : {"1001", "1002", "1002-01", "2001"})
        db.Execute("Insert Into SUBT(KNO,NA,CLAS,OP,FZ) Values(?,'科目',1,'0','0')", {code});
      db.Execute("Insert Into P0(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                 "Values('20260210','0001',1,'','房租',?,1,120,0,'4','02','101','0','0')",
                 {"1002-01"});
      return true;
    };
    QVERIFY(program_->Start(dir_.Path().string(), rows));
    db_ = program_->Db();
  }
  void cleanup() {
    program_.reset();
  }

  void accountRangeRefusesBadDatesAndKeepsTheFocusOnThem() {
    ScriptedServices ui;
    qvbooks::AccountRangeRequest request;
    request.year = "2026";
    request.startDate = "19890101";
    request.endDate = "20260331";
    request.closingOnly = false;
    CAccountRangeDlg dlg(*db_, request);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // The account ledger hides the own-account and counter-account checks.
    QVERIFY(!dlg.Control(1054)->isVisible());
    QVERIFY(dlg.Control(1052)->isVisible());
    dlg.accept();
    QCOMPARE(ui.OnlyMessage(), std::string("起始年度不合理，请重输！"));
    QVERIFY(dlg.isVisible());
    QCOMPARE(QApplication::focusWidget(), dlg.Control(1072));
    ui.Clear();
    EditOf(dlg.Control(1072))->setText("2026");
    EditOf(dlg.Control(1074))->setText("3a");
    dlg.accept();
    QCOMPARE(ui.OnlyMessage(), std::string("起始日不合理，请重输！"));
    ui.Clear();
    EditOf(dlg.Control(1074))->setText("5");
    EditOf(dlg.Control(1080))->setText("1001");
    dlg.accept();
    QCOMPARE(ui.OnlyMessage(), std::string("科目“1001”不存在或没有子科目，请重输！"));
    QCOMPARE(QApplication::focusWidget(), dlg.Control(1080));
    ui.Clear();
    EditOf(dlg.Control(1080))->setText("1002");
    dlg.accept();
    QVERIFY(ui.shown.empty());
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(request.startDate, std::string("20260105"));
    QCOMPARE(request.account, std::string("1002"));
    QVERIFY(!request.closingOnly);
  }

  void closingOnlyDisablesTheStartDateAndDropIdle() {
    ScriptedServices ui;
    qvbooks::AccountRangeRequest request;
    request.year = "2026";
    request.startDate = "20260101";
    request.endDate = "20260228";
    request.closingOnly = false;
    request.dropIdle = 1;
    CAccountRangeDlg dlg(*db_, request);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QVERIFY(dlg.Control(1061)->isEnabled());
    qobject_cast<QRadioButton*>(dlg.Control(1002))->setChecked(true);
    QVERIFY(!dlg.Control(1072)->isEnabled());
    QVERIFY(!dlg.Control(1061)->isEnabled());
    QVERIFY(!qobject_cast<QCheckBox*>(dlg.Control(1061))->isChecked());
    dlg.accept();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(request.startDate, std::string("20260228"));  // the start equals the end
    QCOMPARE(request.dropIdle, 0);
    QVERIFY(request.closingOnly);
  }

  void ledgerSearchOpensOnlyWithAConditionAndChecksIt() {
    ScriptedServices ui;
    qvbooks::LedgerSearchInput input;
    CLedgerSearchDlg dlg(*db_, "2026", 1, input);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QVERIFY(!dlg.Control(1188)->isEnabled());  // nothing to search for
    QVERIFY(!dlg.Control(1191)->isEnabled());
    EditOf(dlg.Control(1018))->setText(QStringLiteral("房租"));
    QTest::keyClicks(dlg.Control(1018), "'| \"");  // quotes, bar and blank are refused
    QCOMPARE(EditOf(dlg.Control(1018))->text(), QStringLiteral("房租"));
    QVERIFY(dlg.Control(1188)->isEnabled());
    QTest::keyClicks(dlg.Control(1019), "1002");
    QVERIFY(qobject_cast<QRadioButton*>(dlg.Control(1191))->isChecked());  // an account: by account
    EditOf(dlg.Control(1112))->setText("1a");
    dlg.accept();
    QCOMPARE(ui.OnlyMessage(), std::string("起始月份不合理，请重输!"));
    QCOMPARE(QApplication::focusWidget(), dlg.Control(1112));
    ui.Clear();
    EditOf(dlg.Control(1112))->setText("3");
    EditOf(dlg.Control(1113))->setText("12");
    dlg.accept();
    QCOMPARE(ui.OnlyMessage(), std::string("没有满足条件的记录"));
    ui.Clear();
    EditOf(dlg.Control(1112))->setText("1");
    dlg.accept();
    QVERIFY(ui.shown.empty());
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(input.summary, std::string("房租"));
    QCOMPARE(input.account, std::string("1002"));
    QVERIFY(input.byAccount);
  }
};

int main(int argc, char** argv) {
  qvui::CQvApplication app(argc, argv);
  BookDialogsTest test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}
#include "book_dialogs_test.moc"
