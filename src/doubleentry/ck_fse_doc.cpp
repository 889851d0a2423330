/*
 * Shows balances and movements of an account broken down by the items of one of its five
 * dimensions, and leaves accounts without dimensions to the base class. The conditions travel as a
 * flat list of texts that is read into members, offered to a dialog and written back in the same
 * order. Completing the form definition then loads the account, composes the title lines and
 * decides on the quantity columns. Loading the rows relies on those decisions, and the view fills
 * the head notes from the title lines by number.
 */
#include "doubleentry/ck_fse_doc.h"

#include <algorithm>
#include <ctime>

#include "books/account_range.h"
#include "doubleentry/ck_km.h"
#include "doubleentry/sub_account_balances.h"
#include "doubleentry/sub_account_levels.h"
#include "docframe/class_factories.h"
#include "foundation/interface_services.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"
#include "shell/app_session.h"
#include "shell/period_calendar.h"
#include "shell/qv_environment.h"

namespace {

// One runner shared by all documents. It is created on first use, so it can be installed at any
// point during startup. Until then it is empty and AskConditions returns false.
qvde::SubBalanceConditionsRunner& Runner() {
  static qvde::SubBalanceConditionsRunner runner;
  return runner;
}

int Flag(const std::string& text) { return TextToInt(TrimChars(text, " "), 0) != 0 ? 1 : 0; }

// An empty code is valid and means that the dimension isn't restricted.
bool IsCode(const std::string& text) { return text.empty() || qvde::IsItemCode(text); }

}  // namespace

namespace qvde {

void InstallSubBalanceDialog(SubBalanceConditionsRunner runner) { Runner() = std::move(runner); }

void InstallSubAccountBalanceClasses() {
  // Makes a repeated call harmless; the document class stands for both registrations.
  if (docframe::IsDocumentClassInstalled("CCkFseDoc")) return;
  docframe::InstallDocumentClass("CCkFseDoc", docframe::MakeDocument<CCkFseDoc>());
  docframe::InstallViewClass("CCkFseView", docframe::MakeView<CCkFseView>());
}

}  // namespace qvde

// Turns the stored conditions into members, replacing unusable values with defaults. The positions
// must match StoreParameters16.
void CCkFseDoc::ReadParameters() {
  nAuxKind = 0;
  m_nExtraCells = kHiddenCells;
  int year = 0;
  if (CQvSession* session = GetSession()) year = session->Environment().GetYear();
  std::tm tm{};
  const std::time_t now = Services().Now();
  localtime_r(&now, &tm);
  const int month = std::clamp(tm.tm_mon + 1, 1, 12);
  std::string start, end;
  if (m_pDatabase != nullptr) {
    start = CPeriodCalendar::GetBoundaryText(*m_pDatabase, month, false);
    end = CPeriodCalendar::GetBoundaryText(*m_pDatabase, month, true);
  }
  std::vector<std::string>& c = Conditions();
  // A list of any other length is replaced as a whole by the defaults, since the code below reads
  // fixed positions up to 15. The default period is the current calendar month.
  if (c.size() != kParameterCount) c = {start, end, "", "1", "0", "1", "0", "0", "0", "", "", "", "", "", "", "0"};
  sStartDate = qvbooks::DateInYear(c[0], year, start);
  sEndDate = qvbooks::DateInYear(c[1], year, end);
  sAccount = TrimChars(c[2], " ");
  sLevels = TrimChars(c[3], " ") == "0" ? "0" : "1";
  bIncludeUnreviewed = Flag(c[4]);
  bOwnAccount = Flag(c[5]);
  bDropFlat = Flag(c[6]);
  bDropIdle = Flag(c[7]);
  bWithMovements = Flag(c[8]);
  account.Clear();
  account.KNO() = TrimChars(c[9], " ");
  for (int d = 0; d < 5; ++d) {
    const std::string code = TrimChars(c[static_cast<std::size_t>(10 + d)], " ");
    itemCodes[static_cast<std::size_t>(d)] = IsCode(code) ? code : std::string();
  }
  nOutputDimension = TextToInt(TrimChars(c[15], " "), 0);
  // The value is used as an index into the five dimensions, so anything outside 0 to 4 falls back
  // to 0.
  if (nOutputDimension < 0 || nOutputDimension > 4) nOutputDimension = 0;
  m_entry.nForm = bWithMovements;
}

