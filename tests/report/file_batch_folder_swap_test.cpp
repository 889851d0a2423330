// A report saved over and over while another process swaps its sub-table folder, or the
// report's own folder, for a link to a folder elsewhere and back: nothing outside the
// report's folder is written, no side file of a save is left, and the report's set
// stays whole and of one shape.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <utility>

#include "report/bb_data.h"
#include "report/file_batch.h"
#include "report/qvbb_doc.h"
#include "race_rounds.h"
#include "scripted_services.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every file below folder (links not followed) with its bytes.
std::map<std::string, std::string> Files(const std::string& folder) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    out[e.path().string()] = e.is_symlink() ? "->" + fs::read_symlink(e.path()).string() : e.is_regular_file() ? Bytes(e.path().string()) : "";
  return out;
}

// The bytes of a report (or sub-table) file of `rows` rows tagged in every cell.
std::string ShapeBytes(const TempDir& scratch, int rows, const std::string& tag, bool report) {
  CQvbbData data;
  data.nColNum = 2;
  data.nRowNum = rows;
  for (int i = 0; i < 2 * rows; ++i) data.aCell.push_back(tag + std::to_string(i));
  if (report) data.FitArrays();
  const std::string path = scratch.File(tag + (report ? ".QVN" : ".BSJ"));
  EXPECT_TRUE(data.WriteFile(path).ok);
  return Bytes(path);
}

// A process that swaps two names of a folder (one a folder, the other a link) in one
// step, again and again, until the object goes; then the folder has its name again.
class FolderSwapper {
 public:
  FolderSwapper(std::string folder, std::string link) : folder_(std::move(folder)), link_(std::move(link)) {
    int ready[2];
    if (::pipe(ready) != 0) return;
    child_ = ::fork();
    if (child_ == 0) {
      ::close(ready[0]);
      for (long n = 0;; ++n) {
        (void)::renameat2(AT_FDCWD, folder_.c_str(), AT_FDCWD, link_.c_str(), RENAME_EXCHANGE);
        ::sched_yield();
        if (n == 1) {
          (void)!::write(ready[1], "x", 1);
          ::close(ready[1]);
        }
      }
    }
    ::close(ready[1]);
    char byte = 0;
    started_ = child_ > 0 && ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
  }
  ~FolderSwapper() {
    if (child_ > 0) {
      ::kill(child_, SIGKILL);
      ::waitpid(child_, nullptr, 0);
    }
    if (fs::is_symlink(folder_)) (void)::renameat2(AT_FDCWD, folder_.c_str(), AT_FDCWD, link_.c_str(), RENAME_EXCHANGE);
  }
  FolderSwapper(const FolderSwapper&) = delete;
  FolderSwapper& operator=(const FolderSwapper&) = delete;
  [[nodiscard]] bool Started() const { return started_; }

 private:
  std::string folder_, link_;
  pid_t child_ = -1;
  bool started_ = false;
};

// Swaps the two names in one step (the folder and the link to the victim).
void Swap(const std::string& a, const std::string& b) {
  ASSERT_EQ(::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE), 0) << a;
}

class FileBatchFolderSwap : public ::testing::Test {
 protected:
  void SetUp() override {
    qvbb::FileBatch::SyncToDisk() = false;
    shapes[0][0] = ShapeBytes(scratch, 5, "旧", false);
    shapes[0][1] = ShapeBytes(scratch, 5, "旧", true);
    shapes[1][0] = ShapeBytes(scratch, 6, "新", false);
    shapes[1][1] = ShapeBytes(scratch, 6, "新", true);
    fs::create_directories(quarter);
    fs::create_directories(victim);
    for (const char* name : {"一月.BSJ", "二月.BSJ"}) std::ofstream(victim + "/" + name) << "victim's own";
    fs::create_directory_symlink(victim, link);
    ASSERT_TRUE(BatchOf(0).Commit().ok);
    victimBefore = Files(victim);
  }
  void TearDown() override {
    qvbb::FileBatch::SyncToDisk() = true;
    qvbb::FileBatch::FaultBeforeRename() = nullptr;
  }

