/*
 * Turns typed or picked codes into stored codes, names and error flags, draws the names in place
 * of the codes, and carries out the menu commands of an indicator grid. Typing and the chooser
 * both end in CommitCodeCell. For source and account columns it keeps the bare code in the cell
 * and the full code, group digit included, in a hidden text of the row, which copying, picking and
 * the balance message rely on. Commands that replace the rows first send the cursor to the first
 * cell, let the document change, and then call Relayout. GenerateIndicatorRows needs no view: it
 * works from the database and the chosen lists.
 */
#include "indicators/yszb_view.h"

#include <cctype>
#include <cmath>
#include <set>

#include "doubleentry/ck_km.h"
#include "foundation/db/qv_database.h"
#include "foundation/interface_services.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"
#include "indicators/dept_budget_hooks.h"
#include "indicators/indicator_balance.h"
#include "indicators/yszb_doc.h"
#include "indicators/yszb_kinds.h"
#include "shell/qv_app.h"

using docframe::RegionName;
using qvind::DocKind;

namespace {

// These two columns can hold codes of different groups, so the group digit has to be kept per row.
// For other code columns DigitOf derives it from the column alone.
bool IsAccountCode(int code) { return code == qvind::kColSource || code == qvind::kColAccount; }

char DigitOf(int code) {
  switch (code) {
    case qvind::kColDepartment:
      return '8';
    case qvind::kColUnit:
      return '9';
    default:
      return '6';
  }
}

// Row slot of the full code, group digit included. The cell itself holds the code without that
// digit, so 3201 and 4201 would look alike without this text.
int HiddenFullCodeIndex(int code) {
  return code == qvind::kColSource ? qvind::kHiddenSourceCode : qvind::kHiddenAccountCode;
}

}  // namespace

CYsZbDoc* CYsZbView::GetYsZbDocument() const { return dynamic_cast<CYsZbDoc*>(GetDocument()); }

// Gives 0 when the view has no document of this class, so callers can ask for a column's code
// before testing the document.
int CYsZbView::CodeAt(int col) const {
  const CYsZbDoc* doc = GetYsZbDocument();
  return doc != nullptr ? doc->CodeAt(col) : 0;
}

void CYsZbView::InitLayout() {
  m_nFormFootRows = 1;
  m_bCopying = false;
  CForthView::InitLayout();
}

void CYsZbView::GetCellInfo(int row, int col, RegionName region, docframe::CellInfo& info) {
  CForthView::GetCellInfo(row, col, region, info);
  // The prefix is added during a block copy alone; drawing and editing must keep seeing the bare
  // code.
  if (!m_bCopying || region != RegionName::TEXT || !IsAccountCode(CodeAt(col))) return;
  const CYsZbDoc* doc = GetYsZbDocument();
  const std::string full = doc->Hidden(row, HiddenFullCodeIndex(CodeAt(col)));
  if (info.text.empty()) return;
  // A row with hidden code 4201 and cell text 201 is copied as "4-201", the form CommitCodeCell
  // splits again on pasting. Without a hidden code the digit falls back to 3.
  info.text = std::string(1, full.empty() ? '3' : full[0]) + "-" + info.text;
}

bool CYsZbView::CanEditCell(int, int col, RegionName region) {
  const CYsZbDoc* doc = GetYsZbDocument();
  if (doc == nullptr || doc->IsReadOnlyFlag() || region != RegionName::TEXT) return false;
  // The account name is filled in by CommitCodeCell from the account code, so typing into it could
  // make the name and the code disagree.
  return CodeAt(col) != qvind::kColAccountName;
}

void CYsZbView::OnCellCommitted(const std::string& text, int row, int col, RegionName region) {
  if (region != RegionName::TEXT) return;
  const int code = CodeAt(col);
  if (qvind::IsCodeColumn(code))
    CommitCodeCell(text, row, col);
  else if (code == qvind::kColAmount)
    RedrawTotals();
}

