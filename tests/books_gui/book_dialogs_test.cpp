// The book condition dialogs in the running program ("xyz", operator 102) on a year file
// of 2026, opened from the 国库 tab as a person opens the books: 余额及发生额表 asks the
// range of dialog 870 (with the sub-account box of the double-entry books), 分类账记录搜索
// asks dialog 871, 分类账 the chart of accounts. The messages a person sees, the focus on
// the refused field, the layout and enabling rules (余额及发生额表 after 余额表 starting at
// the beginning of the month), what OK hands to the window that opens, and what that
// window draws.
#include <QCheckBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <functional>
#include <vector>

#include "accounting/gui/account_chart_dlg.h"
#include "books/gui/account_range_dlg.h"
#include "books/gui/ledger_search_dlg.h"
#include "books/marky_doc.h"
#include "books/zw_fasheng_doc.h"
#include "docframe/gui/form_child_frm.h"
#include "docframe/gui/grid_widget.h"
#include "foundation/db/qv_database.h"
#include "ui/qt_painter.h"
#include "answering.h"
#include "journey_steps.h"
#include "scratch_home_test_case.h"
#include "wait_for.h"

namespace {

using journey::TypeOver;

const QString kTreasury = QStringLiteral("国库");

QLineEdit* EditOf(QWidget* w) { return qobject_cast<QLineEdit*>(w); }

// A radio button or check box clicked on its box (the button may stretch far beyond its
// text).
void ClickBox(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2)); }

template <typename Document>
Document* DocumentOf(QMdiSubWindow* window) {
  auto* frame = qobject_cast<CFormChildFrm*>(window);
  return frame != nullptr ? dynamic_cast<Document*>(frame->Document()) : nullptr;
}

// The texts the window's grid draws on the screen, "|" before and after each; `cut`
// collects those drawn cut off.
QString DrawnTexts(QMdiSubWindow* window, QStringList* cut = nullptr) {
  auto* frame = qobject_cast<CFormChildFrm*>(window);
  if (frame == nullptr) return {};
  QString texts = QStringLiteral("|");
  qvui::SetDrawnTextObserver([&texts, cut](const qvui::DrawnText& t) {
    texts += t.text + QStringLiteral("|");
    if (cut != nullptr && t.cutOff) cut->append(t.text);
  });
  frame->Grid()->viewport()->repaint();
  qvui::SetDrawnTextObserver({});
  return texts;
}

}  // namespace

class BookDialogsTest : public progtest::ScratchHomeTestCase {
  Q_OBJECT

 private:
  std::unique_ptr<progtest::ProgramFixture> program_;

  // The program signed in as 102 on a year file with the accounts 1001, 1002, 1002-01 and
  // 2001 and a line of 120 on 1002-01 in February.
  void StartProgram(const std::function<void(CQvDatabase&)>& more = {}) {
    static int files = 0;
    progtest::YearFileSpec spec;
    spec.variant = "xyz";
    spec.folder = dir_.File("home/账套" + std::to_string(++files));
    spec.fill = [&more](CQvDatabase& db) {
      for (const char* code : {"1001", "1002", "1002-01", "2001"})
        db.Execute("Insert Into SUBT(KNO,NA,CLAS,OP,FZ) Values(?,'科目',1,'0','0')", {code});
      db.Execute("Insert Into P0(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                 "Values('20260210','0001',1,'','房租',?,1,120,0,'4','02','101','0','0')",
                 {"1002-01"});
      if (more) more(db);
    };
    const std::string file = progtest::MakeYearFile(spec);
    QVERIFY(!file.empty());
    program_ = std::make_unique<progtest::ProgramFixture>(*home_, "xyz");
    QVERIFY(program_->Start(file, progtest::kEveryRightOperator));
  }

  // A click on the dialog's OK; the messages it said since the last one.
  std::vector<std::string> ClickOk(CQvDlg* dlg) {
    std::vector<std::string>& said = program_->Ui().texts;
    said.clear();
    QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
    return said;
  }

