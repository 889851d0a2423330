/*
 * Builds an account ledger for one account at a time out of a remembered list, in an amount,
 * quantity, foreign-currency or multi-column form. Conditions come from the stored list, from
 * SetParameters or from the dialog, and stay in members that the later steps share. LoadRows then
 * drives the work: BuildTitle picks the current account and derives the form and detail level, and
 * CollectLines queries the lines and turns them into rows. The multi-column form needs its rows
 * first, because its columns and page are computed from them before the definition can be loaded.
 */
#include "books/zw_sanl_doc.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>

#include "accounting/exchange_rate.h"
#include "accounting/voucher_rules.h"
#include "accounting/zw_subt.h"
#include "books/account_balances.h"
#include "books/ledger_queries.h"
#include "books/multi_column_queries.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "foundation/interface_services.h"
#include "foundation/jetsql/jet_translate.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"
#include "shell/app_session.h"
#include "shell/period_calendar.h"
#include "shell/qv_app.h"

using namespace qvbooks;

namespace {

constexpr std::size_t kMaxAccounts = 5000;  // more entries in a remembered list are dropped

// The runner lives inside the function, so it is constructed on first use and can be installed
// even during static initialisation of another unit. The returned reference is what
// InstallLedgerConditionsDialog assigns to.
LedgerConditionsRunner& Runner() {
  static LedgerConditionsRunner runner;
  return runner;
}

// Blank entries vanish and spaces around codes are trimmed: "1001; ;1002 " gives 1001 and 1002.
// When no further ';' is found, end becomes the text size, so start moves past it and the loop
// stops.
std::vector<std::string> SplitList(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= text.size() && out.size() < kMaxAccounts) {
    const std::size_t end = std::min(text.find(';', start), text.size());
    std::string part = TrimChars(text.substr(start, end - start), " ");
    if (!part.empty()) out.push_back(std::move(part));
    start = end + 1;
  }
  return out;
}

std::string JoinList(const std::vector<std::string>& list) {
  std::string out;
  for (const std::string& s : list) out += (out.empty() ? "" : ";") + s;
  return out;
}

// Normalises a remembered number to 0 or 1, so later tests such as bDetail == 0 and the stored
// text see just these two values.
int Flag(const std::string& text) { return TextToInt(TrimChars(text, " "), 0) != 0 ? 1 : 0; }

CQvEnvironment* Environment() {
  CQvSession* session = GetSession();
  return session != nullptr ? &session->Environment() : nullptr;
}

}  // namespace

namespace qvbooks {

void InstallLedgerConditionsDialog(LedgerConditionsRunner runner) { Runner() = std::move(runner); }

// With no runner installed the answer is the same as Cancel, so AskConditions fails and leaves the
// document's conditions alone.
bool RunLedgerConditionsDialog(CQvDatabase& db, LedgerConditions& conditions) {
  return Runner() ? Runner()(db, conditions) : false;
}

// The month is padded to two digits, so month 3 and voucher "A7" give "03_A7". An empty voucher or
// a month outside 1 to 12 gives an empty key, which callers can test for.
std::string VoucherKeyOfRow(int businessMonth, const std::string& voucher) {
  if (voucher.empty() || businessMonth < 1 || businessMonth > 12) return std::string();
  return FormatString("%02d_", businessMonth) + voucher;
}

}  // namespace qvbooks

// ==== parameters ===========================================================================

void CZwSanLDoc::ReadParameters() {
  // Without a session the year stays 0. The period text set here is provisional; BuildTitle
  // replaces it once the months are known.
  int year = 0;
  if (CQvEnvironment* env = Environment()) year = env->GetYear();
  sYear = std::to_string(year);
  sPeriod = sYear + " 年 01 月至 12 月";
  m_nExtraCells = kHiddenCells;
  bDetail = 1;
  nOutputMode = 0;
  nColumnCount = nDebitColumns = nFirstPageWidth = nColumnPage = 0;
  nPageFirstColumn = nPageColumns = nPageDebitColumns = 0;
  nColumnPages = 1;
  // -1 means that no amount columns have been placed yet. InitDefaultColumnHeads tests for it
  // before writing their captions.
  nPageColumnPos = -1;
  std::vector<std::string>& c = Conditions();
  // A list of the wrong length is replaced whole rather than patched, which guarantees that every
  // index read below exists.
  if (c.size() != kConditionCount) c = {"01", "12", "", "0", "1", "0", "1", "0", "1", "0", "5", "0", ""};
  sStartMonth = IsLedgerMonth(c[0]) ? c[0] : "01";
  sEndMonth = IsLedgerMonth(c[1]) ? c[1] : "12";
  // Two-digit months compare correctly as text ("09" < "10"). A remembered range that runs
  // backwards falls back to the whole year, whereas AskConditions swaps the two months.
  if (sStartMonth > sEndMonth) sStartMonth = "01", sEndMonth = "12";
  sAccount = TrimChars(c[2], " ");
  nOutputMode = std::clamp(TextToInt(TrimChars(c[3], " "), 0), 0, 2);
  bDetail = Flag(c[4]);
  bOptionA = Flag(c[5]);
  bOptionB = Flag(c[6]);
  bMultiColumn = Flag(c[7]);
  bHideEmptyColumns = Flag(c[8]);
  bRepeatTextColumns = Flag(c[9]);
  // Unreadable text counts as 5 and the result is held to 3..50, the same range AskConditions
  // applies to the dialog's answer.
  nFirstPageColumns = std::clamp(TextToInt(TrimChars(c[10], " "), 5), 3, 50);
  bOpenSubAccounts = Flag(c[11]);
  sAccountName.clear();
  nAccountIndex = 0;
  nAccountCount = 0;
  saAccounts = SplitList(c[12]);
}

