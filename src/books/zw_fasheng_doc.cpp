/*
 * Builds the rows of an account balance table over a date range, for the accounts under one chosen
 * account or from the top of the chart, and shows them with a foot row of totals. The conditions
 * come from a list of nine texts or from a dialog; loading then lists the accounts, has their
 * balances worked out, picks the form that suits and writes one row for each account. The form
 * number joins two choices, movements (bit 0) and auxiliary kind (times 4), and decides the
 * columns, so it must be settled before rows are written. Rows carry extra cells behind the
 * displayed ones, which the view reads for its totals. Menu commands change the document's members
 * and then reload everything.
 */
#include "books/zw_fasheng_doc.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "books/account_range.h"
#include "books/ledger_format.h"
#include "foundation/dates.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/db/sql_value.h"
#include "foundation/interface_services.h"
#include "foundation/jetsql/jet_translate.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"
#include "shell/app_session.h"
#include "shell/period_calendar.h"
#include "shell/qv_app.h"

using docframe::RegionName;
using namespace qvbooks;

namespace {

// A function-local static is made on first use, so a runner may be installed from the start-up
// code of another source file. It is empty until then.
AccountRangeRunner& Runner() {
  static AccountRangeRunner runner;
  return runner;
}

// Every non-zero number becomes 1 ("2" reads as 1). The movements flag is added into the form
// number, where a 2 would disturb the other parts.
int Flag(const std::string& text) { return TextToInt(TrimChars(text, " "), 0) != 0 ? 1 : 0; }

// The display positions of the twelve figures: opening, debit, credit, closing, each as
// quantity, price, amount.
constexpr int kFigureCodes[12] = {30, 40, 20, 33, 43, 23, 34, 44, 24, 36, 46, 26};

// Takes an index into kFigureCodes or a bare kind 0 to 2, since only the remainder by 3 counts:
// index 7 (code 44, the credit price) gives 1, a price.
std::string Figure(double value, int figure) {
  const int kind = figure % 3;  // 0 quantity, 1 price, 2 amount
  if (kind == 0) return LedgerNumber(value, 2, 4);
  if (kind == 1) return LedgerNumber(value, 0, 4);
  return LedgerNumber(value, 0, 2);
}

}  // namespace

namespace qvbooks {

void InstallAccountRangeDialog(AccountRangeRunner runner) { Runner() = std::move(runner); }

// With no runner installed the answer is false, the same as a dialog that was not accepted, so
// AskConditions leaves the conditions as they were.
bool RunAccountRangeDialog(CQvDatabase& db, AccountRangeRequest& request) {
  return Runner() ? Runner()(db, request) : false;
}

}  // namespace qvbooks

// ==== parameters ===========================================================================

void CZwFaShengEDoc::ReadParameters() {
  // The kind is not known until LoadRows has asked for the balances; until then the form is the
  // one without quantities.
  nAuxKind = 0;
  m_nExtraCells = kHiddenCells;
  int year = 0;
  if (CQvSession* session = GetSession()) year = session->Environment().GetYear();
  // The default period: the business month of today's date.
  std::tm tm{};
  const std::time_t now = Services().Now();
  localtime_r(&now, &tm);
  // tm_mon counts from 0, so March is 2 + 1 = 3. Only the month's number comes from the clock: its
  // first and last dates come from the file's calendar, and stay empty without a database.
  const int month = std::clamp(tm.tm_mon + 1, 1, 12);
  std::string start, end;
  if (m_pDatabase != nullptr) {
    start = CPeriodCalendar::GetBoundaryText(*m_pDatabase, month, false);
    end = CPeriodCalendar::GetBoundaryText(*m_pDatabase, month, true);
  }
  std::vector<std::string>& c = Conditions();
  // A list of any other length is replaced as a whole, in the stored conditions too, since c is a
  // reference. The order is start, end, account, levels, unreviewed, own account, drop flat, drop
  // idle, movements, and AskConditions must write the same. By default: one level, own account
  // included, closing balances only.
  if (c.size() != kConditionCount) c = {start, end, "", "1", "0", "1", "0", "0", "0"};
  sStartDate = DateInYear(c[0], year, start);
  sEndDate = DateInYear(c[1], year, end);
  sAccount = TrimChars(c[2], " ");
  // Anything but "0" becomes "1". Some places test for "0" and others for "1", and they agree only
  // while no third value gets in.
  sLevels = TrimChars(c[3], " ") == "0" ? "0" : "1";
  bIncludeUnreviewed = Flag(c[4]);
  bOwnAccount = Flag(c[5]);
  bDropFlat = Flag(c[6]);
  bDropIdle = Flag(c[7]);
  bWithMovements = Flag(c[8]);
  m_entry.nForm = bWithMovements;
}