  // In the range dialog: each refused date and account with its message and the focus
  // left on it, then the accepted range.
  void RefuseThenAcceptRange(CAccountRangeDlg* dlg) {
    // The account ledger hides the own-account and counter-account checks.
    QVERIFY(!dlg->Control(1054)->isVisible());
    QVERIFY(dlg->Control(1052)->isVisible());
    ClickBox(dlg->Control(1003));  // with the amounts incurred: the start date opens
    TypeOver(EditOf(dlg->Control(1072)), QStringLiteral("1989"));
    TypeOver(EditOf(dlg->Control(1073)), QStringLiteral("01"));
    TypeOver(EditOf(dlg->Control(1074)), QStringLiteral("01"));
    TypeOver(EditOf(dlg->Control(1075)), QStringLiteral("2026"));
    TypeOver(EditOf(dlg->Control(1076)), QStringLiteral("03"));
    TypeOver(EditOf(dlg->Control(1077)), QStringLiteral("31"));
    QCOMPARE(ClickOk(dlg), std::vector<std::string>{"起始年度不合理，请重输！"});
    QVERIFY(dlg->isVisible());
    QCOMPARE(QApplication::focusWidget(), dlg->Control(1072));
    TypeOver(EditOf(dlg->Control(1072)), QStringLiteral("2026"));
    TypeOver(EditOf(dlg->Control(1074)), QStringLiteral("3a"));
    QCOMPARE(ClickOk(dlg), std::vector<std::string>{"起始日不合理，请重输！"});
    QCOMPARE(QApplication::focusWidget(), dlg->Control(1074));
    TypeOver(EditOf(dlg->Control(1074)), QStringLiteral("5"));
    TypeOver(EditOf(dlg->Control(1080)), QStringLiteral("1001"));
    QCOMPARE(ClickOk(dlg), std::vector<std::string>{"会计科目“1001”不存在或没有子科目，请重输！"});
    QCOMPARE(QApplication::focusWidget(), dlg->Control(1080));
    TypeOver(EditOf(dlg->Control(1080)), QStringLiteral("1002"));
    QCOMPARE(ClickOk(dlg), std::vector<std::string>{});
    QVERIFY(!dlg->isVisible());
  }

  // Closing only at 2026-02-28: the start date and drop-idle greyed and drop-idle cleared;
  // the greyed start shows the end date (the closing balances' one day), also as the end
  // date is typed.
  void ChooseClosingOnly(CAccountRangeDlg* dlg) {
    const auto start = [dlg] {
      QStringList shown;
      for (int id = 1072; id <= 1074; ++id) shown << EditOf(dlg->Control(id))->text();
      return shown;
    };
    ClickBox(dlg->Control(1003));
    TypeOver(EditOf(dlg->Control(1075)), QStringLiteral("2026"));
    TypeOver(EditOf(dlg->Control(1076)), QStringLiteral("02"));
    TypeOver(EditOf(dlg->Control(1077)), QStringLiteral("28"));
    auto* dropIdle = qobject_cast<QCheckBox*>(dlg->Control(1061));
    QVERIFY(dropIdle->isEnabled());
    if (!dropIdle->isChecked()) ClickBox(dropIdle);
    QVERIFY(dropIdle->isChecked());
    ClickBox(dlg->Control(1002));
    QVERIFY(qobject_cast<QRadioButton*>(dlg->Control(1002))->isChecked());
    QVERIFY(!dlg->Control(1072)->isEnabled());
    QVERIFY(!dropIdle->isEnabled());
    QVERIFY(!dropIdle->isChecked());
    QCOMPARE(start(), (QStringList{"2026", "02", "28"}));
    TypeOver(EditOf(dlg->Control(1076)), QStringLiteral("01"));
    QCOMPARE(start(), (QStringList{"2026", "01", "28"}));
    TypeOver(EditOf(dlg->Control(1076)), QStringLiteral("02"));
    QCOMPARE(start(), (QStringList{"2026", "02", "28"}));
    journey::Shot(dlg, "balances-closing-only-dialog.png");
    QCOMPARE(ClickOk(dlg), std::vector<std::string>{});
    QVERIFY(!dlg->isVisible());
  }

