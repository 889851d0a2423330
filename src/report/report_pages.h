#pragma once
// How a report is cut into printed pages and how one page is put together.
//
// Lengths are tenths of a millimetre unless a name says pixels. The body of the printout
// lies between the repeated (fixed) columns and rows at the four edges (rectStatic:
// left columns, top rows, right columns, bottom rows); every page shows the repeated
// parts around one slice of the body. Page breaks are column (row) indices; the page
// after a break starts two indices later: a page also ends after column i when column
// i − 1 carries a break (rows alike).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/draw/draw_types.h"
#include "report/bb_types.h"

class CQvbbData;

namespace qvbb {

/// The two strip print modes of a report window (at most one is on).
struct StripModes {
  bool rows = false;     // every body row printed as its own strip
  bool columns = false;  // every body column printed as its own strip
};

/// Summed widths of the columns first .. columnEnd − 1 and heights of the rows first ..
/// rowEnd − 1, in 64 bits.
struct SizeSums {
  std::int64_t width = 0;
  std::int64_t height = 0;
};
[[nodiscard]] SizeSums SumSizes(const CQvbbData& report, int firstColumn, int firstRow, int columnEnd, int rowEnd);

/// The body: (left fixed, top fixed) to (columns − right fixed, rows − bottom fixed), end
/// exclusive; false when it holds no column or no row.
[[nodiscard]] bool GetPrintArea(const CQvbbData& report, Rect& area);
/// The body length one page holds at the scale: the paper less the margins, × 100 /
/// scale, less all fixed columns (rows); false when either is not above 0 or the scale
/// is 0 or less.
[[nodiscard]] bool GetPageContentSize(const CQvbbData& report, int scale, SizeSums& size);

/// Page columns and page rows of the whole printout.
struct PageCount {
  int columns = 0;
  int rows = 0;
  [[nodiscard]] int Total() const { return columns * rows; }
};
/// The number of pages across and down at the scale (both 0 without a body or room).
[[nodiscard]] PageCount CountPages(const CQvbbData& report, int scale, StripModes modes);
/// The body cells of a page (0-based page column and row): first column, first row and
/// the column and row after its last (end exclusive); empty (0, 0, 0, 0) when the page
/// does not exist.
[[nodiscard]] Rect GetPageRect(const CQvbbData& report, int scale, StripModes modes, int pageColumn, int pageRow);
[[nodiscard]] bool IsColumnBreak(const CQvbbData& report, int index);
[[nodiscard]] bool IsRowBreak(const CQvbbData& report, int index);

/// The page column and row of page `page` (from 1): across first when the order bit of
/// the flag word (its value modulo 2) is set, else down first.
[[nodiscard]] Point PageCell(int page, PageCount count, int flagWord);

/// One region of a page: a rectangle of cells drawn with its first cell at `place`
/// (pixels from the printable area's corner), and whether its right (bottom) edges are
/// the page's last.
struct PageRegion {
  int firstColumn = 0;
  int firstRow = 0;
  int endColumn = 0;
  int endRow = 0;
  qvdraw::Point place;
  bool lastColumn = false;
  bool lastRow = false;
};

/// Pixel sizes of the columns and rows of a device (for ComposePage).
struct PixelSizes {
  std::vector<int> columns;
  std::vector<int> rows;
};

/// The regions of one page whose body cells are `body` (from GetPageRect): three column
/// bands (left fixed, body slice, right fixed) by three row bands, following each other
/// from the corner; with row strips every body row becomes its own strip of top fixed
/// rows, that row and bottom fixed rows, stacked, for each column band; column strips
/// alike across. Empty bands give no region.
[[nodiscard]] std::vector<PageRegion> ComposePage(const CQvbbData& report, const PixelSizes& pixels, const Rect& body,
                                                  StripModes modes);

/// The values of the page-setup dialog to be checked before they are stored (0.1 mm).
struct PageSetupValues {
  int paperWidth = 0;
  int paperHeight = 0;
  int top = 0;
  int bottom = 0;
  int left = 0;
  int right = 0;
  int fixedTop = 0;
  int fixedBottom = 0;
  int fixedLeft = 0;
  int fixedRight = 0;
  std::vector<int> rowBreaks;     // 0-based row indices
  std::vector<int> columnBreaks;  // 0-based column indices
};

/// A refused page setup: the message and the control that gets the focus.
struct PageSetupError {
  std::string message;
  int control = 0;
};

/// The checks of the page-setup dialog's OK, in their order; none when the values may be
/// stored. rows and columns: the report's counts.
[[nodiscard]] std::optional<PageSetupError> CheckPageSetup(const PageSetupValues& values, int rows, int columns);

}  // namespace qvbb
