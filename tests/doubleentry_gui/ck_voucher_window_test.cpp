// The double-entry voucher window in the treasury variant's program: the voucher above,
// its attached table below (maximised: the voucher half the height less 5). The
// operator with every right makes a voucher from the 记账凭证 entry's 新增 and types it
// into the grids: line 1001 carried by two postings whose items are double-clicked in
// the sub-account table F2 opens in the table; saves it
// with Ctrl+S, opens it again from the voucher list (the postings are back with the
// single leaf 701 filled in, the voucher balances), opens the sub-account ledger of a
// posting from the table's right-click menu (查明细账) and prints it, and prints the
// voucher to a PDF file: the attached table's page, then the voucher's. An entry
// template chosen in the template list fills lines and postings; the lines go back into
// a template (its number typed in the new template's dialog) with their postings. On a
// structure made in the windows (items in 设置 → 科目, the account's groups in 一般子目结构)
// a template line gives a posting per item, shown at once in the attached table. The
// new file's units 1 and 2, one picked with F2 and one typed, count in the voucher; a
// unit that does not exist stops the save at its row, also when it is the line's only
// row (the line then sums to nothing), and so does a group of units. Pictures are kept
// in QV_SHOT_DIR when it names a folder.
#include <QComboBox>
#include <QDate>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSplitter>
#include <QtTest>
#include <cstdlib>

#include "accounting/entry_template.h"
#include "accounting/gui/entry_template_setup_dlg.h"
#include "accounting/gui/voucher_list_dlg.h"
#include "accounting/voucher_class.h"
#include "accounting/voucher_store.h"
#include "books/gui/entry_template_dlg.h"
#include "books/ledger_format.h"
#include "doubleentry/ck_book_doc.h"
#include "doubleentry/ck_doc.h"
#include "doubleentry/ck_kj_view.h"
#include "doubleentry/ck_view.h"
#include "doubleentry/gui/ck_pz_child.h"
#include "doubleentry/gui/sub_account_structure_dlg.h"
#include "doubleentry/gui/sub_account_table_dlg.h"
#include "foundation/lists/list_commands.h"
#include "item_chart_steps.h"
#include "foundation/db/qv_database.h"
#include "command_output.h"
#include "row_text.h"
#include "scratch_home_test_case.h"
#include "shell/app_session.h"
#include "ck_voucher_steps.h"
#include "treasury_program.h"
#include "wait_for.h"

namespace {

using namespace detest;

constexpr int kClose = 57602;
constexpr int kItemChart = 43802;   // 科目 (the sub-account items)
constexpr int kStructures = 43804;  // 一般子目结构 ...

std::string Run(const std::string& command) { return qvtest::CommandOutput(command); }

// In the template list: the template's row clicked, then 打开.
bool ChooseTemplate(CEntryTemplateSetupDlg* list, const QString& name) {
  QTreeWidget* templates = list->Templates();
  for (int i = 0; i < templates->topLevelItemCount(); ++i)
    for (int c = 0; c < templates->columnCount(); ++c)
      if (templates->topLevelItem(i)->text(c) == name) {
        ClickRow(templates, templates->topLevelItem(i));
        Click(list, QStringLiteral("O.打开"));
        return true;
      }
  return false;
}

// The postings of the voucher with an amount: account, two codes, side and amount.
std::string Postings(const CCkDoc& doc, bool withSide) {
  std::string postings;
  for (const CCkDoc::PostingEntry& e : doc.Postings())
    if (e.record.MY != 0)
      postings += e.record.KNO + " " + e.record.KNOn[0] + " " + e.record.KNOn[1] + " " +
                  (withSide ? std::to_string(e.record.F) + " " : std::string()) + e.amount + ";";
  return postings;
}

}  // namespace

class CkVoucherWindowTest : public progtest::ScratchHomeTestCase {
  Q_OBJECT

 private:
  std::unique_ptr<ProgramFixture> program_;

  ProgramFixture& Program() { return *program_; }
  CQvDatabase& Db() { return *GetYearDatabase(); }

 private slots:
  void init() {
    static int made = 0;
    const std::string file = VoucherYearFile(dir_.File("home/Quvane数据/凭证单位" + std::to_string(++made)));
    QVERIFY(!file.empty());
    program_ = std::make_unique<ProgramFixture>(*home_, kVariant);
    QVERIFY(program_->Start(file, progtest::kEveryRightOperator));
  }
  void cleanup() { program_.reset(); }

