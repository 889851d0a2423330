/*
 * Carries a bound grid view out to a text file or workbook and brings tab-separated text back in
 * as new body rows. For saving, OnSaveViewAs checks the right and gets the file, SaveViewAs picks
 * the format, and FillFormWorkbook lays out the sheet, with NoteTexts supplying the note rows. For
 * loading, the text is split and checked as a whole before the view changes, and then each cell
 * passes the view's own edit and type checks. Each block of the sheet starts at a row computed
 * from the sizes of the blocks above it, so a change to one count moves everything below.
 */
#include "docframe/view_exchange.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "docframe/body_text.h"
#include "docframe/forth_view.h"
#include "foundation/data_type_check.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sys_param.h"
#include "foundation/gbk.h"
#include "foundation/interface_services.h"
#include "foundation/numbers.h"
#include "foundation/sheet/merge_plan.h"
#include "foundation/sheet/sheet_writer.h"
#include "foundation/text_helpers.h"
#include "shell/export_file.h"
#include "shell/qv_app.h"

using docframe::RegionName;
using qvsheet::BorderStyle;
using qvsheet::CellFormat;
using qvsheet::CellRange;
using qvsheet::HAlign;
using qvsheet::VAlign;

namespace {

// Loading and storing the folder must use the same code and number, or the stored row is not
// found.
constexpr int kImportFolderCode = 9139;
constexpr int kImportFolderNumber = 1;

// Notes are expanded without drawing anything.
class NoMetrics : public qvdraw::FontMetrics {
 public:
  // The zero size does no harm in NoteTexts, which takes only the words of a note and places them
  // by column widths.
  [[nodiscard]] qvdraw::Size TextExtent(std::string_view) const override { return {}; }
};
// Exists so that NoteTexts can build the DrawContext that ExpandNoteMacros asks for; every drawing
// call is dropped.
class NoPainter : public qvdraw::Painter {
 public:
  void SetFont(const QvLogFont&) override {}
  [[nodiscard]] const qvdraw::FontMetrics& Metrics() const override { return metrics_; }
  void DrawLine(qvdraw::Point, qvdraw::Point, const qvdraw::Pen&) override {}
  void DrawFrame(const qvdraw::Rect&, const qvdraw::Pen&) override {}
  void FillRect(const qvdraw::Rect&, QvColor) override {}
  void DrawText(const qvdraw::TextRun&) override {}
  void HighlightSelection(const qvdraw::Rect&) override {}