  // In the search dialog: no search without a condition, refused characters, the month
  // checked, a search that finds nothing refused, then the one that finds the line.
  void SearchWithConditions(CLedgerSearchDlg* dlg) {
    QVERIFY(!dlg->Control(1188)->isEnabled());  // nothing to search for
    QVERIFY(!dlg->Control(1191)->isEnabled());
    TypeOver(EditOf(dlg->Control(1018)), QStringLiteral("房租"));
    QTest::keyClicks(dlg->Control(1018), "'| \"");  // quotes, bar and blank are refused
    QCOMPARE(EditOf(dlg->Control(1018))->text(), QStringLiteral("房租"));
    QVERIFY(dlg->Control(1188)->isEnabled());
    QTest::mouseClick(dlg->Control(1019), Qt::LeftButton);
    QTest::keyClicks(dlg->Control(1019), "1002");
    QVERIFY(qobject_cast<QRadioButton*>(dlg->Control(1191))->isChecked());  // an account: by account
    TypeOver(EditOf(dlg->Control(1112)), QStringLiteral("1a"));
    QCOMPARE(ClickOk(dlg), std::vector<std::string>{"起始月份不合理，请重输!"});
    QCOMPARE(QApplication::focusWidget(), dlg->Control(1112));
    TypeOver(EditOf(dlg->Control(1112)), QStringLiteral("3"));
    TypeOver(EditOf(dlg->Control(1113)), QStringLiteral("12"));
    QCOMPARE(ClickOk(dlg), std::vector<std::string>{"没有满足条件的记录"});
    TypeOver(EditOf(dlg->Control(1112)), QStringLiteral("1"));
    QCOMPARE(ClickOk(dlg), std::vector<std::string>{});
    QVERIFY(!dlg->isVisible());
  }

 private slots:
  void cleanup() { program_.reset(); }

  void accountRangeRefusesBadDatesAndKeepsTheFocusOnThem() {
    StartProgram();
    bool answered = false;
    QMdiSubWindow* window = program_->OpenEntry(
        kTreasury, QStringLiteral("余额及发生额表"), Answering<CAccountRangeDlg>([this](auto* dlg) { RefuseThenAcceptRange(dlg); }, answered));
    QVERIFY(answered);
    auto* table = DocumentOf<CZwFaShengEDoc>(window);
    QVERIFY(table != nullptr);
    QCOMPARE(table->sStartDate, std::string("20260105"));
    QCOMPARE(table->sAccount, std::string("1002"));
    QCOMPARE(table->bWithMovements, 1);
  }

  void closingOnlyDisablesTheStartDateAndDropIdle() {
    StartProgram();
    bool answered = false;
    QMdiSubWindow* window = program_->OpenEntry(
        kTreasury, QStringLiteral("余额及发生额表"), Answering<CAccountRangeDlg>([this](auto* dlg) { ChooseClosingOnly(dlg); }, answered));
    QVERIFY(answered);
    auto* table = DocumentOf<CZwFaShengEDoc>(window);
    QVERIFY(table != nullptr);
    QCOMPARE(table->sEndDate, std::string("20260228"));
    QCOMPARE(table->sStartDate, std::string("20260228"));  // the start equals the end
    QCOMPARE(table->bDropIdle, 0);
    QCOMPARE(table->bWithMovements, 0);
  }

  // 余额表 leaves a one-day period behind (its start is its end); opened again and
  // switched to 余额及发生额表, the period starts at the beginning of that month, and the
  // table shows February's line of 120.
  void movementsChosenAfterClosingOnlyStartWithTheMonth() {
    StartProgram();
    bool answered = false;
    QMdiSubWindow* window = program_->OpenEntry(
        kTreasury, QStringLiteral("余额及发生额表"), Answering<CAccountRangeDlg>([this](auto* dlg) { ChooseClosingOnly(dlg); }, answered));
    QVERIFY(answered);
    QVERIFY(window != nullptr);
    program_->CloseWindow(window);
    QStringList shown;
    answered = false;
    window = program_->OpenEntry(kTreasury, QStringLiteral("余额及发生额表"), Answering<CAccountRangeDlg>([&](auto* dlg) {
      QVERIFY(qobject_cast<QRadioButton*>(dlg->Control(1002))->isChecked());
      ClickBox(dlg->Control(1003));
      for (int id = 1072; id <= 1077; ++id) shown << EditOf(dlg->Control(id))->text();
      TypeOver(EditOf(dlg->Control(1080)), QStringLiteral("1002"));
      QCOMPARE(ClickOk(dlg), std::vector<std::string>{});
    }, answered));
    QVERIFY(answered);
    QCOMPARE(shown, (QStringList{"2026", "02", "01", "2026", "02", "28"}));
    auto* table = DocumentOf<CZwFaShengEDoc>(window);
    QVERIFY(table != nullptr);
    QCOMPARE(table->sStartDate + "-" + table->sEndDate, std::string("20260201-20260228"));
    QCOMPARE(table->bWithMovements, 1);
    QCOMPARE(table->CellText(0, table->GetDisplayColumn(23)), std::string("120"));  // 借方发生额
  }

