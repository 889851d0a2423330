/*
 * Keeps the list of searched texts through a replaceable store. Reading and adding both build a
 * key from the owner's caption and go to the store current at that moment, either the installed
 * one or the user's settings. Adding reads the whole list, appends the text and writes the list
 * back under consecutive numbers. The column note and the prefix comparison are independent
 * helpers.
 */
#include "ui/logic/find_history.h"

#include <algorithm>

#include "foundation/qv_reg_key.h"

namespace qvui {

namespace {
ValueStore*& InstalledStore() {
  static ValueStore* s = nullptr;
  return s;
}
// Changes ASCII letters only, whatever the locale, so the bytes of Chinese characters stay as they
// are.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

std::vector<std::string> MemoryValueStore::ValuesOf(const std::string& key) {
  std::vector<std::string> out;
  for (const Key& k : keys_)
    if (k.path == key)
      for (const auto& v : k.values) out.push_back(v.second);
  return out;
}

bool MemoryValueStore::WriteString(const std::string& key, const std::string& name, const std::string& value) {
  auto it = std::find_if(keys_.begin(), keys_.end(), [&](const Key& k) { return k.path == key; });
  // New keys and values go to the end, and existing values are overwritten in place, which
  // preserves the first-written order that ValuesOf promises.
  if (it == keys_.end()) it = keys_.insert(keys_.end(), Key{key, {}});
  for (auto& v : it->values)
    if (v.first == name) {
      v.second = value;
      return true;
    }
  it->values.emplace_back(name, value);
  return true;
}

// The pointer is not owned: the store must live until it is replaced or reset with nullptr.
void SetFindHistoryStore(ValueStore* store) { InstalledStore() = store; }

ValueStore& FindHistoryStore() {
  static RegistryValueStore settings;
  return InstalledStore() ? *InstalledStore() : settings;
}

std::vector<std::string> RegistryValueStore::ValuesOf(const std::string& key) {
  std::vector<std::string> values, names;
  CQvRegKey reg;
  // A key that cannot be opened, such as one not yet written, gives an empty history.
  if (reg.Open(RegRoot::CurrentUser, key) != 0) return values;
  reg.EnumValues(values, names, std::string());
  return values;
}

bool RegistryValueStore::WriteString(const std::string& key, const std::string& name, const std::string& value) {
  CQvRegKey reg;
  return reg.WriteString(RegRoot::CurrentUser, key, name, value);
}

std::string FindHistoryKey(const std::string& ownerCaption) {
  return std::string("Software\\RoZuziv\\QvListCtrl\\") + (ownerCaption.empty() ? "Quvane列表框" : ownerCaption);
}

std::vector<std::string> ReadFindHistory(const std::string& ownerCaption) {
  return FindHistoryStore().ValuesOf(FindHistoryKey(ownerCaption));
}

void AddFindHistory(const std::string& ownerCaption, const std::string& text) {
  std::vector<std::string> list = ReadFindHistory(ownerCaption);
  list.push_back(text);
  const std::string key = FindHistoryKey(ownerCaption);
  // With 3 texts stored, values "1" to "4" are written. With 50 stored the list has 51 entries but
  // n stays 50, so the new text is left out.
  int n = std::min<int>(static_cast<int>(list.size()), kFindHistoryMax);
  for (int i = 0; i < n; ++i)
    if (!FindHistoryStore().WriteString(key, std::to_string(i + 1), list[static_cast<std::size_t>(i)])) break;
}

std::string FindColumnNote(int column) { return "注：在第 " + std::to_string(column + 1) + " 栏中查找"; }

bool StartsWithIgnoreCase(const std::string& text, const std::string& prefix) {
  // This keeps text[i] in range below; an empty prefix matches every text.
  if (prefix.size() > text.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (Lower(text[i]) != Lower(prefix[i])) return false;
  return true;
}

}  // namespace qvui
