/*
 * Derives the paths of the program's companion files from the path of its executable; nothing here
 * checks that a derived file exists. ParameterDatabaseName supplies the name that the user's path
 * and the seed paths both reuse. An empty program path, which GetProgramPath returns on failure,
 * gives an empty result from each of the other functions.
 */
#include "shell/program_files.h"

#include <filesystem>
#include <system_error>

#include "foundation/user_folders.h"

namespace fs = std::filesystem;

namespace {

// The path without the extension of its file name (the part after the file name's
// last "."); a name without a "." comes back whole.
std::string WithoutExtension(const std::string& path) {
  std::size_t slash = path.find_last_of("/\\");
  std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  std::size_t dot = path.rfind('.');
  // A dot before nameStart belongs to a folder: /opt/app.d/tool comes back whole, while
  // /opt/tool.bin becomes /opt/tool.
  if (dot == std::string::npos || dot < nameStart) return path;
  return path.substr(0, dot);
}

}  // namespace

std::string GetProgramPath() {
  std::error_code ec;
  // The link names the running executable on Linux; with ec a failure is reported instead of
  // thrown.
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.string();
}

std::string ProgramFolder(const std::string& programPath) {
  std::size_t slash = programPath.find_last_of("/\\");
  if (slash == std::string::npos) return std::string();
  // For /tool the substring would be empty, which UpdaterPath takes as no folder.
  if (slash == 0) return "/";
  return programPath.substr(0, slash);
}

std::string ParameterDatabaseName(const std::string& programPath) {
  if (programPath.empty()) return std::string();
  return WithoutExtension(programPath) + ".PST";
}

std::string ParameterDatabasePath(const std::string& programPath) {
  const std::string name = ParameterDatabaseName(programPath);
  const std::string config = userdirs::ConfigHome();
  if (name.empty() || config.empty()) return std::string();
  return (fs::path(config) / "Quvane" / fs::path(name).filename()).string();
}

std::vector<std::string> ParameterDatabaseSeeds(const std::string& programPath) {
  std::vector<std::string> seeds;
  const std::string beside = ParameterDatabaseName(programPath);
  if (beside.empty()) return seeds;
  // An unknown data folder drops only this seed; the one beside the program is still listed.
  if (const std::string data = userdirs::ProgramDataFolder(); !data.empty())
    seeds.push_back((fs::path(data) / fs::path(beside).filename()).string());
  seeds.push_back(beside);
  return seeds;
}

std::string BackgroundPicturePath(const std::string& programPath) {
  if (programPath.size() <= 4) return std::string();
  return WithoutExtension(programPath) + "_MainFrm.bmp";
}

std::string UpdaterPath(const std::string& programPath) {
  std::string folder = ProgramFolder(programPath);
  if (folder.empty()) return std::string();
  // The ".." is folded as text, without following links: /opt/qv/bin/tool gives /opt/qv/QvnUp.
  return (fs::path(folder) / ".." / "QvnUp").lexically_normal().string();
}
