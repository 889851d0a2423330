// Names that are named pipes (FIFOs) nobody writes into, where the program reads a file:
// every reader of the foundation comes back at once, refuses, and says what the name is
// where it says anything, instead of waiting in open() for a writer that never comes.

#include <sys/stat.h>

#include <functional>
#include <string>

#include "db_fixture.h"
#include "file_faults.h"
#include "foundation/db/db_exception.h"
#include "foundation/db/qv_query.h"
#include "foundation/qv_archive.h"
#include "foundation/qv_text_file.h"
#include "foundation/user_folders.h"

namespace {

class FifoFiles : public DbTest {
 public:
  using DbTest::db_;
  using DbTest::dir_;
  using DbTest::path_;
};

struct FifoCase {
  const char* label;
  const char* name;  // of the pipe, in the scratch folder
  // Reads through the program's reader: what it says on refusal, "opened" when it read.
  std::function<std::string(FifoFiles&, const std::string& fifo)> read;
  // What it says, the pipe's path put in for "%s"; empty for a reader that only fails.
  std::string expected;
};

// The text with the path in place of "%s".
std::string Named(std::string text, const std::string& path) {
  if (const auto at = text.find("%s"); at != std::string::npos) text.replace(at, 2, path);
  return text;
}

TEST_F(FifoFiles, EveryReaderRefusesAPipeAtOnceAndSaysWhatItIs) {
  const FifoCase cases[] = {
      {"archive (report, backup or exchange file)", "pipe.QVN",
       [](FifoFiles&, const std::string& fifo) {
         QvArchiveReader reader;
         return reader.OpenFile(fifo) ? std::string("opened") : reader.Error();
       },
       "它是一个命名管道（FIFO），不是普通文件"},
      {"year file, read and write", "2026.bmd",
       [](FifoFiles&, const std::string& fifo) {
         CQvDatabase db;
         try {
           return OpenDatabaseOrThrow(&db, fifo) ? std::string("opened") : std::string("no key");
         } catch (const CQvDbException& e) {
           return e.Message();
         }
       },
       "“%s”是一个命名管道（FIFO），不是普通文件，不能作为数据库打开"},
      {"year file, read only", "2025.bmd",
       [](FifoFiles&, const std::string& fifo) {
         CQvDatabase db;
         return OpenDatabaseReadOnly(&db, fifo) ? std::string("opened") : std::string();
       },
       ""},
      {"the journal beside a database", "t.db-journal",
       [](FifoFiles& t, const std::string&) {
         t.db_.Close();
         CQvDatabase db;
         try {
           if (!OpenDatabaseOrThrow(&db, t.path_)) return std::string("no key");
           CQvQuery q;
           q.Open(&db, "Select Count(*) From SysCsTab");
           return std::string("opened");
         } catch (const CQvDbException&) {
           return std::string();
         }
       },
       ""},
      {"text file", "a.txt",
       [](FifoFiles&, const std::string& fifo) {
         CQvTextFile file;
         return file.OpenText(fifo, qvfile::kModeRead, false) ? std::string("opened") : std::string();
       },
       ""},
      {"database password list", "dbpasswords.conf",
       [](FifoFiles&, const std::string& fifo) {
         DbPasswordList list;
         return LoadDbPasswordFile(fifo, list) ? std::string("opened") : std::string();
       },
       ""},
      {"the user's folder names", "user-dirs.dirs",
       [](FifoFiles& t, const std::string&) {
         const ScopedEnv home("HOME", t.dir_.Path().string()), config("XDG_CONFIG_HOME", t.dir_.Path().string());
         return userdirs::DesktopFolder() == t.dir_.File("Desktop") ? std::string() : std::string("opened");
       },
       ""},
  };
  CreateSysCsTab(db_);
  for (const FifoCase& c : cases) {
    SCOPED_TRACE(c.label);
    const testfaults::LonelyFifo fifo(dir_.File(c.name));
    ASSERT_TRUE(fifo.Made());
    std::string said = "opened";
    EXPECT_TRUE(testfaults::ReturnsWithoutWaiting([&] { said = c.read(*this, fifo.Path()); }, {&fifo}))
        << "waited in open() for a writer";
    if (c.expected.empty()) {
      EXPECT_NE(said, "opened");
    } else {
      EXPECT_EQ(said, Named(c.expected, fifo.Path()));
    }
  }
}

}  // namespace
