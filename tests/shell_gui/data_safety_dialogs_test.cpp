/*
 * Drives the backup, restore and year-transfer dialogs over real year files in a temporary folder.
 * initTestCase makes the files of 2025 and 2026 and opens the latter in env, which the slots
 * share. Qt Test runs the slots in the order of their declaration, so the year transfer works on
 * the file that the restore has just handled. Each slot makes its own ScriptedServices, so a
 * message expected in one slot can't come from another.
 */
#include <QtTest>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <filesystem>
#include <memory>

#include "foundation/db/db_files.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "foundation/db/table_copy.h"
#include "identity_app.h"
#include "scoped_globals.h"
#include "scripted_services.h"
#include "shell/gui/backup_dlg.h"
#include "shell/gui/year_transfer_dlg.h"
#include "shell/qv_data_type.h"
#include "shell/qv_environment.h"
#include "temp_dir.h"
#include "ui/valid_edit.h"
#include "wait_for.h"
#include "when_shown.h"

namespace fs = std::filesystem;

namespace {

// One data item, "科目", carried as table Accounts.
struct AccountsModule : CQvDataType {
  AccountsModule() {
    moduleId_ = 12;
    label_ = "预算";
  }
  void RegisterTemplates() override { RegisterTemplate(nullptr); }
  void OpenTables(CQvDatabase& db) override {
    // The check lets the same file pass through here again; CREATE TABLE on a table that exists
    // would fail.
    if (!TableExists(&db, "Accounts")) db.Execute("CREATE TABLE Accounts(KNO CHAR(20),NA CHAR(40))");
  }
  // The three lists run in parallel: one push to each keeps code, caption and table name at the
  // same index.
  void ListDataItems(std::vector<int>& n, std::vector<std::string>& c, std::vector<std::string>& t) override {
    n.push_back(101);
    c.push_back("科目");
    t.push_back("Accounts");
  }
  // The kind and the item number are ignored because the module has a single item.
  void CopyToYearFile(int, int, CQvDatabase& source, CQvDatabase& target, const ProgressCallback*) override {
    CopyTable(&source, &target, "Accounts");
  }
};

// Saves a picture of the widget into $QV_SCREENSHOT_DIR when it is set.
void Shoot(QWidget& w, const char* name) {
  // An unset and an empty variable both give an empty array, so no picture is taken. A failed
  // QVERIFY below marks the slot as failed but returns from this helper alone.
  const QByteArray folder = qgetenv("QV_SCREENSHOT_DIR");
  if (folder.isEmpty()) return;
  QVERIFY(w.grab().save(QString::fromLocal8Bit(folder) + "/" + name));
}

}  // namespace

class DataSafetyDialogsTest : public QObject {
  Q_OBJECT

 private:
  // Declared first and so destroyed last, after the members that use files in it.
  TempDir home;
  BudgetIdentityApp app;
  std::vector<std::unique_ptr<ScopedEnv>> folders;
  std::string path;
  CQvDatabase param;
  CQvEnvironment env;

  // Hands out pointers to the fixture's own members, which must outlive the dialog. The unit name
  // is read at the call, so env has to be open by then.
  BackupDialogContext Context() {
    BackupDialogContext c;
    c.env = &env;
    c.parameterDb = &param;
    c.identity = BackupIdentity{26, 2026, env.GetUnitName(), "管理员(101)", {}};
    c.extension = "bmd";
    return c;
  }

