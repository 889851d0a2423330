#pragma once
// What went wrong with one of the program's database files (a year data file, the log
// beside it, the parameter database), told so that the person sees the file and the
// cause, and so that only a file the engine itself calls damaged is ever set aside: a
// file another program holds locked, a read-only file or a full disk is never taken
// for a damaged one.

#include <string>
#include <utility>

class CQvDatabase;
class CQvDbException;

namespace qvfiles {
class WorkFile;
}

namespace qvshell {

enum class DbFault {
  None,      // opens and reads
  Damaged,   // the engine reports it corrupt or not a database
  Busy,      // another program holds a lock on it beyond the busy timeout
  Foreign,   // a database, but its key belongs to no password of this installation
  Unusable,  // anything else: no permission, read-only, a full disk, an I/O error
};

struct DbFileProblem {
  DbFileProblem() = default;
  DbFileProblem(DbFault f, std::string c, std::string s = {})
      : fault(f), cause(std::move(c)), stopped(std::move(s)) {}

  DbFault fault = DbFault::None;
  // Without closing mark, to stand in a sentence that names the file; empty when fault
  // is None. The engine's causes come from qvdb::CauseText.
  std::string cause;
  // When the person stopped the wait for another program's lock (fault Busy): the
  // layer's sentence that says nothing was written, told as his choice; else empty.
  std::string stopped;
};

/// The problem an exception of the database layer stands for: its fault by the
/// layer's classification of engine errors (qvdb::FaultOfCode; errors of the layer
/// itself are Unusable) and its cause as qvdb::CauseText gives it. A lock wait the
/// person stopped (IsCancelled) is Busy: the file is locked by another program; its
/// `stopped` then holds the sentence that tells the stop.
[[nodiscard]] DbFileProblem ProblemOf(const CQvDbException& e);

/// Opens the file as OpenDatabase does (shared, its key checked against the password
/// list), telling why it cannot: Foreign for a key that fits no password or objects the
/// program does not make, else the engine's error; a lock met at once is tried once more
/// (a passing one), one waited for in vain is not. Assumes the file exists. db is open
/// exactly when the result is None.
[[nodiscard]] DbFileProblem OpenDatabaseFile(CQvDatabase& db, const std::string& path);

/// Creates a new, empty database in the empty work file made for it, as CreateDatabase
/// does (with the current key). When that fails, db is closed, the file is left to made
/// (which removes it) and the result tells why (a folder that cannot be written is named
/// as the cause); a work file that could not be made is told so too.
[[nodiscard]] DbFileProblem CreateDatabaseFile(CQvDatabase& db, const qvfiles::WorkFile& made);

/// What PlaceNewFile does with the work file once the file stands under its name.
enum class AfterPlacing {
  LetGo,     // lets go of it: the file is finished
  KeepHeld,  // keeps holding it (and its lock), for TakeBackPlacedFile
};

/// Gives a finished work file (its database closed) its final name in the same folder
/// without ever replacing a file there: a hard link, or where the file system has none a
/// rename that refuses an existing name; then lets go of the work file (unless it is
/// kept held). The folder is flushed so that the name outlasts a power cut. False (with
/// the cause) when the name is taken or the file cannot be placed; made is then still
/// held, for its owner to remove.
[[nodiscard]] bool PlaceNewFile(qvfiles::WorkFile& made, const std::string& path, std::string& cause,
                                AfterPlacing after = AfterPlacing::LetGo);

/// Takes a file that PlaceNewFile placed and kept held (its database closed) from its
/// name back under the work file's name, for more work on it before it is placed again:
/// until then no file stands under the name, and a program killed meanwhile leaves only
/// the work file, which is swept. Nothing is moved when the name no longer holds that
/// very file. False with the cause when it cannot be taken back; made still holds it.
[[nodiscard]] bool TakeBackPlacedFile(qvfiles::WorkFile& made, const std::string& path, std::string& cause);

/// A free name beside the file to keep a damaged one under: path.<stamp>.damaged, then
/// path.<stamp>-2.damaged and so on.
[[nodiscard]] std::string AsideName(const std::string& path, const std::string& stamp);

}  // namespace qvshell
