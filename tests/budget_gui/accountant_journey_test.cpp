// The accountant's year in the treasury variant, from an empty chart to the balances
// table, only through input events a person could make:
//  1. Operator 101 adds operator 103 (the accountant) and 104 (the reviewer) in
//     操作员及操作权限 and ticks their rights on the 国库 tab; he signs in again as 103.
//  2. 103 adds three accounts in 会计科目, types their opening balances in 年初科目余额
//     (the totals agree), makes a voucher from the 记账凭证 entry's 新增, types its two
//     lines and saves it with Ctrl+S.
//  3. 104 opens the voucher from the voucher list and reviews it with F11; he signs in
//     again as 103, who opens 分类账 from the template list with the months typed and a
//     double click on the account, and 余额及发生额表 with the dates typed.
// The test reads the year file and the windows' figures afterwards.

#include <QLabel>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTreeWidget>
#include <QtTest>

#include "foundation/numbers.h"
#include "accounting/gui/account_chart_dlg.h"
#include "accounting/gui/account_edit_dlg.h"
#include "accounting/gui/voucher_list_dlg.h"
#include "accounting/voucher_doc.h"
#include "books/gui/account_range_dlg.h"
#include "books/ledger_format.h"
#include "books/zw_fasheng_doc.h"
#include "books/zw_sanl_doc.h"
#include "docframe/module_api.h"
#include "journey_steps.h"
#include "scratch_home_test_case.h"
#include "temp_dir.h"
#include "ui/valid_edit.h"
#include "wait_for.h"
#include "when_shown.h"

namespace {

using namespace journey;

constexpr int kAccounts = 43502;
constexpr int kOpeningBalances = 43503;

const QString kTreasury = QStringLiteral("国库");
const QString kSettings = QStringLiteral("设置(&S)");

struct Account {
  const char* code;
  const char* name;
  bool credit;
  const char* opening;
};
const Account kChart[] = {
    {"1001", "现金", false, "3000"},
    {"1002", "银行存款", false, "125600.45"},
    {"3001", "事业基金", true, "128600.45"},
};

// In the open chart dialog: 新增, each account's code and name typed over the proposal
// and 确认; the dialog that comes up for the next account is cancelled.
void AddAccounts(CAccountChartDlg* chart) {
  std::size_t next = 0;
  bool cancelled = false;
  std::function<void(CAccountEditDlg*)> answer = [&](CAccountEditDlg* edit) {
    if (next == std::size(kChart)) {
      Click(edit, QStringLiteral("X.取消"));
      cancelled = true;
      return;
    }
    const Account& a = kChart[next++];
    qvtest::WhenShown<CAccountEditDlg>(answer);
    TypeOver(edit->CodeEdit(), QString::fromUtf8(a.code));
    TypeOver(edit->NameEdit(), QString::fromUtf8(a.name));
    QTest::mouseClick(edit->OkButton(), Qt::LeftButton);
  };
  qvtest::WhenShown<CAccountEditDlg>(answer);
  QTest::mouseClick(chart->NewButton(), Qt::LeftButton);
  QVERIFY(qvtest::WaitFor([&] { return cancelled; }));
  for (const Account& a : kChart) QVERIFY2(RowNamed(chart->List(), QString::fromUtf8(a.code)), a.code);
}

// A radio button clicked on its round box (the button may stretch far beyond its text).
void ClickRoundBox(QWidget* radio) { QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(8, radio->height() / 2)); }

// In the chart's opening-balance mode: a double click on each account opens its edit
// dialog with the amount; the direction clicked, the amount typed, 确认.
void TypeOpeningBalances(CAccountChartDlg* chart) {
  for (const Account& a : kChart) {
    bool saved = false;
    qvtest::WhenShown<CAccountEditDlg>([&](CAccountEditDlg* edit) {
      QVERIFY(edit->AmountEdit()->isVisible());
      for (QRadioButton* r : edit->findChildren<QRadioButton*>())
        if (r->text() == (a.credit ? QStringLiteral("贷方") : QStringLiteral("借方"))) ClickRoundBox(r);
      TypeOver(edit->AmountEdit(), QString::fromUtf8(a.opening));
      QTest::mouseClick(edit->OkButton(), Qt::LeftButton);
      saved = true;
    });
    QTreeWidgetItem* row = RowNamed(chart->List(), QString::fromUtf8(a.code));
    QVERIFY2(row != nullptr, a.code);
    ClickRow(chart->List(), row);
    QTest::mouseDClick(chart->List()->viewport(), Qt::LeftButton, {}, progtest::ItemPoint(chart->List(), row));
    QVERIFY2(qvtest::WaitFor([&] { return saved; }), a.code);
  }
}

