/*
 * Finds the user's folders from environment variables, and from defaults when a variable is unset
 * or not absolute. Nothing is cached, so a changed variable counts from the next call. An unknown
 * home passes up as an empty string through the functions built on it, and no folder is created or
 * tested for here.
 */
#include "foundation/user_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "foundation/regular_file.h"

namespace userdirs {
namespace {

// An environment value that is an absolute path, or empty.
std::string AbsoluteEnv(const char* name) {
  const char* v = std::getenv(name);
  if (!v || v[0] != '/') return {};
  return v;
}

std::string UnderHome(const char* rest) {
  // Without a home the result stays empty, since rest alone would name a path at the root of the
  // file system.
  std::string home = HomeFolder();
  return home.empty() ? std::string() : home + rest;
}

}  // namespace

std::string HomeFolder() {
  if (std::string h = AbsoluteEnv("HOME"); !h.empty()) return h;
  if (passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/') return pw->pw_dir;
  return {};
}

std::string ConfigHome() {
  if (std::string v = AbsoluteEnv("XDG_CONFIG_HOME"); !v.empty()) return v;
  return UnderHome("/.config");
}

std::string DataHome() {
  if (std::string v = AbsoluteEnv("XDG_DATA_HOME"); !v.empty()) return v;
  return UnderHome("/.local/share");
}

std::string ProgramDataFolder() {
  std::string data = DataHome();
  return data.empty() ? data : data + "/Quvane";
}

std::string DesktopFolder() {
  // Lines look like: XDG_DESKTOP_DIR="$HOME/Desktop"
  std::string config = ConfigHome();
  if (!config.empty()) {
    std::string text;
    (void)qvfiles::ReadRegularFile(config + "/user-dirs.dirs", text);
    std::istringstream in(text);
    std::string line;
    const std::string key = "XDG_DESKTOP_DIR=";
    while (std::getline(in, line)) {
      if (line.compare(0, key.size(), key) != 0) continue;
      std::string v = line.substr(key.size());
      if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
      // Only a leading $HOME is expanded: with the home /home/u, "$HOME/Desktop" becomes
      // /home/u/Desktop.
      if (v.compare(0, 5, "$HOME") == 0) {
        std::string home = HomeFolder();
        if (home.empty()) break;
        v = home + v.substr(5);
      }
      // The first line with the key decides; a relative value there leads to the default below.
      if (!v.empty() && v[0] == '/') return v;
      break;
    }
  }
  return UnderHome("/Desktop");
}

std::string TempFolder() {
  if (std::string v = AbsoluteEnv("TMPDIR"); !v.empty()) return v;
  return "/tmp";
}

}  // namespace userdirs
