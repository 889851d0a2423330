#include "report/report_exchange_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string_view>

#include "foundation/db/db_exception.h"
#include "foundation/db/db_files.h"
#include "foundation/interface_services.h"
#include "foundation/scoped_descriptor.h"
#include "foundation/user_folders.h"
#include "report/bb_tables.h"
#include "report/result_message.h"
#include "shell/exchange_folder.h"
#include "shell/qv_app.h"
#include "shell/qv_mdb_bak.h"

namespace fs = std::filesystem;

namespace qvbb {

namespace {

constexpr std::string_view kFolderPrefix = "qvbbdata-";
constexpr std::size_t kFolderRandom = 6;  // mkdtemp's letters
constexpr std::string_view kDatabaseName = "BbDataMDB.bbdata";
constexpr const char* kLockTag = "scratch";
constexpr std::size_t kLockRandom = 12;  // the work file's letters

bool IsLetterOrDigit(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

bool IsFolderName(std::string_view name) {
  return name.size() == kFolderPrefix.size() + kFolderRandom && name.substr(0, kFolderPrefix.size()) == kFolderPrefix &&
         std::all_of(name.begin() + static_cast<std::ptrdiff_t>(kFolderPrefix.size()), name.end(), IsLetterOrDigit);
}

bool IsLowerOrDigit(char c) {
  return std::islower(static_cast<unsigned char>(c)) != 0 || std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// Whether rest is ".<tag>" + the work files' marker + their letters (tag: lower-case
// letters; the given one when not empty).
bool IsWorkPart(std::string_view rest, std::string_view tag) {
  const std::string_view marker = qvfiles::kWorkMarker;
  if (rest.size() < 1 + marker.size() + kLockRandom || rest.front() != '.') return false;
  const std::string_view random = rest.substr(rest.size() - kLockRandom);
  rest = rest.substr(1, rest.size() - 1 - kLockRandom);
  if (rest.size() <= marker.size() || rest.substr(rest.size() - marker.size()) != marker) return false;
  const std::string_view named = rest.substr(0, rest.size() - marker.size());
  const bool tagged = tag.empty() ? std::all_of(named.begin(), named.end(), [](char c) { return c >= 'a' && c <= 'z'; })
                                  : named == tag;
  return tagged && std::all_of(random.begin(), random.end(), IsLowerOrDigit);
}

// The scratch lock: "<database>.scratch" + the work files' marker + their letters.
bool IsLockName(std::string_view name) {
  return name.substr(0, kDatabaseName.size()) == kDatabaseName &&
         IsWorkPart(name.substr(kDatabaseName.size()), kLockTag);
}

// The database, the work files made for it (a restore's), and the engine's files beside
// either.
bool IsDatabaseFile(std::string_view name) {
  if (name.substr(0, kDatabaseName.size()) != kDatabaseName) return false;
  std::string_view rest = name.substr(kDatabaseName.size());
  for (const std::string_view engine : {"-journal", "-wal", "-shm"})
    if (rest.size() >= engine.size() && rest.substr(rest.size() - engine.size()) == engine) {
      rest.remove_suffix(engine.size());
      break;
    }
  return rest.empty() || IsWorkPart(rest, {});
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// A regular file of this user with this one name.
bool PlainOwnFile(const struct stat& st) {
  return S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1;
}

using Descriptor = qvfiles::ScopedDescriptor;

// The names in the folder open at dir ("." and ".." left out); false when it cannot be
// listed.
bool Names(int dir, std::vector<std::string>& names) {
  const int copy = ::fcntl(dir, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) return false;
  DIR* listing = ::fdopendir(copy);
  if (listing == nullptr) {
    ::close(copy);
    return false;
  }
  ::rewinddir(listing);
  while (const dirent* d = ::readdir(listing)) {
    const std::string_view name = d->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(listing);
  return true;
}

// Removes the exchange folder named name in the folder open at parent when a killed
// program left it (see RemoveLeftoverExchangeFolders); true when it went.
bool RemoveIfLeftOver(int parent, const std::string& name) {
  struct stat named {};
  if (::fstatat(parent, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(named.st_mode) ||
      named.st_uid != ::geteuid())
    return false;
  const Descriptor dir(::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat opened {};
  if (dir.Get() < 0 || ::fstat(dir.Get(), &opened) != 0 || !SameFile(opened, named)) return false;
  std::vector<std::string> names, files;
  std::string lockName;
  if (!Names(dir.Get(), names)) return false;
  for (const std::string& entry : names) {
    if (IsLockName(entry)) {
      if (!lockName.empty()) return false;
      lockName = entry;
    } else if (IsDatabaseFile(entry)) {
      files.push_back(entry);
    } else {
      return false;  // not only what the program puts there
    }
  }
  if (lockName.empty()) return false;  // being made, or none of the program's
  for (const std::string& file : files) {
    struct stat st {};
    if (::fstatat(dir.Get(), file.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !PlainOwnFile(st)) return false;
  }
  // The lock, held by this look from the test to the removal: a program still at work
  // holds it.
  struct stat lockNamed {}, lockHeld {};
  if (::fstatat(dir.Get(), lockName.c_str(), &lockNamed, AT_SYMLINK_NOFOLLOW) != 0 || !PlainOwnFile(lockNamed))
    return false;
  const Descriptor lock(
      ::openat(dir.Get(), lockName.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (lock.Get() < 0 || ::fstat(lock.Get(), &lockHeld) != 0 || !SameFile(lockHeld, lockNamed) ||
      qvfiles::LockWorkFile(lock.Get(), false) != qvfiles::WorkLock::Taken)
    return false;
  for (const std::string& file : files) ::unlinkat(dir.Get(), file.c_str(), 0);
  ::unlinkat(dir.Get(), lockName.c_str(), 0);
  // Only an empty folder goes: one that took something new meanwhile stays.
  return ::unlinkat(parent, name.c_str(), AT_REMOVEDIR) == 0;
}

}  // namespace

std::vector<std::string> RemoveLeftoverExchangeFolders(const std::string& folder) {
  std::vector<std::string> removed, names;
  const Descriptor parent(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (parent.Get() < 0 || !Names(parent.Get(), names)) return removed;
  for (const std::string& name : names)
    if (IsFolderName(name) && RemoveIfLeftOver(parent.Get(), name))
      removed.push_back((fs::path(folder) / name).string());
  return removed;
}

ExchangeScratch::~ExchangeScratch() { Remove(); }

bool ExchangeScratch::MakeFolder() {
  if (!folder_.empty() && !Remove()) return false;
  const std::string temp = userdirs::TempFolder();
  // What exports and loads killed before their end left goes first.
  (void)RemoveLeftoverExchangeFolders(temp);
  std::string pattern = (fs::path(temp) / (std::string(kFolderPrefix) + "XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr) {
    ShowMessage("建立临时数据库“" + pattern + "”失败！", MessageIcon::Error);
    return false;
  }
  const std::string path = (fs::path(pattern) / kDatabaseName).string();
  // Locked from now until the folder has gone.
  lock_ = qvfiles::WorkFile(path, kLockTag, 0600);
  if (!lock_.IsOpen()) {
    ::rmdir(pattern.c_str());
    ShowMessage("建立临时数据库“" + path + "”失败！", MessageIcon::Error);
    return false;
  }
  folder_ = pattern;
  path_ = path;
  return true;
}

void ExchangeScratch::CreateSchema(CQvDatabase& db) {
  if (HasApp()) GetApp().CreateYearTables(db);
  // Whatever the application's modules made, the exchange needs these.
  if (!TableExists(&db, "bbInfo7")) CreateReportTables(db);
  if (!TableExists(&db, "QVVAR"))
    db.Execute("CREATE TABLE QVVAR(nSoft Long,nNo Long,SVAR CHAR(10),SEXP CHAR(200),SNOTE CHAR(60),NTYPE LONG)");
  if (!TableExists(&db, "SysCsTab")) db.Execute("CREATE TABLE SYSCSTAB(CS LONG,CSN LONG,CSNA CHAR(200),CSVAL CHAR(200))");
}

bool ExchangeScratch::Create() {
  if (!MakeFolder()) return false;
  try {
    if (CreateDatabase(&db_, path_)) {
      CreateSchema(db_);
      return true;
    }
  } catch (const CQvDbException&) {
  }
  db_.Close();
  ShowMessage("建立临时数据库“" + path_ + "”失败！", MessageIcon::Error);
  Remove();
  return false;
}

bool ExchangeScratch::CreateEmpty() {
  if (!MakeFolder()) return false;
  if (CreateDatabase(&db_, path_)) return true;
  ShowMessage("建立临时数据库“" + path_ + "”失败！", MessageIcon::Error);
  Remove();
  return false;
}

bool ExchangeScratch::Remove() {
  db_.Close();
  if (folder_.empty()) return true;
  std::error_code ec;
  fs::remove_all(folder_, ec);
  // The lock goes last: a look before saw the folder in use.
  lock_.Release();
  const std::string path = path_;
  folder_.clear();
  path_.clear();
  if (ec) {
    ShowMessage("删除临时数据库“" + path + "”失败！", MessageIcon::Error);
    return false;
  }
  return true;
}

std::string DefaultExchangePath(const std::string& unitName) {
  return (fs::path(qvshell::ExchangeFolder()) / (qvshell::SafeFileNamePart(unitName) + "报表数据.bbdata")).string();
}

bool ExportReportsToFile(CQvDatabase& year, const std::vector<ExchangeLine>& lines, const std::string& unitName,
                         const std::string& path) {
  if (lines.empty()) {
    ShowMessage("未选择源报表！", MessageIcon::Error);
    return false;
  }
  if (const std::string question = MissingUpwardNumbersQuestion(lines); !question.empty() && !AskYesNo(question, {}, false))
    return false;
  ExchangeScratch scratch;
  if (!scratch.Create()) return false;
  int copied = 0;
  if (Result r = ExportRows(year, scratch.Db(), lines, unitName, copied); !r) {
    ShowResult(r);
    return false;
  }
  CQvMDBBak archive(&scratch.Db());
  if (!archive.BackupToFile(path)) return false;
  ShowMessage("已成功地将报表卸出到文件：\n\t" + path + "！", MessageIcon::Information);
  return scratch.Remove();
}

bool RestoreExchangeFile(ExchangeScratch& scratch, const std::string& path) {
  if (!scratch.CreateEmpty()) return false;
  CQvMDBBak archive(&scratch.Db());
  archive.SetSchema([](CQvDatabase& db) { ExchangeScratch::CreateSchema(db); });
  if (!archive.RestoreFromFile(path, RestoreMode::Scratch)) {
    if (archive.Verdict() == RestoreVerdict::NotArchive || archive.Verdict() == RestoreVerdict::OtherProduct)
      ShowMessage("“" + path + "”不是报表数据文件！", MessageIcon::Error);
    scratch.Remove();
    return false;
  }
  // A restore rebuilds the file under the database: open it again when it was closed.
  if (!scratch.Db().IsOpen() && !OpenDatabase(&scratch.Db(), scratch.Path())) {
    ShowMessage("无法打开报表数据文件“" + path + "”！", MessageIcon::Error);
    scratch.Remove();
    return false;
  }
  return true;
}

}  // namespace qvbb
