#pragma once
// The names of every sub-account item (PRG) of a year file, read in one query and looked
// up by code: for documents that name many items while they build their rows.

#include <string>
#include <utility>
#include <vector>

class CQvDatabase;

namespace qvde {

class ItemNameTable {
 public:
  /// Reads code and name of every item (trailing blanks cut); empty without a database.
  /// Engine errors are thrown.
  void Load(CQvDatabase* db);
  void Clear() { entries_.clear(); }
  /// The item's name; "" when no item has the code.
  [[nodiscard]] std::string Name(const std::string& code) const;
  /// Code and name of every item, by code.
  [[nodiscard]] const std::vector<std::pair<std::string, std::string>>& Entries() const { return entries_; }

 private:
  std::vector<std::pair<std::string, std::string>> entries_;
};

}  // namespace qvde