// Writes the conditions in exactly the order ReadParameters expects; a new one has to be added to
// both, and to the default list.
void CCkFseDoc::StoreParameters16() {
  Conditions() = {sStartDate,
                  sEndDate,
                  sAccount,
                  sLevels,
                  std::to_string(bIncludeUnreviewed),
                  std::to_string(bOwnAccount),
                  std::to_string(bDropFlat),
                  std::to_string(bDropIdle),
                  std::to_string(bWithMovements),
                  account.KNO(),
                  itemCodes[0],
                  itemCodes[1],
                  itemCodes[2],
                  itemCodes[3],
                  itemCodes[4],
                  std::to_string(nOutputDimension)};
}

// Hands a copy of the conditions to the dialog and takes it over only if the runner returns true,
// so a cancelled dialog leaves the document unchanged.
bool CCkFseDoc::AskConditions(bool) {
  if (m_pDatabase == nullptr || !Runner()) return false;
  qvde::SubBalanceConditions cond;
  cond.startDate = sStartDate;
  cond.endDate = sEndDate;
  cond.account = account.KNO().empty() ? sAccount : account.KNO();
  cond.codes = itemCodes;
  cond.outputDimension = nOutputDimension;
  cond.levels = sLevels;
  cond.includeUnreviewed = bIncludeUnreviewed != 0;
  cond.dropFlat = bDropFlat != 0;
  cond.dropIdle = bDropIdle != 0;
  cond.balanceOnly = bWithMovements == 0;
  if (!Runner()(*m_pDatabase, cond)) return false;
  nOutputDimension = std::clamp(cond.outputDimension, 0, 4);
  sStartDate = cond.startDate;
  sEndDate = cond.endDate;
  sAccount = TrimChars(cond.account, " ");
  sLevels = cond.levels == "0" ? "0" : "1";
  // Only the code is set here; the name and the group digits are loaded by BuildHeadNotes.
  account.Clear();
  account.KNO() = sAccount;
  for (int d = 0; d < 5; ++d) {
    const std::string& code = cond.codes[static_cast<std::size_t>(d)];
    itemCodes[static_cast<std::size_t>(d)] = IsCode(code) ? code : std::string();
  }
  bIncludeUnreviewed = cond.includeUnreviewed ? 1 : 0;
  bOwnAccount = 1;
  bDropFlat = cond.dropFlat ? 1 : 0;
  // Dropping idle rows is switched off when only balances are shown, whatever the dialog returned.
  bDropIdle = cond.balanceOnly ? 0 : (cond.dropIdle ? 1 : 0);
  bWithMovements = cond.balanceOnly ? 0 : 1;
  m_entry.nForm = bWithMovements;
  StoreParameters16();
  return true;
}

void CCkFseDoc::InitDefaultNotes(CFormDefinition& definition) {
  definition.notes = {CFormHeadNote(1, 0, 45, 1, 0, "页码", "第 #pp 页"),
                      CFormHeadNote(1, 0, 46, 1, 0, "套打页码", "#pp"),
                      CFormHeadNote(1, 0, 0, 1, 0, "主管前导", "会计主管："),
                      CFormHeadNote(1, 0, 10, 1, 0, "主管名", "系统生成"),
                      CFormHeadNote(1, 0, 80, 1, 0, "制表员前导", "制表："),
                      CFormHeadNote(1, 0, 88, 1, 0, "操作员(制表)", "")};
}

void CCkFseDoc::CompleteDefinition(CFormDefinition& definition) {
  CZwFaShengEDoc::CompleteDefinition(definition);
  // Comes after the base class because it removes and replaces notes already present in the
  // definition.
  BuildHeadNotes(definition);
}

