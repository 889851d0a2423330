#include "foundation/db/backup_parts.h"

#include <sqlite3.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "foundation/db/db_exception.h"
#include "foundation/db/db_schema.h"
#include "foundation/db/parted_read.h"
#include "foundation/db/qv_database.h"
#include "foundation/qv_archive.h"
#include "foundation/thread_start.h"

namespace qvbackup {

namespace {

// Parts of one table at most: row ids far apart make parts with few rows, never many.
constexpr long long kMostParts = 4096;
// Pieces made ahead of the writer, for each thread, and the bytes they may hold at most
// while they wait (the piece the writer needs next is always made).
constexpr std::size_t kAheadPerThread = 3;
constexpr std::size_t kMostHeldBytes = 64 << 20;

struct Stmt {
  sqlite3_stmt* s = nullptr;
  ~Stmt() { sqlite3_finalize(s); }
};

// One piece of the work: a table's head (its row count, and every row of a table read
// whole) or one range of a large table's row ids.
struct Piece {
  std::size_t table = 0;
  bool head = false;
  bool whole = false;
  bool endsTable = false;  // the table's last piece
  sqlite3_int64 first = 0, last = 0;  // the range's row ids

  // What the piece made.
  bool ready = false;
  std::int64_t count = 0;  // a head's: the table's rows
  std::int64_t rows = 0;   // the rows in bytes
  std::int64_t lossy = 0;
  std::string bytes;
  bool tooLong = false;
  std::string longText;
  std::exception_ptr error;
};

// Whether a plain reading of the table goes through its rows in the order of their row
// ids, as each range does: the engine reads the table itself, no index in its place.
bool ReadsInRowIdOrder(CQvDatabase& db, const TableLayout& layout) {
  Stmt plan;
  plan.s = db.PrepareNative("EXPLAIN QUERY PLAN " + SelectRowsText(layout));
  int rc;
  int steps = 0;
  bool plain = false;
  while ((rc = sqlite3_step(plan.s)) == SQLITE_ROW) {
    ++steps;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(plan.s, 3));
    const std::string detail = text == nullptr ? std::string() : std::string(text);
    plain = detail.rfind("SCAN ", 0) == 0 && detail.find("INDEX") == std::string::npos;
  }
  if (rc != SQLITE_DONE) db.ThrowError(rc);
  return steps == 1 && plain;
}

// The pieces of every table, in the archive's order.
std::vector<Piece> PlanPieces(CQvDatabase& db, const std::vector<TableLayout>& layouts) {
  std::vector<Piece> pieces;
  for (std::size_t t = 0; t < layouts.size(); ++t) {
    const std::optional<qvdb::RowIdRange> ids = qvdb::RowIds(db, layouts[t].name);
    const long long span = ids ? ids->Span() : 0;
    long long parts = span >= 2 * kRowsPerPart ? std::min(kMostParts, span / kRowsPerPart) : 0;
    if (parts > 0 && !ReadsInRowIdOrder(db, layouts[t])) parts = 0;
    Piece head;
    head.table = t;
    head.head = true;
    head.whole = parts == 0;
    pieces.push_back(head);
    if (parts == 0) continue;
    for (const qvdb::RowIdRange& range : qvdb::SplitRowIds(*ids, static_cast<int>(parts))) {
      Piece piece;
      piece.table = t;
      piece.first = range.first;
      piece.last = range.last;
      pieces.push_back(std::move(piece));
    }
  }
  for (std::size_t i = 0; i < pieces.size(); ++i) pieces[i].endsTable = i + 1 == pieces.size() || pieces[i + 1].head;
  return pieces;
}

// Makes a piece on the connection given: raises nothing, an error stays in the piece.
void Make(CQvDatabase& db, const TableLayout& layout, Piece& piece) {
  try {
    if (piece.head) {
      Stmt count;
      count.s = db.PrepareNative("SELECT count(*) FROM " + QuoteName(layout.name));
      const int rc = sqlite3_step(count.s);
      if (rc != SQLITE_ROW) db.ThrowError(rc);
      piece.count = sqlite3_column_int64(count.s, 0);
      if (piece.count > INT32_MAX) throw CQvDbException("表“" + layout.name + "”的记录行太多，无法备份");
      if (!piece.whole) return;
    }
    Stmt read;
    read.s = db.PrepareNative(SelectRowsText(layout) + (piece.head ? "" : " WHERE _rowid_ BETWEEN ?1 AND ?2"));
    if (!piece.head) {
      sqlite3_bind_int64(read.s, 1, piece.first);
      sqlite3_bind_int64(read.s, 2, piece.last);
    }
    RowEncoder encoder(layout);
    int rc;
    while ((rc = sqlite3_step(read.s)) == SQLITE_ROW) {
      ++piece.rows;
      if (!encoder.Append(read.s, piece.bytes)) {
        piece.tooLong = true;
        piece.longText = encoder.LongText();
        break;
      }
    }
    piece.lossy = encoder.Lossy();
    if (!piece.tooLong && rc != SQLITE_DONE) db.ThrowError(rc);
  } catch (...) {
    piece.error = std::current_exception();
  }
}

// A reading connection of a helper thread: read-only, the file mapped (nobody changes
// it), one read transaction over all its pieces.
class Reader {
 public:
  explicit Reader(const std::string& path) {
    db_.Open(path, false, true);
    sqlite3_int64 mapped = INT64_MAX;
    (void)sqlite3_file_control(db_.Handle(), "main", SQLITE_FCNTL_MMAP_SIZE, &mapped);
    db_.BeginTrans(TransactionMode::Read);
  }
  ~Reader() {
    try {
      if (db_.TransactionDepth() > 0) db_.Rollback();
    } catch (const CQvDbException&) {
      // a read transaction: nothing to take back
    }
  }
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;
  CQvDatabase& Database() { return db_; }