  qvbb::FileBatch BatchOf(int shape) const {
    qvbb::FileBatch batch;
    for (std::size_t i = 0; i < files.size(); ++i) batch.Add(files[i], shapes[shape][i + 1 == files.size() ? 1 : 0]);
    return batch;
  }
  [[nodiscard]] std::string RefusedText() const {
    return "文件“" + files[0] + "”没有保存：文件夹“" + quarter + "”是符号链接或不是文件夹。原有的文件没有改动。";
  }
  // What must hold whatever the race did: nothing outside the report's folder written,
  // no side file of a save left, the set whole and of one shape (`rows` rows when given).
  void ExpectWholeAndAlone(int rows = -1) {
    ASSERT_TRUE(fs::is_directory(fs::symlink_status(quarter)));
    EXPECT_EQ(qvbb::RecoverFileBatch(files.back()), "");
    EXPECT_EQ(Files(victim), victimBefore) << "a file outside the report's folder was written";
    std::vector<std::string> leftBehind;
    for (const auto& [path, bytes] : Files(folder))
      if (fs::path(path).filename().string()[0] == '.') leftBehind.push_back(path);
    EXPECT_EQ(leftBehind, std::vector<std::string>{});
    std::vector<CQvbbData> read(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) ASSERT_TRUE(read[i].ReadFile(files[i], false).ok) << files[i];
    for (const CQvbbData& data : read) EXPECT_EQ(data.nRowNum, rows < 0 ? read.back().nRowNum : rows);
  }

  TempDir dir, scratch;
  std::string shapes[2][2];
  const std::string folder = dir.File("报表");
  const std::string quarter = folder + "/月报/1季";
  const std::string link = quarter + ".link";
  const std::string victim = dir.File("victim");
  const std::vector<std::string> files = {quarter + "/一月.BSJ", quarter + "/二月.BSJ", folder + "/月报.QVN"};
  std::map<std::string, std::string> victimBefore;
};

}  // namespace

// Each side of the race made to happen for certain, in this process.
TEST_F(FileBatchFolderSwap, AFolderThatIsALinkRefusesTheSaveAndOneSwappedDuringItChangesNothing) {
  // The folder is a link to the victim when the save begins: refused, nothing written.
  Swap(quarter, link);
  const qvbb::Result refused = BatchOf(1).Commit();
  Swap(quarter, link);
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.message, RefusedText());
  ExpectWholeAndAlone(5);

  // Swapped for the link once the save has its folders open: the files still go into
  // the folder opened, whatever its name is by now.
  bool swapped = false;
  qvbb::FileBatch::FaultBeforeRename() = [&](std::size_t) {
    if (!std::exchange(swapped, true)) Swap(quarter, link);
    return true;
  };
  const qvbb::Result saved = BatchOf(1).Commit();
  qvbb::FileBatch::FaultBeforeRename() = nullptr;
  ASSERT_TRUE(swapped);
  Swap(quarter, link);
  EXPECT_TRUE(saved.ok) << saved.message;
  ExpectWholeAndAlone(6);
}

// The same against another process swapping the names as fast as it can: every save
// either goes through into the report's folder or is refused as above, never anything
// else, until each of the two has happened at least once.
TEST_F(FileBatchFolderSwap, NothingOutsideTheReportIsWrittenAndNoSideFileStays) {
  int saved = 0, refused = 0, n = 0;
  std::map<std::string, int> otherFailures;
  bool met = false;
  {
    FolderSwapper swapper(quarter, link);
    ASSERT_TRUE(swapper.Started());
    met = qvtest::RaceRounds(
        200,
        [&] {
          const qvbb::Result r = BatchOf(++n % 2).Commit();
          if (r.ok) {
            ++saved;
          } else if (r.message == RefusedText()) {
            ++refused;
          } else {
            ++otherFailures[r.message];
          }
        },
        [&] { return saved > 0 && refused > 0; });
  }
  ExpectWholeAndAlone();
  EXPECT_TRUE(otherFailures.empty()) << otherFailures.begin()->first;
  EXPECT_TRUE(met) << "within a minute: " << saved << " saved, " << refused << " refused";
  std::cout << saved << " saved, " << refused << " refused\n";
}

