#pragma once
// A number that changes whenever a connection changes rows, rewrites its file whole
// (compaction, restore) or another connection commits to its file: what was read under
// an equal stamp is still what the file holds. For caches of what was read.

#include <cstdint>

class CQvDatabase;

namespace qvdb {

/// -1 for a database that is not open.
[[nodiscard]] std::int64_t ChangeStamp(CQvDatabase& db);

}  // namespace qvdb
