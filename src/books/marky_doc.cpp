/*
 * Turns one accepted set of search conditions into a read-only list of ledger lines and lets the
 * user go from a line to its voucher. Conditions start from the remembered ones, pass through the
 * installed dialog as a copy, and reach TakeInput, which builds the statement, the condition text
 * and the next remembered set together. BuildRows runs that statement, so it gives no rows until
 * TakeInput has been called. Each row carries two cells past the displayed ones, the account name
 * and the entry date, which the view reads back to draw the account cell and to find the voucher.
 */
#include "books/marky_doc.h"

#include <algorithm>

#include "accounting/voucher_doc.h"
#include "accounting/zw_data_type.h"
#include "books/zw_sanl_doc.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"
#include "shell/app_session.h"
#include "shell/period_calendar.h"
#include "shell/qv_app.h"

using docframe::RegionName;
using namespace qvbooks;

namespace {

// The runner is created at the first call, so a dialog may be installed at any point of start-up,
// whatever the order in which static objects are built.
LedgerSearchRunner& Runner() {
  static LedgerSearchRunner runner;
  return runner;
}

}  // namespace

namespace qvbooks {

void InstallLedgerSearchDialog(LedgerSearchRunner runner) { Runner() = std::move(runner); }

// With no runner installed the answer is false, the same as Cancel, and `input` is untouched.
bool RunLedgerSearchDialog(CQvDatabase& db, const std::string& year, int chartFlag, LedgerSearchInput& input) {
  return Runner() ? Runner()(db, year, chartFlag, input) : false;
}

}  // namespace qvbooks

void CMarkyDoc::ReadParameters() {
  int year = 0;
  if (CQvSession* session = GetSession()) year = session->Environment().GetYear();
  m_strYear = std::to_string(year);
  m_nExtraCells = 2;
  std::vector<std::string>& c = RememberedConditions();
  // The slots are summary, account, lower, upper, year, start month, end month, order and
  // direction; TakeInput writes by the same positions, so both must change together.
  if (c.size() != kConditionCount) c = {"", "", "", "", m_strYear, "01", "12", "0", "3"};
  c[4] = m_strYear;
  m_input = {};
  m_input.summary = c[0];
  m_input.account = c[1];
  m_input.lower = c[2];
  m_input.upper = c[3];
  m_input.startMonth = c[5];
  m_input.endMonth = c[6];
  // Only "0" means by date; an empty slot gives order by account.
  m_input.byAccount = TrimChars(c[7], " ") != "0";
  // The clamp keeps a stored number within the dialog's three choices: "7" becomes 3 and "0"
  // becomes 1.
  m_input.direction = std::clamp(TextToInt(TrimChars(c[8], " "), 3), 1, 3);
  m_sql = {};
  m_strCondition.clear();
}

void CMarkyDoc::InitDefaultTitle(CFormDefinition& definition) {
  definition.sFna = "账簿记录搜索结果";
  definition.nTopNum = 3;
}

void CMarkyDoc::InitDefaultColumns(CFormDefinition& definition) {
  definition.columns = {
      CFormColumn(2, 404, 0, 0, "年/STRING/MID"),
      CFormColumn(103, 202, 0, 0, "月/STRING/MID"),
      CFormColumn(104, 202, 0, 0, "日/STRING/MID"),
      CFormColumn(5, 404, 0, 0, "凭证\\号码/STRING/MID"),
      CFormColumn(106, 3030, 0, 0, "账户代码/STRING/LEFT"),
      CFormColumn(7, 3030, 0, 0, "账 户 名 称/STRING/LEFT"),
      CFormColumn(108, 4040, 0, 0, "摘        要/STRING/LEFT"),
      CFormColumn(109, 202, 0, 0, "金额方向/STRING/MID"),
      CFormColumn(20, 1212, 2, 2, "金      额/NUMBER/RIGHT"),
  };
  ApplyColumnVisibility(definition);
}