// The positions must match those in ReadParameters, since the list has no names. The year is not
// stored; it is taken from the environment at each read.
void CZwSanLDoc::StoreParameters() {
  std::vector<std::string>& c = Conditions();
  c.resize(kConditionCount);
  c[0] = sStartMonth;
  c[1] = sEndMonth;
  c[2] = sAccount;
  c[3] = std::to_string(nOutputMode);
  c[4] = std::to_string(bDetail);
  c[5] = std::to_string(bOptionA);
  c[6] = std::to_string(bOptionB);
  c[7] = std::to_string(bMultiColumn);
  c[8] = std::to_string(bHideEmptyColumns);
  c[9] = std::to_string(bRepeatTextColumns);
  c[10] = std::to_string(nFirstPageColumns);
  c[11] = std::to_string(bOpenSubAccounts);
  c[12] = JoinList(saAccounts);
}

// Takes start month, end month and account, and checks all three before assigning anything, so a
// refusal leaves the document as it was. Success narrows the list to this one account, switches
// both options on and leaves the multi-column form. The remembered conditions are not rewritten
// here.
bool CZwSanLDoc::SetParameters(const std::vector<std::string>& params) {
  if (params.size() != 3) return false;
  const std::string account = TrimChars(params[2], " ");
  if (!IsLedgerMonth(params[0]) || !IsLedgerMonth(params[1]) || params[0] > params[1] || account.empty()) return false;
  sStartMonth = params[0];
  sEndMonth = params[1];
  sAccount = account;
  saAccounts = {account};
  nAccountIndex = 0;
  nAccountCount = 0;
  bOptionA = 1;
  bOptionB = 1;
  bMultiColumn = 0;
  return true;
}

// The dialog works on a copy, so Cancel changes no member. Its answer is checked again here,
// because the runner is supplied from outside.
bool CZwSanLDoc::AskConditions(bool) {
  if (m_pDatabase == nullptr) return false;
  LedgerConditions cond;
  cond.year = sYear;
  cond.startMonth = sStartMonth;
  cond.endMonth = sEndMonth;
  cond.account = sAccount;
  cond.accounts = saAccounts;
  cond.optionA = bOptionA;
  cond.optionB = bOptionB;
  cond.multiColumn = bMultiColumn;
  cond.hideEmptyColumns = bHideEmptyColumns;
  cond.repeatTextColumns = bRepeatTextColumns;
  cond.amountColumns = nFirstPageColumns;
  cond.openSubPages = bOpenSubAccounts;
  if (!RunLedgerConditionsDialog(*m_pDatabase, cond)) return false;
  sStartMonth = IsLedgerMonth(cond.startMonth) ? cond.startMonth : "01";
  sEndMonth = IsLedgerMonth(cond.endMonth) ? cond.endMonth : "12";
  // A reversed choice is taken as the same range: "09" to "03" becomes "03" to "09".
  if (sStartMonth > sEndMonth) std::swap(sStartMonth, sEndMonth);
  saAccounts.clear();
  for (const std::string& code : cond.accounts)
    if (!TrimChars(code, " ").empty() && saAccounts.size() < kMaxAccounts) saAccounts.push_back(TrimChars(code, " "));
  sAccount = TrimChars(cond.account, " ");
  bOptionA = cond.optionA != 0;
  bOptionB = cond.optionB != 0;
  bMultiColumn = cond.multiColumn != 0;
  bHideEmptyColumns = cond.hideEmptyColumns != 0;
  bRepeatTextColumns = cond.repeatTextColumns != 0;
  nFirstPageColumns = std::clamp(cond.amountColumns, 3, 50);
  bOpenSubAccounts = cond.openSubPages != 0;
  // An empty current account is filled from the head of the list; if that is empty too, there is
  // nothing to open and the conditions are not stored.
  if (sAccount.empty() && !saAccounts.empty()) sAccount = saAccounts.front();
  if (sAccount.empty()) return false;
  // The chosen account must be in the list, because BuildTitle takes the current account from the
  // list and not from sAccount.
  if (std::find(saAccounts.begin(), saAccounts.end(), sAccount) == saAccounts.end())
    saAccounts.insert(saAccounts.begin(), sAccount);
  // Stored before the expansion below, so the remembered list holds the accounts as chosen and not
  // their expanded sub-accounts. A fallback that clears bOpenSubAccounts is not remembered either.
  StoreParameters();
  if (bOpenSubAccounts) {
    nAccountCount = ExpandAccountList(ChartFlag(), bMultiColumn != 0, bOptionA != 0, bOptionB != 0, saAccounts,
                                      *m_pDatabase);
    // When the expansion yields nothing, the table still opens, on the chosen account alone.
    if (nAccountCount < 1) {
      bOpenSubAccounts = 0;
      saAccounts = {sAccount};
      nAccountCount = 1;
    }
  }
  return true;
}

