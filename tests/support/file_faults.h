#pragma once
// Faults of real files for tests: a damaged page, file modes that hold for the
// super-user too, writes that fail as on a full disk (for a folder, or past a size of
// the database file), a full disk and a small temporary folder of the engine (a small
// file system where one can be mounted, else failing writes), a lock held by another
// process, a lease held by another process, a file system that keeps no record locks,
// and a named pipe that nobody writes into.

#include <fcntl.h>
#include <linux/capability.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <optional>
#include <memory>
#include <mutex>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace testfaults {

// The root page of a table (case-insensitive name); 0 when there is none.
inline int RootPage(const std::string& path, const std::string& table) {
  sqlite3* db = nullptr;
  int page = 0;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_schema WHERE type='table' AND name=?1 COLLATE NOCASE",
                           -1, &st, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(st, 1, table.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(st) == SQLITE_ROW) page = sqlite3_column_int(st, 0);
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return page;
}

// Overwrites page `page` (1 = the first) with garbage, as a failing disk would.
inline void DamagePage(const std::string& path, int page) {
  std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
  unsigned char header[18] = {};
  f.read(reinterpret_cast<char*>(header), sizeof header);
  int size = header[16] << 8 | header[17];
  if (size == 1) size = 65536;
  f.seekp(static_cast<std::streamoff>(page - 1) * size);
  std::string junk(static_cast<std::size_t>(size), '\0');
  for (std::size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<char>(0xA5 ^ (i * 7));
  f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
}

// While it lives, file modes bind this thread even when it runs as the super-user (who
// would otherwise write read-only files and folders). Nothing changes for other users.
class ScopedFileModes {
 public:
  ScopedFileModes() {
    if (::geteuid() != 0) return;
    header_.version = _LINUX_CAPABILITY_VERSION_3;
    if (::syscall(SYS_capget, &header_, saved_) != 0) return;
    __user_cap_data_struct reduced[2];
    std::memcpy(reduced, saved_, sizeof reduced);
    for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) reduced[cap / 32].effective &= ~(1u << (cap % 32));
    changed_ = ::syscall(SYS_capset, &header_, reduced) == 0;
  }
  ~ScopedFileModes() {
    if (changed_) ::syscall(SYS_capset, &header_, saved_);
  }
  ScopedFileModes(const ScopedFileModes&) = delete;
  ScopedFileModes& operator=(const ScopedFileModes&) = delete;

 private:
  __user_cap_header_struct header_{};
  __user_cap_data_struct saved_[2] = {};
  bool changed_ = false;
};

// Writes of the database engine fail as on a full disk where a rule says so, for as long
// as the object lives (a wrapper of the engine's default file system; one at a time,
// and files opened through it are closed before it goes).
class FailingWrites {
 public:
  // One write (or truncation, to `end` bytes) the engine is about to make.
  struct Write {
    std::string_view file;  // "" for the engine's nameless temporary files
    bool mainDb;            // a main database file, not a journal
    bool truncation;
    sqlite3_int64 end;      // where the file would end
  };
  using Rule = std::function<bool(const Write&)>;

  // Every write and truncation of a file under the folder fails.
  static Rule UnderFolder(std::string folder) {
    return [folder = std::move(folder)](const Write& w) { return w.file.substr(0, folder.size()) == folder; };
  }
  // A write that would make a main database file longer than limit bytes fails
  // (journals still grow).
  static Rule MainDatabaseBeyond(sqlite3_int64 limit) {
    return [limit](const Write& w) { return w.mainDb && !w.truncation && w.end > limit; };
  }

