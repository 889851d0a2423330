/*
 * Drives a budget grid whose document is either a catalogue, with units as rows and tables as
 * columns, or one table's own rows. A committed body cell of a table goes through OnCellCommitted,
 * which settles an account code where the column holds one and then recomputes the row. Commands
 * enter at RunModuleCommand, and the deleting, importing and file-making ones must pass
 * UpdateContextMenuCommands again before their handler runs. Row codes, cell texts and lookup
 * marks live in the document, so methods here fetch it anew and do nothing when it is missing or
 * of another type.
 */
#include "indicators/bmys_view.h"

#include <algorithm>

#include "doubleentry/ck_km.h"
#include "foundation/db/db_error_text.h"
#include "foundation/db/db_exception.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/interface_services.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"
#include "indicators/bmys_doc.h"
#include "indicators/budget_file_import.h"
#include "indicators/dept_budget_hooks.h"
#include "indicators/zb_data_type.h"
#include "shell/qv_app.h"
#include "shell/qv_environment.h"

using docframe::RegionName;

CBmYsDoc* CBmYsView::GetBmYsDocument() const { return dynamic_cast<CBmYsDoc*>(GetDocument()); }

// Goes from the displayed column through DisplayMap to the definition's column and keeps the last
// two digits of nType, so a type of 1203 gives 3. A missing document or a column outside the
// displayed range gives -1, which PickCellValue turns away with its test for codes up to 0.
int CBmYsView::ColumnCode(int col) const {
  CBmYsDoc* doc = GetBmYsDocument();
  if (doc == nullptr || col < 0 || col >= doc->DisplayedCount()) return -1;
  return doc->Definition().columns[static_cast<std::size_t>(doc->DisplayMap()[static_cast<std::size_t>(col)])].nType %
         100;
}

void CBmYsView::InitLayout() {
  CBmYsDoc* doc = GetBmYsDocument();
  // Set ahead of the base call, so that the base lays the grid out with the totals row already
  // asked for.
  if (doc != nullptr && !doc->IsCatalogue()) m_nFormFootRows = 1;
  CForthView::InitLayout();
  if (doc != nullptr && !doc->CheckMessage().empty()) {
    ShowMessage(doc->CheckMessage(), MessageIcon::Information);
    m_bModified = true;
    doc->ClearCheckMessage();
  }
}

bool CBmYsView::CanEditCell(int, int col, RegionName region) {
  CBmYsDoc* doc = GetBmYsDocument();
  if (doc == nullptr || doc->IsReadOnlyFlag() || region != RegionName::TEXT) return false;
  if (ColumnCode(col) == qvind::kColName) return false;
  const CColumnFormat* format = doc->DisplayedFormat(col);
  if (format == nullptr) return false;
  // Columns of kind 0 and columns that are not numbers stay open to typing; the formula text
  // matters for number columns alone.
  if (format->kind == 0 || !format->IsNumber()) return true;
  // A first part made of nothing but blanks, tabs or line breaks counts as empty, so amounts can
  // be typed there.
  return TrimChars(qvind::SplitFormulaParts(format->text).front(), " \n\t\r").empty();
}

void CBmYsView::OnCellCommitted(const std::string& text, int row, int col, RegionName region) {
  if (region != RegionName::TEXT) return;
  CBmYsDoc* doc = GetBmYsDocument();
  if (doc == nullptr || doc->IsCatalogue()) return;
  // The code is settled before the recompute, because CommitAccountCode may rewrite the cell, the
  // row's full code and the name that the row shows.
  if (ColumnCode(col) == qvind::kColCode) CommitAccountCode(text, row, col);
  RecomputeEditedRow(row, col, region);
}

