#include "foundation/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <utility>

#include "foundation/system_error_text.h"

namespace qvfiles {

namespace {

// Why the name in dir is no regular file, looked at without opening it ("" when it is
// one, or when nothing can be seen of it).
std::string LookedAt(int dir, const std::string& name, bool follow) {
  struct stat st {};
  if (::fstatat(dir, name.c_str(), &st, follow ? 0 : AT_SYMLINK_NOFOLLOW) != 0) return {};
  return S_ISREG(st.st_mode) ? std::string() : NotRegularText(st.st_mode);
}

// Whether a file looked at can be opened again through its descriptor's entry in /proc
// (absent in some containers and chroots, closed to a process that may not be dumped).
bool ProcReopens() {
  static const bool usable = ::access("/proc/self/fd", X_OK) == 0;
  return usable;
}

// The descriptor as the caller asked for it: O_NONBLOCK only when asked.
int AsAsked(int fd, int flags) {
  if ((flags & O_NONBLOCK) == 0) {
    const int status = ::fcntl(fd, F_GETFL);
    if (status >= 0 && (status & O_NONBLOCK) != 0) (void)::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
  }
  return fd;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The lease waits of this thread: its turn, and how the last one ended without the file.
thread_local LeaseWaitTurn t_leaseTurn;
thread_local LeaseWaitStep t_leaseRefusal = LeaseWaitStep::GoOn;

// Opens by reopen(extra flags) a regular file looked at. With a lease turn installed the
// open does not wait in open() for another holder's lease (EWOULDBLOCK: the system has
// asked the holder to give it back) but tries again between the turns.
int OpenThroughLeases(const std::function<int(int)>& reopen) {
  if (!t_leaseTurn) return reopen(0);
  int fd = reopen(O_NONBLOCK);
  if (fd >= 0 || errno != EWOULDBLOCK) return fd;
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    const long long waited =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    // Copied: a turn may install another.
    const LeaseWaitTurn turn = t_leaseTurn;
    const LeaseWaitStep step = turn ? turn(waited) : LeaseWaitStep::GoOn;
    if (step != LeaseWaitStep::GoOn) {
      t_leaseRefusal = step;
      errno = EWOULDBLOCK;
      return -1;
    }
    const timespec pause{0, 10'000'000};
    ::nanosleep(&pause, nullptr);
    fd = reopen(O_NONBLOCK);
    if (fd >= 0 || errno != EWOULDBLOCK) return fd;
  }
}

}  // namespace

LeaseWaitTurn SetLeaseWait(LeaseWaitTurn turn) { return std::exchange(t_leaseTurn, std::move(turn)); }

LeaseWaitStep TakeLeaseRefusal() { return std::exchange(t_leaseRefusal, LeaseWaitStep::GoOn); }

std::string NotRegularText(mode_t mode) {
  if (S_ISFIFO(mode)) return "是一个命名管道（FIFO），不是普通文件";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "是一个设备，不是普通文件";
  if (S_ISDIR(mode)) return "是一个文件夹，不是普通文件";
  if (S_ISSOCK(mode)) return "是一个套接字，不是普通文件";
  if (S_ISLNK(mode)) return "是一个符号链接";
  return "不是普通文件";
}

std::string FileRefusal::Phrase() const { return error != 0 ? "：" + SystemErrorText(error) : kind; }

std::string FileRefusal::Message(const std::string& path) const { return "文件“" + path + "”" + Phrase() + "！"; }

namespace {

// What a name looked at may be for it to be opened.
enum class Openable { FileOrFolder, CharacterDevice };

bool IsOpenable(mode_t mode, Openable openable) {
  return openable == Openable::CharacterDevice ? S_ISCHR(mode) : S_ISREG(mode) || S_ISDIR(mode);
}

// OpenLookedAt, opening what was looked at only when it is of the kind given. A device is
// opened without waiting (O_NONBLOCK, then taken off as the caller asks).
int OpenLooked(int dir, const char* name, int flags, mode_t mode, struct stat* seen, Openable openable) {
  const int added = O_CLOEXEC | O_NOCTTY | (openable == Openable::CharacterDevice ? O_NONBLOCK : 0);
  // A device is opened where it is, never made.
  if (openable == Openable::CharacterDevice) flags &= ~(O_CREAT | O_EXCL);
  // A few rounds: a name made, removed or swapped by another program between two steps
  // is looked at again.
  for (int round = 0; round < 8; ++round) {
    if ((flags & (O_CREAT | O_EXCL)) == (O_CREAT | O_EXCL)) {
      // Only a new file is opened, and nobody can hold what is only now made: whatever
      // has the name already (a pipe too) is refused with EEXIST, without waiting.
      const int fd = ::openat(dir, name, flags | added | O_NONBLOCK, mode);
      return fd < 0 ? -1 : AsAsked(fd, flags);
    }
    const int look = ::openat(dir, name, O_PATH | O_CLOEXEC | (flags & (O_NOFOLLOW | O_DIRECTORY)));
    if (look < 0) {
      if (errno != ENOENT || (flags & O_CREAT) == 0) return -1;
      // Nothing of the name (or a link to nothing): made as a plain open makes it. What
      // another program put there meanwhile is not waited for, and is looked at again.
      const int fd = ::openat(dir, name, flags | added | O_NONBLOCK, mode);
      if (fd < 0) {
        if (errno == EWOULDBLOCK) continue;
        return -1;
      }
      struct stat made {};
      if (::fstat(fd, &made) != 0 || !S_ISREG(made.st_mode)) {
        ::close(fd);
        if (seen != nullptr) *seen = made;
        errno = ENODEV;
        return -1;
      }
      return AsAsked(fd, flags);
    }
    struct stat st {};
    if (::fstat(look, &st) != 0) {
      const int error = errno;
      ::close(look);
      errno = error;
      return -1;
    }
    if (seen != nullptr) *seen = st;
    if (!IsOpenable(st.st_mode, openable)) {
      ::close(look);
      errno = S_ISLNK(st.st_mode) ? ELOOP : ENODEV;
      return -1;
    }
    const int asked = (flags & ~(O_CREAT | O_EXCL | O_NOFOLLOW)) | added;
    const auto reopen = [&](int extra) {
      // The very file looked at, opened as a plain open() opens it.
      if (ProcReopens()) return ::open(("/proc/self/fd/" + std::to_string(look)).c_str(), asked | extra, mode);
      return ::openat(dir, name, asked | extra | (flags & O_NOFOLLOW), mode);
    };
    // Only an open to write meets the usual lease (a file server's read oplock, a read
    // delegation), so only it takes the turns: a read keeps the plain open's wait.
    const bool writes = (flags & O_ACCMODE) != O_RDONLY;
    int fd = S_ISREG(st.st_mode) && writes ? OpenThroughLeases(reopen) : reopen(0);
    if (!ProcReopens()) {
      struct stat opened {};
      if (fd >= 0 && (::fstat(fd, &opened) != 0 || !SameFile(opened, st))) {
        ::close(fd);
        ::close(look);
        continue;  // swapped meanwhile
      }
    }
    const int error = errno;
    ::close(look);  // names the file only: closing it drops no lock of the process
    if (fd < 0) {
      errno = error;
      return -1;
    }
    return AsAsked(fd, flags);
  }
  errno = EAGAIN;
  return -1;
}

}  // namespace

int OpenLookedAt(int dir, const char* name, int flags, mode_t mode, struct stat* seen) {
  return OpenLooked(dir, name, flags, mode, seen, Openable::FileOrFolder);
}

int OpenCharacterDevice(const char* path, int flags, mode_t mode) {
  return OpenLooked(AT_FDCWD, path, flags, mode, nullptr, Openable::CharacterDevice);
}

int OpenRegularFileAt(int dir, const std::string& name, int flags, FileRefusal* why, mode_t mode) {
  struct stat seen {};
  (void)TakeLeaseRefusal();
  int fd = OpenLookedAt(dir, name.c_str(), flags, mode, &seen);
  int error = errno;
  std::string kind;
  if (fd < 0) {
    if (const LeaseWaitStep lease = TakeLeaseRefusal(); lease == LeaseWaitStep::Stop) error = ECANCELED;
    else if (lease == LeaseWaitStep::GiveUp) kind = kLeaseNotGivenBack;
    else if (error == ENODEV || (error == ELOOP && S_ISLNK(seen.st_mode))) kind = NotRegularText(seen.st_mode);
    // A pipe opened for writing with nobody reading is refused (ENXIO): say what it is.
    else kind = LookedAt(dir, name, (flags & O_NOFOLLOW) == 0);
  } else if (struct stat st {}; ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    // A folder: opened, but no file to read or write.
    error = errno;
    if (S_ISDIR(st.st_mode)) kind = NotRegularText(st.st_mode);
    ::close(fd);
    fd = -1;
  }
  if (fd >= 0) return fd;
  if (why != nullptr) *why = kind.empty() ? FileRefusal{error, {}} : FileRefusal{0, kind};
  errno = kind.empty() ? error : EINVAL;
  return -1;
}

int OpenRegularFile(const std::string& path, int flags, FileRefusal* why, mode_t mode) {
  return OpenRegularFileAt(AT_FDCWD, path, flags, why, mode);
}

bool ReadRegularFile(const std::string& path, std::string& bytes, FileRefusal* why, std::size_t limit) {
  bytes.clear();
  const int fd = OpenRegularFile(path, O_RDONLY, why);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && static_cast<std::size_t>(st.st_size) > limit) {
    ::close(fd);
    if (why != nullptr) *why = {EFBIG, {}};
    return false;
  }
  bytes.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      ::close(fd);
      bytes.clear();
      if (why != nullptr) *why = {error, {}};
      return false;
    }
    if (n == 0) break;
    if (bytes.size() + static_cast<std::size_t>(n) > limit) {  // grew while read
      ::close(fd);
      bytes.clear();
      if (why != nullptr) *why = {EFBIG, {}};
      return false;
    }
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return true;
}

bool WriteWhole(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::string NotRegularFile(const std::string& path) { return LookedAt(AT_FDCWD, path, true); }

}  // namespace qvfiles
