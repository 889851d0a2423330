/*
 * Sums the entry lines of a set of vouchers by account and direction and shows them as a table
 * with debit and credit side by side. The document keeps two pieces of state, the voucher keys and
 * the account prefix; BuildRows reads both, so they must be set before it runs. Moving down or
 * back changes the prefix and builds the rows again, after which the view must redo its layout,
 * place the caret and refresh the scroll sizes, in that order. The totals in the foot are added up
 * from the cell texts, not from the query. The last function registers the document and view
 * classes for both the voucher form and this summary.
 */
#include "accounting/voucher_summary_doc.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <map>

#include "docframe/view_host.h"
#include "accounting/voucher_keys.h"
#include "accounting/voucher_view.h"
#include "docframe/class_factories.h"
#include "accounting/voucher_list_logic.h"
#include "accounting/voucher_rules.h"
#include "accounting/voucher_view_rules.h"
#include "foundation/db/sql_value.h"
#include "foundation/jetsql/jet_translate.h"
#include "accounting/zw_data_type.h"
#include "accounting/zw_subt.h"
#include "foundation/interface_services.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"
#include "shell/app_session.h"
#include "shell/qv_app.h"

using docframe::RegionName;

namespace {

std::string Trim(std::string_view text) { return TrimChars(text, " \t\r\n"); }

// The format must expand to at most 15 characters, because strftime leaves the buffer unspecified
// when the result does not fit. The callers here need two or four.
std::string Today(const char* format) {
  std::time_t now = Services().Now();
  std::tm tm{};
  localtime_r(&now, &tm);
  char buffer[16];
  std::strftime(buffer, sizeof buffer, format, &tm);
  return buffer;
}

// The number of the last segment of a summary account (Val: leading digits, else 0).
double SegmentValue(const std::string& account, std::size_t from) {
  // An account that ends before the segment gives an empty segment and so the value 0. With from =
  // 4, "101-02" gives 2 and "101-10" gives 10.
  const std::string segment = from < account.size() ? account.substr(from) : std::string();
  std::size_t n = 0;
  while (n < segment.size() && segment[n] >= '0' && segment[n] <= '9') ++n;
  return n == 0 ? 0.0 : TextToDouble(segment.substr(0, n));
}

}  // namespace

namespace qvacc {

std::string SummaryAccount(const std::string& code, const std::string& prefix) {
  // The start skips the prefix and the dash after it. For "101-01-2" and prefix "101" it is 4, the
  // next dash is found at 6, and the first six characters remain. The prefix is not compared with
  // the code here; QueryVoucherTotals filters on it beforehand.
  const std::size_t start = prefix.empty() ? 0 : prefix.size() + 1;
  // A code that has nothing after the prefix comes back whole, apart from surrounding blanks.
  if (start >= code.size()) return Trim(code);
  const std::size_t dash = code.find('-', start);
  return Trim(dash == std::string::npos ? code : code.substr(0, dash));
}

std::vector<CVoucherLine> QueryVoucherTotals(const std::vector<VoucherKey>& keys, const std::string& prefix,
                                             CQvDatabase& db) {
  struct Sum {
    double amount = 0;
    double quantity = 0;
  };
  // The direction is part of the key, so debit and credit sums of one account stay apart until
  // BuildRows joins them in one row.
  std::map<std::pair<std::string, int>, Sum> sums;
  // The dash keeps neighbours out: with prefix "101" the code "101-01" passes, while "1010" does
  // not. The account "101" itself is left out as well.
  const std::string below = prefix + "-";
  for (const VoucherKey& key : keys) {
    // Malformed keys are skipped without a message. Keys are not compared with each other, so one
    // listed twice is added twice.
    if (!IsVoucherKey(key)) continue;
    std::vector<CVoucherLine> lines;
    LoadVoucherLines(false, key.month, key.number, lines, db);
    for (const CVoucherLine& line : lines) {
      const std::string code = Trim(line.KNO);
      if (!prefix.empty() && code.compare(0, below.size(), below) != 0) continue;
      // Any direction below 1, zero included, counts as credit. A key seen for the first time
      // starts with both sums at zero.
      Sum& s = sums[{SummaryAccount(code, prefix), line.F >= 1 ? 1 : -1}];
      s.amount += line.MY;
      s.quantity += line.NU;
    }
  }
  std::vector<CVoucherLine> out;
  for (const auto& [k, s] : sums) {
    CVoucherLine line;
    line.Clear();
    line.KNO = k.first;
    line.F = k.second;
    line.MY = s.amount;
    line.NU = s.quantity;
    out.push_back(line);
  }
  // The offset of the segment being compared, counted as in SummaryAccount: past the prefix and
  // its dash, or 0 at the top level.
  const std::size_t from = prefix.empty() ? 0 : prefix.size() + 1;
  // The map is ordered by text, which would put "101-10" before "101-2"; comparing the segment as
  // a number puts 2 before 10. BuildRows depends on the result: both lines of an account must be
  // adjacent, the debit line first.
  std::stable_sort(out.begin(), out.end(), [from](const CVoucherLine& a, const CVoucherLine& b) {
    const double va = SegmentValue(a.KNO, from);
    const double vb = SegmentValue(b.KNO, from);
    if (va != vb) return va < vb;
    // "101-1" and "101-01" both have the value 1. Comparing the codes here keeps the two lines of
    // each account together.
    if (a.KNO != b.KNO) return a.KNO < b.KNO;
    return a.F > b.F;
  });
  return out;
}

}  // namespace qvacc

