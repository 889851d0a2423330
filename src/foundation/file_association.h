#pragma once
// Lets the desktop open the program's data files: a MIME type for the data-file
// extension and a desktop entry for the program, written into the user's data folder
// ($XDG_DATA_HOME, default ~/.local/share: mime/packages and applications). The
// desktop's caches are refreshed with update-mime-database and update-desktop-database
// when those are installed; their failure is ignored.

#include <string>

// The MIME type the data files of the extension get ("application/x-quvane-bmd").
std::string DataFileMimeType(const std::string& extension);

// True when both files were written. The extension must be letters and digits only,
// the program path absolute and free of control characters; otherwise nothing is
// written and the result is false.
bool RegisterFileType(const std::string& extension, const std::string& typeDescription,
                      const std::string& programPath);
