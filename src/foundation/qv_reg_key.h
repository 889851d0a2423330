#pragma once
// One open key of the per-user settings store, through which every setting the program
// remembers for the user is read and written as text. Keys are named by
// "\"-separated paths ("Software\RoZuziv\<name>\<version>"). The class shows no
// messages: operations return a bool or an error code of the regerr namespace (0 on
// success). Objects live on the stack of the operation that uses them.

#include <string>
#include <utility>
#include <vector>

#include "foundation/settings_store.h"

// The top of a key path. Only the current user's settings exist on this platform.
enum class RegRoot { CurrentUser };

class CQvRegKey {
 public:
  CQvRegKey() = default;
  virtual ~CQvRegKey();
  CQvRegKey(const CQvRegKey&) = delete;
  CQvRegKey& operator=(const CQvRegKey&) = delete;

  // Forgets the held key; 0 (also when none was held).
  long Close();
  // Holds the sub key of the root (the root itself for an empty path), dropping a key
  // held before. The key must exist.
  long Open(RegRoot root, const std::string& subKey);
  bool IsOpen() const { return open_; }

  // The value of the held key; the out text is left unchanged on failure.
  long QueryString(const std::string& valueName, std::string& value);
  // Empties both arrays, then appends the texts and the names of the values of the sub
  // key of the held key (the held key itself for an empty path), in the order the
  // values were first written.
  long EnumValues(std::vector<std::string>& values, std::vector<std::string>& names,
                  const std::string& subKey);

  // True and the value's text when the key and the value exist; false and an empty
  // text otherwise. The object holds no key afterwards.
  bool ReadString(RegRoot root, const std::string& subKey, const std::string& valueName,
                  std::string& value);
  // Creates the key path when missing and sets the value. The object holds no key
  // afterwards.
  bool WriteString(RegRoot root, const std::string& subKey, const std::string& valueName,
                   const std::string& value);
  // The same for several values of one key, all written in one change or none.
  bool WriteStrings(RegRoot root, const std::string& subKey,
                    const std::vector<std::pair<std::string, std::string>>& values);
  // True when the key opens and the value was deleted.
  bool DeleteValue(RegRoot root, const std::string& subKey, const std::string& valueName);

 private:
  static std::string Join(const std::string& base, const std::string& sub);

  SettingsStore store_;
  bool open_ = false;
  std::string key_;  // the held key's path
};
