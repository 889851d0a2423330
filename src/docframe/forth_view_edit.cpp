// The grid view's editing: the editing controller (docframe::GridEditor) reaches the view
// through EditSource, which answers with the view's hooks (so module overrides decide
// what is editable and how values are stored), its layout and the window. The window's
// events arrive here as the platform operations OnKeyDown, OnChar and the mouse calls.

#include <algorithm>
#include <cmath>

#include "docframe/forth_view.h"
#include "docframe/grid_edit_text.h"
#include "docframe/grid_prompts.h"
#include "foundation/interface_services.h"
#include "shell/log_entry.h"
#include "shell/qv_app.h"

using docframe::CellInfo;
using docframe::RegionName;

// Joins the grid view to its editor in both directions. Mouse calls are hit-tested and turned into
// a row, a column, a region and a character offset before they reach m_editor, while the editor
// reads cells, stores text and scrolls through this adapter. The adapter keeps no state beyond its
// reference to the view, so row counts, column widths and scroll position have one home, the
// view's members. Find, calculator and page setup each go through a prompt callback that may be
// unset, which counts as a cancelled prompt.
class CForthView::EditSource : public docframe::GridCellSource {
 public:
  explicit EditSource(CForthView& view) : v_(view) {}

  void GetCellInfo(int row, int col, RegionName region, CellInfo& info) override {
    v_.GetCellInfo(row, col, region, info);
  }
  bool CanEditCell(int row, int col, RegionName region) override { return v_.CanEditCell(row, col, region); }
  void SetCellText(int row, int col, RegionName region, const std::string& text) override {
    v_.SetCellText(row, col, region, text);
  }
  void OnCellCommitted(const std::string& text, int row, int col, RegionName region) override {
    v_.OnCellCommitted(text, row, col, region);
  }
  void OnEnterCell(int row, int col, RegionName region) override { v_.OnEnterCell(row, col, region); }
  void OnLeaveCell(int row, int col, RegionName region) override { v_.OnLeaveCell(row, col, region); }
  bool CanAddRows() override { return v_.CanAddRows(); }
  void AppendRows(int count) override { v_.AppendRows(count); }
  void InsertRows(int at, int last, int count) override { v_.InsertRows(at, last, count); }
  void AppendRowIfFilled() override { v_.AppendRowIfFilled(); }
  bool HandleEnterKey() override { return v_.HandleEnterKey(); }
  // The view's CopySelection hook (whose base is the editor's own copy).
  bool CopyThroughSource(bool& copied) override {
    // The outcome of the copy travels in copied; the return value is true even when nothing was
    // copied.
    copied = v_.CopySelection();
    return true;
  }

  int BodyRows() const override { return v_.m_nBodyRows; }
  // The body never drops below one row: a request for 0 is stored as 1.
  void SetBodyRows(int rows) override { v_.m_nBodyRows = std::max(1, rows); }
  int Columns() const override { return v_.m_nColumns; }
  int RegionRows(RegionName region) const override {
    // Only HEAD and FOOT have a count here; TEXT gives 0, as its rows come from BodyRows.
    return region == RegionName::HEAD ? v_.m_nHeadRows : region == RegionName::FOOT ? v_.m_nFootRows : 0;
  }
  int CellCount(int row, RegionName region) const override { return v_.GetCellCount(row, region); }
  int RowsPerPage() override { return v_.GetRowsPerPage(false); }
  int ScrollTop() const override { return v_.m_nScrollTop; }
  void ScrollTo(int firstRow) override { v_.ScrollTo(firstRow); }
  void RevealColumns(int row, int col, RegionName region) override { v_.RevealCell(row, col, region); }
  void ScrollSizesChanged(bool repaint) override { v_.UpdateScrollSizes(repaint); }
  void Repaint() override {
    if (v_.m_pHost) v_.m_pHost->RepaintAll();
  }
  int ColumnWidth(int col) const override {
    // The range is tested on the signed value first, since a negative column cast to size_t would
    // become a huge index.
    return col >= 0 && col < static_cast<int>(v_.m_columnWidths.size()) ? v_.m_columnWidths[static_cast<std::size_t>(col)]
                                                                         : 0;
  }
  void SetColumnWidth(int col, int width) override {
    if (col < 0 || col >= static_cast<int>(v_.m_columnWidths.size())) return;
    v_.m_columnWidths[static_cast<std::size_t>(col)] = width;
    // The hook runs after the width is stored, so an override already reads the new value. A
    // column out of range never reaches it.
    v_.OnColumnWidthChanged(col);
  }
  int BodyCharWidth() override { return v_.GetUnitWidth(RegionName::TEXT, false); }
  int ScreenRowSpacing() override { return v_.GetRowSpacing(false); }
  void SetScreenRowSpacing(int pixels) override { v_.SetScreenRowSpacing(pixels); }
  qvdraw::Rect LineDragBounds() override {
    // Column lines are numbered from 0, so line m_nColumns is the right edge of the last column:
    // with 4 columns the lines run from 0 to 4.
    return {v_.GetColumnLineX(0, false, RegionName::TEXT, 0), v_.GetRowLineY(0, nullptr, RegionName::FORMHEAD),
            v_.GetColumnLineX(v_.m_nColumns, false, RegionName::TEXT, 0),
            v_.GetRowLineY(0, nullptr, RegionName::FOOT)};
  }

