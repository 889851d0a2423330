#include "shell/qv_mdb_bak.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <string_view>
#include <filesystem>
#include <optional>

#include "foundation/dates.h"
#include "foundation/db/backup_parts.h"
#include "foundation/db/db_error_text.h"
#include "foundation/db/db_files.h"
#include "foundation/db/db_schema.h"
#include "foundation/db/file_snapshot.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/row_loader.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sql_value.h"
#include "foundation/gbk.h"
#include "foundation/heap_policy.h"
#include "foundation/interface_services.h"
#include "foundation/jetsql/jet_translate.h"
#include "foundation/qv_archive.h"
#include "foundation/system_error_text.h"
#include "foundation/text_helpers.h"
#include "foundation/thread_start.h"
#include "foundation/work_watch.h"
#include "foundation/work_files.h"
#include "shell/app_session.h"
#include "shell/db_file_fault.h"
#include "shell/file_replace.h"
#include "shell/qv_app.h"
#include "shell/qv_environment.h"
#include "shell/year_file_lock.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kDeleteFailed = "删除当前数据文件失败！";
constexpr const char* kCreateFailed = "创建当前年度数据文件失败！";
constexpr const char* kWriteFailed = "写入当前数据文件失败！";

struct Stmt {
  sqlite3_stmt* s = nullptr;
  ~Stmt() { sqlite3_finalize(s); }
};

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return a == b;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Tables the archive never carries: the layer's own and the engine's.
bool IsOwnTable(const std::string& name) {
  return EqualsNoCase(name, "QvDbKey") || (name.size() >= 7 && EqualsNoCase(name.substr(0, 7), "sqlite_"));
}

bool Fits(jetsql::ColumnKind kind, int group) {
  using K = jetsql::ColumnKind;
  switch (group) {
    case 0: return kind == K::Short || kind == K::Long || kind == K::Counter || kind == K::Double;
    case 1: return kind == K::Double;
    default: return kind == K::Text || kind == K::Memo;
  }
}

// The statement a row would be, for the question after a refused row.
std::string RowText(const std::string& table, const std::vector<std::string>& columns, const qvdb::SqlParams& values) {
  std::string text = "INSERT INTO " + table + "(";
  for (std::size_t i = 0; i < columns.size(); ++i) text += (i ? "," : "") + columns[i];
  text += ") VALUES(";
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i) text += ",";
    const qvdb::SqlValue& v = values[i];
    switch (v.Type()) {
      case qvdb::SqlType::Null: text += "Null"; break;
      case qvdb::SqlType::Integer: text += std::to_string(v.Integer()); break;
      case qvdb::SqlType::Double: {
        char buf[32];
        auto r = std::to_chars(buf, buf + sizeof buf, v.Double());
        text.append(buf, r.ptr);
        break;
      }
      case qvdb::SqlType::Text: text += jetsql::QuoteLiteral(v.Text()); break;
    }
  }
  return text + ")";
}

// The page cache of a restore's new file while its rows go in, whatever the archive's
// size: the rows are appended to their tables (the indexes that take them in any order
// are made after them), so the pages written stay few and go out as the cache fills;
// a cache as large as the file only held the whole file in memory until the work ended.
constexpr std::int64_t kBulkCacheBytes = 16 << 20;

// The page cache while the indexes are made (the engine's own default).
constexpr std::int64_t kSortCacheBytes = 2 << 20;

