// The budget accounting report and the payment business list in the program under the
// variant "xyz": 收支明细表 opened through dialog 934 for month 03 and 支出, and
// 财政支付业务清单 opened through dialog 938 for March, each shown in a window of the main
// window (QV_SHOT_DIR keeps both pictures).

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QtTest>
#include <algorithm>
#include <cstdlib>

#include "budget/gui/budget_app_gui.h"
#include "docframe/gui/form_child_frm.h"
#include "first_start_script.h"
#include "foundation/db/qv_database.h"
#include "journey_steps.h"
#include "program_fixture.h"
#include "scratch_home_test_case.h"
#include "scripted_qt_services.h"
#include "shell/gui/mdi_client.h"
#include "shell/gui/qv_main_frm.h"
#include "shell/right_codes.h"
#include "temp_dir.h"
#include "treasury/bk_sheet_doc.h"
#include "treasury/gui/open_budget_report_dlg.h"
#include "treasury/gui/open_payment_list_dlg.h"
#include "treasury/zb_rpt_doc.h"
#include "treasury/zys_data_type.h"
#include "wait_for.h"
#include "when_shown.h"

namespace {

// Seeds a small year database by direct SQL, then drives the running program's windows and dialogs
// and compares displayed cells with those seeded rows. One test fills the database after the
// program has started, while the other hands Fill to a helper that prepares a year file to start
// from. Dialog steps are always supplied before or with the action that opens the dialog. Expected
// cell texts depend on the values inserted here, so the two must change together.
void Fill(CQvDatabase& db) {
  // Only the first element spells out std::pair; it fixes the list's element type, so the shorter
  // braces after it convert to the same pair of C strings.
  for (auto [code, name] : {std::pair{"9101", "本级单位"}, {"801", "业务一处"}, {"3201", "教育支出"}, {"4101", "基金支出"}})
    db.Execute("Insert Into PRG(KNO,NA,UN,Path) Values(?,?,'','')", {code, name});
  // Its 1000 under 3201 is what the report test expects in the first row; the PM rows below carry
  // 400 and 300.
  db.Execute("Insert Into YsZb(T,TT,DH,DM,DK,WNZ,WNO,Mry,MK,LB,OP,KNO0,KNO1,KNO2,KNO3,KNO4,JC,RN,MY) "
             "Values('20260315','03','00001','','','',0,'','4','11','1','3201','','','','9101','0',0,1000)");
  db.Execute("Insert Into PM(T,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,F,MY,NU,MK,TT,OPNO,LY,bz,JC) "
             "Values('20260310','0001',1,'','501','3201','','','','9101',1,400,0,'4','03','101','','','0')");
  db.Execute("Insert Into PM(T,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,F,MY,NU,MK,TT,OPNO,LY,bz,JC) "
             "Values('20260310','0002',1,'','502','4101','','','','9101',1,300,0,'4','03','101','','','0')");
  // The KNO values 0001 and 0002 of these two accounts are the ones the YsMoney row names in MNO0
  // and MNO1.
  db.Execute("Insert Into YsBank(KNO,DNO,Na,BkNo,BkHa,BkNa,BkAdr,T0,T1,jb,Fs,KKO) "
             "Values('0001','','财政资金','100200','财政局','国库','','20260101','','2','0','')");
  db.Execute("Insert Into YsBank(KNO,DNO,Na,BkNo,BkHa,BkNa,BkAdr,T0,T1,jb,Fs,KKO) "
             "Values('0002','9101','基本经费','300400','本级单位','工商银行','','20260101','','1','2','')");
  // The only payment row, so the list must have exactly one line: DH 00001 with RN 0 is expected
  // as 00001-1, T 20260305 as 05, and My as 600.
  db.Execute("Insert Into YsMoney(Fs,DH,T,TT,RN,Mry,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,My,MNO0,MNO1,OPNO0,OPNO1,KTT,Cer,PR) "
             "Values('2','00001','20260305','03',0,'购买教学设备','501','3201','','','','9101',600,'0001','0002','101','101','','',0)");
}

// Pending events are settled even when no picture is wanted. The result of save is not checked, so
// a picture that cannot be written does not fail the test.
void Shot(QWidget* frame, const char* name) {
  qvtest::SettleEvents();
  if (const char* shots = std::getenv("QV_SHOT_DIR")) frame->grab().save(QString(shots) + "/" + name + ".png");
}

}  // namespace

