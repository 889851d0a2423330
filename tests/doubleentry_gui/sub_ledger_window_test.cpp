// The sub-account books' windows in the treasury variant's program: "明细账" opened from
// the 国库 tab on account 1001 with item 0101 typed in its dialog (959), its lines,
// balances and head lines on the screen, every page printed to a PDF file (pictures
// kept in QV_SHOT_DIR when it names a folder); the balance table's dialog (964) and the
// detail table's (960) with their refusals, each opened from its entry.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QtTest>
#include <cstdlib>
#include <filesystem>

#include "books/ledger_format.h"
#include "docframe/grid_print_job.h"
#include "doubleentry/ck_book_doc.h"
#include "doubleentry/ck_fse_doc.h"
#include "doubleentry/ck_rpt_doc.h"
#include "doubleentry/gui/ck_rpt_options_dlg.h"
#include "doubleentry/gui/md_sub_ledger_open_dlg.h"
#include "doubleentry/gui/sub_account_balance_dlg.h"
#include "doubleentry/gui/sub_account_table_dlg.h"
#include "foundation/db/qv_database.h"
#include "command_output.h"
#include "scratch_home_test_case.h"
#include "treasury_program.h"
#include "ui/valid_edit.h"
#include "wait_for.h"

namespace {

using namespace detest;

const QString kLedger = QStringLiteral("明细账");
const QString kBalances = QStringLiteral("余额及发生额表");
const QString kDetailTable = QStringLiteral("多维子目明细表");

std::string Run(const std::string& command) { return qvtest::CommandOutput(command); }

// The dialog's OK, clicked where a person sees it.
void ClickOk(QWidget* dialog) {
  for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
    const QString text = b->text().remove('&');
    if (b->isVisible() && (text.contains(QStringLiteral("打开")) || text.contains(QStringLiteral("确")))) {
      QTest::mouseClick(b, Qt::LeftButton);
      return;
    }
  }
  QFAIL("no OK button");
}

// The line of the text that holds "制表：", from it on, without its blanks.
std::string MakerLineOf(const std::string& text) {
  const std::size_t at = text.find("制表：");
  if (at == std::string::npos) return "<no 制表：>\n" + text;
  std::string line = text.substr(at, text.find('\n', at) - at);
  std::erase(line, ' ');
  return line;
}

// A radio button clicked on its round box.
void ClickRoundBox(QWidget* radio) { QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(8, radio->height() / 2)); }

// The ledger dialog answered: the account and the first dimension's code typed, 打开.
bool OpenLedgerOn(QWidget* w, const QString& account, const QString& code) {
  auto* dlg = qobject_cast<CMdSubLedgerOpenDlg*>(w);
  if (dlg == nullptr) return false;
  TypeOver(dlg->AccountEdit(), account);
  TypeOver(dlg->CodeEdit(0), code);
  ClickOk(dlg);
  return true;
}

}  // namespace

class SubLedgerWindowTest : public progtest::ScratchHomeTestCase {
  Q_OBJECT

 private:
  std::string file_;
  std::unique_ptr<ProgramFixture> program_;

  // The program started on the year file as the operator with every right.
  ProgramFixture& Program() { return *program_; }
  // The view printed to a PDF file (kept in QV_SHOT_DIR when it names a folder); its text.
  std::string PrintedText(CForthView& view, const char* name) {
    const char* shots = std::getenv("QV_SHOT_DIR");
    const std::string pdf = shots != nullptr ? std::string(shots) + "/" + name : dir_.File(name);
    qvprint::PrintRequest request;
    request.target = qvprint::PrintTarget::Pdf;
    request.pdfPath = pdf;
    if (docframe::PrintView(view, request) != qvprint::PrintOutcome::Printed) return "<not printed>";
    return Run("pdftotext -layout '" + pdf + "' -");
  }
  // One year file for every test: they only read it.
  void MakeYearFile() {
    file_ = YearFile(dir_.File("home/Quvane数据/明细单位"), [](CQvDatabase& db) {
      db.Execute("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
                 "Values('1001','现金',1,'a','0','','0',0,0,'5','','','','')");
      // An account kept by the same items in its second dimension only.
      db.Execute("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
                 "Values('1002','银行存款',1,'a','0','','0',0,0,'','5','','','')");
      // A plain account, kept in the three-column ledgers only.
      db.Execute("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
                 "Values('1009','零用现金',1,'0','0','','0',0,0,'','','','','')");
      // Group 5 keeps two-digit codes in this program (0 to 4 are the budget accounts'
      // three-digit ones); it is named for the items.
      db.Execute("Update SysCsTab Set CsNa='项目' Where Cs=9011 And CsN=5");
      for (const auto& [code, name] : {std::pair{"501", "甲"}, {"50101", "甲一"}})
        db.Execute("Insert Into PRG(KNO,NA,UN,Path) Values(?,?,'','')", {code, name});
      auto post = [&db](const char* date, const char* cer, const char* summary, int f, double my) {
        db.Execute("Insert Into PM(T,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,F,MY,NU,MK,TT,OPNO,LY,bz,JC) "
                   "Values(?,?,1,?,'1001','50101','','','','',?,?,0,'4',?,'101','0','0','0')",
                   {date, cer, summary, f, my, std::string(date).substr(4, 2)});
      };
      post("20260101", "", "上年结转", 1, 1000);
      post("20260110", "0001", "收到拨款", 1, 250.50);
      post("20260115", "0002", "支付房租", -1, 100.25);
      post("20260210", "0001", "收到拨款", 1, 49.75);
    });
  }

