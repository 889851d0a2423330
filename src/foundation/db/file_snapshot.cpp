#include "foundation/db/file_snapshot.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "foundation/db/commit_trail.h"
#include "foundation/db/db_connection.h"
#include "foundation/db/db_error_text.h"
#include "foundation/thread_start.h"

namespace qvdb {

namespace {

using Clock = std::chrono::steady_clock;

// The longest the copy holds the read lock while no writer is seen at work (a writer that
// takes the file alone at once, or one taking back a killed writer's journal, is not).
constexpr auto kLongestHold = std::chrono::milliseconds(20);
// From this pass over the whole file on, the rest is copied under one lock.
constexpr int kWholeFromPass = 8;

CQvDbException Cancelled() { return CQvDbException("操作已取消。", CQvDbException::kCancelledCode); }

// The waits of a snapshot for the engine's read lock. With a watch that may stop them they
// last until the lock is free or it says stop (the database's busy timeout put aside
// meanwhile), and a wait that has lasted CQvDatabase::kLongLockWaitMs is told to the
// watch; without one they wait as any read does.
class LockWaits {
 public:
  LockWaits(CQvDatabase& db, const SnapshotWatch& watch) : db_(db), watch_(watch), timeout_(db.BusyTimeout()) {
    if (!watch_.stopRequested) return;
    db_.SetBusyTimeout(INT_MAX);
    watching_.emplace(db_, [this] { return Turn(); });
  }
  ~LockWaits() {
    watching_.reset();
    db_.SetBusyTimeout(timeout_);
  }
  LockWaits(const LockWaits&) = delete;
  LockWaits& operator=(const LockWaits&) = delete;

  // Takes the lock: runs the read transaction's first statement, which reads the file (a
  // journal a killed writer left is played back before).
  void Take() {
    started_ = Clock::now();
    taking_ = true;
    try {
      sqlite3_stmt* stmt = db_.PrepareNative("SELECT 1 FROM sqlite_schema LIMIT 1");
      const int rc = sqlite3_step(stmt);
      sqlite3_finalize(stmt);
      if (rc != SQLITE_ROW && rc != SQLITE_DONE) db_.ThrowError(rc);
    } catch (...) {
      Taken();
      throw;
    }
    Taken();
  }

 private:
  // Asked between the pauses of a wait (and during the statement's work, which is none to
  // speak of): whether to stop.
  bool Turn() {
    if (taking_ && !told_ && Clock::now() - started_ >= std::chrono::milliseconds(CQvDatabase::kLongLockWaitMs)) {
      told_ = true;
      if (watch_.waitingForOther) watch_.waitingForOther(true);
    }
    return watch_.stopRequested();
  }
  void Taken() {
    taking_ = false;
    if (told_ && watch_.waitingForOther) watch_.waitingForOther(false);
    told_ = false;
  }

  CQvDatabase& db_;
  const SnapshotWatch& watch_;
  int timeout_;
  std::optional<ScopedStatementWatch> watching_;
  Clock::time_point started_;
  bool taking_ = false;
  bool told_ = false;
};

// The engine's read lock of the file while the object lives.
class ReadLock {
 public:
  ReadLock(CQvDatabase& db, LockWaits& waits) : reading_(db, TransactionMode::Read) { waits.Take(); }
  void Release() { reading_.Commit(); }

 private:
  ScopedTransaction reading_;
};

// What the file's header says, read under a lock through the engine's own descriptor.
struct Header {
  bool rollbackJournal = false;
  std::uint32_t counter = 0;     // raised by every commit in rollback-journal mode
  std::uint64_t size = 0;        // of the file
  std::uint32_t pageSize = 4096;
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
  const std::uint32_t pageSize = (std::uint32_t{bytes[16]} << 8) | std::uint32_t{bytes[17]};
  h.pageSize = pageSize == 1 ? 65536 : pageSize;
  // A page size the engine would not write: the file is read in place, where the engine
  // says what is wrong with it.
  if (h.pageSize < 512 || (h.pageSize & (h.pageSize - 1)) != 0) h.rollbackJournal = false;
  return h;
}

std::uint64_t PagesOf(const Header& h) { return (h.size + h.pageSize - 1) / h.pageSize; }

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

// Writes the blocks the copy reads into the work file on a thread of its own, so that the
// thread holding the engine's lock only reads: a write into the system's cache of files
// may be held back for a tenth of a second and more while much waits to go to disk, and
// another program's commit would wait that long. The blocks are written in the order
// given, so a page read again later ends as read last. Where the system gives no thread
// each block is written as it is given.
class BlockWriter {
 public:
  static constexpr std::size_t kBuffers = 8;