void CYsZbView::CommitCodeCell(const std::string& text, int row, int col) {
  CYsZbDoc* doc = GetYsZbDocument();
  if (doc == nullptr) return;
  const int code = CodeAt(col);
  std::string bare = text;
  char digit = 0;
  if (IsAccountCode(code)) {
    // An explicit prefix wins over what the row held: "4-201" gives digit 4 and bare code 201. The
    // cast is needed because isdigit is undefined for negative char values.
    if (text.size() >= 2 && text[1] == '-' && std::isdigit(static_cast<unsigned char>(text[0]))) {
      digit = text[0];
      bare = text.substr(2);
    } else {
      const std::string hidden = doc->Hidden(row, HiddenFullCodeIndex(code));
      // Without a prefix the row keeps its group: typing 201 over hidden code 3101 gives 3201. A
      // row with no hidden code takes the document's default digit.
      digit = !hidden.empty() ? hidden[0] : doc->DefaultAccountDigit();
    }
  } else {
    digit = DigitOf(code);
  }
  doc->SetCellText(row, col, RegionName::TEXT, bare);
  const std::string full = std::string(1, digit) + bare;
  // Clearing the cell clears the hidden code too, so the next code typed there starts from the
  // default digit and not from the old group.
  if (IsAccountCode(code)) doc->SetHidden(row, HiddenFullCodeIndex(code), bare.empty() ? std::string() : full);
  std::string name;
  bool leaf = false;
  // Text with anything but digits is not looked up at all. It keeps an empty name and leaf stays
  // false, which flags it below just like an unknown code.
  if (!bare.empty() && IsAllDigits(bare) && doc->GetDatabase() != nullptr) {
    CCkKm item;
    item.KNO = full;
    if (item.Select(*doc->GetDatabase(), 0) == 1) {
      name = item.NA;
      CCkKm sub;
      sub.KNO = full;
      // Two queries are made with the same code: mode 0 must find the item, and mode 1 must then
      // return exactly 1 for it to count as lowest level. An item that passes only the first still
      // gets its name, but is flagged.
      leaf = sub.Select(*doc->GetDatabase(), 1) == 1;
    }
  }
  // The name sits in the hidden slot one below the column's code, and ShownCodeText reads it from
  // there. It is written on failure as well, so that a stale name does not remain beside a new
  // code.
  doc->SetHidden(row, code - 1, name);
  const int nameCol = doc->ColumnOf(qvind::kColAccountName);
  if (code == qvind::kColAccount && nameCol >= 0) doc->SetCellText(row, nameCol, RegionName::TEXT, name);
  // An empty cell is no error, so clearing a wrong code also removes its flag.
  const bool bad = !bare.empty() && !leaf;
  doc->SetErrorFlag(row, col, bad);
  // Where the form has a name column, it carries the same flag and is redrawn with the account
  // cell, so both change colour together.
  if (code == qvind::kColAccount && nameCol >= 0) {
    doc->SetErrorFlag(row, nameCol, bad);
    RedrawBodyCell(row, nameCol);
  }
  if (bad) qvind::QuestionBeep();
  RedrawBodyCell(row, col);
}

std::string CYsZbView::ShownCodeText(int row, int col) const {
  const CYsZbDoc* doc = GetYsZbDocument();
  const int code = CodeAt(col);
  if (doc == nullptr || !qvind::IsCodeColumn(code)) return {};
  const std::string cell = doc->CellText(row, col);
  if (cell.empty()) return {};
  // With a separate name column the account cell returns nothing here and is drawn as its plain
  // code, which avoids showing the name twice.
  if (code == qvind::kColAccount && doc->ColumnOf(qvind::kColAccountName) >= 0) return {};
  const std::string name = doc->Hidden(row, code - 1);
  // For code 201 with an unknown name this gives "(201)" when codes are shown. Otherwise it gives
  // an empty string, and CustomDrawCell then leaves the cell to the normal drawing, so the typed
  // code stays visible.
  return doc->ShowCode() ? FormatString("(%s)%s", cell.c_str(), name.c_str()) : name;
}

