/*
 * Shows and edits the postings kept under the current voucher line, as a small table sharing the
 * voucher's document. ShowLine has the document select a line, rebuilds the columns that line
 * needs and takes over the voucher's print settings, but with the table's own column widths. Typed
 * text goes into the document first; UpdateVoucherAmount then carries the sum of the line's
 * postings into the voucher's debit or credit cell. Cell texts, colours and totals are read from
 * the document whenever they are drawn. The layout has to be built after the line is selected,
 * because captions, widths and row count depend on that line.
 */
#include "doubleentry/ck_kj_view.h"

#include <algorithm>
#include <cmath>

#include "accounting/voucher_view.h"
#include "docframe/form_data_type.h"
#include "doubleentry/ck_doc.h"
#include "doubleentry/ck_km.h"
#include "doubleentry/ck_type.h"
#include "doubleentry/ck_voucher_hooks.h"
#include "doubleentry/level_lookup.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"
#include "shell/qv_app.h"

using docframe::DrawContext;
using docframe::RegionName;

namespace {

std::string Trim(std::string_view text) { return TrimChars(text, " \t\r\n"); }

// Screens the result of PostingIndexOfRow before it indexes the postings: a negative index and one
// at or past the end are both refused.
bool InRange(int index, std::size_t size) { return index >= 0 && static_cast<std::size_t>(index) < size; }

// A stored number text as the table shows it (thousands separators, the decimals given);
// an empty text stays empty.
std::string Shown(const std::string& text, int minDec, int maxDec) {
  // The stored text may carry separators of its own, so commas are removed before it is read as a
  // number: "1,234.5" is read as 1234.5 and then formatted afresh.
  const std::string t = Trim(text);
  if (t.empty()) return {};
  return Trim(FormatNumber(TextToDouble(RemoveChars(t, ",")), 0, minDec, maxDec, true));
}

}  // namespace

// Null when the view has no document or one of another class. CommitGroupCode, CommitNumber and
// FootSum use the result unchecked and rely on their callers having tested it.
CCkDoc* CCkKjView::GetCkDoc() const { return dynamic_cast<CCkDoc*>(GetDocument()); }

// Searches the document's views on each call instead of keeping a pointer, so callers must expect
// null when no voucher view is attached. The first match wins.
CQvzwpzView* CCkKjView::VoucherPane() const {
  if (GetDocument() == nullptr) return nullptr;
  for (CForthView* view : GetDocument()->Views())
    if (auto* voucher = dynamic_cast<CQvzwpzView*>(view)) return voucher;
  return nullptr;
}

bool CCkKjView::IsPaneEnabled() const {
  const CCkDoc* doc = GetCkDoc();
  return doc != nullptr && doc->IsMultiDimensionalLine();
}

// Parts 0 to 4 are the item slots and serve directly as indices into names, known and KNOn. The
// other columns, and columns past the last, give -1.
int CCkKjView::SlotAt(int col) const {
  const CCkDoc* doc = GetCkDoc();
  if (doc == nullptr) return -1;
  const int part = doc->PartAt(col);
  return part >= 0 && part < 5 ? part : -1;
}

// ==== layout =================================================================================

CFormDefinition* CCkKjView::GetFormDefinition() { return &m_attached; }

