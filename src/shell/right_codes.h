#pragma once
// Operator right codes and the framework's own rights and logged system operations.
//
// A right code is four characters. A module writes its rights as two characters and
// the module id makes them its own: the decimal text of (module id + 100) followed by
// the two characters, of which the last four count (module 1 + "31" -> "0131",
// module 12 + "71" -> "1271"). The signed-in operator's rights are one text: every
// granted code followed by one blank.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The framework's operator rights (code, name), in the order the right list gives them.
const std::vector<std::pair<std::string, std::string>>& FrameworkRights();

// The framework's operations of the operation log (code, name), in list order.
const std::vector<std::pair<int, std::string>>& FrameworkSystemOperations();

// The four-character right code of a module's two-character right.
std::string ModuleRightCode(int moduleId, std::string_view code);

// True when the rights text grants the code. Codes are matched whole: the text is split
// at blanks, so an empty code or a part of a code is never granted.
bool RightsTextHasCode(std::string_view rightsText, std::string_view code);
