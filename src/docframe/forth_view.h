#pragma once
// CForthView, the document-bound grid view and base of every module's table view, with
// the cells of its head and foot rows, its hit results and its margins.
//
// The conventions stated at the head of docframe/module_api.h hold for every entry below.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "docframe/cell_info.h"
#include "docframe/command_list.h"
#include "docframe/draw_context.h"
#include "docframe/foot_totals.h"
#include "docframe/form_definition.h"
#include "docframe/grid_editor.h"
#include "docframe/grid_layout.h"
#include "docframe/grid_undo_record.h"
#include "docframe/qv_doc.h"
#include "docframe/region_name.h"
#include "docframe/view_host.h"
#include "foundation/printing/print_job.h"
#include "foundation/qv_color.h"
#include "foundation/qv_log_font.h"
#include "shell/form_print_settings.h"

class CQvDatabase;
class CQvEnvironment;

namespace docframe {

/// One input cell of a HEAD or FOOT row of a view: its position in thousandths of the
/// usable page width and its width in characters of the region's font.
struct RegionCell {
  int position = 0;
  int width = 0;
  bool operator==(const RegionCell&) const = default;
};

/// What a view's own hit test found: a cell, or a line or margin named by the hit kind.
struct HitResult {
  int row = 0;
  int col = 0;
  std::string kind = "OUTCLIENT";  // "TEXT", "TEXTL", "TEXTH", "TEXTV", "FORMHEAD", ...
};

/// The four margins of a view's page, device units of the target.
struct Margins {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

}  // namespace docframe

/// The cells of one HEAD or FOOT row of a view.
using CRegionRowCells = std::vector<docframe::RegionCell>;

// ============================================================================================
// CForthView: the document-bound grid view, base of every module's table view
// ============================================================================================
//
// One Qt-free class carries the hooks of the four levels of the grid view chain
// (CQvFormView > CSecondView > CThirdView > CForthView); a window (the grid widget) shows
// it and calls its platform operations. Each hook keeps its level's name and calling
// order. The view holds no document data: every cell, type and row operation goes through
// the document.
//
// State modules read and write (protected members): the current cell (m_nRow, m_nCol,
// m_region, caret m_nCaretPos), the selection anchor, m_bEditable, m_bModified,
// m_bDeleting, m_bEnterMovesDown, m_bOverlayPrint, the number of totals rows
// (m_nFormFootRows), the column widths and the print settings (line colours, fonts).
namespace docframe {
struct TextImportResult;
}

class CForthView {
 public:
  CForthView();
  virtual ~CForthView();
  CForthView(const CForthView&) = delete;
  CForthView& operator=(const CForthView&) = delete;

  /// The view's document (set when the document takes the view).
  [[nodiscard]] CQvDoc* GetDocument() const { return m_pDocument; }
  void SetDocument(CQvDoc* document) { m_pDocument = document; }
  /// The window showing the view (null without one: repaints do nothing).
  void SetHost(docframe::ViewHost* host) { m_pHost = host; }
  [[nodiscard]] docframe::ViewHost* GetHost() const { return m_pHost; }

  // ---- level CQvFormView: hooks --------------------------------------------------------------

