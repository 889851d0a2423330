/*
 * Builds the ledger of one account narrowed by up to five item codes. The account, the codes and
 * the page lists are filled from the remembered texts, from a drill-down or from the conditions
 * dialog. For each page, PreparePage turns the codes at the current index into names and flags,
 * ChooseForm picks the layout from those flags, and CollectLines fetches and formats the rows for
 * that layout. BuildTitle therefore has to run before CollectLines, which relies on the page
 * count, the resolved codes and the form it leaves behind. The view only fills head-note
 * placeholders from the finished document.
 */
#include "doubleentry/ck_book_doc.h"

#include <algorithm>

#include "books/ledger_format.h"
#include "books/ledger_queries.h"
#include "doubleentry/posting_record.h"
#include "doubleentry/postings.h"
#include "doubleentry/sub_account_levels.h"
#include "docframe/class_factories.h"
#include "foundation/interface_services.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"
#include "shell/app_session.h"
#include "shell/qv_environment.h"

using namespace qvbooks;

namespace {

// The runner lives in a function-local static, so it is constructed on first use whatever the
// order of static initialisation. It is empty until a dialog is installed, and AskConditions tests
// for that.
qvde::SubLedgerConditionsRunner& Runner() {
  static qvde::SubLedgerConditionsRunner runner;
  return runner;
}

// Gives null when there is no session, so callers must check before reading the year or the unit
// name.
CQvEnvironment* Environment() {
  CQvSession* session = GetSession();
  return session != nullptr ? &session->Environment() : nullptr;
}

// A remembered number: the value when it lies in [low, high], else the default.
int Number(const std::string& text, int low, int high, int def) {
  // Only digits and minus signs get as far as the conversion, so "1.5" or "+3" gives the default.
  // A value out of range is not clamped: for the range 3 to 50 with default 5, "60" becomes 5.
  const std::string t = TrimChars(text, " ");
  if (t.empty() || t.find_first_not_of("-0123456789") != std::string::npos) return def;
  const int v = TextToInt(t, def);
  return v < low || v > high ? def : v;
}

// One text for each remembered position. ReadParameters indexes up to 18 without further checks,
// so this list must keep kParameterCount entries in the order StoreParameters19 writes them.
const std::vector<std::string>& Defaults() {
  static const std::vector<std::string> defaults = {"01", "12", "", "0", "1", "0", "1", "", "", "", "",
                                                    "",   "",   "0", "0", "1", "0", "5", "0"};
  return defaults;
}

}  // namespace

namespace qvde {

// A later call replaces the earlier runner.
void InstallSubLedgerConditionsDialog(SubLedgerConditionsRunner runner) { Runner() = std::move(runner); }

// Repeated calls return at the first test. The document class stands for both registrations, since
// the two are installed together.
void InstallSubAccountBookClasses() {
  if (docframe::IsDocumentClassInstalled("CCkBookDoc")) return;
  docframe::InstallDocumentClass("CCkBookDoc", docframe::MakeDocument<CCkBookDoc>());
  docframe::InstallViewClass("CCkBookView", docframe::MakeView<CCkBookView>());
}

// Empty is allowed and means that no item was chosen; PreparePage then falls back to the
// dimension's group from the account.
bool IsCodeParameter(const std::string& text) { return text.empty() || IsItemCode(text); }

}  // namespace qvde

// ==== parameters ===========================================================================