// Makes the form definition in memory from the selected line. The order in which captions are
// added must agree with the document's PartAt, which decides what each column holds when cells are
// read, stored and drawn.
void CCkKjView::BuildLayout() {
  CCkDoc* doc = GetCkDoc();
  if (doc == nullptr) return;
  m_attached = CFormDefinition();
  m_attached.sFna = kTitle;
  m_attached.nFlag = doc->GetKind();
  m_attached.nForm = doc->GetAttachedFormNumber();
  m_attached.nTopNum = 1;
  // The voucher's notes, as labels whose values the table fills itself (DrawHeadBlock).
  for (CFormHeadNote note : doc->Definition().notes) {
    // The note is a copy, so clearing it leaves the voucher's definition intact; VoucherNoteValue
    // still reads the label texts from there.
    note.sWords.clear();
    note.bIsSystem = 0;
    m_attached.notes.push_back(std::move(note));
  }
  int col = 1;
  // Each caption takes one cell of heading row 1 and moves on a column, counted from 1. With a
  // summary, two item groups and quantities, the summary is 1, the groups 2 and 3, quantity 4,
  // price 5 and the amount 6.
  auto head = [&](const std::string& caption) {
    m_attached.topWords.emplace_back(col, 1, col, 1, caption);
    ++col;
  };
  if (doc->GetColumnOf(CCkDoc::kPartSummary) >= 0) head("摘要");
  CQvDatabase* db = doc->GetDatabase();
  for (int k = 0; k < 5; ++k) {
    if (!doc->HasGroupColumn(k)) continue;
    int method = 0;
    std::string name;
    const std::string digit = doc->GroupDigit(k);
    // The digit character is turned into the group number. Without a database or a digit the name
    // stays empty, and the general caption below is used.
    if (db != nullptr && !digit.empty()) CCkKm::LoadGroupInfo(digit[0] - '0', method, name, *db);
    head(Trim(name).empty() ? "科目" : Trim(name));
  }
  if (doc->HasQuantityColumns()) {
    head("数量");
    head("单价");
  }
  head("金额");
  EnsureRows();
}

// A line without postings gets one blank posting in the document, so that the table has a row to
// type in. Building the layout can therefore add to the document's postings.
void CCkKjView::EnsureRows() {
  CCkDoc* doc = GetCkDoc();
  if (doc != nullptr && doc->CountLinePostings() == 0) doc->AppendBlankPosting();
}

// BuildLayout comes first because it fills the definition that GetFormDefinition hands out. Each
// run leaves the table not editable; a caller that wants to keep editing must put m_bEditable
// back, as ToggleOption does.
void CCkKjView::InitLayout() {
  CCkDoc* doc = GetCkDoc();
  BuildLayout();
  m_nFormFootRows = 1;
  CForthView::InitLayout();
  m_bEditable = false;
  if (doc == nullptr) return;
  m_nBodyRows = std::max(1, doc->CountLinePostings());
  std::vector<int> widths;
  // Asks for columns until PartAt answers with a negative part, so the widths follow exactly the
  // columns the document has for this line: 24 for the summary, 16 for an item, 14 for the amount,
  // 12 for quantity and price.
  for (int col = 0;; ++col) {
    const int part = doc->PartAt(col);
    if (part < 0) break;
    widths.push_back(part == CCkDoc::kPartSummary ? 24 : part < 5 ? 16 : part == CCkDoc::kPartAmount ? 14 : 12);
  }
  SetColumnWidths(widths);
}

void CCkKjView::ResetState() {
  CForthView::ResetState();
  TakeVoucherPrintSettings(false);
}

// With save the present column widths are stored; without it the stored ones are loaded. Both use
// the form kind and field mode as key. Without a voucher view the table keeps the print settings
// it has.
void CCkKjView::TakeVoucherPrintSettings(bool save) {
  if (CQvzwpzView* voucher = VoucherPane()) m_printSettings = voucher->PrintSettings();
  // The copied widths belong to the voucher's columns and would not fit this table, so they are
  // dropped before its own are set or loaded.
  m_printSettings.fieldWidths.clear();
  if (save) {
    m_printSettings.SetFieldWidths(m_columnWidths);
    if (m_pDatabase != nullptr) m_printSettings.SaveFieldWidths(*m_pDatabase, m_nFormKind, m_strFieldMode);
  } else if (m_pDatabase != nullptr) {
    m_printSettings.LoadFieldWidths(*m_pDatabase, m_nFormKind, m_strFieldMode);
  }
  NormalizeColumnWidths();
  if (GetHost() != nullptr) UpdateScrollSizes(true);
}

