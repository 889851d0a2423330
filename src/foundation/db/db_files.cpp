#include "foundation/db/db_files.h"

#include <filesystem>
#include <vector>

#include "foundation/db/db_error_text.h"
#include "foundation/db/db_password.h"
#include "foundation/db/db_schema.h"
#include "foundation/db/qv_database.h"
#include "foundation/regular_file.h"

namespace {

// Opens the file and checks its key against the passwords in order; returns the index
// of the first match (or 0 for a file without a key), -1 when none fits. Engine errors
// raise. db stays open only on success.
int OpenCheckingKey(CQvDatabase* db, const std::string& path, bool exclusive,
                    const std::vector<std::string>& passwords, DbKeyState* state, bool readOnly = false) {
  try {
    db->Open(path, exclusive, readOnly);
    for (std::size_t i = 0; i < passwords.size(); ++i) {
      DbKeyState s = CheckDbKey(*db, passwords[i]);
      if (s == DbKeyState::Mismatch) continue;
      if (state) *state = s;
      return static_cast<int>(i);
    }
  } catch (...) {
    db->Close();
    throw;
  }
  db->Close();
  return -1;
}

// OpenCheckingKey with an engine error as -1.
int OpenWithPasswords(CQvDatabase* db, const std::string& path, bool exclusive,
                      const std::vector<std::string>& passwords, DbKeyState* state, bool readOnly = false) {
  try {
    return OpenCheckingKey(db, path, exclusive, passwords, state, readOnly);
  } catch (const CQvDbException&) {
    return -1;
  }
}

// UseRollbackJournal with an engine error as false (the file is then used as it is).
bool KeepRollbackJournal(CQvDatabase& db) {
  try {
    return db.UseRollbackJournal();
  } catch (const CQvDbException&) {
    return false;
  }
}

}  // namespace

bool OpenDatabase(CQvDatabase* db, const std::string& path) {
  if (!db) return false;
  if (db->IsOpen()) return true;
  try {
    return OpenDatabaseOrThrow(db, path);
  } catch (const CQvDbException&) {
    return false;
  }
}

bool OpenDatabaseOrThrow(CQvDatabase* db, const std::string& path) {
  if (db->IsOpen()) return true;
  std::vector<std::string> list;
  GetDbPasswordList(list);
  return OpenCheckingKey(db, path, false, list, nullptr) >= 0;
}

bool OpenDatabaseReadOnly(CQvDatabase* db, const std::string& path) {
  if (!db) return false;
  if (db->IsOpen()) return true;
  std::vector<std::string> list;
  GetDbPasswordList(list);
  return OpenWithPasswords(db, path, false, list, nullptr, true) >= 0;
}

std::string OpenDatabaseTelling(CQvDatabase* db, const std::string& path, bool readOnly) {
  if (db->IsOpen()) return {};
  // Said of the name itself: the engine's refusal would name the file once more.
  if (const std::string kind = qvfiles::NotRegularFile(path); !kind.empty()) return "它" + kind;
  std::vector<std::string> list;
  GetDbPasswordList(list);
  try {
    return OpenCheckingKey(db, path, false, list, nullptr, readOnly) >= 0 ? std::string() : "数据库口令不符";
  } catch (const CQvDbException& e) {
    return qvdb::CauseText(e);
  }
}

bool CreateDatabase(CQvDatabase* db, const std::string& path) {
  if (!db) return false;
  try {
    CreateDatabaseOrThrow(db, path);
    return true;
  } catch (const CQvDbException&) {
    return false;
  }
}

void CreateDatabaseOrThrow(CQvDatabase* db, const std::string& path, CreateIn where) {
  db->Close();
  db->Create(path, where);  // leaves nothing behind when it fails, and never touches an existing file
  try {
    WriteDbKey(*db, DbPasswords().current);
  } catch (const CQvDbException&) {
    // A file without its key (a full disk, say) is no database of the program: it goes
    // (a work file with its maker).
    db->Close();
    if (where == CreateIn::NewFile) {
      std::error_code ec;
      for (const char* suffix : {"", "-journal", "-wal", "-shm"}) std::filesystem::remove(path + suffix, ec);
    }
    throw;
  }
}

bool ChangeDbPassword(CQvDatabase* db, const std::string& oldPassword, const std::string& newPassword) {
  if (!db || !db->IsOpen()) return false;
  try {
    DbKeyState s = CheckDbKey(*db, oldPassword);
    bool accepted = s == DbKeyState::Match || (s == DbKeyState::None && oldPassword.empty());
    if (!accepted) return false;
    WriteDbKey(*db, newPassword);
    return true;
  } catch (const CQvDbException&) {
    return false;
  }
}

bool RekeyDatabase(CQvDatabase* db) {
  if (!db || !db->IsOpen()) return false;
  const std::string path = db->GetName();
  db->Close();
  const DbPasswordList& p = DbPasswords();
  const std::vector<std::string> trial = {p.legacy, p.current, p.older};
  DbKeyState state = DbKeyState::None;
  int hit = OpenWithPasswords(db, path, true, trial, &state);
  if (hit < 0) {
    // Another program holds the file: a plain shared open under the current password.
    if (OpenWithPasswords(db, path, false, {p.current}, nullptr) < 0) return false;
    (void)KeepRollbackJournal(*db);
    return true;
  }
  // The file alone: one another program put in write-ahead-log mode becomes one file
  // again, as the program keeps its files.
  (void)KeepRollbackJournal(*db);
  if (state == DbKeyState::Match && trial[static_cast<std::size_t>(hit)] == p.current) return ReopenDatabase(db);
  // A file without a key opens under any entry and changes from the empty password; a
  // keyed one changes from the entry that opened it.
  const std::string from = state == DbKeyState::None ? std::string() : trial[static_cast<std::size_t>(hit)];
  if (!ChangeDbPassword(db, from, p.current)) return false;
  return ReopenDatabase(db);
}

bool ReopenDatabase(CQvDatabase* db) {
  if (!db || !db->IsOpen()) return false;
  const std::string path = db->GetName();
  db->Close();
  return OpenDatabase(db, path);
}

bool TableExists(CQvDatabase* db, const std::string& table) {
  if (!db || !db->IsOpen()) throw CQvDbException("数据库没有打开");
  for (const std::string& name : db->TableNames())
    if (EqualsNoCase(name, table)) return true;
  return false;
}

bool FieldExists(CQvDatabase* db, const std::string& table, const std::string& field) {
  if (!db || !db->IsOpen()) throw CQvDbException("数据库没有打开");
  const auto* cols = db->Columns(table);
  if (!cols) throw CQvDbException("找不到表 “" + table + "”");
  for (const auto& c : *cols)
    if (EqualsNoCase(c.name, field)) return true;
  return false;
}
