#include "foundation/text_helpers.h"
#include "foundation/settings_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <map>
#include <memory>

#include "foundation/db/db_files.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/qv_query.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sql_value.h"
#include "foundation/jetsql/jet_translate.h"
#include "foundation/user_folders.h"

// The file holds two tables. Keys and value names are found through identity columns:
// the ASCII-folded text in hexadecimal after an "x", in binary columns. So they compare
// byte for byte (the Jet text comparison would also ignore trailing blanks), never read
// as numbers ("1" and "1.0" stay apart), and the file's indexes need no collation of the
// program's own, so any SQLite tool can check the file. Seq numbers the values as they
// are first written, which is their enumeration order.
//
// The file carries no database password key: it is the user's own, not a data file of
// the installation, and a changed password list must not lock the user out of it.

namespace {

const char* const kKeyTable = "SettingKey";
const char* const kValueTable = "SettingValue";

// The identity of a key path or value name, as a quoted Jet literal.
std::string Id(const std::string& text) {
  static const char* const kDigits = "0123456789abcdef";
  std::string hex = "x";
  for (unsigned char c : FoldAscii(text)) {
    hex += kDigits[c >> 4];
    hex += kDigits[c & 15];
  }
  return jetsql::QuoteLiteral(hex);
}

std::string Quote(const std::string& text) { return jetsql::QuoteLiteral(text); }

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

// Makes the file (an empty file is an empty database) readable by the user only. It is
// made here rather than by the database layer's Create, which refuses an existing file
// and removes the file when it fails: another instance may have made it a moment before.
bool MakeFile(const std::string& file) {
  if (auto slash = file.rfind('/'); slash != std::string::npos && slash > 0 &&
                                    !MakeFolders(file.substr(0, slash)))
    return false;
  int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) close(fd);
  else if (errno != EEXIST) return false;
  return chmod(file.c_str(), 0600) == 0;
}

// Reads the text of a result column exactly (recordsets trim trailing blanks).
std::string Column(const CQvQuery& q, int col) {
  auto p = reinterpret_cast<const char*>(sqlite3_column_text(q.Statement(), col));
  return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(q.Statement(), col)))
           : std::string();
}

// The connection reads go through, kept open per file while the file is unchanged: a
// start-up reads a dozen values, and opening the file for each cost more than all the
// reads. A file written (its change time moves), removed or replaced since is opened
// anew, so a read never sees less than a fresh connection would.
struct ReadCache {
  std::unique_ptr<CQvDatabase> db;
  dev_t dev = 0;
  ino_t ino = 0;
  struct timespec changed {};
  off_t size = 0;
  // The store's tables were found in the file as it is (a file without them is
  // unchanged only while nobody writes it).
  bool tablesFound = false;
  bool Same(const struct stat& s) const {
    return dev == s.st_dev && ino == s.st_ino && size == s.st_size && changed.tv_sec == s.st_ctim.tv_sec &&
           changed.tv_nsec == s.st_ctim.tv_nsec;
  }
};

ReadCache& ReadConnection(const std::string& file, const struct stat& st) {
  static std::map<std::string, ReadCache> cache;
  ReadCache& c = cache[file];
  if (c.db && c.db->IsOpen() && c.Same(st)) return c;
  c.db = std::make_unique<CQvDatabase>();
  c.tablesFound = false;
  c.dev = st.st_dev;
  c.ino = st.st_ino;
  c.changed = st.st_ctim;
  c.size = st.st_size;
  // Reads open the file for writing when they may, so that a change an instance left
  // half done when it died is rolled back by the next reader.
  try {
    c.db->Open(file);
  } catch (const CQvDbException&) {
    c.db->Open(file, false, /*readOnly=*/true);
  }
  return c;
}

// A read: a missing file or a file without the tables holds nothing (kNotFound). row
// is called for every row of the query.
long Read(const std::string& file, const std::string& jetSql,
          const std::function<void(const CQvQuery&)>& row, bool& any) {
  any = false;
  if (file.empty()) return regerr::kStoreFailed;
  struct stat st {};
  if (stat(file.c_str(), &st) != 0) return regerr::kNotFound;
  try {
    ReadCache& c = ReadConnection(file, st);
    CQvDatabase& db = *c.db;
    // The tables are made by the first write.
    if (!c.tablesFound && (!TableExists(&db, kKeyTable) || !TableExists(&db, kValueTable))) return regerr::kNotFound;
    c.tablesFound = true;
    CQvQuery q;
    q.Open(&db, jetSql);
    while (q.Step()) {
      any = true;
      row(q);
    }
    return regerr::kOk;
  } catch (const CQvDbException&) {
    return regerr::kStoreFailed;
  }
}

void MakeTables(CQvDatabase& db) {
  if (!TableExists(&db, kKeyTable))
    db.Execute(std::string("Create Table ") + kKeyTable +
               "(KeyId LongBinary Not Null Primary Key, KeyPath Memo Not Null)");
  if (!TableExists(&db, kValueTable)) {
    db.Execute(std::string("Create Table ") + kValueTable +
               "(Seq Counter, KeyId LongBinary Not Null, NameId LongBinary Not Null,"
               " ValueName Memo Not Null, ValueText Memo Not Null)");
    db.Execute(std::string("Create Unique Index KeyName On ") + kValueTable + "(KeyId, NameId)");
  }
}

