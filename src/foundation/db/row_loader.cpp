#include "foundation/db/row_loader.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

#include "foundation/db/db_error_text.h"
#include "foundation/db/db_schema.h"
#include "foundation/db/qv_database.h"
#include "foundation/jetsql/jet_functions.h"
#include "foundation/thread_start.h"

namespace qvdb {
namespace {

// Makes the names of the memory databases of each loader its own in the process.
std::atomic<unsigned> loadersMade{0};

// The first value of a statement with one text bound, on a connection of the loader's
// own: false when it gives no row or fails (the connection is then of no use).
bool OneRow(sqlite3* db, const std::string& sql, const std::string& bound, sqlite3_int64* number) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) return false;
  sqlite3_bind_text(stmt, 1, bound.c_str(), -1, SQLITE_TRANSIENT);
  const bool row = sqlite3_step(stmt) == SQLITE_ROW;
  if (row && number != nullptr) *number = sqlite3_column_int64(stmt, 0);
  sqlite3_finalize(stmt);
  return row;
}

// The first value of a statement with one text bound, on the target: "" when it gives no
// row; raises on an engine error.
std::string TargetValue(CQvDatabase& db, const std::string& sql, const std::string& bound) {
  sqlite3_stmt* stmt = db.PrepareNative(sql);
  sqlite3_bind_text(stmt, 1, bound.c_str(), -1, SQLITE_TRANSIENT);
  const int rc = sqlite3_step(stmt);
  std::string value;
  if (rc == SQLITE_ROW && sqlite3_column_text(stmt, 0) != nullptr)
    value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
  sqlite3_finalize(stmt);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) db.ThrowError(rc);
  return value;
}

}  // namespace

bool RowRefused(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_CONSTRAINT || primary == SQLITE_MISMATCH || primary == SQLITE_TOOBIG;
}

// A memory database of the loader's, the table's twin in it, and the piece of rows it
// takes in turn.
struct Side {
  enum class State { Free, Queued, Taken, Loaded };

  std::string uri;     // the memory database's name
  std::string schema;  // its name in the target's connection
  sqlite3* db = nullptr;
  sqlite3_stmt* insert = nullptr;
  sqlite3_stmt* clear = nullptr;
  std::vector<SqlParams> rows;  // kept from piece to piece: their values' room is reused
  std::size_t count = 0;        // the rows of the piece (the first `count` of rows)
  std::vector<std::pair<std::size_t, int>> refused;  // the piece's rows refused, in order
  std::exception_ptr error;
  State state = State::Free;

  ~Side() {
    sqlite3_finalize(insert);
    sqlite3_finalize(clear);
    sqlite3_close_v2(db);
  }

  // Puts the piece's rows into the twin table, in one transaction; on a helper thread or
  // the calling one, the side's own connection alone touched.
  void Load() {
    refused.clear();
    try {
      int rc = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
      if (rc == SQLITE_OK) rc = sqlite3_step(clear) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db);
      sqlite3_reset(clear);
      for (std::size_t i = 0; rc == SQLITE_OK && i < count; ++i) {
        // Every value is bound again for each row: nothing of the row before stays.
        rc = CQvDatabase::BindValues(insert, rows[i]);
        if (rc == SQLITE_OK) rc = sqlite3_step(insert);
        sqlite3_reset(insert);
        if (rc == SQLITE_DONE) {
          rc = SQLITE_OK;
        } else if (RowRefused(rc)) {
          refused.emplace_back(i, rc);
          rc = SQLITE_OK;
        }
      }
      if (rc == SQLITE_OK) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
      if (rc != SQLITE_OK) {
        CQvDbException e = EngineException(sqlite3_extended_errcode(db), sqlite3_errmsg(db));
        (void)sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw e;
      }
    } catch (...) {
      error = std::current_exception();
    }
  }
};

struct RowLoader::Work {
  CQvDatabase& db;
  std::string table;  // quoted
  Refused refused;
  std::vector<std::unique_ptr<Side>> sides;
  std::vector<std::thread> helpers;
  std::mutex m;
  std::condition_variable changed;
  std::deque<Side*> queued;  // pieces waiting for a helper, in order
  std::deque<Side*> order;   // pieces handed out and not yet moved in, in order
  std::size_t filling = 0;   // the side whose piece the caller fills
  bool stop = false;

