/*
 * Turns off SQLite's memory statistics through its process-wide configuration.
 */
#include "foundation/db/engine_setup.h"

#include <sqlite3.h>

namespace qvdb {

bool LeaveEngineMemoryUncounted() { return sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK; }

}  // namespace qvdb
