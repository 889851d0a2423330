// The grid view's binding to its document, its layout from the form definition and the
// hooks whose behaviour needs no drawing.

#include "docframe/forth_view.h"

#include <algorithm>
#include <cmath>

#include "docframe/card_view.h"
#include "docframe/doc_template.h"
#include "docframe/form_data_type.h"
#include "docframe/frame_host.h"
#include "docframe/head_blocks.h"
#include "foundation/numbers.h"
#include "shell/app_session.h"
#include "shell/qv_app.h"

using docframe::CellInfo;
using docframe::DrawContext;
using docframe::RegionName;

namespace {

// The foot area goes by two names, FOOT and TAIL, and both have to be accepted here.
bool IsHeadOrFoot(RegionName region) {
  return region == RegionName::HEAD || region == RegionName::FOOT || region == RegionName::TAIL;
}

// The sign is tested before the cast, so a negative index is never turned into a large unsigned
// one.
bool InRange(int index, std::size_t size) { return index >= 0 && static_cast<std::size_t>(index) < size; }

}  // namespace


// ---- CQvFormView ------------------------------------------------------------------------------

void CForthView::InitLayout() {
  // The layout is rebuilt from the document and the definition, so totals computed for the former
  // rows must not be shown again.
  m_totals[0].valid = m_totals[1].valid = false;
  ForgetTotals();
  // The document's part.
  if (CQvDoc* doc = m_pDocument) {
    // The read-only state is refreshed first, because m_bEditable is taken from it just below.
    doc->UpdateReadOnly();
    m_nMarginLeft = m_nMarginTop = m_nMarginRight = m_nMarginBottom = 10;
    m_bEditable = !doc->IsReadOnlyFlag();
    // An empty document still shows one row, so the current cell always has a row to stand in.
    m_nBodyRows = std::max(1, doc->RowCount());
    SetColumnWidths(doc->DisplayWidths());
  }
  // The layout from the definition.
  const CFormDefinition* definition = GetFormDefinition();
  // Without a definition the layout ends with what the document gave; the region counts and note
  // cells stay as they were.
  if (definition == nullptr) return;
  m_bOwnDefinition = true;
  m_bFullColumnLines = false;
  // The view works on its own copy, so the head blocks replaced below do not alter the definition
  // the document holds.
  m_definition = *definition;
  // The document's stored blocks stand over the columns its data shows now.
  if (m_pDocument != nullptr && definition == &m_pDocument->Definition())
    m_definition.topWords = docframe::HeadBlocksOverShownColumns(*definition);
  // A form without column-head rows ends here as well, and keeps the form kind, field mode and
  // region counts set before.
  if (m_definition.nTopNum < 1) return;
  m_nFormKind = m_definition.nFlag;
  m_strFieldMode = std::to_string(m_definition.nForm);
  // Notes not in use are counted too, as they are left out only in overlay printing. This call
  // empties the cell lists, so it must come before the loop that fills them.
  SetRegionRowCounts(m_nBodyRows, m_definition.nTopNum, m_nFormFootRows, m_definition.CountNoteRows(false, true),
                     m_definition.CountNoteRows(true, true));
  for (bool tail : {true, false}) {
    const int rows = tail ? m_nFootRows : m_nHeadRows;
    for (int row = 0; row < rows; ++row) {
      CRegionRowCells cells;
      for (int index : m_definition.InputNotesOfRow(tail, row)) {
        const CFormHeadNote& note = m_definition.notes[static_cast<std::size_t>(index)];
        // The position is kept in tenths of a percent and the width in characters: an nColPecent
        // of 1250 gives position 500 and width 12.
        cells.push_back({note.PositionPercent() * 10, note.FieldWidth()});
      }
      if (!cells.empty()) SetRowCellList(tail ? RegionName::TAIL : RegionName::HEAD, row, cells);
    }
  }
}

// The remembered totals are dropped before the rows change, as in InsertRows and SetCellText, so
// the next drawing cannot use sums of the old content.
void CForthView::AppendRows(int count) {
  ForgetTotals();
  if (m_pDocument) m_pDocument->AppendRows(count);
}