  /// Lays the view out. Base (CForthView): UpdateReadOnly of the document, the four screen
  /// margins 10, m_bEditable = not read-only, the body rows = the document's rows, the
  /// column widths = its display widths; then the layout from the definition
  /// (GetFormDefinition): its copy becomes m_definition (the document's own definition with
  /// its column-head blocks over the columns shown now, docframe/head_blocks.h); with
  /// column-head rows, the form
  /// kind and print-settings key (the template number as "%d"), the region row counts
  /// (FORMHEAD nTopNum, HEAD and FOOT the note rows) and, foot first, the input cells of
  /// every note row (position (nColPecent % 100) x 10, width nColPecent / 100).
  /// Modules set their totals rows (m_nFormFootRows) first and call it.
  /// Caller: ResetState (view creation, first update); modules after changing rows or the
  /// definition. Level: CQvFormView.
  virtual void InitLayout();
  /// count > 0 appends blank rows, count < 0 drops rows at the end. Base (CForthView): the
  /// document's AppendRows. Caller: editing (a filled last row, pastes, deletes).
  /// Level: CQvFormView.
  virtual void AppendRows(int count);
  /// Drawn after the grid lines and page extras, before the head cells. Base (CForthView):
  /// with totals rows DrawTotals, then the head block (DrawHeadBlock when the view lays
  /// out from a definition), then DrawTotalsColumnLines. Caller: OnDraw. Level: CQvFormView.
  virtual void DrawExtras(docframe::DrawContext& dc);
  /// Draws one cell. Base (CForthView): in an overlay print a HEAD or FOOT cell whose note
  /// is not in use is skipped; CustomDrawCell may draw it; a TEXT cell is drawn with its
  /// column's alignment (NUMBER cells formatted with the column's decimals), HEAD and
  /// FOOT cells with "PERCENT" at their place (grid engine). Caller: OnDraw, DrawBody,
  /// RedrawBodyCell. Level: CQvFormView.
  virtual void DrawCell(docframe::DrawContext& dc, int row, int col, docframe::RegionName region);
  /// A cell's text and input rules. Base (CForthView): the document's GetCellInfo.
  /// Caller: every read of a cell (drawing, editing, clipboard, find). Level: CQvFormView.
  virtual void GetCellInfo(int row, int col, docframe::RegionName region, docframe::CellInfo& info);
  /// Stores an edited text. Base (CForthView): the document's SetCellText. Module
  /// overrides read m_bDeleting to tell deleting from typing. Caller: typing, delete,
  /// paste, undo, bulk fill, replace. Level: CQvFormView.
  virtual void SetCellText(int row, int col, docframe::RegionName region, const std::string& text);
  /// Whether the cell may be edited. Base: true. Caller: typing and every editing command,
  /// before SetCellText. Level: CQvFormView.
  virtual bool CanEditCell(int row, int col, docframe::RegionName region);
  /// A changed cell was left, or a cell was filled by delete, paste, bulk fill or replace.
  /// Base: nothing. Caller: GoToCell (when the edit cell's text changed) and the commands,
  /// after SetCellText. Level: CQvFormView.
  virtual void OnCellCommitted(const std::string& text, int row, int col, docframe::RegionName region);
  /// Moves blank rows (see CQvDoc::InsertRows). Base (CForthView): the document's
  /// InsertRows. Caller: pastes of whole rows, inserting a blank row. Level: CQvFormView.
  virtual void InsertRows(int at, int last, int count);
  /// The current cell changes: OnLeaveCell with the old cell, then OnEnterCell with the
  /// new one. Base: nothing. Caller: GoToCell. Level: CQvFormView.
  virtual void OnEnterCell(int row, int col, docframe::RegionName region);
  virtual void OnLeaveCell(int row, int col, docframe::RegionName region);
  /// Body rows on one page of the target; 0 when none fits (grid engine).
  /// Caller: layout, painting, printing, keys. Level: CQvFormView.
  virtual int GetRowsPerPage(bool printing);
  /// The x where a cell's text starts, device units; HEAD and FOOT cells from their
  /// position in thousandths (useCells) or col taken as thousandths (grid engine).
  /// Level: CQvFormView.
  virtual int GetColumnX(int col, bool printing, docframe::RegionName region, int row, bool useCells);
  /// The x of the line left of a cell (grid engine). Level: CQvFormView.
  virtual int GetColumnLineX(int col, bool printing, docframe::RegionName region, int row);
  /// The top of a row's text, device units; dc null: the screen at the scroll position
  /// (grid engine). Level: CQvFormView.
  virtual int GetRowY(int row, const docframe::DrawContext* dc, docframe::RegionName region);
  /// Draws the body rows of the page or screen (grid engine). Caller: OnDraw, scrolling.
  /// Level: CQvFormView.
  virtual void DrawBody(docframe::DrawContext& dc);
  /// Rules the table with its thick outer frame (grid engine). Caller: OnDraw, DrawBody.
  /// Level: CQvFormView.
  virtual void DrawGridLines(docframe::DrawContext& dc);
  /// One line across the body width: "MID" centred, "LEFT" at the margin, any other
  /// right-aligned (grid engine). Caller: the title and notes. Level: CQvFormView.
  virtual void DrawCellText(int row, docframe::DrawContext& dc, const std::string& text, std::string_view align,
                            docframe::RegionName region);
  /// One cell text aligned in its cell ("LEFT", "MID", "RIGHT"), or at col thousandths
  /// of the width ("PERCENT"), yOffset added to the row's y (grid engine).
  /// Level: CQvFormView (drawn from CSecondView on).
  virtual void DrawFormattedText(int row, int col, docframe::DrawContext& dc, const std::string& text,
                                 std::string_view format, docframe::RegionName region, int yOffset);
  /// Resets the view: database and environment from the application, selection and
  /// states cleared, m_bEditable and m_bModified 0, current cell TEXT (0, 0), scales,
  /// one body row, m_bDeleting and m_bOverlayPrint 0, the context menu, InitLayout,
  /// SyncEditCell, the print settings of (m_nFormKind, key) loaded and the column widths
  /// normalised. Caller: OnInitialUpdate; modules. Level: CQvFormView.
  virtual void ResetState();
  /// Frees the column widths, the head and foot cells and the context menu.
  /// Caller: the window's destruction. Level: CQvFormView.
  virtual void FreeGridState();
  /// Appends a row when the last row holds a value and rows may be added (grid engine).
  /// Caller: moving down from, or clicking below, the last row. Level: CQvFormView.
  virtual void AppendRowIfFilled();
  /// Whether rows may be added. Base: true. Caller: editing before AppendRows.
  /// Level: CQvFormView.
  virtual bool CanAddRows();
  /// Base: nothing. Modules add page lines before the pages are counted.
  /// Caller: OnPreparePrinting, before the page count. Level: CQvFormView.
  virtual void PreparePrintPages();
  /// Copy (57634) of the selection as tab-separated text; false when nothing was copied
  /// (grid engine). Level: CQvFormView.
  virtual bool CopySelection();
  /// Cut (57635): copy, then the delete command (grid engine). Level: CQvFormView.
  virtual bool CutSelection();
  /// Paste (57637) into a cell, a block or whole rows (grid engine). Level: CQvFormView.
  virtual void PasteClipboard();

  // ---- level CSecondView: hooks --------------------------------------------------------------

