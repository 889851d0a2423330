#include <gtest/gtest.h>

#include <fstream>

#include "scripted_services.h"
#include "temp_dir.h"
#include "ui/logic/file_type_names.h"
#include "ui/logic/folder_check.h"
#include "ui/logic/program_files.h"
#include "ui/logic/window_place.h"

using namespace qvui;
namespace fs = std::filesystem;

namespace {
void Touch(const fs::path& p, const std::string& content = "x") { std::ofstream(p) << content; }
}  // namespace

TEST(ProgramFiles, PerDialogPictureWinsOverGeneralOne) {
  TempDir dir;
  fs::create_directories(dir.Path() / "bin");
  ProgramFiles files(dir.Path() / "bin" / "qvbm", dir.Path() / "data");
  EXPECT_FALSE(files.DialogPicture(800));
  Touch(dir.Path() / "bin" / "qvbm_Dlg.bmp");
  EXPECT_EQ(files.DialogPicture(800), dir.Path() / "bin" / "qvbm_Dlg.bmp");
  fs::create_directories(dir.Path() / "data");
  Touch(dir.Path() / "data" / "qvbm_Dlg800.bmp");
  EXPECT_EQ(files.DialogPicture(800), dir.Path() / "data" / "qvbm_Dlg800.bmp");
  EXPECT_EQ(files.DialogPicture(801), dir.Path() / "bin" / "qvbm_Dlg.bmp");
  // The user's own picture of a name stands before the installed one.
  Touch(dir.Path() / "data" / "qvbm_Dlg.bmp");
  EXPECT_EQ(files.DialogPicture(801), dir.Path() / "data" / "qvbm_Dlg.bmp");
  EXPECT_EQ(ProgramFiles(dir.Path() / "QVBM.EXE", dir.Path()).ProgramStem(), "QVBM");
}

TEST(ProgramFiles, ChangedPictureGoesToTheWritableFolder) {
  ScriptedServices ui;
  TempDir dir;
  Touch(dir.File("chosen.bmp"), "BMdata");
  // A program folder that cannot take files sends the picture to the user data folder.
  ProgramFiles files(dir.Path() / "missing" / "qvbm", dir.Path() / "data");
  fs::path target;
  EXPECT_EQ(ChangeDialogPicture(files, 803, dir.File("chosen.bmp"), &target), PictureChange::Copied);
  EXPECT_EQ(target, dir.Path() / "data" / "qvbm_Dlg803.bmp");
  EXPECT_TRUE(fs::exists(target));
  // Choosing the current picture itself changes nothing and says nothing.
  EXPECT_EQ(ChangeDialogPicture(files, 803, target), PictureChange::Unchanged);
  // A chosen file that cannot be copied is reported.
  EXPECT_EQ(ChangeDialogPicture(files, 803, dir.File("absent.bmp")), PictureChange::Failed);
  EXPECT_EQ(ui.OnlyMessage(), "拷贝文件失败！");

  // A program folder that could take files is not written either: it holds what was
  // installed, for every user.
  ProgramFiles writable(dir.Path() / "qvbm", dir.Path() / "data2");
  EXPECT_EQ(writable.WritablePath("x.bmp"), dir.Path() / "data2" / "x.bmp");
}

// The file dialogs' type and size columns in Chinese, whatever the system's language.
TEST(FileDialogColumns, TypesAndSizesInChinese) {
  EXPECT_EQ(FileTypeName(true, "d"), "文件夹");
  EXPECT_EQ(FileTypeName(false, "bmd"), "BMD文件");
  EXPECT_EQ(FileTypeName(false, ""), "文件");
  const struct {
    long long bytes;
    const char* shown;
  } sizes[] = {{0, "0 字节"},          {3, "3 字节"},          {1023, "1023 字节"},
               {1024, "1 KB"},         {1536, "1.5 KB"},       {356352, "348 KB"},
               {1234567, "1.18 MB"},   {1048576, "1 MB"},      {5LL << 30, "5 GB"}};
  for (const auto& s : sizes) EXPECT_EQ(FileSizeText(s.bytes), s.shown) << s.bytes;
}

TEST(WindowPlaces, DialogOffTheWorkAreaIsCentred) {
  WinRect screen{0, 0, 1024, 768};
  EXPECT_FALSE(NeedsCentering({10, 10, 300, 200}, screen));
  EXPECT_TRUE(NeedsCentering({2000, 10, 2300, 200}, screen));  // on a screen that is gone
  EXPECT_TRUE(NeedsCentering({-50, 10, 300, 200}, screen));    // corner outside
  EXPECT_TRUE(NeedsCentering({900, 700, 1400, 1000}, screen));  // centre outside
}

class FolderCheckTest : public ::testing::Test {
 protected:
  ScriptedServices ui;
  TempDir dir;
};

TEST_F(FolderCheckTest, EmptyAndBadPathsKeepTheDialogOpen) {
  EXPECT_FALSE(AcceptFolder(""));
  EXPECT_EQ(ui.OnlyMessage(), "没有指定文件夹名！");
  ui.Clear();
  EXPECT_FALSE(AcceptFolder(dir.Path().string() + "/a*b"));
  EXPECT_EQ(ui.OnlyMessage(), "文件名不能包含以下字母！\n\n\t/?*|<>\"");
  ui.Clear();
  Touch(dir.File("file"));
  EXPECT_FALSE(AcceptFolder(dir.File("file")));
  EXPECT_EQ(ui.OnlyMessage(), "文件名已存在！");
}

TEST_F(FolderCheckTest, MissingFolderIsOfferedForCreation) {
  EXPECT_TRUE(AcceptFolder(dir.Path().string()));
  EXPECT_TRUE(ui.shown.empty());

  std::string missing = dir.File("a/b");
  ui.QueueAnswer(Answer::No);
  EXPECT_TRUE(AcceptFolder(missing));  // declined: the path still comes back
  EXPECT_EQ(ui.OnlyMessage(), "文件夹“" + missing + "”不存在，要创建它吗？");
  EXPECT_FALSE(fs::exists(missing));

  ui.Clear();
  ui.QueueAnswer(Answer::Yes);
  EXPECT_TRUE(AcceptFolder(missing));
  EXPECT_TRUE(fs::is_directory(missing));
}

TEST_F(FolderCheckTest, FolderThatCannotBeCreatedIsReported) {
  SetFolderPathRules(nullptr, [](const std::string&) { return false; });
  ui.QueueAnswer(Answer::Yes);
  EXPECT_FALSE(AcceptFolder(dir.File("new")));
  EXPECT_EQ(ui.Texts().back(), "创建文件夹失败！");
  SetFolderPathRules(nullptr, nullptr);
}