// Later steps draw over earlier ones, which is why the column lines of the totals are drawn last,
// after the head block. Without foot rows both totals steps are skipped.
void CForthView::DrawExtras(DrawContext& dc) {
  if (m_nFormFootRows > 0) DrawTotals(dc);
  if (m_bOwnDefinition) DrawHeadBlock(dc);
  if (m_nFormFootRows > 0) DrawTotalsColumnLines(dc);
}

// Draws one cell in three stages: the overlay filter may drop it, the CustomDrawCell hook may take
// it over, and otherwise a body cell is drawn from the document's text or a note field from its
// current value.
void CForthView::DrawCell(DrawContext& dc, int row, int col, RegionName region) {
  CQvDoc* doc = m_pDocument;
  if (doc == nullptr) return;
  // This is true for the body too, but it is used only where IsHeadOrFoot has already ruled the
  // body out.
  const bool foot = region != RegionName::HEAD;
  if (IsHeadOrFoot(region) && m_bOverlayPrint) {
    // An overlay print leaves out the fields whose notes are not printed on it.
    const auto& cells = foot ? doc->FootCells() : doc->HeadCells();
    if (!InRange(row, cells.size()) || !InRange(col, cells[static_cast<std::size_t>(row)].size())) return;
    // The document's cell tables hold indexes into the notes, so a field is traced from row and
    // column to its note and that note's bIsUse.
    const int note = cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
    if (!InRange(note, m_definition.notes.size()) || m_definition.notes[static_cast<std::size_t>(note)].bIsUse == 0)
      return;
  }
  // A true result means the hook has drawn the cell, and nothing more may be drawn over it.
  if (CustomDrawCell(dc, row, col, region)) return;
  if (region == RegionName::TEXT) {
    std::string text = doc->CellText(row, col);
    const CColumnFormat* format = doc->DisplayedFormat(col);
    // Numbers are formatted again from the cell text for display only; the document's text is not
    // changed. A column without a format is drawn as it stands, aligned left.
    if (format != nullptr && format->IsNumber())
      text = FormatNumber(TextToDouble(text), 0, format->lessDecimals, format->moreDecimals);
    DrawFormattedAligned(row, col, dc, text, format ? format->alignment : "LEFT", RegionName::TEXT, 0);
    return;
  }
  if (!IsHeadOrFoot(region)) return;
  const auto& values = foot ? doc->FootValues() : doc->HeadValues();
  const auto& cells = foot ? m_footCells : m_headCells;
  // The values come from the document and the positions from this view's layout. The two tables
  // are built separately, so each is checked by itself before it is indexed.
  if (!InRange(row, values.size()) || !InRange(col, values[static_cast<std::size_t>(row)].size())) return;
  if (!InRange(row, cells.size()) || !InRange(col, cells[static_cast<std::size_t>(row)].size())) return;
  // With the format "PERCENT" the column argument carries the field's position in tenths of a
  // percent, not a column index.
  DrawFormattedAligned(row, cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)].position, dc,
                       values[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)], "PERCENT", region, 0);
}

void CForthView::GetCellInfo(int row, int col, RegionName region, CellInfo& info) {
  if (m_pDocument) {
    m_pDocument->GetCellInfo(row, col, region, info);
    return;
  }
  info.text = "派生类无值提供";
  info.type = "STRING";
  info.maxLength = 20;
}

void CForthView::SetCellText(int row, int col, RegionName region, const std::string& text) {
  ForgetTotals();
  if (m_pDocument) m_pDocument->SetCellText(row, col, region, text);
}

bool CForthView::CanEditCell(int, int, RegionName) { return true; }

void CForthView::OnCellCommitted(const std::string&, int, int, RegionName) {}

void CForthView::InsertRows(int at, int last, int count) {
  ForgetTotals();
  if (m_pDocument) m_pDocument->InsertRows(at, last, count);
}

void CForthView::OnEnterCell(int, int, RegionName) {}

void CForthView::OnLeaveCell(int, int, RegionName) {}

