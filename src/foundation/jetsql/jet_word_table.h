#pragma once
// A fixed table of words (keywords, function names; a few hundred at most) looked up
// without regard to ASCII case, by hash: a lookup costs one pass over the name and usually
// one comparison.

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

namespace jetsql::detail {

template <class V>
class WordTable {
 public:
  WordTable() : slots_(256), mask_(255) {}
  // Keys in upper case.
  WordTable(std::initializer_list<std::pair<std::string_view, V>> entries) : slots_(1024), mask_(1023) {
    for (const auto& [key, value] : entries) Add(key, value);
  }
  void Add(std::string_view key, V value) {
    if (key.size() > maxLen_) maxLen_ = key.size();
    std::uint32_t h = Hash(key) & mask_;
    while (slots_[h].used) h = (h + 1) & mask_;
    slots_[h] = Slot{key, value, true};
  }

  const V* Find(std::string_view name) const {
    if (name.empty() || name.size() > maxLen_) return nullptr;
    char buf[64];
    std::uint32_t h = 2166136261u;
    for (std::size_t i = 0; i < name.size(); ++i) {
      char c = name[i];
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
      buf[i] = c;
      h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    std::string_view up(buf, name.size());
    for (std::uint32_t i = h & mask_;; i = (i + 1) & mask_) {
      const Slot& s = slots_[i];
      if (!s.used) return nullptr;
      if (s.key == up) return &s.value;
    }
  }

 private:
  struct Slot {
    std::string_view key;
    V value{};
    bool used = false;
  };
  static std::uint32_t Hash(std::string_view up) {
    std::uint32_t h = 2166136261u;
    for (char c : up) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
  }
  std::vector<Slot> slots_;
  std::uint32_t mask_ = 0;
  std::size_t maxLen_ = 0;
};

}  // namespace jetsql::detail
