/*
 * Places report cells in device pixels, scrolls up to four panes and finds the help keyword in a
 * text. ColumnPixels and RowPixels turn stored sizes into whole pixels for a DeviceScale, and
 * extents are sums of these, so positions and scrolling agree. PaneGeometry answers for one pane
 * at the scroll position it was built with. PaneGrid owns the panes: its scrolling methods build a
 * PaneGeometry, choose a new first index and hand it to SetFirstColumn or SetFirstRow, which keep
 * panes sharing a column or row in step and return the indexes of the panes affected.
 */
#include "report/report_geometry.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "foundation/printing/printer_margins.h"
#include "report/bb_data.h"

namespace qvbb {

namespace {

// Cuts to whole pixels cell by cell: size 55 at zoom 50 and scale 1 is 27.5, so 27, and two such
// columns take 54 pixels, not 55. Adding the sizes first and converting the sum would therefore
// give other positions.
int Pixels(std::int32_t size, double zoom, double scale) {
  if (size <= 0 || zoom <= 0) return 0;
  const double px = std::trunc(static_cast<double>(size) * zoom * scale * 0.01);
  // Converting a double beyond the int range is undefined, so large values stop at INT_MAX.
  return px >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(px);
}

// Checks the grid's count and the list's length separately; an index with no stored size counts as
// 0 and takes no pixels.
std::int32_t At(const std::vector<std::int32_t>& sizes, int index, int count) {
  if (index < 0 || index >= count || static_cast<std::size_t>(index) >= sizes.size()) return 0;
  return sizes[static_cast<std::size_t>(index)];
}

}  // namespace

int ClampScreenZoom(int zoom) { return std::clamp(zoom, kMinScreenZoom, kMaxScreenZoom); }

DeviceScale DeviceScale::Screen(int zoom) { return DeviceScale{ClampScreenZoom(zoom), kScreenScale, kScreenScale, false, 1}; }

// Unlike Screen, takes the zoom as given, without clamping it.
DeviceScale DeviceScale::Printer(int printZoom, int dpiX, int dpiY) {
  DeviceScale s;
  s.zoom = printZoom;
  // An inch has 254 tenths of a millimetre, so this is dots per tenth. At 600 dpi and zoom 100 a
  // size of 100, which is 10 mm, gives 236 dots.
  s.x = dpiX / 254.0;
  s.y = dpiY / 254.0;
  s.printing = true;
  s.unit = qvprint::DotsPerQuarterMm(dpiX, true);
  return s;
}

int ColumnPixels(const CQvbbData& report, int column, const DeviceScale& scale) {
  return Pixels(At(report.aColWidth, column, report.nColNum), scale.zoom, scale.x);
}

int RowPixels(const CQvbbData& report, int row, const DeviceScale& scale) {
  return Pixels(At(report.aRowHeight, row, report.nRowNum), scale.zoom, scale.y);
}

// Covers first up to but not including end, cut to the grid; an empty or reversed range gives 0.
// The sum has 64 bits because a single column may already reach INT_MAX.
std::int64_t ColumnsExtent(const CQvbbData& report, int first, int end, const DeviceScale& scale) {
  std::int64_t sum = 0;
  for (int c = std::max(first, 0); c < std::min(end, report.nColNum); ++c) sum += ColumnPixels(report, c, scale);
  return sum;
}

std::int64_t RowsExtent(const CQvbbData& report, int first, int end, const DeviceScale& scale) {
  std::int64_t sum = 0;
  for (int r = std::max(first, 0); r < std::min(end, report.nRowNum); ++r) sum += RowPixels(report, r, scale);
  return sum;
}

// Half the range is used so that the difference of two clamped values still fits: INT_MAX / 2 -
// INT_MIN / 2 is exactly INT_MAX. Widths and heights can thus be taken from clamped edges without
// overflow.
int ClampToInt(std::int64_t value) {
  return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN / 2, INT_MAX / 2));
}

// Only panes in the first column have the left header and only those in the first row the top one.
// At zoom 100 they take 30 and 20 pixels, at zoom 55 they take 16 and 11.
qvdraw::Size HeaderSize(int zoom, PanePlace place) {
  return {place.column == 0 ? zoom * 30 / 100 : 0, place.row == 0 ? zoom * 20 / 100 : 0};
}

