// The chart of accounts with opening balances, the account picker and the ledger's query,
// the voucher classes and the entry templates, and the account list printed to PDF, in
// the treasury program on a year file of 2026 with 1001 (sub-accounts 1001-1 debit 100
// and 1001-2 credit 40) and 2001. With QV_SHOT_DIR set, the windows and the printed page
// are saved there as pictures.
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QtTest>
#include <cstdio>
#include <filesystem>

#include "accounting/gui/account_chart_dlg.h"
#include "accounting/gui/account_edit_dlg.h"
#include "accounting/gui/entry_template_setup_dlg.h"
#include "accounting/gui/voucher_class_dlg.h"
#include "accounting/opening_balance.h"
#include "accounting/voucher_class.h"
#include "accounting/voucher_doc.h"
#include "accounting/zw_subt_prn_doc.h"
#include "accounting_program.h"
#include "books/gui/entry_template_dlg.h"
#include "books/zw_sanl_doc.h"
#include "command_output.h"
#include "docframe/gui/form_child_frm.h"
#include "docframe/gui/grid_widget.h"
#include "docframe/grid_print_job.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "menu_input.h"
#include "row_text.h"
#include "scratch_home_test_case.h"
#include "tree_rows.h"
#include "ui/valid_edit.h"
#include "wait_for.h"
#include "when_shown.h"

namespace {

using acctest::kTreasury;
using journey::Click;
using journey::TypeOver;

constexpr int kOpeningBalances = 43503;  // 设置 > 年初科目余额...
constexpr int kEntryTemplates = 43505;   // 分录模板... of the voucher's right-click menu

std::string Run(const std::string& command) { return qvtest::CommandOutput(command); }

void Shot(QWidget& w, const char* name) {
  if (const char* dir = std::getenv("QV_SHOT_DIR")) w.grab().save(QString(dir) + "/" + name + ".png");
}

QString Text(const QLabel* label) { return label->text().trimmed(); }

// The column heads of the window's lists that do not fit their columns or run past the
// list's right edge.
QString CutHeads(QWidget& w) {
  QString cut;
  for (QHeaderView* header : w.findChildren<QHeaderView*>()) {
    if (header->orientation() != Qt::Horizontal || header->model() == nullptr || !header->isVisible()) continue;
    const QFontMetrics fm(header->font());
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int s = 0; s < header->count(); ++s) {
      const QString text = header->model()->headerData(s, Qt::Horizontal).toString();
      if (header->isSectionHidden(s)) continue;
      if (fm.horizontalAdvance(text) + 2 * margin > header->sectionSize(s) + 1 ||
          header->sectionViewportPosition(s) + header->sectionSize(s) > header->viewport()->width())
        cut += text + QStringLiteral("|");
    }
  }
  return cut;
}

// Class 1 收款; the chart 1001 (1001-1, 1001-2) and 2001 with the opening balances of the
// two sub-accounts.
void Fill(CQvDatabase& db) {
  QVERIFY(qvacc::AddVoucherClass({"1", "收款"}, db));
  for (const char* code : {"1001", "1001-1", "1001-2", "2001"})
    db.Execute("Insert Into SUBT(KNO,NA,CLAS,OP,FZ,DL,DLF,DLW) Values(?,?,?,'0','0','0',0,0)",
               {code, std::string("科目") + code, CQvData::CodeLevel(code)});
  QCOMPARE(COpeningBalance().Write("1001-1", 1, 0, 100, db, {"102", false}), 1);
  QCOMPARE(COpeningBalance().Write("1001-2", -1, 0, 40, db, {"102", false}), 1);
}

CQvDoc* DocumentOf(QMdiSubWindow* window) {
  auto* frame = qobject_cast<CFormChildFrm*>(window);
  return frame != nullptr ? frame->Document() : nullptr;
}

// The caption of the entry with the command number among those seen.
QString CaptionOf(const std::vector<progtest::SeenCommand>& seen, int id) {
  for (const progtest::SeenCommand& c : seen)
    if (c.id == id) return c.text;
  return {};
}

}  // namespace

class AccountChartDlgTest : public progtest::ScratchHomeTestCase {
  Q_OBJECT