// The cell shows the code without its group digit, while the row code keeps it. Typing "4-101"
// stores "4101" and leaves "101" in the cell; typing "101" on a row coded "4205" also gives
// "4101", and on a row with no code yet it gives "3101".
void CBmYsView::CommitAccountCode(const std::string& typed, int row, int col) {
  CBmYsDoc* doc = GetBmYsDocument();
  if (doc == nullptr || row < 0 || row >= doc->RowCount()) return;
  std::string code = TrimChars(typed, " ");
  std::string digit;
  if (code.size() >= 2 && code[1] == '-') {
    digit = code.substr(0, 1);
    code = code.substr(2);
    doc->SetCellText(row, col, RegionName::TEXT, code);
  } else {
    const std::string full = doc->RowCode(row);
    digit = full.empty() ? "3" : full.substr(0, 1);
  }
  const std::string full = digit + code;
  // Stored before the lookup, so a code that is not found still stays with the row, next to the
  // mark that flags it.
  doc->SetRowCode(row, full);
  const int nameCol = doc->GetDisplayColumn(qvind::kColName);
  bool found = false;
  CCkKm item;
  // An empty code leaves just the group digit, which is not looked up; it takes the same path as
  // an unknown account.
  if (!code.empty() && IsAllDigits(full) && doc->GetDatabase() != nullptr) {
    item.KNO = full;
    // Both selects must return exactly 1. The code is set again and the name put aside in between,
    // because the same record is filled a second time and the name shown is the one from the first
    // select.
    if (item.Select(*doc->GetDatabase(), 0) == 1) {
      const std::string name = item.NA;
      item.KNO = full;
      found = item.Select(*doc->GetDatabase(), 1) == 1;
      item.NA = name;
    }
  }
  if (found) {
    SetCellMark(row, col, false);
    if (nameCol >= 0) doc->SetCellText(row, nameCol, RegionName::TEXT, TrimTrailingChars(item.NA, " "));
  } else {
    qvind::QuestionBeep();
    SetCellMark(row, col, true);
    // The name is emptied so that an unknown code does not stand beside the name of the account
    // that was there before.
    if (nameCol >= 0) doc->SetCellText(row, nameCol, RegionName::TEXT, "");
  }
  if (nameCol >= 0) RedrawBodyCell(row, nameCol);
  RedrawBodyCell(row, col);
}

void CBmYsView::SetCellMark(int row, int col, bool marked) {
  if (CBmYsDoc* doc = GetBmYsDocument()) doc->MarkCell(row, col, marked);
}

bool CBmYsView::IsCellMarked(int row, int col) const {
  CBmYsDoc* doc = GetBmYsDocument();
  return doc != nullptr && doc->IsCellMarked(row, col);
}

// Takes the column before the row, the reverse of IsCellMarked, so the arguments must be swapped
// on the way. Cells outside the body and unmarked cells keep the colour of the base class.
QvColor CBmYsView::GetCellTextColor(int col, int row, RegionName region) {
  if (region == RegionName::TEXT && IsCellMarked(row, col)) return QvRgb(0, 0, 255);
  return CForthView::GetCellTextColor(col, row, region);
}

void CBmYsView::RecomputeEditedRow(int row, int col, RegionName region) {
  CBmYsDoc* doc = GetBmYsDocument();
  // A cell the user could not have edited starts no recompute, which also keeps read-only tables
  // out of this path.
  if (doc == nullptr || doc->IsCatalogue() || !CanEditCell(row, col, region)) return;
  if (doc->RecomputeRow(row)) {
    RedrawTotals();
    if (GetHost() != nullptr) GetHost()->RepaintAll();
  }
}

void CBmYsView::GetHeadNoteValue(CFormHeadNote& note) {
  CBmYsDoc* doc = GetBmYsDocument();
  if (doc == nullptr) return;
  if (note.sNote == "单位") {
    std::string name = doc->Unit().NA;
    // A unit code of at most one character is no more than a group digit and names no single unit,
    // so the name of the environment's own unit is printed instead.
    if (doc->Unit().KNO.size() <= 1) name = m_pEnvironment != nullptr ? m_pEnvironment->GetUnitName() : std::string();
    note.sWords = "编表单位：" + name;
  } else if (note.sNote == "时间") {
    const int year = m_pEnvironment != nullptr ? m_pEnvironment->GetYear() : 0;
    note.sWords = std::to_string(year) + " 年度";
  }
}

