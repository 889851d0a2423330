#pragma once
// File-system look-ups that tolerate the letter case of names: report and data files
// may come from systems whose file names ignore case, and "X.QVN" must still be found
// as "x.qvn".

#include <string>

namespace filelookup {

// The path of an existing entry whose name equals the last component of the path
// without regard to ASCII letter case (the exact name first); empty when none exists.
std::string FindIgnoringCase(const std::string& path);
bool IsFolder(const std::string& path);
bool Exists(const std::string& path);

}  // namespace filelookup
