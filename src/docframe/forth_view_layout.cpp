// The grid's layout: margins, page size, column and row positions, rows per page, pages,
// cell rectangles, hit testing and the screen's scroll position. Every rule is computed
// by docframe/grid_layout.h; this file gathers its inputs from the view, the print
// settings, the printer and the window.

#include <algorithm>
#include <cmath>

#include "docframe/forth_view.h"
#include "foundation/gbk.h"
#include "shell/qv_app.h"

using docframe::DrawContext;
using docframe::RegionName;

namespace {

// Turns print settings, fonts and the scroll position into device positions, and window points
// back into cells. Unit widths and margins give the column edges, the row geometry gives the row
// positions, and cell rectangles, block rectangles and hit tests are built from these two. During
// a paint PrepareLayoutCache fills m_layoutCache and the getters answer from it where it holds for
// the same target; otherwise they compute afresh. A printing flag, or a DrawContext that is null
// for the screen, chooses between paper and window.
bool IsHeadOrFoot(RegionName region) { return region == RegionName::HEAD || region == RegionName::FOOT; }

// The slot of a region's character width in the cache: title, head, body, tail.
std::size_t UnitSlot(RegionName region) {
  // The slot numbers must follow the order of kUnitRegions, because PrepareLayoutCache fills slot
  // i from the i-th region there. The form head and form foot share the body's slot, and FOOT
  // falls to the default slot, which is measured in the tail's font.
  switch (region) {
    case RegionName::TOPIC:
      return 0;
    case RegionName::HEAD:
      return 1;
    case RegionName::FORMHEAD:
    case RegionName::TEXT:
    case RegionName::FORMFOOT:
      return 2;
    default:
      return 3;
  }
}

constexpr RegionName kUnitRegions[] = {RegionName::TOPIC, RegionName::HEAD, RegionName::TEXT, RegionName::TAIL};

// Tenths of a millimetre (damaged values of any size) in device units.
int Scaled(long long tenths, double scale) {
  const double units = std::trunc(static_cast<double>(tenths) * scale);
  // The clamp has to come before the cast, since converting a double outside the range of long
  // long is undefined behaviour. Fractions are already cut toward zero: 25 tenths at a scale of
  // 0.3 give 7.
  return docframe::ClampLength(static_cast<long long>(std::clamp(units, -1e12, 1e12)));
}

// Falls back to the last margins qvprint knows while there is no application object, so a print
// layout can be worked out without one.
qvprint::PrinterMargins PrinterBorders() { return HasApp() ? GetApp().PrinterMargins() : qvprint::LastPrinterMargins(); }

}  // namespace

// ---- measuring --------------------------------------------------------------------------------

const qvdraw::TextMeasure* CForthView::ScreenMeasure() const { return m_pHost ? m_pHost->ScreenMeasure() : nullptr; }

// Tries three sources in order: the painter of the running paint, the window's measure, and an
// estimate from the font height. By the estimate a text of 6 GBK bytes at height 20 is 60 wide.
int CForthView::GetTextWidth(const std::string& text, RegionName region, bool printing) {
  const QvLogFont font = GetRegionFont(region, printing);
  if (m_layoutCache.Holds(printing) && m_layoutCache.painter != nullptr) {
    // This leaves the painter on the region's font, so drawing code has to set its own font again
    // before it measures or draws.
    m_layoutCache.painter->SetFont(font);
    return m_layoutCache.painter->Metrics().TextExtent(text).width;
  }
  if (const qvdraw::TextMeasure* measure = ScreenMeasure()) return measure->TextExtent(font, text).width;
  // No device at all: half the font's height per GBK byte.
  return docframe::ClampLength(static_cast<long long>(gbk::Length(text)) * font.height / 2);
}

// The unit is the width of a "T" in the region's font and is at least 1, in the cache as well as
// here.
int CForthView::GetUnitWidth(RegionName region, bool printing) {
  if (m_layoutCache.Holds(printing)) return m_layoutCache.unitWidths[UnitSlot(region)];
  return std::max(1, GetTextWidth("T", region, printing));
}

// ---- page -------------------------------------------------------------------------------------

int CForthView::GetRowSpacing(bool printing) const {
  const double scale = printing ? m_dScaleY : m_dScreenSpacingScale;
  return std::max(0, Scaled(m_printSettings.page[CFormPrintSettings::PageRow], scale));
}

