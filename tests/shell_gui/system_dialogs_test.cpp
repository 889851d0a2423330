// The operators-and-rights dialog with its operator and password dialogs, the
// business-month dialog and the year-file information dialog, on a new year file.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QtTest>
#include <cstdlib>
#include <functional>
#include <sodium.h>

#include "foundation/db/db_files.h"
#include "foundation/db/db_password.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "foundation/lists/list_commands.h"
#include "scripted_services.h"
#include "shell/gui/business_month_dlg.h"
#include "shell/gui/business_month_list.h"
#include "shell/gui/edit_operator_dlg.h"
#include "shell/gui/operator_list.h"
#include "shell/gui/operator_rights_dlg.h"
#include "shell/gui/operator_rights_list.h"
#include "shell/gui/password_dlg.h"
#include "shell/gui/year_file_info_dlg.h"
#include "shell/operation_log.h"
#include "shell/operator_password.h"
#include "shell/qv_app.h"
#include "shell/qv_data_type.h"
#include "shell/qv_environment.h"
#include "temp_dir.h"
#include "ui/valid_edit.h"
#include "menu_input.h"
#include "wait_for.h"
#include "when_shown.h"

namespace {

struct RightsModule : CQvDataType {
  void RegisterTemplates() override {
    moduleId_ = 12;
    label_ = "预算";
    RegisterTemplate(nullptr);
    CQvDataType::RegisterTemplates();
  }
  // Codes and names are matched by position, so both lists must grow by the same count. The
  // dialog's row codes put the module id in front: 12 and 31 give 1231, 12 and 71 give 1271.
  void ListRights(std::vector<std::string>& codes, std::vector<std::string>& names) override {
    codes.insert(codes.end(), {"31", "71"});
    names.insert(names.end(), {"指标录入", "拷贝数据文件"});
  }
};

using qvtest::WhenShown;

QStringList Column(QTreeWidget* list, int column) {
  QStringList texts;
  for (int r = 0; r < list->topLevelItemCount(); ++r) texts << list->topLevelItem(r)->text(column);
  return texts;
}

// Gives the tick of each row from top to bottom, so a comparison covers the number of rows too.
QList<bool> Ticks(CQvListCtrl* list) {
  QList<bool> ticks;
  for (int r = 0; r < list->topLevelItemCount(); ++r) ticks << list->GetCheck(r);
  return ticks;
}

// Does nothing unless QV_SHOT_DIR is set. The result of waiting for activation is dropped on
// purpose: a platform that never activates the window still gets its picture.
void KeepPicture(QWidget* w, const std::string& name) {
  if (const char* dir = std::getenv("QV_SHOT_DIR")) {
    // As the person sees it: active, with pending layout and paint events done.
    w->activateWindow();
    (void)qvtest::WaitActive(w);
    qvtest::SettleEvents();
    w->grab().save(QString::fromStdString(std::string(dir) + "/" + name + ".png"));
  }
}

}  // namespace

// All slots work on one year file and run in the order declared. The password test needs operator
// 101 without a password and leaves him so again; the last test renames the unit.
class SystemDialogsTest : public QObject {
  Q_OBJECT

 private:
  TempDir home;
  std::unique_ptr<CQvApp> app;
  std::string path;
  // Owns the open year file that db() hands out. The log is built on its address, so it is
  // declared before the log and outlives it.
  CQvEnvironment env;
  std::unique_ptr<CQvOperationLog> log;

  // Usable only after env.Open has succeeded in initTestCase.
  CQvDatabase& db() { return *env.GetDatabase(); }
  long Count(const std::string& sql, const qvdb::SqlParams& params = {}) { return SqlLong(&db(), sql, params); }

 private slots:
  void initTestCase() {
    for (const char* var : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) ::setenv(var, home.Path().c_str(), 1);
    SetDbPasswords(DbPasswordList{"test-current", "test-older", "test-legacy"});
    // The lowest cost libsodium allows keeps the password test quick. The setting is global to the
    // process, so cleanupTestCase resets it.
    SetPasswordHashCost(crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN);
    app = std::make_unique<CQvApp>();
    // The module comes before the year file and the dialogs; its label becomes the second tab of
    // the rights dialog.
    app->CreateModule(std::make_unique<RightsModule>());
    path = home.File("2004.bmd");
    CQvDatabase file;
    QVERIFY(CreateDatabase(&file, path));
    app->CreateNewYearFile(file, 2004);
    // The creating connection is closed before the environment opens the same path on its own.
    file.Close();
    QVERIFY(env.Open(path, "101", false, "bmd"));
    app->SetYearDatabase(env.GetDatabase());
    log = std::make_unique<CQvOperationLog>(&env, "bmd");
    // Hands out a plain pointer while the member keeps ownership, so it has to be taken back
    // before the log is destroyed.
    InstallOperationLog(log.get());
    QVERIFY(log->StartWork(""));
  }