// Qt Test runs each private slot as a separate test, and each one starts and stops its own
// program.
class BudgetReportsInProgramTest : public progtest::ScratchHomeTestCase {
  Q_OBJECT

 private slots:
  void theReportAndThePaymentListOpenInTheirWindows() {
    progtest::ProgramFixture program(*home_, "xyz");
    QVERIFY(program.StartFirstTime(dir_.File("home") + "/Quvane数据/国库单位", 1100, 700));
    CBudgetAppGui& app = program.App();
    CQvMainFrm* frame = program.Frame();
    CQvDatabase& db = *app.GetYearDatabase();
    // The year database is reached through the started application, so the rows can go in only
    // after StartFirstTime.
    Fill(db);
    // Appends to the existing rights instead of replacing them, with spaces keeping the codes
    // apart.
    app.SetRightsText(app.GetRightsText() + " " + ModuleRightCode(CZysDataType::kModuleId, "63") + " " +
                      ModuleRightCode(CZysDataType::kModuleId, "01") + " ");
    auto* treasury = dynamic_cast<CZysDataType*>(app.FindDataType(CZysDataType::kModuleId));
    QVERIFY(treasury != nullptr);

    // 收支明细表, month 03, 支出.
    CQvDocTemplate* report = treasury->FindTemplateByKind(qvtreasury::kLedgerReportKind);
    QVERIFY(report != nullptr);
    QCOMPARE(report->Entries().front().name, std::string("收支明细表"));
    // Registered before OpenFormDocument, which brings the dialog up and returns only the finished
    // document. Combo indexes start at 0, so index 2 is the third entry: month 03 in 1050 and 支出
    // in 1051.
    qvtest::WhenShown<COpenBudgetReportDlg>([](COpenBudgetReportDlg* dlg) {
      dlg->findChild<QComboBox*>("1050")->setCurrentIndex(2);
      dlg->findChild<QComboBox*>("1051")->setCurrentIndex(2);
      dlg->findChild<QComboBox*>("1057")->setCurrentIndex(0);
      dlg->UpdateControls();
      dlg->accept();
    });
    QVERIFY(report->OpenFormDocument(report->Entries().front(), true, true, false) != nullptr);
    auto windows = frame->MdiClient()->subWindowList();
    QCOMPARE(windows.size(), qsizetype(1));
    auto* window = qobject_cast<CFormChildFrm*>(windows.front());
    QVERIFY(window != nullptr);
    window->showMaximized();
    auto* doc = dynamic_cast<CZbRptDoc*>(window->Document());
    QVERIFY(doc != nullptr);
    // Cells are addressed by display position, so the column ids 40 and 30 are translated first.
    const int code = doc->GetDisplayColumn(40);
    const int name = doc->GetDisplayColumn(30);
    // The seeded code 3201 is expected here as 201.
    QCOMPARE(doc->CellText(0, code), std::string("201"));
    QCOMPARE(doc->CellText(0, name + 1), std::string("1000"));
    QCOMPARE(doc->CellText(doc->RowCount() - 1, name), std::string("    合    计"));
    Shot(frame, "budget-report");
    QVERIFY(window->Document()->OnFileClose());
    // Deferred deletions normally wait for the event loop. Forcing them now keeps the closed
    // window from being counted when the next step expects exactly one subwindow.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // 财政支付业务清单 for March.
    CQvDocTemplate* list = treasury->FindTemplateByKind(qvtreasury::kPaymentListKind);
    QVERIFY(list != nullptr);
    qvtest::WhenShown<COpenPaymentListDlg>([](COpenPaymentListDlg* dlg) {
      // The six fields give the range 2026-03-01 to 2026-03-31, which contains the payment of
      // 20260305.
      for (auto [id, text] : {std::pair{"1076", "2026"}, {"1077", "03"}, {"1079", "01"}, {"1083", "2026"},
                              {"1084", "03"}, {"1085", "31"}})
        dlg->findChild<QLineEdit*>(id)->setText(QString::fromUtf8(text));
      dlg->accept();
    });
    QVERIFY(list->OpenFormDocument(list->Entries().front(), true, true, false) != nullptr);
    windows = frame->MdiClient()->subWindowList();
    QCOMPARE(windows.size(), qsizetype(1));
    window = qobject_cast<CFormChildFrm*>(windows.front());
    QVERIFY(window != nullptr);
    window->showMaximized();
    auto* sheet = dynamic_cast<CBkSheetDoc*>(window->Document());
    QVERIFY(sheet != nullptr);
    QCOMPARE(sheet->RowCount(), 1);
    QCOMPARE(sheet->CellText(0, sheet->GetDisplayColumn(CBkSheetDoc::kSerial)), std::string("00001-1"));
    QCOMPARE(sheet->CellText(0, sheet->GetDisplayColumn(CBkSheetDoc::kTime)), std::string("05"));
    QCOMPARE(sheet->CellText(0, sheet->GetDisplayColumn(CBkSheetDoc::kAmount)), std::string("600"));
    Shot(frame, "payment-list");
    QVERIFY(window->Document()->OnFileClose());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    program.Stop();
  }

