#pragma once
// The per-user settings store behind CQvRegKey: keys named by "\"-separated paths,
// each holding named text values. It lives in one SQLite file in the user's
// configuration folder, so several running instances can share it: every change is
// one short transaction and a busy file is waited for. Key paths and value names are
// compared without regard to ASCII letter case; empty path components are ignored.
// Values come back in the order they were first written.
//
// Results are the error codes the registry interface uses (0 success).

#include <string>
#include <utility>
#include <vector>

namespace regerr {
inline constexpr long kOk = 0;
inline constexpr long kNotFound = 2;        // key or value missing
inline constexpr long kInvalidHandle = 6;   // no key held
inline constexpr long kStoreFailed = 1016;  // the settings file could not be read or written
}  // namespace regerr

class SettingsStore {
 public:
  // The store in the given file; the default is DefaultFile().
  SettingsStore();
  explicit SettingsStore(std::string file);

  // $XDG_CONFIG_HOME/Quvane/settings.db (the configuration folder defaults to
  // ~/.config); empty when no home folder is known.
  static std::string DefaultFile();
  const std::string& File() const { return file_; }

  // The key in the canonical form used for storage ("A\B", no empty components).
  static std::string NormalKey(const std::string& key);

  long KeyExists(const std::string& key) const;
  // Creates the key and every missing key above it.
  long CreateKey(const std::string& key);
  long ReadValue(const std::string& key, const std::string& name, std::string& value) const;
  // The key must exist, unless createKey asks to create it (and the keys above it) in
  // the same change.
  long WriteValue(const std::string& key, const std::string& name, const std::string& value,
                  bool createKey = false);
  // Several values of one key as one change: all are written or none.
  long WriteValues(const std::string& key, const std::vector<std::pair<std::string, std::string>>& values,
                   bool createKey = false);
  long DeleteValue(const std::string& key, const std::string& name);
  // (name, value) pairs of the key in first-write order.
  long ListValues(const std::string& key,
                  std::vector<std::pair<std::string, std::string>>& values) const;

 private:
  std::string file_;
};
