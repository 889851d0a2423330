// Opening reports and sub-tables with their passwords, and saves that carry row and
// column changes into every sub-table (files and the year database).

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

#include "file_faults.h"
#include "foundation/db/db_files.h"
#include "foundation/db/db_password.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "report/bb_tables.h"
#include "report/cell_parts.h"
#include "report/file_batch.h"
#include "report/qvbb_doc.h"
#include "report/sub_table_files.h"
#include "report_window_fixture.h"
#include "row_text.h"
#include "scoped_globals.h"
#include "scripted_services.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

using qvbb::ReportStorage;

// Scripted answers of the password dialog: each entry says whether the right password is
// typed; every prompt is recorded with the name and password it checks against.
struct PasswordScript {
  std::deque<bool> answers;
  std::vector<std::pair<std::string, std::string>> asked;
  void Install(CQvbbDoc& doc) {
    doc.hooks.askPassword = [this](const std::string& name, const std::string& password) {
      asked.emplace_back(name, password);
      if (answers.empty()) {
        ADD_FAILURE() << "unexpected password prompt for " << name;
        return false;
      }
      const bool given = answers.front();
      answers.pop_front();
      return given;
    };
  }
};

// A sub-table file of columns × rows whose cells name themselves ("s c,r"), or the texts given.
void WriteSubTable(const std::string& path, int columns, int rows, const std::string& tag = "s") {
  CQvbbData sub;
  sub.nColNum = columns;
  sub.nRowNum = rows;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) sub.aCell.push_back(tag + std::to_string(c) + "," + std::to_string(r));
  fs::create_directories(fs::path(path).parent_path());
  ASSERT_TRUE(sub.WriteFile(path).ok) << path;
}

CQvbbData ReadSub(const std::string& path) {
  CQvbbData sub;
  EXPECT_TRUE(sub.ReadFile(path, false).ok) << path;
  return sub;
}

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every file below the folder with its bytes.
std::map<std::string, std::string> Tree(const fs::path& folder) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file() && !e.is_symlink()) out[e.path().string()] = Bytes(e.path().string());
  return out;
}

CQvbbData Report(int rows, int columns) {
  CQvbbData report = rw::Grid(rows, columns);
  report.sNa = "收支表";
  return report;
}

// ---- opening files ----------------------------------------------------------------------

TEST(ReportOpen, FileKindsAndMissingFiles) {
  TempDir dir;
  struct Case {
    std::string file;
    std::string message;
  } refused[] = {
      {"lost/a.BSJ", "\n\n无母表文件!"},  // no report file in any folder above
      {"a.txt", "\n\n该文件名无效!"},
  };
  for (const Case& c : refused) {
    ScriptedServices services;
    CQvbbDoc doc;
    EXPECT_FALSE(doc.OnOpenDocument(dir.File(c.file)));
    ASSERT_EQ(services.shown.size(), 1u);
    EXPECT_EQ(services.shown[0].text, dir.File(c.file) + c.message);
    EXPECT_EQ(services.shown[0].icon, MessageIcon::None);
  }
  // A report path that does not exist yet is a new report.
  ScriptedServices services;
  CQvbbDoc fresh;
  ASSERT_TRUE(fresh.OnOpenDocument(dir.File("new.QVN")));
  EXPECT_FALSE(fresh.subTable);
  EXPECT_EQ(fresh.reportPath, dir.File("new.QVN"));
  // A missing sub-table file of an existing report is a new, writable sub-table.
  ASSERT_TRUE(Report(2, 2).WriteFile(dir.File("月报.QVN")).ok);
  CQvbbDoc sub;
  sub.readOnly = true;
  ASSERT_TRUE(sub.OnOpenDocument(dir.File("月报/一月.BSJ")));
  EXPECT_TRUE(sub.subTable);
  EXPECT_EQ(sub.editState, 3);
  EXPECT_FALSE(sub.readOnly);
  EXPECT_EQ(sub.reportPath, dir.File("月报.QVN"));
  EXPECT_TRUE(services.shown.empty());
}

TEST(ReportOpen, FilePasswordsOfTheWantedMode) {
  TempDir dir;
  struct Case {
    const char* write;
    const char* read;
    bool readOnly;
    std::deque<bool> answers;
    const char* askedFor;  // the password checked ("" when none is asked)
    bool opens;
  } cases[] = {
      {"m1", "r1", false, {true}, "m1", true},
      {"m1", "r1", false, {false}, "m1", false},
      {"m1", "r1", true, {true}, "r1", true},
      {"m1", "", true, {}, "", true},        // read-only without a read password
      {"", "r1", false, {true}, "r1", true},   // a lone read password guards changes too
      {"", "r1", false, {false}, "r1", false},
  };
  for (const Case& c : cases) {
    ScriptedServices services;
    CQvbbData report = Report(2, 2);
    report.sWritePsd = c.write;
    report.sReadPsd = c.read;
    const std::string path = dir.File("p.QVN");
    ASSERT_TRUE(report.WriteFile(path).ok);
    CQvbbDoc doc;
    doc.readOnly = c.readOnly;
    PasswordScript script{c.answers, {}};
    script.Install(doc);
    EXPECT_EQ(doc.OnOpenDocument(path), c.opens) << c.write << "/" << c.read;
    if (*c.askedFor) {
      ASSERT_EQ(script.asked.size(), 1u);
      EXPECT_EQ(script.asked[0], std::make_pair(path, std::string(c.askedFor)));
    } else {
      EXPECT_TRUE(script.asked.empty());
    }
    if (!c.opens) EXPECT_EQ(doc.report.nRowNum, 0);  // nothing taken
  }
}

