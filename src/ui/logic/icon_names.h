#pragma once
// The pictures the program knows by number (its own icon 128 and the icons the lists,
// trees, template-box tabs and tool bars ask for) as names of the freedesktop icon
// naming scheme, so they come from an installed icon theme.

#include <string>

namespace qvui {

// The program's own icon, drawn for it (not from the theme).
inline constexpr int kProgramIconId = 128;

/// The theme name of a picture number: "" for the program's own icon (128) and the year
/// data file (129), which both show the program's icon; a generic document for a number
/// the program does not know.
[[nodiscard]] std::string IconNameOf(int id);

/// The resource path of a picture drawn for this program (the results of the data
/// relation check, 700 to 703); "" for a picture taken from the icon theme.
[[nodiscard]] std::string OwnIconPathOf(int id);

/// The theme name of a command's picture on a tool bar or in a menu; "" for a command
/// without one.
[[nodiscard]] std::string CommandIconNameOf(int commandId);

}  // namespace qvui
