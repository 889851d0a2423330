// The treasury module's answers to the double-entry hooks: which items may be edited,
// which postings the unit summaries take, and what a unit carries besides postings
// (its indicator totals in YsZb).

#include <algorithm>
#include <cmath>

#include "accounting/voucher_rules.h"
#include "doubleentry/ck_km.h"
#include "doubleentry/item_table_state.h"
#include "doubleentry/unit_ledger.h"
#include "foundation/db/db_exception.h"
#include "foundation/db/db_files.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sql_value.h"
#include "foundation/interface_services.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"
#include "indicators/indicator_record.h"
#include "shell/period_calendar.h"
#include "treasury/budget_dimensions.h"
#include "treasury/indicator_totals.h"
#include "treasury/zys_data_type.h"

// The base defaults are set first and then partly overwritten, so groups and levels not named here
// keep them. In groups 0 to 4 the lengths follow the group digit: "1001" is a first-level code and
// "100101" a second-level one.
void CZysDataType::SetDefaultSubAccountLevels() {
  CCkType::SetDefaultSubAccountLevels();
  static constexpr int kBudgetLengths[qvde::kLevelCount] = {3, 2, 2, 2, 0, 0};
  for (int group = 0; group <= 4; ++group)
    for (int level = 0; level < qvde::kLevelCount; ++level) Levels().SetLength(group, level, kBudgetLengths[level]);
  // One digit at the first level makes codes such as 91 and 92 complete first-level items, which
  // CheckItemEdit relies on to recognise the top of the units.
  Levels().SetLength(6, 0, 1);
  Levels().SetLength(9, 0, 1);
}

// Each action can set one refusal text. Without one the edit is allowed; otherwise the text is
// shown once at the end and false is returned, so a new rule only has to set refusal in its case.
bool CZysDataType::CheckItemEdit(ItemEdit action, const std::string& code, CQvDatabase&) {
  const int group = qvde::GroupOf(code);
  // True for 91 and 92, whose single digit after the group digit is the first level; false for a
  // unit below them such as 9201. Those two may be neither modified nor deleted.
  const bool unitTop = group == 9 && Levels().CodeLevel(code) == 0;
  const char* refusal = nullptr;
  switch (action) {
    case ItemEdit::Add:
      // The code is the parent of the new item: the group digit alone means a new
      // first-level item. Units are added under 91 or 92 only; departments are kept one
      // level deep, so they are added at the top of their group and nothing below one.
      if (code == "9" || (group == qvtreasury::DimensionPrefixDigit(qvtreasury::ClassificationKind::Department).value &&
                          Levels().CodeLevel(code) == 0))
        refusal = "不能在此处新增科目！";
      break;
    case ItemEdit::Modify:
      if (unitTop) refusal = "不能修改此科目！";
      break;
    case ItemEdit::Delete:
      if (unitTop) refusal = "不能删除此科目！";
      break;
    // Here code is not an item code but the group followed by a two-digit level: "900" is the
    // first level of group 9 and is refused, "901" is the second and may be changed.
    case ItemEdit::LevelLength:
      // "%d%02d": the first level of the units holds the one-digit 1 and 2 of 91 and 92.
      if (group == 9 && code.size() >= 2 && TextToInt(code.substr(1)) == 0)
        refusal = "不能修改该组科目的本级次代码长度！";
      break;
    case ItemEdit::GroupInfo:
      break;
  }
  if (refusal == nullptr) return true;
  ShowMessage(refusal, MessageIcon::Error);
  return false;
}

// Returns a fragment that begins with "And", so it has to follow an existing condition. An empty
// text means no restriction. The second parameter is not used: the probe looks at the whole of PM
// and not at one month.
std::string CZysDataType::GetPostingFilter(CQvDatabase* db, const std::string&) {
  if (db == nullptr || ExtraBudgetary()) return {};
  const long loaded = SqlLong(db,
                              "Select Count(*) From PM Where CER='0 00' And Left(KNO0,1)>='0' And Left(KNO0,1)<='2' "
                              "And Left(KNO4,2)='92' And JC='1'");
  // One matching row is enough. The filter then keeps the postings whose KNO0 starts with '3' or
  // higher, which leaves out just the range '0' to '2' that the probe looked for.
  return loaded > 0 ? "And Left(KNO0,1)>='3'" : std::string();
}

void CZysDataType::DeleteLoadedUnitData(CQvDatabase& db, const std::string& month,
                                        const std::vector<std::string>& units) {
  // Opened before the base call so that the postings and the indicator rows are committed together
  // by the single Commit at the end.
  ScopedTransaction trans(db);
  CCkType::DeleteLoadedUnitData(db, month, units);
  if (!ExtraBudgetary() && TableExists(&db, "YsZb")) {
    for (const std::string& unit : units) {
      // A code that is not an item code names no unit (and must not become a pattern).
      if (!qvde::IsItemCode(unit)) continue;
      // An empty month deletes the rows of all months. The pattern also takes in the units below:
      // for "201" it is "9201*", which matches 9201 and 920101.
      if (month.empty())
        db.Execute("Delete From YsZb Where JC='1' And KNO4 Like ?", {"9" + unit + "*"}, dbFailOnError);
      else
        db.Execute("Delete From YsZb Where JC='1' And KNO4 Like ? And TT=?", {"9" + unit + "*", month}, dbFailOnError);
    }
  }
  trans.Commit();
}