// The indexes to make after the rows, in the order the schema made them: those of every
// table without a unique index. Rows go in quicker without them, and each is then made in
// one sort, in the schema's order again. A table with a unique index keeps its indexes as
// they are, so that a row it refuses is asked about as it comes and its indexes stand in
// the schema's order.
std::vector<std::string> IndexesToMakeLater(CQvDatabase& db) {
  struct Index {
    std::string name, table, sql;
  };
  std::vector<Index> indexes;
  std::vector<std::string> keyed;  // tables with a unique index
  sqlite3_stmt* stmt = db.PrepareNative(
      "SELECT name, tbl_name, sql FROM sqlite_schema WHERE type = 'index' AND sql IS NOT NULL ORDER BY rowid");
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    Index index{reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
                reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)),
                reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2))};
    const std::size_t start = index.sql.find_first_not_of(" \t\r\n");
    constexpr std::string_view kUnique = "CREATE UNIQUE";
    if (start != std::string::npos && EqualsNoCase(std::string_view(index.sql).substr(start, kUnique.size()), kUnique))
      keyed.push_back(index.table);
    indexes.push_back(std::move(index));
  }
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) db.ThrowError(rc);
  std::vector<std::string> later;
  for (const Index& index : indexes) {
    if (std::any_of(keyed.begin(), keyed.end(), [&](const std::string& t) { return EqualsNoCase(t, index.table); }))
      continue;
    db.ExecNative("DROP INDEX " + QuoteName(index.name));
    later.push_back(index.sql);
  }
  return later;
}

// The threads that read a backup's copy, or sort a restore's index keys, beside the
// calling one: one for each processor the program may run on besides its own, up to four
// (the disk takes the archive no quicker, and the engine's sort gains little from more).
int HelperThreads() { return std::clamp(qvthreads::UsableProcessors() - 1, 0, 4); }

// Tables of at least so many rows go in on helper threads (qvdb::RowLoader).
constexpr std::int32_t kRowsInPieces = 2 * qvdb::RowLoader::kRowsPerPiece;

// What the person reads after stopping a restore.
constexpr const char* kRestoreStopped = "数据恢复已取消，当前数据文件没有改变。";
// The shares of a restore's progress: the rows, the indexes, the rewrite of the file.
constexpr int kRowsShare = 60;
constexpr int kIndexesShare = 20;

// Why the restore failed. A full disk names the folder whose disk it is: the new file,
// its journal, the engine's sort runs and the target's journal all lie beside the target.
std::string CauseBeside(const std::string& cause, const std::string& target) {
  if (cause != qvdb::EngineErrorCause(SQLITE_FULL, {}) && cause != qvfiles::SystemErrorText(ENOSPC)) return cause;
  return "文件夹“" + fs::path(target).parent_path().string() + "”所在的磁盘已满";
}

std::string DamagedText(const std::string& path, const QvArchiveReader& r) {
  return FormatString("备份件“%s”已损坏或不完整，无法恢复（%s）！", path.c_str(), r.Error().c_str());
}

}  // namespace

CQvMDBBak::CQvMDBBak(CQvDatabase* db, BackupIdentity identity) : db_(db), identity_(std::move(identity)) {
  backupTime_ = FormatLocalTime("%Y年%m月%d日%H时%M分");
  if (db_ != nullptr && db_->IsOpen()) {
    try {
      if (TableExists(db_, "SysTab")) identityCode_ = SqlString(db_, "Select iif(Count(*)>0,max(AN),'') From SysTab");
    } catch (const CQvDbException&) {
      identityCode_.clear();  // a file without an entity row has no code
    }
  } else if (identity_.identityCode) {
    identityCode_ = *identity_.identityCode;
  }
}

namespace {

// The share of the wait box's progress the copy of a large year file takes (the rows read
// from it take the rest, up to 95).
constexpr int kCopyShare = 25;

BackupIdentity RunningIdentity() {
  BackupIdentity id;
  if (HasApp()) id.productNumber = GetApp().GetProductNumber();
  if (CQvSession* session = GetSession()) {
    CQvEnvironment& env = session->Environment();
    id.year = env.GetYear();
    id.unitName = env.GetUnitName();
    id.operatorText = FormatString("%s(%s)", env.GetOperatorName().c_str(), env.GetOperatorNo().c_str());
  }
  return id;
}

}  // namespace

CQvMDBBak::CQvMDBBak(CQvDatabase* db) : CQvMDBBak(db, RunningIdentity()) {}

bool CQvMDBBak::BackupToFile(const std::string& path) { return Backup(path, false); }

bool CQvMDBBak::BackupToFileWaited(const std::string& path) { return Backup(path, true); }