  /// The title, notes and column-head blocks of m_definition (grid engine).
  /// Caller: DrawPageExtras of the second level only. Level: CSecondView.
  virtual void DrawFormHeadings(docframe::DrawContext& dc);
  /// Drawn before the cells, unless overlay printing on a printer. Base (CForthView): with
  /// totals rows DrawTotalsFrame; then the title (DrawTextAligned "MID" "TOPIC"), the head
  /// block (DrawHeadBlock) and the column-head blocks (grid engine).
  /// Caller: OnDraw. Level: CSecondView.
  virtual void DrawPageExtras(docframe::DrawContext& dc);
  /// Puts the current value of a note into its sWords (a date, an operator, ...) before
  /// the note is drawn. Base: nothing. Caller: DrawHeadBlock, for a copy of each note,
  /// after ExpandNoteMacros. Level: CSecondView.
  virtual void GetHeadNoteValue(CFormHeadNote& note);
  /// Base: nothing; called once after the first update, then OnViewReadyLate.
  /// Level: CSecondView.
  virtual void OnViewReady();
  virtual void OnViewReadyLate();
  /// The colour of a cell's text. Base: the region's colour of the print settings.
  /// Caller: DrawFormattedText. Level: CSecondView.
  virtual QvColor GetCellTextColor(int col, int row, docframe::RegionName region);

  // ---- level CThirdView: hooks ---------------------------------------------------------------

  /// DrawCellText with the alignment as a text. Level: CThirdView.
  virtual void DrawTextAligned(int row, docframe::DrawContext& dc, const std::string& text, const std::string& align,
                               docframe::RegionName region);
  /// DrawFormattedText with the format as a text: modules draw cell texts with it ("LEFT",
  /// "MID", "RIGHT" in the cell at (row, col); "PERCENT" at col thousandths of the usable
  /// width), yOffset device units added to the row's y. Level: CThirdView.
  virtual void DrawFormattedAligned(int row, int col, docframe::DrawContext& dc, const std::string& text,
                                    const std::string& format, docframe::RegionName region, int yOffset);
  /// Adds the module's commands at the end of the context menu (after the grid's own).
  /// Base: nothing. Caller: once, when the context menu is completed. Level: CThirdView.
  virtual void AddContextMenuCommands(docframe::CommandList& menu);
  /// false greys the item; a view sets the item's check mark here (m_contextMenu.FindItem).
  /// Base: true. Caller: for every item each time the menu opens, after the grid's rules. Level: CThirdView.
  virtual bool UpdateContextMenuCommands(int command);
  /// The definition the view lays out from. Base (CForthView): the document's.
  /// Caller: InitLayout. Level: CThirdView.
  virtual CFormDefinition* GetFormDefinition();
  /// Enter without Shift, Ctrl or Alt in an editable view; true when handled. Caller:
  /// the grid's key handling, after the cell being typed in was committed
  /// (OnCellCommitted) when its text changed. Base: false. Level: CThirdView.
  virtual bool HandleEnterKey();
  /// Fills a note's sWords from its macro name: "页码"/"套打页码" (FormatPageNumber),
  /// "主体名", "主管名", "操作员", "当前时间" (#yy, #mm, #dd, #fy), and "操作员(制表)"
  /// whose text is "系统生成" (the signed-in operator's name) (grid engine).
  /// Caller: DrawHeadBlock, for a copy of each note. Level: CThirdView.
  virtual void ExpandNoteMacros(docframe::DrawContext& dc, CFormHeadNote& note);
  /// Fills a page-number note: "第 #pp 页" or its own text with #pp and #pt; empty on
  /// the screen (grid engine). Caller: ExpandNoteMacros. Level: CThirdView.
  virtual void FormatPageNumber(docframe::DrawContext& dc, CFormHeadNote& note);
  /// Draws the notes of m_definition that are labels (grid engine).
  /// Caller: DrawExtras and DrawPageExtras. Level: CThirdView.
  virtual void DrawHeadBlock(docframe::DrawContext& dc);
  /// The module's chooser for the current cell. Base: nothing. Caller: F2 (43201) and a
  /// double click. Level: CThirdView.
  virtual void PickCellValue();
  /// F2, a double click and command 43201: editing begins inside the current cell (the
  /// caret at the end of its text, so typing adds to it), then the module's chooser.
  void EditCell();
  /// A command the module added to the context menu (or its own menu item), run in the
  /// view; true when the module took it. Base: false. Caller: RunViewCommand, first, so
  /// a module's ids never reach the grid's editing commands or the frame. Modules answer
  /// false for ids they do not own. Level: CThirdView.
  virtual bool RunModuleCommand(int id);
  /// The ids of the module's own commands: RunViewCommand hands RunModuleCommand only the
  /// ids the view names here, so a command the view offers and does not name reaches no
  /// handler of the module. Base: none. Level: CThirdView.
  [[nodiscard]] virtual bool TakesModuleCommand(int id) const;
  /// Whether 重新读取 (43112, F5) reads the stored rows again, so that unsaved changes on
  /// the screen would be lost. Base: true. A module view whose 43112 works on the rows the
  /// screen shows answers false (the department budget table's 刷新 of an editable table).
  /// Caller: the document window, which asks the document's save question first
  /// (CQvDoc::SaveModified: Cancel keeps everything on the screen) when this answers true.
  /// Level: CForthView.
  [[nodiscard]] virtual bool ReloadReadsStoredRows() const;