void CBmYsView::AddContextMenuCommands(docframe::CommandList& menu) {
  CBmYsDoc* doc = GetBmYsDocument();
  const int cut = menu.Find(kCmdCut);
  // New items go in front of Cut, or at the end when the menu has none; `at` moves on after each
  // insertion, so they appear in the order written here.
  std::size_t at = cut < 0 ? menu.Count() : static_cast<std::size_t>(cut);
  menu.Insert(at++, {kCmdRefresh, "刷新\tF5"});
  if (doc != nullptr && doc->IsCatalogue()) {
    menu.Insert(at++, {kCmdCheckRelations, "数据关系检测"});
    menu.Insert(at++, {kCmdImport, "导入单位数据 ...."});
    // The unit's year file is made where the structure is made: not in the
    // department-budget program, which takes its structure from the office.
    if (!CZbDataType::IsBmdVariant(GetApp().GetDataFileExtension()))
      menu.Insert(at++, {kCmdMakeUnitFile, "生成单位数据文件 ...."});
    menu.Insert(at++, {kCmdDeleteData, "删除数据"});
    menu.Remove(kCmdDelete);
  }
  docframe::CommandItem separator;
  separator.separator = true;
  // Removing Delete above can leave `at` one past the end of the shortened menu, for example 8 in
  // a menu that now holds 7 items, hence the minimum.
  menu.Insert(std::min(at, menu.Count()), separator);
}

bool CBmYsView::UpdateContextMenuCommands(int command) {
  if (command == kCmdMakeUnitFile) {
    CBmYsDoc* doc = GetBmYsDocument();
    return doc != nullptr && doc->IsCatalogue() && HasModuleRight(CZbDataType::kModuleId, qvind::kEditRight);
  }
  // Commands not named in this method are left enabled; the tests below are for deleting and
  // importing.
  if (command != kCmdDelete && command != kCmdDeleteData && command != kCmdImport) return true;
  CBmYsDoc* doc = GetBmYsDocument();
  if (doc == nullptr) return false;
  if (!doc->IsCatalogue()) return m_bEditable && m_region == RegionName::TEXT;
  // Both corners of the selection must lie in the body, because SelectionBounds looks at row and
  // column numbers alone and would mix them with those of another region.
  return HasModuleRight(CZbDataType::kModuleId, qvind::kEditRight) && m_region == RegionName::TEXT &&
         m_anchorRegion == RegionName::TEXT;
}

// Lists the same six ids that RunModuleCommand switches on; a command added to one has to be added
// to the other.
bool CBmYsView::TakesModuleCommand(int id) const {
  return docframe::IsOneOf(id, {kCmdRefresh, kCmdCheckRelations, kCmdDelete, kCmdDeleteData, kCmdImport, kCmdMakeUnitFile});
}

// Returns true for a command that was dealt with, including one refused for lack of a right, and
// false to leave it to the caller. In the catalogue, Delete falls through to the deletion of
// stored data.
bool CBmYsView::RunModuleCommand(int id) {
  CBmYsDoc* doc = GetBmYsDocument();
  if (doc == nullptr) return false;
  switch (id) {
    case kCmdRefresh:
      OnRefresh();
      return true;
    case kCmdCheckRelations:
      OnCheckRelations();
      return true;
    case kCmdDelete:
      if (!doc->IsCatalogue()) return false;  // the grid's own delete
      [[fallthrough]];
    case kCmdDeleteData:
      if (UpdateContextMenuCommands(id)) OnDeleteData();
      return true;
    case kCmdImport:
      if (UpdateContextMenuCommands(id)) OnImportUnitData();
      return true;
    case kCmdMakeUnitFile:
      if (UpdateContextMenuCommands(id)) OnMakeUnitFile();
      return true;
    default:
      return false;
  }
}

// Opens the picker at the row's full code. A cell still holding "4-12" is first brought to row
// code "412" and text "12", and this stays even when the picker is cancelled; a row without a code
// and with text "12" starts at "312".
void CBmYsView::PickAccount() {
  CBmYsDoc* doc = GetBmYsDocument();
  if (doc == nullptr || doc->GetDatabase() == nullptr) return;
  const int row = m_nRow;
  const int col = m_nCol;
  std::string text = doc->CellText(row, col);
  std::string start = doc->RowCode(row);
  if (text.size() >= 2 && text[1] == '-') {
    start = text.substr(0, 1) + text.substr(2);
    doc->SetRowCode(row, start);
    doc->SetCellText(row, col, RegionName::TEXT, text.substr(2));
  } else if (start.empty()) {
    start = "3" + text;
  }
  std::string picked;
  if (!qvind::PickSubAccountItem(*doc->GetDatabase(), 1, start, picked) || picked.size() < 2) return;
  // The full code must be stored before OnCellCommitted runs: that call gets the text without the
  // group digit, and CommitAccountCode takes the digit back from the row code.
  doc->SetRowCode(row, picked);
  doc->SetCellText(row, col, RegionName::TEXT, picked.substr(1));
  OnCellCommitted(picked.substr(1), row, col, RegionName::TEXT);
  GoToCell(row, col, 0, RegionName::TEXT, 0, 0, false);
  SyncEditCell();
  m_bModified = true;
}