bool CQvMDBBak::Backup(const std::string& path, bool waited) {
  cancelled_ = false;
  if (db_ == nullptr || !db_->IsOpen()) {
    ShowMessage("没有打开的数据文件，无法备份！", MessageIcon::Error);
    return false;
  }
  // Archives killed backups left half written in that folder go first.
  (void)qvfiles::RemoveLeftoversBeside(path, {"bak"});
  QvArchiveWriter w;
  if (!w.OpenFile(path)) {
    ShowMessage(FormatString("无法创建备份件“%s”（%s）！", path.c_str(), w.Error().c_str()), MessageIcon::Warning);
    return false;
  }
  BackupOutcome outcome;
  // What the work takes on its threads goes back to the system when it ends.
  const qvheap::WorkMemory memory;
  // A connection inside a transaction, or holding its file alone, backs up its own view,
  // on this thread; otherwise the work may have a connection of its own.
  if (!waited || db_->TransactionDepth() > 0 || db_->IsExclusive()) {
    outcome = WriteArchive(*db_, w, path, nullptr);
  } else {
    CQvDatabase own;
    if (const qvshell::DbFileProblem p = qvshell::OpenDatabaseFile(own, db_->GetName());
        p.fault != qvshell::DbFault::None) {
      ShowMessage(FormatString("保存备份件“%s”失败（%s）！", path.c_str(), p.cause.c_str()), MessageIcon::Warning);
      return false;
    }
    qvwork::RunWaited("正在卸出数据，请稍候……",
                      [&](qvwork::WorkWatch& watch) { outcome = WriteArchive(own, w, path, &watch); });
    own.Close();
  }
  cancelled_ = outcome.cancelled;
  if (outcome.cancelled) {
    // The person's own choice: nothing is wrong, and no archive was made.
    ShowMessage(FormatString("备份件“%s”没有写成：操作已取消。", path.c_str()), MessageIcon::Information);
    return false;
  }
  if (!outcome.message.empty()) ShowMessage(outcome.message, outcome.icon);
  return outcome.ok;
}

