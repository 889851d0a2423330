/*
 * Opens the workbook library at run time and collects the addresses of its functions in one table.
 * The first call of Get or Error triggers the load, and both answer from that one stored result. A
 * failed load is therefore not tried again while the program runs. The handle is not closed after
 * a successful open, which keeps the addresses valid.
 */
#include "foundation/sheet/xlsx_library.h"

#include <dlfcn.h>

namespace qvsheet {

namespace {

struct Loaded {
  XlsxLibrary library;
  bool ok = false;
  std::string error;
};

// Function is deduced from the field passed as out, so the untyped address gets the exact
// signature the library's header declares. Only the first missing name is kept in error.
template <class Function>
bool Find(void* handle, const char* name, Function& out, std::string& error) {
  out = reinterpret_cast<Function>(dlsym(handle, name));
  if (out == nullptr && error.empty()) error = std::string("Excel 文件写入库中没有函数 ") + name;
  return out != nullptr;
}

Loaded Load() {
  Loaded l;
  // RTLD_NOW makes an unresolved symbol fail here, where it can be reported, instead of at a later
  // call. RTLD_LOCAL keeps the library's symbols out of the lookup for others.
  void* handle = dlopen(QV_XLSXWRITER_SONAME, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    // Reading dlerror also clears it, so the text is fetched once and kept.
    const char* why = dlerror();
    l.error = std::string("无法装入 Excel 文件写入库 " QV_XLSXWRITER_SONAME) + (why != nullptr ? std::string("：") + why : "");
    return l;
  }
  XlsxLibrary& x = l.library;
  std::string& e = l.error;
  // The single & does not short-circuit: every function is looked up even after one is missing,
  // and one miss makes ok false.
  l.ok = Find(handle, "workbook_new", x.workbook_new, e) & Find(handle, "workbook_add_worksheet", x.workbook_add_worksheet, e) &
         Find(handle, "workbook_add_format", x.workbook_add_format, e) & Find(handle, "workbook_close", x.workbook_close, e) &
         Find(handle, "worksheet_set_row", x.worksheet_set_row, e) &
         Find(handle, "worksheet_set_column", x.worksheet_set_column, e) &
         Find(handle, "worksheet_merge_range", x.worksheet_merge_range, e) &
         Find(handle, "worksheet_write_blank", x.worksheet_write_blank, e) &
         Find(handle, "worksheet_write_string", x.worksheet_write_string, e) &
         Find(handle, "worksheet_write_number", x.worksheet_write_number, e) &
         Find(handle, "worksheet_write_formula", x.worksheet_write_formula, e) &
         Find(handle, "format_set_font_name", x.format_set_font_name, e) &
         Find(handle, "format_set_font_size", x.format_set_font_size, e) & Find(handle, "format_set_bold", x.format_set_bold, e) &
         Find(handle, "format_set_italic", x.format_set_italic, e) &
         Find(handle, "format_set_underline", x.format_set_underline, e) &
         Find(handle, "format_set_align", x.format_set_align, e) & Find(handle, "format_set_text_wrap", x.format_set_text_wrap, e) &
         Find(handle, "format_set_num_format", x.format_set_num_format, e) & Find(handle, "format_set_left", x.format_set_left, e) &
         Find(handle, "format_set_top", x.format_set_top, e) & Find(handle, "format_set_right", x.format_set_right, e) &
         Find(handle, "format_set_bottom", x.format_set_bottom, e);
  return l;
}

const Loaded& TheLibrary() {
  // A local static is initialised once, even when several threads arrive together.
  static const Loaded loaded = Load();
  return loaded;
}

}  // namespace

const XlsxLibrary* XlsxLibrary::Get() { return TheLibrary().ok ? &TheLibrary().library : nullptr; }

const std::string& XlsxLibrary::Error() { return TheLibrary().error; }

}  // namespace qvsheet
