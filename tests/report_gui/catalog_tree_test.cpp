// The report catalogue of the "报表" tab in the program ("bmd") on a year file signed in as
// operator 102: item texts and order, images, command rules, the sub-table and password
// dialogs, delete, copy and paste, the open-files dialog and opening a report.
#include <QCheckBox>
#include <QFileDialog>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QtTest>
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/clipboard_text.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "file_faults.h"
#include "foundation/lists/list_commands.h"
#include "journey_steps.h"
#include "menu_input.h"
#include "real_input.h"
#include "report/bb_tables.h"
#include "report/gui/qvbb_tree.h"
#include "report/gui/report_password_dlg.h"
#include "report/gui/sub_table_dlg.h"
#include "scratch_home_test_case.h"
#include "scripted_services.h"
#include "shell/gui/open_year_file_dlg.h"
#include "shell/system_commands.h"
#include "ui/valid_edit.h"
#include "when_shown.h"

namespace {

using Program = progtest::BasicProgramFixture<ScriptedServices>;

// Direct children only, in the order shown, so the comparisons check the sorting as well as the
// texts.
QStringList Texts(QTreeWidgetItem* item) {
  QStringList texts;
  for (int i = 0; i < item->childCount(); ++i) texts << item->child(i)->text(0);
  return texts;
}

// Searches all levels and takes the first exact match, or gives null when there is none.
QTreeWidgetItem* Find(CQvbbTree& tree, const QString& text) {
  const auto found = tree.findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
  return found.isEmpty() ? nullptr : found.front();
}

// In these tests 0 is the root, 1 a closed report, 2 an open report and 3 a sub-table, open or
// closed.
int Image(QTreeWidgetItem* item) { return item->data(0, CQvbbTree::kImageRole).toInt(); }

// The entry of the command as the right-click menu showed it (id 0 when it was not there).
progtest::SeenCommand Entry(const std::vector<progtest::SeenCommand>& menu, int id) {
  for (const progtest::SeenCommand& seen : menu)
    if (seen.id == id) return seen;
  // The text of this entry is empty too, which unitSubTablesNeedUnitItems uses to tell that a
  // command is not in the menu.
  return {};
}

using qvlist::kCmdCopy;
using qvlist::kCmdDelete;
using qvlist::kCmdPaste;

}  // namespace

// QtTest runs each private slot below as a test, with init before it and cleanup after it, so
// every test has its own program and year file and may change both freely. Tests act through
// mouse, keyboard and menus, then look at the tree, at the messages collected by Ui() and at the
// rows of the year file.
class CatalogTreeTest : public progtest::ScratchHomeTestCase {
  Q_OBJECT

 private:
  std::unique_ptr<Program> program_;
  // Borrowed from the running program, which owns the window; null outside a test, and fetched
  // again after a new sign-in.
  CQvbbTree* tree_ = nullptr;
  // Raised by each init, so that every test works in a folder of its own: 账套1, 账套2 and so on.
  int run_ = 0;

  CQvDatabase& Db() { return *program_->App().GetYearDatabase(); }
  ScriptedServices& Ui() { return program_->Ui(); }
  // Counts rows of bbInfo7, which has one row for the report itself, with an empty sSubNo, and one
  // for each sub-table at any depth. Report 5 therefore starts with 1 + 4 = 5 rows. An empty
  // condition counts the whole table.
  long Count(const char* where) { return SqlLong(&Db(), std::string("Select Count(*) From bbInfo7 ") + where); }

  // Where a person clicks the item, its branch opened and scrolled into view.
  QPoint At(QTreeWidgetItem* item) {
    // scrollToItem also expands closed parents, so a nested sub-table gets a place on the screen
    // before its point is asked for.
    tree_->scrollToItem(item);
    return progtest::ItemPoint(tree_, item);
  }
  // The click goes to the viewport, because that is the widget the item points refer to.
  void Click(QTreeWidgetItem* item) { QTest::mouseClick(tree_->viewport(), Qt::LeftButton, {}, At(item)); }
  // The right button on the item, then the command's entry of the menu.
  bool Choose(QTreeWidgetItem* item, int id, const progtest::DialogPolicy& policy = {}) {
    // A null item gives false, so a failed Find shows up as a failed check in the test. The policy
    // answers the dialogs that the command opens: it returns true for a window it has dealt with
    // and false for others.
    return item != nullptr && program_->ClickContextEntry(tree_->viewport(), At(item), id, policy);
  }
  std::vector<progtest::SeenCommand> MenuOn(QTreeWidgetItem* item) {
    return program_->ReadContextMenu(tree_->viewport(), At(item));
  }

