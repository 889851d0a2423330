/*
 * Shows the bank accounts as a table and lets a person filter, add, change and delete them. The
 * document reads its filter from the remembered conditions, loads the matching accounts into rows
 * and writes the filter back when it closes. Each account row carries its code in a cell past the
 * displayed ones; the view uses that code to tell the entry dialog and the deletion which account
 * is meant. After a change the view reloads, so that the rows follow the stored accounts.
 */
#include "treasury/ys_bank_doc.h"

#include <algorithm>

#include "docframe/class_factories.h"
#include "docframe/command_list.h"
#include "doubleentry/ck_km.h"
#include "foundation/interface_services.h"
#include "foundation/numbers.h"
#include "shell/qv_app.h"
#include "treasury/bank_dialog_hooks.h"
#include "treasury/zys_data_type.h"

namespace qvtreasury {

void InstallBankTableClasses() {
  docframe::InstallDocumentClass("CYsBankDoc", docframe::MakeDocument<CYsBankDoc>());
  docframe::InstallViewClass("CYsBankView", docframe::MakeView<CYsBankView>());
}

void FilterFromParameters(std::vector<std::string>& params, CBankAccountRecord& filter, bool& inUse, bool& closed) {
  // A list with fewer than ten entries is padded so that each index below exists.
  if (params.size() < 10) params.resize(10);
  filter.Clear();
  filter.DNO = params[0];
  filter.NA = params[1];
  filter.BkNa = params[2];
  filter.T0 = params[3];
  filter.T1 = params[4];
  filter.Fs = TextToInt(params[5]);
  // Slot 6 is neither read here nor written by FilterToParameters; the two functions must agree on
  // the other positions.
  inUse = TextToInt(params[7]) != 0;
  closed = TextToInt(params[8]) != 0;
  filter.jb = TextToInt(params[9]);
}

void FilterToParameters(const CBankAccountRecord& filter, bool inUse, bool closed, std::vector<std::string>& params) {
  if (params.size() < 10) params.resize(10);
  params[0] = filter.DNO;
  params[1] = filter.NA;
  params[2] = filter.BkNa;
  params[3] = filter.T0;
  params[4] = filter.T1;
  params[5] = std::to_string(filter.Fs);
  params[7] = inUse ? "1" : "0";
  params[8] = closed ? "1" : "0";
  params[9] = std::to_string(filter.jb);
}

}  // namespace qvtreasury

// ---- the document ---------------------------------------------------------------------------

void CYsBankDoc::OnCloseDocument() {
  // Written first, so the filter is saved before the base class takes the document down.
  qvtreasury::FilterToParameters(filter_, inUse_, closed_, RememberedConditions());
  CQvDoc::OnCloseDocument();
}

void CYsBankDoc::ReadParameters() {
  // Room for the account code that LoadRows puts behind the displayed cells and RowCode reads.
  m_nExtraCells = 1;
  qvtreasury::FilterFromParameters(RememberedConditions(), filter_, inUse_, closed_);
}

void CYsBankDoc::SetFilter(const CBankAccountRecord& filter, bool inUse, bool closed) {
  filter_ = filter;
  inUse_ = inUse;
  closed_ = closed;
}

void CYsBankDoc::InitDefaultTitle(CFormDefinition& definition) {
  definition.sFna = "银行账户表";
  definition.nTopNum = 1;
}

void CYsBankDoc::InitDefaultColumns(CFormDefinition& definition) {
  definition.columns = {
      CFormColumn(1, 606, 0, 0, "代码/STRING/MID"),         CFormColumn(102, 1616, 0, 0, "单位/STRING/LEFT"),
      CFormColumn(103, 1414, 0, 0, "资金性质/STRING/LEFT"), CFormColumn(104, 1616, 0, 0, "开户行/STRING/LEFT"),
      CFormColumn(105, 2020, 0, 0, "账号/STRING/LEFT"),     CFormColumn(106, 2424, 0, 0, "户名/STRING/LEFT"),
      CFormColumn(7, 2424, 0, 0, "行址/STRING/LEFT"),       CFormColumn(108, 1212, 0, 0, "开户时间/STRING/LEFT"),
      CFormColumn(109, 1212, 0, 0, "销户时间/STRING/LEFT"), CFormColumn(10, 1212, 0, 0, "受款方式/STRING/LEFT"),
      CFormColumn(11, 1212, 0, 0, "会计科目/STRING/LEFT"),  CFormColumn(12, 1212, 0, 0, "备注/STRING/LEFT"),
  };
  CQvDoc::InitDefaultColumns(definition);
}

