/*
 * Drives CQvEnvironment against real year files in a scratch folder: opening one, choosing the
 * operator who signs in, reading the unit's data back, finding a neighbouring year, and keeping
 * the last sign-in. Failed opens run from a table whose entries each build a broken file and name
 * the code and text expected for it. The fixture's services_ collects the messages shown, so it
 * has to be cleared between steps that count them. The tests of stored settings point
 * XDG_CONFIG_HOME at the scratch folder first, so they leave the user's own settings alone.
 */
#include <sys/stat.h>

#include <cstdlib>
#include <functional>

#include "shell/qv_environment.h"
#include "sign_in_fixture.h"

namespace {

class EnvironmentTest : public SignInFileTest {
 public:
  // A fresh sub-folder for each case, so that every case starts from nothing.
  std::string In(const std::string& name) const { return sub_ + name; }
  // Ends in a slash, because In() only joins the two strings. The table test must set it and
  // create the folder before it calls a case's prepare.
  std::string sub_;
};

// prepare runs twice for a case, once with messages on and once with them off, each time with
// another sub_. It must therefore build its path through In() and not keep a fixed one.
struct OpenErrorCase {
  const char* label;
  std::function<std::string(EnvironmentTest&)> prepare;  // gives the path to open
  const char* operatorNo;
  int code;
  std::string message;  // OpenErrorText of the code
  // What the person reads when it says more (the file named): from the path opened.
  std::function<std::string(const std::string& path)> shown = nullptr;
};

std::string Named(const std::string& path, const std::string& text) { return "年度数据文件“" + path + "”：" + text; }

TEST_F(EnvironmentTest, FailedChecksShowTheirMessage) {
  const OpenErrorCase cases[] = {
      {"missing file", [](EnvironmentTest& t) { return t.dir_.File(t.In("2004.bmd")); }, "101", -1, "该文件不存在！"},
      {"empty name", [](EnvironmentTest&) { return std::string(); }, "101", -2, "文件名为空！"},
      {"folder",
       [](EnvironmentTest& t) {
         // A folder under a valid year name passes the existence and name checks, so only the
         // check of the file's kind can refuse it.
         mkdir(t.dir_.File(t.In("2004.bmd")).c_str(), 0755);
         return t.dir_.File(t.In("2004.bmd"));
       },
       "101", -4, "Quvane账务数据文件不能是文件夹！"},
      {"read-only before the name is looked at",
       [](EnvironmentTest& t) {
         // 1989 is also a refused year, code -8 further down. Getting -5 here proves that the
         // write check comes before the name check.
         std::string p = t.MakeYearFile(t.In("1989.bmd"), 1989);
         chmod(p.c_str(), 0444);
         return p;
       },
       "101", -5, "Quvane账务数据文件不能是只读文件！",
       [](const std::string& p) { return "Quvane账务数据文件不能是只读文件！\n文件“" + p + "”的属性是只读的！"; }},
      {"a folder that cannot be written",
       [](EnvironmentTest& t) {
         // The file has to be made first, since nothing can be created in the folder once its mode
         // is 0555. The file's own mode is left alone, so the message must blame the folder.
         std::string p = t.MakeYearFile(t.In("2004.bmd"), 2004);
         chmod(t.dir_.File(t.sub_).c_str(), 0555);
         return p;
       },
       "101", -5, "Quvane账务数据文件不能是只读文件！",
       [](const std::string& p) {
         return "Quvane账务数据文件不能是只读文件！\n年度数据文件所在的文件夹“" +
                std::filesystem::path(p).parent_path().string() + "”的属性是只读的！";
       }},
      {"not a regular file",
       [](EnvironmentTest& t) {
         // Opening a FIFO to read waits until a writer appears, so Open has to refuse it by its
         // kind before trying to read it.
         mkfifo(t.dir_.File(t.In("2004.bmd")).c_str(), 0644);
         return t.dir_.File(t.In("2004.bmd"));
       },
       "101", -6, "Quvane账务数据文件不能是系统文件！",
       [](const std::string& p) {
         return "Quvane账务数据文件不能是系统文件！\n文件“" + p + "”是一个命名管道（FIFO），不是普通文件！";
       }},
      {"hidden", [](EnvironmentTest& t) { return t.MakeYearFile(t.In(".2004.bmd"), 2004); }, "101", -7,
       "Quvane账务数据文件不能是隐藏文件！"},
      {"year before 1990", [](EnvironmentTest& t) { return t.MakeYearFile(t.In("1989.bmd"), 1989); }, "101", -8,
       "文件名不是由有效年度构成！"},
      {"letters in the name", [](EnvironmentTest& t) { return t.MakeYearFile(t.In("2004a.bmd"), 2004); }, "101", -8,
       "文件名不是由有效年度构成！"},
      {"name too long for a year", [](EnvironmentTest& t) { return t.MakeYearFile(t.In("99999999999.bmd"), 2004); }, "101",
       -8, "文件名不是由有效年度构成！"},
      {"no SYSTAB row", [](EnvironmentTest& t) { return t.MakeYearFile(t.In("2004.bmd"), 0); }, "101", -9, "无环境信息！",
       [](const std::string& p) { return Named(p, "无环境信息！"); }},
      {"a SYSTAB year that is no year",
       [](EnvironmentTest& t) {
         // The file is made valid and then spoiled, so the stored year is its only defect. db is
         // gone when the lambda returns, before Open sees the file. The general text for -19 is
         // empty because the message needs the stored value “abc”, which only shown supplies.
         std::string p = t.MakeYearFile(t.In("2004.bmd"), 2004);
         CQvDatabase db;
         EXPECT_TRUE(OpenDatabase(&db, p));
         db.Execute("Update SYSTAB Set PY='abc'");
         return p;
       },
       "101", -19, "", [](const std::string& p) { return Named(p, "记载的账务年度“abc”无效！"); }},
      {"year of the name differs", [](EnvironmentTest& t) { return t.MakeYearFile(t.In("2003.bmd"), 2004); }, "101", -10,
       "文件名中的年度与实际账务年度不相符！\n文件名应当改为：“2004.bmd”"},
      {"no operators", [](EnvironmentTest& t) { return t.MakeYearFile(t.In("2004.bmd"), 2004, {}); }, "", -11,
       "本账套无操作员！", [](const std::string& p) { return Named(p, "本账套无操作员！"); }},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Gives c1/, c2/ and so on. prepare reads sub_, so it is set, and its folder made, before the
    // call.
    sub_ = "c" + std::to_string(++n) + "/";
    std::filesystem::create_directory(dir_.File(sub_));
    // A failed EXPECT does not stop the loop, so messages left by one case could otherwise be
    // counted in the next.
    services_.Clear();
    CQvEnvironment env;
    const std::string path = c.prepare(*this);
    EXPECT_FALSE(env.Open(path, c.operatorNo, true, "bmd"));
    EXPECT_FALSE(env.IsOpen());
    EXPECT_EQ(env.LastOpenError(), c.code);
    // One message is expected. The case without operators passes an empty number for that reason:
    // a given number would add “无此操作员！” before it, as the next test shows.
    EXPECT_EQ(services_.OnlyMessage(), c.shown ? c.shown(path) : c.message);
    // The year and extension matter for -10, whose text proposes the right file name, “2004.bmd”.
    EXPECT_EQ(CQvEnvironment::OpenErrorText(c.code, 2004, "bmd"), c.message);
    if (c.code == -10) {
      // The file is named 2003 but its data say 2004: the year reported after the refusal is the
      // one from the data.
      EXPECT_EQ(env.GetYear(), 2004);
    }
    services_.Clear();
    // A second folder, c1q/ beside c1/, because preparing again in the first would meet the
    // existing file, folder or FIFO, possibly without write permission.
    sub_ = "c" + std::to_string(n) + "q/";
    std::filesystem::create_directory(dir_.File(sub_));
    EXPECT_FALSE(CQvEnvironment().Open(c.prepare(*this), c.operatorNo, false, "bmd"));
    EXPECT_TRUE(services_.shown.empty()) << "no message without the flag";
    // Entries cannot be deleted from a folder with mode 0555, so write permission is given back to
    // both folders for the scratch folder to be removable.
    for (const std::string& sub : {"c" + std::to_string(n) + "/", sub_}) chmod(dir_.File(sub).c_str(), 0755);
  }
}

// An unknown number does not fail the open: the message is shown, Open returns true and the
// default operator is signed in. Only when there is no operator to fall back on does it return
// false, after a second message.
TEST_F(EnvironmentTest, UnknownOperatorIsReportedAndTheDefaultOneSignsIn) {
  const std::string path = MakeYearFile("2004.bmd", 2004);
  CQvEnvironment env;
  ASSERT_TRUE(env.Open(path, "105", true, "bmd"));
  EXPECT_EQ(services_.OnlyMessage(), Named(path, "无此操作员！"));
  EXPECT_EQ(CQvEnvironment::OpenErrorText(-12), "无此操作员！");
  EXPECT_EQ(env.GetOperatorNo(), "102");
  EXPECT_EQ(env.GetOperatorName(), "张三");

  // An empty operator table: both messages say which file they are about.
  services_.Clear();
  const std::string empty = MakeYearFile("2005.bmd", 2005, {});
  EXPECT_FALSE(env.Open(empty, "101", true, "bmd"));
  ASSERT_EQ(services_.shown.size(), 2u);
  EXPECT_EQ(services_.shown[0].text, Named(empty, "无此操作员！"));
  EXPECT_EQ(services_.shown[1].text, Named(empty, "本账套无操作员！"));
}

// The third case lists 100 after 101 and expects 100, so the rule is "someone other than 101", not
// "the next higher number". An empty requested number is no error and shows nothing.
TEST_F(EnvironmentTest, DefaultOperatorPassesOverTheAdministratorOnlyWhenAnotherExists) {
  const struct {
    std::vector<OperatorRow> operators;
    const char* expected;
  } cases[] = {
      {{{"101", "管理员", ""}}, "101"},
      {{{"101", "管理员", ""}, {"102", "张三", ""}}, "102"},
      {{{"101", "管理员", ""}, {"100", "赵六", ""}}, "100"},
  };
  int n = 0;
  for (const auto& c : cases) {
    ++n;
    // Name and stored year both come from n, 2001 for the first case, since a mismatch would be
    // refused with -10.
    const std::string path = MakeYearFile(std::to_string(2000 + n) + ".bmd", 2000 + n, c.operators);
    CQvEnvironment env;
    ASSERT_TRUE(env.Open(path, "", true, "bmd"));
    EXPECT_EQ(env.GetOperatorNo(), c.expected);
    EXPECT_TRUE(services_.shown.empty());
  }
}

TEST_F(EnvironmentTest, OpenCompletesTheExtensionAndReadsTheYearFile) {
  MakeYearFile("2004.bmd", 2004, {{"101", "管理员", ""}, {"102", "张三", "x"}}, {{"102", "0006"}, {"102", "0012"}});
  CQvEnvironment env;
  ASSERT_TRUE(env.Open(dir_.File("2004"), "102", true, "bmd"));
  EXPECT_EQ(env.GetDataFilePath(), dir_.File("2004.bmd"));
  EXPECT_EQ(env.GetFolder(), dir_.Path().string());
  EXPECT_EQ(env.GetYear(), 2004);
  EXPECT_EQ(env.GetUnitName(), "测试单位");
  EXPECT_EQ(env.GetSupervisorName(), "李四");
  EXPECT_EQ(env.GetIdentificationCode(), "1234567890");
  EXPECT_EQ(env.GetLegalRepresentative(), "王五");
  EXPECT_EQ(env.GetSysTabT13(), "t13");
  EXPECT_EQ(env.GetOperatorName(), "张三");
  EXPECT_EQ(env.GetOperatorPassword(), "x");
  EXPECT_EQ(env.GetMonthText(), "00");
  EXPECT_EQ(env.GetRights(), "") << "the open does not load the rights";
  EXPECT_TRUE(env.LoadRights());
  // Each code is followed by a space, the last one included.
  EXPECT_EQ(env.GetRights(), "0006 0012 ");

  env.GetDatabase()->Execute("Update SYSTAB Set MM=12");
  // A change in the database does not show in the plain call; passing true fetches the current
  // month.
  EXPECT_EQ(env.GetMonthText(), "00");
  EXPECT_EQ(env.GetMonthText(true), "12");

  // The same object is opened again for another operator, so the checks below also prove that the
  // rights of 102 do not linger.
  ASSERT_TRUE(env.Open(dir_.File("2004.bmd"), "101", true, "cwd"));
  EXPECT_EQ(env.GetExtension(), "bmd") << "the extension of the path wins";
  EXPECT_FALSE(env.LoadRights()) << "101 has no PWR rows here";
  EXPECT_EQ(env.GetRights(), "");
  EXPECT_TRUE(env.IsOpen());

  // A "." in a folder name is no extension.
  std::filesystem::create_directory(dir_.File("a.b"));
  std::filesystem::copy_file(dir_.File("2004.bmd"), dir_.File("a.b/2004.bmd"));
  // Taking the last dot of the whole path would give "b/2004" as the extension and leave ".bmd"
  // off.
  ASSERT_TRUE(env.Open(dir_.File("a.b/2004"), "101", true, "bmd"));
  EXPECT_EQ(env.GetDataFilePath(), dir_.File("a.b/2004.bmd"));
  EXPECT_TRUE(services_.shown.empty());
}

TEST_F(EnvironmentTest, AdjacentYearFileOnlyWhenItExists) {
  MakeYearFile("2004.bmd", 2004);
  CQvEnvironment env;
  ASSERT_TRUE(env.Open(dir_.File("2004.bmd"), "101", false, "bmd"));
  EXPECT_EQ(env.GetAdjacentYearFile(true), "");
  // Made while env is already open: the folder is looked at on each call, not once at the open.
  // True asks for the year before.
  MakeYearFile("2003.bmd", 2003);
  EXPECT_EQ(env.GetAdjacentYearFile(true), dir_.File("2003.bmd"));
  EXPECT_EQ(env.GetAdjacentYearFile(false), "");
}

TEST_F(EnvironmentTest, SessionSettingsRoundTrip) {
  const char* old = std::getenv("XDG_CONFIG_HOME");
  // setenv may invalidate the pointer from getenv, so the value is copied first; afterwards old
  // only tells whether the variable was set.
  const std::string kept = old ? old : "";
  setenv("XDG_CONFIG_HOME", dir_.File("config").c_str(), 1);

  std::string file = "unchanged", opno, root;
  // 7 differs from the saved 0 and 2, so the later checks prove that the load wrote both values.
  int mode = 7, style = 7;
  EXPECT_FALSE(CQvEnvironment::LoadSessionSettings(file, opno, "Qvbm", "4.6", root, mode, style));
  EXPECT_EQ(file, "unchanged");
  EXPECT_TRUE(CQvEnvironment::SaveSessionSettings("/d/2004.bmd", "102", "Qvbm", "4.6", "/d/", 0, 2));
  EXPECT_TRUE(CQvEnvironment::LoadSessionSettings(file, opno, "Qvbm", "4.6", root, mode, style));
  EXPECT_EQ(file, "/d/2004.bmd");
  EXPECT_EQ(opno, "102");
  EXPECT_EQ(root, "/d/");
  EXPECT_EQ(mode, 0);
  EXPECT_EQ(style, 2);
  // The version is part of the key: what 4.6 saved is not found under 4.7.
  EXPECT_FALSE(CQvEnvironment::LoadSessionSettings(file, opno, "Qvbm", "4.7", root, mode, style));

  if (old) setenv("XDG_CONFIG_HOME", kept.c_str(), 1);
  else unsetenv("XDG_CONFIG_HOME");
}

// The variants of a program share its key: each kind of year file keeps its own last
// sign-in, and the settings of earlier versions (the key itself) serve only their kind.
TEST_F(EnvironmentTest, EachKindOfYearFileRemembersItsOwnSignIn) {
  const char* old = std::getenv("XDG_CONFIG_HOME");
  const std::string kept = old ? old : "";
  setenv("XDG_CONFIG_HOME", dir_.File("config").c_str(), 1);

  // Saved without an extension, as the earlier versions did; its file ends in .bmd, so it may
  // serve only that kind.
  ASSERT_TRUE(CQvEnvironment::SaveSessionSettings("/old/2025.bmd", "103", "Qvbm", "A4.6", "/old", 0, 0));
  ASSERT_TRUE(CQvEnvironment::SaveSessionSettings("/t/2026.xyz", "102", "Qvbm", "A4.6", "/t", 0, 0, "xyz"));
  struct Case {
    const char* extension;
    bool found;
    const char* file;
    const char* opno;
  };
  const auto expect = [](std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
      // Fresh variables for each case, so a kind with nothing stored must leave them empty.
      std::string file, opno, root;
      int mode = 0, style = 0;
      EXPECT_EQ(CQvEnvironment::LoadSessionSettings(file, opno, "Qvbm", "A4.6", root, mode, style, c.extension),
                c.found)
          << c.extension;
      EXPECT_EQ(file, c.file) << c.extension;
      EXPECT_EQ(opno, c.opno) << c.extension;
    }
  };
  expect({{"bmd", true, "/old/2025.bmd", "103"}, {"xyz", true, "/t/2026.xyz", "102"}, {"ywd", false, "", ""}});
  // A sign-in on a .bmd file now: the .xyz program still proposes its own.
  ASSERT_TRUE(CQvEnvironment::SaveSessionSettings("/u/2026.bmd", "101", "Qvbm", "A4.6", "/u", 0, 0, "bmd"));
  // Now bmd has an entry of its own, which wins over the older "/old/2025.bmd".
  expect({{"bmd", true, "/u/2026.bmd", "101"}, {"xyz", true, "/t/2026.xyz", "102"}});

  if (old) setenv("XDG_CONFIG_HOME", kept.c_str(), 1);
  else unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
