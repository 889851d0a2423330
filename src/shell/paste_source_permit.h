#pragma once
// Which other year data file a code list may paste codes from. Codes copied in one year
// file can be pasted into the same table of another; the source is opened read-only,
// and only when it is a year data file of this program that the signed-in operator could
// open himself.

#include <string>

namespace qvshell {

/// Whether codes may be pasted from `file` by the operator `operatorNo`.
/// Assumes nothing about the file; never shows a message and never writes to it.
/// Returns true only for an existing year data file named "<year>.<extension>" (the
/// extension in any letter case) that passes the environment's file checks, whose
/// entity row holds that year and whose operators include `operatorNo`.
[[nodiscard]] bool MayPasteFrom(const std::string& file, const std::string& operatorNo, const std::string& extension);

}  // namespace qvshell