void CCkBookDoc::ReadParameters() {
  // Without a session the year stays 0 and sYear becomes "0".
  int year = 0;
  if (CQvEnvironment* env = Environment()) year = env->GetYear();
  sYear = std::to_string(year);
  m_nExtraCells = kHiddenCells;
  nOutputMode = 0;
  nColumnCount = nDebitColumns = nFirstPageWidth = nColumnPage = 0;
  nPageFirstColumn = nPageColumns = nPageDebitColumns = 0;
  nColumnPages = 1;
  nPageColumnPos = -1;
  // This is a reference, so a list of the wrong length is itself overwritten by the defaults, not
  // just ignored for this reading.
  std::vector<std::string>& c = Conditions();
  if (c.size() != kParameterCount) c = Defaults();
  sStartMonth = IsLedgerMonth(c[0]) ? c[0] : "01";
  sEndMonth = IsLedgerMonth(c[1]) ? c[1] : "12";
  // Months are compared as two-character texts. A reversed stored range is taken as unusable and
  // reset to the whole year, whereas AskConditions swaps the two ends.
  if (sStartMonth > sEndMonth) sStartMonth = "01", sEndMonth = "12";
  sAccount = TrimChars(c[2], " ");
  nOutputMode = Number(c[3], 0, 2, 0);
  bDetail = Number(c[4], 0, 1, 1);
  bOptionA = Number(c[5], 0, 1, 0);
  bOptionB = 1;
  // Only the code is restored here; PreparePage loads the rest of the account from the database.
  account.Clear();
  account.KNO() = TrimChars(c[7], " ");
  for (int d = 0; d < 5; ++d) {
    items[static_cast<std::size_t>(d)] = CCkKm();
    // A stored code that fails the check becomes empty, so one bad text does not stop the ledger
    // from opening.
    const std::string code = TrimChars(c[static_cast<std::size_t>(8 + d)], " ");
    items[static_cast<std::size_t>(d)].KNO = qvde::IsCodeParameter(code) ? code : std::string();
  }
  bMultiColumn = Number(c[13], 0, 1, 0);
  nColumnDimension = Number(c[14], 0, 4, 0);
  bHideEmptyColumns = Number(c[15], 0, 1, 1);
  bRepeatTextColumns = Number(c[16], 0, 1, 0);
  nFirstPageColumns = Number(c[17], 3, 50, 5);
  bSubPages = Number(c[18], 0, 1, 0);
  // Just one page is set up from the stored codes, even when sub-pages are switched on. The
  // combinations are listed only in AskConditions.
  for (int d = 0; d < 5; ++d) pageLists[static_cast<std::size_t>(d)] = {items[static_cast<std::size_t>(d)].KNO};
  nAccountIndex = 0;
  nAccountCount = 0;
  saAccounts.clear();
  sPeriod = LedgerPeriod(sYear, sStartMonth, sEndMonth);
}

// Writes the positions that ReadParameters reads, so the two must change together. The account
// code goes to both 2 and 7 because sAccount and account are restored from different positions.
void CCkBookDoc::StoreParameters19() {
  std::vector<std::string>& c = Conditions();
  c.assign(kParameterCount, std::string());
  c[0] = sStartMonth;
  c[1] = sEndMonth;
  c[2] = account.KNO();
  c[3] = std::to_string(nOutputMode);
  c[4] = std::to_string(bDetail);
  c[5] = std::to_string(bOptionA);
  c[6] = "1";
  c[7] = account.KNO();
  for (int d = 0; d < 5; ++d) c[static_cast<std::size_t>(8 + d)] = items[static_cast<std::size_t>(d)].KNO;
  c[13] = std::to_string(bMultiColumn);
  c[14] = std::to_string(nColumnDimension);
  c[15] = std::to_string(bHideEmptyColumns);
  c[16] = std::to_string(bRepeatTextColumns);
  c[17] = std::to_string(nFirstPageColumns);
  c[18] = std::to_string(bSubPages);
}

// Every check, including the account load, comes before the first assignment, so a refused
// drill-down leaves the document as it was.
bool CCkBookDoc::SetParameters(const std::vector<std::string>& params) {
  if (params.size() != 6 || m_pDatabase == nullptr) return false;
  // The five codes are also held to the code format below, so this test matters mainly for the
  // account text.
  for (const std::string& p : params)
    if (p.find_first_of("'\"") != std::string::npos) return false;
  for (std::size_t d = 1; d < 6; ++d)
    if (!qvde::IsCodeParameter(params[d])) return false;
  CZwSubt loaded(CZwSubt::kAccounts);
  if (!loaded.LoadMultiDimAccount(params[0], m_pDatabase)) return false;
  account = loaded;
  sAccount = account.KNO();
  for (int d = 0; d < 5; ++d) {
    items[static_cast<std::size_t>(d)] = CCkKm();
    items[static_cast<std::size_t>(d)].KNO = params[static_cast<std::size_t>(d + 1)];
    pageLists[static_cast<std::size_t>(d)] = {params[static_cast<std::size_t>(d + 1)]};
  }
  // The count stays 0 until PreparePage takes it from the page lists, which hold one entry each
  // here. Until then CollectLines would produce an empty ledger.
  nAccountIndex = 0;
  nAccountCount = 0;
  bSubPages = 0;
  bMultiColumn = 0;
  // A drill-down counts unreviewed postings too, whatever the remembered setting was.
  bOptionA = 1;
  return true;
}

