/*
 * Reads and writes the little-endian archive through a buffer. The reader's typed reads go through
 * Fill, which makes the next bytes contiguous at pos_, or through ReadBytes, which copies across
 * refills; a failed read ends in Fail, which empties the window and so stops what follows. The
 * writer's Write calls go through Put, which appends to memory, or to a buffer that Flush hands to
 * the work file. Writing a file needs OpenFile first and Commit last; without Commit the work file
 * is dropped.
 */
#include "foundation/qv_archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "foundation/gbk.h"
#include "foundation/regular_file.h"
#include "foundation/system_error_text.h"
#include "foundation/text_helpers.h"

namespace {

// Large enough that a report file of the largest grid takes a few dozen reads.
constexpr std::size_t kBufferSize = 64 * 1024;

using qvfiles::SystemErrorText;

// Builds the number from unsigned bytes, last to first, so neither the machine's byte order nor a
// signed char matters: 01 02 00 00 gives 0x0201 = 513.
std::uint32_t LoadU32(const char* p) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(p[i]);
  return v;
}

void StoreU32(char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Eight bytes at a time: the report files hold mostly ASCII texts.
bool IsAscii(std::string_view s) {
  // The top bit of each of the eight bytes: a nonzero AND means at least one byte is 0x80 or
  // above, whatever the byte order.
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  std::size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    std::uint64_t word;
    // memcpy, because s.data() + i need not be aligned for a 64-bit load.
    std::memcpy(&word, s.data() + i, 8);
    if (word & kHighBits) return false;
  }
  for (; i < s.size(); ++i)
    if (static_cast<unsigned char>(s[i]) >= 0x80) return false;
  return true;
}

// UTF-8 of GBK bytes. Whatever cannot be written back the same way becomes "?": a pair
// without a character, a lone lead byte at the end, the single byte 0x80.
void GbkToUtf8(std::string& text) {
  // ASCII bytes are the same in GBK and UTF-8, so such a text stays as it is and nothing is
  // allocated.
  if (IsAscii(text)) return;
  std::string out;
  // Two GBK bytes of a Chinese character become three in UTF-8, hence 3 / 2; out still grows if
  // that is too little.
  out.reserve(text.size() * 3 / 2);
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      continue;
    }
    if (c == 0x80 || i + 1 >= text.size()) {
      out.push_back('?');
      continue;
    }
    // The lead byte is the high half of the code: D6 D0 is looked up as 0xD6D0.
    char32_t cp = gbk::CodePointOf(static_cast<std::uint16_t>(c << 8 | static_cast<unsigned char>(text[i + 1])));
    if (cp == 0) out.push_back('?');
    else gbk::AppendUtf8(out, cp);
    // The second byte is consumed even when the pair has no character, so a bad pair gives a
    // single "?" and its second byte is not read again as a character.
    ++i;
  }
  text = std::move(out);
}

// write may take only part of the data, so the loop goes on from where it stopped, and an
// interrupted call is repeated. On failure error holds errno, and part of the data may already be
// in the file.
bool WriteAll(int fd, const char* data, std::size_t count, int& error) {
  while (count > 0) {
    ssize_t n = ::write(fd, data, count);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      return false;
    }
    data += n;
    count -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

// ---- reader ----------------------------------------------------------------------

QvArchiveReader::QvArchiveReader(std::string_view bytes)
    : begin_(bytes.data()), pos_(bytes.data()), end_(bytes.data() + bytes.size()), size_(bytes.size()) {}

QvArchiveReader::QvArchiveReader() = default;

QvArchiveReader::~QvArchiveReader() {
  if (fd_ >= 0) ::close(fd_);
}

bool QvArchiveReader::OpenFile(const std::string& path) { return OpenFileAt(AT_FDCWD, path); }

// Drops the file read before and its error, so a reader can be used again after a failure. fd_ is
// set only once both the open and fstat have succeeded. size_ is the length at this moment: the
// later length checks use it even if the file grows.
bool QvArchiveReader::OpenFileAt(int dir, const std::string& name, int flags) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  error_.clear();
  // Never waited for: a name that is a pipe or a device is refused at once.
  qvfiles::FileRefusal why;
  const int fd = qvfiles::OpenRegularFileAt(dir, name, O_RDONLY | flags, &why);
  if (fd < 0) {
    error_ = why.error != 0 ? "无法打开文件（" + SystemErrorText(why.error) + "）" : "它" + why.kind;
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    error_ = "无法打开文件（" + SystemErrorText(errno) + "）";
    ::close(fd);
    return false;
  }
  fd_ = fd;
  size_ = static_cast<std::uint64_t>(st.st_size);
  consumed_ = 0;
  buffer_.assign(kBufferSize, '\0');
  // An empty window at the start of the buffer, so the first read that needs bytes has to go
  // through Fill.
  begin_ = pos_ = end_ = buffer_.data();
  return true;
}

