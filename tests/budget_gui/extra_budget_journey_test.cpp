// The extra-budgetary office's month in the "ywd" program, on a new year file, only
// through input events a person could make:
//  1. Operator 101 gives 103 the voucher rights (查询, 复核登账) on the 账务 tab.
//  2. 102 adds the accounts 101 银行存款, 401 单位预算外收入 and 402 统筹收入 in 会计科目;
//     in 子目 the budget account 101 事业收入, the department 01 办公室 and the own-level
//     units 01 甲单位 (统筹比 10) and 02 乙单位 (统筹比 20); in 设置子目结构 links 401 to
//     单位预外算收入 and 402 to 统筹收入 (each kept by unit on the credit side), and is
//     refused 402 for 单位预算外结余.
//  3. 102 types an income voucher of 1,500.00 by unit (600.00 and 900.00) and ticks 统筹.
//  4. 103 reviews it with F11.
//  5. 102 opens 计提统筹 for the voucher's month: the pooling voucher is 600 x 10 % +
//     900 x 20 % = 240.00, debit 401 and credit 402, one posting pair per unit; opened from
//     the voucher list its 统筹 box is greyed.
// The test reads the year file and the windows' figures afterwards.

#include <QCheckBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTreeWidget>
#include <QtTest>

#include "accounting/gui/account_chart_dlg.h"
#include "accounting/gui/account_edit_dlg.h"
#include "accounting/gui/voucher_list_dlg.h"
#include "doubleentry/ck_doc.h"
#include "doubleentry/gui/ck_pz_child.h"
#include "doubleentry/gui/sub_account_item_dlg.h"
#include "doubleentry/gui/sub_account_table_dlg.h"
#include "item_chart_steps.h"
#include "journey_steps.h"
#include "scratch_home_test_case.h"
#include "treasury/gui/budget_subt_structure_dlg.h"
#include "treasury/gui/pooling_voucher_dlg.h"
#include "treasury/gui/yw_child.h"
#include "treasury/yw_tc_doc.h"
#include "treasury/zys_data_type.h"
#include "ui/valid_edit.h"
#include "wait_for.h"
#include "when_shown.h"

namespace {

using namespace journey;

constexpr int kAccounts = 43502;
constexpr int kSubAccounts = 43802;

const QString kTab = QStringLiteral("账务");
const QString kSettings = QStringLiteral("设置(&S)");

// In the open chart: 新增, each account's code and name typed over the proposal, 确认;
// the dialog that comes up for the next account is cancelled.
void AddAccounts(CAccountChartDlg* chart, const std::vector<std::pair<QString, QString>>& accounts) {
  std::size_t next = 0;
  bool cancelled = false;
  std::function<void(CAccountEditDlg*)> answer = [&](CAccountEditDlg* edit) {
    if (next == accounts.size()) {
      Click(edit, QStringLiteral("X.取消"));
      cancelled = true;
      return;
    }
    const auto& [code, name] = accounts[next++];
    qvtest::WhenShown<CAccountEditDlg>(answer);
    TypeOver(edit->CodeEdit(), code);
    TypeOver(edit->NameEdit(), name);
    QTest::mouseClick(edit->OkButton(), Qt::LeftButton);
  };
  qvtest::WhenShown<CAccountEditDlg>(answer);
  QTest::mouseClick(chart->NewButton(), Qt::LeftButton);
  QVERIFY(qvtest::WaitFor([&] { return cancelled; }));
}

// In the list of 设置子目结构: the group's row clicked and opened with Enter; its edit
// dialog is answered by `act`.
void OpenGroupRow(CBudgetGroupListCtrl& list, int row, std::function<void(CBudgetGroupDlg*)> act) {
  bool answered = false;
  qvtest::WhenShown<CBudgetGroupDlg>([&](CBudgetGroupDlg* edit) {
    act(edit);
    answered = true;
  });
  list.scrollToItem(list.topLevelItem(row));
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, progtest::ItemPoint(&list, list.topLevelItem(row)));
  QTest::keyClick(&list, Qt::Key_Return);
  QVERIFY(qvtest::WaitFor([&] { return answered; }));
}

// The voucher of `key` ("TT_CER") opened from the 记账凭证 entry's voucher list.
CCkpzChild* OpenVoucher(ProgramFixture& program, const QString& key) {
  return qobject_cast<CCkpzChild*>(program.OpenEntry(kTab, QStringLiteral("记账凭证"), [&key](QWidget* w) {
    auto* list = qobject_cast<CVoucherListDlg*>(w);
    if (list == nullptr) return false;
    QTreeWidgetItem* row = RowNamed(list->List(), key);
    if (row == nullptr) return false;
    ClickRow(list->List(), row);
    Click(list, QStringLiteral("打开(S)"));
    return true;
  }));
}

}  // namespace

