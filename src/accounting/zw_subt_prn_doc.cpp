/*
 * Shows a chart of accounts one branch at a time, as a read-only form. The document holds the
 * current account code, remembered as its single parameter text, and LoadRows rebuilds rows, flags
 * and keys from it. Moving forward or back changes that code, reloads and then stores it. The view
 * turns menu commands into those moves, then refreshes itself and places the cursor. Rows are tied
 * to accounts by position in the key list, so the two must always be filled together.
 */
#include "accounting/zw_subt_prn_doc.h"

#include "accounting/account_list_rows.h"
#include "docframe/class_factories.h"
#include "foundation/dates.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "foundation/interface_services.h"

namespace {

// These codes identify a column independently of where it is displayed. GetDisplayColumn maps them
// to a position, so cells must not be written by code directly.
constexpr int kColumnCode = 2;
constexpr int kColumnName = 3;
constexpr int kColumnLevel = 4;
constexpr int kColumnMulti = 5;
constexpr int kColumnDirection = 6;
constexpr int kColumnAuxiliary = 7;

}  // namespace

// Module 1 reads Subt, any other module XM. LoadRows derives chartFlag from the same test, and the
// two must agree or the rows and the sub-account checks would use different tables.
std::string CZwSubtPrnDoc::Table() const { return m_nModule == 1 ? "Subt" : "XM"; }

void CZwSubtPrnDoc::ReadParameters() {
  std::vector<std::string>& params = RememberedConditions();
  // Anything but exactly one text is replaced by one empty text, so front() is valid and the list
  // starts at the whole chart.
  if (params.size() != 1) params.assign(1, std::string());
  code_ = params.front();
}

void CZwSubtPrnDoc::StoreCode() { RememberedConditions().assign(1, code_); }

void CZwSubtPrnDoc::InitDefaultTitle(CFormDefinition& definition) {
  definition.sFna = "账户目录表";
  // Two head rows leave room for the group heading that InitDefaultColumnHeads places above the
  // last three columns; with fewer than two it adds none.
  definition.nTopNum = 2;
}

void CZwSubtPrnDoc::InitDefaultColumns(CFormDefinition& definition) {
  definition.columns = {
      CFormColumn(kColumnCode, 1414, 0, 0, "账户代码/CLASSNOSTRING/LEFT"),
      CFormColumn(kColumnName, 4550, 0, 0, "账 户 名 称/STRING/LEFT"),
      CFormColumn(kColumnLevel, 404, 0, 0, "级别/STRING/MID"),
      CFormColumn(100 + kColumnMulti, 404, 0, 0, "多栏/STRING/MID"),
      CFormColumn(100 + kColumnDirection, 808, 0, 0, "多栏方向/STRING/MID"),
      CFormColumn(100 + kColumnAuxiliary, 1010, 0, 0, "数量或外币/STRING/LEFT"),
  };
  CQvDoc::InitDefaultColumns(definition);
}

ColumnVisibility CZwSubtPrnDoc::GetColumnVisibility(const CFormDefinition& definition, int column) {
  // The remainder drops the 100 added to some column types: 105 becomes 5 and is kept as it is,
  // while 2, 3 and 4 are forced to show.
  const int code = definition.columns.at(static_cast<std::size_t>(column)).nType % 100;
  return code == kColumnCode || code == kColumnName || code == kColumnLevel ? ColumnVisibility::Show
                                                                            : ColumnVisibility::Keep;
}

void CZwSubtPrnDoc::InitDefaultNotes(CFormDefinition& definition) {
  definition.notes = {
      CFormHeadNote(0, 0, 0, 0, 0, "主体名", "系统生成"),      CFormHeadNote(0, 0, 40, 0, 0, "日期", "系统生成"),
      CFormHeadNote(0, 0, 88, 0, 0, "页码", "第 #pp 页"),      CFormHeadNote(0, 0, 89, 0, 0, "套打页码", "#pp"),
      CFormHeadNote(1, 0, 0, 0, 0, "主管前导", "会计主管："),  CFormHeadNote(1, 0, 10, 0, 0, "主管名", "系统生成"),
      CFormHeadNote(1, 0, 80, 0, 0, "制表员前导", "制表："), CFormHeadNote(1, 0, 88, 0, 0, "操作员(制表)", ""),
  };
}

