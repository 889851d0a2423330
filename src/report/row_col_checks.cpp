/*
 * Checks requests to insert or delete rows and columns, and carries row heights and column widths
 * between a query, a text form and a checked request. OpenSizeForm fills the form through
 * SetRowsActive and SetColumnsActive, turning zero-based indexes into row numbers from 1 and
 * column letters, and tenths of a millimetre into millimetres. CheckSizeForm reads the texts back
 * the other way. The functions keep no state between calls.
 */
#include "report/row_col_checks.h"

#include <cmath>
#include <cstdlib>

#include "foundation/code_text.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"

namespace qvbb {

RowColCheck CheckRowColRequest(RowColMode mode, int rows, int columns, const RowColRequest& q) {
  const auto refuse = [](const char* message, RowColControl control) { return RowColCheck{false, message, control}; };
  // A start equal to the row count is accepted and means the place after the last row; a deletion
  // from there passes only with a row count of 0.
  if (q.row < 0 || q.row > rows) return refuse("开始行不合理！", RowColControl::StartRow);
  if (q.column < 0 || q.column > columns) return refuse("开始栏不合理！", RowColControl::StartColumn);
  if (mode == RowColMode::Insert) {
    // Comparing with the room left avoids the sum rows + q.rows, which could overflow for a very
    // large typed count.
    if (q.rows < 0 || q.rows > kMaxReportRows - rows) return refuse("企图增加的行数太多！", RowColControl::RowCount);
    if (q.columns < 0 || q.columns > kMaxReportColumns - columns)
      return refuse("企图增加的栏数太多！", RowColControl::ColumnCount);
  } else {
    // With 10 rows and a zero-based start of 7, at most 3 rows can go.
    if (q.rows < 0 || q.rows > rows - q.row) return refuse("企图删除的行数太多！", RowColControl::RowCount);
    if (q.columns < 0 || q.columns > columns - q.column)
      return refuse("企图删除的栏数太多！", RowColControl::ColumnCount);
  }
  return {};
}

std::string MillimetreText(int tenths) { return FormatString("%.1f", tenths / 10.0); }

std::string CentimetreTotal(const std::vector<std::int32_t>& sizes) {
  double sum = 0;
  for (std::int32_t s : sizes) sum += s;
  // Sizes are in 0.1 mm, so 100 of them make a centimetre: 150 and 100 give "2.5厘米". Summing in a
  // double keeps long lists from overflowing an int.
  return FormatString("%.1f厘米", sum * 0.01);
}

void SetRowsActive(SizeForm& form, const SizeQuery& query, bool active) {
  form.rowsActive = active;
  if (active) {
    form.firstRow = std::to_string(query.range.top + 1);
    form.lastRow = std::to_string(query.range.bottom + 1);
    form.height = MillimetreText(query.height);
  } else {
    // The height text is left alone here; OpenSizeForm relies on that to put in its own default.
    form.firstRow.clear();
    form.lastRow.clear();
  }
}

void SetColumnsActive(SizeForm& form, const SizeQuery& query, bool active) {
  form.columnsActive = active;
  if (active) {
    form.firstColumn = ColumnIndexToLetters(query.range.left);
    form.lastColumn = ColumnIndexToLetters(query.range.right);
    form.width = MillimetreText(query.width);
  } else {
    form.firstColumn.clear();
    form.lastColumn.clear();
  }
}

SizeForm OpenSizeForm(const SizeQuery& query) {
  SizeForm form;
  SetRowsActive(form, query, query.heightsEqual);
  // Unequal heights have no common value to show, so a starting text is set. It lasts only until
  // SetRowsActive turns the rows on, which writes query.height over it.
  if (!query.heightsEqual) form.height = "8.0";
  SetColumnsActive(form, query, query.widthsEqual);
  if (!query.widthsEqual) form.width = "20.0";
  return form;
}

namespace {

// A whole number as typed; false for anything else.
bool ReadInt(const std::string& text, int& value) {
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || end == text.c_str()) return false;
  while (*end == ' ') ++end;
  // Trailing blanks were skipped, so "12 " passes and "12a" does not. A number too large for long
  // comes back as the limit of long and falls to the range test.
  if (*end != '\0' || v < -1000000 || v > 1000000) return false;
  value = static_cast<int>(v);
  return true;
}

// Millimetres as typed, in 0.1 mm; false for anything that is no number.
bool ReadTenths(const std::string& text, int& value) {
  char* end = nullptr;
  const double v = StrToDoubleC(text.c_str(), &end);
  if (text.empty() || end == text.c_str() || !std::isfinite(v)) return false;
  while (*end == ' ') ++end;
  if (*end != '\0' || std::fabs(v) > 1e6) return false;
  // Rounds to the nearest tenth: "8.06" becomes 81. The bound of 1e6 above keeps the product
  // within int.
  value = static_cast<int>(std::lround(v * 10));
  return true;
}

}  // namespace

