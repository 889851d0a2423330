#pragma once
// The workbook library, loaded the first time a workbook is made: most runs export
// nothing, and loading the library with the libraries it needs at every start would
// cost each start of the program.

#include <xlsxwriter.h>

#include <string>

namespace qvsheet {

struct XlsxLibrary {
  decltype(&::workbook_new) workbook_new = nullptr;
  decltype(&::workbook_add_worksheet) workbook_add_worksheet = nullptr;
  decltype(&::workbook_add_format) workbook_add_format = nullptr;
  decltype(&::workbook_close) workbook_close = nullptr;
  decltype(&::worksheet_set_row) worksheet_set_row = nullptr;
  decltype(&::worksheet_set_column) worksheet_set_column = nullptr;
  decltype(&::worksheet_merge_range) worksheet_merge_range = nullptr;
  decltype(&::worksheet_write_blank) worksheet_write_blank = nullptr;
  decltype(&::worksheet_write_string) worksheet_write_string = nullptr;
  decltype(&::worksheet_write_number) worksheet_write_number = nullptr;
  decltype(&::worksheet_write_formula) worksheet_write_formula = nullptr;
  decltype(&::format_set_font_name) format_set_font_name = nullptr;
  decltype(&::format_set_font_size) format_set_font_size = nullptr;
  decltype(&::format_set_bold) format_set_bold = nullptr;
  decltype(&::format_set_italic) format_set_italic = nullptr;
  decltype(&::format_set_underline) format_set_underline = nullptr;
  decltype(&::format_set_align) format_set_align = nullptr;
  decltype(&::format_set_text_wrap) format_set_text_wrap = nullptr;
  decltype(&::format_set_num_format) format_set_num_format = nullptr;
  decltype(&::format_set_left) format_set_left = nullptr;
  decltype(&::format_set_top) format_set_top = nullptr;
  decltype(&::format_set_right) format_set_right = nullptr;
  decltype(&::format_set_bottom) format_set_bottom = nullptr;

  /// The library, loaded on the first call; null when it cannot be loaded (Error says why).
  static const XlsxLibrary* Get();
  static const std::string& Error();
};

}  // namespace qvsheet
