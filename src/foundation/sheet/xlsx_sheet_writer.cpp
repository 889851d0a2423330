/*
 * Turns the cell-by-cell calls into calls of the workbook library, reached through the table from
 * XlsxLibrary::Get. The constructor opens the workbook with its one sheet, the setters and writers
 * fill it, and Close produces the file. Failures do not throw: the first one is kept in ok_ and
 * error_, and later calls go on or do nothing. A null sheet, after a failed start or after Close,
 * turns each setter and writer into a no-op, and this test comes before the library pointer is
 * used.
 */
#include "foundation/sheet/xlsx_sheet_writer.h"

#include "foundation/sheet/xlsx_library.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace qvsheet {

struct XlsxSheetWriter::Impl {
  const XlsxLibrary* library = XlsxLibrary::Get();  // null when it cannot be loaded
  lxw_workbook* workbook = nullptr;
  lxw_worksheet* sheet = nullptr;
  // One library format per distinct CellFormat. The workbook owns the formats, so these pointers
  // are dead once it is closed.
  std::map<CellFormat, lxw_format*> formats;
  // The cells of the merged ranges, row × kMaxColumns + column.
  std::unordered_set<std::uint64_t> merged;
};

namespace {

bool InSheet(int row, int column) { return row >= 0 && column >= 0 && row < kMaxRows && column < kMaxColumns; }

// Columns stay below kMaxColumns, so no two cells share a key: row 2, column 3 gives 2 × 16384 + 3
// = 32771. The last cells of a full sheet need 34 bits, hence the 64-bit arithmetic.
std::uint64_t Key(int row, int column) {
  return static_cast<std::uint64_t>(row) * static_cast<std::uint64_t>(kMaxColumns) + static_cast<std::uint64_t>(column);
}

std::uint8_t Border(BorderStyle style) {
  switch (style) {
    case BorderStyle::None: return LXW_BORDER_NONE;
    case BorderStyle::Thin: return LXW_BORDER_THIN;
    case BorderStyle::Medium: return LXW_BORDER_MEDIUM;
    case BorderStyle::Thick: return LXW_BORDER_THICK;
    case BorderStyle::Double: return LXW_BORDER_DOUBLE;
    case BorderStyle::Dotted: return LXW_BORDER_DOTTED;
    case BorderStyle::Dashed: return LXW_BORDER_DASHED;
  }
  // Reached only by a value that is none of the enumerators.
  return LXW_BORDER_NONE;
}

// The library's error in Chinese (its own texts are English).
std::string LibraryErrorText(int error) {
  switch (error) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED: return "内存不足";
    case LXW_ERROR_CREATING_XLSX_FILE: return "无法建立工作簿文件";
    case LXW_ERROR_CREATING_TMPFILE: return "无法建立临时文件";
    case LXW_ERROR_READING_TMPFILE: return "读临时文件出错";
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_PARAMETER_ERROR:
    case LXW_ERROR_ZIP_BAD_ZIP_FILE:
    case LXW_ERROR_ZIP_INTERNAL_ERROR:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE: return "压缩工作簿文件出错";
    case LXW_ERROR_32_STRING_LENGTH_EXCEEDED:
    case LXW_ERROR_128_STRING_LENGTH_EXCEEDED:
    case LXW_ERROR_255_STRING_LENGTH_EXCEEDED:
    case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED: return "文字太长";
    case LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE: return "单元格超出了工作表的范围";
    default: return "工作簿库出错（错误码 " + std::to_string(error) + "）";
  }
}

}  // namespace

// Leaves the object usable even when the start fails; the caller learns of it from the stored
// error or from Close returning false.
XlsxSheetWriter::XlsxSheetWriter(const std::string& path, const std::string& sheetName) : impl_(new Impl) {
  if (impl_->library == nullptr) {
    ok_ = false;
    error_ = XlsxLibrary::Error();
    return;
  }
  const XlsxLibrary& x = *impl_->library;
  impl_->workbook = x.workbook_new(path.c_str());
  if (impl_->workbook != nullptr)
    impl_->sheet = x.workbook_add_worksheet(impl_->workbook, sheetName.empty() ? nullptr : sheetName.c_str());
  // Covers both failures, since the sheet also stays null when no workbook was made. A workbook
  // left without a sheet is still freed by Close.
  if (impl_->sheet == nullptr) {
    ok_ = false;
    error_ = "无法建立工作簿";
  }
}