// Does nothing when the document answers 0 for the line. Otherwise the caret returns to the first
// cell before the layout is rebuilt, since the new line may have fewer rows or other columns than
// the old one.
void CCkKjView::ShowLine(int row, RegionName region) {
  CCkDoc* doc = GetCkDoc();
  if (doc == nullptr || doc->SelectLine(row, region) == 0) return;
  m_nRow = m_nCol = m_nCaretPos = 0;
  m_region = RegionName::TEXT;
  InitLayout();
  ScrollTo(0);
  SyncEditCell();
  TakeVoucherPrintSettings(false);
  // The check marks are read again from the document's options, which also brings them up to date
  // after ToggleOption has changed one and called this method.
  for (auto [id, option] : {std::pair{kCmdShowSummary, CCkDoc::Option::ShowSummary},
                            {kCmdCodeBeforeName, CCkDoc::Option::CodeBeforeName},
                            {kCmdPrintWithVoucher, CCkDoc::Option::PrintAttachedTables}})
    if (docframe::CommandItem* item = m_contextMenu.FindItem(id)) item->checked = doc->GetOption(option);
  if (GetHost() != nullptr) UpdateScrollSizes(true);
}

// The new widths are stored at once, so the next TakeVoucherPrintSettings, which loads widths from
// the database, finds them.
void CCkKjView::OnColumnWidthChanged(int) {
  if (m_pDatabase == nullptr) return;
  m_printSettings.SetFieldWidths(m_columnWidths);
  m_printSettings.SaveFieldWidths(*m_pDatabase, m_nFormKind, m_strFieldMode);
}

// ==== rows ===================================================================================

void CCkKjView::AppendRows(int count) {
  CCkDoc* doc = GetCkDoc();
  if (doc == nullptr) return;
  doc->AppendPostingRows(count);
  UpdateVoucherAmount();
}

void CCkKjView::InsertRows(int at, int last, int count) {
  CCkDoc* doc = GetCkDoc();
  if (doc == nullptr) return;
  // The document places the rows; the view's part is to bring the voucher's amount back in line
  // with the postings afterwards.
  doc->InsertPostingRows(at, last, count);
  UpdateVoucherAmount();
}

// ==== cells ==================================================================================

void CCkKjView::GetCellInfo(int row, int col, RegionName region, docframe::CellInfo& info) {
  info = docframe::CellInfo();
  CCkDoc* doc = GetCkDoc();
  // Outside the body, or for a row the line does not have, the caller gets the default cell info
  // that was just set.
  if (doc == nullptr || region != RegionName::TEXT || row < 0 || row >= doc->CountLinePostings()) return;
  info.text = doc->AttachedCellText(row, col);
  const int part = doc->PartAt(col);
  if (part >= 0 && part < 5) {
    const std::string digit = doc->GroupDigit(part);
    // The length allowed for a code comes from its group. A missing digit or a length of 0 falls
    // back to 20 characters.
    const int length = digit.empty() ? 0 : qvde::GetSubAccountCodeLength(digit[0] - '0', 5);
    info.type = "STRING DIGIT";
    info.maxLength = length > 0 ? length : 20;
  } else if (part == CCkDoc::kPartQuantity || part == CCkDoc::kPartPrice || part == CCkDoc::kPartAmount) {
    info.type = "NUMBER";
    info.maxLength = 14;
    info.decimals = part == CCkDoc::kPartAmount ? 2 : 4;
  } else if (part == CCkDoc::kPartSummary) {
    info.type = "MDBSTRING";
    info.maxLength = 40;
  }
}

bool CCkKjView::CanEditCell(int, int, RegionName) { return true; }

void CCkKjView::SetCellText(int row, int col, RegionName region, const std::string& text) {
  CCkDoc* doc = GetCkDoc();
  if (doc == nullptr || region != RegionName::TEXT) return;
  const int at = doc->PostingIndexOfRow(row);
  const bool exists = InRange(at, doc->Postings().size());
  // The row's amount and the line's total must both be read before the text is stored, because
  // storing it can change either; the comparison below needs the old values.
  const double before = exists ? doc->Postings()[static_cast<std::size_t>(at)].record.MY : 0;
  const double total = doc->SumLinePostings(0, doc->CountLinePostings());
  doc->SetAttachedCellText(row, col, text);
  // The line follows the table's total as it changes: an amount typed, or a code that
  // now names an item (or no longer does), however the cell is left afterwards.
  const bool amount = exists && doc->PartAt(col) == CCkDoc::kPartAmount &&
                      std::fabs(doc->Postings()[static_cast<std::size_t>(at)].record.MY - before) >= 0.001;
  // Two tests are needed. An amount typed beside an unknown code changes the row from 0 to 50,
  // say, while the total stays the same because that row is left out of the sum; a corrected code
  // changes the total while the row's amount stays.
  if (amount || std::fabs(doc->SumLinePostings(0, doc->CountLinePostings()) - total) >= 0.001) UpdateVoucherAmount();
}

