/*
 * Builds the read-only rows of the indicator ledgers and the column layout of each. Conditions
 * come from the texts remembered per template, may be changed by AskConditions, and are stored
 * again on acceptance and on closing. A ledger's LoadRows runs its query through LoadWith, works
 * out where text and amount columns are displayed, and passes both to BuildRows, which makes the
 * cells and then the head texts. Derived classes mainly replace the amount columns, the query and
 * the conditions. Column codes tie these steps together, so captions, m_nLayout and the order of a
 * record's amounts have to agree.
 */
#include "indicators/zb_book_doc.h"

#include <algorithm>
#include <map>

#include "docframe/class_factories.h"
#include "docframe/view_host.h"
#include "doubleentry/ck_km.h"
#include "doubleentry/level_lookup.h"
#include "doubleentry/unit_ledger.h"
#include "foundation/db/db_error_text.h"
#include "foundation/db/db_exception.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/interface_services.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"
#include "indicators/dept_budget_hooks.h"
#include "indicators/indicator_ledger.h"
#include "indicators/three_column_ledger.h"
#include "indicators/unit_indicator_ledger.h"
#include "indicators/zb_book_view.h"

namespace {

// What each template remembers for the run.
std::map<const void*, qvind::RememberedTexts>& Remembered() {
  // Keyed by template, so conditions outlive the document and the next one opened from the same
  // template starts with them. They last until ForgetRemembered or the end of the program.
  static std::map<const void*, qvind::RememberedTexts> texts;
  return texts;
}

// Indexed by m_nLedger, so the order must follow the ledger numbers.
const char* const kLedgerNames[] = {"指标总账", "上级指标账", "本级待分指标账", "单位指标账",
                                    "单位指标支出账", "上下级指标对账单", "三栏式指标账"};

// Drops the group digit for display: "4201" becomes "201", and a lone digit becomes empty.
std::string WithoutGroup(const std::string& code) { return code.size() > 1 ? code.substr(1) : std::string(); }

std::string Amount(double value) { return RemoveChars(FormatNumber(value, 0, 0, 2), ","); }

}  // namespace

CZbBookDoc::CZbBookDoc() = default;
CZbBookDoc::~CZbBookDoc() = default;

void CZbBookDoc::ForgetRemembered() { Remembered().clear(); }

void CZbBookDoc::ReadParameters() {
  auto it = Remembered().find(m_pTemplate);
  m_conditions = qvind::ReadLedgerConditions(it != Remembered().end() ? it->second : qvind::DefaultLedgerTexts());
  // The ledger number is the distance of the document kind from the first ledger kind, clamped so
  // that an unexpected kind still gives a valid ledger.
  m_nLedger = std::clamp(m_nKind - kFirstKind, 0, static_cast<int>(kThreeColumn));
  // m_nLayout is the highest amount column code. Text columns use 1 to 7 and amounts start at 8,
  // so 10 means three amounts.
  m_nLayout = 10;
}

void CZbBookDoc::RememberConditions() { Remembered()[m_pTemplate] = qvind::WriteLedgerConditions(m_conditions); }

void CZbBookDoc::OnCloseDocument() {
  // The conditions are stored before the base class closes the document, while the template and
  // the conditions can still be read.
  RememberConditions();
  CQvDoc::OnCloseDocument();
}

void CZbBookDoc::InitDefaultTitle(CFormDefinition& definition) {
  definition.sFna = kLedgerNames[m_nLedger];
  definition.nTopNum = 2;
}

void CZbBookDoc::InitDefaultColumns(CFormDefinition& definition) {
  // The first number of a column is 100 plus its code. The seven text columns stand first because
  // several derived ledgers cut the list to seven and append their own amounts.
  definition.columns = {
      CFormColumn(104, 1212, 0, 0, "代码/STRING DIGIT/LEFT"), CFormColumn(105, 2222, 0, 0, "名称/STRING/LEFT"),
      CFormColumn(101, 303, 0, 0, "月/STRING DIGIT/MID"),    CFormColumn(102, 303, 0, 0, "日/STRING DIGIT/MID"),
      CFormColumn(103, 606, 0, 0, "单号/STRING DIGIT/MID"),  CFormColumn(106, 1010, 0, 0, "文号/STRING/LEFT"),
      CFormColumn(107, 2020, 0, 0, "摘要/STRING/LEFT"),
  };
  AddAmountColumns(definition, {"原指标", "已分指标", "待分数"}, 1616);
  ApplyColumnVisibility(definition);
}