// Hands the current settings to the dialog and takes them over only after OK and a successful
// account load. Returning false before that point changes nothing in the document.
bool CCkBookDoc::AskConditions(bool) {
  if (m_pDatabase == nullptr || !Runner()) return false;
  qvde::SubLedgerConditions cond;
  cond.account = account.KNO();
  for (int d = 0; d < 5; ++d) cond.codes[static_cast<std::size_t>(d)] = items[static_cast<std::size_t>(d)].KNO;
  cond.includeUnreviewed = bOptionA != 0;
  cond.startMonth = sStartMonth;
  cond.endMonth = sEndMonth;
  cond.subPages = bSubPages != 0;
  cond.multiColumn = bMultiColumn != 0;
  cond.columnDimension = nColumnDimension;
  cond.hideEmptyColumns = bHideEmptyColumns != 0;
  cond.repeatTextColumns = bRepeatTextColumns != 0;
  cond.firstPageColumns = nFirstPageColumns;
  if (!Runner()(*m_pDatabase, cond)) return false;

  // Loaded into a temporary so that an unknown account does not disturb the current one.
  CZwSubt loaded(CZwSubt::kAccounts);
  if (!loaded.LoadMultiDimAccount(TrimChars(cond.account, " "), m_pDatabase)) return false;
  account = loaded;
  sAccount = account.KNO();
  for (int d = 0; d < 5; ++d) {
    const std::string& code = cond.codes[static_cast<std::size_t>(d)];
    items[static_cast<std::size_t>(d)] = CCkKm();
    items[static_cast<std::size_t>(d)].KNO = qvde::IsCodeParameter(code) ? code : std::string();
  }
  bOptionA = cond.includeUnreviewed ? 1 : 0;
  sStartMonth = IsLedgerMonth(cond.startMonth) ? cond.startMonth : "01";
  sEndMonth = IsLedgerMonth(cond.endMonth) ? cond.endMonth : "12";
  // A reversed choice is swapped: "09" to "03" becomes "03" to "09".
  if (sStartMonth > sEndMonth) std::swap(sStartMonth, sEndMonth);
  bSubPages = cond.subPages ? 1 : 0;
  bMultiColumn = cond.multiColumn ? 1 : 0;
  // The column dimension indexes five-element arrays later on, so it has to stay within 0 to 4.
  nColumnDimension = std::clamp(cond.columnDimension, 0, 4);
  bHideEmptyColumns = cond.hideEmptyColumns ? 1 : 0;
  bRepeatTextColumns = cond.repeatTextColumns ? 1 : 0;
  nFirstPageColumns = std::clamp(cond.firstPageColumns, 3, 50);
  // Stored before the pages are listed, so the choice is remembered even when the ledger turns out
  // to be empty.
  StoreParameters19();

  // The five lists run in parallel: entry n of each list together forms page n. The page count is
  // read from list 0 alone.
  for (auto& list : pageLists) list.clear();
  if (bSubPages) {
    std::array<std::string, 5> codes;
    for (int d = 0; d < 5; ++d) codes[static_cast<std::size_t>(d)] = items[static_cast<std::size_t>(d)].KNO;
    (void)qvde::ListSubAccountCombinations(account, codes, bOptionA != 0, bMultiColumn != 0, nColumnDimension,
                                           pageLists, *m_pDatabase);
  } else {
    for (int d = 0; d < 5; ++d) pageLists[static_cast<std::size_t>(d)] = {items[static_cast<std::size_t>(d)].KNO};
  }
  nAccountIndex = 0;
  nAccountCount = static_cast<int>(pageLists[0].size());
  // Only the sub-page listing can end up here, because the other branch always puts one entry in
  // each list.
  if (nAccountCount == 0) {
    ShowMessage("空账页！", MessageIcon::Error);
    return false;
  }
  return true;
}

// ==== definition ===========================================================================

void CCkBookDoc::LoadFormDefinition() {
  // Calls the CQvDoc level directly, bypassing any override in CZwSanLDoc. The title is read
  // afterwards because the load fills m_definition.
  CQvDoc::LoadFormDefinition();
  sStoredTitle = m_definition.sFna;
}

