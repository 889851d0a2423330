#pragma once
// The connections of this process that hold a database file's write lock for longer than
// a statement (an open transaction of a change, a connection that keeps the file alone).
// A connection of this process that waits for the write lock where no person can end the
// wait (a tool, a thread at work: it waits until the lock is free) would wait for ever
// for one of these: the holder's thread is its own, or waits for it. Such a wait is
// refused at once instead (CQvDatabase::OnLockWait).

#include <sys/types.h>

#include <string>

namespace qvdb {

/// The code of the CQvDbException such a change raises ("数据文件正被本程序的另一项未完成
/// 的修改锁定，等下去不会有结果，操作没有完成！"), a code of the layer's own.
inline constexpr int kHeldHereCode = -1004;

/// A file as the system knows it (device and inode), looked up by name without opening
/// it (a descriptor of a database file, once closed, would drop the engine's locks).
struct FileIdentity {
  dev_t dev = 0;
  ino_t ino = 0;
  bool known = false;
};
[[nodiscard]] FileIdentity IdentityOf(const std::string& path);

/// holder (a connection) holds the write lock of file until ForgetWriteLock(holder).
void NoteWriteLock(const void* holder, const FileIdentity& file);
void ForgetWriteLock(const void* holder);
/// Whether a connection of this process other than asker holds the write lock of file.
[[nodiscard]] bool WriteLockedByAnotherHere(const void* asker, const FileIdentity& file);

}  // namespace qvdb
