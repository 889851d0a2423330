// The bank-account dialogs in the running program of "xyz": dialog 927 chosen from the
// treasury tab's 设置 → 设置银行账户, its entry dialog 928 shown again after each new
// account (Ctrl+N) proposing the previous account's values, which what is typed replaces,
// Delete on a row, the commands greyed for an operator without rights;
// the filter dialog 929 and 银行账户表 opened through it from the tab's 银行账户 entry; the
// 资金性质 box of a new file. With QV_SHOT_DIR set the dialogs are saved as pictures there.

#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QtTest>

#include "docframe/gui/form_child_frm.h"
#include "foundation/db/qv_database.h"
#include "journey_steps.h"
#include "program_fixture.h"
#include "real_input.h"
#include "row_text.h"
#include "scratch_home_test_case.h"
#include "shell/qv_app.h"
#include "treasury/gui/bank_account_form_dlg.h"
#include "treasury/gui/bank_accounts_dlg.h"
#include "treasury/ys_bank_doc.h"
#include "treasury_program.h"
#include "ui/phrase_combo.h"
#include "ui/valid_edit.h"

namespace {

using treasurytest::OnNextDialog;
using treasurytest::Program;

// Drives the bank account dialogs of a started program with key presses and mouse clicks, then
// compares what they showed and what YsBank holds. Each test makes its own year file and hands a
// policy to ChooseSetting or OpenEntry; the policy returns false for a dialog of another type and
// true once it has worked through its own. A handler for a nested dialog has to be set with
// OnNextDialog before the key or click that brings that dialog up. Values seen inside the dialogs
// are kept in locals and compared after the dialogs have closed.
constexpr int kBankAccountsCommand = CZysDataType::kBankAccountsCommand;

// The unit 9101 with its basic account 0002 and the fiscal account 0001; a slip of 5.00
// paid from 0001 to 0002.
std::string YearFile(const TempDir& dir, const std::string& folder) {
  return treasurytest::YearFile(dir, "xyz", folder, [](CQvDatabase& db) {
    db.Execute("Insert Into PRG(KNO,NA,UN,Path) Values('9101','本级单位','','')");
    // The account that the fiscal bank account is linked to when a test types 505 as its 对应科目.
    db.Execute("Insert Into Subt(KNO,NA,CLAS,OP,FZ) Values('505','国库存款','1','0','0')");
    // Kind 2 with no unit: the list has no unit name to show for this account and writes 财政账户 in
    // that column.
    db.Execute("Insert Into YsBank(KNO,DNO,Na,BkNo,BkHa,BkNa,BkAdr,T0,T1,jb,Fs,KKO) "
               "Values('0001','','财政资金','100200','财政局','国库','','20260101','','2','0','')");
    db.Execute("Insert Into YsBank(KNO,DNO,Na,BkNo,BkHa,BkNa,BkAdr,T0,T1,jb,Fs,KKO) "
               "Values('0002','9101','基本经费','300400','本级单位','工商银行','','20260101','','1','2','')");
    // The slip names both accounts, 0001 in MNO0 and 0002 in MNO1. That reference is what makes
    // the deletion of 0002 fail.
    db.Execute("Insert Into YsMoney(Fs,DH,T,TT,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,My,MNO0,MNO1,OPNO0,OPNO1,KTT,Cer,PR) "
               "Values('1','00001','20260301','03',0,'','','','','','','',5,'0001','0002','101','','','',0)");
  });
}

QStringList Column(CBankAccountListCtrl& list, int column) {
  QStringList out;
  for (int i = 0; i < list.topLevelItemCount(); ++i) out << list.topLevelItem(i)->text(column);
  return out;
}

// A click on the row of the account.
void ClickAccount(CBankAccountListCtrl& list, const std::string& code) {
  for (int row = 0; row < list.topLevelItemCount(); ++row)
    if (list.RowCode(row) == code) {
      // The click is sent to a point in the viewport, so the row must be scrolled into view first.
      // A code that is not in the list leads to no click, and the selection stays as it was.
      list.scrollToItem(list.topLevelItem(row));
      QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, progtest::ItemPoint(&list, list.topLevelItem(row)));
    }
}

}  // namespace