  // 收支明细表 chosen for March, 支出, with unreviewed data: its window ends with 合计. Ctrl+O
  // in that window brings dialog 934 back with the same choices (also while the first
  // report is still open), so the report run again ends with 合计 too.
  void theReportRunAgainWithCtrlOKeepsItsChoices() {
    // The file is filled before the program starts, and an empty path means it could not be
    // prepared.
    const std::string file = journey::YearFileOf("xyz", dir_.File("home/收支明细表"), Fill);
    QVERIFY(!file.empty());
    progtest::ProgramFixture program(*home_, "xyz");
    QVERIFY(program.Start(file, progtest::kEveryRightOperator));
    QStringList seen;  // what the dialog showed when it came up: 收支项目 and the tick
    // Serves both openings of the dialog. Returning false for other widgets tells the caller that
    // this policy did not handle them.
    const progtest::DialogPolicy choose = [&](QWidget* w) {
      auto* dlg = qobject_cast<COpenBudgetReportDlg*>(w);
      if (dlg == nullptr) return false;
      auto* selection = dlg->findChild<QComboBox*>("1051");
      auto* unreviewed = dlg->findChild<QCheckBox*>("1062");
      // Recorded before anything is changed, so it shows what the dialog itself remembered.
      seen << selection->currentText() + (unreviewed->isChecked() ? QStringLiteral("+未核") : QString());
      journey::Choose(dlg->findChild<QComboBox*>("1050"), QStringLiteral("03"));
      journey::Choose(selection, QStringLiteral("支出"));
      // Clicks only when unticked, because on the second opening the tick is already there and
      // another click would clear it. The point near the left edge hits the box itself, not empty
      // space beside the label.
      if (!unreviewed->isChecked()) QTest::mouseClick(unreviewed, Qt::LeftButton, {}, QPoint(8, unreviewed->height() / 2));
      journey::Click(dlg, QStringLiteral("O.打开"));
      return true;
    };
    // Gives an empty string for another document type or a report without rows, so the comparison
    // fails instead of asking for row -1. The window must not be null; both callers check that
    // first.
    const auto lastName = [](QMdiSubWindow* window) {
      auto* doc = dynamic_cast<CZbRptDoc*>(qobject_cast<CFormChildFrm*>(window)->Document());
      return doc == nullptr || doc->RowCount() == 0 ? std::string()
                                                    : doc->CellText(doc->RowCount() - 1, doc->GetDisplayColumn(30));
    };
    QMdiSubWindow* first = program.OpenEntry(QStringLiteral("国库"), QStringLiteral("收支明细表"), choose);
    QVERIFY2(first != nullptr, qPrintable(QString::fromStdString(
                                   program.Ui().texts.empty() ? std::string("no window") : program.Ui().texts.back())));
    QCOMPARE(lastName(first), std::string("    合    计"));
    // The first report stays open, so the new window is found as the one absent from this
    // snapshot.
    const std::vector<QMdiSubWindow*> before = program.Windows();
    program.PressKey(first, Qt::Key_O, Qt::ControlModifier, choose);
    QMdiSubWindow* again = nullptr;
    for (QMdiSubWindow* w : program.Windows())
      if (std::find(before.begin(), before.end(), w) == before.end()) again = w;
    // Also proves that the dialog came up exactly twice: first with no selection and no tick, then
    // with 支出 and the tick kept.
    QCOMPARE(seen, (QStringList{QString(), QStringLiteral("支出+未核")}));
    QVERIFY(again != nullptr);
    QCOMPARE(lastName(again), std::string("    合    计"));
    Shot(program.Frame(), "budget-report-again");
    program.Stop();
  }
};

// The class is defined in a .cpp file, so its moc output has to be included below for the slots to
// be found.
QTEST_MAIN(BudgetReportsInProgramTest)
#include "budget_reports_in_program_test.moc"