ColumnVisibility CYsBankDoc::GetColumnVisibility(const CFormDefinition& definition, int column) {
  return definition.columns.at(static_cast<std::size_t>(column)).Code() == kBankNo ? ColumnVisibility::Show
                                                                                  : ColumnVisibility::Keep;
}

void CYsBankDoc::InitDefaultNotes(CFormDefinition& definition) { definition.notes.clear(); }

bool CYsBankDoc::AskConditions(bool open) {
  if (!open || m_pDatabase == nullptr) return false;
  // The dialog edits copies, so cancelling leaves the document's filter unchanged.
  CBankAccountRecord filter = filter_;
  bool inUse = inUse_;
  bool closed = closed_;
  if (!qvtreasury::RunBankFilterDialog(*m_pDatabase, filter, inUse, closed)) return false;
  SetFilter(filter, inUse, closed);
  return true;
}

void CYsBankDoc::LoadRows() {
  m_rows.clear();
  m_rowFlags.clear();
  if (m_pDatabase == nullptr) return;
  std::vector<CBankAccountRecord> accounts;
  CBankAccountRecord::QueryFiltered(filter_, inUse_, closed_, accounts, *m_pDatabase);
  const CBankAccountRecord* previous = nullptr;
  for (const CBankAccountRecord& a : accounts) {
    docframe::Row row;
    std::string flags;
    const int shown = MakeBlankRow(row, flags);
    // A group is a run of neighbouring accounts with the same DNO, or with the same jb where DNO
    // is empty. For DNO 101, 101, empty with jb 2, empty with jb 3, the first, third and fourth
    // rows start a group and can show the unit text.
    const bool firstOfGroup = previous == nullptr || a.DNO != previous->DNO || (a.DNO.empty() && a.jb != previous->jb);
    for (int col = 0; col < shown; ++col) {
      // Maps the shown position to the definition's column, so the cell follows the column's code
      // and not its place.
      const int index = m_displayMap[static_cast<std::size_t>(col)];
      std::string text;
      switch (m_definition.columns[static_cast<std::size_t>(index)].Code()) {
        case kCode: text = a.KNO; break;
        case kUnit:
          if (!firstOfGroup) break;
          // Up to kUnitBasic the cell shows the unit's name, blank if the code is empty or not
          // found; higher kinds show the kind name instead.
          if (a.jb <= CBankAccountRecord::kUnitBasic) {
            CCkKm unit;
            unit.KNO = a.DNO;
            if (!a.DNO.empty() && unit.Select(*m_pDatabase, 0) > 0) text = unit.NA;
          } else {
            text = CBankAccountRecord::GetKindName(a.jb);
          }
          break;
        case kNature: text = a.NA; break;
        case kBank: text = a.BkNa; break;
        case kBankNo: text = a.BkNo; break;
        case kHolder: text = a.BkHa; break;
        case kAddress: text = a.BkAdr; break;
        case kOpened: text = a.T0; break;
        case kClosed: text = a.T1; break;
        case kMethod:
          if (a.jb != CBankAccountRecord::kFiscal) text = CBankAccountRecord::PaymentMethodText(a.Fs);
          break;
        case kAccount: text = a.KKO; break;
        case kRemark: text = CBankAccountRecord::GetKindName(a.jb); break;
        default: break;
      }
      row[static_cast<std::size_t>(col)] = text;
    }
    // The code goes one past the last shown cell; the row is widened first if it is too short for
    // that index.
    if (row.size() < static_cast<std::size_t>(m_nDisplayed + 1)) row.resize(static_cast<std::size_t>(m_nDisplayed + 1));
    row[static_cast<std::size_t>(m_nDisplayed)] = a.KNO;
    m_rows.push_back(std::move(row));
    m_rowFlags.push_back(std::move(flags));
    previous = &a;
  }
  if (m_rows.empty()) AppendBlankRow();
}

// Empty for a row out of range or without the extra cell; the view takes an empty code as no
// account here.
std::string CYsBankDoc::RowCode(int row) const {
  if (row < 0 || row >= RowCount()) return {};
  const docframe::Row& cells = m_rows[static_cast<std::size_t>(row)];
  const std::size_t at = static_cast<std::size_t>(m_nDisplayed);
  return at < cells.size() ? cells[at] : std::string();
}

int CYsBankDoc::GetCommandState(int id) {
  if (id == CYsBankView::kCmdNew) return HasModuleRight(CZysDataType::kModuleId, qvtreasury::kBankEditRight) ? 1 : 0;
  return CQvDoc::GetCommandState(id);
}

