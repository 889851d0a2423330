// The ledger in the program: signed in on a year file with 40 posted lines of 1002-01 in
// months 1 to 3, the accounting module's kind 102 opened from its template (the chart
// dialog's answer scripted) shows 二级明细账 with month and year totals in a window of
// the main window, every text of its grid whole (the balance's 方向 head too), and
// prints every page to a PDF file with the carry lines at the page breaks between voucher
// rows; the multi-column ledger of 1002 then gives the account's column room for an
// eight-figure amount (QV_SHOT_DIR keeps the windows and first pages to look at).
#include <QApplication>
#include <QClipboard>
#include <QMdiSubWindow>
#include <QtTest>
#include <cstdlib>
#include <filesystem>

#include "command_output.h"
#include "books/zw_sanl_doc.h"
#include "budget/gui/budget_app_gui.h"
#include "docframe/frame_host.h"
#include "docframe/gui/form_child_frm.h"
#include "docframe/gui/form_frame_host.h"
#include "docframe/gui/grid_widget.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sql_value.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"
#include "budget/budget_app.h"
#include "foundation/db/db_files.h"
#include "scoped_globals.h"
#include "scripted_qt_services.h"
#include "shell/app_session.h"
#include "shell/gui/mdi_client.h"
#include "shell/gui/qv_main_frm.h"
#include "shell/right_codes.h"
#include "app_on_year_file.h"
#include "program_fixture.h"
#include "temp_dir.h"
#include "ui/qt_painter.h"
#include "wait_for.h"

namespace {

// Operator 101's rights in these tests.
std::string Rights() { return ModuleRightCode(1, "01") + " " + ModuleRightCode(1, "14") + " "; }

std::string Output(const std::string& command) { return qvtest::CommandOutput(command); }

}  // namespace

class LedgerWindowInProgramTest : public QObject {
  Q_OBJECT

 private:
  TempDir dir_;
  std::unique_ptr<ScratchHome> home_;

  // A year file with every module's tables, as the new-year dialog makes it.
  static bool MakeYearFile(const std::string& year) {
    CBudgetApp maker;
    maker.CreateModules();
    std::filesystem::create_directories(std::filesystem::path(year).parent_path());
    CQvDatabase db;
    if (!CreateDatabase(&db, year)) return false;
    maker.CreateNewYearFile(db, 2026);
    db.Close();
    return true;
  }
  // The first ledger template of the books opened, its conditions asked as a person's
  // 打开 asks them (the caller scripts the dialog); null when it did not open.
  static CZwSanLDoc* OpenLedger(CQvApp& app) {
    auto* accounting = dynamic_cast<CFormDataType*>(app.FindDataType(1));
    CQvDocTemplate* ledgers = accounting != nullptr ? accounting->FindTemplateByKind(CZwSanLDoc::kKind) : nullptr;
    if (ledgers == nullptr) return nullptr;
    return dynamic_cast<CZwSanLDoc*>(ledgers->OpenFormDocument(ledgers->Entries().front(), true, true, false));
  }
  // 1002 银行存款 and its leaf 1002-01 工商银行, which the ledgers are of.
  static void AddBankAccounts(CQvDatabase& db) {
    for (const char* code : {"1002", "1002-01"})
      db.Execute("Insert Into SUBT(KNO,NA,CLAS,OP,FZ,FZN) Values(?,?,?,'0','0','')",
                 {code, std::string(code) == "1002" ? "银行存款" : "工商银行", std::string(code) == "1002" ? 1 : 2});
  }