  // ---- level CForthView: hooks ---------------------------------------------------------------

  /// Draws a cell itself: true skips the default drawing. Base: false.
  /// Caller: DrawCell, before the default. Level: CForthView.
  virtual bool CustomDrawCell(docframe::DrawContext& dc, int row, int col, docframe::RegionName region);
  /// The column lines of the NUMBER columns through the table foot (grid engine).
  /// Level: CForthView.
  virtual void DrawTotalsColumnLines(docframe::DrawContext& dc);
  /// The two lines of one column through the table foot; nothing in an overlay print
  /// (grid engine). Level: CForthView.
  virtual void DrawFootColumnLines(int col, docframe::DrawContext& dc);
  /// DrawTotalsCaption, then DrawTotalsColumnLines. Caller: DrawPageExtras.
  /// Level: CForthView.
  virtual void DrawTotalsFrame(docframe::DrawContext& dc);
  /// "合%s计" or, on a multi-page print, "累%s计" in the caption column (grid engine).
  /// Level: CForthView.
  virtual void DrawTotalsCaption(docframe::DrawContext& dc);
  /// Sums the rows of the page or of all rows (AccumulateTotals), evaluates the formula
  /// columns on the sums and draws them (DrawTotalValues) (grid engine).
  /// Caller: DrawExtras, RedrawTotals. Level: CForthView.
  virtual void DrawTotals(docframe::DrawContext& dc);
  /// Repaints the totals at once. Base: asks the window to repaint the table foot.
  /// Caller: module views after changing a value. Level: CForthView.
  virtual void RedrawTotals();
  /// Adds one body row to the sums (one per displayed column): the cells of numeric
  /// columns whose totals digit is 1, read as numbers (a text that is no number counts 0).
  /// Caller: DrawTotals for every row of a range. Level: CForthView.
  virtual void AccumulateTotals(int row, std::vector<double>& sums);
  /// Draws the totals texts (one per displayed column) into foot rows first to last
  /// (grid engine). Caller: DrawTotals. Level: CForthView.
  virtual void DrawTotalValues(int firstFootRow, int lastFootRow, const docframe::Row& texts,
                               docframe::DrawContext& dc);

  // ---- platform view operations (the window calls them) -------------------------------------

  /// The first update: odd/even mode 0, ready, ResetState, scroll sizes, the context menu
  /// completed (AddContextMenuCommands), OnViewReady and OnViewReadyLate.
  virtual void OnInitialUpdate();
  /// The document changed: the layout again and a repaint.
  virtual void OnUpdate();
  /// Draws a page or the visible window: grid lines, page extras, extras, head cells,
  /// body, foot cells (grid engine).
  virtual void OnDraw(docframe::DrawContext& dc);
  /// Printing: the first body row of the page becomes (page - 1) x rows per page.
  virtual void OnPrepareDC(docframe::DrawContext& dc, const qvprint::PrintInfo* info);
  /// The print preparation (printer, scales, PreparePrintPages, page count); false stops
  /// the printing (grid engine). Its result is kept for GetLastPrintResult.
  virtual bool OnPreparePrinting(qvprint::PrintInfo& info);
  virtual void OnBeginPrinting(docframe::DrawContext& dc, qvprint::PrintInfo& info);
  virtual void OnPrint(docframe::DrawContext& dc, qvprint::PrintInfo& info);
  virtual void OnEndPrinting(docframe::DrawContext& dc, qvprint::PrintInfo& info);
  /// The end of a preview: the overlay flag cleared, the scroll sizes set again.
  virtual void OnEndPrintPreview();

  // ---- editing (the grid window calls them) --------------------------------------------------

  /// The editing controller (current cell, selection, undo stacks, find state).
  [[nodiscard]] docframe::GridEditor& Editor() { return m_editor; }
  /// A key, typed text (key characters or an input method's commit) and the mouse, x with
  /// the horizontal scroll position added.
  void OnKeyDown(docframe::GridKey key, docframe::KeyModifiers mods);
  void OnChar(const std::string& utf8);
  void OnLButtonDown(int x, int y, bool shift);
  void OnMouseMove(int x, int y);
  void OnLButtonUp(int x, int y);
  void OnRButtonDown(int x, int y);
  void OnSetFocus();
  void OnKillFocus();
  /// The caret's rectangle on the screen (x unscrolled); none unless an editable focused
  /// view shows its current cell.
  [[nodiscard]] std::optional<qvdraw::Rect> CaretRect();
  /// The grid's commands from its menus and shortcuts: first the module's own
  /// (RunModuleCommand, for the ids TakesModuleCommand names), then the editing commands
  /// when their rule allows them, 57605 page setup, 43412 and 43413; false for any other
  /// or a disabled one.
  bool RunViewCommand(int id);
  /// Whether RunViewCommand has a handler for the command: the module's
  /// (TakesModuleCommand), page setup, odd and even pages, or the grid's editing commands
  /// (GridEditor::TakesCommand). A command it has none for goes on to the grid's window.
  [[nodiscard]] bool TakesViewCommand(int id) const;
  /// The context menu with each item's state for this moment (the grid's rules, then
  /// UpdateContextMenuCommands) and the odd/even check marks.
  [[nodiscard]] docframe::CommandList ContextMenuNow();
  /// Undo (true) or redo of a single-cell change (57643, 57644). Level: CQvFormView.
  void UndoRedo(bool undo);
  /// Records the cell's state before a change, unless nothing changed or the record is
  /// already on top. Level: CQvFormView.
  void PushUndo(const CGridUndoRecord& before);
  /// The calculator (43002) on the selection, writing a NUMBER cell's result back.
  void OnCalculator();
  /// The selected characters of the current cell, else its whole text. Level: CSecondView.
  [[nodiscard]] std::string GetSelectedText();