// A summary program with a settings header, a Chinese path and line ends, longer than one
// stored piece.
const std::string kProgram = "031\x1b开始\r\n 账套位置 /home/财务/Data\r\n 年度 2019:2021\r\n母表号 3;5\r\n结束";

TEST(ReportOpen, TheSummaryProgramTravelsInTheReportFile) {
  TempDir dir;
  ScriptedServices services;
  // Without a program the file is the plain report; the program only follows it.
  CQvbbData plain = Report(2, 2);
  ASSERT_TRUE(plain.WriteFile(dir.File("plain.QVN")).ok);
  CQvbbData withProgram = plain;
  withProgram.sAttrText = kProgram;
  ASSERT_TRUE(withProgram.WriteFile(dir.File("program.QVN")).ok);
  const std::string before = Bytes(dir.File("plain.QVN"));
  const std::string after = Bytes(dir.File("program.QVN"));
  EXPECT_GT(after.size(), before.size());
  EXPECT_EQ(after.substr(0, before.size()), before);

  const std::string path = dir.File("plain.QVN");
  CQvbbDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(path));
  EXPECT_EQ(doc.SummaryProgram(), "");  // a file without one
  doc.SetSummaryProgram(kProgram);
  doc.counters[9] = 1;
  ASSERT_TRUE(doc.SaveWithSubTables());
  CQvbbDoc back;
  ASSERT_TRUE(back.OnOpenDocument(path));
  EXPECT_EQ(back.SummaryProgram(), kProgram);
  back.SetSummaryProgram("");
  back.counters[9] = 1;
  ASSERT_TRUE(back.SaveWithSubTables());
  CQvbbDoc cleared;
  ASSERT_TRUE(cleared.OnOpenDocument(path));
  EXPECT_EQ(cleared.SummaryProgram(), "");
  EXPECT_TRUE(services.shown.empty());
}

TEST(ReportOpen, ASubTableFileOfAnotherSizeIsShownOverTheCommonCells) {
  TempDir dir;
  CQvbbData report = Report(3, 3);
  rw::Put(report, 0, 0, "项目");  // a cell with report text keeps no sub-table value
  const std::string parent = dir.File("表.QVN");
  ASSERT_TRUE(report.WriteFile(parent).ok);
  const std::string subPath = dir.File("表/甲.BSJ");
  WriteSubTable(subPath, 2, 4);
  const std::string question = parent + ":3栏,3行\n" + subPath + ":2栏,4行\n\n该表和母表的栏、行数目不相等,打开吗?";
  {
    ScriptedServices services;
    services.QueueAnswer(Answer::No);
    CQvbbDoc doc;
    EXPECT_FALSE(doc.OnOpenDocument(subPath));
    EXPECT_EQ(services.OnlyMessage(), question);
  }
  ScriptedServices services;
  services.QueueAnswer(Answer::Yes);
  CQvbbDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(subPath));
  EXPECT_EQ(services.OnlyMessage(), question);
  EXPECT_EQ(doc.report.nColNum, 3);
  EXPECT_EQ(doc.report.nRowNum, 3);
  EXPECT_EQ(qvbb::PartOf(doc.report.CellText(0, 0), 3), "");
  EXPECT_EQ(qvbb::PartOf(doc.report.CellText(1, 2), 3), "s1,2");
  EXPECT_EQ(qvbb::PartOf(doc.report.CellText(2, 2), 3), "");  // beyond the sub-table's columns
  doc.SetPathName();
  EXPECT_EQ(doc.GetTitle(), "甲.BSJ");
}

// Names of a report and of a sub-table that are pipes nobody writes into: the opening is
// refused at once, naming the file, instead of waiting in open() for a writer.
TEST(ReportOpen, APipeUnderAReportOrSubTableNameIsRefusedAtOnce) {
  TempDir dir;
  ASSERT_TRUE(Report(2, 2).WriteFile(dir.File("月报.QVN")).ok);
  fs::create_directories(dir.File("月报"));
  for (const char* name : {"pipe.QVN", "月报/一月.BSJ"}) {
    SCOPED_TRACE(name);
    const testfaults::LonelyFifo fifo(dir.File(name));
    ASSERT_TRUE(fifo.Made());
    ScriptedServices services;
    CQvbbDoc doc;
    bool opened = true;
    EXPECT_TRUE(testfaults::ReturnsWithoutWaiting([&] { opened = doc.OnOpenDocument(fifo.Path()); }, {&fifo}))
        << "waited in open() for a writer";
    EXPECT_FALSE(opened);
    EXPECT_EQ(services.Texts(), std::vector<std::string>{"无法打开文件“" + fifo.Path() +
                                                         "”：它是一个命名管道（FIFO），不是普通文件。"});
  }
}