// Codes follow the order of the captions, starting at the first amount: three captions give 108,
// 109 and 110. Reordering captions therefore changes which amount of a record appears under them.
void CZbBookDoc::AddAmountColumns(CFormDefinition& definition, const std::vector<const char*>& captions, int fact) {
  int code = kFirstAmount;
  for (const char* caption : captions)
    definition.columns.emplace_back(100 + code++, fact, 2, 2, std::string(caption) + "/NUMBER/RIGHT");
}

ColumnVisibility CZbBookDoc::GetColumnVisibility(const CFormDefinition& definition, int column) {
  // Taking the remainder turns a type such as 107 back into code 7. The summary is forced visible,
  // and the document number is hidden in the expenditure ledger.
  const int code = definition.columns.at(static_cast<std::size_t>(column)).nType % 100;
  if (code == kSummary) return ColumnVisibility::Show;
  if (code == kDocument && m_nLedger == kExpenditure) return ColumnVisibility::Hide;
  return ColumnVisibility::Keep;
}

void CZbBookDoc::InitDefaultNotes(CFormDefinition& definition) {
  definition.notes = {CFormHeadNote(0, 0, 0, 1, 0, "科目", ""), CFormHeadNote(0, 0, 49, 1, 0, "页码", "第 #pp 页"),
                      CFormHeadNote(0, 0, 75, 1, 0, "部门", "")};
}

bool CZbBookDoc::AskConditions(bool open) {
  if (!open || m_pDatabase == nullptr) return false;
  // The dialog edits a copy, so cancelling leaves the present conditions untouched. Only the
  // fields this ledger uses are taken back afterwards.
  qvind::LedgerConditions chosen = m_conditions;
  if (!qvind::RunLedgerOpenDialog(m_nLedger, *m_pDatabase, chosen)) return false;
  m_conditions.group = chosen.group;
  m_conditions.account = chosen.account;
  m_conditions.department = chosen.department;
  m_conditions.flag = chosen.flag;
  RememberConditions();
  return true;
}

// Runs a query behind a wait indicator and turns a database error into a message and an empty
// result. The database is tested here, which is why the functions passed in can dereference it
// directly.
template <typename Build>
std::vector<CIndicatorRecord> CZbBookDoc::LoadWith(Build build) {
  docframe::HostWait wait(GetFirstView() != nullptr ? GetFirstView()->GetHost() : nullptr);
  std::vector<CIndicatorRecord> records;
  if (m_pDatabase != nullptr) {
    try {
      build(records);
    } catch (const CQvDbException& e) {
      // Rows collected before the error are thrown away, so a partial ledger is not taken for a
      // complete one.
      records.clear();
      qvdb::ShowFailure("", e);
    }
  }
  return records;
}

// Text positions are indexed by column code, with slot 0 unused, while amount positions are simply
// listed in code order. m_nLayout must be set before the call, because it decides how many amounts
// are looked up.
void CZbBookDoc::StandardPositions(std::vector<int>& textPositions, std::vector<int>& amountPositions) const {
  textPositions.assign(kFirstAmount, -1);
  for (int code = 1; code < kFirstAmount; ++code) textPositions[static_cast<std::size_t>(code)] = GetDisplayColumn(code);
  amountPositions.clear();
  for (int code = kFirstAmount; code <= m_nLayout; ++code) amountPositions.push_back(GetDisplayColumn(code));
}

