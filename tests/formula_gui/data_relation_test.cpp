// The data relation check dialog: default variables on opening, the month box, checking
// all or the selected topics with their icons, results kept across topic changes, the
// topic dialog (proposed number, taken and free numbers, vanished topic), deleting,
// pasting topics, the variables button and the rights.
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QtTest>
#include <cstdlib>
#include <ctime>

#include "formula/gui/data_relation_dlg.h"
#include "formula/gui/relation_topic_dlg.h"
#include "formula/gui/relation_topic_list_ctrl.h"
#include "formula/gui/var_list_ctrl.h"
#include "formula/gui/var_table_dlg.h"
#include "formula/relation_topics.h"
#include "foundation/clipboard_text.h"
#include "foundation/db/db_files.h"
#include "foundation/db/db_password.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "foundation/lists/list_commands.h"
#include "scoped_globals.h"
#include "scripted_qt_services.h"
#include "temp_dir.h"
#include "ui/program_icons.h"
#include "ui/valid_edit.h"
#include "when_shown.h"
#include "menu_input.h"

using qvtest::WhenShown;
using Rights = CDataRelationDlg::Rights;

namespace {

// The Qt services with a clock that says 15 July 2026, noon.
class ClockServices : public ScriptedQtServices {
 public:
  // tm counts years from 1900 and months from 0, so 126 and 6 mean July 2026. The month box must
  // open on the same index 6. With tm_isdst at -1, mktime works out by itself whether summer time
  // applies.
  std::time_t Now() override {
    std::tm t{};
    t.tm_year = 126;
    t.tm_mon = 6;
    t.tm_mday = 15;
    t.tm_hour = 12;
    t.tm_isdst = -1;
    return std::mktime(&t);
  }
};

// QIcon has no comparison of its own, so icons are drawn at one fixed size and compared as images.
QImage Picture(const QIcon& icon) { return icon.pixmap(16, 16).toImage(); }

// The icon number each row shows (700 to 703), 0 for another picture.
QList<int> Icons(CQvListCtrl* list) {
  QList<int> ids;
  for (int r = 0; r < list->topLevelItemCount(); ++r) {
    const QImage shown = Picture(list->topLevelItem(r)->icon(0));
    int id = 0;
    for (int candidate : {700, 701, 702, 703})
      if (shown == Picture(qvui::ProgramIcon(candidate))) id = candidate;
    ids << id;
  }
  return ids;
}

QStringList Column(QTreeWidget* list, int column) {
  QStringList texts;
  for (int r = 0; r < list->topLevelItemCount(); ++r) texts << list->topLevelItem(r)->text(column);
  return texts;
}

// Clears the selection first, because SelectRow adds to what is already selected.
void Select(CQvListCtrl* list, std::initializer_list<int> rows) {
  list->Logic().DeselectAll();
  for (int r : rows) list->Logic().SelectRow(r);
}

// Saves a picture of the widget when QV_SHOT_DIR names a directory; otherwise it does nothing.
void KeepPicture(QWidget* w, const char* name) {
  if (const char* dir = std::getenv("QV_SHOT_DIR")) w->grab().save(QString(dir) + "/" + name + ".png");
}

}  // namespace

class DataRelationTest : public QObject {
  Q_OBJECT

 private:
  // Declared first and so destroyed last, after the database and the services.
  TempDir home;
  std::unique_ptr<ScopedDbPasswords> passwords;
  std::unique_ptr<ClockServices> ui;
  std::unique_ptr<CQvDatabase> db;
  // Numbers the year files y1.bmd, y2.bmd and so on, which gives each test a file of its own in
  // the shared directory.
  int files = 0;

  // Asks the database directly, past the dialog, to see what was really stored.
  long Count(const std::string& sql) { return SqlLong(db.get(), sql); }
  void AddTopics(std::initializer_list<formula::RelationTopic> topics) {
    // A failing QVERIFY leaves this helper but not the test that called it; the test is still
    // reported as failed.
    for (const auto& t : topics) QVERIFY(formula::SaveRelationTopic(*db, std::nullopt, t));
  }