// On paper the settings count from the paper's edge, so the printer's border is taken off: 200
// tenths with a border of 50 at scale 0.5 give 75. The left border also serves the right side and
// the top border the bottom, as in GetPageSize. A setting smaller than the border gives a negative
// margin.
docframe::Margins CForthView::GetMargins(bool printing) const {
  if (!printing) return {m_nMarginLeft, m_nMarginTop, m_nMarginRight, m_nMarginBottom};
  const auto& page = m_printSettings.page;
  const qvprint::PrinterMargins borders = PrinterBorders();
  const long long left = borders.left;
  const long long top = borders.top;
  return {Scaled(page[CFormPrintSettings::PageLeft] - left, m_dScaleX),
          Scaled(page[CFormPrintSettings::PageTop] - top, m_dScaleY),
          Scaled(page[CFormPrintSettings::PageRight] - left, m_dScaleX),
          Scaled(page[CFormPrintSettings::PageBottom] - top, m_dScaleY)};
}

qvdraw::Size CForthView::GetPageSize(bool printing) {
  if (printing) {
    // The settings hold the paper as it is turned for printing.
    const auto& page = m_printSettings.page;
    const qvprint::PrinterMargins borders = PrinterBorders();
    return {Scaled(page[CFormPrintSettings::PageWidth] - 2LL * borders.left, m_dScaleX),
            Scaled(page[CFormPrintSettings::PageLength] - 2LL * borders.top, m_dScaleY)};
  }
  const std::optional<docframe::ClientArea> client = m_pHost ? m_pHost->GetClientArea() : std::nullopt;
  if (!client) return {0, 0};
  const docframe::Margins margins = GetMargins(false);
  // The text area is measured through the TEXT columns, whose positions come from the client area.
  // Measuring it through head or foot positions would recurse, because GetColumnX asks GetPageSize
  // for those.
  const int width = docframe::ClampLength(static_cast<long long>(margins.left) + GetTextAreaWidth(false) + margins.right);
  // The horizontal scroll bar costs height only when the grid is wider than the window: a 900 wide
  // grid in an 800 by 600 client area with a bar of 17 leaves 583.
  const int height = client->height - (client->width < width ? client->hScrollHeight : 0);
  return {width, height};
}

// The rows per page are passed in and not asked for here, because ComputeRowsPerPage itself builds
// a geometry and would recurse. Callers pass 0 when the result does not depend on the count.
docframe::RowGeometry CForthView::MakeRowGeometry(bool printing, int rowsPerPage) const {
  const docframe::Margins margins = GetMargins(printing);
  docframe::RowGeometry g;
  g.top = margins.top;
  g.bottom = margins.bottom;
  g.spacing = GetRowSpacing(printing);
  g.title = GetRegionFont(RegionName::TOPIC, printing).height;
  g.head = GetRegionFont(RegionName::HEAD, printing).height;
  g.body = GetRegionFont(RegionName::TEXT, printing).height;
  g.tail = GetRegionFont(RegionName::TAIL, printing).height;
  g.headRows = m_nHeadRows;
  g.formHeadRows = m_nFormHeadRows;
  g.formFootRows = m_nFormFootRows;
  g.footRows = m_nFootRows;
  g.rowsPerPage = rowsPerPage;
  return g;
}

int CForthView::GetFixedHeight(bool printing) const {
  return docframe::ClampLength(MakeRowGeometry(printing, 0).FixedHeight());
}

int CForthView::ComputeRowsPerPage(bool printing) {
  return MakeRowGeometry(printing, 0).RowsPerPage(GetPageSize(printing).height);
}

int CForthView::GetRowsPerPage(bool printing) {
  // Only the screen's count is taken from the cache. A cached 0 means not yet known, so it is
  // computed again.
  if (!printing && m_layoutCache.Holds(false) && m_layoutCache.rowsPerPage > 0) return m_layoutCache.rowsPerPage;
  return ComputeRowsPerPage(printing);
}

int CForthView::GetPageCount(bool printing) { return docframe::PageCount(m_nBodyRows, GetRowsPerPage(printing)); }

// ---- columns ----------------------------------------------------------------------------------