// Brings the grid to its starting state, then builds it up in a fixed order: layout, edit cell,
// print settings, column widths. Each step uses what the earlier ones set.
void CForthView::ResetState() {
  // The third level clears its own state first.
  m_bDeleting = false;
  m_bOverlayPrint = false;
  m_pDatabase = HasApp() ? GetApp().GetYearDatabase() : nullptr;
  m_pEnvironment = GetSession() != nullptr ? &GetSession()->Environment() : nullptr;
  m_nMouseState = 0;
  m_bCaretShown = m_bHasFocus = false;
  m_bExtendSelection = false;
  m_bEditable = false;
  m_bModified = false;
  m_nRow = m_nCol = m_nCaretPos = 0;
  m_region = RegionName::TEXT;
  m_dScaleX = m_dScaleY = 0.7085;
  m_dScreenSpacingScale = 0.2;
  m_dFontScale = 1.8;
  // A single body row with no other regions is the fallback for when InitLayout finds neither a
  // document nor a definition.
  SetRegionRowCounts(1, 0, 0, 0, 0);
  m_contextMenu.Clear();
  m_contextMenu.Append(57635, "剪切(&T)\tCtrl+X");
  m_contextMenu.Append(57634, "复制(&C)\tCtrl+C");
  m_contextMenu.Append(57637, "粘贴(&P)\tCtrl+V");
  // This default stays in force when InitLayout returns before it reaches the form's number.
  m_strFieldMode = "0";
  InitLayout();
  SyncEditCell();
  // The settings are looked up by the form kind and field mode, which InitLayout sets, so loading
  // them earlier would use the key of the former layout.
  if (m_pDatabase != nullptr) m_printSettings.Load(*m_pDatabase, m_nFormKind, m_strFieldMode);
  // This comes last because it compares the loaded field widths with the column widths InitLayout
  // took from the document.
  NormalizeColumnWidths();
}

void CForthView::FreeGridState() {
  m_columnWidths.clear();
  m_headCells.clear();
  m_footCells.clear();
  m_contextMenu.Clear();
}

bool CForthView::CanAddRows() { return true; }

void CForthView::PreparePrintPages() {}

// ---- CSecondView ------------------------------------------------------------------------------

void CForthView::GetHeadNoteValue(CFormHeadNote&) {}

void CForthView::OnViewReady() {}

void CForthView::OnViewReadyLate() {}

QvColor CForthView::GetCellTextColor(int, int, RegionName region) { return GetRegionColor(region); }

// ---- CThirdView -------------------------------------------------------------------------------

void CForthView::DrawTextAligned(int row, DrawContext& dc, const std::string& text, const std::string& align,
                                 RegionName region) {
  DrawCellText(row, dc, text, align, region);
}

void CForthView::DrawFormattedAligned(int row, int col, DrawContext& dc, const std::string& text,
                                      const std::string& format, RegionName region, int yOffset) {
  DrawFormattedText(row, col, dc, text, format, region, yOffset);
}

void CForthView::AddContextMenuCommands(docframe::CommandList&) {}

bool CForthView::UpdateContextMenuCommands(int) { return true; }

bool CForthView::RunModuleCommand(int) { return false; }

bool CForthView::TakesModuleCommand(int) const { return false; }

bool CForthView::ReloadReadsStoredRows() const { return true; }

// By default this is the document's own definition, and InitLayout compares the address to decide
// whether to adjust the head blocks. An override returning another object gets its blocks used
// unchanged.
CFormDefinition* CForthView::GetFormDefinition() { return m_pDocument ? &m_pDocument->Definition() : nullptr; }

bool CForthView::HandleEnterKey() { return false; }

void CForthView::PickCellValue() {}

// ---- CForthView -------------------------------------------------------------------------------

bool CForthView::CustomDrawCell(DrawContext&, int, int, RegionName) { return false; }

void CForthView::DrawTotalsFrame(DrawContext& dc) {
  DrawTotalsCaption(dc);
  DrawTotalsColumnLines(dc);
}

void CForthView::RedrawTotals() {
  ForgetTotals();
  if (m_nFormFootRows > 0 && m_pHost) m_pHost->RepaintTotals();
}

// Adds one body row to the running sums, so the caller clears the vector before the first row.
// Only numeric columns whose totals value is 1 are added, and columns beyond the size of the
// vector are skipped.
void CForthView::AccumulateTotals(int row, std::vector<double>& sums) {
  CQvDoc* doc = m_pDocument;
  if (doc == nullptr) return;
  for (int col = 0; col < doc->DisplayedCount() && InRange(col, sums.size()); ++col) {
    const CColumnFormat* format = doc->DisplayedFormat(col);
    if (format != nullptr && format->IsTotalsNumeric() && format->totals == 1)
      sums[static_cast<std::size_t>(col)] += TextToDouble(doc->CellText(row, col));
  }
}

