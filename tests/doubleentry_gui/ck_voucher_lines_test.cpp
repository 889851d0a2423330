// The lines of the double-entry voucher and their attached tables, typed as a person types
// them in the treasury variant's program (operator 102, account 1003 kept by unit):
//  - a line whose table moves 100 from unit 1 to unit 2 sums to nothing: the save names the
//    line and says how such a move is entered (a debit and a credit line), nothing is
//    written and closing asks; entered so, the voucher is stored with both rows. A new
//    voucher saved before anything is typed says that nothing was stored;
//  - the line's amount follows its table's 合计 however the table's cell is left (Enter,
//    Tab, a click on the voucher, F6);
//  - Enter on a unit code that names no unit moves on; the picker opens on F2;
//  - 重新读取 answered 否 on a new voucher gives a voucher nobody touched: closing it asks
//    nothing.
#include <QMdiSubWindow>
#include <QtTest>
#include <functional>
#include <string>

#include "doubleentry/ck_doc.h"
#include "doubleentry/ck_kj_view.h"
#include "doubleentry/gui/ck_pz_child.h"
#include "doubleentry/gui/sub_account_table_dlg.h"
#include "foundation/db/qv_database.h"
#include "accounting/voucher_doc.h"
#include "ck_voucher_steps.h"
#include "row_text.h"
#include "scratch_home_test_case.h"
#include "shell/app_session.h"
#include "treasury_program.h"
#include "wait_for.h"

namespace {

using namespace detest;

// The line on row 0 of account 1003 by unit, the caret on its debit cell.
void UnitLine(const VoucherWindow& w, int row, const QString& summary) {
  TypeCell(w.voucher, row, w.summary, summary);
  TypeCell(w.voucher, row, w.account, QStringLiteral("1003"));
  ClickCell(w.voucher, row, w.debit);
}

// One row of the table: its unit and amount typed, then Down.
void UnitRow(const VoucherWindow& w, int row, const char* unit, const char* amount) {
  ClickCell(w.table, row, w.doc->GetColumnOf(4));
  QTest::keyClicks(w.table, unit);
  ClickCell(w.table, row, w.doc->GetColumnOf(CCkDoc::kPartAmount));
  QTest::keyClicks(w.table, amount);
  QTest::keyClick(w.table, Qt::Key_Down);
}

}  // namespace

class CkVoucherLinesTest : public progtest::ScratchHomeTestCase {
  Q_OBJECT

 private:
  std::unique_ptr<ProgramFixture> program_;

  ProgramFixture& Program() { return *program_; }
  CQvDatabase& Db() { return *GetYearDatabase(); }

 private slots:
  void init() {
    static int made = 0;
    const std::string file = VoucherYearFile(dir_.File("home/Quvane数据/凭证行" + std::to_string(++made)));
    QVERIFY(!file.empty());
    program_ = std::make_unique<ProgramFixture>(*home_, kVariant);
    QVERIFY(program_->Start(file, progtest::kEveryRightOperator));
  }
  void cleanup() { program_.reset(); }