// ==== definition ===========================================================================

void CZwSanLDoc::LoadFormDefinition() {
  // The loaded title is kept before it is overwritten. BuildTitle and CollectLines compose the
  // title again for other accounts and forms, and must start from the stored text rather than from
  // an already composed one.
  CQvDoc::LoadFormDefinition();
  sStoredTitle = m_definition.sFna;
  m_definition.sFna = LedgerTitle(sStoredTitle, Form(), ChartFlag() == 1, sAccount);
}

void CZwSanLDoc::InitDefaultTitle(CFormDefinition& definition) {
  definition.sFna.clear();
  definition.nTopNum = 3;
}

// The form decides the set: quantity and foreign forms get a quantity and a price column for
// debit, credit and balance, and the multi-column form omits the debit and credit amounts. A
// column created here as 130 is matched elsewhere by code 30. Visibility is applied last, once the
// list is complete.
void CZwSanLDoc::InitDefaultColumns(CFormDefinition& definition) {
  const int form = Form();
  const bool foreign = form == kFormForeign;
  const bool quantities = form != kFormAmount && form != kFormMultiColumn;
  const std::string qty = foreign ? "外币数" : "数  量";
  const std::string price = foreign ? "汇  率" : "单  价";
  std::vector<CFormColumn>& c = definition.columns;
  c.clear();
  c.emplace_back(2, 404, 0, 0, "年/STRING/MID");
  c.emplace_back(103, 202, 0, 0, "月/STRING/MID");
  c.emplace_back(104, 202, 0, 0, "日/STRING/MID");
  c.emplace_back(5, 404, 0, 0, "凭证\\号码/STRING/MID");
  c.emplace_back(106, 4040, 0, 0, "摘        要/STRING/LEFT");
  if (quantities) {
    c.emplace_back(130, 1010, 0, 4, qty + "/NUMBER/RIGHT");
    c.emplace_back(140, 1010, 2, 4, price + "/NUMBER/RIGHT");
  }
  if (form != kFormMultiColumn) c.emplace_back(20, 1212, 2, 2, "借方发生额/NUMBER/RIGHT");
  if (quantities) {
    c.emplace_back(132, 1010, 0, 4, qty + "/NUMBER/RIGHT");
    c.emplace_back(142, 1010, 2, 4, price + "/NUMBER/RIGHT");
  }
  if (form != kFormMultiColumn) c.emplace_back(22, 1212, 2, 2, "贷方发生额/NUMBER/RIGHT");
  c.emplace_back(23, 303, 0, 0, "余额方向/STRING/MID");
  if (quantities) {
    c.emplace_back(134, 1010, 0, 4, qty + "/NUMBER/RIGHT");
    c.emplace_back(144, 1010, 2, 4, price + "/NUMBER/RIGHT");
  }
  c.emplace_back(24, 1212, 2, 2, "余      额/NUMBER/RIGHT");
  c.emplace_back(50, 303, 0, 0, "操\\作\\员/STRING/MID");
  ApplyColumnVisibility(definition);
}