  explicit BlockWriter(int fd) : fd_(fd) {
    buffers_.resize(kBuffers);
    for (std::vector<char>& b : buffers_) {
      b.resize(FileSnapshot::kBlockBytes);
      free_.push_back(&b);
    }
    thread_ = qvthreads::TryStart([this] { Run(); });
  }
  ~BlockWriter() {
    {
      const std::lock_guard guard(m_);
      ending_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
  }
  BlockWriter(const BlockWriter&) = delete;
  BlockWriter& operator=(const BlockWriter&) = delete;

  // A buffer of kBlockBytes to read a block into, waiting at most `wait` for one to be
  // written out; null when none is free by then.
  std::vector<char>* Free(std::chrono::milliseconds wait) {
    std::unique_lock lock(m_);
    (void)changed_.wait_for(lock, wait, [this] { return !free_.empty() || failed_; });
    if (free_.empty() || failed_) return nullptr;
    std::vector<char>* b = free_.back();
    free_.pop_back();
    return b;
  }
  // Writes the first `bytes` of the buffer at offset (later, on the writer's thread).
  void Put(std::vector<char>* buffer, std::size_t bytes, std::uint64_t offset) {
    if (!thread_.joinable()) {
      if (!WriteAll(fd_, buffer->data(), bytes, offset)) failed_ = true;
      free_.push_back(buffer);
      return;
    }
    {
      const std::lock_guard guard(m_);
      queued_.push_back({buffer, bytes, offset});
    }
    changed_.notify_all();
  }
  // Waits until every block given is written; false when a write failed (no room).
  bool Flush() {
    std::unique_lock lock(m_);
    changed_.wait(lock, [this] { return (queued_.empty() && !writing_) || failed_; });
    return !failed_;
  }
  [[nodiscard]] bool Failed() {
    const std::lock_guard guard(m_);
    return failed_;
  }

 private:
  struct Block {
    std::vector<char>* buffer;
    std::size_t bytes;
    std::uint64_t offset;
  };

  void Run() {
    std::unique_lock lock(m_);
    for (;;) {
      changed_.wait(lock, [this] { return !queued_.empty() || ending_; });
      if (queued_.empty()) return;  // ending, everything written
      const Block b = queued_.front();
      queued_.pop_front();
      writing_ = true;
      const bool skip = failed_;  // after a failed write nothing more is written
      lock.unlock();
      const bool written = skip || WriteAll(fd_, b.buffer->data(), b.bytes, b.offset);
      lock.lock();
      writing_ = false;
      if (!written) failed_ = true;
      free_.push_back(b.buffer);
      changed_.notify_all();
    }
  }

  int fd_;
  std::vector<std::vector<char>> buffers_;
  std::mutex m_;
  std::condition_variable changed_;
  std::vector<std::vector<char>*> free_;
  std::deque<Block> queued_;
  bool writing_ = false;
  bool failed_ = false;
  bool ending_ = false;
  std::thread thread_;
};

// The pages of the file the copy does not hold as they now are.
class StalePages {
 public:
  // Pages are now `pages`; those added are stale.
  void Resize(std::uint64_t pages) {
    for (std::uint64_t p = pages; p < stale_.size(); ++p) count_ -= stale_[p] ? 1 : 0;
    const std::uint64_t before = stale_.size();
    stale_.resize(pages, true);
    if (pages > before) count_ += pages - before;
    if (cursor_ >= pages) cursor_ = 0;
  }
  void MarkAll() {
    stale_.assign(stale_.size(), true);
    count_ = stale_.size();
    cursor_ = 0;
  }
  void Mark(std::uint64_t page) {
    if (page >= stale_.size() || stale_[page]) return;
    stale_[page] = true;
    ++count_;
  }
  [[nodiscard]] bool Empty() const { return count_ == 0; }
  [[nodiscard]] std::uint64_t Count() const { return count_; }
  // The next run of stale pages (first page, count) from where the last one ended on,
  // at most `longest` pages; not empty.
  std::pair<std::uint64_t, std::uint64_t> NextRun(std::uint64_t longest) {
    std::uint64_t first = cursor_;
    while (first < stale_.size() && !stale_[first]) ++first;
    if (first == stale_.size()) {
      first = 0;
      while (!stale_[first]) ++first;
    }
    std::uint64_t n = 0;
    while (first + n < stale_.size() && n < longest && stale_[first + n]) ++n;
    return {first, n};
  }
  void Clear(std::uint64_t first, std::uint64_t n) {
    for (std::uint64_t p = first; p < first + n; ++p) stale_[p] = false;
    count_ -= n;
    cursor_ = first + n;
  }