 private slots:
  void initTestCase() {
    // Points the usual places for settings and data into the temporary directory, so that a run
    // does not touch the files of the user who starts it.
    for (const char* var : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) ::setenv(var, home.Path().c_str(), 1);
    passwords = std::make_unique<ScopedDbPasswords>(DbPasswordList{"cur-pw", "old-pw", "legacy-pw"});
    ui = std::make_unique<ClockServices>();
  }
  // A fresh year file for every test.
  void init() {
    // The services live for the whole run, so messages and unused answers of one test would
    // otherwise show up in the next.
    ui->texts.clear();
    ui->answers.clear();
    db = std::make_unique<CQvDatabase>();
    QVERIFY(CreateDatabase(db.get(), home.File("y" + std::to_string(++files) + ".bmd")));
    // The topics are kept in SYSCSTAB and the variables in QVVAR; the dialog needs both tables.
    db->Execute("CREATE TABLE SYSCSTAB(CS LONG,CSN LONG,CSNA CHAR(200),CSVAL CHAR(200))");
    db->Execute("CREATE TABLE QVVAR(nSoft Long,nNo Long,SVAR CHAR(10),SEXP CHAR(200),SNOTE CHAR(60),NTYPE LONG)");
  }
  // The dialogs use *db, but they are local to the test methods and already gone when this runs.
  void cleanup() { db.reset(); }

  void openingGivesDefaultsAndTheMonthOfTheClock() {
    CDataRelationDlg dlg(*db, 2026, Rights{true, true});
    dlg.show();
    // QVVAR was empty, so opening the dialog has stored the three defaults of module 0, set 0.
    QCOMPARE(Count("Select Count(*) From QVVAR Where nSoft=0 And nNo=0"), 3L);
    QCOMPARE(dlg.MonthBox()->count(), 12);
    QCOMPARE(dlg.MonthBox()->itemText(0), QStringLiteral("1  月"));
    QCOMPARE(dlg.MonthBox()->itemText(11), QStringLiteral("12 月"));
    QCOMPARE(dlg.MonthBox()->currentIndex(), 6);
    QCOMPARE(dlg.List()->headerItem()->text(2), QStringLiteral("公式"));

    // Without a month the check is refused with a message, and the dialog stays open.
    dlg.MonthBox()->setCurrentIndex(-1);
    dlg.CheckButton()->click();
    QCOMPARE(ui->texts, (std::vector<std::string>{"未选择月份！"}));
    QVERIFY(dlg.isVisible());
  }

  void checkingMarksAllOrTheSelectedTopics() {
    // One topic for each outcome: 1-1 gives 0 and shows 700, 0.1 is not 0 and shows 701, while the
    // division by zero and the unknown function cannot be evaluated and show 702. Topics not
    // checked yet show 703.
    AddTopics({{1, "平衡", "1-1"}, {2, "差额", "0.1"}, {3, "除零", "1/0"}, {4, "函数", "nofn(1)"}});
    CDataRelationDlg dlg(*db, 2026, Rights{true, false});
    dlg.show();
    CRelationTopicListCtrl* list = dlg.List();
    QCOMPARE(Icons(list), (QList<int>{703, 703, 703, 703}));
    // Two rows selected: only those change.
    Select(list, {0, 2});
    dlg.CheckButton()->click();
    QVERIFY(dlg.isVisible());
    QCOMPARE(Icons(list), (QList<int>{700, 703, 702, 703}));
    QCOMPARE(list->Logic().SelectedRows(), (std::vector<int>{0, 2}));
    // None selected: all of them; the list's 检测 command does the same.
    list->Logic().DeselectAll();
    QVERIFY(list->IsCommandEnabled(qvlist::kCmdOpen));
    QVERIFY(qvtest::ClickContextCommandOnSelection(list, qvlist::kCmdOpen));
    QCOMPARE(Icons(list), (QList<int>{700, 701, 702, 702}));
    QVERIFY(ui->texts.empty());  // the evaluator's messages are not shown
    // The button and the list must be usable again once a check has ended.
    QVERIFY(dlg.CheckButton()->isEnabled());
    QVERIFY(list->isEnabled());
    KeepPicture(&dlg, "data-relation");
  }