void CZysDataType::ImportUnitExtras(const std::string& unitCode, CQvDatabase& unitDb, CQvDatabase& summaryDb) {
  if (ExtraBudgetary()) return;
  // Everything is read and checked before the first write.
  std::vector<CIndicatorRecord> totals;
  // Sums up to month "12", thus over the whole year. The verdict is tested even when the summary
  // database has no YsZb, so unsound totals stop the unit in either case.
  const qvtreasury::TotalsVerdict verdict = qvtreasury::QuerySummedIndicators(-1, "12", totals, unitDb);
  if (verdict != qvtreasury::TotalsVerdict::Sound) {
    CCkKm unit;
    unit.KNO = unitCode;
    // The name is looked up only for the message; a unit that the summary database does not know
    // is named by its code.
    const std::string name = unit.Select(summaryDb, 0) > 0 ? unit.NA : unitCode;
    throw CQvDbException(FormatString("单位“%s”的指标数据不合要求，该单位没有汇总！", name.c_str()));
  }
  ScopedTransaction trans(summaryDb);
  const bool hasIndicators = TableExists(&summaryDb, "YsZb");
  if (hasIndicators) {
    // The unit's earlier rows go first, so summarising the same unit again replaces its totals and
    // does not add to them.
    summaryDb.Execute("Delete From YsZb Where KNO4=? And JC='1'", {unitCode}, dbFailOnError);
    for (CIndicatorRecord& row : totals) {
      // The delete above and the update below both select by this code. A row left with another
      // KNO4 would miss the clearing and survive the next summary.
      row.KNO4 = unitCode;
      row.T = CPeriodCalendar::GetBoundaryText(summaryDb, TextToInt(row.TT), true);
    }
    qvind::InsertIndicatorRows(4, 1, totals, summaryDb);
    summaryDb.Execute("Update YsZb Set KNO1='',KNO2='' Where KNO4=? And JC='1'", {unitCode}, dbFailOnError);
  }
  // Stands outside the YsZb branch because the unit's postings in PM need KNO1 and KNO2 cleared
  // even when there is no indicator table.
  summaryDb.Execute("Update PM Set KNO1='',KNO2='' Where KNO4=? And JC='1'", {unitCode}, dbFailOnError);
  trans.Commit();
}

// Adds to the marks the caller passes in and never clears one: a unit already marked stays so, and
// one with only indicator rows for the month is marked here.
void CZysDataType::MarkLoadedUnitExtras(CQvDatabase& db, const std::string& month, const std::vector<CCkKm>& units,
                                        std::vector<bool>& marks) {
  if (ExtraBudgetary()) return;
  // Keeps the existing marks and fills up with false, so that marks and units can share an index.
  marks.resize(units.size(), false);
  if (std::all_of(marks.begin(), marks.end(), [](bool m) { return m; })) return;
  if (!TableExists(&db, "YsZb")) return;
  QV_Dbset rs(0, 0, 1, &db);
  rs.m_strNames = {"Expr1000"};
  rs.Open("Select Distinct Rtrim(KNO4) From YsZb Where JC='1' And TT=?", {month});
  for (; !rs.IsEOF(); rs.MoveNext()) {
    const std::string& value = rs.m_strValues[0];
    for (std::size_t i = 0; i < units.size(); ++i) {
      // Matches by prefix, so a row of 920101 marks the unit 9201. An empty KNO is skipped because
      // it would be a prefix of every value. Each value marks at most one unit, the first unmarked
      // one that fits.
      if (marks[i] || units[i].KNO.empty() || value.compare(0, units[i].KNO.size(), units[i].KNO) != 0) continue;
      marks[i] = true;
      break;
    }
  }
}

void CZysDataType::GetDimensionOrder(bool& checkStructures, std::string& order) {
  checkStructures = false;
  order = "543210";
}

// Choices made for other purposes pass at once. For a unit's ledger set exactly one code must be
// chosen, the unit must exist with a path that is not blank, and the set must open.
bool CZysDataType::ConfirmItemChoice(qvde::ItemTableState& dialog) {
  if (dialog.purposeCode != qvde::kPurposeUnitLedgerSet) return true;
  if (dialog.selectedCodes.size() != 1 || dialog.db == nullptr) return false;
  CCkKm unit;
  unit.KNO = "9" + dialog.selectedCodes.front();
  if (unit.Select(*dialog.db, 0) == 0 || TrimChars(unit.Path, " ").empty()) {
    ShowMessage("未指明该单位的账套位置！", MessageIcon::Error);
    return false;
  }
  CQvDatabase unitDb;
  // unitDb is local and ends with this call, so the caller learns only whether the opening
  // succeeded.
  return qvde::OpenUnitLedgerSet(true, unit, dialog.db->GetName(), unitDb);
}

// Either pointer may be null when the caller does not want that part. The result tells whether the
// group has an extra column.
bool CZysDataType::GetItemExtraColumns(int group, const std::string& parentCode, std::string* caption,
                                       qvde::ItemFieldEditor* editor) {
  const bool lowerUnits = !parentCode.empty() && parentCode[0] == '2';
  if (ExtraBudgetary() && group == 9) {
    if (!lowerUnits) {
      if (caption != nullptr) *caption = "统筹比％";
      if (editor != nullptr) *editor = qvde::ItemFieldEditor{"NUMBER 0", 3, 2};
    }
    // Also reached for lower units, where caption and editor stay as the caller set them although
    // the result is true.
    return true;
  }
  if (group == qvtreasury::DimensionPrefixDigit(qvtreasury::ClassificationKind::IndicatorCategory).value) {
    if (caption != nullptr) *caption = "部门预算";
    if (editor != nullptr) *editor = qvde::ItemFieldEditor{"STRING 1234567890:;+-*/%()", 260, -1};
    return true;
  }
  return false;
}