 private slots:
  // The program (operator 102) on a fresh year file without unit items, with reports 2, 5
  // and 10; report 5 has sub-tables 1, 2, 10 and 10\1; the 报表 tab clicked.
  void init() {
    progtest::YearFileSpec spec;
    spec.folder = dir_.File("home/账套" + std::to_string(++run_));
    spec.year = 2025;
    spec.fill = [](CQvDatabase& db) {
      // Adds one row of bbInfo7; an empty sub number makes it the row of the report itself.
      auto addSub = [&db](int n, const char* sub, const char* name) {
        db.Execute("Insert Into bbInfo7(nNo,sSubNo,sNa,srptNo) Values(?,?,?,'')", {n, std::string(sub), std::string(name)});
      };
      for (auto [n, name] : {std::pair{2, "甲表"}, {5, "乙表"}, {10, "丙表"}}) {
        db.Execute("Insert Into bbInfo(nNo,sNa,sCopyRight,sWritePsd,sReadPsd,nRowNum,nColNum) Values(?,?,'','','',-2,-2)",
                   {n, std::string(name)});
        addSub(n, "", name);
      }
      // Inserted out of order on purpose of the sorting test: neither the order of the rows nor a
      // sort as text, which puts 10 before 2, gives the order expected in the tree. The last
      // number is 10\1, a child of sub-table 10.
      for (const char* sub : {"10", "2", "1", "10\\1"}) addSub(5, sub, sub);
      db.Execute("Delete From PRG");  // no unit items
    };
    const std::string file = progtest::MakeYearFile(spec);
    // When a check in init fails, QtTest skips the test and goes on to the next one.
    QVERIFY(!file.empty());
    program_ = std::make_unique<Program>(*home_, "bmd");
    QVERIFY(program_->Start(file, progtest::kEveryRightOperator));
    QVERIFY(program_->SelectTab(QStringLiteral("报表")));
    tree_ = qobject_cast<CQvbbTree*>(program_->ModuleWindow());
    QVERIFY(tree_ != nullptr && tree_->isVisible());
    // Drops whatever the start and the sign-in reported, so that the tests see only the messages
    // of their own steps.
    Ui().Clear();
  }
  void cleanup() {
    // Cleared first, since resetting the program destroys the tree this points to.
    tree_ = nullptr;
    program_.reset();
  }

  void itemsStandInNumericOrderWithTheirImages() {
    QTreeWidgetItem* root = tree_->topLevelItem(0);
    QCOMPARE(root->text(0), QStringLiteral("我的报表"));
    QCOMPARE(Image(root), 0);
    // Sorted as numbers; as texts, "(10)" would stand before "(2)".
    QCOMPARE(Texts(root), (QStringList{"(2)甲表", "(5)乙表", "(10)丙表"}));
    QTreeWidgetItem* five = root->child(1);
    QCOMPARE(Texts(five), (QStringList{"(1)1", "(2)2", "(10)10"}));
    // An item shows the last part of its number in brackets and then its name, so number 10\1 with
    // the name 10\1 reads (1)10\1.
    QCOMPARE(Texts(five->child(2)), QStringList{"(1)10\\1"});
    QCOMPARE(Image(five->child(2)->child(0)), 3);
    QCOMPARE(tree_->currentItem(), root->child(0));  // nothing remembered: the first report
    QCOMPARE(Image(five), 1);
    // The arrow keys open and close the report's branch.
    Click(five);
    // The click before has made the item current and given the tree the keyboard, both of which
    // the arrow keys need.
    QTest::keyClick(tree_, Qt::Key_Right);
    QVERIFY(five->isExpanded());
    QCOMPARE(Image(five), 2);
    QTest::keyClick(tree_, Qt::Key_Left);
    QVERIFY(!five->isExpanded());
    QCOMPARE(Image(five), 1);
    Click(five->child(2));
    QTest::keyClick(tree_, Qt::Key_Right);
    // Opening a sub-table leaves its image at 3, unlike a report, which changes from 1 to 2.
    QCOMPARE(Image(five->child(2)), 3);
    journey::Shot(program_->Frame(), "catalogue-tab.png");

    std::vector<std::string> path;
    Click(five->child(2)->child(0));
    // The result is the depth below the root, here report, sub-table and nested sub-table, and the
    // path receives one number for each level.
    QCOMPARE(tree_->GetItemPath(path), 3);
    QCOMPARE(path, (std::vector<std::string>{"5", "10", "1"}));
    Click(root);
    QCOMPARE(tree_->GetItemPath(path), 0);
  }

