/*
 * Cuts the body of a report into pages and lays out the cells of one page. Walks joins the body
 * from GetPrintArea with the room from GetPageContentSize into one walk across the columns and one
 * down the rows. CountPages and GetPageRect run the same walks, so their page numbers agree only
 * while scale and strip modes are the same. PageCell turns a running page number into the page
 * column and row for GetPageRect, whose slice ComposePage surrounds with the fixed bands.
 * CheckPageSetup stands apart and tests dialog values before they are stored.
 */
#include "report/report_pages.h"

#include <algorithm>

#include "report/bb_data.h"

namespace qvbb {

namespace {

// An index outside the count or past the stored list gives 0, so a size list shorter than the
// count is never read beyond its end. Negative sizes count as 0, which keeps the sums from
// shrinking.
std::int64_t SizeAt(const std::vector<std::int32_t>& sizes, int index, int count) {
  if (index < 0 || index >= count || static_cast<std::size_t>(index) >= sizes.size()) return 0;
  return std::max<std::int32_t>(sizes[static_cast<std::size_t>(index)], 0);
}

// The range is cut to 0 .. count − 1 first, so an end computed from too large a fixed count does
// no harm.
std::int64_t Sum(const std::vector<std::int32_t>& sizes, int first, int end, int count) {
  std::int64_t s = 0;
  for (int i = std::max(first, 0); i < std::min(end, count); ++i) s += SizeAt(sizes, i, count);
  return s;
}

// One direction of the page walk: the sizes of the body's indices, the content length,
// the strip state (each index adds the fixed length) and the break test.
struct Walk {
  // The two lists are references into the report: a walk must not outlive it, nor be used across a
  // change of these lists.
  const std::vector<std::int32_t>& sizes;
  int count;
  int first;
  int end;
  std::int64_t content;
  bool strips;
  std::int64_t fixed;
  const std::vector<std::int32_t>& breaks;

