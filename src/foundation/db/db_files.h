#pragma once
// Opening, creating and re-keying the program's database files, and the existence tests.
// The file operations catch every engine error and answer through their result only;
// the "OrThrow" forms raise it, for callers that tell the person why.

#include <string>

#include "foundation/db/qv_database.h"

// Opens the file in shared mode, accepting it when its key matches a password of the
// list (current, then older) or when it has none. True at once when db is already open
// (the path is not compared). Never creates a file.
bool OpenDatabase(CQvDatabase* db, const std::string& path);
// As OpenDatabase, but an engine error raises CQvDbException (db closed); false only when
// the file's key fits no password of the list.
bool OpenDatabaseOrThrow(CQvDatabase* db, const std::string& path);
// The same, read-only: nothing can be written through db (the source of a paste).
bool OpenDatabaseReadOnly(CQvDatabase* db, const std::string& path);
/// Opens the file as OpenDatabase (readOnly: OpenDatabaseReadOnly) does and tells why it
/// cannot: "" when db is open afterwards, else the cause as a phrase without closing mark,
/// to follow "打开数据文件“<path>”失败：": "它是一个命名管道（FIFO），不是普通文件" (a
/// name that is no regular file, told without opening it), "数据库口令不符" (a key that
/// fits no password of the list), or the engine's cause as qvdb::CauseText gives it
/// ("文件不存在或不能访问", "文件正被别的程序锁定", "文件不是数据库格式", ...).
[[nodiscard]] std::string OpenDatabaseTelling(CQvDatabase* db, const std::string& path, bool readOnly = false);
// Creates a new file and gives it the current password. False, without touching the
// file, when it already exists or cannot be made; false, and no file left behind, when
// the password cannot be written.
bool CreateDatabase(CQvDatabase* db, const std::string& path);
// As CreateDatabase, but the failure raises CQvDbException (db closed, no file left
// behind; an existing file is refused untouched). CreateIn::EmptyFile: in the empty
// work file at path (see CQvDatabase::Create), which a failure leaves to its maker.
void CreateDatabaseOrThrow(CQvDatabase* db, const std::string& path, CreateIn where = CreateIn::NewFile);
// Changes the open file's password: the old one must be the file's (the empty password
// for a file without one). True when the change was made.
bool ChangeDbPassword(CQvDatabase* db, const std::string& oldPassword, const std::string& newPassword);
// Brings the open file under the current password (trying legacy, current and older in
// an exclusive open) and back to the rollback journal when another program put it in
// write-ahead-log mode (CQvDatabase::UseRollbackJournal), and reopens it shared. True
// when db is open afterwards.
bool RekeyDatabase(CQvDatabase* db);
// Closes and reopens db on its own path; false when it was not open.
bool ReopenDatabase(CQvDatabase* db);

// Case-insensitive tests on the open database; the layer's own tables do not count.
bool TableExists(CQvDatabase* db, const std::string& table);
// Raises CQvDbException when the table does not exist.
bool FieldExists(CQvDatabase* db, const std::string& table, const std::string& field);
