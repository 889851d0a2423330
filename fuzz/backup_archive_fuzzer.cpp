// libFuzzer harness for the backup archive reader: any bytes are read as an archive —
// header, table count, every entry and its rows — from memory and through the
// 4096-byte file buffer, and both ways must agree. (Restoring into a database is
// covered by the bounded loop in tests/shell/backup_fuzz_test.cpp.)

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "foundation/db/backup_archive.h"
#include "foundation/qv_archive.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// Reads the whole archive; the number of values read, or -1 when it is damaged.
long ReadAll(QvArchiveReader& r) {
  qvbackup::ArchiveHeader h;
  if (!qvbackup::ReadHeader(r, h)) return -1;
  std::int32_t count = 0;
  if (!qvbackup::ReadTableCount(r, count)) return -1;
  long values = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    qvbackup::TableEntry e;
    if (!qvbackup::ReadTableEntry(r, e)) return -1;
    Check(e.layout.ColumnCount() > 0);
    qvdb::SqlParams row;
    for (std::int32_t k = 0; k < e.rows; ++k) {
      if (!qvbackup::ReadRow(r, e.layout, row)) return -1;
      Check(row.size() == e.layout.ColumnCount());
      values += static_cast<long>(row.size());
    }
  }
  return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  QvArchiveReader memory(bytes);
  const long fromMemory = ReadAll(memory);
  static int fd = ::memfd_create("archive", 0);
  Check(fd >= 0);
  Check(::ftruncate(fd, 0) == 0);
  Check(::pwrite(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()));
  QvArchiveReader file;
  Check(file.OpenFile("/proc/self/fd/" + std::to_string(fd)));
  Check(ReadAll(file) == fromMemory);
  Check(fromMemory <= static_cast<long>(size));
  return 0;
}
