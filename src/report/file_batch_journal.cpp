/*
 * Turns a batch's journal into text and back, judges whether its entries belong to one report, and
 * supplies the file steps for keeping, writing and flushing. Encode makes paths relative and puts
 * a length before each, so a name may hold any byte; Decode accepts only a whole text. Decode
 * checks form alone: StrangerIn is the separate check that ties the decoded paths to the report,
 * by the name pattern SideName builds. The file steps report failure through errno, so cleanup
 * after an error must not overwrite it.
 */
#include "report/file_batch_journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>

#include "foundation/regular_file.h"
#include "foundation/text_helpers.h"
#include "foundation/work_files.h"
#include "report/file_batch.h"

namespace qvbb::batch {

namespace {

// Ten bytes with the newline, which is why the state letter falls at kStateOffset (10); a longer
// or shorter head would move it.
constexpr const char* kHead = "QVBATCH 1\n";
constexpr const char* kJournalSuffix = ".batch";

bool StartsWith(const std::string& text, const std::string& head) { return text.compare(0, head.size(), head) == 0; }

// "r.qvb" becomes "5:r.qvb\n" and an empty value "0:\n". The length, not the newline, ends the
// value when it is read back.
void PutField(std::string& out, const std::string& value) {
  out += std::to_string(value.size());
  out += ':';
  out += value;
  out += '\n';
}

// A cursor over the text, which it holds by reference, so the string must outlive it. A read that
// fails in Line or Field leaves the position where it was.
class Reader {
 public:
  explicit Reader(const std::string& text) : text_(text) {}
  bool Line(std::string& out) {
    const std::size_t end = text_.find('\n', at_);
    if (end == std::string::npos) return false;
    out = text_.substr(at_, end - at_);
    at_ = end + 1;
    return true;
  }
  bool Number(long& out) {
    std::string line;
    if (!Line(line) || line.empty()) return false;
    // from_chars takes a minus sign but no plus or leading space; the test below refuses negatives
    // and anything left after the digits.
    const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), out);
    return error == std::errc() && end == line.data() + line.size() && out >= 0;
  }
  bool Field(std::string& out) {
    const std::size_t colon = text_.find(':', at_);
    // At most nine digits of length, so the sums below cannot overflow. A colon further on belongs
    // to some later text, not to this field.
    if (colon == std::string::npos || colon == at_ || colon - at_ > 9) return false;
    std::size_t length = 0;
    const auto [end, error] = std::from_chars(text_.data() + at_, text_.data() + colon, length);
    if (error != std::errc() || end != text_.data() + colon) return false;
    // The closing newline must exist and stand right after the value. For "5:r.qvb\n" read from 0
    // the colon is at 1, the newline is expected at 7, and the next read starts at 8.
    if (colon + 1 + length >= text_.size() || text_[colon + 1 + length] != '\n') return false;
    out = text_.substr(colon + 1, length);
    at_ = colon + 2 + length;
    return true;
  }
  bool AtEnd() const { return at_ == text_.size(); }

 private:
  const std::string& text_;
  std::size_t at_ = 0;
};

// A relative path of plain names: none empty, no "." or "..", no NUL.
bool PlainRelativePath(const std::string& path) {
  if (path.empty() || path[0] == '/' || path.find('\0') != std::string::npos) return false;
  for (std::size_t start = 0;;) {
    const std::size_t end = path.find('/', start);
    const std::string part = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // An empty part also catches "a//b" and a trailing slash, as in "a/".
    if (part.empty() || part == "." || part == "..") return false;
    if (end == std::string::npos) return true;
    start = end + 1;
  }
}

bool EndsNoCase(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && EqualsNoCase(text.substr(text.size() - end.size()), end);
}

}  // namespace

// The slash added to the folder keeps "/d" from matching "/data/x"; "/d/r.qvb" under "/d" gives
// "r.qvb". The root already ends in a slash, so it gets no second one. The folder itself comes
// back unchanged.
std::string Relative(const std::string& path, const std::string& folder) {
  const std::string prefix = folder == "/" ? folder : folder + "/";
  if (!path.empty() && StartsWith(path, prefix) && path.size() > prefix.size()) return path.substr(prefix.size());
  return path;
}

// "r.qvb" gives ".", "/r.qvb" gives "/" and "/d/r.qvb" gives "/d", so the result can always be
// opened as a folder.
std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string JournalPath(const std::string& report) {
  const std::string folder = FolderOf(report);
  return (folder == "/" ? folder : folder + "/") + "." + NameOf(report) + kJournalSuffix;
}

std::string Encode(const Journal& journal, const std::string& folder) {
  std::string out = kHead;
  out += journal.state;
  out += '\n';
  out += std::to_string(journal.pid) + "\n";
  out += std::to_string(journal.entries.size()) + "\n";
  // The order of the entries is kept, since StrangerIn expects the report as the last one.
  for (const Entry& e : journal.entries) {
    PutField(out, Relative(e.target, folder));
    PutField(out, Relative(e.made, folder));
    PutField(out, e.kept.empty() ? std::string() : Relative(e.kept, folder));
  }
  out += "END\n";
  return out;
}

