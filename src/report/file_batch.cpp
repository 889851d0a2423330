#include "report/file_batch.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <set>

#include "foundation/work_files.h"
#include "report/file_batch_journal.h"

namespace qvbb {

using namespace batch;

namespace {

constexpr const char* kUnchanged = "。原有的文件没有改动。";
// A journal is a few lines per file; anything much longer is none of the program's.
constexpr off_t kJournalLimit = 16 << 20;

// The file a symbolic link points to (links followed), else the path itself.
std::string Target(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::is_symlink(path, ec)) {
    const auto resolved = std::filesystem::weakly_canonical(path, ec);
    if (!ec) return resolved.string();
  }
  return path;
}

bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

void SyncFolders(const std::vector<Entry>& entries, const std::string& also) {
  std::set<std::string> folders{also};
  for (const Entry& e : entries) folders.insert(FolderOf(e.target));
  for (const std::string& f : folders) SyncFolder(f);
}

// Mode of a new file: the old file's, else what the user's mask allows.
mode_t ModeFor(const std::string& target) {
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) return st.st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Writes the journal under a work name, locks it and gives it its name without
// replacing another; fd keeps it locked. EEXIST: a journal stands there already.
bool PlaceJournal(const std::string& report, const std::string& path, const std::string& text, int& fd) {
  const std::string work = SideName(report, "batch");
  fd = ::open(work.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  int error = 0;
  if (!WriteAll(fd, text) || !Sync(fd) || ::flock(fd, LOCK_EX | LOCK_NB) != 0) error = errno;
  if (error == 0) {
    if (::link(work.c_str(), path.c_str()) == 0) {
      ::unlink(work.c_str());
    } else if (errno == EEXIST) {
      error = EEXIST;
    } else if (::renameat2(AT_FDCWD, work.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) != 0) {
      error = errno;  // no hard links and no safe rename: nothing to place it with
    }
  }
  if (error != 0) {
    ::close(fd);
    fd = -1;
    ::unlink(work.c_str());
    errno = error;
    return false;
  }
  SyncFolder(FolderOf(path));
  return true;
}

// Removes what a batch made (new files, kept copies) and its journal.
void Discard(const std::vector<Entry>& entries, const std::string& journal, int fd) {
  for (const Entry& e : entries) {
    ::unlink(e.made.c_str());
    if (!e.kept.empty()) ::unlink(e.kept.c_str());
  }
  ::unlink(journal.c_str());
  if (fd >= 0) ::close(fd);
  SyncFolder(FolderOf(journal));
}

enum class Recovery { None, Busy, Done, Failed };

// Finishes or undoes the batch of the journal at path. message: why it failed.
Recovery RecoverJournal(const std::string& path, std::string& message) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return Recovery::None;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd);
      return Recovery::Busy;  // its program is still writing it
    }
    struct stat held {}, named {};
    if (::fstat(fd, &held) != 0 || ::lstat(path.c_str(), &named) != 0 || held.st_ino != named.st_ino ||
        held.st_dev != named.st_dev) {
      ::close(fd);  // finished and replaced meanwhile: look again
      continue;
    }
    if (!S_ISREG(held.st_mode) || held.st_uid != ::geteuid() || held.st_size > kJournalLimit) {
      ::close(fd);
      return Recovery::None;  // not one this user's program wrote
    }
    std::string text(static_cast<std::size_t>(held.st_size), '\0');
    const bool read = ::pread(fd, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size());
    const std::optional<Journal> journal = read ? Decode(text, FolderOf(path)) : std::nullopt;
    if (!journal) {
      // Cut short or not of this program: nothing in it can be trusted to act on.
      ::unlink(path.c_str());
      ::close(fd);
      return Recovery::Done;
    }
    if (journal->state == kPrepared) {
      Discard(journal->entries, path, fd);
      return Recovery::Done;
    }
    for (const Entry& e : journal->entries) {
      if (!Exists(e.made)) continue;  // already in place
      if (std::rename(e.made.c_str(), e.target.c_str()) != 0) {
        message = "文件“" + e.target + "”上次没有保存完，现在也无法完成：" + Reason(errno) + "！";
        ::close(fd);
        return Recovery::Failed;
      }
    }
    SyncFolders(journal->entries, FolderOf(path));
    for (const Entry& e : journal->entries)
      if (!e.kept.empty()) ::unlink(e.kept.c_str());
    ::unlink(path.c_str());
    ::close(fd);
    SyncFolder(FolderOf(path));
    return Recovery::Done;
  }
  return Recovery::Busy;
}

// The process id in a side name of a batch (".<name>.<kind><pid>-xxxxxx"), 0 when the
// name is none.
long SidePid(const std::string& name) {
  if (name.size() < 10 || name[0] != '.') return 0;
  const std::size_t dash = name.rfind('-');
  if (dash == std::string::npos || name.size() != dash + 7) return 0;
  std::size_t digits = dash;
  while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9') --digits;
  if (digits == dash || dash - digits > 9) return 0;
  for (const char* kind : {".new", ".old", ".batch"}) {
    const std::string k = kind;
    if (digits > k.size() + 1 && name.compare(digits - k.size(), k.size(), k) == 0) {
      const std::string target = name.substr(1, digits - k.size() - 1);
      if (!IsSideNameOf(name, target, kind + 1)) return 0;
      return std::stol(name.substr(digits, dash - digits));
    }
  }
  return 0;
}

}  // namespace

std::function<bool(std::size_t)>& FileBatch::FaultBeforeRename() {
  static std::function<bool(std::size_t)> fault;
  return fault;
}

bool& FileBatch::SyncToDisk() {
  static bool sync = true;
  return sync;
}

void FileBatch::Add(std::string path, std::string bytes) { files_.push_back({std::move(path), std::move(bytes)}); }