// The dialog works on a copy of the members, and nothing is written back unless it returns true.
// An accepted answer goes both to the members and to the stored conditions, from which
// ReadParameters can set the same members again.
bool CZwFaShengEDoc::AskConditions(bool) {
  if (m_pDatabase == nullptr) return false;
  AccountRangeRequest request;
  request.chartFlag = ChartFlag();
  int year = 0;
  if (CQvSession* session = GetSession()) year = session->Environment().GetYear();
  request.year = std::to_string(year);
  request.startDate = sStartDate;
  request.endDate = sEndDate;
  request.account = sAccount;
  request.levels = sLevels;
  request.includeUnreviewed = bIncludeUnreviewed;
  request.ownAccount = bOwnAccount;
  request.dropFlat = bDropFlat;
  request.dropIdle = bDropIdle;
  request.closingOnly = bWithMovements == 0;
  if (!RunAccountRangeDialog(*m_pDatabase, request)) return false;
  sStartDate = request.startDate;
  sEndDate = request.endDate;
  sAccount = TrimChars(request.account, " ");
  sLevels = request.levels == "0" ? "0" : "1";
  bIncludeUnreviewed = request.includeUnreviewed != 0;
  bOwnAccount = request.ownAccount != 0;
  bDropFlat = request.dropFlat != 0;
  // Leaving out accounts without movements goes with the movements form only. A closing-only
  // answer clears the flag even if the dialog left it set, just as the menu offers that command
  // only with movements.
  bDropIdle = request.closingOnly ? 0 : request.dropIdle != 0;
  bWithMovements = request.closingOnly ? 0 : 1;
  m_entry.nForm = bWithMovements;
  // The positions are those ReadParameters reads; a condition added here needs its place, its
  // default and its reading there as well.
  Conditions() = {sStartDate,
                  sEndDate,
                  sAccount,
                  sLevels,
                  std::to_string(bIncludeUnreviewed),
                  std::to_string(bOwnAccount),
                  std::to_string(bDropFlat),
                  std::to_string(bDropIdle),
                  std::to_string(bWithMovements)};
  return true;
}

// ==== definition ===========================================================================

void CZwFaShengEDoc::InitDefaultTitle(CFormDefinition& definition) {
  definition.sFna = "账户余额及发生额表";
  definition.nOpen = 0;
  definition.nTopNum = 2;
}

// The columns follow from the form number: form 0 has 4 (code, name, closing direction and
// balance), form 1 has 8, form 4 has 6 and form 5, which is 1 + 4, has all 16. The figures are
// looked up elsewhere by the last two digits of the codes given here: 130, 140 and 120 are the 30,
// 40 and 20 of kFigureCodes.
void CZwFaShengEDoc::InitDefaultColumns(CFormDefinition& definition) {
  const bool movements = (Form() & 1) != 0;
  const bool aux = Form() / 4 != 0;
  std::vector<CFormColumn>& c = definition.columns;
  c.clear();
  c.emplace_back(2, 1414, 0, 0, "账户代码/CLASSNOSTRING/LEFT");
  c.emplace_back(movements ? 3 : 103, 4040, 0, 0, "账户名称/MDBSTRING/LEFT");
  if (movements) {
    // The direction columns are three wide: their head under 期初余额 and 期末余额 reads
    // 方向 whole (two wide held one character of it).
    c.emplace_back(104, 303, 0, 0, "期初余额方向/STRING/MID");
    if (aux) {
      c.emplace_back(130, 808, 0, 4, "期初数量/NUMBER/RIGHT");
      c.emplace_back(140, 1010, 2, 4, "期初单价/NUMBER/RIGHT");
    }
    c.emplace_back(120, 1212, 2, 2, "期初余额/NUMBER/RIGHT");
    if (aux) {
      c.emplace_back(133, 707, 0, 4, "借方数量发生数/NUMBER/RIGHT");
      c.emplace_back(143, 909, 2, 4, "借发生额单价/NUMBER/RIGHT");
    }
    c.emplace_back(123, 1010, 2, 2, "借方发生额/NUMBER/RIGHT");
    if (aux) {
      c.emplace_back(134, 707, 0, 4, "贷方数量发生数/NUMBER/RIGHT");
      c.emplace_back(144, 909, 2, 4, "贷发生额单价/NUMBER/RIGHT");
    }
    c.emplace_back(124, 1010, 2, 2, "贷方发生额/NUMBER/RIGHT");
  }
  c.emplace_back(125, 303, 0, 0, "期末余额方向/STRING/MID");
  if (aux) {
    c.emplace_back(136, 808, 0, 4, "期末数量/NUMBER/RIGHT");
    c.emplace_back(146, 1010, 2, 4, "期末单价/NUMBER/RIGHT");
  }
  c.emplace_back(126, 1212, 2, 2, "期末余额/NUMBER/RIGHT");
  ApplyColumnVisibility(definition);
}