  // ---- calls modules make --------------------------------------------------------------------

  /// Moves the current cell and caret (pos: GBK byte offset; x, y a mouse point or 0, 0);
  /// updateSelection moves or extends the selection (grid engine). Level: CQvFormView.
  void GoToCell(int row, int col, int pos, docframe::RegionName region, int x, int y, bool updateSelection);
  /// Makes the current cell the edit cell (its GetCellInfo kept) and the anchor.
  void SyncEditCell();
  /// Brings the current cell into view (grid engine).
  void ScrollToCurrentCell();
  /// The scroll sizes set again; with repaint the window is repainted.
  void UpdateScrollSizes(bool repaint);
  /// Repaints one body cell. Level: CQvFormView.
  void RedrawBodyCell(int row, int col);
  /// The first body row drawn on the target (dc null: the screen's scroll position).
  [[nodiscard]] int GetScrollTop(const docframe::DrawContext* dc) const;
  /// The region's font of the print settings, its height made positive and, printing,
  /// scaled for the printer.
  [[nodiscard]] QvLogFont GetRegionFont(docframe::RegionName region, bool printing) const;
  /// The region's colour of the print settings (TOPIC, HEAD, body regions, FOOT/TAIL).
  [[nodiscard]] QvColor GetRegionColor(docframe::RegionName region) const;
  /// The number of cells of a row: the columns for TEXT, the row's cells for HEAD and FOOT.
  [[nodiscard]] int GetCellCount(int row, docframe::RegionName region) const;
  /// Row counts of the regions: body at least 1, the others at least 0; HEAD and FOOT
  /// rows start without cells.
  void SetRegionRowCounts(int bodyRows, int formHeadRows, int formFootRows, int headRows, int footRows);
  /// The body columns and their widths in characters; an empty list changes nothing.
  void SetColumnWidths(const std::vector<int>& widths);
  /// The cells of one HEAD or FOOT (TAIL) row; nothing for a row outside the region or an
  /// empty list.
  void SetRowCellList(docframe::RegionName region, int row, const CRegionRowCells& cells);
  /// Each column takes its stored width of the print settings (14 when not above 0) when
  /// as many are stored as there are columns; otherwise the settings take the view's.
  void NormalizeColumnWidths();
  /// After the person dragged the line of body column col to a new width (already in the
  /// view's widths). Base: nothing. Caller: grid editing. Level: CThirdView.
  virtual void OnColumnWidthChanged(int col);
  /// Fills an empty current cell from the nearest filled cell of its column (upwards
  /// first, then downwards), committing it. Level: CThirdView.
  void CopyCellFromAbove();
  /// The next print prints without the print dialog. Level: CSecondView.
  void SetDirectPrint(bool direct) { m_bDirectPrint = direct; }
  /// The result of the last print preparation (false when cancelled or failed).
  [[nodiscard]] bool GetLastPrintResult() const { return m_bLastPrintResult; }
  /// Print (57607). Level: CThirdView.
  void OnFilePrint();
  /// Overlay print (43400): only the data onto pre-printed stationery. Level: CSecondView.
  void OnOverlayPrint();
  /// Overlay print preview (43408). Level: CForthView.
  void OnOverlayPreview();
  /// Delete (43007) with m_bDeleting set while it runs (grid engine). Level: CSecondView.
  void OnDelete();
  /// Page setup (57605); true when accepted (grid engine). Level: CQvFormView.
  bool OnPageSetup();
  /// Reload (43112): the document's LoadRows, every view of the document unmodified, a
  /// blank row when none, the body rows, the formula columns and numbers, the current row
  /// kept within the rows, the edit cell and the scroll sizes. Level: CForthView.
  void OnReload();
  /// File New (57600) and File Open (57601) from the view: refused with nothing asked and
  /// the window kept when the entry is not allowed or File New is asked of an open-only
  /// entry. File New closes the document (its save question answered) and makes a new
  /// one of the same entry. File Open answers the save question (Cancel keeps
  /// everything), then shows the entry's chooser over the window, which stays until
  /// another document of the entry has opened: the document then closes, this view
  /// with it; a cancelled chooser leaves it as it was. Level: CForthView.
  void OnFileNew() { ReopenSameKind(false); }
  void OnFileOpen() { ReopenSameKind(true); }
  void ReopenSameKind(bool open);
  /// Print without the print dialog (57608). Level: CQvFormView.
  void OnFilePrintDirect();
  /// Print preview (57609). Level: CThirdView.
  void OnFilePrintPreview();
  /// "打印奇数页" (43412) and "打印偶数页" (43413): the odd/even mode becomes 1 (2), or 0 when
  /// it was already 1 (2). Level: CThirdView.
  void OnPrintOddPages();
  void OnPrintEvenPages();
  /// 0 every page, 1 odd pages, 2 even pages.
  [[nodiscard]] int GetOddEvenMode() const { return m_nOddEvenMode; }
  /// The page drawn as the print's page info.currentPage: that page, or with odd or even
  /// pages chosen the one the walk over info.fromPage..info.toPage reaches; 0 when the
  /// print ends before it.
  [[nodiscard]] int GetPrintedPage(const qvprint::PrintInfo& info) const;