  std::string ClipboardText() override { return Services().ClipboardText(); }
  void SetClipboardText(const std::string& text) override {
    Services().SetClipboardText(text);
  }
  bool AskFind(bool findOnly) override { return v_.AskFind(findOnly); }
  std::optional<std::string> RunCalculator(bool writeBack, const std::string& expression) override {
    const auto& prompt = docframe::GetCalculatorPrompt();
    if (!prompt) return std::nullopt;
    return prompt(writeBack, expression);
  }

 private:
  CForthView& v_;
};

// The editor is handed a reference to the adapter, so m_pEditSource must stay declared ahead of
// m_editor; members are built in declaration order, whatever this list says.
CForthView::CForthView() : m_pEditSource(std::make_unique<EditSource>(*this)), m_editor(*m_pEditSource) {}

CForthView::~CForthView() {
  if (m_pHost) m_pHost->ViewDestroyed();
}

// ---- calls ------------------------------------------------------------------------------------

int CForthView::CaretFromPoint(int row, int col, RegionName region, int x) {
  CellInfo info;
  GetCellInfo(row, col, region, info);
  const int x0 = GetColumnX(col, false, region, row, true);
  // The offset before the first character whose right edge lies beyond the point.
  int pos = 0;
  const int length = docframe::GbkLength(info.text);
  // Each step measures the whole prefix instead of adding up single characters. With x0 = 100,
  // characters 10 wide and x = 125, the prefixes end at 110, 120 and 130; the third passes the
  // point, so the caret goes before the third character. A point left of the text gives 0, one
  // beyond it the full length.
  while (pos < length) {
    const int next = docframe::NextCharPos(info.text, pos);
    if (x0 + GetTextWidth(docframe::TextBetween(info.text, 0, next), region, false) > x) break;
    pos = next;
  }
  return pos;
}

void CForthView::GoToCell(int row, int col, int pos, RegionName region, int x, int y, bool updateSelection) {
  // A point of (0, 0) means that no point was given, and pos is kept as passed; OnSetFocus relies
  // on this to restore the caret.
  if (x != 0 || y != 0) pos = CaretFromPoint(row, col, region, x);
  m_editor.GoToCell(row, col, pos, region, updateSelection);
}

void CForthView::SyncEditCell() { m_editor.SyncEditCell(); }

void CForthView::EditCell() {
  m_editor.BeginCellEdit();
  PickCellValue();
}

void CForthView::ScrollToCurrentCell() { m_editor.ScrollToCurrentCell(); }

bool CForthView::CopySelection() { return m_editor.CopySelection(); }

bool CForthView::CutSelection() { return m_editor.CutSelection(); }

void CForthView::PasteClipboard() { m_editor.PasteClipboard(); }

void CForthView::OnDelete() { m_editor.Delete(); }

void CForthView::CopyCellFromAbove() { m_editor.CopyCellFromAbove(); }

void CForthView::UndoRedo(bool undo) { m_editor.UndoRedo(undo); }

void CForthView::PushUndo(const CGridUndoRecord& before) { m_editor.PushUndo(before); }

void CForthView::OnCalculator() { m_editor.Calculator(); }

std::string CForthView::GetSelectedText() {
  CellInfo info;
  GetCellInfo(m_nRow, m_nCol, m_region, info);
  // A part of the text is returned only for a selection inside one region that is not a block. In
  // the other cases the whole text of the current cell is the answer, even when a block covers
  // several cells.
  if (!m_editor.IsBlock() && m_nAnchorPos != m_nCaretPos && m_anchorRegion == m_region)
    return docframe::TextBetween(info.text, m_nAnchorPos, m_nCaretPos);
  return info.text;
}