bool CYsZbView::CustomDrawCell(docframe::DrawContext& dc, int row, int col, RegionName region) {
  if (region != RegionName::TEXT) return false;
  const std::string text = ShownCodeText(row, col);
  if (text.empty()) return false;
  const CYsZbDoc* doc = GetYsZbDocument();
  const CColumnFormat* format = doc->DisplayedFormat(col);
  DrawFormattedAligned(row, col, dc, text, format != nullptr ? format->alignment : "LEFT", region, 0);
  return true;
}

void CYsZbView::OnViewReady() {
  CForthView::OnViewReady();
  if (onDocumentChanged) onDocumentChanged();
}

bool CYsZbView::CopySelection() {
  // The flag is on only when the anchor and the current cell differ, so copying a single cell
  // gives the bare code. It is dropped right after the base class has collected the cells, because
  // GetCellInfo also serves other callers.
  m_bCopying = m_nAnchorRow != m_nRow || m_nAnchorCol != m_nCol;
  const bool copied = CForthView::CopySelection();
  m_bCopying = false;
  return copied;
}

void CYsZbView::GetHeadNoteValue(CFormHeadNote& note) {
  CYsZbDoc* doc = GetYsZbDocument();
  if (doc == nullptr) return;
  const CIndicatorRecord& head = doc->Head();
  if (note.sNote == "制单") {
    note.sWords = doc->MakerSignature();
  } else if (note.sNote == "复核") {
    note.sWords = doc->ReviewerSignature();
  } else if (note.sNote == "时间") {
    const std::string& t = head.T;
    // The date is cut by position: "20240305" becomes 2024, 03 and 05. The size tests keep substr
    // within a shorter text and leave the absent parts blank.
    note.sWords = FormatString("%s年 %s月 %s日", t.substr(0, std::min<std::size_t>(4, t.size())).c_str(),
                               t.size() > 4 ? t.substr(4, 2).c_str() : "", t.size() > 6 ? t.substr(6).c_str() : "");
  } else if (note.sNote == "单号") {
    note.sWords = head.DH;
  } else if (note.sNote == "文号") {
    note.sWords = head.FormatDocumentNumber(-1);
  }
}

// The column comes before the row here, the reverse of the other cell methods, while HasErrorFlag
// takes the row first. Swapping them would still compile.
QvColor CYsZbView::GetCellTextColor(int col, int row, RegionName region) {
  const CYsZbDoc* doc = GetYsZbDocument();
  if (region == RegionName::TEXT && doc != nullptr && doc->HasErrorFlag(row, col)) return QvRgb(0, 0, 255);
  return CForthView::GetCellTextColor(col, row, region);
}

// ---- commands ------------------------------------------------------------------------------

void CYsZbView::AddContextMenuCommands(docframe::CommandList& menu) {
  const CYsZbDoc* doc = GetYsZbDocument();
  const bool expenditure =
      doc != nullptr && (doc->Kind() == DocKind::Expenditure || doc->Kind() == DocKind::SecondOperation);
  // New entries go in ahead of the cut command, in the order of the calls below. The show-code
  // entry is left out for income documents, and generation is added for the two expenditure kinds.
  docframe::CommandList::Cursor at = menu.CursorBefore(kCmdCut);
  at({kCmdPick, "科目目录 ...\tF2"});
  at({kCmdAbbreviated, "简省格式"});
  if (doc == nullptr || doc->Kind() != DocKind::Income) at({kCmdShowCode, "名称前显示代码"});
  at.Separator();
  at({kCmdPrevious, "上一张凭证\tCtrl+PaUp"});
  at({kCmdNext, "下一张凭证\tCtrl+PaDn"});
  at.Separator();
  if (expenditure) {
    at({kCmdGenerate, "从部门预算数中生成指标文书 ..."});
    at.Separator();
  }
}