// Runs the step that fits the column, then redraws the totals and updates the voucher. The totals
// come last because committing a quantity or price may change another number of the row.
void CCkKjView::OnCellCommitted(const std::string&, int row, int col, RegionName region) {
  CCkDoc* doc = GetCkDoc();
  if (doc == nullptr || region != RegionName::TEXT) return;
  const int part = doc->PartAt(col);
  if (part >= 0 && part < 5)
    CommitGroupCode(row, col);
  else if (part == CCkDoc::kPartQuantity || part == CCkDoc::kPartPrice || part == CCkDoc::kPartAmount)
    CommitNumber(row, part);
  RedrawTotals();
  UpdateVoucherAmount();
}

// The column must be an item column: the slot indexes the known flags without a check of its own,
// and OnCellCommitted calls this only for parts 0 to 4.
void CCkKjView::CommitGroupCode(int row, int col) {
  CCkDoc* doc = GetCkDoc();
  const int at = doc->PostingIndexOfRow(row);
  if (!InRange(at, doc->Postings().size())) return;
  const int slot = SlotAt(col);
  const std::string typed = doc->AttachedCellText(row, col);
  // The document looked the code up when it was stored; a code that names no
  // lowest-level item (none at all, or a group of items) is questioned, drawn blue, left
  // out of the sums and stops the save at its row.
  if (!typed.empty() && doc->Postings()[static_cast<std::size_t>(at)].known[static_cast<std::size_t>(slot)] != '1')
    qvde::PostingBeep();
  RedrawBodyCell(row, col);
}

// The document settles the row's numbers and answers with the column it changed, which is redrawn;
// a negative answer means there is nothing to redraw.
void CCkKjView::CommitNumber(int row, int part) {
  CCkDoc* doc = GetCkDoc();
  const int changed = doc->CommitAttachedNumber(row, part);
  if (changed >= 0) RedrawBodyCell(row, changed);
}

// Aims at the voucher's current cell and leaves the voucher alone while its caret is outside the
// body, where row and column would not name an amount.
void CCkKjView::UpdateVoucherAmount() {
  CQvzwpzView* voucher = VoucherPane();
  if (voucher == nullptr || voucher->CurrentRegion() != RegionName::TEXT) return;
  UpdateVoucherAmount(voucher->CurrentRow(), voucher->CurrentCol());
}

// Writes the postings' sum into the given voucher cell, provided this table is editable and the
// cell lies in the debit or credit column of an existing row.
void CCkKjView::UpdateVoucherAmount(int row, int col) {
  CCkDoc* doc = GetCkDoc();
  CQvzwpzView* voucher = VoucherPane();
  if (!m_bEditable || doc == nullptr || voucher == nullptr) return;
  const double sum = doc->SumLinePostings(0, doc->CountLinePostings());
  const int colDebit = doc->GetDisplayColumn(CQvzwpzDoc::kColDebit);
  const int colCredit = doc->GetDisplayColumn(CQvzwpzDoc::kColCredit);
  // A line without a direction takes one as soon as its sum is not zero: with 250 and the credit
  // column it becomes -1, with any other column 1. Postings of the line's account that still have
  // direction 0 follow it; those already set keep theirs.
  if (doc->LineDirection() == 0 && std::fabs(sum) > 0.0001) {
    const int direction = col == colCredit ? -1 : 1;
    doc->SetLineDirection(direction);
    for (CCkDoc::PostingEntry& entry : doc->Postings())
      if (entry.record.KNO == doc->LineAccount() && entry.record.F == 0) entry.record.F = direction;
  }
  if (row < 0 || row >= doc->RowCount() || (col != colDebit && col != colCredit)) return;
  const std::string text = qvacc::VoucherNumberText(sum, 2);
  // An unchanged text ends the update here, so repeated calls after one edit neither commit the
  // line again nor mark the voucher as modified.
  if (Trim(doc->CellText(row, col)) == text) return;
  doc->SetCellText(row, col, RegionName::TEXT, text);
  // This call takes the column before the row, unlike the calls around it.
  voucher->CommitLineNumber(col, row, text);
  voucher->RedrawBodyCell(row, col);
  voucher->RedrawTotals();
  // The cell the caret is entering is not current yet: the editor reads it again as the
  // caret leaves it. The cell the caret is leaving (the table's open cell taken as the
  // caret moves on) is no longer the one edited: the move goes on to its new cell.
  const docframe::GridEditState& edit = voucher->Editor().State();
  if (row == voucher->CurrentRow() && col == voucher->CurrentCol() && edit.editRow == row && edit.editCol == col &&
      edit.editRegion == RegionName::TEXT)
    voucher->SyncEditCell();
  voucher->SetModified(true);
}

