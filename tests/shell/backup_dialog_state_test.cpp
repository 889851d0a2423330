// The steps of the backup and restore dialog without its window: unload and copy to
// media, the archives found for a restore, the safety copy and its return.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "backup_fixture.h"
#include "foundation/dates.h"
#include "foundation/db/sys_param.h"
#include "scoped_globals.h"
#include "shell/backup_dialog_state.h"
#include "shell/qv_environment.h"
#include "work_file_writers.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

class BackupDialogTest : public BackupTest {
 protected:
  void SetUp() override {
    BackupTest::SetUp();
    home = std::make_unique<ScopedEnv>("HOME", dir.File("home"));
    original = DumpDatabase(db);
    db.Close();
    ASSERT_TRUE(CreateDatabase(&param, dir.File("qvbm.PST")));
    param.Execute("CREATE TABLE SYSCSTAB(CS LONG,CSN LONG,CSNA CHAR(200),CSVAL CHAR(200))");
    ASSERT_TRUE(env.Open(path, "101", false, "bmd"));
  }
  void TearDown() override { env.Close(); }
  BackupDialogContext Context() {
    BackupDialogContext c;
    c.env = &env;
    c.parameterDb = &param;
    c.identity = Identity();
    c.extension = "bmd";
    c.log = [this](int code, const std::string& note) { logged.push_back(std::to_string(code) + " " + note); };
    return c;
  }

  std::unique_ptr<ScopedEnv> home;
  std::string original;
  CQvDatabase param;
  CQvEnvironment env;
  std::vector<std::string> logged;
};

TEST_F(BackupDialogTest, UnloadThenCopyToOneMediumAfterAnother) {
  CBackupDialogState dlg(CBackupDialogState::kBackup, Context());
  dlg.Init();
  EXPECT_EQ(dlg.caption, "数据备份");
  EXPECT_EQ(dlg.okCaption, "&S.卸出数据");
  EXPECT_FALSE(dlg.browseEnabled);
  EXPECT_FALSE(dlg.listShown);
  EXPECT_EQ(dlg.unloadPath, path + ".bak");
  EXPECT_EQ(dlg.hint, "    备份数据前应当先从数据库中卸出数据，请按“卸出数据”按扭卸出数据。");
  const std::string name = "测试单位" + FormatLocalTime("%Y%m%d") + "_2026_bmd.bak";
  EXPECT_EQ(dlg.defaultFileName, name);

  EXPECT_FALSE(dlg.Ok());
  EXPECT_EQ(dlg.state, 1);
  // The unloaded archive is a backup the person may stop at: logged.
  EXPECT_EQ(logged, std::vector<std::string>{"22 成功地进行了数据备份。"});
  EXPECT_EQ(dlg.okCaption, "&S.拷贝");
  EXPECT_TRUE(dlg.browseEnabled);
  // Without a remembered medium the account-set folder is proposed.
  EXPECT_EQ(dlg.mediumFolder, dir.Path().string() + "/");
  EXPECT_EQ(dlg.targetPath, dir.Path().string() + "/" + name);
  EXPECT_EQ(dlg.hint.rfind("    已成功地卸出数据！\r\n    备份件长度为：", 0), 0u);
  const std::string unloaded = ReadAll(dlg.unloadPath);
  ASSERT_FALSE(unloaded.empty());

  const std::string medium = dir.File("介质");
  dlg.FolderChosen(medium);
  EXPECT_FALSE(dlg.Ok());
  EXPECT_EQ(services.OnlyMessage(), "“" + medium + "/”不存在！");
  EXPECT_EQ(CSysParam(&param).GetValue(kMediumFolderCode, kMediumFolderRow), medium + "/");

  fs::create_directories(medium);
  services.Clear();
  EXPECT_FALSE(dlg.Ok());
  EXPECT_EQ(dlg.state, 2);
  EXPECT_EQ(ReadAll(medium + "/" + name), unloaded);
  EXPECT_EQ(logged, (std::vector<std::string>{"22 成功地进行了数据备份。", "22 成功地进行了数据备份。"}));
  EXPECT_TRUE(services.shown.empty());

  // Copying again onto the same medium asks first.
  services.QueueAnswer(Answer::No);
  EXPECT_FALSE(dlg.Ok());
  EXPECT_EQ(services.OnlyMessage(), "“" + medium + "/" + name + "”已存在，覆盖它吗？");
  EXPECT_EQ(logged.size(), 2u);

  // The next dialog proposes the remembered medium.
  CBackupDialogState next(CBackupDialogState::kRestore, Context());
  next.Init();
  EXPECT_EQ(next.mediumFolder, medium + "/");
}

