// The chart of accounts with opening balances, the voucher class and entry template
// set-up, and the account list printed to PDF, offscreen on a year file of 2026 with
// 1001 (sub-accounts 1001-1 debit 100 and 1001-2 credit 40) and 2001. With QV_SHOT_DIR
// set, the windows and the printed page are saved there as pictures.
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTimer>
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
#include "accounting/zw_data_type.h"
#include "accounting/zw_subt_prn_doc.h"
#include "docframe/class_factories.h"
#include "docframe/gui/grid_widget.h"
#include "docframe/grid_print_job.h"
#include "foundation/db/db_files.h"
#include "foundation/db/db_password.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "row_text.h"
#include "scripted_qt_services.h"
#include "shell/app_session.h"
#include "shell/qv_app.h"
#include "module_program.h"
#include "temp_dir.h"
#include "tree_rows.h"
#include "ui/valid_edit.h"
#include "when_shown.h"
#include "command_output.h"

namespace {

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

}  // namespace

class AccountChartDlgTest : public QObject {
  Q_OBJECT

 private:
  TempDir dir_;
  std::unique_ptr<qvtest::ModuleProgram> program_;
  CQvDatabase* db_ = nullptr;

  std::string OpeningLine(const std::string& code) {
    return qvtest::QueryRows(*db_, "Select F,MY From P0 Where KNO=? And strcomp(CER,'    ',0)=0", {code});
  }

 private slots:
  void init() {
    program_ = std::make_unique<qvtest::ModuleProgram>([](CQvApp& app) {
      docframe::InstallFrameworkClasses();
      app.CreateModule(std::make_unique<CZwDataType>());
    });
    qvtest::YearFileRows rows;
    rows.rights = "0109 0111 0112 0120 0121 0122";
    rows.fill = [](CQvDatabase& db) {
      if (!qvacc::AddVoucherClass({"1", "收款"}, db)) return false;
      for (const char* code : {"1001", "1001-1", "1001-2", "2001"})
        db.Execute("Insert Into SUBT(KNO,NA,CLAS,OP,FZ,DL,DLF,DLW) Values(?,?,?,'0','0','0',0,0)",
                   {code, std::string("科目") + code, CQvData::CodeLevel(code)});
      if (COpeningBalance().Write("1001-1", 1, 0, 100, db, {"102", false}) != 1) return false;
      if (COpeningBalance().Write("1001-2", -1, 0, 40, db, {"102", false}) != 1) return false;
      return true;
    };
    QVERIFY(program_->Start(dir_.Path().string(), rows));
    db_ = program_->Db();
  }
  void cleanup() {
    program_.reset();
  }

  void openingBalancesShowTheirTotalsAndANewAccountWritesItsLine() {
    ScriptedQtServices ui;
    CAccountChartDlg dlg(*db_, qvacc::AccountChartSettings::ForCommand(true));
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(dlg.windowTitle(), QStringLiteral("设置修改账户、调整年初账户余额"));
    dlg.List()->Logic().SelectItemByText("1001", false);
    dlg.Forward();
    QCOMPARE(dlg.CloseButton()->text(), QStringLiteral("&X.后退"));
    QCOMPARE(Text(dlg.TotalLabel(0)), QStringLiteral("100.00"));
    QCOMPARE(Text(dlg.TotalLabel(1)), QStringLiteral("40.00"));
    QCOMPARE(Text(dlg.TotalLabel(2)), QStringLiteral("60.00"));
    Shot(dlg, "account-chart-opening");
    QCOMPARE(CutHeads(dlg), QString());  // 金额余额 and the other heads read whole

    bool edited = false;
    qvtest::WhenShown<CAccountEditDlg>([&](CAccountEditDlg* edit) {
      QCOMPARE(edit->CodeEdit()->text(), QStringLiteral("3"));
      edit->NameEdit()->setText(QStringLiteral("备用金"));
      edit->AmountEdit()->setText(QStringLiteral("25.00"));
      Shot(*edit, "account-edit");
      // The entry is offered again after OK: the second one is cancelled.
      qvtest::WhenShown<CAccountEditDlg>([](CAccountEditDlg* again) { again->reject(); });
      edited = true;
      edit->accept();
    });
    QTest::mouseClick(dlg.NewButton(), Qt::LeftButton);
    QVERIFY(edited);
    QCOMPARE(OpeningLine("1001-3"), std::string("1|25"));
    QCOMPARE(Text(dlg.TotalLabel(0)), QStringLiteral("125.00"));
    QCOMPARE(Text(dlg.TotalLabel(1)), QStringLiteral("40.00"));
    QCOMPARE(Text(dlg.TotalLabel(2)), QStringLiteral("85.00"));
    QVERIFY(ui.texts.empty());
    // Back to the top, then closed.
    QTest::mouseClick(dlg.CloseButton(), Qt::LeftButton);
    QCOMPARE(dlg.CloseButton()->text(), QStringLiteral("&X.关闭"));
    QTest::mouseClick(dlg.CloseButton(), Qt::LeftButton);
    QVERIFY(!dlg.isVisible());
  }

