#pragma once
// The interface's turns while the program waits for the engine, as installed by
// CQvDatabase::SetEventPump and CQvDatabase::SetLongLockWait (qvui::DatabaseEventPump):
// the pump, the long wait's turn and the thread they belong to. The pump's thread also
// waits so for another holder's lease on a file it opens (qvfiles::SetLeaseWait).

#include <functional>

namespace qvdb {

/// What a wait for another program the person stopped says (CQvDbException::IsCancelled):
/// his choice, no error; a wait that was part of a change says nothing was written ...
inline constexpr const char* kStoppedWaitText = "操作已取消，修改没有写入。";
/// ... and one that only read (a file opened, rows read) says the data were not read.
inline constexpr const char* kStoppedReadText = "操作已取消，数据没有读取。";

/// Whether the calling thread is the pump's and a pump is installed.
[[nodiscard]] bool PumpsHere();
/// Whether a long wait here is the person's to end (the pump's thread, a long wait's turn
/// installed).
[[nodiscard]] bool LongWaitsHere();
/// Copies of the installed functions (either may be replaced while one runs); read on
/// the pump's thread only.
[[nodiscard]] std::function<void()> InstalledPump();
[[nodiscard]] std::function<bool()> InstalledLongWait();

}  // namespace qvdb
