/*
 * Checks the headers of a bitmap image and keeps accepted images as unchanged bytes. A file passes
 * a size limit, is read whole into memory and then goes through the same checks as an image handed
 * over directly. Only after they succeed are the bytes and the bit count stored, so a failed load
 * leaves an empty object. Writing puts the same bytes back on disk.
 */
#include "ui/logic/bitmap_file.h"

#include <fcntl.h>
#include <unistd.h>

#include "foundation/interface_services.h"
#include "foundation/regular_file.h"

namespace qvui {

namespace {

constexpr std::size_t kFileHeader = 14;

// Assembles little-endian bytes one at a time, so neither alignment nor the machine's byte order
// matters. The caller must ensure that at + 3 lies inside the span.
std::uint32_t U32(std::span<const unsigned char> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
         (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
unsigned U16(std::span<const unsigned char> b, std::size_t at) {
  return static_cast<unsigned>(b[at]) | (static_cast<unsigned>(b[at + 1]) << 8);
}

}  // namespace

BitmapFault CheckBitmapBytes(const std::vector<unsigned char>& bytes, bool infoHeader40Only) {
  return CheckBitmapBytes(std::span<const unsigned char>(bytes), infoHeader40Only);
}

BitmapFault CheckBitmapBytes(std::span<const unsigned char> b, bool infoHeader40Only) {
  if (b.size() < 2) return BitmapFault::TooShort;
  // The signature is tested before the full header length: ten bytes of plain text give NotBitmap,
  // ten bytes starting with "BM" give TooShort.
  if (b[0] != 'B' || b[1] != 'M') return BitmapFault::NotBitmap;
  if (b.size() < kFileHeader + 40) return BitmapFault::TooShort;
  std::uint32_t infoSize = U32(b, kFileHeader);
  if (infoHeader40Only ? infoSize != 40 : (infoSize != 40 && infoSize != 52 && infoSize != 56 &&
                                           infoSize != 108 && infoSize != 124))
    return BitmapFault::UnsupportedHeader;
  unsigned bits = U16(b, kFileHeader + 14);
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return BitmapFault::BadLayout;
  std::uint64_t colors = U32(b, kFileHeader + 32);
  // A count of 0 stands for the full palette. With 8 bits that is 256 entries of 4 bytes, so after
  // a 40-byte header the pixels may start at 14 + 40 + 1024 = 1078 at the earliest.
  if (colors == 0 && bits <= 8) colors = 1u << bits;
  if (bits <= 8 && colors > (1u << bits)) return BitmapFault::BadLayout;
  std::uint64_t tableEnd = kFileHeader + infoSize + (bits <= 8 ? colors * 4 : 0);
  std::uint64_t offset = U32(b, 10);
  if (offset < tableEnd || offset >= b.size()) return BitmapFault::BadLayout;
  // Uncompressed pixels must all lie inside the file.
  auto width = static_cast<std::int32_t>(U32(b, kFileHeader + 4));
  auto height = static_cast<std::int32_t>(U32(b, kFileHeader + 8));
  std::uint32_t compression = U32(b, kFileHeader + 16);
  // A negative height is legal and marks rows stored top down. INT32_MIN is excluded because it
  // has no positive 32-bit counterpart.
  if (width <= 0 || height == 0 || height == INT32_MIN) return BitmapFault::BadLayout;
  if (compression == 0 || compression == 3) {
    // Rows are padded to 4 bytes: 3 pixels of 24 bits are 72 bits, giving (72 + 31) / 32 * 4 = 12
    // bytes. With the limits above, stride times rows still fits in 64 bits.
    std::uint64_t stride = (static_cast<std::uint64_t>(width) * bits + 31) / 32 * 4;
    std::uint64_t rows = static_cast<std::uint64_t>(height < 0 ? -static_cast<std::int64_t>(height) : height);
    if (stride * rows > b.size() - offset) return BitmapFault::BadLayout;
  }
  return BitmapFault::None;
}

bool ReadWholeFile(const std::filesystem::path& path, std::vector<unsigned char>& out, std::uintmax_t maxBytes) {
  // Never waited for: a name that is a pipe or a device is refused at once.
  std::string bytes;
  if (!qvfiles::ReadRegularFile(path.string(), bytes, nullptr, static_cast<std::size_t>(maxBytes))) return false;
  // The output is replaced only after a successful read; on failure it keeps its old content.
  out.assign(bytes.begin(), bytes.end());
  return true;
}

bool CDib::ReadFile(const std::filesystem::path& path) {
  std::vector<unsigned char> bytes;
  std::error_code ec;
  // The size is tested before reading, so that an oversized file gets the memory message rather
  // than the "cannot open" one. The error_code overloads keep file system errors from throwing.
  if (std::filesystem::is_regular_file(path, ec) && std::filesystem::file_size(path, ec) > kMaxBitmapFileBytes) {
    Clear();
    ShowMessage("不能给位图分配内存！", MessageIcon::None);
    return false;
  }
  if (!std::filesystem::is_regular_file(path, ec) || !ReadWholeFile(path, bytes)) {
    Clear();
    ShowMessage("无法打开文件“" + path.string() + "”。", MessageIcon::Error);
    return false;
  }
  return Read(bytes);
}

bool CDib::Read(const std::vector<unsigned char>& image) {
  Clear();
  if (image.empty()) {
    ShowMessage("不能给位图分配内存！", MessageIcon::None);
    return false;
  }
  // Tested apart from CheckBitmapBytes so that a wrong signature, or a single byte, gets its own
  // message.
  if (image.size() < 2 || image[0] != 'B' || image[1] != 'M') {
    ShowMessage("不是有效的位图文件！", MessageIcon::None);
    return false;
  }
  if (CheckBitmapBytes(image, false) != BitmapFault::None) {
    // Headers that point outside the file are refused before anything uses them.
    ShowMessage("读取位图文件时出现错误！", MessageIcon::None);
    return false;
  }
  data_ = image;
  bitCount_ = static_cast<int>(U16(data_, kFileHeader + 14));
  return true;
}

bool CDib::Write(const std::filesystem::path& path) const {
  const int fd = qvfiles::OpenRegularFile(path.string(), O_WRONLY | O_CREAT | O_TRUNC);
  bool ok = fd >= 0 &&
            qvfiles::WriteWhole(fd, std::string_view(reinterpret_cast<const char*>(data_.data()), data_.size()));
  // close can report a write error that was delayed until then, so its result counts too.
  if (fd >= 0 && ::close(fd) != 0) ok = false;
  if (!ok) {
    ShowMessage("写位图文件时出现错误！", MessageIcon::None);
    return false;
  }
  return true;
}

std::uint32_t CDib::BitsOffset() const { return data_.size() >= kFileHeader ? U32(data_, 10) : 0; }

}  // namespace qvui