// ==== drawing ================================================================================

std::string CCkKjView::DisplayText(int row, int col) const {
  const CCkDoc* doc = GetCkDoc();
  if (doc == nullptr) return {};
  const int at = doc->PostingIndexOfRow(row);
  if (!InRange(at, doc->Postings().size())) return {};
  const CCkDoc::PostingEntry& entry = doc->Postings()[static_cast<std::size_t>(at)];
  const int part = doc->PartAt(col);
  const std::string text = doc->AttachedCellText(row, col);
  // An item cell shows the name rather than the code it stores. With the option on, code 0101 is
  // drawn as "(0101)" followed by the name, and an empty code gives an empty cell instead of bare
  // brackets.
  if (part >= 0 && part < 5) {
    const std::string& name = entry.names[static_cast<std::size_t>(part)];
    if (!doc->GetOption(CCkDoc::Option::CodeBeforeName)) return name;
    return text.empty() ? std::string() : "(" + text + ")" + name;
  }
  // Amounts show exactly two decimals, prices two to four, quantities none to four.
  switch (part) {
    case CCkDoc::kPartAmount: return Shown(text, 2, 2);
    case CCkDoc::kPartPrice: return Shown(text, 2, 4);
    case CCkDoc::kPartQuantity: return Shown(text, 0, 4);
    default: return text;
  }
}

void CCkKjView::DrawCell(DrawContext& dc, int row, int col, RegionName region) {
  CCkDoc* doc = GetCkDoc();
  if (doc == nullptr || region != RegionName::TEXT) return;
  const int part = doc->PartAt(col);
  const bool left = part == CCkDoc::kPartSummary || (part >= 0 && part < 5);
  DrawFormattedAligned(row, col, dc, DisplayText(row, col), left ? "LEFT" : "RIGHT", RegionName::TEXT, 0);
}

// The column comes before the row here, the reverse of most methods in this class. Cells outside
// the item columns, and items flagged '1' as known, keep the base colour.
QvColor CCkKjView::GetCellTextColor(int col, int row, RegionName region) {
  CCkDoc* doc = GetCkDoc();
  const int slot = region == RegionName::TEXT ? SlotAt(col) : -1;
  if (doc != nullptr && slot >= 0) {
    const int at = doc->PostingIndexOfRow(row);
    if (InRange(at, doc->Postings().size()) &&
        doc->Postings()[static_cast<std::size_t>(at)].known[static_cast<std::size_t>(slot)] != '1')
      return kUnknownCodeColor;
  }
  return CForthView::GetCellTextColor(col, row, region);
}

void CCkKjView::OnDraw(DrawContext& dc) {
  if (IsPaneEnabled()) {
    CForthView::OnDraw(dc);
    return;
  }
  // An ordinary line takes no postings: the pane stands empty on light grey.
  int width = 0;
  int height = 0;
  if (GetHost() != nullptr) {
    if (const std::optional<docframe::ClientArea> area = GetHost()->GetClientArea()) {
      width = area->width;
      height = area->height;
    }
  }
  dc.Painter().FillRect(qvdraw::Rect{0, 0, width, height}, kIdleBackground);
}

