// The calculation commands of a report window, offscreen: F5 with its dialog (start,
// stop at a faulty formula, correct, continue, confirm), Cancel, F7, F8 with a source
// report file, Ctrl+Enter with the formula test, each result one undo step that Ctrl+Z
// takes back. With QV_SHOT_DIR set, pictures of the calculation dialog and the formula
// editor are saved there.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QtTest>

#include "formula/formula_environment.h"
#include "report/bb_data_type.h"
#include "report/cell_parts.h"
#include "report/formula_report_source.h"
#include "report/gui/formula_edit_dlg.h"
#include "report/gui/qvbb_pane_grid.h"
#include "report/gui/qvbb_view.h"
#include "report/gui/report_audit_dlg.h"
#include "report/gui/report_calc_dlg.h"
#include "report/gui/report_summary_dlg.h"
#include "report/qvbb_doc.h"
#include "scoped_globals.h"
#include "scripted_qt_services.h"
#include "temp_dir.h"
#include "wait_for.h"
#include "when_shown.h"

namespace {

// Gives the formula evaluator what it asks for outside a formula: function calls go to the report
// module and report access to the formula source, both owned here. The installed environment is
// one process-wide pointer, set on construction and cleared on destruction, so two live instances
// would break each other: whichever is destroyed first leaves the other uninstalled.
class ReportEnvironment : public formula::FormulaEnvironment {
 public:
  ReportEnvironment() { formula::InstallEnvironment(this); }
  ~ReportEnvironment() override { formula::InstallEnvironment(nullptr); }
  // No year file is open in these tests; the formulas work on the report in the window alone.
  CQvDatabase* YearDatabase() override { return nullptr; }
  std::string OperatorName() override { return {}; }
  std::string DataFileExtension() override { return "bmd"; }
  int CallModuleFunction(CCaculate& evaluator, const std::string& name, const std::string& args, std::string& value,
                         int& type) override {
    return module.EvalFormulaFunction(evaluator, name, args, value, type);
  }
  formula::ReportSource* Reports() override { return &reports; }
  CBbDataType module;
  CReportFormulaSource reports;
};

// Does nothing unless QV_SHOT_DIR is set. Pending events run first, so the picture shows the
// labels and buttons as the last click left them.
void Shot(QWidget* w, const char* name) {
  const QByteArray dir = qgetenv("QV_SHOT_DIR");
  if (dir.isEmpty()) return;
  qvtest::SettleEvents();
  w->grab().save(QString::fromUtf8(dir) + "/" + name);
}

// A 6 × 4 report with a sub-table: B2..B4 numbers, C2..C4 fetch formulas, D5 a total
// labelled for the second pass, audit formulas in D2 and D3.
struct Window {
  // Builds the shared starting report. Cell calls take column then row, both from zero, so (3, 4)
  // is D5. Without a change by the test, C2..C4 come to 200, 400 and 600.
  Window() {
    CQvbbData& r = doc.report;
    r.sNa = "收支表";
    r.sShowName = "一月";
    r.nRowNum = 6;
    r.nColNum = 4;
    // The row and column counts must be set before this, since the arrays are fitted to them and
    // the two loops below fill whatever size they have.
    r.FitArrays();
    for (auto& w : r.aColWidth) w = 300;
    for (auto& h : r.aRowHeight) h = 70;
    for (int row = 1; row <= 3; ++row) {
      r.SetCellPartText(1, row, qvbb::kPartSubTable, std::to_string(row * 100));
      // The formula names its row from one: row 1 holds 100 in B2 and "get(B2)*2" in C2, giving
      // 200.
      r.SetCellPartText(2, row, qvbb::kPartFetch, "get(B" + std::to_string(row + 1) + ")*2");
    }
    // The total reads what the C formulas produce, so it has to be worked out after them: 200 +
    // 400 + 600 = 1200.
    r.SetCellPartText(3, 4, qvbb::kPartFetch, "1: sum(C2:C4)");
    // The text in braces is not part of the comparison; it comes back as the note beside the
    // outcome in the audit list.
    r.SetCellPartText(3, 1, qvbb::kPartAudit, "{合计} get(D5)=1200");
    // Does not hold with the starting figures, as 100 is not greater than 200.
    r.SetCellPartText(3, 2, qvbb::kPartAudit, "get(B2)>get(B3)");
    doc.subTable = true;
    doc.editState = qvbb::kPartSubTable;
    doc.reportPath = "收支表.QVN";
    panes = new CQvbbPaneGrid(doc, &window);
    window.resize(600, 400);
    panes->resize(600, 400);
    window.show();
    view = panes->View(0);
    view->OnInitialUpdate();
    view->setFocus();
    qvtest::SettleEvents();
  }
  std::string Part(int column, int row, int part) const {
    return qvbb::GetPlainPart(doc.report.CellText(column, row), part);
  }

