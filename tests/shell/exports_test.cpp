// The choice of an export's file, files written beside their target and renamed into
// place, and the standard-interface export.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "file_faults.h"
#include "foundation/qv_reg_key.h"
#include "scripted_services.h"
#include "shell/export_file.h"
#include "shell/export_file_choice.h"
#include "shell/interface_export.h"
#include "shell/qv_app.h"
#include "stub_module.h"
#include "temp_dir.h"
#include "work_file_writers.h"

namespace fs = std::filesystem;
using qvexport::ExportType;

namespace {

// A file that cannot be opened reads as an empty string, so comparing with known content also
// proves that the file exists.
std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces any earlier content. The temporary stream closes at the end of the statement, so the
// bytes are in the file before the next line runs.
void Put(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// The settings store and the home folder of a test live in its scratch folder.
class ExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"XDG_CONFIG_HOME", "HOME"}) {
      const char* v = std::getenv(name);
      // Keeps "not set" apart from "set to nothing", so that TearDown can remove a variable
      // instead of leaving it empty.
      kept_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
    }
    setenv("XDG_CONFIG_HOME", dir_.File("config").c_str(), 1);
    setenv("HOME", dir_.File("home").c_str(), 1);
    fs::create_directories(dir_.File("home"));
    fs::create_directories(dir_.File("out"));
    app_.TakeIdentity();
  }
  // Runs even when a test stops at a failed ASSERT, so the changed variables do not reach the next
  // test.
  void TearDown() override {
    for (const auto& [name, value] : kept_) {
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    }
  }
  // Looks into the settings store itself, under the key for this app's product number and version,
  // so a test sees what was really saved and not just what was proposed next.
  std::string Stored(const std::string& value) {
    std::string text;
    CQvRegKey().ReadString(RegRoot::CurrentUser,
                           qvexport::ExportSettingsKey(app_.GetProductNumber(), app_.GetVersionName()), value, text);
    return text;
  }
  // One run of the choice: the dialog answers with `chosen` ("" cancels).
  std::optional<qvexport::ExportFileChoice> Choose(const std::string& chosen,
                                                   std::vector<ExportType> offered = {ExportType::Text,
                                                                                      ExportType::Workbook}) {
    // The callback stands in for the dialog. It keeps the proposal before answering, so proposal_
    // is fresh even after a cancelled or refused choice.
    return qvexport::ChooseExportFile("收支表", offered, [&](const qvexport::SaveAsProposal& p, std::string& path) {
      proposal_ = p;
      path = chosen;
      return !chosen.empty();
    });
  }

  // Declared first and so destroyed last: the scratch folder outlives the services and the app
  // that use it.
  TempDir dir_;
  ScriptedServices services_;
  CQvApp app_;
  qvexport::SaveAsProposal proposal_;
  std::vector<std::pair<std::string, std::optional<std::string>>> kept_;
};

TEST(ExportFileChoice, ProposalFollowsTheRememberedFolderAndType) {
  const std::vector<ExportType> both{ExportType::Text, ExportType::Workbook};
  // The stored type names a type, not a place in the offered list: "0" gives text even where the
  // workbook is offered first. A type that is unknown, such as "2" or "x", or not offered falls
  // back to the first one offered. An empty folder means the home folder, and a trailing slash is
  // not doubled.
  const struct {
    std::string folder, type;
    std::vector<ExportType> offered;
    std::string path;
    ExportType shown;
  } cases[] = {
      {"", "", both, "/home/u/表.txt", ExportType::Text},
      {"/data/out/", "1", both, "/data/out/表.xlsx", ExportType::Workbook},
      {"/data/out", "2", both, "/data/out/表.txt", ExportType::Text},
      {"/data/out", "x", both, "/data/out/表.txt", ExportType::Text},
      {"/data/out", "1", {ExportType::Text}, "/data/out/表.txt", ExportType::Text},
      {"/data/out", "0", {ExportType::Workbook, ExportType::Text}, "/data/out/表.txt", ExportType::Text},
      {"/data/out", "0", {ExportType::Workbook}, "/data/out/表.xlsx", ExportType::Workbook},
  };
  for (const auto& c : cases) {
    const qvexport::SaveAsProposal p = qvexport::ProposeExportFile("表", c.folder, c.type, c.offered, "/home/u");
    EXPECT_EQ(p.path, c.path) << c.folder << " " << c.type;
    EXPECT_EQ(p.shown, c.shown) << c.folder << " " << c.type;
  }
}

