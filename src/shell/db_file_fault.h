#pragma once
// What went wrong with one of the program's database files (a year data file, the log
// beside it, the parameter database), told so that the person sees the file and the
// cause, and so that only a file the engine itself calls damaged is ever set aside: a
// file another program holds locked, a read-only file or a full disk is never taken
// for a damaged one.

#include <string>

class CQvDatabase;
class CQvDbException;

namespace qvshell {

enum class DbFault {
  None,      // opens and reads
  Damaged,   // the engine reports it corrupt or not a database
  Busy,      // another program holds a lock on it beyond the busy timeout
  Foreign,   // a database, but its key belongs to no password of this installation
  Unusable,  // anything else: no permission, read-only, a full disk, an I/O error
};

/// The fault an engine error stands for, by the engine's result code in the exception
/// (errors of the layer itself, code 0, are Unusable).
[[nodiscard]] DbFault FaultOf(const CQvDbException& e);
[[nodiscard]] DbFault FaultOfCode(int code);

/// The cause of an engine error as the person is shown it, without closing punctuation
/// so that it can stand inside a sentence. Every message about a database file takes
/// its cause from here.
[[nodiscard]] std::string CauseText(const CQvDbException& e);

struct DbFileProblem {
  DbFault fault = DbFault::None;
  std::string cause;  // empty when fault is None
};

/// Opens the file as OpenDatabase does (shared, its key checked against the password
/// list). When that fails, finds out why by opening it once more step by step; a
/// second open that succeeds is kept (the first one met a passing lock). Assumes the
/// file exists. db is open exactly when the result is None.
[[nodiscard]] DbFileProblem OpenDatabaseFile(CQvDatabase& db, const std::string& path);

/// Creates a new, empty database file as CreateDatabase does (with the current key).
/// When that fails, nothing is left at the path and the result tells why by a second
/// try. A file at the path already is refused without being touched. Meant for a name
/// only this process uses (a temporary name): after a failed creation whatever stands
/// at the path is removed.
[[nodiscard]] DbFileProblem CreateDatabaseFile(CQvDatabase& db, const std::string& path);

/// Gives a finished file its final name in the same folder without ever replacing a
/// file there: a hard link, or where the file system has none a rename that refuses an
/// existing name. The folder is flushed so that the name outlasts a power cut. False
/// (with the cause) when the name is taken or the file cannot be placed; the made file
/// then stays where it is for the caller to remove.
[[nodiscard]] bool PlaceNewFile(const std::string& made, const std::string& path, std::string& cause);

/// The cause of a failed system call (errno), as CauseText gives an engine error's.
[[nodiscard]] std::string SystemCauseText(int error);

/// Runs the engine's quick integrity check over the open file. Returns the first
/// problem it reports, "" for a sound file; raises CQvDbException when the file cannot
/// even be checked (a damaged first page, a lock).
[[nodiscard]] std::string CheckIntegrity(CQvDatabase& db);

/// A free name beside the file to keep a damaged one under: path.<stamp>.damaged, then
/// path.<stamp>-2.damaged and so on.
[[nodiscard]] std::string AsideName(const std::string& path, const std::string& stamp);

}  // namespace qvshell
