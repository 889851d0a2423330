/*
 * Creates uniquely named, locked files beside a finished one and clears away those whose writer is
 * gone. Creation, locking and a second look at the name form one sequence in Make, and
 * RemoveIfLeftOver goes through the mirror image of it, so the two can meet on the same file. A
 * process-wide list of device and inode pairs, guarded by a mutex, keeps the clearing from opening
 * files this process itself holds. Folders are worked on through descriptors, so a renamed path
 * does not lead the steps to another folder.
 */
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
// Shared by Make and IsWorkFileName: with another length, files left under names of the old length
// are no longer recognised.
constexpr int kRandomLength = 12;
constexpr std::string_view kEngineFiles[] = {"-journal", "-wal", "-shm"};

// The work files this process holds: a look at one of them opens no descriptor of it,
// whose closing would drop the engine's locks of this process on the file.
std::mutex g_heldMutex;
// Device and inode together identify a file whatever name it is reached by.
std::vector<std::pair<dev_t, ino_t>> g_held;

void Hold(const struct stat& st) {
  const std::lock_guard<std::mutex> lock(g_heldMutex);
  g_held.emplace_back(st.st_dev, st.st_ino);
}

void LetGo(int fd) {
  struct stat st {};
  // The identity is read from the descriptor, so this has to run before fd is closed.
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
  // The name is taken apart from its end: "a.db.copy.qvw-0123456789ab" loses its 12 random
  // characters, then the marker, then the tag "copy", which leaves "a.db" and the extension "db".
  const std::string_view marker = kWorkMarker;
  // This length test keeps both subtractions below from wrapping around.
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
  // A second hard link means the contents are also reachable elsewhere, so such a file is left
  // alone.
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
  // HeldHere comes before the open: once a descriptor exists, closing it would already do the
  // harm.
  if (::fstatat(dir, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || !PlainOwnFile(named) || HeldHere(named))
    return false;
  // O_NONBLOCK keeps the open from hanging if a FIFO has taken the name since the look above;
  // O_NOFOLLOW refuses a link put there.
  const int fd = ::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  bool removed = false;
  struct stat held {};
  // Unsupported counts like Held here: without a lock nothing proves the file unused, so it stays.
  if (::fstat(fd, &held) == 0 && SameFile(held, named) && LockWorkFile(fd, false) == WorkLock::Taken) {
    // Still the very file locked, under the same one name?
    struct stat now {};
    if (::fstatat(dir, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(now, held) && PlainOwnFile(now) &&
        ::unlinkat(dir, name.c_str(), 0) == 0) {
      // Reached only once the work file itself is gone, so a database that stays keeps its
      // journal.
      RemoveEngineFiles(dir, name);
      removed = true;
    }
  }
  ::close(fd);
  return removed;
}

}  // namespace

WorkLock LockWorkFile(int fd, bool writer) {
  // The braces zero the structure, which matters because an open-file-description lock requires
  // l_pid to be 0.
  struct flock fl {};
  fl.l_type = writer ? F_WRLCK : F_RDLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = kWorkLockByte;
  fl.l_len = 1;
  // F_OFD_SETLK does not wait: a conflicting lock is reported at once.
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
  // 256 is 7 * 36 + 4, so the first four letters come from 8 byte values each and the others from
  // 7; the slight unevenness does not matter for names.
  for (char b : bytes) out += kLetters[static_cast<unsigned char>(b) % kKinds];
  return out;
}

namespace {

std::string FolderPart(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  // "/a" gives "/", "b/a" gives "b" and "a" gives an empty string, which the callers open as ".".
  return slash == std::string::npos ? std::string() : slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string NamePart(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Joined(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

}  // namespace

WorkFile::WorkFile(const std::string& path, const std::string& tag, mode_t mode) {
  const std::string folder = FolderPart(path);
  const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) {
    error_ = errno;
    return;
  }
  const std::string name = NamePart(path);
  // Make takes over dir: it closes it on failure and keeps it in dir_ on success.
  Make(dir, path.substr(0, path.size() - name.size()), name, tag, mode);
}

WorkFile::WorkFile(int folder, const std::string& shownFolder, const std::string& name, const std::string& tag,
                   mode_t mode) {
  const int dir = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
  if (dir < 0) {
    error_ = errno;
    return;
  }
  // Joining with an empty name just adds the slash: "out" becomes "out/", while an empty folder
  // stays empty.
  Make(dir, Joined(shownFolder, ""), name, tag, mode);
}

void WorkFile::Make(int dir, const std::string& shownPrefix, const std::string& name, const std::string& tag,
                    mode_t mode) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    // Each attempt draws a new name, so a taken name or a file lost to a look costs one of the 100
    // attempts.
    const std::string made = name + "." + tag + kWorkMarker + RandomLetters(kRandomLength);
    const int fd = ::openat(dir, made.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      error_ = errno;
      ::close(dir);
      return;
    }
    // Locked, and still under its name: a look in between has it and removes it.
    struct stat held {}, named {};
    // Unsupported is accepted here, unlike in RemoveIfLeftOver: the file can still be used, and no
    // look removes it on a file system without such locks.
    if (LockWorkFile(fd, true) != WorkLock::Held && ::fstat(fd, &held) == 0 &&
        ::fstatat(dir, made.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(held, named)) {
      Hold(held);
      path_ = shownPrefix + made;
      name_ = made;
      dir_ = dir;
      fd_ = fd;
      return;
    }
    ::close(fd);
  }
  ::close(dir);
  error_ = EEXIST;
}

WorkFile::~WorkFile() { Remove(); }

WorkFile::WorkFile(WorkFile&& other) noexcept
    : path_(std::move(other.path_)),
      name_(std::move(other.name_)),
      dir_(std::exchange(other.dir_, -1)),
      fd_(std::exchange(other.fd_, -1)),
      error_(other.error_) {
  // The source keeps its error but has no descriptor, so its destructor removes nothing.
  other.path_.clear();
  other.name_.clear();
}

WorkFile& WorkFile::operator=(WorkFile&& other) noexcept {
  if (this != &other) {
    // The file held until now is deleted from its folder, not merely closed; call Release first to
    // keep it.
    Remove();
    path_ = std::move(other.path_);
    other.path_.clear();
    name_ = std::move(other.name_);
    other.name_.clear();
    dir_ = std::exchange(other.dir_, -1);
    fd_ = std::exchange(other.fd_, -1);
    error_ = other.error_;
  }
  return *this;
}

void WorkFile::Release() {
  if (fd_ < 0) return;
  // Taken off the list while the descriptor can still tell the file's identity.
  LetGo(fd_);
  ::close(fd_);
  fd_ = -1;
  if (dir_ >= 0) ::close(dir_);
  dir_ = -1;
}

void WorkFile::Remove() {
  if (fd_ < 0) return;
  struct stat held {}, named {};
  // The unlink comes before Release, so the lock covers the file until its name is gone. A file
  // renamed to its finished name fails the look at name_ and survives.
  if (::fstat(fd_, &held) == 0 && ::fstatat(dir_, name_.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
      SameFile(held, named) && ::unlinkat(dir_, name_.c_str(), 0) == 0)
    RemoveEngineFiles(dir_, name_);
  Release();
}

std::vector<std::string> RemoveLeftoverWorkFiles(int folder, const std::vector<std::string>& extensions) {
  std::vector<std::string> names, removed;
  // closedir closes the descriptor it was given, so the listing gets a copy and the caller's stays
  // open.
  const int copy = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) return removed;
  DIR* listing = ::fdopendir(copy);
  if (listing == nullptr) {
    ::close(copy);
    return removed;
  }
  // The copy shares its reading position with folder: from the start.
  ::rewinddir(listing);
  while (const dirent* d = ::readdir(listing))
    if (IsWorkFileName(d->d_name, extensions)) names.emplace_back(d->d_name);
  ::closedir(listing);
  // Removal waits until the listing is complete, so readdir does not run over a folder that is
  // changing under it.
  for (const std::string& name : names)
    if (RemoveIfLeftOver(folder, name)) removed.push_back(name);
  return removed;
}

std::vector<std::string> RemoveLeftoverWorkFiles(const std::string& folder, const std::vector<std::string>& extensions) {
  std::vector<std::string> removed;
  const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return removed;
  for (const std::string& name : RemoveLeftoverWorkFiles(dir, extensions))
    removed.push_back(folder.empty() ? name : Joined(folder, name));
  ::close(dir);
  return removed;
}

std::vector<std::string> RemoveLeftoversBeside(const std::string& path, std::vector<std::string> more) {
  const std::string name = NamePart(path);
  const std::size_t dot = name.rfind('.');
  // For "/d/a.db" this adds "db" to the extensions; a name without one adds nothing, and with more
  // empty as well the folder is not read.
  if (dot != std::string::npos && dot + 1 < name.size()) more.push_back(name.substr(dot + 1));
  if (more.empty()) return {};
  return RemoveLeftoverWorkFiles(FolderPart(path), more);
}

}  // namespace qvfiles
