// Dialogs 952 and 930 in the running program: under "xyz" the treasury tab's 设置 →
// 特定子目结构 shows the fixed rows, the bearer unit is refused from its edit dialog, "…"
// picks from the chart, Enter and Ctrl+M open a row; in both forms (设置子目结构 under
// "ywd") each group's row is named by the group's role, not by its account; under "ywd"
// F2 on the account cell of 拨款明细表 opens it to pick, and only an account kept by unit
// is taken. With QV_SHOT_DIR set the dialogs are saved as pictures there.

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "accounting/gui/account_chart_dlg.h"
#include "docframe/gui/grid_widget.h"
#include "foundation/db/qv_database.h"
#include "journey_steps.h"
#include "program_fixture.h"
#include "scratch_home_test_case.h"
#include "tree_rows.h"
#include "treasury/bk_doc.h"
#include "treasury/gui/bk_child_frm.h"
#include "treasury/gui/budget_subt_structure_dlg.h"
#include "treasury_program.h"
#include "ui/valid_edit.h"
#include "wait_for.h"

namespace {

using treasurytest::OnNextDialog;
using treasurytest::Program;

constexpr int kGroupsCommand = CZysDataType::kBudgetGroupsCommand;

// The units 9101 (own level) and 92001 (lower), the expense accounts 501 (its group
// 一般预算支出) and 502; `more` adds the test's own rows.
std::string YearFile(const TempDir& dir, const std::string& variant, const std::string& folder,
                     std::function<void(CQvDatabase&)> more = {}) {
  return treasurytest::YearFile(dir, variant, folder, [more](CQvDatabase& db) {
    db.Execute("Insert Into PRG(KNO,NA,UN,Path) Values('9101','本级单位','','')");
    db.Execute("Insert Into PRG(KNO,NA,UN,Path) Values('92001','下级单位','','')");
    db.Execute("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
               "Values('501','一般预算支出','1','a','0','','0',1,0,'3','8','','','9')");
    db.Execute("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
               "Values('502','其他','1','a','0','','0',1,0,'3','','','','')");
    db.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9136,2,'一般预算支出','501')");
    if (more) more(db);
  });
}

// A click on the row.
void ClickRow(QTreeWidget* list, int row) {
  list->scrollToItem(list->topLevelItem(row));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, qvtest::RowPoint(list, list->topLevelItem(row)));
}

}  // namespace

class BudgetSubtStructureDlgTest : public progtest::ScratchHomeTestCase {
  Q_OBJECT

 private slots:
  void manageModeKeepsTheFixedRowsAndRefusesAForeignBearer() {
    const std::string file = YearFile(dir_, "xyz", "子目结构");
    QVERIFY(!file.empty());
    Program program(*home_, "xyz");
    QVERIFY(program.Start(file, progtest::kEveryRightOperator));
    ScriptedServices& ui = program.Ui();
    ui.Clear();

    QString title, bearer, income, account, bearerTitle, groupTitle, byUnitText;
    int rows = 0;
    bool bearerEditable = false, byUnitShown = true, stays = false, groupEditable = true, byUnitEnabled = false;
    std::string refusal;
    const progtest::DialogPolicy policy = [&](QWidget* w) {
      auto* dlg = qobject_cast<CBudgetSubtStructureDlg*>(w);
      if (dlg == nullptr) return false;
      CBudgetGroupListCtrl& list = dlg->List();
      title = dlg->windowTitle();
      rows = list.topLevelItemCount();
      bearer = list.topLevelItem(0)->text(1);
      income = list.topLevelItem(1)->text(1);
      account = rows > 4 ? list.topLevelItem(4)->text(0) : QString();
      journey::Shot(dlg, "dialog952.png");

      // The bearer row: a lower unit is refused and the edit dialog stays open.
      ClickRow(&list, 0);
      OnNextDialog<CBudgetGroupDlg>([&](CBudgetGroupDlg* edit) {
        bearerTitle = edit->windowTitle();
        bearerEditable = edit->AccountEdit()->isEnabled();
        byUnitShown = edit->ByUnitBox()->isVisible();
        journey::Shot(edit, "dialog930.png");
        journey::TypeOver(edit->AccountEdit(), QStringLiteral("2001"));
        journey::Click(edit, QStringLiteral("S.确认"));
        stays = edit->isVisible();
        refusal = ui.LastMessage();
        journey::Click(edit, QStringLiteral("X.取消"));
      });
      QTest::keyClick(&list, Qt::Key_M, Qt::ControlModifier);

      // A group row: the account is fixed, the check box says what it marks.
      ClickRow(&list, 4);
      OnNextDialog<CBudgetGroupDlg>([&](CBudgetGroupDlg* edit) {
        groupTitle = edit->windowTitle();
        groupEditable = edit->AccountEdit()->isEnabled();
        byUnitText = edit->ByUnitBox()->text();
        byUnitEnabled = edit->ByUnitBox()->isEnabled();
        journey::Click(edit, QStringLiteral("X.取消"));
      });
      QTest::keyClick(&list, Qt::Key_M, Qt::ControlModifier);
      journey::Click(dlg, QStringLiteral("X.取消"));
      return true;
    };
    QVERIFY(treasurytest::ChooseSetting(program, kGroupsCommand, policy));
    QCOMPARE(title, QStringLiteral("收、支、余、往来科目"));
    QVERIFY(rows >= 16);  // two fixed rows and fourteen groups
    QCOMPARE(bearer, QStringLiteral("本级收入承载单位"));
    QCOMPARE(income, QStringLiteral("地方财政收入科目"));
    QCOMPARE(account, QStringLiteral("501"));
    QCOMPARE(bearerTitle, QStringLiteral("设置本级收入承载单位 ..."));
    QVERIFY(bearerEditable);
    QVERIFY(!byUnitShown);
    QVERIFY(stays);
    QCOMPARE(refusal, std::string("该单位不是本级单位！"));
    QCOMPARE(ui.shown.size(), std::size_t(1));
    QCOMPARE(groupTitle, QStringLiteral("设置收、支、余、往来科目 ..."));
    QVERIFY(!groupEditable);
    QCOMPARE(byUnitText, QStringLiteral("按支出类别核算"));
    QVERIFY(byUnitEnabled);
    program.Stop();
  }

