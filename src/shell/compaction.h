#pragma once
// Compaction of the open year data file and of the operation log beside it. The engine
// copies the database (VACUUM INTO: every table, row and value exactly as they are, the
// file's key included) into a work file beside it, so room is needed only where the file
// lies, and the copy is written into the file where it stands under the engine's
// exclusive lock (CQvDatabase::CompactInPlace): the file is never replaced, so another
// program that has it open (the program's own tools, any program of the engine) waits
// meanwhile or is refused by its busy timeout, and goes on with the compacted file; a
// commit it makes while the copy is made is found under the lock and the copy made
// again, so every commit it was told of stays. A program killed at any moment leaves the
// old content whole: the engine's journal takes the file back at its next opening, and
// the copy is a work file swept as a left-over. The year file's exclusive use is taken
// first, so a program that holds the year file's lock (a second instance, qvtool's
// writing commands) refuses the compaction and is refused while it runs.
//
// The work runs off the interface thread, on a connection of its own, under the
// program's wait box with its progress and "取消" (qvwork::RunWaited): the windows go on
// painting, and 取消 before the copy is written in leaves the file as it was.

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
  std::function<void(int code)> log;  // the log row after a compaction (code 8 or 9)
  // Called at "locked" (the year file's exclusive use is held, the file not yet
  // touched) and "compacted" (the engine has rewritten the file), on the calling thread,
  // for tests that act or stop the program there.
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
/// db stays open on its file (its recordsets are closed); the work is done on a
/// connection of its own, off the calling thread when a runner is installed.
CompactResult CompactDatabaseFile(CQvDatabase& db, CompactTarget target, const std::string& yearFile,
                                  CYearFileLock* ownLock, const CompactHooks& hooks);

/// "整理当前年度数据文件": the environment's year database.
CompactResult CompactYearFile(CQvEnvironment& env, const CompactHooks& hooks);
/// "整理当前年度日志文件": the log database (only while the log switch is on).
CompactResult CompactLogFile(CQvOperationLog& log, CQvEnvironment& env, const CompactHooks& hooks);

/// What the person reads when another program has the year file open: the file named and
/// that nothing was compacted.
[[nodiscard]] std::string CompactInUseText(CompactTarget target, const std::string& yearFile, const std::string& source);

/// The size lines of the success message.
[[nodiscard]] std::string CompactSizeLines(std::uint64_t before, std::uint64_t after);

}  // namespace qvshell
