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
// In both variants ("xyz", and "ywd" whose tab is 账务):
//  - a row of the table with a summary (and a unit) but no amount stops every way of
//    saving at its line and row, the row still shown and nothing stored;
//  - Shift+Tab goes back one cell and a click makes the clicked cell current, what is
//    typed next landing there.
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
#include "menu_input.h"
#include "real_input.h"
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

// The variant of a test run in both (its data rows "xyz" and "ywd"), else "xyz".
std::string Variant() {
  const char* tag = QTest::currentDataTag();
  return tag != nullptr && std::string(tag) == "ywd" ? "ywd" : kVariant;
}
void BothVariants() {
  QTest::addColumn<int>("unused");
  QTest::newRow("xyz") << 0;
  QTest::newRow("ywd") << 0;
}

constexpr int kSaveCommand = 57603;
constexpr int kExitCommand = 57665;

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
  std::string Stored() {
    return qvtest::QueryRows(Db(), "Select Count(*) From CERDIR") + "|" +
           qvtest::QueryRows(Db(), "Select Count(*) From P0") + "|" +
           qvtest::QueryRows(Db(), "Select Count(*) From PM");
  }

 private slots:
  void init() {
    static int made = 0;
    const std::string file =
        VoucherYearFile(dir_.File("home/Quvane数据/凭证行" + std::to_string(++made)), Variant());
    QVERIFY(!file.empty());
    program_ = std::make_unique<ProgramFixture>(*home_, Variant());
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

    // Entered as the message says: unit 1 on the debit line (the row of unit 2 emptied),
    // unit 2 on a credit line.
    ClickCell(w.voucher, 0, w.debit);
    ClickCell(w.table, 1, doc->GetColumnOf(CCkDoc::kPartAmount));
    QTest::keyClick(w.table, Qt::Key_Delete);
    ClickCell(w.table, 1, doc->GetColumnOf(4));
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

  // A row of the line's table holding its summary but no amount (then a unit too) would
  // be left out of the store: every way of saving says so, naming the line and the row,
  // stores nothing and keeps the row and the window; with its amount the row is stored.
  void aTableRowWithoutAmountIsNeverDropped_data() { BothVariants(); }
  void aTableRowWithoutAmountIsNeverDropped() {
    progtest::FixtureServices& ui = Program().Ui();
    const VoucherWindow w = NewVoucherWindow(Program(), TabOf(Variant()));
    QVERIFY(w.doc != nullptr);
    CCkDoc* doc = w.doc;
    UnitLine(w, 0, QStringLiteral("暂付"));
    UnitRow(w, 0, "1", "100");
    const int summary = doc->GetColumnOf(CCkDoc::kPartSummary);
    const int unit = doc->GetColumnOf(4);
    const int amount = doc->GetColumnOf(CCkDoc::kPartAmount);
    QVERIFY(summary >= 0);
    ClickCell(w.table, 1, summary);
    TypeText(w.table, QStringLiteral("运费"));
    QCOMPARE(doc->CellText(0, w.debit), std::string("100"));
    w.table->viewport()->repaint();
    Shot(w.frame, ("ck-voucher-row-without-amount-" + Variant() + ".png").c_str());

    const std::string question = "当前文档已发生了变化，存盘吗？";
    const std::string refusal = "第1行分录附表第2行未录入金额\n\n不能存盘！";
    const struct {
      const char* how;
      std::function<void()> save;
      bool asks;
    } ways[] = {
        {"Ctrl+S", [&] { Program().PressKey(w.frame, Qt::Key_S, Qt::ControlModifier); }, false},
        {"保存 on the tool bar", [&] { QVERIFY(qvtest::ClickToolBarCommand(w.frame->ToolBar(), kSaveCommand)); },
         false},
        {"文件 → 保存", [&] { QVERIFY(qvtest::ClickMenuCommand(Program().Frame()->menuBar(), kSaveCommand)); },
         false},
        {"Ctrl+F4 answered 是",
         [&] {
           ui.threeWayAnswers = {Answer::Yes};
           Program().PressKey(w.frame, Qt::Key_F4, Qt::ControlModifier);
         },
         true},
        {"文件 → 退出 answered 是",
         [&] {
           ui.threeWayAnswers = {Answer::Yes};
           QVERIFY(qvtest::ClickMenuCommand(Program().Frame()->menuBar(), kExitCommand));
         },
         true},
    };
    for (const auto& way : ways) {
      ui.texts.clear();
      way.save();
      QVERIFY2(!QTest::currentTestFailed(), way.how);
      const std::vector<std::string> said =
          way.asks ? std::vector<std::string>{question, refusal} : std::vector<std::string>{refusal};
      QVERIFY2(ui.texts == said, (std::string(way.how) + ": " + (ui.texts.empty() ? "" : ui.texts.back())).c_str());
      QVERIFY2(Stored() == "0|0|0", way.how);
      QVERIFY2(Program().Windows().size() == 1 && Program().Frame()->isVisible(), way.how);
      QVERIFY2(doc->AttachedCellText(1, summary) == "运费" && doc->CountLinePostings() == 2, way.how);
      std::string asked;
      QVERIFY2(doc->HasChangesToSave(asked), way.how);
    }

    // A unit without an amount is refused alike; with its amount the row is stored.
    MainWindowActiveAgain(Program());  // offscreen, the closed menu keeps the activation
    ClickCell(w.voucher, 0, w.debit);
    ClickCell(w.table, 1, unit);
    QTest::keyClicks(w.table, "2");
    ui.texts.clear();
    Program().PressKey(w.frame, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(ui.texts, std::vector<std::string>{refusal});
    QCOMPARE(Stored(), std::string("0|0|0"));
    ClickCell(w.table, 1, amount);
    QTest::keyClicks(w.table, "20");
    QCOMPARE(doc->CellText(0, w.debit), std::string("120"));
    ui.texts.clear();
    Program().PressKey(w.frame, Qt::Key_S, Qt::ControlModifier);
    QVERIFY2(ui.texts.empty(), ui.texts.empty() ? "" : ui.texts.back().c_str());
    QCOMPARE(qvtest::QueryRows(Db(), "Select KNO,F,MY From P0"), std::string("1003|1|120"));
    QCOMPARE(qvtest::QueryRows(Db(), "Select KNO4,MY,Mry From PM Order By RN"),
             std::string("91|100|暂付;92|20|运费"));
    Program().CloseWindow(w.frame);
    QVERIFY(Program().Windows().empty());
  }

  // Keys and clicks in the table move as in the voucher grid: Shift+Tab goes back one
  // cell and what is typed next lands there; a click on another cell makes it the
  // current one, what was typed staying where it was typed.
  void theTableMovesAsTheVoucherGridDoes_data() { BothVariants(); }
  void theTableMovesAsTheVoucherGridDoes() {
    const VoucherWindow w = NewVoucherWindow(Program(), TabOf(Variant()));
    QVERIFY(w.doc != nullptr);
    CCkDoc* doc = w.doc;
    CForthView* table = w.table->View();
    UnitLine(w, 0, QStringLiteral("差旅"));
    const int summary = doc->GetColumnOf(CCkDoc::kPartSummary);
    const int unit = doc->GetColumnOf(4);
    const int amount = doc->GetColumnOf(CCkDoc::kPartAmount);
    QVERIFY(summary >= 0 && unit == summary + 1 && amount == unit + 1);

    // Right to left with Shift+Tab, as a person types a row backwards.
    ClickCell(w.table, 0, amount);
    QTest::keyClicks(w.table, "100");
    QTest::keyClick(w.table, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(table->CurrentCol(), unit);
    QVERIFY(!table->Editor().IsBlock());
    QTest::keyClicks(w.table, "1");
    QTest::keyClick(w.table, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(table->CurrentCol(), summary);
    TypeText(w.table, QStringLiteral("出差"));
    QCOMPARE(doc->AttachedCellText(0, unit), std::string("1"));
    QCOMPARE(doc->AttachedCellText(0, summary), std::string("出差"));
    QCOMPARE(doc->CellText(0, w.debit), std::string("100"));

    // Clicks from cell to cell of the next row: each takes the cell clicked.
    QTest::keyClick(w.table, Qt::Key_Down);
    const struct {
      int col;
      const char* typed;
    } clicks[] = {{amount, "50"}, {unit, "2"}, {summary, "Hotel"}};
    for (const auto& click : clicks) {
      ClickCell(w.table, 1, click.col);
      QCOMPARE(table->CurrentRow(), 1);
      QCOMPARE(table->CurrentCol(), click.col);
      QTest::keyClicks(w.table, click.typed);
    }
    ClickCell(w.table, 0, amount);
    QCOMPARE(table->CurrentCol(), amount);
    QCOMPARE(doc->AttachedCellText(1, amount), std::string("50"));
    QCOMPARE(doc->AttachedCellText(1, unit), std::string("2"));
    QCOMPARE(doc->AttachedCellText(1, summary), std::string("Hotel"));
    QCOMPARE(doc->CellText(0, w.debit), std::string("150"));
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
