#pragma once
// The backup set: writes every user table of an open database into one backup archive
// (foundation/db/backup_archive.h gives the layout) and rebuilds a database from one.
//
// A restore builds the new content beside the target first: a work file made from the
// program's own schema (the archive's table and column names are only looked up in it,
// never written into SQL), every row inserted with bound values in one transaction.
// Only a complete file then goes into the target, under the year file's exclusive use:
// a target that stands is rewritten in place through the engine's backup interface, in
// one write transaction under the engine's exclusive lock, so another program that has
// it open waits and goes on with the restored content, never with a file taken from
// under it; a name without a file (or a file the engine cannot open) takes the new file
// in one rename. A damaged or hostile archive, a question answered No, a failure or a
// kill at any moment leaves the target's old content whole.
//
//   CQvMDBBak set(&db);                       // the running program's identity
//   if (set.RestoreFromFile(path, RestoreMode::Header)) ShowDetails(set.Archive());

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "foundation/db/backup_archive.h"
#include "foundation/interface_services.h"
#include "shell/database.h"

class QvArchiveReader;
class QvArchiveWriter;

namespace qvwork {
class WorkWatch;
}

namespace qvshell {
class CYearFileLock;
class CExclusiveYearFileUse;
}

enum class RestoreMode {
  Check = 0,        // is the file a backup archive at all
  Header = 1,       // reads the header: kind mark, product and year must be this program's
  Full = 2,         // rebuilds the target with the checks of Header, the identity-code and table-count questions
  FullAnyYear = 3,  // as Full without the product, year and table-count checks (the identity question stays)
  Scratch = 4,      // rebuilds a scratch database: only the kind mark and the product are checked, nothing asked
};

// Why the last RestoreFromFile ended as it did.
enum class RestoreVerdict {
  Restored,
  NotArchive,     // no kind mark, an empty or short file
  OtherProduct,   // written by another program
  OtherYear,      // of another year
  Declined,       // a question was answered No
  Unreadable,     // the file cannot be opened, or it is damaged or cut off (a message said so)
  TargetInUse,    // another program has the target open (a message said so)
  Failed,         // the new file could not be made or put in place (a message said so)
};

// What the archive says of the file it was written from, and the program writing it.
struct BackupIdentity {
  int productNumber = 0;
  int year = 0;
  std::string unitName;
  std::string operatorText;  // "name(number)"
  // The identity code to compare with when no database is bound (a restore into a new
  // file); with a bound database its own code counts.
  std::optional<std::string> identityCode;
};

class CQvMDBBak {
 public:
  /// Binds the database (kept open by the caller while the object lives; may be null
  /// or closed for a restore into a file of its own) with the identity given.
  CQvMDBBak(CQvDatabase* db, BackupIdentity identity);
  /// The same with the running application's product number and the signed-in
  /// session's year, unit and operator.
  explicit CQvMDBBak(CQvDatabase* db);

  /// Writes the archive of the bound database into path, replacing the file only when
  /// the archive is complete. False after a message saying why; an existing file at
  /// path is then unchanged. Texts with characters GBK has no code for are written with
  /// "?" for them, and a warning counts them. The archives killed backups left half
  /// written in path's folder (work files, foundation/work_files.h) go first.
  bool BackupToFile(const std::string& path);
  /// BackupToFile for a person who waits for it (the dialog's 卸出数据): the file is read
  /// and the archive written on a thread and a connection of their own under the
  /// program's wait box, which shows how far it is and offers 取消 (qvwork::RunWaited),
  /// while the windows go on painting. 取消 leaves no archive (an existing file at path
  /// stays as it was), says so, and Cancelled() tells. A bound database inside a
  /// transaction or holding its file alone backs up its own view, as BackupToFile does.
  bool BackupToFileWaited(const std::string& path);
  /// Whether the last backup ended because the person stopped it.
  [[nodiscard]] bool Cancelled() const { return cancelled_; }

  /// Reads the archive at path in the mode (see RestoreMode). Header leaves the archive's
  /// fields in Archive(); the full modes rebuild the target (the bound database's file
  /// unless SetRestoreTarget named another), leaving the bound database open on the
  /// restored file. Questions and messages as the modes say; Check and Header show none.
  bool RestoreFromFile(const std::string& path, RestoreMode mode);
  /// RestoreFromFile in full mode for a person who waits for it (the dialog's 恢复数据):
  /// the questions about the archive as a whole are asked first; then the rows are read,
  /// the indexes made and the file rewritten on a thread of their own under the program's
  /// wait box, which shows how far it is and offers 取消 (qvwork::RunWaited), while the
  /// windows go on painting. The questions about refused rows and tables come up over the
  /// box, the work waiting for the answer; the bound database is reopened there too where
  /// the file had to be replaced. 取消 before the file is rewritten leaves it as it was
  /// and says so ("数据恢复已取消，当前数据文件没有改变。").
  bool RestoreFromFileWaited(const std::string& path);
  /// Told on the restoring thread once the rows are in, before the indexes are made (tests:
  /// the person acts while a restore runs).
  [[nodiscard]] static std::function<void()>& RowsRestored();