  void resultsSurviveAddingModifyingAndDeletingOtherTopics() {
    AddTopics({{1, "平衡", "1-1"}, {2, "差额", "0.1"}, {5, "除零", "1/0"}});
    CDataRelationDlg dlg(*db, 2026, Rights{true, true});
    dlg.show();
    CRelationTopicListCtrl* list = dlg.List();
    dlg.CheckButton()->click();
    QCOMPARE(Icons(list), (QList<int>{700, 701, 702}));

    // New: the highest number + 1 is proposed; the dialog comes again until cancelled.
    QString proposed;
    // Set up before the command is clicked, since the click does not return until the topic dialog
    // is closed.
    WhenShown<CRelationTopicDlg>([&](CRelationTopicDlg* t) {
      QCOMPARE(t->windowTitle(), QStringLiteral("新增数据关系检测主题"));
      proposed = t->NumberEdit()->text();
      t->NameEdit()->setText("新");
      t->FormulaEdit()->setText("2-2");
      t->accept();
      // New opens another dialog after each accepted topic. This second handler is put in place
      // while the first is still running and cancels the next dialog; without it the click below
      // would not come back.
      WhenShown<CRelationTopicDlg>([](CRelationTopicDlg* again) { again->reject(); });
    });
    QVERIFY(qvtest::ClickContextCommandOnSelection(list, qvlist::kCmdNew));
    // 5 + 1 = 6: the free numbers 3 and 4 are not proposed.
    QCOMPARE(proposed, QStringLiteral("6"));
    QCOMPARE(Column(list, 0), (QStringList{"1", "2", "5", "6"}));
    // The list was filled again, but 1, 2 and 5 keep their results; the new topic 6 starts with
    // 703.
    QCOMPARE(Icons(list), (QList<int>{700, 701, 702, 703}));

    // Modify: a taken number is refused, a free one moves the topic with its result.
    Select(list, {1});
    WhenShown<CRelationTopicDlg>([&](CRelationTopicDlg* t) {
      QCOMPARE(t->windowTitle(), QStringLiteral("修改数据关系检测主题"));
      t->NumberEdit()->setText("5");
      t->accept();
      // The refused number leaves the dialog open, so the same handler can try another one.
      QVERIFY(t->isVisible());
      t->NumberEdit()->setText("9");
      t->accept();
    });
    QVERIFY(qvtest::ClickContextCommandOnSelection(list, qvlist::kCmdModify));
    QCOMPARE(ui->texts, (std::vector<std::string>{"此序号的主题已存在！"}));
    QCOMPARE(Column(list, 0), (QStringList{"1", "5", "6", "9"}));
    // Rows are in number order, so the topic changed from 2 to 9 now stands last, and the
    // selection follows it to row 3. Its 701 does not come along: the row shows 703.
    QCOMPARE(list->Logic().SelectedRows(), (std::vector<int>{3}));
    QCOMPARE(Icons(list), (QList<int>{700, 702, 703, 703}));  // 9 is a topic not checked yet

    // Delete asks, then selects the row now at that place.
    ui->texts.clear();
    ui->answers = {true};
    // Row 1 is now topic 5. Once it is gone, topic 6 moves up to row 1 and is selected.
    Select(list, {1});
    QVERIFY(qvtest::ClickContextCommandOnSelection(list, qvlist::kCmdDelete));
    QCOMPARE(ui->texts, (std::vector<std::string>{"真的以删除此主题吗？"}));
    QCOMPARE(Column(list, 0), (QStringList{"1", "6", "9"}));
    QCOMPARE(list->Logic().SelectedRows(), (std::vector<int>{1}));
    QCOMPARE(Icons(list), (QList<int>{700, 703, 703}));
  }

  void aVanishedTopicCannotBeModified() {
    CRelationTopicDlg dlg(*db, 42);
    // No topic has number 42, so exec has to return without help; no handler is set up to close
    // the dialog.
    QCOMPARE(dlg.exec(), int(QDialog::Rejected));
    QCOMPARE(ui->texts, (std::vector<std::string>{"无此主题！"}));
  }

