#pragma once
// The texts searched before in the lists' find dialog, kept per owner caption in the
// user's settings under "Software\RoZuziv\QvListCtrl\<caption>" as values "1" to "50".

#include <string>
#include <utility>
#include <vector>

namespace qvui {

// The part of the user's settings the find history needs: the data of every value of a
// key in enumeration order (first written first), and writing one text value.
class ValueStore {
 public:
  virtual ~ValueStore() = default;
  // Empty when the key does not exist.
  virtual std::vector<std::string> ValuesOf(const std::string& key) = 0;
  // Creates the key when missing. False when the value cannot be written.
  virtual bool WriteString(const std::string& key, const std::string& name, const std::string& value) = 0;
};

// Keeps values in memory for the run.
class MemoryValueStore : public ValueStore {
 public:
  std::vector<std::string> ValuesOf(const std::string& key) override;
  bool WriteString(const std::string& key, const std::string& name, const std::string& value) override;

 private:
  struct Key {
    std::string path;
    std::vector<std::pair<std::string, std::string>> values;
  };
  std::vector<Key> keys_;
};

// The user's settings (the registry key class).
class RegistryValueStore : public ValueStore {
 public:
  std::vector<std::string> ValuesOf(const std::string& key) override;
  bool WriteString(const std::string& key, const std::string& name, const std::string& value) override;
};

// The store used by the find dialog; nullptr restores the user's settings.
void SetFindHistoryStore(ValueStore* store);
ValueStore& FindHistoryStore();

inline constexpr int kFindHistoryMax = 50;

// The key of the history of lists whose owner window has the given caption.
std::string FindHistoryKey(const std::string& ownerCaption);
std::vector<std::string> ReadFindHistory(const std::string& ownerCaption);
// Appends the text; at most 50 texts are kept, a text beyond them is not stored.
void AddFindHistory(const std::string& ownerCaption, const std::string& text);

// The note under the find box for a zero-based column.
std::string FindColumnNote(int column);

// Whether text begins with prefix, ignoring the case of ASCII letters.
bool StartsWithIgnoreCase(const std::string& text, const std::string& prefix);

}  // namespace qvui
