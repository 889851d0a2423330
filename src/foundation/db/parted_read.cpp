#include "foundation/db/parted_read.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <thread>

#include "foundation/db/qv_database.h"
#include "foundation/db/qv_query.h"
#include "foundation/text_helpers.h"
#include "foundation/thread_start.h"

namespace qvdb {

namespace {

// What the file's own header says: its journal mode and its change counter, which every
// commit in rollback-journal mode raises. Read while a read lock of the connection holds
// the file, through the engine's own descriptor of it: a descriptor of our own, once
// closed, would drop every lock the process holds on the file (the engine's included).
struct Header {
  bool read = false;
  bool rollbackJournal = false;
  std::uint32_t counter = 0;
};

Header ReadHeader(CQvDatabase& db) {
  Header h;
  sqlite3_file* file = nullptr;
  if (sqlite3_file_control(db.Handle(), "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || file == nullptr ||
      file->pMethods == nullptr)
    return h;
  unsigned char bytes[28];
  if (file->pMethods->xRead(file, bytes, sizeof bytes, 0) != SQLITE_OK) return h;
  h.read = true;
  h.rollbackJournal = bytes[18] == 1 && bytes[19] == 1;
  h.counter = (std::uint32_t{bytes[24]} << 24) | (std::uint32_t{bytes[25]} << 16) | (std::uint32_t{bytes[26]} << 8) |
              std::uint32_t{bytes[27]};
  return h;
}

bool PlainName(const std::string& name) {
  if (name.empty() || (name[0] >= '0' && name[0] <= '9')) return false;
  for (const char c : name)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_')) return false;
  return true;
}

class Statement {
 public:
  Statement(CQvDatabase& db, const std::string& sql) : stmt_(db.PrepareNative(sql)) {}
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  [[nodiscard]] sqlite3_stmt* Get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_;
};

// The part's text: the query limited to the row ids ?1 .. ?2. The select list holds plain
// names only, so the first " WHERE " is the clause's own.
std::string LimitToRows(const std::string& text) {
  const std::size_t where = text.find(" WHERE ");
  if (where == std::string::npos) return text + " WHERE _rowid_ BETWEEN ?1 AND ?2";
  return text.substr(0, where) + " WHERE _rowid_ BETWEEN ?1 AND ?2 AND (" + text.substr(where + 7) + ")";
}

// A table of this file whose row ids are the engine's own: a plain name, no column
// called like them.
bool OwnRowIds(CQvDatabase& db, const std::string& table) {
  if (!PlainName(table)) return false;
  const std::vector<jetsql::ColumnInfo>* known = db.Columns(table);
  if (known == nullptr) return false;
  for (const jetsql::ColumnInfo& c : *known)
    for (const char* rowid : {"rowid", "_rowid_", "oid"})
      if (EqualsNoCase(c.name, rowid)) return false;
  return true;
}

// A part passes over its rows once and reads no page twice: its connection keeps few
// pages (the engine's default is about 2 MiB a connection, and the parts run at once).
void KeepFewPages(CQvDatabase& part) {
  part.internalPragmas_ = true;
  const int rc = sqlite3_exec(part.Handle(), "PRAGMA cache_size = -256", nullptr, nullptr, nullptr);
  part.internalPragmas_ = false;
  if (rc != SQLITE_OK) part.ThrowError(rc);
}

}  // namespace

namespace {

// The table's smallest and largest row id, read in one statement (each bound by its own
// subquery: the engine finds it at an end of the table then); nullopt for an empty table.
std::optional<RowIdRange> ReadRowIds(CQvDatabase& db, const std::string& table,
                                     const std::function<void()>& whileRead = {}) {
  Statement range(db, "SELECT (SELECT min(rowid) FROM \"" + table + "\"), (SELECT max(rowid) FROM \"" + table + "\")");
  const int rc = sqlite3_step(range.Get());
  if (rc != SQLITE_ROW) db.ThrowError(rc);
  if (whileRead) whileRead();
  if (sqlite3_column_type(range.Get(), 0) == SQLITE_NULL) return std::nullopt;
  return RowIdRange{sqlite3_column_int64(range.Get(), 0), sqlite3_column_int64(range.Get(), 1)};
}

}  // namespace

std::optional<RowIdRange> RowIds(CQvDatabase& db, const std::string& table) {
  if (!db.IsOpen() || !OwnRowIds(db, table)) return std::nullopt;
  return ReadRowIds(db, table);
}

long long RowIdSpan(CQvDatabase& db, const std::string& table) {
  const std::optional<RowIdRange> ids = RowIds(db, table);
  return ids ? ids->Span() : 0;
}

std::vector<RowIdRange> SplitRowIds(RowIdRange all, int parts) {
  parts = std::max(parts, 1);
  // Counted without sign, in 128 bits, and wrapped back to the signed ids (an offset never
  // passes the span).
  using Wide = unsigned __int128;
  const Wide span = Wide{static_cast<unsigned long long>(all.last) - static_cast<unsigned long long>(all.first)} + 1;
  const Wide step = span / static_cast<unsigned>(parts);
  const Wide extra = span % static_cast<unsigned>(parts);
  const auto at = [&all](Wide offset) {
    return static_cast<long long>(static_cast<unsigned long long>(all.first) + static_cast<unsigned long long>(offset));
  };
  std::vector<RowIdRange> ranges;
  ranges.reserve(static_cast<std::size_t>(parts));
  Wide from = 0;
  for (int p = 0; p < parts; ++p) {
    const Wide count = step + (static_cast<unsigned>(p) < extra ? 1 : 0);
    ranges.push_back(count == 0 ? RowIdRange{} : RowIdRange{at(from), at(from + count - 1)});
    from += count;
  }
  return ranges;
}

bool ReadInParts(CQvDatabase& db, const std::string& table, const std::vector<std::string>& columns,
                 const std::string& condition, int parts, long long minimumRows,
                 const std::function<void(int part, CQvQuery& query)>& read) {
  if (!db.IsOpen() || db.TransactionDepth() > 0 || db.IsExclusive() || parts < 2 || !PlainName(table) ||
      columns.empty())
    return false;
  for (const std::string& c : columns)
    if (!PlainName(c)) return false;
  if (!OwnRowIds(db, table)) return false;
  const std::string path = db.GetName();

  // The table's row ids and the state of the file, under one read lock of db.
  Header state;
  const std::optional<RowIdRange> ids = ReadRowIds(db, table, [&] { state = ReadHeader(db); });
  if (!ids) return false;
  if (!state.read || !state.rollbackJournal) return false;
  if (ids->Span() < minimumRows) return false;

  std::string jet = "Select ";
  for (std::size_t i = 0; i < columns.size(); ++i) jet += (i > 0 ? "," : "") + columns[i];
  jet += " From " + table + (condition.empty() ? std::string() : " Where " + condition);

  const std::vector<RowIdRange> ranges = SplitRowIds(*ids, parts);
  std::vector<std::exception_ptr> errors(static_cast<std::size_t>(parts));
  std::vector<char> sameState(static_cast<std::size_t>(parts), 0);
  // Each part's reading, whole: it keeps its error to itself and raises nothing.
  std::vector<std::function<void()>> readings;
  readings.reserve(static_cast<std::size_t>(parts));
  for (int p = 0; p < parts; ++p) {
    // A part without rows (fewer rows than parts) reads the empty range.
    const sqlite3_int64 first = ranges[static_cast<std::size_t>(p)].first;
    const sqlite3_int64 last = ranges[static_cast<std::size_t>(p)].last;
    readings.emplace_back([&, p, first, last] {
      const auto i = static_cast<std::size_t>(p);
      try {
        CQvDatabase part;
        part.Open(path, false, true);
        KeepFewPages(part);
        // One read transaction: the lock taken by its first read keeps the file as it is
        // until the part has read its rows.
        part.BeginTrans(TransactionMode::Read);
        {
          Statement touch(part, "SELECT count(*) FROM sqlite_master");
          const int rc = sqlite3_step(touch.Get());
          if (rc != SQLITE_ROW) part.ThrowError(rc);
        }
        const Header mine = ReadHeader(part);
        sameState[i] = mine.read && mine.counter == state.counter;
        if (sameState[i]) {
          const jetsql::Translation& tr = part.Translate(jet, true);
          if (!tr.readOnly || tr.statements.size() != 1 || tr.parameters != 0)
            throw CQvDbException("分段读取只能用于不带参数的查询：" + jet);
          CQvQuery query;
          query.OpenNative(&part, LimitToRows(tr.statements.front()), tr.resultNames);
          sqlite3_bind_int64(query.Statement(), 1, first);
          sqlite3_bind_int64(query.Statement(), 2, last);
          read(p, query);
        }
        part.Rollback();
      } catch (...) {
        errors[i] = std::current_exception();
      }
    });
  }
  // A part the system gives no thread for (the limit of threads of the user, no room
  // for a stack) is read on this thread, beside those that run: the rows are the same.
  // The threads started are joined whatever happens, before anything they use goes.
  std::vector<std::thread> threads;
  threads.reserve(readings.size());
  const struct Joined {
    std::vector<std::thread>& threads;
    ~Joined() {
      for (std::thread& t : threads)
        if (t.joinable()) t.join();
    }
  } joined{threads};
  std::vector<std::size_t> here;
  here.reserve(readings.size());
  for (std::size_t p = 0; p < readings.size(); ++p) {
    std::thread t = qvthreads::TryStart(readings[p]);
    if (t.joinable()) threads.push_back(std::move(t));
    else here.push_back(p);
  }
  for (const std::size_t p : here) readings[p]();
  for (std::thread& t : threads) t.join();
  for (const std::exception_ptr& e : errors)
    if (e) std::rethrow_exception(e);
  for (const char same : sameState)
    if (!same) return false;
  return true;
}

int FreeProcessors() {
  const auto threads = static_cast<int>(std::thread::hardware_concurrency());
  double load[1] = {0};
  if (::getloadavg(load, 1) != 1) load[0] = 0;
  return std::max(1, threads - static_cast<int>(std::ceil(load[0])));
}

}  // namespace qvdb