void CZbBookDoc::LoadRows() {
  const std::vector<CIndicatorRecord> records = LoadWith([&](std::vector<CIndicatorRecord>& rows) {
    // The first three ledgers share this builder, so the ledger number doubles as its kind and is
    // capped at 2.
    qvind::BuildIndicatorLedger(m_conditions.group, static_cast<qvind::LedgerKind>(std::min(m_nLedger, 2)),
                                m_conditions.account, m_conditions.department, rows, m_conditions.flag, *m_pDatabase);
  });
  std::vector<int> texts;
  std::vector<int> amounts;
  StandardPositions(texts, amounts);
  BuildRows(texts, amounts, records);
}

void CZbBookDoc::BuildRows(const std::vector<int>& textPositions, const std::vector<int>& amountPositions,
                           const std::vector<CIndicatorRecord>& records) {
  m_rows.clear();
  m_rowFlags.clear();
  try {
    // Names are read afresh for each build. If that fails the name list is emptied and the rows
    // are still made, so codes and amounts remain visible.
    m_names.Load(m_pDatabase);
  } catch (const CQvDbException& e) {
    m_names.Clear();
    qvdb::ShowFailure("", e);
  }
  // Codes outside the table count as not displayed, which lets ledgers with fewer text columns
  // share this method.
  const auto at = [&](int code) {
    return code >= 0 && code < static_cast<int>(textPositions.size()) ? textPositions[static_cast<std::size_t>(code)]
                                                                       : -1;
  };
  // The level is carried from one record to the next: a detail row has no level of its own and is
  // indented below the account row before it.
  int level = 0;
  for (const CIndicatorRecord& record : records) {
    docframe::Row row;
    std::string flags;
    MakeBlankRow(row, flags);
    const auto put = [&row](int position, const std::string& text) { qvind::PutCell(row, position, text); };
    qvind::PutDateAndNumber(row, record, at(kMonth), at(kDay), at(kNumber));
    put(at(kDocument), record.WNZ);
    put(at(kSummary), record.Mry);
    // Codes, names and levels are worked out only when the code column is displayed; the
    // three-column ledger, which has none, skips this part.
    if (at(kCode) >= 0) {
      if (record.KNO4.size() > 1) {
        const std::string name = m_names.Name(record.KNO4);
        if (!name.empty()) put(at(kName), std::string(static_cast<std::size_t>(2 * level), ' ') + name);
      } else if (record.KNO0.size() > 1) {
        level = std::max(0, qvde::GetSubAccountCodeLevel(record.KNO0));
        // The code gets one space per level and the name two. An account at level 1 has its name
        // indented by 2 spaces, and a KNO4 row following it by 4.
        put(at(kCode), std::string(static_cast<std::size_t>(level), ' ') + WithoutGroup(record.KNO0));
        const std::string name = m_names.Name(record.KNO0);
        if (!name.empty()) put(at(kName), std::string(static_cast<std::size_t>(2 * level), ' ') + name);
      }
      // Raised after an account row, so the rows below it sit one step deeper. The next account
      // row without KNO4 sets the level anew from its own code.
      if (record.KNO0.size() > 1) ++level;
    }
    // Amount k of the record goes to entry k of the positions, so the two orders must match.
    for (std::size_t k = 0; k < amountPositions.size(); ++k)
      put(amountPositions[k], Amount(qvind::AmountAt(record, k)));
    m_rows.push_back(std::move(row));
    m_rowFlags.push_back(std::move(flags));
  }
  // An empty result still gives one blank row, so the grid has a row to stand on.
  if (m_rows.empty()) AppendBlankRow();
  // Called last because the head texts look up names in the list loaded above.
  UpdateHeadTexts();
}

void CZbBookDoc::UpdateHeadTexts() {
  m_headText[0].clear();
  m_headText[1].clear();
  if (!m_conditions.department.empty()) m_headText[1] = "部门：" + m_names.Name(m_conditions.department);
  // A chosen account takes precedence over the group. The group line is used only without an
  // account, and only for groups 3 and 4.
  if (!m_conditions.account.empty())
    m_headText[0] = "科目：(" + WithoutGroup(m_conditions.account) + ")" + m_names.Name(m_conditions.account);
  else if (m_conditions.group == 3)
    m_headText[0] = "类别：一般预算支出";
  else if (m_conditions.group == 4)
    m_headText[0] = "类别：基金预算支出";
}

