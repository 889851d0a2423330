/*
 * Exercises helpers that tie the program to the desktop: contrast colours, special folders, user
 * and computer names, and the registration of a file type. The folder and registration tests use
 * the fixture's dir_ as a scratch place and judge RegisterFileType by the files found under its
 * data folder, not by the return value alone. Environment variables steer the code under test, so
 * they must be set before the call that depends on them.
 */
#include "foundation/system_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/file_association.h"
#include "foundation/qv_color.h"
#include "scoped_globals.h"
#include "scripted_services.h"
#include "settings_fixture.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty text. A missing file therefore shows up as a
// failed find() in the test, and a run log not yet written counts as zero runs.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ContrastColor, PairsBothWaysAndOthers) {
  const QvColor pairs[][2] = {
      {QvRgb(0, 0, 0), QvRgb(255, 255, 255)},     {QvRgb(128, 0, 0), QvRgb(0, 255, 255)},
      {QvRgb(255, 0, 0), QvRgb(0, 128, 128)},     {QvRgb(0, 128, 0), QvRgb(255, 0, 255)},
      {QvRgb(128, 128, 0), QvRgb(0, 0, 255)},     {QvRgb(0, 255, 0), QvRgb(128, 0, 128)},
      {QvRgb(255, 255, 0), QvRgb(0, 0, 128)},     {QvRgb(128, 128, 128), QvRgb(192, 192, 192)},
  };
  for (auto& p : pairs) {
    EXPECT_EQ(ContrastColor(p[0], false), p[1]);
    EXPECT_EQ(ContrastColor(p[1], false), p[0]);
  }
  // With true, light grey stays itself; with false, the table above pairs it with QvRgb(128, 128,
  // 128).
  EXPECT_EQ(ContrastColor(QvRgb(192, 192, 192), true), QvRgb(192, 192, 192));
  EXPECT_EQ(ContrastColor(QvRgb(1, 2, 3), false), SystemWindowTextColor());
  // A colour in none of the pairs gets the window text colour as it is at the time of the call, so
  // QvRgb(1, 2, 3) now gives the new value. The setting outlives this test, hence the black set at
  // the end.
  SetSystemWindowTextColor(QvRgb(10, 20, 30));
  EXPECT_EQ(ContrastColor(QvRgb(1, 2, 3), false), QvRgb(10, 20, 30));
  SetSystemWindowTextColor(QvRgb(0, 0, 0));
}

using SystemHelpers = FreshUserFolders;

TEST_F(SystemHelpers, SpecialFolders) {
  {
    ScopedEnv tmp("TMPDIR", dir_.Path().string());
    // The folder comes back with symbolic links resolved, so the expected path needs fs::canonical
    // too; where the temporary folder is itself a link, the plain path would differ.
    EXPECT_EQ(GetSpecialFolder(kTempFolder), fs::canonical(dir_.Path()).string());
  }
  EXPECT_EQ(GetSpecialFolder(kCurrentFolder), fs::current_path().string());
  for (int kind : {-1, 0, 1, 8, 9}) EXPECT_EQ(GetSpecialFolder(kind), "") << kind;

  setenv("HOME", dir_.Path().c_str(), 1);
  EXPECT_EQ(GetSpecialFolder(kDesktopFolder), "");  // not there yet
  fs::create_directories(dir_.Path() / "桌面");
  fs::create_directories(dir_.File("config"));
  // $HOME inside the entry is expanded with the value set above, giving the 桌面 folder under dir_.
  // The folder is created first because a desktop folder that does not exist is reported as an
  // empty text.
  std::ofstream(dir_.File("config") + "/user-dirs.dirs") << "# comment\nXDG_DESKTOP_DIR=\"$HOME/桌面\"\n";
  EXPECT_EQ(GetSpecialFolder(kDesktopFolder), fs::canonical(dir_.Path() / "桌面").string());
  fs::create_directories(dir_.File("data") + "/applications");
  EXPECT_EQ(GetSpecialFolder(kStartMenuFolder), fs::canonical(dir_.File("data") + "/applications").string());
}

TEST(SystemNames, ComeFromTheInterfaceServices) {
  ScriptedServices services;
  services.userName = "张三";
  services.computerName = "finance-office-pc-07";
  EXPECT_EQ(GetUserNameText(), "张三");
  // The name is cut to 15 bytes: the 20 of "finance-office-pc-07" lose "pc-07".
  EXPECT_EQ(GetComputerNameText(), "finance-office-");
  EXPECT_FALSE(RegisterComServer("/usr/lib/x.so"));
  EXPECT_FALSE(UnregisterComServer("/usr/lib/x.so"));
}