// Qt Test runs each private slot as a test of its own. The slots share the scratch directory, so
// each passes its own folder name to YearFile and starts from the same two accounts.
class BankAccountsDlgTest : public progtest::ScratchHomeTestCase {
  Q_OBJECT

 private slots:
  // Follows one Ctrl+N through two showings of the entry dialog: the first saves 0003, the second
  // proposes 0004 and is cancelled. After that a deletion is tried on an account in use.
  void newAccountsFollowOneAnotherWithFreshCodes() {
    const std::string file = YearFile(dir_, "新增账户");
    QVERIFY(!file.empty());
    Program program(*home_, "xyz");
    QVERIFY(program.Start(file, progtest::kEveryRightOperator));
    ScriptedServices& ui = program.Ui();

    QString title;
    QStringList codes, units, editTitles;
    // The numbers start at -1, which no check below expects, so a handler that never ran makes the
    // test fail.
    int selected = -1, rowsAfterNew = -1, rowsAfterDelete = -1;
    QString firstCode, nextCode, nextNature;
    int nextKind = -1;
    std::string stored, refusal;
    std::size_t saidOnNew = 0;
    // The first new account typed and saved; the dialog comes again with the next code
    // and the values just typed, and is cancelled.
    std::function<void(CBankAccountEditDlg*)> onNext = [&](CBankAccountEditDlg* edit) {
      editTitles << edit->windowTitle();
      nextCode = edit->CodeEdit()->text();
      nextNature = edit->NatureCombo()->currentText();
      nextKind = edit->KindCombo()->currentIndex();
      journey::Click(edit, QStringLiteral("X.取消"));
    };
    // Fills in and saves the first account. The handler for the following dialog is set just
    // before S.确认, because that click is what makes the dialog come again.
    std::function<void(CBankAccountEditDlg*)> onFirst = [&](CBankAccountEditDlg* edit) {
      editTitles << edit->windowTitle();
      firstCode = edit->CodeEdit()->text();
      // The position chosen in the box is the value stored: 3 here ends up as jb 3, and 1 in the
      // method box as Fs 1.
      journey::ChooseByArrows(edit->KindCombo(), 3);
      progtest::TypeText(edit->NatureCombo()->lineEdit(), QStringLiteral("公用经费"));
      progtest::TypeText(edit->BankCombo()->lineEdit(), QStringLiteral("建设银行"));
      // The date is selected whole before typing, so that the new digits replace what the field
      // holds and are not inserted into it.
      edit->OpenDateEdit()->setFocus(Qt::TabFocusReason);
      edit->OpenDateEdit()->selectAll();
      progtest::TypeText(edit->OpenDateEdit(), QStringLiteral("20260201"));
      journey::ChooseByArrows(edit->MethodCombo(), 1);
      journey::Shot(edit, "dialog928.png");
      OnNextDialog(onNext);
      journey::Click(edit, QStringLiteral("S.确认"));
    };
    const progtest::DialogPolicy policy = [&](QWidget* w) {
      auto* dlg = qobject_cast<CBankAccountsDlg*>(w);
      if (dlg == nullptr) return false;
      CBankAccountListCtrl& list = dlg->List();
      title = dlg->windowTitle();
      codes = Column(list, 0);
      units = Column(list, 1);
      ClickAccount(list, "0002");
      selected = list.GetFirstSelected();
      journey::Shot(dlg, "dialog927.png");

      OnNextDialog(onFirst);
      // The key press returns only when the chain of entry dialogs is over, so the row count and
      // the query that follow already see the saved account.
      QTest::keyClick(&list, Qt::Key_N, Qt::ControlModifier);
      rowsAfterNew = list.topLevelItemCount();
      // Expected are 0001, 0002 and 0003. The code 0004 was only proposed, and cancelling must
      // leave no row for it.
      stored = qvtest::QueryRows(*GetYearDatabase(), "Select KNO From YsBank Order By KNO");

      // Deleting asks nothing; an account a slip names stays, with the message.
      saidOnNew = ui.shown.size();
      // The number of messages shown while adding is noted first; after clearing, the single
      // message counted at the end can only come from the deletion.
      ui.Clear();
      ClickAccount(list, "0002");
      QTest::keyClick(&list, Qt::Key_Delete);
      refusal = ui.LastMessage();
      rowsAfterDelete = list.topLevelItemCount();
      journey::Click(dlg, QStringLiteral("X.关闭"));
      return true;
    };
    // Messages from starting the program are dropped, so that the count taken after the new
    // account covers the dialogs alone.
    ui.Clear();
    QVERIFY(treasurytest::ChooseSetting(program, kBankAccountsCommand, policy));
    QCOMPARE(title, QStringLiteral("银行账户"));
    QCOMPARE(codes, (QStringList{"0001", "0002"}));
    // The second name is looked up from the unit code: 0002 belongs to 9101, which the units table
    // calls 本级单位.
    QCOMPARE(units, (QStringList{QStringLiteral("财政账户"), QStringLiteral("本级单位")}));
    QCOMPARE(selected, 1);
    QCOMPARE(editTitles, (QStringList{QStringLiteral("新增资金账户"), QStringLiteral("新增资金账户")}));
    QCOMPARE(firstCode, QStringLiteral("0003"));
    QCOMPARE(nextCode, QStringLiteral("0004"));
    QCOMPARE(nextNature, QStringLiteral("公用经费"));
    QCOMPARE(nextKind, 3);
    QCOMPARE(stored, std::string("0001;0002;0003"));
    QCOMPARE(rowsAfterNew, 3);
    QCOMPARE(saidOnNew, std::size_t(0));
    QCOMPARE(refusal, std::string("账户0002在拨款单中被引用！"));
    QCOMPARE(ui.shown.size(), std::size_t(1));
    // Still three rows, the same as after the new account: the refused deletion removed nothing
    // from the list.
    QCOMPARE(rowsAfterDelete, 3);
    QCOMPARE(qvtest::QueryRows(*GetYearDatabase(), "Select KNO,Na,jb,Fs,T0 From YsBank Where KNO='0003'"),
             std::string("0003|公用经费|3|1|20260201"));
    program.Stop();
  }