// A report's folder name that holds no folder (a pipe nobody writes into, a plain file):
// the opening says so at once and opens nothing.
TEST(ReportOpen, AFolderNameThatHoldsNoFolderOpensNothing) {
  TempDir dir;
  const std::string folder = dir.File("报表");
  const std::string report = folder + "/月报.QVN";
  {
    const testfaults::LonelyFifo fifo(folder);
    ASSERT_TRUE(fifo.Made());
    ScriptedServices services;
    CQvbbDoc doc;
    bool opened = true;
    EXPECT_TRUE(testfaults::ReturnsWithoutWaiting([&] { opened = doc.OnOpenDocument(report); }, {&fifo}))
        << "waited in open() for a writer";
    EXPECT_FALSE(opened);
    EXPECT_EQ(services.Texts(), std::vector<std::string>{"打不开报表“" + report + "”：“" + folder +
                                                         "”不是文件夹，而是一个命名管道（FIFO）。"});
    EXPECT_EQ(services.shown.at(0).icon, MessageIcon::Error);
  }
  std::ofstream(folder) << "x";
  ScriptedServices services;
  CQvbbDoc doc;
  EXPECT_FALSE(doc.OnOpenDocument(report));
  EXPECT_EQ(services.Texts(),
            std::vector<std::string>{"打不开报表“" + report + "”：“" + folder + "”不是文件夹，而是一个普通文件。"});
}

// ---- saving files -----------------------------------------------------------------------

// Two rows inserted at row 3, then column 1 deleted, as the report window does it.
void ChangeShape(CQvbbDoc& doc) {
  doc.RecordStructureChange({0, 2, 0, 2});
  doc.InsertRows(2, 2);
  doc.RecordStructureChange({1, 0, -1, 0});
  doc.DeleteRowsColumns(1, 0, 1, 0);
}

class SubTableFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    report_ = dir_.File("月报.QVN");
    ASSERT_TRUE(Report(4, 3).WriteFile(report_).ok);
    beside_ = dir_.File("月报.BSJ");
    deep_ = {dir_.File("月报/一季/一月.BSJ"), dir_.File("月报/一季/二月/x.bsj")};
    WriteSubTable(beside_, 3, 4, "b");
    WriteSubTable(deep_[0], 3, 4, "m");
    WriteSubTable(deep_[1], 3, 4, "x");
  }
  CQvbbDoc OpenReport() {
    CQvbbDoc doc;
    EXPECT_TRUE(doc.OnOpenDocument(report_));
    return doc;
  }
  static void ExpectAdjusted(const std::string& path, const std::string& tag) {
    const CQvbbData sub = ReadSub(path);
    ASSERT_EQ(sub.nColNum, 2) << path;
    ASSERT_EQ(sub.nRowNum, 6) << path;
    EXPECT_EQ(sub.CellText(0, 1), tag + "0,1");
    EXPECT_EQ(sub.CellText(1, 1), tag + "2,1");  // column 1 is gone
    EXPECT_EQ(sub.CellText(0, 2), "");            // the two new rows
    EXPECT_EQ(sub.CellText(1, 3), "");
    EXPECT_EQ(sub.CellText(1, 4), tag + "2,2");
    EXPECT_EQ(sub.CellText(0, 5), tag + "0,3");
  }
  TempDir dir_;
  std::string report_, beside_;
  std::vector<std::string> deep_;
};

TEST_F(SubTableFiles, TheWalkFindsBesideThenEachFolderBeforeItsSubfolders) {
  fs::create_symlink(dir_.File("月报"), dir_.File("月报/一季/loop"));  // a link loop below
  fs::create_symlink(beside_, dir_.File("月报/link.BSJ"));              // a link to a file
  EXPECT_EQ(qvbb::FindSubTableFiles(report_), (std::vector<std::string>{beside_, deep_[0], deep_[1]}));
}

TEST_F(SubTableFiles, RowAndColumnChangesReachEverySubTable) {
  ScriptedServices services;
  fs::create_symlink(dir_.File("月报"), dir_.File("月报/一季/loop"));
  CQvbbDoc doc = OpenReport();
  ChangeShape(doc);
  ASSERT_TRUE(doc.DoFileSave()) << services.LastMessage();
  EXPECT_TRUE(services.shown.empty()) << services.LastMessage();
  ExpectAdjusted(beside_, "b");
  ExpectAdjusted(deep_[0], "m");
  ExpectAdjusted(deep_[1], "x");
  const CQvbbData saved = ReadSub(report_);
  EXPECT_EQ(saved.nColNum, 2);
  EXPECT_EQ(saved.nRowNum, 6);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_TRUE(doc.structureChanges.empty());
  // No temporary or set-aside file remains.
  for (const auto& [path, bytes] : Tree(dir_.Path())) EXPECT_EQ(path.find("/."), std::string::npos) << path;
}