// Counts the whole table, not just the current branch, so an account without sub-accounts does not
// stop the form from opening.
bool CZwSubtPrnDoc::AskConditions(bool) {
  if (SqlLong(m_pDatabase, "Select Count(*) From " + Table()) == 0) {
    ShowMessage("本年度尚未建立账户目录", MessageIcon::None);
    return false;
  }
  return true;
}

void CZwSubtPrnDoc::LoadRows() {
  m_rows.clear();
  m_rowFlags.clear();
  keys_.clear();
  const int chartFlag = m_nModule == 1 ? 1 : 0;
  bool parentMulti = false;
  // The parent's own DL decides parentMulti. At the top there is no parent, so it stays false and
  // no query is made.
  if (!code_.empty())
    parentMulti = SqlLong(m_pDatabase, "Select Count(*) From " + Table() + " Where Trim(KNO)=? And Val(DL)=1",
                          {code_}) > 0;
  const auto lines = qvacc::BuildAccountList(qvacc::LoadAccountsBelow(chartFlag, code_, *m_pDatabase), code_,
                                             parentMulti);
  const std::pair<int, std::string qvacc::AccountListLine::*> cells[] = {
      {kColumnCode, &qvacc::AccountListLine::code},           {kColumnName, &qvacc::AccountListLine::name},
      {kColumnLevel, &qvacc::AccountListLine::level},         {kColumnMulti, &qvacc::AccountListLine::multi},
      {kColumnDirection, &qvacc::AccountListLine::direction}, {kColumnAuxiliary, &qvacc::AccountListLine::auxiliary}};
  for (const auto& line : lines) {
    docframe::Row row;
    std::string flags;
    MakeBlankRow(row, flags);
    for (const auto& [code, member] : cells) {
      const int col = GetDisplayColumn(code);
      // A column without a valid display position is skipped, so its text is simply not shown.
      if (col >= 0 && col < static_cast<int>(row.size())) row[static_cast<std::size_t>(col)] = line.*member;
    }
    m_rows.push_back(std::move(row));
    m_rowFlags.push_back(std::move(flags));
    // Keeps the code apart from the cells, so navigation works from the row index and not from the
    // displayed text.
    keys_.push_back(line.code);
  }
}

void CZwSubtPrnDoc::InitDefaultColumnHeads(CFormDefinition& definition) {
  CQvDoc::InitDefaultColumnHeads(definition);
  if (definition.nTopNum < 2) return;
  int first = -1;
  std::vector<int> codes;
  // The group heading is added only when all three auxiliary columns are located; otherwise the
  // heads stay as the base class made them.
  if (!LocateColumnGroup(&definition, first, codes, {kColumnMulti, kColumnDirection, kColumnAuxiliary}) ||
      codes.size() != 3)
    return;
  // Head words count displayed columns from 1.
  const int from = first + 1;
  const int half = definition.nTopNum / 2;
  // Moves the three column heads down to make room for the group heading. With nTopNum 2 and first
  // 3, half is 1 and from is 4: the words at columns 4 to 6 start in row 2, and the new heading
  // spans those columns in row 1.
  for (CFormTopWord& word : definition.topWords)
    if (word.nCol1 >= from && word.nCol1 < from + 3) word.nRow1 = half + 1;
  definition.topWords.emplace_back(from, 1, from + 2, half, "辅  助  核  算");
}

// A row outside the list gives false without a query, which covers an empty list or a cursor that
// is not on a row.
bool CZwSubtPrnDoc::HasSubAccounts(int row) const {
  if (row < 0 || row >= static_cast<int>(keys_.size())) return false;
  const std::string& code = keys_[static_cast<std::size_t>(row)];
  return SqlLong(m_pDatabase, "Select Count(*) From " + Table() + " Where KNO Like ?", {code + "-*"}) > 0;
}

int CZwSubtPrnDoc::Back() {
  if (code_.empty()) return -1;
  const std::string left = code_;
  // Cuts the last segment: "1002-01-03" becomes "1002-01", and "1002", having no dash, becomes the
  // whole chart.
  const std::size_t cut = code_.rfind('-');
  code_ = cut == std::string::npos ? std::string() : code_.substr(0, cut);
  LoadRows();
  StoreCode();
  // Looks for the account just left in its parent's list, so that the cursor can return to it.
  for (std::size_t i = 0; i < keys_.size(); ++i)
    if (keys_[i] == left) return static_cast<int>(i);
  return 0;
}

