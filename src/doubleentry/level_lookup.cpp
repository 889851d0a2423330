/*
 * Free functions that pass each code calculation on to the level table of the registered
 * descriptor. They look the table up on each call through CurrentLevels and keep no copy, so a
 * result follows whichever descriptor is registered at that moment.
 */
#include "doubleentry/level_lookup.h"

#include "doubleentry/ck_type.h"

namespace qvde {

// The empty table is static because a reference to it is returned and must outlive the call.
const SubAccountLevels& CurrentLevels() {
  static const SubAccountLevels none;
  const CCkType* module = GetDoubleEntryDataType();
  return module != nullptr ? module->Levels() : none;
}

int GetSubAccountLevelLengthByKey(int key) { return CurrentLevels().LengthByKey(key); }
int GetSubAccountLevelLength(int group, int level) { return CurrentLevels().Length(group, level); }
int GetSubAccountCodeLength(int group, int level) { return CurrentLevels().CodeLength(group, level); }
int GetSubAccountCodeLevel(std::string_view code) { return CurrentLevels().CodeLevel(code); }
int SplitCodeLevels(std::vector<std::string>& prefixes, std::string_view code) {
  return CurrentLevels().SplitCodeLevels(prefixes, code);
}

}  // namespace qvde