// The trimmed texts of a column kind, row by row.
QStringList Column(CQvDoc* doc, int kind) {
  QStringList texts;
  const int col = doc->GetDisplayColumn(kind);
  for (int r = 0; col >= 0 && r < doc->RowCount(); ++r) texts << QString::fromStdString(doc->CellText(r, col)).trimmed();
  return texts;
}

CQvDoc* DocumentOf(QMdiSubWindow* window) {
  auto* frame = qobject_cast<CFormChildFrm*>(window);
  return frame != nullptr ? frame->Document() : nullptr;
}

}  // namespace

class AccountantJourneyTest : public progtest::ScratchHomeTestCase {
  Q_OBJECT

 private:
  std::string file_;
  QString voucherKey_;

 private slots:
  void theAccountantSetsUpTheBooksAndTypesAVoucher() {
    file_ = NewYearFile("xyz", dir_.File("home/Quvane数据/财政局"));
    QVERIFY(!file_.empty());
    ProgramFixture program(*home_, "xyz");
    QVERIFY(program.Start(file_, progtest::kAdministrator));

    // 1. Operator 101 adds the accountant and the reviewer and gives them their rights.
    GrantRights(program, {{QStringLiteral("103"),
                           QStringLiteral("会计"),
                           {{kTreasury, QStringLiteral("会计科目设置")},
                            {kTreasury, QStringLiteral("年初会计科目余额")},
                            {kTreasury, QStringLiteral("凭证查询")},
                            {kTreasury, QStringLiteral("凭证制作")},
                            {kTreasury, QStringLiteral("会计账簿")},
                            {kTreasury, QStringLiteral("账簿余额及发生额表")}}},
                          {QStringLiteral("104"),
                           QStringLiteral("复核员"),
                           {{kTreasury, QStringLiteral("凭证查询")}, {kTreasury, QStringLiteral("凭证复核登账")}}}});
    SignInAgain(program, QStringLiteral("103"));

    // 2. The accounts in 会计科目.
    QVERIFY(program.SelectTab(kTreasury));
    bool accountsDone = false;
    qvtest::WhenShown<CAccountChartDlg>([&](CAccountChartDlg* chart) {
      AddAccounts(chart);
      Click(chart, QStringLiteral("X.关闭"));
      accountsDone = true;
    });
    QVERIFY(ClickMenu(program.Frame(), kSettings, kAccounts));
    QVERIFY(qvtest::WaitFor([&] { return accountsDone; }));
    QCOMPARE(Rows(file_, "Select KNO,NA,CLAS From SUBT Order By KNO"),
             QStringLiteral("1001|现金|1;1002|银行存款|1;3001|事业基金|1"));

    // 3. Their opening balances in 年初科目余额; the totals agree.
    QString totals;
    qvtest::WhenShown<CAccountChartDlg>([&](CAccountChartDlg* chart) {
      TypeOpeningBalances(chart);
      for (int i = 0; i < 3; ++i) totals += chart->TotalLabel(i)->text().trimmed() + "|";
      Shot(chart, "accountant-opening-balances.png");
      Click(chart, QStringLiteral("X.关闭"));
    });
    QVERIFY(ClickMenu(program.Frame(), kSettings, kOpeningBalances));
    QVERIFY(qvtest::WaitFor([&] { return !totals.isEmpty(); }));
    QCOMPARE(totals, QStringLiteral("128,600.45|128,600.45|0.00|"));
    QCOMPARE(Rows(file_, "Select KNO,F,MY,MK From P0 Where CER='' Or CER='    ' Order By KNO"),
             QStringLiteral("1001|1|3000|4;1002|1|125600.45|4;3001|-1|128600.45|4"));

    // 4. A voucher from the 记账凭证 entry's 新增: two lines typed, Ctrl+S, closed.
    QMdiSubWindow* window = program.NewFromEntry(kTreasury, QStringLiteral("记账凭证"));
    QVERIFY(window != nullptr);
    CGridWidget* grid = GridOf(window);
    QVERIFY(grid != nullptr);
    auto* voucher = dynamic_cast<CQvzwpzDoc*>(grid->View()->GetDocument());
    QVERIFY(voucher != nullptr);
    const QString summary = QStringLiteral("提取现金");
    TypeKindCell(grid, 0, CQvzwpzDoc::kColSummary, summary);
    TypeKindCell(grid, 0, CQvzwpzDoc::kColAccount, QStringLiteral("1001"));
    TypeKindCell(grid, 0, CQvzwpzDoc::kColDebit, QStringLiteral("1234.56"));
    TypeKindCell(grid, 1, CQvzwpzDoc::kColSummary, summary);
    TypeKindCell(grid, 1, CQvzwpzDoc::kColAccount, QStringLiteral("1002"));
    TypeKindCell(grid, 1, CQvzwpzDoc::kColCredit, QStringLiteral("1234.56"));
    program.Ui().texts.clear();
    QTest::keyClick(grid, Qt::Key_S, Qt::ControlModifier);
    QVERIFY2(!grid->View()->IsModified(),
             program.Ui().texts.empty() ? "not saved" : program.Ui().texts.back().c_str());
    voucherKey_ = QString::fromStdString(voucher->Head().TT + "_" + voucher->Head().CER);
    Shot(program.Frame(), "accountant-voucher.png");
    program.CloseWindow(window);
    QVERIFY(program.Windows().empty());
    program.Stop();

    QCOMPARE(Rows(file_, "Select TT,CER,OPP,OPN,MK From CerDir"),
             QString(voucherKey_).replace('_', '|') + QStringLiteral("|103||0"));
    QCOMPARE(Rows(file_, "Select RN,MRY,KNO,F,MY,MK,OPNO From P0 Where CER<>'' And CER<>'    ' Order By RN"),
             QStringLiteral("1|提取现金|1001|1|1234.56|0|103;2|提取现金|1002|-1|1234.56|0|103"));
  }

