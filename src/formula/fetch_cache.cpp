/*
 * Resolves file names written in formulas to native paths and keeps opened databases and read
 * reports for reuse. A name passes through ExistingRegularFile before a database is opened, and
 * the open year database is handed out as it is. Reports live in a recency list with an index of
 * iterators and a running cell total, which KeepReport, Forget, Clear and CarryOver must keep in
 * step. After CarryOver, FindReport compares a report's file stamp before giving it out again.
 */
#include "formula/fetch_cache.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <system_error>

#include "foundation/db/db_files.h"
#include "foundation/db/qv_database.h"
#include "foundation/file_lookup.h"
#include "foundation/path_names.h"
#include "foundation/text_helpers.h"

namespace fs = std::filesystem;

namespace formula {
namespace {

// The aliasing constructor with an empty owner makes a pointer without a control block: dropping
// it never deletes the database, which must therefore outlive it by other means.
std::shared_ptr<CQvDatabase> NotOwned(CQvDatabase* db) {
  return std::shared_ptr<CQvDatabase>(std::shared_ptr<CQvDatabase>(), db);
}

bool SameFile(const std::string& a, const std::string& b) {
  if (a == b) return true;
  std::error_code ec;
  // Compares the files themselves, so two links to one file count as the same; an error counts as
  // different.
  return fs::equivalent(a, b, ec) && !ec;
}

CQvDatabase* OpenYearDatabase() {
  CQvDatabase* year = Environment().YearDatabase();
  return year && year->IsOpen() ? year : nullptr;
}

}  // namespace

std::string NativeFilePath(std::string_view name) {
  if (name.empty()) return {};
  std::string path(name);
  std::replace(path.begin(), path.end(), '\\', '/');
  return fs::path(path).lexically_normal().string();
}

CQvDatabase* YearDatabaseNamed(std::string_view name) {
  CQvDatabase* year = OpenYearDatabase();
  if (!year || name.empty()) return nullptr;
  const std::string yearPath = NativeFilePath(year->GetName());
  const std::string path = NativeFilePath(name);
  if (path == yearPath) return year;
  // The spelling differs, so the file itself is sought: another letter case or a link may still
  // lead to the year file.
  const std::string existing = ExistingRegularFile(name, {});
  return !existing.empty() && SameFile(existing, yearPath) ? year : nullptr;
}

std::string ExistingRegularFile(std::string_view name, std::string_view extension) {
  std::string path = NativeFilePath(name);
  // Relative names are refused, so the result never depends on the working directory.
  if (path.empty() || path.front() != '/') return {};
  if (!extension.empty() && !EqualsNoCase(GetFileExtension(path), extension)) return {};
  std::error_code ec;
  fs::file_status status = fs::status(path, ec);
  if (ec || !fs::exists(status)) {
    // Reached only when the exact name is not there, so an exact match wins over one that differs
    // in letter case.
    path = filelookup::FindIgnoringCase(path);
    if (path.empty()) return {};
    status = fs::status(path, ec);
    if (ec) return {};
  }
  return fs::is_regular_file(status) ? path : std::string();
}

std::shared_ptr<CQvDatabase> FetchCache::OpenDataFile(const std::string& name) {
  // The year file is answered first, whatever its extension, and never enters the list.
  if (CQvDatabase* year = YearDatabaseNamed(name)) return NotOwned(year);
  // Only the kinds of year file the programs write: never the parameter database, a log
  // or any other database a name might reach.
  const std::string extension = GetFileExtension(NativeFilePath(name));
  const std::vector<std::string> kinds = Environment().YearFileExtensions();
  if (extension.empty() ||
      std::none_of(kinds.begin(), kinds.end(), [&](const std::string& k) { return EqualsNoCase(k, extension); }))
    return nullptr;
  const std::string path = ExistingRegularFile(name, extension);
  if (path.empty()) return nullptr;

  auto kept = std::find_if(databases_.begin(), databases_.end(), [&](const auto& e) { return e.first == path; });
  if (kept != databases_.end()) {
    databases_.splice(databases_.begin(), databases_, kept);
    return databases_.front().second;
  }
  auto db = std::make_shared<CQvDatabase>();
  // A file that fails to open is not remembered, so the next call tries it again.
  if (!OpenDatabaseReadOnly(db.get(), path)) return nullptr;
  databases_.emplace_front(path, db);
  if (databases_.size() > kMaxDatabases) databases_.pop_back();
  return db;
}

bool StampFile(const std::string& path, FileStamp& out) {
  // The clock is read before stat, so a change landing between the two counts as recent, not as
  // settled.
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return false;
  out.path = path;
  out.device = static_cast<std::uint64_t>(st.st_dev);
  out.inode = static_cast<std::uint64_t>(st.st_ino);
  out.size = static_cast<std::int64_t>(st.st_size);
  out.modified = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
  out.changed = static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec;
  out.readAt = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
  return true;
}

namespace {

std::size_t CellsOf(const ReportCells& cells) { return cells.cells ? cells.cells->size() : 0; }

// Whether the report file read under `designation` with the stamp `kept` is still that
// file, unchanged since. A write after the reading sets both its times to the clock of
// that moment, so one of them lying a whole tick before the reading tells it apart; a file
// whose both times lie within a tick of the reading may have been written again unseen.
bool StillTheFileRead(const std::string& designation, const FileStamp& kept) {
  // With a reading at 10 s the limit is 8 s: times of 9 s and 9 s are refused, while 5 s and 9 s
  // go on to the comparison below.
  const std::int64_t settled = kept.readAt - FetchCache::kSettledNanoseconds;
  if (kept.modified > settled && kept.changed > settled) return false;
  FileStamp now;
  // The name is resolved afresh, as it may lead to another path by now. StampFile must come before
  // the field tests, which read what it fills in.
  return ExistingRegularFile(designation, GetFileExtension(designation)) == kept.path && StampFile(kept.path, now) &&
         now.device == kept.device && now.inode == kept.inode && now.size == kept.size &&
         now.modified == kept.modified && now.changed == kept.changed;
}

}  // namespace

// The pointer returned leads into the list node: moving the node to the front leaves it valid,
// forgetting or replacing the report does not.
const ReportCells* FetchCache::FindReport(const std::string& designation) {
  auto found = reportIndex_.find(designation);
  if (found == reportIndex_.end()) return nullptr;
  Report& report = *found->second;
  if (!report.checked) {
    if (!report.fromFile || !StillTheFileRead(designation, report.file)) {
      Forget(found->second);
      return nullptr;
    }
    report.checked = true;
  }
  reports_.splice(reports_.begin(), reports_, found->second);
  return &report.cells;
}

// The node goes last, because the cell count and the index key are read from it.
void FetchCache::Forget(std::list<Report>::iterator report) {
  reportCells_ -= CellsOf(report->cells);
  reportIndex_.erase(report->designation);
  reports_.erase(report);
}

void FetchCache::KeepReport(const std::string& designation, const ReportCells& cells, const FileStamp* file) {
  const std::size_t count = CellsOf(cells);
  // Too large by itself: the trimming below would push out every other report and then this one.
  if (count > kMaxReportCells) return;
  if (auto found = reportIndex_.find(designation); found != reportIndex_.end()) Forget(found->second);
  Report report;
  report.designation = designation;
  report.cells = cells;
  report.fromFile = file != nullptr;
  if (file != nullptr) report.file = *file;
  reports_.push_front(std::move(report));
  reportIndex_[designation] = reports_.begin();
  // The new report is at the front and fits alone, so trimming from the back stops before it.
  reportCells_ += count;
  while (reports_.size() > kMaxReports || reportCells_ > kMaxReportCells) Forget(std::prev(reports_.end()));
}

void FetchCache::Clear() {
  databases_.clear();
  reports_.clear();
  reportIndex_.clear();
  reportCells_ = 0;
}

void FetchCache::CarryOver() {
  databases_.clear();
  std::size_t carried = 0;
  for (auto report = reports_.begin(); report != reports_.end();) {
    // Taken first, as Forget erases the node the loop stands on.
    const auto next = std::next(report);
    // A report that does not fit is dropped, yet older, smaller ones may still stay: after 1.5
    // million cells, one of 0.6 million goes and a later one of 0.4 million is kept.
    if (!report->fromFile || carried + CellsOf(report->cells) > kMaxCarriedCells) {
      Forget(report);
    } else {
      carried += CellsOf(report->cells);
      report->checked = false;
    }
    report = next;
  }
}

}  // namespace formula
