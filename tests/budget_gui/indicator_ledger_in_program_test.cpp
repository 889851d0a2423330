// The three-column indicator ledger in the program under the variant "cwd": indicator
// documents of two months, 三栏式指标账 opened from its template through dialog 935 with
// 一般预算支出, shown in a window of the main window with its running balance and
// totals, and printed to a PDF file (QV_SHOT_DIR keeps the window and page 1).

#include <QCheckBox>
#include <QComboBox>
#include <QMdiSubWindow>
#include <QtTest>
#include <cstdlib>
#include <filesystem>

#include "command_output.h"
#include "budget/gui/budget_app_gui.h"
#include "docframe/grid_print_job.h"
#include "docframe/gui/form_child_frm.h"
#include "docframe/gui/grid_widget.h"
#include "first_start_script.h"
#include "foundation/db/qv_database.h"
#include "indicators/gui/ledger_open_dlg.h"
#include "indicators/indicator_record.h"
#include "indicators/zb_book_doc.h"
#include "indicators/zb_data_type.h"
#include "program_fixture.h"
#include "scratch_home_test_case.h"
#include "scripted_qt_services.h"
#include "shell/gui/mdi_client.h"
#include "shell/gui/qv_main_frm.h"
#include "temp_dir.h"
#include "two_digit_levels.h"
#include "wait_for.h"

namespace {

std::string Output(const std::string& command) { return qvtest::CommandOutput(command); }

// One indicator document of one row, stored directly.
void Store(CQvDatabase& db, const std::string& dh, int kind, const std::string& date, const std::string& account,
           double amount, const std::string& summary) {
  // One record object serves both inserts below. Everything set before the first Insert (date,
  // number, kind, summary) is carried unchanged into the row stored after it.
  CIndicatorRecord r;
  r.T = date;
  // The month is cut from the yyyymmdd date: "20260110" gives "01". A date shorter than four
  // characters makes substr throw.
  r.TT = date.substr(4, 2);
  r.DH = dh;
  r.LB = kind;
  r.OP = 1;
  r.WNZ = "财预";
  // The number is kept as text in DH and as an integer here, so "00001" becomes 1; dh must
  // therefore start with digits.
  r.WNO = std::stoi(dh);
  r.Mry = summary;
  r.KNO0 = "3";
  r.OPNO0 = "101";
  r.Insert(true, 0, 0, 0, db, dbFailOnError);
  // Only now does KNO0 change from "3" to the row's own account. The first Insert has already gone
  // in with "3" and without the amount or the codes 801 and 901.
  r.KNO0 = account;
  r.KNO1 = "801";
  r.KNO4 = "901";
  r.MY = amount;
  // The vector takes a copy of r, so each field of the row has to be set before this line.
  std::vector<CIndicatorRecord> rows{r};
  qvind::InsertIndicatorRows(0, 0, rows, db);
}

}  // namespace

// Drives one started program through two ledgers in turn, so both read the same three stored
// documents. Each ledger is opened by scheduling the dialog's answer first, then checked cell by
// cell and closed before the next one opens. The first ledger is also printed, and its PDF text is
// compared with the figures on the screen.
class IndicatorLedgerInProgramTest : public progtest::ScratchHomeTestCase {
  Q_OBJECT