// Does more than write titles: it loads the account and decides which dimension supplies
// quantities and whether their columns appear. LoadRows uses these results, so it has to run
// first.
void CCkFseDoc::BuildHeadNotes(CFormDefinition& definition) {
  titleLines.clear();
  CQvSession* session = GetSession();
  titleLines.push_back(FormatString("编表单位：%s",
                                    session != nullptr ? session->Environment().GetUnitName().c_str() : ""));
  const std::string code = account.KNO().empty() ? sAccount : account.KNO();
  account.Clear();
  account.KNO() = code;
  std::array<int, 5> marks{};
  if (!code.empty() && m_pDatabase != nullptr) {
    CZwSubt loaded(CZwSubt::kAccounts);
    if (loaded.LoadMultiDimAccount(code, m_pDatabase)) {
      account = loaded;
    } else {
      // If the account can't be loaded as a multi-dimensional one, only its name is fetched and
      // the group digits stay cleared.
      const std::string name = SqlString(m_pDatabase, "Select Rtrim(NA) From Subt Where KNO=?", {code});
      if (!name.empty()) account.NA() = name;
    }
    if (!account.NA().empty()) titleLines.push_back(FormatString("账户：(%s)%s", code.c_str(), account.NA().c_str()));
  }
  if (IsMultiDimensional() && m_pDatabase != nullptr) {
    for (int d = 0; d < 5; ++d) {
      if (account.K(d).empty()) continue;
      const std::size_t i = static_cast<std::size_t>(d);
      const int group = TextToInt(account.K(d), -1);
      int method = 0;
      std::string groupName;
      if (group >= 0 && group <= 9) CCkKm::LoadGroupInfo(group, method, groupName, *m_pDatabase);
      if (groupName.empty()) groupName = "子目";
      // A mark means that the dimension can supply quantities; only method 1 sets it.
      marks[i] = method == 1 ? 1 : 0;
      const std::string& item = itemCodes[i];
      // A code of one character or less picks no item. Such a dimension keeps its mark only if it
      // is the one listed in the rows.
      if (item.size() <= 1) {
        if (d != nOutputDimension) marks[i] = 0;
        continue;
      }
      CCkKm exact;
      exact.KNO = item;
      const int own = exact.Select(*m_pDatabase, 0);
      const std::string shown = item.substr(1);
      titleLines.push_back(own == 1 ? FormatString("%s：(%s)%s", groupName.c_str(), shown.c_str(), exact.NA.c_str())
                                    : FormatString("%s：%s", groupName.c_str(), shown.c_str()));
      if (d != nOutputDimension) {
        CCkKm below;
        below.KNO = item;
        // A dimension that isn't listed keeps its mark only if this wider selection returns
        // exactly 1 for its item.
        if (below.Select(*m_pDatabase, 1) != 1) marks[i] = 0;
      }
    }
  }
  // Titles are printed in pairs, so an odd number gets a blank second entry: unit, account and
  // item become unit, blank, account, item. The unit then has the first row to itself.
  if (titleLines.size() % 2 == 1) titleLines.insert(titleLines.begin() + 1, std::string());
  nQuantityDimension = -1;
  for (int d = 0; d < 5 && nQuantityDimension < 0; ++d)
    if (marks[static_cast<std::size_t>(d)]) nQuantityDimension = d;
  bQuantityColumns = nQuantityDimension >= 0 ? 1 : 0;
  // Set when the quantities come from a dimension other than the one listed; TotalsQuantities
  // depends on it.
  bFixedQuantity = bQuantityColumns && !marks[static_cast<std::size_t>(nOutputDimension)] ? 1 : 0;

  std::vector<CFormHeadNote>& notes = definition.notes;
  // Removing the old date and title notes first keeps them from piling up when the definition is
  // completed again.
  notes.erase(std::remove_if(notes.begin(), notes.end(),
                             [](const CFormHeadNote& n) {
                               return n.sNote.find("限制") != std::string::npos ||
                                      n.sNote.find("主体名") != std::string::npos ||
                                      n.sNote.find("日期") != std::string::npos;
                             }),
              notes.end());
  const int lines = static_cast<int>(titleLines.size());
  // Puts the date on the last title row: four titles fill rows 0 and 1, and (4 - 1) / 2 gives 1.
  notes.emplace_back(0, std::max(0, (lines - 1) / 2), 45, 1, 0, "日期", "系统生成");
  // Even numbers go left and odd ones right: title 3 lands in row 1 at position 71.
  for (int n = 0; n < lines; ++n)
    notes.emplace_back(0, n / 2, n % 2 == 0 ? 1 : 71, 1, 0, FormatString("限制%d", n), "系统生成");
}