// The document's own value for the note comes first; failing that, the fixed text of a label in
// the document's definition. The labels in this table's definition are no use here, as BuildLayout
// emptied them.
std::string CCkKjView::VoucherNoteValue(const std::string& caption) const {
  const CQvDoc* doc = GetDocument();
  std::string value;
  if (doc == nullptr) return {};
  if (doc->GetNoteText(caption, value)) return Trim(value);
  // A label of the voucher's head (the "附件：" and "张" around the count, the "年", "月"
  // and "日" after the date's parts): its text, as the voucher shows it.
  for (const CFormHeadNote& note : doc->Definition().notes)
    if (note.sNote == caption && note.bIsSystem == 0) return Trim(note.sWords);
  return {};
}

void CCkKjView::DrawHeadBlock(DrawContext& dc) {
  CCkDoc* doc = GetCkDoc();
  if (doc == nullptr) return;
  const bool printing = dc.IsPrinting();
  for (const CFormHeadNote& note : m_definition.notes) {
    std::string value;
    const std::string& caption = note.sNote;
    if (caption == "凭证号") {
      value = "第" + doc->Head().CER;
      // Pages are counted only for printing. Voucher 15 on page 2 of 3 prints as "第15(2/3)号"; on
      // screen, or with a single page, the bracket is left out.
      const int pages = printing ? GetPageCount(true) : 1;
      if (printing && pages > 1) value += FormatString("(%d/%d)", std::max(1, dc.page), pages);
      value += "号";
    } else if (caption.find("附件") != std::string::npos || caption == "制证年" || caption == "制证月" ||
               caption == "制证日" || caption == "制证年后缀" || caption == "制证月后缀" || caption == "制证日后缀") {
      value = VoucherNoteValue(caption);
    } else if (caption == "主体名") {
      value = "科目：" + doc->LineAccount();
    }
    if (value.empty()) continue;
    // When printing in overlay mode, notes whose bIsUse is 0 are left out; on the screen they are
    // still drawn.
    if (printing && m_bOverlayPrint && note.bIsUse == 0) continue;
    DrawFormattedAligned(note.nRow, note.PositionPercent() * 10, dc, value, "PERCENT",
                         note.bIsTail != 0 ? RegionName::FOOT : RegionName::HEAD, 0);
  }
}

void CCkKjView::DrawPageExtras(DrawContext& dc) { CForthView::DrawPageExtras(dc); }

void CCkKjView::DrawExtras(DrawContext& dc) {
  // The totals and the head values; the voucher's amount is never written from here.
  DrawTotals(dc);
  DrawHeadBlock(dc);
}

void CCkKjView::DrawTotalsFrame(DrawContext& dc) { DrawTotalsCaption(dc); }

void CCkKjView::DrawTotalsCaption(DrawContext& dc) {
  CCkDoc* doc = GetCkDoc();
  if (doc == nullptr) return;
  // The caption for the total goes under the summary column or, when that is hidden, under the
  // first item column shown. If neither exists, just the lines of the amount column are drawn.
  int caption = doc->GetColumnOf(CCkDoc::kPartSummary);
  for (int k = 0; k < 5 && caption < 0; ++k) caption = doc->GetColumnOf(k);
  if (caption >= 0) {
    DrawFormattedAligned(0, caption, dc, "合      计", "MID", RegionName::FORMFOOT, 0);
    DrawFootColumnLines(caption, dc);
  }
  DrawFootColumnLines(doc->GetColumnOf(CCkDoc::kPartAmount), dc);
}

// On screen the foot shows the sum of the whole line. In print it depends on the entry's marked
// flag: with 25 rows, 10 to a page and scrollTop 10, the end is row 20, and the sum starts at row
// 10 when marked (that page alone) or at row 0 otherwise (a running total).
double CCkKjView::FootSum(const DrawContext& dc) {
  CCkDoc* doc = GetCkDoc();
  const int rows = doc->CountLinePostings();
  if (!dc.IsPrinting()) return doc->SumLinePostings(0, rows);
  const int perPage = GetRowsPerPage(true);
  const int end = perPage > 0 ? std::min(rows, dc.scrollTop + perPage) : rows;
  const int first = doc->GetEntry().marked ? dc.scrollTop : 0;
  return doc->SumLinePostings(first, end);
}

