// The treasury variant's doors, walked by clicks and keys as a new user walks them:
// 注册文号字, 分录模板变量表 and 凭证分类设置 from the 设置 menus; a department added at the top of
// group 8 in the sub-account table; 账户表 on the 国库 tab; 银行账户表's "增加 ..." with
// right 0111 alone; the fixed-asset rights granted in the operators' dialog.

#include <QCheckBox>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QToolBar>
#include <QtTest>

#include "accounting/gui/voucher_class_dlg.h"
#include "budget/gui/budget_app_gui.h"
#include "docframe/class_factories.h"
#include "docframe/form_data_type.h"
#include "docframe/gui/form_child_frm.h"
#include "docframe/gui/grid_widget.h"
#include "docframe/gui/qv_template_list.h"
#include "doubleentry/gui/sub_account_item_dlg.h"
#include "doubleentry/gui/sub_account_table_dlg.h"
#include "formula/gui/var_list_ctrl.h"
#include "formula/gui/var_table_dlg.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "indicators/gui/doc_number_word_dlg.h"
#include "indicators/gui/yszb_child_frm.h"
#include "indicators/gui/open_indicator_doc_dlg.h"
#include "indicators/gui/yszb_form_view.h"
#include "indicators/yszb_open_list.h"
#include "indicators/yszb_doc.h"
#include "door_steps.h"
#include "program_fixture.h"
#include "real_input.h"
#include "shell/gui/mdi_client.h"
#include "shell/gui/operator_list.h"
#include "shell/gui/operator_rights_dlg.h"
#include "shell/gui/operator_rights_list.h"
#include "shell/gui/qv_main_frm.h"
#include "shell/gui/qv_template_box.h"
#include "shell/right_codes.h"
#include "treasury/gui/bank_account_form_dlg.h"
#include "wait_for.h"
#include "when_shown.h"

