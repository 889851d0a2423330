#include "foundation/settings_store.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <functional>

#include "foundation/user_folders.h"

namespace {

constexpr int kBusyWaitMs = 10000;

const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS settings_key("
    " fold TEXT PRIMARY KEY, path TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS settings_value("
    " seq INTEGER PRIMARY KEY AUTOINCREMENT,"
    " key_fold TEXT NOT NULL, name_fold TEXT NOT NULL,"
    " name TEXT NOT NULL, value TEXT NOT NULL,"
    " UNIQUE(key_fold, name_fold));";

std::string Fold(const std::string& s) {
  std::string r = s;
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

// Creates every missing folder of an absolute path, private to the user.
bool MakeFolders(const std::string& folder) {
  for (std::size_t i = 1; i <= folder.size(); ++i) {
    if (i != folder.size() && folder[i] != '/') continue;
    std::string part = folder.substr(0, i);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat st {};
  return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

class Connection {
 public:
  Connection(const std::string& file, bool write) {
    if (file.empty()) return;
    if (!write) {
      struct stat st {};
      if (stat(file.c_str(), &st) != 0) {
        missing_ = true;
        return;
      }
    } else if (auto slash = file.rfind('/'); slash != std::string::npos && slash > 0 &&
                                             !MakeFolders(file.substr(0, slash))) {
      return;
    }
    // Reads open the file for writing too when they may, so that a change an instance
    // left half done when it died is rolled back by the next reader.
    int flags = write ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READWRITE;
    if (!OpenWith(file, flags) && !(!write && OpenWith(file, SQLITE_OPEN_READONLY))) return;
    sqlite3_busy_timeout(db_, kBusyWaitMs);
    if (write) chmod(file.c_str(), 0600);
  }
  ~Connection() { sqlite3_close(db_); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  sqlite3* db() const { return db_; }
  bool missing() const { return missing_; }

 private:
  bool OpenWith(const std::string& file, int flags) {
    if (sqlite3_open_v2(file.c_str(), &db_, flags | SQLITE_OPEN_FULLMUTEX, nullptr) == SQLITE_OK)
      return true;
    sqlite3_close(db_);
    db_ = nullptr;
    return false;
  }

  sqlite3* db_ = nullptr;
  bool missing_ = false;
};

class Statement {
 public:
  Statement(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &st_, nullptr) != SQLITE_OK) {
      sqlite3_finalize(st_);
      st_ = nullptr;
    }
  }
  ~Statement() { sqlite3_finalize(st_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool ok() const { return st_ != nullptr; }
  Statement& Bind(int i, const std::string& s) {
    if (st_) sqlite3_bind_text(st_, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    return *this;
  }
  int Step() { return st_ ? sqlite3_step(st_) : SQLITE_ERROR; }
  std::string Text(int col) const {
    auto p = reinterpret_cast<const char*>(sqlite3_column_text(st_, col));
    return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(st_, col))) : std::string();
  }

 private:
  sqlite3_stmt* st_ = nullptr;
};

// A read: a missing file or a file without the tables holds nothing.
long Read(const std::string& file, const char* sql, const std::vector<std::string>& params,
          const std::function<void(Statement&)>& row, bool& any) {
  any = false;
  Connection c(file, false);
  if (c.missing()) return regerr::kNotFound;
  if (!c.db()) return regerr::kStoreFailed;
  Statement st(c.db(), sql);
  if (!st.ok()) {
    // The tables are made by the first write.
    return std::string(sqlite3_errmsg(c.db())).find("no such table") != std::string::npos
               ? regerr::kNotFound
               : regerr::kStoreFailed;
  }
  for (std::size_t i = 0; i < params.size(); ++i) st.Bind(static_cast<int>(i + 1), params[i]);
  for (;;) {
    int rc = st.Step();
    if (rc == SQLITE_DONE) return regerr::kOk;
    if (rc != SQLITE_ROW) return regerr::kStoreFailed;
    any = true;
    row(st);
  }
}

// A change as one transaction that takes the write lock at its start, so two instances
// changing the store at the same time wait for each other instead of failing halfway.
long Write(const std::string& file, const std::function<long(sqlite3*)>& body) {
  Connection c(file, true);
  if (!c.db()) return regerr::kStoreFailed;
  if (sqlite3_exec(c.db(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
    return regerr::kStoreFailed;
  long rc = sqlite3_exec(c.db(), kSchema, nullptr, nullptr, nullptr) == SQLITE_OK
                ? body(c.db())
                : regerr::kStoreFailed;
  if (rc == regerr::kOk && sqlite3_exec(c.db(), "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK)
    return rc;
  sqlite3_exec(c.db(), "ROLLBACK", nullptr, nullptr, nullptr);
  return rc == regerr::kOk ? regerr::kStoreFailed : rc;
}

bool KeyExistsIn(sqlite3* db, const std::string& fold) {
  Statement st(db, "SELECT 1 FROM settings_key WHERE fold = ?1");
  st.Bind(1, fold);
  return st.Step() == SQLITE_ROW;
}

// Every level of the path from the top down, so "A\B" also creates "A".
long InsertKeyLevels(sqlite3* db, const std::string& path) {
  for (std::size_t i = 1; i <= path.size(); ++i) {
    if (i != path.size() && path[i] != '\\') continue;
    std::string part = path.substr(0, i);
    Statement st(db, "INSERT INTO settings_key(fold, path) VALUES(?1, ?2) ON CONFLICT DO NOTHING");
    st.Bind(1, Fold(part)).Bind(2, part);
    if (st.Step() != SQLITE_DONE) return regerr::kStoreFailed;
  }
  return regerr::kOk;
}

}  // namespace

SettingsStore::SettingsStore() : file_(DefaultFile()) {}
SettingsStore::SettingsStore(std::string file) : file_(std::move(file)) {}

std::string SettingsStore::DefaultFile() {
  std::string config = userdirs::ConfigHome();
  return config.empty() ? std::string() : config + "/Quvane/settings.db";
}

std::string SettingsStore::NormalKey(const std::string& key) {
  std::string out;
  std::size_t start = 0;
  while (start <= key.size()) {
    std::size_t end = key.find('\\', start);
    if (end == std::string::npos) end = key.size();
    if (end > start) {
      if (!out.empty()) out += '\\';
      out.append(key, start, end - start);
    }
    start = end + 1;
  }
  return out;
}

long SettingsStore::KeyExists(const std::string& key) const {
  std::string path = NormalKey(key);
  if (path.empty()) return regerr::kOk;  // the root always exists
  bool any = false;
  long rc = Read(file_, "SELECT 1 FROM settings_key WHERE fold = ?1", {Fold(path)},
                 [](Statement&) {}, any);
  if (rc != regerr::kOk) return rc;
  return any ? regerr::kOk : regerr::kNotFound;
}

long SettingsStore::CreateKey(const std::string& key) {
  std::string path = NormalKey(key);
  if (path.empty()) return regerr::kOk;
  return Write(file_, [&](sqlite3* db) { return InsertKeyLevels(db, path); });
}

long SettingsStore::ReadValue(const std::string& key, const std::string& name,
                              std::string& value) const {
  bool any = false;
  std::string found;
  long rc = Read(file_,
                 "SELECT value FROM settings_value WHERE key_fold = ?1 AND name_fold = ?2",
                 {Fold(NormalKey(key)), Fold(name)}, [&](Statement& st) { found = st.Text(0); }, any);
  if (rc != regerr::kOk) return rc;
  if (!any) return regerr::kNotFound;
  value = found;
  return regerr::kOk;
}

long SettingsStore::WriteValue(const std::string& key, const std::string& name,
                               const std::string& value, bool createKey) {
  std::string path = NormalKey(key);
  return Write(file_, [&](sqlite3* db) -> long {
    if (createKey) {
      if (long rc = InsertKeyLevels(db, path); rc != regerr::kOk) return rc;
    } else if (!path.empty() && !KeyExistsIn(db, Fold(path))) {
      return regerr::kNotFound;
    }
    // An existing value keeps its place in the enumeration order.
    Statement st(db,
                 "INSERT INTO settings_value(key_fold, name_fold, name, value) VALUES(?1, ?2, ?3, ?4)"
                 " ON CONFLICT(key_fold, name_fold) DO UPDATE SET value = excluded.value");
    st.Bind(1, Fold(path)).Bind(2, Fold(name)).Bind(3, name).Bind(4, value);
    return st.Step() == SQLITE_DONE ? regerr::kOk : regerr::kStoreFailed;
  });
}

long SettingsStore::DeleteValue(const std::string& key, const std::string& name) {
  std::string path = NormalKey(key);
  return Write(file_, [&](sqlite3* db) -> long {
    Statement st(db, "DELETE FROM settings_value WHERE key_fold = ?1 AND name_fold = ?2");
    st.Bind(1, Fold(path)).Bind(2, Fold(name));
    if (st.Step() != SQLITE_DONE) return regerr::kStoreFailed;
    return sqlite3_changes(db) > 0 ? regerr::kOk : regerr::kNotFound;
  });
}

long SettingsStore::ListValues(const std::string& key,
                               std::vector<std::pair<std::string, std::string>>& values) const {
  values.clear();
  bool any = false;
  long rc = Read(file_, "SELECT name, value FROM settings_value WHERE key_fold = ?1 ORDER BY seq",
                 {Fold(NormalKey(key))},
                 [&](Statement& st) { values.emplace_back(st.Text(0), st.Text(1)); }, any);
  return rc == regerr::kNotFound ? regerr::kOk : rc;
}