// A medium outside the data folder gets rid of what killed copies and backups left
// there, once the program copies onto it again: their work files, proven the program's
// and unused. A person's files of like names stay, as does a copy another program makes.
TEST_F(BackupDialogTest, ACopyToAMediumRemovesWhatKilledCopiesLeftThere) {
  CBackupDialogState dlg(CBackupDialogState::kBackup, Context());
  dlg.Init();
  EXPECT_FALSE(dlg.Ok());
  const std::string medium = dir.File("介质");
  fs::create_directories(medium);
  const std::string target = medium + "/" + dlg.defaultFileName;
  const std::vector<std::string> left = {testwork::LeftOver(target, "copy"),
                                         testwork::LeftOver(medium + "/单位20250101_2025_bmd.bak", "part")};
  testwork::LiveWriter writing(target, "copy");
  ASSERT_FALSE(writing.Path().empty());
  std::vector<std::string> kept = testwork::OldWorkFileShapes(dlg.defaultFileName);
  for (std::string& f : kept) {
    f = medium + "/" + f;
    std::ofstream(f) << "mine";
  }
  dlg.FolderChosen(medium);
  EXPECT_FALSE(dlg.Ok());
  EXPECT_EQ(dlg.state, 2) << services.LastMessage();
  EXPECT_EQ(ReadAll(target), ReadAll(dlg.unloadPath));
  for (const std::string& f : left) EXPECT_FALSE(fs::exists(f)) << f;
  EXPECT_TRUE(fs::exists(writing.Path()));
  for (const std::string& f : kept) EXPECT_EQ(ReadAll(f), "mine") << f;
}

