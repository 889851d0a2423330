#include "foundation/db/file_snapshot.h"

#include <sqlite3.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <vector>

#include "foundation/db/db_connection.h"
#include "foundation/db/db_error_text.h"

namespace qvdb {

namespace {

using Clock = std::chrono::steady_clock;

// How long one lock may be held (in milliseconds) in each pass: short in the first three
// passes, then twice as long in each pass after, and from the eighth pass on no bound (0):
// the whole file under one lock.
constexpr int kLockBudgetMs[] = {20, 20, 20, 40, 80, 160, 320};

int LockBudgetMs(int pass) {
  return pass <= static_cast<int>(std::size(kLockBudgetMs)) ? kLockBudgetMs[pass - 1] : 0;
}

// The engine's read lock of the file while the object lives: a read transaction whose
// first statement reads the file (a journal a killed writer left is played back before).
// Waits for another program's commit as any statement does.
class ReadLock {
 public:
  explicit ReadLock(CQvDatabase& db) : reading_(db, TransactionMode::Read) {
    sqlite3_stmt* stmt = db.PrepareNative("SELECT 1 FROM sqlite_schema LIMIT 1");
    const int rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) db.ThrowError(rc);
  }
  void Release() { reading_.Commit(); }

 private:
  ScopedTransaction reading_;
};

// What the file's header says, read under a lock through the engine's own descriptor.
struct Header {
  bool rollbackJournal = false;
  std::uint32_t counter = 0;  // raised by every commit in rollback-journal mode
  std::uint64_t size = 0;     // of the file
};

Header ReadHeader(sqlite3_file* file) {
  Header h;
  sqlite3_int64 size = 0;
  const int rc = file->pMethods->xFileSize(file, &size);
  if (rc != SQLITE_OK) throw EngineException(rc, sqlite3_errstr(rc), "读数据文件出错");
  h.size = static_cast<std::uint64_t>(size);
  if (h.size < 100) return h;  // not even a header: nothing the copy would do better
  unsigned char bytes[28];
  ReadEngineFile(file, bytes, sizeof bytes, 0);
  h.rollbackJournal = bytes[18] == 1 && bytes[19] == 1;
  h.counter = (std::uint32_t{bytes[24]} << 24) | (std::uint32_t{bytes[25]} << 16) | (std::uint32_t{bytes[26]} << 8) |
              std::uint32_t{bytes[27]};
  return h;
}

bool WriteAll(int fd, const char* data, std::size_t bytes, std::uint64_t offset) {
  while (bytes > 0) {
    const ssize_t n = ::pwrite(fd, data, bytes, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    bytes -= static_cast<std::size_t>(n);
    offset += static_cast<std::uint64_t>(n);
  }
  return true;
}

// What the copy held when a pass began, mapped for reading: a later pass compares each
// block with it instead of reading it back, and writes only the blocks that changed
// (through the descriptor, never through the map, so that a full disk is a failed write).
class CopyView {
 public:
  explicit CopyView(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size <= 0) return;
    void* map = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
    if (map == MAP_FAILED) return;
    map_ = static_cast<const char*>(map);
    size_ = static_cast<std::uint64_t>(st.st_size);
  }
  ~CopyView() {
    if (map_ != nullptr) ::munmap(const_cast<char*>(map_), static_cast<std::size_t>(size_));
  }
  CopyView(const CopyView&) = delete;
  CopyView& operator=(const CopyView&) = delete;

  // Whether the copy already holds these bytes at offset.
  bool Holds(const char* data, std::size_t bytes, std::uint64_t offset) const {
    return map_ != nullptr && offset + bytes <= size_ && std::memcmp(map_ + offset, data, bytes) == 0;
  }

 private:
  const char* map_ = nullptr;
  std::uint64_t size_ = 0;
};

}  // namespace

std::function<void(bool complete)>& FileSnapshot::AfterLock() {
  static std::function<void(bool)> hook;
  return hook;
}