  // The work is ended while the log is still installed and the file open; only then is the global
  // pointer cleared.
  void cleanupTestCase() {
    log->EndWork("");
    InstallOperationLog(nullptr);
    ResetPasswordHashCost();
  }

  void operatorsRightsAndANewOperator() {
    ScriptedServices ui;
    COperatorRightsDlg dlg(*app, db(), &env);
    dlg.show();
    COperatorList* operators = dlg.OperatorList();
    COperatorRightsList* rights = dlg.RightsList();
    QCOMPARE(Column(operators, 0), QStringList({"101", "102"}));
    QCOMPARE(dlg.Caption(), QStringLiteral("“101 管理员”的操作权限："));
    QCOMPARE(dlg.Tabs()->count(), 2);
    QCOMPARE(dlg.Tabs()->tabText(1), QStringLiteral("预算"));

    // The administrator has the single row 系统管理, ticked, on every tab; it never changes.
    QCOMPARE(Column(rights, 0), QStringList({"系统管理"}));
    QCOMPARE(Ticks(rights), QList<bool>({true}));
    // Tries to take the tick away through the list itself; the tick has to come back and the table
    // must keep its one row for 101.
    rights->SetCheck(0, false);
    QCOMPARE(Ticks(rights), QList<bool>({true}));
    QCOMPARE(Count("Select Count(*) From PWR Where OPNO='101'"), 1L);
    QVERIFY(!operators->IsCommandEnabled(qvlist::kCmdDelete));

    // Operator 102: the shared rights without 0001, then the module's.
    operators->Logic().SelectRow(1);
    QCOMPARE(dlg.Caption(), QStringLiteral("“102 ×××”的操作权限："));
    QCOMPARE(Column(rights, 0),
             QStringList({"数据备份", "数据关系检测", "数据关系主题操纵", "特殊打印设置", "SQL语言数据维护", "导出文档"}));
    QCOMPARE(Ticks(rights), QList<bool>({true, true, true, true, true, true}));
    dlg.Tabs()->setCurrentIndex(1);
    QCOMPARE(rights->RowCodes(), std::vector<std::string>({"1231", "1271"}));
    // Withdrawing a right by its box, and granting it back with 收授操作权.
    rights->SetCheck(1, false);
    // A tick is written to the table at once, with no OK to confirm it. Row 1 on this tab is the
    // right 1271.
    QCOMPARE(Count("Select Count(*) From PWR Where OPNO='102' And PWR='1271'"), 0L);
    rights->Logic().SelectRow(1);
    QVERIFY(qvtest::ClickContextCommandOnSelection(rights, COperatorRightsList::kCmdToggleRights));
    QCOMPARE(Count("Select Count(*) From PWR Where OPNO='102' And PWR='1271'"), 1L);
    // QTreeWidget reports a changed text through the same signal as a changed tick, so the list
    // has to tell the two apart.
    rights->topLevelItem(1)->setText(0, "拷贝数据文件 ");  // a change that is no tick writes nothing
    QCOMPARE(Count("Select Count(*) From PWR Where OPNO='102' And PWR='1271'"), 1L);
    dlg.Tabs()->setCurrentIndex(0);
    KeepPicture(&dlg, "operators");

    // New: the operator dialog proposes 103, then 104 after the first was added.
    QStringList proposed;
    // The callback is set up before the New command, which keeps running until the last dialog is
    // cancelled. It walks one dialog through two refusals and then a success.
    WhenShown<CEditOperatorDlg>([&](CEditOperatorDlg* edit) {
      proposed << edit->NumberEdit()->text();
      edit->NumberEdit()->setText("99");
      edit->NameEdit()->setText("李四");
      edit->accept();
      QCOMPARE(ui.LastMessage(), std::string("代码应不小于101，请重输！"));
      QVERIFY(edit->isVisible());
      edit->NumberEdit()->setText("103");
      // Six Chinese characters are over the limit of four; the two of 李四 fit.
      edit->NameEdit()->setText("李四王五赵六");
      edit->accept();
      QCOMPARE(ui.LastMessage(), std::string("姓名最多4个汉字或8个字母，请重输！"));
      edit->NameEdit()->setText("李四");
      edit->accept();
      // Set up only after the first dialog was accepted, so that it meets the next one, which New
      // opens by itself.
      WhenShown<CEditOperatorDlg>([&](CEditOperatorDlg* again) {
        proposed << again->NumberEdit()->text();
        again->reject();
      });
    });
    QVERIFY(qvtest::ClickContextCommandOnSelection(operators, qvlist::kCmdNew));
    QCOMPARE(proposed, QStringList({"103", "104"}));
    QCOMPARE(Column(operators, 0), QStringList({"101", "102", "103"}));
    QCOMPARE(operators->Logic().FirstSelected(), 2);
    // A new operator starts with an empty password.
    QCOMPARE(Count("Select Count(*) From OPR Where OPNO='103' And NA='李四' And PSD=''"), 1L);

    // Delete removes 103 and his rights; the row above is selected.
    QVERIFY(operators->IsCommandEnabled(qvlist::kCmdDelete));
    // Works on the selection New left behind, row 2, which is 103.
    QVERIFY(qvtest::ClickContextCommandOnSelection(operators, qvlist::kCmdDelete));
    QCOMPARE(Column(operators, 0), QStringList({"101", "102"}));
  }