// The account code column alone answers Show: RowAccount reads a row's account from its cell, and
// opening sub-accounts or finding the row again after going back depends on it. A column out of
// range makes at() throw.
ColumnVisibility CZwFaShengEDoc::GetColumnVisibility(const CFormDefinition& definition, int column) {
  return definition.columns.at(static_cast<std::size_t>(column)).Code() == 2 ? ColumnVisibility::Show
                                                                              : ColumnVisibility::Keep;
}

// The note names are keys: GetHeadNoteValue compares them letter by letter to put in the account's
// code, its name and the dates. A name changed here must be changed there too.
void CZwFaShengEDoc::InitDefaultNotes(CFormDefinition& definition) {
  definition.notes = {
      CFormHeadNote(0, 0, 1, 1, 0, "账户代码前导", "账户代码："), CFormHeadNote(0, 0, 10, 1, 0, "账户代码", "系统生成"),
      CFormHeadNote(0, 1, 1, 1, 0, "账户名称前导", "账户名称："), CFormHeadNote(0, 1, 10, 1, 0, "账户名称", "系统生成"),
      CFormHeadNote(0, 1, 40, 1, 0, "日期", "系统生成"),          CFormHeadNote(0, 1, 85, 1, 0, "页码", "第 #pp 页"),
      CFormHeadNote(0, 1, 86, 1, 0, "套打页码", "#pp"),           CFormHeadNote(1, 0, 0, 1, 0, "主管前导", "会计主管："),
      CFormHeadNote(1, 0, 10, 1, 0, "主管名", "系统生成"),        CFormHeadNote(1, 0, 80, 1, 0, "制表员前导", "制表："),
      CFormHeadNote(1, 0, 88, 1, 0, "操作员(制表)", ""),
  };
}

// Heads lie in two rows. A group whose columns can be located together gets a caption in row 1
// with the parts named in row 2; columns that form no group are gathered in `spanned` and handed
// to SpanColumnHeads at the end.
void CZwFaShengEDoc::InitDefaultColumnHeads(CFormDefinition& definition) {
  definition.topWords.clear();
  const int aux = Form() / 4;
  // Display columns count from 0 and head columns from 1: first 4 with count 2 covers head columns
  // 5 to 6.
  auto block = [&](int first, int count, int row1, int row2, const std::string& text) {
    definition.topWords.emplace_back(first + 1, row1, first + count, row2, text);
  };
  std::vector<int> spanned;
  // With the name column hidden, the code column gets the general caption for an account, because
  // CustomDrawCell then draws the name in it.
  if (GetDisplayColumn(3, &definition) >= 0) {
    spanned.insert(spanned.end(), {2, 3});
  } else if (const int code = GetDisplayColumn(2, &definition); code >= 0) {
    block(code, 1, 1, 2, "账    户");
  }
  // Kind 1 reads as quantity and unit price, kind 2 as foreign currency and exchange rate, kind 3
  // as either. Kind 0 gets the last wording too but never shows it, as its groups have no such
  // parts.
  const std::string qty = aux == 1 ? "数量" : (aux == 2 ? "外币" : "数量或外币");
  const std::string price = aux == 1 ? "单价" : (aux == 2 ? "汇率" : "单价或汇率");
  // `listed` must hold direction, quantity, price and amount in this order, since the words of the
  // second row are chosen by position in it.
  auto balanceGroup = [&](const std::vector<int>& listed, const std::string& caption) {
    int first = -1;
    std::vector<int> codes;
    if (!LocateColumnGroup(&definition, first, codes, listed) || first < 0) {
      spanned.insert(spanned.end(), listed.begin(), listed.end());
      return;
    }
    // Without quantities a group is just a direction and an amount, so one caption covers both
    // head rows and no parts are named.
    if (aux == 0) {
      block(first, static_cast<int>(codes.size()), 1, 2, caption);
      return;
    }
    block(first, static_cast<int>(codes.size()), 1, 1, caption);
    // The k-th code is headed at first + k, which holds only while `codes` comes in display order
    // without gaps.
    for (std::size_t k = 0; k < codes.size(); ++k) {
      const int code = codes[k];
      const std::string under =
          code == listed[0] ? "方向" : (code == listed[1] ? qty : (code == listed[2] ? price : "金额"));
      block(first + static_cast<int>(k), 1, 2, 2, under);
    }
  };
  balanceGroup({4, 30, 40, 20}, "期初余额");
  if (aux != 0) {
    // These groups have no direction column, so here position 0 is the quantity and 1 the price,
    // one less than in balanceGroup.
    for (const auto& [listed, caption] : {std::pair<std::vector<int>, std::string>{{33, 43, 23}, "借方发生额"},
                                          std::pair<std::vector<int>, std::string>{{34, 44, 24}, "贷方发生额"}}) {
      int first = -1;
      std::vector<int> codes;
      if (!LocateColumnGroup(&definition, first, codes, listed) || first < 0) {
        spanned.insert(spanned.end(), listed.begin(), listed.end());
        continue;
      }
      block(first, static_cast<int>(codes.size()), 1, 1, caption);
      for (std::size_t k = 0; k < codes.size(); ++k)
        block(first + static_cast<int>(k), 1, 2, 2,
              codes[k] == listed[0] ? qty : (codes[k] == listed[1] ? price : "金额"));
    }
  } else {
    const int debit = GetDisplayColumn(23, &definition);
    const int credit = GetDisplayColumn(24, &definition);
    // The shared caption needs credit directly to the right of debit. Debit is tested for being
    // displayed as well: a hidden column has a negative position, and -1 + 1 would match a credit
    // column at 0.
    if (debit >= 0 && credit == debit + 1) {
      block(debit, 2, 1, 1, "发  生  额");
      block(debit, 1, 2, 2, "借方");
      block(credit, 1, 2, 2, "贷方");
    } else {
      spanned.insert(spanned.end(), {23, 24});
    }
  }
  balanceGroup({25, 36, 46, 26}, "期末余额");
  SpanColumnHeads(definition, spanned);
}

