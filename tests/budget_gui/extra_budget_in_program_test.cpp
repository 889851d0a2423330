// The extra-budgetary form in the running program (variant "ywd"): a year file holding
// the 4.2 tables is converted when it is signed in to, and the sign-in completes; an
// income voucher marked 统筹 in March, 计提统筹 chosen from its template generates the
// month's pooling voucher through dialog 796 and opens it in the voucher window; a
// voucher ticked 统筹 shows the yellow box (QV_SHOT_DIR keeps both windows).

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QtTest>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "accounting/voucher_class.h"
#include "budget/gui/budget_app_gui.h"
#include "docframe/gui/grid_widget.h"
#include "first_start_script.h"
#include "foundation/db/db_files.h"
#include "foundation/db/qv_database.h"
#include "journey_steps.h"
#include "program_fixture.h"
#include "row_text.h"
#include "scratch_home_test_case.h"
#include "scripted_qt_services.h"
#include "shell/gui/mdi_client.h"
#include "shell/gui/open_year_file_dlg.h"
#include "shell/gui/qv_main_frm.h"
#include "temp_dir.h"
#include "treasury/gui/pooling_voucher_dlg.h"
#include "treasury/gui/yw_child.h"
#include "treasury/yw_tc_doc.h"
#include "treasury/yw_view.h"
#include "treasury/zys_data_type.h"
#include "ui/valid_edit.h"
#include "wait_for.h"
#include "when_shown.h"
#include "menu_input.h"

namespace {

// Does nothing unless QV_SHOT_DIR is set. It grabs the widget as it stands and doesn't settle
// events first, so a caller that has just changed the window must do that before the call. The
// name comes without its extension; ".png" is added here.
void Shot(QWidget* w, const char* name) {
  if (const char* dir = std::getenv("QV_SHOT_DIR")) w->grab().save(QString(dir) + "/" + name + ".png");
}

}  // namespace

// Each test builds its own year file under the scratch home and runs its own program on it. The
// first plants the old tables in a file the program has just made; the second prepares the file
// before any program runs, so that its bytes can be compared afterwards.
class ExtraBudgetInProgramTest : public progtest::ScratchHomeTestCase {
  Q_OBJECT