  // ---- layout of the grid engine ---------------------------------------------------------------
  //
  // Device units of the target: the screen (pixels, the first body row shown at the
  // scroll position, x in the unscrolled table) or the printer page (dots of the printable
  // area, after OnPreparePrinting set the scales). Widths of body columns count characters
  // ("T" of the body font), HEAD and FOOT positions thousandths of the usable width.

  /// The text's width in the region's font (the target's while a paint of it runs, else
  /// the window's device).
  [[nodiscard]] int GetTextWidth(const std::string& text, docframe::RegionName region, bool printing);
  /// The width of "T" in the region's font; at least 1. Level: CSecondView.
  [[nodiscard]] int GetUnitWidth(docframe::RegionName region, bool printing);
  /// PageRow (0.1 mm) on the target: times the printer's scale, or 0.2 on the screen; not
  /// below 0.
  [[nodiscard]] int GetRowSpacing(bool printing) const;
  /// The four screen margins, or the print settings' margins less the printer's
  /// unprintable left and top borders, scaled.
  [[nodiscard]] docframe::Margins GetMargins(bool printing) const;
  /// The printable page (paper as oriented less twice the borders, scaled), or on the
  /// screen the table's width with margins and the client height (less a horizontal
  /// scroll bar when the table is wider than the client); (0, 0) without a window size.
  [[nodiscard]] qvdraw::Size GetPageSize(bool printing);
  /// The height of everything but the body rows.
  [[nodiscard]] int GetFixedHeight(bool printing) const;
  /// -1 when no body row fits a page, else the pages of the body rows.
  [[nodiscard]] int GetPageCount(bool printing);
  /// The most cells of one HEAD row, else of one FOOT row.
  [[nodiscard]] int GetMaxCellCount(docframe::RegionName region) const;
  /// A cell's text width: body regions from their column edges less one character, HEAD
  /// and FOOT the cell's width in characters of the region's font.
  [[nodiscard]] int GetCellWidth(int col, bool printing, docframe::RegionName region, int row);
  /// The width the edit cell shows its text in on the screen: a body cell's GetCellWidth; a
  /// HEAD or FOOT input field widened until its whole text and the caret fit, up to the
  /// page's right margin and never narrower than the field. Only the editor widens: the
  /// field's stored width in characters and what is printed stay.
  [[nodiscard]] int GetEditWidth(int row, int col, docframe::RegionName region);
  /// GetCellRect of the cell on the screen, its right edge moved by what GetEditWidth adds.
  [[nodiscard]] qvdraw::Rect GetEditRect(int row, int col, docframe::RegionName region);
  /// From the left margin to the right edge of the last body column.
  [[nodiscard]] int GetTextAreaWidth(bool printing);
  /// The line above a row: GetRowY less half the row spacing.
  [[nodiscard]] int GetRowLineY(int row, const docframe::DrawContext* dc, docframe::RegionName region);
  /// The inside of a cell's lines (the last HEAD row 2 shorter, FOOT row 0 2 lower, room
  /// for the frame); dc null: the screen.
  [[nodiscard]] qvdraw::Rect GetCellRect(int row, int col, docframe::RegionName region,
                                         const docframe::DrawContext* dc);
  /// The lines around a block of body cells (rows and columns in either order), cut to the
  /// body rows shown and the columns; empty unless both regions are TEXT.
  [[nodiscard]] qvdraw::Rect GetBlockRect(const docframe::DrawContext* dc, int row1, int row2, int col1, int col2,
                                          docframe::RegionName region1, docframe::RegionName region2);
  /// What lies at a point of the screen (x with the horizontal scroll position added): a
  /// cell ("HEAD", "FORMHEAD", "TEXT", "FORMFOOT", "FOOT"), the margin left of the body
  /// columns (region + "L"), a column line (+ "H", col the column right of it), a row line
  /// (+ "V"), or "OUTCLIENT". A point in the empty line below the last body row of an
  /// editable view first runs AppendRowIfFilled as if the last row were current.
  [[nodiscard]] docframe::HitResult HitTest(int x, int y);
  /// HitTest without its row append: what the cursor shows while the mouse only hovers.
  [[nodiscard]] docframe::HitResult ProbeHit(int x, int y);
  /// The largest first body row shown: body rows less the screen's rows per page.
  [[nodiscard]] int GetScrollLimit();
  /// Shows the body from the given row on (clamped to 0..GetScrollLimit); nothing while no
  /// body row fits the screen. The window repaints when it changed.
  void ScrollTo(int firstRow);
  /// The window changed its size: the scroll sizes again (once the view is ready).
  void OnViewSize();

  // ---- drawing helpers of the grid engine --------------------------------------------------------