 private:
  // The year file of the running test function, in a folder of its own.
  std::string YearFile(const std::function<void(CQvDatabase&)>& more = {}) {
    return acctest::YearFile(dir_.File(std::string("home/账套/") + QTest::currentTestFunction()),
                             [more](CQvDatabase& db) {
                               Fill(db);
                               if (more) more(db);
                             });
  }

  static std::string OpeningLine(CQvDatabase& db, const std::string& code) {
    return qvtest::QueryRows(db, "Select F,MY From P0 Where KNO=? And strcomp(CER,'    ',0)=0", {code});
  }

 private slots:
  void openingBalancesShowTheirTotalsAndANewAccountWritesItsLine() {
    progtest::ProgramFixture program(*home_, acctest::kVariant);
    QVERIFY(program.Start(YearFile(), progtest::kEveryRightOperator));
    CQvDatabase& db = *program.App().GetYearDatabase();
    QVERIFY(program.SelectTab(kTreasury));
    bool closed = false;
    qvtest::WhenShown<CAccountChartDlg>([&](CAccountChartDlg* dlg) {
      QCOMPARE(dlg->windowTitle(), QStringLiteral("设置修改账户、调整年初账户余额"));
      journey::ClickRow(dlg->List(), journey::RowNamed(dlg->List(), QStringLiteral("1001")));
      Click(dlg, QStringLiteral("I.进子目"));
      QCOMPARE(dlg->CloseButton()->text(), QStringLiteral("&X.后退"));
      QCOMPARE(Text(dlg->TotalLabel(0)), QStringLiteral("100.00"));
      QCOMPARE(Text(dlg->TotalLabel(1)), QStringLiteral("40.00"));
      QCOMPARE(Text(dlg->TotalLabel(2)), QStringLiteral("60.00"));
      Shot(*dlg, "account-chart-opening");
      QCOMPARE(CutHeads(*dlg), QString());  // 金额余额 and the other heads read whole

      bool edited = false;
      qvtest::WhenShown<CAccountEditDlg>([&](CAccountEditDlg* edit) {
        QCOMPARE(edit->CodeEdit()->text(), QStringLiteral("3"));
        TypeOver(edit->NameEdit(), QStringLiteral("备用金"));
        TypeOver(edit->AmountEdit(), QStringLiteral("25.00"));
        Shot(*edit, "account-edit");
        // The entry is offered again after OK: the second one is cancelled.
        qvtest::WhenShown<CAccountEditDlg>([](CAccountEditDlg* again) { Click(again, QStringLiteral("X.取消")); });
        edited = true;
        QTest::mouseClick(edit->OkButton(), Qt::LeftButton);
      });
      QTest::mouseClick(dlg->NewButton(), Qt::LeftButton);
      QVERIFY(edited);
      QCOMPARE(OpeningLine(db, "1001-3"), std::string("1|25"));
      QCOMPARE(Text(dlg->TotalLabel(0)), QStringLiteral("125.00"));
      QCOMPARE(Text(dlg->TotalLabel(1)), QStringLiteral("40.00"));
      QCOMPARE(Text(dlg->TotalLabel(2)), QStringLiteral("85.00"));
      // Back to the top, then closed.
      QTest::mouseClick(dlg->CloseButton(), Qt::LeftButton);
      QCOMPARE(dlg->CloseButton()->text(), QStringLiteral("&X.关闭"));
      QTest::mouseClick(dlg->CloseButton(), Qt::LeftButton);
      closed = !dlg->isVisible();
    });
    QVERIFY(journey::ClickMenu(program.Frame(), QStringLiteral("设置(&S)"), kOpeningBalances));
    QVERIFY(closed);
    QVERIFY2(program.Ui().texts.empty(), qPrintable(acctest::Said(program.Ui().texts)));
  }

