#pragma once
// Lets the desktop open the program's data files: a MIME type for the data-file
// extension and a desktop entry for the program (with the program's icon), written into
// the user's data folder ($XDG_DATA_HOME, default ~/.local/share: mime/packages,
// applications and icons/hicolor/scalable/apps). The desktop's caches are refreshed with
// update-mime-database and update-desktop-database when those are installed; their
// failure is ignored. Nothing is written, and no tool runs, while the stored files are
// already those of this program at this path.

#include <string>

// The MIME type the data files of the extension get ("application/x-quvane-bmd").
std::string DataFileMimeType(const std::string& extension);

/// Registers the data-file type for the program.
/// extension: letters and digits only; programPath: absolute, without control
/// characters (otherwise nothing is written and the result is false); iconSvg: the
/// program's icon as SVG text, empty for none (no "Icon" line then).
/// Returns true when the stored association is this program's afterwards: it was
/// already, or every file was written.
[[nodiscard]] bool RegisterFileType(const std::string& extension, const std::string& typeDescription,
                                    const std::string& programPath, const std::string& iconSvg = {});
