/*
 * Opens source databases for pasting and keeps track of the open ones. YearFilePasteOpener owns
 * each database in a map keyed by its raw pointer, so a handle is valid until Close or the
 * opener's destruction. The installed opener is borrowed, with a refusing one as fallback.
 */
#include "foundation/lists/paste_source.h"

#include <filesystem>
#include <system_error>

#include "foundation/db/db_files.h"
#include "foundation/db/qv_database.h"

namespace qvlist {

namespace {
RefusingPasteSourceOpener g_refusing;
PasteSourceOpener* g_opener = nullptr;
}  // namespace

YearFilePasteOpener::YearFilePasteOpener(Permit permit) : permit_(std::move(permit)) {}

YearFilePasteOpener::~YearFilePasteOpener() {
  for (auto& [key, db] : open_) db->Close();
}

CQvDatabase* YearFilePasteOpener::OpenForPaste(const std::string& fileName) {
  std::error_code ec;
  if (fileName.empty() || !std::filesystem::is_regular_file(fileName, ec)) return nullptr;
  // An empty permit refuses too; calling it would throw.
  if (!permit_ || !permit_(fileName)) return nullptr;
  auto db = std::make_unique<CQvDatabase>();
  try {
    // A failed open and an exception both end as nullptr, and the unique_ptr frees the database.
    if (!OpenDatabaseReadOnly(db.get(), fileName)) return nullptr;
  } catch (const std::exception&) {
    return nullptr;
  }
  CQvDatabase* handle = db.get();
  open_[handle] = std::move(db);
  return handle;
}

void YearFilePasteOpener::Close(CQvDatabase* database) {
  auto it = open_.find(database);
  // A pointer not opened here, or already closed, is ignored.
  if (it == open_.end()) return;
  it->second->Close();
  open_.erase(it);
}

void SetPasteSourceOpener(PasteSourceOpener* opener) { g_opener = opener; }
PasteSourceOpener& GetPasteSourceOpener() { return g_opener ? *g_opener : g_refusing; }

}  // namespace qvlist