// ---- platform view operations -----------------------------------------------------------------

void CForthView::CompleteContextMenu() {
  // The menu is built aside and moved in at the end, because the items already in m_contextMenu
  // are copied into its middle. It therefore has to run after ResetState, which sets those items
  // anew; a second run alone would repeat the entries.
  docframe::CommandList menu;
  menu.Append(43412, "打印奇数页");
  menu.Append(43413, "打印偶数页");
  menu.AppendSeparator();
  for (const docframe::CommandItem& item : m_contextMenu.Items()) menu.Items().push_back(item);
  menu.Append(43401, "在多个单元格内粘贴(&B)\tCtrl+B");
  menu.Append(43402, "将此单元格内容在整栏粘贴\tCtrl+L");
  menu.Append(43403, "在当前行处加一空行\tShift+Enter");
  menu.Append(43404, "在当前行后加一空行\tCtrl+Enter");
  menu.Append(43007, "删除(D)\tDelete");
  menu.Append(57642, "全选(&L)\tCtrl+A");
  menu.AppendSeparator();
  menu.Append(57636, "查找(&F)...\tCtrl+F");
  menu.Append(57640, "查找下一个(&I)\tF3");
  menu.Append(57641, "替换(&E)\tCtrl+H");
  // What the module adds is enabled by the module's rule alone, as its own handlers
  // replace the grid's for the same command.
  std::vector<int> own;
  // The ids are noted before the module adds its commands; an added command whose id is already
  // here is not marked as view-owned. Ids of separators get in too, which does not matter because
  // separators are skipped below.
  for (const docframe::CommandItem& item : menu.Items()) own.push_back(item.id);
  AddContextMenuCommands(menu);
  for (docframe::CommandItem& item : menu.Items())
    if (!item.separator && std::find(own.begin(), own.end(), item.id) == own.end()) item.viewOwned = true;
  m_contextMenu = std::move(menu);
}

// The menu is completed only after ResetState has made its base, and the two ready hooks run last,
// so they find the layout, print settings and menu in place.
void CForthView::OnInitialUpdate() {
  m_nOddEvenMode = 0;
  m_bViewReady = true;
  ResetState();
  UpdateScrollSizes(true);
  CompleteContextMenu();
  OnViewReady();
  OnViewReadyLate();
}

// Only the layout and the scroll range are renewed. The current cell, the menu and the print
// settings stay, unlike in ResetState.
void CForthView::OnUpdate() {
  InitLayout();
  UpdateScrollSizes(true);
}

void CForthView::OnEndPrintPreview() {
  // If the overlay flag stayed set, DrawCell would go on leaving out the fields whose bIsUse is 0
  // on the screen.
  m_bOverlayPrint = false;
  UpdateScrollSizes(true);
}

// ---- calls ------------------------------------------------------------------------------------

void CForthView::UpdateScrollSizes(bool repaint) {
  // The range may have shrunk since the last call, for example after a reload with fewer rows, so
  // the position is pulled back before the host is told.
  m_nScrollTop = std::clamp(m_nScrollTop, 0, GetScrollLimit());
  if (m_pHost) m_pHost->ScrollSizesChanged(repaint);
}

void CForthView::RedrawBodyCell(int row, int col) {
  if (m_pHost) m_pHost->RepaintBodyCell(row, col);
}

// A drawing context brings its own scroll position, so drawing for another target does not depend
// on where the window is scrolled.
int CForthView::GetScrollTop(const DrawContext* dc) const { return dc ? dc->scrollTop : m_nScrollTop; }

QvLogFont CForthView::GetRegionFont(RegionName region, bool printing) const {
  // Regions not named in the switch, the foot area among them, take the tail font; GetRegionColor
  // chooses in the same way.
  CFormPrintSettings::Region which = CFormPrintSettings::Tail;
  switch (region) {
    case RegionName::TOPIC:
      which = CFormPrintSettings::Title;
      break;
    case RegionName::HEAD:
      which = CFormPrintSettings::Head;
      break;
    case RegionName::FORMHEAD:
    case RegionName::TEXT:
    case RegionName::FORMFOOT:
      which = CFormPrintSettings::Body;
      break;
    default:
      break;
  }
  QvLogFont font = m_printSettings.fonts[which];
  // Damaged heights are cut to a size that layouts can still add up.
  constexpr double kMaxFontHeight = 1 << 20;
  // The sign of the height is dropped, so the result is never negative. A height of -12 gives 12
  // on the screen and, at the scale of 1.8, 21 in print, since 21.6 is cut to a whole number.
  const double height = std::fabs(static_cast<double>(font.height));
  const double scaled = printing ? height * std::max(0.0, m_dFontScale) : height;
  font.height = static_cast<int>(std::min(scaled, kMaxFontHeight));
  return font;
}

