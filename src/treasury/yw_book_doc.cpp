/*
 * Opens and lays out a ledger for one account and one unit. AskConditions offers the accounts,
 * lets the installed picker choose, and keeps the choice in the members and the remembered texts.
 * LoadRows then builds the head texts, fetches the records for that pair and turns them into rows,
 * leaving out those without a visible amount. Column codes tie the parts together: the default
 * columns, the visibility rule and the row filling all rely on the same numbers. A picker must be
 * installed before a ledger can be opened.
 */
#include "treasury/yw_book_doc.h"

#include <utility>

#include "docframe/class_factories.h"
#include "docframe/view_host.h"
#include "doubleentry/ck_km.h"
#include "foundation/db/db_error_text.h"
#include "foundation/db/db_exception.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "foundation/interface_services.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"
#include "indicators/budget_account_item.h"
#include "indicators/indicator_ledger.h"
#include "indicators/three_column_ledger.h"
#include "treasury/yw_tc_doc.h"

namespace {

// The static is created on first use, so installing a picker works at any point of start-up. Until
// then it is an empty function, which AskConditions tests for.
CYwBookDoc::PaymentLedgerPicker& Picker() {
  static CYwBookDoc::PaymentLedgerPicker picker;
  return picker;
}

// An amount as the ledger shows it: up to two decimals, no separators.
std::string Amount(double value) { return RemoveChars(FormatNumber(value, 0, 0, 2), ","); }

}  // namespace

void CYwBookDoc::InstallPicker(PaymentLedgerPicker picker) { Picker() = std::move(picker); }

std::vector<std::string> CYwBookDoc::AccountEntries(CQvDatabase& db) {
  std::vector<CBudgetAccountItem> groups;
  CBudgetAccountItem::BuildGroupList(groups, db);
  std::vector<std::string> entries;
  for (const CBudgetAccountItem& g : groups) {
    if (g.group != 2 && g.group != 3 && g.group != CBudgetAccountItem::kSpecialGroup) continue;
    const std::string code = TrimChars(g.structure.KNO(), " ");
    if (code.empty()) continue;
    const std::string name = SqlString(&db, "Select Rtrim(NA) From Subt Where KNO=?", {code});
    // The space after the code is also what AskConditions matches on, so it must stay even when
    // the name is empty.
    entries.push_back(code + " " + TrimChars(name, " "));
  }
  return entries;
}

void CYwBookDoc::ReadParameters() {
  std::vector<std::string>& texts = RememberedConditions();
  if (texts.size() < 2) texts.resize(2);
  m_account = texts[0];
  m_unit = texts[1];
}

void CYwBookDoc::InitDefaultTitle(CFormDefinition& definition) {
  definition.sFna = "预算外支付业务明细账";
  definition.nTopNum = 1;
}

void CYwBookDoc::CompleteDefinition(CFormDefinition& definition) {
  // A form stored without column-head rows lays out no head: its captions and the
  // 科目/页码/单位 line would be drawn over the first rows.
  if (definition.nTopNum >= 1) return;
  definition.nTopNum = 1;
  InitDefaultColumnHeads(definition);
}

void CYwBookDoc::InitDefaultColumns(CFormDefinition& definition) {
  // The last two digits of the type are the column code: 112 gives 12, which is kFirstAmount + 2
  // and so takes amount 2 of the record. The order of the four amounts must therefore agree with
  // qvind::AmountAt.
  definition.columns = {
      CFormColumn(101, 303, 0, 0, "月/STRING DIGIT/MID"),     CFormColumn(102, 303, 0, 0, "日/STRING DIGIT/MID"),
      CFormColumn(103, 606, 0, 0, "单号/STRING DIGIT/MID"),   CFormColumn(104, 3030, 0, 0, "摘要/STRING/LEFT"),
      CFormColumn(110, 1616, 2, 2, "支付指标/NUMBER/RIGHT"), CFormColumn(111, 1616, 2, 2, "拨款数/NUMBER/RIGHT"),
      CFormColumn(112, 1616, 2, 2, "已下额度/NUMBER/RIGHT"), CFormColumn(113, 1616, 2, 2, "已支额度/NUMBER/RIGHT"),
  };
  ApplyColumnVisibility(definition);
}

ColumnVisibility CYwBookDoc::GetColumnVisibility(const CFormDefinition& definition, int column) {
  const int code = definition.columns.at(static_cast<std::size_t>(column)).nType % 100;
  return code == kSummary ? ColumnVisibility::Show : ColumnVisibility::Keep;
}

void CYwBookDoc::InitDefaultNotes(CFormDefinition& definition) {
  // 科目 and 单位 stay empty here; the view finds these notes by name and fills in the head texts, so
  // a renamed note would no longer be filled.
  definition.notes = {CFormHeadNote(0, 0, 0, 1, 0, "科目", ""), CFormHeadNote(0, 0, 49, 1, 0, "页码", "第 #pp 页"),
                      CFormHeadNote(0, 0, 75, 1, 0, "单位", "")};
}