// Sets the check mark of a toggle entry and returns whether the command is enabled.
// RunModuleCommand uses the same answer as its guard for generation.
bool CYsZbView::UpdateContextMenuCommands(int command) {
  CYsZbDoc* doc = GetYsZbDocument();
  if (doc == nullptr) return true;
  if (docframe::CommandItem* item = m_contextMenu.FindItem(command)) {
    if (command == kCmdAbbreviated) item->checked = doc->Abbreviated();
    if (command == kCmdShowCode) item->checked = doc->ShowCode();
  }
  switch (command) {
    case kCmdPrevious:
    case kCmdNext:
      return doc->OpenList().size() > 1;
    case kCmdGenerate:
      // Generation fills the whole grid, so it is offered only while the document is editable and
      // no row holds anything.
      return (doc->Kind() == DocKind::Expenditure || doc->Kind() == DocKind::SecondOperation) &&
             !doc->IsReadOnlyFlag() && doc->AreAllRowsBlank();
    default:
      return true;
  }
}

// This list has to match the cases of RunModuleCommand: a command added to one needs adding to the
// other.
bool CYsZbView::TakesModuleCommand(int id) const {
  return docframe::IsOneOf(id, {kCmdAbbreviated, kCmdShowCode, kCmdPrevious, kCmdNext, kCmdGenerate, kCmdReload});
}

bool CYsZbView::RunModuleCommand(int id) {
  CYsZbDoc* doc = GetYsZbDocument();
  if (doc == nullptr) return false;
  switch (id) {
    case kCmdAbbreviated:
      doc->SetAbbreviated(!doc->Abbreviated());
      // The flag has already been flipped, so this tests the new state: switching on compacts the
      // repeats, switching off writes them out again.
      if (doc->Abbreviated())
        doc->CompactRepeats();
      else
        doc->ExpandRepeats();
      UpdateScrollSizes(true);
      return true;
    case kCmdShowCode:
      doc->SetShowCode(!doc->ShowCode());
      UpdateScrollSizes(true);
      return true;
    case kCmdPrevious:
    case kCmdNext:
      StepDocument(id == kCmdNext);
      return true;
    case kCmdGenerate:
      // The menu test is repeated because the command can be run without the menu having been
      // updated first. A refused command still counts as handled.
      if (UpdateContextMenuCommands(id)) OnGenerateFromDeptBudget();
      return true;
    case kCmdReload:
      ReadAgain();
      return true;
    default:
      return false;
  }
}

// ---- Enter and the chooser -----------------------------------------------------------------

bool CYsZbView::HandleEnterKey() {
  // Returning true means Enter was used up by the chooser or the balance message. False leaves the
  // key to the caller, as for a finished cell or a read-only document.
  CYsZbDoc* doc = GetYsZbDocument();
  if (doc == nullptr || doc->IsReadOnlyFlag() || m_region != RegionName::TEXT) return false;
  const int code = CodeAt(m_nCol);
  if (qvind::IsCodeColumn(code)) {
    const std::string full = doc->FullCode(m_nRow, code);
    if (doc->GetDatabase() != nullptr && full.size() >= 2 && IsAllDigits(full)) {
      CCkKm item;
      item.KNO = full;
      if (item.Select(*doc->GetDatabase(), 0) == 1) {
        CCkKm sub;
        sub.KNO = full;
        // A lowest-level code is complete, so the chooser is not opened again.
        if (sub.Select(*doc->GetDatabase(), 1) == 1) return false;
        // An expenditure document also accepts a unit above the lowest level, provided the item
        // exists and its full code has more than two characters, such as 901.
        if (doc->Kind() == DocKind::Expenditure && code == qvind::kColUnit && full.size() > 2) return false;
      }
    }
    PickCellValue();
    return true;
  }
  if (code == qvind::kColAmount) {
    const double amount = TextToDouble(RemoveChars(doc->CellText(m_nRow, m_nCol), ","));
    // An amount already entered leaves nothing to ask. The small tolerance treats empty text and
    // rounding residue as zero.
    if (std::fabs(amount) > 0.00001) return false;
    const bool expenditure = doc->Kind() == DocKind::Expenditure || doc->Kind() == DocKind::SecondOperation;
    // Among the expenditure kinds, only transfer entries go on to the balance message.
    if (expenditure && !qvind::IsTransferEntry(doc->Kind(), doc->Entry())) return false;
    PickCellValue();
    return true;
  }
  return false;
}

