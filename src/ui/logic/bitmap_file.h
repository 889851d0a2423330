#pragma once
// ".bmp" files as the program reads them: the header rules checked before any decoder
// sees the bytes, and CDib, which holds one file image exactly as it lies on disk.
// A short, damaged or crafted file is refused by these checks; nothing past the end of
// the bytes is ever read.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace qvui {

enum class BitmapFault {
  None,
  TooShort,           // shorter than the file and information headers
  NotBitmap,          // no "BM" signature
  UnsupportedHeader,  // information header size other than allowed
  BadLayout,          // colour table or pixel offset outside the file, bad bit count
};

// Checks the headers of a bitmap file image. With infoHeader40Only, only the 40-byte
// information header is accepted (the dialogs' background pictures).
BitmapFault CheckBitmapBytes(const std::vector<unsigned char>& bytes, bool infoHeader40Only);
BitmapFault CheckBitmapBytes(std::span<const unsigned char> bytes, bool infoHeader40Only);

// The largest picture file the program reads (a bigger one could not be decoded anyway).
inline constexpr std::uintmax_t kMaxBitmapFileBytes = 256u * 1024 * 1024;

// Reads a whole regular file (a pipe or a device is refused, never waited for); false
// when it cannot be opened or read, or is larger than maxBytes.
bool ReadWholeFile(const std::filesystem::path& path, std::vector<unsigned char>& out,
                   std::uintmax_t maxBytes = kMaxBitmapFileBytes);

class CDib {
 public:
  CDib() = default;

  // Reads the file; every failure is reported with a message box and leaves the object
  // empty. True on success.
  bool ReadFile(const std::filesystem::path& path);
  // Takes a file image already in memory (same checks and messages as ReadFile).
  bool Read(const std::vector<unsigned char>& fileImage);
  // Writes the image; "写位图文件时出现错误！" on failure.
  bool Write(const std::filesystem::path& path) const;

  bool IsEmpty() const { return data_.empty(); }
  std::size_t Size() const { return data_.size(); }
  int BitCount() const { return bitCount_; }
  std::uint32_t BitsOffset() const;
  const std::vector<unsigned char>& Bytes() const { return data_; }
  void Clear() {
    data_.clear();
    bitCount_ = 0;
  }

 private:
  std::vector<unsigned char> data_;
  int bitCount_ = 0;
};

}  // namespace qvui
