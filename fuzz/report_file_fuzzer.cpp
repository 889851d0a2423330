// libFuzzer harness for the report file readers: any bytes are read as a report file and
// as a sub-table file, from memory and through the 4096-byte file buffer. A report that
// reads must read the same both ways and survive being written and read again.

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "foundation/qv_archive.h"
#include "report/bb_data.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

bool ReadFromFile(std::string_view bytes, CQvbbData& d) {
  static int fd = ::memfd_create("report", 0);
  Check(fd >= 0);
  Check(::ftruncate(fd, 0) == 0);
  Check(::pwrite(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()));
  QvArchiveReader ar;
  Check(ar.OpenFile("/proc/self/fd/" + std::to_string(fd)));
  return d.ReadReport(ar).ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CQvbbData fromMemory;
  QvArchiveReader ar(bytes);
  bool ok = fromMemory.ReadReport(ar).ok;
  CQvbbData fromFile;
  Check(ReadFromFile(bytes, fromFile) == ok);
  if (ok) {
    Check(fromFile.SameReport(fromMemory));
    Check(fromMemory.aCell.size() <= size);
    QvArchiveWriter w;
    fromMemory.WriteReport(w);
    CQvbbData again;
    QvArchiveReader back(w.Bytes());
    Check(again.ReadReport(back).ok);
    Check(again.SameReport(fromMemory));
  }
  CQvbbData sub;
  QvArchiveReader ar2(bytes);
  (void)sub.ReadSubTable(ar2);
  return 0;
}
