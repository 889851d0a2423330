/*
 * Lets the user edit and print one slip, leaving the codes, names and error flags to the document.
 * A typed or chosen text goes through OnCellCommitted to the document, which looks the code up and
 * sets a flag; GetCellTextColor then shows a flagged cell in blue, and CustomDrawCell shows names
 * where the cells hold codes. Head fields must be stored into the slip head with
 * NotifyAllNotes(false) before the head is read, and fetched back with true after it changes.
 * Enter on an unacceptable value opens the pick. Changing the slip goes through ReloadSlip, which
 * resets the caret, loads and lays out in that order.
 */
#include "treasury/bk_view.h"

#include <algorithm>
#include <cmath>

#include "docframe/class_factories.h"
#include "docframe/command_list.h"
#include "foundation/gbk.h"
#include "foundation/interface_services.h"
#include "foundation/numbers.h"
#include "indicators/budget_account_item.h"
#include "indicators/dept_budget_hooks.h"
#include "treasury/bank_account_record.h"
#include "treasury/bk_doc.h"
#include "treasury/slip_quota.h"
#include "treasury/slip_record.h"

// Null when there is no document or it is of another class, so callers test it before use.
CBkDoc* CBkView::GetSheet() const { return dynamic_cast<CBkDoc*>(GetDocument()); }

// Maps a shown position through the display map to the column definition. Outside the shown
// columns it gives -1, which matches no column code.
int CBkView::ColumnCode(int col) const {
  const CBkDoc* doc = GetSheet();
  if (doc == nullptr || col < 0 || col >= doc->DisplayedCount()) return -1;
  return doc->Definition().columns[static_cast<std::size_t>(doc->DisplayMap()[static_cast<std::size_t>(col)])].Code();
}

std::string CBkView::NoteName(int row, int col, docframe::RegionName region) const {
  const CBkDoc* doc = GetSheet();
  if (doc == nullptr || region == docframe::RegionName::TEXT) return {};
  const auto& cells = region == docframe::RegionName::HEAD ? doc->HeadCells() : doc->FootCells();
  if (row < 0 || row >= static_cast<int>(cells.size())) return {};
  const auto& line = cells[static_cast<std::size_t>(row)];
  if (col < 0 || col >= static_cast<int>(line.size())) return {};
  // A head or foot cell holds an index into the definition's notes, not the note itself.
  return doc->Definition().notes[static_cast<std::size_t>(line[static_cast<std::size_t>(col)])].sNote;
}

void CBkView::OnInitialUpdate() {
  CForthView::OnInitialUpdate();
  // The document's two switches come from the entry's remembered texts, so the menu marks are set
  // from them before the first use.
  SyncMenuChecks();
  if (onFirstShow) onFirstShow();
}

void CBkView::SyncMenuChecks() {
  const CBkDoc* doc = GetSheet();
  if (doc == nullptr) return;
  if (docframe::CommandItem* item = m_contextMenu.FindItem(kCmdCodeBeforeName)) item->checked = doc->CodeBeforeName();
  if (docframe::CommandItem* item = m_contextMenu.FindItem(kCmdShortFormat)) item->checked = doc->ShortFormat();
}

void CBkView::ReloadSlip(bool newSlip) {
  CBkDoc* doc = GetSheet();
  if (doc == nullptr) return;
  // The caret goes back to the first body cell before InitLayout, which may then move it to a head
  // field of a new slip. Resetting it afterwards would undo that move.
  m_region = docframe::RegionName::TEXT;
  m_nRow = 0;
  m_nCol = 0;
  m_nCaretPos = 0;
  doc->LoadSlip(newSlip);
  InitLayout();
  // The caret's cell (付款 of a new slip) takes the keys at once, as when the window opened.
  SyncEditCell();
  // Filling the sheet is not an edit; without this the fresh slip would count as unsaved.
  SetModified(false);
  UpdateScrollSizes(true);
}