  // The dialog first asks for the old password, then turns to stage 1 and asks for the new one
  // twice. Each refusal keeps the stage, so only the wrong entry has to be typed again.
  void passwordInTwoStages() {
    ScriptedServices ui;
    {
      CPasswordDlg dlg(db(), env);
      dlg.show();
      QVERIFY(!dlg.SecondEdit()->isVisible());
      QCOMPARE(dlg.FirstLabel()->text(), QStringLiteral("输入老口令："));
      dlg.FirstEdit()->setText("x");
      dlg.accept();
      QCOMPARE(ui.LastMessage(), std::string("老口令校验不能通过！"));
      // The administrator of a new year file has no password, so an empty entry passes.
      dlg.FirstEdit()->setText("");
      dlg.accept();
      QCOMPARE(dlg.Stage(), 1);
      QVERIFY(dlg.SecondEdit()->isVisible());
      QCOMPARE(dlg.FirstLabel()->text(), QStringLiteral("输入口令："));
      dlg.FirstEdit()->setText("abc123");
      dlg.SecondEdit()->setText("abc124");
      dlg.accept();
      QCOMPARE(ui.LastMessage(), std::string("两次输入不一致！请重新确认。"));
      dlg.SecondEdit()->setText("abc123");
      dlg.accept();
      QVERIFY(!dlg.isVisible());
      QCOMPARE(ui.LastMessage(), std::string("您的口令设置成功，请牢记之！"));
    }
    // The environment's copy must change along with the table. The stored hash is checked against
    // the typed password instead of being compared as text, since salted hashes of one password
    // differ.
    QVERIFY(IsHashedPassword(env.GetOperatorPassword()));
    QVERIFY(CheckOperatorPassword(SqlString(&db(), "Select RTrim(PSD) From OPR Where OPNO='101'"), "abc123"));

    // An empty new password, typed twice, removes the password.
    CPasswordDlg dlg(db(), env);
    dlg.show();
    dlg.FirstEdit()->setText("abc123");
    // This accept checks the old password and must leave both entries empty, because the next one
    // takes them as the new password.
    dlg.accept();
    dlg.accept();
    QVERIFY(!dlg.isVisible());
    QCOMPARE(ui.LastMessage(), std::string("您的口令已被取消!"));
    QCOMPARE(ui.shown.back().caption, std::string("Quvane软件"));
    QCOMPARE(env.GetOperatorPassword(), std::string());
    QCOMPARE(SqlString(&db(), "Select RTrim(PSD) From OPR Where OPNO='101'"), std::string());
  }

