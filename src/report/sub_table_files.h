#pragma once
// Where the sub-table files (.BSJ) of a report file (.QVN) lie: the file with the report's
// title beside it, and every .BSJ file in the folder named after the report's title beside
// it, at any depth.

#include <string>
#include <vector>

namespace qvbb {

/// The sub-table files of the report file, in the order they are adjusted: "<title>.BSJ"
/// beside the report (letter case ignored) when it is a regular file, then the files
/// matching "*.BSJ" (case ignored) of the folder "<title>" beside it, each folder's
/// files (by name) before its subfolders (by name), depth first. Symbolic links, to files
/// or to folders, are never followed, so the walk ends in every tree. Paths use "/".
[[nodiscard]] std::vector<std::string> FindSubTableFiles(const std::string& reportPath);

}  // namespace qvbb