// ---- CZbBookDoc0 ------------------------------------------------------------------

void CZbBookDoc0::ReadParameters() {
  CZbBookDoc::ReadParameters();
  // Seven amounts take codes 8 to 14; the base value of 10 would leave the last four without
  // positions.
  m_nLayout = 14;
}

void CZbBookDoc0::InitDefaultColumns(CFormDefinition& definition) {
  CZbBookDoc::InitDefaultColumns(definition);
  // Keeps the text columns and drops the base amounts, so the new ones start again at code 8.
  definition.columns.resize(7);
  AddAmountColumns(definition, {"已分本级", "已分上级", "已分合计", "本级待分", "上级待分", "待分合计", "指标合计"},
                   1616);
  ApplyColumnVisibility(definition);
}

void CZbBookDoc0::InitDefaultColumnHeads(CFormDefinition& definition) {
  definition.topWords.clear();
  // Columns with a single heading: the text columns and the overall total, code 14. The others
  // belong to the two groups below.
  std::vector<int> spanned = {1, 2, 3, 4, 5, 6, 7, 14};
  const struct {
    std::vector<int> codes;
    const char* caption;
  } groups[] = {{{8, 9, 10}, "已  分  指  标"}, {{11, 12, 13}, "待  分  指  标"}};
  const char* const beneath[] = {"本级", "上级", "合计"};
  for (const auto& group : groups) {
    int first = -1;
    std::vector<int> codes;
    // A shared caption is placed only if all three columns of the group are found. Otherwise their
    // codes join the list of plain headings.
    if (LocateColumnGroup(&definition, first, codes, group.codes) && first >= 0 && codes.size() == 3) {
      // Heading positions count from 1 while first counts from 0. With first at 7, the caption
      // covers columns 8 to 10 in row 1, and the three short words stand below it in row 2.
      definition.topWords.emplace_back(first + 1, 1, first + 3, 1, group.caption);
      for (int k = 0; k < 3; ++k) definition.topWords.emplace_back(first + 1 + k, 2, first + 1 + k, 2, beneath[k]);
    } else {
      spanned.insert(spanned.end(), group.codes.begin(), group.codes.end());
    }
  }
  SpanColumnHeads(definition, spanned);
}

// ---- CZbBookDoc3 and its kin --------------------------------------------------------

void CZbBookDoc3::InitDefaultColumns(CFormDefinition& definition) {
  CZbBookDoc::InitDefaultColumns(definition);
  definition.columns.resize(7);
  definition.columns.emplace_back(108, 1414, 2, 2, "合计/NUMBER/RIGHT");
  if (m_pDatabase != nullptr) {
    try {
      QV_Dbset rs(0, 0, 2, m_pDatabase);
      rs.m_strNames[0] = "KNO";
      rs.m_strNames[1] = "NA";
      // The pattern asks for at least one character after the 6, so the group item itself gets no
      // column.
      rs.Open("Select KNO,NA From PRG Where KNO Like '6?*' Order By KNO");
      for (; !rs.IsEOF(); rs.MoveNext()) {
        const std::string code = TrimTrailingChars(rs.m_strValues[0], " ");
        const std::string name = TrimTrailingChars(rs.m_strValues[1], " ");
        // The category's code travels in the column format: 6101 ends it as "1/0/101".
        // CategoryColumns finds these columns again by kind 1 and that text, since they all share
        // type 100 and cannot be told apart by code.
        definition.columns.emplace_back(100, 1212, 2, 2, name + "/NUMBER/RIGHT/1/0/" + WithoutGroup(code));
      }
    } catch (const CQvDbException& e) {
      qvdb::ShowFailure("", e);
    }
  }
  ApplyColumnVisibility(definition);
}

bool CZbBookDoc3::AskConditions(bool open) {
  if (!open || m_pDatabase == nullptr) return false;
  std::string picked;
  const std::string start = m_conditions.unit.empty() ? std::string("9") : m_conditions.unit;
  if (!qvind::PickSubAccountItem(*m_pDatabase, 1, start, picked)) return false;
  // The result must be a unit below the group itself: digit 9, at least one more digit and nothing
  // else. Otherwise the old unit stays.
  if (picked.size() < 2 || picked[0] != '9' || !IsAllDigits(picked)) return false;
  m_conditions.unit = picked;
  RememberConditions();
  return true;
}

