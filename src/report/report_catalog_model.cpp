/*
 * Turns the flat catalogue rows into a sorted tree and converts between tree positions, item paths
 * and report/sub-table numbers. LoadFrom builds the tree in a local vector, sorts it and only then
 * replaces reports_, which At and SelectRememberedPath read. A CatalogPosition holds indexes into
 * that sorted tree, so it is meaningful only until the next load. RememberedPathOf produces the
 * kind of path that SelectRememberedPath looks up again after a rebuild.
 */
#include "report/report_catalog_model.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "report/report_catalog_entry.h"

namespace qvbb {

namespace {

// Numeric order of level numbers: by value, shorter first, then by text.
bool LevelLess(const std::string& a, const std::string& b) {
  // Comparing by value puts "2" before "10", which plain text order would reverse.
  const long long x = std::atoll(a.c_str());
  const long long y = std::atoll(b.c_str());
  if (x != y) return x < y;
  return a < b;
}

void SortLevels(std::vector<CatalogNode>& nodes) {
  std::stable_sort(nodes.begin(), nodes.end(),
                   [](const CatalogNode& a, const CatalogNode& b) { return LevelLess(a.level, b.level); });
  for (CatalogNode& n : nodes) SortLevels(n.children);
}

long long NumberOf(const std::string& text) { return std::atoll(text.c_str()); }

}  // namespace

std::string CatalogNode::Text() const { return "(" + level + ")" + name; }

void ReportCatalogModel::Load(CQvDatabase& db) {
  std::vector<CReportCatalogEntry> rows;
  CReportCatalogEntry::Query("Order by nNo,sSubNo", {}, rows, db);
  LoadFrom(rows);
}

void ReportCatalogModel::LoadFrom(const std::vector<CReportCatalogEntry>& rows) {
  std::vector<CatalogNode> reports;
  std::map<int, std::size_t> reportIndex;
  for (const CReportCatalogEntry& e : rows) {
    if (!e.sSubNo.empty() || reportIndex.count(e.nNo)) continue;
    reportIndex[e.nNo] = reports.size();
    reports.push_back({e.nNo, "", std::to_string(e.nNo), e.sNa, {}});
  }
  // Sub-tables by length of number, so that parents are placed before their children.
  std::vector<const CReportCatalogEntry*> subs;
  // Sub-tables of a report that has no row of its own are left out. The pointers refer into rows,
  // which stays unchanged throughout.
  for (const CReportCatalogEntry& e : rows)
    if (!e.sSubNo.empty() && reportIndex.count(e.nNo)) subs.push_back(&e);
  std::stable_sort(subs.begin(), subs.end(), [](const CReportCatalogEntry* a, const CReportCatalogEntry* b) {
    return a->sSubNo.size() < b->sSubNo.size();
  });
  // The nodes' own addresses change as vectors grow: keep paths of indexes instead.
  std::map<std::pair<int, std::string>, CatalogPosition> placed;
  for (const CReportCatalogEntry* e : subs) {
    CatalogPosition parent{static_cast<int>(reportIndex[e->nNo])};
    std::string parentSubNo;
    // Drops one level at a time until a placed ancestor is found. "3\1\12" tries "3\1", then "3";
    // if neither is placed, the sub-table goes directly below its report.
    for (std::string up = e->sSubNo; up.rfind('\\') != std::string::npos;) {
      up = up.substr(0, up.rfind('\\'));
      if (auto it = placed.find({e->nNo, up}); it != placed.end()) {
        parent = it->second;
        parentSubNo = up;
        break;
      }
    }
    CatalogNode* node = &reports[static_cast<std::size_t>(parent.front())];
    for (std::size_t i = 1; i < parent.size(); ++i) node = &node->children[static_cast<std::size_t>(parent[i])];
    // The level is what follows the ancestor found, so it can span several levels: "3\1\12" below
    // "3" gets "1\12".
    const std::string level = parentSubNo.empty() ? e->sSubNo : e->sSubNo.substr(parentSubNo.size() + 1);
    if (placed.count({e->nNo, e->sSubNo})) continue;  // a duplicate row shows once
    CatalogPosition here = parent;
    here.push_back(static_cast<int>(node->children.size()));
    node->children.push_back({e->nNo, e->sSubNo, level, e->sNa, {}});
    placed[{e->nNo, e->sSubNo}] = here;
  }
  // Sorting reorders the children and makes the positions in placed stale, so it has to wait until
  // the last sub-table is in.
  SortLevels(reports);
  reports_ = std::move(reports);
}

// An empty position, meaning the root, also gives null. The pointer refers into reports_ and must
// not be kept across a load.
const CatalogNode* ReportCatalogModel::At(const CatalogPosition& position) const {
  const std::vector<CatalogNode>* level = &reports_;
  const CatalogNode* node = nullptr;
  for (int i : position) {
    if (i < 0 || static_cast<std::size_t>(i) >= level->size()) return nullptr;
    node = &(*level)[static_cast<std::size_t>(i)];
    level = &node->children;
  }
  return node;
}

CatalogPosition ReportCatalogModel::SelectRememberedPath(const std::vector<std::string>& remembered,
                                                         bool strict) const {
  if (reports_.empty()) return {};
  if (remembered.empty()) return {0};
  CatalogPosition at;  // the position of the sibling list's parent
  const std::vector<CatalogNode>* siblings = &reports_;
  std::size_t start = 0;
  for (std::size_t depth = 0; depth < remembered.size(); ++depth) {
    const long long wanted = NumberOf(remembered[depth]);
    const bool last = depth + 1 == remembered.size();
    bool descended = false;
    for (std::size_t j = start; j < siblings->size(); ++j) {
      const CatalogNode& node = (*siblings)[j];
      const long long number = NumberOf(node.level);
      CatalogPosition here = at;
      here.push_back(static_cast<int>(j));
      if (number == wanted) {
        if (last) return here;
        if (!node.children.empty()) {
          at = here;
          siblings = &node.children;
          start = 0;
          descended = true;
          break;
        }
        if (!strict) return here;
        // The parent position stays as it is and the search resumes at this item. With childless
        // reports 5, 6, 7 and the path "5", "6", strict selects report 6, while non-strict has
        // already returned report 5.
        start = j;  // the next level is matched against this item's siblings
        descended = true;
        break;
      }
      if (j + 1 == siblings->size()) return here;
      // Relies on the numeric order of the siblings: among 1, 5, 9 a missing 3 selects 5. With
      // strict this stop is off and the search runs on to the last sibling, 9.
      if (!strict && number > wanted) return here;
    }
    if (!descended) {  // an empty sibling list (cannot happen below a node with children)
      return at;
    }
  }
  return at;
}

std::vector<std::string> RememberedPathOf(int number, const std::string& subNo) {
  std::vector<std::string> path;
  if (number < 0) return path;
  path.push_back(std::to_string(number));
  std::size_t from = 0;
  // The condition does not change inside the loop; the break after the last level ends it. (5,
  // "2\1") gives "5", "2", "1".
  while (!subNo.empty()) {
    const std::size_t slash = subNo.find('\\', from);
    path.push_back(subNo.substr(from, slash == std::string::npos ? std::string::npos : slash - from));
    if (slash == std::string::npos) break;
    from = slash + 1;
  }
  return path;
}

void ParseItemPath(const std::vector<std::string>& path, int& number, std::string& subNo) {
  subNo.clear();
  if (path.empty()) {
    number = -1;
    return;
  }
  number = std::atoi(path.front().c_str());
  // Joining works for a level that spans several numbers too: "5", "3", "1\12" gives 5 and
  // "3\1\12".
  for (std::size_t i = 1; i < path.size(); ++i) {
    if (i > 1) subNo += '\\';
    subNo += path[i];
  }
}

bool ItemNumberOf(const std::string& text, std::string& number) {
  number.clear();
  if (text.empty() || text.front() != '(') return false;
  const std::size_t close = text.find(')');
  // A closing bracket at index 1 means "()", which holds no number. For "(12)name" close is 3, and
  // the two characters from index 1 are taken.
  if (close == std::string::npos || close == 1) return false;
  number = text.substr(1, close - 1);
  return true;
}

}  // namespace qvbb
