#include "foundation/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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

}  // namespace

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

int OpenRegularFileAt(int dir, const std::string& name, int flags, FileRefusal* why, mode_t mode) {
  const bool follow = (flags & O_NOFOLLOW) == 0;
  // What is plainly no file is not even opened (opening a device may already do something).
  if (std::string seen = LookedAt(dir, name, follow); !seen.empty()) {
    if (why != nullptr) *why = {0, std::move(seen)};
    errno = EINVAL;
    return -1;
  }
  // Swapped meanwhile, it is still not waited for: the open does not block, and the file
  // opened is looked at again.
  const int fd = ::openat(dir, name.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
  if (fd < 0) {
    const int error = errno;
    if (why != nullptr) {
      // A pipe opened for writing with nobody reading is refused (ENXIO): say what it is.
      std::string seen = LookedAt(dir, name, follow);
      *why = seen.empty() ? FileRefusal{error, {}} : FileRefusal{0, std::move(seen)};
    }
    errno = error;
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int error = errno;
    ::close(fd);
    if (why != nullptr) *why = {error, {}};
    errno = error;
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    if (why != nullptr) *why = {0, NotRegularText(st.st_mode)};
    errno = EINVAL;
    return -1;
  }
  if ((flags & O_NONBLOCK) == 0) {
    const int status = ::fcntl(fd, F_GETFL);
    if (status >= 0) (void)::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
  }
  return fd;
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