SizeCheck CheckSizeForm(const SizeForm& form, int rows, int columns) {
  SizeCheck check;
  SizeRequest& q = check.request;
  // Returns a copy of check while its request still has the default values, since the request is
  // filled only after the last test.
  const auto refuse = [&](const char* message, SizeControl control) {
    check.ok = false;
    check.message = message;
    check.control = control;
    return check;
  };
  int firstRow = 0;
  int lastRow = 0;
  const bool rowsOk = ReadInt(form.firstRow, firstRow) && ReadInt(form.lastRow, lastRow) && firstRow >= 1 &&
                      firstRow <= lastRow && lastRow <= rows;
  // An inactive half has empty texts; -1 then makes columnsOk false, which matters only if the
  // columns are active.
  const int firstColumn = form.firstColumn.empty() ? -1 : ColumnLettersToIndex(form.firstColumn);
  const int lastColumn = form.lastColumn.empty() ? -1 : ColumnLettersToIndex(form.lastColumn);
  const bool columnsOk = firstColumn >= 0 && firstColumn <= lastColumn && lastColumn < columns;
  int height = 0;
  int width = 0;
  const bool heightOk = ReadTenths(form.height, height) && height >= 0 && height <= kMaxCellSize;
  const bool widthOk = ReadTenths(form.width, width) && width >= 0 && width <= kMaxCellSize;
  if (form.rowsActive && form.columnsActive) {
    if (!rowsOk) return refuse("开始行或终止行不合理！", SizeControl::StartRow);
    if (!columnsOk) return refuse("开始栏或终止栏不合理！", SizeControl::StartColumn);
    if (!heightOk || !widthOk) return refuse("行高或栏宽不合理！", SizeControl::Height);
  } else if (form.columnsActive) {
    if (!columnsOk) return refuse("开始栏或终止栏不合理！", SizeControl::StartColumn);
    if (!widthOk) return refuse("栏宽不合理！", SizeControl::Width);
  } else if (form.rowsActive) {
    if (!rowsOk) return refuse("开始行或终止行不合理！", SizeControl::StartRow);
    if (!heightOk) return refuse("行高不合理！", SizeControl::Height);
  }
  // With neither half active no test above applies, and the request changes nothing.
  q.applyHeights = form.rowsActive;
  q.applyWidths = form.columnsActive;
  // An inactive direction gets the empty span 0 to -1. Rows "2" to "4" without columns give left
  // 0, top 1, right -1, bottom 3.
  q.range = {form.columnsActive ? firstColumn : 0, form.rowsActive ? firstRow - 1 : 0,
             form.columnsActive ? lastColumn : -1, form.rowsActive ? lastRow - 1 : -1};
  q.height = form.rowsActive ? height : 0;
  q.width = form.columnsActive ? width : 0;
  return check;
}

}  // namespace qvbb