// Afterwards Position() equals size_ and Remaining() is 0, so a message naming the position must
// be formatted before the call. The empty window also stops ReadText's shortcut, which looks at
// pos_ and end_ but not at Ok().
void QvArchiveReader::Fail(std::string message) {
  if (error_.empty()) error_ = std::move(message);
  // Nothing more can be read.
  consumed_ = size_;
  begin_ = pos_ = end_;
}

void QvArchiveReader::Truncated(std::uint64_t need) {
  Fail(FormatString("文件在第%llu字节处意外结束（还需要%llu字节）", static_cast<unsigned long long>(Position()),
                    static_cast<unsigned long long>(need)));
}

bool QvArchiveReader::Require(std::uint64_t bytes) {
  if (!Ok()) return false;
  if (bytes <= Remaining()) return true;
  Truncated(bytes);
  return false;
}

// Moves the unread bytes to the front and reads until need bytes lie together at pos_. With 3
// bytes unread at offset 65533 and need 8, consumed_ grows by 65533, the 3 bytes move to the front
// and up to 65533 more are read behind them; Position() stays the same. Pointers taken into the
// buffer earlier no longer show the same bytes.
bool QvArchiveReader::Fill(std::size_t need) {
  if (!Ok()) return false;
  std::size_t have = static_cast<std::size_t>(end_ - pos_);
  if (have >= need) return true;
  // Over the caller's bytes (fd_ below 0) the window already holds everything, so a shortfall
  // there is the end of the data.
  if (fd_ < 0 || need > kBufferSize || Remaining() < need) {
    Truncated(need);
    return false;
  }
  char* base = buffer_.data();
  consumed_ += static_cast<std::uint64_t>(pos_ - begin_);
  std::memmove(base, pos_, have);
  begin_ = pos_ = base;
  end_ = base + have;
  while (static_cast<std::size_t>(end_ - pos_) < need) {
    // Asks for all the free room and not just for need, so that small reads seldom reach the
    // system.
    ssize_t n = ::read(fd_, base + (end_ - begin_), kBufferSize - static_cast<std::size_t>(end_ - begin_));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      Fail("读文件出错（" + SystemErrorText(errno) + "）");
      return false;
    }
    if (n == 0) {  // the file became shorter while it was read
      Truncated(need);
      return false;
    }
    end_ += n;
  }
  return true;
}

// The whole count is checked first, so a request beyond the end copies nothing. A count larger
// than the buffer is served piece by piece; if the file fails midway, out is partly filled.
bool QvArchiveReader::ReadBytes(char* out, std::size_t count) {
  if (!Require(count)) return false;
  while (count > 0) {
    std::size_t have = static_cast<std::size_t>(end_ - pos_);
    if (have == 0) {
      if (!Fill(1)) return false;
      continue;
    }
    std::size_t take = have < count ? have : count;
    std::memcpy(out, pos_, take);
    pos_ += take;
    out += take;
    count -= take;
  }
  return true;
}

bool QvArchiveReader::ReadUInt32(std::uint32_t& value) {
  value = 0;
  if (!Fill(4)) return false;
  value = LoadU32(pos_);
  pos_ += 4;
  return true;
}

bool QvArchiveReader::ReadInt32(std::int32_t& value) {
  std::uint32_t u = 0;
  bool ok = ReadUInt32(u);
  value = static_cast<std::int32_t>(u);
  return ok;
}

bool QvArchiveReader::ReadDouble(double& value) {
  value = 0;
  if (!Fill(8)) return false;
  // Low half first. The cast to 64 bits must come before the shift, as shifting a 32-bit value by
  // 32 is undefined.
  std::uint64_t bits = LoadU32(pos_) | static_cast<std::uint64_t>(LoadU32(pos_ + 4)) << 32;
  pos_ += 8;
  std::memcpy(&value, &bits, sizeof value);
  return true;
}