void CCkKjView::DrawTotals(DrawContext& dc) {
  CCkDoc* doc = GetCkDoc();
  if (doc == nullptr) return;
  const int col = doc->GetColumnOf(CCkDoc::kPartAmount);
  DrawFormattedAligned(0, col, dc, Trim(FormatNumber(FootSum(dc), 0, 2, 2, true)), "RIGHT", RegionName::FORMFOOT, 0);
}

// Left empty because DrawTotalsCaption already draws the foot lines for the caption and amount
// columns.
void CCkKjView::DrawTotalsColumnLines(DrawContext&) {}

// ==== keys, picker, commands =================================================================

void CCkKjView::PickCellValue() {
  CCkDoc* doc = GetCkDoc();
  if (doc == nullptr || m_region != RegionName::TEXT) return;
  // An item column opens the picker even when the table is not editable, since OnPick can also be
  // used just for looking. Copying from the row above changes data and needs m_bEditable.
  if (SlotAt(m_nCol) >= 0)
    OnPick();
  else if (doc->PartAt(m_nCol) == CCkDoc::kPartSummary && m_bEditable)
    CopyCellFromAbove();
}

void CCkKjView::OnPick() {
  CCkDoc* doc = GetCkDoc();
  if (doc == nullptr || doc->GetDatabase() == nullptr) return;
  const int slot = SlotAt(m_nCol);
  // When this is false the picker still opens, but whatever it returns is dropped.
  const bool pick = m_region == RegionName::TEXT && !doc->IsReadOnlyFlag() && m_bEditable && slot >= 0;
  std::string start;
  if (slot >= 0) {
    const int at = doc->PostingIndexOfRow(m_nRow);
    if (InRange(at, doc->Postings().size())) start = doc->Postings()[static_cast<std::size_t>(at)].record.KNOn[static_cast<std::size_t>(slot)];
    // An empty cell starts the picker at the group digit, so it opens on the items of the column's
    // own group.
    if (Trim(start).empty()) start = doc->GroupDigit(slot);
  }
  std::string picked;
  // An answer shorter than two characters is at most the group digit and names no item, so the
  // cell is left as it was.
  if (!qvde::PickPostingItem(*doc->GetDatabase(), pick, start, picked) || !pick || picked.size() < 2) return;
  // The picked code without its group digit is what the cell holds.
  const std::string text = picked.substr(1);
  // A picked code takes the same path as a typed one, stored first and then committed, so the
  // sums, the voucher amount and the check for unknown codes all follow. SyncEditCell then lets
  // the open editor read the new text.
  SetCellText(m_nRow, m_nCol, RegionName::TEXT, text);
  OnCellCommitted(text, m_nRow, m_nCol, RegionName::TEXT);
  SyncEditCell();
  m_bModified = true;
  RedrawBodyCell(m_nRow, m_nCol);
}

// The line's account followed by the codes of slots 0 to 4, six entries in fixed order; a slot
// without a code gives an empty text so that later ones keep their place. Without a document the
// list is empty.
std::vector<std::string> CCkKjView::LedgerParameters() {
  CCkDoc* doc = GetCkDoc();
  std::vector<std::string> params;
  if (doc == nullptr) return params;
  params.push_back(doc->LineAccount());
  const int at = doc->PostingIndexOfRow(m_nRow);
  for (int k = 0; k < 5; ++k) {
    const std::string digit = doc->GroupDigit(k);
    std::string code;
    if (doc->HasGroupColumn(k)) {
      // KNOn holds the full code with its group digit, not the shortened text the cell shows.
      if (InRange(at, doc->Postings().size())) code = doc->Postings()[static_cast<std::size_t>(at)].record.KNOn[static_cast<std::size_t>(k)];
    } else if (!digit.empty() && doc->GetDatabase() != nullptr) {
      CCkKm leaf;
      // A group in use without a column of its own has no code to read from the row, so its leaf
      // is looked up by group digit and taken only when the lookup answers 1.
      if (leaf.FindGroupLeaf(digit[0] - '0', *doc->GetDatabase()) == 1) code = leaf.KNO;
    }
    params.push_back(Trim(code));
  }
  return params;
}

