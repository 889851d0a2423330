#pragma once
// A disk that is full beyond a given size of every database file: while a FullDiskVfs
// lives it is the engine's default file system, and a write that would make a main
// database file longer than the limit fails with SQLITE_FULL (journals still grow). One
// at a time; files opened through it must be closed before it goes.

#include <sqlite3.h>

class FullDiskVfs {
 public:
  explicit FullDiskVfs(sqlite3_int64 limitBytes) {
    base_ = sqlite3_vfs_find(nullptr);
    limit_ = limitBytes;
    vfs_ = *base_;
    vfs_.zName = "qv_full_disk";
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + base_->szOsFile;
    vfs_.xOpen = Open;
    sqlite3_vfs_register(&vfs_, 1);
  }
  ~FullDiskVfs() { sqlite3_vfs_unregister(&vfs_); }
  FullDiskVfs(const FullDiskVfs&) = delete;
  FullDiskVfs& operator=(const FullDiskVfs&) = delete;

 private:
  // Our file in front, the base file's own state right behind it.
  struct File {
    sqlite3_file head;
    sqlite3_file* real;
    bool mainDb;
  };
  static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

  static int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    File* f = reinterpret_cast<File*>(file);
    f->real = reinterpret_cast<sqlite3_file*>(f + 1);
    f->mainDb = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    f->head.pMethods = nullptr;
    int rc = base_->xOpen(base_, name, f->real, flags, outFlags);
    if (f->real->pMethods) f->head.pMethods = &kMethods;
    return rc;
  }

  static int Write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
    if (reinterpret_cast<File*>(file)->mainDb && offset + amount > limit_) return SQLITE_FULL;
    return Real(file)->pMethods->xWrite(Real(file), data, amount, offset);
  }

  // Every other call goes to the base file unchanged.
  template <auto Member, class... A>
  static int Forward(sqlite3_file* file, A... args) {
    return (Real(file)->pMethods->*Member)(Real(file), args...);
  }
  static void ShmBarrier(sqlite3_file* file) { Real(file)->pMethods->xShmBarrier(Real(file)); }
  static int Close(sqlite3_file* file) {
    int rc = Real(file)->pMethods->xClose(Real(file));
    file->pMethods = nullptr;
    return rc;
  }

  static inline const sqlite3_io_methods kMethods = {
      3,
      Close,
      Forward<&sqlite3_io_methods::xRead, void*, int, sqlite3_int64>,
      Write,
      Forward<&sqlite3_io_methods::xTruncate, sqlite3_int64>,
      Forward<&sqlite3_io_methods::xSync, int>,
      Forward<&sqlite3_io_methods::xFileSize, sqlite3_int64*>,
      Forward<&sqlite3_io_methods::xLock, int>,
      Forward<&sqlite3_io_methods::xUnlock, int>,
      Forward<&sqlite3_io_methods::xCheckReservedLock, int*>,
      Forward<&sqlite3_io_methods::xFileControl, int, void*>,
      Forward<&sqlite3_io_methods::xSectorSize>,
      Forward<&sqlite3_io_methods::xDeviceCharacteristics>,
      Forward<&sqlite3_io_methods::xShmMap, int, int, int, void volatile**>,
      Forward<&sqlite3_io_methods::xShmLock, int, int, int>,
      ShmBarrier,
      Forward<&sqlite3_io_methods::xShmUnmap, int>,
      Forward<&sqlite3_io_methods::xFetch, sqlite3_int64, int, void**>,
      Forward<&sqlite3_io_methods::xUnfetch, sqlite3_int64, void*>,
  };

  static inline sqlite3_vfs* base_ = nullptr;
  static inline sqlite3_int64 limit_ = 0;
  sqlite3_vfs vfs_{};
};