QvColor CForthView::GetRegionColor(RegionName region) const {
  CFormPrintSettings::PageValue which = CFormPrintSettings::TailColor;
  switch (region) {
    case RegionName::TOPIC:
      which = CFormPrintSettings::TopicColor;
      break;
    case RegionName::HEAD:
      which = CFormPrintSettings::HeadColor;
      break;
    case RegionName::FORMHEAD:
    case RegionName::TEXT:
    case RegionName::FORMFOOT:
      which = CFormPrintSettings::TextColor;
      break;
    default:
      break;
  }
  return static_cast<QvColor>(m_printSettings.page[which]);
}

int CForthView::GetCellCount(int row, RegionName region) const {
  // ColumnRegion reduces the region to the one whose columns it shares. The row matters only for
  // head and foot, where each row has its own fields, and a row outside the area has none.
  switch (docframe::ColumnRegion(region)) {
    case RegionName::TEXT:
      return m_nColumns;
    case RegionName::HEAD:
      return InRange(row, m_headCells.size()) ? static_cast<int>(m_headCells[static_cast<std::size_t>(row)].size()) : 0;
    case RegionName::FOOT:
      return InRange(row, m_footCells.size()) ? static_cast<int>(m_footCells[static_cast<std::size_t>(row)].size()) : 0;
    default:
      return 0;
  }
}

void CForthView::SetRegionRowCounts(int bodyRows, int formHeadRows, int formFootRows, int headRows, int footRows) {
  m_nBodyRows = std::max(1, bodyRows);
  m_nFormHeadRows = std::max(0, formHeadRows);
  m_nFormFootRows = std::max(0, formFootRows);
  // The limit is the one CountNoteRows uses, so a row number that it accepts always finds its
  // place in the cell lists.
  m_nHeadRows = std::clamp(headRows, 0, kMaxNoteRows);
  m_nFootRows = std::clamp(footRows, 0, kMaxNoteRows);
  // All earlier cells are discarded, even when the row count is unchanged, so SetRowCellList has
  // to be called again afterwards.
  m_headCells.assign(static_cast<std::size_t>(m_nHeadRows), CRegionRowCells{});
  m_footCells.assign(static_cast<std::size_t>(m_nFootRows), CRegionRowCells{});
}

void CForthView::SetColumnWidths(const std::vector<int>& widths) {
  // An empty list keeps the former columns, so the column count does not fall to 0 through this
  // call.
  if (widths.empty()) return;
  m_nColumns = static_cast<int>(widths.size());
  m_columnWidths = widths;
}

void CForthView::SetRowCellList(RegionName region, int row, const CRegionRowCells& cells) {
  // An empty list does not clear a row; only SetRegionRowCounts does that.
  if (cells.empty()) return;
  const RegionName which = docframe::ColumnRegion(region);
  if (which == RegionName::HEAD && InRange(row, m_headCells.size()))
    m_headCells[static_cast<std::size_t>(row)] = cells;
  else if (which == RegionName::FOOT && InRange(row, m_footCells.size()))
    m_footCells[static_cast<std::size_t>(row)] = cells;
}

void CForthView::NormalizeColumnWidths() {
  std::vector<int>& stored = m_printSettings.fieldWidths;
  // Stored widths count only when they match the number of columns. Stored 20, 0 and 16 for three
  // columns give 20, 14 and 16, as a width of 0 or less falls back to 14. On a mismatch the
  // current widths replace the stored ones in memory.
  if (stored.size() == m_columnWidths.size()) {
    for (std::size_t i = 0; i < stored.size(); ++i) m_columnWidths[i] = stored[i] > 0 ? stored[i] : 14;
  } else {
    stored = m_columnWidths;
  }
}

