// The save dialog of exports, SQL data maintenance and the log query dialog, offscreen.
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>

#include "scripted_qt_services.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "foundation/lists/list_commands.h"
#include "shell/gui/log_query_dlg.h"
#include "shell/gui/log_task_list_ctrl.h"
#include "shell/gui/qv_save_as_dlg.h"
#include "shell/gui/sql_maintenance_dlg.h"
#include "shell/log_entry.h"
#include "shell/qv_app.h"
#include "shell/qv_data_type.h"
#include "temp_dir.h"
#include "when_shown.h"
#include "menu_input.h"

namespace {

struct TreasuryModule : CQvDataType {
  void RegisterTemplates() override {
    // Number and label are set here and not in a constructor, so they hold once registration has
    // run.
    moduleId_ = 1;
    label_ = "国库";
    RegisterTemplate(nullptr);
    CQvDataType::RegisterTemplates();
  }
  void ListModuleOperations(std::vector<int>& codes, std::vector<std::string>& names) override {
    // Assignment replaces whatever the lists held. Code and name share an index.
    codes = {7};
    names = {"修改分录模板变量表"};
  }
};

// The statement files of the test, without a file dialog.
class ScriptedSqlDlg : public CSqlMaintenanceDlg {
 public:
  using CSqlMaintenanceDlg::CSqlMaintenanceDlg;
  // Stands for the user's answer: an empty name acts as a cancelled file dialog, any other is used
  // for saving and reading alike.
  std::string file;

 protected:
  bool AskFileName(bool, std::string& path) override {
    path = file;
    return !file.empty();
  }
};

// Returns the texts of one column in the order of the rows, so a compare checks both the filter
// and the sorting.
QStringList Column(CQvListCtrl* list, int column) {
  QStringList texts;
  for (int r = 0; r < list->topLevelItemCount(); ++r) texts << list->topLevelItem(r)->text(column);
  return texts;
}

// Acts like a user's choice. setCurrentIndex alone doesn't emit activated, so the signal is sent
// by hand. For a text not in the list findText gives -1, and the check returns before that index
// could clear the combo.
void Choose(QComboBox* combo, const QString& text) {
  const int index = combo->findText(text);
  QVERIFY2(index >= 0, qPrintable(text));
  combo->setCurrentIndex(index);
  emit combo->activated(index);
}

// The result of save is ignored, so a picture that can't be written doesn't fail a slot.
void KeepPicture(QWidget* w, const std::string& name) {
  if (const char* dir = std::getenv("QV_SHOT_DIR"))
    w->grab().save(QString::fromStdString(std::string(dir) + "/" + name + ".png"));
}

}  // namespace

class ExportsDialogsTest : public QObject {
  Q_OBJECT

 private:
  TempDir home;
  // Held by pointer so that both are constructed after initTestCase has pointed the home variables
  // at the temporary folder.
  std::unique_ptr<ScriptedQtServices> services;
  std::unique_ptr<CQvApp> app;

 private slots:
  void initTestCase() {
    for (const char* var : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) ::setenv(var, home.Path().c_str(), 1);
    services = std::make_unique<ScriptedQtServices>();
    app = std::make_unique<CQvApp>();
    app->TakeIdentity();
    app->CreateModule(std::make_unique<TreasuryModule>());
  }

  // Qt Test calls this before each slot. The services are shared, so messages and unused answers
  // of the previous slot must go.
  void init() {
    services->texts.clear();
    services->answers.clear();
  }

