#pragma once
// The binary archive form of the program's files: report files (.QVN), sub-table files
// (.BSJ) and backup archives.
//
// Format, every number little-endian:
//   int32    4 bytes, two's complement          uint32  4 bytes
//   double   8 bytes, IEEE 754 binary64
//   text     a length prefix, then that many bytes in GBK (code page 936), no terminator:
//              length 0 .. 254          1 byte   the length
//              length 255 .. 65533      3 bytes  FF, then the length as 16 bits
//              length 65534 and more    7 bytes  FF, FF FF, then the length as 32 bits
//            A wide text starts with the marker FF FE FF, then a length prefix as above
//            counting UTF-16 code units, then the units, 2 bytes each. Readers accept it
//            and convert it; writers never write it.
// Inside the program texts are UTF-8: ReadText and WriteText convert each text at the
// boundary (a character GBK has no code for is read and written as "?").
//
// Reading is safe on any input: every length and count is checked against the bytes left
// in the file before anything is allocated, a truncated file or a broken wide text
// fails, and the first failure is kept as an error text (in Chinese, naming the byte
// position) while every later read fails too. Writing to a file goes to a temporary
// file beside the target, which Commit syncs and renames over the target: a failed or
// abandoned write leaves the old file as it was.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/work_files.h"

class QvArchiveReader {
 public:
  /// A reader over bytes the caller keeps alive while reading.
  explicit QvArchiveReader(std::string_view bytes);
  /// A reader with nothing to read until OpenFile.
  QvArchiveReader();
  ~QvArchiveReader();
  QvArchiveReader(const QvArchiveReader&) = delete;
  QvArchiveReader& operator=(const QvArchiveReader&) = delete;

  /// Opens a regular file and reads it through a 64 KiB buffer. False, with Error() set,
  /// when it cannot be opened or is no regular file.
  [[nodiscard]] bool OpenFile(const std::string& path);
  /// The same for the name in the folder open at dir (openat); flags adds open flags
  /// such as O_NOFOLLOW.
  [[nodiscard]] bool OpenFileAt(int dir, const std::string& name, int flags = 0);

  /// True until a read has failed.
  [[nodiscard]] bool Ok() const { return error_.empty(); }
  /// The first failure ("" while Ok).
  [[nodiscard]] const std::string& Error() const { return error_; }
  [[nodiscard]] std::uint64_t Size() const { return size_; }
  [[nodiscard]] std::uint64_t Position() const { return consumed_ + (pos_ - begin_); }
  [[nodiscard]] std::uint64_t Remaining() const { return size_ - Position(); }

  // Each read returns false (and leaves 0 or "" in its output) once the archive failed.
  bool ReadInt32(std::int32_t& value);
  bool ReadUInt32(std::uint32_t& value);
  bool ReadDouble(double& value);
  bool ReadBytes(char* out, std::size_t count);
  /// A text converted from GBK (or from a wide text) to UTF-8.
  bool ReadText(std::string& utf8);
  /// A text's bytes as stored; a wide text is converted to GBK.
  bool ReadRawText(std::string& bytes);
  /// A count that must lie in 0 .. limit and whose items, taking at least minBytesEach
  /// bytes each in the file, fit in the bytes left. Fails otherwise.
  bool ReadCount(std::int32_t& count, std::uint64_t minBytesEach, std::int64_t limit = INT32_MAX);
  /// Fails unless at least `bytes` are left (for sizes the caller computes).
  bool Require(std::uint64_t bytes);
  /// `count` items of `size` bytes each (1 .. 4096), the bytes of each handed to
  /// `each(const char*)` in turn, for long arrays of fixed-size items (read the numbers
  /// with LoadInt32). Fails, reading nothing, unless all of them are left.
  template <class Each>
  bool ReadItems(std::size_t count, std::size_t size, Each&& each) {
    if (size == 0 || size > 4096 || count > UINT64_MAX / size) {
      Fail("读文件出错（数组项的大小不合理）");
      return false;
    }
    if (!Require(count * size)) return false;
    while (count > 0) {
      if (!Fill(size)) return false;
      std::size_t fit = static_cast<std::size_t>(end_ - pos_) / size;
      if (fit > count) fit = count;
      for (std::size_t i = 0; i < fit; ++i, pos_ += size) each(static_cast<const char*>(pos_));
      count -= fit;
    }
    return true;
  }
  /// The little-endian 32-bit number at `p`.
  [[nodiscard]] static std::uint32_t LoadUInt32(const char* p) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(p[0])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(p[1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(p[2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(p[3])) << 24;
  }
  [[nodiscard]] static std::int32_t LoadInt32(const char* p) { return static_cast<std::int32_t>(LoadUInt32(p)); }
  /// Marks the archive failed with the message (the first failure is kept).
  void Fail(std::string message);

 private:
  bool Fill(std::size_t need);  // makes `need` bytes available at pos_
  bool ReadLength(std::uint64_t& length, bool& wide, bool allowMarker);
  bool ReadWide(std::uint64_t units, std::string& utf8);
  void Truncated(std::uint64_t need);

  int fd_ = -1;
  const char* begin_ = nullptr;  // the buffer (or the caller's bytes)
  const char* pos_ = nullptr;
  const char* end_ = nullptr;
  std::uint64_t consumed_ = 0;   // bytes before begin_
  std::uint64_t size_ = 0;
  std::string buffer_;
  std::string error_;
};

class QvArchiveWriter {
 public:
  /// A writer into memory (Bytes()).
  QvArchiveWriter();
  /// An uncommitted file is removed; the target stays as it was.
  ~QvArchiveWriter();
  QvArchiveWriter(const QvArchiveWriter&) = delete;
  QvArchiveWriter& operator=(const QvArchiveWriter&) = delete;

  /// Starts a file: writes go to a new temporary file in the target's folder (the target
  /// of a symbolic link is the file replaced). False, with Error() set, when it cannot
  /// be created.
  [[nodiscard]] bool OpenFile(const std::string& path);

  [[nodiscard]] bool Ok() const { return error_.empty(); }
  [[nodiscard]] const std::string& Error() const { return error_; }
  /// The bytes written into memory.
  [[nodiscard]] const std::string& Bytes() const { return memory_; }

  void WriteInt32(std::int32_t value);
  void WriteUInt32(std::uint32_t value);
  void WriteDouble(double value);
  void WriteBytes(const char* data, std::size_t count);
  /// The UTF-8 text converted to GBK, with its length prefix.
  void WriteText(std::string_view utf8);
  /// The bytes as they are, with their length prefix.
  void WriteRawText(std::string_view bytes);

  /// File: writes what is buffered, syncs, and renames the temporary file over the
  /// target. False, with Error() set and the temporary file removed, when any write
  /// failed; the target is then unchanged. Memory: true unless a write failed.
  [[nodiscard]] bool Commit();
  /// Removes the temporary file; the target stays as it was.
  void Abandon();

 private:
  void Put(const char* data, std::size_t count);
  bool Flush();

  int fd_ = -1;  // the work file's
  std::string target_;
  qvfiles::WorkFile work_;
  std::string buffer_;
  std::string memory_;
  std::string error_;
};