// The year (2) and the account name (7) keep the setting they have, while the other columns are
// forced to show. Code that uses column 7 must therefore cope with its absence.
ColumnVisibility CMarkyDoc::GetColumnVisibility(const CFormDefinition& definition, int column) {
  const int code = definition.columns.at(static_cast<std::size_t>(column)).Code();
  if ((code >= 3 && code <= 6) || code == 8 || code == 9 || code == 20) return ColumnVisibility::Show;
  return ColumnVisibility::Keep;
}

void CMarkyDoc::InitDefaultNotes(CFormDefinition& definition) {
  definition.notes = {
      CFormHeadNote(0, 0, 0, 1, 0, "条件", "系统生成"),        CFormHeadNote(0, 0, 90, 1, 0, "页码", "第 #pp 页"),
      CFormHeadNote(0, 0, 91, 1, 0, "套打页码", "#pp"),         CFormHeadNote(1, 0, 0, 1, 0, "主管前导", "会计主管："),
      CFormHeadNote(1, 0, 10, 1, 0, "主管名", "系统生成"),      CFormHeadNote(1, 0, 80, 1, 0, "制表员前导", "制表："),
      CFormHeadNote(1, 0, 88, 1, 0, "操作员(制表)", ""),
  };
}

// Columns that share a group head get their blocks here; the codes gathered in `spanned` are those
// whose own caption runs through all the head rows. A group needs one row for its head and one for
// its captions, so a single head row is left to the base class.
void CMarkyDoc::InitDefaultColumnHeads(CFormDefinition& definition) {
  definition.topWords.clear();
  const int rows = std::max(1, definition.nTopNum);
  if (rows < 2) {
    CQvDoc::InitDefaultColumnHeads(definition);
    return;
  }
  // `first` counts from 0 but head words count columns from 1, both ends included: first 3 with
  // count 2 covers columns 4 to 5.
  auto block = [&](int first, int count, int row1, int row2, const std::string& text) {
    definition.topWords.emplace_back(first + 1, row1, first + count, row2, text);
  };
  std::vector<int> spanned = {5, 8};
  int first = -1;
  std::vector<int> codes;
  // Two of the three date columns are enough for a group, since the year may be hidden.
  if (LocateColumnGroup(&definition, first, codes, {2, 3, 4}) && first >= 0 && codes.size() >= 2) {
    block(first, static_cast<int>(codes.size()), 1, rows - 1, "#fy");
    const char* captions[] = {"年", "月", "日"};
    // The caption follows the column's code, not its place: with the year hidden, the first code
    // is 3 and takes index 1, "月".
    for (std::size_t k = 0; k < codes.size(); ++k)
      block(first + static_cast<int>(k), 1, rows, rows, captions[std::clamp(codes[k] - 2, 0, 2)]);
  } else {
    spanned.insert(spanned.end(), {2, 3, 4});
  }
  // Without a name column CustomDrawCell puts code and name in one cell, so the account column
  // gets the head for both.
  if (GetDisplayColumn(7, &definition) < 0) {
    const int code = GetDisplayColumn(6, &definition);
    if (code >= 0) block(code, 1, 1, rows, "账     户");
  } else {
    spanned.insert(spanned.end(), {6, 7});
  }
  codes.clear();
  if (LocateColumnGroup(&definition, first, codes, {9, 20}) && first >= 0 && codes.size() == 2) {
    block(first, 2, 1, rows - 1, "金    额");
    block(first, 1, rows, rows, "方向");
    block(first + 1, 1, rows, rows, "金额");
  } else {
    spanned.insert(spanned.end(), {9, 20});
  }
  SpanColumnHeads(definition, spanned);
}

bool CMarkyDoc::AskConditions(bool) {
  if (m_pDatabase == nullptr) return false;
  // The dialog works on a copy, so Cancel leaves the document's conditions as they were.
  LedgerSearchInput input = m_input;
  if (!RunLedgerSearchDialog(*m_pDatabase, m_strYear, m_nModule == 1 ? 1 : 0, input)) return false;
  TakeInput(input);
  return true;
}

