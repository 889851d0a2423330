/*
 * Runs the backup and restore dialog as a small state machine whose public fields the window
 * shows. On the backup side, Ok first unloads the open year file into an archive beside it, then
 * copies that archive to the medium folder as often as the person asks. On the restore side, Init
 * and FolderChosen fill the list of usable archives, SourceCloseUp describes the selected one, and
 * Ok puts it into the year file after a safety copy. Init has to run before Ok, because it sets
 * the unload and safety copy paths that the later steps write to and read from.
 */
#include "shell/backup_dialog_state.h"

#include <algorithm>
#include <filesystem>

#include "foundation/dates.h"
#include "foundation/db/db_exception.h"
#include "foundation/db/db_files.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sys_param.h"
#include "foundation/interface_services.h"
#include "foundation/numbers.h"
#include "foundation/path_names.h"
#include "foundation/regular_file.h"
#include "foundation/text_helpers.h"
#include "foundation/work_watch.h"
#include "shell/db_file_fault.h"
#include "shell/exchange_folder.h"
#include "shell/file_replace.h"
#include "shell/qv_mdb_bak.h"
#include "shell/qv_environment.h"
#include "shell/year_file_copy.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kIndent = "    ";

// The format may hold one %s at most, since a single value is passed; a format without one simply
// leaves the value unused.
std::string Indented(const char* format, const std::string& value = {}) {
  return kIndent + FormatString(format, value.c_str());
}

// Whole kilobytes, rounded down: 2047 bytes give 1. A file whose size cannot be read counts as 0
// rather than stopping the dialog.
std::string KiloBytes(const std::string& path) {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  const double kb = ec ? 0.0 : static_cast<double>(size / 1024);
  return FormatNumber(kb, 0, 0, 0, true);
}

// Callers append a file name directly to the result, so the slash must be there; an empty folder
// becomes "/".
std::string WithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

// The length test has to come first: the subtraction is unsigned and would wrap round for a text
// shorter than the tail.
bool EndsWithNoCase(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && EqualsNoCase(text.substr(text.size() - tail.size()), tail);
}

// The extension of a file's name, whichever separator its path uses ("" without one): the
// archive records the path as the writing system gave it.
std::string ExtensionOf(const std::string& path) {
  // Both separators are searched for, so "D:\sets\2024.bmd" gives "bmd" on this system too. A dot
  // at the start of the name begins no extension: ".bmd" gives "".
  const std::size_t slash = path.find_last_of("/\\");
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot + 1);
}

// Collects a folder's entries and sorts them before looking at them, because directory order is
// arbitrary and the first usable archive becomes the dialog's selection. A subfolder's archives
// are added at the place where the subfolder's name sorts. A folder that cannot be read adds
// nothing and does not end the walk.
void Scan(const fs::path& folder, const std::string& extension, std::vector<std::string>& found, int depth) {
  std::error_code ec;
  std::vector<fs::directory_entry> entries;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(*it);
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.path() < b.path(); });
  for (const fs::directory_entry& e : entries) {
    if (e.is_symlink(ec)) continue;  // a link never leads the walk in a circle
    if (e.is_directory(ec)) {
      // The depth limit bounds the recursion; folders nested deeper than 64 levels below the start
      // are left out.
      if (depth < 64) Scan(e.path(), extension, found, depth + 1);
      continue;
    }
    if (!e.is_regular_file(ec)) continue;
    const std::string name = e.path().filename().string();
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || !EqualsNoCase(name.substr(dot + 1), "bak")) continue;
    const std::string title = name.substr(0, dot);
    // Only the last three characters of the data-file extension are compared, with no separator
    // required before them. For "bmd" this accepts both "2024.bmd.bak", the name of an unload
    // archive, and "20250305_2024_bmd.bak", the tail of a name made by DefaultFileName.
    if (title.size() >= 3 && EndsWithNoCase(title, extension.substr(extension.size() >= 3 ? extension.size() - 3 : 0)))
      found.push_back(e.path().string());
  }
}

}  // namespace