std::vector<int> CForthView::ComputeColumnPositions(bool printing) {
  const int c = GetUnitWidth(RegionName::TEXT, printing);
  const docframe::Margins margins = GetMargins(printing);
  std::vector<int> widths(m_columnWidths.begin(), m_columnWidths.end());
  // Brings the list to exactly m_nColumns widths: missing ones become 0 and surplus ones are
  // dropped.
  widths.resize(static_cast<std::size_t>(std::max(0, m_nColumns)), 0);
  if (printing) {
    const long long usable = static_cast<long long>(GetPageSize(true).width) - margins.left - margins.right;
    return docframe::PrinterColumnEdges(widths, margins.left, docframe::ClampLength(usable), c);
  }
  const std::optional<docframe::ClientArea> client = m_pHost ? m_pHost->GetClientArea() : std::nullopt;
  // Without a window there is still one edge more than there are columns, all at 0, so GetColumnX
  // always has an edge to return.
  if (!client) return std::vector<int>(widths.size() + 1, 0);
  return docframe::ScreenColumnEdges(widths, margins.left, margins.right, client->width - client->vScrollWidth, c);
}

// For head and foot fields, col is a field's index in its row when useCells is set, and otherwise
// the position itself in thousandths of the usable width. For the table's regions, col picks a
// column edge and useCells has no effect.
int CForthView::GetColumnX(int col, bool printing, RegionName region, int row, bool useCells) {
  const RegionName which = docframe::ColumnRegion(region);
  if (IsHeadOrFoot(which)) {
    int position = col;
    if (useCells) {
      const auto& rows = which == RegionName::HEAD ? m_headCells : m_footCells;
      // A row or field that does not exist stays at position 0, which is the left margin.
      position = 0;
      if (row >= 0 && static_cast<std::size_t>(row) < rows.size() && col >= 0 &&
          static_cast<std::size_t>(col) < rows[static_cast<std::size_t>(row)].size())
        position = rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)].position;
    }
    const docframe::Margins margins = GetMargins(printing);
    const long long usable = static_cast<long long>(GetPageSize(printing).width) - margins.right - margins.left;
    // Multiplying before dividing keeps the precision: margin 40, usable width 900 and position
    // 500 give 490.
    return docframe::ClampLength(margins.left + usable * position / 1000);
  }
  // The cached edges count only if their number fits the present column count. This also rejects
  // the list while PrepareLayoutCache has emptied it and is computing the new one.
  const bool cached = m_layoutCache.Holds(printing) &&
                      m_layoutCache.columnX.size() == static_cast<std::size_t>(std::max(0, m_nColumns)) + 1;
  const std::vector<int> computed = cached ? std::vector<int>() : ComputeColumnPositions(printing);
  const std::vector<int>& edges = cached ? m_layoutCache.columnX : computed;
  // Column m_nColumns is valid and gives the table's right edge. Larger numbers give that edge
  // too, and negative ones give the first edge.
  return edges[static_cast<std::size_t>(std::clamp(col, 0, static_cast<int>(edges.size()) - 1))];
}

// The line stands half a character left of the column's text position: a unit of 9 puts it 4
// pixels to the left.
int CForthView::GetColumnLineX(int col, bool printing, RegionName region, int row) {
  return GetColumnX(col, printing, region, row, true) - (GetUnitWidth(region, printing) - 1) / 2;
}

int CForthView::GetTextAreaWidth(bool printing) {
  return GetColumnX(m_nColumns, printing, RegionName::TEXT, 0, true) - GetMargins(printing).left;
}

// A head or foot field is as wide as its stored number of characters, or 0 if it does not exist. A
// body column loses one unit for the space around its line: edges at 100 and 180 with a unit of 8
// leave 72.
int CForthView::GetCellWidth(int col, bool printing, RegionName region, int row) {
  const RegionName which = docframe::ColumnRegion(region);
  const int c = GetUnitWidth(region, printing);
  if (IsHeadOrFoot(which)) {
    const auto& rows = which == RegionName::HEAD ? m_headCells : m_footCells;
    if (row < 0 || static_cast<std::size_t>(row) >= rows.size() || col < 0 ||
        static_cast<std::size_t>(col) >= rows[static_cast<std::size_t>(row)].size())
      return 0;
    return docframe::ClampLength(static_cast<long long>(c) *
                                 rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)].width);
  }
  return GetColumnX(col + 1, printing, RegionName::TEXT, row, true) - c -
         GetColumnX(col, printing, RegionName::TEXT, row, true);
}

int CForthView::GetMaxCellCount(RegionName region) const {
  const auto& rows = docframe::ColumnRegion(region) == RegionName::HEAD ? m_headCells : m_footCells;
  std::size_t most = 0;
  for (const CRegionRowCells& cells : rows) most = std::max(most, cells.size());
  return static_cast<int>(most);
}