class ExtraBudgetJourneyTest : public progtest::ScratchHomeTestCase {
  Q_OBJECT

 private:
  std::string file_;
  QString voucherKey_;

 private slots:
  void theOfficeSetsUpPoolingAndTypesAnIncomeVoucher() {
    progtest::YearFileSpec spec;
    spec.variant = "ywd";
    spec.folder = dir_.File("home/Quvane数据/预算外");
    file_ = progtest::MakeYearFile(spec);
    QVERIFY(!file_.empty());
    ProgramFixture program(*home_, "ywd");
    QVERIFY(program.Start(file_, progtest::kAdministrator));
    ScriptedQtServices& ui = program.Ui();

    // 1. The reviewer's rights.
    GrantRights(program, {{QStringLiteral("103"),
                           QString(),
                           {{kTab, QStringLiteral("凭证查询")}, {kTab, QStringLiteral("凭证复核登账")}}}});
    SignInAgain(program, QString::fromLatin1(progtest::kEveryRightOperator));

    // 2. Accounts, items and units, the links.
    QVERIFY(program.SelectTab(kTab));
    bool accountsDone = false;
    qvtest::WhenShown<CAccountChartDlg>([&](CAccountChartDlg* chart) {
      AddAccounts(chart, {{QStringLiteral("101"), QStringLiteral("银行存款")},
                          {QStringLiteral("401"), QStringLiteral("单位预算外收入")},
                          {QStringLiteral("402"), QStringLiteral("统筹收入")}});
      Click(chart, QStringLiteral("X.关闭"));
      accountsDone = true;
    });
    QVERIFY(ClickMenu(program.Frame(), kSettings, kAccounts));
    QVERIFY(qvtest::WaitFor([&] { return accountsDone; }));
    QCOMPARE(Rows(file_, "Select KNO,NA From SUBT Order By KNO"),
             QStringLiteral("101|银行存款;401|单位预算外收入;402|统筹收入"));

    bool itemsDone = false;
    qvtest::WhenShown<CSubAccountTableDlg>([&](CSubAccountTableDlg* dlg) {
      Choose(dlg->GroupCombo(), QStringLiteral("0"));
      AddItems(dlg, {}, {{QStringLiteral("101"), QStringLiteral("事业收入"), {}}});
      Choose(dlg->GroupCombo(), QStringLiteral("8"));
      AddItems(dlg, {}, {{QStringLiteral("01"), QStringLiteral("办公室"), {}}});
      Choose(dlg->GroupCombo(), QStringLiteral("9"));
      AddItems(dlg, QStringLiteral("1"),
               {{QStringLiteral("01"), QStringLiteral("甲单位"), QStringLiteral("10")},
                {QStringLiteral("02"), QStringLiteral("乙单位"), QStringLiteral("20")}});
      Click(dlg, QStringLiteral("X.关闭"));
      itemsDone = true;
    });
    QVERIFY(ClickMenu(program.Frame(), kSettings, kSubAccounts));
    QVERIFY(qvtest::WaitFor([&] { return itemsDone; }));
    QCOMPARE(Rows(file_, "Select KNO,NA,Path From PRG Where KNO Like '0*' Or KNO Like '8*' Or KNO Like '91?*' "
                         "Order By KNO"),
             QStringLiteral("0101|事业收入|;801|办公室|;9101|甲单位|10;9102|乙单位|20"));

    QStringList credit;
    QString refusal;
    bool refusedStays = false, linksDone = false;
    qvtest::WhenShown<CBudgetSubtStructureDlg>([&](CBudgetSubtStructureDlg* dlg) {
      CBudgetGroupListCtrl& list = dlg->List();
      // 单位预外算收入 and 统筹收入: the account typed, 确认.
      for (const auto& [row, account] : {std::pair{0, QStringLiteral("401")}, {1, QStringLiteral("402")}})
        OpenGroupRow(list, row, [&credit, account](CBudgetGroupDlg* edit) {
          auto* side = edit->findChild<QRadioButton*>(QStringLiteral("1023"));
          credit << (side != nullptr && side->isChecked() ? QStringLiteral("贷") : QStringLiteral("借"));
          TypeOver(edit->AccountEdit(), account);
          Shot(edit, account == QStringLiteral("401") ? "ywd-link-income.png" : "ywd-link-pooling.png");
          Click(edit, QStringLiteral("S.确认"));
        });
      Shot(dlg, "ywd-links.png");
      // 单位预算外结余 on 402, which 统筹收入 holds: refused, the dialog stays.
      OpenGroupRow(list, 4, [&](CBudgetGroupDlg* edit) {
        TypeOver(edit->AccountEdit(), QStringLiteral("402"));
        ui.texts.clear();
        Click(edit, QStringLiteral("S.确认"));
        refusedStays = edit->isVisible();
        refusal = ui.texts.empty() ? QString() : QString::fromStdString(ui.texts.back());
        Click(edit, QStringLiteral("X.取消"));
      });
      Click(dlg, QStringLiteral("X.取消"));  // the links are stored; 确认 would open the chosen row again
      linksDone = true;
    });
    QVERIFY(ClickMenu(program.Frame(), kSettings, CZysDataType::kBudgetGroupsCommand));
    QVERIFY(qvtest::WaitFor([&] { return linksDone; }));
    QCOMPARE(credit, (QStringList{QStringLiteral("贷"), QStringLiteral("贷")}));
    QVERIFY(refusedStays);
    QCOMPARE(refusal, QStringLiteral("会计科目“402”已用于“统筹收入”，不能重复设置！"));
    // Both accounts kept by budget account, department and unit, on the credit side.
    QCOMPARE(Rows(file_, "Select KNO,OP,K0,K1,K2,K3,K4,DLF From SUBT Where OP='a' Order By KNO"),
             QStringLiteral("401|a|0|8|||9|-1;402|a|0|8|||9|-1"));
    QCOMPARE(Rows(file_, "Select CsN,CsNa,CsVal From SysCsTab Where Cs=9136 Order By CsN"),
             QStringLiteral("0|单位预外算收入|401;1|统筹收入|402"));
    MainWindowActiveAgain(program);

    // 3. The income voucher: 101 debit 1,500.00; 401 credit by unit; ticked 统筹.
    auto* frame = qobject_cast<CYwChild*>(program.NewFromEntry(kTab, QStringLiteral("记账凭证")));
    QVERIFY(frame != nullptr);
    frame->showMaximized();
    (void)qvtest::SettleEvents();
    auto* doc = dynamic_cast<CCkDoc*>(frame->Document());
    QVERIFY(doc != nullptr);
    CGridWidget* voucher = frame->Grid();
    CGridWidget* table = frame->AttachedGrid();
    const QString summary = QStringLiteral("收入");
    TypeKindCell(voucher, 0, CQvzwpzDoc::kColSummary, summary);
    TypeKindCell(voucher, 0, CQvzwpzDoc::kColAccount, QStringLiteral("101"));
    TypeKindCell(voucher, 0, CQvzwpzDoc::kColDebit, QStringLiteral("1500"));
    TypeKindCell(voucher, 1, CQvzwpzDoc::kColSummary, summary);
    TypeKindCell(voucher, 1, CQvzwpzDoc::kColAccount, QStringLiteral("401"));
    const int credit401 = doc->GetDisplayColumn(CQvzwpzDoc::kColCredit);
    ClickCell(voucher, 1, credit401);
    QVERIFY(table->View()->IsEditable());
    // Only the unit has a column: the budget account and the department have one item.
    const int unit = doc->GetColumnOf(4);
    const int amount = doc->GetColumnOf(CCkDoc::kPartAmount);
    QVERIFY(unit >= 0);
    QCOMPARE(doc->GetColumnOf(0), -1);
    QCOMPARE(doc->GetColumnOf(1), -1);
    const std::pair<const char*, const char*> byUnit[] = {{"101", "600"}, {"102", "900"}};
    for (int row = 0; row < 2; ++row) {
      ClickCell(table, row, unit);
      QTest::keyClicks(table, byUnit[row].first);
      ClickCell(table, row, amount);
      QTest::keyClicks(table, byUnit[row].second);
      QTest::keyClick(table, Qt::Key_Down);
    }
    (void)qvtest::WaitFor([&] { return doc->CellText(1, credit401) == std::string("1500"); });
    QCOMPARE(doc->CellText(1, credit401), std::string("1500"));
    QVERIFY(frame->PoolingBox() != nullptr && frame->PoolingBox()->isEnabled());
    QTest::mouseClick(frame->PoolingBox(), Qt::LeftButton);
    QCOMPARE(doc->Head().LY, std::string("d"));
    voucher->viewport()->repaint();
    Shot(program.Frame(), "ywd-income-voucher.png");
    ui.texts.clear();
    program.PressKey(frame, Qt::Key_S, Qt::ControlModifier);
    QVERIFY2(ui.texts.empty(), ui.texts.empty() ? "" : ui.texts.back().c_str());
    voucherKey_ = QString::fromStdString(doc->Head().TT + "_" + doc->Head().CER);
    program.CloseWindow(frame);
    QVERIFY(program.Windows().empty());
    program.Stop();

    QCOMPARE(Rows(file_, "Select LY,MK From CerDir"), QStringLiteral("d|0"));
    QCOMPARE(Rows(file_, "Select KNO,KNO0,KNO1,KNO4,F,MY From PM Order By RN"),
             QStringLiteral("401|0101|801|9101|-1|600;401|0101|801|9102|-1|900"));
  }