// Fills two parallel lists in display order, so the ledger follows the columns actually shown and
// not the item table.
void CZbBookDoc3::CategoryColumns(std::vector<int>& positions, std::vector<std::string>& codes) const {
  positions.clear();
  codes.clear();
  for (int col = 0; col < m_nDisplayed; ++col) {
    const CColumnFormat* format = DisplayedFormat(col);
    if (format == nullptr || format->kind != 1) continue;
    positions.push_back(col);
    codes.push_back(TrimChars(format->text, " \n\t\r\n"));
  }
}

void CZbBookDoc3::LoadRows() {
  std::vector<int> categoryPositions;
  std::vector<std::string> categories;
  // The categories must be known before the query, because they are passed to it and decide the
  // order of the amounts in each record.
  CategoryColumns(categoryPositions, categories);
  m_nLayout = 8 + static_cast<int>(categories.size());
  const std::vector<CIndicatorRecord> records = LoadWith([&](std::vector<CIndicatorRecord>& rows) {
    qvind::BuildUnitLedger(m_conditions.unit, categories, rows, *m_pDatabase);
  });
  std::vector<int> texts;
  std::vector<int> amounts;
  StandardPositions(texts, amounts);
  // Only the total has a standard code, so just its position is kept and the category positions
  // follow. With the total in column 7 and categories in 8 and 9, the list becomes 7, 8, 9.
  amounts.resize(1);
  amounts.insert(amounts.end(), categoryPositions.begin(), categoryPositions.end());
  BuildRows(texts, amounts, records);
}

void CZbBookDoc3::UpdateHeadTexts() {
  m_headText[0].clear();
  m_headText[1].clear();
  if (!m_conditions.unit.empty()) m_headText[1] = "单位：" + m_names.Name(m_conditions.unit);
}

void CZbBookDoc4::InitDefaultColumns(CFormDefinition& definition) {
  CZbBookDoc::InitDefaultColumns(definition);
  definition.columns.resize(7);
  AddAmountColumns(definition, {"指标数", "支出数", "指标余额", "已下额度", "已用额度", "未支额度"}, 1616);
  ApplyColumnVisibility(definition);
}

void CZbBookDoc4::LoadRows() {
  // Six amounts, codes 8 to 13. It is set here, before StandardPositions reads it.
  m_nLayout = 13;
  const std::vector<CIndicatorRecord> records = LoadWith([&](std::vector<CIndicatorRecord>& rows) {
    qvind::BuildUnitExpenditureLedger(m_conditions.unit, {m_conditions.vouchers, m_conditions.slips}, rows,
                                      *m_pDatabase);
  });
  std::vector<int> texts;
  std::vector<int> amounts;
  StandardPositions(texts, amounts);
  BuildRows(texts, amounts, records);
}

void CZbBookDoc5::InitDefaultColumns(CFormDefinition& definition) {
  CZbBookDoc::InitDefaultColumns(definition);
  definition.columns.resize(7);
  AddAmountColumns(definition, {"本账数", "对方数", "差  额"}, 1616);
  ApplyColumnVisibility(definition);
}

void CZbBookDoc5::LoadRows() {
  m_nLayout = 10;
  const std::vector<CIndicatorRecord> records = LoadWith([&](std::vector<CIndicatorRecord>& rows) {
    // Each early return leaves the rows empty, so the statement shows a blank row: no real unit
    // chosen, the item not found, or no path to its ledger set.
    if (m_conditions.unit.size() < 2) return;
    CCkKm unit;
    unit.KNO = m_conditions.unit;
    if (unit.Select(*m_pDatabase, 0) < 1 || TrimChars(unit.Path, " ").empty()) return;
    // The unit's own ledger set, named by its PRG path: resolved next to this year file,
    // opened read-only; its rows are only read into memory.
    CQvDatabase unitDb;
    // The second database is local to this function and needed only while the statement is built.
    // A database error during the comparison is caught by LoadWith like any other.
    if (!qvde::OpenUnitLedgerSet(true, unit, m_pDatabase->GetName(), unitDb)) return;
    qvind::BuildReconciliationStatement(m_conditions.flag, m_conditions.unit, rows, *m_pDatabase, unitDb);
  });
  std::vector<int> texts;
  std::vector<int> amounts;
  StandardPositions(texts, amounts);
  BuildRows(texts, amounts, records);
}