  void thePickerReturnsTheChosenAccount() {
    ScriptedQtServices ui;
    qvacc::AccountChartSettings s;
    s.kind = 2;
    s.startCode = "2001";
    qvtest::WhenShown<CAccountChartDlg>([](CAccountChartDlg* dlg) { dlg->accept(); });
    AccountChartResult result;
    QVERIFY(CAccountChartDlg::Pick(*db_, s, false, std::string(), result));
    QCOMPARE(result.pickedCode, std::string("2001"));
  }

  // The ledger's query: the month fields open with the months asked for, and an account
  // chosen by double click or by Enter closes the dialog with the months as typed.
  void theLedgerQueryOpensWithItsMonthsAndReadsTheTypedOnes() {
    for (const bool doubleClick : {true, false}) {
      ScriptedQtServices ui;
      qvacc::AccountChartSettings s;
      s.kind = 3;
      s.query = true;
      QString shownStart;
      QString shownEnd;
      qvtest::WhenShown<CAccountChartDlg>([&](CAccountChartDlg* dlg) {
        shownStart = dlg->StartMonthEdit()->text();
        shownEnd = dlg->EndMonthEdit()->text();
        dlg->EndMonthEdit()->selectAll();
        QTest::keyClicks(dlg->EndMonthEdit(), "3");
        CAccountListCtrl* list = dlg->List();
        QVERIFY(qvtest::ClickRow(list, QStringLiteral("2001"), doubleClick));
        if (!doubleClick) {
          list->setFocus();
          QTest::keyClick(list, Qt::Key_Return);
        }
        if (dlg->isVisible()) dlg->done(QDialog::Rejected);  // refused: closed as it stands
      });
      AccountChartResult result;
      QVERIFY2(CAccountChartDlg::Pick(*db_, s, true, "20260112", result),
               ui.texts.empty() ? "closed without a word" : ui.texts.front().c_str());
      QCOMPARE(shownStart, QStringLiteral("01"));
      QCOMPARE(shownEnd, QStringLiteral("12"));
      QCOMPARE(result.startMonth, std::string("01"));
      QCOMPARE(QString::fromStdString(result.endMonth), QStringLiteral("03"));
      QCOMPARE(result.selectedCodes, std::vector<std::string>{"2001"});
      QVERIFY(ui.texts.empty());
    }
  }

  void classesAndTemplatesAreListed() {
    ScriptedQtServices ui;
    CVoucherClassDlg classes(*db_);
    classes.show();
    QVERIFY(QTest::qWaitForWindowExposed(&classes));
    QCOMPARE(classes.List()->topLevelItemCount(), 1);
    QCOMPARE(classes.List()->topLevelItem(0)->text(1), QStringLiteral("收款"));
    Shot(classes, "voucher-classes");
    classes.reject();

    CEntryTemplate t;
    t.N = 1;
    t.NA = "工资";
    QVERIFY(qvacc::InsertEntryTemplate(t, *db_));
    CEntryTemplateLine line;
    line.RN = 1;
    line.MRY = "计提工资";
    line.KNO = "2001";
    line.F = -1;
    line.FML = "zw(\"2001\")";
    QVERIFY(qvacc::InsertEntryTemplateLine(1, line, *db_));
    CEntryTemplateSetupDlg setup(*db_, true);
    setup.show();
    QVERIFY(QTest::qWaitForWindowExposed(&setup));
    QCOMPARE(setup.Lines()->topLevelItemCount(), 1);
    QCOMPARE(setup.Lines()->topLevelItem(0)->text(3), QStringLiteral("贷"));
    Shot(setup, "entry-templates");
    setup.accept();  // picking on the template list
    QCOMPARE(setup.ChosenTemplate(), std::string("1"));
    QCOMPARE(setup.result(), int(QDialog::Accepted));
  }

