// Work files a killed program left behind go at the next look into their folder, and
// only those: proven the program's by their name and unused by their free lock. Never a
// file a writer still holds, in this process or another, never a file of another form,
// a link, a folder or a file of another user.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "foundation/work_files.h"
#include "temp_dir.h"
#include "work_file_writers.h"

namespace fs = std::filesystem;

namespace {

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(WorkFiles, AWorkFileIsMadeExclusivelyLockedAndRemovedOnlyWhileItIsItself) {
  TempDir dir;
  const std::string target = dir.File("2026.bmd");
  std::string path;
  {
    qvfiles::WorkFile work(target, "new");
    ASSERT_TRUE(work.IsOpen()) << work.Error();
    path = work.Path();
    EXPECT_EQ(path.rfind(target + ".new.qvw-", 0), 0u) << path;
    EXPECT_EQ(path.size(), target.size() + std::string(".new.qvw-").size() + 12);
    // Its writer holds the lock: another descriptor gets neither kind.
    const int look = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(look, 0);
    EXPECT_EQ(qvfiles::LockWorkFile(look, false), qvfiles::WorkLock::Held);
    EXPECT_EQ(qvfiles::LockWorkFile(look, true), qvfiles::WorkLock::Held);
    ::close(look);
    qvfiles::WorkFile second(target, "new");
    EXPECT_NE(second.Path(), path);
  }
  EXPECT_FALSE(fs::exists(path)) << "removed with its object";

  // Renamed into place, then a file of the same name made by someone else: neither the
  // finished file nor the stranger goes with the object.
  qvfiles::WorkFile placed(target, "new");
  ASSERT_EQ(::write(placed.Descriptor(), "new", 3), 3);
  ASSERT_EQ(::rename(placed.Path().c_str(), target.c_str()), 0);
  std::ofstream(placed.Path()) << "someone else's";
  placed.Remove();
  EXPECT_EQ(Bytes(target), "new");
  EXPECT_EQ(Bytes(placed.Path()), "someone else's");
}

// A person's files named like the work files of every earlier form (a process number,
// a date, the report batches' side names) and names near the present form stay, even
// when no process of that number runs and nothing holds them.
TEST(WorkFiles, FilesOfAnyOtherNameStay) {
  TempDir dir;
  std::vector<std::string> names = testwork::OldWorkFileShapes("2026.bmd");
  for (const std::string& n : testwork::OldWorkFileShapes("月报.QVN")) names.push_back(n);
  names.insert(names.end(), {"旧表.qvn.copy20251231", "2026.bmd.new.qvw-ABCDEFGHIJKL", "2026.bmd.new.qvw-abcdefghijk",
                             "2026.bmd.new.qvw-abcdefghijklm", "2026.bmd.NEW.qvw-abcdefghijkl", "2026.bmd.qvw-abcdefghijkl",
                             "notes.new.qvw-abcdefghijkl", "2026.bmd", "2026.bmd.new.qvw-abcdefghijkl.txt"});
  for (const std::string& n : names) std::ofstream(dir.File(n)) << "mine";
  const auto removed = qvfiles::RemoveLeftoverWorkFiles(dir.Path().string(), {"bmd", "slg", "bak", "QVN", "BSJ"});
  EXPECT_TRUE(removed.empty());
  for (const std::string& n : names) EXPECT_EQ(Bytes(dir.File(n)), "mine") << n;
}

TEST(WorkFiles, ALeftOverGoesWithItsJournalAndOneInUseStaysWhoeverHoldsIt) {
  TempDir dir;
  const std::string year = dir.File("2026.bmd");
  const std::string left = testwork::LeftOver(year, "new");
  const std::string backup = testwork::LeftOver(dir.File("单位20261216_2026_bmd.bak"), "part");
  const std::string otherKind = testwork::LeftOver(dir.File("notes.txt"), "part");
  ASSERT_FALSE(left.empty());
  std::ofstream(left + "-journal") << "j";
  std::ofstream(dir.File("lone.bmd.new.qvw-abcdefghijkl-journal")) << "j";  // no work file beside it
  testwork::LiveWriter other(year, "restore");
  ASSERT_FALSE(other.Path().empty());
  qvfiles::WorkFile own(year, "copy");
  ASSERT_TRUE(own.IsOpen());

  auto removed = qvfiles::RemoveLeftoverWorkFiles(dir.Path().string(), {"bmd", "bak"});
  std::sort(removed.begin(), removed.end());
  std::vector<std::string> expected = {left, backup};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(removed, expected);
  EXPECT_FALSE(fs::exists(left));
  EXPECT_FALSE(fs::exists(left + "-journal"));
  EXPECT_FALSE(fs::exists(backup));
  EXPECT_TRUE(fs::exists(otherKind)) << "not of the extensions asked for";
  EXPECT_TRUE(fs::exists(dir.File("lone.bmd.new.qvw-abcdefghijkl-journal")));
  EXPECT_TRUE(fs::exists(other.Path())) << "its writer in another process works";
  EXPECT_TRUE(fs::exists(own.Path())) << "this process's own";

  // Once its writer is gone, it is a left-over too.
  other.Stop();
  EXPECT_EQ(qvfiles::RemoveLeftoverWorkFiles(dir.Path().string(), {"bmd"}), std::vector<std::string>{other.Path()});
  EXPECT_TRUE(fs::exists(own.Path()));
}

// Entries in a left-over's place that are no file of this user with one name stay: a
// link (to a left-over, even), a folder, a second name of a file, another user's file.
TEST(WorkFiles, LinksFoldersSecondNamesAndOtherUsersFilesStay) {
  TempDir dir;
  const std::string year = dir.File("2026.bmd");
  std::ofstream(year) << "year";
  const std::string target = testwork::LeftOver(year, "new");
  const std::string link = year + ".new.qvw-link00000000";
  fs::create_symlink(target, link);
  const std::string folder = year + ".new.qvw-folder000000";
  fs::create_directory(folder);
  const std::string second = testwork::LeftOver(year, "copy");
  ASSERT_EQ(::link(second.c_str(), dir.File("kept elsewhere").c_str()), 0);
  std::vector<std::string> stay = {link, folder, second};
  if (::geteuid() == 0) {
    const std::string foreign = testwork::LeftOver(year, "restore");
    ASSERT_EQ(::chown(foreign.c_str(), 4242, 4242), 0);
    stay.push_back(foreign);
  }
  const auto removed = qvfiles::RemoveLeftoverWorkFiles(dir.Path().string(), {"bmd"});
  EXPECT_EQ(removed, std::vector<std::string>{target}) << "the link's target is a left-over of its own";
  for (const std::string& s : stay) EXPECT_TRUE(fs::exists(fs::symlink_status(s))) << s;
  EXPECT_EQ(Bytes(year), "year");
}

// A look at a work file this process holds opens no descriptor of it: closing one would
// drop every lock the database engine of this process holds on the file.
TEST(WorkFiles, ALookKeepsTheEnginesLocksOfThisProcess) {
  TempDir dir;
  qvfiles::WorkFile work(dir.File("2026.bmd"), "new");
  ASSERT_TRUE(work.IsOpen());
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(work.Path().c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE t(a); BEGIN IMMEDIATE; INSERT INTO t VALUES(1);", nullptr, nullptr, nullptr),
            SQLITE_OK);
  (void)qvfiles::RemoveLeftoverWorkFiles(dir.Path().string(), {"bmd"});
  // Another process finds the engine's lock bytes still locked (asked of the system: an
  // engine in a forked child would answer from the memory it shares with this one).
  const pid_t child = ::fork();
  if (child == 0) {
    const int fd = ::open(work.Path().c_str(), O_RDWR | O_CLOEXEC);
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0x40000000;
    fl.l_len = 512;
    const bool locked = fd >= 0 && ::fcntl(fd, F_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
    ::_exit(locked ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the engine's write lock was dropped";
  EXPECT_EQ(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  EXPECT_TRUE(fs::exists(work.Path()));
}
