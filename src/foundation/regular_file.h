#pragma once
// Opening the files the program reads without ever waiting in open() for what is no
// file. A name may stand for something that is no file: a named pipe (FIFO) nobody writes
// into, a terminal, a tape or another device. A plain open() of such a name waits for the
// other end for as long as nobody comes, and the interface thread with it. Every file the
// program opens by name is therefore first looked at through a descriptor that only
// names it (O_PATH: nothing is opened, no device is touched, nothing waits), and opened
// through that very descriptor only when it is a regular file (or a folder, for those
// who ask for one), with the caller's flags and nothing more: so a regular file is
// opened exactly as a plain open() opens it. That matters where another holder has a
// lease on it (a file server's oplock, an NFS server's delegation): the open waits, as a
// plain one does, until the holder has given it back, and then opens the file as asked
// (an open that would not wait is refused, and the engine would fall back to read-only).
// A name swapped for a pipe between the look and the open is never opened: the open goes
// through the descriptor of what was looked at, not through the name again.
//
// A database file is not opened here before the engine opens it: a second descriptor
// of a file the engine has open would, when closed, drop the engine's locks of this
// process on it (a descriptor that only names a file drops none). The engine's own
// opens go the same way (OpenConnection, db/db_connection.h); NotRegularFile looks
// without opening.

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace qvfiles {

/// How an open that finds another holder's lease on a file goes on, asked between its
/// tries (SetLeaseWait).
enum class LeaseWaitStep {
  GoOn,    // tried again after a pause of 10 ms
  GiveUp,  // the holder did not give the lease back in time: the open fails
  Stop,    // the person stopped the wait: the open fails
};

/// The turn of an open that waits for another holder's lease, called with how long it
/// has waited (0 at the first turn).
using LeaseWaitTurn = std::function<LeaseWaitStep(long long waitedMs)>;

/// Installs turn for the opens of the calling thread and returns the one installed
/// before. With a turn, an open to write of a regular file that another holder has a
/// lease on
/// (a file server's oplock, a process's F_SETLEASE) does not wait in open() for as long
/// as the holder takes or the system allows (its lease-break-time, 45 s by default): it
/// asks the holder to give the lease back, as a plain open does, and tries again without
/// waiting, between the turns, until the file opens or the turn ends the wait; the open
/// then fails with EWOULDBLOCK and TakeLeaseRefusal tells how it ended. Without a turn
/// (the default) an open waits as a plain open() does.
LeaseWaitTurn SetLeaseWait(LeaseWaitTurn turn);

/// The lease wait of the calling thread set to turn while it lives (nullptr: an open waits
/// as a plain open() does).
class ScopedLeaseWait {
 public:
  explicit ScopedLeaseWait(LeaseWaitTurn turn) : previous_(SetLeaseWait(std::move(turn))) {}
  ~ScopedLeaseWait() { (void)SetLeaseWait(std::move(previous_)); }
  ScopedLeaseWait(const ScopedLeaseWait&) = delete;
  ScopedLeaseWait& operator=(const ScopedLeaseWait&) = delete;

 private:
  LeaseWaitTurn previous_;
};

/// How the last open on this thread that ended a wait for a lease without the file ended
/// (GiveUp or Stop), GoOn when none did since the last call; forgets it.
[[nodiscard]] LeaseWaitStep TakeLeaseRefusal();

/// Why a file of this mode cannot be read as a file, as a phrase to follow the file's
/// name ("文件“<path>”" + phrase): "是一个命名管道（FIFO），不是普通文件", "是一个设备，
/// 不是普通文件", "是一个文件夹，不是普通文件", "是一个套接字，不是普通文件", "是一个符号
/// 链接", else "不是普通文件".
[[nodiscard]] std::string NotRegularText(mode_t mode);

/// Why an open was refused when another holder's lease on the file was not given back
/// in time (LeaseWaitStep::GiveUp), as a phrase to follow "文件“<path>”".
inline constexpr const char* kLeaseNotGivenBack = "正被别的程序以文件租约占用，没有及时交还";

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

/// Opens the name in the folder open at dir (AT_FDCWD: the current folder) as open(2)
/// would with flags and mode (O_CLOEXEC and O_NOCTTY added), but only when it is a
/// regular file or a folder: anything else (a pipe, a device, a socket; with O_NOFOLLOW a
/// symbolic link) is looked at without being opened and refused at once, -1 with errno
/// ENODEV (ELOOP for the link) and *seen (when given) telling what it is. A name that
/// does not exist is made with O_CREAT as a plain open makes it. Where the system has no
/// /proc to open through, the name is opened again after the look and checked to be the
/// file looked at.
[[nodiscard]] int OpenLookedAt(int dir, const char* name, int flags, mode_t mode = 0666,
                               struct stat* seen = nullptr);

/// Opens the character device at path (a null device, a random source) as OpenLookedAt
/// opens a file: looked at first without being opened, opened only when it is a character
/// device, through the descriptor of what was looked at and without waiting in open();
/// never made. Anything else is refused with -1 and errno ENODEV, and no descriptor of it
/// is ever opened, so none of the process's locks on a file of that name is dropped.
[[nodiscard]] int OpenCharacterDevice(const char* path, int flags, mode_t mode = 0);
/// Opens path with flags (O_RDONLY, O_WRONLY or O_RDWR, with O_CREAT, O_TRUNC, O_APPEND,
/// O_NOFOLLOW... as the caller wants; O_CLOEXEC is always added) as OpenLookedAt does,
/// refusing a folder too: never waits for what is no file, and opens a regular file as a
/// plain open() does. -1 when the file cannot be opened or is no regular file, with why
/// (when given) telling which; errno is the open's error, or EINVAL for a file refused
/// for its kind (a lease not given back: kLeaseNotGivenBack; a wait for a lease the
/// person stopped: error ECANCELED).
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
