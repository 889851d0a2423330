#pragma once
// What the program does with the memory it frees. A person opens window after window in one
// session: a ledger of 80,000 rows takes some 50 MB in small texts and frees them when it
// closes. Given back to the system at once, the next window takes them afresh, a page
// fault for every 4 KiB it touches; kept, it takes them again where they were. Set once,
// at start-up, by the program's entry and by the benches that stand for it.

#include <cstddef>

namespace qvheap {

/// Freed memory the C library keeps at the top of each heap before it gives any back to
/// the system: what a long session reuses from one window to the next, and the bound of
/// what it holds unused.
inline constexpr std::size_t kKeptFreeBytes = std::size_t{256} << 20;

/// Blocks at least this large are mapped for themselves and given back as soon as they
/// are freed; smaller ones come from the heaps and are reused (the largest the C library
/// allows: with its default, every block above 128 KiB, a row list or a column of figures,
/// was mapped afresh at each opening).
inline constexpr std::size_t kOwnMappingBytes = std::size_t{32} << 20;

/// The heap grows by at least this much at a time, so that growth is rare and each piece
/// is marked for large pages before it is touched (see AdviseLargePages).
inline constexpr std::size_t kGrowthBytes = std::size_t{64} << 20;

/// Sets the policy above; call it first thing in `main`, before any thread starts. Answers
/// whether the C library took it (false where it has no such settings, as under the
/// address sanitizer: the defaults then hold and nothing else changes). Where it did, the
/// heap is grown by kGrowthBytes and marked as AdviseLargePages marks it.
bool KeepFreedMemory();

/// While a piece of work of its own runs (a backup, a restore, a compaction: much memory
/// taken for minutes on threads of their own and freed at the end), every heap gives back
/// at once what is freed at its top (see kWorkKeptBytes); when the last such work ends,
/// the free memory of every heap goes back to the system and the policy above holds again.
/// Under the policy alone a thread's heap gives nothing back: the bound of what a heap
/// keeps is larger than a thread's heap can grow (64 MiB at a time), so a restore's
/// helper threads kept hundreds of MiB for the rest of the session. Made and ended on one
/// thread (the work's caller), before the work's threads start and after they have
/// ended; nests. Without the policy (the C library's own defaults) the end gives back
/// the heaps' free memory too.
class WorkMemory {
 public:
  WorkMemory();
  ~WorkMemory();
  WorkMemory(const WorkMemory&) = delete;
  WorkMemory& operator=(const WorkMemory&) = delete;
};

/// While work of its own runs (see WorkMemory): a heap whose free top exceeds this much
/// gives it back down to kWorkGrowthBytes, and grows by that much more than it needs.
inline constexpr std::size_t kWorkKeptBytes = std::size_t{1} << 20;
inline constexpr std::size_t kWorkGrowthBytes = std::size_t{256} << 10;

/// Marks the part of the main heap grown since the last call for the system's large pages
/// (2 MiB where the system makes them for memory asked for so): a window's rows then take
/// their memory a large page at a time instead of a page fault for every 4 KiB, which on
/// a virtual machine was a third of a ledger's first opening. Costs a comparison when the
/// heap has not grown; callable from any thread, and where rows are made in great numbers
/// (the documents' row maker calls it for each row). Does nothing unless KeepFreedMemory
/// took the policy.
void AdviseLargePages();

}  // namespace qvheap