  void commandRulesFollowSelectionRightsAndOperator() {
    QTreeWidgetItem* root = tree_->topLevelItem(0);
    std::vector<progtest::SeenCommand> menu = MenuOn(root);
    QVERIFY(Entry(menu, qvlist::kCmdNew).enabled);
    // The id is compared as well, because a command that is absent from the menu would otherwise
    // pass as a greyed one.
    for (int id : {qvlist::kCmdModify, qvlist::kCmdDelete, qvlist::kCmdCopy, CQvbbTree::kCmdMonthSubTables})
      QVERIFY2(Entry(menu, id).id == id && !Entry(menu, id).enabled, qPrintable(QString::number(id)));
    menu = MenuOn(root->child(1));
    // The right click has also made the report current, which is what the command rules go by.
    QCOMPARE(tree_->currentItem(), root->child(1));
    for (int id : {qvlist::kCmdNew, qvlist::kCmdOpen, qvlist::kCmdModify, qvlist::kCmdDelete, qvlist::kCmdCopy,
                   CQvbbTree::kCmdMonthSubTables, CQvbbTree::kCmdQuarterSubTables})
      QVERIFY2(Entry(menu, id).enabled, qPrintable(QString::number(id)));
    // Cut has no entry in this menu, as checked further down, so the tree itself is asked.
    QVERIFY(!tree_->IsCommandEnabled(qvlist::kCmdCut));
    QVERIFY(Entry(menu, CQvbbTree::kCmdPasteStructure).id != 0);
    QVERIFY(!Entry(menu, CQvbbTree::kCmdPasteStructure).enabled);  // nothing copied
    // The catalogue's commands, no cut and no unit sub-tables (no unit items).
    QStringList texts;
    for (const progtest::SeenCommand& seen : menu) texts << seen.text;
    for (const char* t : {"产生当前报表的月子表", "产生当前报表的季子表", "修改模块标签标题 ...", "粘贴子表结构 ...",
                          "用文件对话框打开 ...", "关闭文档模板框(&X)", "刷新", "导出报表 ...", "载入报表 ..."})
      QVERIFY2(texts.contains(QString::fromUtf8(t)), t);
    QVERIFY(!texts.contains(QStringLiteral("产生当前报表的单位子表")));
    // Compared by its beginning, so that a shortcut or other ending after the word could not hide
    // the entry.
    QVERIFY(std::none_of(texts.begin(), texts.end(), [](const QString& t) { return t.startsWith("剪切"); }));
    // Export and load with every right; then the exchange dialog, then the module rights
    // 0303 and 0304.
    QVERIFY(Entry(menu, CQvbbTree::kCmdExportReports).enabled);
    QVERIFY(Entry(menu, CQvbbTree::kCmdLoadReports).enabled);
    // An empty function means there is no exchange dialog, and export is greyed even though the
    // operator has every right.
    CQvbbTree::SetExchangeDialog({});
    QVERIFY(!tree_->IsCommandEnabled(CQvbbTree::kCmdExportReports));
    // A function that does nothing is enough to make the dialog count as present, so from here on
    // the rights alone decide.
    CQvbbTree::SetExchangeDialog([](int, CQvDatabase&, QWidget*) {});
    program_->App().SetRightsText("");
    QVERIFY(!tree_->IsCommandEnabled(CQvbbTree::kCmdExportReports));
    // Each call replaces the whole rights text: with 0303 only export is open, and with 0304 below
    // load is.
    program_->App().SetRightsText("0303 ");
    QVERIFY(tree_->IsCommandEnabled(CQvbbTree::kCmdExportReports));
    QVERIFY(!tree_->IsCommandEnabled(CQvbbTree::kCmdLoadReports));
    program_->App().SetRightsText("0304 ");
    QVERIFY(tree_->IsCommandEnabled(CQvbbTree::kCmdLoadReports));

    // The administrator, signed in again, sees everything greyed but calculator, refresh
    // and help.
    journey::SignInAgain(*program_, QStringLiteral("101"));
    QVERIFY(program_->SelectTab(QStringLiteral("报表")));
    // The program is signed in anew, so the tree is taken from its current module window instead
    // of the earlier pointer.
    tree_ = qobject_cast<CQvbbTree*>(program_->ModuleWindow());
    QVERIFY(tree_ != nullptr);
    menu = MenuOn(Find(*tree_, QStringLiteral("(5)乙表")));
    // An empty menu would let the loop below pass without having checked anything.
    QVERIFY(!menu.empty());
    for (const progtest::SeenCommand& seen : menu) {
      const bool expected =
          seen.id == qvlist::kCmdCalculator || seen.id == CQvbbTree::kCmdRefresh || seen.id == qvlist::kCmdHelp;
      QVERIFY2(seen.enabled == expected, qPrintable(seen.text));
    }
    // Nor does the main window's 文件 menu make or open a report for him: on the report
    // chosen, 新建 is greyed and 打开 opens no window.
    Click(Find(*tree_, QStringLiteral("(5)乙表")));
    QMenuBar* bar = program_->Frame()->menuBar();
    QCOMPARE(qvtest::MenuCommandState(bar, QStringLiteral("文件"), qvcmd::kFileNew), 0);
    QVERIFY(qvtest::ClickMenuCommand(bar, QStringLiteral("文件"), qvcmd::kFileOpen));
    // Lets pending events run first; a window opened with a delay would otherwise be missed by the
    // next check.
    qvtest::SettleEvents();
    QVERIFY(program_->Windows().empty());
  }

