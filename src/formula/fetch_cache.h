#pragma once
// What one top-level evaluator and every nested evaluator it creates share: the data
// files opened for formulas and the reports already read. A formula set that reads the
// same year file or report in every cell opens or reads it once.
//
// Data files are opened only when they are existing regular files with the program's
// data-file extension, read-only, never created; the open year file is never opened a
// second time: a name that comes to the same file gives the year database itself.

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

class FetchCache {
 public:
  /// Data files kept open at once; the least recently used one is let go beyond.
  static constexpr std::size_t kMaxDatabases = 8;
  /// Reports kept, and the cells they may hold together.
  static constexpr std::size_t kMaxReports = 32;
  static constexpr std::size_t kMaxReportCells = 8'000'000;

  FetchCache() = default;
  FetchCache(const FetchCache&) = delete;
  FetchCache& operator=(const FetchCache&) = delete;

  /// The database of a data file named in a formula: the year database for its own
  /// file, else the file opened read-only (kept for the next call). Null when the name
  /// is no existing regular file with the data-file extension or the file cannot be
  /// opened. The returned pointer keeps the database alive after the cache lets it go.
  [[nodiscard]] std::shared_ptr<CQvDatabase> OpenDataFile(const std::string& name);

  /// A report read before under this designation (exact bytes); null when none.
  [[nodiscard]] const ReportCells* FindReport(const std::string& designation);
  void KeepReport(const std::string& designation, const ReportCells& cells);

  /// Lets every kept database and report go (their data may have changed).
  void Clear();

 private:
  std::list<std::pair<std::string, std::shared_ptr<CQvDatabase>>> databases_;  // most recent first
  std::list<std::pair<std::string, ReportCells>> reports_;                      // most recent first
  std::unordered_map<std::string, std::list<std::pair<std::string, ReportCells>>::iterator> reportIndex_;
  std::size_t reportCells_ = 0;
};

}  // namespace formula