TEST(ExportFileChoice, PickingATypeChangesTheExtension) {
  // Only an extension belonging to an export is replaced, in upper or lower case, with .xls
  // counted among them: 表.TXT becomes 表.xlsx, while 表.dat becomes 表.dat.xlsx. A name that already
  // fits keeps its spelling, and an empty name stays empty.
  const struct {
    std::string name;
    ExportType type;
    std::string after;
  } cases[] = {
      {"表.txt", ExportType::Workbook, "表.xlsx"},  {"表.TXT", ExportType::Workbook, "表.xlsx"},
      {"表.xls", ExportType::Workbook, "表.xlsx"},  {"表.dat", ExportType::Workbook, "表.dat.xlsx"},
      {"表.XLSX", ExportType::Workbook, "表.XLSX"}, {"表.xlsx", ExportType::Text, "表.txt"},
      {"表", ExportType::Text, "表.txt"},           {"", ExportType::Text, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(qvexport::ChangeExportExtension(c.name, c.type), c.after) << c.name;
  EXPECT_EQ(qvexport::TypeOfFilterEntry(qvexport::FilterEntryOf(ExportType::Workbook)), ExportType::Workbook);
  EXPECT_EQ(qvexport::TypeOfFilterEntry(qvexport::FilterEntryOf(ExportType::Text)), ExportType::Text);
  EXPECT_EQ(qvexport::FilterEntryOf(ExportType::Text), "文本文件(*.txt)");
  // An entry has to match exactly; text in front of a known entry gives no type rather than a
  // guess.
  EXPECT_EQ(qvexport::TypeOfFilterEntry("0 文本文件(*.txt)"), std::nullopt);
}

TEST(ExportFileChoice, ChosenNamesAreChecked) {
  const std::vector<ExportType> both{ExportType::Text, ExportType::Workbook};
  const std::string wrongType = "，文件名不正确，没有带正确的扩展（类型）名！";
  const struct {
    std::string path;
    std::vector<ExportType> offered;
    // No value means that the name must be refused. A type that exists but was not offered is
    // refused like a foreign one, and a name of nothing but blanks counts as empty.
    std::optional<ExportType> type;
    std::string message;
  } cases[] = {
      {"/o/表.XLSX", both, ExportType::Workbook, ""},
      {"/o/表.txt", both, ExportType::Text, ""},
      {"/o/表.doc", both, std::nullopt, "“/o/表.doc”" + wrongType},
      {"/o/表.mdb", both, std::nullopt, "“/o/表.mdb”" + wrongType},
      {"/o/表", both, std::nullopt, "“/o/表”" + wrongType},
      {"/o/表.xlsx", {ExportType::Text}, std::nullopt, "“/o/表.xlsx”" + wrongType},
      {"/o/.xlsx", both, std::nullopt, "空文件名！"},
      {"/o/ \t.txt", both, std::nullopt, "空文件名！"},
  };
  for (const auto& c : cases) {
    const qvexport::ExportFileCheck check = qvexport::CheckExportFileName(c.path, c.offered);
    EXPECT_EQ(check.verdict == qvexport::ExportFileVerdict::Accepted, c.type.has_value()) << c.path;
    if (c.type) {
      EXPECT_EQ(check.type, *c.type) << c.path;
    }
    // Checked for accepted names too, whose message must be empty.
    EXPECT_EQ(check.message, c.message);
  }
}

// The steps build on each other: every call of Choose gets its proposal from what the calls before
// it stored, so their order cannot be changed freely.
TEST_F(ExportTest, TheChoiceIsRememberedForTheNextExport) {
  EXPECT_FALSE(Choose(""));
  EXPECT_EQ(proposal_.path, dir_.File("home") + "/收支表.txt") << "first use: the home folder, the first type";

  // The upper-case extension must survive in the chosen path, while the next proposal, built from
  // the stored type, has it in lower case.
  Put(dir_.File("out/收支表.XLSX"), "old");
  const auto choice = Choose(dir_.File("out/收支表.XLSX"));
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->type, ExportType::Workbook);
  EXPECT_EQ(choice->path, dir_.File("out/收支表.XLSX"));
  EXPECT_EQ(Bytes(choice->path), "old") << "an existing file stays until the new one replaces it";
  EXPECT_EQ(Stored("SaveAsDir"), dir_.File("out"));
  EXPECT_EQ(Stored("SaveAsType"), "1");

  EXPECT_FALSE(Choose(dir_.File("home/x.doc")));
  // The proposal was made before the answer, so it still points to out although the refused name
  // has by now moved the stored folder to home.
  EXPECT_EQ(proposal_.path, dir_.File("out/收支表.xlsx")) << "stored type 1 proposes the workbook";
  EXPECT_EQ(proposal_.shown, ExportType::Workbook);
  ASSERT_EQ(services_.shown.size(), 1u);
  EXPECT_EQ(services_.shown[0].text, "“" + dir_.File("home/x.doc") + "”，文件名不正确，没有带正确的扩展（类型）名！");
  EXPECT_EQ(services_.shown[0].icon, MessageIcon::Error);
  EXPECT_EQ(Stored("SaveAsDir"), dir_.File("home")) << "the folder is remembered even for a refused name";
  // Unlike the folder, the type is left as it was when the extension is refused.
  EXPECT_EQ(Stored("SaveAsType"), "1");

  services_.Clear();
  EXPECT_FALSE(Choose(dir_.File("out/.txt")));
  EXPECT_EQ(services_.OnlyMessage(), "空文件名！");

  services_.Clear();
  // A folder whose name passes the extension check, so the refusal can only come from what is
  // found on the disk.
  fs::create_directories(dir_.File("out/目录.txt"));
  EXPECT_FALSE(Choose(dir_.File("out/目录.txt")));
  EXPECT_TRUE(services_.shown.empty()) << "a folder is refused without a message";
  // The type went from 1 to 0 although neither of the two .txt names above led to an accepted
  // choice: a stored type does not prove that an export took place.
  EXPECT_EQ(Stored("SaveAsType"), "0");
}

TEST_F(ExportTest, AnExportReplacesTheTargetOnlyWhenComplete) {
  const std::string target = dir_.File("out/表.txt");
  Put(target, "old");
  std::string temp;
  {
    // The block ends the object's life. Without a Commit its destructor must delete the work file
    // and leave the target alone.
    qvexport::CExportFile file(target);
    temp = file.TempPath();
    // Both must be in one folder: a rename replaces the target in one step only within a single
    // file system.
    EXPECT_EQ(fs::path(temp).parent_path(), fs::path(target).parent_path());
    Put(temp, "half");
  }  // the writer failed: no Commit
  EXPECT_EQ(Bytes(target), "old");
  EXPECT_FALSE(fs::exists(temp));

  {
    qvexport::CExportFile file(target);
    Put(file.TempPath(), "new");
    ASSERT_TRUE(file.Commit()) << file.Error();
  }
  EXPECT_EQ(Bytes(target), "new");
  // The target is the single entry left, so Commit has used up the work file and not copied it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.File("out")), fs::directory_iterator()), 1);

  // A folder that refuses the new name, or any new file: the target as it was, the
  // cause told, nothing left behind.
  const auto writable = [&](bool on) {
    fs::permissions(dir_.File("out"), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    on ? fs::perm_options::add : fs::perm_options::remove);
  };
  {
    // Its work file is made while the folder still allows it, so the failure comes at the rename
    // in Commit. The one named unmade starts after the change and already fails when creating its
    // file.
    qvexport::CExportFile refused(target);
    Put(refused.TempPath(), "newer");
    writable(false);
    {
      testfaults::ScopedFileModes modes;
      EXPECT_FALSE(refused.Commit());
      qvexport::CExportFile unmade(target);
      EXPECT_FALSE(unmade.Made());
      // Commit must be harmless without a work file: it returns false and the first cause stays in
      // Error.
      EXPECT_FALSE(unmade.Commit());
      EXPECT_EQ(unmade.Error(), "写文件“" + target + "”失败：没有权限");
    }
    // Has to come before refused is destroyed at the end of the block, because its destructor can
    // delete the work file only from a writable folder; the count below would otherwise find two
    // entries.
    writable(true);
    EXPECT_EQ(refused.Error(), "写文件“" + target + "”失败：没有权限");
  }
  EXPECT_EQ(Bytes(target), "new");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.File("out")), fs::directory_iterator()), 1);

  std::string error;
  EXPECT_FALSE(qvexport::WriteWholeTextFile(dir_.File("missing/表.txt"), "x", false, error));
  EXPECT_NE(error.find("文件或文件夹不存在"), std::string::npos) << error;
  ASSERT_TRUE(qvexport::WriteWholeTextFile(target, "甲\n乙", false, error)) << error;
  // Each character takes two bytes in GBK, and the "\n" is written as "\r\n".
  EXPECT_EQ(Bytes(target), "\xBC\xD7\r\n\xD2\xD2");
}