  explicit Work(CQvDatabase& target) : db(target) {}

  ~Work() {
    {
      const std::lock_guard lock(m);
      stop = true;
    }
    changed.notify_all();
    for (std::thread& t : helpers)
      if (t.joinable()) t.join();
    // The memory databases go with their last connection: the target lets go of its own.
    db.internalAttach_ = true;
    for (const auto& side : sides) {
      try {
        db.ExecNative("DETACH " + side->schema);
      } catch (const CQvDbException&) {
        // a database never attached, or a target closed meanwhile
      }
    }
    db.internalAttach_ = false;
  }

  // Loads the first piece queued, the lock (held on entry and on return) let go meanwhile.
  void LoadFirstQueued(std::unique_lock<std::mutex>& lock) {
    Side* side = queued.front();
    queued.pop_front();
    side->state = Side::State::Taken;
    lock.unlock();
    side->Load();
    lock.lock();
    side->state = Side::State::Loaded;
    changed.notify_all();
  }

  // A helper's turn: the pieces queued, one after the other, until the loader stops.
  void Help() {
    std::unique_lock lock(m);
    for (;;) {
      changed.wait(lock, [&] { return stop || !queued.empty(); });
      if (stop) return;
      LoadFirstQueued(lock);
    }
  }

  // Hands the piece being filled to the helpers and goes on to the next side.
  void Hand() {
    Side* side = sides[filling].get();
    {
      const std::lock_guard lock(m);
      side->state = Side::State::Queued;
      queued.push_back(side);
      order.push_back(side);
    }
    changed.notify_all();
    filling = (filling + 1) % sides.size();
  }

  // Whether the oldest piece handed out is loaded (the calling thread's question).
  bool OldestLoaded() {
    const std::lock_guard lock(m);
    return order.front()->state == Side::State::Loaded;
  }

  // Moves the oldest piece handed out into the table, once loaded (loading pieces still
  // queued meanwhile on this thread when no helper takes them). False when the caller
  // answered stop about one of its rows.
  bool MoveOldest() {
    Side* side = nullptr;
    {
      std::unique_lock lock(m);
      side = order.front();
      while (side->state != Side::State::Loaded) {
        if (helpers.empty() && !queued.empty()) LoadFirstQueued(lock);
        else changed.wait(lock);
      }
      order.pop_front();
    }
    if (side->error) std::rethrow_exception(side->error);
    for (const auto& [row, code] : side->refused)
      if (!refused(side->rows[row], code)) return false;
    if (side->refused.size() < side->count) {
      // The engine copies the records as they are: the twin has the table's very
      // definition, its constraints already held for each row. One statement, a
      // transaction of its own that locks only the two databases it names (a transaction
      // begun for writing would lock every memory database attached, the helpers' too).
      db.ExecNative("INSERT INTO main." + table + " SELECT * FROM " + side->schema + "." + table);
    }
    side->count = 0;
    const std::lock_guard lock(m);
    side->state = Side::State::Free;
    return true;
  }
};