// ==== rows =================================================================================

std::vector<CZwSubt> CZwFaShengEDoc::ListAccounts() {
  std::vector<CZwSubt> accounts;
  const std::string chart = ChartFlag() == 1 ? "Subt" : "XM";
  const bool all = sLevels == "0";
  std::string sql = "Select Rtrim(KNO),Rtrim(NA),Rtrim(FZ),Rtrim(FZN) From " + chart;
  qvdb::SqlParams params;
  if (!sAccount.empty()) {
    // The dash in the pattern keeps to real sub-accounts: for 101 it takes 101-01 and 101-01-02,
    // but neither 101 itself nor 1011.
    sql += " Where KNO Like ?";
    params.emplace_back(jetsql::LikeLiteral(sAccount) + "-*");
  }
  sql += " Order By KNO";
  QV_Dbset rs(0, 0, 4, m_pDatabase);
  // The Rtrim expressions have no field names of their own, so the names are given by hand, in the
  // order of the Select; the values are then read by position.
  rs.m_strNames = {"Expr1000", "Expr1001", "Expr1002", "Expr1003"};
  rs.Open(sql, params);
  // A level is the number of dashes plus one. For 101-02 the base is 2, so a one-level list keeps
  // 101-02-05 (level 3) and skips 101-02-05-01 (level 4). With no account the base is 0 and the
  // top accounts, level 1, are kept.
  const int baseLevel = sAccount.empty() ? 0 : static_cast<int>(std::count(sAccount.begin(), sAccount.end(), '-')) + 1;
  for (; !rs.IsEOF(); rs.MoveNext()) {
    const std::string& code = rs.m_strValues[0];
    const int level = static_cast<int>(std::count(code.begin(), code.end(), '-')) + 1;
    if (!all && level != baseLevel + 1) continue;
    CZwSubt account(ChartFlag());
    account.KNO() = code;
    // In a list of all levels the name is indented by two spaces for each level below the first
    // one listed: under 101, 101-01 gets none and 101-01-03 gets two.
    account.NA() = (all ? std::string(static_cast<std::size_t>(2 * std::max(0, level - baseLevel - 1)), ' ') : "") +
                   rs.m_strValues[1];
    account.FZ() = rs.m_strValues[2];
    account.FZN() = rs.m_strValues[3];
    account.CLAS() = level;
    accounts.push_back(std::move(account));
  }
  return accounts;
}