namespace {

using doorsteps::Grant;
using doorsteps::Shot;
using doorsteps::ShownList;
using qvtest::WhenShown;

// Numbers by which the menu and tool bar helpers find a command. 57600 is used on two tool bars:
// the frame's, where it opens a new document of the chosen row, and the bank account window's,
// where it brings up the account dialog.
constexpr int kWords = 44400;
constexpr int kVariables = 43119;
constexpr int kVoucherClasses = 43504;
constexpr int kSubAccounts = 43802;
constexpr int kOperators = 43104;
constexpr int kAddAccount = 57600;


// A tab of the template box clicked.
bool ClickTab(CQvMainFrm* frame, const QString& label) {
  // The tab bar is looked up by its object name, "1300", so renaming that object makes this return
  // false and the calling test stops at its QVERIFY.
  auto* tabs = frame->TemplateBox()->findChild<QTabBar*>(QStringLiteral("1300"));
  if (tabs == nullptr) return false;
  for (int i = 0; i < tabs->count(); ++i)
    if (tabs->tabText(i) == label) {
      // The result is read back from the tab bar after a real click on the middle of the tab, so a
      // click that did not switch tabs gives false. The label must match in full; an unknown one
      // also ends in false.
      QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
      return tabs->currentIndex() == i;
    }
  return false;
}


// Puts a two-digit right under module 1: Treasury("11") is the right the test comments call 0111,
// Treasury("09") is 0109.
std::string Treasury(const char* right) { return ModuleRightCode(1, right); }

// First-column texts of the top-level rows in list order; child rows are left out.
QStringList RowTexts(QTreeWidget* list) {
  QStringList rows;
  for (int i = 0; i < list->topLevelItemCount(); ++i) rows << list->topLevelItem(i)->text(0);
  return rows;
}

// 设置 → 注册文号字: a new row of its list (Ctrl+N), the word typed, the list closed
// with Esc. The list's rows before it closed; none when the command did not run.
QStringList RegisterWord(CQvMainFrm* frame, const QString& word) {
  QStringList rows;
  // The steps are armed before the menu click below because the dialog opens during that click.
  // They fill rows by reference, so rows must outlive the click and is complete once it returns.
  // The closing Esc matters too: it ends the dialog and lets the click come back.
  WhenShown<CDocNumberWordDlg>([&](CDocNumberWordDlg* dlg) {
    CDocNumberWordList* list = &dlg->List();
    list->setFocus();
    QTest::keyClick(list, Qt::Key_N, Qt::ControlModifier);
    // Ctrl+N opens an editor inside the list itself, so it is searched for among the list's
    // children. Null means that no new row went into editing.
    QLineEdit* editor = list->findChild<QLineEdit*>();
    QVERIFY(editor != nullptr);
    qvtest::TypeText(editor, word);
    QTest::keyClick(editor, Qt::Key_Return);
    // Return hands the typed word over to the row; pending events are run first so that the row
    // texts read next already hold it.
    qvtest::SettleEvents();
    rows = RowTexts(list);
    Shot(dlg, "word-dialog.png");
    QTest::keyClick(list, Qt::Key_Escape);
  });
  if (!qvtest::ClickMenuCommand(frame->menuBar(), QStringLiteral("设置"), kWords)) return {};
  return rows;
}

// Null when no window is active or the active one is of another class, so callers check the result
// before using it.
CFormChildFrm* ActiveWindow(CQvMainFrm* frame) {
  return qobject_cast<CFormChildFrm*>(frame->MdiClient()->activeSubWindow());
}

// subWindowList() returns a copy, so windows can close while the loop runs. Windows without a
// document are passed over. Qt keeps deleteLater() objects until a DeferredDelete event is
// delivered, which plain event processing outside a loop does not do; sending those events here
// destroys the closed windows before the frame itself is closed.
void CloseWindows(CQvMainFrm* frame) {
  for (QMdiSubWindow* w : frame->MdiClient()->subWindowList())
    if (auto* form = qobject_cast<CFormChildFrm*>(w); form != nullptr && form->Document() != nullptr)
      (void)form->Document()->OnFileClose();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

// Each test starts a program of its own in a new home, grants the rights it needs and then walks
// one or more doors. Dialog steps are armed with WhenShown before the click that opens the dialog.
// A QVERIFY failing inside such a lambda leaves just the lambda, so results are carried out in
// captured variables and checked again after the click.
class ModuleDoorsTest : public QObject {
  Q_OBJECT

 private:
  doorsteps::FreshHome home_;

  std::string Folder(const char* unit) const { return home_.Folder(unit); }

 private slots:
  // Qt Test runs init and cleanup around each test function and each of its data rows, so files
  // and rights from one run never reach the next; the voucher class test gets two homes.
  void init() { home_.Make(); }
  void cleanup() { home_.Drop(); }

  // 注册文号字 is always open: a word typed into its list is registered.
  void aDocumentNumberWordIsRegisteredFromTheMenu() {
    progtest::ProgramFixture program(home_.Home(), "xyz");
    QVERIFY(program.StartFirstTime(Folder("文号单位"), 1280, 800));
    CQvMainFrm* frame = program.Frame();
    // Messages from the first start are dropped here, so the emptiness check at the end speaks for
    // the registration alone.
    program.Ui().texts.clear();
    Grant(program.App(), {ModuleRightCode(12, "01")});
    QVERIFY(ClickTab(frame, QStringLiteral("预算")));
    // State 1 is a command that can be chosen; the tests below expect 0 for the same kind of entry
    // while its right is missing.
    QCOMPARE(qvtest::MenuCommandState(frame->menuBar(), QStringLiteral("设置"), kWords), 1);
    QCOMPARE(RegisterWord(frame, QStringLiteral("财预")), QStringList{QStringLiteral("财预")});
    // Reads the word back from the year file, since the list on screen would show it even if
    // nothing had been stored.
    QCOMPARE(SqlString(GetYearDatabase(), "Select Max(CsVal) From SysCsTab Where Cs=9134"), std::string("财预"));
    QVERIFY2(program.Ui().texts.empty(), program.Ui().texts.empty() ? "" : program.Ui().texts.front().c_str());
    frame->close();
  }

  // With the word registered, a new 上级指标文书 is made, saved and reviewed by clicks and keys.
  void aSuperiorIndicatorDocumentIsSavedAndReviewed() {
    progtest::ProgramFixture program(home_.Home(), "xyz");
    QVERIFY(program.StartFirstTime(Folder("指标单位"), 1280, 800));
    CQvMainFrm* frame = program.Frame();
    CQvDatabase& db = *GetYearDatabase();
    // An account and a department, as the sub-account table makes them.
    db.Execute("Insert Into PRG(KNO,NA,UN,Path) Values('3201','一般公共服务','','')");
    // A department's key is its group digit followed by its own code: group 8 and code 01 give
    // 801. With just this one department the grid later leaves its department column out.
    db.Execute("Insert Into PRG(KNO,NA,UN,Path) Values('801','办公室','','')");
    program.Ui().texts.clear();
    Grant(program.App(), {ModuleRightCode(12, "01"), ModuleRightCode(12, "50"), ModuleRightCode(12, "52"),
                        ModuleRightCode(12, "60")});
    QVERIFY(ClickTab(frame, QStringLiteral("预算")));
    QCOMPARE(RegisterWord(frame, QStringLiteral("财预")), QStringList{QStringLiteral("财预")});

    QVERIFY(qvtest::ClickRow(ShownList(frame), QStringLiteral("上级指标文书")));
    QVERIFY(qvtest::ClickToolBarCommand(frame->ToolBar(), 57600));
    auto* window = qobject_cast<CYsZbChildFrm*>(ActiveWindow(frame));
    QVERIFY(window != nullptr);
    auto* doc = dynamic_cast<CYsZbDoc*>(window->Document());
    QVERIFY(doc != nullptr);
    CYsZbFormView* head = window->HeadForm();

    // The head: the word chosen from its list, the number it proposes, a summary typed.
    auto* word = qobject_cast<QComboBox*>(head->Control(1006));
    QVERIFY(word != nullptr);
    // One choice shows that the combo is filled from the registered words. The popup must be open
    // before a row is picked, hence the click first and the visibility check after it.
    QCOMPARE(word->count(), 1);
    QTest::mouseClick(word, Qt::LeftButton);
    QAbstractItemView* choices = word->view();
    QVERIFY(choices->isVisible());
    choices->setCurrentIndex(choices->model()->index(0, 0));  // the pointer over it
    QTest::keyClick(choices, Qt::Key_Return);
    QCOMPARE(word->currentText(), QStringLiteral("财预"));
    // The first document under a word is proposed as number 1; the saved rows are looked up
    // further down with DH='00001', the same number padded to five digits.
    QCOMPARE(qobject_cast<QLineEdit*>(head->Control(1007))->text(), QStringLiteral("1"));
    auto* summary = qobject_cast<QComboBox*>(head->Control(1003));
    QVERIFY(summary != nullptr && summary->lineEdit() != nullptr);
    QTest::mouseClick(summary->lineEdit(), Qt::LeftButton);
    qvtest::TypeText(summary->lineEdit(), QStringLiteral("上级下达"));

    // One row: account 201, 1000.00, each cell typed after a click (with one department the
    // table has no department column).
    CGridWidget* grid = window->Grid();
    CForthView* view = grid->View();
    // Types into row 0 of the column that has this code. Columns are looked up by code because
    // their positions depend on the data, and an absent one gives -1, so the column must exist.
    // The 4-pixel offset puts the click inside the cell and off its border; the keys go to the
    // grid, which passes them to the cell in use.
    auto type = [&](int code, const char* text) {
      const qvdraw::Rect cell = view->GetCellRect(0, doc->ColumnOf(code), docframe::RegionName::TEXT, nullptr);
      QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(cell.left + 4, cell.top + 4));
      QTest::keyClicks(grid, QString::fromUtf8(text));
    };
    QCOMPARE(doc->ColumnOf(qvind::kColDepartment), -1);
    // The account is typed without its group digit: 201 here is row 3201 of PRG. The name cell
    // must then read 一般公共服务, and the saved row carries KNO0='3201'.
    type(qvind::kColAccount, "201");
    type(qvind::kColAmount, "1000");
    type(qvind::kColAccountName, "");  // leaving the amount commits it
    Shot(frame, "superior-typed.png");
    QCOMPARE(doc->CellText(0, doc->ColumnOf(qvind::kColAccountName)), std::string("一般公共服务"));
    QVERIFY(qvtest::ClickToolBarCommand(window->ToolBar(), 57603));
    QVERIFY2(program.Ui().texts.empty(), program.Ui().texts.empty() ? "" : program.Ui().texts.front().c_str());
    // Both tables are checked: the head in YsZbDir must carry the word, and YsZb must hold exactly
    // one row with the full account key and the amount as typed.
    QCOMPARE(SqlString(&db, "Select Max(WNZ) From YsZbDir Where DH='00001'"), std::string("财预"));
    QCOMPARE(SqlLong(&db, "Select Count(*) From YsZb Where DH='00001' And KNO0='3201' And MY=1000"), 1L);

    // Closed, opened again from the list, where it is reviewed.
    QVERIFY(qvtest::ClickMenuCommand(frame->menuBar(), QStringLiteral("文件"), 57602));
    // The closed window waits for its deferred deletion; without this the window list could still
    // hold it and the check below would fail.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(frame->MdiClient()->subWindowList().isEmpty());
    WhenShown<COpenIndicatorDocDlg>([&](COpenIndicatorDocDlg* dlg) {
      CIndicatorDocListCtrl* list = dlg->List();
      QVERIFY(qvtest::ClickRow(list, QStringLiteral("00001")));
      // A cell can be wider than the visible list, so its rectangle is cut to the viewport before
      // the middle is taken. For a cell 900 pixels wide in a viewport of 400, the plain middle
      // would be at 450, out of reach; the cut one is at 200.
      const QPoint at = list->visualItemRect(list->currentItem()).intersected(list->viewport()->rect()).center();
      qvtest::OpenContextMenu(list->viewport(), at,
                              [](QMenu* menu) { QVERIFY(qvtest::ClickMenuItem(menu, qvind::kListReview)); });
      Shot(dlg, "superior-reviewed-list.png");
      QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
    });
    QVERIFY(qvtest::ClickRow(ShownList(frame), QStringLiteral("上级指标文书")));
    QVERIFY(qvtest::ClickToolBarCommand(frame->ToolBar(), 57601));
    // The first window and its document are gone after the close, so both pointers are fetched
    // anew from the reopened window.
    window = qobject_cast<CYsZbChildFrm*>(ActiveWindow(frame));
    QVERIFY(window != nullptr);
    doc = dynamic_cast<CYsZbDoc*>(window->Document());
    QCOMPARE(doc->Head().DH, std::string("00001"));
    // The review made in the list has to show in the opened document: operator 101 stands in OPNO2
    // and the document is read-only.
    QCOMPARE(doc->Head().OPNO2, std::string("101"));
    QVERIFY(doc->IsReadOnlyFlag());
    qvtest::SettleEvents();
    Shot(frame, "superior-reviewed.png");
    CloseWindows(frame);
    frame->close();
  }

  // 分录模板变量表 follows right 0123; a variable deleted there is gone from the file.
  void theEntryVariablesFollowTheirRight() {
    progtest::ProgramFixture program(home_.Home(), "xyz");
    QVERIFY(program.StartFirstTime(Folder("变量单位"), 1280, 800));
    CQvMainFrm* frame = program.Frame();
    QVERIFY(ClickTab(frame, QStringLiteral("国库")));
    // Checked before the grant, so the click that works afterwards is owed to right 0123.
    QCOMPARE(qvtest::MenuCommandState(frame->menuBar(), QStringLiteral("设置"), kVariables), 0);
    Grant(program.App(), {"0123"});
    // The count must be above zero because the dialog steps take row 0. It is also the yardstick
    // for both later checks: with 12 variables in the file, 12 must be listed and 11 remain after
    // the deletion.
    const long before = SqlLong(GetYearDatabase(), "Select Count(*) From QVVAR Where nSoft=1 And nNo=0");
    QVERIFY(before > 0);
    // Stays -1 if the dialog never appears, which no row count can equal.
    int listed = -1;
    WhenShown<CVarTableDlg>([&](CVarTableDlg* dlg) {
      listed = dlg->List()->topLevelItemCount();
      QVERIFY(qvtest::ClickRow(dlg->List(), dlg->List()->topLevelItem(0)->text(0)));
      QTest::mouseClick(dlg->DeleteButton(), Qt::LeftButton);
      QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
    });
    QVERIFY(qvtest::ClickMenuCommand(frame->menuBar(), QStringLiteral("设置"), kVariables));
    QCOMPARE(listed, static_cast<int>(before));
    QCOMPARE(SqlLong(GetYearDatabase(), "Select Count(*) From QVVAR Where nSoft=1 And nNo=0"), before - 1);
    frame->close();
  }

  // 凭证分类设置 stands on the 设置 menu of the accounting tab, greyed without right 0120
  // and opening the voucher class list with it.
  void theVoucherClassesAreOnTheSettingsMenu_data() {
    // The same command is tried in two variants of the program, whose accounting tabs have
    // different labels.
    QTest::addColumn<QString>("variant");
    QTest::addColumn<QString>("tab");
    QTest::newRow("xyz") << "xyz" << QStringLiteral("国库");
    QTest::newRow("ywd") << "ywd" << QStringLiteral("账务");
  }
  void theVoucherClassesAreOnTheSettingsMenu() {
    QFETCH(QString, variant);
    QFETCH(QString, tab);
    progtest::ProgramFixture program(home_.Home(), variant.toStdString());
    QVERIFY(program.StartFirstTime(Folder("凭证分类单位"), 1280, 800));
    CQvMainFrm* frame = program.Frame();
    QVERIFY(ClickTab(frame, tab));
    QCOMPARE(qvtest::MenuCommandState(frame->menuBar(), QStringLiteral("设置"), kVoucherClasses), 0);
    Grant(program.App(), {"0120"});
    bool shown = false;
    WhenShown<CVoucherClassDlg>([&](CVoucherClassDlg* dlg) {
      shown = dlg->List() != nullptr;
      // The dialog has to be closed from inside these steps, or the menu click that opened it
      // would not return.
      QTest::keyClick(dlg, Qt::Key_Escape);
    });
    QVERIFY(qvtest::ClickMenuCommand(frame->menuBar(), QStringLiteral("设置"), kVoucherClasses));
    QVERIFY2(shown, "the voucher class list did not open");
    frame->close();
  }

  // Group 8 takes a first-level department; nothing is added below one.
  void aDepartmentIsAddedAtTheTopOfItsGroup() {
    progtest::ProgramFixture program(home_.Home(), "xyz");
    QVERIFY(program.StartFirstTime(Folder("部门单位"), 1280, 800));
    CQvMainFrm* frame = program.Frame();
    Grant(program.App(), {Treasury("11")});
    QVERIFY(ClickTab(frame, QStringLiteral("国库")));
    QString proposed;
    std::vector<std::string> below;
    WhenShown<CSubAccountTableDlg>([&](CSubAccountTableDlg* table) {
      QComboBox* groups = table->GroupCombo();
      // The combo's entry is matched by part of its text, so whatever stands around the name does
      // not matter. The Down keys then walk to it as a user would, letting the table follow each
      // change of group.
      const int eight = groups->findText(QStringLiteral("业务部门"), Qt::MatchContains);
      QVERIFY(eight >= 0);
      groups->setFocus();
      while (groups->currentIndex() < eight) QTest::keyClick(groups, Qt::Key_Down);
      // Three dialogs are nested here, each armed before the click that opens it: the table, the
      // item dialog from its new button, and the item dialog that comes up again after OK.
      WhenShown<CSubAccountItemDlg>([&](CSubAccountItemDlg* item) {
        proposed = item->CodeEdit()->text();
        qvtest::TypeText(item->NameEdit(), QStringLiteral("办公室"));
        // After OK the dialog offers the next department. Rejecting it keeps the count at one and
        // lets the click on the new button return.
        WhenShown<CSubAccountItemDlg>([](CSubAccountItemDlg* next) { next->reject(); });
        QTest::mouseClick(item->OkButton(), Qt::LeftButton);
      });
      QTest::mouseClick(table->NewButton(), Qt::LeftButton);
      Shot(table, "department-added.png");
      // Below the new department nothing more is added.
      program.Ui().texts.clear();
      QVERIFY(qvtest::ClickRow(table->List(), QStringLiteral("01")));
      QTest::keyClick(table->List(), Qt::Key_Right);
      // Below a department the button stays enabled; the refusal comes as a message after the
      // click, which is why the texts are cleared before it and copied after it.
      QVERIFY(table->NewButton()->isEnabled());
      QTest::mouseClick(table->NewButton(), Qt::LeftButton);
      below = program.Ui().texts;
      // The close button goes back up a level first, then closes.
      for (int i = 0; i < 3 && table->isVisible(); ++i) QTest::mouseClick(table->CloseButton(), Qt::LeftButton);
    });
    QVERIFY(qvtest::ClickMenuCommand(frame->menuBar(), QStringLiteral("设置"), kSubAccounts));
    QCOMPARE(proposed, QStringLiteral("01"));
    QCOMPARE(below, std::vector<std::string>{"不能在此处新增科目！"});
    QCOMPARE(SqlString(GetYearDatabase(), "Select Max(NA) From PRG Where KNO='801'"), std::string("办公室"));
    // Counts 801 and all keys that begin with it. One means that the refused attempt left no row
    // below the department.
    QCOMPARE(SqlLong(GetYearDatabase(), "Select Count(*) From PRG Where KNO Like '801*'"), 1L);
    frame->close();
  }

  // 账户表 is an entry of the 国库 tab, allowed with 0109, and opens its window; every
  // document class a module asks for is there.
  void theAccountListIsOnTheTreasuryTab() {
    (void)docframe::TakeMissingDocumentClasses();
    progtest::ProgramFixture program(home_.Home(), "xyz");
    QVERIFY(program.StartFirstTime(Folder("账户单位"), 1280, 800));
    // The list was emptied just before the program was made, so what it holds now was collected
    // during this start.
    const std::vector<std::string> missing = docframe::TakeMissingDocumentClasses();
    QVERIFY2(missing.empty(), missing.empty() ? "" : missing.front().c_str());
    CQvMainFrm* frame = program.Frame();
    CQvDatabase& db = *GetYearDatabase();
    // The window needs at least one account to show. A row is put in only when the table is empty,
    // so existing accounts are left as they are.
    if (SqlLong(&db, "Select Count(*) From Subt") == 0)
      db.Execute("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
                 "Values('1001','现金',1,'0','0','','0',1,0,'','','','','')");
    Grant(program.App(), {Treasury("09")});
    QVERIFY(ClickTab(frame, QStringLiteral("国库")));
    CQvTemplateList* list = ShownList(frame);
    QVERIFY(list != nullptr);
    QTreeWidgetItem* row = nullptr;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      if (list->topLevelItem(i)->text(0) == QStringLiteral("账户表")) row = list->topLevelItem(i);
    QVERIFY(row != nullptr);
    // A ticked row is one the operator may open; here the tick comes with right 0109.
    QCOMPARE(row->checkState(0), Qt::Checked);
    program.Ui().texts.clear();
    QVERIFY(qvtest::DoubleClickRow(list, QStringLiteral("账户表")));
    CFormChildFrm* window = ActiveWindow(frame);
    QVERIFY(window != nullptr);
    QCOMPARE(window->Document()->GetKind(), 109);
    QVERIFY(window->Document()->RowCount() >= 1);
    // The first cell must be the smallest account code, so the list starts in code order; with
    // just the row inserted above that is 1001.
    QCOMPARE(window->Document()->CellText(0, 0), SqlString(&db, "Select Min(KNO) From Subt"));
    QVERIFY(program.Ui().texts.empty());
    Shot(frame, "account-list.png");
    CloseWindows(frame);
    frame->close();
  }

  // The bank account table is read-only, yet "增加 ..." and 新建 add an account with right
  // 0111 alone.
  void aBankAccountIsAddedWithTheSettingRightAlone() {
    progtest::ProgramFixture program(home_.Home(), "xyz");
    QVERIFY(program.StartFirstTime(Folder("银行单位"), 1280, 800));
    CQvMainFrm* frame = program.Frame();
    Grant(program.App(), {Treasury("09")});
    QVERIFY(ClickTab(frame, QStringLiteral("国库")));
    // Opening the bank accounts first asks for a filter, which is accepted unchanged. The double
    // click below waits on it.
    WhenShown<CBankAccountFilterDlg>([](CBankAccountFilterDlg* dlg) { dlg->accept(); });
    QVERIFY(qvtest::DoubleClickRow(ShownList(frame), QStringLiteral("银行账户")));
    CFormChildFrm* window = ActiveWindow(frame);
    QVERIFY(window != nullptr);
    QWidget* port = window->Grid()->viewport();
    const QPoint inside(port->width() / 2, port->height() / 3);
    auto addState = [&] {
      // Three outcomes are kept apart: -1 when the menu lacks the command, 0 when it is greyed, 1
      // when it can be chosen. A missing entry therefore cannot pass for a greyed one.
      int state = -1;
      qvtest::OpenContextMenu(port, inside, [&](QMenu* menu) {
        if (QAction* a = qvtest::FindCommand(menu, kAddAccount)) state = a->isEnabled() ? 1 : 0;
      });
      return state;
    };
    QCOMPARE(addState(), 0);
    Grant(program.App(), {Treasury("11")});
    QCOMPARE(addState(), 1);
    // The context menu is built when it opens and shows the new right at once; the tool bar button
    // catches up later, so it is waited for.
    QVERIFY(qvtest::WaitFor([&] { return qvtest::ToolBarCommandEnabled(window->ToolBar(), kAddAccount); }));
    int entries = 0;
    WhenShown<CBankAccountEditDlg>([&](CBankAccountEditDlg* dlg) {
      ++entries;
      dlg->reject();
    });
    qvtest::OpenContextMenu(port, inside, [](QMenu* menu) { QVERIFY(qvtest::ClickMenuItem(menu, kAddAccount)); });
    QCOMPARE(entries, 1);
    // The steps are armed once more because the first arming was used up by the context menu. The
    // running count then shows that each door opened the dialog exactly once, and rejecting it
    // adds no account.
    WhenShown<CBankAccountEditDlg>([&](CBankAccountEditDlg* dlg) {
      ++entries;
      dlg->reject();
    });
    QVERIFY(qvtest::ClickToolBarCommand(window->ToolBar(), kAddAccount));
    QCOMPARE(entries, 2);
    QCOMPARE(frame->MdiClient()->subWindowList().size(), 1);  // the table stays
    CloseWindows(frame);
    frame->close();
  }

  // The fixed-asset cards and the depreciation voucher are on the 国库 tab and menu: their
  // rights are on the operators' 国库 tab and can be granted.
  void theFixedAssetRightsAreGranted() {
    progtest::ProgramFixture program(home_.Home(), "xyz");
    QVERIFY(program.StartFirstTime(Folder("资产单位"), 1280, 800));
    CQvMainFrm* frame = program.Frame();
    // A new file gives 102 every right listed; this one is taken back to be granted.
    GetYearDatabase()->Execute("Delete From PWR Where OPNO='102' And PWR='0130'");
    QStringList listed;
    WhenShown<COperatorRightsDlg>([&](COperatorRightsDlg* dlg) {
      QVERIFY(qvtest::ClickRow(dlg->OperatorList(), QStringLiteral("102")));
      QTabBar* tabs = dlg->Tabs();
      for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == QStringLiteral("国库")) QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
      COperatorRightsList* rights = dlg->RightsList();
      // The names are copied while the dialog lives and compared after it has closed.
      listed = RowTexts(rights);
      // The row chosen, then "收授操作权" from its context menu.
      QVERIFY(qvtest::ClickRow(rights, QStringLiteral("固定资产卡片编辑")));
      const QPoint at = rights->visualItemRect(rights->currentItem()).intersected(rights->viewport()->rect()).center();
      qvtest::OpenContextMenu(rights->viewport(), at, [](QMenu* menu) { QVERIFY(qvtest::ClickMenuItem(menu, 43116)); });

      // The dialog is left by rejecting it, and the right is still expected in PWR below, so the
      // grant is written when the menu entry is clicked and does not wait for an OK.
      dlg->reject();
    });
    QVERIFY(qvtest::ClickMenuCommand(frame->menuBar(), QStringLiteral("系统"), kOperators));
    for (const char* name : {"固定资产卡片查询", "固定资产卡片编辑", "计提固定资产折旧"})
      QVERIFY2(listed.contains(QString::fromUtf8(name)), name);
    // Exactly one row: the right is back, and it was not stored twice.
    QCOMPARE(SqlLong(GetYearDatabase(), "Select Count(*) From PWR Where OPNO='102' And PWR='0130'"), 1L);
    frame->close();
  }
};

// Supplies main() with an application object for the widgets. The moc output is included below
// because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(ModuleDoorsTest)
#include "module_doors_test.moc"
