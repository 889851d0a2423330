#pragma once
// The engine's nameless temporary files of a connection (the runs of a sort that does
// not fit its cache, temporary indexes and tables, statement journals) made beside a file
// of the program's instead of in the engine's temporary folder (TMPDIR, often a small
// memory file system): a restore of a large year file sorts its index keys where the year
// file lies, so that it needs room there only. The engine's temporary folder is one for
// the whole process; this is a file system of the engine (a VFS) per place, chosen when a
// connection is opened, so that connections of other threads keep theirs.
//
//   CQvDatabase work;
//   work.KeepScratchBeside(yearFile);  // before Open or Create
//
// Each temporary file is named "<path>.scratch.qvw-<random>" (a work file's name, see
// foundation/work_files.h) and removed from its folder the moment it is opened, as the
// engine's own are: nothing is left however the program ends. Every other file (the
// database, its journal) is opened as the engine's default file system opens it.

#include <string>

namespace qvdb {

/// The name of the engine's file system that makes the temporary files of the
/// connections opened through it beside path, on top of the engine's default file system
/// of the moment. Made once per path (and default), from any thread, and kept for the
/// rest of the run (the engine may use it until its last connection closes).
[[nodiscard]] const char* ScratchVfsBeside(const std::string& path);

}  // namespace qvdb
