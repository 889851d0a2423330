// Mutated backup archives: reading and restoring them ends in a restore or a refusal,
// never a crash, a hang or an allocation the file cannot back, and whatever the bytes,
// the database restored into holds nothing of a refused archive. Bounded in time; the
// libFuzzer harness in fuzz/ goes further.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <random>

#include "backup_fixture.h"
#include "foundation/db/backup_archive.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/qv_archive.h"

namespace {

using Clock = std::chrono::steady_clock;

// Answers every question with Yes, so that the deepest paths are taken.
struct YesServices : HeadlessServices {
  void Message(const std::string&, const std::string&, MessageIcon) override {}
  bool AskYesNo(const std::string&, const std::string&, bool) override { return true; }
  Answer AskYesNoCancel(const std::string&, const std::string&) override { return Answer::Yes; }
};

}  // namespace

class BackupFuzzTest : public BackupTest {
 protected:
  // Restores the bytes into the scratch database and rolls back; true when the whole
  // archive was read.
  bool Restore(const std::string& bytes) {
    QvArchiveReader r(bytes);
    qvbackup::ArchiveHeader h;
    if (!qvbackup::ReadHeader(r, h)) return false;
    std::int32_t count = 0;
    if (!qvbackup::ReadTableCount(r, count)) return false;
    CQvMDBBak set(&scratch, Identity());
    ScopedTransaction t(scratch);
    const bool ok = set.RestoreEntries(r, scratch, count);
    EXPECT_TRUE(ok || !r.Ok()) << "only a damaged archive fails when every question is answered Yes";
    EXPECT_LE(r.Position(), bytes.size());
    t.Rollback();
    return ok;
  }

  CQvDatabase scratch;
};

TEST_F(BackupFuzzTest, MutatedArchivesFailCleanly) {
  const std::string archive = dir.File("seed.bak");
  ASSERT_TRUE(Backup(archive));
  QvArchiveReader file;
  ASSERT_TRUE(file.OpenFile(archive));
  std::string seed(static_cast<std::size_t>(file.Size()), '\0');
  ASSERT_TRUE(file.ReadBytes(seed.data(), seed.size()));
  ASSERT_TRUE(CreateDatabase(&scratch, dir.File("scratch.db")));
  app.CreateYearTables(scratch);
  // Thousands of restores rolled back: no journal on the disk, no waiting for it.
  scratch.internalPragmas_ = true;
  scratch.ExecNative("PRAGMA journal_mode=MEMORY");
  scratch.ExecNative("PRAGMA synchronous=OFF");
  scratch.internalPragmas_ = false;
  const std::string empty = DumpDatabase(scratch);

  YesServices yes;
  InstallServices(&yes);
  const auto deadline = Clock::now() + std::chrono::seconds(4);
  EXPECT_TRUE(Restore(seed));
  // Every truncation fails.
  for (std::size_t n = 0; n < seed.size() && Clock::now() < deadline; n += 1 + n / 64)
    EXPECT_FALSE(Restore(seed.substr(0, n))) << n;
  std::mt19937 random(20260501);
  int runs = 0;
  while (Clock::now() < deadline) {
    std::string bytes = seed;
    switch (runs++ % 3) {
      case 0:  // a hostile number anywhere
        for (int k = 0; k < 4; ++k) {
          const std::int32_t v = std::vector<std::int32_t>{INT32_MAX, INT32_MIN, -1, 0xFFFF, 255}[random() % 5];
          const std::size_t at = random() % (bytes.size() - 4);
          for (int b = 0; b < 4; ++b) bytes[at + static_cast<std::size_t>(b)] = static_cast<char>((v >> (8 * b)) & 0xFF);
        }
        break;
      case 1:  // bits flipped
        for (int k = 0; k < 6; ++k) bytes[random() % bytes.size()] ^= static_cast<char>(1 << (random() % 8));
        break;
      default:  // a random tail after a valid beginning
        bytes.resize(random() % bytes.size());
        for (std::size_t n = random() % 128; n > 0; --n) bytes.push_back(static_cast<char>(random()));
    }
    Restore(bytes);
  }
  InstallServices(&services);
  std::printf("%d mutated archives restored\n", runs);
  EXPECT_GT(runs, 100);
  EXPECT_EQ(DumpDatabase(scratch), empty);
}