CQvMDBBak::BackupOutcome CQvMDBBak::WriteArchive(CQvDatabase& source, QvArchiveWriter& w, const std::string& path,
                                                 qvwork::WorkWatch* watch) {
  BackupOutcome outcome;
  const auto stopped = [watch] { return watch != nullptr && watch->StopRequested(); };
  std::int64_t lossy = 0;
  std::string lossyTables;
  try {
    // One moment of the file: the row counts and the rows read agree. A large file is
    // copied first under short read locks (beside it, else beside the archive), so that
    // another program's save waits for a moment only, never for the whole backup. Under
    // the wait box its waits for another program last until the lock is free or 取消,
    // and the box shows how far the copy is.
    qvdb::SnapshotWatch watching;
    int shown = 0;  // the box's share never goes back (a commit may make pages stale again)
    if (watch != nullptr) {
      watching.stopRequested = stopped;
      watching.copied = [watch, &shown](std::uint64_t held, std::uint64_t size) {
        shown = std::max(shown, static_cast<int>(held * kCopyShare / std::max<std::uint64_t>(size, 1)));
        watch->Progress(shown);
      };
      watching.waitingForOther = [watch](bool waiting) { watch->SetWaitingForOther(waiting); };
    }
    qvdb::FileSnapshot snapshot(source, path, std::move(watching));
    if (stopped()) {
      w.Abandon();
      outcome.cancelled = true;
      return outcome;
    }
    CQvDatabase& moment = snapshot.Database();
    const std::vector<std::string> tables = qvbackup::CollectTables(moment);
    qvbackup::ArchiveHeader h;
    h.identityCode = identityCode_;
    h.databaseName = source.GetName();
    h.productNumber = identity_.productNumber;
    h.year = identity_.year;
    h.unitName = identity_.unitName;
    h.operatorText = identity_.operatorText;
    h.backupTime = backupTime_;
    qvbackup::WriteHeader(w, h);
    std::vector<qvbackup::TableLayout> layouts(tables.size());
    for (std::size_t t = 0; t < tables.size(); ++t) {
      switch (qvbackup::LayoutOfTable(moment, tables[t], layouts[t])) {
        case qvbackup::LayoutVerdict::NoColumns:
          w.Abandon();
          outcome.message = tables[t] + "表中无表栏，备份失败！";
          outcome.icon = MessageIcon::Error;
          return outcome;
        case qvbackup::LayoutVerdict::BadColumn:
          w.Abandon();
          outcome.message = tables[t] + "表中有无效的栏，备份失败！";
          outcome.icon = MessageIcon::Error;
          return outcome;
        case qvbackup::LayoutVerdict::Ok: break;
      }
    }
    w.WriteInt32(static_cast<std::int32_t>(tables.size()));
    // A copy nobody changes is read on several threads at once; the file itself, read in
    // place under its read lock, on this one.
    const int helpers = snapshot.Copied() ? HelperThreads() : 0;
    const std::vector<std::int64_t> lossyOf =
        qvbackup::WriteTablesAtOnce(moment, layouts, w, helpers, [&](int percent) {
          if (watch != nullptr) watch->Progress(std::max(shown, (snapshot.Copied() ? kCopyShare : 0) +
                                                                    percent * (95 - kCopyShare) / 100));
          return !stopped();
        });
    for (std::size_t t = 0; t < tables.size(); ++t) {
      if (lossyOf[t] <= 0) continue;
      lossy += lossyOf[t];
      lossyTables += (lossyTables.empty() ? "" : "、") + tables[t];
    }
  } catch (const CQvDbException& e) {
    w.Abandon();
    if (e.IsCancelled()) {
      outcome.cancelled = true;
      return outcome;
    }
    outcome.message = FormatString("保存备份件“%s”失败（%s）！", path.c_str(), qvdb::CauseText(e).c_str());
    return outcome;
  }
  if (!w.Commit()) {
    outcome.message = FormatString("保存备份件“%s”失败（%s）！", path.c_str(), w.Error().c_str());
    return outcome;
  }
  outcome.ok = true;
  // The format holds GBK texts only: the person learns what could not go in as it is.
  if (lossy > 0)
    outcome.message =
        FormatString("备份件“%s”已写成，但其中有%lld个文本含有备份件无法保存的字符，这些字符已写成“?”（表：%s）。",
                     path.c_str(), static_cast<long long>(lossy), lossyTables.c_str());
  return outcome;
}

std::string CQvMDBBak::RestoreInUseText(const std::string& target) {
  return "当前数据文件“" + target + "”正被别的程序使用，没有恢复，请稍后再试！";
}

void CQvMDBBak::OnInterface(const std::function<void()>& task) {
  if (watch_ != nullptr) watch_->OnInterface(task);
  else task();
}

void CQvMDBBak::Tell(const std::string& text, MessageIcon icon) {
  OnInterface([&] { ShowMessage(text, icon); });
}

bool CQvMDBBak::Ask(const std::string& question) {
  bool yes = false;
  OnInterface([&] { yes = AskYesNo(question); });
  return yes;
}

bool CQvMDBBak::StopAsked(int percent) {
  if (watch_ == nullptr) return false;
  watch_->Progress(percent);
  if (watch_->StopRequested()) stopped_ = true;
  return stopped_;
}

std::function<void()>& CQvMDBBak::RowsRestored() {
  static std::function<void()> hook;
  return hook;
}

bool CQvMDBBak::RestoreFromFileWaited(const std::string& path) {
  waited_ = true;
  const bool ok = RestoreFromFile(path, RestoreMode::Full);
  waited_ = false;
  return ok;
}

bool CQvMDBBak::Fail(RestoreVerdict verdict) {
  verdict_ = verdict;
  return false;
}

