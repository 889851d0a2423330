#include "foundation/work_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <mutex>
#include <random>
#include <string_view>
#include <utility>

namespace qvfiles {

namespace {

// Below the engine's lock bytes (0x40000000 on) and apart from the year file's lock.
constexpr off_t kWorkLockByte = 0x3FFFFF80;
constexpr int kRandomLength = 12;
constexpr std::string_view kEngineFiles[] = {"-journal", "-wal", "-shm"};

// The work files this process holds: a look at one of them opens no descriptor of it,
// whose closing would drop the engine's locks of this process on the file.
std::mutex g_heldMutex;
std::vector<std::pair<dev_t, ino_t>> g_held;

void Hold(const struct stat& st) {
  const std::lock_guard<std::mutex> lock(g_heldMutex);
  g_held.emplace_back(st.st_dev, st.st_ino);
}

void LetGo(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return;
  const std::lock_guard<std::mutex> lock(g_heldMutex);
  const auto found = std::find(g_held.begin(), g_held.end(), std::make_pair(st.st_dev, st.st_ino));
  if (found != g_held.end()) g_held.erase(found);
}

bool HeldHere(const struct stat& st) {
  const std::lock_guard<std::mutex> lock(g_heldMutex);
  return std::find(g_held.begin(), g_held.end(), std::make_pair(st.st_dev, st.st_ino)) != g_held.end();
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

bool SameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// Whether name is a work file's whose finished name ends in one of the extensions.
bool IsWorkFileName(std::string_view name, const std::vector<std::string>& extensions) {
  const std::string_view marker = kWorkMarker;
  if (name.size() < marker.size() + kRandomLength) return false;
  const std::string_view random = name.substr(name.size() - kRandomLength);
  for (char c : random)
    if (!std::islower(static_cast<unsigned char>(c)) && !std::isdigit(static_cast<unsigned char>(c))) return false;
  name.remove_suffix(kRandomLength);
  if (name.substr(name.size() - marker.size()) != marker) return false;
  name.remove_suffix(marker.size());
  // ".<tag>": lower-case letters.
  const std::size_t tagDot = name.rfind('.');
  if (tagDot == std::string_view::npos || tagDot + 1 == name.size()) return false;
  for (char c : name.substr(tagDot + 1))
    if (c < 'a' || c > 'z') return false;
  const std::string_view finished = name.substr(0, tagDot);
  const std::size_t dot = finished.rfind('.');
  if (dot == std::string_view::npos || dot + 1 == finished.size()) return false;
  const std::string_view ext = finished.substr(dot + 1);
  return std::any_of(extensions.begin(), extensions.end(), [&](const std::string& e) { return SameNoCase(ext, e); });
}

// A regular file of this user with this one name.
bool PlainOwnFile(const struct stat& st) {
  return S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1;
}

// Removes the engine's files beside a removed work file.
void RemoveEngineFiles(int dir, const std::string& name) {
  for (std::string_view engine : kEngineFiles) {
    const std::string beside = name + std::string(engine);
    struct stat st {};
    if (::fstatat(dir, beside.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && PlainOwnFile(st))
      ::unlinkat(dir, beside.c_str(), 0);
  }
}

// Removes the work file name in the folder dir when it is left over: the program's, not
// this process's, its lock free. Locked by this look from the test to the removal.
bool RemoveIfLeftOver(int dir, const std::string& name) {
  struct stat named {};
  if (::fstatat(dir, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || !PlainOwnFile(named) || HeldHere(named))
    return false;
  const int fd = ::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  bool removed = false;
  struct stat held {};
  if (::fstat(fd, &held) == 0 && SameFile(held, named) && LockWorkFile(fd, false) == WorkLock::Taken) {
    // Still the very file locked, under the same one name?
    struct stat now {};
    if (::fstatat(dir, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(now, held) && PlainOwnFile(now) &&
        ::unlinkat(dir, name.c_str(), 0) == 0) {
      RemoveEngineFiles(dir, name);
      removed = true;
    }
  }
  ::close(fd);
  return removed;
}

}  // namespace

WorkLock LockWorkFile(int fd, bool writer) {
  struct flock fl {};
  fl.l_type = writer ? F_WRLCK : F_RDLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = kWorkLockByte;
  fl.l_len = 1;
  if (::fcntl(fd, F_OFD_SETLK, &fl) == 0) return WorkLock::Taken;
  if (errno == EAGAIN || errno == EACCES) return WorkLock::Held;
  return WorkLock::Unsupported;  // EINVAL, ENOLCK, EOPNOTSUPP
}

std::string RandomLetters(int count) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  constexpr unsigned kKinds = sizeof kLetters - 1;
  std::string bytes(static_cast<std::size_t>(count), '\0');
  // From the kernel each time: a forked process never repeats its parent's names.
  if (::getrandom(bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) {
    std::random_device device;
    for (char& b : bytes) b = static_cast<char>(device());
  }
  std::string out;
  for (char b : bytes) out += kLetters[static_cast<unsigned char>(b) % kKinds];
  return out;
}

WorkFile::WorkFile(const std::string& path, const std::string& tag, mode_t mode) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = path + "." + tag + kWorkMarker + RandomLetters(kRandomLength);
    const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      error_ = errno;
      return;
    }
    // Locked, and still under its name: a look in between has it and removes it.
    struct stat held {}, named {};
    if (LockWorkFile(fd, true) != WorkLock::Held && ::fstat(fd, &held) == 0 &&
        ::lstat(name.c_str(), &named) == 0 && SameFile(held, named)) {
      Hold(held);
      path_ = name;
      fd_ = fd;
      return;
    }
    ::close(fd);
  }
  error_ = EEXIST;
}

WorkFile::~WorkFile() { Remove(); }

WorkFile::WorkFile(WorkFile&& other) noexcept
    : path_(std::move(other.path_)), fd_(std::exchange(other.fd_, -1)), error_(other.error_) {
  other.path_.clear();
}

WorkFile& WorkFile::operator=(WorkFile&& other) noexcept {
  if (this != &other) {
    Remove();
    path_ = std::move(other.path_);
    other.path_.clear();
    fd_ = std::exchange(other.fd_, -1);
    error_ = other.error_;
  }
  return *this;
}

void WorkFile::Release() {
  if (fd_ < 0) return;
  LetGo(fd_);
  ::close(fd_);
  fd_ = -1;
}

void WorkFile::Remove() {
  if (fd_ < 0) return;
  struct stat held {}, named {};
  if (::fstat(fd_, &held) == 0 && ::lstat(path_.c_str(), &named) == 0 && SameFile(held, named) &&
      ::unlink(path_.c_str()) == 0) {
    const std::size_t slash = path_.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path_.substr(0, slash);
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
      RemoveEngineFiles(dir, path_.substr(slash + 1));
      ::close(dir);
    }
  }
  Release();
}

std::vector<std::string> RemoveLeftoverWorkFiles(const std::string& folder, const std::vector<std::string>& extensions) {
  std::vector<std::string> removed;
  const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return removed;
  std::vector<std::string> names;
  if (DIR* listing = ::fdopendir(::fcntl(dir, F_DUPFD_CLOEXEC, 0))) {
    while (const dirent* d = ::readdir(listing))
      if (IsWorkFileName(d->d_name, extensions)) names.emplace_back(d->d_name);
    ::closedir(listing);
  }
  const std::string prefix = folder.empty() ? std::string() : folder.back() == '/' ? folder : folder + "/";
  for (const std::string& name : names)
    if (RemoveIfLeftOver(dir, name)) removed.push_back(prefix + name);
  ::close(dir);
  return removed;
}

}  // namespace qvfiles
