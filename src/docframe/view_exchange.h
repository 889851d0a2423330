#pragma once
// A document-bound grid view's data in and out of the system: the body saved as
// tab-separated text or the whole printed form as a workbook (另存为, 57604), and a
// tab-separated text file read into new body rows at the current row (43414).

#include <string>
#include <string_view>

#include "shell/export_file_choice.h"

class CForthView;
class CQvDatabase;

namespace qvsheet {
class SheetWriter;
}

namespace docframe {

/// Lays the form out on one worksheet as it prints (rows and columns from 0): the title
/// merged over all columns in row 0, the head note rows, the column-head blocks, the body
/// (NUMBER cells as numbers with the column's number format, texts as texts), the totals
/// (the sums of all rows, "合计" in the caption column), the foot note rows (page numbers
/// left out); a double-line frame round the table. Assumes the view has a document.
void FillFormWorkbook(CForthView& view, qvsheet::SheetWriter& sheet);

/// Writes the view's document to path as the type: the body text (GBK) or the workbook;
/// through a temporary file, so a failure leaves an existing file as it was. Returns the
/// message for the person on failure, empty on success.
[[nodiscard]] std::string SaveViewAs(CForthView& view, const std::string& path, qvexport::ExportType type);

/// Save as (57604): nothing without the right to export documents (0012); the file
/// chosen through ChooseExportFile (the form's name proposed, text or workbook), written,
/// and only a written file logged ("“<name>”导出：“<path>”", log code 29). A failure is
/// shown with the error icon. Returns whether a file was written.
bool OnSaveViewAs(CForthView& view, const qvexport::SaveAsPrompt& prompt);

enum class TextImportVerdict {
  Imported,     // the lines are new body rows
  NotEditable,  // the view is read-only: nothing
  RowsRefused,  // the view takes no new rows: nothing
  NotText,      // a line is not GBK text (or holds a NUL): nothing, with a message
};

struct TextImportResult {
  TextImportVerdict verdict = TextImportVerdict::NotEditable;
  int rows = 0;         // lines read, now body rows
  std::string message;  // for NotText: the text shown
};

/// The lines of a text file as body rows (43414): bytes are GBK; CR LF, LF CR, CR and LF
/// end a line; a last line without an end counts, an empty text has no line. Inserts as
/// many blank rows at the current row as there are lines and fills each cell the view
/// lets edit with the line's cell of that position (TAB-separated) when CheckDataType
/// takes it (refused values stay blank); the current cell goes to the row after the
/// last inserted one (at most the last row), column 0; the view is marked changed.
/// fileName names the file in the message. One pass over the text.
[[nodiscard]] TextImportResult LoadBodyText(CForthView& view, std::string_view bytes, const std::string& fileName);

/// The folder of the last text file loaded, remembered in the year database (SysCsTab
/// code 9139, number 1); empty when none is stored or there is no database.
[[nodiscard]] std::string LoadTextImportFolder(CQvDatabase* db);
/// Remembers the folder (the old row replaced, in one transaction).
void StoreTextImportFolder(CQvDatabase* db, const std::string& folder);

}  // namespace docframe