// An export removes what exports killed in its folder left there, of every type an
// export writes: work files proven the program's and unused. A person's files of like
// names stay, as does a file another program's export is writing.
TEST_F(ExportTest, AnExportRemovesWhatKilledExportsLeftThere) {
  const std::string out = dir_.File("out");
  // The leftovers belong to three different targets, one with an upper-case extension. Exporting
  // 收支表.txt must clear them all, not just its own.
  const std::vector<std::string> left = {testwork::LeftOver(out + "/收支表.txt", "part"),
                                         testwork::LeftOver(out + "/收支表.xlsx", "part"),
                                         testwork::LeftOver(out + "/旧表.XLSX", "part")};
  // Same target as the first leftover, but its writer is still at work during the export, so only
  // its being in use can save the file.
  testwork::LiveWriter writing(out + "/收支表.txt", "part");
  ASSERT_FALSE(writing.Path().empty());
  std::vector<std::string> kept = testwork::OldWorkFileShapes("收支表.txt");
  kept.push_back("收支表.doc.part.qvw-abcdefghijkl");  // no type an export writes
  // Works by reference, turning the bare names into full paths that the last loop uses again.
  for (std::string& f : kept) {
    f = out + "/" + f;
    Put(f, "mine");
  }
  std::string error;
  ASSERT_TRUE(qvexport::WriteWholeTextFile(out + "/收支表.txt", "甲", false, error)) << error;
  for (const std::string& f : left) EXPECT_FALSE(fs::exists(f)) << f;
  EXPECT_TRUE(fs::exists(writing.Path()));
  // Comparing the content shows that a file was neither deleted nor written over.
  for (const std::string& f : kept) EXPECT_EQ(Bytes(f), "mine") << f;
}