 private slots:
  void init() {
    if (file_.empty()) MakeYearFile();
    QVERIFY(!file_.empty());
    program_ = std::make_unique<ProgramFixture>(*home_, kVariant);
    QVERIFY(program_->Start(file_, progtest::kEveryRightOperator));
  }
  void cleanup() { program_.reset(); }

  void theLedgerOpensOnTheItemAndPrintsIt() {
    QMdiSubWindow* window = Program().OpenEntry(
        kTab, kLedger, [](QWidget* w) { return OpenLedgerOn(w, QStringLiteral("1001"), QStringLiteral("0101")); });
    QVERIFY2(window != nullptr, Program().DialogsSeen().empty() ? "no window" : Program().DialogsSeen().back().c_str());
    CFormChildFrm* frame = FrameOf(window);
    QVERIFY(frame != nullptr);
    auto* doc = dynamic_cast<CCkBookDoc*>(frame->Document());
    QVERIFY(doc != nullptr);
    frame->showMaximized();
    qvtest::SettleEvents();
    const int balance = doc->GetDisplayColumn(qvbooks::ledgercol::kBalance);
    QVERIFY(balance >= 0);
    QCOMPARE(doc->CellText(1, balance), std::string("1250.5"));
    QCOMPARE(doc->CellText(2, balance), std::string("1150.25"));
    Shot(Program().Frame(), "sub-ledger-window.png");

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
    Program().CloseWindow(window);
    QVERIFY(Program().Windows().empty());
  }

  // The balance table and the detail table in their windows, their conditions typed
  // into their dialogs (pictures in QV_SHOT_DIR).
  void theBalanceAndDetailTablesShowTheItems() {
    QMdiSubWindow* window = Program().OpenEntry(kTab, kBalances, [](QWidget* w) {
      auto* d = qobject_cast<CSubAccountBalanceDlg*>(w);
      if (d == nullptr) return false;
      // 余额及发生额表 first: the start date is open only then; 所有下级.
      for (int id : {1003, 1048}) ClickRoundBox(d->Control(id));
      const std::pair<int, const char*> typed[] = {{1072, "2026"}, {1073, "01"}, {1074, "01"}, {1075, "2026"},
                                                   {1076, "02"},   {1077, "28"}, {1080, "1001"}};
      for (const auto& [id, text] : typed) TypeOver(qobject_cast<QLineEdit*>(d->Control(id)), QString::fromUtf8(text));
      ClickOk(d);
      return true;
    });
    QVERIFY2(window != nullptr, Program().Ui().texts.empty() ? "no window" : Program().Ui().texts.back().c_str());
    auto* balances = dynamic_cast<CCkFseDoc*>(FrameOf(window)->Document());
    QVERIFY(balances != nullptr);
    QCOMPARE(balances->RowCount(), 2);  // 501 and 50101
    QCOMPARE(balances->RowAccount(1), std::string("0101"));
    window->showMaximized();
    qvtest::SettleEvents();
    Shot(Program().Frame(), "sub-balances-window.png");
    Program().CloseWindow(window);

    // February, the account's items in the first column and the account after them.
    window = Program().OpenEntry(kTab, kDetailTable, [](QWidget* w) {
      auto* d = qobject_cast<CCkRptOptionsDlg*>(w);
      if (d == nullptr) return false;
      Choose(d->PeriodList(), QStringLiteral("02"));
      Choose(d->OrderList(qvde::kAccountColumn), QStringLiteral("2"));
      ClickOk(d);
      return true;
    });
    QVERIFY2(window != nullptr, Program().Ui().texts.empty() ? "no window" : Program().Ui().texts.back().c_str());
    auto* table = dynamic_cast<CCkRptDoc*>(FrameOf(window)->Document());
    QVERIFY(table != nullptr);
    QCOMPARE(table->options.month, std::string("02"));
    QCOMPARE(table->options.group[0], 5);
    QCOMPARE(table->RowCount(), 3);  // 甲, 甲一, 现金
    window->showMaximized();
    qvtest::SettleEvents();
    Shot(Program().Frame(), "sub-detail-table-window.png");
    // On paper the foot names who made the table: the operator signed in.
    const std::string maker = MakerLineOf(PrintedText(*FrameOf(window)->Grid()->View(), "sub-detail-table.pdf"));
    QVERIFY2(maker == "制表：全权", maker.c_str());
    Program().CloseWindow(window);
  }

