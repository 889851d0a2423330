#include "foundation/db/commit_trail.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "foundation/regular_file.h"

namespace qvdb {

namespace {

// The start of every header of a rollback journal.
constexpr unsigned char kJournalMagic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
// A header's record count when the records run to the journal's end (a writer that does
// not sync).
constexpr std::uint32_t kRecordsToTheEnd = 0xffffffff;
// Where a journal is read in pieces of about this size.
constexpr std::size_t kReadPiece = 1 << 20;

// File systems whose every change this machine makes itself, so that the notification of
// a journal's making never misses one. Anything else (a network share, a file system in
// user space) may be changed by another machine unseen.
bool LocalFileSystem(const std::string& folder) {
  struct statfs fs {};
  if (::statfs(folder.c_str(), &fs) != 0) return false;
  static constexpr unsigned long kLocal[] = {
      0xEF53,      // ext2, ext3, ext4
      0x58465342,  // xfs
      0x9123683E,  // btrfs
      0x01021994,  // tmpfs
      0x858458F6,  // ramfs
      0x794C7630,  // overlay
      0xF2F52010,  // f2fs
      0x2FC12FC1,  // zfs
      0xCA451A4E,  // bcachefs
      0x3153464A,  // jfs
      0x52654973,  // reiserfs
      0x00003434,  // nilfs
      0x00004D44,  // fat
      0x2011BAB0,  // exfat
      0x7366746E,  // ntfs3
      0x0000482B,  // hfs+
  };
  const auto type = static_cast<unsigned long>(fs.f_type) & 0xffffffffUL;
  return std::find(std::begin(kLocal), std::end(kLocal), type) != std::end(kLocal);
}

std::uint32_t BigEndian32(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]};
}

bool ReadAt(int fd, void* into, std::size_t bytes, std::uint64_t offset) {
  auto* out = static_cast<char*>(into);
  while (bytes > 0) {
    const ssize_t n = ::pread(fd, out, bytes, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    out += n;
    bytes -= static_cast<std::size_t>(n);
    offset += static_cast<std::uint64_t>(n);
  }
  return true;
}

bool PowerOfTwo(std::uint32_t n) { return n != 0 && (n & (n - 1)) == 0; }

}  // namespace

CommitTrail::CommitTrail(const std::string& path) : journal_(path + "-journal") {
  const std::size_t slash = journal_.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : journal_.substr(0, slash);
  journalName_ = slash == std::string::npos ? journal_ : journal_.substr(slash + 1);
  if (!LocalFileSystem(folder)) return;
  notify_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (notify_ < 0) return;
  if (::inotify_add_watch(notify_, folder.c_str(), IN_CREATE | IN_MOVED_TO | IN_ONLYDIR) < 0) {
    ::close(notify_);
    notify_ = -1;
  }
}

CommitTrail::~CommitTrail() {
  Forget();
  if (notify_ >= 0) ::close(notify_);
}

bool CommitTrail::WriterAtWork(sqlite3_file* file) const {
  int reserved = 0;
  if (file->pMethods->xCheckReservedLock(file, &reserved) != SQLITE_OK) reserved = 1;
  if (reserved != 0) return true;
  // A journal without a writer: one a killed writer left (the next reader takes it back
  // under the exclusive lock, waiting for this one), or one a writer keeps.
  struct stat st {};
  return ::fstatat(AT_FDCWD, journal_.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

void CommitTrail::BeforeRelease() {
  Forget();
  if (notify_ < 0) return;
  // What came before this moment is no commit between the two locks.
  lost_ = !ReadEvents();
  made_ = 0;
  kept_ = qvfiles::OpenRegularFile(journal_, O_RDONLY | O_NOFOLLOW);
}

void CommitTrail::Forget() {
  if (kept_ >= 0) ::close(kept_);
  kept_ = -1;
}

bool CommitTrail::ReadEvents() {
  alignas(struct inotify_event) char buffer[4096];
  bool whole = true;
  for (;;) {
    const ssize_t n = ::read(notify_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(struct inotify_event)) <= n;) {
      const auto* event = reinterpret_cast<const struct inotify_event*>(buffer + at);
      if ((event->mask & IN_Q_OVERFLOW) != 0) whole = false;
      if (event->len > 0 && journalName_ == event->name) ++made_;
      at += static_cast<ssize_t>(sizeof(struct inotify_event) + event->len);
    }
  }
  return whole;
}

std::optional<std::vector<std::uint32_t>> CommitTrail::ChangedPages(std::uint32_t pageSize) {
  if (notify_ < 0 || kept_ < 0) return std::nullopt;
  if (!ReadEvents()) lost_ = true;
  std::optional<std::vector<std::uint32_t>> pages;
  struct stat st {};
  // Another journal made meanwhile is another writer's, whose commit this one cannot
  // tell; the journal kept must be the one its writer deleted as it committed.
  if (!lost_ && made_ == 0 && ::fstat(kept_, &st) == 0 && st.st_nlink == 0) pages = PagesInJournal(pageSize);
  Forget();
  return pages;
}

std::optional<std::vector<std::uint32_t>> CommitTrail::PagesInJournal(std::uint32_t pageSize) const {
  struct stat st {};
  if (::fstat(kept_, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  const auto size = static_cast<std::uint64_t>(st.st_size);
  unsigned char header[28];
  if (size < sizeof header || !ReadAt(kept_, header, sizeof header, 0)) return std::nullopt;
  // A journal whose first header its writer never finished: the writer never wrote the
  // file, so the commit was another's.
  if (std::memcmp(header, kJournalMagic, sizeof kJournalMagic) != 0) return std::nullopt;
  const std::uint32_t sector = BigEndian32(header + 20);
  const std::uint32_t journalPageSize = BigEndian32(header + 24);
  if (!PowerOfTwo(sector) || sector < 32 || sector > 65536 || journalPageSize != pageSize) return std::nullopt;
  const std::uint64_t record = std::uint64_t{pageSize} + 8;  // page number, page, check sum
  std::vector<std::uint32_t> pages;
  std::vector<unsigned char> piece;
  // Each header is followed by its records; the next header starts at the next sector.
  for (std::uint64_t at = 0; at + sector <= size;) {
    if (!ReadAt(kept_, header, sizeof header, at)) return std::nullopt;
    // A header not finished: its records were never synced, so none of their pages was
    // written into the file.
    if (std::memcmp(header, kJournalMagic, sizeof kJournalMagic) != 0) break;
    std::uint64_t records = BigEndian32(header + 8);
    std::uint64_t from = at + sector;
    if (records == kRecordsToTheEnd) records = (size - from) / record;
    records = std::min<std::uint64_t>(records, (size - from) / record);
    // The page numbers, read a piece of records at a time.
    const std::uint64_t perPiece = std::max<std::uint64_t>(1, kReadPiece / record);
    for (std::uint64_t done = 0; done < records;) {
      const std::uint64_t n = std::min(perPiece, records - done);
      piece.resize(static_cast<std::size_t>(n * record));
      if (!ReadAt(kept_, piece.data(), piece.size(), from + done * record)) return std::nullopt;
      for (std::uint64_t i = 0; i < n; ++i) pages.push_back(BigEndian32(piece.data() + i * record));
      done += n;
    }
    const std::uint64_t end = from + records * record;
    at = (end + sector - 1) / sector * sector;
  }
  return pages;
}

}  // namespace qvdb
