#pragma once
// The report catalogue as the "报表" tab shows it: the reports in number order and below
// each its sub-tables level by level, every level in numeric order (2 before 10). The
// tree widget mirrors this model item for item; the model also decides which item a
// rebuild selects.

#include <string>
#include <vector>

class CQvDatabase;
class CReportCatalogEntry;

namespace qvbb {

struct CatalogNode {
  int number = 0;           ///< the report number
  std::string subNo;        ///< the full sub-table number; empty for the report
  std::string level;        ///< the item's own level number (the report number for a report)
  std::string name;
  std::vector<CatalogNode> children;

  /// "(5)name" for a report, "(12)name" (own level) for a sub-table.
  [[nodiscard]] std::string Text() const;
};

/// An item below the root as the child indexes from the root down; empty for the root.
using CatalogPosition = std::vector<int>;

class ReportCatalogModel {
 public:
  /// Reads every catalogue row once. A sub-table whose parent has no row is shown below
  /// its nearest ancestor that has one. Raises CQvDbException.
  void Load(CQvDatabase& db);
  /// The same from rows in hand (rows sorted by number and sub-table number; the
  /// exchange dialog's tree of what a load would write).
  void LoadFrom(const std::vector<CReportCatalogEntry>& rows);
  [[nodiscard]] const std::vector<CatalogNode>& Reports() const { return reports_; }
  /// The node at the position; null when there is none.
  [[nodiscard]] const CatalogNode* At(const CatalogPosition& position) const;

  /// The item a rebuild selects for the remembered path (report number, then one level
  /// number per sub-table level): the item itself, or when it is gone the nearest
  /// following item at the deepest level reached, or the last one there. With strict, an
  /// item without children matches deeper levels against its own siblings. nullopt-like
  /// empty result only when there are no reports (the root stays selected).
  [[nodiscard]] CatalogPosition SelectRememberedPath(const std::vector<std::string>& remembered, bool strict) const;

 private:
  std::vector<CatalogNode> reports_;
};

/// The remembered path of (number, subNo): its decimal number, then every level.
[[nodiscard]] std::vector<std::string> RememberedPathOf(int number, const std::string& subNo);
/// The number and sub-table number of a path of item numbers (root dropped); -1 and ""
/// for an empty one.
void ParseItemPath(const std::vector<std::string>& path, int& number, std::string& subNo);
/// The digits between "(" and ")" at the front of an item text; false when there are none.
[[nodiscard]] bool ItemNumberOf(const std::string& text, std::string& number);

}  // namespace qvbb