void CCkBookDoc::InitDefaultTitle(CFormDefinition& definition) {
  definition.sFna = "明 细 账";
  definition.nTopNum = 3;
  definition.nOpen = 0;
}

void CCkBookDoc::InitDefaultNotes(CFormDefinition& definition) {
  // The "#pc" mark is replaced in CCkBookView::GetHeadNoteValue, which leaves "#pp" in the text.
  definition.notes = {CFormHeadNote(1, 0, 50, 1, 0, "页码", "第 #pc#pp 页"),
                      CFormHeadNote(1, 0, 51, 1, 0, "套打页码", "#pc#pp"),
                      CFormHeadNote(1, 0, 0, 1, 0, "主管前导", "会计主管："),
                      CFormHeadNote(1, 0, 10, 1, 0, "主管名", "系统生成")};
}

void CCkBookDoc::CompleteDefinition(CFormDefinition& definition) {
  // The page is prepared before the notes are applied, since ApplyHeadNotes creates one note per
  // title line.
  CZwSanLDoc::CompleteDefinition(definition);
  PreparePage();
  ApplyHeadNotes(definition);
}

void CCkBookDoc::ApplyHeadNotes(CFormDefinition& definition) const {
  std::vector<CFormHeadNote>& notes = definition.notes;
  // Earlier date and title notes are removed first, because this runs again for each page and they
  // would otherwise pile up. Notes marked as tail are kept.
  notes.erase(std::remove_if(notes.begin(), notes.end(),
                             [](const CFormHeadNote& n) {
                               return n.bIsTail == 0 && (n.sNote.find("限制") != std::string::npos ||
                                                         n.sNote.find("日期") != std::string::npos);
                             }),
              notes.end());
  const int lines = static_cast<int>(titleLines.size());
  notes.emplace_back(0, std::max(0, (lines - 1) / 2), 45, 1, 0, "日期", "系统生成");
  for (int n = 0; n < lines; ++n)
    notes.emplace_back(0, n / 2, n % 2 == 0 ? 1 : 71, 1, 0, FormatString("限制%d", n), "系统生成");
}

// ==== pages ================================================================================

qvde::SubLedgerScope CCkBookDoc::Scope() const {
  // Describes the current page only once PreparePage has put that page's codes into items.
  qvde::SubLedgerScope scope;
  scope.account = account.KNO();
  for (int d = 0; d < 5; ++d) scope.codes[static_cast<std::size_t>(d)] = items[static_cast<std::size_t>(d)].KNO;
  scope.includeUnreviewed = bOptionA != 0;
  scope.startMonth = sStartMonth;
  scope.endMonth = sEndMonth;
  return scope;
}

