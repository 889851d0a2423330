#pragma once
// What the dialog "数据备份" / "数据恢复" does, without its window: the backup side
// unloads the open year file into an archive beside it ("<year file>.bak") and copies
// that archive to a medium folder (again and again, to several media); the restore side
// finds the archives of this program and year in a chosen folder and its subfolders,
// shows the chosen one's details and restores it into the open year file after a
// safety copy ("<year file>.prerestore", never the unload archive's name). The window
// shows the fields below and calls the steps; a test drives them directly.
//
// States: backup 0 unload → 1 copy → 2 copied (stays 2); restore 10 → 11 restored. Once
// restored, the session's operator, rights, unit and months were read from the content
// that is gone: the only way on is to sign in again ("重新注册"), which the window makes
// of every way out of state 11.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "shell/qv_mdb_bak.h"

class CQvEnvironment;

// The parameter row of the medium folder last chosen (parameter database).
inline constexpr int kMediumFolderCode = 9006;
inline constexpr int kMediumFolderRow = 1;
// Operation codes of the log.
inline constexpr int kBackupLogCode = 22;
inline constexpr int kRestoreLogCode = 23;

// What one restore did (the dialog's restore step can be replaced in tests).
struct RestoreRun {
  bool ok = false;
  bool targetReplaced = false;  // failed after the year file had been replaced
  std::int64_t skippedRows = 0;
  std::vector<std::string> skippedTables;
};

struct BackupDialogContext {
  CQvEnvironment* env = nullptr;      // the open year file
  CQvDatabase* parameterDb = nullptr;  // remembers the medium folder; may be null
  BackupIdentity identity;             // product, year, unit, operator of the archives
  std::string extension;               // the data-file extension
  std::function<void(bool)> wait;      // the wait box on and off
  std::function<void(int code, const std::string& note)> log;
  // The restore of the chosen archive into the open year file (default: CQvMDBBak in
  // the full mode under the environment's lock).
  std::function<RestoreRun(const std::string& archive)> restore;
};

class CBackupDialogState {
 public:
  enum Mode { kBackup = 0, kRestore = 1 };

  CBackupDialogState(int mode, BackupDialogContext context);

  /// The dialog opens: caption, buttons and hint of the mode; in restore mode the
  /// archives of the medium folder shown are listed at once.
  void Init();
  /// OK: the step of the state. True when the dialog ends (after a restore).
  bool Ok();
  /// The person chose a folder in the folder dialog (browse): it becomes the medium
  /// folder and is remembered; in restore mode its archives are listed.
  void FolderChosen(const std::string& folder);
  /// The list of archives closed its drop-down: the chosen one's details.
  void SourceCloseUp();
  /// The target path the backup side will show after its unload (the medium folder
  /// remembered, and the default file name), so the window can be made wide enough for
  /// it from the start; "" on the restore side.
  [[nodiscard]] std::string TargetAfterUnload();

  /// The archives of this program below the folder (subfolders first come where found,
  /// entries in name order): files "*.bak" in any letter case whose name without the
  /// extension ends with the data-file extension.
  static std::vector<std::string> ScanFolder(const std::string& folder, const std::string& extension);
  /// The archive name proposed on a medium: unit, this calendar year, "MMDD_<year>_<ext>.bak".
  static std::string DefaultFileName(const std::string& unitName, int year, const std::string& extension);
  /// Why the archive cannot go into the year file when the data file it was written from
  /// (as the archive records it) is of another kind, by its extension ("xyz" into a
  /// "bmd" file): the three programs share one product number, so the header alone
  /// does not tell them apart. "" when both are of one kind or the archive names no
  /// extension.
  [[nodiscard]] static std::string OtherKindRefusal(const std::string& archive, const std::string& recordedFile,
                                                    const std::string& yearFile);

  // ---- what the window shows ----
  int mode;
  int state;
  std::string caption;
  std::string hint;
  std::string targetPath;
  std::string okCaption;
  std::string mediumFolder;  // ends with "/"
  std::string unloadPath;
  std::string safetyCopyPath;
  std::string defaultFileName;
  bool okEnabled = true;
  bool browseEnabled = true;
  bool cancelEnabled = true;
  bool listShown = true;
  bool listEnabled = true;
  bool targetShown = true;
  std::vector<std::string> sources;
  int selected = -1;

 private:
  void Unload();
  void CopyToMedium();
  void Restore();
  // The chosen archive passes the check and header modes.
  bool IsUsable(const std::string& path);
  // OtherKindRefusal of the archive for the open year file.
  [[nodiscard]] std::string KindRefusal(const std::string& archive, const qvbackup::ArchiveHeader& header) const;
  // The medium folder remembered for the program, unless it lies in another account
  // set's folder; else the open set's folder.
  std::string StoredMediumFolder();
  [[nodiscard]] bool InAnotherAccountSet(const std::string& folder) const;
  // The usable archives below the medium folder; the first is chosen and shown. After a
  // folder chosen with "浏览" the browse button goes off, as after every choice.
  void ListArchives(bool chosen);
  void Wait(bool on);
  void Log(int code, const std::string& note);

  BackupDialogContext ctx_;
  bool waiting_ = false;
};