  // A quantity account without a balance: its amount shows "0.00"; quantity and unit
  // price typed, Tab into the amount fills it with their product, and OK writes the line.
  void aQuantityBalanceFillsItsAmountFromQuantityAndPrice() {
    progtest::ProgramFixture program(*home_, acctest::kVariant);
    QVERIFY(program.Start(YearFile([](CQvDatabase& db) {
                            db.Execute("Insert Into SUBT(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW) "
                                       "Values('1003','材料',1,'0','1','吨','0',0,0)");
                          }),
                          progtest::kEveryRightOperator));
    CQvDatabase& db = *program.App().GetYearDatabase();
    QVERIFY(program.SelectTab(kTreasury));
    QString startAmount;
    QString filled;
    qvtest::WhenShown<CAccountChartDlg>([&](CAccountChartDlg* dlg) {
      journey::ClickRow(dlg->List(), journey::RowNamed(dlg->List(), QStringLiteral("1003")));
      qvtest::WhenShown<CAccountEditDlg>([&](CAccountEditDlg* edit) {
        startAmount = edit->AmountEdit()->text();
        TypeOver(edit->QuantityEdit(), QStringLiteral("4"));
        QTest::keyClick(edit->QuantityEdit(), Qt::Key_Tab);
        progtest::TypeText(edit->PriceEdit(), QStringLiteral("2.5"));
        QTest::keyClick(edit->PriceEdit(), Qt::Key_Tab);
        (void)qvtest::WaitFor([edit] { return edit->AmountEdit()->hasFocus(); });
        filled = edit->AmountEdit()->text();
        Shot(*edit, "account-edit-quantity");
        QTest::mouseClick(edit->OkButton(), Qt::LeftButton);
      });
      Click(dlg, QStringLiteral("M.修改"));
      QTest::mouseClick(dlg->CloseButton(), Qt::LeftButton);
    });
    QVERIFY(journey::ClickMenu(program.Frame(), QStringLiteral("设置(&S)"), kOpeningBalances));
    QCOMPARE(startAmount, QStringLiteral("0.00"));
    QCOMPARE(filled, QStringLiteral("10.00"));
    QCOMPARE(qvtest::QueryRows(db, "Select F,MY,NU From P0 Where KNO='1003' And strcomp(CER,'    ',0)=0"),
             std::string("1|10|4"));
  }

  // The class edit dialog: with both texts empty "&S.确认" is greyed, and Alt+S pressed
  // in the empty name types nothing into it.
  void altSOnTheGreyedConfirmTypesNothing() {
    progtest::ProgramFixture program(*home_, acctest::kVariant);
    QVERIFY(program.Start(YearFile(), progtest::kEveryRightOperator));
    CVoucherClassDlg classes(*program.App().GetYearDatabase(), program.Frame());
    classes.show();
    QVERIFY(qvtest::WaitExposed(&classes));
    QString nameAfter = QStringLiteral("-");
    bool greyed = false;
    bool stayed = false;
    qvtest::WhenShown<CVoucherClassEditDlg>([&](CVoucherClassEditDlg* edit) {
      const QList<CValidEdit*> edits = edit->findChildren<CValidEdit*>();
      QCOMPARE(edits.size(), qsizetype(2));
      CValidEdit* name = edits.at(1);
      TypeOver(name, QString());  // the proposed name taken away: both empty
      QPushButton* ok = journey::Button(edit, QStringLiteral("S.确认"));
      QVERIFY(ok != nullptr);
      greyed = !ok->isEnabled();
      QTest::keyClick(name, Qt::Key_S, Qt::AltModifier);
      qvtest::SettleEvents();
      nameAfter = name->text();
      stayed = edit->isVisible();
      Click(edit, QStringLiteral("X.取消"));
    });
    Click(&classes, QStringLiteral("A.新增"));
    QVERIFY(greyed);
    QCOMPARE(nameAfter, QString());
    QVERIFY(stayed);
    QTest::keyClick(&classes, Qt::Key_Escape);
  }