  /// Frames a cell on the screen (OutBox colour; the background colour with highlight
  /// false); nothing on a printer or for a body row not shown.
  void DrawCellFrame(int row, int col, docframe::RegionName region, docframe::DrawContext& dc, bool highlight);
  /// The column-head blocks of a definition: each block's left and top line (where not at
  /// 0) and its text in lines (DrawMultilineText). Level: CSecondView.
  void DrawColumnHeadBlocks(docframe::DrawContext& dc, const CFormDefinition& definition, docframe::RegionName region,
                            const std::string& align);
  /// A text of lines (a backslash breaks, two stand for one) spread over the rectangle's
  /// height, each line "MID", "LEFT" (2 units in) or right-aligned, at the left edge when
  /// it is at most 4 units narrower than the rectangle. Level: CSecondView.
  void DrawMultilineText(docframe::DrawContext& dc, const qvdraw::Rect& rect, const std::string& text,
                         int lineHeight, docframe::RegionName region, const std::string& align);
  /// Clears a block of cells (left/right first and last column, top/bottom first and last
  /// row of the region) and writes the text into it. Level: CSecondView.
  void DrawBlockText(docframe::DrawContext& dc, const std::string& text, const qvdraw::Rect& block,
                     docframe::RegionName region, const std::string& align);

  // ---- state the window and the document read ------------------------------------------------

  [[nodiscard]] bool IsEditable() const { return m_bEditable; }
  [[nodiscard]] bool IsModified() const { return m_bModified; }
  void SetModified(bool modified) { m_bModified = modified; }
  [[nodiscard]] bool IsOverlayPrinting() const { return m_bOverlayPrint; }
  [[nodiscard]] int CurrentRow() const { return m_nRow; }
  [[nodiscard]] int CaretPos() const { return m_nCaretPos; }
  [[nodiscard]] int CurrentCol() const { return m_nCol; }
  [[nodiscard]] docframe::RegionName CurrentRegion() const { return m_region; }
  [[nodiscard]] int BodyRows() const { return m_nBodyRows; }
  [[nodiscard]] int Columns() const { return m_nColumns; }
  [[nodiscard]] const std::vector<int>& ColumnWidths() const { return m_columnWidths; }
  [[nodiscard]] int HeadRows() const { return m_nHeadRows; }
  [[nodiscard]] int FormHeadRows() const { return m_nFormHeadRows; }
  [[nodiscard]] int FormFootRows() const { return m_nFormFootRows; }
  [[nodiscard]] int FootRows() const { return m_nFootRows; }
  [[nodiscard]] const std::vector<CRegionRowCells>& HeadCells() const { return m_headCells; }
  [[nodiscard]] const std::vector<CRegionRowCells>& FootCells() const { return m_footCells; }
  [[nodiscard]] const CFormDefinition& OwnDefinition() const { return m_definition; }
  [[nodiscard]] const CFormPrintSettings& PrintSettings() const { return m_printSettings; }
  [[nodiscard]] const docframe::CommandList& ContextMenu() const { return m_contextMenu; }

  /// The totals of the table foot on the target (dc null: the screen): per foot row one
  /// text per displayed column (numbers unformatted, formula columns computed over the
  /// sums) and its caption, with the caption column (-1 when none). Each set of sums is
  /// kept and its formulas evaluated again only when its rows or sums change (the layout
  /// forgets them). Empty without a document or totals rows. Caller: DrawTotals,
  /// DrawTotalsCaption, the workbook export.
  [[nodiscard]] docframe::FootTotals PrepareFootTotals(const docframe::DrawContext* dc);
  /// Load from text (43414); see docframe::LoadBodyText (view_exchange.h).
  [[nodiscard]] docframe::TextImportResult LoadBodyText(std::string_view bytes, const std::string& fileName);

 private:
  // The grid's own context-menu items, then the module's (AddContextMenuCommands).
  void CompleteContextMenu();

 private:
  class EditSource;  // the editing controller's reach into this view (forth_view_edit.cpp)
  std::unique_ptr<EditSource> m_pEditSource;

