#include <sqlite3.h>

#include <charconv>
#include <climits>
#include <filesystem>
#include <iostream>

#include "commands.h"
#include "foundation/db/db_error_text.h"
#include "foundation/db/db_files.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/qv_query.h"
#include "foundation/jetsql/jet_translate.h"
#include "foundation/regular_file.h"
#include "shell/year_file_lock.h"

namespace {

// The next input line without its line end; false at the end of the input.
bool NextStatement(std::istream& in, std::string& line) {
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t") != std::string::npos) return true;
  }
  return false;
}

std::string OneLine(std::string s) {
  for (char& c : s)
    if (c == '\n' || c == '\r') c = ' ';
  return s;
}

std::string ValueText(sqlite3_stmt* s, int col) {
  switch (sqlite3_column_type(s, col)) {
    case SQLITE_NULL:
      return "NULL";
    case SQLITE_FLOAT: {
      char buf[64];
      return std::string(buf, std::to_chars(buf, buf + sizeof buf, sqlite3_column_double(s, col)).ptr);
    }
    default: {
      std::string text(reinterpret_cast<const char*>(sqlite3_column_text(s, col)),
                       static_cast<std::size_t>(sqlite3_column_bytes(s, col)));
      while (!text.empty() && text.back() == ' ') text.pop_back();
      return OneLine(text);
    }
  }
}

}  // namespace

int RunSqlTranslate(const std::vector<std::string>&, std::istream& in, std::ostream& out) {
  std::string line;
  int rc = 0;
  while (NextStatement(in, line)) {
    jetsql::Translation tr;
    jetsql::TranslateError err;
    if (!jetsql::Translate(line, nullptr, jetsql::TranslateOptions{}, tr, err)) {
      out << "ERROR " << OneLine(err.message) << " (position " << err.position << ")\n";
      rc = 1;
      continue;
    }
    std::string joined;
    for (const std::string& s : tr.statements) joined += (joined.empty() ? "" : "; ") + s;
    out << OneLine(joined) << "\n";
  }
  return rc;
}

int RunSqlExec(const std::vector<std::string>& args, std::istream& in, std::ostream& out) {
  if (args.size() != 1) {
    std::cerr << "usage: qvtool sql-exec FILE < statements\n";
    return 2;
  }
  const std::string& path = args[0];
  CQvDatabase db;
  // No person can stop a wait here: another program's lock is waited for, at the open and
  // at every statement, until it is free, as the program's changes wait where nobody
  // watches.
  db.SetBusyTimeout(INT_MAX);
  std::error_code ec;
  // The file's lock is held as the program holds it while it has a year file open, taken
  // before the file is opened: a file being compacted, restored or deleted is refused,
  // and a compaction or restore waits for the end of these statements.
  qvshell::CYearFileLock lock;
  const auto refused = [&] {
    // Another's deletion, restore or compaction ends: this one may be tried again.
    const bool later = lock.Refusal() == qvshell::LockRefusal::InUse;
    out << "ERROR 不能使用 “" << path << "”：" << lock.RefusalText() << (later ? "，请稍后再试！\n" : "！\n");
    return 1;
  };
  const bool existed = std::filesystem::exists(path, ec);
  // A pipe, a device or a folder is named for what it is (no lock can be taken on it).
  if (const std::string kind = qvfiles::NotRegularFile(path); existed && !kind.empty()) {
    out << "ERROR “" << path << "”" << kind << "，不能作为数据库打开！\n";
    return 1;
  }
  // A link to nothing would make the file it names: refused, as no database to open.
  if (!existed && std::filesystem::is_symlink(path, ec)) {
    out << "ERROR “" << path << "”是一个指向不存在的文件的符号链接，不能作为数据库打开！\n";
    return 1;
  }
  if (existed && !lock.Acquire(path, qvshell::YearFileLockMode::Shared)) return refused();
  if (existed) {
    if (const std::string why = OpenDatabaseTelling(&db, path); !why.empty()) {
      out << "ERROR 打开 “" << path << "” 失败：" << why << "！\n";
      return 1;
    }
    // A file another tool put in write-ahead-log mode is one file again when nobody else
    // has it open, as the program keeps it (its compaction and restore need it so).
    try {
      (void)db.UseRollbackJournal();
    } catch (const CQvDbException&) {
      // Used as it is; the statements say what is wrong with the file.
    }
  } else {
    try {
      CreateDatabaseOrThrow(&db, path);
    } catch (const CQvDbException& e) {
      out << "ERROR 创建 “" << path << "” 失败：" << qvdb::CauseText(e) << "！\n";
      return 1;
    }
  }
  if (!existed && !lock.Acquire(path, qvshell::YearFileLockMode::Shared)) return refused();
  std::string line;
  int rc = 0;
  while (NextStatement(in, line)) {
    try {
      if (db.Translate(line, true).readOnly) {
        CQvQuery q;
        q.Open(&db, line);
        for (int i = 0; i < q.ColumnCount(); ++i) out << (i ? "\t" : "") << q.Names()[static_cast<std::size_t>(i)];
        out << "\n";
        while (q.Step()) {
          for (int i = 0; i < q.ColumnCount(); ++i) out << (i ? "\t" : "") << ValueText(q.Statement(), i);
          out << "\n";
        }
      } else {
        long changed = db.Execute(line, dbFailOnError);
        out << "OK " << changed << "\n";
      }
    } catch (const CQvDbException& e) {
      out << "ERROR " << OneLine(e.what()) << "\n";
      rc = 1;
    }
  }
  return rc;
}
