#include "foundation/heap_policy.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace qvheap {

bool KeepFreedMemory() {
#if defined(__GLIBC__) && !defined(QV_SANITIZED)
  // Either setting also stops the C library from moving its thresholds by itself (it
  // raised them after a large block was freed, and so kept some windows' memory and not
  // others', depending on what the session had opened before).
  const bool mapped = mallopt(M_MMAP_THRESHOLD, static_cast<int>(kOwnMappingBytes)) == 1;
  const bool trimmed = mallopt(M_TRIM_THRESHOLD, static_cast<int>(kKeptFreeBytes)) == 1;
  return mapped && trimmed;
#else
  return false;
#endif
}

}  // namespace qvheap
