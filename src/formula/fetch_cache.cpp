#include "formula/fetch_cache.h"

#include <algorithm>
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

std::shared_ptr<CQvDatabase> NotOwned(CQvDatabase* db) {
  return std::shared_ptr<CQvDatabase>(std::shared_ptr<CQvDatabase>(), db);
}

bool SameFile(const std::string& a, const std::string& b) {
  if (a == b) return true;
  std::error_code ec;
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
  const std::string existing = ExistingRegularFile(name, {});
  return !existing.empty() && SameFile(existing, yearPath) ? year : nullptr;
}

std::string ExistingRegularFile(std::string_view name, std::string_view extension) {
  std::string path = NativeFilePath(name);
  if (path.empty() || path.front() != '/') return {};
  if (!extension.empty() && !EqualsNoCase(GetFileExtension(path), extension)) return {};
  std::error_code ec;
  fs::file_status status = fs::status(path, ec);
  if (ec || !fs::exists(status)) {
    path = filelookup::FindIgnoringCase(path);
    if (path.empty()) return {};
    status = fs::status(path, ec);
    if (ec) return {};
  }
  return fs::is_regular_file(status) ? path : std::string();
}

std::shared_ptr<CQvDatabase> FetchCache::OpenDataFile(const std::string& name) {
  if (CQvDatabase* year = YearDatabaseNamed(name)) return NotOwned(year);
  const std::string extension = Environment().DataFileExtension();
  if (extension.empty()) return nullptr;
  const std::string path = ExistingRegularFile(name, extension);
  if (path.empty()) return nullptr;

  auto kept = std::find_if(databases_.begin(), databases_.end(), [&](const auto& e) { return e.first == path; });
  if (kept != databases_.end()) {
    databases_.splice(databases_.begin(), databases_, kept);
    return databases_.front().second;
  }
  auto db = std::make_shared<CQvDatabase>();
  if (!OpenDatabaseReadOnly(db.get(), path)) return nullptr;
  databases_.emplace_front(path, db);
  if (databases_.size() > kMaxDatabases) databases_.pop_back();
  return db;
}

const ReportCells* FetchCache::FindReport(const std::string& designation) {
  auto found = reportIndex_.find(designation);
  if (found == reportIndex_.end()) return nullptr;
  reports_.splice(reports_.begin(), reports_, found->second);
  return &found->second->second;
}

void FetchCache::KeepReport(const std::string& designation, const ReportCells& cells) {
  const std::size_t count = cells.cells ? cells.cells->size() : 0;
  if (count > kMaxReportCells) return;
  if (auto found = reportIndex_.find(designation); found != reportIndex_.end()) {
    reportCells_ -= found->second->second.cells ? found->second->second.cells->size() : 0;
    reports_.erase(found->second);
    reportIndex_.erase(found);
  }
  reports_.emplace_front(designation, cells);
  reportIndex_[designation] = reports_.begin();
  reportCells_ += count;
  while (reports_.size() > kMaxReports || reportCells_ > kMaxReportCells) {
    auto& last = reports_.back();
    reportCells_ -= last.second.cells ? last.second.cells->size() : 0;
    reportIndex_.erase(last.first);
    reports_.pop_back();
  }
}

void FetchCache::Clear() {
  databases_.clear();
  reports_.clear();
  reportIndex_.clear();
  reportCells_ = 0;
}

}  // namespace formula