std::optional<Journal> Decode(const std::string& text) {
  // The length test makes sure there is a byte at the state letter's offset.
  if (!StartsWith(text, kHead) || text.size() <= static_cast<std::size_t>(kStateOffset)) return std::nullopt;
  Reader reader(text);
  std::string line;
  Journal journal;
  long count = 0;
  // The first Line passes over the head already compared, the second takes the state, which must
  // be a single letter.
  if (!reader.Line(line) || !reader.Line(line) || line.size() != 1) return std::nullopt;
  journal.state = line[0];
  if (journal.state != kPrepared && journal.state != kCommitted) return std::nullopt;
  // The limit bounds the loop for a damaged count; entries are added only as their fields are
  // read, so a large count reserves no memory.
  if (!reader.Number(journal.pid) || !reader.Number(count) || count > 100000) return std::nullopt;
  for (long i = 0; i < count; ++i) {
    Entry e;
    if (!reader.Field(e.target) || !reader.Field(e.made) || !reader.Field(e.kept)) return std::nullopt;
    journal.entries.push_back(std::move(e));
  }
  // A text cut short lacks "END", and one with anything after it is refused too, so a partly
  // written journal never decodes.
  if (!reader.Line(line) || line != "END" || !reader.AtEnd()) return std::nullopt;
  return journal;
}

// The sub-tables: "<title>.BSJ" beside the report, or a ".BSJ" below the folder "<title>".
bool InReportSet(const std::string& path, const std::string& reportName) {
  // Refusing "..", absolute paths and empty parts first lets the tests below work on the text
  // alone. For the report "Sales.qvb" they accept "sales.bsj" and "Sales/a/1.BSJ" but not
  // "Other/1.BSJ". The report's own name must match in case as well.
  if (!PlainRelativePath(path)) return false;
  if (path == reportName) return true;
  const std::string title = reportName.substr(0, reportName.rfind('.'));
  const std::size_t slash = path.find('/');
  if (slash == std::string::npos) return EqualsNoCase(path, title + ".BSJ");
  return EqualsNoCase(path.substr(0, slash), title) && EndsNoCase(path, ".BSJ");
}

std::string StrangerIn(const std::vector<Entry>& entries, const std::string& reportName) {
  // The journal's place is derived from the last target, so a journal whose last entry is another
  // file is not this report's.
  if (entries.empty() || entries.back().target != reportName) return "不是该报表的存盘日志";
  for (const Entry& e : entries) {
    if (!InReportSet(e.target, reportName)) return "列出了报表以外的文件“" + e.target + "”";
    // Only the batch's own files beside their targets are ever renamed or removed.
    if (!IsSideNameOf(e.made, e.target, "new")) return "列出了报表以外的文件“" + e.made + "”";
    if (!e.kept.empty() && !IsSideNameOf(e.kept, e.target, "old")) return "列出了报表以外的文件“" + e.kept + "”";
  }
  return {};
}

// For "/d/r.qvb" and "new" in process 42 this gives "/d/.r.qvb.new42-" and six random characters.
// Staying in the target's folder lets a later rename work within one folder. IsSideNameOf must be
// changed together with this pattern.
std::string SideName(const std::string& target, const char* kind) {
  const std::string suffix = qvfiles::RandomLetters(6);
  const std::string folder = FolderOf(target);
  return (folder == "/" ? folder : folder + "/") + "." + NameOf(target) + "." + kind + std::to_string(::getpid()) +
         "-" + suffix;
}

bool IsSideNameOf(const std::string& path, const std::string& target, const char* kind) {
  if (FolderOf(path) != FolderOf(target)) return false;
  const std::string head = "." + NameOf(target) + "." + kind;
  const std::string name = NameOf(path);
  if (!StartsWith(name, head)) return false;
  const std::string rest = name.substr(head.size());
  const std::size_t dash = rest.find('-');
  // Six characters must follow the dash: "42-abcdef" has its dash at 2 and a size of 9. The
  // process id is checked only for being digits, not against the journal's.
  if (dash == std::string::npos || dash == 0 || rest.size() != dash + 7) return false;
  for (std::size_t i = 0; i < dash; ++i)
    if (rest[i] < '0' || rest[i] > '9') return false;
  for (std::size_t i = dash + 1; i < rest.size(); ++i)
    if (!std::isalnum(static_cast<unsigned char>(rest[i]))) return false;
  return true;
}

bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // write may take only part of the bytes, so the loop goes on from what was taken; a call
    // interrupted by a signal is repeated.
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool Sync(int fd) {
  if (!FileBatch::SyncToDisk()) return true;
  // A file system without flushing (EINVAL) keeps nothing back to flush.
  return ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
}

bool KeepOld(int dir, const std::string& target, const std::string& kept) {
  // Both names then share one file, so the old bytes survive only because the target is replaced
  // by a rename and not written in place. Flag 0 keeps a symbolic link at the target from being
  // followed.
  if (::linkat(dir, target.c_str(), dir, kept.c_str(), 0) == 0) return true;
  // A name already taken is no sign of missing link support, and copying must not overwrite what
  // is there.
  if (errno == EEXIST) return false;
  // No second names on this file system (FAT media, some network shares): a copy.
  // Swapped for a pipe or a device since it was looked at, it is refused, not waited for.
  const int in = qvfiles::OpenRegularFileAt(dir, target, O_RDONLY | O_NOFOLLOW);
  if (in < 0) return false;
  const int out = ::openat(dir, kept.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (out < 0) {
    // close may change errno, so the reason of the failed open is put back after it.
    const int error = errno;
    ::close(in);
    errno = error;
    return false;
  }
  char buffer[1 << 16];
  bool ok = true;
  for (;;) {
    const ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    if (!WriteAll(out, std::string(buffer, static_cast<std::size_t>(n)))) {
      ok = false;
      break;
    }
  }
  // Taken before the flush and the cleanup can change it; it matters only when the copy failed.
  int error = errno;
  if (ok && !Sync(out)) {
    ok = false;
    error = errno;
  }
  ::close(in);
  ::close(out);
  // A partial copy is removed so that it cannot pass for the old file.
  if (!ok) {
    ::unlinkat(dir, kept.c_str(), 0);
    errno = error;
  }
  return ok;
}

}  // namespace qvbb::batch