void CBkView::InitLayout() {
  m_bCopyingBlock = false;
  m_nFormFootRows = 1;
  CBkDoc* doc = GetSheet();
  // An opened slip keeps the caret where it is; a new one starts in the head field to be filled
  // first.
  if (doc != nullptr && !doc->ExistingSlip()) {
    const bool ywd = qvtreasury::IsExtraBudgetForm();
    const int kind = doc->SheetKind();
    // With the extra-budget form every kind starts at 付款. Otherwise kind 8 starts at 单位, kinds 9
    // and 18 stay in the rows, and the rest start at 付款. The whole sheet kind is tested, since 8
    // and 18 share the slip kind 8.
    if (ywd || (kind != 9 && kind != 18)) {
      int row = 0;
      int cell = 0;
      bool foot = false;
      if (doc->FindNote(kind == 8 && !ywd ? "单位" : "付款", row, cell, foot)) {
        m_region = foot ? docframe::RegionName::FOOT : docframe::RegionName::HEAD;
        m_nRow = row;
        m_nCol = cell;
        m_nCaretPos = 0;
      }
    }
  }
  CForthView::InitLayout();
}

void CBkView::GetCellInfo(int row, int col, docframe::RegionName region, docframe::CellInfo& info) {
  CForthView::GetCellInfo(row, col, region, info);
  if (region == docframe::RegionName::TEXT) {
    // While a block is copied, a budget cell carries its group digit: whole code 4201, shown as
    // 201, is copied as "4-201". EnterCode takes this form apart on pasting, so the digit
    // survives. A row without a whole code gets 3.
    if (m_bCopyingBlock && ColumnCode(col) == CBkDoc::kBudget) {
      // ColumnCode has already found a column, so the sheet exists here.
      const std::string whole = GetSheet()->HiddenText(row, CBkDoc::kBudgetCode);
      info.text = (whole.empty() ? std::string("3") : whole.substr(0, 1)) + "-" + info.text;
    }
    return;
  }
  const std::string name = NoteName(row, col, region);
  // These head fields take digits; the other head and foot fields take text without the characters
  // listed below.
  static const char* const kDigits[] = {"制证年", "制证月", "制证日", "凭证号", "单位", "付款", "收款"};
  for (const char* d : kDigits)
    if (name == d) {
      info.type = "STRING DIGIT";
      return;
    }
  info.type = "STRING NOT |[]'\"";
}

void CBkView::SetCellText(int row, int col, docframe::RegionName region, const std::string& text) {
  docframe::CellInfo info;
  // The base's information is enough for the length limit and is free of the copy prefix that this
  // class may add.
  CForthView::GetCellInfo(row, col, region, info);
  // A limit of 0 means none. Length and cut both come from the gbk helpers, so that they measure
  // alike; size() would count differently.
  if (info.maxLength > 0 && gbk::Length(text) > static_cast<std::size_t>(info.maxLength)) {
    CForthView::SetCellText(row, col, region, gbk::Cut(text, static_cast<std::size_t>(info.maxLength)));
    return;
  }
  CForthView::SetCellText(row, col, region, text);
}

bool CBkView::CopySelection() {
  // The flag is up just for the base's copy and just for a block, so a single cell is copied as
  // its plain code. The result is kept so that the flag can be lowered before returning.
  m_bCopyingBlock = Editor().IsBlock();
  const bool copied = CForthView::CopySelection();
  m_bCopyingBlock = false;
  return copied;
}

// Decides whether Enter may leave the cell. Without a sheet or a database nothing can be checked,
// so the value passes.
bool CBkView::IsCurrentValueAcceptable() {
  CBkDoc* doc = GetSheet();
  if (doc == nullptr) return true;
  CQvDatabase* db = doc->GetDatabase();
  if (db == nullptr) return true;
  if (m_region != docframe::RegionName::TEXT) {
    const std::string name = NoteName(m_nRow, m_nCol, m_region);
    if (name != "单位" && name != "部门" && name != "付款" && name != "收款") return true;
    // Brings the typed text into the head, which the checks below read.
    doc->NotifyAllNotes(false);
    const CSlipRecord& head = doc->Head();
    if (name == "单位" || name == "部门") {
      const std::string& code = name == "单位" ? head.KNOs[4] : head.KNOs[1];
      // The first character is the group digit, so a code of one character is an empty field. The
      // item must exist and have nothing below it.
      return code.size() > 1 && qvtreasury::FindSubAccountItem(code, *db) && qvtreasury::IsLowestLevelItem(code, *db);
    }
    CBankAccountRecord account;
    const std::string& code = head.MNO[name == "付款" ? 0 : 1];
    return !code.empty() && account.LoadByCode(code, *db);
  }
  const int code = ColumnCode(m_nCol);
  const std::string text = doc->CellText(m_nRow, m_nCol);
  switch (code) {
    // A negative amount passes; one that rounds to nothing does not, and Enter then shows the
    // quota statement through PickCellValue.
    case CBkDoc::kAmount: return std::abs(TextToDouble(text)) > 0.001;
    case CBkDoc::kAccount: {
      CBudgetAccountItem group;
      return !text.empty() && group.FindGroup(text, *db);
    }
    case CBkDoc::kUnit:
    case CBkDoc::kBudget:
    case CBkDoc::kDepartment:
    case CBkDoc::kCategory: {
      // Entered as the commit does (a "d-code" is taken apart): then the cell must hold
      // an existing lowest-level item.
      doc->EnterCode(m_nRow, code, text);
      // Entering a code may also change other cells of the row, such as the account or the payment
      // method, so more than this cell is redrawn.
      if (GetHost() != nullptr) GetHost()->RepaintAll();
      // The cell is read again because EnterCode may have rewritten it. An empty cell has flag '0'
      // too, so it needs its own test.
      return !doc->CellText(m_nRow, m_nCol).empty() && doc->CellFlag(m_nRow, m_nCol) == '0';
    }
    default: return true;
  }
}