  void aVoucherWithPostingsIsTypedSavedReopenedAndPrinted() {
    ScriptedQtServices& ui = Program().Ui();
    // F2 opens the sub-account table on the line's group: the item wanted in turn is
    // double-clicked.
    std::vector<QString> picks{QStringLiteral("01"), QStringLiteral("02")};
    std::vector<int> groups;
    auto pickItem = [&](QWidget* w) {
      auto* items = qobject_cast<CSubAccountTableDlg*>(w);
      if (items == nullptr || picks.empty()) return false;
      groups.push_back(items->state.group);
      QTreeWidgetItem* row = RowNamed(items->List(), picks.front());
      if (row == nullptr) return false;
      picks.erase(picks.begin());
      items->List()->scrollToItem(row);
      QTest::mouseDClick(items->List()->viewport(), Qt::LeftButton, {}, progtest::ItemPoint(items->List(), row));
      return true;
    };

    CCkpzChild* frame = NewVoucher(Program());
    QVERIFY2(frame != nullptr, Program().DialogsSeen().empty() ? "no window" : Program().DialogsSeen().back().c_str());
    CCkDoc* doc = DocOf(frame);
    QVERIFY(doc != nullptr);
    frame->showMaximized();
    qvtest::SettleEvents();
    qvtest::SettleEvents();
    // Two panes, the voucher half the height less 5.
    QSplitter* panes = frame->Panes();
    QVERIFY(panes != nullptr);
    QCOMPARE(panes->orientation(), Qt::Vertical);
    QCOMPARE(panes->sizes().front(), panes->height() / 2 - 5);
    CGridWidget* voucherGrid = frame->Grid();
    CCkKjView* table = frame->AttachedView();
    QVERIFY(table != nullptr && table->IsReady());
    const int summary = doc->GetDisplayColumn(CQvzwpzDoc::kColSummary);
    const int account = doc->GetDisplayColumn(CQvzwpzDoc::kColAccount);
    const int debit = doc->GetDisplayColumn(CQvzwpzDoc::kColDebit);
    const int credit = doc->GetDisplayColumn(CQvzwpzDoc::kColCredit);

    // 1001 debit, carried by two postings picked with F2; 2001 credit 100.
    TypeCell(voucherGrid, 0, summary, QStringLiteral("领料"));
    TypeCell(voucherGrid, 0, account, QStringLiteral("1001"));
    ClickCell(voucherGrid, 0, debit);
    QVERIFY(table->IsEditable());
    Program().PressKey(frame, Qt::Key_F6);  // to the attached table
    CGridWidget* grid = frame->AttachedGrid();
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus == grid || (focus != nullptr && grid->isAncestorOf(focus)));
    const int code = doc->GetColumnOf(0);
    const int amount = doc->GetColumnOf(CCkDoc::kPartAmount);
    for (int row = 0; row < 2; ++row) {
      ClickCell(grid, row, code);
      Program().PressKey(frame, Qt::Key_F2, Qt::NoModifier, pickItem);
      MainWindowActiveAgain(Program());
      ClickCell(grid, row, amount);
      QTest::keyClicks(grid, row == 0 ? "60" : "40");
      QTest::keyClick(grid, Qt::Key_Down);  // leaves the cell; from the last row a row is added
    }
    QCOMPARE(groups, (std::vector<int>{5, 5}));
    QVERIFY(picks.empty());
    QCOMPARE(doc->CellText(0, debit), std::string("100"));
    // The masks: a code takes digits only, an amount a number. A row without a known
    // code is left out of the sum; the save names it and goes through once its amount
    // is taken away (it kept its line while the caret was on another).
    ClickCell(grid, 2, code);
    QTest::keyClicks(grid, "'*ab");
    QCOMPARE(doc->AttachedCellText(2, code), std::string());
    ClickCell(grid, 2, amount);
    QTest::keyClicks(grid, "abc1e4");
    QCOMPARE(doc->AttachedCellText(2, amount), std::string("14"));
    QTest::keyClick(grid, Qt::Key_Up);
    QCOMPARE(doc->CellText(0, debit), std::string("100"));
    TypeCell(voucherGrid, 1, summary, QStringLiteral("领料"));
    TypeCell(voucherGrid, 1, account, QStringLiteral("2001"));
    TypeCell(voucherGrid, 1, credit, QStringLiteral("100"));
    ClickCell(voucherGrid, 0, debit);
    voucherGrid->viewport()->repaint();
    grid->viewport()->repaint();
    Shot(frame, "ck-voucher-window.png");