// ==== document =============================================================================

void CQvzwpzAllDoc::ReadParameters() {
  // The spare cell behind the displayed ones takes the account name when the name column is not
  // shown. BuildRows fills it and CustomDrawCell reads it.
  m_nExtraCells = 1;
  m_prefix.clear();
  std::vector<std::string>& c = Conditions();
  // A condition list of any other length is replaced as a whole. The year comes from the session,
  // or is 0 without one, while month and day come from the clock: session year 2023 on 5 March
  // gives "20230305". As c is a reference, the defaults stay in the document.
  if (c.size() != 11) {
    int year = 0;
    if (CQvSession* session = GetSession()) year = session->Environment().GetYear();
    c = {Today("%m"), "0001", std::to_string(year) + Today("%m%d"), "0", "0", "", "", "", "", "0", "0"};
  }
  m_keys = qvacc::SplitVoucherKeys(c[8]);
}

void CQvzwpzAllDoc::InitDefaultTitle(CFormDefinition& definition) {
  definition.sFna = "记账凭证汇总表";
  definition.nTopNum = 1;
}

void CQvzwpzAllDoc::InitDefaultColumns(CFormDefinition& definition) {
  // The first number of a column is its type, and the kind is that type modulo 100. The name
  // column's 103 is therefore still kind 3 where kinds are compared.
  definition.columns = {
      CFormColumn(kColAccount, 1414, 0, 0, "会计科目/CLASSNOSTRING/LEFT"),
      CFormColumn(100 + kColName, 4550, 0, 0, "科目名称/MDBSTRING/LEFT"),
      CFormColumn(kColDebit, 1515, 2, 2, "借方发生额/NUMBER/RIGHT"),
      CFormColumn(kColCredit, 1515, 2, 2, "贷方发生额/NUMBER/RIGHT"),
  };
  ApplyColumnVisibility(definition);
}

ColumnVisibility CQvzwpzAllDoc::GetColumnVisibility(const CFormDefinition& definition, int column) {
  // Account, debit and credit are forced to show, and the name column keeps its setting. BuildRows
  // and the view must therefore cope with a missing name column. An index outside the columns
  // throws.
  const int kind = definition.columns.at(static_cast<std::size_t>(column)).nType % 100;
  return kind == kColAccount || kind == kColDebit || kind == kColCredit ? ColumnVisibility::Show
                                                                         : ColumnVisibility::Keep;
}

void CQvzwpzAllDoc::InitDefaultNotes(CFormDefinition& definition) {
  // GetHeadNoteValue recognises three of these notes by their exact names, so a name changed here
  // has to be changed there too.
  definition.notes = {
      CFormHeadNote(0, 0, 0, 0, 0, "主体名", "系统生成"),         CFormHeadNote(0, 0, 39, 1, 0, "起始凭证号", "系统生成"),
      CFormHeadNote(0, 0, 47, 1, 0, "至", "至"),                   CFormHeadNote(0, 0, 51, 1, 0, "终止凭证号", "系统生成"),
      CFormHeadNote(0, 0, 80, 1, 0, "凭证数前导", "汇总凭证："),  CFormHeadNote(0, 0, 91, 1, 0, "汇总凭证数", "系统生成"),
      CFormHeadNote(0, 0, 97, 1, 0, "凭证数后缀", "张"),           CFormHeadNote(1, 0, 0, 1, 0, "主管前导", "会计主管："),
      CFormHeadNote(1, 0, 10, 1, 0, "主管名", "系统生成"),         CFormHeadNote(1, 0, 50, 1, 0, "制表员前导", "制表："),
      CFormHeadNote(1, 0, 58, 1, 0, "操作员(制表)", ""),           CFormHeadNote(1, 0, 90, 1, 0, "页码", "- #pp/#pt -"),
      CFormHeadNote(1, 0, 91, 1, 0, "套打页码", "#pp/#pt"),
  };
}

