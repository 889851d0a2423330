// The grid's painting: the order of a page or screen, the ruling with its thick frame,
// cell texts aligned in their cells or placed at thousandths of the width, the title,
// notes and column-head blocks, the selection and the current cell's frame. Everything
// is drawn through the DrawContext's painter while the window paints or a page prints.

#include <algorithm>

#include "docframe/forth_view.h"
#include "foundation/dates.h"
#include "foundation/text_helpers.h"
#include "shell/qv_environment.h"

using docframe::DrawContext;
using docframe::RegionName;

namespace {

// Paints back to front, since cells and blocks fill their ground with white: the ruling goes
// first, then the texts, and the marks of the current cell and a dragged line come last. OnDraw
// and DrawBody each hold a CGridPaintScope, so the positions they ask the layout for come from one
// cache measured on their own target. Row numbers start at the scroll top, which on paper picks
// the page. An overlay print leaves out the ruling and the page extras but still draws the cells.
constexpr QvColor kBackground = QvRgb(255, 255, 255);

RegionName NoteRegion(const CFormHeadNote& note) { return note.bIsTail != 0 ? RegionName::FOOT : RegionName::HEAD; }

// Any word other than LEFT and MID, the empty one included, aligns right.
qvdraw::Align AlignOf(std::string_view align) {
  if (align == "LEFT") return qvdraw::Align::Left;
  if (align == "MID") return qvdraw::Align::Centre;
  return qvdraw::Align::Right;
}

// A rectangle without area is how GetBlockRect says that nothing of a block is shown.
bool IsEmpty(const qvdraw::Rect& rect) { return rect.right <= rect.left || rect.bottom <= rect.top; }

}  // namespace

/// Holds the layout cache of one paint (OnDraw, DrawBody) on its target; a paint inside a
/// paint keeps it until the outer one ends.
class CGridPaintScope {
 public:
  // PrepareLayoutCache raises the depth by one, and the destructor takes that one off again.
  CGridPaintScope(CForthView& view, DrawContext& dc) : cache_(view.m_layoutCache) { view.PrepareLayoutCache(dc); }
  ~CGridPaintScope() {
    if (--cache_.depth > 0) return;
    cache_.depth = 0;
    // The pointer must not outlive the paint: the painter belongs to the caller's DrawContext, and
    // GetTextWidth would measure through it.
    cache_.painter = nullptr;
    cache_.bodyCached = false;
  }
  // A copy would lower the depth a second time and end the outer paint's cache too early.
  CGridPaintScope(const CGridPaintScope&) = delete;
  CGridPaintScope& operator=(const CGridPaintScope&) = delete;

 private:
  docframe::LayoutCache& cache_;
};

// ---- order of a page --------------------------------------------------------------------------

void CForthView::OnDraw(DrawContext& dc) {
  CGridPaintScope scope(*this, dc);
  const bool printing = dc.IsPrinting();
  if (GetRowsPerPage(printing) <= 0) return;
  // An overlay print skips these two, while DrawExtras below runs for it as well.
  if (!(m_bOverlayPrint && printing)) {
    DrawGridLines(dc);
    DrawPageExtras(dc);
  }
  DrawExtras(dc);
  for (int row = 0; row < m_nHeadRows; ++row)
    for (int col = 0; col < GetCellCount(row, RegionName::HEAD); ++col) DrawCell(dc, row, col, RegionName::HEAD);
  DrawBody(dc);
  for (int row = 0; row < m_nFootRows; ++row)
    for (int col = 0; col < GetCellCount(row, RegionName::FOOT); ++col) DrawCell(dc, row, col, RegionName::FOOT);
  // DrawBody frames a current cell in the body itself, so only the other regions are left here. It
  // waits until the foot is drawn, so that no cell is painted over the frame.
  if (!printing && m_region != RegionName::TEXT) DrawCellFrame(m_nRow, m_nCol, m_region, dc, true);
  if (!printing && m_nMouseState == 2) DrawDragLine(dc);
}

void CForthView::DrawDragLine(DrawContext& dc) {
  // The drag position is an x for a column line and a y for a row line. In any other drag state
  // nothing is drawn.
  const docframe::GridEditState& state = m_editor.State();
  const qvdraw::Pen pen{1, qvdraw::LineStyle::Dotted, QvRgb(0, 0, 0)};
  const int left = GetColumnLineX(0, false, RegionName::TEXT, 0);
  const int right = GetColumnLineX(m_nColumns, false, RegionName::TEXT, 0);
  const int top = GetRowLineY(0, &dc, RegionName::FORMHEAD);
  const int bottom = GetRowLineY(0, &dc, RegionName::FOOT);
  if (state.drag == docframe::LineDrag::Column)
    dc.Painter().DrawLine({state.dragPos, top}, {state.dragPos, bottom}, pen);
  else if (state.drag == docframe::LineDrag::Row)
    dc.Painter().DrawLine({left, state.dragPos}, {right, state.dragPos}, pen);
}

