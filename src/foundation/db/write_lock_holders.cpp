/*
 * A list for the whole process, guarded by one mutex, pairs each connection's address with the
 * device and inode of the file it has locked; the address is compared, never followed.
 * NoteWriteLock replaces a holder's earlier entry or adds one, ForgetWriteLock drops it, and
 * WriteLockedByAnotherHere looks for the same file under a different holder.
 */
#include "foundation/db/write_lock_holders.h"

#include <sys/stat.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace qvdb {

namespace {

struct Holder {
  const void* holder;
  FileIdentity file;
};

std::mutex g_mutex;
std::vector<Holder> g_holders;

bool Same(const FileIdentity& a, const FileIdentity& b) {
  // Two unknown identities must not match, although both carry device 0 and inode 0.
  return a.known && b.known && a.dev == b.dev && a.ino == b.ino;
}

}  // namespace

FileIdentity IdentityOf(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return {};
  return {st.st_dev, st.st_ino, true};
}

void NoteWriteLock(const void* holder, const FileIdentity& file) {
  if (!file.known) return;
  const std::lock_guard<std::mutex> lock(g_mutex);
  for (Holder& h : g_holders)
    if (h.holder == holder) {
      h.file = file;
      return;
    }
  g_holders.push_back({holder, file});
}

void ForgetWriteLock(const void* holder) {
  const std::lock_guard<std::mutex> lock(g_mutex);
  g_holders.erase(std::remove_if(g_holders.begin(), g_holders.end(), [holder](const Holder& h) { return h.holder == holder; }),
                  g_holders.end());
}

bool WriteLockedByAnotherHere(const void* asker, const FileIdentity& file) {
  if (!file.known) return false;
  const std::lock_guard<std::mutex> lock(g_mutex);
  return std::any_of(g_holders.begin(), g_holders.end(),
                     [&](const Holder& h) { return h.holder != asker && Same(h.file, file); });
}

}  // namespace qvdb