  // ---- what a restore needs beside the archive ----
  /// Creates the empty schema in the new file (default: the application's year tables).
  void SetSchema(std::function<void(CQvDatabase&)> createSchema) { createSchema_ = std::move(createSchema); }
  /// Restores into this file instead of the bound database's (the bound database then
  /// stays as it is, unless it is open on that file).
  void SetRestoreTarget(const std::string& path) { target_ = path; }
  /// This program's own lock on the target (the operating environment's), which the
  /// exclusive use converts instead of conflicting with it.
  void SetOwnLock(qvshell::CYearFileLock* lock) { ownLock_ = lock; }

  // ---- results ----
  [[nodiscard]] const qvbackup::ArchiveHeader& Archive() const { return archive_; }
  /// The identity code of the bound database ("" when it has none).
  [[nodiscard]] const std::string& IdentityCode() const { return identityCode_; }
  [[nodiscard]] const std::string& BackupTime() const { return backupTime_; }
  [[nodiscard]] RestoreVerdict Verdict() const { return verdict_; }
  /// True when the last restore had already replaced the target when it failed (the
  /// bound database may then be closed); never after a failed rewrite in place, which
  /// leaves the old content.
  [[nodiscard]] bool TargetReplaced() const { return targetReplaced_; }
  /// Rows of the archive the last restore left out (the person agreed to each table or
  /// row), and the tables they belong to.
  [[nodiscard]] std::int64_t SkippedRows() const { return skippedRows_; }
  [[nodiscard]] const std::vector<std::string>& SkippedTables() const { return skippedTables_; }

  /// Restores the table entries (from the table count on) into an open database whose
  /// schema is made, in the caller's transaction. Unknown tables and columns, and rows
  /// the database refuses, are left out after a question (No ends it); false when the
  /// archive is damaged (the reader's Error says where) or a question was answered No.
  /// Used by RestoreFromFile and by the tests of damaged archives.
  bool RestoreEntries(QvArchiveReader& reader, CQvDatabase& target, std::int32_t count);

  /// What the person reads when another program has the target open: the file named and
  /// that nothing was restored.
  [[nodiscard]] static std::string RestoreInUseText(const std::string& target);

 private:
  // What a backup ended in, told to the person by the caller: a message (empty for none).
  struct BackupOutcome {
    bool ok = false;
    bool cancelled = false;
    std::string message;
    MessageIcon icon = MessageIcon::Warning;
  };
  bool Backup(const std::string& path, bool waited);
  // Writes the archive of source's file into w and commits it; shows nothing (it may run
  // off the interface thread). watch: how far it is, and the person's 取消.
  BackupOutcome WriteArchive(CQvDatabase& source, QvArchiveWriter& w, const std::string& path,
                             qvwork::WorkWatch* watch);
  bool Fail(RestoreVerdict verdict);
  bool ReadArchive(QvArchiveReader& reader, const std::string& path, RestoreMode mode);
  bool Rebuild(QvArchiveReader& reader, const std::string& path, std::int32_t count);
  bool RebuildInto(QvArchiveReader& reader, const std::string& path, std::int32_t count, const std::string& target,
                   bool boundOnTarget, qvshell::CExclusiveYearFileUse* use);
  // The person's side of a restore, on the interface's thread however the restore runs.
  void OnInterface(const std::function<void()>& task);
  void Tell(const std::string& text, MessageIcon icon);
  bool Ask(const std::string& question);
  // Off the window's thread: tells how far the restore is and whether the person asked to
  // stop (remembered in stopped_); false on the window's thread.
  bool StopAsked(int percent);
  bool RestoreEntry(QvArchiveReader& reader, CQvDatabase& target, std::vector<std::string>& cleared);
  bool SkipRows(QvArchiveReader& reader, const qvbackup::TableLayout& layout, std::int32_t rows);

  CQvDatabase* db_;
  BackupIdentity identity_;
  std::string identityCode_;
  std::string backupTime_;
  qvbackup::ArchiveHeader archive_;
  std::function<void(CQvDatabase&)> createSchema_;
  std::string target_;
  qvshell::CYearFileLock* ownLock_ = nullptr;
  RestoreVerdict verdict_ = RestoreVerdict::Restored;
  bool targetReplaced_ = false;
  std::int64_t skippedRows_ = 0;
  std::vector<std::string> skippedTables_;
  bool cancelled_ = false;
  bool waited_ = false;                  // the restore runs off the window's thread
  qvwork::WorkWatch* watch_ = nullptr;   // while it does
  bool stopped_ = false;                 // the person stopped it
};
