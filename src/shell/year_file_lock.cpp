#include "shell/year_file_lock.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <vector>

#include "foundation/regular_file.h"
#include "foundation/system_error_text.h"

namespace qvshell {

namespace {

// The engine locks the bytes from 0x40000000 on; this one lies below them.
constexpr off_t kLockByte = 0x3FFFFF00;

enum class LockResult {
  Taken,
  Conflict,
  Unsupported,   // the file system keeps no such locks
  NotWritable,   // a write lock on a file this program may only read: nothing to hold
};

struct Slot {
  int id;
  dev_t dev;
  ino_t ino;
  int fd;
  bool inUse;
  bool unsupported;  // the file system keeps no such locks: every lock counts as taken
};

std::mutex g_mutex;
std::vector<Slot> g_slots;
int g_nextId = 1;

// A child process starts without the parent's descriptors in the pool: closing its
// copies leaves the parent's locks standing, and it never unlocks them by mistake.
void ForgetInChild() {
  for (const Slot& s : g_slots) ::close(s.fd);
  g_slots.clear();
}

void RegisterForkHandler() {
  static std::once_flag once;
  std::call_once(once, [] { pthread_atfork(nullptr, nullptr, ForgetInChild); });
}

Slot* Find(int id) {
  for (Slot& s : g_slots)
    if (s.id == id) return &s;
  return nullptr;
}

LockResult SetLock(int fd, short type) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = kLockByte;
  fl.l_len = 1;
  if (::fcntl(fd, F_OFD_SETLK, &fl) == 0) return LockResult::Taken;
  if (errno == EAGAIN || errno == EACCES) return LockResult::Conflict;
  if (errno == EBADF) return LockResult::NotWritable;
  return LockResult::Unsupported;  // EINVAL, ENOLCK, EOPNOTSUPP
}

short TypeOf(YearFileLockMode mode) { return mode == YearFileLockMode::Shared ? F_RDLCK : F_WRLCK; }

// A free slot for the file (g_mutex held), null when none is free.
Slot* FreeSlot(const struct stat& st) {
  for (Slot& s : g_slots)
    if (!s.inUse && s.dev == st.st_dev && s.ino == st.st_ino) return &s;
  return nullptr;
}

// Opens the file for a slot without waiting for what is no file; -1 with the refusal.
int OpenForLock(const std::string& path, LockRefusal& refusal, int& error) {
  qvfiles::FileRefusal why;
  int fd = qvfiles::OpenRegularFile(path, O_RDWR, &why);
  // A file this program may only read is locked through a descriptor that reads: but
  // never in place of one whose lease the open gave up on or the person stopped.
  if (fd < 0 && why.kind.empty() && why.error != ECANCELED) fd = qvfiles::OpenRegularFile(path, O_RDONLY, &why);
  if (fd >= 0) return fd;
  refusal = why.error == ECANCELED                          ? LockRefusal::Stopped
            : why.kind == qvfiles::kLeaseNotGivenBack       ? LockRefusal::Leased
                                                            : LockRefusal::CannotOpen;
  error = why.error != 0 ? why.error : EINVAL;
  return -1;
}

// A free slot for the file, a new one when none is free; null when it cannot be opened
// (refusal and error tell why). The file is opened outside g_mutex (an open may wait for
// another holder's lease, giving the interface its turns meanwhile); a descriptor of the
// file is never closed while this program may hold locks through another.
Slot* TakeSlot(const std::string& path, std::unique_lock<std::mutex>& guard, LockRefusal& refusal, int& error) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    refusal = LockRefusal::CannotOpen;
    error = errno;
    return nullptr;
  }
  if (Slot* s = FreeSlot(st)) return s;
  guard.unlock();
  int fd = OpenForLock(path, refusal, error);
  guard.lock();
  if (fd < 0) return nullptr;
  if (::fstat(fd, &st) != 0) {
    // Not closed: closing a descriptor of the file would drop this program's locks on it.
    refusal = LockRefusal::CannotOpen;
    error = errno;
    return nullptr;
  }
  RegisterForkHandler();
  g_slots.push_back({g_nextId++, st.st_dev, st.st_ino, fd, false, false});
  return &g_slots.back();
}

