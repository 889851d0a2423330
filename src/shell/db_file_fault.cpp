#include "shell/db_file_fault.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <vector>

#include "foundation/db/db_exception.h"
#include "foundation/db/db_files.h"
#include "foundation/db/db_password.h"
#include "foundation/db/qv_database.h"

namespace fs = std::filesystem;

namespace qvshell {

DbFault FaultOfCode(int code) {
  switch (code & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return DbFault::Damaged;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return DbFault::Busy;
    default: return DbFault::Unusable;
  }
}

DbFault FaultOf(const CQvDbException& e) { return FaultOfCode(e.Code()); }

std::string CauseText(const CQvDbException& e) {
  std::string text = e.Message();
  // Closing marks go: the sentence the cause stands in has its own.
  for (bool cut = true; cut && !text.empty();) {
    cut = false;
    for (const char* mark : {"！", "。", "!", ".", " ", "\n"}) {
      const std::string m(mark);
      if (text.size() >= m.size() && text.compare(text.size() - m.size(), m.size(), m) == 0) {
        text.erase(text.size() - m.size());
        cut = true;
      }
    }
  }
  return text.empty() ? "数据库错误" : text;
}

DbFileProblem OpenDatabaseFile(CQvDatabase& db, const std::string& path) {
  if (OpenDatabase(&db, path)) return {};
  try {
    CQvDatabase probe;
    probe.Open(path);
    std::vector<std::string> passwords;
    GetDbPasswordList(passwords);
    bool keyFits = passwords.empty();
    for (const std::string& password : passwords)
      keyFits = keyFits || CheckDbKey(probe, password) != DbKeyState::Mismatch;
    probe.Close();
    if (!keyFits) return {DbFault::Foreign, "数据库口令不符"};
  } catch (const CQvDbException& e) {
    return {FaultOf(e), CauseText(e)};
  }
  // Everything opened one by one: what stood in the way has passed.
  if (OpenDatabase(&db, path)) return {};
  return {DbFault::Unusable, "无法打开数据库"};
}

DbFileProblem CreateDatabaseFile(CQvDatabase& db, const std::string& path) {
  std::error_code ec;
  if (fs::exists(path, ec) || fs::is_symlink(path, ec)) return {DbFault::Unusable, "文件已存在"};
  if (CreateDatabase(&db, path)) return {};
  db.Close();
  fs::remove(path, ec);  // a file whose key could not be written
  DbFileProblem problem{DbFault::Unusable, "无法写入数据库口令"};
  try {
    CQvDatabase probe;
    probe.Create(path);
  } catch (const CQvDbException& e) {
    problem = {FaultOf(e), CauseText(e)};
  }
  fs::remove(path, ec);
  return problem;
}

bool PlaceNewFile(const std::string& made, const std::string& path, std::string& cause) {
  int error = 0;
  if (::link(made.c_str(), path.c_str()) == 0) {
    ::unlink(made.c_str());
  } else if (errno == EEXIST) {
    error = EEXIST;
  } else if (::renameat2(AT_FDCWD, made.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) {
    // Placed without hard links (FAT media, some network shares).
  } else if (errno != EINVAL && errno != ENOSYS) {
    error = errno;
  } else {
    // Not even a rename that keeps an existing file: a plain one after a last look.
    std::error_code ec;
    if (fs::exists(path, ec) || fs::is_symlink(path, ec)) error = EEXIST;
    else if (::rename(made.c_str(), path.c_str()) != 0) error = errno;
  }
  if (error != 0) {
    cause = SystemCauseText(error);
    return false;
  }
  const std::string folder = fs::path(path).parent_path().string();
  if (int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

std::string SystemCauseText(int error) {
  switch (error) {
    case EACCES:
    case EPERM: return "没有权限";
    case EROFS: return "文件系统是只读的";
    case ENOSPC:
    case EDQUOT: return "磁盘已满";
    case ENOENT: return "文件或文件夹不存在";
    case EEXIST: return "文件已存在";
    case EBUSY:
    case ETXTBSY: return "文件正在使用";
    default: return "系统错误 " + std::to_string(error);
  }
}

std::string CheckIntegrity(CQvDatabase& db) {
  sqlite3_stmt* stmt = db.PrepareNative("PRAGMA quick_check(1)");
  int rc = sqlite3_step(stmt);
  std::string result;
  if (rc == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(stmt, 0);
    result = text ? reinterpret_cast<const char*>(text) : "";
  }
  sqlite3_finalize(stmt);
  if (rc != SQLITE_ROW) db.ThrowError(rc);
  return result == "ok" ? std::string() : result;
}

std::string AsideName(const std::string& path, const std::string& stamp) {
  const std::string base = path + "." + stamp;
  std::error_code ec;
  std::string name = base + ".damaged";
  for (int n = 2; fs::exists(name, ec) || fs::is_symlink(name, ec); ++n) name = base + "-" + std::to_string(n) + ".damaged";
  return name;
}

}  // namespace qvshell
