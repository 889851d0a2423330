// The double-entry voucher window offscreen: the voucher above, its attached table below
// (maximised: the voucher half the height less 5). Operator 101 types a voucher whose
// line 1001 is carried by two postings picked with F2 in the table, saves it with Ctrl+S,
// opens it again (the postings are back with the single leaf 401 filled in, the voucher
// balances), opens the sub-account ledger of a posting (43111) and prints it, and prints
// the voucher to a PDF file: the attached table's page, then the voucher's. An entry
// template fills lines and postings; the lines go back into a template with their
// postings. Pictures are kept in QV_SHOT_DIR when it names a folder.
#include <QComboBox>
#include <QMdiArea>
#include <QPointer>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>
#include <QtTest>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "accounting/entry_template.h"
#include "accounting/voucher_class.h"
#include "accounting/voucher_line_sources.h"
#include "books/gui/entry_template_dlg.h"
#include "books/ledger_format.h"
#include "docframe/doc_template.h"
#include "docframe/gui/form_child_frm.h"
#include "docframe/gui/form_frame_host.h"
#include "docframe/gui/grid_widget.h"
#include "doubleentry/ck_book_doc.h"
#include "doubleentry/ck_doc.h"
#include "doubleentry/ck_kj_view.h"
#include "doubleentry/ck_type.h"
#include "doubleentry/ck_view.h"
#include "doubleentry/ck_voucher_classes.h"
#include "doubleentry/ck_voucher_hooks.h"
#include "doubleentry/gui/ck_pz_child.h"
#include "doubleentry/gui/ck_voucher_windows.h"
#include "foundation/db/db_files.h"
#include "foundation/db/db_password.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "row_text.h"
#include "scripted_qt_services.h"
#include "shell/app_session.h"
#include "shell/qv_app.h"
#include "temp_dir.h"
#include "menu_input.h"
#include "module_program.h"
#include "window_bench.h"
#include "command_output.h"
#include "when_shown.h"

namespace {

std::string Run(const std::string& command) { return qvtest::CommandOutput(command); }

void Shot(QWidget* w, const char* name) {
  if (const char* dir = std::getenv("QV_SHOT_DIR")) w->grab().save(QString(dir) + "/" + name + ".png");
}

using docframe::RegionName;

// The main window of 1000 by 700 the voucher windows open in.
struct MainWindow : qvtest::WindowBench {
  MainWindow() : WindowBench(QSize(1000, 700)) {}
  QWidget& window = Window();
  CFormFrameHost& host = Host();
};

}  // namespace

class CkVoucherWindowTest : public QObject {
  Q_OBJECT

 private:
  TempDir dir_;
  std::unique_ptr<qvtest::ModuleProgram> program_;
  CQvDatabase* db_ = nullptr;

  CQvDocTemplate* Template(int kind) { return program_->Template(kind); }
  // The voucher of `key` ("TT_CER") opened in its window, or a new one when the key is
  // empty; null when either is missing.
  CCkpzChild* OpenVoucher(CFormFrameHost& host, CCkDoc*& doc, const std::string& key = {}) {
    CQvDocTemplate* t = Template(CQvzwpzDoc::kKind);
    doc = t == nullptr ? nullptr
          : key.empty() ? dynamic_cast<CCkDoc*>(t->OpenFormDocument(t->Entries().front(), false, true, false))
                        : dynamic_cast<CCkDoc*>(t->OpenFormDocumentWithParams(t->Entries().front(), {key}, true));
    return doc == nullptr ? nullptr : qobject_cast<CCkpzChild*>(host.FrameOf(*doc));
  }
  // A cell of the voucher typed and left, as the grid commits it.
  static void TypeVoucher(CCkView& voucher, int row, int kind, const std::string& text) {
    CQvDoc& doc = *voucher.GetDocument();
    if (doc.RowCount() <= row) {
      while (doc.RowCount() <= row) doc.AppendRows(1);
      voucher.InitLayout();
      voucher.UpdateScrollSizes(true);
    }
    const int col = doc.GetDisplayColumn(kind);
    voucher.GoToCell(row, col, 0, RegionName::TEXT, 0, 0, true);
    doc.SetCellText(row, col, RegionName::TEXT, text);
    voucher.OnCellCommitted(text, row, col, RegionName::TEXT);
    voucher.SyncEditCell();
    voucher.SetModified(true);
  }