  void unitSubTablesNeedUnitItems() {
    Db().Execute("Insert Into PRG(KNO,NA) Values('101','部门')");
    // Opens the menu afresh on each call, so the answer reflects the rows of PRG at that moment.
    auto unitCommand = [this] {
      return Entry(MenuOn(Find(*tree_, QStringLiteral("(2)甲表"))), CQvbbTree::kCmdUnitSubTables).text;
    };
    // The row with KNO 101 is not enough to bring up the command; the row with 901 added next is.
    QCOMPARE(unitCommand(), QString());
    Db().Execute("Insert Into PRG(KNO,NA) Values('901','一分局')");
    QCOMPARE(unitCommand(), QStringLiteral("产生当前报表的单位子表"));
  }

  void monthAndQuarterSubTablesAppearInOrder() {
    QVERIFY(Choose(tree_->topLevelItem(0)->child(0), CQvbbTree::kCmdMonthSubTables));  // report 2
    // The item is looked up again by its text after the command instead of keeping the pointer
    // from before.
    QTreeWidgetItem* two = Find(*tree_, "(2)甲表");
    QCOMPARE(tree_->currentItem(), two);
    QCOMPARE(Texts(two), (QStringList{"(1)月", "(2)月", "(3)月", "(4)月", "(5)月", "(6)月", "(7)月", "(8)月", "(9)月",
                                      "(10)月", "(11)月", "(12)月"}));
    // Choose only tells that the entry was clicked. The command itself refuses, because the report
    // now has twelve sub-tables.
    QVERIFY(Choose(two, CQvbbTree::kCmdQuarterSubTables));
    QCOMPARE(Ui().OnlyMessage(), std::string("该表已有子表！"));
    QCOMPARE(Ui().shown.back().icon, MessageIcon::Error);
  }

  void deleteSelectsTheNextOrThePreviousReport() {
    QTreeWidgetItem* root = tree_->topLevelItem(0);
    // The question comes up while Choose is still running, so the answer has to be queued
    // beforehand.
    Ui().QueueAnswer(Answer::Yes);
    QVERIFY(Choose(root->child(1), kCmdDelete));
    QCOMPARE(Ui().OnlyMessage(), std::string("真的要删除此表吗？"));
    // The sub-tables go with their report: all five rows of number 5 are deleted.
    QCOMPARE(Count("Where nNo=5"), 0L);
    QCOMPARE(tree_->currentItem()->text(0), QStringLiteral("(10)丙表"));
    Ui().QueueAnswer(Answer::Yes);
    QVERIFY(Choose(tree_->currentItem(), kCmdDelete));
    // Report 10 was the last one, so with no next report the selection falls back to the previous
    // one.
    QCOMPARE(tree_->currentItem()->text(0), QStringLiteral("(2)甲表"));
    Ui().QueueAnswer(Answer::No);
    QVERIFY(Choose(tree_->currentItem(), kCmdDelete));
    // Answering no keeps the report and its row.
    QCOMPARE(Count("Where nNo=2"), 1L);
  }