namespace {

// A report with two sub-tables opened from its folder, which another process then swaps
// with a link to a folder elsewhere holding files of the same names and shapes.
class ReportFolderSwap : public ::testing::Test {
 protected:
  void SetUp() override {
    qvbb::FileBatch::SyncToDisk() = false;
    for (const auto& [root, tag] : {std::pair{folder, std::string("原")}, std::pair{elsewhere, std::string("别处的")}}) {
      fs::create_directories(root + "/月报/1季");
      ASSERT_TRUE(ShapeOf(4, tag).WriteFile(root + "/月报.QVN").ok);
      for (const char* month : {"一月", "二月"})
        ASSERT_TRUE(ShapeOf(4, tag + month).WriteFile(root + "/月报/1季/" + month + ".BSJ").ok);
    }
    fs::create_directory_symlink(elsewhere, link);
    elsewhereBefore = Files(elsewhere);
    ASSERT_TRUE(doc.OnOpenDocument(file));
  }
  void TearDown() override {
    qvbb::FileBatch::SyncToDisk() = true;
    qvbb::FileBatch::FaultBeforeRename() = nullptr;
  }
  static CQvbbData ShapeOf(int rows, const std::string& tag) {
    CQvbbData data;
    data.nColNum = 2;
    data.nRowNum = rows;
    data.FitArrays();
    for (int i = 0; i < 2 * rows; ++i) data.aCell[static_cast<std::size_t>(i)] = tag + std::to_string(i);
    return data;
  }
  // The report's files below root (a name of the report's own folder), read: each with
  // its rows, and whether a cell of the folder elsewhere is among its cells.
  static std::map<std::string, std::pair<int, bool>> SetIn(const std::string& root) {
    std::map<std::string, std::pair<int, bool>> out;
    for (const auto& [path, bytes] : Files(root)) {
      const std::string name = fs::path(path).filename().string();
      if (name[0] == '.' || bytes.empty()) continue;
      CQvbbData read;
      EXPECT_TRUE(read.ReadFile(path, false).ok) << path;
      bool foreign = false;
      for (const std::string& cell : read.aCell) foreign = foreign || cell.find("别处的") != std::string::npos;
      out[path.substr(root.size())] = {read.nRowNum, foreign};
    }
    return out;
  }
  // A change typed into the report, then its save: true when saved.
  bool ChangeAndSave(int n) {
    EXPECT_TRUE(doc.report.SetCellText(0, 0, "第" + std::to_string(n) + "次"));
    doc.MarkSettingsChanged();
    services.Clear();
    return doc.DoFileSave();
  }
  [[nodiscard]] std::string RefusedText() const {
    return "报表“" + file + "”没有保存：文件夹“" + folder +
           "”已经不是打开报表时的那个文件夹（它被移走、改名，或者换成了别的文件夹或链接）。原有的文件没有改动。";
  }
  // What must hold whatever the race did: nothing in the folder elsewhere written, no
  // side file of a save left, the report whole.
  void ExpectWholeAndAlone() {
    ASSERT_TRUE(fs::is_directory(fs::symlink_status(folder)));
    EXPECT_EQ(Files(elsewhere), elsewhereBefore) << "a file of the folder elsewhere was written";
    for (const auto& [path, bytes] : Files(folder))
      EXPECT_NE(fs::path(path).filename().string()[0], '.') << path << " left behind";
    CQvbbData read;
    EXPECT_TRUE(read.ReadFile(file, false).ok);
    EXPECT_EQ(read.nRowNum, 4);
  }

  TempDir dir;
  const std::string folder = dir.File("报表");
  const std::string file = folder + "/月报.QVN";
  const std::string link = dir.File("报表.link");
  const std::string elsewhere = dir.File("别处");
  std::map<std::string, std::string> elsewhereBefore;
  ScriptedServices services;
  CQvbbDoc doc;
};

}  // namespace

// Each side made to happen for certain: the folder swapped before the save is refused;
// swapped once the save has its folder open, the save still writes the report's own.
TEST_F(ReportFolderSwap, TheReportsFolderSwappedAfterTheOpeningIsRefusedAndNeverWrittenPast) {
  Swap(folder, link);
  EXPECT_FALSE(ChangeAndSave(1));
  Swap(folder, link);
  EXPECT_EQ(services.Texts(), std::vector<std::string>{RefusedText()});
  EXPECT_TRUE(doc.IsModified());
  ExpectWholeAndAlone();

  bool swapped = false;
  qvbb::FileBatch::FaultBeforeRename() = [&](std::size_t) {
    if (!std::exchange(swapped, true)) Swap(folder, link);
    return true;
  };
  const bool saved = ChangeAndSave(2);
  qvbb::FileBatch::FaultBeforeRename() = nullptr;
  ASSERT_TRUE(swapped);
  Swap(folder, link);
  EXPECT_TRUE(saved) << services.LastMessage();
  ExpectWholeAndAlone();
  CQvbbData read;
  ASSERT_TRUE(read.ReadFile(file, false).ok);
  EXPECT_EQ(read.CellText(0, 0), "第2次");
}