  // 分录模板: the picture that marks the list the buttons act on stands beside that list
  // (an arrow) and moves to the entry lines when they take the focus; no stray mark
  // stands apart in the dialog.
  void theEntryTemplateDialogMarksItsActiveList() {
    const std::string file = YearFile([](CQvDatabase& db) {
      CEntryTemplate t;
      t.N = 1;
      t.NA = "工资";
      QVERIFY(qvacc::InsertEntryTemplate(t, db));
      CEntryTemplateLine line;
      line.RN = 1;
      line.MRY = "计提工资";
      line.KNO = "2001";
      line.F = -1;
      line.FML = "zw(\"2001\")";
      QVERIFY(qvacc::InsertEntryTemplateLine(1, line, db));
    });
    progtest::ProgramFixture program(*home_, acctest::kVariant);
    QVERIFY(program.Start(file, progtest::kEveryRightOperator));
    QVERIFY(program.SelectTab(kTreasury));
    QStringList strayMarks;
    bool templatesMarked = false;
    bool linesMarked = false;
    qvtest::WhenShown<CEntryTemplateSetupDlg>([&](CEntryTemplateSetupDlg* setup) {
      for (QLabel* label : setup->findChildren<QLabel*>())
        if (label->text().contains(QStringLiteral("▲")) || label->text().contains(QStringLiteral("▼")))
          strayMarks << label->text();
      // A mark is a picture standing left of its list, level with it; one list has it.
      const auto marked = [setup](QWidget* list) {
        for (QLabel* label : setup->findChildren<QLabel*>()) {
          const QRect m = label->geometry();
          const QRect l = list->geometry();
          if (label->isVisible() && !label->pixmap().isNull() && m.right() < l.left() && m.center().y() > l.top() &&
              m.center().y() < l.bottom())
            return true;
        }
        return false;
      };
      templatesMarked = marked(setup->Templates()) && !marked(setup->Lines());
      Shot(*setup, "entry-templates-marked");
      QTest::mouseClick(setup->Lines()->viewport(), Qt::LeftButton, {},
                        setup->Lines()->visualItemRect(setup->Lines()->topLevelItem(0)).center());
      (void)qvtest::WaitFor([&] { return marked(setup->Lines()); });
      linesMarked = marked(setup->Lines()) && !marked(setup->Templates());
      Click(setup, QStringLiteral("X.关闭"));
    });
    QVERIFY(journey::ClickMenu(program.Frame(), QStringLiteral("设置(&S)"), kEntryTemplates));
    QCOMPARE(strayMarks, QStringList());
    QVERIFY(templatesMarked);
    QVERIFY(linesMarked);
  }

