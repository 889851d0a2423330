#pragma once
// The files that belong to the program and are found through its own path: the
// parameter database, the main window's background picture, the updater and the
// database engine's set-up folder.

#include <string>
#include <vector>

// The full path of the running program file; empty when the system does not say.
std::string GetProgramPath();

// The parameter database's name for a program path. A program file without an
// extension (the usual case here) gets ".PST" appended; a file name with one has it
// replaced. A "." in a folder name never counts, so the file always lies beside the
// program.
std::string ParameterDatabaseName(const std::string& programPath);

// Where the parameter database lives: the user's own settings, in the user's
// configuration folder ($XDG_CONFIG_HOME/Quvane/, default ~/.config/Quvane/) under the
// file name ParameterDatabaseName gives. Never beside the program: an installed program's
// folder is not the user's to write, and it would be shared by every user. Empty when
// the program path or the configuration folder is unknown.
std::string ParameterDatabasePath(const std::string& programPath);

// The files a user's parameter database starts from when he has none yet, in order: the
// one earlier versions kept in the user's data folder ($XDG_DATA_HOME/Quvane/), then
// the one beside the program (installed defaults, or left by an earlier version). They
// are only read.
std::vector<std::string> ParameterDatabaseSeeds(const std::string& programPath);

// The tiled background picture of the main window: the program path without its
// extension followed by "_MainFrm.bmp"; empty for a path of four characters or fewer.
std::string BackgroundPicturePath(const std::string& programPath);

// The external updater "../QvnUp" seen from the program's folder.
std::string UpdaterPath(const std::string& programPath);

// The program's folder (the folder part of the program path).
std::string ProgramFolder(const std::string& programPath);
