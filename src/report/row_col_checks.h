#pragma once
// What the rows-and-columns dialog and the sizes dialog accept, without the dialogs: the
// checks of their OK buttons and how the sizes dialog opens over a selection. Each check
// answers with the message the person sees and the control that takes the focus.

#include <cstdint>
#include <string>
#include <vector>

#include "report/bb_types.h"
#include "report/report_editor.h"

namespace qvbb {

/// The largest report the rows-and-columns dialog lets grow.
inline constexpr int kMaxReportRows = 900;
inline constexpr int kMaxReportColumns = 60;
/// The largest row height or column width the sizes dialog takes (0.1 mm).
inline constexpr int kMaxCellSize = 2000;

enum class RowColMode { Insert, Delete };

/// The controls a refusal sends the focus to.
enum class RowColControl { None, StartRow, StartColumn, RowCount, ColumnCount };

struct RowColCheck {
  bool ok = true;
  std::string message;
  RowColControl control = RowColControl::None;
};

/// The OK check of the rows-and-columns dialog over a report of rows × columns; the
/// request holds 0-based positions (a column given by letters the report does not know
/// comes as -1).
[[nodiscard]] RowColCheck CheckRowColRequest(RowColMode mode, int rows, int columns, const RowColRequest& request);

enum class SizeControl { None, StartRow, StartColumn, Height, Width };

/// What the sizes dialog shows and reads: each section (rows, columns) is active or kept
/// ("保持原状"); rows 1-based, columns as letters, sizes in millimetres as typed.
struct SizeForm {
  bool rowsActive = true;
  std::string firstRow;
  std::string lastRow;
  std::string height;  // mm
  bool columnsActive = true;
  std::string firstColumn;
  std::string lastColumn;
  std::string width;  // mm
};

/// The form as the dialog opens over a selection: a section whose sizes differ is kept,
/// empty, and shows 8.0 mm (rows) or 20.0 mm (columns).
[[nodiscard]] SizeForm OpenSizeForm(const SizeQuery& query);
/// The section's fields when its keep box is cleared (the query's range and first size)
/// or set (emptied).
void SetRowsActive(SizeForm& form, const SizeQuery& query, bool active);
void SetColumnsActive(SizeForm& form, const SizeQuery& query, bool active);

/// The accepted request: the rectangle (0-based), the sizes in 0.1 mm and what applies.
struct SizeRequest {
  Rect range;
  int width = 0;
  int height = 0;
  bool applyWidths = false;
  bool applyHeights = false;
};

struct SizeCheck {
  bool ok = true;
  std::string message;
  SizeControl control = SizeControl::None;
  SizeRequest request;
};

/// The OK check of the sizes dialog over a report of rows × columns.
[[nodiscard]] SizeCheck CheckSizeForm(const SizeForm& form, int rows, int columns);

/// A size as the dialog shows it: "%.1f" millimetres of 0.1 mm units.
[[nodiscard]] std::string MillimetreText(int tenths);
/// The total of sizes as "%.1f厘米".
[[nodiscard]] std::string CentimetreTotal(const std::vector<std::int32_t>& sizes);

}  // namespace qvbb