  explicit FailingWrites(Rule rule) {
    Fails() = std::move(rule);
    Base() = sqlite3_vfs_find(nullptr);
    vfs_ = *Base();
    vfs_.zName = "qv-test-failing-writes";
    vfs_.szOsFile = static_cast<int>(offsetof(Wrapped, real)) + Base()->szOsFile;
    vfs_.xOpen = &Open;
    sqlite3_vfs_register(&vfs_, 1);
  }
  ~FailingWrites() {
    sqlite3_vfs_unregister(&vfs_);
    sqlite3_vfs_register(Base(), 1);
    Fails() = nullptr;
  }
  FailingWrites(const FailingWrites&) = delete;
  FailingWrites& operator=(const FailingWrites&) = delete;

 private:
  struct Wrapped {
    sqlite3_file base;  // the wrapper's own methods
    sqlite3_io_methods methods;
    const char* name;  // valid until the file is closed
    bool mainDb;
    // The default file system's file follows (the engine aligns file objects to 8).
    alignas(8) unsigned char real[1];
  };
  static Rule& Fails() {
    static Rule rule;
    return rule;
  }
  static sqlite3_vfs*& Base() {
    static sqlite3_vfs* base = nullptr;
    return base;
  }
  static Wrapped* Of(sqlite3_file* f) { return reinterpret_cast<Wrapped*>(f); }
  static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<sqlite3_file*>(Of(f)->real); }
  static bool Failing(sqlite3_file* f, bool truncation, sqlite3_int64 end) {
    const Wrapped* w = Of(f);
    return Fails() && Fails()({w->name ? w->name : "", w->mainDb, truncation, end});
  }
  static int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    Wrapped* w = Of(file);
    int rc = Base()->xOpen(Base(), name, Real(file), flags, outFlags);
    if (rc != SQLITE_OK || Real(file)->pMethods == nullptr) {
      file->pMethods = nullptr;
      return rc;
    }
    w->name = name;
    w->mainDb = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    w->methods = *Real(file)->pMethods;
    // Every call goes to the real file; only the writes the rule names fail.
    w->methods.xClose = [](sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); };
    w->methods.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return Real(f)->pMethods->xRead(Real(f), b, n, o); };
    w->methods.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
      return Failing(f, false, o + n) ? SQLITE_FULL : Real(f)->pMethods->xWrite(Real(f), b, n, o);
    };
    w->methods.xTruncate = [](sqlite3_file* f, sqlite3_int64 s) {
      return Failing(f, true, s) ? SQLITE_FULL : Real(f)->pMethods->xTruncate(Real(f), s);
    };
    w->methods.xSync = [](sqlite3_file* f, int fl) { return Real(f)->pMethods->xSync(Real(f), fl); };
    w->methods.xFileSize = [](sqlite3_file* f, sqlite3_int64* s) { return Real(f)->pMethods->xFileSize(Real(f), s); };
    w->methods.xLock = [](sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); };
    w->methods.xUnlock = [](sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); };
    w->methods.xCheckReservedLock = [](sqlite3_file* f, int* r) {
      return Real(f)->pMethods->xCheckReservedLock(Real(f), r);
    };
    w->methods.xFileControl = [](sqlite3_file* f, int op, void* a) { return Real(f)->pMethods->xFileControl(Real(f), op, a); };
    w->methods.xSectorSize = [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); };
    w->methods.xDeviceCharacteristics = [](sqlite3_file* f) {
      return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
    };
    // No shared memory and no memory mapping: the journal modes the program uses need none.
    w->methods.iVersion = 1;
    w->methods.xShmMap = nullptr;
    w->methods.xShmLock = nullptr;
    w->methods.xShmBarrier = nullptr;
    w->methods.xShmUnmap = nullptr;
    w->methods.xFetch = nullptr;
    w->methods.xUnfetch = nullptr;
    file->pMethods = &w->methods;
    return SQLITE_OK;
  }

  sqlite3_vfs vfs_{};
};