TEST_F(SystemHelpers, RegisterFileTypeWritesMimeTypeAndDesktopEntry) {
  // The extension names both files and the MIME type, while the description goes into XML, so its
  // <&> must arrive there as &lt;&amp;&gt;.
  ASSERT_TRUE(RegisterFileType("bmd", "Quvane部门预算数据文件 <&>", "/opt/Quvane/bin/qvbm"));
  std::string package = ReadAll(dir_.File("data") + "/mime/packages/quvane-bmd.xml");
  EXPECT_NE(package.find("<mime-type type=\"application/x-quvane-bmd\">"), std::string::npos);
  EXPECT_NE(package.find("<glob pattern=\"*.bmd\"/>"), std::string::npos);
  EXPECT_NE(package.find("<comment>Quvane部门预算数据文件 &lt;&amp;&gt;</comment>"), std::string::npos);
  std::string entry = ReadAll(dir_.File("data") + "/applications/quvane-bmd.desktop");
  // %f stands outside the quotes because the desktop entry format does not allow field codes
  // inside a quoted argument.
  EXPECT_NE(entry.find("Exec=\"/opt/Quvane/bin/qvbm\" %f\n"), std::string::npos);
  EXPECT_NE(entry.find("MimeType=application/x-quvane-bmd;\n"), std::string::npos);
}

TEST_F(SystemHelpers, RegisterFileTypeQuotesOrRefusesUnsafeInput) {
  // Characters a shell or the Exec field would act on are quoted...
  ASSERT_TRUE(RegisterFileType("BMD", "k", "/opt/a b/$(rm -rf ~)`x`\"%u\\q"));
  // The extension was given as BMD, yet the file name is in lower case.
  std::string entry = ReadAll(dir_.File("data") + "/applications/quvane-bmd.desktop");
  // An Exec value is unescaped twice, first as a string and then as a quoted argument, so escapes
  // are doubled in the file: $ becomes two backslashes and $, and the single backslash before q
  // becomes four. The % of %u is doubled so that it is not read as a field code.
  EXPECT_NE(entry.find("Exec=\"/opt/a b/\\\\$(rm -rf ~)\\\\`x\\\\`\\\\\"%%u\\\\\\\\q\" %f\n"),
            std::string::npos)
      << entry;
  // ...and names that would leave their folder or break a line are refused.
  for (auto [ext, program] : {std::pair{"../x", "/opt/qvbm"}, {"", "/opt/qvbm"}, {"b d", "/opt/qvbm"},
                               {"bmd", "relative/qvbm"}, {"bmd", "/opt/q\nExec=evil"}})
    EXPECT_FALSE(RegisterFileType(ext, "k", program)) << ext << " " << program;
}

TEST_F(SystemHelpers, RegisterFileTypeWritesOnlyWhatIsMissingOrAnotherProgramsAndCarriesTheIcon) {
  // Stand-ins for the cache tools, which record each run.
  const std::string bin = dir_.File("bin"), runs = dir_.File("runs");
  fs::create_directories(bin);
  for (const char* tool : {"update-mime-database", "update-desktop-database"}) {
    std::ofstream(bin + "/" + tool) << "#!/bin/sh\necho " << tool << " >> '" << runs << "'\n";
    fs::permissions(bin + "/" + tool, fs::perms::owner_all);
  }
  ScopedEnv path("PATH", bin + ":/usr/bin:/bin");
  auto toolRuns = [&] {
    std::string all = ReadAll(runs);
    return std::count(all.begin(), all.end(), '\n');
  };
  const std::string icon = "<svg xmlns=\"http://www.w3.org/2000/svg\"/>";
  const std::string entryPath = dir_.File("data") + "/applications/quvane-bmd.desktop";
  struct Step {
    const char* what;
    std::string program;
    // Total since the start of the test, not per step: a registration that writes runs both tools,
    // adding 2, and one that finds everything in place adds nothing, hence 2, 2, 4, 4.
    long runsAfter;
  } steps[] = {
      {"nothing stored", "/opt/Quvane/bin/qvbm", 2},
      {"the same again", "/opt/Quvane/bin/qvbm", 2},
      {"another program path", "/home/u/qvbm", 4},
      {"the same again", "/home/u/qvbm", 4},
  };
  for (const Step& s : steps) {
    ASSERT_TRUE(RegisterFileType("bmd", "Quvane部门预算数据文件", s.program, icon)) << s.what;
    EXPECT_EQ(toolRuns(), s.runsAfter) << s.what;
    EXPECT_NE(ReadAll(entryPath).find("Exec=\"" + s.program + "\" %f\nIcon=quvane-bmd\n"), std::string::npos) << s.what;
  }
  EXPECT_EQ(ReadAll(dir_.File("data") + "/icons/hicolor/scalable/apps/quvane-bmd.svg"), icon);
  EXPECT_NE(ReadAll(dir_.File("data") + "/mime/packages/quvane-bmd.xml").find("<icon name=\"quvane-bmd\"/>"),
            std::string::npos);
  // A damaged entry is written again.
  std::ofstream(entryPath) << "[Desktop Entry]\n";
  // Program and icon are those of the last step, so the damaged entry alone accounts for the two
  // further runs, from 4 to 6.
  ASSERT_TRUE(RegisterFileType("bmd", "Quvane部门预算数据文件", "/home/u/qvbm", icon));
  EXPECT_EQ(toolRuns(), 6);
}

}  // namespace