void CCkBookDoc::PreparePage() {
  if (m_pDatabase == nullptr) return;
  const int pages = static_cast<int>(pageLists[0].size());
  nAccountCount = pages;
  // Keeps the page index valid when the lists have become shorter; with no pages it rests at 0.
  nAccountIndex = pages == 0 ? 0 : std::clamp(nAccountIndex, 0, pages - 1);
  // The list has one entry per page, all with the same account, because paging goes through the
  // account index.
  saAccounts.assign(static_cast<std::size_t>(pages), account.KNO());
  if (!account.KNO().empty()) {
    CZwSubt loaded(CZwSubt::kAccounts);
    if (loaded.LoadMultiDimAccount(account.KNO(), m_pDatabase)) account = loaded;
  }
  sAccount = account.KNO();
  sAccountName = account.NA();
  for (int d = 0; d < 5; ++d) {
    const std::size_t i = static_cast<std::size_t>(d);
    // Rebuilt for each page so that no name, unit or flag of the previous page survives. A
    // dimension the account does not use stays empty with all flags 0.
    items[i] = CCkKm();
    summaryDimension[i] = leafDimension[i] = quantityGroup[i] = 0;
    groupNames[i].clear();
    if (!UsesDimension(d)) continue;
    if (pages > 0 && static_cast<std::size_t>(nAccountIndex) < pageLists[i].size())
      items[i].KNO = pageLists[i][static_cast<std::size_t>(nAccountIndex)];
    // A dimension counts as a summary until the lookups below prove that its code is a single
    // lowest-level item.
    summaryDimension[i] = 1;
    // A group that is not a number becomes -1 and skips the lookup, leaving the method at 0 and so
    // no quantities.
    const int group = TextToInt(account.K(d), -1);
    int method = 0;
    if (group >= 0 && group <= 9) CCkKm::LoadGroupInfo(group, method, groupNames[i], *m_pDatabase);
    quantityGroup[i] = method == 1 ? 1 : 0;
    // A code of one character or none selects the whole group, so the account's own group text
    // takes its place and no item is looked up.
    if (items[i].KNO.size() < 2) {
      items[i].KNO = account.K(d);
      continue;
    }
    // The code is counted by itself and together with what lies below it. Counts of 1 and 1 mean a
    // lowest-level item; 1 and 4 mean a parent, which gets its name but stays a summary.
    CCkKm exact;
    exact.KNO = items[i].KNO;
    const int own = exact.Select(*m_pDatabase, 0);
    CCkKm below;
    below.KNO = items[i].KNO;
    const int subtree = below.Select(*m_pDatabase, 1);
    if (own == 1) {
      items[i].NA = exact.NA;
      items[i].UN = exact.UN;
    }
    if (own == 1 && subtree == 1) {
      summaryDimension[i] = 0;
      leafDimension[i] = 1;
    }
  }

  titleLines.clear();
  CQvEnvironment* env = Environment();
  titleLines.push_back(env != nullptr ? env->GetUnitName() : std::string());
  titleLines.push_back(FormatString("账户：(%s)%s", account.KNO().c_str(), account.NA().c_str()));
  for (int d = 0; d < 5; ++d) {
    const std::size_t i = static_cast<std::size_t>(d);
    // A dimension without a chosen item gets a line only when sub-pages are on.
    if (!UsesDimension(d) || (items[i].KNO.size() <= 1 && !bSubPages)) continue;
    const std::string group = groupNames[i].empty() ? "子目" : groupNames[i];
    // The leading group digit is not shown: "3012" appears as "012" after the group's name.
    const std::string code = items[i].KNO.size() > 1 ? items[i].KNO.substr(1) : std::string();
    std::string line;
    if (items[i].KNO.size() <= 1)
      line = group + "：";
    else if (!items[i].NA.empty())
      line = FormatString("%s：(%s)%s", group.c_str(), code.c_str(), items[i].NA.c_str());
    else
      line = FormatString("%s：%s", group.c_str(), code.c_str());
    if (leafDimension[i] && !items[i].UN.empty()) line += "(" + items[i].UN + ")";
    titleLines.push_back(line);
  }
  // An odd count is padded at position 1, so the unit name has the first row to itself and the
  // account starts the second. Three lines become unit, blank, account, item.
  if (titleLines.size() % 2 == 1) titleLines.insert(titleLines.begin() + 1, std::string());
  sPeriod = LedgerPeriod(sYear, sStartMonth, sEndMonth);
}

int CCkBookDoc::ChooseForm() const {
  // Quantity takes precedence over multi-column, and one lowest-level item in a group with
  // quantities is enough.
  for (int d = 0; d < 5; ++d)
    if (leafDimension[static_cast<std::size_t>(d)] && quantityGroup[static_cast<std::size_t>(d)]) return kFormQuantity;
  // A lowest-level item has nothing below it to spread over columns, so the column dimension must
  // be a summary.
  if (bMultiColumn && summaryDimension[static_cast<std::size_t>(nColumnDimension)]) return kFormMultiColumn;
  return kFormAmount;
}

void CCkBookDoc::BuildTitle() {
  // Must come first: ChooseForm and the summary test below read the flags it sets.
  PreparePage();
  const int form = ChooseForm();
  if (form != Form()) {
    m_entry.nForm = form;
    // The multi-column definition depends on columns not yet known, so CollectLines loads it after
    // collecting them.
    if (form != kFormMultiColumn) LoadFormDefinition();
  }
  ApplyHeadNotes(m_definition);
  // The ledger-form setting is the view's output mode (自动选择/输出明细记录/输出汇总记录):
  // automatic gives detail lines unless some dimension is a group or a parent item.
  bool anySummary = false;
  for (int d = 0; d < 5; ++d) anySummary = anySummary || summaryDimension[static_cast<std::size_t>(d)] != 0;
  bSummaryAccount = anySummary ? 1 : 0;
  ApplyOutputMode(nOutputMode);
}