// A folder on which writes fail as on a full disk: a small file system mounted there
// and filled up where the test may mount one, else failing writes of the engine.
class FullDisk {
 public:
  // folder must exist and be empty. Files made before Fill are kept.
  explicit FullDisk(std::string folder) : folder_(std::move(folder)) {
    mounted_ = ::mount("tmpfs", folder_.c_str(), "tmpfs", 0, "size=1m") == 0;
  }
  ~FullDisk() {
    failing_.reset();
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

  bool Mounted() const { return mounted_; }
  // From now on nothing more fits.
  void Fill() {
    if (!mounted_) {
      failing_ = std::make_unique<FailingWrites>(FailingWrites::UnderFolder(folder_));
      return;
    }
    std::ofstream filler(folder_ + "/filler", std::ios::binary);
    const std::string block(4096, 'x');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {
    }
  }

 private:
  std::string folder_;
  bool mounted_ = false;
  std::unique_ptr<FailingWrites> failing_;
};

// The engine's temporary folder made small (bytes): a small file system mounted on
// folder and given to the engine as its temporary folder where the test may mount one
// (the super-user), else failing writes of the engine's nameless temporary files past
// that size, as such a folder would refuse them. The engine's folder comes back when the
// object goes.
class SmallTempFolder {
 public:
  SmallTempFolder(std::string folder, long long bytes) : folder_(std::move(folder)) {
    previous_ = sqlite3_temp_directory;
    const std::string options = "size=" + std::to_string(bytes);
    mounted_ = ::mount("tmpfs", folder_.c_str(), "tmpfs", 0, options.c_str()) == 0;
    if (mounted_) {
      sqlite3_temp_directory = sqlite3_mprintf("%s", folder_.c_str());
      return;
    }
    failing_ = std::make_unique<FailingWrites>(
        [bytes](const FailingWrites::Write& w) { return w.file.empty() && w.end > bytes; });
  }
  ~SmallTempFolder() {
    failing_.reset();
    if (!mounted_) return;
    sqlite3_free(sqlite3_temp_directory);
    sqlite3_temp_directory = previous_;
    ::umount2(folder_.c_str(), MNT_DETACH);
  }
  SmallTempFolder(const SmallTempFolder&) = delete;
  SmallTempFolder& operator=(const SmallTempFolder&) = delete;

  // A file system was mounted (else the engine's temporary files are made to fail).
  bool Mounted() const { return mounted_; }

 private:
  std::string folder_;
  char* previous_ = nullptr;
  bool mounted_ = false;
  std::unique_ptr<FailingWrites> failing_;
};

// A child process that runs `hold` (which takes a lock and keeps it), tells the parent
// it holds it, and ends when the object goes (or after `seconds`, when given).
class LockHolder {
 public:
  explicit LockHolder(const std::function<bool()>& hold, int seconds = 0) {
    int ready[2];
    if (::pipe(ready) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      const char ok = hold() ? '1' : '0';
      (void)!::write(ready[1], &ok, 1);
      if (seconds > 0) std::this_thread::sleep_for(std::chrono::seconds(seconds));
      else ::pause();
      ::_exit(0);
    }
    ::close(ready[1]);
    char ok = '0';
    if (pid_ > 0 && ::read(ready[0], &ok, 1) == 1) holding_ = ok == '1';
    ::close(ready[0]);
  }
  ~LockHolder() { Stop(); }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