bool CBkView::HandleEnterKey() {
  CBkDoc* doc = GetSheet();
  if (doc == nullptr || !CanEditCell(m_nRow, m_nCol, m_region)) return false;
  // False means that no pick was opened: the cell is read-only or its value is acceptable.
  if (IsCurrentValueAcceptable()) return false;
  PickCellValue();
  return true;
}

void CBkView::ShowRowStatement(int row) {
  CBkDoc* doc = GetSheet();
  if (doc == nullptr || doc->GetDatabase() == nullptr) return;
  // The unit may come from the head below, so the head fields are stored first.
  doc->NotifyAllNotes(false);
  const bool ywd = qvtreasury::IsExtraBudgetForm();
  // With a unit column the row's unit counts, given its group digit 9: 101 becomes 9101. Without
  // one the head's unit is used, which already carries the digit.
  const std::string unit = doc->GetDisplayColumn(CBkDoc::kUnit) >= 0 ? "9" + doc->HiddenText(row, CBkDoc::kUnitCode)
                                                                      : doc->Head().KNOs[4];
  // A stored slip passes the number it was loaded with, not one typed over it since; a new slip
  // passes an empty number. The extra-budget form leaves out the budget account.
  const std::string text = qvtreasury::QuotaStatementText(
      doc->SlipKind(), doc->ExistingSlip() ? doc->LoadedHead().DH : std::string(),
      doc->HiddenText(row, CBkDoc::kAccountCode), ywd ? std::string() : doc->HiddenText(row, CBkDoc::kBudgetCode), unit,
      ywd, *doc->GetDatabase());
  if (!text.empty()) ShowMessage(text, MessageIcon::Information);
}

bool CBkView::CanEditCell(int row, int col, docframe::RegionName region) {
  CBkDoc* doc = GetSheet();
  if (doc == nullptr || doc->UpdateReadOnly()) return false;
  // The payment method follows from the unit entered in the row, so it is not typed.
  if (region == docframe::RegionName::TEXT && ColumnCode(col) == CBkDoc::kMethod) return false;
  (void)row;
  return true;
}

void CBkView::OnCellCommitted(const std::string& text, int row, int col, docframe::RegionName region) {
  CBkDoc* doc = GetSheet();
  if (doc == nullptr) return;
  // The cell already holds the text; what follows is the lookup and the changes it brings to other
  // cells. Body columns go by code, head and foot fields by name.
  if (region == docframe::RegionName::TEXT) {
    const int code = ColumnCode(col);
    switch (code) {
      case CBkDoc::kUnit:
      case CBkDoc::kBudget:
      case CBkDoc::kDepartment:
      case CBkDoc::kCategory: CommitBodyCode(code, text, row); break;
      case CBkDoc::kAccount: CommitBodyAccount(text, row); break;
      // An amount has no code to look up and affects just the totals.
      case CBkDoc::kAmount: RedrawTotals(); break;
      default: break;
    }
  } else {
    const std::string name = NoteName(row, col, region);
    if (name == "凭证号")
      CommitSlipNumber();
    else if (name == "单位")
      CommitHeadCode(text, false);
    else if (name == "部门")
      CommitHeadCode(text, true);
    else if (name == "付款")
      CommitHeadAccount(0, text);
    else if (name == "收款")
      CommitHeadAccount(1, text);
  }
  if (GetHost() != nullptr) GetHost()->RepaintAll();
}