// ---- rows -------------------------------------------------------------------------------------

int CForthView::GetRowY(int row, const DrawContext* dc, RegionName region) {
  const bool printing = dc != nullptr && dc->IsPrinting();
  // The cached origin belongs to the first row shown, so rows are counted from the scroll
  // position: origin 120, scroll top 10 and pitch 22 put row 13 at 186.
  if (region == RegionName::TEXT && m_layoutCache.Holds(printing) && m_layoutCache.bodyCached)
    return docframe::ClampLength(m_layoutCache.bodyOriginY +
                                 (static_cast<long long>(row) - m_layoutCache.bodyScrollTop) * m_layoutCache.bodyPitch);
  // Only the regions below the body need the rows per page. For the others 0 will do and the page
  // size need not be measured.
  const int rowsPerPage = region == RegionName::FORMFOOT || region == RegionName::FOOT ? GetRowsPerPage(printing) : 0;
  return MakeRowGeometry(printing, rowsPerPage).RowY(region, row, GetScrollTop(dc));
}

// The line lies in the gap above the row: a spacing of 5 puts it 3 pixels above the row's text.
int CForthView::GetRowLineY(int row, const DrawContext* dc, RegionName region) {
  const bool printing = dc != nullptr && dc->IsPrinting();
  return GetRowY(row, dc, region) - (GetRowSpacing(printing) + 1) / 2;
}

qvdraw::Rect CForthView::GetCellRect(int row, int col, RegionName region, const DrawContext* dc) {
  const bool printing = dc != nullptr && dc->IsPrinting();
  const int c = GetUnitWidth(region, printing);
  qvdraw::Rect rect;
  rect.left = GetColumnLineX(col, printing, region, row) + 1;
  rect.top = GetRowLineY(row, dc, region) + 1;
  // The right side is exclusive and falls on the next column's line. With body edges at 100 and
  // 180 and a unit of 9, left is 97, the width is 71 and right is 176, which is the line at 180 -
  // 4.
  rect.right = docframe::ClampLength(static_cast<long long>(rect.left) + GetCellWidth(col, printing, region, row) + c - 1);
  rect.bottom = GetRowLineY(row + 1, dc, region);
  // The head's last row and the foot's first row give up two pixels on the side where the table's
  // thick frame runs.
  if (region == RegionName::HEAD && row == m_nHeadRows - 1) rect.bottom -= 2;
  if (region == RegionName::FOOT && row == 0) rect.top += 2;
  return rect;
}

int CForthView::GetEditWidth(int row, int col, RegionName region) {
  const int width = GetCellWidth(col, false, region, row);
  if (!IsHeadOrFoot(docframe::ColumnRegion(region))) return width;
  docframe::CellInfo info;
  GetCellInfo(row, col, region, info);
  // The text, the caret after it and a pixel of room before the field's line.
  const long long wanted = static_cast<long long>(GetTextWidth(info.text, region, false)) + 3;
  if (wanted <= width) return width;
  const long long pageRight =
      static_cast<long long>(GetPageSize(false).width) - GetMargins(false).right;
  const long long room = pageRight - GetColumnX(col, false, region, row, true);
  // The field grows to fit its text but stops at the right margin, and it never gets narrower than
  // its cell: a wanted 153 with room for 120 gives 120.
  return docframe::ClampLength(std::max<long long>(width, std::min(wanted, room)));
}

qvdraw::Rect CForthView::GetEditRect(int row, int col, RegionName region) {
  qvdraw::Rect rect = GetCellRect(row, col, region, nullptr);
  rect.right = docframe::ClampLength(static_cast<long long>(rect.right) + GetEditWidth(row, col, region) -
                                     GetCellWidth(col, false, region, row));
  return rect;
}