 private:
  NoMetrics metrics_;
};

// The size is two thirds of the height in whole numbers, and abs takes heights of either sign: -18
// gives 12, 14 gives 9. A weight of 500 is still not bold, 700 is.
qvsheet::Font SheetFont(const QvLogFont& font) {
  qvsheet::Font f;
  f.name = font.faceName;
  f.size = std::abs(2 * font.height / 3);
  f.bold = font.weight > 500;
  f.italic = font.italic;
  f.underline = font.underline;
  return f;
}

// Any other value is centred, including the empty string that callers pass for a column without a
// format.
HAlign AlignOf(const std::string& alignment) {
  if (alignment == "LEFT") return HAlign::Left;
  if (alignment == "RIGHT") return HAlign::Right;
  return HAlign::Center;
}

void Frame(CellFormat& format) {
  format.left = format.top = format.right = format.bottom = BorderStyle::Double;
}

bool HasColon(std::string_view text) {
  // The wide colon takes several bytes in UTF-8, so it is searched as a string, not as one
  // character.
  return text.find(':') != std::string_view::npos || text.find("：") != std::string_view::npos;
}

bool EndsWithColon(std::string_view text) {
  const std::string_view wide = "：";
  // The size test comes first because the subtraction would wrap round for a text shorter than the
  // wide colon.
  return (!text.empty() && text.back() == ':') ||
         (text.size() >= wide.size() && text.substr(text.size() - wide.size()) == wide);
}

// The note rows of one area (head or foot): per row the text of each column.
std::vector<std::vector<std::string>> NoteTexts(CForthView& view, bool foot, const std::vector<int>& widths) {
  CQvDoc& doc = *view.GetDocument();
  const int rows = foot ? view.FootRows() : view.HeadRows();
  const int columns = static_cast<int>(widths.size());
  // The widths are summed once, so that a note's percent position can be turned into a column
  // below.
  long total = 0;
  for (int w : widths) total += w;
  std::vector<std::vector<std::string>> texts(static_cast<std::size_t>(std::max(0, rows)),
                                              std::vector<std::string>(widths.size()));
  NoPainter painter;
  docframe::DrawContext dc(painter, false);
  for (int r = 0; r < rows; ++r) {
    auto& line = texts[static_cast<std::size_t>(r)];
    for (const CFormHeadNote& stored : view.OwnDefinition().notes) {
      if ((stored.bIsTail != 0) != foot || stored.nRow != r) continue;
      if (stored.sNote == "页码" || stored.sNote == "套打页码") continue;
      std::string value;
      if (stored.bIsSystem != 0) {
        int row = 0;
        int cell = 0;
        bool inFoot = false;
        // A system note is taken from the document's own cell, and only if FindNote places it in
        // this same area and row; otherwise value stays empty and the note is left out.
        if (doc.FindNote(stored.sNote, row, cell, inFoot) && inFoot == foot && row == r) {
          docframe::CellInfo info;
          view.GetCellInfo(row, cell, foot ? RegionName::FOOT : RegionName::HEAD, info);
          value = info.text;
        }
      } else {
        // Works on a copy, so expanding the macros and fetching the value leave the form's
        // definition unchanged.
        CFormHeadNote note = stored;
        view.ExpandNoteMacros(dc, note);
        view.GetHeadNoteValue(note);
        value = note.sWords;
      }
      // Besides skipping empty notes, this keeps the division by total from meeting zero.
      if (value.empty() || total <= 0) continue;
      // Finds the first column whose right edge, in percent of the whole width, lies beyond the
      // note's position. Widths 10, 20, 30 have edges at 16, 50 and 100: position 40 falls in
      // column 1, and so does 16, as the edge must be greater. A position of 100 or more finds no
      // column, and the note is dropped.
      long cumulative = 0;
      int k = -1;
      for (int col = 0; col < columns; ++col) {
        cumulative += widths[static_cast<std::size_t>(col)];
        if (cumulative * 100 / total > stored.PositionPercent()) {
          k = col;
          break;
        }
      }
      if (k < 0) continue;
      std::string& target = line[static_cast<std::size_t>(k)];
      // Several notes can fall in one column. In the foot they are set apart by four spaces,
      // except where a value follows its caption: "Total:" and "5" join to "Total:5", and a
      // following "Date:" gives "Total:5    Date:". Head notes are joined without a gap.
      if (foot && !target.empty() && (!EndsWithColon(target) || HasColon(value))) target += "    ";
      target += value;
    }
  }
  return texts;
}

}  // namespace

