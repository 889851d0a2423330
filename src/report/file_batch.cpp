#include "report/file_batch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>

#include "foundation/system_error_text.h"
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

// Writes the journal as a work file, locked from its making, and gives it its name
// without replacing another; work keeps it locked from then on. error: why not (EEXIST:
// a journal, or something else, stands there already).
bool PlaceJournal(const std::string& path, const std::string& text, qvfiles::WorkFile& work, int& error) {
  work = qvfiles::WorkFile(path, "part", 0600);
  if (!work.IsOpen()) {
    error = work.Error();
    return false;
  }
  error = 0;
  if (!WriteAll(work.Descriptor(), text) || !Sync(work.Descriptor())) {
    error = errno;
  } else if (::link(work.Path().c_str(), path.c_str()) == 0) {
    ::unlink(work.Path().c_str());
  } else if (errno == EEXIST) {
    error = EEXIST;
  } else if (::renameat2(AT_FDCWD, work.Path().c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) != 0) {
    error = errno;  // no hard links and no safe rename: nothing to place it with
  }
  if (error != 0) {
    work.Remove();
    return false;
  }
  SyncFolder(FolderOf(path));
  return true;
}

// Removes what a batch made (new files, kept copies) and its journal.
void Discard(const std::vector<Entry>& entries, const std::string& journal, qvfiles::WorkFile& lock) {
  for (const Entry& e : entries) {
    ::unlink(e.made.c_str());
    if (!e.kept.empty()) ::unlink(e.kept.c_str());
  }
  ::unlink(journal.c_str());
  lock.Release();
  SyncFolder(FolderOf(journal));
}

// A descriptor closed with its holder.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  [[nodiscard]] int Get() const { return fd_; }

 private:
  int fd_;
};

// The folders a journal's entries lie in, opened from the journal's folder one name at a
// time without following a link: what recovery renames and removes lies exactly there.
class EntryFolders {
 public:
  explicit EntryFolders(int base) : base_(base) {}
  ~EntryFolders() {
    for (const auto& [folder, opened] : folders_)
      if (opened.first >= 0) ::close(opened.first);
  }
  EntryFolders(const EntryFolders&) = delete;
  EntryFolders& operator=(const EntryFolders&) = delete;