  // The heading of 余额及发生额表 writes its period in words: one date for the closing
  // balances, a range within a year shortened after its first date.
  void theHeadingWritesThePeriodInWords() {
    StartProgram();
    const struct {
      bool closingOnly;
      const char* start[3];
      const char* end[3];
      QString heading;
    } cases[] = {
        {false, {"2026", "01", "05"}, {"2026", "03", "20"}, QStringLiteral("2026年01月05日～03月20日")},
        {true, {"", "", ""}, {"2026", "12", "31"}, QStringLiteral("2026年12月31日")},
    };
    for (const auto& c : cases) {
      bool answered = false;
      QMdiSubWindow* window = program_->OpenEntry(
          kTreasury, QStringLiteral("余额及发生额表"), Answering<CAccountRangeDlg>([&c, this](auto* dlg) {
            ClickBox(dlg->Control(c.closingOnly ? 1002 : 1003));
            for (int i = 0; i < 3; ++i) {
              if (!c.closingOnly) TypeOver(EditOf(dlg->Control(1072 + i)), QString::fromUtf8(c.start[i]));
              TypeOver(EditOf(dlg->Control(1075 + i)), QString::fromUtf8(c.end[i]));
            }
            QCOMPARE(ClickOk(dlg), std::vector<std::string>{});
          }, answered));
      QVERIFY(answered);
      QVERIFY(window != nullptr);
      window->showMaximized();
      qvtest::SettleEvents();
      const QString drawn = DrawnTexts(window);
      journey::Shot(window, c.closingOnly ? "balances-heading-closing.png" : "balances-heading-range.png");
      QVERIFY2(drawn.contains(QStringLiteral("|") + c.heading + QStringLiteral("|")), qPrintable(drawn));
      QVERIFY2(!drawn.contains(QStringLiteral("2026～")), qPrintable(drawn));
      program_->CloseWindow(window);
    }
  }