std::unique_ptr<RowLoader> RowLoader::Start(CQvDatabase& db, const std::string& table,
                                            const std::vector<std::string>& columns, int helpers, Refused refused) {
  if (helpers <= 0 || !db.IsOpen() || db.TransactionDepth() > 0 || columns.empty()) return nullptr;
  sqlite3* target = db.Handle();
  const std::string definition =
      TargetValue(db, "SELECT sql FROM main.sqlite_schema WHERE type = 'table' AND name = ?1", table);
  // An index (a constraint's too) would have to take each row as it comes.
  if (definition.empty() ||
      TargetValue(db, "SELECT count(*) FROM main.sqlite_schema WHERE type = 'index' AND tbl_name = ?1", table) != "0")
    return nullptr;

  auto work = std::make_unique<Work>(db);
  work->table = QuoteName(table);
  work->refused = std::move(refused);
  // On the side's own connection, where its memory database is the only one.
  const std::string insert = InsertStatement(table, columns);
  const std::string clear = "DELETE FROM " + work->table;
  // Two pieces for each helper: one loading while the other is moved in; as many as the
  // engine lets one connection attach.
  const int attachable = sqlite3_limit(target, SQLITE_LIMIT_ATTACHED, -1);
  const int count = std::min(2 * helpers, attachable);
  if (count < 2) return nullptr;
  // The target's connection reads an attached name as a memory database's only where the
  // engine reads every name as a URI.
  if (sqlite3_vfs_find("memdb") == nullptr || sqlite3_compileoption_used("USE_URI") == 0) return nullptr;
  const unsigned made = ++loadersMade;
  for (int k = 0; k < count; ++k) {
    auto side = std::make_unique<Side>();
    side->uri = "file:/qvrows-" + std::to_string(made) + "-" + std::to_string(k) + "?vfs=memdb";
    side->schema = "qvrows" + std::to_string(k);
    if (sqlite3_open_v2(side->uri.c_str(), &side->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI,
                        nullptr) != SQLITE_OK ||
        // A refused row's code is the extended one, as the target's connections give it.
        sqlite3_extended_result_codes(side->db, 1) != SQLITE_OK || jetsql::RegisterJetFunctions(side->db) != SQLITE_OK ||
        sqlite3_exec(side->db, definition.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
      return nullptr;
    // A row is refused there as the table would refuse it.
    sqlite3_limit(side->db, SQLITE_LIMIT_LENGTH, sqlite3_limit(target, SQLITE_LIMIT_LENGTH, -1));
    sqlite3_int64 keyed = 1;
    if (!OneRow(side->db, "SELECT count(*) FROM pragma_table_info(?1) WHERE pk > 0", table, &keyed) ||
        keyed > 0)
      return nullptr;
    if (sqlite3_prepare_v3(side->db, insert.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &side->insert, nullptr) !=
            SQLITE_OK ||
        sqlite3_prepare_v3(side->db, clear.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &side->clear, nullptr) !=
            SQLITE_OK)
      return nullptr;
    work->sides.push_back(std::move(side));
    // The target attaches it as the layer's own (its authorizer refuses any other
    // attachment) and must see the twin there.
    Side& s = *work->sides.back();
    db.internalAttach_ = true;
    sqlite3_stmt* attach = nullptr;
    int rc = sqlite3_prepare_v2(target, ("ATTACH ?1 AS " + s.schema).c_str(), -1, &attach, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_bind_text(attach, 1, s.uri.c_str(), -1, SQLITE_TRANSIENT);
    if (rc == SQLITE_OK) rc = sqlite3_step(attach);
    sqlite3_finalize(attach);
    db.internalAttach_ = false;
    if (rc != SQLITE_DONE ||
        TargetValue(db, "SELECT name FROM " + s.schema + ".sqlite_schema WHERE type = 'table' AND name = ?1", table)
            .empty())
      return nullptr;
  }
  for (int i = 0; i < helpers; ++i) {
    std::thread t = qvthreads::TryStart([w = work.get()] { w->Help(); });
    // A thread the system refuses: the calling thread loads the pieces itself.
    if (!t.joinable()) break;
    work->helpers.push_back(std::move(t));
  }
  return std::unique_ptr<RowLoader>(new RowLoader(std::move(work)));
}

RowLoader::RowLoader(std::unique_ptr<Work> work) : work_(std::move(work)) {}

RowLoader::~RowLoader() = default;

SqlParams& RowLoader::Next() {
  Side& side = *work_->sides[work_->filling];
  if (side.rows.size() <= side.count) side.rows.resize(side.count + 1);
  return side.rows[side.count];
}

bool RowLoader::Added() {
  Side& side = *work_->sides[work_->filling];
  if (++side.count < kRowsPerPiece) return true;
  work_->Hand();
  // The pieces loaded go in as they are ready, and the side to fill next must be free:
  // when every side is out, it holds the oldest piece.
  while (!work_->order.empty() && (work_->order.size() == work_->sides.size() || work_->OldestLoaded()))
    if (!work_->MoveOldest()) return false;
  return true;
}

bool RowLoader::Finish() {
  if (work_->sides[work_->filling]->count > 0) work_->Hand();
  while (!work_->order.empty())
    if (!work_->MoveOldest()) return false;
  return true;
}

}  // namespace qvdb