bool CYwBookDoc::AskConditions(bool open) {
  if (!open || m_pDatabase == nullptr || !Picker()) return false;
  const std::vector<std::string> accounts = AccountEntries(*m_pDatabase);
  if (accounts.empty()) {
    ShowMessage("还没有为支出科目组指定会计科目，支付业务明细账无科目可选！\n"
                "请在“设置／设置子目结构”中为科目组指定会计科目。",
                MessageIcon::Warning);
    return false;
  }
  std::string selected;
  // Comparing one character beyond the code takes in the space, so "501" does not select an entry
  // that starts with "50101 ".
  for (const std::string& entry : accounts)
    if (!m_account.empty() && entry.compare(0, m_account.size() + 1, m_account + " ") == 0) selected = entry;
  // An empty unit or a bare "9" names no unit, so the picker then starts at "9".
  const std::string start = m_unit.size() > 1 ? m_unit : std::string("9");
  std::string unit;
  std::string account;
  // Cancel leaves before anything is assigned, so the former choice stays in the members and the
  // texts.
  if (!Picker()(*m_pDatabase, start, accounts, selected, unit, account)) return false;
  // What was chosen is what the next opening proposes, also when this one is refused:
  // the account as chosen, the unit when it is one.
  const bool isUnit = unit.size() >= 2 && unit[0] == '9' && IsAllDigits(unit);
  m_account = account;
  // "901" passes as a unit; "9" alone is too short and "9A" is not all digits, so both keep the
  // former unit.
  if (isUnit) m_unit = unit;
  std::vector<std::string>& texts = RememberedConditions();
  if (texts.size() < 2) texts.resize(2);
  texts[0] = m_account;
  texts[1] = m_unit;
  // Only a unit item is a unit of this ledger.
  std::string refusal = isUnit ? qvind::ExtraBudgetLedgerRefusal(m_account, *m_pDatabase)
                               : std::string("未选择单位，不能列出支付业务明细账！");
  if (refusal.empty()) return true;
  // A refused document never closes: the choice is stored here, or the next opening
  // would read back the one of the last ledger shown.
  StoreRememberedConditions();
  ShowMessage(refusal, MessageIcon::Warning);
  return false;
}

void CYwBookDoc::BuildHeadTexts() {
  // Cleared first, so an account or unit that is not found leaves an empty text and not the one of
  // the ledger shown before.
  m_headText[0].clear();
  m_headText[1].clear();
  if (m_pDatabase == nullptr) return;
  // The count is checked so that an unknown account does not produce the bare label "科目：".
  if (!m_account.empty() && SqlLong(m_pDatabase, "Select Count(*) From Subt Where KNO=?", {m_account}) > 0)
    m_headText[0] =
        "科目：" + TrimChars(SqlString(m_pDatabase, "Select Rtrim(NA) From Subt Where KNO=?", {m_account}), " ");
  CCkKm unit;
  unit.KNO = m_unit;
  if (m_unit.size() > 1 && unit.Select(*m_pDatabase, 0) > 0) m_headText[1] = "单位：" + unit.NA;
}

void CYwBookDoc::LoadRows() {
  // Lives until the function returns, so it spans both the queries and the row building; before
  // the first view exists it gets a null host.
  docframe::HostWait wait(GetFirstView() != nullptr ? GetFirstView()->GetHost() : nullptr);
  std::vector<CIndicatorRecord> records;
  try {
    BuildHeadTexts();
    if (m_pDatabase != nullptr) qvind::BuildExtraBudgetLedger(m_account, m_unit, records, *m_pDatabase);
  } catch (const CQvDbException& e) {
    // Drops whatever was read before the failure, so no partial ledger is shown; the code below
    // then ends with one blank row.
    records.clear();
    qvdb::ShowFailure("", e);
  }
  m_rows.clear();
  m_rowFlags.clear();
  // Positions depend on which columns are displayed; a negative one means the column is not shown.
  const int month = GetDisplayColumn(kMonth);
  const int day = GetDisplayColumn(kDay);
  const int number = GetDisplayColumn(kNumber);
  const int summary = GetDisplayColumn(kSummary);
  for (std::size_t i = 0; i < records.size(); ++i) {
    const CIndicatorRecord& record = records[i];
    docframe::Row row;
    std::string flags;
    MakeBlankRow(row, flags);
    const auto put = [&row](int position, const std::string& text) { qvind::PutCell(row, position, text); };
    qvind::PutDateAndNumber(row, record, month, day, number);
    put(summary, record.Mry);
    bool anyAmount = false;
    for (int k = 0; k < kAmountCount; ++k) {
      const int position = GetDisplayColumn(kFirstAmount + k);
      if (position < 0) continue;
      const double value = qvind::AmountAt(record, static_cast<std::size_t>(k));
      // Only displayed columns get this far: a row whose single amount is 500 under 已下额度 is left
      // out when that column is hidden. The tolerance makes rounding remainders count as zero, and
      // negative amounts count as amounts.
      anyAmount = anyAmount || value > 1e-6 || value < -1e-6;
      put(position, Amount(value));
    }
    // The three closing rows always stand; another row only with a shown amount.
    const bool closing = i + 3 >= records.size();
    // With 10 records, indexes 7, 8 and 9 are the closing rows. Adding 3 to i, rather than
    // subtracting it from the unsigned size, also holds for fewer than three records.
    if (!closing && !anyAmount) continue;
    // Rows and flags are appended together so that the same index refers to the same row in both.
    m_rows.push_back(std::move(row));
    m_rowFlags.push_back(std::move(flags));
  }
  if (m_rows.empty()) AppendBlankRow();
}
