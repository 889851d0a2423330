#pragma once
// What one top-level evaluator and every nested evaluator it creates share: the data
// files opened for formulas and the reports already read. A formula set that reads the
// same year file or report in every cell opens or reads it once.
//
// Data files are opened only when they are existing regular files of a kind of year file
// the programs write (FormulaEnvironment::YearFileExtensions), read-only, never created; the open year file is never opened a
// second time: a name that comes to the same file gives the year database itself.
//
// A caller that evaluates again and again over the same reports (F5 on an open report)
// may carry the cache from one top-level evaluator to the next (CarryOver): then only
// the reports read from report files stay, each checked against its file before it is
// used again.

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "formula/formula_environment.h"

class CQvDatabase;

namespace formula {

/// A file name written by a user, in "\" or "/" form, as a native path: separators made
/// "/", "." and ".." steps resolved lexically ("/d/2026.bmd\..\2025.bmd" gives
/// "/d/2025.bmd"). Empty for an empty name.
[[nodiscard]] std::string NativeFilePath(std::string_view name);

/// The open year database when `name` comes to its file; null otherwise.
[[nodiscard]] CQvDatabase* YearDatabaseNamed(std::string_view name);

/// The existing regular file a designated file name comes to: absolute, found with the
/// letter case of its last component ignored when needed, with the extension `extension`
/// (compared without regard to case) when that is not empty. Empty when there is none.
[[nodiscard]] std::string ExistingRegularFile(std::string_view name, std::string_view extension);

/// What tells a file's version apart: where it lies, its identity, size and times (in
/// nanoseconds), and when reading it began (by the same clock).
struct FileStamp {
  std::string path;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modified = 0;
  std::int64_t changed = 0;
  std::int64_t readAt = 0;
};
/// The stamp of the file at `path` now (readAt: now); false when it cannot be read.
[[nodiscard]] bool StampFile(const std::string& path, FileStamp& out);

class FetchCache {
 public:
  /// Data files kept open at once; the least recently used one is let go beyond.
  static constexpr std::size_t kMaxDatabases = 8;
  /// Reports kept, and the cells they may hold together.
  static constexpr std::size_t kMaxReports = 32;
  static constexpr std::size_t kMaxReportCells = 8'000'000;
  /// The cells of the reports CarryOver keeps at most.
  static constexpr std::size_t kMaxCarriedCells = 2'000'000;
  /// A file whose times both lie this close before it was read may have changed again
  /// unseen within one tick of its file system's clock (two seconds on some): it is read
  /// again.
  static constexpr std::int64_t kSettledNanoseconds = 2'000'000'000;

  FetchCache() = default;
  FetchCache(const FetchCache&) = delete;
  FetchCache& operator=(const FetchCache&) = delete;

  /// The database of a data file named in a formula: the year database for its own
  /// file, else the file opened read-only (kept for the next call). Null when the name
  /// is no existing regular file of a kind of year file (YearFileExtensions) or the
  /// file cannot be opened. The returned pointer keeps the database alive after the cache lets it go.
  [[nodiscard]] std::shared_ptr<CQvDatabase> OpenDataFile(const std::string& name);

  /// A report read before under this designation (exact bytes); null when none. A report
  /// carried over is first checked against its file: when the file is no longer the
  /// one read (another path, identity, size or time), or was written in the moments
  /// before it was read, the report is let go and null returned.
  [[nodiscard]] const ReportCells* FindReport(const std::string& designation);
  /// Keeps a report read under `designation`: `file`, the stamp of the report file it
  /// was read from taken before reading, when the file was the same after reading (null
  /// for a report of a year file).
  void KeepReport(const std::string& designation, const ReportCells& cells, const FileStamp* file = nullptr);

  /// Lets every kept database and report go (their data may have changed).
  void Clear();
  /// Readies the cache for the next top-level evaluator of a caller that carries it:
  /// lets the data files and the reports of year files go (their data may change without
  /// a file to tell), keeps the reports read from report files (the most recent ones, at
  /// most kMaxCarriedCells cells), each to be checked against its file when found again.
  void CarryOver();

 private:
  struct Report {
    std::string designation;
    ReportCells cells;
    bool fromFile = false;
    bool checked = true;  // found as it is until the next CarryOver
    FileStamp file;
  };
  void Forget(std::list<Report>::iterator report);

  std::list<std::pair<std::string, std::shared_ptr<CQvDatabase>>> databases_;  // most recent first
  std::list<Report> reports_;                                                   // most recent first
  std::unordered_map<std::string, std::list<Report>::iterator> reportIndex_;
  std::size_t reportCells_ = 0;
};

}  // namespace formula
