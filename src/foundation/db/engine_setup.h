#pragma once
// How the program has the engine work, set once before the engine's first use.

namespace qvdb {

/// Has the engine keep no running count of the memory it takes (its status counters of
/// memory, which nothing in the program reads). Counted, every allocation of every
/// connection passes one lock of the whole process: threads that put rows into the
/// engine side by side (a restore's helpers, an index's sort) queue on it, and a single
/// thread pays the lock for each allocation. Call it first thing in `main`, beside the
/// heap policy, before any database is opened; answers whether the engine took it (false
/// once the engine is in use: it then counts as before, and nothing else changes).
bool LeaveEngineMemoryUncounted();

}  // namespace qvdb