std::string CYsZbView::BalanceMessage(int row) {
  CYsZbDoc* doc = GetYsZbDocument();
  if (doc == nullptr || doc->GetDatabase() == nullptr) return {};
  const CIndicatorRecord& head = doc->Head();
  // Only these two head values have a balance to show; dividing by 10 below turns them into the 1
  // or 2 that AccountBalance receives.
  if (head.LB != 10 && head.LB != 20) return {};
  const std::string source = doc->Hidden(row, qvind::kHiddenSourceCode);
  if (source.size() < 2 || !IsAllDigits(source)) return {};
  CCkKm sub;
  sub.KNO = source;
  if (sub.Select(*doc->GetDatabase(), 1) != 1) return {};
  double balance = qvind::AccountBalance(head.LB / 10, head.DM, doc->SavedHead().DH, source, *doc->GetDatabase());
  const int amountCol = doc->ColumnOf(qvind::kColAmount);
  // Amounts on other rows drawing on the same source are taken off, and this row is left out, so
  // the figure is what it can still use. A balance of 1000 with other rows of 300 and 200 shows
  // 500.00.
  for (int r = 0; r < doc->RowCount(); ++r)
    if (r != row && doc->Hidden(r, qvind::kHiddenSourceCode) == source && amountCol >= 0)
      balance -= TextToDouble(RemoveChars(doc->CellText(r, amountCol), ","));
  balance = RoundTo(balance, 2);
  // Rounding comes first, so leftovers from the subtractions do not show up as a balance of 0.00.
  if (std::fabs(balance) <= 0.001) return "该科目的指标余额已平";
  return "该科目的指标余额为：" + FormatString("%.2f", balance);
}

void CYsZbView::PickCellValue() {
  CYsZbDoc* doc = GetYsZbDocument();
  if (doc == nullptr || doc->GetDatabase() == nullptr || m_region != RegionName::TEXT) return;
  const int row = m_nRow;
  const int col = m_nCol;
  const int code = CodeAt(col);
  if (code == qvind::kColAmount) {
    const std::string message = BalanceMessage(row);
    if (!message.empty()) ShowMessage(message, MessageIcon::Information);
    return;
  }
  if (!qvind::IsCodeColumn(code)) return;
  const std::string start = doc->FullCode(row, code);
  const std::string fallback = IsAccountCode(code) ? std::string(1, doc->DefaultAccountDigit())
                                                   : std::string(1, DigitOf(code));
  std::string picked;
  const bool editable = !doc->IsReadOnlyFlag();
  // A read-only document still opens the chooser, in mode 2, but its result is dropped. A pick
  // shorter than two characters is just a group digit and is ignored too.
  if (!qvind::PickSubAccountItem(*doc->GetDatabase(), editable ? 1 : 2, start.empty() ? fallback : start, picked) ||
      !editable || picked.size() < 2)
    return;
  // This must come before OnCellCommitted, which receives the code without its digit and takes the
  // group from here. Picking 4201 over 3101 would otherwise be stored as 3201.
  if (IsAccountCode(code)) doc->SetHidden(row, HiddenFullCodeIndex(code), picked);
  doc->SetCellText(row, col, RegionName::TEXT, picked.substr(1));
  OnCellCommitted(picked.substr(1), row, col, RegionName::TEXT);
  GoToCell(row, col, 0, RegionName::TEXT, 0, 0, false);
  SyncEditCell();
  m_bModified = true;
}

// ---- documents of the open list, relayout, generation ---------------------------------------

void CYsZbView::Relayout(bool modified) {
  InitLayout();
  m_bModified = modified;
  SyncEditCell();
  UpdateScrollSizes(true);
}