// Takes the two corners in either order and cuts the block to the rows and columns shown. The
// result is empty if either corner lies outside the body or nothing of the block is shown. Its
// sides lie on the ruling lines, not inside them.
qvdraw::Rect CForthView::GetBlockRect(const DrawContext* dc, int row1, int row2, int col1, int col2,
                                      RegionName region1, RegionName region2) {
  if (region1 != RegionName::TEXT || region2 != RegionName::TEXT || m_nColumns <= 0) return {};
  const bool printing = dc != nullptr && dc->IsPrinting();
  const int first = GetScrollTop(dc);
  const int shownEnd = std::min(first + std::max(0, GetRowsPerPage(printing)), m_nBodyRows);  // past the last shown
  const int top = std::max(std::min(row1, row2), first);
  // Ends are exclusive: rows 7 and 3 with row 5 first on screen, ten rows per page and fifty in
  // all, give 5 up to 8.
  const int bottom = std::min(std::max(row1, row2) + 1, shownEnd);
  const int left = std::max(std::min(col1, col2), 0);
  const int right = std::min(std::max(col1, col2) + 1, m_nColumns);
  if (top >= bottom || left >= right) return {};
  return {GetColumnLineX(left, printing, RegionName::TEXT, 0), GetRowLineY(top, dc, RegionName::TEXT),
          GetColumnLineX(right, printing, RegionName::TEXT, 0), GetRowLineY(bottom, dc, RegionName::TEXT)};
}

// ---- the paint's cache ------------------------------------------------------------------------

void CForthView::PrepareLayoutCache(DrawContext& dc) {
  docframe::LayoutCache& cache = m_layoutCache;
  const bool printing = dc.IsPrinting();
  // The outer depth is kept so that a paint inside a paint adds one level, which CGridPaintScope
  // takes off again.
  const int outer = cache.depth;
  // The character widths first, measured on the target itself; until they are in, nothing
  // of an earlier cache is used.
  cache.depth = 0;
  for (std::size_t i = 0; i < cache.unitWidths.size(); ++i) {
    dc.Painter().SetFont(GetRegionFont(kUnitRegions[i], printing));
    cache.unitWidths[i] = std::max(1, dc.Metrics().TextExtent("T").width);
  }
  cache.printing = printing;
  cache.painter = &dc.Painter();
  cache.columnX.clear();
  cache.rowsPerPage = 0;
  cache.bodyCached = false;
  // The cache is switched on here, before the edges are computed, so that they use the unit widths
  // just measured and not a second measurement.
  cache.depth = outer + 1;
  cache.columnX = ComputeColumnPositions(printing);
  // This comes after the columns, because the screen's page height depends on whether the grid is
  // wider than the window.
  cache.rowsPerPage = ComputeRowsPerPage(printing);
  const docframe::RowGeometry geometry = MakeRowGeometry(printing, 0);
  cache.bodyScrollTop = GetScrollTop(&dc);
  cache.bodyPitch = geometry.Pitch();
  cache.bodyOriginY = geometry.RowY(RegionName::TEXT, 0, 0);  // the first row shown
  // Set last, since GetRowY relies on the origin, pitch and scroll top as soon as this is true.
  cache.bodyCached = true;
}

// ---- hit testing ------------------------------------------------------------------------------

bool CForthView::HitRow(int x, int y, int row, RegionName region, bool lastFormFoot, docframe::HitResult& hit) {
  const std::string name(docframe::ToText(region));
  const int cells = GetCellCount(row, region);
  // The row is filled in even when the method then returns false, so a caller must not use the
  // result without checking.
  hit.row = row;
  for (int col = 0; col < cells; ++col) {
    const qvdraw::Rect rect = GetCellRect(row, col, region, nullptr);
    if (x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom) {
      hit.col = col;
      hit.kind = name;
      return true;
    }
    // The point lies in the free space between the last body row and the form foot. This goes
    // before the tests on x, or a point beside the table would count as a column line.
    if (region == RegionName::FORMFOOT && row == 0 && y < rect.top) {
      hit.kind = "OUTCLIENT";
      return true;
    }
    // The columns to the left have been passed already, so the point is on the line between col -
    // 1 and col, and the right-hand column is reported. Left of column 0 the suffix is L.
    if (x < rect.left) {
      hit.col = col;
      hit.kind = name + (col == 0 ? "L" : "H");
      return true;
    }
    if (col == cells - 1 && x >= rect.right) {
      // Right of the last cell the column is one past the last, so the table's outer line has a
      // number of its own.
      hit.col = cells;
      hit.kind = name + "H";
      return true;
    }
    if (y < rect.top) {
      hit.col = col;
      hit.kind = name + "V";
      return true;
    }
    if (lastFormFoot && y >= rect.bottom) {
      hit.row = row + 1;
      hit.col = col;
      hit.kind = "FORMFOOTV";
      return true;
    }
  }
  return false;
}