// Later pages of the multi-column form drop the balance, and also the text columns unless these
// are to be repeated. Keep is returned where the form does not decide. An index outside the
// columns throws, because at() is used.
ColumnVisibility CZwSanLDoc::GetColumnVisibility(const CFormDefinition& definition, int column) {
  const int code = definition.columns.at(static_cast<std::size_t>(column)).Code();
  const int form = Form();
  const bool laterPage = form == kFormMultiColumn && nColumnPage > 0;
  switch (code) {
    case 3:
    case 4:
    case 5:
    case 6:
      return laterPage && bRepeatTextColumns == 0 ? ColumnVisibility::Hide : ColumnVisibility::Show;
    case 20:
    case 22:
      return form == kFormMultiColumn ? ColumnVisibility::Hide : ColumnVisibility::Show;
    case 23:
    case 24:
      return laterPage ? ColumnVisibility::Hide : ColumnVisibility::Show;
    case 30:
    case 32:
    case 34:
    case 40:
    case 42:
    case 44:
      return form == kFormAmount || form == kFormMultiColumn ? ColumnVisibility::Hide : ColumnVisibility::Show;
    case 50:
      return form == kFormMultiColumn ? ColumnVisibility::Hide : ColumnVisibility::Keep;
    default:
      return ColumnVisibility::Keep;
  }
}

// The auxiliary caption and value are added for the quantity and foreign forms alone, so the form
// number must be set before the definition is loaded.
void CZwSanLDoc::InitDefaultNotes(CFormDefinition& definition) {
  const int form = Form();
  std::vector<CFormHeadNote>& n = definition.notes;
  n = {CFormHeadNote(0, 0, 1, 1, 0, "账户代码前导", "账户代码："), CFormHeadNote(0, 0, 10, 1, 0, "账户代码", "系统生成"),
       CFormHeadNote(0, 1, 1, 1, 0, "账户名称前导", "账户名称："), CFormHeadNote(0, 1, 10, 1, 0, "账户名称", "系统生成"),
       CFormHeadNote(0, 0, 45, 1, 0, "日期", "系统生成")};
  if (form == kFormQuantity || form == kFormForeign) {
    n.emplace_back(0, 0, 80, 1, 0, "辅助核算类型名", form == kFormQuantity ? "数量单位：" : "币    种：");
    n.emplace_back(0, 0, 88, 1, 0, "辅助核算", "系统生成");
  }
  n.emplace_back(0, 1, 88, 1, 0, "页码", "第 #pc#pp 页");
  n.emplace_back(0, 1, 89, 1, 0, "套打页码", "#pc#pp");
  n.emplace_back(1, 0, 0, 1, 0, "主管前导", "会计主管：");
  n.emplace_back(1, 0, 10, 1, 0, "主管名", "系统生成");
  n.emplace_back(1, 0, 80, 1, 0, "制表员前导", "制表：");
  n.emplace_back(1, 0, 88, 1, 0, "操作员(制表)", "");
}

// Uses the page that ComputeColumnPage has chosen and the captions and widths from
// LoadMultiColumnRows, so both must have run before the definition is loaded for a multi-column
// page.
void CZwSanLDoc::CompleteDefinition(CFormDefinition& definition) {
  if (Form() != kFormMultiColumn) return;
  // The page's amount columns stand right after the balance; earlier pages' are dropped.
  std::vector<CFormColumn>& columns = definition.columns;
  // Without this, each reload would add another set of amount columns next to the previous page's.
  columns.erase(std::remove_if(columns.begin(), columns.end(), [](const CFormColumn& c) { return c.Code() == 0; }),
                columns.end());
  // The balance column is the anchor for the insertion. If the definition lacks it, the default
  // columns are restored, and should it still be absent the amounts go to the end.
  auto balance = std::find_if(columns.begin(), columns.end(), [](const CFormColumn& c) { return c.Code() == 24; });
  if (balance == columns.end()) {
    InitDefaultColumns(definition);
    balance = std::find_if(columns.begin(), columns.end(), [](const CFormColumn& c) { return c.Code() == 24; });
  }
  std::size_t at = balance == columns.end() ? columns.size() : static_cast<std::size_t>(balance - columns.begin()) + 1;
  // Counts displayed columns, not positions in the list, since rows and captions are placed by
  // displayed column. A balance hidden on a later page therefore does not shift the amounts.
  nPageColumnPos = 0;
  for (std::size_t i = 0; i < at && i < columns.size(); ++i)
    if (columns[i].IsDisplayed()) ++nPageColumnPos;
  for (int j = 0; j < nPageColumns; ++j) {
    const std::size_t c = static_cast<std::size_t>(nPageFirstColumn + j);
    // A column without a known width gets 10. The width goes into the hundreds of the size value
    // below: 14 gives 1412.
    const int width = c < naColumnWidths.size() ? std::clamp(naColumnWidths[c], 1, 99) : 10;
    std::string caption = c < saColumnNames.size() ? saColumnNames[c] : std::string();
    if (definition.nTopNum >= 3) caption = SplitCaption(caption);
    // The position advances with each insertion; a fixed one would put the page's columns in
    // reverse order.
    columns.insert(columns.begin() + static_cast<std::ptrdiff_t>(at++),
                   CFormColumn(100, width * 100 + 12, 2, 2, caption + "/NUMBER/RIGHT"));
  }
}

