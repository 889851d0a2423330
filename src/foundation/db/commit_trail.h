#pragma once
// Which pages of a database file another program's commit changed, told from the commit's
// own rollback journal, for a reader that copies the file under short read locks
// (qvdb::FileSnapshot): between two of its locks a commit may land, and the copy then
// takes again only the pages the commit wrote, not the whole file.
//
// In the rollback-journal mode a writer puts the old content of every page it is going to
// overwrite into the journal beside the file ("<file>-journal") before it writes the page
// into the file, and it writes the file only under the engine's exclusive lock, which it
// gets once no reader holds a read lock: so a writer whose commit waits for the reader
// has its journal beside the file while the reader still holds its lock. The reader keeps
// a descriptor of that journal as it lets its lock go; the writer commits by deleting the
// journal (its default mode), and the reader, once it holds its next lock, reads from
// its own descriptor every page number the journal holds: the pages the commit wrote,
// besides those past the file's old end. Pages of a commit it cannot account for that
// way make it say "cannot tell" (nullopt), and the caller takes the whole file again:
//   - another journal was made beside the file while the lock was let go (another writer
//     began and may have committed unseen), or the watch on the folder lost events;
//   - the journal kept is still beside the file under its name (a writer that keeps its
//     journal: the persist or truncate modes, or a writer holding the file alone);
//   - no journal was kept, or it holds no header the writer finished (it never wrote
//     the file), or it cannot be read;
//   - the folder is on a file system whose changes by other machines this one is not
//     told of (anything but the known local file systems), or no watch could be set.
// Commits of writers that keep no journal file at all (the memory and off modes, which a
// crash leaves damaged anyway) are seen only through the file's change counter.
//
// No descriptor of the database file itself is ever opened (closing one would drop the
// engine's locks of this process on it); the folder is watched through the system's
// notification of changes, and the journal, a file of its own, opened only when it is a
// regular file.

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qvdb {

class CommitTrail {
 public:
  /// For the database file at path (as the engine names it: its journal is path +
  /// "-journal").
  explicit CommitTrail(const std::string& path);
  ~CommitTrail();
  CommitTrail(const CommitTrail&) = delete;
  CommitTrail& operator=(const CommitTrail&) = delete;

  /// Whether commits can be followed here at all (a local file system, a watch set).
  [[nodiscard]] bool Usable() const { return notify_ >= 0; }

  /// Under the reader's lock: whether a writer is at work on the file (it holds the
  /// engine's reserved lock, or a journal lies beside the file), so that its commit may
  /// be waiting for the reader.
  [[nodiscard]] bool WriterAtWork(sqlite3_file* file) const;

  /// Under the reader's lock, just before it is let go: keeps a descriptor of the journal
  /// beside the file, if any, and starts counting the journals made from now on.
  void BeforeRelease();

  /// Under the reader's next lock, once the file's change counter says a commit came:
  /// the numbers (from 1) of the pages the commit may have written within the file's old
  /// end (pages past it are the caller's to take), or nullopt when that cannot be told.
  /// pageSize: the file's page size, which the journal must have.
  [[nodiscard]] std::optional<std::vector<std::uint32_t>> ChangedPages(std::uint32_t pageSize);

  /// Lets go of the journal kept (no commit came).
  void Forget();

 private:
  // Reads the notifications come so far; false when events were lost.
  bool ReadEvents();
  std::optional<std::vector<std::uint32_t>> PagesInJournal(std::uint32_t pageSize) const;

  std::string journal_;      // the journal's full name
  std::string journalName_;  // its name in the folder
  int notify_ = -1;          // the watch of the folder (-1: commits cannot be followed)
  int kept_ = -1;            // the descriptor of the journal kept at the last release
  int made_ = 0;             // journals made in the folder since then
  bool lost_ = false;        // notifications lost since then
};

}  // namespace qvdb
