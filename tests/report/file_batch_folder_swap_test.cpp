// A report saved over and over while another process swaps its sub-table folder for a
// link to a folder elsewhere and back: nothing outside the report's folder is written,
// no side file of a save is left, and the report's set stays whole and of one shape.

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
#include <map>

#include "report/bb_data.h"
#include "report/file_batch.h"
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

}  // namespace

TEST(FileBatchFolderSwap, NothingOutsideTheReportIsWrittenAndNoSideFileStays) {
  struct NoSync {
    NoSync() { qvbb::FileBatch::SyncToDisk() = false; }
    ~NoSync() { qvbb::FileBatch::SyncToDisk() = true; }
  } noSync;
  TempDir dir, scratch;
  const std::string shapes[2][2] = {{ShapeBytes(scratch, 5, "旧", false), ShapeBytes(scratch, 5, "旧", true)},
                                    {ShapeBytes(scratch, 6, "新", false), ShapeBytes(scratch, 6, "新", true)}};
  const std::string folder = dir.File("报表");
  const std::string quarter = folder + "/月报/1季";
  const std::string victim = dir.File("victim");
  fs::create_directories(quarter);
  fs::create_directories(victim);
  const std::vector<std::string> files = {quarter + "/一月.BSJ", quarter + "/二月.BSJ", folder + "/月报.QVN"};
  for (const char* name : {"一月.BSJ", "二月.BSJ"}) std::ofstream(victim + "/" + name) << "victim's own";
  fs::create_directory_symlink(victim, quarter + ".link");
  auto batchOf = [&](int shape) {
    qvbb::FileBatch batch;
    for (std::size_t i = 0; i < files.size(); ++i) batch.Add(files[i], shapes[shape][i + 1 == files.size() ? 1 : 0]);
    return batch;
  };
  ASSERT_TRUE(batchOf(0).Commit().ok);
  const auto victimBefore = Files(victim);

  int saved = 0, refused = 0;
  std::map<std::string, int> otherFailures;
  {
    FolderSwapper swapper(quarter, quarter + ".link");
    ASSERT_TRUE(swapper.Started());
    // Until both have happened often enough: saves that went through while the folder
    // was itself (and may have been swapped during the save), and saves refused while
    // it was a link.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (int n = 1; (saved < 30 || refused < 30) && n <= 5000 && std::chrono::steady_clock::now() < deadline; ++n) {
      const qvbb::Result r = batchOf(n % 2).Commit();
      if (r.ok) {
        ++saved;
      } else if (r.message.find("”是符号链接或不是文件夹。原有的文件没有改动。") != std::string::npos) {
        ++refused;
        EXPECT_EQ(r.message, "文件“" + files[0] + "”没有保存：文件夹“" + quarter + "”是符号链接或不是文件夹。原有的文件没有改动。");
      } else {
        ++otherFailures[r.message];
      }
    }
  }
  ASSERT_TRUE(fs::is_directory(fs::symlink_status(quarter)));
  EXPECT_EQ(qvbb::RecoverFileBatch(files.back()), "");

  EXPECT_EQ(Files(victim), victimBefore) << "a file outside the report's folder was written";
  std::vector<std::string> leftBehind;
  for (const auto& [path, bytes] : Files(folder))
    if (fs::path(path).filename().string()[0] == '.') leftBehind.push_back(path);
  EXPECT_EQ(leftBehind, std::vector<std::string>{});
  EXPECT_TRUE(otherFailures.empty()) << otherFailures.begin()->first;
  // The set is whole and of one shape: every file of the last save that went through.
  std::vector<CQvbbData> read(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) ASSERT_TRUE(read[i].ReadFile(files[i], false).ok) << files[i];
  for (const CQvbbData& data : read) EXPECT_EQ(data.nRowNum, read.back().nRowNum);
  EXPECT_GE(saved, 30);
  EXPECT_GE(refused, 30);
  std::cout << saved << " saved, " << refused << " refused\n";
}
