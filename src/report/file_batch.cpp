#include "report/file_batch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace qvbb {

namespace {

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a symbolic link points to (links followed), else the path itself.
std::string Target(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::is_symlink(path, ec)) {
    const auto resolved = std::filesystem::weakly_canonical(path, ec);
    if (!ec) return resolved.string();
  }
  return path;
}

// A new empty file beside the target with a name no sub-table search matches.
std::string MakeSidePath(const std::string& target, const char* kind, int& fd) {
  std::string pattern = FolderOf(target) + "/." + NameOf(target) + "." + kind + ".XXXXXX";
  fd = mkstemp(pattern.data());
  return fd < 0 ? std::string() : pattern;
}

bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return fsync(fd) == 0;
}

std::string Reason() { return std::strerror(errno); }

}  // namespace

std::function<bool(std::size_t)>& FileBatch::FaultBeforeRename() {
  static std::function<bool(std::size_t)> fault;
  return fault;
}

void FileBatch::Add(std::string path, std::string bytes) { files_.push_back({std::move(path), std::move(bytes)}); }

Result FileBatch::Commit() {
  struct Step {
    std::string target;
    std::string temp;
    std::string backup;  // the old file moved aside; empty when there was none
    bool placed = false;
  };
  std::vector<Step> steps;
  steps.reserve(files_.size());
  const auto removeTemps = [&steps] {
    for (const Step& s : steps)
      if (!s.temp.empty() && !s.placed) ::unlink(s.temp.c_str());
  };

  // 1. Every new file into its temporary file.
  for (const File& f : files_) {
    Step s;
    s.target = Target(f.path);
    int fd = -1;
    s.temp = MakeSidePath(s.target, "new", fd);
    if (fd < 0) {
      const std::string why = Reason();
      removeTemps();
      return Result::Fail("无法创建文件“" + f.path + "”：" + why + "。原有的文件没有改动。");
    }
    struct stat old {};
    if (::stat(s.target.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);
    else ::fchmod(fd, 0644);
    const bool written = WriteAll(fd, f.bytes);
    const std::string why = written ? std::string() : Reason();
    ::close(fd);
    steps.push_back(s);
    if (!written) {
      removeTemps();
      return Result::Fail("文件“" + f.path + "”没有保存：" + why + "。原有的文件没有改动。");
    }
  }

  // 2. The old files aside and the new ones in their place; on failure everything back.
  const auto rollBack = [&steps] {
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
      if (it->placed) {
        if (!it->backup.empty()) std::rename(it->backup.c_str(), it->target.c_str());
        else ::unlink(it->target.c_str());
      } else if (!it->backup.empty()) {
        std::rename(it->backup.c_str(), it->target.c_str());
      }
      it->backup.clear();
    }
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    Step& s = steps[i];
    struct stat old {};
    if (::lstat(s.target.c_str(), &old) == 0) {
      int fd = -1;
      s.backup = MakeSidePath(s.target, "old", fd);
      if (fd >= 0) ::close(fd);
      if (s.backup.empty() || std::rename(s.target.c_str(), s.backup.c_str()) != 0) {
        const std::string why = Reason();
        if (!s.backup.empty()) ::unlink(s.backup.c_str());
        s.backup.clear();
        rollBack();
        removeTemps();
        return Result::Fail("文件“" + files_[i].path + "”没有保存：" + why + "。原有的文件没有改动。");
      }
    }
    const bool allowed = !FaultBeforeRename() || FaultBeforeRename()(i);
    if (!allowed) errno = EIO;
    if (!allowed || std::rename(s.temp.c_str(), s.target.c_str()) != 0) {
      const std::string why = Reason();
      rollBack();
      removeTemps();
      return Result::Fail("文件“" + files_[i].path + "”没有保存：" + why + "。原有的文件没有改动。");
    }
    s.placed = true;
  }
  for (const Step& s : steps)
    if (!s.backup.empty()) ::unlink(s.backup.c_str());
  return Result::Ok();
}

}  // namespace qvbb