// The result is dropped here, so a caller that must know whether the file was written calls Close
// itself first.
XlsxSheetWriter::~XlsxSheetWriter() { (void)Close(); }

// Keeps the first failure only, because later ones are often just its consequences.
void XlsxSheetWriter::Note(int libraryError) {
  if (libraryError == LXW_NO_ERROR || !ok_) return;
  ok_ = false;
  error_ = LibraryErrorText(libraryError);
}

// Gives the lxw_format for a cell format, as an untyped pointer the callers cast back. Null stands
// for the default format, which the library takes as no format at all. Others are built on first
// use and then reused, so a thousand cells of one look share a single format.
void* XlsxSheetWriter::FormatOf(const CellFormat& f) {
  if (f == CellFormat{} || impl_->workbook == nullptr) return nullptr;
  auto found = impl_->formats.find(f);
  if (found != impl_->formats.end()) return found->second;
  const XlsxLibrary& x = *impl_->library;
  lxw_format* format = x.workbook_add_format(impl_->workbook);
  if (!f.font.name.empty()) x.format_set_font_name(format, f.font.name.c_str());
  if (f.font.size > 0) x.format_set_font_size(format, f.font.size);
  if (f.font.bold) x.format_set_bold(format);
  if (f.font.italic) x.format_set_italic(format);
  if (f.font.underline) x.format_set_underline(format, LXW_UNDERLINE_SINGLE);
  // Horizontal and vertical alignment go through the same function; the library tells them apart
  // by the constant, so the second call does not undo the first.
  switch (f.horizontal) {
    case HAlign::General: break;
    case HAlign::Left: x.format_set_align(format, LXW_ALIGN_LEFT); break;
    case HAlign::Center: x.format_set_align(format, LXW_ALIGN_CENTER); break;
    case HAlign::Right: x.format_set_align(format, LXW_ALIGN_RIGHT); break;
  }
  switch (f.vertical) {
    case VAlign::Default: break;
    case VAlign::Top: x.format_set_align(format, LXW_ALIGN_VERTICAL_TOP); break;
    case VAlign::Center: x.format_set_align(format, LXW_ALIGN_VERTICAL_CENTER); break;
    case VAlign::Bottom: x.format_set_align(format, LXW_ALIGN_VERTICAL_BOTTOM); break;
  }
  if (f.wrap) x.format_set_text_wrap(format);
  if (!f.numberFormat.empty()) x.format_set_num_format(format, f.numberFormat.c_str());
  if (f.left != BorderStyle::None) x.format_set_left(format, Border(f.left));
  if (f.top != BorderStyle::None) x.format_set_top(format, Border(f.top));
  if (f.right != BorderStyle::None) x.format_set_right(format, Border(f.right));
  if (f.bottom != BorderStyle::None) x.format_set_bottom(format, Border(f.bottom));
  impl_->formats.emplace(f, format);
  return format;
}

void XlsxSheetWriter::SetRowHeight(int row, double points) {
  // Column 0 is in every sheet, so this tests the row alone.
  if (impl_->sheet == nullptr || !InSheet(row, 0)) return;
  const XlsxLibrary& x = *impl_->library;
  points = std::clamp(points, 0.0, kMaxRowHeight);  // 0 hides the row, as in the spreadsheet itself
  Note(x.worksheet_set_row(impl_->sheet, static_cast<lxw_row_t>(row), points, nullptr));
}

void XlsxSheetWriter::SetColumnWidth(int column, double characters) {
  if (impl_->sheet == nullptr || !InSheet(0, column)) return;
  const XlsxLibrary& x = *impl_->library;
  characters = std::clamp(characters, 0.0, kMaxColumnWidth);
  const auto c = static_cast<lxw_col_t>(column);
  // The library takes a span of columns; the same number twice means just this one.
  Note(x.worksheet_set_column(impl_->sheet, c, c, characters, nullptr));
}

