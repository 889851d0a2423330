#pragma once
// Opening and hardening of one SQLite connection.

#include <string>

struct sqlite3;
class CQvDatabase;

// How long a statement waits for another program's lock before it fails.
constexpr int kBusyTimeoutMs = 5000;
// The layer's own table holding the salted hash of the file's database password.
constexpr const char* kKeyTableName = "QvDbKey";

// Opens a connection with the given sqlite3_open_v2 flags and prepares it for Jet SQL:
// double-quoted strings off, defensive mode, no extensions, an authorizer refusing
// ATTACH, DETACH, extension loading and pragmas that change the file, a busy timeout,
// and the Jet functions and text collation. Raises CQvDbException on failure.
sqlite3* OpenConnection(const std::string& path, int flags, CQvDatabase* owner);
