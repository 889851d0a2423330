#pragma once
// A copyable array of texts, held by value inside records and copied with them.

#include <cstddef>
#include <string>
#include <vector>

class CQvStringArray : public std::vector<std::string> {
 public:
  using std::vector<std::string>::vector;
  CQvStringArray() = default;
  CQvStringArray(const CQvStringArray& other) : std::vector<std::string>() { Copy(other); }
  CQvStringArray& operator=(const CQvStringArray& other) {
    if (this != &other) Copy(other);
    return *this;
  }
  CQvStringArray(CQvStringArray&&) = default;
  CQvStringArray& operator=(CQvStringArray&&) = default;

  // Same count, same texts.
  void Copy(const std::vector<std::string>& other) {
    std::vector<std::string>::operator=(other);
  }
  // Every element becomes the empty text; the count stays.
  void ClearAll() {
    for (std::string& s : *this) s.clear();
  }

  int GetSize() const { return static_cast<int>(size()); }
  const std::string& GetAt(int i) const { return at(static_cast<std::size_t>(i)); }
  void SetAt(int i, const std::string& s) { at(static_cast<std::size_t>(i)) = s; }
  int Add(const std::string& s) {
    push_back(s);
    return GetSize() - 1;
  }
  void SetSize(int n) { resize(n < 0 ? 0 : static_cast<std::size_t>(n)); }
  void RemoveAll() { clear(); }
};