  void theOpenDialogAsksForTheAccountAndCodes() {
    bool shown = false;
    bool codeEnabled = false;
    bool secondDisabled = false;
    std::vector<std::string> refusals;
    bool keptOpen = true;
    QMdiSubWindow* window = Program().OpenEntry(kTab, kLedger, [&](QWidget* w) {
      auto* dlg = qobject_cast<CMdSubLedgerOpenDlg*>(w);
      if (dlg == nullptr) return false;
      shown = true;
      // An account the dialog cannot open is named with what it is; the dialog stays.
      for (const char* typed : {"1009", "1099"}) {
        Program().Ui().texts.clear();
        TypeOver(dlg->AccountEdit(), QString::fromLatin1(typed));
        ClickOk(dlg);
        refusals.insert(refusals.end(), Program().Ui().texts.begin(), Program().Ui().texts.end());
        keptOpen = keptOpen && dlg->isVisible();
      }
      TypeOver(dlg->AccountEdit(), QStringLiteral("1001"));
      codeEnabled = dlg->CodeEdit(0)->isEnabled();
      secondDisabled = !dlg->CodeEdit(1)->isEnabled();
      TypeOver(dlg->CodeEdit(0), QStringLiteral("0101"));
      ClickOk(dlg);
      return true;
    });
    QVERIFY(shown);
    QCOMPARE(refusals, (std::vector<std::string>{"会计科目“1009”不按多维子目核算！", "会计科目“1099”不存在！"}));
    QVERIFY(keptOpen);
    QVERIFY(codeEnabled);
    QVERIFY(secondDisabled);
    QVERIFY(window != nullptr);
    auto* doc = dynamic_cast<CCkBookDoc*>(FrameOf(window)->Document());
    QVERIFY(doc != nullptr);
    QCOMPARE(doc->account.KNO(), std::string("1001"));
    QCOMPARE(doc->items[0].KNO, std::string("50101"));
    QCOMPARE(doc->RowCount(), 6);
    Program().CloseWindow(window);
  }

  // An account kept in its second dimension: the output dimension remembered from the
  // last table (the first) is not one of its own, so nothing is chosen and OK is refused
  // until one is.
  void theBalanceDialogTakesTheCodesAndTheOutputDimension() {
    ScriptedQtServices& ui = Program().Ui();
    int outputs = -1;
    bool itemsFollow = false;
    int refusals = -1;
    ui.texts.clear();
    QMdiSubWindow* window = Program().OpenEntry(kTab, kBalances, [&](QWidget* w) {
      auto* d = qobject_cast<CSubAccountBalanceDlg*>(w);
      if (d == nullptr) return false;
      auto* account = qobject_cast<QLineEdit*>(d->Control(1080));
      if (account == nullptr) return false;
      TypeOver(account, QStringLiteral("1002"));
      outputs = d->OutputList()->count();
      itemsFollow = d->ItemEdit(1)->isEnabled() && !d->ItemEdit(0)->isEnabled() && d->OutputList()->currentIndex() < 0;
      ClickOk(d);  // no output dimension chosen: refused, the dialog stays
      refusals = static_cast<int>(ui.texts.size());
      Choose(d->OutputList(), QStringLiteral("1 "));
      TypeOver(d->ItemEdit(1), QStringLiteral("01"));
      ClickOk(d);
      return true;
    });
    QCOMPARE(outputs, 1);
    QVERIFY(itemsFollow);
    QCOMPARE(refusals, 1);
    QVERIFY(!ui.texts.empty());
    QCOMPARE(ui.texts.front(), std::string("未选择按何种子目输出余额表！"));
    QVERIFY2(window != nullptr, ui.texts.back().c_str());
    auto* balances = dynamic_cast<CCkFseDoc*>(FrameOf(window)->Document());
    QVERIFY(balances != nullptr);
    QCOMPARE(balances->itemCodes[1], std::string("501"));
    QCOMPARE(balances->nOutputDimension, 1);
    Program().CloseWindow(window);
  }