void CForthView::DrawBody(DrawContext& dc) {
  // Within OnDraw this is the inner scope, but DrawBody can also be called alone and then needs a
  // cache of its own.
  CGridPaintScope scope(*this, dc);
  const bool printing = dc.IsPrinting();
  const int first = GetScrollTop(&dc);
  const int rows = GetRowsPerPage(printing);
  if (rows <= 0 || m_nColumns <= 0) return;
  const qvdraw::Rect selection =
      GetBlockRect(&dc, m_nAnchorRow, m_nRow, m_nAnchorCol, m_nCol, m_anchorRegion, m_region);
  const bool block = m_nAnchorRow != m_nRow || m_nAnchorCol != m_nCol;
  if (block && !IsEmpty(selection) && !(m_bOverlayPrint && printing)) DrawGridLines(dc);
  // The columns the screen shows (every column on paper).
  int firstCol = 0;
  int endCol = m_nColumns;
  // Columns wholly outside the clip are skipped. With lines at 0, 100, 200 and 300 and a clip from
  // 120 to 180, only column 1 is drawn. An empty clip means that all columns are drawn.
  if (!printing && !IsEmpty(dc.clip)) {
    while (firstCol < m_nColumns && GetColumnLineX(firstCol + 1, false, RegionName::TEXT, 0) < dc.clip.left) ++firstCol;
    endCol = firstCol;
    while (endCol < m_nColumns && GetColumnLineX(endCol, false, RegionName::TEXT, 0) <= dc.clip.right) ++endCol;
  }
  // The last page may hold fewer rows than fit, so the body's end limits the loop as well.
  for (int row = first; row < first + rows && row < m_nBodyRows; ++row)
    for (int col = firstCol; col < endCol; ++col) DrawCell(dc, row, col, RegionName::TEXT);
  if (printing) {
    // The white behind the cell texts reaches into the thick frame at the table's edge, so on
    // paper the ruling is drawn again over the finished cells.
    if (!m_bOverlayPrint) DrawGridLines(dc);
    return;
  }
  // A selection equal to the current cell's own rectangle is a single cell, which gets its frame
  // but no highlight.
  const qvdraw::Rect own = GetBlockRect(&dc, m_nRow, m_nRow, m_nCol, m_nCol, m_region, m_region);
  if (!IsEmpty(selection) && selection != own)
    dc.Painter().HighlightSelection({selection.left + 1, selection.top + 1, selection.right, selection.bottom});
  if (m_region == RegionName::TEXT) DrawCellFrame(m_nRow, m_nCol, m_region, dc, true);
  // For the rest of an outer paint GetRowY works out body rows from the full geometry again.
  // Column edges and unit widths stay cached.
  m_layoutCache.bodyCached = false;
}

void CForthView::DrawGridLines(DrawContext& dc) {
  const bool printing = dc.IsPrinting();
  // The line width depends on the target, so all offsets of the frame are given in multiples of
  // it.
  const int w = dc.LineWidth();
  const int rows = GetRowsPerPage(printing);
  const int first = GetScrollTop(&dc);
  if (rows < 1 || m_nColumns <= 0) return;
  const auto& page = m_printSettings.page;
  const qvdraw::Pen thin{w, qvdraw::LineStyle::Solid, static_cast<QvColor>(page[CFormPrintSettings::FormLine])};
  const qvdraw::Pen thick{3 * w, qvdraw::LineStyle::Solid, static_cast<QvColor>(page[CFormPrintSettings::OutBox])};
  qvdraw::Painter& painter = dc.Painter();
  const int left = GetColumnLineX(0, printing, RegionName::TEXT, 0);
  const int right = GetColumnLineX(m_nColumns, printing, RegionName::TEXT, 0);
  const int tableTop = GetRowLineY(0, &dc, RegionName::FORMHEAD);
  const int footTop = GetRowLineY(0, &dc, RegionName::FOOT);
  // One line more than there are rows, and for the full page: rows past the end of the data are
  // ruled too.
  for (int b = first; b <= first + rows; ++b) {
    const int y = GetRowLineY(b, &dc, RegionName::TEXT);
    painter.DrawLine({left, y}, {right, y}, thin);
  }
  // Column lines either run through form head, body and form foot, or stop at the body, which
  // leaves the other two free for blocks with their own division.
  const int columnTop = m_bFullColumnLines ? tableTop : GetRowLineY(first, &dc, RegionName::TEXT);
  const int columnBottom = m_bFullColumnLines ? footTop : GetRowLineY(0, &dc, RegionName::FORMFOOT);
  for (int col = 0; col <= m_nColumns; ++col) {
    const int x = GetColumnLineX(col, printing, RegionName::TEXT, 0);
    painter.DrawLine({x, columnTop}, {x, columnBottom}, thin);
  }
  // The outer sides and the lower edge are drawn in any case, because the column lines may have
  // stopped at the body.
  painter.DrawLine({left, tableTop}, {left, footTop}, thin);
  painter.DrawLine({right, tableTop}, {right, footTop}, thin);
  painter.DrawLine({left, footTop}, {right, footTop}, thin);
  // The thick frame goes over the ends of the thin lines, so it has to come last.
  painter.DrawFrame({left - w, tableTop - w, right + 1, footTop + 1}, thick);
}