    Program().PressKey(frame, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(ui.texts, std::vector<std::string>{"科目“1001”附表第3行未录入车间！"});
    QCOMPARE(qvtest::QueryRows(Db(), "Select Count(*) From P0"), std::string("0"));
    ClickCell(grid, 2, amount);
    QTest::keyClick(grid, Qt::Key_Backspace);
    QTest::keyClick(grid, Qt::Key_Backspace);
    QTest::keyClick(grid, Qt::Key_Up);
    QCOMPARE(doc->AttachedCellText(2, amount), std::string());
    ui.texts.clear();
    Program().PressKey(frame, Qt::Key_S, Qt::ControlModifier);
    QVERIFY2(ui.texts.empty(), ui.texts.empty() ? "" : ui.texts.back().c_str());
    const std::string key = doc->Head().TT + "_" + doc->Head().CER;
    QCOMPARE(qvtest::QueryRows(Db(), "Select KNO,F,MY From P0 Order By RN"), std::string("1001|1|100;2001|-1|100"));
    QVERIFY(Program().ClickMenuEntry(kFileMenu, kClose));
    QVERIFY(Program().Windows().empty());

    // Opened again: the postings with the single leaf, the voucher balanced.
    frame = OpenVoucher(Program(), key);
    QVERIFY2(frame != nullptr, Program().DialogsSeen().empty() ? "no window" : Program().DialogsSeen().back().c_str());
    doc = DocOf(frame);
    QVERIFY(doc != nullptr);
    frame->showMaximized();
    qvtest::SettleEvents();
    QCOMPARE(Postings(*doc, true), std::string("1001 501 701 1 60;1001 502 701 1 40;"));
    auto* voucher = dynamic_cast<CCkView*>(doc->GetFirstView());
    QVERIFY(voucher != nullptr);
    double debits = 0;
    double credits = 0;
    voucher->SumAmounts(0, doc->RowCount() - 1, debits, credits);
    QCOMPARE(debits, 100.0);
    QCOMPARE(credits, 100.0);

    // 查明细账 on the 501 posting: the sub-account ledger of 1001 and 501 with the 60.00 line.
    voucherGrid = frame->Grid();
    grid = frame->AttachedGrid();
    ClickCell(voucherGrid, 0, debit);
    ClickCell(grid, 0, code);
    QVERIFY(Program().ClickContextEntry(grid->viewport(), CellAt(grid, 0, code), CCkKjView::kCmdLedger));
    QCOMPARE(Program().Windows().size(), std::size_t{2});
    CFormChildFrm* ledgerFrame = FrameOf(Program().ActiveWindow());
    QVERIFY(ledgerFrame != nullptr);
    auto* ledger = dynamic_cast<CCkBookDoc*>(ledgerFrame->Document());
    QVERIFY(ledger != nullptr);
    QCOMPARE(ledger->items[0].KNO, std::string("501"));
    QCOMPARE(ledger->items[1].KNO, std::string("701"));
    const int ledgerBalance = ledger->GetDisplayColumn(qvbooks::ledgercol::kBalance);
    const int ledgerDebit = ledger->GetDisplayColumn(qvbooks::ledgercol::kDebit);
    QVERIFY(ledgerBalance >= 0 && ledgerDebit >= 0);
    std::string lines;
    for (int r = 0; r < ledger->RowCount(); ++r)
      lines += ledger->CellText(r, ledgerDebit) + "/" + ledger->CellText(r, ledgerBalance) + ";";
    QVERIFY2(lines.rfind("60/60;", 0) == 0, lines.c_str());
    ledgerFrame->showMaximized();
    qvtest::SettleEvents();
    Shot(Program().Frame(), "ck-voucher-ledger.png");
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
    Program().CloseWindow(ledgerFrame);
    QCOMPARE(Program().Windows().size(), std::size_t{1});

    // Printed with the option on: the attached table's page (its head as the voucher's:
    // the attachments between "附件：" and "张"), then the voucher's.
    QVERIFY(doc->GetOption(CCkDoc::Option::PrintAttachedTables));
    const std::string pdf = dir_.File("voucher.pdf");
    QCOMPARE(voucher->PrintKeyList({qvprint::PrintTarget::Pdf, pdf}, false), qvprint::PrintOutcome::Printed);
    const std::string first = Run("pdftotext -layout -f 1 -l 1 '" + pdf + "' -");
    const std::string second = Run("pdftotext -layout -f 2 -l 2 '" + pdf + "' -");
    for (const char* expected : {"记账凭证附表", "科目：1001", "(01)", "(02)", "60.00", "40.00", "100.00", "附件：", "张"})
      QVERIFY2(first.find(expected) != std::string::npos, (std::string(expected) + "\n" + first).c_str());
    QVERIFY2(second.find("拨款") != std::string::npos && second.find("记账凭证附表") == std::string::npos,
             second.c_str());
    if (const char* shots = std::getenv("QV_SHOT_DIR"))
      Run("pdftoppm -r 60 -png '" + pdf + "' '" + std::string(shots) + "/ck-voucher-print'");
    Program().CloseWindow(frame);
    QVERIFY(Program().Windows().empty());
  }