// Does nothing without a database, leaving the rows as they are. FillRows comes last because it
// writes by display position, and loading another form definition can move or remove columns.
void CZwFaShengEDoc::LoadRows() {
  if (m_pDatabase == nullptr) return;
  std::vector<CZwSubt> accounts = ListAccounts();
  AccountFigures figures;
  int aux = 0;
  QueryAccountBalances(bIncludeUnreviewed != 0, bOwnAccount != 0, bDropFlat != 0, bDropIdle != 0, sAccount,
                       sStartDate, sEndDate, LedgerTable(), *m_pDatabase, aux, accounts, figures);
  nAuxKind = std::clamp(aux, 0, 3);
  // Both parts can be taken out again: movements with kind 2 give 1 + 8 = 9, where 9 & 1 is 1 and
  // 9 / 4 is 2. The definition is loaded again only when the number differs from the current one.
  const int form = bWithMovements + 4 * nAuxKind;
  if (form != Form()) {
    m_entry.nForm = form;
    LoadFormDefinition();
  }
  // Cleared first, so that a table from the top of the chart does not keep the name of the account
  // shown before.
  sAccountName.clear();
  if (!sAccount.empty())
    sAccountName = SqlString(m_pDatabase, "Select Rtrim(NA) From " + std::string(ChartFlag() == 1 ? "Subt" : "XM") +
                                              " Where KNO=?",
                             {sAccount});
  FillRows(accounts, figures);
}

// figures[list][a] belongs to accounts[a], so the two must stay in the same order. Without
// accounts the table gets one blank row.
void CZwFaShengEDoc::FillRows(const std::vector<CZwSubt>& accounts, const AccountFigures& figures) {
  m_rows.clear();
  m_rowFlags.clear();
  if (accounts.empty()) {
    AppendBlankRow();
    return;
  }
  int positions[12];
  for (int i = 0; i < 12; ++i) positions[i] = GetDisplayColumn(kFigureCodes[i]);
  const int codeCol = GetDisplayColumn(2);
  const int nameCol = GetDisplayColumn(3);
  const int openDir = GetDisplayColumn(4);
  const int closeDir = GetDisplayColumn(25);
  // A list shorter than the accounts reads as 0 for those beyond its end.
  auto at = [&figures](int list, std::size_t a) { return a < figures[static_cast<std::size_t>(list)].size() ? figures[static_cast<std::size_t>(list)][a] : 0.0; };
  for (std::size_t a = 0; a < accounts.size(); ++a) {
    docframe::Row row;
    std::string flags;
    const int n = MakeBlankRow(row, flags);
    auto put = [&row, n](int col, const std::string& text) {
      if (col >= 0 && col < n) row[static_cast<std::size_t>(col)] = text;
    };
    // The view finds these cells at DisplayedCount() + k: 0 the name, 1 and 2 the signed opening
    // and closing amounts, 3 and 4 their quantities. ComputeTotals and CustomDrawCell use the same
    // numbers, so moving a cell means changing them too.
    auto hidden = [&row, n](int k, const std::string& text) {
      const std::size_t i = static_cast<std::size_t>(n + k);
      if (i < row.size()) row[i] = text;
    };
    const CZwSubt& account = accounts[a];
    put(codeCol, account.KNO());
    if (nameCol >= 0)
      put(nameCol, account.NA());
    else
      hidden(0, account.NA());
    const BalanceFigures f = ComputeBalanceFigures(at(0, a), at(1, a), at(2, a), at(3, a), at(4, a), at(5, a),
                                                   openDir >= 0, closeDir >= 0);
    // The signed values are kept apart from the shown ones, whose side may be told by the
    // direction column: 100.00 and -30.00 must add up to 70.00 in the totals, not to 130.00.
    hidden(1, FormatString("%.2lf", f.openingSigned));
    hidden(2, FormatString("%.2lf", f.closingSigned));
    hidden(3, FormatString("%.4lf", f.openingQtySigned));
    hidden(4, FormatString("%.4lf", f.closingQtySigned));
    put(openDir, BalanceDirectionText(f.openingDirection));
    put(closeDir, BalanceDirectionText(f.closingDirection));
    // Each turn writes quantity, price and amount of one group: i = 2, the credit, uses positions
    // 6, 7 and 8, which are codes 34, 44 and 24. Hidden columns have negative positions, which put
    // ignores.
    for (int i = 0; i < 4; ++i) {
      put(positions[3 * i], Figure(f.quantity[i], 0));
      put(positions[3 * i + 1], Figure(f.price[i], 1));
      put(positions[3 * i + 2], Figure(f.amount[i], 2));
    }
    m_rows.push_back(std::move(row));
    m_rowFlags.push_back(flags);
  }
}

std::string CZwFaShengEDoc::RowAccount(int row) const {
  const int col = GetDisplayColumn(2);
  return col < 0 ? std::string() : TrimChars(CellText(row, col), " ");
}