bool CZwSubtPrnDoc::Forward(int row) {
  if (!HasSubAccounts(row)) return false;
  // The code must be taken before LoadRows, which clears keys_.
  code_ = keys_[static_cast<std::size_t>(row)];
  LoadRows();
  StoreCode();
  return true;
}

void CZwSubtPrnView::GetHeadNoteValue(CFormHeadNote& note) {
  if (note.sNote == "日期") note.sWords = FormatLocalTime("%Y 年 %m 月 %d 日");
  else CForthView::GetHeadNoteValue(note);
}

// Forward and back go together before entry 57635, followed by a separator; refresh is placed
// separately before entry 57642.
void CZwSubtPrnView::AddContextMenuCommands(docframe::CommandList& menu) {
  docframe::CommandList::Cursor add = menu.CursorBefore(57635);
  add({CZwSubtPrnDoc::kCmdForward, "前进"});
  add({CZwSubtPrnDoc::kCmdBack, "后退"});
  add.Separator();
  menu.InsertBefore(57642, {CZwSubtPrnDoc::kCmdRefresh, "刷新"});
}

bool CZwSubtPrnView::UpdateContextMenuCommands(int command) {
  auto* doc = dynamic_cast<CZwSubtPrnDoc*>(GetDocument());
  if (doc == nullptr) return true;
  if (command == CZwSubtPrnDoc::kCmdBack) return !doc->CurrentCode().empty();
  // Forward needs the cursor in the text region, a displayed code column and a row whose account
  // has sub-accounts. The database query comes last, so it runs only when the cheaper tests pass.
  if (command == CZwSubtPrnDoc::kCmdForward)
    return CurrentRegion() == docframe::RegionName::TEXT && doc->GetDisplayColumn(2) >= 0 &&
           doc->HasSubAccounts(CurrentRow());
  return true;
}

bool CZwSubtPrnView::TakesModuleCommand(int id) const {
  return docframe::IsOneOf(id, {CZwSubtPrnDoc::kCmdBack, CZwSubtPrnDoc::kCmdForward});
}

bool CZwSubtPrnView::RunModuleCommand(int id) {
  if (id != CZwSubtPrnDoc::kCmdBack && id != CZwSubtPrnDoc::kCmdForward) return false;
  // Returns true although nothing ran, so that the command counts as handled.
  if (!UpdateContextMenuCommands(id)) return true;  // a disabled item does nothing
  return RunListCommand(id);
}

bool CZwSubtPrnView::RunListCommand(int command) {
  auto* doc = dynamic_cast<CZwSubtPrnDoc*>(GetDocument());
  if (doc == nullptr) return false;
  int row = CurrentRow();
  switch (command) {
    case CZwSubtPrnDoc::kCmdBack: {
      const int at = doc->Back();
      // Already at the top: the command is handled, but the view and cursor stay untouched.
      if (at < 0) return true;
      row = at;
      break;
    }
    case CZwSubtPrnDoc::kCmdForward:
      if (CurrentRegion() != docframe::RegionName::TEXT || !doc->Forward(row)) return true;
      row = 0;
      break;
    case CZwSubtPrnDoc::kCmdRefresh:
      doc->LoadRows();
      // Keeps the cursor on its row unless the list has shrunk: row 9 with 6 rows left becomes 5.
      // An empty list gives -1, which is raised to 0 below.
      if (row >= doc->RowCount()) row = doc->RowCount() - 1;
      break;
    default:
      return false;
  }
  if (row < 0) row = 0;
  // The view takes in the reloaded rows before the cursor is placed, since row refers to the new
  // list.
  OnUpdate();
  GoToCell(row, CurrentCol(), 0, docframe::RegionName::TEXT, 0, 0, true);
  UpdateScrollSizes(true);
  return true;
}

void qvacc::InstallAccountListClasses() {
  docframe::InstallDocumentClass("CZwSubtPrnDoc", docframe::MakeDocument<CZwSubtPrnDoc>());
  docframe::InstallViewClass("CZwSubtPrnView", docframe::MakeView<CZwSubtPrnView>());
}
