/*
 * Turns regions into their stored names and back by scanning one table, so both directions agree,
 * and folds regions onto the ones whose columns they share.
 */
#include "docframe/region_name.h"

#include <array>
#include <utility>

namespace docframe {

namespace {
constexpr std::array<std::pair<RegionName, std::string_view>, 7> kNames = {{
    {RegionName::TOPIC, "TOPIC"},
    {RegionName::HEAD, "HEAD"},
    {RegionName::FORMHEAD, "FORMHEAD"},
    {RegionName::TEXT, "TEXT"},
    {RegionName::FORMFOOT, "FORMFOOT"},
    {RegionName::FOOT, "FOOT"},
    {RegionName::TAIL, "TAIL"},
}};
}  // namespace

std::string_view ToText(RegionName region) {
  for (const auto& [r, name] : kNames)
    if (r == region) return name;
  // Reached only by a value outside the table, which gives an empty view.
  return {};
}

std::optional<RegionName> RegionFromText(std::string_view text) {
  for (const auto& [r, name] : kNames)
    if (name == text) return r;
  return std::nullopt;
}

// Folding is idempotent: TAIL gives FOOT, and FOOT gives FOOT again.
RegionName ColumnRegion(RegionName region) {
  switch (region) {
    case RegionName::FORMHEAD:
    case RegionName::FORMFOOT:
      return RegionName::TEXT;
    case RegionName::TAIL:
      return RegionName::FOOT;
    default:
      return region;
  }
}

}  // namespace docframe
