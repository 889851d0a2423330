#pragma once
// The system around the program: special folders, the computer and user names, and
// the self-registration of component libraries.

#include <mutex>
#include <string>

// Folder kinds of GetSpecialFolder.
enum SpecialFolder {
  kSystemRootFolder = 0,   // no per-program meaning here: always empty
  kSystemLibraryFolder = 1,  // no per-program meaning here: always empty
  kProgramsInstallFolder = 2,  // /opt
  kDesktopFolder = 3,      // the user's XDG desktop folder
  kStartMenuFolder = 4,    // the user's desktop entries (XDG data folder/applications)
  kProgramsMenuFolder = 5,  // the same
  kTempFolder = 6,         // $TMPDIR or /tmp
  kCurrentFolder = 7,      // the working folder
  kCommonFilesFolder = 8,  // no per-program meaning here: always empty
};

// The folder's full path with symbolic links resolved; empty for an unknown kind, for
// a kind without meaning here, or when the folder does not exist.
std::string GetSpecialFolder(int kind);

// The computer's name (at most 15 GBK bytes, as the operation log keeps it) and the
// name of the user running the program, from the interface services; empty when they
// cannot be read.
std::string GetComputerNameText();
std::string GetUserNameText();

// Self-registration of a component library has no meaning on this platform: both
// report failure and change nothing; the caller decides what to do instead.
bool RegisterComServer(const std::string& libraryPath);
bool UnregisterComServer(const std::string& libraryPath);

/// The lock of the process's environment. A change of a variable may move the table of
/// variables while another thread reads it, and that thread then reads freed memory: a
/// thread that reads the environment while others may change it (the font configuration
/// read in the background at start) holds this lock meanwhile, and every change of the
/// environment made once such a thread may run takes it first.
[[nodiscard]] std::mutex& EnvironmentLock();