 private slots:
  void init() {
    program_ = std::make_unique<qvtest::ModuleProgram>([](CQvApp& app) {
      qvde::InstallVoucherClasses();
      app.CreateModule(std::make_unique<CCkType>());
    });
    qvtest::YearFileRows rows;
    rows.operatorNo = "101";
    rows.rights = "0101 0114 0116 0117 0118";
    rows.fill = [](CQvDatabase& db) {
      if (!qvacc::AddVoucherClass({"1", "转账"}, db)) return false;
      db.Execute("Insert Into SUBT(KNO,NA,CLAS,OP,FZ,K0,K1) Values('1001','材料',1,'a','0','3','4')");
      db.Execute("Insert Into SUBT(KNO,NA,CLAS,OP,FZ) Values('2001','拨款',1,'0','0')");
      db.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9011,3,'车间','0')");
      for (const auto& [code, name] : {std::pair{"301", "一车间"}, {"302", "二车间"}, {"401", "甲产品"}})
        db.Execute("Insert Into PRG(KNO,NA,UN,Path) Values(?,?,'','')", {code, name});
      return true;
    };
    QVERIFY(program_->Start(dir_.Path().string(), rows));
    db_ = program_->Db();
    qvde::gui::InstallVoucherWindows();
  }
  void cleanup() {
    CFormFrameHost::InstallFrameClass("CCkpzChild", nullptr);
    CFormFrameHost::InstallFrameClass("CQvzwpzChild", nullptr);
    qvde::InstallPostingItemPicker(nullptr);
    qvde::InstallPostingBeep(nullptr);
    qvde::InstallTemplateVoucherSource(nullptr);
    qvacc::InstalledLineSources() = {};
    program_.reset();
  }

  void aVoucherWithPostingsIsTypedSavedReopenedAndPrinted() {
    ScriptedQtServices ui;
    MainWindow main;
    auto& window = main.window;
    auto& host = main.host;
    // The sub-account table as the person answers it: the item asked for in turn.
    std::vector<std::string> picks{"301", "302"};
    std::vector<std::string> starts;
    qvde::InstallPostingItemPicker([&](CQvDatabase&, bool pick, const std::string& start, std::string& picked) {
      starts.push_back(start);
      if (!pick || picks.empty()) return false;
      picked = picks.front();
      picks.erase(picks.begin());
      return true;
    });

    CCkDoc* doc = nullptr;
    CCkpzChild* frame = OpenVoucher(host, doc);
    QVERIFY(frame != nullptr);
    frame->showMaximized();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // Two panes, the voucher half the height less 5.
    QSplitter* panes = frame->Panes();
    QVERIFY(panes != nullptr);
    QCOMPARE(panes->orientation(), Qt::Vertical);
    QCOMPARE(panes->sizes().front(), panes->height() / 2 - 5);
    auto* voucher = dynamic_cast<CCkView*>(doc->GetFirstView());
    CCkKjView* table = frame->AttachedView();
    QVERIFY(voucher != nullptr && table != nullptr && table->IsReady());

    // 1001 debit, carried by two postings picked with F2; 2001 credit 100.
    TypeVoucher(*voucher, 0, CQvzwpzDoc::kColSummary, "领料");
    TypeVoucher(*voucher, 0, CQvzwpzDoc::kColAccount, "1001");
    voucher->GoToCell(0, doc->GetDisplayColumn(CQvzwpzDoc::kColDebit), 0, RegionName::TEXT, 0, 0, true);
    QVERIFY(table->IsEditable());
    main.PressKey(frame, Qt::Key_F6);  // to the attached table
    CGridWidget* grid = frame->AttachedGrid();
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus == grid || (focus != nullptr && grid->isAncestorOf(focus)));
    const int code = doc->GetColumnOf(0);
    const int amount = doc->GetColumnOf(CCkDoc::kPartAmount);
    for (int row = 0; row < 2; ++row) {
      table->GoToCell(row, code, 0, RegionName::TEXT, 0, 0, true);
      QTest::keyClick(grid, Qt::Key_F2);
      table->GoToCell(row, amount, 0, RegionName::TEXT, 0, 0, true);
      QTest::keyClicks(grid, row == 0 ? "60" : "40");
      QTest::keyClick(grid, Qt::Key_Down);  // leaves the cell; from the last row a row is added
    }
    QCOMPARE(starts, (std::vector<std::string>{"3", "3"}));
    QCOMPARE(doc->CellText(0, doc->GetDisplayColumn(CQvzwpzDoc::kColDebit)), std::string("100"));
    // The masks: a code takes digits only, an amount a number. A row without a known
    // code is left out of the sum (and of the save).
    table->GoToCell(2, code, 0, RegionName::TEXT, 0, 0, true);
    QTest::keyClicks(grid, "'*ab");
    QCOMPARE(doc->AttachedCellText(2, code), std::string());
    table->GoToCell(2, amount, 0, RegionName::TEXT, 0, 0, true);
    QTest::keyClicks(grid, "abc1e4");
    QCOMPARE(doc->AttachedCellText(2, amount), std::string("14"));
    QTest::keyClick(grid, Qt::Key_Up);
    QCOMPARE(doc->CellText(0, doc->GetDisplayColumn(CQvzwpzDoc::kColDebit)), std::string("100"));
    TypeVoucher(*voucher, 1, CQvzwpzDoc::kColSummary, "领料");
    TypeVoucher(*voucher, 1, CQvzwpzDoc::kColAccount, "2001");
    TypeVoucher(*voucher, 1, CQvzwpzDoc::kColCredit, "100");
    voucher->GoToCell(0, doc->GetDisplayColumn(CQvzwpzDoc::kColDebit), 0, RegionName::TEXT, 0, 0, true);
    frame->Grid()->viewport()->repaint();
    grid->viewport()->repaint();
    Shot(frame, "ck-voucher-window");

    main.PressKey(frame, Qt::Key_S, Qt::ControlModifier);
    QVERIFY2(ui.texts.empty(), ui.texts.empty() ? "" : ui.texts.back().c_str());
    const std::string key = doc->Head().TT + "_" + doc->Head().CER;
    QCOMPARE(qvtest::QueryRows(*db_, "Select KNO,F,MY From P0 Order By RN"),
             std::string("1001|1|100;2001|-1|100"));
    QVERIFY(qvtest::ClickMenuCommand(main.Bar(), 57602));  // 文件 > 关闭
    QCoreApplication::processEvents();

    // Opened again: the postings with the single leaf, the voucher balanced.
    frame = OpenVoucher(host, doc, key);
    QVERIFY(frame != nullptr);
    QCoreApplication::processEvents();
    std::string postings;
    for (const CCkDoc::PostingEntry& e : doc->Postings())
      if (e.record.MY != 0)
        postings += e.record.KNO + " " + e.record.KNOn[0] + " " + e.record.KNOn[1] + " " +
                    std::to_string(e.record.F) + " " + e.amount + ";";
    QCOMPARE(postings, std::string("1001 301 401 1 60;1001 302 401 1 40;"));
    voucher = dynamic_cast<CCkView*>(doc->GetFirstView());
    double debit = 0;
    double credit = 0;
    voucher->SumAmounts(0, doc->RowCount() - 1, debit, credit);
    QCOMPARE(debit, 100.0);
    QCOMPARE(credit, 100.0);

    // 43111 on the 301 posting: the sub-account ledger of 1001 and 301 with the 60.00 line.
    CCkKjView* attached = frame->AttachedView();
    voucher->GoToCell(0, doc->GetDisplayColumn(CQvzwpzDoc::kColDebit), 0, RegionName::TEXT, 0, 0, true);
    attached->GoToCell(0, doc->GetColumnOf(0), 0, RegionName::TEXT, 0, 0, true);
    QVERIFY(attached->RunModuleCommand(CCkKjView::kCmdLedger));
    QCoreApplication::processEvents();
    CQvDocTemplate* ledgers = Template(CCkBookDoc::kKind);
    QVERIFY(ledgers != nullptr);
    QCOMPARE(ledgers->Documents().size(), std::size_t{1});
    auto* ledger = dynamic_cast<CCkBookDoc*>(ledgers->Documents().front());
    QVERIFY(ledger != nullptr);
    QCOMPARE(ledger->items[0].KNO, std::string("301"));
    QCOMPARE(ledger->items[1].KNO, std::string("401"));
    const int ledgerBalance = ledger->GetDisplayColumn(qvbooks::ledgercol::kBalance);
    const int ledgerDebit = ledger->GetDisplayColumn(qvbooks::ledgercol::kDebit);
    QVERIFY(ledgerBalance >= 0 && ledgerDebit >= 0);
    std::string lines;
    for (int r = 0; r < ledger->RowCount(); ++r)
      lines += ledger->CellText(r, ledgerDebit) + "/" + ledger->CellText(r, ledgerBalance) + ";";
    QVERIFY2(lines.rfind("60/60;", 0) == 0, lines.c_str());
    CFormChildFrm* ledgerFrame = host.FrameOf(*ledger);
    QVERIFY(ledgerFrame != nullptr);
    ledgerFrame->showMaximized();
    QCoreApplication::processEvents();
    Shot(&window, "ck-voucher-ledger");
    auto* ledgerView = dynamic_cast<CCkBookView*>(ledgerFrame->Grid()->View());
    QVERIFY(ledgerView != nullptr);
    const std::string ledgerPdf = dir_.File("ledger.pdf");
    ledgerView->SetPdfTarget(ledgerPdf);
    QVERIFY(ledgerView->PrintAllPages(false));
    const std::string ledgerText = Run("pdftotext -layout '" + ledgerPdf + "' -");
    for (const char* expected : {"账户：(1001)材料", "(01)一车间", "领料", "60.00"})
      QVERIFY2(ledgerText.find(expected) != std::string::npos, (std::string(expected) + "\n" + ledgerText).c_str());
    if (const char* shots = std::getenv("QV_SHOT_DIR"))
      Run("pdftoppm -r 60 -png '" + ledgerPdf + "' '" + std::string(shots) + "/ck-voucher-ledger-print'");
    ledgerFrame->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Printed with the option on: the attached table's page, then the voucher's.
    QVERIFY(doc->GetOption(CCkDoc::Option::PrintAttachedTables));
    const std::string pdf = dir_.File("voucher.pdf");
    QCOMPARE(voucher->PrintKeyList({qvprint::PrintTarget::Pdf, pdf}, false), qvprint::PrintOutcome::Printed);
    const std::string first = Run("pdftotext -layout -f 1 -l 1 '" + pdf + "' -");
    const std::string second = Run("pdftotext -layout -f 2 -l 2 '" + pdf + "' -");
    for (const char* expected : {"记账凭证附表", "科目：1001", "(01)", "(02)", "60.00", "40.00", "100.00"})
      QVERIFY2(first.find(expected) != std::string::npos, (std::string(expected) + "\n" + first).c_str());
    QVERIFY2(second.find("拨款") != std::string::npos && second.find("记账凭证附表") == std::string::npos,
             second.c_str());
    if (const char* shots = std::getenv("QV_SHOT_DIR"))
      Run("pdftoppm -r 60 -png '" + pdf + "' '" + std::string(shots) + "/ck-voucher-print'");
    QVERIFY(main.CloseWithKey(frame));
  }

  // A key typed on the debit cell of a multi-dimensional line, whose amount is the sum
  // of its postings: the person is told where the amount goes and the caret goes to
  // the table, where the posting is typed; the line takes its sum.
  void anAmountTypedOnTheLineGoesToThePostings() {
    ScriptedQtServices ui;
    MainWindow main;
    QVERIFY(QTest::qWaitForWindowExposed(&main.window));
    auto& window = main.window;
    auto& host = main.host;
    CCkDoc* doc = nullptr;
    CCkpzChild* frame = OpenVoucher(host, doc);
    QVERIFY(frame != nullptr);
    frame->showMaximized();
    QApplication::setActiveWindow(&window);
    QCoreApplication::processEvents();
    CGridWidget* voucherGrid = frame->Grid();
    CGridWidget* tableGrid = frame->AttachedGrid();
    auto click = [](CGridWidget* grid, int row, int col) {
      const qvdraw::Rect cell = grid->View()->GetCellRect(row, col, RegionName::TEXT, nullptr);
      QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(cell.left + 4, cell.top + 4));
    };
    const int account = doc->GetDisplayColumn(CQvzwpzDoc::kColAccount);
    const int debit = doc->GetDisplayColumn(CQvzwpzDoc::kColDebit);
    voucherGrid->setFocus();
    click(voucherGrid, 0, account);
    QTest::keyClicks(voucherGrid, "1001");
    click(voucherGrid, 0, debit);
    QTest::keyClick(voucherGrid, Qt::Key_1);
    QVERIFY2(ui.texts.size() == 1, (doc->CellText(0, debit) + "|" + std::to_string(ui.texts.size())).c_str());
    QVERIFY2(ui.texts.front().find("按多维子目核算") != std::string::npos, ui.texts.front().c_str());
    QCOMPARE(doc->CellText(0, debit), std::string());
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus == tableGrid || (focus != nullptr && tableGrid->isAncestorOf(focus)));
    CForthView* voucher = voucherGrid->View();
    QCOMPARE(voucher->CurrentRow(), 0);
    QCOMPARE(voucher->CurrentCol(), debit);
    CForthView* table = tableGrid->View();
    QVERIFY(table->IsEditable());
    QCOMPARE(table->CurrentCol(), doc->GetColumnOf(0));
    Shot(frame, "ck-voucher-amount-to-table");

    // Typed in the table: item 01 of group 3 and the amount; the line takes the sum.
    QTest::keyClicks(tableGrid, "01");
    click(tableGrid, 0, doc->GetColumnOf(CCkDoc::kPartAmount));
    QTest::keyClicks(tableGrid, "100");
    QTest::keyClick(tableGrid, Qt::Key_Down);
    QCOMPARE(doc->CellText(0, debit), std::string("100"));
    QCOMPARE(ui.texts.size(), std::size_t{1});
    voucher->SetModified(false);  // closed without saving
    table->SetModified(false);
    // Closed with the window's own key, as a person closes it.
    QPointer<CCkpzChild> open(frame);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4, Qt::ControlModifier);
    QTRY_VERIFY(open.isNull() || !open->isVisible());
  }

  // "分录模板" (43505) in the double-entry voucher: dialog 877 fills the lines and the
  // postings of each item; the voucher saves balanced and reopens with its postings.
  // "保存为分录模板" (43715) then runs once and keeps each posting as a template line.
  void aTemplateFillsLinesAndPostings() {
    ScriptedQtServices ui;
    MainWindow main;
    auto& host = main.host;
    CEntryTemplate stored;
    stored.N = 5;
    stored.NA = "领料模板";
    stored.bz = 2;
    QVERIFY(qvacc::InsertEntryTemplate(stored, *db_));
    auto line = [](int rn, const char* account, int f, const char* amount) {
      CEntryTemplateLine l;
      l.RN = rn;
      l.MRY = "\"领料\"";
      l.KNO = account;
      l.F = f;
      l.FML = amount;
      return l;
    };
    QVERIFY(qvacc::InsertEntryTemplateLine(5, line(1, "1001", 1, "30"), *db_));
    QVERIFY(qvacc::InsertEntryTemplateLine(5, line(2, "2001", -1, "1:60"), *db_));
    qvacc::InstalledLineSources().chooseTemplate = [](CQvDatabase&, int& number) {
      number = 5;
      return true;
    };
    program_->App().SetRightsText("0101 0114 0116 0117 0118 0121 0122");  // templates used and kept

    CCkDoc* doc = nullptr;
    CCkpzChild* frame = OpenVoucher(host, doc);
    QVERIFY(frame != nullptr);
    frame->showMaximized();
    QCoreApplication::processEvents();
    auto* voucher = dynamic_cast<CCkView*>(doc->GetFirstView());
    QVERIFY(voucher != nullptr);
    voucher->GoToCell(0, doc->GetDisplayColumn(CQvzwpzDoc::kColSummary), 0, RegionName::TEXT, 0, 0, true);
    std::vector<std::string> buttons;
    qvtest::WhenShown<CEntryTemplateDlg>([&](CEntryTemplateDlg* dlg) {
      dlg->StartButton()->click();
      buttons.push_back(dlg->StartButton()->text().toStdString());
      Shot(dlg, "ck-entry-template-dlg");
      dlg->StartButton()->click();
    });
    QVERIFY(main.ContextCommandAtCaret(frame, CQvzwpzView::kCmdEntryTemplates));
    QVERIFY2(ui.texts.empty(), ui.texts.empty() ? "" : ui.texts.back().c_str());
    QCOMPARE(buttons, (std::vector<std::string>{"确认(&S)"}));
    QCOMPARE(doc->CellText(0, doc->GetDisplayColumn(CQvzwpzDoc::kColAccount)), std::string("1001"));
    QCOMPARE(doc->CellText(0, doc->GetDisplayColumn(CQvzwpzDoc::kColDebit)), std::string("60"));
    QCOMPARE(doc->CellText(1, doc->GetDisplayColumn(CQvzwpzDoc::kColCredit)), std::string("60"));
    QCOMPARE(doc->Head().bz, std::string("2"));
    QCOMPARE(frame->FetchFlagCombo()->currentIndex(), 2);
    frame->Grid()->viewport()->repaint();
    Shot(frame, "ck-voucher-from-template");

    main.PressKey(frame, Qt::Key_S, Qt::ControlModifier);
    QVERIFY2(ui.texts.empty(), ui.texts.empty() ? "" : ui.texts.back().c_str());
    const std::string key = doc->Head().TT + "_" + doc->Head().CER;
    QCOMPARE(qvtest::QueryRows(*db_, "Select KNO,F,MY From P0 Order By RN"), std::string("1001|1|60;2001|-1|60"));
    QVERIFY(main.CloseWithKey(frame));

    frame = OpenVoucher(host, doc, key);
    QVERIFY(frame != nullptr);
    QCoreApplication::processEvents();
    std::string postings;
    for (const CCkDoc::PostingEntry& e : doc->Postings())
      if (e.record.MY != 0)
        postings += e.record.KNO + " " + e.record.KNOn[0] + " " + e.record.KNOn[1] + " " + e.amount + ";";
    QCOMPARE(postings, std::string("1001 301 401 30;1001 302 401 30;"));

    // 43715 through the window: the template dialog is asked once, the lines follow.
    int asked = 0;
    qvacc::InstalledLineSources().addTemplate = [&asked](CQvDatabase& db, CEntryTemplate& proposed) {
      ++asked;
      proposed.N = 6;
      return qvacc::InsertEntryTemplate(proposed, db);
    };
    voucher = dynamic_cast<CCkView*>(doc->GetFirstView());
    voucher->GoToCell(0, doc->GetDisplayColumn(CQvzwpzDoc::kColSummary), 0, RegionName::TEXT, 0, 0, true);
    QVERIFY(main.ContextCommandAtCaret(frame, CQvzwpzView::kCmdSaveTemplate));
    QVERIFY2(ui.texts.empty(), ui.texts.empty() ? "" : ui.texts.back().c_str());
    QCOMPARE(asked, 1);
    QCOMPARE(qvtest::QueryRows(*db_, "Select RN,KNO,F From AutCer Where N=6 Order By RN"),
             std::string("1|1001\\301\\401\\\\\\|1;2|1001\\302\\401\\\\\\|1;3|2001|-1"));
    QVERIFY(main.CloseWithKey(frame));
  }
};

QTEST_MAIN(CkVoucherWindowTest)
#include "ck_voucher_window_test.moc"
