#pragma once
// Small value types of the report model: the pairs, rectangles and points its fields are
// made of, the result of a load or save, the selection the editing operations work on,
// and the format state of a position in a cell text.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/qv_color.h"
#include "foundation/qv_log_font.h"

namespace qvbb {

/// Two 32-bit integers (first, second).
struct Pair {
  std::int32_t first = 0;
  std::int32_t second = 0;
  bool operator==(const Pair&) const = default;
};

/// Two colours (first, second), red in the low byte.
struct ColorPair {
  QvColor first = 0;
  QvColor second = 0;
  bool operator==(const ColorPair&) const = default;
};

/// Four 32-bit integers; for cells (left column, top row, right column, bottom row).
struct Rect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  bool operator==(const Rect&) const = default;
  /// Left ≤ right and top ≤ bottom.
  [[nodiscard]] Rect Normalized() const;
};

/// A cell (column, row).
struct Point {
  std::int32_t x = 0;  // column
  std::int32_t y = 0;  // row
  bool operator==(const Point&) const = default;
};

/// Width and height.
struct Size {
  std::int32_t cx = 0;
  std::int32_t cy = 0;
  bool operator==(const Size&) const = default;
};

/// What a load or save came to. On failure `message` is the text for the person; it is
/// empty for a failure that is not reported (an empty file, an unknown extension).
/// `stopped`: the person stopped a wait for another program (取消), nothing was written;
/// his choice, told with the information picture rather than as an error.
struct [[nodiscard]] Result {
  bool ok = true;
  std::string message;
  bool stopped = false;

  static Result Ok() { return {}; }
  static Result Fail(std::string message) { return {false, std::move(message)}; }
  static Result Stopped(std::string message) { return {false, std::move(message), true}; }
  explicit operator bool() const { return ok; }
};

/// Selection modes.
inline constexpr int kSelectCell = 0;   // the current cell (caret)
inline constexpr int kSelectText = 1;   // a text selection inside the current cell
inline constexpr int kSelectRange = 2;  // a range of cells and further areas

/// The selection an edit works on. Text positions count visible characters.
struct Selection {
  int mode = kSelectCell;
  Point current;                 // the cell with the caret
  int caret = 0;
  int textStart = 0;             // text selection (either order)
  int textEnd = 0;
  Point anchor;                  // range corners (either order)
  Point rangeEnd;
  std::vector<Rect> extraAreas;  // further areas (left column, top row, right column, bottom row)

  /// The normalised rectangle of anchor and rangeEnd.
  [[nodiscard]] Rect Range() const;
};

/// The sizes of a selection: its rectangle (the normalised range, or the current cell),
/// the width of its first column and the height of its first row (0.1 mm), and whether
/// all widths and all heights of the rectangle are equal.
struct SizeQuery {
  Rect range;
  int width = 0;
  int height = 0;
  bool widthsEqual = true;
  bool heightsEqual = true;
};

/// The format in effect at a position of a cell text: font and text colour.
struct FormatState {
  QvLogFont font;
  QvColor colour = 0;
  bool operator==(const FormatState&) const = default;
};

}  // namespace qvbb