bool CQvMDBBak::RestoreFromFile(const std::string& path, RestoreMode mode) {
  verdict_ = RestoreVerdict::Restored;
  targetReplaced_ = false;
  skippedRows_ = 0;
  skippedTables_.clear();
  archive_ = qvbackup::ArchiveHeader{};
  const bool quiet = mode == RestoreMode::Check || mode == RestoreMode::Header;
  QvArchiveReader reader;
  if (!reader.OpenFile(path)) {
    if (!quiet)
      ShowMessage(FormatString("打开备份件“%s”失败（%s）！", path.c_str(), reader.Error().c_str()),
                  MessageIcon::Warning);
    return Fail(RestoreVerdict::Unreadable);
  }
  if (reader.Size() == 0) return Fail(RestoreVerdict::NotArchive);
  if (mode == RestoreMode::Check) {
    std::string first(static_cast<std::size_t>(std::min<std::uint64_t>(15, reader.Size())), '\0');
    if (!reader.ReadBytes(first.data(), first.size()) || !qvbackup::LooksLikeArchive(first))
      return Fail(RestoreVerdict::NotArchive);
    return true;
  }
  return ReadArchive(reader, path, mode);
}

bool CQvMDBBak::ReadArchive(QvArchiveReader& reader, const std::string& path, RestoreMode mode) {
  const bool quiet = mode == RestoreMode::Header;
  const bool dbOpen = db_ != nullptr && db_->IsOpen();
  const std::size_t userTables = dbOpen ? db_->TableNames().size() : 0;
  if (!qvbackup::ReadHeader(reader, archive_)) {
    if (archive_.signature != qvbackup::kSignature) return Fail(RestoreVerdict::NotArchive);
    if (!quiet) ShowMessage(DamagedText(path, reader), MessageIcon::Warning);
    return Fail(RestoreVerdict::Unreadable);
  }
  if (archive_.signature != qvbackup::kSignature) return Fail(RestoreVerdict::NotArchive);
  const bool checkProduct = mode == RestoreMode::Header || mode == RestoreMode::Full || mode == RestoreMode::Scratch;
  const bool checkYear = mode == RestoreMode::Header || mode == RestoreMode::Full;
  if (checkProduct && archive_.productNumber != identity_.productNumber) return Fail(RestoreVerdict::OtherProduct);
  if (checkYear && archive_.year != identity_.year) return Fail(RestoreVerdict::OtherYear);
  if (mode == RestoreMode::Header) return true;

  if (mode != RestoreMode::Scratch && archive_.identityCode != identityCode_ &&
      !AskYesNo(FormatString("当前数据文件的标识码为：“%s”，\n备份件的标识码为：“%s”，\n两者不一致！\n用备份件替换当前数据文件吗？",
                             identityCode_.c_str(), archive_.identityCode.c_str()),
                {}, false))
    return Fail(RestoreVerdict::Declined);
  std::int32_t count = 0;
  if (!qvbackup::ReadTableCount(reader, count)) {
    ShowMessage(DamagedText(path, reader), MessageIcon::Warning);
    return Fail(RestoreVerdict::Unreadable);
  }
  if (mode == RestoreMode::Full && dbOpen && static_cast<std::size_t>(count) != userTables &&
      !AskYesNo("备份集中的表数目与当前数据文件中的表数目不一致，还要恢复吗？"))
    return Fail(RestoreVerdict::Declined);
  return Rebuild(reader, path, count);
}

