/*
 * Fills a read-only table with the interest of accounts and lets its window step through the
 * account tree, change what is listed and post the result. The document holds the conditions:
 * AskConditions changes them through an installed dialog, and LoadRows turns what is computed from
 * them into text rows with extra cells behind the displayed ones. The view's commands edit the
 * same conditions in place and then call Reload, which renews rows, layout and current row in that
 * order. UpdateContextMenuCommands gives the menu its state and is asked again before a row
 * command or a posting runs.
 */
#include "books/interest_doc.h"

#include <algorithm>

#include "accounting/voucher_rules.h"
#include "accounting/zw_data_type.h"
#include "foundation/db/sql_value.h"
#include "foundation/interface_services.h"
#include "foundation/jetsql/jet_translate.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"
#include "shell/app_session.h"
#include "shell/qv_app.h"

using docframe::RegionName;
using namespace qvbooks;

namespace {

// Both are empty until InstallInterestDialogs is called. Calling an empty std::function throws, so
// AskConditions and OnPostInterest test them first.
struct Dialogs {
  InterestConditionsRunner conditions;
  InterestPostingRunner posting;
};

// Built on first use, so the dialogs can be installed during static initialisation as well.
Dialogs& Installed() {
  static Dialogs dialogs;
  return dialogs;
}

// Takes off the outer blanks and then the commas, since the text of an interest cell is also what
// OnPostInterest hands on for posting.
std::string Amount(double value) { return RemoveChars(TrimChars(FormatNumber(value, 0, 2, 2, true), " "), ","); }

// "yyyy年mm月dd日" of an eight-digit date.
std::string DateWords(const std::string& date, const char* last) {
  // A shorter text comes back unchanged and without `last`; cutting month and day out of it could
  // throw.
  if (date.size() < 8) return date;
  return date.substr(0, 4) + "年" + date.substr(4, 2) + "月" + date.substr(6, 2) + last;
}

}  // namespace

namespace qvbooks {

void InstallInterestDialogs(InterestConditionsRunner conditions, InterestPostingRunner posting) {
  Installed().conditions = std::move(conditions);
  Installed().posting = std::move(posting);
}

}  // namespace qvbooks

// ==== document =============================================================================

void CQvxmDoc3::ReadParameters() {
  // The cells behind the displayed columns that LoadRows fills and RowHidden reads back.
  m_nExtraCells = kHiddenCells;
  int year = 0;
  if (CQvSession* session = GetSession()) year = session->Environment().GetYear();
  ReadInterestParameters(RememberedConditions(), year, conditions);
}

// The year is checked before the dialog appears, so a refusal costs the user no input. The
// argument is not used.
bool CQvxmDoc3::AskConditions(bool) {
  if (m_pDatabase == nullptr) return false;
  const std::string refusal = CheckInterestYear(IsAccounts(), *m_pDatabase);
  if (!refusal.empty()) {
    ShowMessage(refusal, MessageIcon::Error, "Quvane软件");
    return false;
  }
  // The dialog works on a copy: on Cancel the document keeps the conditions it had.
  InterestConditions c = conditions;
  if (!Installed().conditions || !Installed().conditions(*m_pDatabase, IsAccounts(), c)) return false;
  conditions = c;
  // ReadParameters starts from this text, so conditions accepted here are proposed again later.
  RememberedConditions() = WriteInterestParameters(conditions);
  return true;
}

void CQvxmDoc3::InitDefaultTitle(CFormDefinition& definition) {
  definition.sFna = "利息计算表";
  definition.nOpen = 0;
  definition.nTopNum = 1;
}

// The rest of the code asks for these columns as 2, 3, 20 and 21, the last two digits of the
// numbers given here.
void CQvxmDoc3::InitDefaultColumns(CFormDefinition& definition) {
  std::vector<CFormColumn>& c = definition.columns;
  c.clear();
  c.emplace_back(2, 1414, 0, 0, "账户代码/CLASSNOSTRING/LEFT");
  c.emplace_back(103, 4550, 0, 0, "账户名称/MDBSTRING/LEFT");
  c.emplace_back(120, 1515, 2, 2, "积    数/NUMBER/RIGHT");
  c.emplace_back(121, 1515, 2, 2, "利    息/NUMBER/RIGHT");
  ApplyColumnVisibility(definition);
}

