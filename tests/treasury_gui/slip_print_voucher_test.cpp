// Slips offscreen under the variant "xyz": a slip of 600.00 to account 0002 printed
// on the telegraphic-transfer form into a PDF file (its text read back, the page kept as
// a picture in QV_SHOT_DIR when set), and "生成会计记账凭证" booking two reviewed slips.

#include <QPlainTextEdit>
#include <QtTest>
#include <cstdlib>
#include <filesystem>

#include "command_output.h"
#include "foundation/db/db_files.h"
#include "foundation/db/db_password.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "indicators/zb_data_type.h"
#include "row_text.h"
#include "scripted_qt_services.h"
#include "shell/app_session.h"
#include "shell/qv_app.h"
#include "module_program.h"
#include "temp_dir.h"
#include "treasury/gui/slip_voucher_dlg.h"
#include "treasury/slip_print.h"
#include "treasury/slip_record.h"
#include "treasury/zys_data_type.h"
#include "ui/valid_edit.h"

namespace {

void Shot(QWidget* w, const char* name) {
  if (const char* dir = std::getenv("QV_SHOT_DIR")) w->grab().save(QString(dir) + "/" + name + ".png");
}

void AddSlip(CQvDatabase& db, const std::string& dh, int rn, const std::string& summary, double amount) {
  db.Execute("Insert Into YsMoney(Fs,DH,T,TT,RN,Mry,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,My,MNO0,MNO1,OPNO0,OPNO1,KTT,Cer,PR) "
             "Values('1',?,'20260315','03',?,?,'501','3201','801','','','9101',?,'0001','0002','101','','','',0)",
             {dh, rn, summary, amount});
}

}  // namespace

class SlipPrintVoucherTest : public QObject {
  Q_OBJECT

 private:
  TempDir dir_;
  std::unique_ptr<qvtest::ModuleProgram> program_;
  CQvDatabase* db_ = nullptr;

 private slots:
  void init() {
    program_ = std::make_unique<qvtest::ModuleProgram>([](CQvApp& app) {
      app.CreateModule(std::make_unique<CZbDataType>());
      app.CreateModule(std::make_unique<CZysDataType>());
    });
    qvtest::YearFileRows rows;
    rows.extension = "xyz";
    rows.operatorNo = "101";
    rows.fill = [](CQvDatabase& db) {
      for (const char* item : {"'9101','本级单位'", "'801','业务一处'", "'3201','教育支出'"})
        db.Execute(std::string("Insert Into PRG(KNO,NA,UN,Path) Values(") + item + ",'','')");
      db.Execute("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
                 "Values('501','一般预算支出','1','a','0','','0',1,0,'3','8','','','9')");
      db.Execute("Insert Into Subt(KNO,NA,CLAS,OP,FZ) Values('101','国库存款','1','0','0')");
      db.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9136,2,'一般预算支出','501')");
      db.Execute("Insert Into YsBank(KNO,DNO,Na,BkNo,BkHa,BkNa,BkAdr,T0,T1,jb,Fs,KKO) "
                 "Values('0001','','财政资金','100200','财政局','国库','','20260101','','2','0','101')");
      db.Execute("Insert Into YsBank(KNO,DNO,Na,BkNo,BkHa,BkNa,BkAdr,T0,T1,jb,Fs,KKO) "
                 "Values('0002','9101','基本经费','300400','本级单位','工商银行','北京','20260101','','1','2','')");
      return true;
    };
    QVERIFY(program_->Start(dir_.Path().string(), rows));
    db_ = program_->Db();
  }

  void cleanup() {
    program_.reset();
  }

  void slipPrintsOnTheTransferFormIntoAPdf() {
    ScriptedQtServices ui;
    AddSlip(*db_, "00001", 0, "购买教学设备", 600);
    const std::string pdf = dir_.File("slip.pdf");
    QCOMPARE(qvtreasury::PrintDirectSlip("00001", *db_, {qvprint::PrintTarget::Pdf, pdf}),
             qvtreasury::SlipPrintOutcome::Printed);
    QCOMPARE(SqlLong(db_, "Select Max(PR) From YsMoney"), 1L);
    const std::string text = qvtest::CommandOutput("pdftotext -layout '" + pdf + "' -");
    for (const char* expected : {"陆佰元整", "600.00", "购买教学设备", "00001", "财政局", "工商银行", "北京"})
      QVERIFY2(text.find(expected) != std::string::npos, expected);
    if (const char* shots = std::getenv("QV_SHOT_DIR"))
      qvtest::CommandOutput("pdftoppm -r 80 -f 1 -l 1 -png '" + pdf + "' '" + std::string(shots) + "/slip-print'");
  }

  void voucherDialogBooksTheReviewedSlips() {
    ScriptedQtServices ui;
    AddSlip(*db_, "00001", 0, "甲", 10);
    AddSlip(*db_, "00001", 1, "乙", 20);
    AddSlip(*db_, "00002", 0, "丙", 30);
    AddSlip(*db_, "00003", 0, "未复核", 40);
    db_->Execute("Update YsMoney Set OPNO1='101' Where DH<>'00003'");
    CSlipVoucherDlg dlg(*db_, "03", 1);
    dlg.Numbers() = {"00001", "00002", "00003"};
    dlg.show();
    QVERIFY(dlg.DescriptionText()->toPlainText().contains(QStringLiteral("贷方科目是付款银行账户对应的会计科目")));
    dlg.MonthEdit()->setText(QStringLiteral("03"));
    dlg.DayEdit()->setText(QStringLiteral("20"));
    dlg.AttachmentsEdit()->setText(QStringLiteral("2"));
    dlg.NumberEdit()->setText(QStringLiteral("0001"));
    Shot(&dlg, "slip-voucher-dialog");
    ui.texts.clear();
    dlg.accept();
    QCOMPARE(ui.texts.back(), std::string("凭证生成完毕！"));
    QCOMPARE(dlg.Numbers(), (std::vector<std::string>{"00001", "00002"}));
    QCOMPARE(qvtest::QueryRows(*db_, "Select KNO,F,MY From P0 Where TT='03' Order By RN"),
             std::string("501|1|60;101|-1|60"));
    QCOMPARE(qvtest::QueryRows(*db_, "Select KNO,KNO0,KNO4,F,MY From PM Order By RN"),
             std::string("501|3201|9101|1|10;501|3201|9101|1|20;501|3201|9101|1|30"));
    QCOMPARE(qvtest::QueryRows(*db_, "Select DH,KTT,Cer From YsMoney Group By DH,KTT,Cer"),
             std::string("00001|03|0001;00002|03|0001;00003||"));
  }
};

QTEST_MAIN(SlipPrintVoucherTest)
#include "slip_print_voucher_test.moc"