// The same against another process swapping the names as fast as it can: every save goes
// into the report's own folder or is refused as above, never anything else, until each
// of the two has happened at least once.
TEST_F(ReportFolderSwap, NoSaveWritesIntoTheFolderPutInItsPlace) {
  int saved = 0, refused = 0, n = 0;
  std::map<std::string, int> otherFailures;
  bool met = false;
  {
    FolderSwapper swapper(folder, link);
    ASSERT_TRUE(swapper.Started());
    met = qvtest::RaceRounds(
        200,
        [&] {
          if (ChangeAndSave(++n)) {
            ++saved;
          } else if (services.Texts() == std::vector<std::string>{RefusedText()}) {
            ++refused;
          } else {
            ++otherFailures[services.LastMessage()];
          }
        },
        [&] { return saved > 0 && refused > 0; });
  }
  ExpectWholeAndAlone();
  EXPECT_TRUE(otherFailures.empty()) << otherFailures.begin()->first;
  EXPECT_TRUE(met) << "within a minute: " << saved << " saved, " << refused << " refused";
  std::cout << saved << " saved, " << refused << " refused\n";
}

// The race, save by save: a report whose rows change at every save, so that each
// save reads its two sub-tables, adjusts and writes them with the report, while another
// process exchanges the report's folder with a link to a folder of the same names. Every
// save reads and writes the report's own folder or is refused as above: no file of the
// folder elsewhere is written, no cell of it comes into the report's set, and the set
// stays of one shape.
TEST_F(ReportFolderSwap, TheSubTablesAreReadAndWrittenOnlyInTheReportsOwnFolder) {
  // The report's own folder whatever its name points to, to look at between the saves.
  const int own = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(own, 0);
  const std::string ownView = "/proc/self/fd/" + std::to_string(own);
  int saved = 0, refused = 0, n = 0, wroteElsewhere = 0, readElsewhere = 0;
  std::map<std::string, int> otherFailures;
  bool met = false;
  {
    FolderSwapper swapper(folder, link);
    ASSERT_TRUE(swapper.Started());
    met = qvtest::RaceRounds(
        300,
        [&] {
          // A row inserted at the top, then taken out again, as the window records it.
          if (++n % 2 == 1) {
            doc.RecordStructureChange({0, 0, 0, 1});
            doc.InsertRows(0, 1);
          } else {
            doc.RecordStructureChange({0, 0, 0, -1});
            doc.DeleteRowsColumns(0, 0, 0, 1);
          }
          if (ChangeAndSave(n)) {
            ++saved;
          } else if (services.Texts() == std::vector<std::string>{RefusedText()}) {
            ++refused;
          } else {
            ++otherFailures[services.LastMessage()];
          }
          if (Files(elsewhere) != elsewhereBefore) {
            ++wroteElsewhere;
            elsewhereBefore = Files(elsewhere);
          }
          for (const auto& [path, read] : SetIn(ownView)) readElsewhere += read.second ? 1 : 0;
        },
        [&] { return saved > 0 && refused > 0; });
  }
  ::close(own);
  EXPECT_EQ(wroteElsewhere, 0) << "saves that wrote into the folder elsewhere, of " << n;
  EXPECT_EQ(readElsewhere, 0) << "files of the report holding cells of the folder elsewhere, over " << n << " saves";
  EXPECT_TRUE(otherFailures.empty()) << otherFailures.begin()->first;
  EXPECT_TRUE(met) << "within a minute: " << saved << " saved, " << refused << " refused";
  EXPECT_EQ(qvbb::RecoverFileBatch(file), "");
  const auto set = SetIn(folder);
  ASSERT_EQ(set.size(), 3u);
  for (const auto& [path, read] : set) EXPECT_EQ(read.first, set.at("/月报.QVN").first) << path;
  for (const auto& [path, bytes] : Files(folder))
    EXPECT_NE(fs::path(path).filename().string()[0], '.') << path << " left behind";
  std::cout << n << " saves: " << saved << " saved, " << refused << " refused\n";
}
