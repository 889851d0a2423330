// The extra-budgetary form in the running program (variant "ywd"): income vouchers
// marked 统筹 in March, 计提统筹 chosen from its template generates the month's pooling
// voucher through dialog 796 and opens it in the voucher window; a voucher ticked 统筹
// shows the yellow box (QV_SHOT_DIR keeps both windows).

#include <QCheckBox>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QtTest>
#include <cstdlib>

#include "accounting/voucher_class.h"
#include "budget/gui/budget_app_gui.h"
#include "docframe/gui/form_frame_host.h"
#include "docframe/gui/grid_widget.h"
#include "first_start_script.h"
#include "foundation/db/qv_database.h"
#include "scripted_qt_services.h"
#include "shell/gui/mdi_client.h"
#include "shell/gui/qv_app_runner.h"
#include "shell/gui/qv_main_frm.h"
#include "temp_dir.h"
#include "treasury/gui/pooling_voucher_dlg.h"
#include "treasury/gui/yw_child.h"
#include "treasury/yw_tc_doc.h"
#include "treasury/yw_view.h"
#include "treasury/zys_data_type.h"
#include "ui/valid_edit.h"
#include "when_shown.h"

namespace {

void Shot(QWidget* w, const char* name) {
  if (const char* dir = std::getenv("QV_SHOT_DIR")) w->grab().save(QString(dir) + "/" + name + ".png");
}

}  // namespace

class ExtraBudgetInProgramTest : public QObject {
  Q_OBJECT

 private:
  TempDir dir_;
  std::unique_ptr<ScratchHome> home_;

 private slots:
  void initTestCase() { home_ = std::make_unique<ScratchHome>(dir_); }
  void cleanupTestCase() { home_.reset(); }

  void theMonthIsPooledAndAVoucherMarked() {
    ScriptedQtServices ui;
    const std::string folder = dir_.File("home") + "/Quvane数据/预算外";
    auto guard = StartDialogGuard();
    ui.answers.push_back(true);  // make 2026 in the folder
    ScriptNewYearFileAndSignIn(folder, "2026");
    CFormFrameHost frames;
    docframe::InstallFrameHost(&frames);
    CBudgetAppGui app("ywd");
    CQvAppRunner runner(app, app, home_->Program());
    QVERIFY(runner.InitInstance({}));
    CQvMainFrm* frame = runner.MainFrame();
    frame->resize(1100, 760);
    CQvDatabase& db = *app.GetYearDatabase();
    QVERIFY(qvacc::AddVoucherClass({"1", "转账"}, db));
    for (auto [code, name] : {std::pair{"401", "单位预算外收入"}, {"402", "统筹收入"}})
      db.Execute("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
                 "Values(?,?,'1','a','0','','0',-1,0,'0','','','','9')",
                 {std::string(code), std::string(name)});
    db.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9136,0,'','401')");
    db.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9136,1,'','402')");
    db.Execute("Insert Into PRG(KNO,NA,UN,Path) Values('91001','本级甲','','10')");
    db.Execute("Insert Into PM(T,TT,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,OPNO,JC,F,NU,MY,Mk,LY,bz) "
               "Values('20260310','03','0001',1,'收入','401','001','','','','91001','101','0',-1,0,1234.56,'4','d','0')");

    auto* module = dynamic_cast<CFormDataType*>(app.FindDataType(CZysDataType::kModuleId));
    QVERIFY(module != nullptr);
    CQvDocTemplate* pooling = module->FindTemplateByKind(CYwTcDoc::kKind);
    QVERIFY(pooling != nullptr);
    QCOMPARE(pooling->Entries().front().name, std::string("计提统筹"));
    bool asked = false;
    qvtest::WhenShown<CPoolingVoucherDlg>([&](CPoolingVoucherDlg* dlg) {
      asked = dlg->DescriptionText()->toPlainText().startsWith(QStringLiteral("　　此处生成计提某月统筹收入的记账凭证"));
      dlg->MonthEdit()->setText(QStringLiteral("03"));
      dlg->DayEdit()->setText(QStringLiteral("31"));
      dlg->AttachmentsEdit()->setText(QStringLiteral("1"));
      dlg->NumberEdit()->setText(QStringLiteral("1001"));
      dlg->accept();
    });
    QVERIFY(pooling->OpenFormDocument(pooling->Entries().front(), true, true, false) != nullptr);
    QVERIFY(asked);
    auto windows = frame->MdiClient()->subWindowList();
    QCOMPARE(windows.size(), qsizetype(1));
    auto* poolingWindow = qobject_cast<CCkpzChild*>(windows.front());
    QVERIFY(poolingWindow != nullptr);
    poolingWindow->showMaximized();
    auto* generated = dynamic_cast<CYwTcDoc*>(poolingWindow->Document());
    QVERIFY(generated != nullptr);
    QCOMPARE(generated->Key(), std::string("03_1001"));
    QCOMPARE(generated->CellText(0, generated->GetDisplayColumn(CQvzwpzDoc::kColDebit)), std::string("123.46"));
    QCOMPARE(generated->CellText(1, generated->GetDisplayColumn(CQvzwpzDoc::kColCredit)), std::string("123.46"));
    QApplication::processEvents();
    Shot(frame, "yw-pooling-voucher");
    QVERIFY(poolingWindow->OnCommand(57602));  // close
    QApplication::processEvents();

    // A new voucher ticked 统筹: the yellow box in the voucher window.
    CQvDocTemplate* vouchers = module->FindTemplateByKind(CQvzwpzDoc::kKind);
    QVERIFY(vouchers != nullptr);
    CQvDoc* voucher = vouchers->OpenFormDocument(vouchers->Entries().front(), false, true, false);
    QVERIFY(voucher != nullptr);
    windows = frame->MdiClient()->subWindowList();
    CYwChild* voucherWindow = nullptr;
    for (QMdiSubWindow* w : windows)
      if (auto* child = qobject_cast<CYwChild*>(w); child != nullptr && child->Document() == voucher) voucherWindow = child;
    QVERIFY(voucherWindow != nullptr);
    voucherWindow->showMaximized();
    QApplication::processEvents();
    QVERIFY(voucherWindow->PoolingBox() != nullptr);
    QTest::mouseClick(voucherWindow->PoolingBox(), Qt::LeftButton);
    QCOMPARE(dynamic_cast<CQvzwpzDoc*>(voucher)->Head().LY, std::string("d"));
    voucherWindow->Grid()->viewport()->repaint();
    QApplication::processEvents();
    Shot(frame, "yw-voucher-marked");
    dynamic_cast<CYwView*>(voucher->GetFirstView())->OnTogglePooling();
    voucher->GetFirstView()->SetModified(false);
    QVERIFY(voucherWindow->OnCommand(57602));
    QApplication::processEvents();
    runner.ExitInstance();
  }
};

QTEST_MAIN(ExtraBudgetInProgramTest)
#include "extra_budget_in_program_test.moc"
