#pragma once
// The arithmetic of the grid views' pages, free of views and devices: body column edges
// on the screen and on paper, row positions, the height that is left for body rows,
// pages, the scroll limit, the odd/even page walk and the line breaks of block texts.
// Lengths are device units of the target. Damaged inputs (negative widths, a character
// width of 0, huge heights or row counts) give empty or zero results: no division by
// zero, no overflow.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "docframe/region_name.h"
#include "foundation/draw/painter.h"

namespace docframe {

/// A length computed in 64 bits, brought back into a range where sums of a few of them
/// still fit an int.
[[nodiscard]] int ClampLength(long long value);

/// The body column edges on paper: element i is where the text of column i starts,
/// element n (n = widths.size()) the right edge of the last column. Columns are
/// widths[i] + 1 characters of the usable width shared in proportion, each edge on a
/// whole character from left + c, the rounding carried on; the last edge is left +
/// usable. Negative widths count as 0; c below 1 counts as 1.
[[nodiscard]] std::vector<int> PrinterColumnEdges(const std::vector<int>& widths, int left, int usable, int c);

/// The body column edges on the screen: columns keep c x (width + 1) and share the spare
/// room of the client width (less the margins and their natural width, at least 0)
/// equally; the remainder goes to the last column's right edge. No columns: one edge at
/// left + c.
[[nodiscard]] std::vector<int> ScreenColumnEdges(const std::vector<int>& widths, int left, int right,
                                                 int clientWidth, int c);

/// The vertical layout of one page or screen: margins, row spacing, the heights of the
/// title, head, body and tail fonts, the row counts of the regions and the body rows on
/// a page.
struct RowGeometry {
  int top = 0;
  int bottom = 0;
  int spacing = 0;
  int title = 0;
  int head = 0;
  int body = 0;
  int tail = 0;
  int headRows = 0;
  int formHeadRows = 0;
  int formFootRows = 0;
  int footRows = 0;
  int rowsPerPage = 0;

  /// The body row pitch (body height + spacing).
  [[nodiscard]] int Pitch() const { return ClampLength(static_cast<long long>(body) + spacing); }
  /// The top of a row's text: "TOPIC" at top + spacing; "HEAD", "FORMHEAD", "TEXT",
  /// "FORMFOOT" and "FOOT" below it in turn; any other name ("TAIL") 0. TEXT rows are
  /// placed relative to scrollTop, the first body row shown.
  [[nodiscard]] int RowY(RegionName region, int row, int scrollTop) const;
  /// Everything but the body rows: margins, title, head and foot rows, column heads and
  /// table foot, with their spacing.
  [[nodiscard]] long long FixedHeight() const;
  /// Body rows fitting the page height; 0 when none fits or a row has no height.
  [[nodiscard]] int RowsPerPage(int pageHeight) const;
};

/// Pages of a body: -1 when no row fits a page, else (rows - 1) / rowsPerPage + 1.
[[nodiscard]] int PageCount(int bodyRows, int rowsPerPage);

/// The largest first body row shown on the screen: body rows less the rows per page (at
/// least one), not below 0.
[[nodiscard]] int ScrollLimit(int bodyRows, int rowsPerPage);

/// Odd and even pages: which page is printed as the n-th physical page of a run over
/// from..to (in either direction). mode 1 odd pages, 2 even pages, otherwise every page.
/// 0 when the run ends before page n.
[[nodiscard]] int OddEvenPage(int n, int from, int to, int mode);

/// The lines of a block text: a backslash breaks the line; two backslashes stand for one
/// backslash in the line.
[[nodiscard]] std::vector<std::string> SplitBlockLines(std::string_view text);

/// What a paint measured at its start, used while it draws. depth counts the paints in
/// progress (OnDraw and a DrawBody inside it); outside a paint nothing is cached.
struct LayoutCache {
  int depth = 0;
  bool printing = false;
  qvdraw::Painter* painter = nullptr;
  int rowsPerPage = 0;
  std::array<int, 4> unitWidths{};  // "T" in the title, head, body and tail fonts
  std::vector<int> columnX;
  bool bodyCached = false;
  int bodyOriginY = 0;  // the y of the first body row shown
  int bodyPitch = 0;
  int bodyScrollTop = 0;

  [[nodiscard]] bool Holds(bool forPrinting) const { return depth > 0 && printing == forPrinting; }
};

}  // namespace docframe
