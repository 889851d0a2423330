#include "report/file_batch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <map>

#include "foundation/scoped_descriptor.h"
#include "foundation/system_error_text.h"
#include "foundation/work_files.h"
#include "report/file_batch_journal.h"
#include "report/report_folder.h"

namespace qvbb {

using namespace batch;

namespace {

constexpr const char* kUnchanged = "。原有的文件没有改动。";
// A journal is a few lines per file; anything much longer is none of the program's.
constexpr off_t kJournalLimit = 16 << 20;

std::string Joined(const std::string& folder, const std::string& relative) {
  return (folder == "/" ? folder : folder + "/") + relative;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Flushes the folder open at dir to the disk when syncing is on.
void SyncDir(int dir) {
  if (dir >= 0 && FileBatch::SyncToDisk()) ::fsync(dir);
}

// Gives the new file made its target's name, which must still be free: a file that took
// the name meanwhile is kept (EEXIST).
bool PlaceWithoutReplacing(int dir, const std::string& made, const std::string& target) {
  if (::renameat2(dir, made.c_str(), dir, target.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without that rename: a second name, then the work name goes.
  if (::linkat(dir, made.c_str(), dir, target.c_str(), 0) == 0) {
    ::unlinkat(dir, made.c_str(), 0);
    return true;
  }
  if (errno == EEXIST) return false;
  // Neither (FAT media, some network shares): a plain rename after a last look.
  struct stat st {};
  if (::fstatat(dir, target.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    errno = EEXIST;
    return false;
  }
  return ::renameat(dir, made.c_str(), dir, target.c_str()) == 0;
}

// Mode of a new file without an old one: what the user's mask allows.
mode_t DefaultMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

using Descriptor = qvfiles::ScopedDescriptor;

// The folders a batch's files lie in, opened from the report's folder one name at a time
// without following a link: what a save or a recovery creates, renames and removes lies
// exactly there, whatever those names point to meanwhile.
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

  // Flushes every folder opened, and the report's, to the disk.
  void Sync() const {
    SyncDir(base_);
    for (const auto& [folder, opened] : folders_) SyncDir(opened.first);
  }

 private:
  int base_;
  std::map<std::string, std::pair<int, int>> folders_;
};

// What the person reads when the folder of a file (relative to the report's folder,
// shown under its full name) cannot be opened.
std::string FolderFault(const std::string& folder, const std::string& relative, int error) {
  if (error == ELOOP || error == ENOTDIR)
    return "文件夹“" + Joined(folder, FolderOf(relative)) + "”是符号链接或不是文件夹";
  return qvfiles::SystemErrorText(error);
}

// Writes the journal as a work file in the report's folder (open at base), locked from
// its making, and gives it its name without replacing another; work keeps it locked from
// then on. error: why not (EEXIST: a journal, or something else, stands there already).
bool PlaceJournal(int base, const std::string& folder, const std::string& name, const std::string& text,
                  qvfiles::WorkFile& work, int& error) {
  work = qvfiles::WorkFile(base, folder, name, "part", 0600);
  if (!work.IsOpen()) {
    error = work.Error();
    return false;
  }
  error = 0;
  if (!WriteAll(work.Descriptor(), text) || !Sync(work.Descriptor())) {
    error = errno;
  } else if (::linkat(base, work.Name().c_str(), base, name.c_str(), 0) == 0) {
    ::unlinkat(base, work.Name().c_str(), 0);
  } else if (errno == EEXIST) {
    error = EEXIST;
  } else if (::renameat2(base, work.Name().c_str(), base, name.c_str(), RENAME_NOREPLACE) != 0) {
    error = errno;  // no hard links and no safe rename: nothing to place it with
  }
  if (error != 0) {
    work.Remove();
    return false;
  }
  SyncDir(base);
  return true;
}

// Why a named entry may not be touched by recovery ("" when it may, also when it is not
// there): only regular files of this user, never a link or a folder. A new file must
// have this one name (it is renamed over the report's files): a second name elsewhere
// would be some other file of the person's; only its own target may share it, as a save
// killed while putting a target back leaves it.
std::string RefusedEntry(EntryFolders& folders, const std::string& relative, const std::string* sharedWith = nullptr) {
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
  if (sharedWith != nullptr && st.st_nlink > 1) {
    struct stat target {};
    const bool itsTarget = st.st_nlink == 2 &&
                           ::fstatat(dir, NameOf(*sharedWith).c_str(), &target, AT_SYMLINK_NOFOLLOW) == 0 &&
                           SameFile(st, target);
    if (!itsTarget) return "列出的“" + relative + "”还有别的名字（硬链接）";
  }
  return {};
}

// The entry's file, when it is there.
bool Look(EntryFolders& folders, const std::string& relative, struct stat& st) {
  int error = 0;
  const int dir = folders.Of(relative, error);
  return dir >= 0 && ::fstatat(dir, NameOf(relative).c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

void RemoveEntry(EntryFolders& folders, const std::string& relative) {
  int error = 0;
  const int dir = folders.Of(relative, error);
  if (dir >= 0 && !relative.empty()) ::unlinkat(dir, NameOf(relative).c_str(), 0);
}

enum class Recovery { None, Busy, Done, Failed, Refused };

// Finishes or undoes the batch of the journal named name in the report's folder (open at
// base, shown as folder), the report's (named reportName). why: the reason a journal is
// refused and left as it is; message: why a batch failed.
Recovery RecoverJournal(int base, const std::string& folder, const std::string& name, const std::string& reportName,
                        std::string& why, std::string& message) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    struct stat named {};
    if (::fstatat(base, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) {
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
    const Descriptor fd(::openat(base, name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.Get() < 0) {
      if (errno == ENOENT) continue;
      why = "打不开（" + qvfiles::SystemErrorText(errno) + "）";
      return Recovery::Refused;
    }
    struct stat held {};
    if (::fstat(fd.Get(), &held) != 0 || !SameFile(held, named)) continue;
    switch (qvfiles::LockWorkFile(fd.Get(), true)) {
      case qvfiles::WorkLock::Taken: break;
      case qvfiles::WorkLock::Held: return Recovery::Busy;  // its writer works
      case qvfiles::WorkLock::Unsupported:
        // Nothing tells a writer still at work from one that is gone.
        why = "所在的文件系统不支持文件锁，无法确定写它的程序已经结束";
        return Recovery::Refused;
    }
    struct stat now {};
    if (::fstatat(base, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 || !SameFile(now, held))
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
    EntryFolders folders(base);
    // Everything it names is looked at before anything is touched.
    for (const Entry& e : journal->entries) {
      if (why = RefusedEntry(folders, e.target); !why.empty()) return Recovery::Refused;
      if (why = RefusedEntry(folders, e.made, &e.target); !why.empty()) return Recovery::Refused;
      if (why = RefusedEntry(folders, e.kept); !why.empty()) return Recovery::Refused;
    }
    if (journal->state == kCommitted) {
      for (const Entry& e : journal->entries) {
        struct stat made {}, target {};
        if (!Look(folders, e.made, made)) continue;  // already in place
        int error = 0;
        const int dir = folders.Of(e.target, error);
        if (Look(folders, e.target, target) && SameFile(made, target)) {
          ::unlinkat(dir, NameOf(e.made).c_str(), 0);  // in place under both names
          continue;
        }
        if (::renameat(dir, NameOf(e.made).c_str(), dir, NameOf(e.target).c_str()) != 0) {
          message = "文件“" + Joined(folder, e.target) + "”上次没有保存完，现在也无法完成：" +
                    qvfiles::SystemErrorText(errno) + "！";
          return Recovery::Failed;
        }
      }
      folders.Sync();
    } else {
      for (const Entry& e : journal->entries) RemoveEntry(folders, e.made);
    }
    for (const Entry& e : journal->entries) RemoveEntry(folders, e.kept);
    ::unlinkat(base, name.c_str(), 0);
    SyncDir(base);
    return Recovery::Done;
  }
  return Recovery::Busy;
}

// The messages of a journal left alone.
std::string RefusedJournal(const std::string& report, const std::string& journal, const std::string& why) {
  return "报表“" + report + "”的存盘日志“" + journal + "”" + why + "，程序没有处理它";
}

// One file of a batch as the save finds it: its folder's descriptor (of EntryFolders),
// and the mode its new file gets.
struct Place {
  int dir = -1;
  mode_t mode = 0;
};

}  // namespace

std::function<bool(std::size_t)>& FileBatch::FaultBeforeRename() {
  static std::function<bool(std::size_t)> fault;
  return fault;
}

bool& FileBatch::SyncToDisk() {
  static bool sync = true;
  return sync;
}

void FileBatch::Add(std::string path, std::string bytes, Replace replace) {
  files_.push_back({std::move(path), std::move(bytes), replace});
}

Result FileBatch::Commit() {
  if (files_.empty()) return Result::Ok();
  std::vector<std::string> targets;
  std::vector<std::string> relative;
  const std::string& report = files_.back().path;
  std::string folder;
  std::string reportName;
  if (held_ != nullptr) {
    // The report's folder as the report holds it: the paths are its, below its name.
    folder = held_->Path();
    reportName = held_->ReportName();
    for (const File& f : files_) {
      relative.push_back(held_->RelativeOf(f.path));
      targets.push_back(held_->PathOf(relative.back()));
    }
    if (relative.back() != reportName)
      return Result::Fail("文件“" + report + "”不在报表的文件夹“" + folder + "”中，不能保存" + kUnchanged);
  } else {
    for (const File& f : files_) targets.push_back(LinkedTarget(f.path));
    folder = FolderOf(JournalPath(targets.back()));
    reportName = NameOf(targets.back());
    for (const std::string& t : targets) relative.push_back(Relative(t, folder));
  }
  const std::string journalPath = JournalPath(targets.back());
  const std::string journalName = NameOf(journalPath);
  // Only the report's own set in its folder, which is all a journal may name (a file
  // that is a link to another folder is no part of it).
  for (std::size_t i = 0; i < targets.size(); ++i)
    if (!InReportSet(relative[i], reportName))
      return Result::Fail("文件“" + files_[i].path + "”不在报表“" + report + "”的文件夹中，不能和报表一起保存" +
                          kUnchanged);

  // Every file is created, renamed and removed through descriptors of its folder: the
  // report's, held since the report was opened (else opened now), and below it each
  // opened once without following a link. A folder swapped for a link meanwhile changes
  // nothing of where the files go, and a link found now refuses the save.
  const Descriptor opened(held_ != nullptr ? -1 : ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  const int base = held_ != nullptr ? held_->Descriptor() : opened.Get();
  if (base < 0)
    return Result::Fail("文件“" + report + "”没有保存：" +
                        (held_ != nullptr ? qvfiles::SystemErrorText(EBADF) : qvfiles::SystemErrorText(errno)) +
                        kUnchanged);
  // The folder held must still be the one at its name: the person saves into the folder
  // of that name, not into one that was moved away or replaced (by a link to one
  // elsewhere among others). Its files are written nowhere else in any case.
  if (held_ != nullptr) {
    int error = 0;
    switch (held_->StandsAtItsName(error)) {
      case FolderStanding::Same: break;
      case FolderStanding::Other:
        return Result::Fail("报表“" + report + "”没有保存：文件夹“" + folder +
                            "”已经不是打开报表时的那个文件夹（它被移走、改名，或者换成了别的文件夹或链接）" +
                            kUnchanged);
      case FolderStanding::Unknown:
        return Result::Fail("报表“" + report + "”没有保存：文件夹“" + folder + "”无法查看（" +
                            qvfiles::SystemErrorText(error) + "）" + kUnchanged);
    }
  }
  EntryFolders folders(base);
  std::vector<Entry> entries;
  std::vector<Place> places;
  // The batch as the folders hold it now: which targets have an old file to keep.
  auto survey = [&]() -> std::string {
    entries.clear();
    places.clear();
    for (std::size_t i = 0; i < targets.size(); ++i) {
      int error = 0;
      Place place;
      place.dir = folders.Of(relative[i], error);
      const std::string failed = "文件“" + files_[i].path + "”没有保存：";
      if (place.dir < 0) return failed + FolderFault(folder, relative[i], error) + kUnchanged;
      Entry e;
      e.target = targets[i];
      e.made = SideName(targets[i], "new");
      struct stat st {};
      if (::fstatat(place.dir, NameOf(relative[i]).c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (files_[i].replace == Replace::NothingThere)
          return failed + "“" + targets[i] + "”刚刚由别的程序建立" + kUnchanged;
        if (S_ISLNK(st.st_mode)) return failed + "“" + targets[i] + "”是一个符号链接" + kUnchanged;
        if (S_ISDIR(st.st_mode)) return failed + "“" + targets[i] + "”是一个文件夹" + kUnchanged;
        if (!S_ISREG(st.st_mode)) return failed + "“" + targets[i] + "”不是普通文件" + kUnchanged;
        e.kept = SideName(targets[i], "old");
        place.mode = st.st_mode & 07777;
      } else if (errno == ENOENT) {
        place.mode = DefaultMode();
      } else {
        return failed + qvfiles::SystemErrorText(errno) + kUnchanged;
      }
      entries.push_back(std::move(e));
      places.push_back(place);
    }
    return {};
  };

  // 1. The journal, placed before anything is written; one a killed save left behind
  // is finished first.
  qvfiles::WorkFile lock;
  for (int attempt = 0;; ++attempt) {
    if (std::string failed = survey(); !failed.empty()) return Result::Fail(failed);
    const Journal journal{kPrepared, static_cast<long>(::getpid()), entries};
    int error = 0;
    if (PlaceJournal(base, folder, journalName, Encode(journal, folder), lock, error)) break;
    if (error != EEXIST || attempt >= 2)
      return Result::Fail("无法创建文件“" + journalPath + "”：" + qvfiles::SystemErrorText(error) + kUnchanged);
    std::string why, message;
    const Recovery r = RecoverJournal(base, folder, journalName, reportName, why, message);
    if (r == Recovery::Done || r == Recovery::None) continue;
    if (r == Recovery::Busy) return Result::Fail("报表“" + report + "”正由别的程序存盘，请稍后再试" + kUnchanged);
    if (r == Recovery::Refused)
      return Result::Fail(RefusedJournal(report, journalPath, why) + "，报表没有保存。请查明后移走该文件" + kUnchanged);
    return Result::Fail(message);
  }
  const int fd = lock.Descriptor();
  auto made = [&](std::size_t i) { return NameOf(entries[i].made); };
  auto kept = [&](std::size_t i) { return NameOf(entries[i].kept); };
  auto target = [&](std::size_t i) { return NameOf(entries[i].target); };
  // Removes what the batch made (new files, kept copies) and its journal.
  auto discard = [&] {
    for (std::size_t i = 0; i < entries.size(); ++i) {
      ::unlinkat(places[i].dir, made(i).c_str(), 0);
      if (!entries[i].kept.empty()) ::unlinkat(places[i].dir, kept(i).c_str(), 0);
    }
    ::unlinkat(base, journalName.c_str(), 0);
    lock.Release();
    SyncDir(base);
  };

  // 2. Every new file beside its target, every old one kept aside, all on the disk.
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const int out = ::openat(places[i].dir, made(i).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                             0600);
    int error = out < 0 ? errno : 0;
    if (out >= 0) {
      if (::fchmod(out, places[i].mode) != 0 || !WriteAll(out, files_[i].bytes) || !Sync(out)) error = errno;
      if (::close(out) != 0 && error == 0) error = errno;
    }
    if (error == 0 && !entries[i].kept.empty() && !KeepOld(places[i].dir, target(i), kept(i))) error = errno;
    if (error != 0) {
      discard();
      return Result::Fail("文件“" + files_[i].path + "”没有保存：" + qvfiles::SystemErrorText(error) + kUnchanged);
    }
  }
  folders.Sync();

  // 3. The commit mark: from here on the batch is finished, now or by the next open.
  const char mark = kCommitted;
  if (::pwrite(fd, &mark, 1, kStateOffset) != 1 || !Sync(fd)) {
    const int error = errno;
    discard();
    return Result::Fail("文件“" + journalPath + "”没有保存：" + qvfiles::SystemErrorText(error) + kUnchanged);
  }

  // 4. One rename per target; a refused one puts back every target placed before it.
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const int dir = places[i].dir;
    const bool allowed = !FaultBeforeRename() || FaultBeforeRename()(i);
    if (allowed && (files_[i].replace == Replace::NothingThere && entries[i].kept.empty()
                        ? PlaceWithoutReplacing(dir, made(i), target(i))
                        : ::renameat(dir, made(i).c_str(), dir, target(i).c_str()) == 0))
      continue;
    const int error = allowed ? errno : EIO;
    // Each target placed before goes back to its old file; its new one keeps its work
    // name meanwhile, so that the journal can still finish the save should this fail.
    bool restored = true;
    for (std::size_t k = i; k-- > 0 && restored;) {
      const int at = places[k].dir;
      restored = ::linkat(at, target(k).c_str(), at, made(k).c_str(), 0) == 0 &&
                 (entries[k].kept.empty() ? ::unlinkat(at, target(k).c_str(), 0)
                                          : ::renameat(at, kept(k).c_str(), at, target(k).c_str())) == 0;
    }
    if (restored) {
      // Undone: the journal says so before the new files go, lest a kill meanwhile have
      // the next open put some of them in place again.
      const char undo = kPrepared;
      if (::pwrite(fd, &undo, 1, kStateOffset) == 1 && Sync(fd)) discard();
      else lock.Release();  // the journal still says committed: the next open finishes the save
      struct stat st {};
      if (::fstatat(base, journalName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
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
  folders.Sync();
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (!entries[i].kept.empty()) ::unlinkat(places[i].dir, kept(i).c_str(), 0);
  ::unlinkat(base, journalName.c_str(), 0);
  lock.Release();
  SyncDir(base);
  return Result::Ok();
}

std::string RecoverFileBatch(const std::string& reportPath) {
  int error = 0;
  const ReportFolder folder = ReportFolder::Open(reportPath, error);
  if (!folder.IsOpen()) {
    if (error == ENOENT) return {};
    return RefusedJournal(reportPath, JournalPath(LinkedTarget(reportPath)),
                          "所在的文件夹打不开（" + qvfiles::SystemErrorText(error) + "）") +
           "，也没有改动它列出的文件。";
  }
  return RecoverFileBatch(folder);
}

std::string RecoverFileBatch(const ReportFolder& folder) {
  const std::string report = folder.PathOf(folder.ReportName());
  const std::string journal = JournalPath(report);
  std::string why, message;
  const Recovery r = RecoverJournal(folder.Descriptor(), folder.Path(), NameOf(journal), folder.ReportName(), why, message);
  // Journals whose writer was killed before they had their name.
  (void)qvfiles::RemoveLeftoverWorkFiles(folder.Descriptor(), {"batch"});
  if (r == Recovery::Refused)
    return RefusedJournal(report, journal, why) + "，也没有改动它列出的文件。";
  return r == Recovery::Failed ? message : std::string();
}

}  // namespace qvbb
