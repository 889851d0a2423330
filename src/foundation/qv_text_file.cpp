/*
 * Converts between the UTF-8 held in memory and the GBK or UTF-16 bytes of a file, through a C
 * stream. OpenText comes first and fixes the encodings that ReadString and WriteText then follow.
 * The stream position is shared state: at position 0 the byte-order mark is skipped when reading
 * UTF-16 and written when writing it. Read text ends in a filter that puts "#" for what GBK lacks.
 */
#include "foundation/qv_text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "foundation/gbk.h"
#include "foundation/regular_file.h"

namespace {

constexpr char32_t kBadChar = 0xFFFD;

// The search resumes after the match in the source, so "\n" can become "\r\n" without being
// matched again. An empty from would never advance.
std::string ReplaceAll(std::string s, std::string_view from, std::string_view to) {
  std::string out;
  std::size_t pos = 0;
  for (std::size_t hit; (hit = s.find(from, pos)) != std::string::npos; pos = hit + from.size()) {
    out.append(s, pos, hit - pos);
    out.append(to);
  }
  out.append(s, pos, std::string::npos);
  return out;
}

// The UTF-8 text with every character GBK lacks replaced by "#".
std::string OnlyGbkCharacters(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t start = i;
    char32_t cp = gbk::DecodeUtf8(text, i);
    if (cp != kBadChar && gbk::CodeOf(cp)) out.append(text.substr(start, i - start));
    else out += '#';
  }
  return out;
}

// Removes one line end at most: "a\r\n" gives "a", while a CR inside the line stays.
void StripLineEnd(std::string& line) {
  if (line.size() > 1 && line.compare(line.size() - 2, 2, "\r\n") == 0) line.resize(line.size() - 2);
  else if (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
}

}  // namespace

bool AnsiToWide(std::string_view text, std::u16string& wide) {
  wide.clear();
  for (std::size_t i = 0; i < text.size();) {
    std::size_t start = i;
    char32_t cp = gbk::DecodeUtf8(text, i);
    // A real U+FFFD takes three bytes; one byte decoded as it is an invalid sequence.
    if (cp == kBadChar && i - start != 3) return false;
    if (cp >= 0x10000) {
      // Surrogate pair: U+1F600 leaves 0xF600, whose upper bits 0x3D give D83D and lower bits
      // 0x200 give DE00.
      cp -= 0x10000;
      wide += static_cast<char16_t>(0xD800 + (cp >> 10));
      wide += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      wide += static_cast<char16_t>(cp);
    }
  }
  return true;
}

