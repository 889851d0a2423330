#include "foundation/work_files.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <string_view>

namespace qvfiles {

namespace {

constexpr std::string_view kTags[] = {".new", ".copy", ".restore", ".part"};
// Process ids on this system have at most seven digits; a longer number is no id.
constexpr std::size_t kMaxPidDigits = 9;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool SameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// The process id of a work file name whose finished name ends in one of the
// extensions; 0 when the name is none.
long WorkFilePid(std::string_view name, const std::vector<std::string>& extensions) {
  // The engine's journal beside a database being made goes with it.
  for (std::string_view engine : {"-journal", "-wal", "-shm"})
    if (name.size() > engine.size() && name.substr(name.size() - engine.size()) == engine) {
      name.remove_suffix(engine.size());
      break;
    }
  // An mkstemp name: "<name>.part<pid>-xxxxxx".
  const bool unique = name.size() > 7 && name[name.size() - 7] == '-';
  if (unique) {
    for (std::size_t i = name.size() - 6; i < name.size(); ++i)
      if (!std::isalnum(static_cast<unsigned char>(name[i]))) return 0;
    name.remove_suffix(7);
    if (name.size() < 5 || !IsDigit(name.back())) return 0;
  }
  std::size_t digits = name.size();
  while (digits > 0 && IsDigit(name[digits - 1])) --digits;
  if (digits == name.size() || name.size() - digits > kMaxPidDigits) return 0;
  const std::string_view head = name.substr(0, digits);
  for (std::string_view tag : kTags) {
    if (head.size() <= tag.size() || head.substr(head.size() - tag.size()) != tag) continue;
    if (unique && tag != ".part") return 0;
    const std::string_view finished = head.substr(0, head.size() - tag.size());
    const std::size_t dot = finished.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return 0;
    bool known = false;
    for (const std::string& ext : extensions) known = known || SameNoCase(finished.substr(dot + 1), ext);
    if (!known) return 0;
    long pid = 0;
    const auto [end, error] = std::from_chars(name.data() + digits, name.data() + name.size(), pid);
    return error == std::errc() && pid > 0 ? pid : 0;
  }
  return 0;
}

}  // namespace

std::string WorkFileName(const std::string& path, const std::string& tag) {
  return path + "." + tag + std::to_string(::getpid());
}

std::string WorkFilePattern(const std::string& path) { return path + ".part" + std::to_string(::getpid()) + "-XXXXXX"; }

bool ProcessMayRun(long pid) {
  if (pid <= 0) return false;
  if (pid == ::getpid()) return true;
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

std::vector<std::string> RemoveLeftoverWorkFiles(const std::string& folder, const std::vector<std::string>& extensions) {
  std::vector<std::string> removed;
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return removed;
  std::vector<std::string> names;
  while (const dirent* d = ::readdir(dir)) names.emplace_back(d->d_name);
  ::closedir(dir);
  const std::string prefix = folder.empty() ? std::string() : folder.back() == '/' ? folder : folder + "/";
  for (const std::string& name : names) {
    const long pid = WorkFilePid(name, extensions);
    if (pid == 0 || ProcessMayRun(pid)) continue;
    const std::string path = prefix + name;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
    if (::unlink(path.c_str()) == 0) removed.push_back(path);
  }
  return removed;
}

}  // namespace qvfiles