// A change as one transaction that takes the write lock at its start, so two instances
// changing the store at the same time wait for each other instead of failing halfway.
// body returns a result code; anything but kOk rolls the change back.
long Write(const std::string& file, const std::function<long(CQvDatabase&)>& body) {
  if (file.empty() || !MakeFile(file)) return regerr::kStoreFailed;
  CQvDatabase db;
  try {
    db.Open(file);
    ScopedTransaction tx(db);
    MakeTables(db);
    long rc = body(db);
    if (rc == regerr::kOk) tx.Commit();
    else tx.Rollback();
    return rc;
  } catch (const CQvDbException&) {
    return regerr::kStoreFailed;  // closing the file rolls back what was begun
  }
}

bool KeyExistsIn(CQvDatabase& db, const std::string& path) {
  return SqlLong(&db, std::string("Select Count(*) From ") + kKeyTable + " Where KeyId = " + Id(path)) > 0;
}

// Every level of the path from the top down, so "A\B" also creates "A"; a level that
// exists already is left as it is.
void InsertKeyLevels(CQvDatabase& db, const std::string& path) {
  for (std::size_t i = 1; i <= path.size(); ++i) {
    if (i != path.size() && path[i] != '\\') continue;
    std::string part = path.substr(0, i);
    if (!KeyExistsIn(db, part))
      db.Execute(std::string("Insert Into ") + kKeyTable + "(KeyId, KeyPath) Values(" + Id(part) + ", " +
                 Quote(part) + ")");
  }
}

std::string ValueWhere(const std::string& path, const std::string& name) {
  return " Where KeyId = " + Id(path) + " And NameId = " + Id(name);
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
  long rc = Read(file_, std::string("Select KeyPath From ") + kKeyTable + " Where KeyId = " + Id(path),
                 [](const CQvQuery&) {}, any);
  if (rc != regerr::kOk) return rc;
  return any ? regerr::kOk : regerr::kNotFound;
}

long SettingsStore::CreateKey(const std::string& key) {
  std::string path = NormalKey(key);
  if (path.empty()) return regerr::kOk;
  return Write(file_, [&](CQvDatabase& db) {
    InsertKeyLevels(db, path);
    return regerr::kOk;
  });
}

long SettingsStore::ReadValue(const std::string& key, const std::string& name,
                              std::string& value) const {
  bool any = false;
  std::string found;
  long rc = Read(file_,
                 std::string("Select ValueText From ") + kValueTable + ValueWhere(NormalKey(key), name),
                 [&](const CQvQuery& q) { found = Column(q, 0); }, any);
  if (rc != regerr::kOk) return rc;
  if (!any) return regerr::kNotFound;
  value = found;
  return regerr::kOk;
}

long SettingsStore::WriteValue(const std::string& key, const std::string& name,
                               const std::string& value, bool createKey) {
  return WriteValues(key, {{name, value}}, createKey);
}

long SettingsStore::WriteValues(const std::string& key,
                                const std::vector<std::pair<std::string, std::string>>& values, bool createKey) {
  std::string path = NormalKey(key);
  return Write(file_, [&](CQvDatabase& db) -> long {
    if (createKey) InsertKeyLevels(db, path);
    else if (!path.empty() && !KeyExistsIn(db, path)) return regerr::kNotFound;
    for (const auto& [name, value] : values) {
      // An existing value keeps its place in the enumeration order (and its name's case).
      if (db.Execute(std::string("Update ") + kValueTable + " Set ValueText = " + Quote(value) +
                     ValueWhere(path, name)) > 0)
        continue;
      db.Execute(std::string("Insert Into ") + kValueTable + "(KeyId, NameId, ValueName, ValueText) Values(" +
                 Id(path) + ", " + Id(name) + ", " + Quote(name) + ", " + Quote(value) + ")");
    }
    return regerr::kOk;
  });
}

long SettingsStore::DeleteValue(const std::string& key, const std::string& name) {
  std::string path = NormalKey(key);
  return Write(file_, [&](CQvDatabase& db) -> long {
    return db.Execute(std::string("Delete From ") + kValueTable + ValueWhere(path, name)) > 0
               ? regerr::kOk
               : regerr::kNotFound;
  });
}

long SettingsStore::ListValues(const std::string& key,
                               std::vector<std::pair<std::string, std::string>>& values) const {
  values.clear();
  bool any = false;
  long rc = Read(file_,
                 std::string("Select ValueName, ValueText From ") + kValueTable +
                     " Where KeyId = " + Id(NormalKey(key)) + " Order By Seq",
                 [&](const CQvQuery& q) { values.emplace_back(Column(q, 0), Column(q, 1)); }, any);
  return rc == regerr::kNotFound ? regerr::kOk : rc;
}
