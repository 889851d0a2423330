#pragma once
// The files the program makes on the way to a finished file (a new year file, a
// restore, a copy, an export, an archive, a report's save journal), and the removal of
// those a killed program left behind.
//
// A work file is proven the program's own and unused before it is removed, never judged
// by its name alone: its name carries a random part and the program's marker
// ("<finished name>.<tag>.qvw-<12 letters or digits>"), it is created exclusively (never
// over an existing name, never through a link), and its writer holds a lock on the file
// itself for as long as it lives. A file whose lock can be taken is left over; one whose
// lock is held is in use, whatever process or computer holds it.
//
// The lock is an open-file-description lock (F_OFD_SETLK) on one byte just below the
// range the database engine locks (it takes its POSIX byte-range locks from 0x40000000
// on, the year file's own lock lies at 0x3FFFFF00). Many work files are databases the
// engine opens and closes by name: a classic POSIX lock of this process would be dropped
// the moment the engine closed its own descriptor of the file, and flock is carried out
// as a whole-file POSIX lock on network file systems, where it would block the engine.
// An OFD lock belongs to the descriptor it was taken on, conflicts with nothing the engine
// takes, and goes only when that descriptor is closed (or the process ends).
//
// The writer locks right after the exclusive creation and then checks that the name
// still is its file; a look at the same moment holds the lock itself while it checks and
// removes, so a file in that gap is either given up by its writer or left alone.

#include <sys/types.h>

#include <string>
#include <vector>

namespace qvfiles {

/// The marker in every work file's name, before its random part.
inline constexpr const char* kWorkMarker = ".qvw-";

/// A work file beside a finished one, held (and locked) for as long as the object lives.
///
/// Mind one rule of POSIX locks: closing any descriptor of a file drops every classic
/// lock the process holds on it, the engine's included. Close the database a work file
/// holds before the work file is removed or released, and release it before its finished
/// file is opened by the engine again (PlaceNewFile and ReplaceWithFile of the shell do).
class WorkFile {
 public:
  WorkFile() = default;
  /// Makes a new, empty file "<path>.<tag>.qvw-<random>" in path's folder, created
  /// exclusively with mode (less the user's mask), and locks it. IsOpen() tells whether
  /// it was made, Error() why not (errno).
  WorkFile(const std::string& path, const std::string& tag, mode_t mode = 0666);
  /// The same in the folder open at the descriptor folder (the caller keeps it; the
  /// work file holds a copy of its own): "<name>.<tag>.qvw-<random>" is made in that very
  /// folder, whatever its path names meanwhile. Path() is then shownFolder + "/" + the
  /// work file's name (the name alone when shownFolder is empty), for messages.
  WorkFile(int folder, const std::string& shownFolder, const std::string& name, const std::string& tag,
           mode_t mode = 0666);
  /// Removes the file unless it was released.
  ~WorkFile();
  WorkFile(WorkFile&& other) noexcept;
  WorkFile& operator=(WorkFile&& other) noexcept;
  WorkFile(const WorkFile&) = delete;
  WorkFile& operator=(const WorkFile&) = delete;

  [[nodiscard]] bool IsOpen() const { return fd_ >= 0; }
  [[nodiscard]] int Error() const { return error_; }
  /// The work file's full name ("" when it was not made).
  [[nodiscard]] const std::string& Path() const { return path_; }
  /// Its name in its folder ("" when it was not made).
  [[nodiscard]] const std::string& Name() const { return name_; }
  /// A descriptor of the folder it was made in, held while the work file is (-1 when it
  /// was not made or has been let go of): removal and renames through it reach that
  /// folder even when a name on its path has changed.
  [[nodiscard]] int Folder() const { return dir_; }
  /// The descriptor that holds the lock, open for reading and writing.
  [[nodiscard]] int Descriptor() const { return fd_; }

  /// Lets go of the file without removing it: it has taken its finished name.
  void Release();
  /// Removes the file, and the engine's journal beside it, when the name still is the
  /// file made (not when it was renamed or replaced meanwhile), and lets go of it.
  void Remove();

 private:
  void Make(int dir, const std::string& shownPrefix, const std::string& name, const std::string& tag, mode_t mode);

  std::string path_;
  std::string name_;
  int dir_ = -1;
  int fd_ = -1;
  int error_ = 0;
};

/// Removes from the folder (not below it) the work files left over: names of the form
/// above whose finished name ends in one of the extensions (without the dot, any case),
/// regular files of this user with one name only, not held by this process, whose lock
/// can be taken; with each the engine's "-journal", "-wal" and "-shm" beside it (regular
/// files of this user). Nothing else is touched: no other name, no link, no folder, no
/// file of another user, none in use. Returns the paths removed.
std::vector<std::string> RemoveLeftoverWorkFiles(const std::string& folder, const std::vector<std::string>& extensions);
/// The same in the folder open at the descriptor folder; returns the names removed.
std::vector<std::string> RemoveLeftoverWorkFiles(int folder, const std::vector<std::string>& extensions);

/// Called before the program writes the file at path: removes the work files killed
/// programs left in its folder (RemoveLeftoverWorkFiles) whose finished name has path's
/// extension or one of more. Returns the paths removed.
std::vector<std::string> RemoveLeftoversBeside(const std::string& path, std::vector<std::string> more = {});

/// Outcome of an attempt on a work file's lock.
enum class WorkLock {
  Taken,        // the lock is this descriptor's now
  Held,         // another descriptor (another process or computer) holds it
  Unsupported,  // the file system keeps no such locks
};

/// Takes the work-file lock on the open file: the writer's (exclusive; fd open for
/// writing) or a look's (shared; fd open for reading), which both exclude the writer's.
[[nodiscard]] WorkLock LockWorkFile(int fd, bool writer);

/// count random letters and digits, for names nobody else picks.
[[nodiscard]] std::string RandomLetters(int count);

}  // namespace qvfiles