// Remaining() is taken after the count's own four bytes. With 100 bytes left and minBytesEach 8, a
// count of 12 passes and 13 fails (100 / 8 = 12); dividing what is left avoids a product that
// could overflow. A refused count becomes 0, so a loop over it does nothing.
bool QvArchiveReader::ReadCount(std::int32_t& count, std::uint64_t minBytesEach, std::int64_t limit) {
  std::uint64_t at = Position();
  if (!ReadInt32(count)) return false;
  if (count < 0 || count > limit ||
      (minBytesEach > 0 && static_cast<std::uint64_t>(count) > Remaining() / minBytesEach)) {
    Fail(FormatString("文件第%llu字节处的个数%d不合理（文件余下%llu字节）", static_cast<unsigned long long>(at), count,
                      static_cast<unsigned long long>(Remaining())));
    count = 0;
    return false;
  }
  return true;
}

// 05 gives 5, FF 2C 01 gives 0x012C = 300, and FF FF FF is followed by a 32-bit length. wide is
// set to true for a marker but never to false, so the caller must start it as false.
bool QvArchiveReader::ReadLength(std::uint64_t& length, bool& wide, bool allowMarker) {
  length = 0;
  if (!Fill(1)) return false;
  unsigned char first = static_cast<unsigned char>(*pos_++);
  if (first < 0xFF) {
    length = first;
    return true;
  }
  if (!Fill(2)) return false;
  unsigned word = static_cast<unsigned char>(pos_[0]) | static_cast<unsigned char>(pos_[1]) << 8;
  pos_ += 2;
  if (word == 0xFFFE) {
    // The length after a marker is read by a second call with allowMarker false: a second marker
    // fails there, so the recursion goes one level deep at most.
    if (!allowMarker) {
      Fail(FormatString("文件第%llu字节处的宽字符文本无效", static_cast<unsigned long long>(Position() - 3)));
      return false;
    }
    wide = true;
    return ReadLength(length, wide, false);
  }
  if (word < 0xFFFF) {
    length = word;
    return true;
  }
  std::uint32_t dword = 0;
  if (!ReadUInt32(dword)) return false;
  length = dword;
  return true;
}

bool QvArchiveReader::ReadWide(std::uint64_t units, std::string& utf8) {
  std::uint64_t start = Position();
  // Checked before raw is allocated, so a false length cannot ask for more memory than the file
  // has bytes left.
  if (units > Remaining() / 2) {
    Fail(FormatString("文件第%llu字节处的文本长度%llu超出了文件余下的%llu字节", static_cast<unsigned long long>(start),
                      static_cast<unsigned long long>(units * 2), static_cast<unsigned long long>(Remaining())));
    return false;
  }
  std::string raw(static_cast<std::size_t>(units * 2), '\0');
  if (!ReadBytes(raw.data(), raw.size())) return false;
  utf8.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); i += 2) {
    char32_t unit = static_cast<unsigned char>(raw[i]) | static_cast<unsigned char>(raw[i + 1]) << 8;
    char32_t cp = unit;
    // A high surrogate and the low one after it make one character: D83D DE00 gives 0x10000 +
    // (0x3D << 10) + 0x200 = 0x1F600. The test of i + 3 keeps the second unit inside raw.
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < raw.size()) {
      char32_t low = static_cast<unsigned char>(raw[i + 2]) | static_cast<unsigned char>(raw[i + 3]) << 8;
      if (low >= 0xDC00 && low <= 0xDFFF) {
        cp = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      }
    }
    // Pairs were combined above, so a surrogate that gets here has no partner; the whole text is
    // refused and utf8 left empty.
    if (cp >= 0xD800 && cp <= 0xDFFF) {
      utf8.clear();
      Fail(FormatString("文件第%llu字节处的宽字符文本无效", static_cast<unsigned long long>(start + i)));
      return false;
    }
    // U+0000 is kept whatever CodeOf answers for it, since its result is used as a yes or no.
    if (cp == 0 || gbk::CodeOf(cp)) gbk::AppendUtf8(utf8, cp);
    else utf8.push_back('?');
  }
  return true;
}