TEST_F(SubTableFiles, ASubTableThatCannotFollowIsNamedAndKeptTheRestIsWritten) {
  ScriptedServices services;
  WriteSubTable(deep_[0], 5, 4, "m");  // another size than the report
  { std::ofstream(dir_.File("月报/坏.BSJ"), std::ios::binary) << "\x03\x00"; }  // damaged
  const std::string mismatched = Bytes(deep_[0]);
  const std::string damaged = Bytes(dir_.File("月报/坏.BSJ"));
  CQvbbDoc doc = OpenReport();
  ChangeShape(doc);
  ASSERT_TRUE(doc.DoFileSave());
  EXPECT_EQ(services.Texts(), (std::vector<std::string>{
                                  dir_.File("月报/坏.BSJ") + "\n\n无法读出该表的数据！",
                                  deep_[0] + "\n\n该表和母表的栏、行数目不相等，修改失败！",
                              }));
  for (const ShownMessage& m : services.shown) EXPECT_EQ(m.icon, MessageIcon::Error);
  EXPECT_EQ(Bytes(deep_[0]), mismatched);
  EXPECT_EQ(Bytes(dir_.File("月报/坏.BSJ")), damaged);
  ExpectAdjusted(beside_, "b");
  ExpectAdjusted(deep_[1], "x");
  EXPECT_EQ(ReadSub(report_).nRowNum, 6);
}

TEST_F(SubTableFiles, AFailureMidSaveLeavesEveryOldFile) {
  ScriptedServices services;
  const auto before = Tree(dir_.Path());
  CQvbbDoc doc = OpenReport();
  ChangeShape(doc);
  for (std::size_t failAt : {0u, 2u, 3u}) {  // the first, a middle and the report's rename
    qvbb::FileBatch::FaultBeforeRename() = [failAt](std::size_t i) { return i != failAt; };
    services.Clear();
    EXPECT_FALSE(doc.DoFileSave());
    qvbb::FileBatch::FaultBeforeRename() = nullptr;
    ASSERT_EQ(services.shown.size(), 1u);
    EXPECT_NE(services.shown[0].text.find("原有的文件没有改动"), std::string::npos) << services.shown[0].text;
    EXPECT_EQ(Tree(dir_.Path()), before) << failAt;
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.structureChanges.size(), 2u);
  }
}

// A save killed between two of its renames leaves every file whole, and the next
// opening of the report finishes it: every sub-table and the report in the new shape.
TEST_F(SubTableFiles, ASaveKilledHalfWayIsFinishedByTheNextOpen) {
  ScriptedServices services;
  CQvbbDoc doc = OpenReport();
  ChangeShape(doc);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    qvbb::FileBatch::FaultBeforeRename() = [](std::size_t i) {
      if (i == 2) _exit(0);  // killed after two of the four files
      return true;
    };
    (void)doc.DoFileSave();
    _exit(1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  for (const std::string& f : {beside_, deep_[0], deep_[1], report_}) EXPECT_TRUE(fs::exists(f)) << f;
  EXPECT_EQ(ReadSub(report_).nRowNum, 4) << "the report is still the old one";

  CQvbbDoc again;
  ASSERT_TRUE(again.OnOpenDocument(report_));
  EXPECT_TRUE(services.shown.empty()) << services.LastMessage();
  ExpectAdjusted(beside_, "b");
  ExpectAdjusted(deep_[0], "m");
  ExpectAdjusted(deep_[1], "x");
  EXPECT_EQ(ReadSub(report_).nRowNum, 6);
  EXPECT_EQ(again.report.nRowNum, 6);
  for (const auto& [path, bytes] : Tree(dir_.Path())) EXPECT_EQ(path.find("/."), std::string::npos) << path;
}

TEST_F(SubTableFiles, AnOpenSubTableWindowRefusesTheSave) {
  ScriptedServices services;
  const auto before = Tree(dir_.Path());
  CQvbbDoc doc = OpenReport();
  CQvbbDoc other;
  ASSERT_TRUE(other.OnOpenDocument(deep_[0]));
  CQvbbDoc unrelated;
  ASSERT_TRUE(unrelated.OnOpenDocument(dir_.File("别的.QVN")));
  doc.hooks.openDocuments = [&] { return std::vector<const CQvbbDoc*>{&doc, &other, &unrelated}; };
  ChangeShape(doc);
  EXPECT_FALSE(doc.DoFileSave());
  ASSERT_EQ(services.shown.size(), 1u);
  EXPECT_EQ(services.shown[0].text, "    请关闭下列已打开的报表后，\n才可以将当前的报表存盘！\n\n    " + deep_[0]);
  EXPECT_EQ(services.shown[0].icon, MessageIcon::Error);
  EXPECT_EQ(Tree(dir_.Path()), before);
  EXPECT_TRUE(doc.IsModified());
}

TEST_F(SubTableFiles, ASubTableDocumentWritesItsTextsAndTheReportWithoutThem) {
  ScriptedServices services;
  CQvbbDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(deep_[1]));
  ASSERT_TRUE(doc.report.SetCellPartText(2, 3, 3, "新值"));
  doc.MarkSettingsChanged();
  ASSERT_TRUE(doc.DoFileSave()) << services.LastMessage();
  const CQvbbData sub = ReadSub(deep_[1]);
  EXPECT_EQ(sub.CellText(2, 3), "新值");
  EXPECT_EQ(sub.CellText(0, 0), "x0,0");
  const CQvbbData report = ReadSub(report_);
  for (const std::string& cell : report.aCell) EXPECT_EQ(qvbb::PartOf(cell, 3), "");
  EXPECT_EQ(doc.GetPathName(), deep_[1]);
  // Read-only: nothing written, and the save still succeeds.
  const auto before = Tree(dir_.Path());
  doc.readOnly = true;
  EXPECT_TRUE(doc.WriteFiles(true));
  EXPECT_EQ(Tree(dir_.Path()), before);
}