void CCkKjView::OnLedger() {
  CCkDoc* doc = GetCkDoc();
  if (doc == nullptr || m_region != RegionName::TEXT || !HasApp()) return;
  if (auto* module = dynamic_cast<CFormDataType*>(GetApp().Modules().Find(doc->GetModule())))
    (void)module->OpenFormWithParams(kLedgerKind, 0, LedgerParameters());
}

void CCkKjView::ToggleOption(int option) {
  CCkDoc* doc = GetCkDoc();
  CQvzwpzView* voucher = VoucherPane();
  if (doc == nullptr) return;
  const auto which = static_cast<CCkDoc::Option>(option);
  doc->SetOption(which, !doc->GetOption(which));
  // Printing with the voucher does not alter what the table shows, so updating the check mark is
  // enough and the layout stays.
  if (which == CCkDoc::Option::PrintAttachedTables) {
    if (docframe::CommandItem* item = m_contextMenu.FindItem(kCmdPrintWithVoucher))
      item->checked = doc->GetOption(which);
    return;
  }
  // ShowLine rebuilds the layout, which switches editing off; the flag is kept and put back so
  // that changing a display option does not end the user's editing.
  const bool editable = m_bEditable;
  if (voucher != nullptr) ShowLine(voucher->CurrentRow(), voucher->CurrentRegion());
  m_bEditable = editable;
}

void CCkKjView::AddContextMenuCommands(docframe::CommandList& menu) {
  docframe::CommandList::Cursor add = menu.CursorBefore(57635);
  add({kCmdSwitchPane, "窗口切换\tF6"});
  add.Separator();
  add({kCmdPick, "项目科目...\tF2"});
  add({kCmdLedger, "查明细账"});
  const CCkDoc* doc = GetCkDoc();
  // Without a document the options count as off, so the menu can be built before one is attached.
  const auto on = [doc](CCkDoc::Option option) { return doc != nullptr && doc->GetOption(option); };
  add({kCmdShowSummary, "显示摘要栏", false, true, on(CCkDoc::Option::ShowSummary)});
  add({kCmdCodeBeforeName, "名称前显示代码", false, true, on(CCkDoc::Option::CodeBeforeName)});
  add({kCmdPrintWithVoucher, "附表与凭证同时打印", false, true, on(CCkDoc::Option::PrintAttachedTables)});
  add.Separator();
}

bool CCkKjView::UpdateContextMenuCommands(int command) {
  if (command == kCmdLedger)
    return m_region == RegionName::TEXT && HasModuleRight(CCkType::kModuleId, "01");
  return true;
}

// This list has to match the cases of RunModuleCommand: an id added to one belongs in the other as
// well.
bool CCkKjView::TakesModuleCommand(int id) const {
  return docframe::IsOneOf(id, {kCmdPick, kCmdLedger, kCmdShowSummary, kCmdCodeBeforeName, kCmdPrintWithVoucher, 57600, 57601, 57605});
}

bool CCkKjView::RunModuleCommand(int id) {
  switch (id) {
    case kCmdPick: OnPick(); return true;
    case kCmdLedger:
      // The test used for the menu entry is repeated here, so the ledger opens only from the body
      // and with the module right, however the command arrives. A refused command still counts as
      // handled.
      if (UpdateContextMenuCommands(id)) OnLedger();
      return true;
    case kCmdShowSummary: ToggleOption(static_cast<int>(CCkDoc::Option::ShowSummary)); return true;
    case kCmdCodeBeforeName: ToggleOption(static_cast<int>(CCkDoc::Option::CodeBeforeName)); return true;
    case kCmdPrintWithVoucher: ToggleOption(static_cast<int>(CCkDoc::Option::PrintAttachedTables)); return true;
    case 57600:
    case 57601:
    case 57605:
      // New, open and page setup belong to the voucher.
      if (CQvzwpzView* voucher = VoucherPane(); voucher != nullptr && voucher->GetHost() != nullptr) {
        voucher->GetHost()->SendCommand(id);
        return true;
      }
      // With no voucher view, or one without a host, the command is reported as not handled.
      return false;
    default: return false;
  }
}