  void anotherOperatorReviewsItAndTheBooksShowIt() {
    QVERIFY2(!voucherKey_.isEmpty(), "the accountant saved no voucher");
    ProgramFixture program(*home_, "xyz");
    QVERIFY(program.Start(file_, "104"));

    // 5. 104 opens the voucher from the list and reviews it with F11.
    QMdiSubWindow* window =
        program.OpenEntry(kTreasury, QStringLiteral("记账凭证"), [this](QWidget* w) {
          auto* list = qobject_cast<CVoucherListDlg*>(w);
          if (list == nullptr) return false;
          QTreeWidgetItem* row = RowNamed(list->List(), voucherKey_);
          if (row == nullptr) return false;
          ClickRow(list->List(), row);
          Click(list, QStringLiteral("打开(S)"));
          return true;
        });
    QVERIFY2(window != nullptr, program.DialogsSeen().empty() ? "" : program.DialogsSeen().back().c_str());
    CGridWidget* grid = GridOf(window);
    QVERIFY(grid != nullptr);
    auto* voucher = dynamic_cast<CQvzwpzDoc*>(grid->View()->GetDocument());
    QVERIFY(voucher != nullptr);
    QCOMPARE(QString::fromStdString(voucher->Head().TT + "_" + voucher->Head().CER), voucherKey_);
    program.Ui().texts.clear();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      CellPoint(grid->View(), 0, voucher->GetDisplayColumn(CQvzwpzDoc::kColSummary)));
    QTest::keyClick(grid, Qt::Key_F11);
    QVERIFY2(program.Ui().texts.empty(), program.Ui().texts.empty() ? "" : program.Ui().texts.back().c_str());
    QCOMPARE(QString::fromStdString(voucher->ReviewerText()), QStringLiteral("复核员(104)"));
    Shot(program.Frame(), "accountant-reviewed.png");
    program.CloseWindow(window);
    QCOMPARE(Rows(file_, "Select OPP,OPN,MK From CerDir"), QStringLiteral("103|104|4"));
    QCOMPARE(Rows(file_, "Select Count(*) From P0 Where MK='4'"), QStringLiteral("5"));

