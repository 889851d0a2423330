#pragma once
// The journal of a file batch and the file steps it is made of (for file_batch.cpp).
//
// The journal ".<report name>.batch" lies beside the report. Its text:
//   "QVBATCH 1\n", the state letter ('P' prepared, 'C' committed) and "\n", the
//   writer's process id, the number of files, then per file the target, the new file
//   and the kept copy of the old one (empty when the target did not exist), each as
//   "<length>:<bytes>\n", and "END\n". Paths are relative to the journal's folder. The
//   state letter is changed in place, so the writer's lock on the journal (the work-file
//   lock of foundation/work_files.h, taken before the journal has its name) holds from the
//   first byte to the removal.
//
// A journal names only the report's own set: the report, its sub-table "<title>.BSJ"
// beside it and those in the folder "<title>" below it (any case, as the program finds
// them), each with its new file and kept copy beside it under the batch's names.

#include <optional>
#include <string>
#include <vector>

namespace qvbb::batch {

/// Offset of the state letter in the journal.
inline constexpr long kStateOffset = 10;
inline constexpr char kPrepared = 'P';
inline constexpr char kCommitted = 'C';

struct Entry {
  std::string target;  // full paths while saving; as written (relative) when decoded
  std::string made;
  std::string kept;  // "" when the target did not exist
};

struct Journal {
  char state = kPrepared;
  long pid = 0;
  std::vector<Entry> entries;
};

/// The journal's name for the report (the batch's last target).
[[nodiscard]] std::string JournalPath(const std::string& report);

/// The journal's text; the entries' paths are written relative to folder.
[[nodiscard]] std::string Encode(const Journal& journal, const std::string& folder);
/// Null when the text is no whole journal. The paths stay as written.
[[nodiscard]] std::optional<Journal> Decode(const std::string& text);
/// Whether the relative path is the report's (named reportName) or one of its sub-tables'.
[[nodiscard]] bool InReportSet(const std::string& path, const std::string& reportName);
/// Why the entries (paths relative to the report's folder) are not those of a batch of
/// the report named reportName, as a phrase naming the first stranger ("列出了报表以外的
/// 文件“…”", "不是该报表的存盘日志"); "" when every target is of the report's own set, the report last, and every
/// new file and kept copy lies beside its target under the batch's names.
[[nodiscard]] std::string StrangerIn(const std::vector<Entry>& entries, const std::string& reportName);

/// Names beside a target for the batch's files: ".<name>.<kind><pid>-<six letters>".
[[nodiscard]] std::string SideName(const std::string& target, const char* kind);
/// Whether path is such a name for target ("new" or "old").
[[nodiscard]] bool IsSideNameOf(const std::string& path, const std::string& target, const char* kind);

/// Writes all bytes to fd; false with errno set.
[[nodiscard]] bool WriteAll(int fd, const std::string& bytes);
/// Flushes a file or a folder to the disk when syncing is on; false with errno set.
[[nodiscard]] bool Sync(int fd);
[[nodiscard]] std::string FolderOf(const std::string& path);
[[nodiscard]] std::string NameOf(const std::string& path);
/// path relative to folder when it lies below it, else path.
[[nodiscard]] std::string Relative(const std::string& path, const std::string& folder);

/// Keeps the old file named target in the folder open at dir under the name kept there,
/// without copying when the file system allows (a second name), else as a synced copy;
/// no link is followed. False with errno set.
[[nodiscard]] bool KeepOld(int dir, const std::string& target, const std::string& kept);

}  // namespace qvbb::batch