// ---- texts ------------------------------------------------------------------------------------

void CForthView::DrawCellText(int row, DrawContext& dc, const std::string& text, std::string_view align,
                              RegionName region) {
  const bool printing = dc.IsPrinting();
  const int y = GetRowY(row, &dc, region);
  const int area = GetTextAreaWidth(printing);
  const int left = GetMargins(printing).left;
  // The font has to be set before the text is measured, since the metrics belong to the painter's
  // current font.
  dc.Painter().SetFont(GetRegionFont(region, printing));
  const int width = dc.Metrics().TextExtent(text).width;
  // The text is aligned across the whole text area, not within a column, and right is the default.
  // In an area of 800 a text of 200 starts 600 in, or 300 for MID. A text wider than the area
  // starts left of the margin unless it is LEFT.
  int offset = area - width;
  if (align == "MID") offset = (area - width) / 2;
  if (align == "LEFT") offset = 0;
  qvdraw::TextRun run;
  run.text = text;
  run.x = left + offset;
  run.y = y;
  run.color = GetRegionColor(region);
  dc.Painter().DrawText(run);
}

void CForthView::DrawFormattedText(int row, int col, DrawContext& dc, const std::string& text, std::string_view format,
                                   RegionName region, int yOffset) {
  const bool printing = dc.IsPrinting();
  const QvLogFont font = GetRegionFont(region, printing);
  const int y = GetRowY(row, &dc, region) + yOffset;
  qvdraw::TextRun run;
  run.text = text;
  run.y = y;
  // Here col is not a column but a position in thousandths of the usable width, hence the false
  // for useCells. The run gets no clip and no background, so it may be longer than any field.
  if (format == "PERCENT") {
    run.x = GetColumnX(col, printing, region, 0, false);
    run.color = GetRegionColor(region);
    dc.Painter().SetFont(font);
    dc.Painter().DrawText(run);
    return;
  }
  const int u = GetUnitWidth(region, printing);
  const qvdraw::Rect cell = GetCellRect(row, col, region, &dc);
  // Half a character is kept free on both sides. A cell from 97 to 176 with a unit of 9 leaves 101
  // to 172, so a text of 30 starts at 101 for LEFT, 142 for RIGHT and 121 when centred.
  int left = cell.left + u / 2;
  int right = cell.right - u / 2;
  // On paper the table's thick frame (three lines wide, on the outer column lines) takes
  // half its width from the first and the last column: their texts keep off it as the
  // others keep off their thin lines.
  if (printing && (region == RegionName::TEXT || region == RegionName::FORMHEAD || region == RegionName::FORMFOOT)) {
    // Half of the three line widths, rounded up: a line width of 1 gives 2, and 2 gives 3.
    const int inner = (3 * dc.LineWidth() + 1) / 2;
    if (col == 0) left += inner;
    if (col == m_nColumns - 1) right -= inner;
  }
  run.color = GetCellTextColor(col, row, region);
  dc.Painter().SetFont(font);
  const int width = dc.Metrics().TextExtent(text).width;
  if (format == "LEFT")
    run.x = left;
  else if (format == "RIGHT")
    run.x = right - width;
  else
    run.x = left + (right - width - left) / 2;
  // No text reaches the cell's last half character. The clip ends where the text area
  // ends (its right edge excluded): a right-aligned amount ends exactly there, and a clip
  // one pixel short shaved the last digit ("5,000.0").
  run.clip = qvdraw::Rect{cell.left, cell.top, right, cell.bottom};
  // The opaque background covers what stood in the cell before, so a shorter text leaves no rest
  // of a longer one.
  run.opaque = true;
  run.background = kBackground;
  dc.Painter().DrawText(run);
  // The clip also stops the run's background at right, so the strip up to the cell's edge is
  // filled separately.
  dc.Painter().FillRect({right, cell.top, cell.right, cell.bottom}, kBackground);
}