  void aLineWhoseTableSumsToNothingIsNeverDropped() {
    progtest::FixtureServices& ui = Program().Ui();
    const VoucherWindow w = NewVoucherWindow(Program());
    QVERIFY(w.doc != nullptr);
    CCkDoc* doc = w.doc;
    auto stored = [this] {
      return qvtest::QueryRows(Db(), "Select Count(*) From CERDIR") + "|" +
             qvtest::QueryRows(Db(), "Select Count(*) From P0") + "|" +
             qvtest::QueryRows(Db(), "Select Count(*) From PM");
    };

    // Saved before anything is typed: nothing is stored, and the person is told.
    ui.texts.clear();
    Program().PressKey(w.frame, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(ui.texts, std::vector<std::string>{"未录入有效的凭证分录行\n\n不能存盘！"});
    QCOMPARE(stored(), std::string("0|0|0"));

    // 100 moved from unit 1 to unit 2 on one line: the line shows no amount.
    UnitLine(w, 0, QStringLiteral("调拨"));
    QVERIFY(w.frame->AttachedView()->IsEditable());
    UnitRow(w, 0, "1", "100");
    UnitRow(w, 1, "2", "-100");
    QCOMPARE(doc->CountLinePostings(), 3);
    QCOMPARE(doc->SumLinePostings(0, doc->CountLinePostings()), 0.0);
    QCOMPARE(doc->CellText(0, w.debit), std::string());
    w.table->viewport()->repaint();
    Shot(w.frame, "ck-voucher-line-sums-to-nothing.png");

    const std::string refusal =
        "第1行科目“1003”附表各行的金额合计为零，本行没有金额！\n"
        "　　同一科目的子目之间转账，请分借方、贷方两行录入。\n\n不能存盘！";
    ui.texts.clear();
    Program().PressKey(w.frame, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(ui.texts, std::vector<std::string>{refusal});
    QCOMPARE(stored(), std::string("0|0|0"));
    // Closing asks; 是 meets the same refusal and the window stays.
    ui.texts.clear();
    ui.threeWayAnswers = {Answer::Yes};
    Program().PressKey(w.frame, Qt::Key_F4, Qt::ControlModifier);
    QCOMPARE(ui.texts, (std::vector<std::string>{"当前文档已发生了变化，存盘吗？", refusal}));
    QCOMPARE(Program().Windows().size(), std::size_t{1});
    QCOMPARE(stored(), std::string("0|0|0"));

    // Entered as the message says: unit 1 on the debit line, unit 2 on a credit line.
    ClickCell(w.voucher, 0, w.debit);
    ClickCell(w.table, 1, doc->GetColumnOf(CCkDoc::kPartAmount));
    QTest::keyClick(w.table, Qt::Key_Delete);
    QTest::keyClick(w.table, Qt::Key_Up);
    (void)qvtest::WaitFor([&] { return doc->CellText(0, w.debit) == std::string("100"); });
    QCOMPARE(doc->CellText(0, w.debit), std::string("100"));
    TypeCell(w.voucher, 1, w.summary, QStringLiteral("调拨"));
    TypeCell(w.voucher, 1, w.account, QStringLiteral("1003"));
    ClickCell(w.voucher, 1, w.credit);
    QVERIFY(w.frame->AttachedView()->IsEditable());
    UnitRow(w, 0, "2", "100");
    QCOMPARE(doc->CellText(1, w.credit), std::string("100"));
    ui.texts.clear();
    Program().PressKey(w.frame, Qt::Key_S, Qt::ControlModifier);
    QVERIFY2(ui.texts.empty(), ui.texts.empty() ? "" : ui.texts.back().c_str());
    QCOMPARE(qvtest::QueryRows(Db(), "Select KNO,F,MY From P0 Order By RN"), std::string("1003|1|100;1003|-1|100"));
    QCOMPARE(qvtest::QueryRows(Db(), "Select KNO,KNO4,F,MY From PM Order By RN"),
             std::string("1003|91|1|100;1003|92|-1|100"));
    Program().CloseWindow(w.frame);
    QVERIFY(Program().Windows().empty());
  }

  // A row's amount typed first (no unit yet: it counts nowhere), then its unit, and the
  // cell left: the line takes the table's 合计 whichever way the cell is left.
  void theLineFollowsItsTableHoweverTheCellIsLeft() {
    const VoucherWindow w = NewVoucherWindow(Program());
    QVERIFY(w.doc != nullptr);
    CCkDoc* doc = w.doc;
    UnitLine(w, 0, QStringLiteral("暂付"));
    UnitRow(w, 0, "1", "100");
    QCOMPARE(doc->CellText(0, w.debit), std::string("100"));
    const int unit = doc->GetColumnOf(4);
    const int amount = doc->GetColumnOf(CCkDoc::kPartAmount);
    const struct {
      const char* how;
      const char* amount;
      std::function<void()> leave;
    } ways[] = {
        {"Enter", "10", [&] { QTest::keyClick(w.table, Qt::Key_Return); }},
        {"Tab", "20", [&] { QTest::keyClick(w.table, Qt::Key_Tab); }},
        {"a click on the voucher", "30", [&] { ClickCell(w.voucher, 0, w.summary); }},
        {"F6", "40", [&] { Program().PressKey(w.frame, Qt::Key_F6); }},
    };
    for (const auto& way : ways) {
      ClickCell(w.voucher, 0, w.debit);
      QVERIFY(w.frame->AttachedView()->IsEditable());
      ClickCell(w.table, 1, unit);
      QTest::keyClick(w.table, Qt::Key_Delete);  // the unit of the last way goes
      ClickCell(w.table, 1, amount);
      QTest::keyClicks(w.table, way.amount);
      ClickCell(w.table, 1, unit);
      QTest::keyClicks(w.table, "2");
      way.leave();
      const std::string expected = std::to_string(100 + std::stoi(way.amount));
      (void)qvtest::WaitFor([&] { return doc->CellText(0, w.debit) == expected; });
      QVERIFY2(doc->CellText(0, w.debit) == expected,
               (std::string(way.how) + ": " + doc->CellText(0, w.debit)).c_str());
      QCOMPARE(doc->SumLinePostings(0, doc->CountLinePostings()), 100.0 + std::stoi(way.amount));
    }
    Program().CloseWindow(w.frame);
    QVERIFY(Program().Windows().empty());
  }

  // Enter on a unit code that names no unit moves on (the code drawn as unknown); the
  // picker opens on F2.
  void enterOnAnUnknownCodeMovesOn() {
    const VoucherWindow w = NewVoucherWindow(Program());
    QVERIFY(w.doc != nullptr);
    CCkDoc* doc = w.doc;
    UnitLine(w, 0, QStringLiteral("暂付"));
    const int unit = doc->GetColumnOf(4);
    ClickCell(w.table, 0, unit);
    QTest::keyClicks(w.table, "3");
    int pickers = 0;
    auto picker = [&pickers](QWidget* d) {
      if (qobject_cast<CSubAccountTableDlg*>(d) != nullptr) ++pickers;
      return false;  // closed with its default answer
    };
    Program().PressKey(w.frame, Qt::Key_Return, Qt::NoModifier, picker);
    QCOMPARE(pickers, 0);
    CForthView* table = w.table->View();
    QVERIFY(table->CurrentCol() != unit);
    QCOMPARE(doc->AttachedCellText(0, unit), std::string("3"));
    QCOMPARE(table->GetCellTextColor(unit, 0, docframe::RegionName::TEXT), CCkKjView::kUnknownCodeColor);
    ClickCell(w.table, 0, unit);
    Program().PressKey(w.frame, Qt::Key_F2, Qt::NoModifier, picker);
    QCOMPARE(pickers, 1);
    Program().CloseWindow(w.frame);
    QVERIFY(Program().Windows().empty());
  }

  // 重新读取 (F5) answered 否 on a new voucher: the voucher made again is one nobody
  // touched, and closing it asks nothing.
  void aNewVoucherReadAgainClosesWithoutAQuestion() {
    progtest::FixtureServices& ui = Program().Ui();
    const VoucherWindow w = NewVoucherWindow(Program());
    QVERIFY(w.doc != nullptr);
    CCkDoc* doc = w.doc;
    UnitLine(w, 0, QStringLiteral("暂付"));
    UnitRow(w, 0, "1", "50");
    QCOMPARE(doc->CellText(0, w.debit), std::string("50"));
    ui.texts.clear();
    ui.threeWayAnswers = {Answer::No};
    Program().PressKey(w.frame, Qt::Key_F5);
    QCOMPARE(ui.texts, std::vector<std::string>{"当前文档已发生了变化，存盘吗？"});
    QCOMPARE(doc->CellText(0, w.summary), std::string());
    QCOMPARE(doc->CellText(0, w.account), std::string());
    QVERIFY(!doc->IsExisting());
    ui.texts.clear();
    Program().PressKey(w.frame, Qt::Key_F4, Qt::ControlModifier);
    QVERIFY(qvtest::WaitFor([this] { return Program().Windows().empty(); }));
    QVERIFY2(ui.texts.empty(), ui.texts.empty() ? "" : ui.texts.front().c_str());
  }
};

QTEST_MAIN(CkVoucherLinesTest)
#include "ck_voucher_lines_test.moc"
