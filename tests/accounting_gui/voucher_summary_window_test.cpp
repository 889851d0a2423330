// The voucher summary (记账凭证汇总表) in the treasury program on a year file of 2026,
// offscreen: the vouchers chosen in the voucher list, then its right-click menu as a
// person uses it: 按子目汇总 lists the next level below the row's account, 后退 goes back
// with the caret on the account left, 查分类账 opens the row account's ledger.
#include <QMdiSubWindow>
#include <QtTest>
#include <cstdlib>
#include <string>
#include <vector>

#include "accounting/gui/voucher_list_dlg.h"
#include "accounting/voucher_class.h"
#include "accounting/voucher_store.h"
#include "accounting/voucher_summary_doc.h"
#include "accounting_program.h"
#include "books/zw_sanl_doc.h"
#include "docframe/gui/form_child_frm.h"
#include "docframe/gui/grid_widget.h"
#include "foundation/db/qv_database.h"
#include "scratch_home_test_case.h"
#include "wait_for.h"
#include "when_shown.h"

namespace {

using acctest::kTreasury;
using journey::Click;
using journey::ClickRow;
using journey::RowNamed;

const QString kSummary = QStringLiteral("记账凭证汇总表");

void Shot(QWidget* w, const char* name) {
  if (const char* dir = std::getenv("QV_SHOT_DIR")) w->grab().save(QString(dir) + "/" + name + ".png");
}

// Accounts 1001 现金, 1002 银行存款 with 1002-01 and 1002-02 below it, 2001 拨款; two
// January vouchers: 1001 10 and 1002-02 20 against 2001 30, then 1002-01 5 against 2001 5.
void Fill(CQvDatabase& db) {
  QVERIFY(qvacc::AddVoucherClass({"1", "收款"}, db));
  const std::pair<const char*, const char*> accounts[] = {
      {"1001", "现金"}, {"1002", "银行存款"}, {"1002-01", "工行"}, {"1002-02", "农行"}, {"2001", "拨款"}};
  for (const auto& [code, name] : accounts)
    db.Execute("Insert Into SUBT(KNO,NA,CLAS,OP,FZ) Values(?,?,1,'0','0')", {std::string(code), std::string(name)});
  const auto line = [](const char* account, int direction, double amount) {
    CVoucherLine l;
    l.MRY = "收到拨款";
    l.KNO = account;
    l.F = direction;
    l.MY = amount;
    return l;
  };
  const struct {
    const char* number;
    std::vector<CVoucherLine> lines;
  } vouchers[] = {{"1001", {line("1001", 1, 10), line("1002-02", 1, 20), line("2001", -1, 30)}},
                  {"1002", {line("1002-01", 1, 5), line("2001", -1, 5)}}};
  for (const auto& v : vouchers) {
    CVoucherHead h;
    h.T = "20260110";
    h.TT = "01";
    h.CER = v.number;
    h.OPP = progtest::kEveryRightOperator;
    QVERIFY(qvacc::StoreVoucher(h, v.lines, std::nullopt, {}, false, db).Stored());
  }
}

// The accounts of the rows, one after another ("|" between them).
QString Accounts(const CQvzwpzAllDoc& doc) {
  QStringList codes;
  for (int r = 0; r < doc.RowCount(); ++r) codes << QString::fromStdString(doc.RowAccount(r));
  return codes.join(QLatin1Char('|'));
}

}  // namespace

class VoucherSummaryWindowTest : public progtest::ScratchHomeTestCase {
  Q_OBJECT

