// A file another holder has a lease on (a file server's oplock, an NFS server's
// delegation): an open to write waits, as a plain open does, until the holder has given
// the lease back, and opens the file to write. Opened without waiting it was refused, the
// engine took the file for read-only, and the program's own open failed.

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "db_fixture.h"
#include "file_faults.h"
#include "foundation/db/sql_value.h"
#include "foundation/regular_file.h"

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

}  // namespace