bool CForthView::AskFind(bool findOnly) {
  const auto& prompt = docframe::GetFindPrompt();
  if (!prompt) return false;
  docframe::FindRequest request;
  request.findOnly = findOnly;
  request.findText = GetSelectedText();
  // The replacement starts out equal to the searched text, so the user edits it instead of typing
  // it anew.
  if (!findOnly) request.replaceText = request.findText;
  request.matchWholeCell = m_bMatchWholeCell;
  request.database = m_pDatabase;
  // The text is tested after the prompt, which may have changed it. On cancel or an empty text the
  // remembered search values stay as they were.
  if (!prompt(request) || request.findText.empty()) return false;
  // Find and replace remember their texts separately, but share the whole-cell flag below.
  if (findOnly) {
    m_strFindText = request.findText;
  } else {
    m_strReplaceWhat = request.findText;
    m_strReplaceWith = request.replaceText;
  }
  m_bMatchWholeCell = request.matchWholeCell;
  return true;
}

bool CForthView::RunViewCommand(int id) {
  // The module comes first and can take over a built-in command; if it returns false, the id goes
  // on to the cases below.
  if (TakesModuleCommand(id) && RunModuleCommand(id)) return true;
  switch (id) {
    // The command counts as handled even when the user cancels the dialog.
    case docframe::cmd::kPageSetup:
      (void)OnPageSetup();
      return true;
    case docframe::cmd::kOddPages:
      OnPrintOddPages();
      return true;
    case docframe::cmd::kEvenPages:
      OnPrintEvenPages();
      return true;
    default:
      return m_editor.RunCommand(id);
  }
}

bool CForthView::TakesViewCommand(int id) const {
  // This list must match the cases in RunViewCommand: a command added there has to be named here
  // too.
  return TakesModuleCommand(id) || id == docframe::cmd::kPageSetup || id == docframe::cmd::kOddPages ||
         id == docframe::cmd::kEvenPages || docframe::GridEditor::TakesCommand(id);
}

docframe::CommandList CForthView::ContextMenuNow() {
  // The states are set on the view's own menu: the views set their check marks there
  // (UpdateContextMenuCommands), so the copy is taken after every item was asked.
  docframe::UpdateContextMenuStates(m_contextMenu, m_editor.Context(), m_nOddEvenMode,
                                    [this](int command) { return UpdateContextMenuCommands(command); });
  return m_contextMenu;
}

void CForthView::RevealCell(int row, int col, RegionName region) {
  if (m_pHost == nullptr) return;
  int left = 0;
  int right = 0;
  // Body cells are revealed between their column lines; in the other regions the cell's own start
  // and edit width set the range.
  if (region == RegionName::TEXT) {
    left = GetColumnLineX(col, false, region, row);
    right = GetColumnLineX(col + 1, false, region, row);
  } else {
    left = GetColumnX(col, false, region, row, true);
    right = left + GetEditWidth(row, col, region);
  }
  m_pHost->RevealX(left, right);
}

void CForthView::SetScreenRowSpacing(int pixels) {
  // A scale of zero or less would break the division below, so 0.2 takes its place.
  const double scale = m_dScreenSpacingScale > 0 ? m_dScreenSpacingScale : 0.2;
  auto& page = m_printSettings.page;
  const int old = GetRowSpacing(false);
  // The spacing is kept in page units. At scale 0.2, 5 pixels become 25 units, and the small
  // addend keeps a quotient just under 25 from being cut to 24. A request for 2 pixels gives 10
  // units, which the next loop raises to 15, the first value that reaches 3 pixels.
  int pageRow = static_cast<int>(pixels / scale + 1e-6);
  while (static_cast<int>(pageRow * scale + 1e-9) < 3) ++pageRow;
  page[CFormPrintSettings::PageRow] = pageRow;
  // A spacing too large for one body row on the screen is brought back until one fits.
  while (page[CFormPrintSettings::PageRow] > 0 && GetRowSpacing(false) > 2 && ComputeRowsPerPage(false) <= 0)
    --page[CFormPrintSettings::PageRow];
  // Different page values can give the same pixel spacing; the new value is then kept, but the
  // scroll position is left alone.
  if (GetRowSpacing(false) == old) return;
  // Sizes are first recomputed without a repaint so that ScrollTo works with the new spacing; the
  // second call repaints once the view is at the top.
  UpdateScrollSizes(false);
  ScrollTo(0);
  UpdateScrollSizes(true);
}

// ---- platform operations ------------------------------------------------------------------

void CForthView::OnKeyDown(docframe::GridKey key, docframe::KeyModifiers mods) { m_editor.KeyDown(key, mods); }