void CBkView::CommitSlipNumber() {
  // Stored and fetched back: the number in five digits.
  CBkDoc* doc = GetSheet();
  if (doc == nullptr) return;
  // The order matters: fetching first would overwrite the typed number with the head's old one.
  doc->NotifyAllNotes(false);
  doc->NotifyAllNotes(true);
}

bool CBkView::CommitHeadCode(const std::string& text, bool department) {
  CBkDoc* doc = GetSheet();
  if (doc == nullptr) return false;
  doc->NotifyAllNotes(false);
  doc->NotifyAllNotes(true);
  CQvDatabase* db = doc->GetDatabase();
  // Departments carry the group digit 8 and units 9, so unit 101 is looked up as 9101.
  const std::string code = (department ? "8" : "9") + text;
  std::string name;
  const bool exists = db != nullptr && !text.empty() && qvtreasury::FindSubAccountItem(code, *db, &name);
  const bool valid = exists && qvtreasury::IsLowestLevelItem(code, *db);
  // A unit that exists but has others below it still gets its name, while the flag below marks it
  // as wrong. An unknown unit loses the name of the one before.
  if (!department) doc->SetUnitName(exists ? name : std::string());
  // An empty field is flagged as well, unlike an empty body cell, whose flag is '0'.
  doc->SetNoteFlag(department ? "部门" : "单位", valid ? '0' : '1');
  if (!valid) qvind::QuestionBeep();
  return valid;
}

bool CBkView::CommitHeadAccount(int which, const std::string& text) {
  CBkDoc* doc = GetSheet();
  if (doc == nullptr) return false;
  // The fetch looks the account up and names it ("" when there is none).
  doc->NotifyAllNotes(false);
  doc->NotifyAllNotes(true);
  const std::string& name = which == 0 ? doc->PayerName() : doc->PayeeName();
  // The name shows whether the fetch found the account, so both NotifyAllNotes calls must come
  // before this test. An empty field counts as invalid.
  const bool valid = !text.empty() && !name.empty();
  doc->SetNoteFlag(which == 0 ? "付款" : "收款", valid ? '0' : '1');
  if (!valid) qvind::QuestionBeep();
  return valid;
}

bool CBkView::CommitBodyCode(int code, const std::string& text, int row) {
  CBkDoc* doc = GetSheet();
  if (doc == nullptr) return false;
  doc->EnterCode(row, code, text);
  const int col = doc->GetDisplayColumn(code);
  // The flag was set by EnterCode just before. A hidden column has no cell and reads as '0', so it
  // raises no beep.
  const bool flagged = doc->CellFlag(row, col) == '1';
  if (flagged) qvind::QuestionBeep();
  return !flagged;
}

bool CBkView::CommitBodyAccount(const std::string& text, int row) {
  CBkDoc* doc = GetSheet();
  if (doc == nullptr) return false;
  // This may change the budget cell too: the group that keeps the account gives the row its group
  // digit, and the budget code is entered again under it.
  doc->EnterCode(row, CBkDoc::kAccount, text);
  const int col = doc->GetDisplayColumn(CBkDoc::kAccount);
  const bool flagged = doc->CellFlag(row, col) == '1';
  if (flagged) qvind::QuestionBeep();
  return !flagged;
}

// Column comes before row here, the reverse of the other cell methods; swapped arguments would
// still compile.
QvColor CBkView::GetCellTextColor(int col, int row, docframe::RegionName region) {
  CBkDoc* doc = GetSheet();
  if (doc != nullptr) {
    char flag = '0';
    if (region == docframe::RegionName::TEXT)
      flag = doc->CellFlag(row, col);
    else if (region == docframe::RegionName::HEAD || region == docframe::RegionName::FOOT)
      flag = doc->NoteFlag(row, col, region == docframe::RegionName::FOOT);
    if (flag != '0') return QvRgb(0, 0, 255);
  }
  return CForthView::GetCellTextColor(col, row, region);
}