bool CQvMDBBak::Rebuild(QvArchiveReader& reader, const std::string& path, std::int32_t count) {
  const bool dbOpen = db_ != nullptr && db_->IsOpen();
  const std::string target = !target_.empty() ? target_ : (dbOpen ? db_->GetName() : std::string());
  if (target.empty()) {
    ShowMessage(kCreateFailed, MessageIcon::Error);
    return Fail(RestoreVerdict::Failed);
  }
  const bool boundOnTarget = dbOpen && SameFile(db_->GetName(), target);
  std::error_code ec;
  std::optional<qvshell::CExclusiveYearFileUse> use;
  if (fs::exists(target, ec)) {
    use.emplace(target, boundOnTarget ? ownLock_ : nullptr);
    if (!use->Granted()) {
      // Nothing is touched: the file stays as it is for the program that has it open.
      ShowMessage(RestoreInUseText(target), MessageIcon::Warning);
      return Fail(RestoreVerdict::TargetInUse);
    }
  }

  // What the work takes on its threads goes back to the system when it ends.
  const qvheap::WorkMemory memory;
  if (!waited_) return RebuildInto(reader, path, count, target, boundOnTarget, use ? &*use : nullptr);
  // The rows are read and written, the indexes made and the file rewritten off the
  // window's thread under the wait box; what it asks or says reaches the person there.
  bool ok = false;
  qvwork::RunWaited("正在恢复数据，请稍候……", [&](qvwork::WorkWatch& watch) {
    watch_ = &watch;
    const struct Unwatched {
      qvwork::WorkWatch*& watch;
      ~Unwatched() { watch = nullptr; }
    } unwatched{watch_};
    ok = RebuildInto(reader, path, count, target, boundOnTarget, use ? &*use : nullptr);
  });
  return ok;
}

