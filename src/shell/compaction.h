#pragma once
// Compaction of the open year data file and of the operation log beside it. The
// database is compacted where it stands, by the engine itself (VACUUM: every table, row
// and value exactly as they are, the file's key included), under the engine's exclusive
// lock: the file is never replaced, so another program that has it open (the program's
// own tools, any program of the engine) waits meanwhile or is refused by its busy
// timeout, and goes on with the compacted file; every commit it was told of stays. A
// program killed at any moment leaves the old content whole: the engine's journal takes
// the file back at its next opening. The year file's exclusive use is taken first, so a
// program that holds the year file's lock (a second instance, qvtool's writing
// commands) refuses the compaction and is refused while it runs. Copies that
// compactions of earlier versions left beside the file are removed when it starts.

#include <cstdint>
#include <functional>
#include <string>

#include "shell/database.h"

class CQvEnvironment;
class CQvOperationLog;

namespace qvshell {

class CYearFileLock;

// Operation codes of the log.
inline constexpr int kCompactYearFileLogCode = 8;
inline constexpr int kCompactLogFileLogCode = 9;

enum class CompactTarget { YearFile, LogFile };

struct CompactHooks {
  std::function<void(bool)> wait;           // the wait box on and off
  std::function<void(int code)> log;        // the log row after a compaction (code 8 or 9)
  std::function<void(int exitCode)> endProgram;  // the file cannot be opened again
  // Called at "locked" (the year file's exclusive use is held, the file not yet
  // touched) and "compacted" (the engine has rewritten the file), for tests that act or
  // stop the program there.
  std::function<void(const std::string& stage)> stage;
};

struct CompactResult {
  bool ok = false;
  std::uint64_t before = 0;
  std::uint64_t after = 0;  // the file's size afterwards
};

/// Compacts the open database db (the year database or the log database) and tells the
/// person the outcome (sizes before and after, or why nothing changed). yearFile is the
/// open year file whose exclusive use is taken; ownLock the program's own lock on it.
/// db is open again afterwards, on the same path; when it cannot be, endProgram(1).
CompactResult CompactDatabaseFile(CQvDatabase& db, CompactTarget target, const std::string& yearFile,
                                  CYearFileLock* ownLock, const CompactHooks& hooks);

/// "整理当前年度数据文件": the environment's year database.
CompactResult CompactYearFile(CQvEnvironment& env, const CompactHooks& hooks);
/// "整理当前年度日志文件": the log database (only while the log switch is on).
CompactResult CompactLogFile(CQvOperationLog& log, CQvEnvironment& env, const CompactHooks& hooks);

/// The size lines of the success message.
[[nodiscard]] std::string CompactSizeLines(std::uint64_t before, std::uint64_t after);

}  // namespace qvshell
