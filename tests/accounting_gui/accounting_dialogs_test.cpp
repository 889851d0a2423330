// The generate-voucher and month-closing dialogs on a year file of 2026, offscreen.
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <filesystem>

#include "accounting/gui/gen_voucher_dlg.h"
#include "accounting/gui/month_close_dlg.h"
#include "accounting/voucher_class.h"
#include "accounting/voucher_rules.h"
#include "accounting/voucher_store.h"
#include "accounting/zw_data_type.h"
#include "foundation/db/db_files.h"
#include "foundation/db/db_password.h"
#include "foundation/db/qv_database.h"
#include "scripted_services.h"
#include "shell/app_session.h"
#include "shell/qv_app.h"
#include "module_program.h"
#include "temp_dir.h"
#include "ui/qv_application.h"
#include "ui/valid_edit.h"

namespace {

// A module's dialog: one debit and one credit line of its data.
class TestGenDlg : public CGenVoucherDlg {
 public:
  using CGenVoucherDlg::CGenVoucherDlg;
  bool GenerateLines() override {
    for (auto [account, direction] : {std::pair{"1001", 1}, std::pair{"2001", -1}}) {
      CVoucherLine l;
      l.MRY = "收到拨款";
      l.KNO = account;
      l.F = direction;
      l.MY = 250;
      lines.push_back(l);
    }
    return true;
  }
  bool AfterSave() override {
    ++afterSaves;
    return true;
  }
  int afterSaves = 0;
};

}  // namespace

class AccountingDialogsTest : public QObject {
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
      if (!qvacc::AddVoucherClass({"1", "收款"}, db)) return false;
      if (!qvacc::AddVoucherClass({"2", "付款"}, db)) return false;
      for (const char* code : {"1001", "2001"})
        db.Execute("Insert Into SUBT(KNO,NA,CLAS,OP) Values(?,'科目',1,'0')", {code});
      return true;
    };
    QVERIFY(program_->Start(dir_.Path().string(), rows));
    db_ = program_->Db();
  }
  void cleanup() {
    program_.reset();
  }

  void aGeneratedVoucherIsSavedAndAnnounced() {
    ScriptedServices ui;
    TestGenDlg dlg(*db_, "03", "生成拨款凭证");
    dlg.show();
    QCOMPARE(dlg.windowTitle(), QStringLiteral("生成拨款凭证"));
    QCOMPARE(dlg.YearEdit()->text(), QStringLiteral("2026"));
    QCOMPARE(dlg.MonthEdit()->text(), QStringLiteral("03"));
    QCOMPARE(dlg.NumberEdit()->text(), QStringLiteral("1001"));
    // The number takes the characters of the file's class codes as well.
    dlg.NumberEdit()->setText(QStringLiteral("1x01"));
    QCOMPARE(dlg.NumberEdit()->text(), QStringLiteral("1001"));

    dlg.accept();  // no day, no attachments
    QCOMPARE(ui.OnlyMessage(), std::string("日期不合适！"));
    QVERIFY(dlg.isVisible());
    ui.Clear();
    dlg.DayEdit()->setText(QStringLiteral("15"));
    dlg.AttachmentsEdit()->setText(QStringLiteral("2"));
    QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
    QCOMPARE(ui.OnlyMessage(), std::string("凭证生成完毕！"));
    QVERIFY(!dlg.isVisible());
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dlg.afterSaves, 1);
    CVoucherHead head;
    QCOMPARE(qvacc::LoadVoucherHead("03", "1001", head, *db_), 1);
    QCOMPARE(head.T + "|" + std::to_string(head.PN) + "|" + head.OPP, std::string("20260315|2|102"));
  }

  void theLargestNumberButtonProposesTheTypedClassesNext() {
    ScriptedServices ui;
    CVoucherHead h;
    h.T = "20260401";
    h.TT = "04";
    h.CER = "2001";
    QVERIFY(qvacc::SaveVoucher(h, *db_));
    TestGenDlg dlg(*db_, "03", "");
    dlg.show();
    QCOMPARE(dlg.windowTitle(), QStringLiteral("生成会计记账凭证"));
    dlg.NumberEdit()->setText(QStringLiteral("2007"));
    dlg.MonthEdit()->setText(QStringLiteral("4"));
    QTest::mouseClick(dlg.MaxNumberButton(), Qt::LeftButton);
    QCOMPARE(dlg.NumberEdit()->text(), QStringLiteral("2002"));
    QCOMPARE(dlg.MonthEdit()->text(), QStringLiteral("04"));
    QVERIFY(ui.shown.empty());
    dlg.reject();
  }

  void aNumberOfADoubleByteClassIsTypedAndSaved() {
    ScriptedServices ui;
    db_->Execute("Delete From CerCls");
    QVERIFY(qvacc::AddVoucherClass({"记", "记账"}, *db_));
    TestGenDlg dlg(*db_, "03", "");
    dlg.show();
    QCOMPARE(dlg.NumberEdit()->text(), QStringLiteral("记01"));
    dlg.NumberEdit()->setText(QStringLiteral("记07"));
    QCOMPARE(dlg.NumberEdit()->text(), QStringLiteral("记07"));
    dlg.DayEdit()->setText(QStringLiteral("15"));
    dlg.AttachmentsEdit()->setText(QStringLiteral("0"));
    QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
    QCOMPARE(ui.OnlyMessage(), std::string("凭证生成完毕！"));
    CVoucherHead head;
    QCOMPARE(qvacc::LoadVoucherHead("03", "记07", head, *db_), 1);
  }

  void theMonthCloseDialogOffersTheNextMonthAndClosesIt() {
    ScriptedServices ui;
    CMonthCloseDlg dlg(*db_);
    dlg.show();
    QCOMPARE(dlg.MonthText()->text(), QStringLiteral("2026 年 01 月"));
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Quvane软件"));
    ui.QueueAnswer(Answer::Yes);
    QTest::mouseClick(dlg.OkButtonOfDialog(), Qt::LeftButton);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(qvacc::ClosedMonths(*db_), 1);

    db_->Execute("Update SysTab Set MM=12");
    CMonthCloseDlg closed(*db_);
    ui.Clear();
    closed.show();
    QCOMPARE(ui.OnlyMessage(), std::string("本年度12月份已月结！"));
    QVERIFY(!closed.isVisible());
    QCOMPARE(closed.result(), int(QDialog::Rejected));
  }
};

int main(int argc, char** argv) {
  qvui::CQvApplication app(argc, argv);
  AccountingDialogsTest test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}
#include "accounting_dialogs_test.moc"