  // F2 on a voucher's account cell: the chart opens at the account typed there, and the
  // account taken with Enter is the cell's.
  void thePickerReturnsTheChosenAccount() {
    progtest::ProgramFixture program(*home_, acctest::kVariant);
    QVERIFY(program.Start(YearFile(), progtest::kEveryRightOperator));
    QMdiSubWindow* window = program.NewFromEntry(kTreasury, QStringLiteral("记账凭证"));
    QVERIFY2(window != nullptr, qPrintable(acctest::Said(program.Ui().texts)));
    CGridWidget* grid = journey::GridOf(window);
    QVERIFY(grid != nullptr);
    CQvDoc* voucher = grid->View()->GetDocument();
    const int account = voucher->GetDisplayColumn(CQvzwpzDoc::kColAccount);
    journey::TypeKindCell(grid, 0, CQvzwpzDoc::kColAccount, QStringLiteral("2001"));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, journey::CellPoint(grid->View(), 0, account));
    QString shownAt;
    int result = -1;
    qvtest::WhenShown<CAccountChartDlg>([&](CAccountChartDlg* dlg) {
      CAccountListCtrl* list = dlg->List();
      shownAt = list->currentItem() != nullptr ? list->currentItem()->text(0) : QString();
      list->setFocus();
      QTest::keyClick(list, Qt::Key_Return);
      result = dlg->result();
      if (dlg->isVisible()) Click(dlg, QStringLiteral("X.关闭"));  // refused: closed as it stands
    });
    QTest::keyClick(grid, Qt::Key_F2);
    QCOMPARE(shownAt, QStringLiteral("2001"));
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(voucher->CellText(0, account), std::string("2001"));
    QVERIFY2(program.Ui().texts.empty(), qPrintable(acctest::Said(program.Ui().texts)));
  }

  // The ledger's query from 分类账: the month fields open with the months asked for, and an
  // account chosen by double click or by Enter opens the ledger with the months as typed.
  void theLedgerQueryOpensWithItsMonthsAndReadsTheTypedOnes() {
    progtest::ProgramFixture program(*home_, acctest::kVariant);
    QVERIFY(program.Start(YearFile(), progtest::kEveryRightOperator));
    for (const bool doubleClick : {true, false}) {
      program.Ui().texts.clear();
      QString shownStart;
      QString shownEnd;
      qvtest::WhenShown<CAccountChartDlg>([&](CAccountChartDlg* dlg) {
        shownStart = dlg->StartMonthEdit()->text();
        shownEnd = dlg->EndMonthEdit()->text();
        TypeOver(dlg->EndMonthEdit(), QStringLiteral("3"));
        CAccountListCtrl* list = dlg->List();
        QVERIFY(qvtest::ClickRow(list, QStringLiteral("2001"), doubleClick));
        if (!doubleClick) {
          list->setFocus();
          QTest::keyClick(list, Qt::Key_Return);
        }
        if (dlg->isVisible()) Click(dlg, QStringLiteral("X.关闭"));  // refused: closed as it stands
      });
      QMdiSubWindow* window = acctest::EnterOnEntry(program, kTreasury, QStringLiteral("分类账"));
      QVERIFY2(window != nullptr, qPrintable(acctest::Said(program.Ui().texts)));
      auto* ledger = dynamic_cast<CZwSanLDoc*>(DocumentOf(window));
      QVERIFY(ledger != nullptr);
      // The second query opens with the months typed in the first.
      QCOMPARE(shownStart, QStringLiteral("01"));
      QCOMPARE(shownEnd, doubleClick ? QStringLiteral("12") : QStringLiteral("03"));
      QCOMPARE(ledger->sStartMonth, std::string("01"));
      QCOMPARE(QString::fromStdString(ledger->sEndMonth), QStringLiteral("03"));
      QCOMPARE(ledger->saAccounts, std::vector<std::string>{"2001"});
      QCOMPARE(ledger->sAccount, std::string("2001"));
      QVERIFY2(program.Ui().texts.empty(), qPrintable(acctest::Said(program.Ui().texts)));
      program.CloseWindow(window);
    }
  }

  void classesAndTemplatesAreListed() {
    const std::string file = YearFile([](CQvDatabase& db) {
      CEntryTemplate t;
      t.N = 1;
      t.NA = "工资";
      QVERIFY(qvacc::InsertEntryTemplate(t, db));
      CEntryTemplateLine line;
      line.RN = 1;
      line.MRY = "计提工资";
      line.KNO = "2001";
      line.F = -1;
      line.FML = "zw(\"2001\")";
      QVERIFY(qvacc::InsertEntryTemplateLine(1, line, db));
    });
    progtest::ProgramFixture program(*home_, acctest::kVariant);
    QVERIFY(program.Start(file, progtest::kEveryRightOperator));

    // The voucher classes have no entry in this program's menus: the dialog is opened here.
    {
      CVoucherClassDlg classes(*program.App().GetYearDatabase(), program.Frame());
      classes.show();
      QVERIFY(qvtest::WaitExposed(&classes));
      QCOMPARE(classes.List()->topLevelItemCount(), 1);
      QCOMPARE(classes.List()->topLevelItem(0)->text(1), QStringLiteral("收款"));
      Shot(classes, "voucher-classes");
      QTest::keyClick(&classes, Qt::Key_Escape);
      QVERIFY(!classes.isVisible());
    }

    // The templates as the voucher's 分录模板... offers them for picking.
    QMdiSubWindow* window = program.NewFromEntry(kTreasury, QStringLiteral("记账凭证"));
    QVERIFY2(window != nullptr, qPrintable(acctest::Said(program.Ui().texts)));
    CGridWidget* grid = journey::GridOf(window);
    QVERIFY(grid != nullptr);
    const QPoint cell = journey::CellPoint(grid->View(), 0, 0);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
    int lines = -1;
    QString side;
    std::string chosen;
    int result = -1;
    QString runner;
    qvtest::WhenShown<CEntryTemplateSetupDlg>([&](CEntryTemplateSetupDlg* setup) {
      lines = setup->Lines()->topLevelItemCount();
      if (lines > 0) side = setup->Lines()->topLevelItem(0)->text(3);
      Shot(*setup, "entry-templates");
      // The chosen template's run comes next: its dialog is cancelled.
      qvtest::WhenShown<CEntryTemplateDlg>([&](CEntryTemplateDlg* run) {
        runner = run->windowTitle();
        Click(run, QStringLiteral("取消(X)"));
      });
      Click(setup, QStringLiteral("O.打开"));  // picking on the template list
      chosen = setup->ChosenTemplate();
      result = setup->result();
    });
    QVERIFY(qvtest::ClickContextThroughWindow(grid->viewport(), cell, kEntryTemplates));
    QCOMPARE(lines, 1);
    QCOMPARE(side, QStringLiteral("贷"));
    QCOMPARE(chosen, std::string("1"));
    QCOMPARE(result, int(QDialog::Accepted));
    (void)qvtest::WaitFor([&] { return runner == QStringLiteral("利用分录模板--(1)工资：自动生成凭证"); });
    QCOMPARE(runner, QStringLiteral("利用分录模板--(1)工资：自动生成凭证"));
  }

  void theAccountListPrintsToPdf() {
    progtest::ProgramFixture program(*home_, acctest::kVariant);
    QVERIFY(program.Start(YearFile(), progtest::kEveryRightOperator));
    QMdiSubWindow* window = program.OpenEntry(kTreasury, QStringLiteral("账户表"));
    QVERIFY2(window != nullptr, qPrintable(acctest::Said(program.Ui().texts)));
    CQvDoc* doc = DocumentOf(window);
    QVERIFY(doc != nullptr);
    QCOMPARE(doc->RowCount(), 4);
    window->showMaximized();
    qvtest::SettleEvents();
    Shot(*window, "account-list");
    // Printing to a file: the view's print run with a PDF target (the print dialog is the
    // platform's).
    const std::string pdf = dir_.File("accounts.pdf");
    QCOMPARE(docframe::PrintView(*journey::GridOf(window)->View(), {qvprint::PrintTarget::Pdf, pdf}),
             qvprint::PrintOutcome::Printed);
    const std::string text = Run("pdftotext -layout -f 1 -l 1 '" + pdf + "' -");
    QVERIFY2(text.find("1001-2") != std::string::npos, text.c_str());
    QVERIFY2(text.find("2001") != std::string::npos, text.c_str());
    const std::string png = dir_.File("accounts-page");
    Run("pdftoppm -r 60 -f 1 -l 1 -png '" + pdf + "' '" + png + "'");
    QVERIFY(std::filesystem::exists(png + "-1.png"));
    if (const char* shots = std::getenv("QV_SHOT_DIR"))
      std::filesystem::copy_file(png + "-1.png", std::string(shots) + "/account-list-page.png",
                                 std::filesystem::copy_options::overwrite_existing);
    program.CloseWindow(window);
    QVERIFY(program.Windows().empty());
  }

  // "前进" and "后退" of the list's context menu reach the list, not the frame.
  void theAccountListContextMenuGoesDownAndBack() {
    progtest::ProgramFixture program(*home_, acctest::kVariant);
    QVERIFY(program.Start(YearFile(), progtest::kEveryRightOperator));
    QMdiSubWindow* window = program.OpenEntry(kTreasury, QStringLiteral("账户表"));
    QVERIFY2(window != nullptr, qPrintable(acctest::Said(program.Ui().texts)));
    auto* doc = dynamic_cast<CZwSubtPrnDoc*>(DocumentOf(window));
    QVERIFY(doc != nullptr);
    window->showMaximized();
    qvtest::SettleEvents();
    CGridWidget* grid = journey::GridOf(window);
    CForthView* view = grid->View();
    const QPoint first = journey::CellPoint(view, 0, 0);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, first);
    const std::vector<progtest::SeenCommand> menu = program.ReadContextMenu(grid->viewport(), first);
    QCOMPARE(CaptionOf(menu, CZwSubtPrnDoc::kCmdForward), QStringLiteral("前进"));
    QCOMPARE(CaptionOf(menu, CZwSubtPrnDoc::kCmdBack), QStringLiteral("后退"));
    QVERIFY(program.ClickContextEntry(grid->viewport(), first, CZwSubtPrnDoc::kCmdForward));
    QCOMPARE(doc->CurrentCode(), std::string("1001"));
    QCOMPARE(doc->RowKeys(), (std::vector<std::string>{"1001-1", "1001-2"}));
    QVERIFY(program.ClickContextEntry(grid->viewport(), first, CZwSubtPrnDoc::kCmdBack));
    QCOMPARE(doc->CurrentCode(), std::string());
    QCOMPARE(view->CurrentRow(), 0);
    QVERIFY(!program.ClickContextEntry(grid->viewport(), first, CZwSubtPrnDoc::kCmdBack));  // greyed at the top
    QVERIFY2(program.Ui().texts.empty(), qPrintable(acctest::Said(program.Ui().texts)));
    program.CloseWindow(window);
  }
};

QTEST_MAIN(AccountChartDlgTest)
#include "account_chart_dlg_test.moc"