// With highlight off the frame is drawn in the background colour, which wipes an earlier one.
// Nothing is drawn on paper, nor for body cells that are scrolled out of view.
void CForthView::DrawCellFrame(int row, int col, RegionName region, DrawContext& dc, bool highlight) {
  if (dc.IsPrinting()) return;
  if (region == RegionName::TEXT) {
    const int first = GetScrollTop(&dc);
    if (row < first || row > first + GetRowsPerPage(false) - 1 || row >= m_nBodyRows || col < 0 || col >= m_nColumns)
      return;
  }
  // The current head or foot field is framed as wide as its editor.
  const qvdraw::Rect cell =
      highlight && (region == RegionName::HEAD || region == RegionName::FOOT) ? GetEditRect(row, col, region) : GetCellRect(row, col, region, &dc);
  if (IsEmpty(cell)) return;
  const QvColor color =
      highlight ? static_cast<QvColor>(m_printSettings.page[CFormPrintSettings::OutBox]) : kBackground;
  // The rectangle's right and bottom are exclusive, so one pixel less keeps the frame inside the
  // cell and off the ruling.
  dc.Painter().DrawFrame({cell.left, cell.top, cell.right - 1, cell.bottom - 1},
                         qvdraw::Pen{1, qvdraw::LineStyle::Solid, color});
}

void CForthView::DrawMultilineText(DrawContext& dc, const qvdraw::Rect& rect, const std::string& text, int lineHeight,
                                   RegionName region, const std::string& align) {
  const bool printing = dc.IsPrinting();
  std::vector<std::string> lines = docframe::SplitBlockLines(text);
  const long long h = lineHeight;
  const long long height = rect.Height();
  const QvLogFont font = GetRegionFont(region, printing);
  // Three lines of 20 in a block 50 high need 60, so they are joined without a separator. If the
  // joined line is too wide, the separate lines stay and the lowest are cut.
  if (lines.size() > 1 && static_cast<long long>(lines.size()) * h > height) {
    // Lines the block has no height for stand on one line where its width allows.
    std::string joined;
    for (const std::string& line : lines) joined += line;
    dc.Painter().SetFont(font);
    if (dc.Metrics().TextExtent(joined).width <= rect.Width()) lines = {joined};
  }
  const long long n = static_cast<long long>(lines.size());
  // The free height is shared evenly above and below each line: two lines of 20 in a height of 100
  // give a gap of 15, and the texts start at 15 and 65. When the lines do not fit, the gap is 0
  // and they are packed from the top.
  const long long gap = n * h <= height ? (height - n * h) / (2 * n) : 0;
  const QvColor color = GetRegionColor(region);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int bandTop = docframe::ClampLength(rect.top + static_cast<long long>(i) * (h + 2 * gap));
    const int bandBottom = docframe::ClampLength(bandTop + h + 2 * gap);
    dc.Painter().SetFont(font);
    const int width = dc.Metrics().TextExtent(lines[i]).width;
    const int spare = rect.Width() - width;
    qvdraw::TextRun run;
    run.text = lines[i];
    // With at most 4 pixels to spare there is no room for the 2 pixel inset on each side. The text
    // then starts at the left edge, and one that is too wide loses its end, not its beginning.
    if (spare <= 4)
      run.x = rect.left;
    else if (align == "MID")
      run.x = rect.left + spare / 2;
    else if (align == "LEFT")
      run.x = rect.left + 2;
    else
      run.x = rect.right - width - 2;
    run.y = docframe::ClampLength(bandTop + gap);
    // A line below the block's bottom is cut there, not drawn over the rows beneath.
    run.clip = qvdraw::Rect{rect.left, bandTop, rect.right, std::max(bandTop, std::min(bandBottom, rect.bottom))};
    run.color = color;
    dc.Painter().DrawText(run);
  }
}

