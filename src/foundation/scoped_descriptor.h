#pragma once
// A file descriptor closed with its holder.

#include <unistd.h>

namespace qvfiles {

/// Owns one descriptor (or none, -1) and closes it when it goes. Not copied.
class ScopedDescriptor {
 public:
  explicit ScopedDescriptor(int fd = -1) : fd_(fd) {}
  ~ScopedDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  ScopedDescriptor(const ScopedDescriptor&) = delete;
  ScopedDescriptor& operator=(const ScopedDescriptor&) = delete;
  /// The descriptor, -1 when there is none.
  [[nodiscard]] int Get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace qvfiles
