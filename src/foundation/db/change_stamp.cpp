#include "foundation/db/change_stamp.h"

#include <sqlite3.h>

#include "foundation/db/qv_database.h"

namespace qvdb {

std::int64_t ChangeStamp(CQvDatabase& db) {
  sqlite3* handle = db.Handle();
  if (handle == nullptr) return -1;
  std::int64_t version = 0;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(handle, "PRAGMA data_version", -1, &stmt, nullptr) == SQLITE_OK &&
      sqlite3_step(stmt) == SQLITE_ROW)
    version = sqlite3_column_int64(stmt, 0);
  sqlite3_finalize(stmt);
  // This connection's changes below, other connections' commits and this object's own
  // rewrites of the whole file (which the engine counts as no change) above them.
  return sqlite3_total_changes64(handle) + ((version + db.Rewrites()) << 40);
}

}  // namespace qvdb