 private:
  std::vector<bool> stale_;
  std::uint64_t count_ = 0;
  std::uint64_t cursor_ = 0;
};

}  // namespace

std::function<void(bool complete)>& FileSnapshot::AfterLock() {
  static std::function<void(bool)> hook;
  return hook;
}

std::function<void()>& FileSnapshot::WhileLocked() {
  static std::function<void()> hook;
  return hook;
}

int& FileSnapshot::BlocksPerLock() {
  static int blocks = 0;
  return blocks;
}

FileSnapshot::FileSnapshot(CQvDatabase& db, const std::string& alsoBeside, SnapshotWatch watch)
    : db_(db), watch_(std::move(watch)) {
  if (!db_.IsOpen()) throw CQvDbException("数据库没有打开");
  const bool alone = db_.TransactionDepth() == 0 && !db_.IsExclusive();
  if (alone) {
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
  longestLockBytes_ = 0;
  reading_.emplace(db_, TransactionMode::Read);
  // The lock is taken now, with the waits the watch allows, not at the first read.
  if (alone) ReadAtOnce();
}

FileSnapshot::~FileSnapshot() {
  reading_.reset();
  // The engine's descriptor of the copy goes before the work file's own.
  copy_.Close();
  work_.Remove();
}

void FileSnapshot::ReadAtOnce() {
  LockWaits waits(db_, watch_);
  waits.Take();
}

FileSnapshot::CopyOutcome FileSnapshot::CopyInto(qvfiles::WorkFile& work) {
  sqlite3_file* file = EngineMainFile(db_.Handle());
  const int fd = work.Descriptor();
  const auto stopped = [this] { return watch_.stopRequested && watch_.stopRequested(); };
  LockWaits waits(db_, watch_);
  std::optional<ReadLock> lock(std::in_place, db_, waits);
  Header at = ReadHeader(file);
  // Small files and files another journal mode keeps are read in place.
  if (!at.rollbackJournal || at.size <= kInPlaceBytes) return CopyOutcome::NotCopied;
  // The journal lies beside the file as the engine names it (its full path, links
  // followed).
  const char* engineName = sqlite3_db_filename(db_.Handle(), "main");
  CommitTrail trail(engineName != nullptr && *engineName != '\0' ? std::string(engineName) : db_.GetName());
  StalePages stale;
  stale.Resize(PagesOf(at));
  passes_ = 1;
  longestLockBytes_ = 0;
  bool whole = false;  // the rest under this one lock
  BlockWriter writer(fd);
  for (;;) {
    // Under the lock: blocks of stale pages, until a writer is at work or the lock has
    // been held long enough.
    const auto start = Clock::now();
    std::uint64_t underLock = 0;
    int blocks = 0;
    while (!stale.Empty()) {
      // While the blocks read wait to be written, the lock is held only as long as no
      // writer comes.
      std::vector<char>* block = writer.Free(std::chrono::milliseconds(1));
      if (block != nullptr) {
        const auto [first, count] = stale.NextRun(std::max<std::uint64_t>(1, kBlockBytes / at.pageSize));
        const std::uint64_t offset = first * at.pageSize;
        const auto bytes = static_cast<std::size_t>(std::min<std::uint64_t>(count * at.pageSize, at.size - offset));
        ReadEngineFile(file, block->data(), bytes, offset);
        writer.Put(block, bytes, offset);
        stale.Clear(first, count);
        underLock += bytes;
        ++blocks;
        if (watch_.copied) watch_.copied(std::min(at.size, (PagesOf(at) - stale.Count()) * at.pageSize), at.size);
        if (WhileLocked()) WhileLocked()();
      } else if (writer.Failed()) {
        return CopyOutcome::NoRoom;
      }
      if (stopped()) throw Cancelled();
      if (whole) continue;
      if ((BlocksPerLock() > 0 && blocks >= BlocksPerLock()) || Clock::now() - start >= kLongestHold ||
          trail.WriterAtWork(file))
        break;
    }
    longestLockBytes_ = std::max(longestLockBytes_, underLock);
    if (stale.Empty()) {
      // Every page as the file is at this one moment.
      lock->Release();
      lock.reset();
      if (AfterLock()) AfterLock()(true);
      if (!writer.Flush() || ::ftruncate(fd, static_cast<off_t>(at.size)) != 0) return CopyOutcome::NoRoom;
      copiedBytes_ = at.size;
      return CopyOutcome::Copied;
    }
    // The lock is let go for a while: a writer waiting for it commits now.
    trail.BeforeRelease();
    lock->Release();
    lock.reset();
    if (AfterLock()) AfterLock()(false);
    if (stopped()) throw Cancelled();
    lock.emplace(db_, waits);
    const Header now = ReadHeader(file);
    if (!now.rollbackJournal) return CopyOutcome::NotCopied;
    if (now.counter == at.counter && now.size == at.size) {
      trail.Forget();  // no commit came (a change taken back leaves every page as it was)
      continue;
    }
    // A commit came: its pages, and those past the old end, are copied again.
    std::optional<std::vector<std::uint32_t>> pages;
    if (now.pageSize == at.pageSize) pages = trail.ChangedPages(now.pageSize);
    else trail.Forget();
    if (now.pageSize != at.pageSize) stale.Resize(0);  // every page anew
    stale.Resize(PagesOf(now));                        // pages past the old end are new
    if (pages) {
      stale.Mark(0);  // the header's change counter
      for (const std::uint32_t page : *pages)
        if (page >= 1) stale.Mark(page - 1);
    } else {
      stale.MarkAll();
      if (++passes_ >= kWholeFromPass) whole = true;
    }
    at = now;
  }
}

}  // namespace qvdb