bool CQvzwpzAllDoc::AskConditions(bool) {
  if (!qvacc::RunVoucherListDialog(*this, true)) return false;
  // The dialog leaves its choice in the conditions, with the key list at index 8. The list is read
  // only after the size check, as the dialog may have changed it.
  m_keys = qvacc::SplitVoucherKeys(Conditions().size() > 8 ? Conditions()[8] : std::string());
  return !m_keys.empty();
}

bool CQvzwpzAllDoc::SetParameters(const std::vector<std::string>& params) {
  if (params.size() != 1) return false;
  // The keys are replaced before the result is known, so a text without any key returns false and
  // also drops the former list.
  m_keys = qvacc::SplitVoucherKeys(params.front());
  return !m_keys.empty();
}

void CQvzwpzAllDoc::BuildRows() {
  const CForthView* view = GetFirstView();
  // The document may have no view yet, in which case the wait object gets a null host. It lives
  // until the function returns and so covers the queries below.
  docframe::HostWait wait(view != nullptr ? view->GetHost() : nullptr);
  m_rows.clear();
  m_rowFlags.clear();
  const std::vector<CVoucherLine> lines = qvacc::QueryVoucherTotals(m_keys, m_prefix, *m_pDatabase);
  const int colAccount = GetDisplayColumn(kColAccount);
  const int colName = GetDisplayColumn(kColName);
  const int colDebit = GetDisplayColumn(kColDebit);
  const int colCredit = GetDisplayColumn(kColCredit);
  for (const CVoucherLine& line : lines) {
    docframe::Row row;
    std::string flags;
    MakeBlankRow(row, flags);
    // The name is looked up once per line and goes to its own column or, when that is hidden, to
    // the spare cell at index m_nDisplayed. An account that is not found gets an empty name.
    if (colAccount >= 0) {
      PutCell(row, colAccount, line.KNO);
      CZwSubt account(CZwSubt::kAccounts);
      const std::string name = qvacc::CountAccounts(line.KNO, account, *m_pDatabase) > 0 ? account.NA() : "";
      PutCell(row, colName >= 0 ? colName : m_nDisplayed, name);
    }
    PutCell(row, line.F >= 1 ? colDebit : colCredit, qvacc::VoucherNumberText(line.MY, 2));
    m_rows.push_back(std::move(row));
    m_rowFlags.push_back(flags);
  }
  if (colAccount >= 0 && colCredit >= 0) {
    // Debit and credit lines of one account become one row: the credit text moves up and the lower
    // row goes. Running from the end, an erase shifts just rows already handled. The test comes
    // before the decrement, so three rows are visited as 2 and 1, and row 0 is never compared with
    // a row above it.
    for (std::size_t i = m_rows.size(); i-- > 1;) {
      if (m_rows[i][static_cast<std::size_t>(colAccount)] != m_rows[i - 1][static_cast<std::size_t>(colAccount)])
        continue;
      // An account has at most two lines here, debit first, so the overwritten credit cell belongs
      // to the debit line and no amount is lost.
      m_rows[i - 1][static_cast<std::size_t>(colCredit)] = m_rows[i][static_cast<std::size_t>(colCredit)];
      m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(i));
      // Flags run parallel to the rows and must be erased at the same index.
      m_rowFlags.erase(m_rowFlags.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

std::string CQvzwpzAllDoc::RowAccount(int row) const {
  // Without an account column the result is empty; HasSubAccounts and Down then refuse, and Back
  // finds no row to return to.
  const int col = GetDisplayColumn(kColAccount);
  return col < 0 ? std::string() : Trim(CellText(row, col));
}

bool CQvzwpzAllDoc::HasSubAccounts(int row) {
  const std::string code = RowAccount(row);
  if (code.empty()) return false;
  // The first condition counts the account itself, hence the comparison with 1 and not 0. The star
  // is the Jet wildcard, so "101-*" matches "101-01" but not "1010".
  return SqlLong(m_pDatabase, "Select Count(*) From Subt Where KNO=? Or KNO Like ?",
                 {code, jetsql::LikeLiteral(code) + "-*"}) > 1;
}

bool CQvzwpzAllDoc::Down(int row) {
  if (!HasSubAccounts(row)) return false;
  // The account is read before BuildRows replaces the rows. Afterwards the row number no longer
  // refers to the same account, so the caller moves the caret to row 0.
  m_prefix = RowAccount(row);
  BuildRows();
  return true;
}

int CQvzwpzAllDoc::Back() {
  if (m_prefix.empty()) return -1;
  const std::string old = m_prefix;
  // The last segment is cut off: "101-01" becomes "101", and "101" becomes the empty prefix of the
  // top level. The old prefix is kept to find its row among the new ones.
  const std::size_t dash = m_prefix.rfind('-');
  m_prefix = dash == std::string::npos ? std::string() : m_prefix.substr(0, dash);
  BuildRows();
  for (int row = 0; row < RowCount(); ++row)
    if (RowAccount(row) == old) return row;
  return 0;
}

// ==== view =================================================================================

void CQvzwpzAllView::InitLayout() {
  m_nFormFootRows = 1;
  CForthView::InitLayout();
}

void CQvzwpzAllView::GetHeadNoteValue(CFormHeadNote& note) {
  const CQvzwpzAllDoc* doc = Doc();
  if (doc == nullptr) return;
  // The first and last numbers follow the order of the key list; the keys are not compared. Notes
  // with other names keep the words they have.
  const auto& keys = doc->Keys();
  if (note.sNote == "汇总凭证数")
    note.sWords = std::to_string(keys.size());
  else if (note.sNote == "起始凭证号")
    note.sWords = keys.empty() ? "" : keys.front().Text();
  else if (note.sNote == "终止凭证号")
    note.sWords = keys.empty() ? "" : keys.back().Text();
}

void CQvzwpzAllView::AddContextMenuCommands(docframe::CommandList& menu) {
  docframe::CommandList::Cursor add = menu.CursorBefore(57635);
  add({CQvzwpzAllDoc::kCmdLedger, "查分类账"});
  add.Separator();
  add({CQvzwpzAllDoc::kCmdDown, "按子目汇总"});
  add({CQvzwpzAllDoc::kCmdBack, "后退"});
  add.Separator();
  menu.InsertBefore(57642, {CQvzwpzAllDoc::kCmdRefresh, "刷新"});
}

bool CQvzwpzAllView::UpdateContextMenuCommands(int command) {
  CQvzwpzAllDoc* doc = Doc();
  switch (command) {
    case CQvzwpzAllDoc::kCmdBack: return !doc->Prefix().empty();
    // The region is tested first because HasSubAccounts queries the database, and because m_nRow
    // is a body row in that region alone.
    case CQvzwpzAllDoc::kCmdDown: return m_region == RegionName::TEXT && doc->HasSubAccounts(m_nRow);
    case CQvzwpzAllDoc::kCmdLedger: return m_region == RegionName::TEXT;
    default: return true;
  }
}

bool CQvzwpzAllView::TakesModuleCommand(int id) const {
  // These ids must match the cases in RunModuleCommand.
  return docframe::IsOneOf(id, {CQvzwpzAllDoc::kCmdDown, CQvzwpzAllDoc::kCmdBack, CQvzwpzAllDoc::kCmdLedger,
                                CQvzwpzAllDoc::kCmdRefresh});
}

// True means the id belongs here, even if nothing could be done, for instance going back at the
// top level.
bool CQvzwpzAllView::RunModuleCommand(int id) {
  CQvzwpzAllDoc* doc = Doc();
  if (doc == nullptr) return false;
  switch (id) {
    case CQvzwpzAllDoc::kCmdDown:
      if (m_region == RegionName::TEXT && doc->Down(m_nRow)) {
        InitLayout();
        GoToCell(0, 0, 0, RegionName::TEXT, 0, 0, true);
        UpdateScrollSizes(true);
      }
      return true;
    case CQvzwpzAllDoc::kCmdBack: {
      const int row = doc->Back();
      if (row < 0) return true;
      InitLayout();
      GoToCell(row, 0, 0, RegionName::TEXT, 0, 0, true);
      UpdateScrollSizes(true);
      return true;
    }
    case CQvzwpzAllDoc::kCmdRefresh: {
      const int row = m_nRow;
      doc->BuildRows();
      InitLayout();
      // The rebuilt table may be shorter, so the old row is limited to the last one: row 9 with
      // five rows left becomes 4. With no rows it becomes 0.
      GoToCell(std::min(row, std::max(doc->RowCount() - 1, 0)), m_nCol, 0, RegionName::TEXT, 0, 0, true);
      UpdateScrollSizes(true);
      return true;
    }
    case CQvzwpzAllDoc::kCmdLedger: {
      const std::string code = doc->RowAccount(m_nRow);
      if (m_region != RegionName::TEXT || code.empty() || !HasApp()) return true;
      // The cast gives null both for a module that is not found and for one of another type, and
      // nothing is opened then.
      if (auto* module = dynamic_cast<CFormDataType*>(GetApp().Modules().Find(doc->GetModule())))
        (void)module->OpenFormWithParams(102, 0, {"01", "12", code});
      return true;
    }
    default: return false;
  }
}

bool CQvzwpzAllView::CustomDrawCell(docframe::DrawContext& dc, int row, int col, RegionName region) {
  const CQvzwpzAllDoc* doc = Doc();
  if (region == RegionName::TEXT) {
    // With the name column shown the default drawing is enough. Otherwise the account cell shows
    // the code followed by the name from the spare cell.
    if (doc->GetDisplayColumn(CQvzwpzAllDoc::kColName) >= 0) return false;
    if (col != doc->GetDisplayColumn(CQvzwpzAllDoc::kColAccount) || row < 0 || row >= doc->RowCount()) return false;
    const docframe::Row& r = doc->Rows()[static_cast<std::size_t>(row)];
    // A row without the spare cell is drawn with its code alone.
    const std::string name = static_cast<int>(r.size()) > doc->DisplayedCount() ? r[static_cast<std::size_t>(doc->DisplayedCount())] : "";
    DrawFormattedAligned(row, col, dc, doc->CellText(row, col) + (name.empty() ? "" : " " + name), "LEFT", region, 0);
    return true;
  }
  return false;
}

void CQvzwpzAllView::DrawTotalsFrame(docframe::DrawContext& dc) {
  const CQvzwpzAllDoc* doc = Doc();
  const int colAccount = doc->GetDisplayColumn(CQvzwpzAllDoc::kColAccount);
  if (colAccount >= 0) DrawFormattedAligned(0, colAccount, dc, "合      计", "MID", RegionName::FORMFOOT, 0);
  for (int kind : {CQvzwpzAllDoc::kColAccount, CQvzwpzAllDoc::kColDebit, CQvzwpzAllDoc::kColCredit}) {
    const int col = doc->GetDisplayColumn(kind);
    if (col >= 0) DrawFootColumnLines(col, dc);
  }
}

void CQvzwpzAllView::DrawTotals(docframe::DrawContext& dc) {
  const CQvzwpzAllDoc* doc = Doc();
  int last = doc->RowCount() - 1;
  // On paper the foot shows a running total from the first row to the end of the current page.
  // With 20 rows per page and scrollTop 20, rows 0 to 39 are added, or fewer if the table ends
  // earlier.
  if (dc.IsPrinting()) {
    const int perPage = GetRowsPerPage(true);
    if (perPage > 0) last = std::min(last, dc.scrollTop + perPage - 1);
  }
  const int cd = doc->GetDisplayColumn(CQvzwpzAllDoc::kColDebit);
  const int cc = doc->GetDisplayColumn(CQvzwpzAllDoc::kColCredit);
  double debit = 0;
  double credit = 0;
  for (int row = 0; row <= last; ++row) {
    if (cd >= 0) debit += TextToDouble(Trim(doc->CellText(row, cd)));
    if (cc >= 0) credit += TextToDouble(Trim(doc->CellText(row, cc)));
  }
  const int colName = doc->GetDisplayColumn(CQvzwpzAllDoc::kColName);
  const std::string difference = qvacc::BalanceDifferenceText(debit, credit);
  if (colName >= 0 && !difference.empty())
    DrawFormattedAligned(0, colName, dc, difference, "MID", RegionName::FORMFOOT, 0);
  if (cd >= 0) DrawFormattedAligned(0, cd, dc, Trim(FormatNumber(debit, 0, 2, 2)), "RIGHT", RegionName::FORMFOOT, 0);
  if (cc >= 0) DrawFormattedAligned(0, cc, dc, Trim(FormatNumber(credit, 0, 2, 2)), "RIGHT", RegionName::FORMFOOT, 0);
}

void qvacc::InstallVoucherClasses() {
  // Each class pair is installed once; the test lets this function be called repeatedly.
  if (!docframe::IsDocumentClassInstalled("CQvzwpzDoc")) {
    docframe::InstallDocumentClass("CQvzwpzDoc", docframe::MakeDocument<CQvzwpzDoc>());
    docframe::InstallViewClass("CQvzwpzView", docframe::MakeView<CQvzwpzView>());
  }
  if (!docframe::IsDocumentClassInstalled("CQvzwpzAllDoc")) {
    docframe::InstallDocumentClass("CQvzwpzAllDoc", docframe::MakeDocument<CQvzwpzAllDoc>());
    docframe::InstallViewClass("CQvzwpzAllView", docframe::MakeView<CQvzwpzAllView>());
  }
}