// Returns the new first index, always within the list, or 0 for an empty one. area is the visible
// length in pixels; position is read only by ThumbTrack.
int ScrollAxis(const std::vector<int>& pixels, int first, int area, ScrollCode code, int position) {
  const int count = static_cast<int>(pixels.size());
  if (count == 0) return 0;
  const int last = count - 1;
  first = std::clamp(first, 0, last);
  // One entry more than there are indexes, so that edge[i + 1] is also the far edge of the last
  // one.
  std::vector<std::int64_t> edge(pixels.size() + 1, 0);  // edge[i]: the near edge of index i
  for (int i = 0; i < count; ++i) edge[i + 1] = edge[i] + pixels[i];
  switch (code) {
    case ScrollCode::LineBack:
      return std::max(first - 1, 0);
    case ScrollCode::LineForward:
      return std::min(first + 1, last);
    case ScrollCode::PageBack: {
      if (first == 0) return 0;
      // Goes back while the cells before the old first one still fit in the area. With cells of
      // 40, area 100 and first 5 it returns 3, as cells 3 and 4 take 80 and a third would make
      // 120. It moves by at least one cell, even one larger than the area.
      int c = first - 1;
      while (c > 0 && edge[first] - edge[c - 1] <= area) --c;
      return c;
    }
    case ScrollCode::PageForward: {
      // Stops at the first cell whose far edge reaches the end of the area, so a cell cut off
      // there leads the next page. With cells of 40, area 100 and first 0 that is cell 2, which
      // ends at 120.
      int c = std::min(first + 1, last);
      while (c < last && edge[c + 1] - edge[first] < area) ++c;
      return c;
    }
    case ScrollCode::ThumbTrack: {
      // position is measured in pixels from the start of index 0. With cells of 40, position 40
      // still gives index 0 and 41 gives index 1.
      for (int c = 0; c < count; ++c)
        if (edge[c + 1] >= position) return c;
      return last;
    }
    case ScrollCode::First:
      return 0;
    case ScrollCode::Last:
      return last;
    // The position stays, apart from the clamping of first above.
    case ScrollCode::ThumbPosition:
    case ScrollCode::EndScroll:
      break;
  }
  return first;
}

// ---- PaneGeometry --------------------------------------------------------------------

PaneGeometry::PaneGeometry(const CQvbbData& report, const ReportPane& pane, const DeviceScale& scale)
    : report_(report), pane_(pane), scale_(scale), header_(HeaderSize(scale.zoom, pane.place)) {
  // The scroll offset is worked out once here. After firstColumn or firstRow changes, a new
  // PaneGeometry is needed.
  scrollX_ = ColumnsExtent(report, 0, pane.firstColumn, scale);
  scrollY_ = RowsExtent(report, 0, pane.firstRow, scale);
}

// Counts from the start of the report and ignores the scroll offset, unlike CellRect.
qvdraw::Point PaneGeometry::CellOrigin(int columns, int rows) const {
  return {ClampToInt(header_.width + ColumnsExtent(report_, 0, columns, scale_)),
          ClampToInt(header_.height + RowsExtent(report_, 0, rows, scale_))};
}

// Not cut to the pane: with a header of 30, columns of 40 and firstColumn 2, column 3 runs from 70
// to 110 and column 1 starts at -10, to the left of the cell area.
qvdraw::Rect PaneGeometry::CellRect(int column, int row) const {
  const std::int64_t left = header_.width + ColumnsExtent(report_, 0, column, scale_) - scrollX_;
  const std::int64_t top = header_.height + RowsExtent(report_, 0, row, scale_) - scrollY_;
  return {ClampToInt(left), ClampToInt(top), ClampToInt(left + ColumnPixels(report_, column, scale_)),
          ClampToInt(top + RowPixels(report_, row, scale_))};
}

// The far edges never come before the header's, so a pane smaller than its header has an empty
// area, not a negative one.
qvdraw::Rect PaneGeometry::CellArea() const {
  return {header_.width, header_.height, std::max(pane_.clientWidth, header_.width),
          std::max(pane_.clientHeight, header_.height)};
}

// The added screen size leaves room after the last cell, which ScrollAxis allows to become the
// first one shown.
qvdraw::Size PaneGeometry::TotalSize(int screenWidth, int screenHeight) const {
  return {ClampToInt(header_.width + ColumnsExtent(report_, 0, report_.nColNum, scale_) + screenWidth),
          ClampToInt(header_.height + RowsExtent(report_, 0, report_.nRowNum, scale_) + screenHeight)};
}

std::vector<int> PaneGeometry::ColumnPixelList() const {
  std::vector<int> out;
  for (int c = 0; c < report_.nColNum; ++c) out.push_back(ColumnPixels(report_, c, scale_));
  return out;
}

std::vector<int> PaneGeometry::RowPixelList() const {
  std::vector<int> out;
  for (int r = 0; r < report_.nRowNum; ++r) out.push_back(RowPixels(report_, r, scale_));
  return out;
}

// The caret must lie in the cell and in the cell area, because a scrolled cell can reach under the
// header. Right and bottom edges count as outside.
qvdraw::Point PaneGeometry::CaretPlace(qvdraw::Point caret, const qvdraw::Rect& cellRect) const {
  const auto inside = [&](const qvdraw::Rect& r) {
    return caret.x >= r.left && caret.x < r.right && caret.y >= r.top && caret.y < r.bottom;
  };
  return inside(cellRect) && inside(CellArea()) ? caret : kHiddenCaret;
}

