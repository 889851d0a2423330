/*
 * Loads the password list once and ties each database file to one of its passwords through a keyed
 * hash stored in the file. The list sits in process-wide state behind a mutex and is filled on
 * first use or replaced outright. WriteDbKey stores a random salt with the hash of the password
 * under it, and CheckDbKey recomputes that hash from the stored salt and compares. Both take an
 * already open database.
 */
#include "foundation/db/db_password.h"

#include <sodium.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <sstream>

#include "foundation/db/db_connection.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/regular_file.h"

namespace {

// The salt is passed as the hash function's key, hence its length.
constexpr std::size_t kSaltBytes = crypto_generichash_KEYBYTES;
constexpr std::size_t kHashBytes = crypto_generichash_BYTES;

std::mutex g_mutex;
bool g_loaded = false;
DbPasswordList g_list;

std::string Trim(const std::string& s) {
  std::size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return std::string();
  std::size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

// Empty when the link cannot be read; the caller then looks for no settings file, rather than one
// relative to the working directory.
std::filesystem::path ProgramFolder() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : exe.parent_path();
}

// Runs with g_mutex held. A non-empty QV_DBPASSWORDS replaces the file beside the program even if
// it cannot be loaded, and a failed load leaves an empty list that is not tried again.
void LoadConfigured() {
  DbPasswordList list;
  if (const char* env = std::getenv("QV_DBPASSWORDS"); env && *env) {
    LoadDbPasswordFile(env, list);
  } else {
    std::filesystem::path folder = ProgramFolder();
    if (!folder.empty()) LoadDbPasswordFile((folder / "dbpasswords.conf").string(), list);
  }
  g_list = list;
  g_loaded = true;
}

void Hash(const std::string& password, const unsigned char* salt, unsigned char* out) {
  // sodium_init returns 1 when the library is already initialised, so only a negative result is a
  // failure.
  if (sodium_init() < 0) throw CQvDbException("密码函数库无法初始化");
  crypto_generichash(out, kHashBytes, reinterpret_cast<const unsigned char*>(password.data()),
                     password.size(), salt, kSaltBytes);
}

}  // namespace

bool LoadDbPasswordFile(const std::string& path, DbPasswordList& out) {
  std::string text;
  if (!qvfiles::ReadRegularFile(path, text)) return false;
  std::istringstream in(text);
  DbPasswordList list;
  std::string line;
  while (std::getline(in, line)) {
    line = Trim(line);
    if (line.empty() || line[0] == '#') continue;
    // Only the first '=' separates, so "current = a=b" gives the password "a=b".
    std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string key = Trim(line.substr(0, eq));
    std::string value = Trim(line.substr(eq + 1));
    if (key == "current") list.current = value;
    else if (key == "older") list.older = value;
    else if (key == "legacy") list.legacy = value;
  }
  // out is assigned only after this test, so a refused file leaves the caller's list as it was.
  if (list.current.empty()) return false;
  out = list;
  return true;
}

const DbPasswordList& DbPasswords() {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (!g_loaded) LoadConfigured();
  return g_list;
}

void SetDbPasswords(const DbPasswordList& list) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_list = list;
  // Keeps a later DbPasswords from loading the configuration over this list.
  g_loaded = true;
}

int GetDbPasswordList(std::vector<std::string>& list) {
  const DbPasswordList& p = DbPasswords();
  list.clear();
  list.push_back(p.current);
  // Empty entries stay in, so index 0 is the current password and index 1 the older.
  list.push_back(p.older);
  return static_cast<int>(list.size());
}

DbKeyState CheckDbKey(CQvDatabase& db, const std::string& password) {
  KeyTableAccess access(db);
  sqlite3_stmt* stmt = db.PrepareNative(
      "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = '" + std::string(kKeyTableName) + "'");
  int rc = sqlite3_step(stmt);
  bool hasTable = rc == SQLITE_ROW && sqlite3_column_int(stmt, 0) > 0;
  sqlite3_finalize(stmt);
  if (rc != SQLITE_ROW) db.ThrowError(rc);
  if (!hasTable) return DbKeyState::None;

  stmt = db.PrepareNative("SELECT salt, hash FROM " + std::string(kKeyTableName) + " LIMIT 1");
  rc = sqlite3_step(stmt);
  // An existing table without a row is what WriteDbKey leaves for an empty password: the file has
  // no key.
  if (rc == SQLITE_DONE) {
    sqlite3_finalize(stmt);
    return DbKeyState::None;
  }
  if (rc != SQLITE_ROW) {
    sqlite3_finalize(stmt);
    db.ThrowError(rc);
  }
  DbKeyState state = DbKeyState::Mismatch;
  // The lengths are checked first because the hashing and the comparison read fixed sizes from the
  // blobs.
  if (sqlite3_column_bytes(stmt, 0) == static_cast<int>(kSaltBytes) &&
      sqlite3_column_bytes(stmt, 1) == static_cast<int>(kHashBytes)) {
    unsigned char hash[kHashBytes];
    Hash(password, static_cast<const unsigned char*>(sqlite3_column_blob(stmt, 0)), hash);
    if (sodium_memcmp(hash, sqlite3_column_blob(stmt, 1), kHashBytes) == 0) state = DbKeyState::Match;
  }
  sqlite3_finalize(stmt);
  return state;
}

void WriteDbKey(CQvDatabase& db, const std::string& password) {
  KeyTableAccess access(db);
  const std::string table = kKeyTableName;
  // Removing the old key and storing the new one commit together, so no commit leaves the file
  // between keys.
  ScopedTransaction tx(db);
  db.ExecNative("CREATE TABLE IF NOT EXISTS " + table + "(salt BLOB NOT NULL, hash BLOB NOT NULL)");
  // CheckDbKey reads a single row, so the old one must go before the insert.
  db.ExecNative("DELETE FROM " + table);
  if (!password.empty()) {
    unsigned char salt[kSaltBytes];
    unsigned char hash[kHashBytes];
    if (sodium_init() < 0) throw CQvDbException("密码函数库无法初始化");
    randombytes_buf(salt, sizeof salt);
    Hash(password, salt, hash);
    sqlite3_stmt* stmt = db.PrepareNative("INSERT INTO " + table + "(salt, hash) VALUES(?1, ?2)");
    sqlite3_bind_blob(stmt, 1, salt, sizeof salt, SQLITE_TRANSIENT);
    sqlite3_bind_blob(stmt, 2, hash, sizeof hash, SQLITE_TRANSIENT);
    int rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) db.ThrowError(rc);
  }
  tx.Commit();
}