std::string WideToAnsi(std::u16string_view wide) {
  std::string utf8;
  for (std::size_t i = 0; i < wide.size(); ++i) {
    char32_t cp = wide[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 &&
        wide[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (wide[i + 1] - 0xDC00);
      // The low half is consumed too, so a pair GBK lacks gives one "#", not two.
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = kBadChar;
    }
    if (cp != kBadChar && gbk::CodeOf(cp)) gbk::AppendUtf8(utf8, cp);
    else utf8 += '#';
  }
  return utf8;
}

std::string GbkFileBytes(std::string_view text) { return gbk::FromUtf8(OnlyGbkCharacters(text)); }

bool IsUnicodeTextFile(const std::string& name) {
  const int fd = qvfiles::OpenRegularFile(name, O_RDONLY);
  if (fd < 0) return false;
  unsigned char bom[2] = {};
  const bool unicode = ::pread(fd, bom, 2, 0) == 2 && bom[0] == 0xFF && bom[1] == 0xFE;
  ::close(fd);
  return unicode;
}

CQvTextFile::~CQvTextFile() { Close(); }

bool CQvTextFile::OpenText(const std::string& name, unsigned flags, bool writeUnicode,
                           QvFileError* error) {
  using namespace qvfile;
  Close();
  writeUnicode_ = writeUnicode;
  readUnicode_ = false;
  const bool writing = (flags & (kModeWrite | kModeReadWrite)) != 0;
  // The file's own mark decides how it is read, in text and binary mode alike.
  if (!writing && !(flags & kModeCreate) && IsUnicodeTextFile(name)) {
    readUnicode_ = true;
    flags = (flags & ~kTypeText) | kTypeBinary;
  }
  flags_ = flags;

  int oflags = 0;
  const char* mode = "rb";
  if (flags & kModeReadWrite) {
    oflags |= O_RDWR;
    mode = "r+b";
  } else if (flags & kModeWrite) {
    oflags |= O_WRONLY;
    mode = "wb";
  } else {
    oflags |= O_RDONLY;
  }
  // Only O_TRUNC empties the file; fdopen with "wb" does not truncate as fopen would, so writing
  // without kModeCreate keeps the old content.
  if (flags & kModeCreate) oflags |= O_CREAT | ((flags & kModeNoTruncate) ? 0 : O_TRUNC);
  // Never waited for: a name that is a pipe or a device is refused (EINVAL).
  const int fd = qvfiles::OpenRegularFile(name, oflags);
  if (fd >= 0) {
    file_ = fdopen(fd, mode);
    // Once fdopen succeeds the stream owns the descriptor, so it is closed by hand only on
    // failure.
    if (!file_) ::close(fd);
  }
  if (!file_) {
    if (error) *error = QvFileError{errno, name};
    return false;
  }
  if (writing && writeUnicode_) {
    // The mark goes only into an empty file: a kept content is never overwritten.
    struct stat st {};
    // The empty text writes just the mark, because WriteText adds it at position 0.
    if (fstat(fileno(file_), &st) == 0 && st.st_size == 0) WriteText(std::string(), true);
  }
  return true;
}

bool CQvTextFile::ReadString(std::string& line) {
  if (!file_) return false;
  std::string raw;
  if (readUnicode_) {
    if (std::ftell(file_) == 0) {
      unsigned char bom[2];
      if (std::fread(bom, 1, 2, file_) != 2) return false;
    }
    std::u16string units;
    unsigned char b[2];
    while (std::fread(b, 1, 2, file_) == 2) {
      // Low byte first: 60 4F gives 0x4F60. A single byte left at the end of the file is dropped.
      char16_t u = static_cast<char16_t>(b[0] | (b[1] << 8));
      units += u;
      if (u == u'\n') break;
    }
    if (units.empty()) return false;
    raw = WideToAnsi(units);
  } else {
    int c;
    // Tells an empty line, whose "\n" was read, from the end of the file.
    bool any = false;
    while ((c = std::fgetc(file_)) != EOF) {
      any = true;
      raw += static_cast<char>(c);
      // Safe to test byte by byte, as the second byte of a GBK character is never below 0x40.
      if (c == '\n') break;
    }
    if (!any) return false;
    raw = OnlyGbkCharacters(gbk::ToUtf8(raw));
  }
  StripLineEnd(raw);
  line = raw;
  return true;
}

std::string CQvTextFile::ReadAll() {
  std::string all, line;
  while (ReadString(line)) {
    all += line;
    // Added even when the last line of the file had no line end.
    all += '\n';
  }
  return all;
}

bool CQvTextFile::WriteText(const std::string& text, bool convertLineEnds) {
  if (!file_) return false;
  std::string t = text;
  if (convertLineEnds) {
    // CR LF is folded before lone CR; the other order would turn one line end into two.
    t = ReplaceAll(ReplaceAll(t, "\r\n", "\n"), "\r", "\n");
    if (writeUnicode_) t = ReplaceAll(t, "\n", "\r\n");
  }
  std::string bytes;
  if (writeUnicode_) {
    if (std::ftell(file_) == 0) bytes = "\xFF\xFE";
    std::u16string wide;
    AnsiToWide(t, wide);
    for (char16_t u : wide) {
      bytes += static_cast<char>(u & 0xFF);
      bytes += static_cast<char>(u >> 8);
    }
  } else {
    // Text mode writes every "\n" as CR LF; binary mode writes the text as it is.
    if (!(flags_ & qvfile::kTypeBinary)) t = ReplaceAll(t, "\n", "\r\n");
    bytes = GbkFileBytes(t);
  }
  return std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size();
}

bool CQvTextFile::Close() {
  if (!file_) return true;
  // Buffered bytes may reach the file only now, so a true from WriteText is not final. The
  // destructor drops this result; callers who need it call Close themselves.
  bool ok = std::fclose(file_) == 0;
  file_ = nullptr;
  return ok;
}

bool CQvTextFile::SeekToEnd() { return file_ && std::fseek(file_, 0, SEEK_END) == 0; }