namespace docframe {

void FillFormWorkbook(CForthView& view, qvsheet::SheetWriter& sheet) {
  CQvDoc& doc = *view.GetDocument();
  const CFormDefinition& definition = view.OwnDefinition();
  const CFormPrintSettings& settings = view.PrintSettings();
  const int columns = doc.DisplayedCount();
  // Without columns the ranges below would end at column -1.
  if (columns <= 0) return;
  // These counts fix the rows of the sheet. With H = 2, T = 1, R = 5 and F = 1 the title is row 0,
  // the head notes rows 1 and 2, the column heads row 3, the body rows 4 to 8, the totals row 9,
  // and the foot notes start at row 10.
  const int H = view.HeadRows();
  const int T = view.FormHeadRows();
  const int R = doc.RowCount();
  const int F = view.FormFootRows();
  const int B = R;  // a bound view shows every row of its document
  const qvsheet::Font titleFont = SheetFont(settings.fonts[CFormPrintSettings::Title]);
  const qvsheet::Font bodyFont = SheetFont(settings.fonts[CFormPrintSettings::Body]);
  const qvsheet::Font tailFont = SheetFont(settings.fonts[CFormPrintSettings::Tail]);

  // Column widths as stored for printing, 4 to 99.
  std::vector<int> widths(static_cast<std::size_t>(columns), 14);
  // The print widths count only when there is one for each displayed column; otherwise the view's
  // widths are used, with 14 for a column they do not reach. The clamped result also places the
  // notes, so their positions fit the sheet as written.
  const std::vector<int>& stored =
      settings.fieldWidths.size() == static_cast<std::size_t>(columns) ? settings.fieldWidths : view.ColumnWidths();
  for (int j = 0; j < columns; ++j) {
    const int w = static_cast<std::size_t>(j) < stored.size() ? stored[static_cast<std::size_t>(j)] : 14;
    widths[static_cast<std::size_t>(j)] = std::clamp(w, 4, 99);
    sheet.SetColumnWidth(j, widths[static_cast<std::size_t>(j)]);
  }

  // The title.
  CellFormat title;
  title.font = titleFont;
  title.horizontal = HAlign::Center;
  title.vertical = VAlign::Center;
  title.numberFormat = "@";
  // A single column needs no merge, the title then stands in its one cell.
  if (columns > 1) sheet.MergeRange({0, 0, 0, columns - 1}, title);
  sheet.WriteString(0, 0, definition.sFna, title);
  // The row is 4 higher than the title's font size: a height of -24 gives 16 + 4 = 20.
  sheet.SetRowHeight(0, std::abs(2 * settings.fonts[CFormPrintSettings::Title].height / 3) + 4);

  // The column heads: every block merged where it does not meet an earlier one.
  const int headTop = H + 1;
  qvsheet::MergePlan heads(headTop + T, columns);
  std::vector<std::pair<CellRange, std::string>> blocks;
  for (const CFormTopWord& block : definition.topWords) {
    // Block columns count from 1 and sheet columns from 0, hence the - 1. Block rows also count
    // from 1, but the title row takes up that difference, so only H is added: with H = 2, block
    // row 1 lands on row 3, which is headTop.
    const CellRange range = heads.Clamp({block.nRow1 + H, block.nCol1 - 1, block.nRow2 + H, block.nCol2 - 1});
    // A block with no valid range left, or one that starts above the heads, is dropped before
    // Take, so it reserves no cells.
    if (!range.IsValidIn(headTop + T, columns) || range.firstRow < headTop) continue;
    heads.Take(range);
    blocks.emplace_back(range, RemoveChars(block.sWords, "\\"));
  }
  CellFormat head;
  head.font = bodyFont;
  head.horizontal = HAlign::Center;
  head.vertical = VAlign::Center;
  head.wrap = true;
  head.numberFormat = "@";
  Frame(head);
  for (int row = headTop; row < headTop + T; ++row)
    for (int col = 0; col < columns; ++col) {
      // Only the first cell of a merged block carries its words, so the covered ones are skipped.
      // A cell that no block takes is still written, empty but framed, which keeps the table's
      // lines closed.
      if (heads.IsCovered(row, col)) continue;
      std::string text;
      for (const auto& [range, words] : blocks)
        if (range.firstRow == row && range.firstColumn == col) text = words;
      if (const CellRange* range = heads.RangeStartingAt(row, col)) sheet.MergeRange(*range, head);
      sheet.WriteString(row, col, text, head);
    }

  // The body.
  const int bodyTop = headTop + T;
  for (int i = 0; i < R; ++i)
    for (int j = 0; j < columns; ++j) {
      const CColumnFormat* format = doc.DisplayedFormat(j);
      CellFormat cell;
      cell.font = bodyFont;
      cell.vertical = VAlign::Center;
      cell.horizontal = AlignOf(format ? format->alignment : std::string());
      Frame(cell);
      const std::string text = doc.CellText(i, j);
      if (format != nullptr && format->type == "NUMBER") {
        cell.numberFormat = MakeNumberFormat(format->lessDecimals);
        // A blank number cell stays blank, since writing it as a number would put a value where
        // the form shows none.
        if (TrimChars(text, " \t").empty()) sheet.WriteString(bodyTop + i, j, "", cell);
        else sheet.WriteNumber(bodyTop + i, j, TextToDouble(text), cell);
      } else {
        // "@" is the text format of a worksheet; with WriteString it keeps an entry such as 007
        // from becoming the number 7.
        cell.numberFormat = "@";
        sheet.WriteString(bodyTop + i, j, text, cell);
      }
    }

  // The totals: the sums of all rows.
  const int totalsTop = bodyTop + R;
  if (F >= 1) {
    std::vector<double> sums(static_cast<std::size_t>(columns), 0.0);
    // The sums are built up over all R rows before any totals cell is written; each call adds one
    // row into the same vector, which has one place per displayed column.
    for (int i = 0; i < R; ++i) view.AccumulateTotals(i, sums);
    const int caption = doc.FindTotalCaptionColumn();
    for (int j = 0; j < columns; ++j) {
      const CColumnFormat* format = doc.DisplayedFormat(j);
      CellFormat cell;
      cell.font = bodyFont;
      cell.vertical = VAlign::Center;
      cell.horizontal = AlignOf(format ? format->alignment : std::string());
      Frame(cell);
      const bool number = format != nullptr && format->IsNumber();
      if (number) cell.numberFormat = MakeNumberFormat(format->lessDecimals);
      else cell.numberFormat = "@";
      std::string text;
      // The caption replaces the column's own alignment, and it is left out if the caption column
      // holds numbers.
      if (!number && j == caption) {
        text = "合计";
        cell.horizontal = HAlign::Center;
      }
      // With several foot rows each column's total is one cell merged downwards: F = 2 and
      // totalsTop = 9 cover rows 9 and 10.
      if (F > 1) sheet.MergeRange({totalsTop, j, totalsTop + F - 1, j}, cell);
      // The sum is taken as FormatNumber writes it and turned back into a number, with the commas
      // removed first so that TextToDouble gets plain digits. A number column that is not totalled
      // gets an empty framed cell.
      if (number && format->totals == 1)
        sheet.WriteNumber(totalsTop, j,
                          TextToDouble(RemoveChars(FormatNumber(sums[static_cast<std::size_t>(j)], 0, 0, 6), ",")),
                          cell);
      else
        sheet.WriteString(totalsTop, j, text, cell);
    }
  }

  // The note rows above and below the table.
  const int footTop = bodyTop + B + F;
  for (bool foot : {false, true}) {
    const auto texts = NoteTexts(view, foot, widths);
    for (std::size_t r = 0; r < texts.size(); ++r) {
      // Head notes start at row 1, directly under the title.
      const int row = foot ? footTop + static_cast<int>(r) : 1 + static_cast<int>(r);
      const auto& line = texts[r];
      for (int col = 0; col < columns; ++col) {
        if (line[static_cast<std::size_t>(col)].empty()) continue;
        // A note spreads over the empty columns to its right, up to the next note. With five
        // columns and notes in 0 and 3, the first covers 0 to 2 and the second 3 to 4. In the
        // foot, the note that reaches the last column is aligned right.
        int last = col;
        while (last + 1 < columns && line[static_cast<std::size_t>(last + 1)].empty()) ++last;
        CellFormat note;
        note.font = tailFont;
        note.vertical = VAlign::Center;
        note.horizontal = foot && last == columns - 1 ? HAlign::Right : HAlign::Left;
        note.numberFormat = "@";
        if (last > col) sheet.MergeRange({row, col, row, last}, note);
        sheet.WriteString(row, col, line[static_cast<std::size_t>(col)], note);
        // The loop's own ++col then goes on to the next note.
        col = last;
      }
    }
  }
}

std::string SaveViewAs(CForthView& view, const std::string& path, qvexport::ExportType type) {
  CQvDoc* doc = view.GetDocument();
  if (doc == nullptr) return "没有可导出的文档。";
  if (type == qvexport::ExportType::Text) return ExportBodyText(*doc, path);
  std::string error;
  // An empty return means success, so a failure for which no error text was given gets a general
  // message instead.
  if (!qvexport::WriteWorkbookFile(path, [&view](qvsheet::SheetWriter& sheet) { FillFormWorkbook(view, sheet); },
                                   error))
    return error.empty() ? "写文件“" + path + "”失败。" : error;
  return std::string();
}

bool OnSaveViewAs(CForthView& view, const qvexport::SaveAsPrompt& prompt) {
  CQvDoc* doc = view.GetDocument();
  // HasApp is tested before GetApp is used, and the right before the user is asked for a file.
  if (doc == nullptr || !HasApp() || !GetApp().CanExportDocuments()) return false;
  const std::string name = view.OwnDefinition().sFna;
  const std::optional<qvexport::ExportFileChoice> choice = qvexport::ChooseExportFile(
      name, {qvexport::ExportType::Text, qvexport::ExportType::Workbook}, prompt);
  // No choice ends quietly: no message and no log entry.
  if (!choice) return false;
  const std::string error = SaveViewAs(view, choice->path, choice->type);
  if (!error.empty()) {
    ShowMessage(error, MessageIcon::Error);
    return false;
  }
  GetApp().LogExport(FormatString("“%s”导出：“%s”", name.c_str(), choice->path.c_str()));
  return true;
}

std::string LoadTextImportFolder(CQvDatabase* db) {
  if (db == nullptr) return std::string();
  CSysParam row(db);
  CSysParam found;
  // A result of zero or less covers both a missing row and a failed load, and the caller gets an
  // empty folder.
  if (row.Load(kImportFolderCode, kImportFolderNumber, &found) <= 0) return std::string();
  return found.m_strCsVal;
}

void StoreTextImportFolder(CQvDatabase* db, const std::string& folder) {
  if (db == nullptr) return;
  CSysParam param(db);
  CSysParam row;
  row.Set(kImportFolderCode, kImportFolderNumber, "载入文本文档的文件夹", folder);
  // Delete and Insert share one transaction, so the remembered folder is replaced in a single
  // step.
  ScopedTransaction transaction(*db);
  param.Delete(kImportFolderCode, kImportFolderNumber);
  param.Insert(row);
  transaction.Commit();
}

TextImportResult LoadBodyText(CForthView& view, std::string_view bytes, const std::string& fileName) {
  // The work is done in the member function because it changes the view's rows, current cell and
  // caret.
  return view.LoadBodyText(bytes, fileName);
}

}  // namespace docframe

