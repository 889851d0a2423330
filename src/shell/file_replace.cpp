#include "shell/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "foundation/work_files.h"
#include "shell/db_file_fault.h"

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

}  // namespace

std::string WorkFileName(const std::string& path, const std::string& tag) { return qvfiles::WorkFileName(path, tag); }

bool ReplaceWithFile(const std::string& made, const std::string& path, std::string& cause) {
  if (!SyncPath(made, O_RDONLY)) {
    cause = SystemCauseText(errno);
    return false;
  }
  if (::rename(made.c_str(), path.c_str()) != 0) {
    cause = SystemCauseText(errno);
    return false;
  }
  const std::string folder = fs::path(path).parent_path().string();
  SyncPath(folder.empty() ? "." : folder, O_RDONLY | O_DIRECTORY);
  return true;
}

bool CopyFileOver(const std::string& from, const std::string& to, std::string& cause) {
  const std::string made = WorkFileName(to, "copy");
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    cause = SystemCauseText(errno);
    return false;
  }
  struct stat st {};
  mode_t mode = 0644;
  if (::fstat(in, &st) == 0) mode = st.st_mode & 0777;
  int out = ::open(made.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (out < 0) {
    cause = SystemCauseText(errno);
    ::close(in);
    return false;
  }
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
    for (ssize_t done = 0; done < n;) {
      ssize_t w = ::write(out, buffer + done, static_cast<std::size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) {
        error = errno;
        break;
      }
      done += w;
    }
    if (error != 0) break;
  }
  ::close(in);
  if (::close(out) != 0 && error == 0) error = errno;
  if (error == 0 && ReplaceWithFile(made, to, cause)) return true;
  if (error != 0) cause = SystemCauseText(error);
  std::error_code ec;
  fs::remove(made, ec);
  return false;
}

}  // namespace qvshell
