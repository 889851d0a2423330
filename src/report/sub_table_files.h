#pragma once
// Where the sub-table files (.BSJ) of a report file (.QVN) lie: the file with the report's
// title beside it, and every .BSJ file in the folder named after the report's title beside
// it, at any depth.

#include <string>
#include <vector>

namespace qvbb {

class ReportFolder;

/// The sub-table files of the report whose folder is held, in the order they are
/// adjusted: "<title>.BSJ" beside the report (letter case ignored) when it is a regular
/// file, then the files matching "*.BSJ" (case ignored) of the folder "<title>" beside
/// it, each folder's files (by name) before its subfolders (by name), depth first. The
/// walk goes through the folder held, each folder below it opened one name at a time:
/// symbolic links, to files or to folders, are never followed, so the walk ends in every
/// tree and never leaves the report's folder. Paths are the folder's path joined with
/// "/" and the names found.
[[nodiscard]] std::vector<std::string> FindSubTableFiles(const ReportFolder& folder);
/// The same for the report file at reportPath (its folder opened for the walk); none
/// when the folder cannot be opened.
[[nodiscard]] std::vector<std::string> FindSubTableFiles(const std::string& reportPath);

}  // namespace qvbb