void CForthView::DrawBlockText(DrawContext& dc, const std::string& text, const qvdraw::Rect& block, RegionName region,
                               const std::string& align) {
  const bool printing = dc.IsPrinting();
  const int w = dc.LineWidth();
  // The block holds column and row numbers, not pixels. Its right and bottom are the last ones
  // included, hence the + 1 to reach the line behind them.
  qvdraw::Rect rect{GetColumnLineX(block.left, printing, region, 0), GetRowLineY(block.top, &dc, region),
                    GetColumnLineX(block.right + 1, printing, region, 0), GetRowLineY(block.bottom + 1, &dc, region)};
  // One line width is taken off each side, so that the white fill leaves the block's outer lines
  // standing and wipes only the ruling inside it.
  rect.left += w;
  rect.top += w;
  rect.right -= w;
  rect.bottom -= w;
  if (!IsEmpty(rect)) dc.Painter().FillRect(rect, kBackground);
  qvdraw::Rect textRect = rect;
  if (printing && (region == RegionName::TEXT || region == RegionName::FORMHEAD || region == RegionName::FORMFOOT)) {
    // On paper a block's text keeps off its lines by half a character, as the cells'
    // texts do, and at the table's outer columns off the thick frame (three lines wide,
    // half of it inside): a total in the last column ran into the frame.
    const int pad = std::max(0, GetUnitWidth(region, true) / 2 - 2);
    // The rectangle already keeps one line width off, so only the rest of the frame's inner half
    // is added: a line width of 4 gives 6 - 4 = 2.
    const int frame = std::max(0, (3 * w + 1) / 2 - w);
    textRect.left += pad + (block.left == 0 ? frame : 0);
    textRect.right -= pad + (block.right == m_nColumns - 1 ? frame : 0);
    // A text wider than that keeps the whole block rather than lose its last digits.
    dc.Painter().SetFont(GetRegionFont(region, printing));
    int widest = 0;
    for (const std::string& line : docframe::SplitBlockLines(text))
      widest = std::max(widest, dc.Metrics().TextExtent(line).width);
    // The 4 are the two insets of 2 pixels that DrawMultilineText needs to align a line.
    if (textRect.Width() - 4 < widest) textRect = rect;
  }
  DrawMultilineText(dc, textRect, text, GetRegionFont(region, printing).height, region, align);
}

void CForthView::DrawColumnHeadBlocks(DrawContext& dc, const CFormDefinition& definition, RegionName region,
                                      const std::string& align) {
  const bool printing = dc.IsPrinting();
  const qvdraw::Pen pen{dc.LineWidth(), qvdraw::LineStyle::Solid,
                        static_cast<QvColor>(m_printSettings.page[CFormPrintSettings::FormLine])};
  const int lineHeight = GetRegionFont(region, printing).height;
  for (const CFormTopWord& block : definition.topWords) {
    const int top = GetRowLineY(block.nRow1 - 1, &dc, region);
    const int bottom = GetRowLineY(block.nRow2, &dc, region);
    const int left = GetColumnLineX(block.nCol1 - 1, printing, region, 0);
    const int right = GetColumnLineX(block.nCol2, printing, region, 0);
    // Each block draws only its left and upper line; the right and lower ones come from its
    // neighbours or the table's ruling. Lines at coordinate 0 or less are left out.
    if (left > 0) dc.Painter().DrawLine({left, top}, {left, bottom}, pen);
    if (top > 0) dc.Painter().DrawLine({left, top}, {right, top}, pen);
    DrawMultilineText(dc, {left, top, right, bottom}, block.sWords, lineHeight, region, align);
  }
}

// ---- title, notes, column heads ---------------------------------------------------------------

void CForthView::DrawFormHeadings(DrawContext& dc) {
  if (!m_bOwnDefinition || GetRowsPerPage(dc.IsPrinting()) <= 0) return;
  DrawCellText(0, dc, m_definition.sFna, "MID", RegionName::TOPIC);
  for (const CFormHeadNote& stored : m_definition.notes) {
    // The value is filled into a copy, so the words stored in the definition stay as they are for
    // the next drawing.
    CFormHeadNote note = stored;
    GetHeadNoteValue(note);
    if (!note.sWords.empty() && note.bIsUse != 0)
      DrawFormattedText(note.nRow, note.PositionPercent() * 10, dc, note.sWords, "PERCENT", NoteRegion(note), 0);
  }
  DrawColumnHeadBlocks(dc, m_definition, RegionName::FORMHEAD, "MID");
}

