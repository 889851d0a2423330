#pragma once
// A SheetWriter that makes an .xlsx workbook of one worksheet with libxlsxwriter.
//
// The workbook is written to the given path when Close runs; exports pass the temporary
// file of qvexport::CExportFile (shell/export_file.h, WriteWorkbookFile), so only a
// complete workbook takes the target's name. Formats are made once per distinct
// CellFormat.

#include <map>
#include <memory>
#include <string>
#include <unordered_set>

#include "foundation/sheet/sheet_writer.h"

namespace qvsheet {

class XlsxSheetWriter final : public SheetWriter {
 public:
  /// A new workbook with one worksheet named sheetName (the library's "Sheet1" when
  /// empty), to be written to path. Nothing on the disk is touched yet.
  explicit XlsxSheetWriter(const std::string& path, const std::string& sheetName = std::string());
  /// Closes the workbook when Close did not run (the file is written all the same).
  ~XlsxSheetWriter() override;
  XlsxSheetWriter(const XlsxSheetWriter&) = delete;
  XlsxSheetWriter& operator=(const XlsxSheetWriter&) = delete;

  void SetRowHeight(int row, double points) override;
  void SetColumnWidth(int column, double characters) override;
  bool MergeRange(const CellRange& range, const CellFormat& format) override;
  void WriteString(int row, int column, std::string_view text, const CellFormat& format) override;
  void WriteNumber(int row, int column, double value, const CellFormat& format) override;
  void WriteFormula(int row, int column, std::string_view formula, const CellFormat& format) override;

  /// Writes the workbook file. False when it could not be written (or the workbook
  /// could not even be made, or a cell was refused); Error() then holds the library's
  /// reason in Chinese. Later calls answer the first result.
  [[nodiscard]] bool Close();
  [[nodiscard]] const std::string& Error() const { return error_; }

 private:
  struct Impl;
  // The library's format for the cell format (made on first use; null for the default).
  void* FormatOf(const CellFormat& format);
  void Note(int libraryError);

  std::unique_ptr<Impl> impl_;
  std::string error_;
  bool closed_ = false;
  bool ok_ = true;
};

}  // namespace qvsheet