void CBkView::GetHeadNoteValue(CFormHeadNote& note) {
  CForthView::GetHeadNoteValue(note);
  CBkDoc* doc = GetSheet();
  if (doc == nullptr) return;
  if (note.sNote == "制证员") {
    note.sWords = doc->MakerText();
  } else if (note.sNote == "复核员") {
    note.sWords = doc->ReviewerText();
  } else if (note.sNote == "会计凭证") {
    const CSlipRecord& head = doc->Head();
    // An empty KTT leaves the field blank. KTT is added in brackets when it differs from TT: with
    // KTT 04, TT 03 and Cer 12 the text ends in (04)12, with both 03 in plain 12.
    if (head.KTT.empty())
      note.sWords.clear();
    else if (head.KTT == head.TT)
      note.sWords = "会计凭证：" + head.Cer;
    else
      note.sWords = "会计凭证：(" + head.KTT + ")" + head.Cer;
  }
}

// Number 00012 on page 1 of 3 prints as 第00012(1/3)号, and as 第00012号 when there is a single page.
std::string CBkView::PrintedNumber(const std::string& number, int page, int pages) {
  std::string text = "第" + number;
  if (pages >= 2) text += "(" + std::to_string(page) + "/" + std::to_string(pages) + ")";
  return text + "号";
}

void CBkView::DrawHeadBlock(docframe::DrawContext& dc) {
  CBkDoc* doc = GetSheet();
  if (doc == nullptr || !dc.IsPrinting()) {
    CForthView::DrawHeadBlock(dc);
    return;
  }
  // At least one row a page, since the next lines divide by it.
  const int perPage = std::max(1, GetRowsPerPage(true));
  // Rounded up: 25 rows at 10 a page make 34 / 10 = 3 pages. A slip without rows gives 0, and the
  // number is then printed without a page part.
  const int pages = (doc->RowCount() + perPage - 1) / perPage;
  const int page = GetScrollTop(&dc) / perPage + 1;
  for (const CFormHeadNote& stored : m_definition.notes) {
    // A copy, so that expanded macros and page numbers do not stay in the definition for the next
    // page.
    CFormHeadNote note = stored;
    ExpandNoteMacros(dc, note);
    GetHeadNoteValue(note);
    // The lead text below carries the number and its ending, so these two are left out to avoid
    // printing them twice.
    if (note.sNote == "凭证号" || note.sNote == "凭证号后缀") continue;
    if (note.sNote == "凭证号前导") {
      std::string number;
      (void)doc->GetNoteText("凭证号", number);
      note.sWords = PrintedNumber(number, page, pages);
    }
    if (note.sWords.empty() || note.bIsSystem != 0) continue;
    // On an overlay print the notes without the use mark are left out.
    if (m_bOverlayPrint && note.bIsUse == 0) continue;
    DrawFormattedAligned(note.nRow, note.PositionPercent() * 10, dc, note.sWords, "PERCENT",
                         note.bIsTail != 0 ? docframe::RegionName::FOOT : docframe::RegionName::HEAD, 0);
  }
}

// True tells the caller that the cell is done; false leaves it to the base, which draws the stored
// code.
bool CBkView::CustomDrawCell(docframe::DrawContext& dc, int row, int col, docframe::RegionName region) {
  CBkDoc* doc = GetSheet();
  if (doc == nullptr) return false;
  if (region != docframe::RegionName::TEXT) {
    const std::string name = NoteName(row, col, region);
    // In print the number is part of the line made by DrawHeadBlock, so the field is reported as
    // drawn without drawing anything.
    if (name == "凭证号") return dc.IsPrinting();
    const std::string* shown = name == "付款"   ? &doc->PayerName()
                               : name == "收款" ? &doc->PayeeName()
                               : name == "单位" ? &doc->UnitName()
                                                : nullptr;
    if (shown == nullptr) return false;
    // The name in place of the code; the field being edited, and a code without a name,
    // show the code. A flagged code is blue like a flagged body cell.
    std::string text = *shown;
    // A name that may be shown ends the test at once. Otherwise GetNoteText puts the code into
    // text, and if it fails the base draws the field.
    if ((text.empty() || (row == m_nRow && col == m_nCol && m_region == region)) && !doc->GetNoteText(name, text))
      return false;
    const auto& cells = region == docframe::RegionName::HEAD ? doc->HeadCells() : doc->FootCells();
    const CFormHeadNote& note =
        doc->Definition().notes[static_cast<std::size_t>(cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)])];
    const bool printing = dc.IsPrinting();
    qvdraw::TextRun run;
    run.text = text;
    run.x = GetColumnX(note.PositionPercent() * 10, printing, region, 0, false);
    run.y = GetRowY(row, &dc, region);
    run.color = GetCellTextColor(col, row, region);
    dc.Painter().SetFont(GetRegionFont(region, printing));
    dc.Painter().DrawText(run);
    return true;
  }
  // The hidden cell with the name for this column; columns without one are left to the base.
  int nameCell = -1;
  switch (ColumnCode(col)) {
    case CBkDoc::kAccount: nameCell = CBkDoc::kAccountName; break;
    case CBkDoc::kBudget: nameCell = CBkDoc::kBudgetName; break;
    case CBkDoc::kDepartment: nameCell = CBkDoc::kDepartmentName; break;
    case CBkDoc::kCategory: nameCell = CBkDoc::kCategoryName; break;
    case CBkDoc::kUnit: nameCell = CBkDoc::kUnitName; break;
    case CBkDoc::kPayerAccount: nameCell = CBkDoc::kPayerAccountName; break;
    case CBkDoc::kPayeeAccount: nameCell = CBkDoc::kPayeeAccountName; break;
    default: return false;
  }
  // The cell being edited shows its code.
  if (row == m_nRow && col == m_nCol && m_region == region) return false;
  const std::string code = doc->CellText(row, col);
  std::string text;
  // The code decides, not the hidden name: an emptied cell, as in the short format, is drawn empty
  // even if a name is still kept for it.
  if (!code.empty()) {
    text = doc->HiddenText(row, nameCell);
    if (text.empty()) return false;  // an unknown code shows itself
    // Code 201 named 办公费 is drawn as (201)办公费.
    if (doc->CodeBeforeName()) text = "(" + code + ")" + text;
  }
  const CColumnFormat* format = doc->DisplayedFormat(col);
  DrawFormattedAligned(row, col, dc, text, format != nullptr ? format->alignment : "LEFT", region, 0);
  return true;
}

