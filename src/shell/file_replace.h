#pragma once
// Putting a finished file in place of another in one step: the new file is complete on
// the disk before its name changes, and the name changes atomically, so a program
// killed at any moment leaves either the old file or the new one under the name, never
// a part of either.

#include <string>

namespace qvfiles {
class WorkFile;
}

namespace qvshell {

/// Syncs the finished file made, renames it over path (replacing what stands there)
/// and syncs the folder. False, with the cause, when it cannot; made is then left for
/// the caller to remove and path is unchanged.
[[nodiscard]] bool ReplaceWithFile(const std::string& made, const std::string& path, std::string& cause);
/// The same for a work file (whatever wrote it done with it), let go of once it has
/// taken the name; on failure it is still held, for its owner to remove.
[[nodiscard]] bool ReplaceWithFile(qvfiles::WorkFile& made, const std::string& path, std::string& cause);

/// Copies the file from to the path to, replacing it: the copy is written beside to
/// and put in its place by ReplaceWithFile, after the work files copies killed there
/// left (of to's extension) are removed. False, with the cause, when it cannot; to is
/// then unchanged.
[[nodiscard]] bool CopyFileOver(const std::string& from, const std::string& to, std::string& cause);

}  // namespace qvshell
