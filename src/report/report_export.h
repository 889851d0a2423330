#pragma once
// A report written for other programs: a tab-separated text file (GBK, CR LF between
// rows) or a workbook laid out like the report (row heights, column widths, merged
// blocks, borders, alignment, number formats and fonts).
//
// What is written of a cell (both forms): part 0 without format codes, or, when that is
// blank, the part of the edit state without codes. The report window's "另存为(&A)..."
// runs ExportReport with its edit state; `qvtool report-export` writes the two forms
// directly.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/sheet/sheet_writer.h"
#include "report/bb_data.h"
#include "report/bb_types.h"
#include "shell/export_file_choice.h"

namespace qvbb {

/// The proposed file name of an export: the report name, else "Quvane报表".
inline constexpr const char* kUnnamedReportExport = "Quvane报表";

/// The font and colour in effect at a visible position of a cell text with format codes:
/// starting from the base font and colour (or the default report font and the window
/// text colour), every code in front of the character at `position` applies (at 0 only
/// the codes in front of the first visible character). The one walker is
/// ParseFormatState.
void GetTextFontAt(std::string_view text, int position, QvLogFont& font, QvColor& colour,
                   const QvLogFont* baseFont = nullptr, const QvColor* baseColour = nullptr);

/// The export text of a cell: part 0 without codes; when that is blank, the edit
/// state's part without codes. Tabs and line breaks inside it become blanks, so that
/// every cell stays one field of one line. "" outside the grid.
[[nodiscard]] std::string CellExportText(const CQvbbData& report, int column, int row, int editState);

/// The text form (UTF-8): the cells of a row joined by TAB, rows joined by "\n", no
/// line break after the last row.
[[nodiscard]] std::string ReportExportText(const CQvbbData& report, int editState);

/// Whether the export text is written as a number into a cell whose format is not text:
/// a plain number ("-12.5"; no separators, blanks or exponent) with at least one digit,
/// no leading zero before another digit (such texts are codes) and at most 15
/// significant digits (more would not survive as a number).
[[nodiscard]] bool ExportsAsNumber(std::string_view text, double& value);

/// The cell format of cell (column, row) without borders: font at the start of part 0
/// (size height × 3 / 4 points, bold at weight 700), alignment (horizontal codes 0 and 4
/// left, 1 and 5 right, others centred; vertical code 1 bottom, 2 top, others centred)
/// and number format (minimum decimals ≥ 0: MakeNumberFormat, else "@").
[[nodiscard]] qvsheet::CellFormat CellSheetFormat(const CQvbbData& report, int column, int row);

/// Lays the report out on the sheet: row heights (height × 28 / 100 points), column
/// widths (width × 46 / 1000 characters), then cell by cell in row order the merged
/// blocks (taken before anything is written; ranges clamped to the grid, a block that
/// meets an earlier one is not merged), borders (line styles 1 and 2 double, 3 dotted, 0
/// none; a block's right and bottom edges from the lines at its right side in its first
/// row and below it in its first column), formats and values. A block's other cells
/// write nothing; a block spanning rows wraps its text. Assumes the grid fits a sheet.
void WriteReportSheet(const CQvbbData& report, int editState, qvsheet::SheetWriter& sheet);

/// Writes the text form to path (GBK, CR LF) through a temporary file renamed over it.
/// On failure the message names the file and the cause, and an existing file is as it
/// was.
[[nodiscard]] Result ExportReportText(const CQvbbData& report, const std::string& path, int editState);
/// Writes the workbook form to path the same way. A report with more rows or columns
/// than a worksheet holds is refused before anything is written.
[[nodiscard]] Result ExportReportExcel(const CQvbbData& report, const std::string& path, int editState);

/// What ExportReport needs of the window side.
struct ReportExportHooks {
  /// The file dialog: the proposed name and the offered types; nothing when cancelled.
  std::function<std::optional<qvexport::ExportFileChoice>(const std::string& name,
                                                          const std::vector<qvexport::ExportType>& offered)>
      choose;
  /// Called with true before the file is written and with false after (the wait box).
  std::function<void(bool writing)> busy;
  /// Writes the log row; empty: CQvApp::LogExport.
  std::function<void(const std::string& note)> log;
};

enum class ExportOutcome { Cancelled, Written, Failed };

/// The command: proposes the report's name (or "Quvane报表"), lets the person choose a
/// text file or a workbook, writes it while busy, and logs "“<name>”导出：“<path>”" only
/// once the file is complete in its place. A failure shows its message (error icon) and
/// writes no log row.
[[nodiscard]] ExportOutcome ExportReport(const CQvbbData& report, int editState, const ReportExportHooks& hooks);

}  // namespace qvbb