 private:
  CQvDatabase db_;
};

// The pieces, shared by the writer and the helper threads.
class Work {
 public:
  Work(std::vector<Piece> pieces, std::size_t ahead) : pieces_(std::move(pieces)), ahead_(ahead) {}

  // Takes the next piece within reach of the writer: null when none is left or the work
  // stops; waits while the writer is far behind.
  Piece* TakeWaiting() {
    std::unique_lock lock(m_);
    changed_.wait(lock, [&] { return stop_ || next_ >= pieces_.size() || InReach(); });
    if (stop_ || next_ >= pieces_.size()) return nullptr;
    return &pieces_[next_++];
  }

  void Done(Piece& piece) {
    {
      const std::lock_guard lock(m_);
      piece.ready = true;
      held_ += piece.bytes.size();
    }
    changed_.notify_all();
  }

  // The piece i once it is made; meanwhile the writer's thread makes pieces waiting to be
  // taken itself, on db.
  Piece& Await(std::size_t i, CQvDatabase& db, const std::vector<TableLayout>& layouts) {
    std::unique_lock lock(m_);
    while (!pieces_[i].ready) {
      if (next_ < pieces_.size() && InReach()) {
        Piece& mine = pieces_[next_++];
        lock.unlock();
        Make(db, layouts[mine.table], mine);
        lock.lock();
        mine.ready = true;
        held_ += mine.bytes.size();
        changed_.notify_all();
        continue;
      }
      changed_.wait(lock);
    }
    return pieces_[i];
  }

  // The piece is in the archive: its bytes go, and a piece further on may be made.
  void Written(Piece& piece, std::size_t i) {
    const std::size_t bytes = piece.bytes.size();
    std::string().swap(piece.bytes);
    {
      const std::lock_guard lock(m_);
      written_ = i + 1;
      held_ -= bytes;
    }
    changed_.notify_all();
  }

