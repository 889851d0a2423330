#pragma once
// Advisory locks on year data files between programs. Every program that has a year
// file open (its operating environment, Open to Close) holds a shared lock on it;
// deleting, restoring or compacting a year file takes the lock exclusively, which fails
// while anybody else has the file open, so a file in use is never pulled away under a
// program that goes on writing to it.
//
// The lock is a byte-range lock of an open file description of its own, on a byte the
// database engine never locks, so it does not touch the engine's own locks. Its file
// descriptors stay open until the program ends (a released lock keeps its descriptor
// for the next one): closing a descriptor of a file would drop every lock the engine
// holds on that file in this process.
//
//   qvshell::CExclusiveYearFileUse use(path);
//   if (!use.Granted()) { ShowMessage(...); return; }
//   ... replace or remove the file ...

#include <string>

namespace qvshell {

enum class YearFileLockMode { Shared, Exclusive };

/// Why a lock was not taken.
enum class LockRefusal {
  None,
  InUse,       // another holder's lock conflicts: somebody deletes, restores or compacts it
  CannotOpen,  // the file cannot be opened (Error() tells why)
  Leased,      // another holder's lease on the file was not given back in time
  Stopped,     // the person stopped the wait for another holder's lease
};

class CYearFileLock {
 public:
  CYearFileLock() = default;
  ~CYearFileLock() { Release(); }
  CYearFileLock(const CYearFileLock&) = delete;
  CYearFileLock& operator=(const CYearFileLock&) = delete;

  /// Takes the lock on the file at path without waiting; a lock held before is
  /// released first. False, holding nothing, when another holder's lock conflicts, the
  /// file cannot be opened, or an exclusive lock is asked of a file this program may
  /// only read. Where the file system has no such locks, the lock counts as taken.
  [[nodiscard]] bool Acquire(const std::string& path, YearFileLockMode mode);
  /// Why the last Acquire failed (None after one that succeeded).
  [[nodiscard]] LockRefusal Refusal() const { return refusal_; }
  /// For LockRefusal::CannotOpen: the system's error (errno; EINVAL for a name that is
  /// no regular file).
  [[nodiscard]] int Error() const { return error_; }
  /// Why the last Acquire failed, as a phrase to follow the file's name: "别人正在删除、
  /// 恢复或整理该数据文件", "无法读取（<the system's cause>）", "正被别的程序以文件租约
  /// 占用，没有及时交还", "操作已取消"; "" after one that succeeded.
  [[nodiscard]] std::string RefusalText() const;
  /// Changes the held lock's mode without waiting; false (the old mode kept) when
  /// another holder conflicts or nothing is held.
  [[nodiscard]] bool Change(YearFileLockMode mode);
  void Release();
  /// Releases the lock of a file that has just been removed under an exclusive lock
  /// and closes the descriptors kept for it.
  void ReleaseRemovedFile();
  bool IsHeld() const { return slot_ >= 0; }
  YearFileLockMode Mode() const { return mode_; }
  const std::string& Path() const { return path_; }

 private:
  int slot_ = -1;
  YearFileLockMode mode_ = YearFileLockMode::Shared;
  std::string path_;
  LockRefusal refusal_ = LockRefusal::None;
  int error_ = 0;
};

/// The year file held exclusively while the object lives: what deleting, restoring
/// and compacting a year file take first. own: the lock of this program's own
/// environment when it has the file open; it is changed to exclusive (and back to
/// shared at the end) instead of a second lock being taken beside it, which would
/// conflict with it. Without own, a file this program has open is refused like one
/// another program has open.
class CExclusiveYearFileUse {
 public:
  explicit CExclusiveYearFileUse(const std::string& path, CYearFileLock* own = nullptr);
  ~CExclusiveYearFileUse();
  CExclusiveYearFileUse(const CExclusiveYearFileUse&) = delete;
  CExclusiveYearFileUse& operator=(const CExclusiveYearFileUse&) = delete;

  /// False when somebody else has the file open (or is deleting, restoring or
  /// compacting it).
  [[nodiscard]] bool Granted() const { return granted_; }
  /// After the file was removed: its descriptors can be closed.
  void FileRemoved();

 private:
  CYearFileLock lock_;
  CYearFileLock* own_ = nullptr;
  bool granted_ = false;
};

}  // namespace qvshell