  // The folder of a relative path; -1 with error set when it cannot be opened (ENOENT:
  // not there; ELOOP or ENOTDIR: a part is a link or no folder).
  int Of(const std::string& relative, int& error) {
    const std::string folder = FolderOf(relative);
    error = 0;
    if (folder == ".") return base_;
    const auto found = folders_.find(folder);
    if (found != folders_.end()) {
      error = found->second.second;
      return found->second.first;
    }
    int current = base_;
    for (std::size_t start = 0; current >= 0;) {
      const std::size_t end = folder.find('/', start);
      const std::string part = folder.substr(start, end == std::string::npos ? std::string::npos : end - start);
      const int next = ::openat(current, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (next < 0) error = errno;
      if (current != base_) ::close(current);
      current = next;
      if (end == std::string::npos) break;
      start = end + 1;
    }
    folders_[folder] = {current, error};
    return current;
  }

 private:
  int base_;
  std::map<std::string, std::pair<int, int>> folders_;
};

// Why a named entry may not be touched by recovery ("" when it may, also when it is not
// there): only regular files of this user, never a link or a folder.
std::string RefusedEntry(EntryFolders& folders, const std::string& relative) {
  if (relative.empty()) return {};
  int error = 0;
  const int dir = folders.Of(relative, error);
  if (dir < 0) {
    if (error == ENOENT) return {};
    if (error == ELOOP || error == ENOTDIR) return "列出的文件夹“" + FolderOf(relative) + "”是符号链接或不是文件夹";
    return "列出的文件夹“" + FolderOf(relative) + "”打不开（" + qvfiles::SystemErrorText(error) + "）";
  }
  struct stat st {};
  if (::fstatat(dir, NameOf(relative).c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
    return errno == ENOENT ? std::string() : "列出的“" + relative + "”无法查看（" + qvfiles::SystemErrorText(errno) + "）";
  if (S_ISLNK(st.st_mode)) return "列出的“" + relative + "”是一个符号链接";
  if (S_ISDIR(st.st_mode)) return "列出的“" + relative + "”是一个文件夹";
  if (!S_ISREG(st.st_mode)) return "列出的“" + relative + "”不是普通文件";
  if (st.st_uid != ::geteuid()) return "列出的“" + relative + "”属于别的用户";
  return {};
}

bool Present(EntryFolders& folders, const std::string& relative) {
  int error = 0;
  const int dir = folders.Of(relative, error);
  struct stat st {};
  return dir >= 0 && ::fstatat(dir, NameOf(relative).c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

void RemoveEntry(EntryFolders& folders, const std::string& relative) {
  int error = 0;
  const int dir = folders.Of(relative, error);
  if (dir >= 0 && !relative.empty()) ::unlinkat(dir, NameOf(relative).c_str(), 0);
}

enum class Recovery { None, Busy, Done, Failed, Refused };

// Finishes or undoes the batch of the journal at path, the report's (named reportName).
// why: the reason a journal is refused and left as it is; message: why a batch failed.
Recovery RecoverJournal(const std::string& path, const std::string& reportName, std::string& why,
                        std::string& message) {
  const std::string folder = FolderOf(path);
  for (int attempt = 0; attempt < 3; ++attempt) {
    struct stat named {};
    if (::lstat(path.c_str(), &named) != 0) {
      if (errno == ENOENT) return Recovery::None;
      why = "无法查看（" + qvfiles::SystemErrorText(errno) + "）";
      return Recovery::Refused;
    }
    if (S_ISLNK(named.st_mode)) why = "是一个符号链接";
    else if (S_ISDIR(named.st_mode)) why = "是一个文件夹";
    else if (!S_ISREG(named.st_mode)) why = "不是普通文件";
    else if (named.st_uid != ::geteuid()) why = "属于别的用户";
    else if (named.st_size > kJournalLimit) why = "不是本程序写的，或者已经损坏";
    if (!why.empty()) return Recovery::Refused;
    const Descriptor fd(::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.Get() < 0) {
      if (errno == ENOENT) continue;
      why = "打不开（" + qvfiles::SystemErrorText(errno) + "）";
      return Recovery::Refused;
    }
    struct stat held {};
    if (::fstat(fd.Get(), &held) != 0 || held.st_ino != named.st_ino || held.st_dev != named.st_dev) continue;
    if (qvfiles::LockWorkFile(fd.Get(), true) == qvfiles::WorkLock::Held) return Recovery::Busy;  // its writer works
    struct stat now {};
    if (::lstat(path.c_str(), &now) != 0 || now.st_ino != held.st_ino || now.st_dev != held.st_dev)
      continue;  // finished and replaced meanwhile: look again
    std::string text(static_cast<std::size_t>(held.st_size), '\0');
    const bool read = ::pread(fd.Get(), text.data(), text.size(), 0) == static_cast<ssize_t>(text.size());
    const std::optional<Journal> journal = read ? Decode(text) : std::nullopt;
    if (!journal) {
      why = "不是本程序写的，或者已经损坏";
      return Recovery::Refused;
    }
    why = StrangerIn(journal->entries, reportName);
    if (!why.empty()) return Recovery::Refused;
    const Descriptor base(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (base.Get() < 0) {
      why = "所在的文件夹打不开（" + qvfiles::SystemErrorText(errno) + "）";
      return Recovery::Refused;
    }
    EntryFolders folders(base.Get());
    // Everything it names is looked at before anything is touched.
    for (const Entry& e : journal->entries)
      for (const std::string* name : {&e.target, &e.made, &e.kept})
        if (why = RefusedEntry(folders, *name); !why.empty()) return Recovery::Refused;
    if (journal->state == kCommitted) {
      for (const Entry& e : journal->entries) {
        if (!Present(folders, e.made)) continue;  // already in place
        int error = 0;
        const int dir = folders.Of(e.target, error);
        if (::renameat(dir, NameOf(e.made).c_str(), dir, NameOf(e.target).c_str()) != 0) {
          message = "文件“" + (folder == "/" ? folder : folder + "/") + e.target + "”上次没有保存完，现在也无法完成：" +
                    qvfiles::SystemErrorText(errno) + "！";
          return Recovery::Failed;
        }
      }
      if (FileBatch::SyncToDisk())
        for (const Entry& e : journal->entries) {
          int error = 0;
          if (const int dir = folders.Of(e.target, error); dir >= 0) ::fsync(dir);
        }
    } else {
      for (const Entry& e : journal->entries) RemoveEntry(folders, e.made);
    }
    for (const Entry& e : journal->entries) RemoveEntry(folders, e.kept);
    ::unlinkat(base.Get(), NameOf(path).c_str(), 0);
    SyncFolder(folder);
    return Recovery::Done;
  }
  return Recovery::Busy;
}

// The messages of a journal left alone.
std::string RefusedJournal(const std::string& report, const std::string& journal, const std::string& why) {
  return "报表“" + report + "”的存盘日志“" + journal + "”" + why + "，程序没有处理它";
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
  const std::string folder = FolderOf(journalPath);
  const std::string reportName = NameOf(entries.back().target);
  // Only the report's own set in its folder, which is all a journal may name (a file
  // that is a link to another folder is no part of it).
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (!InReportSet(Relative(entries[i].target, folder), reportName))
      return Result::Fail("文件“" + files_[i].path + "”不在报表“" + report + "”的文件夹中，不能和报表一起保存" +
                          kUnchanged);

  // 1. The journal, placed before anything is written; one a killed save left behind
  // is finished first.
  Journal journal{kPrepared, static_cast<long>(::getpid()), entries};
  const std::string text = Encode(journal, folder);
  qvfiles::WorkFile lock;
  for (int attempt = 0;; ++attempt) {
    int error = 0;
    if (PlaceJournal(journalPath, text, lock, error)) break;
    if (error != EEXIST || attempt >= 2)
      return Result::Fail("无法创建文件“" + journalPath + "”：" + qvfiles::SystemErrorText(error) + kUnchanged);
    std::string why, message;
    const Recovery r = RecoverJournal(journalPath, reportName, why, message);
    if (r == Recovery::Done || r == Recovery::None) continue;
    if (r == Recovery::Busy) return Result::Fail("报表“" + report + "”正由别的程序存盘，请稍后再试" + kUnchanged);
    if (r == Recovery::Refused)
      return Result::Fail(RefusedJournal(report, journalPath, why) + "，报表没有保存。请查明后移走该文件" + kUnchanged);
    return Result::Fail(message);
  }
  const int fd = lock.Descriptor();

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
      Discard(entries, journalPath, lock);
      return Result::Fail("文件“" + files_[i].path + "”没有保存：" + qvfiles::SystemErrorText(error) + kUnchanged);
    }
  }
  SyncFolders(entries, FolderOf(journalPath));

  // 3. The commit mark: from here on the batch is finished, now or by the next open.
  const char mark = kCommitted;
  if (::pwrite(fd, &mark, 1, kStateOffset) != 1 || !Sync(fd)) {
    const int error = errno;
    Discard(entries, journalPath, lock);
    return Result::Fail("文件“" + journalPath + "”没有保存：" + qvfiles::SystemErrorText(error) + kUnchanged);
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
      if (::pwrite(fd, &undo, 1, kStateOffset) == 1 && Sync(fd)) Discard(entries, journalPath, lock);
      else lock.Release();  // the journal still says committed: the next open finishes the save
      if (::access(journalPath.c_str(), F_OK) == 0)
        return Result::Fail("文件“" + files_[i].path + "”没有保存完：" + qvfiles::SystemErrorText(error) +
                            "。下次打开该报表时将完成保存。");
      return Result::Fail("文件“" + files_[i].path + "”没有保存：" + qvfiles::SystemErrorText(error) + kUnchanged);
    }
    // Neither way through now: the journal stays, and the next open finishes the save.
    lock.Release();
    return Result::Fail("文件“" + files_[i].path + "”没有保存完：" + qvfiles::SystemErrorText(error) +
                        "。下次打开该报表时将完成保存。");
  }

  // 5. Done: the kept copies and the journal go.
  SyncFolders(entries, FolderOf(journalPath));
  for (const Entry& e : entries)
    if (!e.kept.empty()) ::unlink(e.kept.c_str());
  ::unlink(journalPath.c_str());
  lock.Release();
  SyncFolder(folder);
  return Result::Ok();
}

std::string RecoverFileBatch(const std::string& reportPath) {
  const std::string report = Target(reportPath);
  const std::string journal = JournalPath(report);
  std::string why, message;
  const Recovery r = RecoverJournal(journal, NameOf(report), why, message);
  // Journals whose writer was killed before they had their name.
  (void)qvfiles::RemoveLeftoverWorkFiles(FolderOf(journal), {"batch"});
  if (r == Recovery::Refused)
    return RefusedJournal(reportPath, journal, why) + "，也没有改动它列出的文件。";
  return r == Recovery::Failed ? message : std::string();
}

}  // namespace qvbb