namespace {

// The lines of the text (line ends CR LF, LF CR, CR, LF; a last line without an end
// counts), or the number (from 1) of the first line that is not GBK text.
struct SplitText {
  // The lines point into the text given to SplitLines and hold no copy, so that text must outlive
  // them.
  std::vector<std::string_view> lines;
  // 0 means that every line passed the check.
  int badLine = 0;
};

// Checks the form of the bytes, not whether a character is assigned: a lead byte from 0x81 to 0xFE
// needs a second byte from 0x40 to 0xFE other than 0x7F. C4 E3 passes, while C4 at the end of a
// line fails.
bool IsGbkLine(std::string_view line) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    const auto c = static_cast<unsigned char>(line[i]);
    if (c == 0) return false;
    if (c < 0x80) continue;
    if (c == 0x80 || c == 0xFF || i + 1 >= line.size()) return false;
    // The second byte is consumed here, as it can lie in the ASCII range and must not be judged as
    // a character of its own.
    const auto t = static_cast<unsigned char>(line[++i]);
    if (t < 0x40 || t == 0x7F || t == 0xFF) return false;
  }
  return true;
}

// Second bytes in GBK start at 0x40, so a CR, LF or TAB byte is never half of a character, and the
// raw bytes can be cut there. "a", CR LF, CR LF, "b" gives three lines, the middle one empty.
SplitText SplitLines(std::string_view text) {
  SplitText split;
  std::size_t start = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c != '\r' && c != '\n') {
      ++i;
      continue;
    }
    split.lines.push_back(text.substr(start, i - start));
    // A CR LF or LF CR pair is one line end.
    const char other = c == '\r' ? '\n' : '\r';
    i += (i + 1 < text.size() && text[i + 1] == other) ? 2 : 1;
    start = i;
  }
  // A text that ends with a line end has start at its size here, so no extra empty line is added.
  if (start < text.size()) split.lines.push_back(text.substr(start));
  for (std::size_t n = 0; n < split.lines.size(); ++n)
    if (!IsGbkLine(split.lines[n])) {
      split.badLine = static_cast<int>(n) + 1;
      break;
    }
  return split;
}