void CCkFseDoc::LoadRows() {
  if (m_pDatabase == nullptr) return;
  if (!IsMultiDimensional()) {
    if (!account.KNO().empty()) sAccount = account.KNO();
    CZwFaShengEDoc::LoadRows();
    return;
  }
  const std::size_t m = static_cast<std::size_t>(nOutputDimension);
  std::string code = itemCodes[m];
  // Without a chosen item, the group digit alone is passed, which stands for the dimension as a
  // whole.
  if (code.empty()) code = account.K(nOutputDimension);
  std::vector<std::string> codes, names;
  qvde::ListBalanceItems(code, sLevels == "0", codes, names, *m_pDatabase);
  qvde::SubBalanceRequest request;
  request.account = account.KNO();
  request.codes = itemCodes;
  request.includeUnreviewed = bIncludeUnreviewed != 0;
  request.dropFlat = bDropFlat != 0;
  request.dropIdle = bDropIdle != 0;
  request.startDate = sStartDate;
  request.endDate = sEndDate;
  request.outputDimension = nOutputDimension;
  request.quantityDimension = nQuantityDimension;
  bool quantities = bQuantityColumns != 0;
  qvbooks::AccountFigures figures;
  (void)qvde::CollectSubAccountBalances(request, quantities, codes, names, figures, *m_pDatabase);
  bQuantityColumns = quantities ? 1 : 0;
  nAuxKind = bQuantityColumns;
  // Movements add 1 and quantity columns add 4, giving forms 0, 1, 4 and 5. The definition is
  // loaded again only if the number has changed, and before the rows are filled.
  const int form = bWithMovements + 4 * bQuantityColumns;
  if (form != Form()) {
    m_entry.nForm = form;
    LoadFormDefinition();
  }
  sAccountName = account.NA();
  std::vector<CZwSubt> rows;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    CZwSubt row(CZwSubt::kAccounts);
    row.KNO() = codes[i];
    row.NA() = names[i];
    rows.push_back(row);
  }
  FillRows(rows, figures);
}

// For a multi-dimensional account, the current "account" is the item of the listed dimension
// without its group digit: "1012" gives "012". With up set, the caller still gets the old code
// while the document moves to the parent. At the top only the group digit remains, so the next
// call returns false.
bool CCkFseDoc::GetCurrentAccount(std::string& code, bool up) {
  if (!IsMultiDimensional()) return CZwFaShengEDoc::GetCurrentAccount(code, up);
  std::string& item = itemCodes[static_cast<std::size_t>(nOutputDimension)];
  if (item.size() <= 1) return false;
  code = item.substr(1);
  if (up) {
    const std::string parent = CCkKm::GetParentCode(item);
    item = parent.empty() ? account.K(nOutputDimension) : parent;
  }
  return true;
}

// Accepts a code as the user sees it and puts the group digit back in front. With set false it
// only checks and changes nothing.
bool CCkFseDoc::SetCurrentAccount(const std::string& code, bool set) {
  if (!IsMultiDimensional()) return CZwFaShengEDoc::SetCurrentAccount(code, set);
  const std::string shown = TrimChars(code, " ");
  if (shown.empty() || m_pDatabase == nullptr) return false;
  const std::string full = account.K(nOutputDimension) + shown;
  if (!qvde::IsItemCode(full)) return false;
  CCkKm item;
  item.KNO = full;
  // A result of 1 or less is refused, so an item that selects nothing but a single entry can't
  // become the current one.
  if (item.Select(*m_pDatabase, 1) <= 1) return false;
  if (set) itemCodes[static_cast<std::size_t>(nOutputDimension)] = full;
  return true;
}

void CCkFseView::GetHeadNoteValue(CFormHeadNote& note) {
  // The base class fills the note first; only the numbered title notes are then overwritten, 限制2
  // with titleLines[2]. A number that is missing or out of range leaves the base class's text.
  CZwFaShengEView::GetHeadNoteValue(note);
  const auto* doc = dynamic_cast<const CCkFseDoc*>(GetDocument());
  if (doc == nullptr || note.sNote.rfind("限制", 0) != 0) return;
  const int n = TextToInt(note.sNote.substr(std::string("限制").size()), -1);
  if (n >= 0 && n < static_cast<int>(doc->titleLines.size())) note.sWords = doc->titleLines[static_cast<std::size_t>(n)];
}

// Quantities are totalled only when they come from a dimension that isn't listed. If the listed
// dimension supplies them, each row has the quantity of a different item.
bool CCkFseView::TotalsQuantities() const {
  const auto* doc = dynamic_cast<const CCkFseDoc*>(GetDocument());
  return doc != nullptr && doc->IsMultiDimensional() && doc->bFixedQuantity != 0;
}