// The report's folder put aside after the opening and another one put under its name (a
// link to a folder elsewhere, or a real folder): the save writes nothing anywhere, says
// why, and the window keeps the report as changed. With the folder back in its place the
// same save goes through, also on a file system that gives the folder a new number when
// it reads it again (played here: no such file system is at hand).
TEST(ReportSave, AnotherFolderUnderTheReportsFolderNameRefusesTheSave) {
  struct Renumbering {
    Renumbering() {
      qvbb::ReportFolder::SeenAtName() = [](struct stat& st) { st.st_ino += 7; };
    }
    ~Renumbering() { qvbb::ReportFolder::SeenAtName() = nullptr; }
  };
  for (const auto& [link, renumbered] : {std::pair{true, false}, std::pair{false, false}, std::pair{true, true},
                                         std::pair{false, true}}) {
    SCOPED_TRACE(std::string(link ? "a link to a folder elsewhere" : "another folder") +
                 (renumbered ? ", folders numbered anew" : ""));
    std::optional<Renumbering> renumbering;
    if (renumbered) renumbering.emplace();
    TempDir dir;
    const std::string folder = dir.File("报表"), aside = dir.File("报表.原"), elsewhere = dir.File("别处");
    const std::string report = folder + "/月报.QVN";
    fs::create_directories(folder);
    fs::create_directories(elsewhere);
    ASSERT_TRUE(Report(4, 3).WriteFile(report).ok);
    WriteSubTable(folder + "/月报/一月.BSJ", 3, 4, "m");
    // Files of the report's names in the other folder, of the same shape.
    ASSERT_TRUE(Report(4, 3).WriteFile(elsewhere + "/月报.QVN").ok);
    WriteSubTable(elsewhere + "/月报/一月.BSJ", 3, 4, "v");
    const auto own = Tree(folder), other = Tree(elsewhere);
    ScriptedServices services;
    CQvbbDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(report));
    ChangeShape(doc);

    fs::rename(folder, aside);
    if (link) fs::create_directory_symlink(elsewhere, folder);
    else fs::rename(elsewhere, folder);
    EXPECT_FALSE(doc.DoFileSave());
    EXPECT_EQ(services.Texts(), std::vector<std::string>{"报表“" + report + "”没有保存：文件夹“" + folder +
                                                         "”已经不是打开报表时的那个文件夹（它被移走、改名，"
                                                         "或者换成了别的文件夹或链接）。原有的文件没有改动。"});
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.structureChanges.size(), 2u);
    if (link) fs::remove(folder);
    else fs::rename(folder, elsewhere);
    fs::rename(aside, folder);
    EXPECT_EQ(Tree(elsewhere), other) << "a file of the other folder was written";
    EXPECT_EQ(Tree(folder), own);

    services.Clear();
    EXPECT_TRUE(doc.DoFileSave()) << services.LastMessage();
    EXPECT_EQ(ReadSub(report).nRowNum, 6);
    EXPECT_EQ(ReadSub(folder + "/月报/一月.BSJ").nRowNum, 6);
    EXPECT_EQ(Tree(elsewhere), other);
    for (const auto& [path, bytes] : Tree(dir.Path())) EXPECT_EQ(path.find("/."), std::string::npos) << path;
  }
}