void CBkView::AddContextMenuCommands(docframe::CommandList& menu) {
  // The entries go in front of the cut command in the order of the calls.
  docframe::CommandList::Cursor at = menu.CursorBefore(kCmdCut);
  at({kCmdPick, "辅助...\tF2"});
  at.Separator();
  at({kCmdCodeBeforeName, "名称前显示代码"});
  at({kCmdShortFormat, "简省格式"});
  at.Separator();
}

bool CBkView::UpdateContextMenuCommands(int command) {
  CBkDoc* doc = GetSheet();
  if (doc == nullptr) return true;
  // These two follow the position in the unit list; other commands stay enabled.
  if (command == kCmdPrevious) return doc->CanGoPrevious();
  if (command == kCmdNext) return doc->CanGoNext();
  return true;
}

bool CBkView::TakesModuleCommand(int id) const {
  return docframe::IsOneOf(id, {kCmdCodeBeforeName, kCmdShortFormat, 57607, kCmdPrevious, kCmdNext, kCmdReload});
}

bool CBkView::RunModuleCommand(int id) {
  CBkDoc* doc = GetSheet();
  if (doc == nullptr) return false;
  switch (id) {
    case kCmdCodeBeforeName:
      doc->SetCodeBeforeName(!doc->CodeBeforeName());
      SyncMenuChecks();
      break;
    case kCmdShortFormat:
      // The switch is changed first, then the rows are brought in line with it: turning it on
      // empties repeated cells, turning it off fills them again.
      doc->SetShortFormat(!doc->ShortFormat());
      if (doc->ShortFormat())
        doc->BlankRepeats();
      else
        doc->FillRepeats();
      SyncMenuChecks();
      break;
    case 57607:
      // 57607 is the print command. Sheets other than notices return false, so it is not handled
      // here.
      if (doc->SheetKind() != 1) return false;
      PrintAllNotices();
      return true;
    case kCmdPrevious: OnPrevSlip(); return true;
    case kCmdNext: OnNextSlip(); return true;
    case kCmdReload:
      // 重新读取, after the window asked about unsaved changes: the slip as stored, or a
      // new slip again as it was made (its head as then, today's date, the next number,
      // the signed-in maker).
      if (!doc->ExistingSlip()) doc->Head() = doc->LoadedHead();
      ReloadSlip(!doc->ExistingSlip());
      return true;
    default: return false;
  }
  // Reached by the two display switches alone; the other commands have returned by now.
  if (GetHost() != nullptr) GetHost()->RepaintAll();
  return true;
}