// A module that records the folder its interface export was given.
struct InterfaceModule : StubModule {
  using StubModule::StubModule;
  void ExportInterfaceData(const std::filesystem::path& folder) override {
    // One entry for each call, so the length tells how often the module ran.
    folders.push_back(folder.string());
    std::ofstream((folder / ("M" + std::to_string(moduleId_) + ".txt")).string()) << "data";
  }
  std::vector<std::string> folders;
};

TEST_F(ExportTest, InterfaceExportWritesTheIndexThenLetsEveryModuleWrite) {
  // The app takes ownership and hands back a plain pointer, valid as long as app_ keeps the
  // module. The cast is sound because the object was created as an InterfaceModule in the same
  // line.
  auto* budget = static_cast<InterfaceModule*>(app_.CreateModule(std::make_unique<InterfaceModule>(12, "预算")));
  auto* treasury = static_cast<InterfaceModule*>(app_.CreateModule(std::make_unique<InterfaceModule>(1, "国库")));
  const std::string folder = dir_.File("out");
  const std::string index = folder + "/GSSM.TXT";
  // Longer than what replaces it, so an index written over without being cut short would show old
  // bytes at the end.
  Put(index, "an old index, longer than the new one");

  ASSERT_EQ(qvshell::ExportInterfaceFiles(app_, folder + "/"), qvshell::InterfaceExportResult::Written);
  EXPECT_EQ(Bytes(index), "\xFF\xFE") << "no module contributes: the byte-order mark alone";
  EXPECT_EQ(budget->folders, std::vector<std::string>{folder}) << "the trailing slash is dropped";
  EXPECT_EQ(treasury->folders, std::vector<std::string>{folder});
  EXPECT_TRUE(fs::exists(folder + "/M1.txt"));
  EXPECT_TRUE(services_.shown.empty());

  treasury->interfaceText = "科目\nA";
  ASSERT_EQ(qvshell::ExportInterfaceFiles(app_, folder), qvshell::InterfaceExportResult::Written);
  // UTF-16 with the low byte first: the mark takes 2 bytes, 科目 4, the line break 4 as "\r\n" and A
  // 2, which makes 12. The length is given because the text contains zero bytes, at which a plain
  // literal would end.
  EXPECT_EQ(Bytes(index), std::string("\xFF\xFE\xD1\x79\xEE\x76\r\0\n\0A\0", 12));

  ASSERT_EQ(qvshell::ExportInterfaceFiles(app_, dir_.File("missing")), qvshell::InterfaceExportResult::IndexFailed);
  // rfind with position 0 tests for the beginning only; what follows in the message is left open.
  EXPECT_EQ(services_.OnlyMessage().rfind("创建格式文件失败！", 0), 0u);
  EXPECT_EQ(services_.shown[0].icon, MessageIcon::Error);
  // Two entries from the two successful exports above, and none from the failed one.
  EXPECT_EQ(treasury->folders.size(), 2u) << "no module runs after a failed index";
}

}  // namespace