void CZwSanLDoc::InitDefaultColumnHeads(CFormDefinition& definition) {
  definition.topWords.clear();
  const int rows = std::max(1, definition.nTopNum);
  // Turns a zero-based first column and a count into one-based inclusive bounds: first 3 with
  // count 2 covers columns 4 to 5.
  auto block = [&](int first, int count, int row1, int row2, const std::string& text) {
    definition.topWords.emplace_back(first + 1, row1, first + count, row2, text);
  };
  // Writes a common heading over the located columns and a word under each in the last head row.
  // It returns false when the columns cannot be located or there is just one head row, and the
  // caller then lets them span the full height.
  auto group = [&](const std::vector<int>& listed, const std::string& over, const std::vector<std::string>& under) {
    int first = -1;
    std::vector<int> codes;
    if (!LocateColumnGroup(&definition, first, codes, listed) || first < 0 || rows < 2) return false;
    block(first, static_cast<int>(codes.size()), 1, rows - 1, over);
    for (std::size_t k = 0; k < codes.size(); ++k) {
      // The word is looked up by the code's place in the full list, so a hidden column does not
      // shift the others. With 30 hidden from {30, 40, 20}, column 40 still gets the price word.
      const auto at = std::find(listed.begin(), listed.end(), codes[k]);
      const std::size_t index = static_cast<std::size_t>(at - listed.begin());
      block(first + static_cast<int>(k), 1, rows, rows, index < under.size() ? under[index] : "");
    }
    return true;
  };
  std::vector<int> spanned = {5, 6, 50};
  if (!group({2, 3, 4}, "#fy", {"年", "月", "日"})) spanned.insert(spanned.end(), {2, 3, 4});
  const int form = Form();
  const bool foreign = form == kFormForeign;
  const std::string qty = foreign ? "外币数" : "数  量";
  const std::string price = foreign ? "汇  率" : "单  价";
  if (form == kFormQuantity || form == kFormForeign) {
    if (!group({30, 40, 20}, "借        方", {qty, price, "金  额"})) spanned.insert(spanned.end(), {30, 40, 20});
    if (!group({32, 42, 22}, "贷        方", {qty, price, "金  额"})) spanned.insert(spanned.end(), {32, 42, 22});
    if (!group({23, 34, 44, 24}, "余      额", {"方\\向", qty, price, "金  额"}))
      spanned.insert(spanned.end(), {23, 34, 44, 24});
  } else {
    if (form != kFormMultiColumn) spanned.insert(spanned.end(), {20, 22});
    if (!group({23, 24}, form == kFormMultiColumn ? "余  额" : "余      额", {"方\\向", "金  额"}))
      spanned.insert(spanned.end(), {23, 24});
  }
  SpanColumnHeads(definition, spanned);
  // Amount columns have no group above them, so each caption fills all head rows, and is split
  // when there are at least three.
  if (form == kFormMultiColumn && nPageColumnPos >= 0)
    for (int j = 0; j < nPageColumns; ++j) {
      const std::size_t c = static_cast<std::size_t>(nPageFirstColumn + j);
      std::string caption = c < saColumnNames.size() ? saColumnNames[c] : std::string();
      if (rows >= 3) caption = SplitCaption(caption);
      block(nPageColumnPos + j, 1, 1, rows, caption);
    }
}

// Must run after the last load of the definition, because loading brings the "#fy" placeholder
// back. For 2024 it becomes "2024年".
void CZwSanLDoc::ExpandYearInColumnHeads() {
  int year = TextToInt(sYear, 0);
  for (CFormTopWord& word : m_definition.topWords)
    word.sWords = ReplaceText(word.sWords, "#fy", std::to_string(year) + "年");
}

// ==== rows =================================================================================

void CZwSanLDoc::LoadRows() {
  // The order matters: CollectLines chooses its query by the form and detail level that BuildTitle
  // settles.
  BuildTitle();
  (void)CollectLines();
  ExpandYearInColumnHeads();
}

