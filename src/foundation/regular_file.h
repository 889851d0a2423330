#pragma once
// Opening the files the program reads without ever waiting in open(). A name may stand
// for something that is no file: a named pipe (FIFO) nobody writes into, a terminal, a
// tape or another device. A plain open() of such a name waits for the other end for as
// long as nobody comes, and the interface thread with it. Every file the program reads
// by name is therefore opened with O_NONBLOCK | O_NOCTTY, looked at (fstat) and refused
// unless it is a regular file; O_NONBLOCK is then taken off again, so that reads and
// writes behave as usual.
//
// A database file is not opened here before the engine opens it: a second descriptor
// of a file the engine has open would, when closed, drop the engine's locks of this
// process on it. The engine's own opens go the same way (OpenConnection,
// db/db_connection.h); NotRegularFile looks without opening.

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace qvfiles {

/// Why a file of this mode cannot be read as a file, as a phrase to follow the file's
/// name ("文件“<path>”" + phrase): "是一个命名管道（FIFO），不是普通文件", "是一个设备，
/// 不是普通文件", "是一个文件夹，不是普通文件", "是一个套接字，不是普通文件", "是一个符号
/// 链接", else "不是普通文件".
[[nodiscard]] std::string NotRegularText(mode_t mode);

/// Why a file was not opened: the open's error, or the kind of what the name holds.
struct FileRefusal {
  int error = 0;     // errno of a failed open or read; 0 when refused for its kind
  std::string kind;  // NotRegularText of what is there, when refused for its kind
  /// The cause as a phrase to follow "文件“<path>”": "：" + the system's error text
  /// (SystemErrorText), or the kind.
  [[nodiscard]] std::string Phrase() const;
  /// "文件“<path>”" + Phrase() + "！".
  [[nodiscard]] std::string Message(const std::string& path) const;
};

/// Opens path with flags (O_RDONLY, O_WRONLY or O_RDWR, with O_CREAT, O_TRUNC, O_APPEND,
/// O_NOFOLLOW... as the caller wants; O_CLOEXEC is always added) without waiting: a name
/// that plainly is no regular file is not opened at all, the open itself carries
/// O_NONBLOCK | O_NOCTTY, anything but a regular file is closed again and refused, and
/// the descriptor returned blocks as usual. -1 when the file cannot be opened or is no
/// regular file, with why (when given) telling which; errno is the open's error, or
/// EINVAL for a file refused for its kind.
[[nodiscard]] int OpenRegularFile(const std::string& path, int flags, FileRefusal* why = nullptr,
                                  mode_t mode = 0666);

/// The same for the name in the folder open at dir (openat).
[[nodiscard]] int OpenRegularFileAt(int dir, const std::string& name, int flags, FileRefusal* why = nullptr,
                                    mode_t mode = 0666);

/// The whole of the regular file at path (opened as OpenRegularFile does, for reading),
/// at most limit bytes: a larger file is refused (EFBIG). False with why as above.
[[nodiscard]] bool ReadRegularFile(const std::string& path, std::string& bytes, FileRefusal* why = nullptr,
                                   std::size_t limit = std::size_t{1} << 30);

/// Writes all of bytes at the descriptor (interrupted writes go on); false with errno.
[[nodiscard]] bool WriteWhole(int fd, std::string_view bytes);

/// Looks at path without opening it (links followed): "" when it is a regular file or
/// there is nothing of that name (whoever opens it then says so), else NotRegularText
/// of what is there. For names the engine is about to open: no descriptor is made.
[[nodiscard]] std::string NotRegularFile(const std::string& path);

}  // namespace qvfiles
