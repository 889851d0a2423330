// The sub-account books' windows, offscreen: kind 260 opened by drill-down ({account,
// five codes}) on account 1001 with item 30101, its lines, balances and head lines on the
// screen, every page printed to a PDF file (pictures kept in QV_SHOT_DIR when it names a
// folder); the ledger's open dialog (959), the balance table's (964) and the detail
// table's (960) with their refusals.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenuBar>
#include <QVBoxLayout>
#include <QPushButton>
#include <QtTest>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "books/ledger_format.h"
#include "docframe/class_factories.h"
#include "docframe/doc_template.h"
#include "docframe/gui/form_child_frm.h"
#include "docframe/gui/form_frame_host.h"
#include "docframe/gui/grid_widget.h"
#include "doubleentry/ck_book_doc.h"
#include "doubleentry/ck_fse_doc.h"
#include "doubleentry/ck_rpt_doc.h"
#include "doubleentry/ck_type.h"
#include "doubleentry/gui/ck_rpt_options_dlg.h"
#include "doubleentry/gui/sub_account_table_dlg.h"
#include "doubleentry/gui/md_sub_ledger_open_dlg.h"
#include "doubleentry/gui/sub_account_balance_dlg.h"
#include "foundation/db/db_files.h"
#include "foundation/db/db_password.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "scripted_qt_services.h"
#include "shell/app_session.h"
#include "shell/qv_app.h"
#include "shell/qv_environment.h"
#include "temp_dir.h"
#include "module_program.h"
#include "window_bench.h"
#include "ui/valid_edit.h"
#include "when_shown.h"
#include "command_output.h"

namespace {

std::string Run(const std::string& command) { return qvtest::CommandOutput(command); }

}  // namespace

class SubLedgerWindowTest : public QObject {
  Q_OBJECT

 private:
  TempDir dir_;
  std::unique_ptr<qvtest::ModuleProgram> program_;
  CQvDatabase* db_ = nullptr;

