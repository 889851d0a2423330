#pragma once
// Where the current user's things live: home, configuration and data folders, the
// desktop and the temporary folder. The XDG variables are honoured (a relative value is
// ignored, as the XDG rules say), so tests and portable set-ups can move every per-user
// file by setting XDG_CONFIG_HOME and XDG_DATA_HOME.

#include <string>

namespace userdirs {

// $HOME, or the home folder of the password database; empty when neither is known.
std::string HomeFolder();
// $XDG_CONFIG_HOME, default ~/.config.
std::string ConfigHome();
// $XDG_DATA_HOME, default ~/.local/share.
std::string DataHome();
// The program's own per-user data folder, DataHome() + "/Quvane"; empty when DataHome is.
std::string ProgramDataFolder();
// XDG_DESKTOP_DIR of ~/.config/user-dirs.dirs, default ~/Desktop.
std::string DesktopFolder();
// $TMPDIR, default /tmp.
std::string TempFolder();

}  // namespace userdirs
