/*
 * Works out column edges, row positions, page numbers and the lines of block texts from plain
 * values, without keeping state of its own. Widths, counts and heights are first cut to bounded
 * ranges, sums run in long long or double, and lengths return to int through ClampLength. In
 * RowGeometry, RowsPerPage divides the height FixedHeight leaves over but does not store the
 * result; the rowsPerPage field has to be set before RowY is asked for rows below the body.
 */
#include "docframe/grid_layout.h"

#include <algorithm>
#include <cmath>

namespace docframe {

namespace {

// Lengths stay within a quarter of the int range, so a few of them still add up.
constexpr long long kLengthLimit = 1LL << 29;

// Column widths in characters and character widths beyond any real form are cut, so
// that sums of them stay far inside 64 bits.
constexpr long long kCountLimit = 1LL << 20;

long long Width(int w) { return std::clamp<long long>(w, 0, kCountLimit); }
// The lower bound is 1, not 0, because PrinterColumnEdges divides by this value.
long long Unit(int c) { return std::clamp<long long>(c, 1, kCountLimit); }
long long Length(int value) { return std::clamp<long long>(value, -kLengthLimit, kLengthLimit); }
long long Count(int value) { return std::clamp<long long>(value, 0, kCountLimit); }

}  // namespace

int ClampLength(long long value) { return static_cast<int>(std::clamp(value, -kLengthLimit, kLengthLimit)); }

std::vector<int> PrinterColumnEdges(const std::vector<int>& widths, int left, int usable, int c) {
  c = static_cast<int>(Unit(c));
  // Starts at 1 for the character left free before the first column, which is the c added to left
  // below.
  long long units = 1;
  for (int w : widths) units += Width(w) + 1;
  std::vector<int> edges(widths.size() + 1);
  double x = static_cast<double>(left) + c;
  double remainder = 0.0;
  edges[0] = ClampLength(static_cast<long long>(x));
  for (std::size_t i = 0; i < widths.size(); ++i) {
    const double share = static_cast<double>(Width(widths[i]) + 1) * usable / static_cast<double>(units);
    // Steps are cut to whole characters and the loss is carried on. With widths {4, 4}, left 0,
    // usable 100 and c 10, a share is 5 * 100 / 11 = 45.45: the first step is 40, the second grows
    // to 50 as the remainder reaches 10.9, and the edges are 10, 50, 100.
    double step = std::trunc(share / c) * c;
    remainder += share - step;
    if (remainder > c) {
      step += c;
      remainder -= c;
    }
    // Held in range at each step, because casting a double too large for long long is undefined.
    x = std::clamp(x + step, -static_cast<double>(kLengthLimit), static_cast<double>(kLengthLimit));
    edges[i + 1] = ClampLength(static_cast<long long>(x));
  }
  edges.back() = ClampLength(static_cast<long long>(left) + usable);
  return edges;
}

std::vector<int> ScreenColumnEdges(const std::vector<int>& widths, int left, int right, int clientWidth, int c) {
  c = static_cast<int>(Unit(c));
  const long long n = static_cast<long long>(widths.size());
  long long natural = c;
  for (int w : widths) natural += c * (Width(w) + 1);
  const long long spare = std::max(0LL, static_cast<long long>(clientWidth) - right - left - natural);
  const long long per = n > 0 ? spare / n : 0;
  std::vector<int> edges(widths.size() + 1);
  long long x = static_cast<long long>(left) + c;
  edges[0] = ClampLength(x);
  for (std::size_t i = 0; i < widths.size(); ++i) {
    x += c * (Width(widths[i]) + 1) + per;
    edges[i + 1] = ClampLength(x);
  }
  // Adds what the equal division left over. With widths {4, 4}, c 10, no margins and a client
  // width of 125, spare is 15 and per is 7; the edges are 10, 67 and 124 + 1 = 125.
  if (n > 0) edges.back() = ClampLength(x + spare - n * per);
  return edges;
}

int RowGeometry::RowY(RegionName region, int row, int scrollTop) const {
  const long long s = Length(spacing);
  const long long t = Length(body) + s;
  const long long r = row;
  const long long head0 = Length(top) + Length(title) + 2 * s;
  const long long formHead0 = head0 + Count(headRows) * (Length(head) + s);
  const long long text0 = formHead0 + Count(formHeadRows) * t;
  // Counts the rows a page can hold, not those filled, so the foot stays in place under a short
  // body.
  const long long formFoot0 = text0 + std::clamp<long long>(rowsPerPage, 0, kLengthLimit) * t;
  const long long foot0 = formFoot0 + Count(formFootRows) * t;
  switch (region) {
    case RegionName::TOPIC:
      return ClampLength(Length(top) + s);
    case RegionName::HEAD:
      return ClampLength(head0 + r * (Length(head) + s));
    case RegionName::FORMHEAD:
      return ClampLength(formHead0 + r * t);
    case RegionName::TEXT:
      // Rows before scrollTop get positions above the body's first line: row 3 with scrollTop 5
      // lies two pitches higher.
      return ClampLength(text0 + (r - scrollTop) * t);
    case RegionName::FORMFOOT:
      return ClampLength(formFoot0 + r * t);
    case RegionName::FOOT:
      return ClampLength(foot0 + r * (Length(tail) + s));
    default:
      return 0;
  }
}

long long RowGeometry::FixedHeight() const {
  const long long s = Length(spacing);
  // The 2 stands for the spacings above and below the title, the same two that RowY puts into
  // head0; the sums have to stay in step.
  return Length(top) + Length(bottom) + Length(title) + Count(headRows) * Length(head) +
         Count(footRows) * Length(tail) + (Count(formHeadRows) + Count(formFootRows)) * Length(body) +
         s * (Count(formHeadRows) + Count(headRows) + Count(footRows) + Count(formFootRows) + 2);
}

int RowGeometry::RowsPerPage(int pageHeight) const {
  const long long pitch = Length(body) + Length(spacing);
  if (pitch <= 0) return 0;
  const long long rows = (pageHeight - FixedHeight()) / pitch;
  return rows > 0 ? ClampLength(rows) : 0;
}

int PageCount(int bodyRows, int rowsPerPage) {
  if (rowsPerPage <= 0) return -1;
  // An empty body counts as one row and so fills one page; 21 rows at 10 a page give 20 / 10 + 1 =
  // 3.
  return (std::max(bodyRows, 1) - 1) / rowsPerPage + 1;
}

int ScrollLimit(int bodyRows, int rowsPerPage) {
  return static_cast<int>(std::max(0LL, static_cast<long long>(bodyRows) - std::max(rowsPerPage, 1)));
}

int OddEvenPage(int n, int from, int to, int mode) {
  if (mode != 1 && mode != 2) return n;
  const int step = to < from ? -1 : 1;
  const long long end = static_cast<long long>(to) + step;
  const bool fromEven = from % 2 == 0;
  const int adjust = (fromEven && mode == 1) || (!fromEven && mode == 2) ? step : 0;
  // n counts from the value of from, not from 1. For pages 1 to 6 in mode 2, adjust is 1, so n =
  // 1, 2, 3 give 2, 4, 6, and n = 4 gives 8, past the end, hence 0.
  const long long page = static_cast<long long>(from) + adjust + 2LL * (static_cast<long long>(n) - from);
  if (step > 0 ? page >= end : page <= end) return 0;
  return static_cast<int>(page);
}

std::vector<std::string> SplitBlockLines(std::string_view text) {
  // Starting with one line means an empty text gives one empty line; a single backslash at the end
  // adds an empty last line.
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      // Pairs are taken from the left, so of three backslashes in a row the first two give one
      // character and the third breaks the line.
      lines.back() += text[i];
    } else if (i + 1 < text.size() && text[i + 1] == '\\') {
      lines.back() += '\\';
      ++i;
    } else {
      lines.emplace_back();
    }
  }
  return lines;
}

}  // namespace docframe