// The state starts at 0 for a backup and 10 for a restore, which is what Ok switches on. The
// context has been moved into ctx_ by the time the body runs, so the body must read ctx_ and not
// the parameter.
CBackupDialogState::CBackupDialogState(int m, BackupDialogContext context)
    : mode(m), state(10 * m), ctx_(std::move(context)) {
  defaultFileName = DefaultFileName(ctx_.identity.unitName, ctx_.identity.year, ctx_.extension);
}

// Adding 10000 and cutting off the first character keeps the leading zero of the month. On 5 March
// 2025, "%m%d" is read as 305, 10305 is written, and the cut leaves "0305"; for year 2024 and
// extension "bmd" the name is the unit's followed by "20250305_2024_bmd.bak".
std::string CBackupDialogState::DefaultFileName(const std::string& unitName, int year, const std::string& extension) {
  const int now = TextToInt(FormatLocalTime("%m%d"));
  std::string tail = FormatString("%d_%d_%s.bak", 10000 + now, year, extension.c_str()).substr(1);
  return qvshell::SafeFileNamePart(unitName) + FormatLocalTime("%Y") + tail;
}

// Repeated calls with the same value are dropped, so the callback hears only of changes and the
// wait box is not opened twice.
void CBackupDialogState::Wait(bool on) {
  if (on == waiting_) return;
  waiting_ = on;
  if (ctx_.wait) ctx_.wait(on);
}

void CBackupDialogState::Log(int code, const std::string& note) {
  if (ctx_.log) ctx_.log(code, note);
}