// Settles everything that depends on the current account: its name, whether it has sub-accounts,
// the form, the auxiliary text, the title and the detail level.
void CZwSanLDoc::BuildTitle() {
  if (saAccounts.empty() && !sAccount.empty()) saAccounts.push_back(sAccount);
  nAccountCount = static_cast<int>(saAccounts.size());
  // Keeps the index valid after the list has shrunk: index 7 in a list of three becomes 2.
  nAccountIndex = nAccountCount == 0 ? 0 : std::clamp(nAccountIndex, 0, nAccountCount - 1);
  sAccount = nAccountCount == 0 ? std::string() : saAccounts[static_cast<std::size_t>(nAccountIndex)];
  sAccountName.clear();
  int fz = 0;
  std::string fzn;
  const std::string chart = ChartFlag() == 1 ? "Subt" : "XM";
  // A code with a pattern character or ';' does not name a single account, so it gets no name and
  // counts as a summary account.
  if (sAccount.find_first_of("*?;") == std::string::npos) {
    // The count includes the account itself, so more than one means it has sub-accounts. The dash
    // before the wildcard keeps 1002 from also matching 10021.
    const long count = SqlLong(m_pDatabase, "Select Count(*) From " + chart + " Where KNO=? Or KNO Like ?",
                               {sAccount, jetsql::LikeLiteral(sAccount) + "-*"});
    bSummaryAccount = count > 1 ? 1 : 0;
    std::size_t from = 0;
    // Looks up each level from the top: "1002-01-03" reads 1002, then 1002-01, then the full code,
    // and joins the names with "/". Levels without a name are skipped.
    while (true) {
      const std::size_t dash = sAccount.find('-', from);
      const std::string prefix = sAccount.substr(0, dash);
      const std::string name = SqlString(m_pDatabase, "Select Rtrim(NA) From " + chart + " Where KNO=?", {prefix});
      if (!name.empty()) sAccountName += (sAccountName.empty() ? "" : "/") + name;
      if (dash == std::string::npos) break;
      from = dash + 1;
    }
    // An account with sub-accounts keeps fz at 0, so its own auxiliary setting has no say in the
    // form.
    if (!bSummaryAccount) {
      fz = TextToInt(TrimChars(SqlString(m_pDatabase, "Select Rtrim(FZ) From " + chart + " Where KNO=?", {sAccount}), " "));
      fzn = SqlString(m_pDatabase, "Select Rtrim(FZN) From " + chart + " Where KNO=?", {sAccount});
    }
  } else {
    bSummaryAccount = 1;
  }
  sPeriod = LedgerPeriod(sYear, sStartMonth, sEndMonth);
  sAuxiliary.clear();
  const int form = LedgerFormOf(bSummaryAccount != 0, bMultiColumn != 0, fz);
  if (form == kFormQuantity && fz == kFormQuantity) sAuxiliary = fzn;
  if (form == kFormForeign) sAuxiliary = qvacc::GetCurrencyName(fzn, *m_pDatabase);
  // The new form number is set before loading, because the default columns, notes and heads depend
  // on it. The multi-column form waits for CollectLines, where its amount columns become known.
  if (form != Form()) {
    m_entry.nForm = form;
    if (form != kFormMultiColumn) LoadFormDefinition();
  }
  m_definition.sFna = LedgerTitle(sStoredTitle, form, ChartFlag() == 1, sAccount);
  // Comes last because mode 0 depends on both the form and bSummaryAccount.
  ApplyOutputMode(nOutputMode);
}

// Mode 1 forces single lines and mode 2 monthly ones. Mode 0 decides by account: an account
// without sub-accounts is shown in detail, one with them by month, except that the multi-column
// form starts in detail.
void CZwSanLDoc::ApplyOutputMode(int mode) {
  nOutputMode = std::clamp(mode, 0, 2);
  if (nOutputMode == 1)
    bDetail = 1;
  else if (nOutputMode == 2)
    bDetail = 0;
  else
    bDetail = Form() == kFormMultiColumn || bSummaryAccount == 0 ? 1 : 0;
}

// The carry-forward line is allowed when the adjacent year file is found, or for table P0 when the
// environment's month is 12. A missing boundary date forbids it in either case, and without an
// environment or database the default rule is returned.
qvbooks::CarryForward CZwSanLDoc::CarryForwardRule() {
  CarryForward rule;
  CQvEnvironment* env = Environment();
  if (env == nullptr || m_pDatabase == nullptr) return rule;
  rule.allowed = !env->GetAdjacentYearFile(false).empty() || (LedgerTable() == "P0" && env->GetMonth() == 12);
  rule.date = CPeriodCalendar::GetBoundaryText(*m_pDatabase, 12, true);
  if (rule.date.empty()) rule.allowed = false;
  return rule;
}

