#pragma once
// The database password list of the installation and the key each file carries.
//
// The list is configuration, read once from a settings file: the path in the
// environment variable QV_DBPASSWORDS, else "dbpasswords.conf" beside the program
// (the build installs a default there). Lines "current=...", "older=..." and
// "legacy=..."; '#' starts a comment. An installation must be given the list that
// wrote its files.
//
// SQLite files have no password of their own, so a file stores a salted hash of its
// current list password in the layer's own table. A file without one is unprotected
// (opens under any password). The files are not encrypted.

#include <string>
#include <vector>

class CQvDatabase;

struct DbPasswordList {
  std::string current;  // given to files created or re-keyed now
  std::string older;    // still opens files
  std::string legacy;   // only tried when re-keying at sign-in
};

// The installation's list (loaded on first use; empty values when no file is found).
const DbPasswordList& DbPasswords();
// Replaces the list (tests, or a program that reads it from elsewhere).
void SetDbPasswords(const DbPasswordList& list);
// Reads a list file; false when it cannot be read or has no current password.
bool LoadDbPasswordFile(const std::string& path, DbPasswordList& out);

// Fills the list with the current, then the older password; returns the count.
int GetDbPasswordList(std::vector<std::string>& list);

enum class DbKeyState { None, Match, Mismatch };
// How the open file's key relates to a password. Raises CQvDbException on engine errors.
DbKeyState CheckDbKey(CQvDatabase& db, const std::string& password);
// Stores the key of a password in the open file; an empty password removes the key.
void WriteDbKey(CQvDatabase& db, const std::string& password);
