#pragma once
// The file of an open database as committed at one moment, to be read at leisure while
// other programs go on changing the file (a backup of a large year file).
//
// Read in one read transaction, a large file would keep the engine's read lock for the
// whole reading, and in the rollback-journal mode of the program's files every other
// program's commit waits for a reader to let go: a save beside a backup of a few hundred
// megabytes waited for the whole backup, or failed. A snapshot instead copies the file's
// bytes into a work file beside it (qvfiles::WorkFile: locked while it lives, swept as a
// left-over after a kill), reading through the engine's own descriptor of the file (one of
// our own, once closed, would drop every lock the process holds on it) under the engine's
// read lock, which it lets go as soon as another program's writer is at work (at most a
// block of a megabyte later) and at least every 20 ms: a commit waits that long at most.
// The file's change counter, which every commit raises and which is read under each
// lock, tells whether a commit came between two locks; the commit's own rollback journal
// (qvdb::CommitTrail) tells which pages it wrote, and only those are copied again. So no
// lock is held for more than a block and the pages a commit changed, however large the
// file and however often other programs save. A commit that cannot be followed so (see
// CommitTrail) makes the whole file stale again; from the eighth such pass on, the rest
// is copied under one lock, so that the copy ends even then.
//
// The copy's waits for a lock (another program holding the file alone) last until the
// lock is free or the watch says stop, as a person's wait under the interface does; the
// watch hears how far the copy is and whether it waits for another program.
//
// The snapshot reads the database itself, in one read transaction held while the object
// lives, where a copy is not needed or cannot be made: a small file (up to
// kInPlaceBytes), a connection inside a transaction (its own view is the one to read) or
// holding the file exclusively, a file in write-ahead mode (whose readers never hold up a
// writer), and a file with no room beside it (nor beside the second place given).
//
//   qvdb::FileSnapshot moment(db, archivePath);
//   ReadEverything(moment.Database());
//
// Each snapshot is used on one thread; the connection it copies from may be used by no
// one else meanwhile.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "foundation/db/qv_database.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/work_files.h"

namespace qvdb {

/// Who waits for a snapshot (a person under the wait box): each part may be empty. Called
/// on the snapshot's thread.
struct SnapshotWatch {
  /// True once the copy is to stop (取消): it stops before its next block or lock, and
  /// ends a wait for a lock, raising CQvDbException with IsCancelled(). With it, a wait
  /// for a lock lasts until the lock is free or this says stop.
  std::function<bool()> stopRequested;
  /// How far the copy is: the bytes of the file it holds as they now are, of the file's
  /// size (told after each block).
  std::function<void(std::uint64_t held, std::uint64_t size)> copied;
  /// True once a wait for another program's lock has lasted CQvDatabase::kLongLockWaitMs,
  /// false when that wait ends.
  std::function<void(bool waiting)> waitingForOther;
};

class FileSnapshot {
 public:
  /// Files up to this size are read in place, in one read transaction: the lock is held
  /// for no longer than a copy's first lock would be.
  static constexpr std::uint64_t kInPlaceBytes = 1 << 20;

  /// Takes the snapshot of the open database's file: a copy beside the file, else beside
  /// alsoBeside (a path whose folder may hold it; none when empty), else the database
  /// itself in a read transaction. Raises CQvDbException when the file cannot be read
  /// (an engine error, a lock wait that ended in vain or that the person stopped).
  explicit FileSnapshot(CQvDatabase& db, const std::string& alsoBeside = {}, SnapshotWatch watch = {});
  /// Closes the copy and removes it, or ends the read transaction.
  ~FileSnapshot();
  FileSnapshot(const FileSnapshot&) = delete;
  FileSnapshot& operator=(const FileSnapshot&) = delete;

  /// The database to read, inside the snapshot's read transaction: the copy (open
  /// read-only), or the database given.
  [[nodiscard]] CQvDatabase& Database() { return copied_ ? copy_ : db_; }
  /// Whether the file was copied (else it is read in place).
  [[nodiscard]] bool Copied() const { return copied_; }
  /// The passes over the whole file the copy took: 1 when every commit of another program
  /// between its locks was followed page by page (0 when the file is read in place).
  [[nodiscard]] int Passes() const { return passes_; }
  /// The most bytes the copy read under one lock.
  [[nodiscard]] std::uint64_t LongestLockBytes() const { return longestLockBytes_; }

  /// The copy reads and writes in blocks of this size; each lock takes at least one.
  static constexpr std::size_t kBlockBytes = 1 << 20;

  /// Told after each of the copy's locks has been let go; `complete` after the last,
  /// when the copy holds the moment (tests: another program commits between two locks).
  [[nodiscard]] static std::function<void(bool complete)>& AfterLock();
  /// Told under the copy's lock after each block (tests: another program begins a change
  /// whose commit waits for the lock).
  [[nodiscard]] static std::function<void()>& WhileLocked();
  /// At most this many blocks under one of the short locks (0, as it starts: as many as
  /// the lock's time allows), for tests that need several locks on a small file.
  [[nodiscard]] static int& BlocksPerLock();

 private:
  enum class CopyOutcome { Copied, NoRoom, NotCopied };
  CopyOutcome CopyInto(qvfiles::WorkFile& work);
  // Takes the engine's read lock of the file at once, waiting as the watch allows.
  void ReadAtOnce();

  CQvDatabase& db_;
  SnapshotWatch watch_;
  qvfiles::WorkFile work_;
  CQvDatabase copy_;
  bool copied_ = false;
  int passes_ = 0;
  std::uint64_t copiedBytes_ = 0;
  std::uint64_t longestLockBytes_ = 0;
  std::optional<ScopedTransaction> reading_;  // of the copy, or of the database in place
};

}  // namespace qvdb