// Only the account code column is answered with Show; the row commands and posting depend on it
// being displayed. An index outside the columns throws, a negative one too, as the cast makes it
// huge.
ColumnVisibility CQvxmDoc3::GetColumnVisibility(const CFormDefinition& definition, int column) {
  return definition.columns.at(static_cast<std::size_t>(column)).Code() % 100 == 2 ? ColumnVisibility::Show
                                                                                    : ColumnVisibility::Keep;
}

// GetHeadNoteValue finds its notes by these names, so a name changed here must be changed there
// too, or the note keeps its placeholder.
void CQvxmDoc3::InitDefaultNotes(CFormDefinition& definition) {
  definition.notes = {
      CFormHeadNote(0, 0, 0, 1, 0, "账户代码前导", "账户代码："), CFormHeadNote(0, 0, 9, 1, 0, "账户代码", "系统生成"),
      CFormHeadNote(0, 1, 0, 1, 0, "账户名称前导", "账户名称："), CFormHeadNote(0, 1, 9, 1, 0, "账户名称", "系统生成"),
      CFormHeadNote(0, 2, 0, 1, 0, "利率名称", "系统生成"),       CFormHeadNote(0, 2, 9, 1, 0, "利率", "系统生成"),
      CFormHeadNote(0, 3, 0, 1, 0, "计息方法前导", "计息方法："), CFormHeadNote(0, 3, 9, 1, 0, "计息方法", "系统生成"),
      CFormHeadNote(0, 3, 38, 1, 0, "时间", "系统生成"),          CFormHeadNote(0, 3, 88, 1, 0, "页码", "第 #pp 页"),
      CFormHeadNote(0, 3, 89, 1, 0, "套打页码", "#pp"),           CFormHeadNote(1, 0, 0, 1, 0, "主管前导", "会计主管："),
      CFormHeadNote(1, 0, 10, 1, 0, "主管名", "系统生成"),        CFormHeadNote(1, 0, 80, 1, 0, "制表员前导", "制表："),
      CFormHeadNote(1, 0, 88, 1, 0, "操作员", ""),
  };
}

// m_rows and m_rowFlags grow together, one flag text for each row, and at least one row is left at
// the end, if only a blank one.
void CQvxmDoc3::LoadRows() {
  m_rows.clear();
  m_rowFlags.clear();
  if (m_pDatabase == nullptr) {
    AppendBlankRow();
    return;
  }
  std::vector<CInterestRecord> records;
  ComputeInterest(conditions, records, *m_pDatabase, LedgerTable());
  // Cleared first, so that the name of the account shown before does not stay in the heading when
  // no account is chosen.
  accountName.clear();
  if (!conditions.account.empty())
    accountName = SqlString(m_pDatabase,
                            "Select Rtrim(NA) From " + std::string(IsAccounts() ? "Subt" : "XM") + " Where KNO=?",
                            {conditions.account});
  // A column that is not displayed has a negative position, which `put` below passes over.
  const int codeCol = GetDisplayColumn(2);
  const int nameCol = GetDisplayColumn(3);
  const int productCol = GetDisplayColumn(20);
  const int interestCol = GetDisplayColumn(21);
  for (const CInterestRecord& r : records) {
    docframe::Row row;
    std::string flags;
    const int n = MakeBlankRow(row, flags);
    auto put = [&row, n](int col, const std::string& text) {
      if (col >= 0 && col < n) row[static_cast<std::size_t>(col)] = text;
    };
    // Hidden cell k lies at n + k: with four displayed columns the name, product and interest go
    // to cells 4, 5 and 6. RowHidden counts the same way from DisplayedCount().
    auto hidden = [&row, n](int k, const std::string& text) {
      const std::size_t i = static_cast<std::size_t>(n + k);
      if (i < row.size()) row[i] = text;
    };
    put(codeCol, r.code);
    put(nameCol, r.name);
    // Kept even when the name column is displayed, because CustomDrawCell takes the name from here
    // once that column is gone.
    hidden(0, r.name);
    hidden(1, Amount(r.product));
    hidden(2, Amount(r.interest));
    put(productCol, Amount(r.product));
    put(interestCol, Amount(r.interest));
    m_rows.push_back(std::move(row));
    m_rowFlags.push_back(flags);
  }
  if (m_rows.empty()) AppendBlankRow();
}

