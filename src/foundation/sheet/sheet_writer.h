#pragma once
// One worksheet written cell by cell, for the exports that lay out a workbook like a
// printed report or form: row heights, column widths, merged ranges, and strings,
// numbers or formulas with a cell format (font, alignments, wrap, number format, borders).
//
// The domain code fills a SheetWriter; the workbook file is made by XlsxSheetWriter
// (xlsx_sheet_writer.h), tests record the calls with RecordingSheetWriter
// (tests/support/recording_sheet_writer.h).
//
// Rows and columns count from 0. The order of the calls matters in one way only: a
// merged range is declared before its first cell's value is written, since the range
// formats (and empties) all its cells when it is declared. Merged ranges never overlap;
// MergePlan (merge_plan.h) picks the ranges that may be merged before anything is written.

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace qvsheet {

/// The worksheet's limits: rows, columns, and characters in one cell.
inline constexpr int kMaxRows = 1048576;
inline constexpr int kMaxColumns = 16384;
inline constexpr int kMaxCellChars = 32767;
/// The largest row height (points) and column width (characters) a sheet takes.
inline constexpr double kMaxRowHeight = 409;
inline constexpr double kMaxColumnWidth = 255;

/// The line of one cell edge. Double is the sheet's one double line, whatever its weight.
enum class BorderStyle { None, Thin, Medium, Thick, Double, Dotted, Dashed };

/// General places texts left and numbers right.
enum class HAlign { General, Left, Center, Right };
/// Default is the sheet's own (the bottom).
enum class VAlign { Default, Top, Center, Bottom };

/// The font of a cell. An empty name and a size of 0 or less leave the sheet's default.
struct Font {
  std::string name;
  double size = 0;  // points
  bool bold = false;
  bool italic = false;
  bool underline = false;  // single underline
  auto operator<=>(const Font&) const = default;
};

/// How a cell looks. The default value is the sheet's default format.
struct CellFormat {
  Font font;
  HAlign horizontal = HAlign::General;
  VAlign vertical = VAlign::Default;
  bool wrap = false;
  /// A spreadsheet number format: "" general, "@" text, "#,##0.00" and the like.
  std::string numberFormat;
  BorderStyle left = BorderStyle::None;
  BorderStyle top = BorderStyle::None;
  BorderStyle right = BorderStyle::None;
  BorderStyle bottom = BorderStyle::None;
  auto operator<=>(const CellFormat&) const = default;
};

/// The cells first .. last in both directions (inclusive).
struct CellRange {
  int firstRow = 0;
  int firstColumn = 0;
  int lastRow = 0;
  int lastColumn = 0;
  auto operator<=>(const CellRange&) const = default;

  [[nodiscard]] bool Contains(int row, int column) const {
    return row >= firstRow && row <= lastRow && column >= firstColumn && column <= lastColumn;
  }
  [[nodiscard]] bool IsSingleCell() const { return firstRow == lastRow && firstColumn == lastColumn; }
  /// First ≤ last in both directions and inside a grid of rows × columns.
  [[nodiscard]] bool IsValidIn(int rows, int columns) const {
    return firstRow >= 0 && firstColumn >= 0 && firstRow <= lastRow && firstColumn <= lastColumn &&
           lastRow < rows && lastColumn < columns;
  }
};

/// The text cut to kMaxCellChars characters (UTF-8; a character is never split).
[[nodiscard]] std::string CutCellText(std::string_view text);

class SheetWriter {
 public:
  virtual ~SheetWriter() = default;

  /// Height of one row in points (limited to 0 .. kMaxRowHeight).
  virtual void SetRowHeight(int row, double points) = 0;
  /// Width of one column in characters of the default font (limited to 0 .. kMaxColumnWidth).
  virtual void SetColumnWidth(int column, double characters) = 0;

  /// Declares a merged range: every cell of it takes the format (a border of the format
  /// is drawn around the whole range) and is emptied; the value is written afterwards
  /// into its first cell. False, nothing done, for a single cell, a range outside the
  /// sheet or one that overlaps a range merged before.
  virtual bool MergeRange(const CellRange& range, const CellFormat& format) = 0;

  /// A text (UTF-8, cut to kMaxCellChars characters); an empty text gives a cell with
  /// the format and no value. Cells outside the sheet are ignored.
  virtual void WriteString(int row, int column, std::string_view text, const CellFormat& format) = 0;
  virtual void WriteNumber(int row, int column, double value, const CellFormat& format) = 0;
  /// A formula with its "=" ("=SUM(B3:B9)"), computed when the workbook is opened.
  virtual void WriteFormula(int row, int column, std::string_view formula, const CellFormat& format) = 0;
};

}  // namespace qvsheet