 private slots:
  void aLedgerOpensInTheMainWindowAndPrintsWithCarryLines() {
    home_ = std::make_unique<ScratchHome>(dir_);
    const std::string year = dir_.File("home/账套/2026.bmd");
    QVERIFY(MakeYearFile(year));
    progtest::BasicProgramFixture<ScriptedQtServices, AppOnYearFile> program(
        *home_, "bmd", [&] { return std::make_unique<AppOnYearFile>(year, Rights()); });
    QVERIFY(program.StartSignedIn(1100, 760));
    AppOnYearFile& app = program.App();
    CQvMainFrm* main = program.Frame();
    main->show();
    QVERIFY(qvtest::WaitExposed(main));

    CQvDatabase& db = *GetYearDatabase();
    AddBankAccounts(db);
    for (int i = 0; i < 40; ++i) {
      const int month = i < 20 ? 1 : (i < 30 ? 2 : 3);  // page 1 breaks between two of January's rows
      const std::string mm = FormatString("%02d", month);
      const std::string date = "2026" + mm + FormatString("%02d", 1 + i % 25);
      db.Execute("Insert Into P0(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                 "Values(?,?,1,'',?,'1002-01',?,?,0,'4',?,'101','0','0')",
                 {date, FormatString("%04d", 1001 + i), i % 3 == 0 ? "支付房租" : "收到拨款", i % 3 == 0 ? -1 : 1,
                  100.0 + i, mm});
    }

    // The chart dialog in query mode answers 1002-01 for months 1 to 3.
    qvbooks::InstallLedgerConditionsDialog([](CQvDatabase&, qvbooks::LedgerConditions& c) {
      c.accounts = {"1002-01"};
      c.account = "1002-01";
      c.startMonth = "01";
      c.endMonth = "03";
      return true;
    });
    CZwSanLDoc* doc = OpenLedger(app);
    QVERIFY(doc != nullptr);
    auto* frame = qobject_cast<CFormChildFrm*>(main->MdiClient()->activeSubWindow());
    QVERIFY(frame != nullptr);
    QCOMPARE(doc->Definition().sFna, std::string("二级明细账"));
    std::vector<std::string> summaries;
    const int summary = doc->GetDisplayColumn(qvbooks::ledgercol::kSummary);
    for (int r = 0; r < doc->RowCount(); ++r) summaries.push_back(doc->CellText(r, summary));
    QVERIFY(std::count(summaries.begin(), summaries.end(), "  本 月 合 计") == 3);
    QVERIFY(std::count(summaries.begin(), summaries.end(), "  本 年 累 计") == 2);
    qvtest::SettleEvents();

    // Every text drawn in the grid reads whole, the balance's 方向 head among them.
    QString whole = QStringLiteral("|");
    auto cutTexts = [&whole](CFormChildFrm* window) {
      std::vector<qvui::DrawnText> drawn;
      qvui::SetDrawnTextObserver([&](const qvui::DrawnText& t) { drawn.push_back(t); });
      window->Grid()->viewport()->repaint();
      qvui::SetDrawnTextObserver({});
      QString cut;
      for (const qvui::DrawnText& t : drawn) (t.cutOff ? cut : whole) += t.text + QStringLiteral("|");
      return cut;
    };
    const QString cut = cutTexts(frame);
    QVERIFY2(cut.isEmpty(), qPrintable(cut));
    QVERIFY2(whole.contains(QStringLiteral("|方向|")) ||
                 (whole.contains(QStringLiteral("|方|")) && whole.contains(QStringLiteral("|向|"))),
             qPrintable(whole));

    // Fifteen rows a page, printed to a PDF file.
    auto* view = dynamic_cast<CZwSanLView*>(frame->Grid()->View());
    QVERIFY(view != nullptr);
    const std::vector<docframe::Row> before = doc->Rows();
    auto& settings = const_cast<CFormPrintSettings&>(view->PrintSettings());
    qvprint::PrintInfo probe;
    QVERIFY(view->OnPreparePrinting(probe));
    auto& length = settings.page[CFormPrintSettings::PageLength];
    for (length = 800; length < 6000 && view->GetRowsPerPage(true) < 15; length += 5) {
    }
    view->EndCopy();
    const std::string shots = std::getenv("QV_SHOT_DIR") != nullptr ? std::getenv("QV_SHOT_DIR") : dir_.File("tmp");
    const std::string pdf = shots + "/ledger.pdf";
    view->SetPdfTarget(pdf);
    QVERIFY(view->PrintAllPages(false));
    QCOMPARE(doc->Rows(), before);
    QVERIFY(std::filesystem::exists(pdf));
    if (std::system("command -v pdftotext >/dev/null 2>&1") == 0) {
      const std::string text = Output("pdftotext -layout '" + pdf + "' -");
      // The extracted text may carry radicals for some characters (⻚ for 页): look for the
      // first character of each carry line.
      QVERIFY2(text.find("过 ") != std::string::npos && text.find("承 ") != std::string::npos, text.c_str());
    }
    if (std::getenv("QV_SHOT_DIR") != nullptr) {
      main->grab().save(QString::fromStdString(shots) + "/ledger-window.png");
      (void)std::system(("pdftoppm -r 70 -png -f 1 -l 1 '" + pdf + "' '" + shots + "/ledger-page'").c_str());
      (void)std::system(("pdftotext -layout '" + pdf + "' '" + shots + "/ledger.txt'").c_str());
    }

    // The multi-column ledger of 1002 with an amount of eight figures: every amount whole.
    db.Execute("Insert Into P0(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
               "Values('20260101','0999',1,'','大额拨款','1002-01',1,12345678.91,0,'4','01','101','0','0')");
    qvbooks::InstallLedgerConditionsDialog([](CQvDatabase&, qvbooks::LedgerConditions& c) {
      c.accounts = {"1002"};
      c.account = "1002";
      c.startMonth = "01";
      c.endMonth = "03";
      c.multiColumn = 1;
      return true;
    });
    auto* multi = OpenLedger(app);
    QVERIFY(multi != nullptr);
    auto* multiFrame = qobject_cast<CFormChildFrm*>(main->MdiClient()->activeSubWindow());
    QVERIFY(multiFrame != nullptr && multiFrame != frame);
    multiFrame->showMaximized();
    qvtest::SettleEvents();
    const QString multiCut = cutTexts(multiFrame);
    if (std::getenv("QV_SHOT_DIR") != nullptr) main->grab().save(QString::fromStdString(shots) + "/ledger-multi.png");
    QVERIFY2(multiCut.isEmpty(), qPrintable(multiCut));
    QVERIFY2(whole.contains(QStringLiteral("12,345,678.91")), qPrintable(whole));
    // The account's own columns (its width never set) hold their amounts, in characters.
    QVERIFY(multi->nPageColumnPos > 0);
    for (int r = 0; r < multi->RowCount(); ++r)
      for (int c = multi->nPageColumnPos; c < static_cast<int>(multi->DisplayWidths().size()); ++c) {
        const std::string text = FormatNumber(TextToDouble(multi->CellText(r, c)), 0, 2, 2);
        QVERIFY2(static_cast<int>(text.size()) < multi->DisplayWidths()[static_cast<std::size_t>(c)], text.c_str());
      }
    if (std::getenv("QV_SHOT_DIR") != nullptr) {
      auto* multiView = dynamic_cast<CZwSanLView*>(multiFrame->Grid()->View());
      const std::string multiPdf = shots + "/ledger-multi.pdf";
      multiView->SetPdfTarget(multiPdf);
      QVERIFY(multiView->PrintAllPages(false));
      (void)std::system(("pdftoppm -r 110 -png -f 1 -l 1 '" + multiPdf + "' '" + shots + "/ledger-multi-page'").c_str());
    }
    multiFrame->close();

    qvbooks::InstallLedgerConditionsDialog(nullptr);
    frame->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    program.Stop();
  }