// A pipe, a folder or a device under a backup's name is said for what it is: neither the
// archive nor its copy to a medium is written over it.
TEST_F(BackupDialogTest, ABackupTargetThatIsNoFileIsSaidForWhatItIs) {
  CBackupDialogState dlg(CBackupDialogState::kBackup, Context());
  dlg.Init();
  ASSERT_FALSE(dlg.Ok());
  ASSERT_EQ(dlg.state, 1);
  const struct {
    const char* label;
    std::function<bool(const std::string&)> make;
    const char* what;
  } cases[] = {
      {"pipe", [](const std::string& p) { return ::mkfifo(p.c_str(), 0600) == 0; }, "是一个命名管道（FIFO），不是普通文件"},
      {"folder", [](const std::string& p) { return fs::create_directory(p); }, "是一个文件夹，不是普通文件"},
      {"device",
       [](const std::string& p) {
         fs::create_symlink("/dev/null", p);
         return true;
       },
       "是一个设备，不是普通文件"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string archive = dir.File(std::string(c.label) + ".bak");
    ASSERT_TRUE(c.make(archive));
    services.Clear();
    CQvMDBBak set(env.GetDatabase(), Identity());
    EXPECT_FALSE(set.BackupToFile(archive));
    EXPECT_EQ(services.OnlyMessage(), "无法创建备份件“" + archive + "”（它" + c.what + "）！");

    const std::string medium = dir.File(std::string("介质") + c.label);
    fs::create_directories(medium);
    dlg.FolderChosen(medium);
    ASSERT_TRUE(c.make(dlg.targetPath));
    services.Clear();
    EXPECT_FALSE(dlg.Ok());
    EXPECT_EQ(services.OnlyMessage(), "无法拷贝备份件到“" + dlg.targetPath + "”：它" + c.what + "！");
    EXPECT_EQ(dlg.state, 1);
    EXPECT_EQ(fs::symlink_status(dlg.targetPath).type(), fs::symlink_status(archive).type());
  }
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST_F(BackupDialogTest, RestoreFindsArchivesAndKeepsTheUnloadArchive) {
  CBackupDialogState backup(CBackupDialogState::kBackup, Context());
  backup.Init();
  ASSERT_FALSE(backup.Ok());
  const std::string unload = path + ".bak";
  const std::string unloaded = ReadAll(unload);
  // Archives below the folder in any letter case; another year's and a file that is
  // no archive are left out, and so is a name without the data-file extension.
  fs::create_directories(dir.File("sub/深"));
  fs::copy_file(unload, dir.File("sub/深/X.BMD.BAK"));
  fs::copy_file(unload, dir.File("notes.bak"));
  std::ofstream(dir.File("junk_bmd.bak")) << "not an archive";
  {
    CQvMDBBak other(env.GetDatabase(), Identity(2025));
    ASSERT_TRUE(other.BackupToFile(dir.File("sub/old2025_bmd.bak")));
  }

  CBackupDialogState dlg(CBackupDialogState::kRestore, Context());
  dlg.Init();
  EXPECT_EQ(dlg.caption, "数据恢复");
  EXPECT_FALSE(dlg.targetShown);
  // The folder shown (the account set's) is looked through at once; another may still
  // be chosen.
  EXPECT_EQ(dlg.mediumFolder, dir.Path().string() + "/");
  EXPECT_EQ(dlg.sources, (std::vector<std::string>{unload, dir.File("sub/深/X.BMD.BAK")}));
  EXPECT_TRUE(dlg.okEnabled);
  EXPECT_TRUE(dlg.browseEnabled);
  dlg.FolderChosen(dir.Path().string());
  EXPECT_EQ(dlg.sources, (std::vector<std::string>{unload, dir.File("sub/深/X.BMD.BAK")}));
  EXPECT_EQ(dlg.selected, 0);
  EXPECT_TRUE(dlg.okEnabled);
  EXPECT_FALSE(dlg.browseEnabled);
  EXPECT_EQ(dlg.okCaption, "&S.恢复数据");
  EXPECT_NE(dlg.hint.find("    原始数据文件名：" + path + "\r\n    数据文件的主体：测试单位\r\n    原备份人：管理员(101)\r\n"),
            std::string::npos)
      << dlg.hint;

  env.GetDatabase()->Execute("Delete From Amounts");
  const std::string changed = DumpDatabase(*env.GetDatabase());
  EXPECT_FALSE(dlg.Ok());
  EXPECT_EQ(services.OnlyMessage(), "数据恢复成功！\n  请退出重新注册。");
  EXPECT_EQ(dlg.state, 11);
  // Restored: the one way on is to sign in again; nothing else is offered.
  EXPECT_FALSE(dlg.cancelEnabled);
  EXPECT_FALSE(dlg.browseEnabled);
  EXPECT_FALSE(dlg.listEnabled);
  EXPECT_EQ(dlg.okCaption, "&S.重新注册");
  EXPECT_EQ(dlg.hint.find("恢复数据”按扭"), std::string::npos) << dlg.hint;
  EXPECT_NE(dlg.hint.find("请按“重新注册”按扭重新注册。"), std::string::npos) << dlg.hint;
  EXPECT_EQ(logged.back(), "23 成功地进行了数据恢复");
  EXPECT_EQ(DumpDatabase(*env.GetDatabase()), original);
  // The safety copy holds the file as it was before; the unload archive is untouched.
  EXPECT_EQ(dlg.safetyCopyPath, path + ".prerestore");
  EXPECT_EQ(DumpFile(dlg.safetyCopyPath), changed);
  EXPECT_EQ(ReadAll(unload), unloaded);
  EXPECT_TRUE(dlg.Ok());
}

TEST_F(BackupDialogTest, AMediumInAnotherAccountSetsFolderIsNotProposed) {
  const std::string own = dir.Path().string() + "/";
  const std::string other = dir.File("乙单位");
  fs::create_directories(other + "/备份");
  std::ofstream(other + "/2026.bmd") << "another account set's year file";
  const std::string medium = dir.File("介质");
  fs::create_directories(medium);
  const struct {
    std::string chosen, proposed;
  } cases[] = {{other + "/备份", own}, {other, own}, {medium, medium + "/"}};
  for (const auto& c : cases) {
    CBackupDialogState chooser(CBackupDialogState::kBackup, Context());
    chooser.FolderChosen(c.chosen);
    CBackupDialogState backup(CBackupDialogState::kBackup, Context());
    backup.Init();
    ASSERT_FALSE(backup.Ok());
    EXPECT_EQ(backup.mediumFolder, c.proposed) << c.chosen;
    CBackupDialogState restore(CBackupDialogState::kRestore, Context());
    restore.Init();
    EXPECT_EQ(restore.mediumFolder, c.proposed) << c.chosen;
  }
}

TEST_F(BackupDialogTest, AFailedRestoreBringsTheSafetyCopyBack) {
  CBackupDialogState backup(CBackupDialogState::kBackup, Context());
  backup.Init();
  ASSERT_FALSE(backup.Ok());
  const std::string unloaded = ReadAll(path + ".bak");
  env.GetDatabase()->Execute("Delete From Amounts Where nNo=1");
  const std::string current = DumpDatabase(*env.GetDatabase());

  BackupDialogContext c = Context();
  // A restore that fails after it had replaced the year file with a broken one.
  c.restore = [&](const std::string&) {
    env.GetDatabase()->Close();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "broken";
    return RestoreRun{false, true, 0, {}};
  };
  CBackupDialogState dlg(CBackupDialogState::kRestore, c);
  dlg.Init();
  dlg.FolderChosen(dir.Path().string());
  ASSERT_EQ(dlg.sources.size(), 1u);
  EXPECT_FALSE(dlg.Ok());
  EXPECT_EQ(services.Texts(), std::vector<std::string>{"数据恢复失败！\n  系统将试图复原原数据！"});
  EXPECT_EQ(logged.back(), "23 数据恢复失败。");
  EXPECT_EQ(dlg.state, 10);
  ASSERT_TRUE(env.GetDatabase()->IsOpen());
  EXPECT_EQ(DumpDatabase(*env.GetDatabase()), current);
  EXPECT_EQ(ReadAll(path + ".bak"), unloaded);
}

// The three programs share one product number: an archive of another kind of year file
// (an office's ".xyz") of this year is listed, but said to be of another kind, and
// refused naming both files; the year file stays as it was.
TEST_F(BackupDialogTest, AnArchiveOfAnotherKindOfYearFileIsRefusedNamingBoth) {
  const std::string office = dir.File("财政局/2026.xyz");
  fs::create_directories(dir.File("财政局"));
  const std::string archive = dir.File("office_bmd.bak");
  {
    CQvDatabase xyz;
    ASSERT_TRUE(CreateDatabase(&xyz, office));
    app.CreateNewYearFile(xyz, 2026);
    CQvMDBBak set(&xyz, Identity());
    ASSERT_TRUE(set.BackupToFile(archive));
  }
  CBackupDialogState dlg(CBackupDialogState::kRestore, Context());
  dlg.Init();
  ASSERT_EQ(dlg.sources, std::vector<std::string>{archive});
  EXPECT_EQ(dlg.hint.find("这是一个可用备份件"), std::string::npos) << dlg.hint;
  EXPECT_NE(dlg.hint.find("    原始数据文件名：" + office + "\r\n"), std::string::npos) << dlg.hint;
  EXPECT_NE(dlg.hint.find("不是同一类数据文件"), std::string::npos) << dlg.hint;

  EXPECT_FALSE(dlg.Ok());
  EXPECT_EQ(services.OnlyMessage(), "备份件“" + archive + "”是从数据文件“" + office + "”备份的，\n它与当前年度数据文件“" +
                                        path + "”不是同一类数据文件（“.xyz”与“.bmd”），\n不能用它恢复当前年度数据文件！");
  EXPECT_EQ(dlg.state, 10);
  EXPECT_FALSE(fs::exists(dlg.safetyCopyPath));
  EXPECT_EQ(DumpDatabase(*env.GetDatabase()), original);

  // The kind is the extension, in any letter case and with either separator; a name
  // without one tells nothing.
  const struct {
    std::string recorded, yearFile;
    bool refused;
  } cases[] = {{"C:\\Quvane数据\\单位\\2026.BMD", "/d/2026.bmd", false},
               {"/d/2026.ywd", "/d/2026.bmd", true},
               {"C:\\data.d\\2026", "/d/2026.bmd", false},
               {"/d/2026.bmd", "/d/2026.xyz", true}};
  for (const auto& c : cases)
    EXPECT_EQ(CBackupDialogState::OtherKindRefusal("a.bak", c.recorded, c.yearFile).empty(), !c.refused) << c.recorded;
}