// A report saved under a name chosen in the save dialog that had no file then: a file
// another program puts there during the save is never replaced. The refused save leaves
// the report under the name it had (its title and closing question say so), and the next
// save asks for a file again, the person cancelling or choosing the name now taken.
TEST(ReportSave, AFileThatCameWhileANewReportWasSavedUnderTheNameChosenIsNotReplaced) {
  TempDir dir;
  const std::string chosen = dir.File("月报.QVN");
  const std::string had = dir.File("新报表.QVN");
  ScriptedServices services;
  CQvbbDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(had));  // new: no file of that name
  doc.SetPathName();
  doc.report = Report(3, 2);
  doc.MarkSettingsChanged();
  int asked = 0;
  std::optional<std::string> answer = chosen;
  doc.hooks.chooseSaveFile = [&](const QvbbDocHooks::SaveFileRefusal&) { return ++asked, answer; };
  qvbb::FileBatch::FaultBeforeRename() = [&](std::size_t) {
    if (!fs::exists(chosen)) EXPECT_TRUE(Report(10, 2).WriteFile(chosen).ok);  // the other program's
    return true;
  };
  EXPECT_FALSE(doc.DoFileSave());
  qvbb::FileBatch::FaultBeforeRename() = nullptr;
  EXPECT_EQ(services.Texts(), std::vector<std::string>{"文件“" + chosen + "”没有保存：文件已存在。原有的文件没有改动。"});
  EXPECT_EQ(ReadSub(chosen).nRowNum, 10);
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(doc.reportPath, had);
  EXPECT_EQ(doc.GetTitle(), "新报表.QVN");
  EXPECT_EQ(doc.SaveQuestion(), "当前报表：\n\n  " + had + "\n\n    已被改变，存盘吗？");
  for (const bool choose : {false, true}) {
    services.Clear();
    answer = choose ? std::optional<std::string>(chosen) : std::nullopt;
    EXPECT_EQ(doc.DoFileSave(), choose);
    EXPECT_EQ(ReadSub(chosen).nRowNum, choose ? 3 : 10);
  }
  EXPECT_EQ(asked, 3);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(doc.reportPath, chosen);
}

// A report (a sub-table) opened while its file was not there is a new one; a file of that
// name that is there by its save is replaced only when the person says so, and one that
// comes in the middle of the save is never replaced.
TEST(ReportSave, AFileThatCameAfterANewReportWasOpenedIsReplacedOnlyWhenThePersonAgrees) {
  enum class Came { BeforeTheSave, DuringTheSave };
  struct Case {
    const char* label;
    bool subTable;
    Came came;
    Answer answer;  // to the question, when one is asked
    bool saved;
  } cases[] = {
      {"report, No", false, Came::BeforeTheSave, Answer::No, false},
      {"report, Yes", false, Came::BeforeTheSave, Answer::Yes, true},
      {"sub-table, No", true, Came::BeforeTheSave, Answer::No, false},
      {"sub-table, made while saving", true, Came::DuringTheSave, Answer::Yes, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    // The report's folder is not there when the report is opened; a sub-table's report is.
    const std::string folder = dir.File("季报");
    const std::string report = folder + "/月报.QVN", sub = folder + "/月报/一月.BSJ";
    if (c.subTable) {
      fs::create_directories(folder + "/月报");
      ASSERT_TRUE(Report(4, 3).WriteFile(report).ok);
    }
    ScriptedServices services;
    CQvbbDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(c.subTable ? sub : report));
    if (c.subTable) {
      ASSERT_TRUE(doc.report.SetCellPartText(0, 0, 3, "新值"));
    } else {
      doc.report = Report(3, 2);  // what the person typed into the new report
    }
    doc.MarkSettingsChanged();
    // The real files come (back): a report of ten rows, or the sub-table.
    const std::string target = c.subTable ? sub : report;
    const auto arrive = [&] {
      fs::create_directories(folder);
      if (c.subTable) WriteSubTable(sub, 3, 4, "m");
      else ASSERT_TRUE(Report(10, 2).WriteFile(report).ok);
    };
    if (c.came == Came::BeforeTheSave) {
      arrive();
      services.QueueAnswer(c.answer);
    } else {
      qvbb::FileBatch::FaultBeforeRename() = [&](std::size_t i) {
        if (i == 0) arrive();
        return true;
      };
    }
    const std::string before = c.came == Came::BeforeTheSave ? Bytes(target) : std::string();
    const bool saved = doc.DoFileSave();
    qvbb::FileBatch::FaultBeforeRename() = nullptr;
    EXPECT_EQ(saved, c.saved);
    if (c.came == Came::BeforeTheSave) {
      ASSERT_FALSE(services.shown.empty());
      EXPECT_TRUE(services.shown[0].question);
      EXPECT_EQ(services.shown[0].defaultButton, Answer::No);
      EXPECT_EQ(services.shown[0].text, "打开本报表时文件“" + target + "”还不存在，现在已经有了这个文件。\n" +
                                            "存盘将用当前窗口中的报表替换它，文件原有的内容将会丢失。\n\n继续吗？");
      EXPECT_EQ(services.shown.size(), 1u) << services.LastMessage();
    } else {
      EXPECT_EQ(services.Texts(), std::vector<std::string>{"文件“" + target + "”没有保存：文件已存在。原有的文件没有改动。"});
    }
    if (c.saved) {
      EXPECT_EQ(ReadSub(report).nRowNum, 3);
      EXPECT_FALSE(doc.IsModified());
    } else {
      EXPECT_TRUE(doc.IsModified());
      if (!before.empty()) EXPECT_EQ(Bytes(target), before);
      if (c.subTable) EXPECT_EQ(ReadSub(sub).CellText(0, 0), "m0,0");
      else EXPECT_EQ(ReadSub(report).nRowNum, 10);
    }
  }
}