  [[nodiscard]] bool IsBreak(int index) const {
    return std::find(breaks.begin(), breaks.end(), index) != breaks.end();
  }
  // With strips on, the fixed bands are repeated around each index, so a row of 50 between fixed
  // rows of 30 in all takes 80.
  [[nodiscard]] std::int64_t Step(int index) const { return SizeAt(sizes, index, count) + (strips ? fixed : 0); }
  // Calls page(firstIndex, endIndex) for every page in order; stops when it answers false.
  template <typename F>
  void Pages(F page) const {
    if (first >= end) return;
    std::int64_t sum = 0;
    int pageStart = first;
    for (int i = first; i < end; ++i) {
      sum += Step(i);
      if (i + 1 >= end) break;
      // Looks one index ahead and closes the page before it would reach the content length; an
      // exact fit counts as full. With content 100 and sizes 40, 50, 10 the page ends after the
      // second (90 + 10 ≥ 100). An index larger than the content gets a page of its own.
      const bool full = sum + Step(i + 1) >= content || sum >= content;
      // A break on index 4 ends the page after index 5, so the next starts at 6. Strips ignore
      // breaks.
      const bool broken = !strips && IsBreak(i - 1);
      if (full || broken) {
        if (!page(pageStart, i + 1)) return;
        pageStart = i + 1;
        sum = 0;
      }
    }
    // The loop leaves before it can close a page at the last index, so at least one index remains
    // for this call.
    page(pageStart, end);
  }
};

}  // namespace

SizeSums SumSizes(const CQvbbData& report, int firstColumn, int firstRow, int columnEnd, int rowEnd) {
  return {Sum(report.aColWidth, firstColumn, columnEnd, report.nColNum),
          Sum(report.aRowHeight, firstRow, rowEnd, report.nRowNum)};
}

// The area is filled in even when the answer is false. Ten columns with 2 fixed left and 1 fixed
// right give columns 2 .. 8, stored as 2 and 9.
bool GetPrintArea(const CQvbbData& report, Rect& area) {
  const Rect& f = report.rectStatic;
  area = {f.left, f.top, report.nColNum - f.right, report.nRowNum - f.bottom};
  return f.left >= 0 && f.top >= 0 && f.right >= 0 && f.bottom >= 0 && area.left < area.right &&
         area.top < area.bottom;
}

bool GetPageContentSize(const CQvbbData& report, int scale, SizeSums& size) {
  if (scale <= 0) return false;
  const Rect& m = report.rectBound;
  const Rect& f = report.rectStatic;
  const SizeSums fixedLeft = SumSizes(report, 0, 0, f.left, f.top);
  const SizeSums fixedRight = SumSizes(report, report.nColNum - f.right, report.nRowNum - f.bottom, report.nColNum,
                                       report.nRowNum);
  // Multiplying before dividing keeps the precision, and a smaller scale gives more room: paper
  // 2100 less margins of 100 each at scale 50 gives 1900 × 100 / 50 = 3800, then less the fixed
  // columns.
  size.width = (static_cast<std::int64_t>(report.sizePaper.cx) - m.left - m.right) * 100 / scale - fixedLeft.width -
               fixedRight.width;
  size.height = (static_cast<std::int64_t>(report.sizePaper.cy) - m.top - m.bottom) * 100 / scale -
                fixedLeft.height - fixedRight.height;
  return size.width > 0 && size.height > 0;
}

namespace {

// Gives nothing when there is no body or no room, so a walk that exists yields at least one page.
std::optional<std::pair<Walk, Walk>> Walks(const CQvbbData& report, int scale, StripModes modes) {
  Rect area;
  SizeSums content;
  if (!GetPrintArea(report, area) || !GetPageContentSize(report, scale, content)) return std::nullopt;
  const Rect& f = report.rectStatic;
  const std::int64_t fixedWidth = Sum(report.aColWidth, 0, f.left, report.nColNum) +
                                  Sum(report.aColWidth, report.nColNum - f.right, report.nColNum, report.nColNum);
  const std::int64_t fixedHeight = Sum(report.aRowHeight, 0, f.top, report.nRowNum) +
                                   Sum(report.aRowHeight, report.nRowNum - f.bottom, report.nRowNum, report.nRowNum);
  Walk across{report.aColWidth, report.nColNum, area.left, area.right, content.width, modes.columns, fixedWidth,
              report.aColBreak};
  Walk down{report.aRowHeight, report.nRowNum, area.top, area.bottom, content.height, modes.rows, fixedHeight,
            report.aRowBreak};
  return std::make_pair(across, down);
}

}  // namespace

PageCount CountPages(const CQvbbData& report, int scale, StripModes modes) {
  const auto walks = Walks(report, scale, modes);
  if (!walks) return {};
  PageCount count;
  // The comma expression counts the page and answers true, which keeps the walk going to its end.
  walks->first.Pages([&](int, int) { return ++count.columns, true; });
  walks->second.Pages([&](int, int) { return ++count.rows, true; });
  return count;
}

Rect GetPageRect(const CQvbbData& report, int scale, StripModes modes, int pageColumn, int pageRow) {
  const auto walks = Walks(report, scale, modes);
  if (!walks || pageColumn < 0 || pageRow < 0) return {};
  Rect out;
  bool foundColumn = false;
  bool foundRow = false;
  // Counts the pages passed; the walk stops at the wanted one. A number past the last page leaves
  // its found flag false, and the result is empty.
  int index = 0;
  walks->first.Pages([&](int a, int b) {
    if (index++ != pageColumn) return true;
    out.left = a;
    out.right = b;
    foundColumn = true;
    return false;
  });
  index = 0;
  walks->second.Pages([&](int a, int b) {
    if (index++ != pageRow) return true;
    out.top = a;
    out.bottom = b;
    foundRow = true;
    return false;
  });
  return foundColumn && foundRow ? out : Rect{};
}

bool IsColumnBreak(const CQvbbData& report, int index) {
  return std::find(report.aColBreak.begin(), report.aColBreak.end(), index) != report.aColBreak.end();
}

bool IsRowBreak(const CQvbbData& report, int index) {
  return std::find(report.aRowBreak.begin(), report.aRowBreak.end(), index) != report.aRowBreak.end();
}

// Page 5 of 3 across by 2 down is column 1, row 1 when going across first, and column 2, row 0
// when going down first. The upper end is not tested here: a page beyond the total gives a cell
// for which GetPageRect answers empty.
Point PageCell(int page, PageCount count, int flagWord) {
  if (count.columns <= 0 || count.rows <= 0 || page < 1) return {};
  const int p = page - 1;
  if (flagWord % 2 != 0) return {p % count.columns, p / count.columns};
  return {p / count.rows, p % count.rows};
}

std::vector<PageRegion> ComposePage(const CQvbbData& report, const PixelSizes& pixels, const Rect& body,
                                    StripModes modes) {
  struct Band {
    int first = 0;
    int end = 0;
    [[nodiscard]] bool Empty() const { return end <= first; }
  };
  // Each band is capped at 2^29 pixels, so the three bands of the plain layout add up within an
  // int.
  const auto extent = [](const std::vector<int>& sizes, Band band) {
    std::int64_t s = 0;
    for (int i = std::max(band.first, 0); i < std::min<int>(band.end, static_cast<int>(sizes.size())); ++i)
      s += sizes[static_cast<std::size_t>(i)];
    return static_cast<int>(std::min<std::int64_t>(s, 1 << 29));
  };
  const Rect& f = report.rectStatic;
  const Band columns[3] = {{0, f.left}, {body.left, body.right}, {report.nColNum - f.right, report.nColNum}};
  const Band rows[3] = {{0, f.top}, {body.top, body.bottom}, {report.nRowNum - f.bottom, report.nRowNum}};
  const bool rightEmpty = columns[2].Empty();
  const bool bottomEmpty = rows[2].Empty();
  // The body band takes over the last edge when no fixed band follows it.
  const auto lastColumnBand = [&](int i) { return i == 2 || (i == 1 && rightEmpty); };
  const auto lastRowBand = [&](int i) { return i == 2 || (i == 1 && bottomEmpty); };

  std::vector<PageRegion> regions;
  const auto add = [&](Band c, Band r, int x, int y, bool lastC, bool lastR) {
    if (c.Empty() || r.Empty()) return;
    regions.push_back({c.first, r.first, c.end, r.end, {x, y}, lastC, lastR});
  };

  // Row strips are tested first and win if both modes are set. Each column band starts again at y
  // = 0, so the strips line up across the bands.
  if (modes.rows) {
    int x = 0;
    for (int ci = 0; ci < 3; ++ci) {
      int y = 0;
      for (int r = rows[1].first; r < rows[1].end; ++r) {
        // Body rows 5 and 6 with one fixed top row give the rows 0, 5, 0, 6 from top to bottom.
        // The last-row flag is set in each strip, not just in the lowest.
        const Band strip[3] = {rows[0], {r, r + 1}, rows[2]};
        for (int ri = 0; ri < 3; ++ri) {
          add(columns[ci], strip[ri], x, y, lastColumnBand(ci), lastRowBand(ri));
          y += extent(pixels.rows, strip[ri]);
        }
      }
      x += extent(pixels.columns, columns[ci]);
    }
    return regions;
  }
  if (modes.columns) {
    int y = 0;
    for (int ri = 0; ri < 3; ++ri) {
      int x = 0;
      for (int c = columns[1].first; c < columns[1].end; ++c) {
        const Band strip[3] = {columns[0], {c, c + 1}, columns[2]};
        for (int ci = 0; ci < 3; ++ci) {
          add(strip[ci], rows[ri], x, y, lastColumnBand(ci), lastRowBand(ri));
          x += extent(pixels.columns, strip[ci]);
        }
      }
      y += extent(pixels.rows, rows[ri]);
    }
    return regions;
  }
  int y = 0;
  for (int ri = 0; ri < 3; ++ri) {
    int x = 0;
    for (int ci = 0; ci < 3; ++ci) {
      add(columns[ci], rows[ri], x, y, lastColumnBand(ci), lastRowBand(ri));
      x += extent(pixels.columns, columns[ci]);
    }
    y += extent(pixels.rows, rows[ri]);
  }
  return regions;
}

// The first failed check decides the message and the control, so the order of the tests matters.
std::optional<PageSetupError> CheckPageSetup(const PageSetupValues& v, int rows, int columns) {
  using E = PageSetupError;
  if (v.paperWidth <= 0) return E{"纸张宽度不合理！", 1005};
  if (v.paperHeight <= 0) return E{"纸张长度不合理！", 1007};
  if (v.top < 0) return E{"页面上边距不合理！", 1008};
  if (v.bottom < 0) return E{"页面下边距不合理！", 1009};
  if (v.left < 0) return E{"页面左边距不合理！", 1010};
  if (v.right < 0) return E{"页面右边距不合理！", 1011};
  // Margins have no upper limit of their own, so the sum is taken in 64 bits.
  if (static_cast<std::int64_t>(v.paperWidth) < static_cast<std::int64_t>(v.left) + v.right)
    return E{"纸张宽、页面左边距、右边距三个数字互相矛盾！", 1005};
  if (static_cast<std::int64_t>(v.paperHeight) < static_cast<std::int64_t>(v.top) + v.bottom)
    return E{"纸张长、页面上边距、下边距三个数字互相矛盾！", 1007};
  if (v.fixedTop < 0 || v.fixedTop > rows) return E{"上边固定行数不合理！", 1017};
  if (v.fixedBottom < 0 || v.fixedBottom > rows) return E{"下边固定行数不合理！", 1018};
  if (v.fixedTop + v.fixedBottom > rows) return E{"上边固定行数、下边固定行数、总行数三个数字互相矛盾！", 1017};
  if (v.fixedLeft < 0 || v.fixedLeft > columns) return E{"左边固定栏数不合理！", 1019};
  if (v.fixedRight < 0 || v.fixedRight > columns) return E{"右边固定栏数不合理！", 1020};
  if (v.fixedLeft + v.fixedRight > columns)
    return E{"左边固定栏数、右边固定栏数、总栏数三个数字互相矛盾！", 1019};
  // Takes a copy, so sorting leaves the caller's list in its order. 7, 3, 4 is refused because 3
  // and 4 meet after sorting; equal entries differ by 0 and pass.
  const auto consecutive = [](std::vector<int> breaks) {
    std::sort(breaks.begin(), breaks.end());
    for (std::size_t i = 1; i < breaks.size(); ++i)
      if (breaks[i] - breaks[i - 1] == 1) return true;
    return false;
  };
  if (consecutive(v.rowBreaks)) return E{"行分页线不能连续！", 1032};
  if (consecutive(v.columnBreaks)) return E{"栏分页线不能连续！", 1033};
  for (int b : v.rowBreaks) {
    // The 1-based number is compared with the counts: with 10 rows, 2 fixed at the top and 2 at
    // the bottom, indices 2 .. 7 pass. A negative index fails the first test, one past the end the
    // second.
    const int number = b + 1;
    if (number <= v.fixedTop) return E{"上边固定参照行不能选为行分页线！", 1032};
    if (number > rows - v.fixedBottom) return E{"下边固定参照行不能选为行分页线！", 1032};
  }
  for (int b : v.columnBreaks) {
    const int number = b + 1;
    if (number <= v.fixedLeft) return E{"左边固定参照栏不能选为栏分页线！", 1033};
    if (number > columns - v.fixedRight) return E{"右边固定参照栏不能选为栏分页线！", 1033};
  }
  return std::nullopt;
}

}  // namespace qvbb