// Refusals found here return false without touching ok_, so the export can still succeed; only an
// error from the library itself is noted.
bool XlsxSheetWriter::MergeRange(const CellRange& r, const CellFormat& format) {
  if (impl_->sheet == nullptr || r.IsSingleCell() || !r.IsValidIn(kMaxRows, kMaxColumns)) return false;
  const XlsxLibrary& x = *impl_->library;
  // Looks at every cell, so the cost grows with the area of the range.
  for (int row = r.firstRow; row <= r.lastRow; ++row)
    for (int column = r.firstColumn; column <= r.lastColumn; ++column)
      if (impl_->merged.count(Key(row, column)) != 0) return false;
  const lxw_error rc = x.worksheet_merge_range(impl_->sheet, static_cast<lxw_row_t>(r.firstRow),
                                             static_cast<lxw_col_t>(r.firstColumn), static_cast<lxw_row_t>(r.lastRow),
                                             static_cast<lxw_col_t>(r.lastColumn), "",
                                             static_cast<lxw_format*>(FormatOf(format)));
  if (rc != LXW_NO_ERROR) {
    Note(rc);
    return false;
  }
  // Recorded only after the library accepted the merge, so a failed one does not block a later
  // range over the same cells.
  for (int row = r.firstRow; row <= r.lastRow; ++row)
    for (int column = r.firstColumn; column <= r.lastColumn; ++column) impl_->merged.insert(Key(row, column));
  return true;
}

void XlsxSheetWriter::WriteString(int row, int column, std::string_view text, const CellFormat& format) {
  if (impl_->sheet == nullptr || !InSheet(row, column)) return;
  const XlsxLibrary& x = *impl_->library;
  // The cut copy also supplies the terminating zero that the library needs and a string_view does
  // not promise.
  const std::string cut = CutCellText(text);
  auto* f = static_cast<lxw_format*>(FormatOf(format));
  const auto r = static_cast<lxw_row_t>(row);
  const auto c = static_cast<lxw_col_t>(column);
  // An empty text is a blank cell; without a format the library writes nothing for it.
  Note(cut.empty() ? x.worksheet_write_blank(impl_->sheet, r, c, f) : x.worksheet_write_string(impl_->sheet, r, c, cut.c_str(), f));
}

void XlsxSheetWriter::WriteNumber(int row, int column, double value, const CellFormat& format) {
  if (impl_->sheet == nullptr || !InSheet(row, column)) return;
  const XlsxLibrary& x = *impl_->library;
  Note(x.worksheet_write_number(impl_->sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column), value,
                              static_cast<lxw_format*>(FormatOf(format))));
}

void XlsxSheetWriter::WriteFormula(int row, int column, std::string_view formula, const CellFormat& format) {
  if (impl_->sheet == nullptr || !InSheet(row, column)) return;
  const XlsxLibrary& x = *impl_->library;
  // Copied for its terminating zero, as in WriteString, but not cut.
  const std::string text(formula);
  Note(x.worksheet_write_formula(impl_->sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column), text.c_str(),
                               static_cast<lxw_format*>(FormatOf(format))));
}

// The library assembles and writes the file here, so a full disk or a bad path may show up only
// now. An error noted earlier still makes the result false, even when this step succeeds.
bool XlsxSheetWriter::Close() {
  if (closed_) return ok_;
  // Set before the work, so a second call, such as the destructor's, repeats the first result and
  // does not free the workbook twice.
  closed_ = true;
  if (impl_->workbook == nullptr) return false;
  const XlsxLibrary& x = *impl_->library;
  const lxw_error rc = x.workbook_close(impl_->workbook);  // frees the workbook in every case
  // Both pointers are cleared because the library has freed what they point to; later writes then
  // return early.
  impl_->workbook = nullptr;
  impl_->sheet = nullptr;
  // An earlier error keeps its text, as in Note.
  if (rc != LXW_NO_ERROR && ok_) {
    ok_ = false;
    error_ = LibraryErrorText(rc);
  }
  return ok_;
}

}  // namespace qvsheet