int CZwSanLDoc::CollectLines() {
  nColumnCount = 0;
  nDebitColumns = 0;
  ClearRows();
  int count = 0;
  const int form = Form();
  if (form == kFormMultiColumn) {
    qvbooks::MultiColumnStore rows;
    (void)LoadMultiColumnRows(rows);
    // The page depends on the number of columns left after loading, and the definition on the
    // page, so these steps cannot be swapped.
    ComputeColumnPage();
    LoadFormDefinition();
    m_definition.sFna = LedgerTitle(sStoredTitle, form, ChartFlag() == 1, sAccount);
    count = FormatMultiColumnRows(std::move(rows));
  } else if (form != kFormAmount) {
    // The quantity and foreign forms use this one query whatever bDetail says.
    qvbooks::QuantityLineStore lines;
    QueryQuantityLedger(bOptionA != 0, bOptionB != 0, sAccount, sStartMonth, sEndMonth, lines, *m_pDatabase,
                        LedgerTable());
    count = FormatQuantityRows(std::move(lines));
  } else {
    if (bDetail) {
      qvbooks::LedgerLineStore lines;
      QueryDetailLedger(LedgerTable(), bOptionA != 0, bOptionB != 0, sAccount, sStartMonth, sEndMonth, lines,
                        *m_pDatabase);
      count = FormatAmountRows(std::move(lines));
    } else {
      std::vector<CLedgerLine> lines;
      QueryMonthlyLedger(LedgerTable(), bOptionA != 0, bOptionB != 0, sAccount, sStartMonth, sEndMonth, lines,
                         *m_pDatabase);
      count = FormatAmountRows(lines);
    }
  }
  // An account without lines still shows one blank row. The returned count was taken before, so it
  // stays 0.
  if (m_rows.empty()) AppendBlankRow();
  ComputeFormulaColumns();
  ComputeTotals();
  return count;
}

// A row has room for the displayed cells and the hidden ones after them: 12 displayed with 5
// hidden make 17. A negative number of extra cells counts as none.
qvbooks::LedgerRowPlaces CZwSanLDoc::RowPlaces() const {
  const int n = DisplayedCount();
  return LedgerRowPlaces::Of([this](int code) { return GetDisplayColumn(code); }, n, nPageColumnPos,
                             static_cast<std::size_t>(n + std::max(0, m_nExtraCells)));
}

// Adds a row for each line in one of two ways: at once, or by a maker that runs when a row is
// first read. The store is consumed either way.
template <class Line, class Write>
void CZwSanLDoc::AppendLineRows(qvbooks::LineStore<Line>&& lines, Write write) {
  const LedgerRowPlaces places = RowPlaces();
  Line line;  // each line read into it in turn, its texts' room reused
  // Rows and their flags are parallel lists, so both grow together here.
  if (!RowsMayWait()) {
    m_rows.reserve(m_rows.size() + lines.size());
    m_rowFlags.reserve(m_rowFlags.size() + lines.size());
    for (std::size_t k = 0; k < lines.size(); ++k) {
      lines.Read(k, line);
      docframe::Row row;
      std::string flags;
      (void)MakeBlankRow(row, flags);
      write(line, places, row);
      m_rows.push_back(std::move(row));
      m_rowFlags.push_back(std::move(flags));
    }
    return;
  }
  // Each row is formatted, placed and normalised when it is first read, as it would
  // have been now: a row depends on its own line alone. A line is read once, for its row,
  // and let go at once: the store's blocks go as their rows are made, and the rows take
  // their room (a whole table read in order grows by the rows less the lines, not by
  // both). The maker, and what is left of the lines with it, go once the last row is made.
  const std::size_t rows = lines.size();
  // The size is read before this move, which empties the local store. Shared ownership keeps the
  // lines alive after this call returns, for as long as the maker exists.
  auto kept = std::make_shared<qvbooks::LineStore<Line>>(std::move(lines));
  // The places are captured by value, so a row made later uses the column layout of this moment.
  // The maker also holds the document's pointer and must not outlive it.
  AppendRowsMadeLater(rows, [this, kept, places, write, line](std::size_t k, docframe::Row& cells,
                                                              std::string&) mutable {
    kept->Read(k, line);
    kept->Release(k);
    write(line, places, cells);
    NormaliseRowNumbers(cells);
  });
}

// Rows are made at once if a displayed column has format kind 2, or is a number with a scale or
// more than 6 extra decimals. Columns without a format do not matter.
bool CZwSanLDoc::RowsMayWait() const {
  for (int col = 0; col < DisplayedCount(); ++col) {
    const CColumnFormat* format = DisplayedFormat(col);
    if (format == nullptr) continue;
    if (format->kind == 2) return false;
    if (format->IsNumber() && (format->scale != 0 || format->moreDecimals > 6)) return false;
  }
  return true;
}

int CZwSanLDoc::FormatAmountRows(const std::vector<CLedgerLine>& lines) {
  return FormatAmountRows(qvbooks::LedgerLineStore::Of(lines));
}