// ==== lines ================================================================================

int CCkBookDoc::CollectMultiColumnRows(std::vector<CMultiColumnRow>& rows) {
  saColumnCodes.clear();
  saColumnNames.clear();
  naColumnWidths.clear();
  const std::size_t dim = static_cast<std::size_t>(nColumnDimension);
  // PreparePage normally leaves at least the group here; the account's group is the fallback.
  std::string code = items[dim].KNO;
  if (code.empty()) code = account.K(nColumnDimension);
  (void)qvde::ListSubAccountColumns(code, saColumnCodes, saColumnNames, naColumnWidths, *m_pDatabase);
  // All columns stand on one side: none is a debit column for an account with negative DLF,
  // otherwise all are.
  nDebitColumns = account.DLF() < 0 ? 0 : static_cast<int>(saColumnCodes.size());
  nColumnCount = static_cast<int>(saColumnCodes.size());
  rows.clear();
  (void)qvde::CollectMultiColumnLedger(Scope(), nColumnDimension, code, account.DLF() < 0 ? -1 : 1, saColumnCodes,
                                       rows, *m_pDatabase, bDetail == 0);
  // Hiding shortens the column lists, so both counts are taken again afterwards.
  if (bHideEmptyColumns && !saColumnCodes.empty())
    nDebitColumns = HideEmptyColumns(saColumnCodes, saColumnNames, naColumnWidths, rows, nDebitColumns);
  nColumnCount = static_cast<int>(saColumnCodes.size());
  return static_cast<int>(rows.size());
}

int CCkBookDoc::CollectLines() {
  nColumnCount = 0;
  nDebitColumns = 0;
  ClearRows();
  const int form = Form();
  if (nAccountCount == 0 || m_pDatabase == nullptr) {
    // no page: an empty ledger
  } else if (form == kFormMultiColumn) {
    // The order matters: the rows settle which columns remain, the column page is computed from
    // them, the definition is built for that page, and only then are the rows formatted.
    std::vector<CMultiColumnRow> rows;
    (void)CollectMultiColumnRows(rows);
    ComputeColumnPage();
    LoadFormDefinition();
    (void)FormatMultiColumnRows(rows);
  } else if (form == kFormQuantity) {
    std::vector<CQuantityLedgerLine> lines;
    (void)CPostingRecord::CollectQuantityLedgerLines(Scope(), lines, *m_pDatabase);
    (void)FormatQuantityRows(lines);
  } else {
    std::vector<CLedgerLine> lines;
    if (bDetail)
      (void)CPostingRecord::CollectLedgerLines(Scope(), lines, *m_pDatabase);
    else
      (void)CPostingRecord::CollectMonthTotalLines(Scope(), lines, *m_pDatabase);
    (void)FormatAmountRows(lines);
  }
  // A ledger without postings still gets one blank row, so the returned count is then 1.
  if (m_rows.empty()) AppendBlankRow();
  ComputeFormulaColumns();
  ComputeTotals();
  return static_cast<int>(m_rows.size());
}

// ==== view =================================================================================

void CCkBookView::GetHeadNoteValue(CFormHeadNote& note) {
  const CCkBookDoc* doc = dynamic_cast<const CCkBookDoc*>(GetDocument());
  if (doc == nullptr) return;
  if (note.sNote == "日期") {
    note.sWords = doc->sPeriod;
    return;
  }
  // The digits after the prefix select the title line. A suffix that is no number gives -1 and
  // leaves the words as they are.
  if (note.sNote.rfind("限制", 0) == 0) {
    const int n = TextToInt(note.sNote.substr(std::string("限制").size()), -1);
    if (n >= 0 && n < static_cast<int>(doc->titleLines.size())) note.sWords = doc->titleLines[static_cast<std::size_t>(n)];
    return;
  }
  if (note.sNote == "页码" || note.sNote == "套打页码") {
    // With column pages, "#pc" becomes the column page and a dash: nColumnPage 1 gives "2-".
    // Otherwise the mark is removed.
    const bool pages = doc->Form() == kFormMultiColumn || doc->nColumnPages > 1;
    note.sWords = ReplaceText(note.sWords, "#pc", pages ? std::to_string(doc->nColumnPage + 1) + "-" : "");
  }
}