  // Group 3 linked to 503 "事业支出" and a special structure "其他往来" on 502: the rows
  // read the group's role (the form's own name for group 3) and the structure's name.
  void eachRowIsNamedByItsGroup() {
    const struct {
      const char* variant;
      const char* groupTwo;
      const char* groupThree;
    } forms[] = {{"xyz", "一般预算支出", "基金预算支出"}, {"ywd", "单位预外算支出", "政府调剂支出"}};
    for (const auto& form : forms) {
      const std::string file = YearFile(dir_, form.variant, std::string("子目名称") + form.variant, [](CQvDatabase& db) {
        db.Execute("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
                   "Values('503','事业支出','1','a','0','','0',1,0,'4','8','','','9')");
        db.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9136,3,'事业支出','503')");
        db.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9136,100,'其他往来','502')");
      });
      QVERIFY(!file.empty());
      Program program(*home_, form.variant);
      QVERIFY(program.Start(file, progtest::kEveryRightOperator));
      QStringList rows;
      const progtest::DialogPolicy policy = [&rows](QWidget* w) {
        auto* dlg = qobject_cast<CBudgetSubtStructureDlg*>(w);
        if (dlg == nullptr) return false;
        CBudgetGroupListCtrl& list = dlg->List();
        for (int row = 0; row < list.topLevelItemCount(); ++row)
          if (!list.topLevelItem(row)->text(0).trimmed().isEmpty())
            rows << list.topLevelItem(row)->text(0) + "|" + list.topLevelItem(row)->text(1);
        journey::Shot(dlg, "dialog952_names.png");
        journey::Click(dlg, QStringLiteral("X.取消"));
        return true;
      };
      QVERIFY(treasurytest::ChooseSetting(program, kGroupsCommand, policy));
      QCOMPARE(rows, (QStringList{QStringLiteral("501|") + QString::fromUtf8(form.groupTwo),
                                  QStringLiteral("503|") + QString::fromUtf8(form.groupThree),
                                  QStringLiteral("502|其他往来")}));
      program.Stop();
    }
  }

  // "…" beside an editable account: a group not linked yet (the dialog works as new) and
  // the local fiscal income account pick from the chart; Enter on a row modifies it, and
  // so does "&S.确认", the list staying open for the next choice; "&X.取消" closes it.
  void theButtonsDoWhatTheySay() {
    const std::string file = YearFile(dir_, "xyz", "子目按钮", [](CQvDatabase& db) {
      db.Execute("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
                 "Values('101','预算收入','1','0','0','','0',1,0,'','','','','')");
    });
    QVERIFY(!file.empty());
    Program program(*home_, "xyz");
    QVERIFY(program.Start(file, progtest::kEveryRightOperator));

    int unlinked = -1;
    QStringList shown, picked, named;
    std::vector<bool> editable;
    bool stillOpen = false, openAfterOk = false, closedByCancel = false;
    QString modified;
    const progtest::DialogPolicy policy = [&](QWidget* w) {
      auto* dlg = qobject_cast<CBudgetSubtStructureDlg*>(w);
      if (dlg == nullptr) return false;
      CBudgetGroupListCtrl& list = dlg->List();
      for (int row = 2; row < list.topLevelItemCount() && unlinked < 0; ++row)
        if (list.topLevelItem(row)->text(0).trimmed().isEmpty()) unlinked = row;
      for (int row = 0; row < list.topLevelItemCount(); ++row)
        shown << list.topLevelItem(row)->text(0) + "|" + list.topLevelItem(row)->text(1);
      if (unlinked < 2) return false;
      for (const int row : {unlinked, 1}) {
        OnNextDialog<CBudgetGroupDlg>([&, row](CBudgetGroupDlg* edit) {
          editable.push_back(edit->AccountEdit()->isEnabled());
          if (row == unlinked) {
            // 名称 follows the code typed: the account's name, none for a code of no account.
            journey::TypeOver(edit->AccountEdit(), QStringLiteral("101"));
            named << edit->NameEdit()->text();
            journey::TypeOver(edit->AccountEdit(), QStringLiteral("10"));
            named << edit->NameEdit()->text();
          }
          OnNextDialog<CAccountChartDlg>([](CAccountChartDlg* chart) {
            (void)qvtest::ClickRow(chart->List(), QStringLiteral("101"), true);
            if (chart->isVisible()) QTest::keyClick(chart, Qt::Key_Escape);  // refused: closed as it stands
          });
          if (auto* pick = edit->findChild<QPushButton*>(QStringLiteral("1021"))) QTest::mouseClick(pick, Qt::LeftButton);
          picked << edit->AccountEdit()->text();
          if (row == unlinked) named << edit->NameEdit()->text();  // and the account picked
          journey::Click(edit, QStringLiteral("X.取消"));
        });
        ClickRow(&list, row);
        QTest::keyClick(&list, Qt::Key_Return);  // Enter opens the row's edit dialog
      }
      stillOpen = dlg->isVisible();
      OnNextDialog<CBudgetGroupDlg>([&modified](CBudgetGroupDlg* edit) {
        modified = edit->windowTitle();
        journey::Click(edit, QStringLiteral("X.取消"));
      });
      journey::Click(dlg, QStringLiteral("S.确认"));
      openAfterOk = dlg->isVisible();
      journey::Click(dlg, QStringLiteral("X.取消"));
      closedByCancel = !dlg->isVisible();
      return true;
    };
    QVERIFY(treasurytest::ChooseSetting(program, kGroupsCommand, policy));
    QVERIFY2(unlinked >= 2, qPrintable(shown.join(";")));
    QCOMPARE(editable, (std::vector<bool>{true, true}));
    QCOMPARE(picked, (QStringList{"101", "101"}));
    QCOMPARE(named, (QStringList{"预算收入", "", "预算收入"}));
    QVERIFY(stillOpen);
    QCOMPARE(modified, QStringLiteral("设置地方财政收入科目 ..."));  // the row chosen last
    QVERIFY(openAfterOk);
    QVERIFY(closedByCancel);
    program.Stop();
  }

  // F2 on the account cell of a new slip in 拨款明细表: the list opens to pick, on the
  // account typed there; OK takes only an account kept by unit.
  void pickModeTakesOnlyAnAccountKeptByUnit() {
    // The sheet opens once both expenditure groups have an account: 502 for the second.
    const std::string file = YearFile(dir_, "ywd", "子目选取", [](CQvDatabase& db) {
      db.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9136,3,'基金预算支出','502')");
      db.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9136,100,'其他','502')");
    });
    QVERIFY(!file.empty());
    Program program(*home_, "ywd");
    QVERIFY(program.Start(file, progtest::kEveryRightOperator));
    auto* window = qobject_cast<CBkChildFrm*>(
        program.OpenEntry(QString::fromStdString(CZysDataType::LabelFor("ywd")), QStringLiteral("拨款明细表")));
    QVERIFY(window != nullptr);
    window->showMaximized();
    qvtest::SettleEvents();
    CGridWidget* grid = window->Grid();
    auto* doc = dynamic_cast<CBkDoc*>(window->Document());
    QVERIFY(doc != nullptr);
    const int col = doc->GetDisplayColumn(CBkDoc::kAccount);
    QVERIFY(col >= 0);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, journey::CellPoint(grid->View(), 0, col));
    progtest::TypeText(grid, QStringLiteral("502"));
    QTest::keyClick(grid, Qt::Key_Return);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, journey::CellPoint(grid->View(), 0, col));

    bool answered = false, groupFirst = false, stays = false;
    int selected = -1;
    QString selectedCode;
    const progtest::DialogPolicy policy = [&](QWidget* w) {
      auto* dlg = qobject_cast<CBudgetSubtStructureDlg*>(w);
      if (dlg == nullptr) return false;
      answered = true;
      CBudgetGroupListCtrl& list = dlg->List();
      groupFirst = !list.RowsShown().empty() && list.RowsShown().front().kind == qvtreasury::BudgetGroupRow::Kind::Group;
      selected = list.GetFirstSelected();
      if (selected >= 0) selectedCode = list.topLevelItem(selected)->text(0).trimmed();
      journey::Click(dlg, QStringLiteral("S.确认"));
      stays = dlg->isVisible();  // 502 is not kept by unit
      journey::Click(dlg, QStringLiteral("X.取消"));
      return true;
    };
    program.WithDialogs([grid] { QTest::keyClick(grid, Qt::Key_F2); }, policy);
    QVERIFY(answered);
    QVERIFY(groupFirst);  // no fixed rows in this variant
    QVERIFY(selected >= 0);
    QCOMPARE(selectedCode, QStringLiteral("502"));
    QVERIFY(stays);
    program.Ui().QueueAnswer(Answer::No);  // the slip typed is not kept
    program.CloseWindow(window);
    QVERIFY(program.Windows().empty());
    program.Stop();
  }
};

QTEST_MAIN(BudgetSubtStructureDlgTest)
#include "budget_subt_structure_dlg_test.moc"