  void subTableIsCopiedAsStructureOnly() {
    QVERIFY(Choose(Find(*tree_, "(10)10"), kCmdCopy));
    Ui().Clear();
    // The clipboard holds a sub-table, which the ordinary paste does not take as a report; only
    // the paste of the structure below accepts it.
    QVERIFY(Choose(Find(*tree_, "(2)甲表"), kCmdPaste));
    QCOMPARE(Ui().OnlyMessage(), std::string(qvbb::kNoPasteableReport));
    QCOMPARE(Count("Where nNo=2"), 1L);
    QVERIFY(Choose(Find(*tree_, "(2)甲表"), CQvbbTree::kCmdPasteStructure));
    // What arrives is the content of the copied sub-table 10, its child 10\1, and not sub-table 10
    // itself. Under report 2 it gets number 1 and keeps its name.
    QCOMPARE(Texts(Find(*tree_, "(2)甲表")), QStringList{"(1)10\\1"});

    // A whole report pasted in the same file is a copy under the next number.
    QVERIFY(Choose(Find(*tree_, "(5)乙表"), kCmdCopy));
    QVERIFY(Choose(tree_->currentItem(), kCmdPaste));
    // The highest report number is 10, so the copy becomes 11, and its name gets the prefix 复件_.
    QCOMPARE(tree_->currentItem()->text(0), QStringLiteral("(11)复件_乙表"));
    // Three direct children, 1, 2 and 10; the nested 10\1 is not counted here.
    QCOMPARE(Texts(tree_->currentItem()).size(), 3);

    // A forged clipboard text changes nothing.
    Ui().Clear();
    Ui().SetClipboardData(ClipboardFormatMimeType(CQvbbTree::kClipboardFormat),
                          "复制" + Db().GetName() + "\n5' Or '1'='1\n", "");
    QVERIFY(Choose(tree_->currentItem(), kCmdPaste));
    QCOMPARE(Ui().OnlyMessage(), std::string(qvbb::kNoPasteableReport));
    // 7 rows at the start, 1 from the pasted structure and 5 from the copy of report 5 make 13, so
    // the last paste added none.
    QCOMPARE(Count(""), 13L);
  }