bool CQvMDBBak::RebuildInto(QvArchiveReader& reader, const std::string& path, std::int32_t count,
                            const std::string& target, bool boundOnTarget, qvshell::CExclusiveYearFileUse* use) {
  std::error_code ec;
  stopped_ = false;
  // Restores, copies and compactions killed beside the target left their work files:
  // those whose writer has ended go first.
  (void)qvfiles::RemoveLeftoversBeside(target);
  // The new file, beside the target, as a work file.
  qvfiles::WorkFile made(target, "restore");
  CQvDatabase fresh;
  // The engine sorts the index keys beside the target too, never in its temporary folder
  // (often a small memory file system): a restore needs room where the year file lies only.
  fresh.KeepScratchBeside(target);
  auto discard = [&] {
    fresh.Close();
    made.Remove();
  };
  if (qvshell::DbFileProblem p = qvshell::CreateDatabaseFile(fresh, made); p.fault != qvshell::DbFault::None) {
    Tell(std::string(kCreateFailed) + "\n原因：" + CauseBeside(p.cause, target) + "。", MessageIcon::Error);
    return Fail(RestoreVerdict::Failed);
  }
  try {
    // A work file, copied into the target before anyone relies on it: a failure at any
    // step discards it whole, so each step commits on its own (a large table's rows go in
    // piece by piece, see RestoreEntry).
    fresh.UseForBulkLoad(kBulkCacheBytes);
    std::vector<std::string> indexes;
    {
      ScopedTransaction schema(fresh);
      if (createSchema_) createSchema_(fresh);
      else GetApp().CreateYearTables(fresh);
      indexes = IndexesToMakeLater(fresh);
      schema.Commit();
    }
    if (!RestoreEntries(reader, fresh, count)) {
      discard();
      if (stopped_) {
        Tell(kRestoreStopped, MessageIcon::Information);
        return Fail(RestoreVerdict::Declined);
      }
      if (reader.Ok()) return Fail(RestoreVerdict::Declined);
      Tell(DamagedText(path, reader), MessageIcon::Warning);
      return Fail(RestoreVerdict::Unreadable);
    }
    if (RowsRestored()) RowsRestored()();
    // The engine sorts an index's keys in pieces of the page cache's size: pieces of a
    // few MiB sort within the processor's cache and merge in one pass, where one piece of
    // the whole index sorted twice as slowly.
    fresh.SetPageCacheBytes(kSortCacheBytes);
    // The engine sorts those pieces on threads of its own beside this one.
    fresh.SetSortHelperThreads(HelperThreads());
    ScopedTransaction all(fresh);
    for (std::size_t i = 0; i < indexes.size(); ++i) {
      if (StopAsked(kRowsShare + static_cast<int>(kIndexesShare * i / indexes.size()))) {
        discard();
        Tell(kRestoreStopped, MessageIcon::Information);
        return Fail(RestoreVerdict::Declined);
      }
      fresh.ExecNative(indexes[i]);
    }
    all.Commit();
  } catch (const CQvDbException& e) {
    discard();
    if (e.IsCancelled()) Tell(e.Message(), MessageIcon::Information);
    else
      Tell(std::string(kCreateFailed) + "\n原因：" + CauseBeside(qvdb::CauseText(e), target) + "。", MessageIcon::Error);
    return Fail(RestoreVerdict::Failed);
  }

  // Only now the target changes. A file that stands there is rewritten in place, in one
  // write transaction of the engine under its exclusive lock: another program that has it
  // open waits meanwhile and goes on with the restored content, and a failure or a kill
  // leaves the old content whole. Only a name without a file, or a file the engine cannot
  // open as a database, takes the complete new file in one rename.
  if (fs::exists(target, ec)) {
    // Off the window's thread the file is rewritten through a connection of the work's
    // own: the bound database stays the interface's.
    const bool throughBound = boundOnTarget && watch_ == nullptr;
    CQvDatabase own;
    own.KeepScratchBeside(target);
    CQvDatabase* into = throughBound ? db_ : &own;
    // The bound database's recordsets let go of the file first, as its own rewrite would
    // have them: a read lock they hold would keep the rewrite waiting. A file another
    // program put in write-ahead-log mode goes back to the rollback journal through the
    // bound database, before a second connection in that mode would keep it so; while
    // that program holds it so, the rewrite is refused, naming the file.
    if (boundOnTarget && !throughBound) OnInterface([this] {
      db_->CloseQueries();
      try {
        (void)db_->UseRollbackJournal();
      } catch (const CQvDbException&) {
        // The rewrite tells what is wrong with the file.
      }
    });
    if (throughBound || OpenDatabase(&own, target)) {
      try {
        if (watch_ == nullptr) {
          into->ReplaceContentFrom(fresh);
        } else {
          into->ReplaceContentFrom(fresh, [this](int percent) {
            return StopAsked(kRowsShare + kIndexesShare + percent * (100 - kRowsShare - kIndexesShare) / 100);
          });
        }
      } catch (const CQvDbException& e) {
        discard();
        if (e.IsCancelled()) {
          Tell(kRestoreStopped, MessageIcon::Information);
          return Fail(RestoreVerdict::Declined);
        }
        Tell(std::string(kWriteFailed) + "\n原因：" + CauseBeside(qvdb::CauseText(e), target) +
                 "。\n当前数据文件没有改变。",
                    MessageIcon::Error);
        return Fail(RestoreVerdict::Failed);
      }
      discard();
      return true;
    }
  }
  fresh.Close();
  if (struct stat st {}; ::stat(target.c_str(), &st) == 0) ::fchmod(made.Descriptor(), st.st_mode & 07777);
  if (boundOnTarget) OnInterface([this] { db_->Close(); });
  std::string cause;
  if (!qvshell::ReplaceWithFile(made, target, cause)) {
    discard();
    if (boundOnTarget) OnInterface([&] { (void)OpenDatabase(db_, target); });  // the old file is still there
    Tell(std::string(kDeleteFailed) + "\n原因：" + cause + "。", MessageIcon::Error);
    return Fail(RestoreVerdict::Failed);
  }
  targetReplaced_ = true;
  if (use != nullptr) use->FileRemoved();
  bool reopened = true;
  if (boundOnTarget) OnInterface([&] { reopened = OpenDatabase(db_, target); });
  if (!reopened) {
    Tell(FormatString("打开恢复后的数据文件“%s”失败！", target.c_str()), MessageIcon::Error);
    return Fail(RestoreVerdict::Failed);
  }
  return true;
}

bool CQvMDBBak::RestoreEntries(QvArchiveReader& reader, CQvDatabase& target, std::int32_t count) {
  std::vector<std::string> cleared;
  for (std::int32_t i = 0; i < count; ++i)
    if (!RestoreEntry(reader, target, cleared)) return false;
  return true;
}

bool CQvMDBBak::SkipRows(QvArchiveReader& reader, const qvbackup::TableLayout& layout, std::int32_t rows) {
  qvdb::SqlParams values;
  for (std::int32_t i = 0; i < rows; ++i)
    if (!qvbackup::ReadRow(reader, layout, values)) return false;
  return true;
}