// ---- CZbTcBookDoc -------------------------------------------------------------------

void CZbTcBookDoc::InitDefaultColumns(CFormDefinition& definition) {
  // There are no code and name columns here. The remaining columns keep their usual codes, so the
  // shared row building still finds them.
  definition.columns = {
      CFormColumn(101, 303, 0, 0, "月/STRING DIGIT/MID"),   CFormColumn(102, 303, 0, 0, "日/STRING DIGIT/MID"),
      CFormColumn(103, 606, 0, 0, "单号/STRING DIGIT/MID"), CFormColumn(106, 1010, 0, 0, "文号/STRING/LEFT"),
      CFormColumn(107, 2020, 0, 0, "摘要/STRING/LEFT"),
  };
  AddAmountColumns(definition, {"本级指标", "上级指标", "余额"}, 1616);
  ApplyColumnVisibility(definition);
}

bool CZbTcBookDoc::AskConditions(bool open) {
  if (!open || m_pDatabase == nullptr) return false;
  qvind::LedgerConditions chosen = m_conditions;
  if (!qvind::RunLedgerOpenDialog(m_nLedger, *m_pDatabase, chosen)) return false;
  // Here the unit and the three switches are taken back in place of the department and flag used
  // by the base ledger.
  m_conditions.group = chosen.group;
  m_conditions.account = chosen.account;
  m_conditions.unit = chosen.unit;
  m_conditions.allocated = chosen.allocated;
  m_conditions.superior = chosen.superior;
  m_conditions.ownLevel = chosen.ownLevel;
  RememberConditions();
  return true;
}

void CZbTcBookDoc::LoadRows() {
  const std::vector<CIndicatorRecord> records = LoadWith([&](std::vector<CIndicatorRecord>& rows) {
    qvind::BuildThreeColumnLedger(m_conditions.group, m_conditions.account, m_conditions.unit,
                                  {m_conditions.allocated, m_conditions.superior, m_conditions.ownLevel}, rows,
                                  *m_pDatabase);
  });
  std::vector<int> texts;
  std::vector<int> amounts;
  StandardPositions(texts, amounts);
  BuildRows(texts, amounts, records);
}

void CZbTcBookDoc::UpdateHeadTexts() {
  CZbBookDoc::UpdateHeadTexts();
  // The base class fills this place with the department; this ledger is chosen by unit, so it is
  // overwritten even when no unit is set.
  m_headText[1] = m_conditions.unit.empty() ? std::string() : "单位：" + m_names.Name(m_conditions.unit);
}

namespace qvind {

// Registers the six document classes under their names, together with the one view class they have
// in common.
void InstallLedgerClasses() {
  docframe::InstallDocumentClass("CZbBookDoc", docframe::MakeDocument<CZbBookDoc>());
  docframe::InstallDocumentClass("CZbBookDoc0", docframe::MakeDocument<CZbBookDoc0>());
  docframe::InstallDocumentClass("CZbBookDoc3", docframe::MakeDocument<CZbBookDoc3>());
  docframe::InstallDocumentClass("CZbBookDoc4", docframe::MakeDocument<CZbBookDoc4>());
  docframe::InstallDocumentClass("CZbBookDoc5", docframe::MakeDocument<CZbBookDoc5>());
  docframe::InstallDocumentClass("CZbTcBookDoc", docframe::MakeDocument<CZbTcBookDoc>());
  docframe::InstallViewClass("CZbBookView", docframe::MakeView<CZbBookView>());
}

}  // namespace qvind