// Gives the account as it was before the call and, with `up`, moves the table to its parent:
// 101-02 becomes 101, and 101 becomes empty, the top of the chart. At the top it returns false and
// changes nothing.
bool CZwFaShengEDoc::GetCurrentAccount(std::string& code, bool up) {
  code = sAccount;
  if (sAccount.empty()) return false;
  if (up) {
    const std::size_t dash = sAccount.rfind('-');
    sAccount = dash == std::string::npos ? std::string() : sAccount.substr(0, dash);
  }
  return true;
}

// Accepts only an account that has sub-accounts. With `set` false it merely tests, which is how
// the menu uses it.
bool CZwFaShengEDoc::SetCurrentAccount(const std::string& code, bool set) {
  const std::string c = TrimChars(code, " ");
  if (c.empty() || m_pDatabase == nullptr) return false;
  const std::string chart = ChartFlag() == 1 ? "Subt" : "XM";
  // The count includes the account itself: one with two sub-accounts counts 3, one without any
  // counts 1, an unknown code 0.
  if (SqlLong(m_pDatabase, "Select Count(*) From " + chart + " Where KNO=? Or KNO Like ?",
              {c, jetsql::LikeLiteral(c) + "-*"}) <= 1)
    return false;
  if (set) sAccount = c;
  return true;
}

// ==== view =================================================================================

void CZwFaShengEView::InitLayout() {
  const CZwFaShengEDoc* doc = Doc();
  // The totals row is set before the base class lays out the view. It is left out when all levels
  // are listed, where accounts stand in the same list as the accounts under them.
  m_nFormFootRows = doc != nullptr && doc->sLevels != "0" ? 1 : 0;
  CForthView::InitLayout();
}

void CZwFaShengEView::GetHeadNoteValue(CFormHeadNote& note) {
  const CZwFaShengEDoc* doc = Doc();
  if (doc == nullptr) return;
  if (note.sNote == "账户代码")
    note.sWords = doc->sAccount;
  else if (note.sNote == "账户名称")
    note.sWords = doc->sAccountName;
  else if (note.sNote == "日期")
    note.sWords = FormatDateRange(doc->sStartDate, doc->sEndDate, "", true);  // in words: 年, 月, 日
}

void CZwFaShengEView::AddContextMenuCommands(docframe::CommandList& menu) {
  const CZwFaShengEDoc* doc = Doc();
  if (doc == nullptr) return;
  docframe::CommandList::Cursor add = menu.CursorBefore(57635);
  add({kCmdSubAccounts, "子目余额"});
  add({kCmdBack, "后退"});
  add.Separator();
  add({kCmdOneLevel, "下级同级账户"});
  add({kCmdAllLevels, "所有下级账户"});
  add.Separator();
  // The same command and flag carry different captions by chart: unreviewed vouchers for chart 1,
  // the other side's ledger entries for the rest. Including the account's own entries is offered
  // only for the latter.
  if (doc->ChartFlag() != 1) {
    add({kCmdOwnAccount, "含本账户账簿记录"});
    add({kCmdUnreviewed, "含对方账户账簿记录"});
  } else {
    add({kCmdUnreviewed, "包含未核凭证"});
  }
  add({kCmdDropFlat, "去掉余额平的账户"});
  if (doc->bWithMovements) add({kCmdDropIdle, "去掉零发生额的账户"});
  add.Separator();
  menu.InsertBefore(57642, {kCmdRefresh, "刷新"});
}

// Sets the item's check mark from the document, then returns whether the command can be used. Both
// account calls pass false, so that opening the menu never moves the table.
bool CZwFaShengEView::UpdateContextMenuCommands(int command) {
  CZwFaShengEDoc* doc = Doc();
  if (doc == nullptr) return false;
  if (docframe::CommandItem* item = m_contextMenu.FindItem(command)) {
    switch (command) {
      case kCmdOneLevel: item->checked = doc->sLevels == "1"; break;
      case kCmdAllLevels: item->checked = doc->sLevels != "1"; break;
      case kCmdUnreviewed: item->checked = doc->bIncludeUnreviewed != 0; break;
      case kCmdOwnAccount: item->checked = doc->bOwnAccount != 0; break;
      case kCmdDropFlat: item->checked = doc->bDropFlat != 0; break;
      case kCmdDropIdle: item->checked = doc->bDropIdle != 0; break;
      default: break;
    }
  }
  const bool body = m_region == RegionName::TEXT && doc->GetDisplayColumn(2) >= 0;
  if (command == kCmdBack) {
    std::string code;
    return body && doc->GetCurrentAccount(code, false);
  }
  if (command == kCmdSubAccounts) return body && doc->SetCurrentAccount(doc->RowAccount(m_nRow), false);
  if (command == kCmdDropIdle) return doc->bWithMovements != 0;
  return true;
}