  void theTableOptionsRefuseARepeatedOrderAndKeepOneScope() {
    ScriptedQtServices& ui = Program().Ui();
    ui.texts.clear();
    std::string openedOn;
    std::string picked;
    QString typedCode;
    std::vector<QString> failures;
    auto check = [&failures](bool ok, const char* what) {
      if (!ok) failures.push_back(QString::fromUtf8(what));
    };
    QMdiSubWindow* window = Program().OpenEntry(kTab, kDetailTable, [&](QWidget* w) {
      // "…" of dimension 1 opens its group's table on the typed code and takes the pick.
      if (auto* t = qobject_cast<CSubAccountTableDlg*>(w)) {
        openedOn = t->PickedCode();
        QTest::mouseClick(t->OkButton(), Qt::LeftButton);
        picked = t->state.currentCode;
        return true;
      }
      auto* d = qobject_cast<CCkRptOptionsDlg*>(w);
      if (d == nullptr) return false;
      Choose(d->PeriodList(), QStringLiteral("02"));
      check(d->PeriodList()->currentIndex() == 1, "period");
      // The postings name one account and group 5 in dimension 1 only: the account is
      // taken, dimension 1 keeps group 5, the unused dimensions cannot be output.
      check(d->CodeEdit(qvde::kAccountColumn)->text() == QStringLiteral("1001"), "account taken");
      check(!d->CodeEdit(qvde::kAccountColumn)->isEnabled(), "account fixed");
      check(d->GroupList(0)->currentIndex() == 6, "group 5");
      check(!d->GroupList(0)->isEnabled(), "group fixed");
      check(d->OrderList(0)->isEnabled(), "order 1 open");
      check(!d->OrderList(1)->isEnabled(), "order 2 closed");
      check(d->GroupList(4)->isEnabled(), "the unit dimension stays choosable");
      auto* pick = d->findChild<QPushButton*>(QStringLiteral("1037"));
      check(pick != nullptr && pick->isEnabled(), "pick 1 open");
      check(!d->findChild<QPushButton*>(QStringLiteral("1038"))->isEnabled(), "pick 2 closed");
      if (pick == nullptr) return true;
      TypeOver(d->CodeEdit(0), QStringLiteral("01"));
      QTest::mouseClick(pick, Qt::LeftButton);
      typedCode = d->CodeEdit(0)->text();
      QTest::mouseClick(d->LoadedBox(), Qt::LeftButton);  // both ticked
      QTest::mouseClick(d->OwnBox(), Qt::LeftButton);     // 报入报表 alone
      QTest::mouseClick(d->LoadedBox(), Qt::LeftButton);  // would leave none: comes back
      check(d->LoadedBox()->isChecked() || d->OwnBox()->isChecked(), "one scope");
      Choose(d->OrderList(qvde::kAccountColumn), d->OrderList(qvde::kAccountColumn)->itemText(1));  // like dimension 1
      ClickOk(d);
      Choose(d->OrderList(qvde::kAccountColumn), d->OrderList(qvde::kAccountColumn)->itemText(2));
      ClickOk(d);
      return true;
    });
    QVERIFY2(failures.empty(), failures.empty() ? "" : qPrintable(failures.front()));
    QCOMPARE(openedOn, std::string("501"));
    QVERIFY(!picked.empty());
    QCOMPARE(typedCode, QString::fromStdString(picked));
    QCOMPARE(ui.texts.size(), std::size_t{1});
    QCOMPARE(ui.texts.front(), std::string("栏输出次序重复!"));
    QVERIFY(window != nullptr);
    auto* table = dynamic_cast<CCkRptDoc*>(FrameOf(window)->Document());
    QVERIFY(table != nullptr);
    QCOMPARE(table->options.group[0], 5);
    QCOMPARE(table->options.order[qvde::kAccountColumn], 1);
    QVERIFY(table->options.own || table->options.loaded);
    Program().CloseWindow(window);
  }
};

QTEST_MAIN(SubLedgerWindowTest)
#include "sub_ledger_window_test.moc"