// Callers take the empty text as "no account": it comes from a blank row as well as from a missing
// code column.
std::string CQvxmDoc3::RowAccount(int row) const {
  const int col = GetDisplayColumn(2);
  return col < 0 ? std::string() : TrimChars(CellText(row, col), " ");
}

std::string CQvxmDoc3::RowHidden(int row, int k) const {
  if (row < 0 || row >= RowCount()) return {};
  const docframe::Row& r = Rows()[static_cast<std::size_t>(row)];
  const std::size_t at = static_cast<std::size_t>(DisplayedCount() + k);
  return at < r.size() ? r[at] : std::string();
}

// The count includes the account itself, hence more than 1: 1002 with 1002-01 and 1002-02 counts
// 3, an account without sub-accounts 1. The dash in the pattern keeps 10021 from passing as a
// sub-account of 1002.
bool CQvxmDoc3::HasSubAccounts(const std::string& code) const {
  const std::string c = TrimChars(code, " ");
  if (c.empty() || m_pDatabase == nullptr) return false;
  return SqlLong(m_pDatabase, "Select Count(*) From " + std::string(IsAccounts() ? "Subt" : "XM") + " Where KNO=? Or KNO Like ?",
                 {c, jetsql::LikeLiteral(c) + "-*"}) > 1;
}

// ==== view =================================================================================

void CQvxmView3::InitLayout() {
  const CQvxmDoc3* doc = Doc();
  // Set ahead of the base class's layout, which is to work with the new number of foot rows.
  m_nFormFootRows = doc != nullptr && !doc->conditions.allLevels ? 1 : 0;
  CForthView::InitLayout();
}

// Notes with other names are left as they are.
void CQvxmView3::GetHeadNoteValue(CFormHeadNote& note) {
  const CQvxmDoc3* doc = Doc();
  if (doc == nullptr) return;
  const InterestConditions& c = doc->conditions;
  if (note.sNote == "账户代码") {
    note.sWords = c.account;
  } else if (note.sNote == "账户名称") {
    note.sWords = doc->accountName;
  } else if (note.sNote == "利率名称") {
    // Any unit other than 1 and 2 is worded as a daily rate.
    note.sWords = c.rateUnit == 1 ? "月 利 率：" : (c.rateUnit == 2 ? "年 利 率：" : "日 利 率：");
  } else if (note.sNote == "利率") {
    // The conditions hold the rate per day whatever the unit; it is converted only for showing.
    note.sWords = TrimChars(FormatNumber(RateFromDaily(c.dailyRate, c.rateUnit), 0, 0, 4), " ") + "‰";
  } else if (note.sNote == "计息方法") {
    note.sWords = c.equalMonth ? "等月法" : "实月法";
  } else if (note.sNote == "时间") {
    note.sWords = DateWords(c.startDate, "日 至 ") + DateWords(c.endDate, "日");
  }
}

void CQvxmView3::AddContextMenuCommands(docframe::CommandList& menu) {
  const CQvxmDoc3* doc = Doc();
  if (doc == nullptr) return;
  docframe::CommandList::Cursor add = menu.CursorBefore(57635);
  add({kCmdSubAccounts, "子目"});
  add({kCmdBack, "后退"});
  add.Separator();
  add({kCmdOneLevel, "下级同级账户"});
  add({kCmdAllLevels, "所有下级账户"});
  add.Separator();
  if (!doc->IsAccounts()) add({kCmdOwnAccount, "含本账户账簿记录"});
  // One command and one flag, includeUnreviewed, under two labels: which one is shown depends on
  // the module.
  add({kCmdUnreviewed, doc->IsAccounts() ? "包含未核凭证" : "含对方账户账簿记录"});
  add({kCmdDropZero, "去掉利息为零的账户"});
  add.Separator();
  add({kCmdLedger, "查账"});
  add.Separator();
  if (doc->GetModule() == 2) {
    add({kCmdPost, "记账"});
    add.Separator();
  }
  menu.InsertBefore(57642, {kCmdRefresh, "刷新"});
}

