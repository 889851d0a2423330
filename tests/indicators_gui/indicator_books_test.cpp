// The indicator books of the 预算 tab in the running program of "xyz" (operator 102):
// 指标总账 opened from its entry through dialog 926 names each document once, on its
// first row, and tells two documents without a number apart; an expenditure indicator
// document opened through its open list and printed with the tool bar's 打印 keeps its
// total as far off the table's thick frame as its amounts.
#include <QMdiSubWindow>
#include <QtTest>

#include "docframe/gui/form_child_frm.h"
#include "indicator_program.h"
#include "indicators/doc_number_words.h"
#include "indicators/gui/ledger_open_dlg.h"
#include "indicators/gui/open_indicator_doc_dlg.h"
#include "indicators/zb_book_doc.h"
#include "real_input.h"
#include "scratch_home_test_case.h"
#include "scripted_printing.h"

namespace {

// Two schools under the unit 91, the account 30101, the department 801 and the number
// word 财预.
void Items(CQvDatabase& db) {
  (void)qvind::InsertDocNumberWord("财预", db);
  for (auto [code, name] : {std::pair{"301", "工资福利支出"}, {"30101", "基本工资"}, {"801", "教育科"},
                            {"9102", "第一中学"}, {"9103", "第二中学"}})
    db.Execute("Insert Into PRG(KNO,NA,UN,Path) Values(?,?,'','')", {code, name});
}

// An expenditure indicator document of the handling number and word (its number the
// handling number's) with one row of the amount for each unit.
void Document(CQvDatabase& db, const std::string& dh, const std::string& word, const std::string& date,
              const std::vector<std::pair<std::string, double>>& rows) {
  CIndicatorRecord h;
  h.T = date;
  h.TT = date.substr(4, 2);
  h.DH = dh;
  h.WNZ = word;
  h.WNO = word.empty() ? 0 : std::stoi(dh);
  h.Mry = "指标" + dh;
  h.OP = 1;
  h.KNO0 = "3";
  h.OPNO0 = "102";
  h.Insert(true, 0, 0, 0, db, dbFailOnError);
  std::vector<CIndicatorRecord> lines;
  for (const auto& [unit, amount] : rows) {
    CIndicatorRecord r = h;
    r.KNO0 = "30101";
    r.KNO1 = "801";
    r.KNO4 = unit;
    r.MY = amount;
    lines.push_back(r);
  }
  qvind::InsertIndicatorRows(0, 0, lines, db);
}

template <typename Document>
Document* DocumentOf(QMdiSubWindow* window) {
  auto* frame = qobject_cast<CFormChildFrm*>(window);
  return frame != nullptr ? dynamic_cast<Document*>(frame->Document()) : nullptr;
}

}  // namespace

class IndicatorBooksTest : public progtest::ScratchHomeTestCase {
  Q_OBJECT

 private slots:
  // 00001 for two schools: its second row shows neither 单号 nor 文号. 00003 and 00004,
  // both without a number and for the same school, each show their 单号 and school.
  void theGeneralLedgerNamesEachDocumentOnce() {
    const std::string file = indtest::YearFile(dir_, "xyz", "指标总账", [](CQvDatabase& db) {
      Items(db);
      Document(db, "00001", "财预", "20260110", {{"9102", 5000}, {"9103", 300}});
      Document(db, "00003", "", "20260120", {{"9103", 40}});
      Document(db, "00004", "", "20260125", {{"9103", 50}});
    });
    QVERIFY(!file.empty());
    indtest::Program program(*home_, "xyz");
    QVERIFY(program.Start(file, progtest::kEveryRightOperator));
    bool answered = false;
    QMdiSubWindow* window = program.OpenEntry(
        QStringLiteral("预算"), QStringLiteral("指标总账"), Answering<CIndicatorLedgerOpenDlg>([](auto* dlg) {
          QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
        }, answered));
    QVERIFY(answered);
    auto* ledger = DocumentOf<CZbBookDoc0>(window);
    QVERIFY(ledger != nullptr);
    QStringList rows;
    for (int row = 0; row < ledger->RowCount(); ++row) {
      QStringList cells;
      for (int code : {CZbBookDoc::kName, CZbBookDoc::kNumber, CZbBookDoc::kDocument})
        cells << QString::fromStdString(ledger->CellText(row, ledger->GetDisplayColumn(code))).trimmed();
      rows << cells.join(QLatin1Char('|'));
    }
    QCOMPARE(rows, (QStringList{QStringLiteral("基本工资||"), QStringLiteral("第二中学|00003|"),
                                QStringLiteral("第二中学|00004|"), QStringLiteral("第一中学|00001|财预1"),
                                QStringLiteral("第二中学||"), QStringLiteral("||")}));
    journey::Shot(window, "general-ledger.png");
    program.Stop();
  }

  // On paper the total of 金额, the table's last column, ends where the amounts above it
  // end: it ran into the thick frame.
  void thePrintedTotalKeepsOffTheFrame() {
    const std::string file = indtest::YearFile(dir_, "xyz", "指标打印", [](CQvDatabase& db) {
      Items(db);
      Document(db, "00001", "财预", "20260110", {{"9102", 5000}, {"9103", 12345678.9}});
    });
    QVERIFY(!file.empty());
    progtest::BasicProgramFixture<PrintingServices> program(*home_, "xyz");
    QVERIFY(program.Start(file, progtest::kEveryRightOperator));
    bool answered = false;
    QMdiSubWindow* window = program.OpenEntry(
        QStringLiteral("预算"), QStringLiteral("支出指标文书（一）"),
        Answering<COpenIndicatorDocDlg>([](COpenIndicatorDocDlg* dlg) {
          journey::ClickRow(dlg->List(), journey::RowNamed(dlg->List(), QStringLiteral("00001")));
          QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
        }, answered));
    QVERIFY(answered);
    auto* frame = qobject_cast<CFormChildFrm*>(window);
    QVERIFY(frame != nullptr);
    PrintingServices& ui = program.Ui();
    QVERIFY(qvtest::ClickToolBarCommand(frame->ToolBar(), 57607));
    QCOMPARE(ui.runner.pages.size(), std::size_t{1});
    const RecordingPainter& page = *ui.runner.pages.front();
    const auto rightOf = [&page](const std::string& text) {
      const qvdraw::TextRun run = page.TextOp(text).text;
      return run.x + page.Metrics().TextExtent(run.text).width;
    };
    const int amount = rightOf("5,000.00");
    QCOMPARE(rightOf("12,345,678.90"), amount);
    QVERIFY2(rightOf("12,350,678.90") <= amount,
             qPrintable(QStringLiteral("total ends at %1, amounts at %2").arg(rightOf("12,350,678.90")).arg(amount)));
    program.Stop();
  }
};

QTEST_MAIN(IndicatorBooksTest)
#include "indicator_books_test.moc"