// Whether the path still names the file the slot locked (a restore may have put
// another file in its place meanwhile).
bool StillNamed(const Slot& s, const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && st.st_dev == s.dev && st.st_ino == s.ino;
}

}  // namespace

bool CYearFileLock::Acquire(const std::string& path, YearFileLockMode mode) {
  Release();
  refusal_ = LockRefusal::None;
  error_ = 0;
  std::unique_lock<std::mutex> guard(g_mutex);
  for (int attempt = 0; attempt < 3; ++attempt) {
    Slot* s = TakeSlot(path, guard, refusal_, error_);
    if (s == nullptr) return false;
    if (!s->unsupported) {
      LockResult r = SetLock(s->fd, TypeOf(mode));
      // Sole use of a file that may only be read here cannot be proved: refused.
      if (r == LockResult::Conflict || r == LockResult::NotWritable) {
        refusal_ = LockRefusal::InUse;
        return false;
      }
      if (r == LockResult::Unsupported) s->unsupported = true;
    }
    if (!StillNamed(*s, path)) {
      if (!s->unsupported) SetLock(s->fd, F_UNLCK);
      continue;
    }
    s->inUse = true;
    slot_ = s->id;
    mode_ = mode;
    path_ = path;
    return true;
  }
  refusal_ = LockRefusal::InUse;
  return false;
}

bool CYearFileLock::Change(YearFileLockMode mode) {
  std::lock_guard<std::mutex> guard(g_mutex);
  Slot* s = Find(slot_);
  if (s == nullptr) return false;
  if (!s->unsupported) {
    LockResult r = SetLock(s->fd, TypeOf(mode));
    if (r == LockResult::Conflict || r == LockResult::NotWritable) return false;
  }
  mode_ = mode;
  return true;
}

void CYearFileLock::Release() {
  if (slot_ < 0) return;
  std::lock_guard<std::mutex> guard(g_mutex);
  if (Slot* s = Find(slot_)) {
    if (!s->unsupported) SetLock(s->fd, F_UNLCK);
    s->inUse = false;
  }
  slot_ = -1;
  path_.clear();
}

std::string CYearFileLock::RefusalText() const {
  switch (refusal_) {
    case LockRefusal::None: return {};
    case LockRefusal::InUse: return "别人正在删除、恢复或整理该数据文件";
    case LockRefusal::CannotOpen: return "无法读取（" + qvfiles::SystemErrorText(error_) + "）";
    case LockRefusal::Leased: return qvfiles::kLeaseNotGivenBack;
    case LockRefusal::Stopped: return "操作已取消";
  }
  return {};
}

void CYearFileLock::ReleaseRemovedFile() {
  if (slot_ < 0) return;
  std::lock_guard<std::mutex> guard(g_mutex);
  Slot* held = Find(slot_);
  slot_ = -1;
  path_.clear();
  if (held == nullptr) return;
  const dev_t dev = held->dev;
  const ino_t ino = held->ino;
  held->inUse = false;
  // Nobody in this program can have the removed file open: the exclusive lock was held.
  for (auto it = g_slots.begin(); it != g_slots.end();) {
    if (!it->inUse && it->dev == dev && it->ino == ino) {
      ::close(it->fd);
      it = g_slots.erase(it);
    } else {
      ++it;
    }
  }
}

CExclusiveYearFileUse::CExclusiveYearFileUse(const std::string& path, CYearFileLock* own) {
  struct stat mine {}, theirs {};
  const bool ownHoldsIt = own != nullptr && own->IsHeld() && ::stat(path.c_str(), &mine) == 0 &&
                          ::stat(own->Path().c_str(), &theirs) == 0 && mine.st_dev == theirs.st_dev &&
                          mine.st_ino == theirs.st_ino;
  if (ownHoldsIt) {
    granted_ = own->Change(YearFileLockMode::Exclusive);
    if (granted_) own_ = own;
  } else {
    granted_ = lock_.Acquire(path, YearFileLockMode::Exclusive);
  }
}

CExclusiveYearFileUse::~CExclusiveYearFileUse() {
  if (own_ != nullptr) (void)own_->Change(YearFileLockMode::Shared);
}

void CExclusiveYearFileUse::FileRemoved() { lock_.ReleaseRemovedFile(); }

}  // namespace qvshell