// Does two things: sets the check mark of the item, if the menu has it, and tells whether the
// command may run now. RunModuleCommand relies on the second without a menu being open.
bool CQvxmView3::UpdateContextMenuCommands(int command) {
  CQvxmDoc3* doc = Doc();
  if (doc == nullptr) return false;
  const InterestConditions& c = doc->conditions;
  if (docframe::CommandItem* item = m_contextMenu.FindItem(command)) {
    switch (command) {
      case kCmdOneLevel: item->checked = !c.allLevels; break;
      case kCmdAllLevels: item->checked = c.allLevels; break;
      case kCmdUnreviewed: item->checked = c.includeUnreviewed; break;
      case kCmdOwnAccount: item->checked = doc->GetModule() == 2 && c.ownAccount; break;
      case kCmdDropZero: item->checked = c.dropZero; break;
      default: break;
    }
  }
  const bool body = m_region == RegionName::TEXT;
  switch (command) {
    case kCmdBack: return body && doc->GetDisplayColumn(2) >= 0;
    case kCmdSubAccounts:
      // HasSubAccounts queries the database, so it comes last, after the cheap tests.
      return body && doc->GetDisplayColumn(2) >= 0 && doc->HasSubAccounts(doc->RowAccount(m_nRow));
    case kCmdLedger: return body && HasRight(doc->IsAccounts() ? "0101" : "0201");
    // Both columns must be displayed because OnPostInterest reads codes and interest from the
    // displayed cells.
    case kCmdPost:
      return doc->GetModule() == 2 && postingAllowed_ && doc->GetDisplayColumn(2) >= 0 &&
             doc->GetDisplayColumn(21) >= 0 && HasRight("0213");
    default: return true;
  }
}

// Must name the same commands as the cases of RunModuleCommand.
bool CQvxmView3::TakesModuleCommand(int id) const {
  return docframe::IsOneOf(id, {kCmdSubAccounts, kCmdBack, kCmdOneLevel, kCmdAllLevels, kCmdOwnAccount, kCmdUnreviewed, kCmdDropZero, kCmdRefresh, kCmdLedger, kCmdPost});
}

// True means the command belongs here, even when its test refused it and nothing happened; false
// is left for foreign commands and a missing document.
bool CQvxmView3::RunModuleCommand(int id) {
  CQvxmDoc3* doc = Doc();
  if (doc == nullptr) return false;
  // A reference into the document, so a change made here is what LoadRows computes with on the
  // following Reload.
  InterestConditions& c = doc->conditions;
  switch (id) {
    case kCmdSubAccounts:
      if (UpdateContextMenuCommands(id)) {
        c.account = doc->RowAccount(m_nRow);
        Reload(0);
      }
      return true;
    case kCmdBack: {
      if (c.account.empty() || !UpdateContextMenuCommands(id)) return true;
      // Goes up from the row's own code. With 1002-01 listed and the row at 1002-01-03, `left`
      // becomes 1002-01 and the new account 1002, whose list then holds the account just left.
      std::string left = doc->RowAccount(m_nRow);
      std::size_t dash = left.rfind('-');
      left = dash == std::string::npos ? std::string() : left.substr(0, dash);
      // A blank row or a code without a dash gives no parent; the listed account stands in for it.
      if (left.empty()) left = c.account;
      dash = left.rfind('-');
      c.account = dash == std::string::npos ? std::string() : left.substr(0, dash);
      Reload(0);
      // Puts the cursor on the account that was left; if it is not listed, the cursor stays on row
      // 0 from Reload.
      for (int r = 0; r < doc->RowCount(); ++r)
        if (doc->RowAccount(r) == left) {
          m_nRow = r;
          break;
        }
      return true;
    }
    case kCmdOneLevel:
    case kCmdAllLevels:
      c.allLevels = id == kCmdAllLevels;
      Reload(m_nRow);
      return true;
    case kCmdOwnAccount:
      c.ownAccount = !c.ownAccount;
      Reload(m_nRow);
      return true;
    case kCmdUnreviewed:
      c.includeUnreviewed = !c.includeUnreviewed;
      Reload(m_nRow);
      return true;
    case kCmdDropZero:
      c.dropZero = !c.dropZero;
      Reload(m_nRow);
      return true;
    case kCmdRefresh:
      Reload(m_nRow);
      return true;
    case kCmdLedger: {
      const std::string code = doc->RowAccount(m_nRow);
      if (code.empty() || !UpdateContextMenuCommands(id) || !HasApp()) return true;
      // When no module is found, or one of another type, the cast gives null and nothing opens.
      if (auto* module = dynamic_cast<CFormDataType*>(GetApp().Modules().Find(doc->GetModule())))
        (void)module->OpenFormWithParams(doc->IsAccounts() ? 102 : 122, 0, {"01", "12", code});
      return true;
    }
    case kCmdPost:
      if (UpdateContextMenuCommands(id)) OnPostInterest();
      return true;
    default: return false;
  }
}