// ---- the view ---------------------------------------------------------------------------------

CYsBankDoc* CYsBankView::GetBankDocument() const { return dynamic_cast<CYsBankDoc*>(GetDocument()); }

void CYsBankView::AddContextMenuCommands(docframe::CommandList& menu) {
  docframe::CommandList::Cursor at = menu.CursorBefore(kCmdCut);
  at({kCmdNew, "增加 ..."});
  at({kCmdModify, "修改 ..."});
  at({kCmdDeleteAccounts, "删除"});
  at.Separator();
}

// The selection may run in either direction, hence min and max. With 12 columns shown, 11 back to
// 0 counts as whole rows, 10 back to 0 does not.
bool CYsBankView::WholeRowsSelected() const {
  const CYsBankDoc* doc = GetBankDocument();
  if (doc == nullptr || m_region != docframe::RegionName::TEXT) return false;
  const int first = std::min(m_nCol, m_nAnchorCol);
  const int last = std::max(m_nCol, m_nAnchorCol);
  return first == 0 && last == doc->DisplayedCount() - 1;
}

// True for commands it does not judge. The edit right comes first; then adding needs only the
// document, changing needs an account code in the current row, and deleting needs whole rows
// selected.
bool CYsBankView::UpdateContextMenuCommands(int command) {
  if (command != kCmdNew && command != kCmdModify && command != kCmdDelete && command != kCmdDeleteAccounts)
    return true;
  if (!HasModuleRight(CZysDataType::kModuleId, qvtreasury::kBankEditRight)) return false;
  const CYsBankDoc* doc = GetBankDocument();
  if (doc == nullptr) return false;
  if (command == kCmdNew) return true;
  if (command == kCmdModify) return !doc->RowCode(m_nRow).empty();
  return WholeRowsSelected();
}

// The same five commands that RunModuleCommand handles; a command added to one belongs in the
// other too.
bool CYsBankView::TakesModuleCommand(int id) const {
  return docframe::IsOneOf(id, {kCmdNew, kCmdModify, kCmdDelete, kCmdDeleteAccounts, kCmdRefresh});
}

// The conditions are tested again here, so a command that did not come through the menu meets them
// too. True is returned even when they fail: the command counts as handled.
bool CYsBankView::RunModuleCommand(int id) {
  switch (id) {
    case kCmdNew:
      if (UpdateContextMenuCommands(id)) OnNewAccount();
      return true;
    case kCmdModify:
      if (UpdateContextMenuCommands(id)) OnModifyAccount();
      return true;
    case kCmdDelete:
    case kCmdDeleteAccounts:
      if (UpdateContextMenuCommands(id)) OnDeleteAccounts();
      return true;
    case kCmdRefresh:
      OnRefresh();
      return true;
    default:
      return false;
  }
}

void CYsBankView::OnNewAccount() {
  CYsBankDoc* doc = GetBankDocument();
  if (doc == nullptr || doc->GetDatabase() == nullptr) return;
  // The dialog calls back to reload the table; the callback holds this, so the view must still
  // exist whenever it runs.
  qvtreasury::RunBankEntryDialog(*doc->GetDatabase(), true, std::string(), [this](const std::string&) { OnRefresh(); });
}

void CYsBankView::OnModifyAccount() {
  CYsBankDoc* doc = GetBankDocument();
  if (doc == nullptr || doc->GetDatabase() == nullptr) return;
  const std::string code = doc->RowCode(m_nRow);
  if (code.empty()) return;
  qvtreasury::RunBankEntryDialog(*doc->GetDatabase(), false, code, [this](const std::string&) { OnRefresh(); });
}

void CYsBankView::OnDeleteAccounts() {
  CYsBankDoc* doc = GetBankDocument();
  if (doc == nullptr || doc->GetDatabase() == nullptr || !WholeRowsSelected()) return;
  if (AskYesNoCancel("真的要删除被选择账户吗？") != Answer::Yes) return;
  const int first = std::min(m_nRow, m_nAnchorRow);
  const int last = std::max(m_nRow, m_nAnchorRow);
  bool deleted = false;
  // The reload waits until the loop ends: reloading in between would shift the rows, and the
  // remaining indexes would point at other accounts.
  for (int row = first; row <= last; ++row) {
    const std::string code = doc->RowCode(row);
    // Rows without a code are skipped, and a deletion that returns false does not stop the rest.
    if (!code.empty() && CBankAccountRecord::Delete(code, *doc->GetDatabase())) deleted = true;
  }
  if (deleted) OnRefresh();
}

void CYsBankView::OnRefresh() { OnReload(); }