void CForthView::OnColumnWidthChanged(int col) { (void)col; }

void CForthView::OnReload() {
  CQvDoc* doc = m_pDocument;
  if (doc == nullptr) return;
  doc->LoadRows();
  // The screen shows what is stored again (or a new document as it is made): no view of
  // the document holds a change any more, so closing it asks nothing.
  for (CForthView* view : doc->Views()) view->SetModified(false);
  ForgetTotals();
  // The blank row is added before the row count is taken and the formulas run, so an empty
  // document has one real row to edit.
  if (doc->RowCount() == 0) doc->AppendBlankRow();
  m_nBodyRows = std::max(1, doc->RowCount());
  // Formula columns are computed from the fresh rows first, so that their results are normalised
  // along with the other numbers.
  doc->ComputeFormulaColumns();
  doc->NormaliseNumbers();
  // With the current row at 9 and only 4 rows after the reload, the row becomes 3. This must
  // precede the scrolling and the edit cell, which both follow the current cell.
  if (m_nRow > m_nBodyRows - 1) m_nRow = m_nBodyRows - 1;
  ScrollToCurrentCell();
  SyncEditCell();
  UpdateScrollSizes(true);
}

void CForthView::ReopenSameKind(bool open) {
  CQvDoc* doc = m_pDocument;
  if (doc == nullptr) return;
  // Everything needed later is taken now: closing deletes the document and this view.
  const CFormTemplateEntry entry = doc->GetEntry();
  // The template of the document's module and kind: a module's own, or one the framework
  // keeps for every module (the operation log's, module 0, which no module descriptor
  // answers for).
  CQvDocTemplate* docTemplate = nullptr;
  // Application templates that are not of the CQvDocTemplate class fail the cast and are passed
  // over; the first match of module and kind is taken.
  if (HasApp())
    for (const auto& t : GetApp().DocTemplates())
      if (auto* form = dynamic_cast<CQvDocTemplate*>(t.get());
          form != nullptr && form->GetModule() == doc->GetModule() && form->GetKind() == doc->GetKind()) {
        docTemplate = form;
        break;
      }
  // A refused reopening asks nothing and keeps the window.
  if (!entry.allowed || (!open && entry.openOnly) || docTemplate == nullptr) return;
  if (!open) {
    // The document may end here, and this view with it: nothing of either is used below.
    doc->OnCommand(57602);
    // The opening waits until the current command has finished. The lambda holds a copy of the
    // entry and the template's pointer but not this view, which may be gone when it runs.
    docframe::Frames().RunLater([entry, docTemplate] {
      if (docTemplate->OpenFormDocument(entry, false, true, false) != nullptr) {
        docframe::Frames().ShowTemplateBox(false);
        docframe::OpeningKinds().clear();
      }
    });
    return;
  }
  // Opening another: the window stays while its chooser shows, so a cancelled choice
  // leaves the person where he was. Its changes are settled before the choice.
  if (!doc->SaveModified()) return;
  // The document is looked for below among the documents of its own template, which need not be
  // the one found by module and kind.
  CQvDocTemplate* own = doc->GetTemplate() != nullptr ? doc->GetTemplate() : docTemplate;
  CQvDoc* opened = docTemplate->OpenFormDocument(entry, true, true, false);
  // Null means that nothing was opened, so the present window, the template box and the opening
  // kinds are left as they are.
  if (opened == nullptr) return;
  docframe::Frames().ShowTemplateBox(false);
  docframe::OpeningKinds().clear();
  // The chooser may have closed the document itself; otherwise it goes now, this view
  // with it (its changes were settled above).
  const std::vector<CQvDoc*> alive = own->Documents();
  // The pointer is only compared until it is found in the list, since the document may already be
  // deleted. When the opening returned this same document, it stays open.
  if (opened != doc && std::find(alive.begin(), alive.end(), doc) != alive.end()) doc->OnCloseDocument();
}

// ---- cards ------------------------------------------------------------------------------------

CCardPage& CQvCardView::GetCardPage(CQvCardDoc& document) { return document.CardPage(); }

// The result is null when the view has no document or its document is not a card document, so
// callers must test it.
CQvCardDoc* CQvCardView::GetCardDocument() const { return dynamic_cast<CQvCardDoc*>(GetDocument()); }