  void pastedTopicsAreAppendedAndSelected() {
    AddTopics({{3, "平衡", "1-1"}});
    CDataRelationDlg dlg(*db, 2026, Rights{true, true});
    dlg.show();
    CRelationTopicListCtrl* list = dlg.List();
    Select(list, {0});
    QVERIFY(qvtest::ClickContextCommandOnSelection(list, qvlist::kCmdCopy));
    QVERIFY(list->IsCommandEnabled(qvlist::kCmdPaste));
    // Two lines for a topic, name and formula, without a number. The paste numbers them on from
    // the highest one in use, 3, which gives 4 and 5.
    SetClipboardText("甲\n1-1\n乙\n0.1\n", formula::kTopicClipboardFormat);
    QVERIFY(qvtest::ClickContextCommandOnSelection(list, qvlist::kCmdPaste));
    QCOMPARE(Column(list, 0), (QStringList{"3", "4", "5"}));
    QCOMPARE(Column(list, 1), (QStringList{"平衡", "甲", "乙"}));
    QCOMPARE(list->Logic().SelectedRows(), (std::vector<int>{1, 2}));

    // A formula of 201 bytes, one more than the text columns of SYSCSTAB hold.
    SetClipboardText("丙\n" + std::string(201, '1') + "\n", formula::kTopicClipboardFormat);
    QVERIFY(qvtest::ClickContextCommandOnSelection(list, qvlist::kCmdPaste));
    QCOMPARE(ui->texts.size(), size_t(1));
    QVERIFY(ui->texts[0].find("主题公式太长") != std::string::npos);
    // The topics 3, 4 and 5 are still the only ones, so the refused paste has stored nothing.
    QCOMPARE(Count("Select Count(*) From SysCsTab Where Cs=9005"), 3L);
  }

  void theVariablesAreSavedOnlyWhenChanged() {
    CDataRelationDlg dlg(*db, 2026, Rights{true, true});
    dlg.show();
    // Blanks a save would not write back tell whether the set was written.
    db->Execute("Update QVVAR Set SNOTE='当前业务月  ' Where SVAR='#y'");
    WhenShown<CVarTableDlg>([](CVarTableDlg* v) { v->accept(); });
    dlg.VariablesButton()->click();
    QCOMPARE(Count("Select Len(SNOTE) From QVVAR Where SVAR='#y'"), 12L);  // GBK bytes
    WhenShown<CVarTableDlg>([](CVarTableDlg* v) {
      v->List()->Logic().SelectRow(2);  // #z (rows in name order)
      v->DeleteButton()->click();
      v->accept();
    });
    dlg.VariablesButton()->click();
    // Deleting #z is a change, so the set is written again: two rows remain, and the note of #y is
    // back to 10 bytes.
    QCOMPARE(Count("Select Count(*) From QVVAR Where nSoft=0"), 2L);
    QCOMPARE(Count("Select Len(SNOTE) From QVVAR Where SVAR='#y'"), 10L);
  }

  void rightsGovernCheckingAndEditing() {
    AddTopics({{1, "平衡", "1-1"}});
    // The first right allows checking, the second editing. Without either, copying is still
    // possible.
    CDataRelationDlg viewer(*db, 2026, Rights{false, false});
    viewer.show();
    CRelationTopicListCtrl* list = viewer.List();
    Select(list, {0});
    QVERIFY(!viewer.CheckButton()->isEnabled());
    for (int command : {qvlist::kCmdOpen, qvlist::kCmdNew, qvlist::kCmdModify, qvlist::kCmdDelete,
                        qvlist::kCmdCut})
      QVERIFY2(!list->IsCommandEnabled(command), qPrintable(QString::number(command)));
    QVERIFY(list->IsCommandEnabled(qvlist::kCmdCopy));
    // Accepting the dialog must respect the missing right just as the disabled button does, so the
    // topic keeps 703.
    viewer.accept();  // Enter on the dialog checks nothing
    QCOMPARE(Icons(list), (QList<int>{703}));

    CDataRelationDlg editor(*db, 2026, Rights{false, true});
    editor.show();
    Select(editor.List(), {0});
    QVERIFY(editor.List()->IsCommandEnabled(qvlist::kCmdModify));
    QVERIFY(!editor.List()->IsCommandEnabled(qvlist::kCmdOpen));
    // The test owns the menu it asked for and deletes it through the unique_ptr.
    std::unique_ptr<QMenu> menu(editor.List()->CreateContextMenu());
    QStringList texts;
    for (QAction* a : menu->actions()) {
      QVERIFY(MenuCommandId(a) != qvlist::kCmdCut);
      // The check command stays in the menu under its own label, although this dialog lacks the
      // right to use it.
      if (MenuCommandId(a) == qvlist::kCmdOpen) texts << a->text();
    }
    QCOMPARE(texts, (QStringList{"检测"}));
  }
};

// Supplies main with the application object that widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file; without it the class's
// meta-object code would be missing at link time.
QTEST_MAIN(DataRelationTest)
#include "data_relation_test.moc"