  // 新增 on a report: the sub-table dialog proposes the next number; OK opens the new
  // sub-table in the report window, and nothing is written before it is saved.
  void newSubTableProposesTheNextNumber() {
    bool checked = false;
    // Runs while the dialog is open, inside Choose. The QtTest macros leave a function without a
    // value, which does not suit a function returning bool, so the findings go into a flag that is
    // checked afterwards.
    const auto answer = [&](QWidget* w) {
      auto* dlg = qobject_cast<CSubTableDlg*>(w);
      if (dlg == nullptr) return false;
      // The proposed number follows the highest one, 10, even though 3 to 9 are free.
      checked = dlg->windowTitle() == QStringLiteral("新增子表") &&
                dlg->Field(qvbb::SubTableField::SubNo)->text() == QStringLiteral("11") &&
                dlg->Field(qvbb::SubTableField::SubName)->text() == QStringLiteral("2") &&
                !dlg->Field(qvbb::SubTableField::ParentNumber)->isEnabled();
      journey::TypeOver(dlg->Field(qvbb::SubTableField::SubNo), QString());
      QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);  // refused: the dialog stays
      checked = checked && dlg->isVisible();
      journey::TypeOver(dlg->Field(qvbb::SubTableField::SubNo), QStringLiteral("3"));
      QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
      return true;
    };
    QVERIFY(Choose(Find(*tree_, "(5)乙表"), qvlist::kCmdNew, answer));
    // The flag starts as false, so this also fails when the dialog never appeared.
    QVERIFY(checked);
    QCOMPARE(Ui().Texts(), std::vector<std::string>{"子表号不能为空！"});
    QVERIFY(program_->ActiveWindow() != nullptr);
    // Still the 1 + 4 rows from init: the new sub-table exists only in its window.
    QCOMPARE(Count("Where nNo=5"), 5L);
  }

  void modifyRenumbersAfterThePassword() {
    Db().Execute("Update bbInfo Set sWritePsd='Ab1' Where nNo=5");
    // Serves both dialogs of the command in turn: first the password, then the numbers of the
    // sub-table.
    const auto answer = [](QWidget* w) {
      if (auto* dlg = qobject_cast<CReportPasswordDlg*>(w)) {
        // The right letters in the wrong case are refused with a message, and the dialog stays
        // open for the second try.
        journey::TypeOver(dlg->PasswordEdit(), QStringLiteral("ab1"));
        QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
        journey::TypeOver(dlg->PasswordEdit(), QStringLiteral("Ab1"));
        QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
        return true;
      }
      if (auto* sub = qobject_cast<CSubTableDlg*>(w)) {
        journey::TypeOver(sub->Field(qvbb::SubTableField::SubNo), QStringLiteral("12"));
        QTest::mouseClick(sub->OkButton(), Qt::LeftButton);
        return true;
      }
      return false;
    };
    QVERIFY(Choose(Find(*tree_, "(10)10"), qvlist::kCmdModify, answer));
    QCOMPARE(Ui().Texts(), std::vector<std::string>{"输入的密码不正确。密码应区分大小写字母。"});
    // The nested sub-table follows its parent: 10 becomes 12, and 10\1 becomes 12\1.
    QCOMPARE(Count("Where nNo=5 And sSubNo In ('12','12\\1')"), 2L);
    // Only the number in brackets changes; the name is still 10.
    QCOMPARE(tree_->currentItem()->text(0), QStringLiteral("(12)10"));
  }

  // 修改 on a report: the dialog's fields keep out what the year file cannot hold.
  void subTableDialogMasksItsFields() {
    bool checked = false;
    const auto answer = [&](QWidget* w) {
      auto* dlg = qobject_cast<CSubTableDlg*>(w);
      if (dlg == nullptr) return false;
      // The checks stand in a function without a result, where the QtTest macros can be used. A
      // failure there ends only that function, so the next line asks QtTest whether one occurred.
      MasksOf(dlg);
      checked = !QTest::currentTestFailed();
      // Reached even after a failed check, so the dialog is closed and Choose can return.
      journey::Click(dlg, QStringLiteral("取消"));
      return true;
    };
    QVERIFY(Choose(Find(*tree_, "(5)乙表"), qvlist::kCmdModify, answer));
    QVERIFY(checked);
    QCOMPARE(Count("Where nNo=5 And sSubNo=''"), 1L);
  }

  // 用文件对话框打开: the report files, offered read-only when wanted.
  void openFilesDialogOffersTheReportFiles() {
    bool checked = false;
    // The options checked here include Qt's own dialog instead of the system's, which is what
    // makes the check box findable as a child widget.
    const auto answer = [&](QWidget* w) {
      auto* dlg = qobject_cast<QFileDialog*>(w);
      if (dlg == nullptr) return false;
      auto* readOnly = dlg->findChild<QCheckBox*>();
      checked = dlg->windowTitle() == QStringLiteral("打开报表文件") && dlg->fileMode() == QFileDialog::ExistingFiles &&
                dlg->testOption(QFileDialog::DontUseNativeDialog) && dlg->defaultSuffix() == QStringLiteral("BSJ") &&
                dlg->nameFilters().size() == 3 && readOnly != nullptr &&
                readOnly->text() == QStringLiteral("以只读方式打开");
      dlg->reject();
      return true;
    };
    QVERIFY(Choose(Find(*tree_, "(5)乙表"), CQvbbTree::kCmdOpenFiles, answer));
    QVERIFY(checked);
    // Cancelling is not an error and brings up no message.
    QVERIFY(Ui().shown.empty());
  }

  // 用文件对话框打开 with the name of a pipe nobody writes into typed: the program says at
  // once what the name is and goes on, instead of waiting in open() for a writer.
  void openFilesRefusesAPipeAtOnce() {
    const testfaults::LonelyFifo fifo(dir_.File("pipe" + std::to_string(run_) + ".QVN"));
    QVERIFY(fifo.Made());
    // Set up before the command and stopped only after Choose has returned, so the watch covers
    // the whole attempt to open the pipe.
    testfaults::FifoWatch watch(fifo);
    bool typed = false;
    const auto answer = [&](QWidget* w) {
      auto* dlg = qobject_cast<QFileDialog*>(w);
      if (dlg == nullptr) return false;
      typed = qvtest::ChooseFile(dlg, QString::fromStdString(fifo.Path()));
      return true;
    };
    QVERIFY(Choose(Find(*tree_, "(5)乙表"), CQvbbTree::kCmdOpenFiles, answer));
    watch.Stop();
    // Shows that the name really was entered; without it, the absence of a wait would prove
    // nothing.
    QVERIFY(typed);
    QVERIFY2(!watch.Answered(), "the program waited in open() for a writer");
    QCOMPARE(Ui().Texts(), std::vector<std::string>{"无法打开文件“" + fifo.Path() +
                                                    "”：它是一个命名管道（FIFO），不是普通文件。"});
    QVERIFY(program_->ActiveWindow() == nullptr);
  }

  // 打开 on a report: the report window shows it.
  void openShowsTheReportInItsWindow() {
    // No policy is passed: the report has empty passwords, so no dialog is expected on the way.
    QVERIFY(Choose(Find(*tree_, "(5)乙表"), qvlist::kCmdOpen));
    QVERIFY(Ui().shown.empty());
    QMdiSubWindow* window = program_->ActiveWindow();
    QVERIFY(window != nullptr);
    QVERIFY2(window->windowTitle().contains(QStringLiteral("乙表")), qPrintable(window->windowTitle()));
    journey::Shot(program_->Frame(), "catalogue-open-report.png");
  }

 private:
  // Not among the slots, so QtTest does not run it as a test of its own;
  // subTableDialogMasksItsFields calls it with the open dialog.
  static void MasksOf(CSubTableDlg* dlg) {
    QCOMPARE(dlg->windowTitle(), QStringLiteral("修改母表"));
    QCOMPARE(dlg->Field(qvbb::SubTableField::ParentName)->text(), QStringLiteral("乙表"));
    // The row of the report itself has no sub number, so this field is locked. Its mask can still
    // be tried below, since setText also works on a disabled field.
    QVERIFY(!dlg->Field(qvbb::SubTableField::SubNo)->isEnabled());
    CValidEdit* name = dlg->Field(qvbb::SubTableField::ParentName);
    // The limit is counted in GBK bytes and not in characters: 30 characters of two bytes each
    // fill the 60 exactly.
    name->setText(QString(30, QChar(0x6708)));  // 60 GBK bytes
    QCOMPARE(name->text().size(), 30);
    name->setText(QString(31, QChar(0x6708)));
    QCOMPARE(name->text().size(), 30);  // 62 bytes are refused
    // The refused text would have three UTF-16 units; the size of 30 shows that the earlier text
    // is still there.
    name->setText(QStringLiteral("表\U0001F600"));
    QCOMPARE(name->text().size(), 30);  // a character GBK lacks is refused
    name->setText(QStringLiteral("a'b"));
    QCOMPARE(name->text().size(), 30);
    CValidEdit* number = dlg->Field(qvbb::SubTableField::ParentNumber);
    number->setText(QStringLiteral("12345"));
    // The refused number leaves the field as it was, with the number of report 5.
    QCOMPARE(number->text(), QStringLiteral("5"));
    CValidEdit* sub = dlg->Field(qvbb::SubTableField::SubNo);
    sub->setText(QStringLiteral("1\\2"));
    QCOMPARE(sub->text(), QStringLiteral("1\\2"));
    sub->setText(QStringLiteral("1/2"));
    // The field still reads 1\2 with the backslash that separates the levels; a slash does not
    // stay in it.
    QCOMPARE(sub->text(), QStringLiteral("1\\2"));
    sub->setText(QStringLiteral("1234567890123456"));
    // Sixteen digits are too long for a sub number, and the field keeps its text.
    QCOMPARE(sub->text(), QStringLiteral("1\\2"));
  }
};

// Supplies main with the application object that widgets need. The moc file is included after it
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(CatalogTreeTest)
#include "catalog_tree_test.moc"