// The cell of a line at a TAB position; empty past the line's cells.
std::string_view CellOf(std::string_view line, int col) {
  // For "a", TAB, TAB, "b" the columns 0 to 3 give "a", empty, "b" and empty. An empty cell and a
  // missing one look the same to the caller, which leaves both blank.
  std::size_t start = 0;
  for (int k = 0; k < col; ++k) {
    const std::size_t tab = line.find('\t', start);
    if (tab == std::string_view::npos) return {};
    start = tab + 1;
  }
  const std::size_t end = line.find('\t', start);
  return line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

}  // namespace

docframe::TextImportResult CForthView::LoadBodyText(std::string_view bytes, const std::string& fileName) {
  docframe::TextImportResult result;
  // The result starts as NotEditable, so it can be returned as it is.
  if (!m_bEditable) return result;
  // The whole text is checked before any row is added, so one bad line leaves the view unchanged.
  const SplitText split = SplitLines(bytes);
  if (split.badLine > 0) {
    result.verdict = docframe::TextImportVerdict::NotText;
    result.message = FormatString("文件“%s”第%d行不是正确的文本（GBK编码），没有载入。", fileName.c_str(), split.badLine);
    return result;
  }
  if (!CanAddRows()) {
    result.verdict = docframe::TextImportVerdict::RowsRefused;
    return result;
  }
  const int n = static_cast<int>(split.lines.size());
  result.verdict = docframe::TextImportVerdict::Imported;
  result.rows = n;
  // An empty text counts as imported with 0 rows, and the view is not marked as changed.
  if (n == 0) return result;
  // The inner max keeps the upper bound from falling to -1 in a view without body rows, which
  // clamp does not allow; the rows then go in at 0.
  const int current = std::clamp(m_nRow, 0, std::max(0, m_nBodyRows - 1));
  m_region = RegionName::TEXT;
  AppendRows(n);
  // InsertRows needs the last row by the old count, so m_nBodyRows is raised only afterwards. With
  // 5 rows, current 2 and n = 3 the call gets 2, 4 and 3, the count becomes 8, and rows 2 to 4 are
  // filled.
  InsertRows(current, m_nBodyRows - 1, n);
  m_nBodyRows += n;
  for (int i = current; i < current + n; ++i) {
    const std::string_view line = split.lines[static_cast<std::size_t>(i - current)];
    for (int j = 0; j < m_nColumns; ++j) {
      // A locked column still uses up its place in the line, so the cells after it do not move to
      // the left.
      if (!CanEditCell(i, j, RegionName::TEXT)) continue;
      const std::string_view raw = CellOf(line, j);
      if (raw.empty()) continue;
      docframe::CellInfo info;
      GetCellInfo(i, j, RegionName::TEXT, info);
      // Converted only after the line has been cut, since the cuts rely on the GBK bytes.
      const std::string value = gbk::ToUtf8(raw);
      if (!CheckDataType(value, "", 0, info.type, info.maxLength, info.decimals)) continue;
      SetCellText(i, j, RegionName::TEXT, value);
      // Each value is committed before the next column is looked at, so CanEditCell and
      // GetCellInfo are asked again with the earlier cells in place.
      OnCellCommitted(value, i, j, RegionName::TEXT);
    }
  }
  // In the example above the current row becomes 5, the row that was current before. The limit
  // matters when the view had no rows: 3 lines then give row 2, not 3.
  m_nRow = std::min(current + n, m_nBodyRows - 1);
  m_nCol = m_nAnchorCol = 0;
  m_nCaretPos = 0;
  SyncEditCell();
  // The sizes are updated before scrolling, so that the new rows count when the current cell is
  // brought into view.
  UpdateScrollSizes(false);
  ScrollToCurrentCell();
  UpdateScrollSizes(true);
  m_bModified = true;
  return result;
}