void CQvxmView3::Reload(int row) {
  CQvxmDoc3* doc = Doc();
  if (doc == nullptr) return;
  doc->LoadRows();
  // Needed after every change, since allLevels decides whether there is a foot row.
  InitLayout();
  // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow. Row
  // 9 of a list that now has four rows becomes row 3.
  m_nRow = std::clamp(row, 0, std::max(0, doc->RowCount() - 1));
  if (GetHost() != nullptr) UpdateScrollSizes(true);
}

void CQvxmView3::OnPostInterest() {
  CQvxmDoc3* doc = Doc();
  if (doc == nullptr || doc->GetDatabase() == nullptr || !Installed().posting) return;
  std::string date;
  std::string summary;
  if (!Installed().posting(*doc->GetDatabase(), doc->conditions.endDate, date, summary)) return;
  const int codeCol = doc->GetDisplayColumn(2);
  const int interestCol = doc->GetDisplayColumn(21);
  if (codeCol < 0 || interestCol < 0) return;
  std::vector<std::string> codes;
  std::vector<std::string> interests;
  // The two lists stay in step, entry for entry. Rows without a code, such as the blank row of an
  // empty table, are left out.
  for (int r = 0; r < doc->RowCount(); ++r) {
    const std::string code = doc->CellText(r, codeCol);
    if (TrimChars(code, " ").empty()) continue;
    codes.push_back(code);
    interests.push_back(doc->CellText(r, interestCol));
  }
  const PostingResult result = PostInterestLines(*doc->GetDatabase(), date, summary, codes, interests,
                                                 doc->LedgerTable(), doc->conditions.debit, qvacc::SignedInOperator());
  // Refused is reported, Declined ends quietly, and any other outcome counts as posted.
  if (result.outcome == PostingOutcome::Refused) {
    ShowMessage(result.message, MessageIcon::Error, "Quvane软件");
    return;
  }
  if (result.outcome == PostingOutcome::Declined) return;
  ShowMessage("记账完毕！", MessageIcon::Information);
  // Reached only after a posting, so a refused or declined one can be tried again in the same
  // window. Reload does not set it back.
  postingAllowed_ = false;
}

// With the name column not displayed, the code column shows the name instead. Only the drawing
// changes: the cell still holds the code, so RowAccount and posting go on working.
bool CQvxmView3::CustomDrawCell(docframe::DrawContext& dc, int row, int col, RegionName region) {
  const CQvxmDoc3* doc = Doc();
  if (doc == nullptr || region != RegionName::TEXT || doc->GetDisplayColumn(3) >= 0) return false;
  if (col != doc->GetDisplayColumn(2) || row < 0 || row >= doc->RowCount()) return false;
  DrawFormattedAligned(row, col, dc, doc->RowHidden(row, 0), "LEFT", region, 0);
  return true;
}