void CBkView::PrintAllNotices() {
  CBkDoc* doc = GetSheet();
  if (doc == nullptr) return;
  const int units = static_cast<int>(doc->UnitList().size());
  // Another kind of sheet, or a notice without units, is printed once as it stands.
  if (doc->SheetKind() != 1 || units == 0) {
    OnFilePrint();
    return;
  }
  for (int i = 0; i < units; ++i) {
    // The first notice is printed in the ordinary way and the following ones directly. The setting
    // is taken back after each print so that it does not reach a later one.
    SetDirectPrint(i > 0);
    OnFilePrint();
    SetDirectPrint(false);
    // Read before the next unit is loaded, so that it speaks of the notice just printed.
    const bool printed = GetLastPrintResult();
    // The index wraps round: starting at 2 of three units it prints 2, 0, 1 and ends at 2 again,
    // so a full run leaves the user at the unit where it began.
    doc->SetCurrentIndex((doc->CurrentIndex() + 1) % units);
    ReloadSlip(false);
    if (!printed) break;
  }
}

void CBkView::TakeChoice(const std::string& text) {
  CBkDoc* doc = GetSheet();
  if (doc == nullptr || !CanEditCell(m_nRow, m_nCol, m_region)) return;
  // The position is kept because the commit works on other fields too, and the caret must come
  // back to this cell.
  const int row = m_nRow;
  const int col = m_nCol;
  const docframe::RegionName region = m_region;
  // The base's method is called directly, so the cut to the field's length in this class does not
  // apply to a chosen text.
  CForthView::SetCellText(row, col, region, text);
  // Setting the text alone would leave the name, flag and dependent cells as they were; the commit
  // treats the choice as if it were typed.
  OnCellCommitted(text, row, col, region);
  GoToCell(row, col, 0, region, 0, 0, false);
  SetModified(true);
  if (GetHost() != nullptr) GetHost()->RepaintAll();
}

void CBkView::OnPrevSlip() {
  CBkDoc* doc = GetSheet();
  // The first unit is the end in this direction; unlike PrintAllNotices, paging does not wrap.
  if (doc == nullptr || doc->UnitList().empty() || doc->CurrentIndex() <= 0) return;
  doc->SetCurrentIndex(doc->CurrentIndex() - 1);
  ReloadSlip(false);
}

void CBkView::OnNextSlip() {
  CBkDoc* doc = GetSheet();
  if (doc == nullptr || doc->UnitList().empty() || doc->CurrentIndex() >= static_cast<int>(doc->UnitList().size()) - 1)
    return;
  doc->SetCurrentIndex(doc->CurrentIndex() + 1);
  ReloadSlip(false);
}

void CBkView::PickCellValue() {
  CBkDoc* doc = GetSheet();
  if (doc == nullptr) return;
  if (m_region != docframe::RegionName::TEXT && NoteName(m_nRow, m_nCol, m_region) == "凭证号") {
    if (!CanEditCell(m_nRow, m_nCol, m_region)) return;
    // CheckDate reads the head, so the typed date has to be stored first; it also sets the month
    // of the slip.
    doc->NotifyAllNotes(false);
    const std::string message = doc->CheckDate();
    if (!message.empty()) {
      ShowMessage(message + "\n无法产生凭证号！", MessageIcon::Warning);
      return;
    }
    if (doc->GetDatabase() == nullptr) return;
    doc->Head().DH = CSlipRecord::NextNumber(doc->SlipKind(), *doc->GetDatabase());
    // Shows the new number in its field; without this the next store would put the old text back
    // into the head.
    doc->NotifyAllNotes(true);
    SetModified(true);
    if (GetHost() != nullptr) GetHost()->RepaintAll();
    return;
  }
  if (m_region == docframe::RegionName::TEXT) {
    switch (ColumnCode(m_nCol)) {
      // Asked before any editing test, so the quota statement opens on a read-only slip as well.
      case CBkDoc::kAmount: ShowRowStatement(m_nRow); return;
      case CBkDoc::kMethod: return;
      case CBkDoc::kSummary:
        if (CanEditCell(m_nRow, m_nCol, m_region)) {
          // Compared afterwards, so that copying an equal text does not mark the slip as changed.
          const std::string before = doc->CellText(m_nRow, m_nCol);
          CopyCellFromAbove();
          if (doc->CellText(m_nRow, m_nCol) != before) SetModified(true);
        }
        return;
      default: break;
    }
  }
  // Whatever was not handled above goes to the handler installed from outside, if there is one.
  if (onOtherPick) onOtherPick();
}