// ---- the year database --------------------------------------------------------------------

class SubTablesInDatabase : public ::testing::Test {
 protected:
  void SetUp() override {
    passwords_.emplace(DbPasswordList{"cur-pw", "old-pw", "legacy-pw"});
    ASSERT_TRUE(CreateDatabase(&db_, dir_.File("2024.bmd")));
    db_.Execute("CREATE TABLE QVVAR(nSoft Long,nNo Long,SVAR CHAR(10),SEXP CHAR(200),SNOTE CHAR(60),NTYPE LONG)");
    qvbb::CreateReportTables(db_);
    CQvbbData report = Report(4, 3);
    ASSERT_TRUE(report.SaveToDatabase(5, "", false, db_).ok);
    for (const char* sub : {"1", "1\\2"})
      for (int r = 1; r <= 4; ++r)
        for (int c = 1; c <= 3; ++c)
          db_.Execute("Insert Into bbInfo6(nNo,sSubNo,nx,ny,sValue) Values(?,?,?,?,?)",
                      {5, std::string(sub), c, r, std::string(sub) + ":" + std::to_string(c - 1) + "," + std::to_string(r - 1)});
  }
  CQvbbDoc Open(const std::string& sub = {}) {
    CQvbbDoc doc;
    doc.storage = ReportStorage::Database;
    doc.number = 5;
    doc.subNumber = sub;
    doc.hooks.database = [this] { return &db_; };
    doc.hooks.catalogueChanged = [](int, const std::string&) {};
    EXPECT_TRUE(doc.OnOpenDocument(""));
    return doc;
  }
  std::string Rows() { return qvtest::QueryRows(db_, "Select nNo,sSubNo,nx,ny,sValue From bbInfo6 Order By sSubNo,ny,nx"); }
  std::optional<ScopedDbPasswords> passwords_;
  TempDir dir_;
  CQvDatabase db_;
};

TEST_F(SubTablesInDatabase, RowAndColumnChangesReachEveryStoredSubTable) {
  ScriptedServices services;
  CQvbbDoc doc = Open();
  ChangeShape(doc);
  ASSERT_TRUE(doc.DoFileSave()) << services.LastMessage();
  EXPECT_TRUE(services.shown.empty()) << services.LastMessage();
  for (const char* sub : {"1", "1\\2"}) {
    CQvbbData texts;
    ASSERT_TRUE(texts.LoadFromDatabase(5, sub, true, db_).ok);
    ASSERT_EQ(texts.nColNum, 2);
    ASSERT_EQ(texts.nRowNum, 6);
    const std::string tag = std::string(sub) + ":";
    EXPECT_EQ(texts.CellText(1, 1), tag + "2,1");
    EXPECT_EQ(texts.CellText(0, 2), "");
    EXPECT_EQ(texts.CellText(1, 3), "");
    EXPECT_EQ(texts.CellText(0, 4), tag + "0,2");
  }
  EXPECT_EQ(SqlLong(&db_, "Select Count(*) From bbInfo7 Where nNo=5 And sSubNo<>''"), 0);  // no catalogue rows made
}

TEST_F(SubTablesInDatabase, BadRecordsKeepTheSubTablesAndSaveTheReport) {
  const struct {
    qvbb::Rect record;
    const char* reason;
  } cases[] = {
      {{0, 0, 1, -1}, "\n\n行栏增减数目不合理，修改失败！"},
      {{7, 0, 1, 0}, "\n\n行、栏起始坐标不合理，修改失败！"},
      {{1, 0, -5, 0}, "\n\n删除区域过大，修改失败！"},
  };
  for (const auto& c : cases) {
    ScriptedServices services;
    const std::string before = Rows();
    CQvbbDoc doc = Open();
    doc.structureChanges.push_back(c.record);
    doc.MarkSettingsChanged();
    ASSERT_TRUE(doc.DoFileSave());
    EXPECT_EQ(services.Texts(), (std::vector<std::string>{"(5)收支表/1" + std::string(c.reason),
                                                           "(5)收支表/1\\2" + std::string(c.reason)}));
    EXPECT_EQ(Rows(), before);
    EXPECT_FALSE(doc.IsModified());
  }
}