  void Stop() {
    {
      const std::lock_guard lock(m_);
      stop_ = true;
    }
    changed_.notify_all();
  }

  [[nodiscard]] std::size_t Size() const { return pieces_.size(); }

 private:
  // Whether the next piece may be made now (under the lock): the writer's next one always,
  // others within the pieces and the bytes allowed ahead of it.
  [[nodiscard]] bool InReach() const {
    return next_ == written_ || (next_ < written_ + ahead_ && held_ < kMostHeldBytes);
  }

  std::vector<Piece> pieces_;  // never resized once the threads start
  const std::size_t ahead_;
  std::mutex m_;
  std::condition_variable changed_;
  std::size_t next_ = 0;     // the first piece not yet taken
  std::size_t written_ = 0;  // the pieces in the archive
  std::size_t held_ = 0;     // the bytes of pieces made and not yet written
  bool stop_ = false;
};

}  // namespace

std::vector<std::int64_t> WriteTablesAtOnce(CQvDatabase& db, const std::vector<TableLayout>& layouts,
                                            QvArchiveWriter& w, int threads,
                                            const std::function<bool(int percent)>& going) {
  const auto goOn = [&going](std::size_t done, std::size_t all) {
    if (going && !going(all == 0 ? 100 : static_cast<int>(done * 100 / all)))
      throw CQvDbException("操作已取消", CQvDbException::kCancelledCode);
  };
  std::vector<std::int64_t> lossy(layouts.size(), 0);
  if (threads <= 0) {
    for (std::size_t t = 0; t < layouts.size(); ++t) {
      lossy[t] = WriteTable(db, layouts[t], w);
      if (!w.Ok()) break;
      goOn(t + 1, layouts.size());
    }
    return lossy;
  }

  Work work(PlanPieces(db, layouts), kAheadPerThread * static_cast<std::size_t>(threads + 1));
  const std::string path = db.GetName();
  std::vector<std::thread> helpers;
  // The helpers end before anything they use goes, whatever happens here.
  const struct Joined {
    Work& work;
    std::vector<std::thread>& helpers;
    ~Joined() {
      work.Stop();
      for (std::thread& t : helpers)
        if (t.joinable()) t.join();
    }
  } joined{work, helpers};
  for (int i = 0; i < threads; ++i) {
    std::thread t = qvthreads::TryStart([&work, &layouts, path] {
      std::unique_ptr<Reader> reader;
      while (Piece* piece = work.TakeWaiting()) {
        if (!reader) {
          try {
            reader = std::make_unique<Reader>(path);
          } catch (...) {
            piece->error = std::current_exception();
            work.Done(*piece);
            continue;
          }
        }
        Make(reader->Database(), layouts[piece->table], *piece);
        work.Done(*piece);
      }
    });
    // A thread the system refuses: the writer's own thread makes its share.
    if (!t.joinable()) break;
    helpers.push_back(std::move(t));
  }

  std::int64_t count = 0, rows = 0;
  for (std::size_t i = 0; i < work.Size(); ++i) {
    Piece& piece = work.Await(i, db, layouts);
    if (piece.error) std::rethrow_exception(piece.error);
    const TableLayout& layout = layouts[piece.table];
    if (piece.head) {
      count = piece.count;
      rows = 0;
      WriteTableHead(w, layout, static_cast<std::int32_t>(count));
    }
    rows += piece.rows;
    lossy[piece.table] += piece.lossy;
    w.WriteBytes(piece.bytes.data(), piece.bytes.size());
    if (piece.tooLong) {
      // Too long for the format: the writer says so and fails.
      w.WriteRawText(piece.longText);
      break;
    }
    if (rows > count || (piece.endsTable && rows != count))
      throw CQvDbException("表“" + layout.name + "”在备份时被改动");
    work.Written(piece, i);
    if (!w.Ok()) break;
    goOn(i + 1, work.Size());
  }
  return lossy;
}

}  // namespace qvbackup