    // 6. 103 opens 分类账 from the template list: the months typed, a double click on 1001.
    SignInAgain(program, QStringLiteral("103"));
    QString refused;
    window = program.OpenEntry(kTreasury, QStringLiteral("分类账"), [&](QWidget* w) {
      auto* chart = qobject_cast<CAccountChartDlg*>(w);
      if (chart == nullptr) return false;
      TypeOver(chart->StartMonthEdit(), QStringLiteral("1"));
      TypeOver(chart->EndMonthEdit(), QStringLiteral("12"));
      QTreeWidgetItem* row = RowNamed(chart->List(), QStringLiteral("1001"));
      if (row == nullptr) return false;
      ClickRow(chart->List(), row);
      QTest::mouseDClick(chart->List()->viewport(), Qt::LeftButton, {}, progtest::ItemPoint(chart->List(), row));
      return true;
    });
    QVERIFY2(window != nullptr, program.Ui().texts.empty() ? "no ledger" : program.Ui().texts.back().c_str());
    auto* ledger = dynamic_cast<CZwSanLDoc*>(DocumentOf(window));
    QVERIFY(ledger != nullptr);
    QCOMPARE(ledger->sAccount, std::string("1001"));
    QCOMPARE(ledger->Definition().sFna, std::string("总分类账"));
    QCOMPARE(ledger->sStartMonth + "-" + ledger->sEndMonth, std::string("01-12"));
    const QStringList summaries = Column(ledger, qvbooks::ledgercol::kSummary);
    const int line = static_cast<int>(summaries.indexOf(QStringLiteral("提取现金")));
    QVERIFY2(line > 0, qPrintable(summaries.join("|")));
    QCOMPARE(Column(ledger, qvbooks::ledgercol::kBalance).at(line - 1), QStringLiteral("3000"));
    QCOMPARE(Column(ledger, qvbooks::ledgercol::kDebit).at(line), QStringLiteral("1234.56"));
    QCOMPARE(Column(ledger, qvbooks::ledgercol::kDirection).at(line), QStringLiteral("借"));
    QCOMPARE(Column(ledger, qvbooks::ledgercol::kBalance).at(line), QStringLiteral("4234.56"));
    window->showMaximized();
    Shot(program.Frame(), "accountant-ledger.png");
    program.CloseWindow(window);

    // 7. 余额及发生额表: the table with movements chosen, the whole year typed.
    bool startOpen = false;
    window = program.OpenEntry(kTreasury, QStringLiteral("余额及发生额表"), [&](QWidget* w) {
      auto* range = qobject_cast<CAccountRangeDlg*>(w);
      if (range == nullptr) return false;
      // The start date opens for typing once the table with movements is chosen.
      ClickRoundBox(range->Control(1003));
      startOpen = qobject_cast<QRadioButton*>(range->Control(1003))->isChecked() && range->Control(1073)->isEnabled();
      const std::pair<int, const char*> dates[] = {{1073, "1"}, {1074, "1"}, {1076, "12"}, {1077, "31"}};
      for (const auto& [id, text] : dates) TypeOver(qobject_cast<QLineEdit*>(range->Control(id)), QString(text));
      QTest::mouseClick(range->OkButton(), Qt::LeftButton);
      return true;
    });
    QVERIFY2(window != nullptr, program.Ui().texts.empty() ? "no table" : program.Ui().texts.back().c_str());
    QVERIFY(startOpen);
    CQvDoc* table = DocumentOf(window);
    QVERIFY(table != nullptr);
    window->showMaximized();
    qvtest::SettleEvents();
    // Code, opening direction and amount, debit, credit, closing direction and amount.
    QStringList rows;
    const int kinds[] = {2, 4, 20, 23, 24, 25, 26};
    for (int r = 0; r < table->RowCount(); ++r) {
      QStringList cells;
      for (int kind : kinds) {
        const int col = table->GetDisplayColumn(kind);
        cells << (col >= 0 ? QString::fromStdString(table->CellText(r, col)).trimmed() : QStringLiteral("-"));
      }
      rows << cells.join("|");
    }
    QCOMPARE(rows, (QStringList{QStringLiteral("1001|借|3000|1234.56||借|4234.56"),
                                QStringLiteral("1002|借|125600.45||1234.56|借|124365.89"),
                                QStringLiteral("3001|贷|128600.45|||贷|128600.45")}));
    const docframe::FootTotals totals = GridOf(window)->View()->PrepareFootTotals(nullptr);
    QVERIFY(!totals.rows.empty());
    QCOMPARE(TextToDouble(totals.rows.front()[static_cast<std::size_t>(table->GetDisplayColumn(23))]), 1234.56);
    QCOMPARE(TextToDouble(totals.rows.front()[static_cast<std::size_t>(table->GetDisplayColumn(24))]), 1234.56);
    Shot(program.Frame(), "accountant-balances.png");
    program.Stop();
  }
};

QTEST_MAIN(AccountantJourneyTest)
#include "accountant_journey_test.moc"
