#pragma once
// The code arithmetic of sub-account items over the level table of the open year file,
// which the registered double-entry descriptor keeps. Without such a descriptor every
// level has length 0.

#include <string>
#include <string_view>
#include <vector>

#include "doubleentry/sub_account_levels.h"

namespace qvde {

/// The registered double-entry descriptor's table; an empty table when there is none.
[[nodiscard]] const SubAccountLevels& CurrentLevels();

/// The length of the first row of the table whose CsN is the key; 0 when none.
[[nodiscard]] int GetSubAccountLevelLengthByKey(int key);
/// GetSubAccountLevelLengthByKey(group x 6 + level).
[[nodiscard]] int GetSubAccountLevelLength(int group, int level);
/// The summed lengths of levels 0 to `level`, the group digit not counted (add 1 for the
/// full code length); 0 for a negative level.
[[nodiscard]] int GetSubAccountCodeLength(int group, int level);
/// -2 empty, -1 the group digit alone, the level 0 to 5 by length, -3 when none fits.
[[nodiscard]] int GetSubAccountCodeLevel(std::string_view code);
/// The code cut to the full length of each level 0, 1, ... until the code is reached.
int SplitCodeLevels(std::vector<std::string>& prefixes, std::string_view code);

}  // namespace qvde