// True when the folder, or a folder above it below the open set's own, holds year data
// files of the program that are not the open set's: another account set's folder.
bool CBackupDialogState::InAnotherAccountSet(const std::string& folder) const {
  if (ctx_.env == nullptr || ctx_.env->GetFolder().empty()) return false;
  std::error_code ec;
  // Both paths are resolved to one canonical form, since the walk upwards compares them as paths
  // and a link or ".." would hide that they meet.
  const fs::path own = fs::weakly_canonical(fs::path(ctx_.env->GetFolder()), ec);
  fs::path at = fs::weakly_canonical(fs::path(folder), ec);
  if (ec) return false;
  for (int depth = 0; depth < 64 && !at.empty(); ++depth) {
    // Reaching the open set's own folder ends the walk with no objection, even if folders above it
    // hold year files.
    if (at == own) return false;
    for (fs::directory_iterator it(at, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      const std::size_t dot = name.find('.');
      // The first dot must follow exactly four digits and the rest must be the whole extension:
      // "2024.bmd" marks an account set's folder, while "2024.bmd.bak" does not, so a medium
      // holding only archives is still accepted.
      if (dot == 4 && std::all_of(name.begin(), name.begin() + 4, [](char c) { return c >= '0' && c <= '9'; }) &&
          EqualsNoCase(name.substr(5), ctx_.extension) && it->is_regular_file(ec))
        return true;
    }
    ec.clear();
    // The root is its own parent; without this test the loop would look through it again until the
    // depth limit.
    if (at == at.parent_path()) break;
    at = at.parent_path();
  }
  return false;
}

// Falls back to the exchange folder in three cases: no row is stored, the row cannot be read, or
// the stored folder belongs to another account set. The result ends with "/", so a file name can
// be appended.
std::string CBackupDialogState::StoredMediumFolder() {
  std::string folder;
  if (ctx_.parameterDb != nullptr && ctx_.parameterDb->IsOpen()) {
    try {
      folder = CSysParam(ctx_.parameterDb).GetValue(kMediumFolderCode, kMediumFolderRow);
    } catch (const CQvDbException&) {
      folder.clear();  // an unreadable row proposes the default
    }
  }
  // The medium is remembered for the program, not per account set: one chosen inside
  // another set's folder is not proposed for this one.
  if (!folder.empty() && InAnotherAccountSet(folder)) folder.clear();
  if (folder.empty()) folder = ctx_.env != nullptr ? qvshell::ExchangeFolder(*ctx_.env) : qvshell::ExchangeFolder();
  return WithSlash(folder);
}

void CBackupDialogState::Init() {
  const std::string dataFile = ctx_.env != nullptr ? ctx_.env->GetDatabase()->GetName() : std::string();
  safetyCopyPath = dataFile + ".prerestore";
  if (mode == kBackup) {
    caption = "数据备份";
    listShown = listEnabled = false;
    browseEnabled = false;
    okCaption = "&S.卸出数据";
    // Until the unload is done, the target shown is the unload archive itself; Unload then
    // switches it to the medium folder.
    unloadPath = targetPath = dataFile + ".bak";
    mediumFolder = WithSlash(GetParentFolder(unloadPath));
    hint = Indented("备份数据前应当先从数据库中卸出数据，请按“卸出数据”按扭卸出数据。");
  } else {
    caption = "数据恢复";
    targetShown = false;
    // OK stays off on the restore side until ListArchives has found a usable archive.
    okEnabled = false;
    okCaption = "&S.拷贝";
    mediumFolder = StoredMediumFolder();
    hint = Indented("恢复数据前应当先从存储介质中选择备份文件，请按“浏览”按扭选择备份文件所处的位置（即所处的文件夹）。");
    // The folder shown is looked through at once, as if it had been chosen.
    std::error_code ec;
    if (fs::is_directory(mediumFolder, ec)) ListArchives(false);
  }
}

std::string CBackupDialogState::TargetAfterUnload() {
  return mode == kBackup ? StoredMediumFolder() + defaultFileName : std::string();
}

// States 1 and 2 both copy, which lets the person fill several media from one unload. Only state
// 11, after a completed restore, reports that the dialog ends.
bool CBackupDialogState::Ok() {
  switch (state) {
    case 0: Unload(); return false;
    case 1:
    case 2: CopyToMedium(); return false;
    case 10: Restore(); return false;
    case 11: return true;
    default: return false;
  }
}

void CBackupDialogState::Unload() {
  if (ctx_.env == nullptr || !ctx_.env->GetDatabase()->IsOpen()) return;
  // The archive is written off the window's thread under the program's wait box, which
  // offers 取消.
  CQvMDBBak set(ctx_.env->GetDatabase(), ctx_.identity);
  // Fields and state change only after this succeeds, so a failed or stopped unload leaves the
  // dialog in state 0, where OK tries again.
  const bool made = set.BackupToFileWaited(unloadPath);
  // The unloaded archive is a backup by itself (the hint says the person may stop
  // here), so it is logged like a copy; one the person stopped is no failure.
  if (!made) {
    if (!set.Cancelled()) Log(kBackupLogCode, "数据备份失败。");
    return;
  }
  Log(kBackupLogCode, "成功地进行了数据备份。");
  browseEnabled = okEnabled = true;
  okCaption = "&S.拷贝";
  mediumFolder = StoredMediumFolder();
  targetPath = mediumFolder + defaultFileName;
  hint = Indented("已成功地卸出数据！\r\n") + Indented("备份件长度为：%s千字节。\r\n", KiloBytes(unloadPath)) +
         Indented("准备好备份介质，系统为您默认的存放位置是“%s”，", mediumFolder) +
         "若不是默认备份介质，请按“浏览”按扭找出您的备份文件存放位置。" + "然后请按“拷贝”按扭拷贝备份文件。\r\n" +
         Indented("此时您也可以使用其它备份工具将文件“%s”拷贝到您的介质上", unloadPath) +
         "(如光盘刻录程序)，若这样，现在您即可退出！";
  state = 1;
}

void CBackupDialogState::FolderChosen(const std::string& chosen) {
  if (chosen.empty()) return;
  mediumFolder = WithSlash(chosen);
  targetPath = mediumFolder + defaultFileName;
  if (ctx_.parameterDb != nullptr && ctx_.parameterDb->IsOpen()) {
    CSysParam param(ctx_.parameterDb);
    // The old row's removal and the new row's insertion are committed together, so the remembered
    // folder is not lost between the two steps.
    ScopedTransaction remember(*ctx_.parameterDb);
    param.Delete(kMediumFolderCode, kMediumFolderRow);
    CSysParam row;
    row.Set(kMediumFolderCode, kMediumFolderRow, "", mediumFolder);
    param.Insert(row, ctx_.parameterDb, dbFailOnError);
    remember.Commit();
  }
  // Only a restore that has not run yet lists archives; on the backup side the new target path is
  // all that is needed.
  if (state != 10) return;
  ListArchives(true);
}

// Rebuilds the list from the medium folder, keeping only files that pass IsUsable, since a
// matching name alone does not make an archive. When none passes, the selection stays at -1 and
// the buttons and hint are left as they were.
void CBackupDialogState::ListArchives(bool chosen) {
  Wait(true);
  sources.clear();
  selected = -1;
  for (const std::string& path : ScanFolder(mediumFolder, ctx_.extension))
    if (IsUsable(path)) sources.push_back(path);
  Wait(false);
  if (sources.empty()) return;
  selected = 0;
  browseEnabled = !chosen;  // the folder shown at the start may still be changed
  okEnabled = true;
  okCaption = "&S.恢复数据";
  SourceCloseUp();
}

std::string CBackupDialogState::OtherKindRefusal(const std::string& archive, const std::string& recordedFile,
                                                 const std::string& yearFile) {
  const std::string recorded = ExtensionOf(recordedFile);
  const std::string own = ExtensionOf(yearFile);
  // Without an extension on either side there is nothing to compare, so the archive is let
  // through; letter case makes no difference.
  if (recorded.empty() || own.empty() || EqualsNoCase(recorded, own)) return {};
  return FormatString("备份件“%s”是从数据文件“%s”备份的，\n", archive.c_str(), recordedFile.c_str()) +
         FormatString("它与当前年度数据文件“%s”不是同一类数据文件（“.%s”与“.%s”），\n", yearFile.c_str(),
                      recorded.c_str(), own.c_str()) +
         "不能用它恢复当前年度数据文件！";
}

std::string CBackupDialogState::KindRefusal(const std::string& archive, const qvbackup::ArchiveHeader& header) const {
  if (ctx_.env == nullptr) return {};
  return OtherKindRefusal(archive, header.databaseName, ctx_.env->GetDatabase()->GetName());
}

// No database is handed over, because the check and header modes only read the archive. The header
// is read only once the check has passed.
bool CBackupDialogState::IsUsable(const std::string& path) {
  CQvMDBBak check(nullptr, ctx_.identity);
  return check.RestoreFromFile(path, RestoreMode::Check) && check.RestoreFromFile(path, RestoreMode::Header);
}

void CBackupDialogState::SourceCloseUp() {
  if (sources.empty()) return;
  if (selected < 0 || selected >= static_cast<int>(sources.size())) {
    ShowMessage("未选择源文件！");
    return;
  }
  const std::string& path = sources[static_cast<std::size_t>(selected)];
  CQvMDBBak set(nullptr, ctx_.identity);
  // The archive is opened again although it passed when listed, because the file may have changed
  // or gone since, and its header is needed for the details.
  if (!set.RestoreFromFile(path, RestoreMode::Check) || !set.RestoreFromFile(path, RestoreMode::Header)) {
    ShowMessage("所选择源文件，不是可用备份件！");
    return;
  }
  const qvbackup::ArchiveHeader& a = set.Archive();
  const std::string details = Indented("备份件长度为：%s千字节。\r\n", KiloBytes(path)) +
                              Indented("原始数据文件名：%s\r\n", a.databaseName) +
                              Indented("数据文件的主体：%s\r\n", a.unitName) +
                              Indented("原备份人：%s\r\n", a.operatorText) + Indented("备份时间：%s\r\n", a.backupTime);
  // An archive of another kind stays in the list and its details are shown, but the hint says it
  // cannot be used; Restore makes the same test again before it touches anything.
  if (!KindRefusal(path, a).empty()) {
    // Another program's kind of year file, though of this product and year.
    hint = Indented("这个备份件不能用来恢复当前年度文件：\r\n") + details +
           Indented("它的原始数据文件与当前年度数据文件“%s”不是同一类数据文件。",
                    ctx_.env->GetDatabase()->GetName());
    return;
  }
  hint = Indented("这是一个可用备份件：\r\n") + details + Indented("请按“恢复数据”按扭即可将所选备份件中的数据") +
         "替换您当前年度文件中的数据！";
}

void CBackupDialogState::CopyToMedium() {
  std::error_code ec;
  if (!fs::is_directory(mediumFolder, ec)) {
    ShowMessage(FormatString("“%s”不存在！", mediumFolder.c_str()));
    return;
  }
  // A pipe, a folder or a device under the archive's name is said for what it is, never
  // offered to be overwritten.
  if (const std::string kind = qvfiles::NotRegularFile(targetPath); !kind.empty()) {
    ShowMessage("无法拷贝备份件到“" + targetPath + "”：它" + kind + "！", MessageIcon::Warning);
    return;
  }
  // Declining to overwrite returns before anything is copied or logged, and the state does not
  // change.
  if (fs::exists(targetPath, ec) && !AskYesNo(FormatString("“%s”已存在，覆盖它吗？", targetPath.c_str()))) return;
  Wait(true);
  std::string cause;
  const bool copied = qvshell::CopyFileOver(unloadPath, targetPath, cause);
  Wait(false);
  if (copied) {
    Log(kBackupLogCode, "成功地进行了数据备份。");
    hint = Indented("备份成功，若还想拷贝一个备件，请更换存储介质(或位置)后，再按“拷贝”按扭拷贝！");
    // State 2 leads back to this step. A failed copy keeps the state it had, so OK can be pressed
    // again after changing the medium.
    state = 2;
    return;
  }
  Log(kBackupLogCode, "数据备份失败。");
  ShowMessage(FormatString("从“%s”到“%s”拷贝文件失败！", unloadPath.c_str(), targetPath.c_str()) + "\n原因：" + cause +
              "。");
}

// Works in an order that keeps the year file recoverable: the archive is checked, then its kind,
// then a safety copy is made, and only after that are rows replaced. A return before the restore
// step leaves the year file unchanged. If the restore fails after replacing the file, the safety
// copy is put back.
void CBackupDialogState::Restore() {
  // Init may have listed archives and turned OK on before a newly chosen folder left the list
  // empty.
  if (sources.empty()) return;
  if (selected < 0 || selected >= static_cast<int>(sources.size())) {
    ShowMessage("未选择源文件！");
    return;
  }
  const std::string archive = sources[static_cast<std::size_t>(selected)];
  CQvMDBBak header(nullptr, ctx_.identity);
  if (!header.RestoreFromFile(archive, RestoreMode::Check) || !header.RestoreFromFile(archive, RestoreMode::Header)) {
    ShowMessage("所选择源文件，不是可用备份件！");
    return;
  }
  if (const std::string refusal = KindRefusal(archive, header.Archive()); !refusal.empty()) {
    ShowMessage(refusal, MessageIcon::Warning);
    return;
  }
  CQvDatabase* db = ctx_.env->GetDatabase();
  const std::string dataFile = db->GetName();
  // The safety copy of the year file is made off the window's thread, through a
  // connection of its own, under the program's wait box.
  std::string reason;
  bool copied = false;
  bool stopped = false;
  {
    CQvDatabase own;
    if (const qvshell::DbFileProblem p = qvshell::OpenDatabaseFile(own, dataFile); p.fault != qvshell::DbFault::None) {
      reason = p.cause;
    } else {
      qvwork::RunWaited("正在复制当前数据文件，请稍候……", [&](qvwork::WorkWatch& watch) {
        copied = CopyOpenDatabase(own, safetyCopyPath, reason);
        stopped = watch.StopRequested();
      });
      own.Close();
    }
  }
  // A stop asked for while copying is honoured even if the copy was completed, as the year file
  // has not been touched at this point.
  if (copied && stopped) {
    ShowMessage("数据恢复已取消，当前数据文件没有改变。", MessageIcon::Information);
    return;
  }
  if (!copied) {
    ShowMessage(FormatString("复制当前数据文件：\n%s\n\t成\n%s\n时出错，请退出查看该文件！", dataFile.c_str(),
                             safetyCopyPath.c_str()),
                MessageIcon::Error);
    return;
  }
  RestoreRun run;
  // A restore step supplied through the context gets the plain wait callback; the built-in one
  // brings its own wait box.
  if (ctx_.restore) {
    Wait(true);
    run = ctx_.restore(archive);
    Wait(false);
  } else {
    // The rows go in off the window's thread under the program's wait box.
    CQvMDBBak set(db, ctx_.identity);
    set.SetOwnLock(&ctx_.env->YearFileLock());
    run.ok = set.RestoreFromFileWaited(archive);
    run.targetReplaced = set.TargetReplaced();
    run.skippedRows = set.SkippedRows();
    run.skippedTables = set.SkippedTables();
  }
  if (run.ok) {
    // What the session read at sign-in belongs to the content that is gone: the one way
    // on is to sign in again.
    state = 11;
    // With these controls off, the remaining way on is OK, which in state 11 ends the dialog.
    cancelEnabled = false;
    listEnabled = false;
    browseEnabled = false;
    okCaption = "&S.重新注册";
    hint = Indented("当前年度文件中的数据已被备份件“%s”中的数据替换。\r\n", archive) +
           Indented("操作员、权限、单位和业务月等都要从恢复后的数据中重新读取，") + "请按“重新注册”按扭重新注册。";
    if (run.skippedRows == 0) {
      ShowMessage("数据恢复成功！\n  请退出重新注册。", MessageIcon::Information);
      Log(kRestoreLogCode, "成功地进行了数据恢复");
    } else {
      // Skipped rows do not make the restore a failure: the person gets a warning with the row
      // count and the tables, and the log notes the count.
      std::string tables;
      for (const std::string& t : run.skippedTables) tables += (tables.empty() ? "" : "、") + t;
      ShowMessage(FormatString("数据恢复完成，但备份件中有%lld行数据没有恢复（表：%s）。\n  请退出重新注册。",
                               static_cast<long long>(run.skippedRows), tables.c_str()),
                  MessageIcon::Warning);
      Log(kRestoreLogCode, FormatString("进行了数据恢复，%lld行数据没有恢复", static_cast<long long>(run.skippedRows)));
    }
    return;
  }
  if (!run.targetReplaced) return;  // nothing was changed: the year file is as it was
  Log(kRestoreLogCode, "数据恢复失败。");
  ShowMessage("数据恢复失败！\n  系统将试图复原原数据！", MessageIcon::Error);
  // The connection is closed before its file is overwritten, and opened again only after the lock
  // has been taken anew on the restored file.
  db->Close();
  std::string cause;
  if (!qvshell::CopyFileOver(safetyCopyPath, dataFile, cause)) {
    ShowMessage("复原原数据失败！\n  当前数据文件被破坏，您只有新建一套账，\n然后从其它备件中恢复数据！",
                MessageIcon::Error);
    return;
  }
  qvshell::CYearFileLock& lock = ctx_.env->YearFileLock();
  if (lock.IsHeld()) {
    lock.ReleaseRemovedFile();
    (void)lock.Acquire(dataFile, qvshell::YearFileLockMode::Shared);
  }
  (void)OpenDatabase(db, dataFile);
}

std::vector<std::string> CBackupDialogState::ScanFolder(const std::string& folder, const std::string& extension) {
  std::vector<std::string> found;
  Scan(fs::path(folder), extension, found, 0);
  return found;
}