// The count is taken before the carry-forward line is added, so 30 lines with one carried forward
// give 31 rows and a result of 30. That line is derived from the store, hence before the store is
// moved away.
int CZwSanLDoc::FormatAmountRows(qvbooks::LedgerLineStore lines) {
  ClearRows();
  const int count = static_cast<int>(lines.size());
  if (const std::optional<CLedgerLine> last = AmountCarryForwardLine(lines, CarryForwardRule())) lines.push_back(*last);
  AppendLineRows(std::move(lines), &qvbooks::WriteAmountRow);
  return count;
}

int CZwSanLDoc::FormatQuantityRows(const std::vector<CQuantityLedgerLine>& lines) {
  return FormatQuantityRows(qvbooks::QuantityLineStore::Of(lines));
}

// Works like FormatAmountRows, with the quantity line's own carry-forward and writer; the result
// again leaves out the added line.
int CZwSanLDoc::FormatQuantityRows(qvbooks::QuantityLineStore lines) {
  ClearRows();
  const int count = static_cast<int>(lines.size());
  if (const std::optional<CQuantityLedgerLine> last = QuantityCarryForwardLine(lines, CarryForwardRule()))
    lines.push_back(*last);
  AppendLineRows(std::move(lines), &qvbooks::WriteQuantityRow);
  return count;
}

int CZwSanLDoc::FormatMultiColumnRows(const std::vector<CMultiColumnRow>& rows) {
  qvbooks::MultiColumnStore store = qvbooks::MultiColumnStore::Of(rows);
  // The column count is taken from the first row, with 0 for an empty list, as front() may not be
  // called on one.
  store.SetColumns({rows.empty() ? 0 : rows.front().amounts.size(), {}});
  return FormatMultiColumnRows(std::move(store));
}

// The page is copied into the writer, so rows made later keep the columns of the page they were
// built for even if the members have changed since.
int CZwSanLDoc::FormatMultiColumnRows(qvbooks::MultiColumnStore rows) {
  ClearRows();
  ColumnPage page;
  page.firstColumn = nPageFirstColumn;
  page.columns = nPageColumns;
  const int count = static_cast<int>(rows.size());
  if (const std::optional<CMultiColumnRow> last = MultiColumnCarryForwardRow(rows, page, CarryForwardRule()))
    rows.push_back(*last);  // no amount: the same in every column numbering
  AppendLineRows(std::move(rows), [page](const CMultiColumnRow& row, const LedgerRowPlaces& places,
                                         docframe::Row& cells) { WriteMultiColumnRow(row, page, places, cells); });
  return count;
}

// Codes, names and widths are parallel lists, cleared together because this runs again at every
// reload. With bDetail at 0 the query is told so through its last argument.
int CZwSanLDoc::LoadMultiColumnRows(qvbooks::MultiColumnStore& rows) {
  saColumnCodes.clear();
  saColumnNames.clear();
  naColumnWidths.clear();
  nDebitColumns =
      CollectMultiColumnAccounts(ChartFlag(), sAccount, saColumnCodes, saColumnNames, naColumnWidths, *m_pDatabase);
  nColumnCount = static_cast<int>(saColumnCodes.size());
  QueryMultiColumnRows(ChartFlag(), bOptionA != 0, bOptionB != 0, sAccount, saColumnCodes, nDebitColumns,
                       sStartMonth, sEndMonth, rows, *m_pDatabase, bDetail == 0);
  // Hiding works on the three lists and the rows together so that their column numbers still
  // agree, and it returns the new number of debit columns.
  if (bHideEmptyColumns)
    nDebitColumns = HideEmptyColumns(saColumnCodes, saColumnNames, naColumnWidths, rows, nDebitColumns);
  // Fitted after hiding, so the widths belong to the remaining columns. The column count is then
  // taken again, as ComputeColumnPage divides the pages by it.
  FitColumnWidthsToAmounts(rows, naColumnWidths);
  nColumnCount = static_cast<int>(saColumnCodes.size());
  return static_cast<int>(rows.size());
}

// The qualified name is needed because this member hides the free function. The requested page
// goes in and the page actually used comes back, so nColumnPage may change here.
void CZwSanLDoc::ComputeColumnPage() {
  const ColumnPage page =
      qvbooks::ComputeColumnPage(nColumnCount, nFirstPageColumns, bRepeatTextColumns != 0, nColumnPage, nDebitColumns);
  nColumnPages = page.pages;
  nFirstPageWidth = page.firstPageWidth;
  nColumnPage = page.page;
  nPageFirstColumn = page.firstColumn;
  nPageColumns = page.columns;
  nPageDebitColumns = page.debitColumns;
}
