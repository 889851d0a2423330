// A report with 40 sub-table files saved over and over by a process that is killed at a
// random moment: no file is ever missing under its name, and once the folder is opened
// again every file has the same shape, all old or all new.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>

#include "report/bb_data.h"
#include "report/file_batch.h"
#include "kill_at_random.h"
#include "scoped_globals.h"
#include "race_rounds.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSubTables = 40;

// The bytes of a sub-table file (or, report set, a report file) of `rows` rows whose
// cells carry the tag.
std::string ShapeBytes(const TempDir& scratch, int rows, const std::string& tag, bool report) {
  CQvbbData data;
  data.nColNum = 2;
  data.nRowNum = rows;
  for (int i = 0; i < 2 * rows; ++i) data.aCell.push_back(tag + std::to_string(i));
  if (report) data.FitArrays();
  const std::string path = scratch.File(tag + (report ? ".QVN" : ".BSJ"));
  EXPECT_TRUE(data.WriteFile(path).ok);
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Shape {
  std::string sub;
  std::string report;
};

}  // namespace

TEST(FileBatchKill, EverySetStaysWholeAndOfOneShape) {
  // The flushes to the disk matter only when the machine stops, not when a process dies.
  struct NoSync {
    NoSync() { qvbb::FileBatch::SyncToDisk() = false; }
    ~NoSync() { qvbb::FileBatch::SyncToDisk() = true; }
  } noSync;
  // A memory file system where there is one: the renames of the saves then wait for no
  // disk the machine's other work keeps busy (a rename is one step on either).
  std::error_code ec;
  const bool memory = std::filesystem::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0;
  ScopedEnv tmp("TMPDIR", memory ? "/dev/shm" : std::filesystem::temp_directory_path().string());
  TempDir dir, scratch;
  const Shape shapes[2] = {{ShapeBytes(scratch, 5, "旧", false), ShapeBytes(scratch, 5, "旧", true)},
                           {ShapeBytes(scratch, 6, "新", false), ShapeBytes(scratch, 6, "新", true)}};
  const std::string report = dir.File("月报.QVN");
  std::vector<std::string> files;
  for (int i = 0; i < kSubTables; ++i)
    files.push_back(dir.File("月报/" + std::string(i % 2 ? "一季/" : "") + std::to_string(i) + ".BSJ"));
  files.push_back(report);
  fs::create_directories(dir.File("月报/一季"));
  {
    qvbb::FileBatch first;
    for (std::size_t i = 0; i < files.size(); ++i)
      first.Add(files[i], i + 1 == files.size() ? shapes[0].report : shapes[0].sub);
    ASSERT_TRUE(first.Commit().ok);
  }

  std::mt19937 random(12345);
  int runs = 0, missing = 0, mixed = 0, unreadable = 0, leftOver = 0, interrupted = 0;
  // A fixed number of kills always, however slow the machine; more while the time allows.
  constexpr int kAlways = 100;
  const auto stop = std::chrono::steady_clock::now() + std::chrono::seconds(25);
  // The kills must land inside a save at least once: on a loaded machine the loop goes
  // on until one has, within a minute.
  const auto deadline = std::chrono::steady_clock::now() + qvtest::kRaceDeadline;
  while (runs < kAlways || (runs < 400 && std::chrono::steady_clock::now() < stop) ||
         (interrupted == 0 && std::chrono::steady_clock::now() < deadline)) {
    ++runs;
    const bool started = testfaults::KillAtRandom(
        [&](int ready) {
          // Saves for ever, the shape alternating, and says so after the first save.
          for (int n = 1;; ++n) {
            qvbb::FileBatch batch;
            for (std::size_t i = 0; i < files.size(); ++i)
              batch.Add(files[i], i + 1 == files.size() ? shapes[n % 2].report : shapes[n % 2].sub);
            (void)batch.Commit();
            if (n == 1) {
              const char byte = 1;
              (void)!::write(ready, &byte, 1);
              ::close(ready);
            }
          }
        },
        3000, random);
    ASSERT_TRUE(started);

    // No name is ever without its file, not even before the folder is opened again.
    for (const std::string& f : files) missing += fs::exists(f) ? 0 : 1;
    for (const auto& e : fs::directory_iterator(dir.Path()))
      interrupted += e.path().filename().string() == ".月报.QVN.batch" ? 1 : 0;

    EXPECT_EQ(qvbb::RecoverFileBatch(report), "");
    int rows = -1;
    bool same = true;
    for (const std::string& f : files) {
      CQvbbData data;
      if (!data.ReadFile(f, false).ok) {
        ++unreadable;
        continue;
      }
      if (rows < 0) rows = data.nRowNum;
      same = same && data.nRowNum == rows && data.CellText(0, 0) == (rows == 5 ? "旧0" : "新0");
    }
    mixed += same ? 0 : 1;
    for (const auto& e : fs::recursive_directory_iterator(dir.Path()))
      leftOver += e.path().filename().string()[0] == '.' ? 1 : 0;
  }
  EXPECT_EQ(missing, 0);
  EXPECT_EQ(unreadable, 0);
  EXPECT_EQ(mixed, 0);
  EXPECT_EQ(leftOver, 0);
  // The kills did land inside saves: a journal was found and the save finished or undone.
  EXPECT_GT(interrupted, 0);
  std::cout << runs << " kills, " << interrupted << " inside a save\n";
}