 private slots:
  void theThreeColumnLedgerOpensAndPrints() {
    progtest::ProgramFixture program(*home_, "cwd");
    QVERIFY(program.StartFirstTime(dir_.File("home") + "/Quvane数据/指标单位", 1100, 760));
    CBudgetAppGui& app = program.App();
    CQvMainFrm* frame = program.Frame();
    CQvDatabase& db = *app.GetYearDatabase();
    qvtest::StoreTwoDigitLevels(db);  // the codes below (901, 30101, ...) are built on them
    // Appended to the rights already held, with a space on each side so that the code doesn't run
    // into its neighbours.
    app.SetRightsText(app.GetRightsText() + " 1262 ");
    for (auto [code, name] : {std::pair{"901", "第一中学"}, {"801", "教育科"}, {"301", "工资福利支出"},
                              {"30101", "基本工资"}, {"30102", "津贴补贴"}})
      db.Execute("Insert Into PRG(KNO,NA,UN,Path) Values(?,?,'','')", {code, name});
    // The amounts are chosen so that the running balance tells the documents apart: 5000, then
    // 5000 + 1200.5 = 6200.5, then 6200.5 + 800 = 7000.5.
    Store(db, "00001", 11, "20260110", "30101", 5000, "省财政下达工资指标");
    Store(db, "00002", 0, "20260115", "30102", 1200.5, "本级安排津贴");
    Store(db, "00003", 0, "20260220", "30101", 800, "追加工资指标");

    auto* module = dynamic_cast<CZbDataType*>(app.FindDataType(CZbDataType::kModuleId));
    QVERIFY(module != nullptr);
    CQvDocTemplate* t = module->FindTemplateByKind(229);
    QVERIFY(t != nullptr);
    QCOMPARE(t->Entries().front().name, std::string("三栏式指标账"));
    // Scheduled before the document is opened, because the dialog comes up inside OpenFormDocument
    // and has to be answered there.
    qvtest::WhenShown<CThreeColumnLedgerOpenDlg>([](CThreeColumnLedgerOpenDlg* dlg) {
      dlg->CategoryCombo()->setCurrentIndex(0);  // 一般预算支出
      dlg->ClassBox(1)->setChecked(true);        // 上级待分 too
      dlg->accept();
    });
    QVERIFY(t->OpenFormDocument(t->Entries().front(), true, true, false) != nullptr);
    const auto windows = frame->MdiClient()->subWindowList();
    // Exactly one window must be open, which also makes front() below the ledger just opened.
    QCOMPARE(windows.size(), qsizetype(1));
    auto* window = qobject_cast<CFormChildFrm*>(windows.front());
    QVERIFY(window != nullptr);
    window->showMaximized();
    auto* doc = dynamic_cast<CZbTcBookDoc*>(window->Document());
    QVERIFY(doc != nullptr);
    QCOMPARE(doc->Definition().sFna, std::string("三栏式指标账"));
    QCOMPARE(doc->HeadText(0), std::string("类别：一般预算支出"));
    // 00001 and 00002 in January (a month total, no year total), 00003 in February (a
    // year total, no month total).
    QCOMPARE(doc->RowCount(), 5);
    // Columns are looked up by kind, since CellText takes the position at which the document
    // displays them. The balance is the third amount column, hence the + 2.
    const int summary = doc->GetDisplayColumn(CZbBookDoc::kSummary);
    const int balance = doc->GetDisplayColumn(CZbBookDoc::kFirstAmount + 2);
    // Rows 0 and 1 are January's documents, row 2 its total, row 3 February's document and row 4
    // the year's total. The leading spaces are part of the compared text.
    QCOMPARE(doc->CellText(2, summary), std::string("    本月合计"));
    // The cell's text is the plain figure; the grouping and two decimals of "6,200.50" are looked
    // for in the PDF.
    QCOMPARE(doc->CellText(1, balance), std::string("6200.5"));
    QCOMPARE(doc->CellText(3, balance), std::string("7000.5"));
    QCOMPARE(doc->CellText(4, summary), std::string("    本年累计"));
    // Pending events are handled first, so that the picture shows the maximized window.
    qvtest::SettleEvents();
    if (const char* shots = std::getenv("QV_SHOT_DIR")) frame->grab().save(QString(shots) + "/three-column.png");

    const std::string pdf = dir_.File("三栏式指标账.pdf");
    qvprint::PrintRequest request;
    request.target = qvprint::PrintTarget::Pdf;
    request.pdfPath = pdf;
    QCOMPARE(docframe::PrintView(*window->Grid()->View(), request), qvprint::PrintOutcome::Printed);
    QVERIFY(std::filesystem::exists(pdf));
    // The text of the PDF is checked only where pdftotext is installed; elsewhere the file's
    // existence is the whole check.
    if (std::system("command -v pdftotext >/dev/null 2>&1") == 0) {
      const std::string text = Output("pdftotext -layout '" + pdf + "' -");
      for (const char* part : {"5,000.00", "6,200.50", "7,000.50"})
        QVERIFY2(text.find(part) != std::string::npos, (std::string(part) + "\n" + text).c_str());
    }
    // The results of these commands are ignored, so a missing pdftoppm costs the picture and not
    // the test.
    if (const char* shots = std::getenv("QV_SHOT_DIR")) {
      (void)std::system(("cp '" + pdf + "' '" + shots + "/three-column.pdf'").c_str());
      (void)std::system(("pdftoppm -r 70 -png -f 1 -l 1 '" + pdf + "' '" + shots + "/three-column-page'").c_str());
    }
    QVERIFY(window->Document()->OnFileClose());
    // Deferred deletions normally wait for the event loop, which this function doesn't return to,
    // so they are delivered by hand. The pointers window and doc are not used after this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The general ledger through dialog 926: the account row over its unit rows, the
    // allocated and pending columns under their two-row heads.
    CQvDocTemplate* general = module->FindTemplateByKind(223);
    QVERIFY(general != nullptr);
    qvtest::WhenShown<CIndicatorLedgerOpenDlg>([](CIndicatorLedgerOpenDlg* dlg) {
      // Checked before a category is chosen, so this is the state in which the dialog comes up.
      QVERIFY(!dlg->AllocationBox()->isEnabled());
      // The same category stands at index 1 here, but at index 0 in the first dialog.
      dlg->CategoryCombo()->setCurrentIndex(1);  // 一般预算支出
      dlg->accept();
    });
    // A failed opening and a document of another class both give null here, and the next line
    // catches either.
    auto* ledger = dynamic_cast<CZbBookDoc0*>(general->OpenFormDocument(general->Entries().front(), true, true, false));
    QVERIFY(ledger != nullptr);
    QCOMPARE(ledger->Definition().sFna, std::string("指标总账"));
    const int code = ledger->GetDisplayColumn(CZbBookDoc::kCode);
    const int name = ledger->GetDisplayColumn(CZbBookDoc::kName);
    QCOMPARE(ledger->CellText(0, code), std::string(" 0101"));
    // The unit row comes from the 901 that Store puts in KNO4, shown under the name given to 901
    // in PRG.
    QCOMPARE(ledger->CellText(1, name), std::string("    第一中学"));
    bool twoRowHead = false;
    // The head may stand anywhere among the top words, so all are searched; the double spaces
    // between its characters must match exactly.
    for (const CFormTopWord& w : ledger->Definition().topWords) twoRowHead |= w.sWords == "已  分  指  标";
    QVERIFY(twoRowHead);
    qvtest::SettleEvents();
    if (const char* shots = std::getenv("QV_SHOT_DIR")) frame->grab().save(QString(shots) + "/general.png");
    QVERIFY(ledger->OnFileClose());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Stopped only after both ledgers are closed and their deferred deletions delivered.
    program.Stop();
  }
};

// The class is declared with Q_OBJECT in a .cpp file, so its moc output has to be included here,
// after the class.
QTEST_MAIN(IndicatorLedgerInProgramTest)
#include "indicator_ledger_in_program_test.moc"