  void theMonthIsReviewedAndPooled() {
    QVERIFY2(!voucherKey_.isEmpty(), "no income voucher was saved");
    const QString month = voucherKey_.left(2);
    ProgramFixture program(*home_, "ywd");
    QVERIFY(program.Start(file_, "103"));
    ScriptedQtServices& ui = program.Ui();

    // 4. 103 reviews the income voucher with F11.
    CCkpzChild* frame = OpenVoucher(program, voucherKey_);
    QVERIFY2(frame != nullptr, program.DialogsSeen().empty() ? "" : program.DialogsSeen().back().c_str());
    auto* doc = dynamic_cast<CCkDoc*>(frame->Document());
    QVERIFY(doc != nullptr);
    ui.texts.clear();
    ClickCell(frame->Grid(), 0, doc->GetDisplayColumn(CQvzwpzDoc::kColSummary));
    QTest::keyClick(frame->Grid(), Qt::Key_F11);
    QVERIFY2(ui.texts.empty(), ui.texts.empty() ? "" : ui.texts.back().c_str());
    (void)qvtest::WaitFor([&] { return Rows(file_, "Select MK From CerDir") == QStringLiteral("4"); });
    QCOMPARE(Rows(file_, "Select MK From CerDir"), QStringLiteral("4"));
    program.CloseWindow(frame);

    // 5. 102 pools the month: 600.00 x 10 % + 900.00 x 20 % = 240.00.
    SignInAgain(program, QString::fromLatin1(progtest::kEveryRightOperator));
    QString said;
    QMdiSubWindow* pooling = program.OpenEntry(kTab, QStringLiteral("计提统筹"), [&](QWidget* w) {
      auto* dlg = qobject_cast<CPoolingVoucherDlg*>(w);
      if (dlg == nullptr) return false;
      TypeOver(dlg->MonthEdit(), month);
      Click(dlg, QStringLiteral("B.最大号"));  // the next number of that month
      TypeOver(dlg->DayEdit(), QStringLiteral("28"));
      TypeOver(dlg->AttachmentsEdit(), QStringLiteral("1"));
      ui.texts.clear();
      Click(dlg, QStringLiteral("确认"));
      said = ui.texts.empty() ? QString() : QString::fromStdString(ui.texts.back());
      return true;
    });
    QVERIFY2(pooling != nullptr, qPrintable(said));
    QCOMPARE(said, QStringLiteral("凭证生成完毕！"));
    auto* generated = dynamic_cast<CYwTcDoc*>(qobject_cast<CCkpzChild*>(pooling)->Document());
    QVERIFY(generated != nullptr);
    QCOMPARE(generated->CellText(0, generated->GetDisplayColumn(CQvzwpzDoc::kColAccount)), std::string("401"));
    QCOMPARE(generated->CellText(0, generated->GetDisplayColumn(CQvzwpzDoc::kColDebit)), std::string("240"));
    QCOMPARE(generated->CellText(1, generated->GetDisplayColumn(CQvzwpzDoc::kColAccount)), std::string("402"));
    QCOMPARE(generated->CellText(1, generated->GetDisplayColumn(CQvzwpzDoc::kColCredit)), std::string("240"));
    pooling->showMaximized();
    (void)qvtest::SettleEvents();
    Shot(program.Frame(), "ywd-pooling-voucher.png");
    const QString poolingKey = QString::fromStdString(generated->Head().TT + "_" + generated->Head().CER);
    program.CloseWindow(pooling);

    // A generated voucher cannot be marked: opened from the list its box is greyed.
    auto* reopened = qobject_cast<CYwChild*>(OpenVoucher(program, poolingKey));
    QVERIFY(reopened != nullptr);
    QVERIFY(reopened->PoolingBox() != nullptr);
    QVERIFY(!reopened->PoolingBox()->isEnabled());
    program.CloseWindow(reopened);
    program.Stop();

    const std::string number = poolingKey.mid(3).toStdString();
    QCOMPARE(Rows(file_, "Select KNO,F,MY From P0 Where CER='" + number + "' Order By RN"),
             QStringLiteral("401|1|240;402|-1|240"));
    QCOMPARE(Rows(file_, "Select KNO,KNO0,KNO4,F,MY From PM Where CER='" + number + "' Order By RN"),
             QStringLiteral("401|0101|9101|1|60;401|0101|9102|1|180;402|0101|9101|-1|60;402|0101|9102|-1|180"));
    QCOMPARE(Rows(file_, "Select LY From CerDir Where CER='" + number + "'"), QStringLiteral("t"));
  }
};

QTEST_MAIN(ExtraBudgetJourneyTest)
#include "extra_budget_journey_test.moc"
