#include "foundation/db/scratch_beside.h"

#include <sqlite3.h>

#include <cstring>
#include <mutex>
#include <vector>

#include "foundation/work_files.h"

namespace qvdb {

namespace {

// Letters of the random part of a work file's name.
constexpr int kRandomLetters = 12;

// One place's file system: a copy of the default one whose open names the nameless
// files. The engine knows it by the address of `vfs`, its first member.
struct ScratchVfs {
  sqlite3_vfs vfs{};
  sqlite3_vfs* base = nullptr;  // the default file system it stands on
  std::string name;
  std::string prefix;  // "<path>.scratch.qvw-"
};

// Opens through the default file system; a nameless file is given a name beside the
// place, written behind the default file system's own object in the memory the engine
// gives each file (the file keeps pointing at its name while it lives).
int OpenBeside(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  const ScratchVfs& self = *reinterpret_cast<const ScratchVfs*>(vfs);
  sqlite3_vfs* base = self.base;
  if (name == nullptr && (flags & SQLITE_OPEN_DELETEONCLOSE) != 0) {
    const std::string made = self.prefix + qvfiles::RandomLetters(kRandomLetters);
    // Where the name would be too long for the engine, its own folder serves.
    if (made.size() <= static_cast<std::size_t>(base->mxPathname)) {
      char* tail = reinterpret_cast<char*>(file) + base->szOsFile;
      std::memcpy(tail, made.c_str(), made.size());
      // Names of temporary files end in two NULs (the engine may look for parameters after them).
      tail[made.size()] = '\0';
      tail[made.size() + 1] = '\0';
      return base->xOpen(base, tail, file, flags, outFlags);
    }
  }
  return base->xOpen(base, name, file, flags, outFlags);
}

}  // namespace

const char* ScratchVfsBeside(const std::string& path) {
  static std::mutex mutex;
  // Never freed: the engine may hold a file system until its last connection closes.
  static auto* made = new std::vector<ScratchVfs*>();
  const std::lock_guard<std::mutex> lock(mutex);
  sqlite3_vfs* base = sqlite3_vfs_find(nullptr);
  for (const ScratchVfs* v : *made)
    if (v->base == base && v->prefix == path + ".scratch" + qvfiles::kWorkMarker) return v->name.c_str();
  auto* v = new ScratchVfs;
  v->base = base;
  v->name = "qv-scratch-" + std::to_string(made->size() + 1);
  v->prefix = path + ".scratch" + qvfiles::kWorkMarker;
  v->vfs = *base;
  v->vfs.pNext = nullptr;
  v->vfs.zName = v->name.c_str();
  // Room for the default file system's object and a name behind it.
  v->vfs.szOsFile = base->szOsFile + base->mxPathname + 2;
  v->vfs.xOpen = &OpenBeside;
  if (sqlite3_vfs_register(&v->vfs, 0) != SQLITE_OK) {
    delete v;
    return nullptr;
  }
  made->push_back(v);
  return v->name.c_str();
}

}  // namespace qvdb
