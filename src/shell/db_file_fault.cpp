#include "shell/db_file_fault.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sqlite3.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>

#include "foundation/db/db_error_text.h"
#include "foundation/db/db_exception.h"
#include "foundation/db/db_files.h"
#include "foundation/db/qv_database.h"
#include "foundation/system_error_text.h"
#include "foundation/work_files.h"

namespace fs = std::filesystem;

namespace qvshell {

DbFileProblem ProblemOf(const CQvDbException& e) {
  // A database, but with objects the program does not make: none of its files.
  if (e.Code() == CQvDbException::kForeignSchemaCode) return {DbFault::Foreign, qvdb::CauseText(e)};
  // The person stopped the wait for another program's lock: the file is locked.
  if (e.IsCancelled()) return {DbFault::Busy, qvdb::EngineErrorCause(SQLITE_BUSY, {}), e.Message()};
  switch (qvdb::FaultOfCode(e.Code())) {
    case qvdb::EngineFault::Damaged: return {DbFault::Damaged, qvdb::CauseText(e)};
    case qvdb::EngineFault::Busy: return {DbFault::Busy, qvdb::CauseText(e)};
    default: return {DbFault::Unusable, qvdb::CauseText(e)};
  }
}

DbFileProblem OpenDatabaseFile(CQvDatabase& db, const std::string& path) {
  DbFileProblem problem;
  // A second try after a lock met at once (one passing between two steps of the engine);
  // a lock that was waited for in vain, or whose wait the person stopped, is not waited
  // for twice.
  for (int attempt = 0; attempt < 2; ++attempt) {
    const auto start = std::chrono::steady_clock::now();
    bool stopped = false;
    try {
      if (OpenDatabaseOrThrow(&db, path)) return {};
      return {DbFault::Foreign, "数据库口令不符"};
    } catch (const CQvDbException& e) {
      problem = ProblemOf(e);
      stopped = e.IsCancelled();
    }
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    if (problem.fault != DbFault::Busy || stopped || waited.count() >= db.BusyTimeout() / 2) break;
  }
  return problem;
}

DbFileProblem CreateDatabaseFile(CQvDatabase& db, const qvfiles::WorkFile& made) {
  if (!made.IsOpen()) {
    const int error = made.Error();
    if (error == EACCES || error == EPERM || error == EROFS)
      return {DbFault::Unusable, qvdb::EngineErrorCause(SQLITE_READONLY_DIRECTORY, {})};
    return {DbFault::Unusable, qvfiles::SystemErrorText(error)};
  }
  const std::string& path = made.Path();
  try {
    CreateDatabaseOrThrow(&db, path, CreateIn::EmptyFile);
    return {};
  } catch (const CQvDbException& e) {
    DbFileProblem problem = ProblemOf(e);
    // The engine says only that it cannot open the file it was to make.
    const std::string folder = fs::path(path).parent_path().string();
    if (qvdb::FaultOfCode(e.Code()) == qvdb::EngineFault::CannotOpen &&
        ::faccessat(AT_FDCWD, folder.empty() ? "." : folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
      problem.cause = qvdb::EngineErrorCause(SQLITE_READONLY_DIRECTORY, {});
    return problem;
  }
}

bool PlaceNewFile(qvfiles::WorkFile& made, const std::string& path, std::string& cause, AfterPlacing after) {
  const std::string& from = made.Path();
  int error = 0;
  if (::link(from.c_str(), path.c_str()) == 0) {
    ::unlink(from.c_str());
  } else if (errno == EEXIST) {
    error = EEXIST;
  } else if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) {
    // Placed without hard links (FAT media, some network shares).
  } else if (errno != EINVAL && errno != ENOSYS) {
    error = errno;
  } else {
    // Not even a rename that keeps an existing file: a plain one after a last look.
    std::error_code ec;
    if (fs::exists(path, ec) || fs::is_symlink(path, ec)) error = EEXIST;
    else if (::rename(from.c_str(), path.c_str()) != 0) error = errno;
  }
  if (error != 0) {
    cause = qvfiles::SystemErrorText(error);
    return false;
  }
  if (after == AfterPlacing::LetGo) made.Release();
  const std::string folder = fs::path(path).parent_path().string();
  if (int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

bool TakeBackPlacedFile(qvfiles::WorkFile& made, const std::string& path, std::string& cause) {
  const int dir = made.Folder();
  const std::string name = fs::path(path).filename().string();
  struct stat held {}, named {};
  if (!made.IsOpen() || ::fstat(made.Descriptor(), &held) != 0 ||
      ::fstatat(dir, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || held.st_dev != named.st_dev ||
      held.st_ino != named.st_ino) {
    cause = "文件已被移走或替换";
    return false;
  }
  int error = 0;
  if (::renameat2(dir, name.c_str(), dir, made.Name().c_str(), RENAME_NOREPLACE) == 0) {
    // Taken back.
  } else if (errno != EINVAL && errno != ENOSYS) {
    error = errno;
  } else if (struct stat there {}; ::fstatat(dir, made.Name().c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0) {
    error = EEXIST;
  } else if (::renameat(dir, name.c_str(), dir, made.Name().c_str()) != 0) {
    error = errno;
  }
  if (error != 0) {
    cause = qvfiles::SystemErrorText(error);
    return false;
  }
  ::fsync(dir);
  return true;
}

std::string AsideName(const std::string& path, const std::string& stamp) {
  const std::string base = path + "." + stamp;
  std::error_code ec;
  std::string name = base + ".damaged";
  for (int n = 2; fs::exists(name, ec) || fs::is_symlink(name, ec); ++n) name = base + "-" + std::to_string(n) + ".damaged";
  return name;
}

}  // namespace qvshell