void CForthView::OnChar(const std::string& utf8) { m_editor.TypeText(utf8); }

void CForthView::OnLButtonDown(int x, int y, bool shift) {
  // Set before the editor is called, so the shift state is current while MouseDown runs.
  m_bExtendSelection = shift;
  const docframe::HitResult hit = HitTest(x, y);
  const auto region = docframe::RegionFromText(hit.kind);
  // A hit whose kind names no region has no text to measure and passes offset 0; the kind itself
  // still goes to the editor.
  const int pos = region ? CaretFromPoint(hit.row, hit.col, *region, x) : 0;
  m_editor.MouseDown(hit.row, hit.col, hit.kind, pos, x, y);
}

void CForthView::OnMouseMove(int x, int y) {
  if (m_nMouseState == 0) return;
  // In state 2 the editor gets only the point, so the hit test is skipped and the cell arguments
  // are blanks.
  if (m_nMouseState == 2) {
    m_editor.MouseMove(0, 0, "", 0, x, y);
    return;
  }
  const docframe::HitResult hit = HitTest(x, y);
  const auto region = docframe::RegionFromText(hit.kind);
  const int pos = region ? CaretFromPoint(hit.row, hit.col, *region, x) : 0;
  m_editor.MouseMove(hit.row, hit.col, hit.kind, pos, x, y);
}

void CForthView::OnLButtonUp(int x, int y) { m_editor.MouseUp(x, y); }

void CForthView::OnRButtonDown(int x, int y) {
  const docframe::HitResult hit = HitTest(x, y);
  const auto region = docframe::RegionFromText(hit.kind);
  const int pos = region ? CaretFromPoint(hit.row, hit.col, *region, x) : 0;
  m_editor.RightDown(hit.row, hit.col, hit.kind, pos, x, y);
}

void CForthView::OnSetFocus() {
  m_bHasFocus = true;
  // The last argument leaves the selection as it is when the focus returns.
  if (m_bEditable) GoToCell(m_nRow, m_nCol, m_nCaretPos, m_region, 0, 0, false);
}

void CForthView::OnKillFocus() {
  m_bHasFocus = false;
  m_bCaretShown = false;
}

std::optional<qvdraw::Rect> CForthView::CaretRect() {
  if (!m_bEditable || !m_bHasFocus || GetRowsPerPage(false) <= 0) return std::nullopt;
  // Only body rows scroll: with m_nScrollTop = 10 and 20 rows per page, the caret shows for rows
  // 10 to 29.
  if (m_region == RegionName::TEXT && (m_nRow < m_nScrollTop || m_nRow >= m_nScrollTop + GetRowsPerPage(false)))
    return std::nullopt;
  CellInfo info;
  GetCellInfo(m_nRow, m_nCol, m_region, info);
  const int x0 = GetColumnX(m_nCol, false, m_region, m_nRow, true);
  const int y0 = GetRowY(m_nRow, nullptr, m_region);
  const int start = docframe::VisibleStart(info.text, m_nCaretPos, GetEditWidth(m_nRow, m_nCol, m_region),
                                           [this](const std::string& t) { return GetTextWidth(t, m_region, false); });
  // Text wider than the cell is shown from start, so the caret's distance is measured from there
  // and not from the first character.
  const int x = x0 + GetTextWidth(docframe::TextBetween(info.text, start, m_nCaretPos), m_region, false);
  const int height = std::max(1, GetRegionFont(m_region, false).height);
  return qvdraw::Rect{x, y0, x + 2, y0 + height};
}

// ---- page setup -----------------------------------------------------------------------------

bool CForthView::OnPageSetup() {
  // Widths changed in the grid go into the settings first, so the dialog starts from the current
  // columns.
  m_printSettings.SetFieldWidths(m_columnWidths);
  // The prompt edits a copy, so a cancel discards its changes.
  CFormPrintSettings copy = m_printSettings;
  const auto& prompt = docframe::GetPageSetupPrompt();
  const bool accepted = prompt && prompt(copy, m_nFormKind);
  if (!accepted) return false;
  m_printSettings = copy;
  NormalizeColumnWidths();
  // The page set, the four fonts and the column widths go in one transaction.
  if (m_pDatabase != nullptr) m_printSettings.Save(*m_pDatabase, m_nFormKind, m_strFieldMode);
  if (m_pDocument != nullptr) CQvLogEntry::Write(16, "设置了“" + m_pDocument->GetTitle() + "”的页面属性");
  UpdateScrollSizes(true);
  return true;
}