Result FileBatch::Commit() {
  if (files_.empty()) return Result::Ok();
  std::vector<Entry> entries;
  entries.reserve(files_.size());
  for (const File& f : files_) {
    Entry e;
    e.target = Target(f.path);
    e.made = SideName(e.target, "new");
    if (Exists(e.target)) e.kept = SideName(e.target, "old");
    entries.push_back(std::move(e));
  }
  const std::string& report = files_.back().path;
  const std::string journalPath = JournalPath(entries.back().target);

  // 1. The journal, placed before anything is written; one a killed save left behind
  // is finished first.
  Journal journal{kPrepared, static_cast<long>(::getpid()), entries};
  const std::string text = Encode(journal, FolderOf(journalPath));
  int fd = -1;
  for (int attempt = 0; fd < 0; ++attempt) {
    if (PlaceJournal(entries.back().target, journalPath, text, fd)) break;
    const int error = errno;
    std::string message;
    const Recovery r = error == EEXIST && attempt < 2 ? RecoverJournal(journalPath, message) : Recovery::Failed;
    if (r == Recovery::Done || r == Recovery::None) continue;
    if (r == Recovery::Busy) return Result::Fail("报表“" + report + "”正由别的程序存盘，请稍后再试" + kUnchanged);
    if (!message.empty()) return Result::Fail(message);
    return Result::Fail("无法创建文件“" + journalPath + "”：" + Reason(error) + kUnchanged);
  }

  // 2. Every new file beside its target, every old one kept aside, all on the disk.
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    const int out = ::open(e.made.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    int error = out < 0 ? errno : 0;
    if (out >= 0) {
      if (::fchmod(out, ModeFor(e.target)) != 0 || !WriteAll(out, files_[i].bytes) || !Sync(out)) error = errno;
      if (::close(out) != 0 && error == 0) error = errno;
    }
    if (error == 0 && !e.kept.empty() && !KeepOld(e.target, e.kept)) error = errno;
    if (error != 0) {
      Discard(entries, journalPath, fd);
      return Result::Fail("文件“" + files_[i].path + "”没有保存：" + Reason(error) + kUnchanged);
    }
  }
  SyncFolders(entries, FolderOf(journalPath));

  // 3. The commit mark: from here on the batch is finished, now or by the next open.
  const char mark = kCommitted;
  if (::pwrite(fd, &mark, 1, kStateOffset) != 1 || !Sync(fd)) {
    const int error = errno;
    Discard(entries, journalPath, fd);
    return Result::Fail("文件“" + journalPath + "”没有保存：" + Reason(error) + kUnchanged);
  }

  // 4. One rename per target; a refused one puts back every target placed before it.
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    const bool allowed = !FaultBeforeRename() || FaultBeforeRename()(i);
    if (allowed && std::rename(e.made.c_str(), e.target.c_str()) == 0) continue;
    const int error = allowed ? errno : EIO;
    // Each target placed before goes back to its old file; its new one keeps its work
    // name meanwhile, so that the journal can still finish the save should this fail.
    bool restored = true;
    for (std::size_t k = i; k-- > 0 && restored;) {
      const Entry& placed = entries[k];
      restored = ::link(placed.target.c_str(), placed.made.c_str()) == 0 &&
                 (placed.kept.empty() ? ::unlink(placed.target.c_str())
                                      : std::rename(placed.kept.c_str(), placed.target.c_str())) == 0;
    }
    if (restored) {
      // Undone: the journal says so before the new files go, lest a kill meanwhile have
      // the next open put some of them in place again.
      const char undo = kPrepared;
      if (::pwrite(fd, &undo, 1, kStateOffset) == 1 && Sync(fd)) Discard(entries, journalPath, fd);
      else ::close(fd);  // the journal still says committed: the next open finishes the save
      if (::access(journalPath.c_str(), F_OK) == 0)
        return Result::Fail("文件“" + files_[i].path + "”没有保存完：" + Reason(error) +
                            "。下次打开该报表时将完成保存。");
      return Result::Fail("文件“" + files_[i].path + "”没有保存：" + Reason(error) + kUnchanged);
    }
    // Neither way through now: the journal stays, and the next open finishes the save.
    ::close(fd);
    return Result::Fail("文件“" + files_[i].path + "”没有保存完：" + Reason(error) +
                        "。下次打开该报表时将完成保存。");
  }

  // 5. Done: the kept copies and the journal go.
  SyncFolders(entries, FolderOf(journalPath));
  for (const Entry& e : entries)
    if (!e.kept.empty()) ::unlink(e.kept.c_str());
  ::unlink(journalPath.c_str());
  ::close(fd);
  SyncFolder(FolderOf(journalPath));
  return Result::Ok();
}

std::vector<std::string> RecoverFileBatches(const std::string& folder) {
  std::vector<std::string> messages;
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* d = ::readdir(dir)) names.emplace_back(d->d_name);
    ::closedir(dir);
  }
  std::sort(names.begin(), names.end());
  const std::string prefix = folder == "/" ? folder : folder + "/";
  bool pending = false;
  for (const std::string& name : names) {
    if (!IsJournalName(name)) continue;
    std::string message;
    const Recovery r = RecoverJournal(prefix + name, message);
    if (r == Recovery::Failed) messages.push_back(message);
    pending = pending || r == Recovery::Failed || r == Recovery::Busy;
  }
  if (pending) return messages;  // their files are still needed
  // Files of batches whose program ended before its journal was placed.
  for (const std::string& name : names) {
    const long pid = SidePid(name);
    if (pid == 0 || qvfiles::ProcessMayRun(pid)) continue;
    struct stat st {};
    const std::string path = prefix + name;
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) ::unlink(path.c_str());
  }
  return messages;
}

}  // namespace qvbb