  // A fiscal account saved with its 对应科目 505; the dialog comes again with its values
  // proposed: a click into 账号 chooses the proposal whole, so the number typed replaces
  // it, and a unit's kind chosen shows no 对应科目 (a unit account keeps none).
  void theNextAccountReplacesTheProposedValues() {
    const std::string file = YearFile(dir_, "账户建议");
    QVERIFY(!file.empty());
    Program program(*home_, "xyz");
    QVERIFY(program.Start(file, progtest::kEveryRightOperator));
    QString number, account, accountName, unit;
    bool accountOpen = true;
    // Types into a field the way a user does, with a click in its middle first. An empty field
    // ends the wait at once. The result of the wait is dropped, so typing goes ahead even if the
    // proposal was not selected, and the comparisons at the end would then show old and new text
    // mixed.
    const auto typeInto = [](QLineEdit* edit, const QString& text) {
      QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() / 2, edit->height() / 2));
      // The proposal is chosen once the click has placed the caret.
      (void)qvtest::WaitFor([edit] { return edit->text().isEmpty() || edit->selectedText() == edit->text(); });
      progtest::TypeText(edit, text);
    };
    // Saving the second account brings the dialog up a third time, and this handler only closes
    // it. The chain would otherwise have no end.
    std::function<void(CBankAccountEditDlg*)> onThird = [&](CBankAccountEditDlg* edit) {
      journey::Click(edit, QStringLiteral("X.取消"));
    };
    std::function<void(CBankAccountEditDlg*)> onNext = [&](CBankAccountEditDlg* edit) {
      QCOMPARE(edit->AccountEdit()->text(), QStringLiteral("505"));  // the fiscal account's, proposed
      // The number box is found by its object name 1018. The proposal in it is 100200 from the
      // first account, so reading back exactly 300400 shows that it was replaced and not added to.
      typeInto(edit->findChild<QLineEdit*>(QStringLiteral("1018")), QStringLiteral("300400"));
      number = edit->findChild<QLineEdit*>(QStringLiteral("1018"))->text();
      // Going from kind 2 to kind 0 has to empty the proposed 505 together with its name and
      // disable the field. The three values are read right after the choice, before anything else
      // is typed.
      journey::ChooseByArrows(edit->KindCombo(), 0);  // 单位一般账户
      account = edit->AccountEdit()->text();
      accountName = edit->AccountName()->text();
      accountOpen = edit->AccountEdit()->isEnabled();
      // The unit is typed as 101, its name appears as 本级单位, and the saved row carries the full
      // code 9101.
      typeInto(edit->UnitEdit(), QStringLiteral("101"));
      unit = edit->UnitName()->text();
      journey::ChooseByArrows(edit->MethodCombo(), 2);
      OnNextDialog(onThird);
      journey::Click(edit, QStringLiteral("S.确认"));
    };
    std::function<void(CBankAccountEditDlg*)> onFirst = [&](CBankAccountEditDlg* edit) {
      journey::ChooseByArrows(edit->KindCombo(), 2);  // 财政账户
      typeInto(edit->NatureCombo()->lineEdit(), QStringLiteral("财政资金"));
      typeInto(edit->BankCombo()->lineEdit(), QStringLiteral("国库"));
      typeInto(edit->findChild<QLineEdit*>(QStringLiteral("1018")), QStringLiteral("100200"));
      typeInto(edit->OpenDateEdit(), QStringLiteral("20260101"));
      typeInto(edit->AccountEdit(), QStringLiteral("505"));
      QCOMPARE(edit->AccountName()->text(), QStringLiteral("国库存款"));
      OnNextDialog(onNext);
      journey::Click(edit, QStringLiteral("S.确认"));
    };
    const progtest::DialogPolicy policy = [&](QWidget* w) {
      auto* dlg = qobject_cast<CBankAccountsDlg*>(w);
      if (dlg == nullptr) return false;
      OnNextDialog(onFirst);
      QTest::keyClick(&dlg->List(), Qt::Key_N, Qt::ControlModifier);
      journey::Click(dlg, QStringLiteral("X.关闭"));
      return true;
    };
    QVERIFY(treasurytest::ChooseSetting(program, kBankAccountsCommand, policy));
    QCOMPARE(number, QStringLiteral("300400"));
    // A bare separator means that both the account and its name are empty.
    QCOMPARE(account + "|" + accountName, QStringLiteral("|"));
    QVERIFY(!accountOpen);
    QCOMPARE(unit, QStringLiteral("本级单位"));
    // The condition leaves out the two accounts of the year file. In the expected rows 0003 has
    // kind 2, no unit and the account 505, while 0004 has kind 0, the unit 9101 and an empty last
    // field: the cleared proposal did not reach the database.
    QCOMPARE(qvtest::QueryRows(*GetYearDatabase(), "Select KNO,jb,DNO,BkNo,KKO From YsBank Where KNO>'0002' Order By KNO"),
             std::string("0003|2||100200|505;0004|0|9101|300400|"));
    program.Stop();
  }

  // An operator without the bank right finds 新增, 修改 and 删除 greyed in the list's
  // right-click menu.
  void withoutTheRightTheListCommandsAreOff() {
    const std::string file = YearFile(dir_, "无权账户");
    QVERIFY(!file.empty());
    Program program(*home_, "xyz");
    QVERIFY(program.Start(file, progtest::kNoRightOperator));
    std::vector<progtest::SeenCommand> menu;
    const progtest::DialogPolicy policy = [&](QWidget* w) {
      auto* dlg = qobject_cast<CBankAccountsDlg*>(w);
      if (dlg == nullptr) return false;
      CBankAccountListCtrl& list = dlg->List();
      // The row is selected before the menu is opened on it, so the commands cannot be grey merely
      // for want of a selected account. Row 1 below is this same account, 0002.
      ClickAccount(list, "0002");
      menu = program.ReadContextMenu(list.viewport(), progtest::ItemPoint(&list, list.topLevelItem(1)));
      journey::Click(dlg, QStringLiteral("X.关闭"));
      return true;
    };
    QVERIFY(treasurytest::ChooseSetting(program, kBankAccountsCommand, policy));
    for (int command : {43004, 43006, 43007}) {
      // A command missing from the menu would otherwise pass unnoticed, as the loop would find
      // nothing to check. It has to be present and disabled.
      bool seen = false;
      for (const progtest::SeenCommand& entry : menu)
        if (entry.id == command) {
          seen = true;
          QVERIFY2(!entry.enabled, qPrintable(entry.text));
        }
      QVERIFY2(seen, qPrintable(QString::number(command)));
    }
    program.Stop();
  }

  // 资金性质 must be filled, and a new file has no words in its list: the box says so
  // and where words come from; a typed word saved with the right-click menu is offered
  // from then on.
  void theFundNatureSaysWhereItsWordsComeFrom() {
    const std::string file = YearFile(dir_, "资金性质");
    QVERIFY(!file.empty());
    Program program(*home_, "xyz");
    QVERIFY(program.Start(file, progtest::kEveryRightOperator));
    ScriptedServices& ui = program.Ui();
    int wordsAtFirst = -1, wordsSaved = -1, wordsAgain = -1;
    bool saysWhere = false, placeholder = false, placeholderAfter = true;
    std::string refusal;
    QString wordAgain;
    const std::function<void(CBankAccountEditDlg*)> onFirst = [&](CBankAccountEditDlg* edit) {
      CPhraseCombo* nature = edit->NatureCombo();
      wordsAtFirst = nature->count();
      saysWhere = nature->toolTip().contains(QStringLiteral("保存词语"));
      placeholder = !nature->lineEdit()->placeholderText().isEmpty();
      // Refusal must leave the dialog open, since the steps after it go on working in the same
      // one.
      journey::Click(edit, QStringLiteral("S.确认"));  // the code is proposed; the empty nature is refused
      refusal = ui.LastMessage();
      QTest::keyClicks(nature->lineEdit(), "jjj");
      // The menu entry is made the active one and then triggered with Return. Were the entry
      // missing, no word would be saved and the count below would stay at 0.
      qvtest::OpenContextMenu(nature, QPoint(5, 5), [](QMenu* menu) {
        for (QAction* a : menu->actions())
          if (a->text() == QStringLiteral("保存词语")) menu->setActiveAction(a);
        QTest::keyClick(menu, Qt::Key_Return);
      });
      // Read before the dialog closes: the saved word has to be in the list at once, and with jjj
      // in the field the placeholder text has to be gone.
      wordsSaved = nature->count();
      placeholderAfter = !nature->lineEdit()->placeholderText().isEmpty();
      journey::Click(edit, QStringLiteral("X.取消"));
    };
    const std::function<void(CBankAccountEditDlg*)> onAgain = [&](CBankAccountEditDlg* edit) {
      wordsAgain = edit->NatureCombo()->count();
      // The first item is read only if there is one; an empty list leaves wordAgain empty and the
      // comparison fails.
      if (wordsAgain > 0) wordAgain = edit->NatureCombo()->itemText(0);
      journey::Click(edit, QStringLiteral("X.取消"));
    };
    const progtest::DialogPolicy policy = [&](QWidget* w) {
      auto* dlg = qobject_cast<CBankAccountsDlg*>(w);
      if (dlg == nullptr) return false;
      OnNextDialog(onFirst);
      QTest::keyClick(&dlg->List(), Qt::Key_N, Qt::ControlModifier);
      // A second entry dialog is opened from the same list. The first one was cancelled, so this
      // shows that a saved word does not depend on the account being saved.
      OnNextDialog(onAgain);
      QTest::keyClick(&dlg->List(), Qt::Key_N, Qt::ControlModifier);
      journey::Click(dlg, QStringLiteral("X.关闭"));
      return true;
    };
    QVERIFY(treasurytest::ChooseSetting(program, kBankAccountsCommand, policy));
    QCOMPARE(wordsAtFirst, 0);
    QVERIFY(saysWhere);
    QVERIFY(placeholder);
    QCOMPARE(refusal, std::string("资金不能为空！"));
    QCOMPARE(wordsSaved, 1);
    QVERIFY(!placeholderAfter);
    QCOMPARE(wordsAgain, 1);
    QCOMPARE(wordAgain, QStringLiteral("jjj"));
    program.Stop();
  }

  // The tab's 银行账户 entry asks its conditions first (dialog 929, whose check boxes
  // exclude each other); closed, no table opens; opened, the table shows the accounts.
  void theBankTableOpensThroughItsFilterOnly() {
    const std::string file = YearFile(dir_, "银行账户表");
    QVERIFY(!file.empty());
    Program program(*home_, "xyz");
    QVERIFY(program.Start(file, progtest::kEveryRightOperator));
    const QString tab = QString::fromStdString(CZysDataType::LabelFor("xyz"));

    QString title, kind, method;
    // Each flag starts as the opposite of what is expected below, so a policy that never met its
    // dialog cannot pass.
    bool inUseTicked = false, closedAfterInUse = true, dateAfterInUse = true;
    bool inUseAfterClosed = true, dateAfterClosed = false;
    const progtest::DialogPolicy look = [&](QWidget* w) {
      auto* dlg = qobject_cast<CBankAccountFilterDlg*>(w);
      if (dlg == nullptr) return false;
      title = dlg->windowTitle();
      kind = dlg->KindCombo()->currentText();
      method = dlg->MethodCombo()->currentText();
      // The two boxes are clicked in turn and read after each click. With 在用 state ticked the
      // other box is clear and the closing date disabled; clicking the second box then clears the
      // first and enables the date.
      treasurytest::ClickBox(dlg->InUseBox());
      inUseTicked = dlg->InUseBox()->isChecked();
      closedAfterInUse = dlg->ClosedBox()->isChecked();
      dateAfterInUse = dlg->CloseDateEdit()->isEnabled();
      treasurytest::ClickBox(dlg->ClosedBox());
      inUseAfterClosed = dlg->InUseBox()->isChecked();
      dateAfterClosed = dlg->CloseDateEdit()->isEnabled();
      journey::Shot(dlg, "dialog929.png");
      journey::Click(dlg, QStringLiteral("X.关闭"));
      return true;
    };
    // OpenEntry gives back no window when the filter is closed, and the empty window list checked
    // further down confirms that nothing stayed open behind it.
    QVERIFY(program.OpenEntry(tab, QStringLiteral("银行账户"), look) == nullptr);
    QCOMPARE(title, QStringLiteral("打开银行账户表"));
    QCOMPARE(kind, QStringLiteral("单位一般账户"));
    QCOMPARE(method, QStringLiteral("0.拨款"));
    QVERIFY(inUseTicked);
    QVERIFY(!closedAfterInUse);
    QVERIFY(!dateAfterInUse);
    QVERIFY(!inUseAfterClosed);
    QVERIFY(dateAfterClosed);
    QVERIFY(program.Windows().empty());

    const progtest::DialogPolicy open = [&](QWidget* w) {
      auto* dlg = qobject_cast<CBankAccountFilterDlg*>(w);
      if (dlg == nullptr) return false;
      // The first entry of the kind box stands for no restriction: the filter then carries jb -1,
      // and both accounts are listed although their kinds are 2 and 1.
      journey::ChooseByArrows(dlg->KindCombo(), 0);
      journey::ChooseByArrows(dlg->MethodCombo(), 0);
      journey::Click(dlg, QStringLiteral("O.打开"));
      return true;
    };
    auto* window = qobject_cast<CFormChildFrm*>(program.OpenEntry(tab, QStringLiteral("银行账户"), open));
    QVERIFY(window != nullptr);
    auto* doc = dynamic_cast<CYsBankDoc*>(window->Document());
    QVERIFY(doc != nullptr);
    QCOMPARE(doc->RowCount(), 2);
    // Rows count from 0, so row 1 is the second account.
    QCOMPARE(doc->RowCode(1), std::string("0002"));
    QCOMPARE(doc->Filter().jb, -1);
    program.Stop();
  }
};

// Supplies main() with the application object and runs the slots. The generated moc code is
// included after it because the class with Q_OBJECT is declared in this source and not in a
// header.
QTEST_MAIN(BankAccountsDlgTest)
#include "bank_accounts_dlg_test.moc"