  ScriptedQtServices services;
  ReportEnvironment env;
  CQvbbDoc doc;
  // Declared after the document, so it is destroyed before it. The pane grid is its child and goes
  // with it, while the document that the grid was given still exists.
  QWidget window;
  CQvbbPaneGrid* panes = nullptr;
  CQvbbView* view = nullptr;
};

}  // namespace

class ReportCalcWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // The callback is registered before F5 is sent, because the dialog runs inside that key press.
  // It only records what it sees: a failing QCOMPARE would return from the callback alone and
  // leave the dialog open, so the checks wait until afterwards.
  void f5CalculatesAsOneStepAndCtrlZTakesItBack() {
    Window w;
    w.doc.report.SetCellPartText(2, 2, qvbb::kPartFetch, "get(B3)*nofn(1)");  // faulty
    // Starts in the formula state so that the later check proves that F5 itself switches the
    // window to the sub-table values.
    w.doc.editState = qvbb::kPartFetch;
    QString area, startText, stoppedAt, hint, stoppedText, doneText;
    // Starts as true, so the check below fails if the callback never ran.
    bool stepEnabled = true;
    qvtest::WhenShown<CReportCalcDlg>([&](CReportCalcDlg* dlg) {
      area = dlg->AreaLabel()->text();
      startText = dlg->MainButton()->text();
      Shot(dlg, "report_calc_dlg.png");
      // With this choice the run halts at the faulty C3 and offers its formula for correction; the
      // next click on the same button resumes with the new text.
      dlg->StopAtErrorButton()->setChecked(true);
      dlg->MainButton()->click();
      stoppedAt = dlg->CellLabel()->text();
      hint = dlg->HintLabel()->text();
      stoppedText = dlg->MainButton()->text();
      Shot(dlg, "report_calc_dlg_stopped.png");
      dlg->FormulaEdit()->setText(QStringLiteral("get(B3)*3"));
      dlg->MainButton()->click();
      doneText = dlg->MainButton()->text();
      stepEnabled = dlg->StepButton()->isEnabled();
      if (dlg->Runner().Done())
        dlg->MainButton()->click();
      else
        dlg->reject();
    });
    QTest::keyClick(w.view, Qt::Key_F5);
    QCOMPARE(area, QStringLiteral("全部：A1 至 D6"));
    QCOMPARE(startText, QStringLiteral("&B.开始"));
    QCOMPARE(stoppedAt, QStringLiteral("C3"));
    QCOMPARE(hint, QStringLiteral("nofn(1)：函数名出错！"));
    QCOMPARE(stoppedText, QStringLiteral("&C.继续"));
    QCOMPARE(doneText, QStringLiteral("&S.确认"));
    QVERIFY(!stepEnabled);
    QCOMPARE(w.doc.editState, qvbb::kPartSubTable);
    QCOMPARE(w.Part(2, 1, qvbb::kPartSubTable), std::string("200.00"));
    QCOMPARE(w.Part(2, 2, qvbb::kPartSubTable), std::string("600.00"));
    QCOMPARE(w.Part(2, 2, qvbb::kPartFetch), std::string("get(B3)*3"));
    // 200 from C2, 600 from the corrected C3 and 600 from C4.
    QCOMPARE(w.Part(3, 4, qvbb::kPartSubTable), std::string("1400.00"));
    QCOMPARE(static_cast<int>(w.doc.UndoList().size()), 1);
    QCOMPARE(w.doc.UndoList().back().kind, qvbb::UndoKind::Calculation);
    QTest::keyClick(w.view, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(w.Part(2, 1, qvbb::kPartSubTable), std::string());
    // The correction typed in the dialog belongs to the same undo step as the values, so one
    // Ctrl+Z brings the faulty formula back too.
    QCOMPARE(w.Part(2, 2, qvbb::kPartFetch), std::string("get(B3)*nofn(1)"));
  }

  // The program runs in the user's locale: one whose decimal mark is a comma changes no
  // result of F5.
  void f5KeepsTheDecimalsUnderACommaLocale() {
    // Comes before the window, so the report is built, calculated and written entirely under the
    // comma locale.
    ScopedCommaLocale comma;
    QVERIFY2(comma.Installed(), comma.Installed().message());
    Window w;
    // The nearest double to 2.675 lies slightly below it, so plain two-digit formatting would give
    // 2.67; the expected 2.68 also pins the decimal rounding.
    w.doc.report.SetCellPartText(2, 1, qvbb::kPartFetch, "abs(2.675)");
    w.doc.report.SetCellPartText(2, 2, qvbb::kPartFetch, "iif(1,1234.5,0)");
    qvtest::WhenShown<CReportCalcDlg>([](CReportCalcDlg* dlg) {
      dlg->MainButton()->click();  // start: runs to the end
      if (dlg->Runner().Done())
        dlg->MainButton()->click();  // confirm
      else
        dlg->reject();
    });
    QTest::keyClick(w.view, Qt::Key_F5);
    QCOMPARE(w.Part(2, 1, qvbb::kPartSubTable), std::string("2.68"));
    QCOMPARE(w.Part(2, 2, qvbb::kPartSubTable), std::string("1234.50"));
    // 2.68 + 1234.50 + 600.00. A reader that stopped at the point would lose the fractions and
    // reach 1836.
    QCOMPARE(w.Part(3, 4, qvbb::kPartSubTable), std::string("1837.18"));  // with C4 = 600.00
  }

  void cancelLeavesReportAndJournalAndF5IsOffInTheAuditState() {
    Window w;
    const CQvbbData before = w.doc.report;
    qvtest::WhenShown<CReportCalcDlg>([](CReportCalcDlg* dlg) {
      // The calculation runs before the dialog is rejected, so this covers dropping finished
      // results, not just closing an untouched dialog.
      dlg->MainButton()->click();
      dlg->reject();
    });
    QTest::keyClick(w.view, Qt::Key_F5);
    QVERIFY(w.doc.report.SameReport(before));
    QVERIFY(w.doc.report.aCell == before.aCell);
    QVERIFY(w.doc.UndoList().empty());
    // Which command is available follows the edit state: calculation is off while audit formulas
    // are shown, and the audit is off while fetch formulas are shown.
    w.doc.editState = qvbb::kPartAudit;
    QVERIFY(!w.view->IsCommandEnabled(CQvbbView::kCmdCalculate));
    QVERIFY(w.view->IsCommandEnabled(CQvbbView::kCmdAudit));
    w.doc.editState = qvbb::kPartFetch;
    QVERIFY(!w.view->IsCommandEnabled(CQvbbView::kCmdAudit));
    QVERIFY(w.view->CreateContextMenu() != nullptr);
  }

  void f7ListsTheAuditWithoutChangingValues() {
    Window w;
    // Nothing has been calculated here, so D5 gets its figure by hand to make the first audit
    // formula true.
    w.doc.report.SetCellPartText(3, 4, qvbb::kPartSubTable, "1200");
    int lines = 0;
    QString outcome, note;
    qvtest::WhenShown<CReportAuditDlg>([&](CReportAuditDlg* dlg) {
      dlg->MainButton()->click();
      lines = dlg->List()->topLevelItemCount();
      outcome = dlg->List()->topLevelItem(0)->text(2);
      note = dlg->List()->topLevelItem(0)->text(1);
      if (dlg->Runner().Done())
        dlg->MainButton()->click();
      else
        dlg->reject();
    });
    QTest::keyClick(w.view, Qt::Key_F7);
    // One line for each audit formula, D2 first; the checks on outcome and note read that first
    // line.
    QCOMPARE(lines, 2);
    QCOMPARE(outcome, QStringLiteral("正确!"));
    QCOMPARE(note, QStringLiteral("合计"));
    QVERIFY(w.doc.UndoList().empty());
  }

  void f8AddsASourceAsOneStep() {
    Window w;
    TempDir dir;
    CQvbbData source;
    source.nRowNum = 6;
    source.nColNum = 4;
    source.FitArrays();
    source.SetCellText(1, 1, "5");
    source.SetCellText(0, 0, "标题");
    const std::string path = dir.File("来源.QVN");
    QVERIFY(static_cast<bool>(source.WriteFile(path)));
    QString program;
    qvtest::WhenShown<CReportSummaryDlg>([&](CReportSummaryDlg* dlg) {
      // Read before the mode changes, because the same edit field then holds the list of source
      // files.
      program = dlg->Edit()->toPlainText();
      dlg->ShowMode(1);
      // The same file is listed twice on purpose: B2 must end as 5, not 10.
      dlg->Edit()->setPlainText(QString::fromStdString(path + "\r\n" + path));
      dlg->OkButton()->click();
    });
    QTest::keyClick(w.view, Qt::Key_F8);
    QVERIFY(program.startsWith(QStringLiteral("开始")));
    QCOMPARE(w.Part(1, 1, qvbb::kPartSubTable), std::string("5"));  // cleared, then 5 added once
    // B3 held 200 and the source has nothing there, so an empty cell shows that the old figures
    // are cleared before adding.
    QCOMPARE(w.Part(1, 2, qvbb::kPartSubTable), std::string());
    QCOMPARE(w.doc.UndoList().back().kind, qvbb::UndoKind::Block);
    QVERIFY(w.doc.SummaryProgram().empty());  // the default program is kept as nothing
    QTest::keyClick(w.view, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(w.Part(1, 1, qvbb::kPartSubTable), std::string("100"));
  }

  void f8CancelKeepsAnUnchangedProgramWithoutAsking() {
    Window w;
    qvtest::WhenShown<CReportSummaryDlg>([](CReportSummaryDlg* dlg) { dlg->reject(); });
    QTest::keyClick(w.view, Qt::Key_F8);
    QVERIFY(w.services.texts.empty());
    QVERIFY(w.doc.SummaryProgram().empty());
    QCOMPARE(w.doc.counters[9], 0);
    // A changed program is kept on Cancel only when the question is answered Yes.
    w.services.answers = {true};
    qvtest::WhenShown<CReportSummaryDlg>([](CReportSummaryDlg* dlg) {
      dlg->Edit()->setPlainText(QStringLiteral("开始\n 年度 2025\n结束"));
      dlg->DecimalsSpin()->setValue(1);
      dlg->reject();
    });
    QTest::keyClick(w.view, Qt::Key_F8);
    QCOMPARE(w.services.texts, std::vector<std::string>{"汇总程序被改变，认可吗？"});
    // The edit field's line breaks are stored as CR LF. The \x1b escape ends where it should
    // because the first UTF-8 byte of 开 is not a hex digit.
    QCOMPARE(w.doc.SummaryProgram(), std::string("011\x1b开始\r\n 年度 2025\r\n结束"));
    QCOMPARE(w.doc.counters[9], 1);
    // Keeping a changed program is counted as a change to the document but is not an undo step.
    QVERIFY(w.doc.UndoList().empty());
  }

  void ctrlEnterEditsAndTestsTheFormula() {
    Window w;
    // Column 2, row 4 is C5, which starts without a formula.
    w.doc.report.ptCurrent = {2, 4};
    QString caption, tested;
    bool refusedDropped = false;
    qvtest::WhenShown<CFormulaEditDlg>([&](CFormulaEditDlg* dlg) {
      caption = dlg->windowTitle();
      dlg->FormulaEdit()->setPlainText(QStringLiteral("get(B2)+1"));
      dlg->TestButton()->click();
      // B2 holds 100, so the test shows 101 before anything is written to the cell.
      tested = dlg->ResultEdit()->text();
      Shot(dlg, "formula_edit_dlg.png");
      // Refused characters are dropped.
      dlg->FormulaEdit()->setPlainText(QStringLiteral("get(B2)+1'"));
      refusedDropped = dlg->FormulaEdit()->toPlainText() == QStringLiteral("get(B2)+1");
      dlg->OkButton()->click();
    });
    QTest::keyClick(w.view, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(caption, QStringLiteral("编辑单元格 C5 的公式："));
    QCOMPARE(tested, QStringLiteral("101"));
    QVERIFY(refusedDropped);
    QCOMPARE(w.Part(2, 4, qvbb::kPartFetch), std::string("get(B2)+1"));
    QCOMPARE(w.doc.UndoList().back().kind, qvbb::UndoKind::Typing);
  }
};

// The test class is defined in this source file, so its moc output has to be included after it for
// the Q_OBJECT members to be defined.
QTEST_MAIN(ReportCalcWindowTest)
#include "report_calc_window_test.moc"