 private slots:
  void theRightClickMenuDrillsDownGoesBackAndOpensTheLedger() {
    const std::string file =
        acctest::YearFile(dir_.File(std::string("home/账套/") + QTest::currentTestFunction()), Fill);
    QVERIFY(!file.empty());
    progtest::ProgramFixture program(*home_, acctest::kVariant);
    QVERIFY(program.Start(file, progtest::kEveryRightOperator));

    // Both January vouchers chosen in the voucher list, then 打开.
    qvtest::WhenShown<CVoucherListDlg>([&](CVoucherListDlg* dlg) {
      journey::Choose(dlg->MonthCombo(), QStringLiteral("01"));
      CVoucherListCtrl* list = dlg->List();
      for (const char* key : {"01_1001", "01_1002"})
        if (QTreeWidgetItem* row = RowNamed(list, QString::fromLatin1(key)))
          ClickRow(list, row, std::string(key) == "01_1001" ? Qt::NoModifier : Qt::ControlModifier);
      Click(dlg, QStringLiteral("打开(S)"));
    });
    QMdiSubWindow* window = acctest::EnterOnEntry(program, kTreasury, kSummary);
    QVERIFY2(window != nullptr, qPrintable(acctest::Said(program.Ui().texts)));
    window->showMaximized();
    qvtest::SettleEvents();
    auto* frame = qobject_cast<CFormChildFrm*>(window);
    QVERIFY(frame != nullptr);
    auto* doc = dynamic_cast<CQvzwpzAllDoc*>(frame->Document());
    QVERIFY(doc != nullptr);
    CGridWidget* grid = frame->Grid();
    CForthView* view = grid->View();
    const int account = doc->GetDisplayColumn(CQvzwpzAllDoc::kColAccount);
    QCOMPARE(Accounts(*doc), QStringLiteral("1001|1002|2001"));

    // The right-click menu on a row: each entry's state, then a click on one of its entries.
    const auto entryState = [&](int row, int id) {
      for (const progtest::SeenCommand& seen : program.ReadContextMenu(grid->viewport(), journey::CellAt(grid, row, account)))
        if (seen.id == id) return seen.enabled ? 1 : 0;
      return -1;
    };
    const auto choose = [&](int row, int id) {
      QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, journey::CellAt(grid, row, account));
      QVERIFY(program.ClickContextEntry(grid->viewport(), journey::CellAt(grid, row, account), id));
    };

    // At the top: 后退 greyed; 按子目汇总 only on an account with sub-accounts.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, journey::CellAt(grid, 0, account));
    QCOMPARE(entryState(0, CQvzwpzAllDoc::kCmdBack), 0);
    QCOMPARE(entryState(0, CQvzwpzAllDoc::kCmdDown), 0);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, journey::CellAt(grid, 1, account));
    QCOMPARE(entryState(1, CQvzwpzAllDoc::kCmdDown), 1);

    // 按子目汇总 on 1002: its sub-accounts, the caret on the first.
    choose(1, CQvzwpzAllDoc::kCmdDown);
    QVERIFY2(qvtest::WaitFor([&] { return Accounts(*doc) == QStringLiteral("1002-01|1002-02"); }),
             qPrintable(Accounts(*doc)));
    QCOMPARE(view->CurrentRow(), 0);
    QCOMPARE(doc->CellText(0, doc->GetDisplayColumn(CQvzwpzAllDoc::kColDebit)), std::string("5"));
    QCOMPARE(doc->CellText(1, doc->GetDisplayColumn(CQvzwpzAllDoc::kColDebit)), std::string("20"));
    grid->viewport()->repaint();
    Shot(window, "voucher_summary_sub_accounts");
    QCOMPARE(entryState(0, CQvzwpzAllDoc::kCmdBack), 1);
    QCOMPARE(entryState(0, CQvzwpzAllDoc::kCmdDown), 0);

    // 后退 from the first row: the top level again, the caret on 1002, the account left.
    choose(0, CQvzwpzAllDoc::kCmdBack);
    QVERIFY2(qvtest::WaitFor([&] { return Accounts(*doc) == QStringLiteral("1001|1002|2001"); }),
             qPrintable(Accounts(*doc)));
    QCOMPARE(view->CurrentRow(), 1);
    QCOMPARE(view->CurrentRegion(), docframe::RegionName::TEXT);
    QCOMPARE(entryState(1, CQvzwpzAllDoc::kCmdBack), 0);

    // 查分类账 on 2001: its ledger of the whole year.
    const std::size_t before = program.Windows().size();
    choose(2, CQvzwpzAllDoc::kCmdLedger);
    QVERIFY2(qvtest::WaitFor([&] { return program.Windows().size() == before + 1; }),
             qPrintable(acctest::Said(program.Ui().texts)));
    auto* ledgerFrame = qobject_cast<CFormChildFrm*>(program.ActiveWindow());
    QVERIFY(ledgerFrame != nullptr && ledgerFrame != frame);
    auto* ledger = dynamic_cast<CZwSanLDoc*>(ledgerFrame->Document());
    QVERIFY(ledger != nullptr);
    QCOMPARE(ledger->sAccount, std::string("2001"));
    QCOMPARE(ledger->sStartMonth + "-" + ledger->sEndMonth, std::string("01-12"));
    program.CloseAllWindows();
  }
};

QTEST_MAIN(VoucherSummaryWindowTest)
#include "voucher_summary_window_test.moc"
