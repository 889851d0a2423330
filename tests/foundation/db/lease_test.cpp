// A file another holder has a lease on (a file server's oplock, an NFS server's
// delegation): an open to write waits, as a plain open does, until the holder has given
// the lease back, and opens the file to write. Opened without waiting it was refused, the
// engine took the file for read-only, and the program's own open failed.

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "db_fixture.h"
#include "foundation/db/db_error_text.h"
#include "foundation/db/event_pump.h"
#include "file_faults.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sql_value.h"
#include "foundation/regular_file.h"
#include "scoped_turns.h"

namespace {

class LeasedFile : public DbTest {};

TEST_F(LeasedFile, AnOpenToWriteWaitsForTheLeaseAndWrites) {
  const std::string path = dir_.File("leased.db");
  {
    CQvDatabase made;
    ASSERT_TRUE(CreateDatabase(&made, path));
    made.Execute("Create Table R(N Long)");
  }
  struct Case {
    const char* label;
    // Opens the file to write as the program does; "" when it could, else why not.
    std::function<std::string()> open;
  } cases[] = {
      {"the engine's open",
       [&] {
         CQvDatabase db;
         if (!OpenDatabase(&db, path)) return std::string("not opened");
         if (sqlite3_db_readonly(db.Handle(), "main") != 0) return std::string("opened read-only");
         db.Execute("Insert Into R(N) Values(1)");
         return std::string();
       }},
      {"the program's own open",
       [&] {
         qvfiles::FileRefusal why;
         const int fd = qvfiles::OpenRegularFile(path, O_RDWR, &why);
         if (fd < 0) return why.Message(path);
         ::close(fd);
         return std::string();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    testfaults::LeaseHolder lease(path);
    if (!lease.Held()) GTEST_SKIP() << "no lease can be taken here (errno " << lease.Refusal() << ")";
    EXPECT_EQ(c.open(), "");
    EXPECT_TRUE(lease.GaveBack()) << "the open did not ask for the lease";
  }
  CQvDatabase db;
  ASSERT_TRUE(OpenDatabase(&db, path));
  EXPECT_EQ(SqlLong(&db, "Select Count(*) From R"), 1);
}

// Under the interface an open that finds another holder's lease does not wait in open()
// for as long as the holder takes (the system's 45 s): it asks the holder to give the
// lease back and tries again between the interface's turns, as a lock wait goes, and from
// a second on the person's wait box has the turns; without a box the open gives up then,
// naming the lease. The file is opened to write or not at all, never read-only in its
// place.
TEST_F(LeasedFile, UnderTheInterfaceALeaseIsWaitedForWithTheInterfacesTurns) {
  const std::string path = dir_.File("leased.db");
  {
    CQvDatabase made;
    ASSERT_TRUE(CreateDatabase(&made, path));
    made.Execute("Create Table R(N Long)");
  }
  using std::chrono::milliseconds;
  const struct {
    const char* label;
    milliseconds givenBackAfter;  // after the holder was asked
    bool box;                     // a long wait's turn is installed
    bool stop;                    // the person stops the wait at the box
    std::string outcome;          // "" when opened to write, else the error
  } cases[] = {
      {"given back while the box shows", milliseconds(1500), true, false, ""},
      {"stopped at the box", std::chrono::minutes(5), true, true, qvdb::kStoppedReadText},
      {"no box", std::chrono::minutes(5), false, false, "数据文件正被别的程序以文件租约占用，没有及时交还，暂时不能打开！"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    int pumpTurns = 0;
    int boxTurns = 0;
    const ScopedPump pump([&] { ++pumpTurns; });
    std::optional<ScopedLongWait> box;
    if (c.box) box.emplace([&] {
      ++boxTurns;
      return c.stop;
    });
    testfaults::LeaseHolder lease(path, c.givenBackAfter);
    if (!lease.Held()) GTEST_SKIP() << "no lease can be taken here (errno " << lease.Refusal() << ")";
    CQvDatabase db;
    std::string outcome;
    int code = 0;
    try {
      if (!OpenDatabaseOrThrow(&db, path)) outcome = "not opened";
      else if (sqlite3_db_readonly(db.Handle(), "main") != 0) outcome = "opened read-only";
      else db.Execute("Insert Into R(N) Values(1)");
    } catch (const CQvDbException& e) {
      outcome = e.what();
      code = e.Code();
    }
    EXPECT_EQ(outcome, c.outcome);
    EXPECT_EQ(db.IsOpen(), c.outcome.empty());
    EXPECT_GT(pumpTurns, 0) << "the windows went on meanwhile";
    EXPECT_EQ(boxTurns > 0, c.box) << "the box after a second";
    if (c.stop) {
      EXPECT_EQ(code, CQvDbException::kCancelledCode);
    }
    if (!c.box) {
      EXPECT_EQ(qvdb::FaultOfCode(code), qvdb::EngineFault::Busy);
    }
  }
  CQvDatabase db;
  ASSERT_TRUE(OpenDatabase(&db, path));
  EXPECT_EQ(SqlLong(&db, "Select Count(*) From R"), 1);
}

// The engine's devices are opened only when the name is a character device: anything else
// under the name is refused without ever being opened, so a database file the process
// holds locked keeps its locks (a descriptor opened and closed would drop them), and a
// missing name is not made.
TEST_F(LeasedFile, ADeviceOpenNeverOpensAFileInItsPlace) {
  const int null = qvfiles::OpenCharacterDevice("/dev/null", O_RDWR);
  ASSERT_GE(null, 0);
  EXPECT_EQ(::fcntl(null, F_GETFL) & O_NONBLOCK, 0);
  ::close(null);

  const std::string path = dir_.File("locked.db");
  CQvDatabase db;
  ASSERT_TRUE(CreateDatabase(&db, path));
  db.Execute("Create Table R(N Long)");
  ScopedTransaction change(db);
  db.Execute("Insert Into R(N) Values(1)");  // the engine's write lock of the file is held
  errno = 0;
  EXPECT_EQ(qvfiles::OpenCharacterDevice(path.c_str(), O_RDWR), -1);
  EXPECT_EQ(errno, ENODEV);
  // Another process still sees the lock (the engine's reserved byte).
  const pid_t child = ::fork();
  if (child == 0) {
    const int fd = ::open(path.c_str(), O_RDWR);
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = 0x40000001;
    probe.l_len = 1;
    ::_exit(fd >= 0 && ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the engine's lock was dropped";
  change.Commit();

  const std::string missing = dir_.File("nothing");
  EXPECT_EQ(qvfiles::OpenCharacterDevice(missing.c_str(), O_RDWR | O_CREAT, 0600), -1);
  EXPECT_FALSE(std::filesystem::exists(missing));
}

}  // namespace
