#pragma once
// Where files that leave or enter the program are proposed (backup media, exchanged
// report files, structure files), and names made from the person's texts.

#include <string>
#include <string_view>

class CQvEnvironment;

namespace qvshell {

/// The folder proposed for files taken out of or brought into the program: the
/// account-set folder of the environment's open year file; without one its data root;
/// without that the default data folder. Never ends with "/".
[[nodiscard]] std::string ExchangeFolder(const CQvEnvironment& env);
/// The same for the signed-in session (the default data folder without one).
[[nodiscard]] std::string ExchangeFolder();

/// A text made fit to stand in a file name inside a folder: "/", "\", control
/// characters and : * ? " < > | become "_", and so do leading dots, so that it never
/// names another folder or a hidden file.
[[nodiscard]] std::string SafeFileNamePart(std::string_view text);

}  // namespace qvshell
