#pragma once
// The regions of a table document's page, as the grid views and the document name them.
// Cells are addressed by (row, column, region).

#include <optional>
#include <string_view>

namespace docframe {

/// The regions from the top of a page to its bottom.
///   TOPIC     the title line (one line across the body width)
///   HEAD      the head cells: input fields of the notes above the table, own cells per row
///   FORMHEAD  the column heads of the table (rows of column-head blocks)
///   TEXT      the body rows
///   FORMFOOT  the table foot (totals rows)
///   FOOT      the foot cells: input fields of the notes below the table, own cells per row
///   TAIL      another name of FOOT in the cell lists, the column positions, fonts and
///             colours; but like any region outside the table its row position is 0, so it
///             is kept apart from FOOT
/// The document itself knows three areas: TEXT is the body, HEAD the head fields and every
/// other region the foot fields.
enum class RegionName { TOPIC, HEAD, FORMHEAD, TEXT, FORMFOOT, FOOT, TAIL };

/// The region's name as the stored data and the hit kinds write it ("TOPIC" ... "TAIL").
[[nodiscard]] std::string_view ToText(RegionName region);
/// The region of a name compared exactly; none for any other text.
[[nodiscard]] std::optional<RegionName> RegionFromText(std::string_view text);

/// FORMHEAD and FORMFOOT count as TEXT and TAIL as FOOT wherever columns are placed.
[[nodiscard]] RegionName ColumnRegion(RegionName region);

}  // namespace docframe