  void pickingATypeGivesTheNameItsExtension() {
    const qvexport::SaveAsProposal proposal{home.File("收支表.txt"), {qvexport::ExportType::Text,
                                                                     qvexport::ExportType::Workbook},
                                            qvexport::ExportType::Text};
    CQvSaveAsDlg dlg(proposal);
    dlg.show();
    QVERIFY(dlg.NameEdit() && dlg.TypeCombo());
    QCOMPARE(dlg.NameEdit()->text(), QString("收支表.txt"));
    dlg.NameEdit()->setText(QStringLiteral("收支表.dat"));
    dlg.TypeCombo()->setFocus();
    // The name ends in .dat, which belongs to neither offered type, so it stays as part of the
    // name and the new extension is added: 收支表.dat becomes 收支表.dat.xlsx. Going back up swaps
    // .xlsx, a type's own extension, for .txt.
    QTest::keyClick(dlg.TypeCombo(), Qt::Key_Down);
    QCOMPARE(dlg.TypeCombo()->currentText(), QString("Excel文件(*.xlsx)"));
    QCOMPARE(dlg.Type(), qvexport::ExportType::Workbook);
    QCOMPARE(dlg.NameEdit()->text(), QString("收支表.dat.xlsx"));
    QCOMPARE(dlg.defaultSuffix(), QString("xlsx"));
    QTest::keyClick(dlg.TypeCombo(), Qt::Key_Up);
    QCOMPARE(dlg.NameEdit()->text(), QString("收支表.dat.txt"));

    // The whole choice: the dialog's name is taken and remembered.
    qvtest::WhenShown<CQvSaveAsDlg>([this](CQvSaveAsDlg* d) {
      d->NameEdit()->setText(QString::fromStdString(home.File("导出.xlsx")));
      // The cast reaches accept where QDialog declares it public; the call is virtual, so the file
      // dialog's own version still runs.
      static_cast<QDialog*>(d)->accept();
    });
    const auto choice = ChooseExportFile("收支表", {qvexport::ExportType::Text, qvexport::ExportType::Workbook});
    QVERIFY(choice.has_value());
    QCOMPARE(choice->path, home.File("导出.xlsx"));
    // No type was picked in the combo here, yet the result agrees with the .xlsx in the name.
    QCOMPARE(choice->type, qvexport::ExportType::Workbook);
    QVERIFY(services->texts.empty());
  }

