/*
 * Each operation names its key by a normalized path and hands the work to a SettingsStore, so
 * holding a key means no more than keeping that path with open_ set. Open makes a key current for
 * QueryString and EnumValues, which refuse to run without one. The one-shot reads, writes and
 * deletions drop a key held before and end closed.
 */
#include "foundation/qv_reg_key.h"

CQvRegKey::~CQvRegKey() { Close(); }

// With an empty sub the joined text ends in "\"; EnumValues then counts on NormalKey to bring it
// back to the base key.
std::string CQvRegKey::Join(const std::string& base, const std::string& sub) {
  return SettingsStore::NormalKey(base + "\\" + sub);
}

long CQvRegKey::Close() {
  open_ = false;
  key_.clear();
  return regerr::kOk;
}

long CQvRegKey::Open(RegRoot, const std::string& subKey) {
  Close();
  // The store's location is read at every open, so a changed configuration folder
  // takes effect for the next key.
  store_ = SettingsStore();
  std::string path = SettingsStore::NormalKey(subKey);
  // Close has already run, so a failed check leaves the object without a key, not with the
  // previous one.
  long rc = store_.KeyExists(path);
  if (rc != regerr::kOk) return rc;
  open_ = true;
  key_ = path;
  return regerr::kOk;
}

long CQvRegKey::QueryString(const std::string& valueName, std::string& value) {
  if (!open_) return regerr::kInvalidHandle;
  return store_.ReadValue(key_, valueName, value);
}

long CQvRegKey::EnumValues(std::vector<std::string>& values, std::vector<std::string>& names,
                           const std::string& subKey) {
  // Emptied before the open check, so old entries do not survive a failure; on success values[i]
  // belongs to names[i].
  values.clear();
  names.clear();
  if (!open_) return regerr::kInvalidHandle;
  std::string path = Join(key_, subKey);
  if (long rc = store_.KeyExists(path); rc != regerr::kOk) return rc;
  std::vector<std::pair<std::string, std::string>> pairs;
  if (long rc = store_.ListValues(path, pairs); rc != regerr::kOk) return rc;
  for (auto& [name, text] : pairs) {
    values.push_back(text);
    names.push_back(name);
  }
  return regerr::kOk;
}

bool CQvRegKey::ReadString(RegRoot root, const std::string& subKey, const std::string& valueName,
                           std::string& value) {
  value.clear();
  bool ok = Open(root, subKey) == regerr::kOk && QueryString(valueName, value) == regerr::kOk;
  if (!ok) value.clear();
  Close();
  return ok;
}

bool CQvRegKey::WriteString(RegRoot, const std::string& subKey, const std::string& valueName,
                            const std::string& value) {
  Close();
  // Open is not used here because it fails for a missing key; createKey lets the store add it.
  store_ = SettingsStore();
  std::string path = SettingsStore::NormalKey(subKey);
  bool ok = store_.WriteValue(path, valueName, value, /*createKey=*/true) == regerr::kOk;
  Close();
  return ok;
}

bool CQvRegKey::WriteStrings(RegRoot, const std::string& subKey,
                             const std::vector<std::pair<std::string, std::string>>& values) {
  Close();
  store_ = SettingsStore();
  bool ok = store_.WriteValues(SettingsStore::NormalKey(subKey), values, /*createKey=*/true) == regerr::kOk;
  Close();
  return ok;
}

bool CQvRegKey::DeleteValue(RegRoot root, const std::string& subKey, const std::string& valueName) {
  // key_ is set only when Open succeeds, so the && must keep this order.
  bool ok = Open(root, subKey) == regerr::kOk && store_.DeleteValue(key_, valueName) == regerr::kOk;
  Close();
  return ok;
}
