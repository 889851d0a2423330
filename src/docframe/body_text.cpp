/*
 * Turns a document's displayed cells into tab-separated text and saves it through a temporary file
 * that is committed last.
 */
#include "docframe/body_text.h"

#include <fstream>

#include "docframe/qv_doc.h"
#include "foundation/gbk.h"
#include "shell/export_file.h"

namespace docframe {

std::string BodyAsText(const CQvDoc& document) {
  std::string text;
  const int columns = document.DisplayedCount();
  if (columns <= 0) return text;
  for (int row = 0; row < document.RowCount(); ++row) {
    // Separators go before every item but the first, so two rows of two cells give "a\tb\r\nc\td"
    // with nothing trailing.
    if (row > 0) text += "\r\n";
    for (int col = 0; col < columns; ++col) {
      if (col > 0) text += '\t';
      text += document.CellText(row, col);
    }
  }
  return text;
}

std::string ExportBodyText(const CQvDoc& document, const std::string& path) {
  qvexport::CExportFile file(path);
  if (!file.Made()) return file.Error();
  const std::string bytes = gbk::FromUtf8(BodyAsText(document));
  {
    // Binary mode keeps each CR LF as written.
    std::ofstream out(file.TempPath(), std::ios::binary | std::ios::trunc);
    if (out) out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // Tested after close, which flushes, so a late write error also returns before Commit.
    if (!out) return "写文件“" + path + "”失败。";
  }
  return file.Commit() ? std::string() : file.Error();
}

}  // namespace docframe