  void sqlMaintenanceRunsCommitsAndRollsBack() {
    CQvDatabase db;
    db.Create(home.File("2006.bmd"));
    db.Execute("Create Table SYSTAB(PY Long, NA Char(60))");
    db.Execute("Insert Into SYSTAB(PY,NA) Values (2006,'测试单位')");
    db.Execute("Create Table KM(DM Char(10), JE Double)");
    db.Execute("Insert Into KM(DM,JE) Values ('101',5)");
    ScriptedSqlDlg dlg(db);
    dlg.show();
    QCOMPARE(dlg.windowTitle(), QString("SQL语言数据维护"));
    dlg.StatementEdit()->setPlainText(QStringLiteral("Update KM\nSet JE=9"));
    KeepPicture(&dlg, "sql-maintenance");

    // The scripted answer to the commit question. With false the update is rolled back and the sum
    // stays 5; with true, further down, it becomes 9.
    services->answers = {false};
    dlg.RunButton()->click();
    QVERIFY(dlg.isVisible());
    QCOMPARE(services->texts, (std::vector<std::string>{"SQL语句处理完毕！提交吗？"}));
    QCOMPARE(SqlDouble(&db, "Select Sum(JE) From KM"), 5.0);

    services->answers = {true};
    dlg.StatementEdit()->setFocus();
    QTest::keyClick(dlg.StatementEdit(), Qt::Key_Return);  // Enter runs the statement
    QVERIFY(dlg.isVisible());
    QCOMPARE(SqlDouble(&db, "Select Sum(JE) From KM"), 9.0);
    // Plain Enter must not add a line break to the statement it runs. Ctrl+Enter adds one, which
    // raises the count from 1 to 2.
    QCOMPARE(dlg.StatementEdit()->toPlainText(), QString("Update KM\nSet JE=9"));
    QTest::keyClick(dlg.StatementEdit(), Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(dlg.StatementEdit()->toPlainText().count('\n'), 2);

    services->texts.clear();
    dlg.StatementEdit()->setPlainText(QStringLiteral("Update KM Set JE=JE+"));
    dlg.RunButton()->click();
    // A failed statement gives the error alone, with no commit question after it, and the depth of
    // 0 below shows that no transaction is left open.
    QCOMPARE(services->texts.size(), std::size_t{1});
    QVERIFY(QString::fromStdString(services->texts[0]).startsWith("SQL语句执行出错，数据没有改变：\n"));
    QCOMPARE(db.TransactionDepth(), 0);

    // Saved and read back, the statement keeps its lines.
    dlg.file = home.File("测试单位.sql");
    dlg.StatementEdit()->setPlainText(QStringLiteral("Delete From KM\nWhere DM='101'"));
    dlg.SaveButton()->click();
    // Emptied first, so the text compared below can come from nowhere but the file.
    dlg.StatementEdit()->clear();
    dlg.ReadButton()->click();
    QCOMPARE(dlg.StatementEdit()->toPlainText(), QString("Delete From KM\nWhere DM='101'"));
    dlg.reject();
  }

  void logQueryListsRecomputesAndKeepsTheCurrentTask() {
    // This year's tasks: the year list reaches 20 years back only.
    const std::string y = std::to_string(QDate::currentDate().year());
    CQvDatabase log;
    log.Create(home.File(y + "_bmd.slg"));
    CQvLogEntry::CreateTables(&log);
    // Code 107 belongs to module 1 with its operation 7, while 0 and 12 belong to module 0. Task 4
    // is therefore the one that appears under 国库.
    const struct {
      int task;
      std::string start;
      const char* computer;
      const char* op;
      int code;
    } tasks[] = {{1, y + "1202080000", "财务室", "张三(102)", 0},
                 {2, y + "1215093000", "机房", "管理员(101)", 0},
                 {3, y + "1216100000", "财务室", "张三(102)", 12},
                 {4, y + "1217100000", "财务室", "张三(102)", 107}};
    for (const auto& t : tasks) {
      log.Execute("Insert Into QvTask (nTask,nThreadID,sT1,sT2,sComputer,sUser) Values (?,1,?,?,?,'会计')",
                  {t.task, t.start, t.start, t.computer});
      CQvLogEntry::InsertRow(t.task, t.op, t.start, t.code, "", &log);
      CQvLogEntry::RegisterOperator(t.op, &log);
    }
    // The date holds year and month, with two blanks where the day would be, so the list opens on
    // the whole of December. The last argument is the current task.
    CLogQueryDlg dlg(log, {1, y + "12  ", "", "", ""}, 1);
    dlg.show();
    CLogTaskListCtrl* list = dlg.TaskList();
    QCOMPARE(Column(list, 0), (QStringList{"1", "2", "3"}));
    QCOMPARE(Column(list, 1)[0], QString::fromStdString(y + ".12.02 08:00:00"));
    QCOMPARE(list->Logic().SelectedTexts(), (std::vector<std::string>{"1"}));
    QCOMPARE(dlg.YearCombo()->currentText(), QString::fromStdString(y));
    QCOMPARE(dlg.MonthCombo()->currentText(), QString("12"));
    // The 31 days of December and one empty entry for no day.
    QCOMPARE(dlg.DayCombo()->count(), 32);
    QCOMPARE(dlg.ModuleCombo()->currentText(), QString("0 公共事务"));
    // Two operators and an empty entry: 张三 is registered three times above but is listed once.
    QCOMPARE(dlg.OperatorCombo()->count(), 3);
    KeepPicture(&dlg, "log-query");

    Choose(dlg.OperatorCombo(), "管理员(101)");
    QCOMPARE(Column(list, 0), (QStringList{"2"}));
    // Cleared before the module changes: task 4 is 张三's, and a filter still set to 管理员 would hide
    // it.
    Choose(dlg.OperatorCombo(), "");
    Choose(dlg.ModuleCombo(), "1 国库");
    QCOMPARE(dlg.OperationCombo()->count(), 2);
    QCOMPARE(Column(list, 0), (QStringList{"4"}));
    Choose(dlg.ModuleCombo(), "0 公共事务");
    Choose(dlg.DayCombo(), "15");
    QCOMPARE(Column(list, 0), (QStringList{"2"}));
    Choose(dlg.DayCombo(), "");

    // The current task stays; the other selected one goes.
    list->Logic().DeselectAll();
    // With the day cleared the rows are tasks 1, 2 and 3 again, so rows 0 and 2 select the current
    // task 1 and task 3.
    list->Logic().SelectRow(0);
    list->Logic().SelectRow(2);
    QVERIFY(list->IsCommandEnabled(qvlist::kCmdDelete));
    QVERIFY(qvtest::ClickContextCommandOnSelection(list, qvlist::kCmdDelete));
    QCOMPARE(services->texts, (std::vector<std::string>{"不能删除当前任务！"}));
    QCOMPARE(Column(list, 0), (QStringList{"1", "2"}));
    QCOMPARE(list->Logic().SelectedTexts(), (std::vector<std::string>{"1"}));
    // Deleting a task must also remove its rows in QvLog, not just its line in the list.
    QCOMPARE(SqlLong(&log, "Select Count(*) From QvLog Where nTask=3"), 0);

    // OK needs exactly one task.
    list->Logic().SelectAll();
    // Tasks 1 and 2 are both selected, so accept has to leave the dialog open.
    dlg.accept();
    QVERIFY(dlg.isVisible());
    list->Logic().DeselectAll();
    list->Logic().SelectRow(1);
    dlg.accept();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dlg.Choice().task, 2);
    // The blanks that stood for the day are gone from the date handed back.
    QCOMPARE(dlg.Choice().date, y + "12");
  }

  void cleanupTestCase() {
    // The app goes before the services, the reverse of the order in which they were made.
    app.reset();
    services.reset();
  }
};

QTEST_MAIN(ExportsDialogsTest)
#include "exports_dialogs_test.moc"