void CBmYsView::PickCellValue() {
  if (m_region != RegionName::TEXT) return;
  // Acts in the catalogue alone and returns at once in a table, so one pick command serves both:
  // relation check there, value picking below.
  OnCheckRelations();
  CBmYsDoc* doc = GetBmYsDocument();
  if (doc == nullptr || doc->IsCatalogue()) return;
  const int code = ColumnCode(m_nCol);
  if (code <= 0 || code == qvind::kColName || !CanEditCell(m_nRow, m_nCol, m_region)) return;
  // Item columns repeat the cell above, and the code column opens the account picker; a pick in
  // other columns does nothing.
  if (code >= qvind::kColFirstItem && code <= qvind::kColLastItem) {
    CopyCellFromAbove();
    return;
  }
  if (code == qvind::kColCode) PickAccount();
}

// Returns true when the key was used up by the account picker, even if nothing was picked. When
// the row's stored code passes the same two selects as in CommitAccountCode, it returns false and
// Enter keeps its usual meaning.
bool CBmYsView::HandleEnterKey() {
  CBmYsDoc* doc = GetBmYsDocument();
  if (doc == nullptr || doc->IsCatalogue() || m_region != RegionName::TEXT) return false;
  if (ColumnCode(m_nCol) != qvind::kColCode || !CanEditCell(m_nRow, m_nCol, m_region)) return false;
  const std::string full = doc->RowCode(m_nRow);
  if (full.size() >= 2 && IsAllDigits(full) && doc->GetDatabase() != nullptr) {
    CCkKm item;
    item.KNO = full;
    if (item.Select(*doc->GetDatabase(), 0) == 1) {
      item.KNO = full;
      if (item.Select(*doc->GetDatabase(), 1) == 1) return false;
    }
  }
  PickAccount();
  return true;
}

void CBmYsView::AccumulateTotals(int row, std::vector<double>& sums) {
  CBmYsDoc* doc = GetBmYsDocument();
  if (doc == nullptr || doc->IsCatalogue() || !doc->IsReadOnlyFlag() || doc->GetDisplayColumn(qvind::kColCode) < 0) {
    CForthView::AccumulateTotals(row, sums);
    return;
  }
  // In a summed table a row without a mark adds nothing to the totals.
  if (doc->RowMark(row).empty()) return;
  for (int col = 0; col < doc->DisplayedCount() && col < static_cast<int>(sums.size()); ++col) {
    const CColumnFormat* format = doc->DisplayedFormat(col);
    if (format == nullptr || !format->IsTotalsNumeric() || format->totals != 1) continue;
    // The cell holds display text, so grouping commas go before conversion: "1,234.50" adds
    // 1234.5.
    sums[static_cast<std::size_t>(col)] += TextToDouble(RemoveChars(doc->CellText(row, col), ","));
  }
}

// The negation of the test that OnRefresh uses to recompute on screen; the two conditions must
// change together.
bool CBmYsView::ReloadReadsStoredRows() const {
  const CBmYsDoc* doc = GetBmYsDocument();
  return doc == nullptr || doc->IsCatalogue() || doc->IsReadOnlyFlag();
}

void CBmYsView::OnRefresh() {
  CBmYsDoc* doc = GetBmYsDocument();
  if (doc == nullptr) return;
  // The sums are made from what the screen shows: a code still being typed counts.
  doc->CommitViewEdits();
  if (!doc->IsCatalogue() && !doc->IsReadOnlyFlag()) {
    // Formula columns come before the totals, so that the totals are formed over fresh results.
    doc->ComputeFormulaColumns();
    doc->ComputeTotals();
    SyncEditCell();
    RedrawTotals();
    if (GetHost() != nullptr) GetHost()->RepaintAll();
    return;
  }
  OnReload();
}