  // 余额及发生额表 and 余额表 over an account kept with quantities: under 期初余额 and 期末余额
  // the direction column's head reads 方向 whole, beside 数量, 单价 and 金额.
  void theBalanceGroupsNameTheirDirectionColumn() {
    StartProgram([](CQvDatabase& db) {
      db.Execute("Insert Into SUBT(KNO,NA,CLAS,OP,FZ,FZN) Values('1003','材料',1,'0','1','吨')");
      db.Execute("Insert Into P0(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                 "Values('20260212','0001',2,'','购料','1003',1,300,3,'4','02','101','0','0')");
    });
    for (const bool closingOnly : {false, true}) {
      bool answered = false;
      QMdiSubWindow* window = program_->OpenEntry(
          kTreasury, QStringLiteral("余额及发生额表"), Answering<CAccountRangeDlg>([&](auto* dlg) {
            ClickBox(dlg->Control(closingOnly ? 1002 : 1003));
            const char* typed[] = {"2026", "02", "01", "2026", "02", "28"};
            for (int i = closingOnly ? 3 : 0; i < 6; ++i)
              TypeOver(EditOf(dlg->Control(1072 + i)), QString::fromUtf8(typed[i]));
            QCOMPARE(ClickOk(dlg), std::vector<std::string>{});
          }, answered));
      QVERIFY(answered);
      QVERIFY(window != nullptr);
      window->showMaximized();
      qvtest::SettleEvents();
      QStringList cut;
      const QString drawn = DrawnTexts(window, &cut);
      journey::Shot(window, closingOnly ? "balances-quantities-closing.png" : "balances-quantities.png");
      QCOMPARE(drawn.count(QStringLiteral("|方向|")), closingOnly ? 1 : 2);
      QVERIFY2(!drawn.contains(QStringLiteral("|向|")), qPrintable(drawn));
      QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('|'))));
      program_->CloseWindow(window);
    }
  }

  // 分类账 of the summary account 1002, as its three-column ledger and with 多栏账 ticked
  // (a column per sub-account): every amount, balance and total is drawn whole, its last
  // digit included (a right-aligned amount lost it: "5,000.0").
  void theLedgersDrawTheirAmountsWhole() {
    StartProgram([](CQvDatabase& db) {
      db.Execute("Update SUBT Set CLAS=2,NA='房租' Where KNO='1002-01'");
      db.Execute("Insert Into SUBT(KNO,NA,CLAS,OP,FZ) Values('1002-02','差旅费',2,'0','0')");
      const std::pair<const char*, double> lines[] = {{"1002-01", 5000}, {"1002-02", 12345678.9}, {"1002-01", 98765.43}};
      int line = 1;
      for (const auto& [code, amount] : lines)
        db.Execute("Insert Into P0(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                   "Values('20260305','0002',?,'','办公',?,1,?,0,'4','03','101','0','0')",
                   {++line, code, amount});
    });
    const struct {
      bool multiColumn;
      std::vector<const char*> amounts;
    } cases[] = {
        {false, {"12,449,444.33", "12,449,564.33"}},  // the month's movement and the balance
        {true, {"5,000.00", "12,345,678.90", "98,765.43", "12,449,564.33"}},
    };
    for (const auto& c : cases) {
      const bool multiColumn = c.multiColumn;
      bool ticked = !multiColumn;
      QMdiSubWindow* window = program_->OpenEntry(kTreasury, QStringLiteral("分类账"), [&](QWidget* w) {
        auto* chart = qobject_cast<CAccountChartDlg*>(w);
        if (chart == nullptr) return false;
        TypeOver(chart->StartMonthEdit(), QStringLiteral("1"));
        TypeOver(chart->EndMonthEdit(), QStringLiteral("12"));
        QTreeWidgetItem* row = journey::RowNamed(chart->List(), QStringLiteral("1002"));
        if (row == nullptr) return false;
        journey::ClickRow(chart->List(), row);
        for (auto* box : chart->findChildren<QCheckBox*>())
          if (multiColumn && box->text() == QStringLiteral("多栏账") && box->isVisible()) {
            ClickBox(box);
            ticked = box->isChecked();
          }
        QTest::mouseDClick(chart->List()->viewport(), Qt::LeftButton, {}, progtest::ItemPoint(chart->List(), row));
        return true;
      });
      QVERIFY(ticked);
      QVERIFY(window != nullptr);
      window->showMaximized();
      qvtest::SettleEvents();
      QStringList cut;
      const QString drawn = DrawnTexts(window, &cut);
      journey::Shot(window, multiColumn ? "ledger-multi-column.png" : "ledger-three-column.png");
      for (const char* amount : c.amounts)
        QVERIFY2(drawn.contains(QStringLiteral("|%1|").arg(QLatin1String(amount))), qPrintable(drawn));
      QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('|'))));
      program_->CloseWindow(window);
    }
  }

  void ledgerSearchOpensOnlyWithAConditionAndChecksIt() {
    StartProgram();
    bool answered = false;
    QMdiSubWindow* window = program_->OpenEntry(
        kTreasury, QStringLiteral("分类账记录搜索"), Answering<CLedgerSearchDlg>([this](auto* dlg) { SearchWithConditions(dlg); }, answered));
    QVERIFY(answered);
    auto* search = DocumentOf<CMarkyDoc>(window);
    QVERIFY(search != nullptr);
    QCOMPARE(search->Input().summary, std::string("房租"));
    QCOMPARE(search->Input().account, std::string("1002"));
    QVERIFY(search->Input().byAccount);
  }
};

QTEST_MAIN(BookDialogsTest)
#include "book_dialogs_test.moc"