// Statement, text and remembered slots are all derived from the same input, so they must be
// renewed together. Slot 4 is not written here: ReadParameters sets it to the year each time.
void CMarkyDoc::TakeInput(const LedgerSearchInput& input) {
  m_input = input;
  m_sql = BuildSearchSql(m_input, LedgerTable());
  std::string name;
  const std::string account = TrimChars(m_input.account, " ");
  if (!account.empty() && m_pDatabase != nullptr)
    name = SqlString(m_pDatabase, "Select Rtrim(NA) From " + ChartTable() + " Where KNO=?", {account});
  m_strCondition = SearchConditionText(m_input, m_strYear, name);
  std::vector<std::string>& c = RememberedConditions();
  c.resize(kConditionCount);
  c[0] = m_input.summary;
  c[1] = m_input.account;
  c[2] = m_input.lower;
  c[3] = m_input.upper;
  c[5] = m_input.startMonth;
  c[6] = m_input.endMonth;
  c[7] = m_input.byAccount ? "1" : "0";
  c[8] = m_input.direction == 1 ? "1" : (m_input.direction == 2 ? "2" : "3");
}

void CMarkyDoc::LoadRows() {
  // The mark "#fy" set by InitDefaultColumnHeads becomes the year, such as "2024年". A refresh
  // calls BuildRows directly and needs no second replacement.
  for (CFormTopWord& word : m_definition.topWords) word.sWords = ReplaceText(word.sWords, "#fy", m_strYear + "年");
  BuildRows();
}

void CMarkyDoc::BuildRows() {
  // The old rows go before the query runs, so an engine error leaves the list empty.
  m_rows.clear();
  m_rowFlags.clear();
  if (m_pDatabase == nullptr || m_sql.text.empty()) return;
  const std::vector<LedgerSearchRecord> records = QuerySearchRecords(m_sql, ChartTable(), *m_pDatabase);
  const int name = GetDisplayColumn(7);
  for (const LedgerSearchRecord& r : records) {
    docframe::Row row;
    std::string flags;
    const int n = MakeBlankRow(row, flags);
    auto put = [&](int code, const std::string& text) {
      const int col = GetDisplayColumn(code);
      if (col >= 0 && col < n) row[static_cast<std::size_t>(col)] = text;
    };
    put(2, r.year);
    put(3, r.month);
    put(4, r.day);
    put(5, r.voucher);
    put(6, r.account);
    put(8, r.summary);
    // With its column hidden the name goes into the first extra cell, where CustomDrawCell looks
    // for it.
    if (name >= 0)
      put(7, r.accountName);
    else if (row.size() > static_cast<std::size_t>(n))
      row[static_cast<std::size_t>(n)] = r.accountName;
    // The second extra cell joins the date parts, "2024", "03" and "15" giving "20240315"; RowDate
    // reads it at the displayed count plus 1.
    if (row.size() > static_cast<std::size_t>(n) + 1) row[static_cast<std::size_t>(n) + 1] = r.year + r.month + r.day;
    put(9, SearchDirectionText(r.direction));
    put(20, LedgerNumber(r.amount, 0, 2));
    m_rows.push_back(std::move(row));
    m_rowFlags.push_back(flags);
  }
}

std::string CMarkyDoc::RowDate(int row) const {
  if (row < 0 || row >= RowCount()) return std::string();
  const docframe::Row& r = m_rows[static_cast<std::size_t>(row)];
  const std::size_t at = static_cast<std::size_t>(m_nDisplayed) + 1;
  return at < r.size() ? r[at] : std::string();
}

std::string CMarkyDoc::RowVoucher(int row) const {
  const int col = GetDisplayColumn(5);
  return col < 0 ? std::string() : TrimChars(CellText(row, col), " ");
}

