/*
 * Builds the updater's one argument, judges whether a program file may be started, and starts it
 * as a process of its own. The file checks build on each other: a launchable regular file first,
 * then owner and write permissions of the file and of the folders involved. LaunchDetached makes
 * none of these checks itself, so a caller has to make them first; the process id it returns can
 * then be handed to ReapIfEnded.
 */
#include "shell/updater_launch.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <iostream>


extern char** environ;

std::string UpdaterParameterText(const UpdaterParameters& p) {
  return "\n" + p.programFolder + "\n" + p.internalName + "\n" + p.title + "\n" + p.versionPrefix + "\n" +
         p.versionText + "\n" + p.versionName + "\n" + std::to_string(p.minorVersion) + "\n" +
         std::to_string(p.extra);
}

bool IsLaunchableFile(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return false;
  return S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

namespace {

// Belongs to the super-user or to this user, and no one else may write it.
bool OwnedAndClosed(const struct stat& st) {
  const bool owner = st.st_uid == 0 || st.st_uid == ::geteuid();
  return owner && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool FolderClosed(const std::string& path) {
  const std::string folder = std::filesystem::path(path).parent_path().string();
  struct stat st {};
  return ::stat(folder.empty() ? "." : folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && OwnedAndClosed(st);
}

}  // namespace

bool IsTrustedProgramFile(const std::string& path) {
  if (!IsLaunchableFile(path)) return false;
  std::error_code ec;
  // Resolves every link on the way, so that owner and permissions are read from the file that
  // would really run and from its real folder.
  const std::string real = std::filesystem::canonical(path, ec).string();
  struct stat st {};
  if (ec || ::stat(real.c_str(), &st) != 0 || !OwnedAndClosed(st) || !FolderClosed(real)) return false;
  // The link itself could be pointed elsewhere by whoever may write its folder.
  struct stat link {};
  return ::lstat(path.c_str(), &link) == 0 && (!S_ISLNK(link.st_mode) || FolderClosed(path));
}

pid_t LaunchDetached(const std::string& program, const std::string& argument, const std::string& workingFolder) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attr);
  // The child changes folder before it loads the program, so a relative program path is looked up
  // from the working folder.
  if (!workingFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
  std::string arg0 = program;
  std::string arg1 = argument;
  char* argv[] = {arg0.data(), arg1.data(), nullptr};
  pid_t pid = -1;
  // The error comes back as the return value, not in errno, which is why strerror gets rc.
  int rc = posix_spawn(&pid, program.c_str(), &actions, &attr, argv, environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    std::cerr << "qvbm: cannot start " << program << ": " << std::strerror(rc) << '\n';
    return -1;
  }
  return pid;
}

void ReapIfEnded(pid_t pid) {
  // The test for a positive id matters: waitpid with -1, the result of a failed launch, would
  // collect any ended child of this program.
  if (pid > 0) ::waitpid(pid, nullptr, WNOHANG);
}