  // A ledger of 3,000 lines: its window formats only what it shows; Ctrl+End shows the
  // year's last rows with their exact figures, Ctrl+Home the first again, and Ctrl+A,
  // Ctrl+C copy every row.
  void aLongLedgerShowsItsEndAndCopiesWhole() {
    home_.reset();  // the home before gives its settings back first
    home_ = std::make_unique<ScratchHome>(dir_);
    const std::string year = dir_.File("home/长账/2026.bmd");
    QVERIFY(MakeYearFile(year));
    progtest::BasicProgramFixture<ScriptedQtServices, AppOnYearFile> program(
        *home_, "bmd", [&] { return std::make_unique<AppOnYearFile>(year, Rights()); });
    QVERIFY(program.StartSignedIn(1100, 760));
    CQvMainFrm* main = program.Frame();
    main->show();
    QVERIFY(qvtest::WaitExposed(main));

    CQvDatabase& db = *GetYearDatabase();
    AddBankAccounts(db);
    const int lines = 3000;
    double debit = 0;
    double balance = 0;
    {
      ScopedTransaction transaction(db);
      for (int i = 0; i < lines; ++i) {
        const std::string mm = FormatString("%02d", 1 + i / 250);
        const int f = i % 3 == 0 ? -1 : 1;
        const double amount = 100.0 + i + (i % 7) * 0.01;
        if (f > 0) debit += amount;
        balance += f * amount;
        db.Execute("Insert Into P0(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                   "Values(?,?,1,'',?,'1002-01',?,?,0,'4',?,'101','0','0')",
                   {"2026" + mm + FormatString("%02d", 1 + i % 28), FormatString("%04d", 1 + i % 9999),
                    f < 0 ? "支付房租" : "收到拨款", f, amount, mm});
      }
      transaction.Commit();
    }
    qvbooks::InstallLedgerConditionsDialog([](CQvDatabase&, qvbooks::LedgerConditions& c) {
      c.accounts = {"1002-01"};
      c.account = "1002-01";
      return true;
    });
    CZwSanLDoc* doc = OpenLedger(program.App());
    QVERIFY(doc != nullptr);
    auto* frame = qobject_cast<CFormChildFrm*>(main->MdiClient()->activeSubWindow());
    QVERIFY(frame != nullptr);
    frame->showMaximized();
    qvtest::SettleEvents();
    const int rows = doc->RowCount();
    QVERIFY(rows > lines);
    // Shown, the window has formatted no more than a screen of rows.
    QVERIFY2(doc->RowsToBeMade() + 100 > static_cast<std::size_t>(rows), std::to_string(doc->RowsToBeMade()).c_str());

    auto drawn = [frame] {
      std::vector<qvui::DrawnText> texts;
      qvui::SetDrawnTextObserver([&](const qvui::DrawnText& t) { texts.push_back(t); });
      frame->Grid()->viewport()->repaint();
      qvui::SetDrawnTextObserver({});
      QString all = QStringLiteral("|");
      for (const qvui::DrawnText& t : texts) all += t.text + QStringLiteral("|");
      return all;
    };
    QWidget* grid = frame->Grid();
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    const QString end = drawn();
    if (std::getenv("QV_SHOT_DIR") != nullptr)
      main->grab().save(QString::fromStdString(std::getenv("QV_SHOT_DIR")) + "/ledger-long-end.png");
    // December's total with the year's closing balance, then the year's total debit.
    const QString closing = QString::fromStdString(FormatNumber(balance, 0, 2, 2));
    const QString yearDebit = QString::fromStdString(FormatNumber(debit, 0, 2, 2));
    QVERIFY2(end.contains(QStringLiteral("|本 年 累 计|")) || end.contains(QStringLiteral("|  本 年 累 计|")),
             qPrintable(end));
    QVERIFY2(end.contains(QStringLiteral("|") + closing + QStringLiteral("|")), qPrintable(closing + end));
    QVERIFY2(end.contains(QStringLiteral("|") + yearDebit + QStringLiteral("|")), qPrintable(yearDebit + end));
    QVERIFY2(doc->RowsToBeMade() + 200 > static_cast<std::size_t>(rows), std::to_string(doc->RowsToBeMade()).c_str());
    QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
    const int summary = doc->GetDisplayColumn(qvbooks::ledgercol::kSummary);
    const QString home = drawn();
    QVERIFY2(home.contains(QStringLiteral("|") + QString::fromStdString(doc->CellText(0, summary)) + QStringLiteral("|")),
             qPrintable(home));

    // Every row copied, as the document holds it.
    QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    const QStringList copied = QApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(copied.size(), rows);
    QCOMPARE(doc->RowsToBeMade(), std::size_t{0});
    QCOMPARE(copied.back().split(QLatin1Char('\t')).value(summary).toStdString(), doc->CellText(rows - 1, summary));

    qvbooks::InstallLedgerConditionsDialog(nullptr);
    frame->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    program.Stop();
  }

  void cleanupTestCase() { home_.reset(); }
};

QTEST_MAIN(LedgerWindowInProgramTest)
#include "ledger_window_in_program_test.moc"