 protected:
  // -- CQvFormView
  // The editing controller owns the current cell, the selection, the edit cell, the undo
  // stacks and the find state; the members below name its fields.
  docframe::GridEditor m_editor;
  docframe::GridEditState& m_editState = m_editor.State();
  std::vector<CGridUndoRecord>& m_undoStack = m_editState.undo;
  std::vector<CGridUndoRecord>& m_redoStack = m_editState.redo;
  CQvDatabase* m_pDatabase = nullptr;      // the open year database
  CQvEnvironment* m_pEnvironment = nullptr;
  bool& m_bEditable = m_editState.editable;  // accepts editing (the document is not read-only)
  bool& m_bModified = m_editState.modified;  // set by every edit, cleared by a save
  bool& m_bExtendSelection = m_editState.extendSelection;
  std::string& m_strCellType = m_editState.cellType;  // the edit cell's GetCellInfo
  int& m_nCellMaxLen = m_editState.cellMaxLen;
  int& m_nCellDecimals = m_editState.cellDecimals;
  int& m_nMouseState = m_editState.mouseState;  // 0 idle, 1 selecting, 2 dragging a line
  int& m_nCaretPos = m_editState.caret;         // GBK byte offset in the current cell's text
  int& m_nRow = m_editState.row;
  int& m_nCol = m_editState.col;
  docframe::RegionName& m_region = m_editState.region;
  int& m_nAnchorPos = m_editState.anchorPos;
  int& m_nAnchorRow = m_editState.anchorRow;
  int& m_nAnchorCol = m_editState.anchorCol;
  docframe::RegionName& m_anchorRegion = m_editState.anchorRegion;
  int& m_nEditRow = m_editState.editRow;
  int& m_nEditCol = m_editState.editCol;
  docframe::RegionName& m_editRegion = m_editState.editRegion;
  std::string& m_strEditText = m_editState.editText;  // the edit cell's text when the caret entered it
  docframe::CommandList m_contextMenu;
  int m_nFormKind = 0;                     // nFlag under which the print settings are kept
  double m_dScaleX = 0.7085;               // device units per 0.1 mm
  double m_dScaleY = 0.7085;
  double m_dScreenSpacingScale = 0.2;
  double m_dFontScale = 1.8;
  bool m_bFullColumnLines = true;
  int m_nMarginLeft = 10;                  // screen margins, pixels
  int m_nMarginTop = 10;
  int m_nMarginRight = 10;
  int m_nMarginBottom = 20;
  int m_nHeadRows = 0;
  int m_nFormHeadRows = 0;
  int m_nBodyRows = 1;
  int m_nFormFootRows = 0;                 // totals rows
  int m_nFootRows = 0;
  int m_nColumns = 0;
  std::vector<int> m_columnWidths;         // characters
  std::vector<CRegionRowCells> m_headCells;
  std::vector<CRegionRowCells> m_footCells;
  CFormPrintSettings m_printSettings;
  std::string m_strFieldMode = "0";        // the key of the print settings
  int m_nScrollTop = 0;                    // the first body row shown on the screen
  bool& m_bCaretShown = m_editState.caretShown;
  bool& m_bHasFocus = m_editState.hasFocus;
  // -- CSecondView
  bool m_bDirectPrint = false;
  bool m_bLastPrintResult = false;
  bool& m_bDeleting = m_editState.deleting;              // the delete command is running
  bool& m_bEnterMovesDown = m_editState.enterMovesDown;  // Enter acts as the Down arrow
  bool m_bOwnDefinition = false;           // laid out and drawn from m_definition
  CFormDefinition m_definition;
  bool m_bOverlayPrint = false;            // an overlay print or preview is running
  std::string& m_strFindText = m_editState.findText;
  std::string& m_strReplaceWhat = m_editState.replaceWhat;
  std::string& m_strReplaceWith = m_editState.replaceWith;
  bool& m_bMatchWholeCell = m_editState.matchWholeCell;
  qvdraw::Rect& m_rcFindRange = m_editState.findRange;  // left column, top row, right column, bottom row
  // -- CThirdView
  int m_nOddEvenMode = 0;                  // 0 every page, 1 odd, 2 even
  bool m_bViewReady = false;

 private:
  friend class CGridPaintScope;
  // The caret offset a screen x gives in a cell (before the first character whose right
  // edge lies beyond it).
  [[nodiscard]] int CaretFromPoint(int row, int col, docframe::RegionName region, int x);
  // The find dialog; its texts go into the find state. False when cancelled.
  bool AskFind(bool findOnly);
  // Asks the window to bring a cell's columns into view.
  void RevealCell(int row, int col, docframe::RegionName region);
  // A dragged screen row spacing becomes the settings' PageRow (at least 3 pixels; less
  // while no body row would fit).
  void SetScreenRowSpacing(int pixels);
  // The line being dragged (a column or row line), drawn during the paint.
  void DrawDragLine(docframe::DrawContext& dc);
  // The first level's rows per page, computed from the settings (no cache).
  [[nodiscard]] int ComputeRowsPerPage(bool printing);
  [[nodiscard]] docframe::RowGeometry MakeRowGeometry(bool printing, int rowsPerPage) const;
  [[nodiscard]] std::vector<int> ComputeColumnPositions(bool printing);
  [[nodiscard]] const qvdraw::TextMeasure* ScreenMeasure() const;
  // Fills the layout cache for the paint on dc (see docframe::LayoutCache).
  void PrepareLayoutCache(docframe::DrawContext& dc);
  // The rows of the table walk of HitTest.
  bool HitTable(int x, int y, docframe::HitResult& hit);
  bool HitRow(int x, int y, int row, docframe::RegionName region, bool lastFormFoot, docframe::HitResult& hit);
  docframe::LayoutCache m_layoutCache;
  // The last totals of each set (A, C) of the table foot; see PrepareFootTotals.
  struct TotalsSlot {
    bool valid = false;
    int rowCount = -1;  // the document's rows when summed; -1: sum again
    docframe::RowSpan span;
    std::vector<double> sums;
    docframe::Row texts;
  };
  [[nodiscard]] const docframe::Row& TotalsOf(TotalsSlot& slot, const docframe::RowSpan& span);
  TotalsSlot m_totals[2];
  // The rows may have changed: the next totals sum again.
  void ForgetTotals();
  bool m_bProbing = false;  // a hit test for the cursor only (no row append)

  CQvDoc* m_pDocument = nullptr;
  docframe::ViewHost* m_pHost = nullptr;
};