bool CQvMDBBak::RestoreEntry(QvArchiveReader& reader, CQvDatabase& target, std::vector<std::string>& cleared) {
  qvbackup::TableEntry entry;
  if (!qvbackup::ReadTableEntry(reader, entry)) return false;
  const qvbackup::TableLayout& layout = entry.layout;
  if (IsOwnTable(layout.name)) return SkipRows(reader, layout, entry.rows);

  // The archive's names are only looked up: what reaches SQL is the schema's spelling.
  std::string table;
  for (const std::string& t : target.TableNames())
    if (EqualsNoCase(t, layout.name)) table = t;
  std::vector<std::string> columns;
  std::string problem;
  if (table.empty()) {
    problem = "不是本程序的数据表";
  } else {
    const auto* schema = target.Columns(table);
    int group = 0;
    for (const auto* names : {&layout.integers, &layout.doubles, &layout.texts}) {
      for (const std::string& name : *names) {
        const jetsql::ColumnInfo* found = nullptr;
        for (const jetsql::ColumnInfo& c : *schema)
          if (EqualsNoCase(c.name, name)) found = &c;
        if (found == nullptr || !Fits(found->kind, group)) {
          if (problem.empty()) problem = "的栏“" + name + "”不是本程序该表中同类型的栏";
        } else {
          columns.push_back(found->name);
        }
      }
      ++group;
    }
  }
  if (!problem.empty()) {
    if (entry.rows > 0) {
      if (!Ask(FormatString("备份件中的表“%s”%s，该表的%d行数据无法恢复。\n跳过这些数据继续恢复吗？",
                                 layout.name.c_str(), problem.c_str(), entry.rows)))
        return false;
      skippedRows_ += entry.rows;
      skippedTables_.push_back(layout.name);
    }
    return SkipRows(reader, layout, entry.rows);
  }

  // The table holds what the archive holds: rows the schema step wrote give way.
  bool first = true;
  for (const std::string& t : cleared) first = first && t != table;
  if (first) {
    target.ExecNative("DELETE FROM " + QuoteName(table));
    cleared.push_back(table);
  }
  bool noted = false;
  // A row the table refuses is the person's to skip, or the restore stops.
  auto skip = [&](const qvdb::SqlParams& values) {
    if (!Ask(FormatString("执行下列语句出错：\n%s\n\t继续吗？", RowText(table, columns, values).c_str())))
      return false;
    ++skippedRows_;
    if (!noted) skippedTables_.push_back(table);
    noted = true;
    return true;
  };
  auto stopAsked = [&](std::int32_t i) {
    return i % 4096 == 4095 && reader.Size() > 0 &&
           StopAsked(static_cast<int>(reader.Position() * kRowsShare / reader.Size()));
  };
  // A large table's rows go in on helper threads, piece by piece.
  if (entry.rows >= kRowsInPieces) {
    if (auto loader = qvdb::RowLoader::Start(target, table, columns, HelperThreads(),
                                             [&](const qvdb::SqlParams& values, int) { return skip(values); })) {
      for (std::int32_t i = 0; i < entry.rows; ++i) {
        if (stopAsked(i) || !qvbackup::ReadRow(reader, layout, loader->Next()) || !loader->Added()) return false;
      }
      return loader->Finish();
    }
  }
  ScopedTransaction rows(target);
  Stmt insert;
  insert.s = target.PrepareNative(InsertStatement(table, columns));
  qvdb::SqlParams values;
  for (std::int32_t i = 0; i < entry.rows; ++i) {
    if (stopAsked(i)) return false;
    if (!qvbackup::ReadRow(reader, layout, values)) return false;
    target.BindParams(insert.s, values);
    const int rc = sqlite3_step(insert.s);
    sqlite3_reset(insert.s);
    sqlite3_clear_bindings(insert.s);
    if (rc == SQLITE_DONE) continue;
    if (!qvdb::RowRefused(rc)) target.ThrowError(rc);
    if (!skip(values)) return false;
  }
  rows.Commit();
  return true;
}
