/*
 * Puts a finished file under another file's name by syncing its data, renaming it and then syncing
 * the folder. The sync comes first because a rename that reached the disk before the data could
 * leave an incomplete file under the name after a power loss. Both ReplaceWithFile overloads end
 * in RenameOver, and CopyFileOver fills a work file and passes it to the second. Failures come
 * back as false with a text in cause.
 */
#include "shell/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "foundation/regular_file.h"
#include "foundation/system_error_text.h"
#include "foundation/work_files.h"

namespace fs = std::filesystem;

namespace qvshell {

namespace {

bool SyncPath(const std::string& path, int flags) {
  int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS;  // a file system without sync
  ::close(fd);
  return ok;
}

// Renames the synced file made over path and syncs the folder.
bool RenameOver(const std::string& made, const std::string& path, std::string& cause) {
  if (::rename(made.c_str(), path.c_str()) != 0) {
    cause = qvfiles::SystemErrorText(errno);
    return false;
  }
  // A bare name such as data.bin has an empty parent path, so "." is synced. The result is ignored
  // because the rename has already taken effect.
  const std::string folder = fs::path(path).parent_path().string();
  SyncPath(folder.empty() ? "." : folder, O_RDONLY | O_DIRECTORY);
  return true;
}

}  // namespace

bool ReplaceWithFile(const std::string& made, const std::string& path, std::string& cause) {
  if (!SyncPath(made, O_RDONLY)) {
    cause = qvfiles::SystemErrorText(errno);
    return false;
  }
  return RenameOver(made, path, cause);
}

bool ReplaceWithFile(qvfiles::WorkFile& made, const std::string& path, std::string& cause) {
  if (::fsync(made.Descriptor()) != 0 && errno != EINVAL && errno != EROFS) {
    cause = qvfiles::SystemErrorText(errno);
    return false;
  }
  if (!RenameOver(made.Path(), path, cause)) return false;
  // Only after the rename has succeeded, so that every earlier return leaves the work file with
  // its owner.
  made.Release();
  return true;
}

bool CopyFileOver(const std::string& from, const std::string& to, std::string& cause) {
  qvfiles::FileRefusal why;
  int in = qvfiles::OpenRegularFile(from, O_RDONLY, &why);
  if (in < 0) {
    cause = why.error != 0 ? qvfiles::SystemErrorText(why.error) : "“" + from + "”" + why.kind;
    return false;
  }
  struct stat st {};
  mode_t mode = 0644;
  // Keeps just the permission bits, so 0100755 gives 0755; 0644 stands if fstat fails.
  if (::fstat(in, &st) == 0) mode = st.st_mode & 0777;
  // Copies killed in that folder left their work files: they go first.
  (void)qvfiles::RemoveLeftoversBeside(to);
  // Made beside the target because rename cannot cross file systems.
  qvfiles::WorkFile made(to, "copy", mode);
  if (!made.IsOpen()) {
    cause = qvfiles::SystemErrorText(made.Error());
    ::close(in);
    return false;
  }
  const int out = made.Descriptor();
  char buffer[1 << 16];
  int error = 0;
  for (;;) {
    ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = errno;
      break;
    }
    if (n == 0) break;
    // A write may take less than asked: with n 65536 and 4096 written, the next call sends the
    // remaining 61440 bytes from buffer + 4096.
    for (ssize_t done = 0; done < n;) {
      ssize_t w = ::write(out, buffer + done, static_cast<std::size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) {
        error = errno;
        break;
      }
      done += w;
    }
    // The break above leaves only the inner loop; this one ends the copying.
    if (error != 0) break;
  }
  ::close(in);
  if (error == 0 && ReplaceWithFile(made, to, cause)) return true;
  // Only for a read or write error; ReplaceWithFile has already filled cause when it fails.
  if (error != 0) cause = qvfiles::SystemErrorText(error);
  return false;  // the copy goes with made
}

}  // namespace qvshell
