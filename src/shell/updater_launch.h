#pragma once
// Starting the external updater that may be installed beside the program's folder.
// The updater is a separate program; it gets one argument, the parameter text below,
// and runs on its own (its result is not waited for).

#include <string>
#include <sys/types.h>

struct UpdaterParameters {
  std::string programFolder;
  std::string internalName;
  std::string title;
  std::string versionPrefix;
  std::string versionText;
  std::string versionName;
  int minorVersion = 0;
  int extra = 0;  // passed through unchanged: the product number
};

// "\n" before each of the eight values: the folder, the internal name, the title, the
// version prefix, the version text, the version name, the minor version and the extra
// number.
std::string UpdaterParameterText(const UpdaterParameters& p);

// True when the file exists, is a regular file and may be executed.
bool IsLaunchableFile(const std::string& path);

// True when the file may be started on the user's behalf: launchable, belonging to the
// super-user or to the user running the program, and changeable by nobody else: neither
// the file nor its folder may be written by its group or by others, and the folder too
// belongs to the super-user or to this user. A symbolic link is judged by the file it
// leads to and by the folder the link itself lies in as well.
bool IsTrustedProgramFile(const std::string& path);

// Starts the program with the one argument in the working folder, in a session of its
// own, without a shell. Returns the process id, or -1 (with the reason on standard
// error) when it could not be started.
pid_t LaunchDetached(const std::string& program, const std::string& argument, const std::string& workingFolder);

// Collects a started child that has ended; never waits.
void ReapIfEnded(pid_t pid);