// These ids must match the cases of RunModuleCommand; a new command has to be added to both.
bool CZwFaShengEView::TakesModuleCommand(int id) const {
  return docframe::IsOneOf(id, {kCmdSubAccounts, kCmdBack, kCmdOneLevel, kCmdAllLevels, kCmdOwnAccount, kCmdUnreviewed, kCmdDropFlat, kCmdDropIdle, kCmdRefresh});
}

// True means the command was recognised, even when there was nothing to do. Switches reload at the
// same row number, so if accounts come or go the cursor may end up on another account.
bool CZwFaShengEView::RunModuleCommand(int id) {
  CZwFaShengEDoc* doc = Doc();
  if (doc == nullptr) return false;
  switch (id) {
    case kCmdSubAccounts:
      if (m_region == RegionName::TEXT && doc->SetCurrentAccount(doc->RowAccount(m_nRow), true)) Reload(0);
      return true;
    case kCmdBack: {
      std::string old;
      // `old` keeps the account being left, and after the reload the cursor goes to its row in the
      // parent's table: back from 101-02 shows the accounts under 101 with 101-02 current. If it
      // is not listed there, the cursor stays on the first row.
      if (!doc->GetCurrentAccount(old, true)) return true;
      Reload(0);
      for (int r = 0; r < doc->RowCount(); ++r)
        if (doc->RowAccount(r) == old) {
          m_nRow = r;
          break;
        }
      return true;
    }
    case kCmdOneLevel:
    case kCmdAllLevels:
      doc->sLevels = id == kCmdOneLevel ? "1" : "0";
      Reload(m_nRow);
      return true;
    case kCmdOwnAccount:
      doc->bOwnAccount = doc->bOwnAccount ? 0 : 1;
      Reload(m_nRow);
      return true;
    case kCmdUnreviewed:
      doc->bIncludeUnreviewed = doc->bIncludeUnreviewed ? 0 : 1;
      Reload(m_nRow);
      return true;
    case kCmdDropFlat:
      doc->bDropFlat = doc->bDropFlat ? 0 : 1;
      Reload(m_nRow);
      return true;
    case kCmdDropIdle:
      if (!doc->bWithMovements) return true;
      doc->bDropIdle = doc->bDropIdle ? 0 : 1;
      Reload(m_nRow);
      return true;
    case kCmdRefresh:
      Reload(m_nRow);
      return true;
    default:
      return false;
  }
}

// Rows come before layout because LoadRows can change the form and so the columns. The row is
// clamped last, against the new count: row 5 of a table now 3 rows long becomes 2.
void CZwFaShengEView::Reload(int row) {
  CZwFaShengEDoc* doc = Doc();
  if (doc == nullptr) return;
  doc->LoadRows();
  if (doc->RowCount() == 0) doc->AppendBlankRow();
  InitLayout();
  m_nRow = std::clamp(row, 0, std::max(0, doc->RowCount() - 1));
  if (GetHost() != nullptr) UpdateScrollSizes(true);
}

// Acts only while the name column is hidden, the same condition under which FillRows puts the name
// in the first hidden cell; it then draws that name where the code would be.
bool CZwFaShengEView::CustomDrawCell(docframe::DrawContext& dc, int row, int col, RegionName region) {
  const CZwFaShengEDoc* doc = Doc();
  if (doc == nullptr || region != RegionName::TEXT || doc->GetDisplayColumn(3) >= 0) return false;
  if (col != doc->GetDisplayColumn(2) || row < 0 || row >= doc->RowCount()) return false;
  const docframe::Row& r = doc->Rows()[static_cast<std::size_t>(row)];
  const std::size_t at = static_cast<std::size_t>(doc->DisplayedCount());
  DrawFormattedAligned(row, col, dc, at < r.size() ? r[at] : std::string(), "LEFT", region, 0);
  return true;
}