  // The units of a new file, 1 本级 and 2 下级, have one-character codes: one picked with
  // F2 and one typed are both looked up and count in the foot and the voucher; a code
  // that names no unit counts nowhere and stops the save at its row, with a message.
  void everyUnitCodeOfTheTableIsLookedUp() {
    ScriptedQtServices& ui = Program().Ui();
    const VoucherWindow w = NewVoucherWindow(Program());
    QVERIFY(w.doc != nullptr);
    CCkDoc* doc = w.doc;
    TypeCell(w.voucher, 0, w.summary, QStringLiteral("暂付"));
    TypeCell(w.voucher, 0, w.account, QStringLiteral("1003"));
    ClickCell(w.voucher, 0, w.debit);
    const int unit = doc->GetColumnOf(4);
    const int amount = doc->GetColumnOf(CCkDoc::kPartAmount);
    QVERIFY(unit >= 0 && amount >= 0);
    std::vector<int> groups;
    ClickCell(w.table, 0, unit);
    Program().PressKey(w.frame, Qt::Key_F2, Qt::NoModifier, [&groups](QWidget* d) {
      auto* items = qobject_cast<CSubAccountTableDlg*>(d);
      if (items == nullptr) return false;
      groups.push_back(items->state.group);
      QTreeWidgetItem* row = RowNamed(items->List(), QStringLiteral("1"));
      if (row == nullptr) return false;
      QTest::mouseDClick(items->List()->viewport(), Qt::LeftButton, {}, progtest::ItemPoint(items->List(), row));
      return true;
    });
    MainWindowActiveAgain(Program());
    QCOMPARE(groups, std::vector<int>{9});
    ClickCell(w.table, 0, amount);
    QTest::keyClicks(w.table, "30");
    QTest::keyClick(w.table, Qt::Key_Down);
    ClickCell(w.table, 1, unit);
    QTest::keyClicks(w.table, "2");
    ClickCell(w.table, 1, amount);
    QTest::keyClicks(w.table, "20");
    QTest::keyClick(w.table, Qt::Key_Down);
    (void)qvtest::WaitFor([&] { return doc->CellText(0, w.debit) == std::string("50"); });
    QCOMPARE(doc->CellText(0, w.debit), std::string("50"));
    QCOMPARE(doc->SumLinePostings(0, doc->CountLinePostings()), 50.0);
    // A unit that does not exist: drawn as unknown, left out of the sums.
    ClickCell(w.table, 2, unit);
    QTest::keyClicks(w.table, "3");
    ClickCell(w.table, 2, amount);
    QTest::keyClicks(w.table, "5");
    QTest::keyClick(w.table, Qt::Key_Up);
    QCOMPARE(doc->CellText(0, w.debit), std::string("50"));
    w.table->viewport()->repaint();
    Shot(w.frame, "ck-voucher-units.png");
    TypeCell(w.voucher, 1, w.summary, QStringLiteral("暂付"));
    TypeCell(w.voucher, 1, w.account, QStringLiteral("2001"));
    TypeCell(w.voucher, 1, w.credit, QStringLiteral("55"));

    ui.texts.clear();
    Program().PressKey(w.frame, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(ui.texts, std::vector<std::string>{"科目“1003”附表第3行的单位“3”不存在！"});
    QCOMPARE(qvtest::QueryRows(Db(), "Select Count(*) From P0"), std::string("0"));
    QVERIFY(w.voucher->View()->IsModified() || w.table->View()->IsModified());

    // The row given unit 2: the voucher takes 55 and saves with every posting.
    ClickCell(w.voucher, 0, w.debit);
    ClickCell(w.table, 2, unit);
    QTest::keyClick(w.table, Qt::Key_Backspace);
    QTest::keyClicks(w.table, "2");
    QTest::keyClick(w.table, Qt::Key_Up);
    (void)qvtest::WaitFor([&] { return doc->CellText(0, w.debit) == std::string("55"); });
    QCOMPARE(doc->CellText(0, w.debit), std::string("55"));
    ui.texts.clear();
    Program().PressKey(w.frame, Qt::Key_S, Qt::ControlModifier);
    QVERIFY2(ui.texts.empty(), ui.texts.empty() ? "" : ui.texts.back().c_str());
    QCOMPARE(qvtest::QueryRows(Db(), "Select KNO,KNO4,MY From PM Order By RN"),
             std::string("1003|91|30;1003|92|20;1003|92|5"));
    QCOMPARE(qvtest::QueryRows(Db(), "Select KNO,F,MY From P0 Order By RN"), std::string("1003|1|55;2001|-1|55"));
    Program().CloseWindow(w.frame);
    QVERIFY(Program().Windows().empty());
  }

  // The line's only row names a unit that does not exist: it sums to nothing and the
  // line shows no amount. Ctrl+S, after a valid line, names the row instead of storing
  // the valid line alone; Ctrl+F4 asks, and 是 meets the same refusal with the window
  // kept. The row given an existing unit, the voucher is stored whole.
  void aLineWhoseRowsAreAllUnknownIsNeverDropped() {
    progtest::FixtureServices& ui = Program().Ui();
    const VoucherWindow w = NewVoucherWindow(Program());
    QVERIFY(w.doc != nullptr);
    CCkDoc* doc = w.doc;
    TypeCell(w.voucher, 0, w.summary, QStringLiteral("暂付"));
    TypeCell(w.voucher, 0, w.account, QStringLiteral("2001"));
    TypeCell(w.voucher, 0, w.debit, QStringLiteral("100"));
    TypeCell(w.voucher, 1, w.summary, QStringLiteral("暂付"));
    TypeCell(w.voucher, 1, w.account, QStringLiteral("1003"));
    ClickCell(w.voucher, 1, w.credit);
    QVERIFY(w.frame->AttachedView()->IsEditable());
    const int unit = doc->GetColumnOf(4);
    const int amount = doc->GetColumnOf(CCkDoc::kPartAmount);
    QVERIFY(unit >= 0 && amount >= 0);
    ClickCell(w.table, 0, unit);
    QTest::keyClicks(w.table, "3");
    ClickCell(w.table, 0, amount);
    QTest::keyClicks(w.table, "100");
    ClickCell(w.table, 0, unit);
    QCOMPARE(doc->CountLinePostings(), 1);
    QCOMPARE(doc->Postings()[static_cast<std::size_t>(doc->PostingIndexOfRow(0))].record.MY, 100.0);
    QCOMPARE(doc->SumLinePostings(0, doc->CountLinePostings()), 0.0);
    w.table->viewport()->repaint();
    Shot(w.frame, "ck-voucher-unknown-row.png");

    const char* refusal = "科目“1003”附表第1行的单位“3”不存在！";
    ui.texts.clear();
    Program().PressKey(w.frame, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(ui.texts, std::vector<std::string>{refusal});
    QCOMPARE(qvtest::QueryRows(Db(), "Select Count(*) From CERDIR"), std::string("0"));
    QCOMPARE(qvtest::QueryRows(Db(), "Select Count(*) From P0"), std::string("0"));

    ui.texts.clear();
    ui.threeWayAnswers = {Answer::Yes};
    Program().PressKey(w.frame, Qt::Key_F4, Qt::ControlModifier);
    QCOMPARE(ui.texts, (std::vector<std::string>{"当前文档已发生了变化，存盘吗？", refusal}));
    QCOMPARE(Program().Windows().size(), std::size_t{1});
    QCOMPARE(qvtest::QueryRows(Db(), "Select Count(*) From P0"), std::string("0"));

    // Unit 2 exists: the line takes the row's 100 and the voucher is stored whole.
    ClickCell(w.voucher, 1, w.credit);
    ClickCell(w.table, 0, unit);
    QTest::keyClick(w.table, Qt::Key_Backspace);
    QTest::keyClicks(w.table, "2");
    ClickCell(w.table, 0, amount);
    (void)qvtest::WaitFor([&] { return doc->CellText(1, w.credit) == std::string("100"); });
    QCOMPARE(doc->CellText(1, w.credit), std::string("100"));
    ui.texts.clear();
    Program().PressKey(w.frame, Qt::Key_S, Qt::ControlModifier);
    QVERIFY2(ui.texts.empty(), ui.texts.empty() ? "" : ui.texts.back().c_str());
    QCOMPARE(qvtest::QueryRows(Db(), "Select KNO,F,MY From P0 Order By RN"), std::string("2001|1|100;1003|-1|100"));
    QCOMPARE(qvtest::QueryRows(Db(), "Select KNO,KNO4,F,MY From PM"), std::string("1003|92|-1|100"));
    Program().CloseWindow(w.frame);
    QVERIFY(Program().Windows().empty());
  }

  // Unit 1 本级 with a unit under it is a group, not a unit: typed, it shows its name in
  // the colour of an unknown code and counts nowhere; the save names its row. The unit
  // under it is taken.
  void aGroupOfUnitsIsRefusedAtItsRow() {
    Db().Execute("Insert Into PRG(KNO,NA,UN,Path) Values('9101','甲单位','','')");
    progtest::FixtureServices& ui = Program().Ui();
    const VoucherWindow w = NewVoucherWindow(Program());
    QVERIFY(w.doc != nullptr);
    CCkDoc* doc = w.doc;
    TypeCell(w.voucher, 0, w.summary, QStringLiteral("暂付"));
    TypeCell(w.voucher, 0, w.account, QStringLiteral("1003"));
    ClickCell(w.voucher, 0, w.debit);
    const int unit = doc->GetColumnOf(4);
    const int amount = doc->GetColumnOf(CCkDoc::kPartAmount);
    QVERIFY(unit >= 0 && amount >= 0);
    ClickCell(w.table, 0, unit);
    QTest::keyClicks(w.table, "1");
    ClickCell(w.table, 0, amount);
    QTest::keyClicks(w.table, "100");
    ClickCell(w.table, 0, unit);
    CCkKjView* table = w.frame->AttachedView();
    QCOMPARE(table->DisplayText(0, unit), std::string("(1)本级"));
    QCOMPARE(table->GetCellTextColor(unit, 0, docframe::RegionName::TEXT), CCkKjView::kUnknownCodeColor);
    QCOMPARE(doc->SumLinePostings(0, doc->CountLinePostings()), 0.0);
    TypeCell(w.voucher, 1, w.summary, QStringLiteral("暂付"));
    TypeCell(w.voucher, 1, w.account, QStringLiteral("2001"));
    TypeCell(w.voucher, 1, w.credit, QStringLiteral("100"));
    ClickCell(w.voucher, 0, w.debit);
    w.table->viewport()->repaint();
    Shot(w.frame, "ck-voucher-unit-group.png");

    ui.texts.clear();
    Program().PressKey(w.frame, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(ui.texts, std::vector<std::string>{"科目“1003”附表第1行的单位“1”不是末级单位！"});
    QCOMPARE(qvtest::QueryRows(Db(), "Select Count(*) From PM"), std::string("0"));
    QCOMPARE(qvtest::QueryRows(Db(), "Select Count(*) From P0"), std::string("0"));

    ClickCell(w.table, 0, unit);
    QTest::keyClick(w.table, Qt::Key_Backspace);
    QTest::keyClicks(w.table, "101");
    ClickCell(w.table, 0, amount);
    (void)qvtest::WaitFor([&] { return doc->CellText(0, w.debit) == std::string("100"); });
    QCOMPARE(table->DisplayText(0, unit), std::string("(101)甲单位"));
    QCOMPARE(doc->CellText(0, w.debit), std::string("100"));
    ui.texts.clear();
    Program().PressKey(w.frame, Qt::Key_S, Qt::ControlModifier);
    QVERIFY2(ui.texts.empty(), ui.texts.empty() ? "" : ui.texts.back().c_str());
    QCOMPARE(qvtest::QueryRows(Db(), "Select KNO,KNO4,MY From PM"), std::string("1003|9101|100"));
    Program().CloseWindow(w.frame);
    QVERIFY(Program().Windows().empty());
  }

  // A key typed on the debit cell of a multi-dimensional line, whose amount is the sum
  // of its postings: the person is told where the amount goes and the caret goes to
  // the table, where the posting is typed; the line takes its sum.
  void anAmountTypedOnTheLineGoesToThePostings() {
    ScriptedQtServices& ui = Program().Ui();
    const VoucherWindow w = NewVoucherWindow(Program());
    QVERIFY(w.doc != nullptr);
    CCkpzChild* frame = w.frame;
    CCkDoc* doc = w.doc;
    CGridWidget* voucherGrid = w.voucher;
    CGridWidget* tableGrid = w.table;
    const int account = w.account;
    const int debit = w.debit;
    ClickCell(voucherGrid, 0, account);
    QTest::keyClicks(voucherGrid, "1001");
    ClickCell(voucherGrid, 0, debit);
    ui.texts.clear();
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
    Shot(frame, "ck-voucher-amount-to-table.png");

    // Typed in the table: item 01 of group 5 and the amount; the line takes the sum.
    QTest::keyClicks(tableGrid, "01");
    ClickCell(tableGrid, 0, doc->GetColumnOf(CCkDoc::kPartAmount));
    QTest::keyClicks(tableGrid, "100");
    QTest::keyClick(tableGrid, Qt::Key_Down);
    QCOMPARE(doc->CellText(0, debit), std::string("100"));
    QCOMPARE(ui.texts.size(), std::size_t{1});
    // Closed with the window's own key, the save question answered No.
    Program().CloseWindow(frame);
    QVERIFY(Program().Windows().empty());
    QCOMPARE(qvtest::QueryRows(Db(), "Select Count(*) From P0"), std::string("0"));
  }

  // The caret on the credit cell of a multi-dimensional debit line, then back on its debit
  // cell: the amount stays on the debit side with its posting (the sum of the postings
  // goes into the cell entered, not into the one left), and the voucher saves.
  void theAmountStaysOnItsSideWhenTheCaretComesBack() {
    ScriptedQtServices& ui = Program().Ui();
    const VoucherWindow w = NewVoucherWindow(Program());
    QVERIFY(w.doc != nullptr);
    CCkDoc* doc = w.doc;
    TypeCell(w.voucher, 0, w.summary, QStringLiteral("领料"));
    TypeCell(w.voucher, 0, w.account, QStringLiteral("1001"));
    ClickCell(w.voucher, 0, w.debit);
    const int amount = doc->GetColumnOf(CCkDoc::kPartAmount);
    ClickCell(w.table, 0, doc->GetColumnOf(0));
    QTest::keyClicks(w.table, "01");
    ClickCell(w.table, 0, amount);
    QTest::keyClicks(w.table, "100");
    QTest::keyClick(w.table, Qt::Key_Down);
    QCOMPARE(doc->CellText(0, w.debit), std::string("100"));

    ClickCell(w.voucher, 0, w.credit);
    ClickCell(w.voucher, 0, w.debit);
    QCOMPARE(doc->CellText(0, w.debit), std::string("100"));
    QCOMPARE(doc->CellText(0, w.credit), std::string());
    QCOMPARE(doc->AttachedCellText(0, amount), std::string("100"));
    QVERIFY(w.table->View()->IsEditable());

    TypeCell(w.voucher, 1, w.summary, QStringLiteral("领料"));
    TypeCell(w.voucher, 1, w.account, QStringLiteral("2001"));
    TypeCell(w.voucher, 1, w.credit, QStringLiteral("100"));
    ui.texts.clear();
    Program().PressKey(w.frame, Qt::Key_S, Qt::ControlModifier);
    QVERIFY2(ui.texts.empty(), ui.texts.empty() ? "" : ui.texts.back().c_str());
    QCOMPARE(qvtest::QueryRows(Db(), "Select KNO,F,MY From P0 Order By RN"), std::string("1001|1|100;2001|-1|100"));
    QCOMPARE(qvtest::QueryRows(Db(), "Select KNO,KNO0,F,MY From PM"), std::string("1001|501|1|100"));
    Program().CloseWindow(w.frame);
    QVERIFY(Program().Windows().empty());
  }

  // A voucher whose multi-dimensional line stands on the credit side while its postings
  // stand on the debit side: the caret on the line moves the postings to the credit side
  // and says so; the table shows them, and the voucher saves with them.
  void thePostingsFollowTheSideOfTheirLine() {
    ScriptedQtServices& ui = Program().Ui();
    CVoucherHead head;
    const QDate today = QDate::currentDate();
    head.T = today.toString(QStringLiteral("yyyyMMdd")).toStdString();
    head.TT = today.toString(QStringLiteral("MM")).toStdString();
    head.CER = "1001";
    head.OPP = progtest::kEveryRightOperator;
    CVoucherLine material, grant;
    material.MRY = grant.MRY = "退料";
    material.KNO = "1001";
    grant.KNO = "2001";
    material.F = -1;
    grant.F = 1;
    material.MY = grant.MY = 80;
    QVERIFY(qvacc::StoreVoucher(head, {grant, material}, std::nullopt, {}, false, Db()).Stored());
    Db().Execute("Insert Into PM(T,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,F,MY,NU,MK,TT,OPNO,LY,bz,JC) "
                 "Values(?,?,1,'退料','1001','501','701','','','',1,80,0,'0',?,?,'0','0','0')",
                 {head.T, head.CER, head.TT, head.OPP});

    CCkpzChild* frame = OpenVoucher(Program(), head.TT + "_" + head.CER);
    QVERIFY2(frame != nullptr, Program().DialogsSeen().empty() ? "no window" : Program().DialogsSeen().back().c_str());
    CCkDoc* doc = DocOf(frame);
    QVERIFY(doc != nullptr);
    frame->showMaximized();
    qvtest::SettleEvents();
    CGridWidget* voucherGrid = frame->Grid();
    const int credit = doc->GetDisplayColumn(CQvzwpzDoc::kColCredit);
    QCOMPARE(doc->CellText(1, credit), std::string("80"));
    ui.texts.clear();
    ClickCell(voucherGrid, 1, credit);
    QCOMPARE(ui.texts.size(), std::size_t{1});
    QCOMPARE(ui.texts.front(), std::string("科目“1001”的金额在贷方，它的多维子目随之移到贷方。"));
    QCOMPARE(doc->CountLinePostings(), 1);
    QCOMPARE(doc->AttachedCellText(0, doc->GetColumnOf(CCkDoc::kPartAmount)), std::string("80"));
    QVERIFY(frame->AttachedGrid()->View()->IsEditable());
    // Nothing more is said when the caret comes back to the line.
    ClickCell(voucherGrid, 0, credit);
    ClickCell(voucherGrid, 1, credit);
    QCOMPARE(ui.texts.size(), std::size_t{1});

    Program().PressKey(frame, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(ui.texts.size(), std::size_t{1});
    QCOMPARE(qvtest::QueryRows(Db(), "Select KNO,KNO0,F,MY From PM"), std::string("1001|501|-1|80"));
    Program().CloseWindow(frame);
    QVERIFY(Program().Windows().empty());
  }

  // "分录模板" (43505) in the double-entry voucher: dialog 877 fills the lines and the
  // postings of each item; the voucher saves balanced and reopens with its postings.
  // "保存为分录模板" (43715) then runs once and keeps each posting as a template line.
  void aTemplateFillsLinesAndPostings() {
    ScriptedQtServices& ui = Program().Ui();
    CEntryTemplate stored;
    stored.N = 5;
    stored.NA = "领料模板";
    stored.bz = 2;
    QVERIFY(qvacc::InsertEntryTemplate(stored, Db()));
    auto line = [](int rn, const char* account, int f, const char* amount) {
      CEntryTemplateLine l;
      l.RN = rn;
      l.MRY = "\"领料\"";
      l.KNO = account;
      l.F = f;
      l.FML = amount;
      return l;
    };
    QVERIFY(qvacc::InsertEntryTemplateLine(5, line(1, "1001", 1, "30"), Db()));
    QVERIFY(qvacc::InsertEntryTemplateLine(5, line(2, "2001", -1, "1:60"), Db()));

    CCkpzChild* frame = NewVoucher(Program());
    QVERIFY(frame != nullptr);
    CCkDoc* doc = DocOf(frame);
    QVERIFY(doc != nullptr);
    frame->showMaximized();
    qvtest::SettleEvents();
    CGridWidget* grid = frame->Grid();
    const int summary = doc->GetDisplayColumn(CQvzwpzDoc::kColSummary);
    ClickCell(grid, 0, summary);
    std::vector<std::string> buttons;
    bool chosen = false;
    bool marked = false;
    ui.texts.clear();
    QVERIFY(Program().ClickContextEntry(grid->viewport(), CellAt(grid, 0, summary), CQvzwpzView::kCmdEntryTemplates,
                                        [&](QWidget* w) {
                                          // The template list: template 5 chosen, 打开.
                                          if (auto* list = qobject_cast<CEntryTemplateSetupDlg*>(w)) {
                                            Shot(list, "ck-entry-template-list.png");
                                            // A solid arrow (its shaft in the colour of
                                            // chosen rows) beside the active list only.
                                            const QImage mark = list->TemplateMark()->pixmap().toImage();
                                            marked = !mark.isNull() && list->LineMark()->pixmap().isNull() &&
                                                     mark.pixelColor(8, 14) ==
                                                         list->palette().color(QPalette::Highlight);
                                            chosen = ChooseTemplate(list, QStringLiteral("领料模板"));
                                            return true;
                                          }
                                          auto* dlg = qobject_cast<CEntryTemplateDlg*>(w);
                                          if (dlg == nullptr) return false;
                                          QTest::mouseClick(dlg->StartButton(), Qt::LeftButton);
                                          buttons.push_back(dlg->StartButton()->text().toStdString());
                                          Shot(dlg, "ck-entry-template-dlg.png");
                                          QTest::mouseClick(dlg->StartButton(), Qt::LeftButton);
                                          return true;
                                        }));
    QVERIFY2(ui.texts.empty(), ui.texts.empty() ? "" : ui.texts.back().c_str());
    QVERIFY(chosen);
    QVERIFY(marked);
    QCOMPARE(buttons, (std::vector<std::string>{"确认(&S)"}));
    QCOMPARE(doc->CellText(0, doc->GetDisplayColumn(CQvzwpzDoc::kColAccount)), std::string("1001"));
    QCOMPARE(doc->CellText(0, doc->GetDisplayColumn(CQvzwpzDoc::kColDebit)), std::string("60"));
    QCOMPARE(doc->CellText(1, doc->GetDisplayColumn(CQvzwpzDoc::kColCredit)), std::string("60"));
    QCOMPARE(doc->Head().bz, std::string("2"));
    QCOMPARE(frame->FetchFlagCombo()->currentIndex(), 2);
    grid->viewport()->repaint();
    Shot(frame, "ck-voucher-from-template.png");
    MainWindowActiveAgain(Program());

    Program().PressKey(frame, Qt::Key_S, Qt::ControlModifier);
    QVERIFY2(ui.texts.empty(), ui.texts.empty() ? "" : ui.texts.back().c_str());
    const std::string key = doc->Head().TT + "_" + doc->Head().CER;
    QCOMPARE(qvtest::QueryRows(Db(), "Select KNO,F,MY From P0 Order By RN"), std::string("1001|1|60;2001|-1|60"));
    Program().CloseWindow(frame);
    QVERIFY(Program().Windows().empty());
    QVERIFY(ui.texts.empty());  // saved: closed without a question

    frame = OpenVoucher(Program(), key);
    QVERIFY(frame != nullptr);
    doc = DocOf(frame);
    QVERIFY(doc != nullptr);
    qvtest::SettleEvents();
    QCOMPARE(Postings(*doc, false), std::string("1001 501 701 30;1001 502 701 30;"));

    // 43715 through the window: the template dialog is asked once (number 6 typed), the
    // lines follow.
    int asked = 0;
    grid = frame->Grid();
    ClickCell(grid, 0, summary);
    QVERIFY(Program().ClickContextEntry(grid->viewport(), CellAt(grid, 0, summary), CQvzwpzView::kCmdSaveTemplate,
                                        [&asked](QWidget* w) {
                                          if (qobject_cast<CTemplateDirDlg*>(w) == nullptr) return false;
                                          ++asked;
                                          const auto edits = w->findChildren<QLineEdit*>();
                                          if (edits.isEmpty()) return false;
                                          TypeOver(edits.front(), QStringLiteral("6"));
                                          Click(w, QStringLiteral("确认"));
                                          return true;
                                        }));
    QVERIFY2(ui.texts.empty(), ui.texts.empty() ? "" : ui.texts.back().c_str());
    QCOMPARE(asked, 1);
    QCOMPARE(qvtest::QueryRows(Db(), "Select RN,KNO,F From AutCer Where N=6 Order By RN"),
             std::string("1|1001\\501\\701\\\\\\|1;2|1001\\502\\701\\\\\\|1;3|2001|-1"));
    Program().CloseWindow(frame);
    QVERIFY(Program().Windows().empty());
  }

  // A structure made in the windows: the items 01 办公室 and 02 财务室 of 业务部门 (group 8)
  // added in 设置 → 科目, account 1005 given that group in 一般子目结构. A template line on
  // 1005 fills one voucher line with a posting per item, and the attached table shows
  // them at once on the line the caret stood on; the voucher saves them.
  void aTemplateLineOnAStructureMadeInTheWindowsShowsItsPostings() {
    Db().Execute("Insert Into SUBT(KNO,NA,CLAS,OP,FZ) Values('1005','办公费',1,'0','0')");
    bool itemsAdded = false;
    QVERIFY(ChooseSetting(Program(), kTab, kItemChart, [&](QWidget* w) {
      auto* dlg = qobject_cast<CSubAccountTableDlg*>(w);
      if (dlg == nullptr) return false;
      Choose(dlg->GroupCombo(), QStringLiteral("8"));
      AddItems(dlg, {}, {{QStringLiteral("01"), QStringLiteral("办公室"), {}}, {QStringLiteral("02"), QStringLiteral("财务室"), {}}});
      Click(dlg, QStringLiteral("X.关闭"));
      itemsAdded = true;
      return true;
    }));
    QVERIFY(itemsAdded);
    int structures = 0;
    QVERIFY(ChooseSetting(Program(), kTab, kStructures, [&](QWidget* w) {
      if (auto* assign = qobject_cast<CSubAccountAssignDlg*>(w)) {
        if (++structures > 1) {
          Click(assign, QStringLiteral("X.取消"));
          return true;
        }
        TypeOver(assign->AccountEdit(), QStringLiteral("1005"));
        journey::ChooseByArrows(assign->GroupCombo(0), 9);  // 8业务部门
        Click(assign, QStringLiteral("S.确认"));
        return true;
      }
      auto* list = qobject_cast<CSubAccountStructureDlg*>(w);
      if (list == nullptr || list->List()->topLevelItem(0) == nullptr) return false;
      ClickRow(list->List(), list->List()->topLevelItem(0));
      if (!qvtest::ClickContextCommandOnSelection(list->List(), qvlist::kCmdNew)) return false;
      Click(list, QStringLiteral("S.确认"));
      return true;
    }));
    QCOMPARE(qvtest::QueryRows(Db(), "Select OP,K0 From SUBT Where KNO='1005'"), std::string("a|8"));
    CEntryTemplate stored;
    stored.N = 7;
    stored.NA = "办公模板";
    QVERIFY(qvacc::InsertEntryTemplate(stored, Db()));
    CEntryTemplateLine line;
    line.RN = 1;
    line.MRY = "办公";
    line.KNO = "1005";
    line.FML = "10";
    QVERIFY(qvacc::InsertEntryTemplateLine(7, line, Db()));

    VoucherWindow w = NewVoucherWindow(Program());
    QVERIFY(w.doc != nullptr);
    ClickCell(w.voucher, 0, w.summary);
    Program().Ui().texts.clear();
    QVERIFY(Program().ClickContextEntry(w.voucher->viewport(), CellAt(w.voucher, 0, w.summary),
                                        CQvzwpzView::kCmdEntryTemplates, [](QWidget* d) {
                                          if (auto* list = qobject_cast<CEntryTemplateSetupDlg*>(d))
                                            return ChooseTemplate(list, QStringLiteral("办公模板"));
                                          auto* dlg = qobject_cast<CEntryTemplateDlg*>(d);
                                          if (dlg == nullptr) return false;
                                          QTest::mouseClick(dlg->StartButton(), Qt::LeftButton);
                                          QTest::mouseClick(dlg->StartButton(), Qt::LeftButton);
                                          return true;
                                        }));
    QVERIFY2(Program().Ui().texts.empty(), Program().Ui().texts.empty() ? "" : Program().Ui().texts.back().c_str());
    QCOMPARE(w.doc->CellText(0, w.account), std::string("1005"));
    QCOMPARE(w.doc->CellText(0, w.debit), std::string("20"));
    CCkKjView* table = w.frame->AttachedView();
    QVERIFY(table->IsPaneEnabled());
    std::string shown;
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 3; ++c) shown += table->DisplayText(r, c) + (c < 2 ? "|" : ";");
    QCOMPARE(shown, std::string("办公|(01)办公室|10.00;办公|(02)财务室|10.00;"));
    w.table->viewport()->repaint();
    Shot(w.frame, "ck-template-structure-made-in-windows.png");
    MainWindowActiveAgain(Program());
    Program().PressKey(w.frame, Qt::Key_S, Qt::ControlModifier);
    QVERIFY2(Program().Ui().texts.empty(), Program().Ui().texts.empty() ? "" : Program().Ui().texts.back().c_str());
    QCOMPARE(qvtest::QueryRows(Db(), "Select KNO,KNO0,F,MY From PM Order By KNO0"),
             std::string("1005|801|1|10;1005|802|1|10"));
    Program().CloseWindow(w.frame);
  }
};

QTEST_MAIN(CkVoucherWindowTest)
#include "ck_voucher_window_test.moc"