void CYsZbView::StepDocument(bool next) {
  CYsZbDoc* doc = GetYsZbDocument();
  if (doc == nullptr || doc->OpenList().size() < 2) return;
  std::string question;
  // Stops when saving is refused or fails, leaving the current document and cursor as they were.
  if (doc->HasChangesToSave(question) && !doc->SaveModified()) return;
  // The cursor goes home before the rows are exchanged, since its old row may not exist in the
  // next document.
  GoToCell(0, 0, 0, RegionName::TEXT, 0, 0, false);
  doc->StepOpenList(next);
  Relayout(false);
  if (onDocumentChanged) onDocumentChanged();
}

void CYsZbView::ReadAgain() {
  CYsZbDoc* doc = GetYsZbDocument();
  if (doc == nullptr) return;
  GoToCell(0, 0, 0, RegionName::TEXT, 0, 0, false);
  doc->ReadAgain();
  Relayout(false);
  if (onDocumentChanged) onDocumentChanged();
}

void CYsZbView::RelayoutForEntry() {
  CYsZbDoc* doc = GetYsZbDocument();
  if (doc == nullptr) return;
  GoToCell(0, 0, 0, RegionName::TEXT, 0, 0, false);
  doc->RelayoutForEntry();
  Relayout(true);
}

void CYsZbView::ReloadFromSource() {
  CYsZbDoc* doc = GetYsZbDocument();
  if (doc == nullptr) return;
  GoToCell(0, 0, 0, RegionName::TEXT, 0, 0, false);
  // The grid is laid out and marked modified only when the document reports that it loaded
  // something.
  if (doc->LoadSourceRemainder()) Relayout(true);
}

void CYsZbView::OnGenerateFromDeptBudget() {
  CYsZbDoc* doc = GetYsZbDocument();
  if (doc == nullptr || doc->GetDatabase() == nullptr) return;
  qvind::GenerationLists lists;
  if (!qvind::RunGenerationDialog(*doc->GetDatabase(), lists)) return;
  std::vector<CIndicatorRecord> records;
  std::string failed;
  qvind::GenerateIndicatorRows(*doc->GetDatabase(), lists, records, failed);
  // The rows are filled in even when some formulas failed; the failures are reported afterwards,
  // so the user sees the message over the finished grid.
  GoToCell(0, 0, 0, RegionName::TEXT, 0, 0, false);
  doc->FillRows(records);
  Relayout(true);
  if (!failed.empty()) ShowMessage("下列指标类别的取数公式出错：\n" + failed, MessageIcon::Information);
}

namespace qvind {

void GenerateIndicatorRows(CQvDatabase& db, const GenerationLists& lists, std::vector<CIndicatorRecord>& records,
                           std::string& failed) {
  // Only the failure text is reset here. The records already in the caller's vector are left
  // alone.
  failed.clear();
  std::vector<std::string> units = ParseCodeList(lists.units, '9');
  std::vector<std::string> categories = ParseCodeList(lists.categories, '6');
  // Empty lists are replaced by one entry so that the nested loops still run: "6" stands for the
  // whole category group, and an empty unit is handed on as it is.
  if (categories.empty()) categories.emplace_back("6");
  if (units.empty()) units.emplace_back();
  std::set<std::string> reported;
  for (const std::string& unit : units)
    for (const std::string& category : categories) {
      std::vector<CCkKm> leaves;
      if (category.size() == 1) {  // the whole dimension: the leaves under each first-level item
        std::vector<CCkKm> firsts;
        CCkKm group;
        group.KNO = category;
        group.SelectList(db, firsts, 2);
        for (const CCkKm& first : firsts) CCkKm().SelectLeafItems(first.KNO, leaves, db);
      } else {
        CCkKm().SelectLeafItems(category, leaves, db);
      }
      for (const CCkKm& leaf : leaves) {
        if (leaf.KNO.size() < 2) continue;  // the group itself without items
        CIndicatorRecord builder;
        if (builder.BuildFromDeptBudget(unit, leaf.KNO, leaf.Path, records, db)) continue;
        // The same item is tried for every unit, but the set lets it into the text once: if 6101
        // fails for three units, there is a single line starting with 101.
        if (reported.insert(leaf.KNO).second) failed += leaf.KNO.substr(1) + " ---- " + leaf.NA + "\n";
      }
    }
}

}  // namespace qvind