// ==== view =================================================================================

void CMarkyView::GetHeadNoteValue(CFormHeadNote& note) {
  if (const CMarkyDoc* doc = Doc(); doc != nullptr && note.sNote == "条件") note.sWords = doc->ConditionText();
}

void CMarkyView::AddContextMenuCommands(docframe::CommandList& menu) {
  docframe::CommandList::Cursor add = menu.CursorBefore(57635);
  add({kCmdVoucher, "查凭证"});
  add.Separator();
  menu.InsertBefore(57642, {kCmdRefresh, "刷新"});
}

bool CMarkyView::UpdateContextMenuCommands(int command) {
  CMarkyDoc* doc = Doc();
  if (doc == nullptr) return false;
  // The command needs a voucher module to open it, the pointer in the text region and a row that
  // has a voucher. HasApp is tested first because GetApp follows it.
  if (command == kCmdVoucher)
    return HasApp() && GetApp().FindDataType(CZwDataType::kModuleId) != nullptr && m_region == RegionName::TEXT &&
           !doc->RowVoucher(m_nRow).empty();
  if (command == 43012) return false;
  return true;
}

bool CMarkyView::TakesModuleCommand(int id) const {
  return docframe::IsOneOf(id, {kCmdVoucher, kCmdRefresh});
}

bool CMarkyView::RunModuleCommand(int id) {
  CMarkyDoc* doc = Doc();
  if (doc == nullptr) return false;
  // True means the command was handled, even when the row had no voucher to open.
  if (id == kCmdVoucher) {
    (void)OpenCurrentVoucher();
    return true;
  }
  if (id == kCmdRefresh) {
    const int row = m_nRow;
    doc->BuildRows();
    // An empty result still gets one blank row, so the layout has a row to work with.
    if (doc->RowCount() == 0) doc->AppendBlankRow();
    InitLayout();
    // The current row is held within the new list: row 9 becomes 3 when four rows are left.
    m_nRow = std::min(row, std::max(doc->RowCount() - 1, 0));
    if (GetHost() != nullptr) UpdateScrollSizes(true);
    return true;
  }
  return false;
}

// Returns true only when it has drawn the cell itself, which happens for the account column while
// the name column is hidden. Code "1001" with name "现金" is drawn as "1001 现金"; without a name no
// blank is added.
bool CMarkyView::CustomDrawCell(docframe::DrawContext& dc, int row, int col, RegionName region) {
  const CMarkyDoc* doc = Doc();
  if (doc == nullptr || region != RegionName::TEXT || doc->GetDisplayColumn(7) >= 0) return false;
  if (col != doc->GetDisplayColumn(6) || row < 0 || row >= doc->RowCount()) return false;
  const docframe::Row& r = doc->Rows()[static_cast<std::size_t>(row)];
  const std::size_t at = static_cast<std::size_t>(doc->DisplayedCount());
  const std::string name = at < r.size() ? r[at] : std::string();
  DrawFormattedAligned(row, col, dc, doc->CellText(row, col) + (name.empty() ? "" : " " + name), "LEFT", region, 0);
  return true;
}

std::string CMarkyView::OpenCurrentVoucher() {
  CMarkyDoc* doc = Doc();
  CQvDatabase* db = doc == nullptr ? nullptr : doc->GetDatabase();
  if (db == nullptr) return std::string();
  const std::string voucher = doc->RowVoucher(m_nRow);
  if (voucher.empty()) return std::string();
  // The voucher text alone does not make the key: the month is needed too, and it comes from the
  // period calendar by the row's hidden date, not from the displayed month.
  const std::string key = VoucherKeyOfRow(CPeriodCalendar::GetMonthOfDate(doc->RowDate(m_nRow), *db), voucher);
  if (!key.empty()) (void)qvacc::OpenVoucherByKey(key);
  // The key is returned whatever the opening gave, so a non-empty result does not prove that the
  // voucher was opened.
  return key;
}