CZwFaShengEView::Totals CZwFaShengEView::ComputeTotals() const {
  Totals t;
  const CZwFaShengEDoc* doc = Doc();
  if (doc == nullptr) return t;
  const std::size_t n = static_cast<std::size_t>(doc->DisplayedCount());
  const int debit = doc->GetDisplayColumn(23);
  const int credit = doc->GetDisplayColumn(24);
  const int debitQty = doc->GetDisplayColumn(33);
  const int creditQty = doc->GetDisplayColumn(34);
  for (int r = 0; r < doc->RowCount(); ++r) {
    const docframe::Row& row = doc->Rows()[static_cast<std::size_t>(r)];
    auto hidden = [&row, n](std::size_t k) { return n + k < row.size() ? TextToDouble(row[n + k]) : 0.0; };
    t.opening = qvbooks::RoundFigure(t.opening, 2) + hidden(1);
    t.closing = qvbooks::RoundFigure(t.closing, 2) + hidden(2);
    t.openingQty = qvbooks::RoundFigure(t.openingQty, 4) + hidden(3);
    t.closingQty = qvbooks::RoundFigure(t.closingQty, 4) + hidden(4);
    if (debit >= 0) t.debit = qvbooks::RoundFigure(t.debit, 2) + TextToDouble(doc->CellText(r, debit));
    if (credit >= 0) t.credit = qvbooks::RoundFigure(t.credit, 2) + TextToDouble(doc->CellText(r, credit));
    if (debitQty >= 0) t.debitQty = qvbooks::RoundFigure(t.debitQty, 4) + TextToDouble(doc->CellText(r, debitQty));
    if (creditQty >= 0) t.creditQty = qvbooks::RoundFigure(t.creditQty, 4) + TextToDouble(doc->CellText(r, creditQty));
  }
  return t;
}

// TotalCells asks this after the amounts; false ends its list there, without quantities or prices.
bool CZwFaShengEView::TotalsQuantities() const { return false; }

// Gives pairs of column code and text, for displayed columns only, so DrawTotalValues can look up
// each position without testing it.
std::vector<std::pair<int, std::string>> CZwFaShengEView::TotalCells() const {
  std::vector<std::pair<int, std::string>> cells;
  const CZwFaShengEDoc* doc = Doc();
  if (doc == nullptr) return cells;
  const Totals t = ComputeTotals();
  auto put = [&](int code, const std::string& text) {
    if (doc->GetDisplayColumn(code) >= 0) cells.emplace_back(code, text);
  };
  const int openDir = TotalsDirection(t.opening, t.openingQty);
  const int closeDir = TotalsDirection(t.closing, t.closingQty);
  put(4, BalanceDirectionText(openDir));
  put(25, BalanceDirectionText(closeDir));
  // The direction column already tells the side, so a total of -250 with direction -1 is shown as
  // 250. Without a direction the sign stays.
  auto balance = [](double value, int direction, int figure) {
    const double shown = direction != 0 ? value * direction : value;
    return std::fabs(shown) < 0.000001 ? std::string("0") : Figure(shown, figure);
  };
  put(20, balance(t.opening, openDir, 2));
  put(23, LedgerNumber(t.debit, 0, 2));
  put(24, LedgerNumber(t.credit, 0, 2));
  put(26, balance(t.closing, closeDir, 2));
  if (!TotalsQuantities()) return cells;
  put(30, balance(t.openingQty, openDir, 0));
  put(33, Figure(t.debitQty, 0));
  put(34, Figure(t.creditQty, 0));
  put(36, balance(t.closingQty, closeDir, 0));
  // Uses the signed totals, so two negatives still give a proper price: -500 / -20 = 25. A
  // quantity near zero gives no price, and amounts and quantities of opposite sign give 0 rather
  // than a negative price.
  auto price = [](double amount, double quantity) {
    if (std::fabs(quantity) < 0.00001) return std::string();
    const double value = amount / quantity;
    return Figure(value < -0.00001 ? 0.0 : value, 1);
  };
  put(40, price(t.opening, t.openingQty));
  put(43, price(t.debit, t.debitQty));
  put(44, price(t.credit, t.creditQty));
  put(46, price(t.closing, t.closingQty));
  return cells;
}

void CZwFaShengEView::DrawTotalValues(int firstFootRow, int, const docframe::Row&, docframe::DrawContext& dc) {
  const CZwFaShengEDoc* doc = Doc();
  if (doc == nullptr) return;
  for (const auto& [code, text] : TotalCells()) {
    const int col = doc->GetDisplayColumn(code);
    // Codes 4 and 25 are the direction columns: their text is a word, which must not go through
    // the number formatting below.
    if (code == 4 || code == 25) {
      DrawFormattedAligned(firstFootRow, col, dc, text, "MID", RegionName::FORMFOOT, 0);
      continue;
    }
    // A figure is drawn with its column's decimals, as the rows above it are; a total of
    // zero reads 0 in them.
    const CColumnFormat* format = doc->DisplayedFormat(col);
    // An empty text, such as a price without a quantity, is drawn empty; turning it into a number
    // first would put a figure there.
    const std::string shown = text.empty() || format == nullptr
                                  ? text
                                  : FormatNumber(TextToDouble(text), 0, format->lessDecimals, format->moreDecimals, true);
    DrawFormattedAligned(firstFootRow, col, dc, shown, "RIGHT", RegionName::FORMFOOT, 0);
  }
}
