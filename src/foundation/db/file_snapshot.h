#pragma once
// The file of an open database as committed at one moment, to be read at leisure while
// other programs go on changing the file (a backup of a large year file).
//
// Read in one read transaction, a large file would keep the engine's read lock for the
// whole reading, and in the rollback-journal mode of the program's files every other
// program's commit waits for a reader to let go: a save beside a backup of a few hundred
// megabytes waited for the whole backup, or failed. A snapshot instead copies the file's
// bytes into a work file beside it (qvfiles::WorkFile: locked while it lives, swept as a
// left-over after a kill), under the engine's read lock taken for a few milliseconds at a
// time, reading through the engine's own descriptor of the file (one of our own, once
// closed, would drop every lock the process holds on it). Between two locks another
// program may commit; the file's change counter, which every commit raises and which is
// read under each lock, tells. The copy is then made again, block by block compared with
// what it holds, until one pass has seen the same counter from its first lock to its
// last: every block it holds is then the file of that one moment. Under steady writes
// each pass after the third may hold the lock twice as long as the one before, and from
// the eighth on a pass takes the whole file under one lock, so the copy always ends; a
// writer then waits once for one pass over the file.
//
// The snapshot reads the database itself, in one read transaction held while the object
// lives, where a copy is not needed or cannot be made: a small file (up to
// kInPlaceBytes), a connection inside a transaction (its own view is the one to read) or
// holding the file exclusively, a file in write-ahead mode (whose readers never hold up a
// writer), and a file with no room beside it (nor beside the second place given).
//
//   qvdb::FileSnapshot moment(db, archivePath);
//   ReadEverything(moment.Database());

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "foundation/db/qv_database.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/work_files.h"

namespace qvdb {

class FileSnapshot {
 public:
  /// Files up to this size are read in place, in one read transaction: the lock is held
  /// for no longer than a copy's first lock would be.
  static constexpr std::uint64_t kInPlaceBytes = 1 << 20;

  /// Takes the snapshot of the open database's file: a copy beside the file, else beside
  /// alsoBeside (a path whose folder may hold it; none when empty), else the database
  /// itself in a read transaction. Raises CQvDbException when the file cannot be read
  /// (an engine error, a lock wait that ended in vain or that the person stopped).
  explicit FileSnapshot(CQvDatabase& db, const std::string& alsoBeside = {});
  /// Closes the copy and removes it, or ends the read transaction.
  ~FileSnapshot();
  FileSnapshot(const FileSnapshot&) = delete;
  FileSnapshot& operator=(const FileSnapshot&) = delete;

  /// The database to read, inside the snapshot's read transaction: the copy (open
  /// read-only), or the database given.
  [[nodiscard]] CQvDatabase& Database() { return copied_ ? copy_ : db_; }
  /// Whether the file was copied (else it is read in place).
  [[nodiscard]] bool Copied() const { return copied_; }
  /// The passes the copy took: 1 when no commit of another program came between its
  /// locks (0 when the file is read in place).
  [[nodiscard]] int Passes() const { return passes_; }

  /// The copy reads and writes in blocks of this size; each lock takes at least one.
  static constexpr std::size_t kBlockBytes = 1 << 20;

  /// Told after each of the copy's locks has been let go; `complete` after the last,
  /// when the copy holds the moment (tests: another program commits between two locks).
  [[nodiscard]] static std::function<void(bool complete)>& AfterLock();
  /// At most this many blocks under one of the short locks (0, as it starts: as many as
  /// the lock's time allows), for tests that need several locks on a small file.
  [[nodiscard]] static int& BlocksPerLock();

 private:
  enum class CopyOutcome { Copied, NoRoom, NotCopied };
  CopyOutcome CopyInto(qvfiles::WorkFile& work);

  CQvDatabase& db_;
  qvfiles::WorkFile work_;
  CQvDatabase copy_;
  bool copied_ = false;
  int passes_ = 0;
  std::uint64_t copiedBytes_ = 0;
  std::optional<ScopedTransaction> reading_;  // of the copy, or of the database in place
};

}  // namespace qvdb