// Goes down the form head, the shown body rows and the form foot; the first row whose lower line
// is below the point takes it.
bool CForthView::HitTable(int x, int y, docframe::HitResult& hit) {
  for (int row = 0; row < m_nFormHeadRows; ++row)
    if (y < GetRowLineY(row + 1, nullptr, RegionName::FORMHEAD)) return HitRow(x, y, row, RegionName::FORMHEAD, false, hit);
  const int first = m_nScrollTop;
  const int rows = GetRowsPerPage(false);
  for (int row = first; row < first + rows; ++row) {
    if (row >= m_nBodyRows) {
      // The empty line below the last body row: a filled last row gets a follower.
      if (row == m_nBodyRows && m_bEditable && !m_bProbing && y >= GetRowLineY(row, nullptr, RegionName::TEXT) &&
          y < GetRowLineY(row + 1, nullptr, RegionName::TEXT)) {
        const int current = m_nRow;
        // AppendRowIfFilled examines the row at m_nRow, so the last body row is made current for
        // the call and the user's row is put back afterwards.
        m_nRow = m_nBodyRows - 1;
        AppendRowIfFilled();
        m_nRow = current;
      }
      // The append may have raised m_nBodyRows, so the bound is checked again: a new row can be
      // hit at once, otherwise the body ends here.
      if (row >= m_nBodyRows) break;
    }
    if (y < GetRowLineY(row + 1, nullptr, RegionName::TEXT)) return HitRow(x, y, row, RegionName::TEXT, false, hit);
  }
  for (int row = 0; row < m_nFormFootRows; ++row)
    if (y < GetRowLineY(row + 1, nullptr, RegionName::FORMFOOT))
      return HitRow(x, y, row, RegionName::FORMFOOT, row == m_nFormFootRows - 1, hit);
  return false;
}

docframe::HitResult CForthView::HitTest(int x, int y) {
  docframe::HitResult hit;
  if (GetRowsPerPage(false) <= 0) return hit;
  if (y < GetRowLineY(0, nullptr, RegionName::HEAD) || y > GetRowLineY(m_nFootRows, nullptr, RegionName::FOOT))
    return hit;
  // HitRow writes into this one even for a miss, so hit stays untouched as the answer for no hit.
  docframe::HitResult found;
  if (y < GetRowLineY(0, nullptr, RegionName::FORMHEAD)) {
    for (int row = 0; row < m_nHeadRows; ++row)
      if (y < GetRowLineY(row + 1, nullptr, RegionName::HEAD)) {
        // In the head and the foot only a point inside a field counts. Their lines and edges are a
        // miss, whereas the table reports its own.
        if (HitRow(x, y, row, RegionName::HEAD, false, found) && found.kind == "HEAD") return found;
        return hit;
      }
    return hit;
  }
  if (y < GetRowLineY(0, nullptr, RegionName::FOOT)) {
    if (HitTable(x, y, found)) return found;
    return hit;
  }
  for (int row = 0; row < m_nFootRows; ++row)
    if (y < GetRowLineY(row + 1, nullptr, RegionName::FOOT)) {
      if (HitRow(x, y, row, RegionName::FOOT, false, found) && found.kind == "FOOT") return found;
      return hit;
    }
  return hit;
}

// Tests a point without changing the data: the flag keeps HitTable from appending a row. It is
// cleared on both ways out, because a flag left set would stop later clicks from appending.
docframe::HitResult CForthView::ProbeHit(int x, int y) {
  m_bProbing = true;
  docframe::HitResult hit;
  try {
    hit = HitTest(x, y);
  } catch (...) {
    m_bProbing = false;
    throw;
  }
  m_bProbing = false;
  return hit;
}

// ---- scrolling --------------------------------------------------------------------------------

int CForthView::GetScrollLimit() { return docframe::ScrollLimit(m_nBodyRows, GetRowsPerPage(false)); }

// Does nothing while no row fits the page, and tells the host only when the clamped position
// really differs from the present one.
void CForthView::ScrollTo(int firstRow) {
  if (GetRowsPerPage(false) <= 0) return;
  const int top = std::clamp(firstRow, 0, GetScrollLimit());
  if (top == m_nScrollTop) return;
  m_nScrollTop = top;
  if (m_pHost) m_pHost->ScrollSizesChanged(true);
}

void CForthView::OnViewSize() {
  // Size changes that arrive before the view is ready are ignored.
  if (m_bViewReady) UpdateScrollSizes(true);
}