void CForthView::DrawPageExtras(DrawContext& dc) {
  // The totals frame depends only on the form foot rows, so it stands before the test for an own
  // definition.
  if (m_nFormFootRows > 0) DrawTotalsFrame(dc);
  if (!m_bOwnDefinition || GetRowsPerPage(dc.IsPrinting()) <= 0) return;
  DrawTextAligned(0, dc, m_definition.sFna, "MID", RegionName::TOPIC);
  DrawHeadBlock(dc);
  DrawColumnHeadBlocks(dc, m_definition, RegionName::FORMHEAD, "MID");
}

void CForthView::DrawHeadBlock(DrawContext& dc) {
  const bool printing = dc.IsPrinting();
  for (const CFormHeadNote& stored : m_definition.notes) {
    // ExpandNoteMacros overwrites the words. Done on the stored note, the macros would be gone
    // after the first page, and each later page would repeat its number.
    CFormHeadNote note = stored;
    ExpandNoteMacros(dc, note);
    GetHeadNoteValue(note);
    // Empty words also cover the page number notes, which FormatPageNumber clears on the screen.
    if (note.sWords.empty() || note.bIsSystem != 0) continue;
    // An overlay print puts out only the notes marked for it.
    if (printing && m_bOverlayPrint && note.bIsUse == 0) continue;
    // Percent times ten gives the thousandths that GetColumnX expects: 50 becomes 500, the middle
    // of the usable width.
    DrawFormattedAligned(note.nRow, note.PositionPercent() * 10, dc, note.sWords, "PERCENT", NoteRegion(note), 0);
  }
}

void CForthView::ExpandNoteMacros(DrawContext& dc, CFormHeadNote& note) {
  const std::string& name = note.sNote;
  // The choice goes by the note's name, while the macros are replaced in its words.
  if (name == "页码" || name == "套打页码") {
    FormatPageNumber(dc, note);
    return;
  }
  if (name == "当前时间") {
    std::string text = ReplaceText(note.sWords, "#yy", FormatLocalTime("%Y"));
    text = ReplaceText(text, "#mm", FormatLocalTime("%m"));
    text = ReplaceText(text, "#dd", FormatLocalTime("%d"));
    // Without an environment #fy stays in the text as it is; the date parts come from the clock
    // and are replaced in any case.
    if (m_pEnvironment != nullptr) text = ReplaceText(text, "#fy", std::to_string(m_pEnvironment->GetYear()));
    note.sWords = text;
    return;
  }
  // The notes below take their text from the environment. Without one they keep their stored
  // words, whereas page number and time were handled above because they can do without it.
  if (m_pEnvironment == nullptr) return;
  if (name == "主体名")
    note.sWords = m_pEnvironment->GetUnitName();
  else if (name == "主管名")
    note.sWords = m_pEnvironment->GetSupervisorName();
  else if (name == "操作员")
    note.sWords = m_pEnvironment->GetOperatorName() + "(" + m_pEnvironment->GetOperatorNo() + ")";
  else if (name == "操作员(制表)" && note.sWords == "系统生成")  // the maker of the table: who prints it
    note.sWords = !m_pEnvironment->GetOperatorName().empty() ? m_pEnvironment->GetOperatorName()
                                                             : m_pEnvironment->GetOperatorNo();
}

void CForthView::FormatPageNumber(DrawContext& dc, CFormHeadNote& note) {
  const std::string text = note.sWords;
  // Cleared first, so that each early return leaves an empty note, which DrawHeadBlock then skips.
  note.sWords.clear();
  if (!dc.IsPrinting()) return;
  // Of the two page number notes only the one for the present kind of print is filled, so a form
  // may hold both without printing two numbers.
  const std::string wanted = m_bOverlayPrint ? "套打页码" : "页码";
  if (note.sNote != wanted) return;
  const int rows = GetRowsPerPage(true);
  int total = 0;
  int page = 0;
  if (rows >= 1) {
    // Rounds up: 45 rows at 20 per page give 44 / 20 + 1 = 3 pages, and a page starting at row 40
    // is number 3. With no body rows -1 / 20 is 0, so the total is 1.
    total = (m_nBodyRows - 1) / rows + 1;
    page = GetScrollTop(&dc) / rows + 1;
  }
  // A note without words of its own gets a default, which for an overlay print is the bare number.
  std::string words = !text.empty() ? text : (m_bOverlayPrint ? "#pp" : "第 #pp 页");
  words = ReplaceText(words, "#pp", std::to_string(page));
  note.sWords = ReplaceText(words, "#pt", std::to_string(total));
}