  bool Holding() const { return holding_; }
  void Stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  bool holding_ = false;
};

// Another holder's read lease on a file, as a file server's oplock or an NFS server's
// delegation stands: a process of its own opens the file to read, takes the lease, and
// gives it back `after` the system told it (the lease-break signal) that someone opens
// the file to write, as a server takes its time; that open waits meanwhile, and every
// open that does not wait is refused until then. Only the file's owner (or the
// super-user) may take one, and only while nobody has the file open to write. Ends with
// the object.
class LeaseHolder {
 public:
  explicit LeaseHolder(const std::string& path, std::chrono::milliseconds after = std::chrono::milliseconds(1000)) {
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      // Only calls a signal handler may make from here on: the test may run threads.
      sigset_t breakSignal, none;
      sigemptyset(&breakSignal);
      sigaddset(&breakSignal, SIGIO);
      sigemptyset(&none);
      ::sigprocmask(SIG_BLOCK, &breakSignal, nullptr);
      struct sigaction on {};
      on.sa_handler = [](int) { Broken() = 1; };
      ::sigaction(SIGIO, &on, nullptr);
      const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0 || ::fcntl(fd, F_SETLEASE, F_RDLCK) != 0) {
        const char refused[2] = {'E', static_cast<char>(errno)};
        (void)!::write(report[1], refused, 2);
        ::_exit(1);
      }
      (void)!::write(report[1], "L", 1);
      while (Broken() == 0) ::sigsuspend(&none);
      const timespec pause{static_cast<time_t>(after.count() / 1000), static_cast<long>(after.count() % 1000) * 1000000};
      ::nanosleep(&pause, nullptr);
      ::fcntl(fd, F_SETLEASE, F_UNLCK);
      (void)!::write(report[1], "B", 1);
      ::pause();
      ::_exit(0);
    }
    ::close(report[1]);
    report_ = report[0];
    char said[2] = {};
    if (pid_ > 0 && ReadWithin(said, 1, std::chrono::seconds(30))) {
      held_ = said[0] == 'L';
      if (said[0] == 'E' && ReadWithin(said + 1, 1, std::chrono::seconds(30))) error_ = said[1];
    }
  }
  ~LeaseHolder() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (report_ >= 0) ::close(report_);
  }
  LeaseHolder(const LeaseHolder&) = delete;
  LeaseHolder& operator=(const LeaseHolder&) = delete;

  [[nodiscard]] bool Held() const { return held_; }
  /// Why no lease could be taken (errno of F_SETLEASE), 0 when one was or nothing is known.
  [[nodiscard]] int Refusal() const { return error_; }
  /// Whether the holder was asked to give the lease back and did, within the deadline.
  [[nodiscard]] bool GaveBack(std::chrono::seconds deadline = std::chrono::seconds(30)) {
    char said = 0;
    return held_ && ReadWithin(&said, 1, deadline) && said == 'B';
  }

 private:
  static volatile sig_atomic_t& Broken() {
    static volatile sig_atomic_t broken = 0;
    return broken;
  }
  bool ReadWithin(char* into, std::size_t n, std::chrono::seconds deadline) {
    pollfd ready{report_, POLLIN, 0};
    return ::poll(&ready, 1, static_cast<int>(std::chrono::milliseconds(deadline).count())) == 1 &&
           ::read(report_, into, n) == static_cast<ssize_t>(n);
  }

  pid_t pid_ = -1;
  int report_ = -1;
  bool held_ = false;
  int error_ = 0;
};

// Runs work in a child process where every record lock asked of fcntl (classic and
// open-file-description ones, set or looked at) fails with ENOLCK, as on a file system
// that keeps no such locks; returns what work returned, or nothing when the child could
// not be made so.
template <typename Work>
std::optional<std::string> WithoutRecordLocks(Work&& work) {
  int channel[2];
  if (::pipe(channel) != 0) return std::nullopt;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    constexpr unsigned kCommands[] = {F_GETLK, F_SETLK, F_SETLKW, F_OFD_GETLK, F_OFD_SETLK, F_OFD_SETLKW};
    std::vector<sock_filter> code = {BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
                                     BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_fcntl, 0, static_cast<unsigned char>(std::size(kCommands) + 1)),
                                     BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[1]))};
    // Any other call goes through; a lock command jumps past the rest to the refusal.
    for (std::size_t i = 0; i < std::size(kCommands); ++i)
      code.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kCommands[i], static_cast<unsigned char>(std::size(kCommands) - i), 0));
    code.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    code.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOLCK));
    const sock_fprog program{static_cast<unsigned short>(code.size()), code.data()};
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
      ::_exit(2);
    const std::string out = work();
    (void)!::write(channel[1], out.data(), out.size());
    ::_exit(0);
  }
  ::close(channel[1]);
  std::string out;
  char buffer[4096];
  for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<std::size_t>(n));
  ::close(channel[0]);
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return std::nullopt;
  return out;
}