TEST_F(SubTablesInDatabase, AFailureMidSaveLeavesEveryRow) {
  ScriptedServices services;
  const std::string before = Rows();
  const std::string header = qvtest::QueryRows(db_, "Select nNo,nRowNum,nColNum From bbInfo");
  CQvbbDoc doc = Open();
  ChangeShape(doc);
  // The sub-tables and the report's header are written first; its column widths then fail.
  db_.ExecNative("CREATE TRIGGER qv_test_fault BEFORE INSERT ON bbInfo3 BEGIN SELECT RAISE(ABORT,'disk'); END");
  EXPECT_FALSE(doc.DoFileSave());
  db_.ExecNative("DROP TRIGGER qv_test_fault");
  EXPECT_NE(services.LastMessage().find("数据库出错"), std::string::npos) << services.LastMessage();
  EXPECT_EQ(Rows(), before);
  EXPECT_EQ(qvtest::QueryRows(db_, "Select nNo,nRowNum,nColNum From bbInfo"), header);
  EXPECT_TRUE(doc.IsModified());
}

TEST_F(SubTablesInDatabase, AnOpenSubTableWindowRefusesTheSave) {
  ScriptedServices services;
  const std::string before = Rows();
  CQvbbDoc doc = Open();
  CQvbbDoc sub = Open("1\\2");
  ASSERT_TRUE(sub.subTable);
  EXPECT_EQ(sub.editState, 3);
  EXPECT_EQ(qvbb::PartOf(sub.report.CellText(2, 3), 3), "1\\2:2,3");
  doc.hooks.openDocuments = [&] { return std::vector<const CQvbbDoc*>{&doc, &sub}; };
  ChangeShape(doc);
  EXPECT_FALSE(doc.DoFileSave());
  EXPECT_EQ(services.OnlyMessage(), "    请关闭下列已打开的报表后，\n才可以将当前的报表存盘！\n\n    (5)收支表/1\\2");
  EXPECT_EQ(Rows(), before);
}

TEST_F(SubTablesInDatabase, TheSummaryProgramIsKeptWithTheReport) {
  ScriptedServices services;
  {
    CQvbbDoc doc = Open();
    EXPECT_EQ(doc.SummaryProgram(), "");
    doc.SetSummaryProgram(kProgram);
    doc.counters[9] = 1;
    ASSERT_TRUE(doc.SaveWithSubTables());
  }
  {
    CQvbbDoc back = Open();
    EXPECT_EQ(back.SummaryProgram(), kProgram);
    back.SetSummaryProgram("");  // the default program is kept as nothing
    back.counters[9] = 1;
    ASSERT_TRUE(back.SaveWithSubTables());
  }
  EXPECT_EQ(Open().SummaryProgram(), "");
  EXPECT_EQ(qvtest::QueryRows(db_, "Select nNo From bbInfo4 Where sFlg='7'"), "");
  EXPECT_TRUE(services.shown.empty());
}

TEST_F(SubTablesInDatabase, PasswordsAndTheReadOnlyFallback) {
  struct Case {
    const char* write;
    const char* read;
    std::deque<bool> passwords;
    std::vector<Answer> answers;  // to "你想以只读方式打开此报表吗？"
    bool opens, readOnly;
    std::vector<std::string> asked;
  } cases[] = {
      {"m1", "r1", {true}, {}, true, false, {"m1"}},
      {"m1", "r1", {false, true}, {Answer::Yes}, true, true, {"m1", "r1"}},
      {"m1", "r1", {false, false}, {Answer::Yes}, false, false, {"m1", "r1"}},
      {"m1", "r1", {false}, {Answer::No}, false, false, {"m1"}},
      {"m1", "", {false}, {Answer::Yes}, true, true, {"m1"}},
      {"", "r1", {true}, {}, true, false, {"r1"}},  // a lone read password is asked
  };
  for (const Case& c : cases) {
    ScriptedServices services;
    for (Answer a : c.answers) services.QueueAnswer(a);
    CQvbbData report;
    ASSERT_TRUE(report.LoadFromDatabase(5, "", false, db_).ok);
    report.sWritePsd = c.write;
    report.sReadPsd = c.read;
    ASSERT_TRUE(report.SaveToDatabase(5, "", false, db_).ok);
    CQvbbDoc doc;
    doc.storage = ReportStorage::Database;
    doc.number = 5;
    doc.hooks.database = [this] { return &db_; };
    PasswordScript script{c.passwords, {}};
    script.Install(doc);
    EXPECT_EQ(doc.OnOpenDocument(""), c.opens) << c.write << "/" << c.read;
    std::vector<std::string> asked;
    for (const auto& [name, password] : script.asked) {
      EXPECT_EQ(name, "收支表");
      asked.push_back(password);
    }
    EXPECT_EQ(asked, c.asked);
    if (c.opens) EXPECT_EQ(doc.readOnly, c.readOnly);
    if (!c.answers.empty()) EXPECT_EQ(services.shown.at(0).text, "你想以只读方式打开此报表吗？");
  }
}

}  // namespace