  void businessMonths() {
    ScriptedServices ui;
    CBusinessMonthDlg dlg(*app, db(), 2004);
    dlg.show();
    QCOMPARE(dlg.windowTitle(), QStringLiteral("设置业务月"));
    CBusinessMonthList* list = dlg.List();
    // Twelve start days and the end of December. Row r below 12 is month r + 1, and the same
    // number is its CSN, so February is row 1 and CSN 2.
    QCOMPARE(list->topLevelItemCount(), 13);
    QCOMPARE(list->topLevelItem(12)->text(0), QStringLiteral("十二月结束日"));
    QVERIFY(!dlg.DateEdit()->isEnabled());
    QVERIFY(!dlg.ConfirmButton()->isEnabled());

    list->Logic().SelectRow(1);
    QCOMPARE(dlg.RowName()->text(), QStringLiteral("二月起始日"));
    QCOMPARE(dlg.DateEdit()->text(), QStringLiteral("20040201"));
    QVERIFY(qvtest::ClickContextCommandOnSelection(list, qvlist::kCmdModify));
    QVERIFY(dlg.DateEdit()->isEnabled());
    // Only the day is selected, so typing 30 turns 20040201 into 20040230 and leaves year and
    // month alone.
    QCOMPARE(dlg.DateEdit()->selectedText(), QStringLiteral("01"));
    QTest::keyClicks(dlg.DateEdit(), "30");
    QVERIFY(dlg.ConfirmButton()->isEnabled());
    QCOMPARE(dlg.DateEdit()->text(), QStringLiteral("20040230"));
    dlg.ConfirmButton()->click();
    // 2004 is a leap year, so February runs to the 29th and the 30th is refused.
    QCOMPARE(ui.LastMessage(), std::string("设置无效\n2004年2月份的有效时期范围是1日～29日"));
    QCOMPARE(dlg.DateEdit()->text(), QStringLiteral("20040230"));  // kept for correction
    dlg.DateEdit()->setText("20040202");
    // Qt sends no textEdited for a text set by code, so the handler is called directly.
    dlg.OnDateEdited();
    dlg.ConfirmButton()->click();
    QVERIFY(!dlg.DateEdit()->isEnabled());
    QCOMPARE(list->topLevelItem(1)->text(1), QStringLiteral("20040202"));
    QCOMPARE(SqlString(&db(), "Select RTrim(CsVal) From SysCsTab Where CS=4 And CSN=2"), std::string("20040202"));
    KeepPicture(&dlg, "business_months");
    // Its own button closes it.
    QCOMPARE(dlg.CloseButton()->text(), QStringLiteral("&X.关闭"));
    dlg.CloseButton()->click();
    QVERIFY(!dlg.isVisible());
    // Closing counts as Rejected, yet the confirmed date stays, since it was already written.
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
  }

  void aDamagedCalendarIsOfferedTheDefaults() {
    ScriptedServices ui;
    // Leaves 7 of the 13 rows, enough to open the list but not to fill it.
    db().Execute("Delete From SysCsTab Where CS=4 And CSN>7");
    // Queued before the dialog is made, because the question comes up while it opens.
    ui.QueueAnswer(Answer::No);
    {
      CBusinessMonthDlg dlg(*app, db(), 2004);
      dlg.show();
      QCOMPARE(ui.LastMessage(), std::string("警告：\n\n\t月份参数已被破坏，是否恢复默认值?"));
      QCOMPARE(dlg.List()->topLevelItemCount(), 7);
    }
    // Answering No repaired nothing, so a second dialog meets the same damage and asks again.
    ui.QueueAnswer(Answer::Yes);
    CBusinessMonthDlg dlg(*app, db(), 2004);
    dlg.show();
    QCOMPARE(dlg.List()->topLevelItemCount(), 13);
  }

  void yearFileInformation() {
    ScriptedServices ui;
    CYearFileInfoDlg dlg(env);
    dlg.show();
    QCOMPARE(dlg.UnitEdit()->text(), QStringLiteral("××单位"));
    QVERIFY(dlg.LogOn()->isChecked());
    QVERIFY(dlg.Automatic()->isChecked());
    QCOMPARE(dlg.FrequencyList()->currentText(), QStringLiteral("每周一次"));
    KeepPicture(&dlg, "year_file_info");
    // The frequency, the folder and its browse button belong to the automatic choice and are
    // disabled without it.
    dlg.Manual()->setChecked(true);
    QVERIFY(!dlg.FrequencyList()->isEnabled());
    QVERIFY(!dlg.FolderEdit()->isEnabled());
    QVERIFY(!dlg.BrowseButton()->isEnabled());

    // Blanks alone count as empty.
    dlg.SupervisorEdit()->setText("   ");
    dlg.accept();
    QCOMPARE(ui.LastMessage(), std::string("业务主管名不能为空！"));
    // A widget has the focus only in an active window, so the focus is required only where the
    // platform activated the dialog.
    QVERIFY(dlg.SupervisorEdit()->hasFocus() || !dlg.isActiveWindow());
    dlg.SupervisorEdit()->setText("李四");
    dlg.UnitEdit()->setText("第一中学");
    // Unlike the supervisor's name, the code may be empty.
    dlg.CodeEdit()->setText("");
    dlg.accept();
    QVERIFY(!dlg.isVisible());
    QCOMPARE(SqlString(&db(), "Select RTrim(NA) From SYSTAB"), std::string("第一中学"));
    QCOMPARE(SqlString(&db(), "Select RTrim(KJ) From SYSTAB"), std::string("李四"));
    // The environment shows the new name without the file being opened again.
    QCOMPARE(env.GetUnitName(), std::string("第一中学"));
  }
};

QTEST_MAIN(SystemDialogsTest)
#include "system_dialogs_test.moc"