 private slots:
  // The steps build on one another: the unit 91001 and its rate come out of the conversion, the
  // March posting refers to that unit, and the pooling voucher is worked out from both. A failure
  // early on therefore ends the test before the later parts mean anything.
  void theMonthIsPooledAndAVoucherMarked() {
    progtest::ProgramFixture program(*home_, "ywd");
    QVERIFY(program.StartFirstTime(dir_.File("home") + "/Quvane数据/预算外", 1100, 760));
    ScriptedQtServices& ui = program.Ui();
    CBudgetAppGui& app = program.App();
    CQvMainFrm* frame = program.Frame();
    {
      // The file as the 4.2 program left it: items, units, old bank and slip tables, postings.
      CQvDatabase& old = *app.GetYearDatabase();
      // These two accounts have to exist for the old links planted below: YsXm ties its item 402
      // to account 401 and its item 403 to account 402.
      for (auto [code, name] : {std::pair{"401", "单位预算外收入"}, {"402", "统筹收入"}})
        old.Execute("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
                    "Values(?,?,'1','0','0','','0',0,0,'','','','','')",
                    {std::string(code), std::string(name)});
      // The statements run in order. YsBank and YsMoney are already in the new file with another
      // layout, so they are dropped before being created again with the old columns; the rows come
      // last, when their tables exist.
      for (const char* sql :
           {"Drop Table YsBank", "Drop Table YsMoney", "Create Table YsXm(KNO CHAR(10),KKO CHAR(30),BK CHAR(1),BD CHAR(1))",
            "Create Table YsSubt(KNO CHAR(20),Na CHAR(100),XM CHAR(10))", "Create Table YsDep(KNO CHAR(20),Na CHAR(100))",
            "Create Table YsDw(KNO CHAR(20),Na CHAR(100),tcbl CHAR(20))",
            "Create Table YsBank(KNO CHAR(10),DNO CHAR(20),Na CHAR(100),BkNo CHAR(40),BkHa CHAR(100),BkNa CHAR(100),"
            "BkAdr CHAR(100),Fs CHAR(1),KKO CHAR(30))",
            "Create Table YsMoney(Fs CHAR(1),DH CHAR(5),T CHAR(8),TT CHAR(2),Mry CHAR(100),Xm CHAR(10),XmK CHAR(10),"
            "KNO CHAR(20),Dep CHAR(20),DNO CHAR(20),My Double,MNO0 CHAR(4),MNO1 CHAR(4),OPNO CHAR(3),KTT CHAR(2),"
            "Cer CHAR(4),PR CHAR(10))",
            "Create Table YsSheet(T CHAR(8),Cer CHAR(4),RN Long,Mry CHAR(100),Xm CHAR(10),KNO CHAR(20),Dep CHAR(20),"
            "DNO CHAR(20),F Long,My Double,Mk CHAR(1),TT CHAR(2),JC CHAR(1))",
            "Insert Into YsXm Values('402','401','1','1')", "Insert Into YsXm Values('403','402','1','1')",
            "Insert Into YsSubt Values('01','事业收入','402')", "Insert Into YsDw Values('0001','本级甲','10')",
            "Insert Into YsBank Values('0003','0001','甲基本户','600','甲','工行','','2','')",
            "Insert Into YsSheet Values('20260210','0001',1,'收入','402','01','','0001',-1,50,'4','02','0')"})
        old.Execute(sql);
    }
    // Signed in again: the file is converted, then the sign-in completes.
    ui.texts.clear();
    // The answer is set up before LoginAndOpen, because the dialog appears during that call and
    // has to be accepted for the call to go on.
    qvtest::WhenShown<COpenYearFileDlg>([](COpenYearFileDlg* dlg) { dlg->accept(); });
    QVERIFY(app.LoginAndOpen(std::string()));
    QVERIFY(std::find(ui.texts.begin(), ui.texts.end(), std::string("数据数据升级4.2 ---> 4.6！")) != ui.texts.end());
    // The database is fetched anew after the sign-in; the reference used to plant the tables ended
    // with its block and is not carried over.
    CQvDatabase& db = *app.GetYearDatabase();
    QVERIFY(!TableExists(&db, "YsXm"));
    // The old unit 0001 has become item 91001, and its tcbl of 10 now stands in Path, where
    // pooling finds the rate.
    QCOMPARE(qvtest::QueryRows(db, "Select KNO,Path From PRG Where KNO='91001'"), std::string("91001|10"));
    // The February posting traced: its item 402 leads through YsXm to account 401, its sub-account
    // 01 becomes 001 in KNO0, and its unit 0001 becomes 91001 in KNO4.
    QCOMPARE(qvtest::QueryRows(db, "Select KNO,KNO0,KNO4 From PM Where TT='02'"), std::string("401|001|91001"));
    QCOMPARE(qvtest::QueryRows(db, "Select DNO From YsBank"), std::string("91001"));

    // March: a marked, reviewed income voucher of 1234.56 for the unit pooled at 10 %.
    QVERIFY(qvacc::AddVoucherClass({"1", "转账"}, db));
    // Written straight into PM instead of being typed. Mk '4' is the reviewed state, LY 'd' the 统筹
    // mark, F -1 the credit side and KNO4 the unit whose rate applies. TT '03' must agree with the
    // month typed into the dialog below.
    db.Execute("Insert Into PM(T,TT,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,OPNO,JC,F,NU,MY,Mk,LY,bz) "
               "Values('20260310','03','0001',1,'收入','401','001','','','','91001','101','0',-1,0,1234.56,'4','d','0')");

    auto* module = dynamic_cast<CFormDataType*>(app.FindDataType(CZysDataType::kModuleId));
    QVERIFY(module != nullptr);
    CQvDocTemplate* pooling = module->FindTemplateByKind(CYwTcDoc::kKind);
    QVERIFY(pooling != nullptr);
    QCOMPARE(pooling->Entries().front().name, std::string("计提统筹"));
    // Stays false if the dialog never appears or its description starts with other words, so the
    // check after the opening covers both.
    bool asked = false;
    qvtest::WhenShown<CPoolingVoucherDlg>([&](CPoolingVoucherDlg* dlg) {
      asked = dlg->DescriptionText()->toPlainText().startsWith(QStringLiteral("　　此处生成计提某月统筹收入的记账凭证"));
      dlg->MonthEdit()->setText(QStringLiteral("03"));
      dlg->DayEdit()->setText(QStringLiteral("31"));
      dlg->AttachmentsEdit()->setText(QStringLiteral("1"));
      dlg->NumberEdit()->setText(QStringLiteral("1001"));
      dlg->accept();
    });
    // The dialog is answered inside this call, so what the handler recorded can be read as soon as
    // it returns.
    QVERIFY(pooling->OpenFormDocument(pooling->Entries().front(), true, true, false) != nullptr);
    QVERIFY(asked);
    auto windows = frame->MdiClient()->subWindowList();
    QCOMPARE(windows.size(), qsizetype(1));
    auto* poolingWindow = qobject_cast<CCkpzChild*>(windows.front());
    QVERIFY(poolingWindow != nullptr);
    poolingWindow->showMaximized();
    auto* generated = dynamic_cast<CYwTcDoc*>(poolingWindow->Document());
    QVERIFY(generated != nullptr);
    // The key is made of the month and the number typed in the dialog: 03 and 1001.
    QCOMPARE(generated->Key(), std::string("03_1001"));
    // 1234.56 x 10 % = 123.456, rounded to 123.46. The same figure must stand as debit in the
    // first row and as credit in the second, or the voucher would not balance. GetDisplayColumn
    // turns the column constant into the column as shown.
    QCOMPARE(generated->CellText(0, generated->GetDisplayColumn(CQvzwpzDoc::kColDebit)), std::string("123.46"));
    QCOMPARE(generated->CellText(1, generated->GetDisplayColumn(CQvzwpzDoc::kColCredit)), std::string("123.46"));
    qvtest::SettleEvents();
    Shot(frame, "yw-pooling-voucher");
    QVERIFY(qvtest::ClickMenuCommand(frame->menuBar(), 57602));  // 文件 > 关闭
    qvtest::SettleEvents();

    // A new voucher ticked 统筹: the yellow box in the voucher window.
    CQvDocTemplate* vouchers = module->FindTemplateByKind(CQvzwpzDoc::kKind);
    QVERIFY(vouchers != nullptr);
    // This replaces the whole rights text instead of adding to it, so it comes only after the
    // pooling voucher has been generated under the earlier rights.
    app.SetRightsText("0101 0114 0116 0117 0118");  // a voucher keeper's rights
    CQvDoc* voucher = vouchers->OpenFormDocument(vouchers->Entries().front(), false, true, false);
    QVERIFY2(voucher != nullptr, ui.texts.empty() ? "" : ui.texts.back().c_str());
    windows = frame->MdiClient()->subWindowList();
    CYwChild* voucherWindow = nullptr;
    // The window is found by the document it holds, not by its place in the list, so another open
    // window could not be mistaken for it.
    for (QMdiSubWindow* w : windows)
      if (auto* child = qobject_cast<CYwChild*>(w); child != nullptr && child->Document() == voucher) voucherWindow = child;
    QVERIFY(voucherWindow != nullptr);
    voucherWindow->showMaximized();
    qvtest::SettleEvents();
    QVERIFY(voucherWindow->PoolingBox() != nullptr);
    QTest::mouseClick(voucherWindow->PoolingBox(), Qt::LeftButton);
    // The click stores the same mark 'd' that the March posting was given by hand.
    QCOMPARE(dynamic_cast<CQvzwpzDoc*>(voucher)->Head().LY, std::string("d"));
    voucherWindow->Grid()->viewport()->repaint();
    qvtest::SettleEvents();
    Shot(frame, "yw-voucher-marked");
    // The mark is toggled once more and the modified flag cleared, so that the close command below
    // meets no unsaved voucher.
    dynamic_cast<CYwView*>(voucher->GetFirstView())->OnTogglePooling();
    voucher->GetFirstView()->SetModified(false);
    QVERIFY(qvtest::ClickMenuCommand(frame->menuBar(), 57602));
    qvtest::SettleEvents();
    program.Stop();
  }

