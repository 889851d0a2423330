// Opening a report finishes only its own killed save, and only inside its own set of
// files: a planted save journal (another report's, naming files elsewhere, through a
// link, a link or folder in a file's place, a new file with a second name, a file of
// another user, one on a file system without locks) is left alone with everything it
// names, and the person is told which journal and why. Opening removes
// only the work files killed programs left, never a person's file of a like name.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <tuple>

#include "file_faults.h"
#include "report/bb_data.h"
#include "report/file_batch.h"
#include "report/qvbb_doc.h"
#include "report_window_fixture.h"
#include "scripted_services.h"
#include "temp_dir.h"
#include "work_file_writers.h"

namespace fs = std::filesystem;

namespace {

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void Write(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// What a folder holds, below it too, without following a link: per path its kind, inode
// and bytes (a link: where it points).
std::map<std::string, std::tuple<int, ino_t, std::string>> Snapshot(const std::string& folder) {
  std::map<std::string, std::tuple<int, ino_t, std::string>> out;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    struct stat st {};
    ::lstat(e.path().c_str(), &st);
    const std::string path = e.path().string();
    const std::string content = S_ISLNK(st.st_mode) ? fs::read_symlink(path).string()
                                : S_ISREG(st.st_mode) ? Bytes(path)
                                                      : std::string();
    out[path] = {static_cast<int>(st.st_mode & S_IFMT), st.st_ino, content};
  }
  return out;
}

// A journal's text as the program writes it (state 'P' or 'C'), of the entries given as
// target, new file and kept copy.
std::string JournalText(char state, const std::vector<std::array<std::string, 3>>& entries) {
  std::string text = std::string("QVBATCH 1\n") + state + "\n4242\n" + std::to_string(entries.size()) + "\n";
  for (const auto& entry : entries)
    for (const std::string& field : entry) text += std::to_string(field.size()) + ":" + field + "\n";
  return text + "END\n";
}

CQvbbData Report(int rows, const std::string& tag) {
  CQvbbData report = rw::Grid(rows, 2);
  report.sNa = tag;
  return report;
}

class ReportJournals : public ::testing::Test {
 public:
  void SetUp() override {
    folder_ = dir_.File("报表");
    outside_ = dir_.File("外面");
    report_ = folder_ + "/月报.QVN";
    journal_ = folder_ + "/.月报.QVN.batch";
    fs::create_directories(outside_);
    fs::create_directories(folder_);
    ASSERT_TRUE(Report(3, "月报").WriteFile(report_).ok);
    ASSERT_TRUE(Report(3, "别的").WriteFile(folder_ + "/别的.QVN").ok);
    Write(folder_ + "/月报/一月.BSJ", "sub");
    Write(outside_ + "/victim.QVN", "victim");
  }
  // The message of a journal left alone at the report's opening.
  std::string LeftAlone(const std::string& why) const {
    return "报表“" + report_ + "”的存盘日志“" + journal_ + "”" + why + "，程序没有处理它，也没有改动它列出的文件。";
  }