 private slots:
  void initTestCase() {
    for (const char* var : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
      folders.push_back(std::make_unique<ScopedEnv>(var, home.File(var)));
    // The module joins the app before the year files are made: the transfer slot inserts into
    // Accounts of the 2025 file without creating the table itself.
    app.CreateModule(std::make_unique<AccountsModule>());
    path = home.File("账套/2026.bmd");
    QVERIFY(app.MakeYearFile(home.File("账套/2025.bmd"), 2025));
    QVERIFY(app.MakeYearFile(path, 2026));
    QVERIFY(CreateDatabase(&param, home.File("qvbm.PST")));
    param.Execute("CREATE TABLE SYSCSTAB(CS LONG,CSN LONG,CSNA CHAR(200),CSVAL CHAR(200))");
    QVERIFY(env.Open(path, "101", false, "bmd"));
  }
  void cleanupTestCase() { env.Close(); }

  // One button does both steps: the first click unloads to the .bak beside the year file, the
  // second copies that backup to the chosen folder.
  void backupUnloadsAndCopies() {
    ScriptedServices ui;
    CBackupDlg dlg(CBackupDialogState::kBackup, Context());
    dlg.show();
    QVERIFY(qvtest::WaitExposed(&dlg));
    QCOMPARE(dlg.windowTitle(), QStringLiteral("数据备份"));
    QCOMPARE(dlg.OkPushButton()->text(), QStringLiteral("&S.卸出数据"));
    // There is nothing to copy yet, so a folder can't be chosen until the first step is done.
    QVERIFY(!dlg.BrowseButton()->isEnabled());
    QVERIFY(!dlg.SourceList()->isVisible());
    QCOMPARE(dlg.TargetEdit()->text().toStdString(), path + ".bak");
    QTest::mouseClick(dlg.OkPushButton(), Qt::LeftButton);
    QVERIFY(dlg.isVisible());
    QCOMPARE(dlg.OkPushButton()->text(), QStringLiteral("&S.拷贝"));
    QVERIFY(dlg.BrowseButton()->isEnabled());
    QVERIFY(dlg.Hint()->toPlainText().startsWith(QStringLiteral("    已成功地卸出数据！\n")));
    Shoot(dlg, "backup_dlg.png");
    const std::string medium = home.File("U盘");
    fs::create_directories(medium);
    // Called directly in place of a folder dialog; the target becomes the folder plus the default
    // file name.
    dlg.OnFolderChosen(medium);
    QCOMPARE(dlg.TargetEdit()->text().toStdString(), medium + "/" + dlg.State().defaultFileName);
    QTest::mouseClick(dlg.OkPushButton(), Qt::LeftButton);
    QCOMPARE(dlg.State().state, 2);
    QVERIFY(fs::exists(medium + "/" + dlg.State().defaultFileName));
    QVERIFY(ui.shown.empty());
  }

  void restoreListsAndRestores() {
    ScriptedServices ui;
    {
      // The inner scope ends the backup object before the dialog opens on the same database.
      CQvMDBBak set(env.GetDatabase(), Context().identity);
      QVERIFY(set.BackupToFile(home.File("账套/2026.bmd.bak")));
    }
    CBackupDlg dlg(CBackupDialogState::kRestore, Context());
    dlg.show();
    QVERIFY(qvtest::WaitExposed(&dlg));
    QCOMPARE(dlg.windowTitle(), QStringLiteral("数据恢复"));
    // The folder shown holds the backup: it is listed at once, ready to restore.
    (void)qvtest::WaitFor([&] { return dlg.SourceList()->count() == 1; });
    // The result of the wait is dropped on purpose: after a timeout this compare reports the count
    // really found.
    QCOMPARE(dlg.SourceList()->count(), 1);
    QVERIFY(dlg.OkPushButton()->isEnabled());
    QVERIFY(!dlg.TargetEdit()->isVisible());
    // Choosing the folder already shown must list its backup once, not a second time.
    dlg.OnFolderChosen(home.File("账套"));
    QCOMPARE(dlg.SourceList()->count(), 1);
    QCOMPARE(dlg.OkPushButton()->text(), QStringLiteral("&S.恢复数据"));
    QVERIFY(dlg.OkPushButton()->isEnabled());
    QVERIFY(dlg.Hint()->toPlainText().contains(QStringLiteral("原备份人：管理员(101)")));
    Shoot(dlg, "restore_dlg.png");
    // "F.文件框" only lets the user look: it offers no button that would take a file,
    // also once a file is selected in it.
    bool looked = false;
    // Set up before the click below, because the box has to be handled while that click is still
    // running.
    qvtest::WhenShown<QFileDialog>([&](QFileDialog* box) {
      box->selectFile(QString::fromStdString(home.File("账套/2026.bmd.bak")));
      qvtest::SettleEvents();
      const auto* buttons = box->findChild<QDialogButtonBox*>();
      QVERIFY(buttons != nullptr);
      for (QAbstractButton* b : buttons->buttons())
        if (b->isVisible()) QCOMPARE(b->text(), QStringLiteral("关闭"));
      looked = true;
      box->reject();
    });
    for (QPushButton* b : dlg.findChildren<QPushButton*>())
      if (b->text() == QStringLiteral("&F.文件框")) QTest::mouseClick(b, Qt::LeftButton);
    // Without this the slot would also pass if the file box never appeared and its buttons went
    // unchecked.
    QVERIFY(looked);
    QTest::mouseClick(dlg.OkPushButton(), Qt::LeftButton);
    QCOMPARE(ui.OnlyMessage(), std::string("数据恢复成功！\n  请退出重新注册。"));
    QCOMPARE(dlg.OkPushButton()->text(), QStringLiteral("&S.重新注册"));
    QVERIFY(!dlg.CancelButton()->isEnabled());
    // The restore must leave the year database open again, since the next slot reads and writes
    // through env.
    QVERIFY(env.GetDatabase()->IsOpen());
    QTest::mouseClick(dlg.OkPushButton(), Qt::LeftButton);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
  }

  void yearTransferCarriesItemsOver() {
    ScriptedServices ui;
    {
      // The scope ends the test's own connection to the 2025 file before the dialog looks for its
      // source.
      CQvDatabase source;
      QVERIFY(OpenDatabase(&source, home.File("账套/2025.bmd")));
      source.Execute("Insert Into Accounts(KNO,NA) Values('101','现金')");
    }
    CYearTransferDlg dlg(env, app);
    QVERIFY(dlg.Prepare());
    dlg.show();
    QVERIFY(qvtest::WaitExposed(&dlg));
    QCOMPARE(dlg.SourceYearLabel()->text(), QStringLiteral("2025"));
    QCOMPARE(dlg.TargetYearLabel()->text(), QStringLiteral("2026"));
    QCOMPARE(dlg.Items()->topLevelItemCount(), 1);
    // Icon 612 stands for an item whose table is still empty in the target year; after the
    // transfer it is 613.
    QCOMPARE(dlg.Items()->shownIcons, std::vector<int>{612});
    Shoot(dlg, "year_transfer_dlg.png");
    dlg.accept();  // nothing selected
    QCOMPARE(ui.OnlyMessage(), std::string("未选择结转项目！"));
    ui.Clear();
    dlg.Items()->topLevelItem(0)->setSelected(true);
    dlg.accept();
    // A finished transfer doesn't close the dialog, so its refreshed icons can be read.
    QVERIFY(dlg.isVisible());
    QCOMPARE(ui.OnlyMessage(), std::string("结转完毕！"));
    QCOMPARE(dlg.Items()->shownIcons, std::vector<int>{613});
    QVERIFY(!dlg.Progress()->isVisible());
    QCOMPARE(SqlString(env.GetDatabase(), "Select Max(NA) From Accounts"), std::string("现金"));
  }

  void yearTransferNeedsAnEarlierYear() {
    ScriptedServices ui;
    // This folder holds the 2026 file alone, so the search for an earlier year finds nothing and
    // Prepare refuses before the dialog is shown.
    const std::string lone = home.File("独/2026.bmd");
    QVERIFY(app.MakeYearFile(lone, 2026));
    // A second environment leaves the shared one open on its own year file.
    CQvEnvironment other;
    QVERIFY(other.Open(lone, "101", false, "bmd"));
    CYearTransferDlg dlg(other, app);
    QVERIFY(!dlg.Prepare());
    QCOMPARE(ui.OnlyMessage(), std::string("无最近十年内的年度数据文件，无法结转!"));
    other.Close();
  }
};

QTEST_MAIN(DataSafetyDialogsTest)
#include "data_safety_dialogs_test.moc"
