#pragma once
// The names of the files the program makes on the way to a finished file (a new year
// file, a restore, a copy, an export, an archive), and the removal of those a killed
// program left behind. Every such name carries the id of the process that makes it, so
// a left-over is told from a file still being written by the process being gone.

#include <string>
#include <vector>

namespace qvfiles {

/// A name beside path for a file this process is making: "<path>.<tag><process id>".
[[nodiscard]] std::string WorkFileName(const std::string& path, const std::string& tag);

/// The pattern of a unique name beside path for mkstemp: "<path>.part<process id>-XXXXXX".
[[nodiscard]] std::string WorkFilePattern(const std::string& path);

/// Removes from the folder (not below it) the work files whose process has ended:
/// "<name>.new<pid>", "<name>.copy<pid>", "<name>.restore<pid>", "<name>.part<pid>" and
/// "<name>.part<pid>-xxxxxx" (and the engine's "-journal" of such a file), where <name>
/// ends in one of the extensions (without the dot, any case). Only regular files of
/// this user go; a name of any other form, or
/// whose process runs (or might: one of another user), stays. Returns the paths
/// removed.
std::vector<std::string> RemoveLeftoverWorkFiles(const std::string& folder, const std::vector<std::string>& extensions);

/// Whether a process of that id may still be running (this one, another that exists,
/// or one this user may not look at).
[[nodiscard]] bool ProcessMayRun(long pid);

}  // namespace qvfiles