  TempDir dir_;
  std::string folder_, outside_, report_, journal_;
};

TEST_F(ReportJournals, APlantedJournalActsOnNothingAndIsNamed) {
  const std::string newName = ".月报.QVN.new77-abcdef";
  const struct Case {
    const char* name;
    std::function<void(ReportJournals&)> plant;
    std::string why;  // "" when the journal is not the report's: nothing to say
  } cases[] = {
      {"another report's journal",
       [](ReportJournals& t) {
         Write(t.folder_ + "/.别的.QVN.new77-abcdef", "evil");
         Write(t.folder_ + "/.别的.QVN.batch", JournalText('C', {{"别的.QVN", ".别的.QVN.new77-abcdef", ""}}));
       },
       ""},
      {"another report's journal under this report's name",
       [](ReportJournals& t) {
         Write(t.folder_ + "/.别的.QVN.new77-abcdef", "evil");
         Write(t.journal_, JournalText('C', {{"别的.QVN", ".别的.QVN.new77-abcdef", ""}}));
       },
       "不是该报表的存盘日志"},
      {"an absolute target",
       [](ReportJournals& t) {
         Write(t.outside_ + "/.victim.QVN.new77-abcdef", "evil");
         Write(t.journal_, JournalText('C', {{t.outside_ + "/victim.QVN", t.outside_ + "/.victim.QVN.new77-abcdef", ""},
                                             {"月报.QVN", ".月报.QVN.new77-abcdef", ""}}));
       },
       "列出了报表以外的文件“" + dir_.File("外面") + "/victim.QVN”"},
      {"a target above the folder",
       [](ReportJournals& t) {
         Write(t.outside_ + "/.victim.QVN.new77-abcdef", "evil");
         Write(t.journal_, JournalText('C', {{"../外面/victim.QVN", "../外面/.victim.QVN.new77-abcdef", ""},
                                             {"月报.QVN", ".月报.QVN.new77-abcdef", ""}}));
       },
       "列出了报表以外的文件“../外面/victim.QVN”"},
      {"a sub-table through a linked folder",
       [](ReportJournals& t) {
         fs::remove_all(t.folder_ + "/月报");
         fs::create_directory_symlink(t.outside_, t.folder_ + "/月报");
         Write(t.outside_ + "/.victim.BSJ.new77-abcdef", "evil");
         Write(t.outside_ + "/victim.BSJ", "victim");
         Write(t.journal_, JournalText('C', {{"月报/victim.BSJ", "月报/.victim.BSJ.new77-abcdef", ""},
                                             {"月报.QVN", ".月报.QVN.new77-abcdef", ""}}));
       },
       "列出的文件夹“月报”是符号链接或不是文件夹"},
      {"a new file that is a link",
       [&](ReportJournals& t) {
         fs::create_symlink(t.outside_ + "/victim.QVN", t.folder_ + "/" + newName);
         Write(t.journal_, JournalText('C', {{"月报.QVN", newName, ""}}));
       },
       "列出的“" + newName + "”是一个符号链接"},
      {"a new file that is a second name of another file",
       [&](ReportJournals& t) {
         ASSERT_EQ(::link((t.outside_ + "/victim.QVN").c_str(), (t.folder_ + "/" + newName).c_str()), 0);
         Write(t.journal_, JournalText('C', {{"月报.QVN", newName, ""}}));
       },
       "列出的“" + newName + "”还有别的名字（硬链接）"},
      {"a folder in the new file's place",
       [&](ReportJournals& t) {
         fs::create_directory(t.folder_ + "/" + newName);
         Write(t.folder_ + "/" + newName + "/inside", "kept");
         Write(t.journal_, JournalText('P', {{"月报.QVN", newName, ""}}));
       },
       "列出的“" + newName + "”是一个文件夹"},
      {"a kept copy that is a link",
       [](ReportJournals& t) {
         fs::create_symlink(t.outside_ + "/victim.QVN", t.folder_ + "/.月报.QVN.old77-abcdef");
         Write(t.journal_, JournalText('P', {{"月报.QVN", ".月报.QVN.new77-abcdef", ".月报.QVN.old77-abcdef"}}));
       },
       "列出的“.月报.QVN.old77-abcdef”是一个符号链接"},
      {"a journal that is a link",
       [](ReportJournals& t) {
         Write(t.outside_ + "/journal", JournalText('P', {{"月报.QVN", ".月报.QVN.new77-abcdef", ""}}));
         fs::create_symlink(t.outside_ + "/journal", t.journal_);
       },
       "是一个符号链接"},
      {"a folder in the journal's place",
       [](ReportJournals& t) { fs::create_directory(t.journal_); }, "是一个文件夹"},
      {"a journal of another program",
       [](ReportJournals& t) { Write(t.journal_, "QVBATCH 1\nC\n1\n1\nnot a field\nEND\n"); },
       "不是本程序写的，或者已经损坏"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.plant(*this);
    const auto before = Snapshot(dir_.Path().string());
    ScriptedServices services;
    CQvbbDoc doc;
    EXPECT_TRUE(doc.OnOpenDocument(report_));
    EXPECT_EQ(Snapshot(dir_.Path().string()), before);
    if (c.why.empty()) {
      EXPECT_TRUE(services.shown.empty()) << services.LastMessage();
    } else {
      EXPECT_EQ(services.OnlyMessage(), LeftAlone(c.why));
    }
    fs::remove_all(dir_.Path());
    fs::create_directories(dir_.Path());
    SetUp();
  }
}

// Where the file system keeps no locks, nothing tells a save still at work from one that
// was killed: its journal is left alone and named, like any the program may not touch.
TEST_F(ReportJournals, WithoutFileLocksAJournalIsLeftAloneAndNamed) {
  const std::string newName = ".月报.QVN.new77-abcdef";
  Write(folder_ + "/" + newName, "new");
  Write(journal_, JournalText('C', {{"月报.QVN", newName, ""}}));
  const auto before = Snapshot(dir_.Path().string());
  const std::optional<std::string> message =
      testfaults::WithoutRecordLocks([&] { return qvbb::RecoverFileBatch(report_); });
  ASSERT_TRUE(message.has_value()) << "no process without record locks";
  EXPECT_EQ(*message, LeftAlone("所在的文件系统不支持文件锁，无法确定写它的程序已经结束"));
  EXPECT_EQ(Snapshot(dir_.Path().string()), before);
  // Where locks are kept, the same journal is the save of a killed program: finished.
  EXPECT_EQ(qvbb::RecoverFileBatch(report_), "");
  EXPECT_EQ(Bytes(report_), "new");
}

// Entries owned by another user are refused too (only the super-user can make them).
TEST_F(ReportJournals, AnotherUsersJournalOrFileIsLeftAlone) {
  if (::geteuid() != 0) GTEST_SKIP() << "files of another user need the super-user";
  for (const bool journalForeign : {true, false}) {
    SCOPED_TRACE(journalForeign);
    Write(folder_ + "/.月报.QVN.new77-abcdef", "evil");
    Write(journal_, JournalText('C', {{"月报.QVN", ".月报.QVN.new77-abcdef", ""}}));
    ASSERT_EQ(::chown((journalForeign ? journal_ : folder_ + "/.月报.QVN.new77-abcdef").c_str(), 4242, 4242), 0);
    const auto before = Snapshot(dir_.Path().string());
    ScriptedServices services;
    CQvbbDoc doc;
    EXPECT_TRUE(doc.OnOpenDocument(report_));
    EXPECT_EQ(Snapshot(dir_.Path().string()), before);
    EXPECT_EQ(services.OnlyMessage(),
              LeftAlone(journalForeign ? "属于别的用户" : "列出的“.月报.QVN.new77-abcdef”属于别的用户"));
    fs::remove(journal_);
    fs::remove(folder_ + "/.月报.QVN.new77-abcdef");
  }
}

// A journal left alone blocks the report's saves with a message in Chinese that names it.
TEST_F(ReportJournals, AFolderInTheJournalsPlaceRefusesTheSaveInChinese) {
  ScriptedServices services;
  CQvbbDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(report_));
  ASSERT_TRUE(doc.report.SetCellPartText(0, 0, 0, "改"));
  doc.MarkSettingsChanged();
  fs::create_directory(journal_);
  const auto before = Snapshot(dir_.Path().string());
  EXPECT_FALSE(doc.DoFileSave());
  EXPECT_EQ(services.OnlyMessage(), "报表“" + report_ + "”的存盘日志“" + journal_ +
                                        "”是一个文件夹，程序没有处理它，报表没有保存。请查明后移走该文件。原有的文件没有改动。");
  EXPECT_EQ(Snapshot(dir_.Path().string()), before);
  EXPECT_TRUE(doc.IsModified());
}

// Opening a report removes the archives and journals killed programs left beside it, and
// nothing else: a person's files of names like the work files of every earlier form stay,
// as does a work file another program is writing.
TEST_F(ReportJournals, OpeningRemovesOnlyTheLeftOversOfKilledPrograms) {
  const std::vector<std::string> left = {testwork::LeftOver(report_, "part"), testwork::LeftOver(journal_, "part"),
                                         testwork::LeftOver(folder_ + "/月报.BSJ", "part")};
  testwork::LiveWriter writing(report_, "part");
  ASSERT_FALSE(writing.Path().empty());
  std::vector<std::string> kept = {"旧表.qvn.copy20251231", "月报.QVN.part20261216"};
  for (const std::string& name : {"月报.QVN", "别的.QVN", "月报.BSJ", "月报.QVN.batch"})
    for (const std::string& shape : testwork::OldWorkFileShapes(name)) kept.push_back(shape);
  for (std::string& f : kept) {
    f = folder_ + "/" + f;
    Write(f, "mine");
  }
  ScriptedServices services;
  CQvbbDoc doc;
  EXPECT_TRUE(doc.OnOpenDocument(report_));
  EXPECT_TRUE(services.shown.empty()) << services.LastMessage();
  for (const std::string& f : left) EXPECT_FALSE(fs::exists(f)) << f;
  for (const std::string& f : kept) EXPECT_EQ(Bytes(f), "mine") << f;
  EXPECT_TRUE(fs::exists(writing.Path()));
}

}  // namespace