 private slots:
  void init() {
    qvde::InstallSubAccountBalanceClasses();
    qvde::InstallSubAccountTableClasses();
    program_ = std::make_unique<qvtest::ModuleProgram>(
        [](CQvApp& app) { app.CreateModule(std::make_unique<CCkType>()); });
    qvtest::YearFileRows rows;
    rows.rights = "0101 0114";
    rows.fill = [](CQvDatabase& db) {
      db.Execute("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
                 "Values('1001','现金',1,'a','0','','0',0,0,'3','','','','')");
      db.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9011,3,'项目','0')");
      for (const auto& [code, name] : {std::pair{"301", "甲"}, {"30101", "甲一"}})
        db.Execute("Insert Into PRG(KNO,NA,UN,Path) Values(?,?,'','')", {code, name});
      auto post = [&db](const char* date, const char* cer, const char* summary, int f, double my) {
        db.Execute("Insert Into PM(T,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,F,MY,NU,MK,TT,OPNO,LY,bz,JC) "
                   "Values(?,?,1,?,'1001','30101','','','','',?,?,0,'4',?,'101','0','0','0')",
                   {date, cer, summary, f, my, std::string(date).substr(4, 2)});
      };
      post("20260101", "", "上年结转", 1, 1000);
      post("20260110", "0001", "收到拨款", 1, 250.50);
      post("20260115", "0002", "支付房租", -1, 100.25);
      post("20260210", "0001", "收到拨款", 1, 49.75);
      return true;
    };
    QVERIFY(program_->Start(dir_.Path().string(), rows));
    db_ = program_->Db();
  }
  void cleanup() { program_.reset(); }
  void cleanupTestCase() {
    for (const char* name : {"CCkFseDoc", "CCkRptDoc"}) docframe::InstallDocumentClass(name, nullptr);
  }

  void aDrillDownOpensTheLedgerAndPrintsIt() {
    ScriptedQtServices ui;
    qvtest::WindowBench bench(QSize(1100, 640));
    QWidget& window = bench.Window();
    CFormFrameHost& host = bench.Host();

    CQvDocTemplate* t = nullptr;
    for (const auto& k : program_->App().DocTemplates())
      if (k->GetKind() == CCkBookDoc::kKind) t = dynamic_cast<CQvDocTemplate*>(k.get());
    QVERIFY(t != nullptr);
    auto* doc = dynamic_cast<CCkBookDoc*>(
        t->OpenFormDocumentWithParams(t->Entries().front(), {"1001", "30101", "", "", "", ""}, true));
    QVERIFY(doc != nullptr);
    auto* frame = qobject_cast<CFormChildFrm*>(host.FrameOf(*doc));
    QVERIFY(frame != nullptr);
    frame->showMaximized();
    QCoreApplication::processEvents();
    const int balance = doc->GetDisplayColumn(qvbooks::ledgercol::kBalance);
    QVERIFY(balance >= 0);
    QCOMPARE(doc->CellText(1, balance), std::string("1250.5"));
    QCOMPARE(doc->CellText(2, balance), std::string("1150.25"));
    if (const char* shots = std::getenv("QV_SHOT_DIR")) window.grab().save(QString(shots) + "/sub-ledger-window.png");

    auto* view = dynamic_cast<CCkBookView*>(frame->Grid()->View());
    QVERIFY(view != nullptr);
    const char* shots = std::getenv("QV_SHOT_DIR");
    const std::string pdf = shots != nullptr ? std::string(shots) + "/sub-ledger.pdf" : dir_.File("sub-ledger.pdf");
    view->SetPdfTarget(pdf);
    QVERIFY(view->PrintAllPages(false));
    QVERIFY(std::filesystem::exists(pdf));
    const std::string text = Run("pdftotext -layout '" + pdf + "' -");
    for (const char* expected : {"账户：(1001)现金", "项目：(0101)甲一", "1,150.25", "1,200.00", "收到拨款"})
      QVERIFY2(text.find(expected) != std::string::npos, (std::string(expected) + "\n" + text).c_str());
    if (shots != nullptr) Run("pdftoppm -r 80 -f 1 -l 1 -png '" + pdf + "' '" + std::string(shots) + "/sub-ledger-print'");
    frame->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // The balance table and the detail table in their windows (pictures in QV_SHOT_DIR).
  void theBalanceAndDetailTablesShowTheItems() {
    ScriptedQtServices ui;
    qvtest::WindowBench bench(QSize(1100, 640));
    QWidget& window = bench.Window();
    CFormFrameHost& host = bench.Host();
    auto open = [this](int kind) -> CQvDoc* {
      for (const auto& k : program_->App().DocTemplates())
        if (k->GetKind() == kind && k->GetModule() == CCkType::kModuleId) {
          auto* t = dynamic_cast<CQvDocTemplate*>(k.get());
          return t->OpenFormDocument(t->Entries().front(), true, true, false);
        }
      return nullptr;
    };
    qvde::InstallSubBalanceDialog([](CQvDatabase&, qvde::SubBalanceConditions& c) {
      c.account = "1001";
      c.startDate = "20260101";
      c.endDate = "20260228";
      c.levels = "0";
      c.balanceOnly = false;
      c.outputDimension = 0;
      return true;
    });
    auto* balances = dynamic_cast<CCkFseDoc*>(open(106));
    QVERIFY(balances != nullptr);
    QCOMPARE(balances->RowCount(), 2);  // 301 and 30101
    QCOMPARE(balances->RowAccount(1), std::string("0101"));
    if (const char* shots = std::getenv("QV_SHOT_DIR")) {
      host.FrameOf(*balances)->showMaximized();
      QCoreApplication::processEvents();
      window.grab().save(QString(shots) + "/sub-balances-window.png");
    }
    host.FrameOf(*balances)->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    qvde::InstallRptOptionsDialog([](CQvDatabase&, qvde::RptOptions& o) {
      o.month = "02";
      o.group = {3, -1, -1, -1, -1};
      o.order[qvde::kAccountColumn] = 1;
      return true;
    });
    auto* table = dynamic_cast<CCkRptDoc*>(open(CCkRptDoc::kKind));
    QVERIFY(table != nullptr);
    QCOMPARE(table->RowCount(), 3);  // 甲, 甲一, 现金
    if (const char* shots = std::getenv("QV_SHOT_DIR")) {
      host.FrameOf(*table)->showMaximized();
      QCoreApplication::processEvents();
      window.grab().save(QString(shots) + "/sub-detail-table-window.png");
    }
    host.FrameOf(*table)->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    qvde::InstallSubBalanceDialog(nullptr);
    qvde::InstallRptOptionsDialog(nullptr);
  }

  void theOpenDialogAsksForTheAccountAndCodes() {
    ScriptedQtServices ui;
    qvde::gui::InstallSubLedgerWindows();
    CQvDocTemplate* t = nullptr;
    for (const auto& k : program_->App().DocTemplates())
      if (k->GetKind() == CCkBookDoc::kKind) t = dynamic_cast<CQvDocTemplate*>(k.get());
    QVERIFY(t != nullptr);
    bool shown = false;
    qvtest::WhenShown<CMdSubLedgerOpenDlg>([&](CMdSubLedgerOpenDlg* dlg) {
      shown = true;
      QTest::keyClicks(dlg->AccountEdit(), "1001");
      QVERIFY(dlg->CodeEdit(0)->isEnabled());
      QVERIFY(!dlg->CodeEdit(1)->isEnabled());
      QTest::keyClicks(dlg->CodeEdit(0), "0101");
      dlg->accept();
    });
    auto* doc = dynamic_cast<CCkBookDoc*>(t->OpenFormDocument(t->Entries().front(), true, false, false));
    QVERIFY(shown);
    QVERIFY(doc != nullptr);
    QCOMPARE(doc->account.KNO(), std::string("1001"));
    QCOMPARE(doc->items[0].KNO, std::string("30101"));
    QCOMPARE(doc->RowCount(), 6);
    doc->OnCloseDocument();
    qvde::InstallSubLedgerConditionsDialog(nullptr);
  }

  void theBalanceDialogTakesTheCodesAndTheOutputDimension() {
    ScriptedQtServices ui;
    qvde::SubBalanceConditions c;
    c.startDate = "20260101";
    c.endDate = "20260228";
    c.account = "1001";
    c.outputDimension = 3;  // not used by the account: nothing chosen
    qvbooks::AccountRangeRequest request = CSubAccountBalanceDlg::RequestFor(c);
    CSubAccountBalanceDlg dlg(*db_, c, request);
    int refusals = -1;
    qvtest::WhenShown<CSubAccountBalanceDlg>([&](CSubAccountBalanceDlg* d) {
      QCOMPARE(d->OutputList()->count(), 1);
      QVERIFY(d->ItemEdit(0)->isEnabled());
      QVERIFY(!d->ItemEdit(1)->isEnabled());
      d->accept();  // no output dimension chosen: refused, the dialog stays
      refusals = static_cast<int>(ui.texts.size());
      d->OutputList()->setCurrentIndex(0);
      d->ItemEdit(0)->setText(QStringLiteral("01"));
      d->accept();
    });
    QCOMPARE(dlg.exec(), static_cast<int>(QDialog::Accepted));
    QCOMPARE(refusals, 1);
    QCOMPARE(ui.texts.front(), std::string("未选择按何种子目输出余额表！"));
    QCOMPARE(c.codes[0], std::string("301"));
    QCOMPARE(c.outputDimension, 0);
  }

  void theTableOptionsRefuseARepeatedOrderAndKeepOneScope() {
    ScriptedQtServices ui;
    qvde::RptOptions options;
    options.month = "02";
    CCkRptOptionsDlg dlg(*db_, options);
    qvtest::WhenShown<CCkRptOptionsDlg>([&](CCkRptOptionsDlg* d) {
      QCOMPARE(d->PeriodList()->currentIndex(), 1);
      // The postings name one account and group 3 in dimension 1 only: the account is
      // taken, dimension 1 keeps group 3, the unused dimensions cannot be output.
      QCOMPARE(d->CodeEdit(qvde::kAccountColumn)->text(), QStringLiteral("1001"));
      QVERIFY(!d->CodeEdit(qvde::kAccountColumn)->isEnabled());
      QCOMPARE(d->GroupList(0)->currentIndex(), 4);
      QVERIFY(!d->GroupList(0)->isEnabled());
      QVERIFY(d->OrderList(0)->isEnabled());
      QVERIFY(!d->OrderList(1)->isEnabled());
      QVERIFY(d->GroupList(4)->isEnabled());  // the unit dimension stays choosable
      // "…" of dimension 1 opens its group's table on the typed code and takes the pick.
      auto* pick = d->findChild<QPushButton*>(QStringLiteral("1037"));
      QVERIFY(pick != nullptr && pick->isEnabled());
      QVERIFY(!d->findChild<QPushButton*>(QStringLiteral("1038"))->isEnabled());
      d->CodeEdit(0)->setText(QStringLiteral("01"));
      std::string openedOn;
      std::string picked;
      qvtest::WhenShown<CSubAccountTableDlg>([&](CSubAccountTableDlg* t) {
        openedOn = t->PickedCode();
        t->accept();
        picked = t->state.currentCode;
      });
      pick->click();
      QCOMPARE(openedOn, std::string("301"));
      QVERIFY(!picked.empty());
      QCOMPARE(d->CodeEdit(0)->text(), QString::fromStdString(picked));
      d->LoadedBox()->click();  // both ticked
      d->OwnBox()->click();     // 报入报表 alone
      d->LoadedBox()->click();  // would leave none: comes back
      QVERIFY(d->LoadedBox()->isChecked() || d->OwnBox()->isChecked());
      d->OrderList(qvde::kAccountColumn)->setCurrentIndex(1);  // order 0 like dimension 1
      d->accept();
      d->GroupList(0)->setCurrentIndex(4);  // group 3
      d->OrderList(qvde::kAccountColumn)->setCurrentIndex(2);
      d->accept();
    });
    QCOMPARE(dlg.exec(), static_cast<int>(QDialog::Accepted));
    QCOMPARE(ui.texts.size(), std::size_t{1});
    QCOMPARE(ui.texts.front(), std::string("栏输出次序重复!"));
    QCOMPARE(options.group[0], 3);
    QCOMPARE(options.order[qvde::kAccountColumn], 1);
    QVERIFY(options.own || options.loaded);
  }
};

QTEST_MAIN(SubLedgerWindowTest)
#include "sub_ledger_window_test.moc"