int& FileSnapshot::BlocksPerLock() {
  static int blocks = 0;
  return blocks;
}

FileSnapshot::FileSnapshot(CQvDatabase& db, const std::string& alsoBeside) : db_(db) {
  if (!db_.IsOpen()) throw CQvDbException("数据库没有打开");
  if (db_.TransactionDepth() == 0 && !db_.IsExclusive()) {
    for (const std::string& beside : {db_.GetName(), alsoBeside}) {
      if (beside.empty()) continue;
      // What killed copies left there goes first.
      (void)qvfiles::RemoveLeftoversBeside(beside);
      qvfiles::WorkFile work(beside, "snapshot");
      if (!work.IsOpen()) continue;
      const CopyOutcome outcome = CopyInto(work);
      if (outcome == CopyOutcome::Copied) {
        try {
          copy_.Open(work.Path(), false, true);
          // Nothing else has the copy: the engine reads it through a map of the file
          // rather than a read call a page (a hint; the engine keeps to its own bound).
          sqlite3_int64 mapped = static_cast<sqlite3_int64>(copiedBytes_);
          (void)sqlite3_file_control(copy_.Handle(), "main", SQLITE_FCNTL_MMAP_SIZE, &mapped);
          reading_.emplace(copy_, TransactionMode::Read);
        } catch (const CQvDbException&) {
          copy_.Close();
          work.Remove();
          throw;
        }
        work_ = std::move(work);
        copied_ = true;
        return;
      }
      work.Remove();
      if (outcome == CopyOutcome::NotCopied) break;
    }
  }
  passes_ = 0;
  reading_.emplace(db_, TransactionMode::Read);
}

FileSnapshot::~FileSnapshot() {
  reading_.reset();
  // The engine's descriptor of the copy goes before the work file's own.
  copy_.Close();
  work_.Remove();
}

FileSnapshot::CopyOutcome FileSnapshot::CopyInto(qvfiles::WorkFile& work) {
  sqlite3_file* file = EngineMainFile(db_.Handle());
  const int fd = work.Descriptor();
  std::vector<char> block(kBlockBytes);
  for (int pass = 1;; ++pass) {
    passes_ = pass;
    const int budgetMs = LockBudgetMs(pass);
    std::optional<Header> first;
    std::optional<CopyView> view;
    if (pass > 1) view.emplace(fd);
    std::uint64_t offset = 0;
    bool changed = false;
    do {
      ReadLock lock(db_);
      const Header now = ReadHeader(file);
      if (!first) {
        // Small files and files another journal mode keeps are read in place.
        if (!now.rollbackJournal || now.size <= kInPlaceBytes) return CopyOutcome::NotCopied;
        first = now;
      } else if (now.counter != first->counter || now.size != first->size) {
        changed = true;  // a commit came between two locks
      }
      const auto start = Clock::now();
      int blocks = 0;
      while (!changed && offset < first->size) {
        const std::size_t bytes = static_cast<std::size_t>(std::min<std::uint64_t>(kBlockBytes, first->size - offset));
        ReadEngineFile(file, block.data(), bytes, offset);
        if (!(view && view->Holds(block.data(), bytes, offset)) && !WriteAll(fd, block.data(), bytes, offset))
          return CopyOutcome::NoRoom;
        offset += bytes;
        ++blocks;
        if (budgetMs > 0 && (Clock::now() - start >= std::chrono::milliseconds(budgetMs) ||
                             (BlocksPerLock() > 0 && blocks >= BlocksPerLock())))
          break;
      }
      lock.Release();
      const bool complete = !changed && offset >= first->size;
      if (AfterLock()) AfterLock()(complete);
      if (complete) {
        if (::ftruncate(fd, static_cast<off_t>(first->size)) != 0) return CopyOutcome::NoRoom;
        copiedBytes_ = first->size;
        return CopyOutcome::Copied;
      }
    } while (!changed);
  }
}

}  // namespace qvdb