  // A 4.2 file whose conversion is refused (a department name too long for the items):
  // the sign-in says the file was not changed, and it was not, byte for byte: the version
  // rows the sign-in writes go with the refusal. Escape on the dialog that comes back ends.
  void aRefusedConversionLeavesTheFileAsItWas() {
    // The department name has 31 characters and fits the CHAR(100) of YsDep, so planting it
    // succeeds and the refusal can only come later, from the conversion.
    const std::string file = journey::YearFileOf("ywd", dir_.File("home/Quvane数据/旧账"), [](CQvDatabase& old) {
      for (const char* sql :
           {"Delete From SysCsTab Where Cs=9133 And CsN=2", "Drop Table YsBank", "Drop Table YsMoney",
            "Create Table YsXm(KNO CHAR(10),KKO CHAR(30),BK CHAR(1),BD CHAR(1))",
            "Create Table YsSubt(KNO CHAR(20),Na CHAR(100),XM CHAR(10))", "Create Table YsDep(KNO CHAR(20),Na CHAR(100))",
            "Create Table YsDw(KNO CHAR(20),Na CHAR(100),tcbl CHAR(20))",
            "Create Table YsBank(KNO CHAR(10),DNO CHAR(20),Na CHAR(100),BkNo CHAR(40),BkHa CHAR(100),BkNa CHAR(100),"
            "BkAdr CHAR(100),Fs CHAR(1),KKO CHAR(30))",
            "Create Table YsMoney(Fs CHAR(1),DH CHAR(5),T CHAR(8),TT CHAR(2),Mry CHAR(100),Xm CHAR(10),XmK CHAR(10),"
            "KNO CHAR(20),Dep CHAR(20),DNO CHAR(20),My Double,MNO0 CHAR(4),MNO1 CHAR(4),OPNO CHAR(3),KTT CHAR(2),"
            "Cer CHAR(4),PR CHAR(10))",
            "Create Table YsSheet(T CHAR(8),Cer CHAR(4),RN Long,Mry CHAR(100),Xm CHAR(10),KNO CHAR(20),Dep CHAR(20),"
            "DNO CHAR(20),F Long,My Double,Mk CHAR(1),TT CHAR(2),JC CHAR(1))",
            "Insert Into YsDep Values('06','一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一')"})
        old.Execute(sql);
    });
    QVERIFY(!file.empty());
    // Reads the file afresh at each call, in binary mode so that no line ending is translated and
    // the comparison holds for every byte.
    const auto bytes = [&file] {
      std::ifstream in(file, std::ios::binary);
      return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const std::string before = bytes();
    progtest::ProgramFixture program(*home_, "ywd");
    // Looks through all the messages, not just the last, since others may follow the refusal. It
    // serves both as the condition for pressing Escape and as a check afterwards.
    const auto refused = [&program] {
      for (const std::string& t : program.Ui().texts)
        if (t.find("数据文件没有改变") != std::string::npos) return true;
      return false;
    };
    bool cameBack = false;
    // The second function is the condition for answering: Escape is meant for the dialog that
    // returns after the refusal, not for one shown before it.
    qvtest::WhenShown<COpenYearFileDlg>(
        [&](COpenYearFileDlg* dlg) {
          cameBack = true;
          QTest::keyClick(dlg, Qt::Key_Escape);
        },
        [&](COpenYearFileDlg*) { return refused(); });
    // Start reports failure here, as Escape ends the sign-in without a year file being opened.
    QVERIFY(!program.Start(file, progtest::kEveryRightOperator));
    QVERIFY2(refused(), qPrintable(QString::fromStdString(program.Ui().texts.empty() ? "" : program.Ui().texts.back())));
    QVERIFY(cameBack);
    // The program is stopped before the file is read again, so anything written while closing
    // would show up in the comparison too.
    program.Stop();
    QVERIFY2(bytes() == before, "the refused file was changed");
  }
};

// Supplies main() with a QApplication and runs the private slots in the order they are declared.
// The .moc include after it is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(ExtraBudgetInProgramTest)
#include "extra_budget_in_program_test.moc"