  void theAccountListPrintsToPdf() {
    ScriptedQtServices ui;
    CQvDocTemplate* t =
        static_cast<CZwDataType*>(program_->App().FindDataType(1))->FindTemplateByKind(CZwSubtPrnDoc::kKind);
    QVERIFY(t != nullptr);
    CQvDoc* doc = t->OpenFormDocument(t->Entries().front(), true, true, false);
    QVERIFY(doc != nullptr);
    QCOMPARE(doc->RowCount(), 4);
    CForthView* view = doc->GetFirstView();
    QVERIFY(view != nullptr);
    const std::string pdf = dir_.File("accounts.pdf");
    {
      CGridWidget widget(view);
      widget.resize(900, 600);
      widget.show();
      QVERIFY(QTest::qWaitForWindowExposed(&widget));
      view->OnInitialUpdate();
      Shot(widget, "account-list");
      QCOMPARE(docframe::PrintView(*view, {qvprint::PrintTarget::Pdf, pdf}), qvprint::PrintOutcome::Printed);
    }
    const std::string text = Run("pdftotext -layout -f 1 -l 1 '" + pdf + "' -");
    QVERIFY2(text.find("1001-2") != std::string::npos, text.c_str());
    QVERIFY2(text.find("2001") != std::string::npos, text.c_str());
    const std::string png = dir_.File("accounts-page");
    Run("pdftoppm -r 60 -f 1 -l 1 -png '" + pdf + "' '" + png + "'");
    QVERIFY(std::filesystem::exists(png + "-1.png"));
    if (const char* shots = std::getenv("QV_SHOT_DIR"))
      std::filesystem::copy_file(png + "-1.png", std::string(shots) + "/account-list-page.png",
                                 std::filesystem::copy_options::overwrite_existing);
    (void)doc->OnFileClose();
  }

  // "前进" and "后退" of the list's context menu reach the list, not the frame.
  void theAccountListContextMenuGoesDownAndBack() {
    ScriptedQtServices ui;
    CQvDocTemplate* t =
        static_cast<CZwDataType*>(program_->App().FindDataType(1))->FindTemplateByKind(CZwSubtPrnDoc::kKind);
    QVERIFY(t != nullptr);
    auto* doc = dynamic_cast<CZwSubtPrnDoc*>(t->OpenFormDocument(t->Entries().front(), true, true, false));
    QVERIFY(doc != nullptr);
    CForthView* view = doc->GetFirstView();
    QVERIFY(view != nullptr);
    {
      CGridWidget widget(view);
      widget.resize(900, 600);
      widget.show();
      QVERIFY(QTest::qWaitForWindowExposed(&widget));
      view->OnInitialUpdate();
      const auto choose = [&widget](const QString& text) {
        bool found = false;
        QTimer::singleShot(200, [&found, text] {
          auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
          if (menu == nullptr) return;
          for (QAction* action : menu->actions())
            if (action->text() == text && action->isEnabled()) {
              found = true;
              menu->setActiveAction(action);
              QTest::keyClick(menu, Qt::Key_Return);
              return;
            }
          menu->close();
        });
        QWidget* port = widget.viewport();
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20), port->mapToGlobal(QPoint(20, 20)));
        QApplication::sendEvent(port, &event);
        return found;
      };
      view->GoToCell(0, 0, 0, docframe::RegionName::TEXT, 0, 0, true);
      QVERIFY(choose(QStringLiteral("前进")));
      QCOMPARE(doc->CurrentCode(), std::string("1001"));
      QCOMPARE(doc->RowKeys(), (std::vector<std::string>{"1001-1", "1001-2"}));
      QVERIFY(choose(QStringLiteral("后退")));
      QCOMPARE(doc->CurrentCode(), std::string());
      QCOMPARE(view->CurrentRow(), 0);
      QVERIFY(!choose(QStringLiteral("后退")));  // greyed at the top
    }
    QVERIFY2(ui.texts.empty(), ui.texts.empty() ? "" : ui.texts.front().c_str());
    (void)doc->OnFileClose();
  }
};

QTEST_MAIN(AccountChartDlgTest)
#include "account_chart_dlg_test.moc"