// A named pipe (FIFO) nobody writes into and nobody reads from: a plain open() of it
// waits for the other end for as long as nobody comes. Removed when the object goes.
class LonelyFifo {
 public:
  explicit LonelyFifo(std::string path) : path_(std::move(path)) { made_ = ::mkfifo(path_.c_str(), 0644) == 0; }
  ~LonelyFifo() {
    if (made_) ::unlink(path_.c_str());
  }
  LonelyFifo(const LonelyFifo&) = delete;
  LonelyFifo& operator=(const LonelyFifo&) = delete;

  [[nodiscard]] bool Made() const { return made_; }
  [[nodiscard]] const std::string& Path() const { return path_; }
  // Comes for a moment from the other end, so that an open() waiting on either side of
  // the pipe returns (a test that found the program waiting ends, not hangs).
  void Answer() const {
    for (const int flags : {O_WRONLY | O_NONBLOCK, O_RDONLY | O_NONBLOCK}) {
      const int fd = ::open(path_.c_str(), flags | O_CLOEXEC);
      if (fd >= 0) ::close(fd);
    }
  }

 private:
  std::string path_;
  bool made_ = false;
};

// Runs call on a thread of its own: true when it came back within the deadline. When it
// did not (it waits in an open() of one of the pipes), the pipes are answered from their
// other end until it comes back, and the result is false.
template <typename Call>
[[nodiscard]] bool ReturnsWithoutWaiting(Call&& call, const std::vector<const LonelyFifo*>& fifos,
                                         std::chrono::seconds deadline = std::chrono::seconds(30)) {
  std::promise<void> done;
  std::future<void> returned = done.get_future();
  std::thread runner([&] {
    call();
    done.set_value();
  });
  const bool inTime = returned.wait_for(deadline) == std::future_status::ready;
  // A writer let through by an answer must not end the test by SIGPIPE.
  const auto previous = ::signal(SIGPIPE, SIG_IGN);
  while (returned.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready)
    for (const LonelyFifo* fifo : fifos) fifo->Answer();
  ::signal(SIGPIPE, previous);
  runner.join();
  return inTime;
}

// Watches a pipe from a thread of its own while the test acts on the interface thread:
// when the deadline passes before Stop, the pipe is answered from its other end (again
// until Stop), so that a program waiting in an open() of it comes back and the test
// fails instead of hanging. Answered tells whether that was needed.
class FifoWatch {
 public:
  explicit FifoWatch(const LonelyFifo& fifo, std::chrono::seconds deadline = std::chrono::seconds(30))
      : fifo_(fifo), watcher_([this, deadline] { Watch(deadline); }) {}
  ~FifoWatch() { Stop(); }
  FifoWatch(const FifoWatch&) = delete;
  FifoWatch& operator=(const FifoWatch&) = delete;

  void Stop() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      stopped_ = true;
    }
    stop_.notify_all();
    if (watcher_.joinable()) watcher_.join();
  }
  [[nodiscard]] bool Answered() const { return answered_; }

 private:
  void Watch(std::chrono::seconds deadline) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (stop_.wait_for(lock, deadline, [this] { return stopped_; })) return;
    answered_ = true;
    const auto previous = ::signal(SIGPIPE, SIG_IGN);
    while (!stop_.wait_for(lock, std::chrono::milliseconds(50), [this] { return stopped_; })) fifo_.Answer();
    ::signal(SIGPIPE, previous);
  }

  const LonelyFifo& fifo_;
  std::mutex mutex_;
  std::condition_variable stop_;
  bool stopped_ = false;
  std::atomic<bool> answered_{false};
  std::thread watcher_;
};

}  // namespace testfaults
