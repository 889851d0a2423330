/*
 * Answers questions about the surroundings of the process. A folder kind is first turned into a
 * path and then goes through FullPath, so a folder that cannot be resolved comes back as empty
 * text. The names come from the interface services, and the environment mutex is the one object
 * shared between callers.
 */
#include "foundation/system_helpers.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <memory>

#include "foundation/gbk.h"
#include "foundation/interface_services.h"
#include "foundation/user_folders.h"

namespace {

// Given no buffer, realpath allocates the result with malloc, hence free as the deleter. It fails
// for a path that does not exist.
std::string FullPath(const std::string& path) {
  if (path.empty()) return {};
  std::unique_ptr<char, decltype(&std::free)> full(realpath(path.c_str(), nullptr), &std::free);
  return full ? std::string(full.get()) : std::string();
}

std::string CurrentFolder() {
  std::unique_ptr<char, decltype(&std::free)> cwd(getcwd(nullptr, 0), &std::free);
  return cwd ? std::string(cwd.get()) : std::string();
}

}  // namespace

std::string GetSpecialFolder(int kind) {
  switch (kind) {
    case kProgramsInstallFolder: return FullPath("/opt");
    case kDesktopFolder: return FullPath(userdirs::DesktopFolder());
    case kStartMenuFolder:
    case kProgramsMenuFolder: {
      std::string data = userdirs::DataHome();
      // Without this test an empty data folder would make "/applications" at the root the answer.
      return data.empty() ? std::string() : FullPath(data + "/applications");
    }
    case kTempFolder: return FullPath(userdirs::TempFolder());
    case kCurrentFolder: return FullPath(CurrentFolder());
    default: return {};
  }
}

std::string GetComputerNameText() { return gbk::Cut(Services().ComputerName(), 15); }

std::string GetUserNameText() { return Services().UserName(); }

bool RegisterComServer(const std::string&) { return false; }
bool UnregisterComServer(const std::string&) { return false; }

std::mutex& EnvironmentLock() {
  // Built on first use, which the language makes safe even when two threads arrive together.
  static std::mutex lock;
  return lock;
}