// Orders the two corners, which may lie either way round: a current cell at row 5, column 2 and an
// anchor at row 2, column 4 give rows 2 to 5 and columns 2 to 4.
void CBmYsView::SelectionBounds(int& row1, int& row2, int& col1, int& col2) const {
  row1 = std::min(m_nRow, m_nAnchorRow);
  row2 = std::max(m_nRow, m_nAnchorRow);
  col1 = std::min(m_nCol, m_nAnchorCol);
  col2 = std::max(m_nCol, m_nAnchorCol);
}

void CBmYsView::OnCheckRelations() {
  CBmYsDoc* doc = GetBmYsDocument();
  if (doc == nullptr || !doc->IsCatalogue() || m_region != RegionName::TEXT) return;
  docframe::HostWait wait(GetHost());
  int row1 = 0, row2 = 0, col1 = 0, col2 = 0;
  SelectionBounds(row1, row2, col1, col2);
  for (int col = col1; col <= col2; ++col) {
    const int table = doc->CatalogueTableNumber(col);
    // A negative number means that the column has no usable table number, so its cells are left as
    // they are.
    if (table < 0) continue;
    for (int row = row1; row <= row2 && row < doc->RowCount(); ++row) {
      const std::string unit = doc->RowCode(row);
      if (unit.empty()) continue;
      // CheckUnitTable returns the complaint as text; an empty one earns the tick.
      doc->SetCellText(row, col, RegionName::TEXT, doc->CheckUnitTable(unit, table).empty() ? "√" : "×");
    }
  }
  if (GetHost() != nullptr) GetHost()->RepaintAll();
}

// Works in two passes in the catalogue: collect the unit and table pairs behind the marked cells,
// then delete them after one confirmation. Cells without "√" or "×" are passed over, so a wide
// selection deletes just what is marked.
void CBmYsView::OnDeleteData() {
  CBmYsDoc* doc = GetBmYsDocument();
  if (doc == nullptr) return;
  if (!doc->IsCatalogue()) {
    OnDelete();
    return;
  }
  if (doc->GetDatabase() == nullptr) return;
  int row1 = 0, row2 = 0, col1 = 0, col2 = 0;
  SelectionBounds(row1, row2, col1, col2);
  struct Target {
    std::string unit;
    int table;
  };
  std::vector<Target> targets;
  bool badColumn = false;
  for (int row = row1; row <= row2 && row < doc->RowCount(); ++row)
    for (int col = col1; col <= col2; ++col) {
      const std::string cell = doc->CellText(row, col);
      if (cell != "√" && cell != "×") continue;
      const int table = doc->CatalogueTableNumber(col);
      // One marked column with the number -2 stops the whole deletion, not just its own cells.
      if (table == -2) badColumn = true;
      if (table >= 0 && !doc->RowCode(row).empty()) targets.push_back({doc->RowCode(row), table});
    }
  if (targets.empty() && !badColumn) return;
  // Every marked column is checked before anything is deleted.
  if (badColumn) {
    ShowMessage("所选栏中有表号不是数字的表格栏，不能删除数据！", MessageIcon::Error);
    return;
  }
  if (AskYesNoCancel("真的要删除这些数据吗？") != Answer::Yes) return;
  try {
    docframe::HostWait wait(GetHost());
    CQvDatabase& db = *doc->GetDatabase();
    // One transaction spans all pairs, so an error part way through leaves every pair's data in
    // place.
    ScopedTransaction trans(db);
    for (const Target& t : targets) CDeptBudgetRecord::DeleteRows(qvind::kDeptBudgetKind, t.table, t.unit, db);
    trans.Commit();
  } catch (const CQvDbException& e) {
    qvdb::ShowFailure("", e);
    return;
  }
  // The catalogue reads its rows again here, which brings the marks in line with what is left.
  OnRefresh();
}

void CBmYsView::OnMakeUnitFile() {
  CBmYsDoc* doc = GetBmYsDocument();
  if (doc == nullptr || doc->GetDatabase() == nullptr) return;
  qvind::RunUnitFileDialog(*doc->GetDatabase(), doc->RowCode(m_nRow));
}

void CBmYsView::OnImportUnitData() {
  CBmYsDoc* doc = GetBmYsDocument();
  if (doc == nullptr || doc->GetDatabase() == nullptr) return;
  // The catalogue is read again only after a completed import; a cancelled or refused one leaves
  // the screen alone.
  if (qvind::ImportBudgetFile(*doc->GetDatabase(), qvind::ChooseBudgetFileToImport)) OnRefresh();
}