bool QvArchiveReader::ReadRawText(std::string& bytes) {
  bytes.clear();
  std::uint64_t length = 0;
  bool wide = false;
  std::uint64_t at = Position();
  if (!ReadLength(length, wide, true)) return false;
  if (wide) {
    std::string utf8;
    if (!ReadWide(length, utf8)) return false;
    bytes = gbk::FromUtf8(utf8);
    return true;
  }
  if (length > Remaining()) {
    Fail(FormatString("文件第%llu字节处的文本长度%llu超出了文件余下的%llu字节", static_cast<unsigned long long>(at),
                      static_cast<unsigned long long>(length), static_cast<unsigned long long>(Remaining())));
    return false;
  }
  std::size_t n = static_cast<std::size_t>(length);
  if (static_cast<std::size_t>(end_ - pos_) >= n) {  // the usual case: the text is in the buffer
    bytes.assign(pos_, n);
    pos_ += n;
    return true;
  }
  // A text that crosses the buffer's end, or is longer than the buffer, is collected by ReadBytes
  // over several refills.
  bytes.resize(n);
  if (!ReadBytes(bytes.data(), n)) {
    bytes.clear();
    return false;
  }
  return true;
}

bool QvArchiveReader::ReadText(std::string& utf8) {
  // The usual case: a short text whose bytes are in the buffer.
  if (pos_ < end_) {
    const auto length = static_cast<unsigned char>(*pos_);
    // Strictly more than length, as the window must hold the length byte too: a text of 5 bytes
    // needs 6. A first byte of FF, or a text cut off by the buffer's end, leaves pos_ where it
    // was, and ReadRawText starts again from the prefix.
    if (length < 0xFF && static_cast<std::size_t>(end_ - pos_) > length) {
      utf8.assign(pos_ + 1, length);
      pos_ += 1 + length;
      GbkToUtf8(utf8);
      return true;
    }
  }
  if (!ReadRawText(utf8)) return false;
  GbkToUtf8(utf8);
  return true;
}

// ---- writer ----------------------------------------------------------------------

QvArchiveWriter::QvArchiveWriter() = default;

QvArchiveWriter::~QvArchiveWriter() { Abandon(); }

// Drops an uncommitted file and any bytes collected in memory. If this fails, error_ makes Put
// ignore the writes that follow, so they do not land in memory instead.
bool QvArchiveWriter::OpenFile(const std::string& path) {
  Abandon();
  error_.clear();
  memory_.clear();
  target_ = path;
  struct stat st {};
  // A link is followed to its file, because the rename in Commit would otherwise replace the link
  // itself.
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    if (char* real = ::realpath(path.c_str(), nullptr)) {
      target_ = real;
      std::free(real);
    }
  }
  // A replaced file passes on its permission bits; a new one gets what a plain creation would
  // give: with a umask of 022, 0666 & ~022 = 0644.
  mode_t mode = 0;
  if (::stat(target_.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) {
      error_ = "它" + qvfiles::NotRegularText(st.st_mode);
      return false;
    }
    mode = st.st_mode & 07777;
  } else {
    // The mask can only be read by setting it, so the old one is put back at once.
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  qvfiles::WorkFile work(target_, "part", mode);
  if (!work.IsOpen()) {
    error_ = "无法创建文件（" + SystemErrorText(work.Error()) + "）";
    return false;
  }
  ::fchmod(work.Descriptor(), mode);
  // Taken before work is moved from. fd_ is only a copy of the work file's descriptor, and this
  // class does not close it itself.
  fd_ = work.Descriptor();
  work_ = std::move(work);
  buffer_.clear();
  buffer_.reserve(kBufferSize);
  return true;
}

// Leaves error_ alone, so Commit can abandon the file and still report the cause. It also runs
// when no file is open.
void QvArchiveWriter::Abandon() {
  fd_ = -1;
  work_.Remove();
  buffer_.clear();
}

// Once error_ is set the buffer is dropped unwritten, as the file can no longer be completed.
bool QvArchiveWriter::Flush() {
  if (fd_ < 0 || buffer_.empty()) return Ok();
  int error = 0;
  if (Ok() && !WriteAll(fd_, buffer_.data(), buffer_.size(), error))
    error_ = "写文件出错（" + SystemErrorText(error) + "）";
  buffer_.clear();
  return Ok();
}

// After the first error each write does nothing, so a caller can write a whole archive and check
// only Commit.
void QvArchiveWriter::Put(const char* data, std::size_t count) {
  if (!Ok()) return;
  if (fd_ < 0) {
    memory_.append(data, count);
    return;
  }
  // Earlier bytes must reach the file before a block written directly, hence the Flush first. With
  // 65000 bytes buffered, 1000 more would make 66000, above 65536: the 65000 go out and the 1000
  // start the next buffer. Blocks of 64 KiB or more skip the buffer.
  if (buffer_.size() + count > kBufferSize) {
    if (!Flush()) return;
    if (count >= kBufferSize) {
      int error = 0;
      if (!WriteAll(fd_, data, count, error)) error_ = "写文件出错（" + SystemErrorText(error) + "）";
      return;
    }
  }
  buffer_.append(data, count);
}