// ---- PaneGrid ---------------------------------------------------------------------------

PaneGrid::PaneGrid() { panes_.resize(1); }

void PaneGrid::Split(int rows, int columns) {
  rows = std::clamp(rows, 1, 2);
  columns = std::clamp(columns, 1, 2);
  std::vector<ReportPane> next(static_cast<std::size_t>(rows * columns));
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      // A pane keeps its place's state; a new one takes its row's columns and its
      // column's rows from the nearest existing pane.
      const ReportPane& rowSource = panes_[static_cast<std::size_t>(std::min(r, rows_ - 1) * columns_)];
      // firstRow comes from the row's leftmost pane and firstColumn from the column's top pane,
      // which is enough because the setters keep them equal along a row or column. Splitting one
      // row of two panes with first columns 0 and 5 into two rows gives the lower right pane
      // column 5.
      const ReportPane& colSource = panes_[static_cast<std::size_t>(std::min(c, columns_ - 1))];
      ReportPane& p = next[static_cast<std::size_t>(r * columns + c)];
      p.place = {r, c};
      p.firstColumn = colSource.firstColumn;
      p.firstRow = rowSource.firstRow;
      if (r < rows_ && c < columns_) {
        const ReportPane& old = panes_[static_cast<std::size_t>(r * columns_ + c)];
        p.clientWidth = old.clientWidth;
        p.clientHeight = old.clientHeight;
      }
    }
  }
  // Changed only after the loop, which finds the old panes by the old row and column counts.
  rows_ = rows;
  columns_ = columns;
  panes_ = std::move(next);
}

// Stores next unchecked; the callers here pass an index from ScrollAxis or FirstShowing, which
// lies in the grid.
std::vector<int> PaneGrid::SetFirstColumn(const CQvbbData& report, int index, int next) {
  ReportPane& pane = Pane(index);
  const DeviceScale scale = DeviceScale::Screen(report.nScrFact);
  // Must be measured before firstColumn is overwritten.
  const std::int64_t before = ColumnsExtent(report, 0, pane.firstColumn, scale);
  pane.firstColumn = next;
  for (int r = 0; r < rows_; ++r) Pane(r * columns_ + pane.place.column).firstColumn = next;
  // Moving past columns of no width changes the index but no pixel, so no pane is reported.
  // Otherwise all panes are listed, including those in the other pane column.
  if (ColumnsExtent(report, 0, next, scale) == before) return {};
  std::vector<int> changed;
  for (int i = 0; i < Count(); ++i) changed.push_back(i);
  return changed;
}

std::vector<int> PaneGrid::SetFirstRow(const CQvbbData& report, int index, int next) {
  ReportPane& pane = Pane(index);
  const DeviceScale scale = DeviceScale::Screen(report.nScrFact);
  const std::int64_t before = RowsExtent(report, 0, pane.firstRow, scale);
  pane.firstRow = next;
  // The counterpart of SetFirstColumn: panes side by side share their first row.
  for (int c = 0; c < columns_; ++c) Pane(pane.place.row * columns_ + c).firstRow = next;
  if (RowsExtent(report, 0, next, scale) == before) return {};
  std::vector<int> changed;
  for (int i = 0; i < Count(); ++i) changed.push_back(i);
  return changed;
}

std::vector<int> PaneGrid::ScrollColumns(const CQvbbData& report, int index, ScrollCode code, int position) {
  // Without cells there is no valid first index, so the pane is left as it is.
  if (report.nColNum <= 0 || report.nRowNum <= 0) return {};
  const PaneGeometry geometry(report, Pane(index), DeviceScale::Screen(report.nScrFact));
  return SetFirstColumn(report, index,
                        ScrollAxis(geometry.ColumnPixelList(), Pane(index).firstColumn, geometry.CellArea().Width(),
                                   code, position));
}

std::vector<int> PaneGrid::ScrollRows(const CQvbbData& report, int index, ScrollCode code, int position) {
  if (report.nColNum <= 0 || report.nRowNum <= 0) return {};
  const PaneGeometry geometry(report, Pane(index), DeviceScale::Screen(report.nScrFact));
  return SetFirstRow(report, index,
                     ScrollAxis(geometry.RowPixelList(), Pane(index).firstRow, geometry.CellArea().Height(), code,
                                position));
}

namespace {

// The first index whose near edge lies at or after (far edge of `target` − area), at most
// target itself.
int FirstShowing(const std::vector<int>& pixels, int target, int area) {
  std::int64_t far = 0;
  for (int i = 0; i <= target; ++i) far += pixels[static_cast<std::size_t>(i)];
  std::int64_t edge = 0;
  for (int i = 0; i < target; ++i) {
    if (edge >= far - area) return i;
    edge += pixels[static_cast<std::size_t>(i)];
  }
  return target;
}

}  // namespace

std::vector<int> PaneGrid::EnsureCellVisible(const CQvbbData& report, int index, int column, int row) {
  if (report.nColNum <= 0 || report.nRowNum <= 0) return {};
  column = std::clamp(column, 0, report.nColNum - 1);
  row = std::clamp(row, 0, report.nRowNum - 1);
  const DeviceScale scale = DeviceScale::Screen(report.nScrFact);
  std::vector<int> changed;
  // Both moves may name the same panes; an index is listed only once.
  const auto merge = [&](const std::vector<int>& more) {
    for (int i : more)
      if (std::find(changed.begin(), changed.end(), i) == changed.end()) changed.push_back(i);
  };
  const PaneGeometry g(report, Pane(index), scale);
  const qvdraw::Rect cell = g.CellRect(column, row);
  const qvdraw::Rect area = g.CellArea();
  // Only the near edge decides, so a cell that starts inside the area and is cut off at its end
  // causes no scrolling.
  if (cell.top < area.top || cell.top >= area.bottom)
    merge(SetFirstRow(report, index, FirstShowing(g.RowPixelList(), row, area.Height())));
  // The rectangles from before the row move still serve, since that move changes vertical
  // positions only.
  if (cell.left < area.left || cell.left >= area.right)
    merge(SetFirstColumn(report, index, FirstShowing(g.ColumnPixelList(), column, area.Width())));
  return changed;
}

// ---- help keyword -----------------------------------------------------------------------

namespace {

// Splits UTF-8 by the lead byte, so that caret and selection count characters, not bytes. A byte
// that cannot lead stands alone, and a character cut off at the end keeps the bytes it has; n is
// never 0, so the loop ends.
std::vector<std::string> Characters(const std::string& text) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    std::size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
    n = std::min(n, text.size() - i);
    out.push_back(text.substr(i, n));
    i += n;
  }
  return out;
}

bool IsLetter(const std::string& ch) {
  return ch.size() == 1 && ((ch[0] >= 'a' && ch[0] <= 'z') || (ch[0] >= 'A' && ch[0] <= 'Z'));
}

bool IsOneOf(const std::string& ch, const char* set) {
  return ch.size() == 1 && std::string_view(set).find(ch[0]) != std::string_view::npos;
}

}  // namespace

// Searches back from the caret for an operator followed by a letter, then reads a word forward
// from there. In "A1+SUM(B2)" with the caret at 8 the search stops at "+" and gives "SUM"; the "("
// passed on the way does not stop it, so a caret among the arguments finds the function's name.
std::string GetHelpKeyword(const std::string& visibleText, int caret, int selectionMode, int selStart, int selEnd) {
  if (selectionMode == 2) return {};
  std::vector<std::string> chars = Characters(visibleText);
  if (selectionMode == 1) {
    const int count = static_cast<int>(chars.size());
    int a = std::clamp(std::min(selStart, selEnd), 0, count);
    int b = std::clamp(std::max(selStart, selEnd), 0, count);
    chars = std::vector<std::string>(chars.begin() + a, chars.begin() + b);
    // The caret now counts from the start of the selection: selecting 3 to 6 with the caret at 6
    // gives 3, which is then clamped to 2, the last selected character.
    caret -= a;
  }
  const int count = static_cast<int>(chars.size());
  if (count == 0) return {};
  // The caret is brought into the text searched (its last character at most).
  int i = std::clamp(caret, 0, count - 1);
  int start = 0;
  for (; i >= 0; --i) {
    if (chars[static_cast<std::size_t>(i)] == "#") return "#";
    if (IsOneOf(chars[static_cast<std::size_t>(i)], ")*+-/") && i + 1 < count &&
        IsLetter(chars[static_cast<std::size_t>(i + 1)])) {
      start = i + 1;
      break;
    }
  }
  std::string word;
  for (int j = start; j < count; ++j) {
    const std::string& ch = chars[static_cast<std::size_t>(j)];
    if (word.empty()) {
      if (ch == "#") return "#";
      // An operator before any letter means there is no word: "12+3" gives "". Other characters in
      // front, such as digits or "=", are skipped.
      if (IsOneOf(ch, "()*+-/")) return {};
      if (IsLetter(ch)) word = ch;
      continue;
    }
    if (IsOneOf(ch, "()*+-/")) break;
    // Once a letter has begun the word, anything but an operator or bracket joins it, digits and
    // characters of several bytes included.
    word += ch;
  }
  return word;
}

}  // namespace qvbb