void QvArchiveWriter::WriteUInt32(std::uint32_t value) {
  char b[4];
  StoreU32(b, value);
  Put(b, 4);
}

void QvArchiveWriter::WriteInt32(std::int32_t value) { WriteUInt32(static_cast<std::uint32_t>(value)); }

void QvArchiveWriter::WriteDouble(double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  char b[8];
  StoreU32(b, static_cast<std::uint32_t>(bits));
  StoreU32(b + 4, static_cast<std::uint32_t>(bits >> 32));
  Put(b, 8);
}

void QvArchiveWriter::WriteBytes(const char* data, std::size_t count) { Put(data, count); }

// 254 is written as FE, 255 as FF FF 00 and 65533 as FF FD FF. 65534 needs the long form because
// its short one, FF FE FF, would be the marker of a wide text.
void QvArchiveWriter::WriteRawText(std::string_view bytes) {
  std::size_t n = bytes.size();
  if (n < 0xFF) {
    char b = static_cast<char>(n);
    Put(&b, 1);
  } else if (n < 0xFFFE) {
    char b[3] = {'\xFF', static_cast<char>(n & 0xFF), static_cast<char>(n >> 8)};
    Put(b, 3);
  } else if (n <= 0xFFFFFFFFu) {
    char b[7] = {'\xFF', '\xFF', '\xFF'};
    StoreU32(b + 3, static_cast<std::uint32_t>(n));
    Put(b, 7);
  } else {
    if (Ok()) error_ = "文本太长，无法写入";
    return;
  }
  Put(bytes.data(), n);
}

void QvArchiveWriter::AppendInt32(std::string& out, std::int32_t value) {
  char b[4];
  StoreU32(b, static_cast<std::uint32_t>(value));
  out.append(b, 4);
}

void QvArchiveWriter::AppendDouble(std::string& out, double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  char b[8];
  StoreU32(b, static_cast<std::uint32_t>(bits));
  StoreU32(b + 4, static_cast<std::uint32_t>(bits >> 32));
  out.append(b, 8);
}

// Gives the same bytes as WriteRawText but touches no writer state: false is the only sign of a
// text that is too long, and out is then unchanged.
bool QvArchiveWriter::AppendRawText(std::string& out, std::string_view bytes) {
  const std::size_t n = bytes.size();
  if (n < 0xFF) {
    out.push_back(static_cast<char>(n));
  } else if (n < 0xFFFE) {
    const char b[3] = {'\xFF', static_cast<char>(n & 0xFF), static_cast<char>(n >> 8)};
    out.append(b, 3);
  } else if (n <= 0xFFFFFFFFu) {
    char b[7] = {'\xFF', '\xFF', '\xFF'};
    StoreU32(b + 3, static_cast<std::uint32_t>(n));
    out.append(b, 7);
  } else {
    return false;
  }
  out.append(bytes.data(), n);
  return true;
}

// An ASCII text is already valid GBK and goes out without a converted copy.
void QvArchiveWriter::WriteText(std::string_view utf8) {
  if (IsAscii(utf8)) WriteRawText(utf8);
  else WriteRawText(gbk::FromUtf8(utf8));
}

// The order matters: the data is flushed and synced before the rename, so the target's name is not
// given to content that may still be missing on the disk.
bool QvArchiveWriter::Commit() {
  if (fd_ < 0) return Ok() && !work_.IsOpen();
  bool ok = Flush();
  if (ok && ::fsync(fd_) != 0) {
    error_ = "写文件出错（" + SystemErrorText(errno) + "）";
    ok = false;
  }
  // The work file keeps its lock until it has the target's name.
  if (ok && ::rename(work_.Path().c_str(), target_.c_str()) != 0) {
    error_ = "无法替换文件（" + SystemErrorText(errno) + "）";
    ok = false;
  }
  if (!ok) {
    Abandon();
    return false;
  }
  fd_ = -1;
  work_.Release();
  // The new name must reach the disk too.
  std::string folder = target_.substr(0, target_.find_last_of('/') + 1);
  // The target is already replaced here, so a folder that cannot be opened does not turn the
  // result into a failure. "a/b.qvn" gives the folder "a/"; a bare name gives "" and so ".".
  int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}
