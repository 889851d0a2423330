/*
 * Builds the budget reports of the treasury, with one set of number columns for the ordinary form
 * and several templates for the extra-budgetary one. The dialog's parameters fix the index
 * dimensions, and from these come the positions, the item lists and the rows. LoadRows runs the
 * whole chain: it queries the grouped data, combines the item lists into rows, inserts total rows,
 * evaluates the column formulas and keeps the rows to be shown. Params, options and positions
 * describe the same choice and must change together. The kept rows are remembered so that the view
 * can leave parent rows out of its sums.
 */
#include "treasury/zb_rpt_doc.h"

#include <algorithm>
#include <ctime>

#include "docframe/class_factories.h"
#include "doubleentry/ck_km.h"
#include "doubleentry/level_lookup.h"
#include "foundation/db/sql_value.h"
#include "foundation/dates.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"
#include "indicators/budget_account_item.h"
#include "shell/app_session.h"
#include "shell/qv_app.h"
#include "shell/qv_environment.h"
#include "treasury/budget_report_data.h"
#include "treasury/zys_data_type.h"

namespace {

constexpr int kNameCode = 30;
// The dimension number is added to this base: dimension 4 gives 44, the unit code column.
constexpr int kCodeColumn = 40;  // + dimension
// Shared by the budget column and the divisor of the percentage beside it, so both use the same
// budget figure.
constexpr const char* kBudgetFormula = R"(y0125678(01,1)-y1(01\\\\\92,1))";

}  // namespace

namespace qvtreasury {

void InstallBudgetReportClasses() {
  docframe::InstallDocumentClass("CZbRptDoc", docframe::MakeDocument<CZbRptDoc>());
  docframe::InstallViewClass("CZbRptView", docframe::MakeView<CZbRptView>());
}

// Returns one definition text per number column, its parts separated by slashes and the formula
// last. The template number and the accounts matter only for the extra-budgetary form.
std::vector<std::string> ReportNumberColumns(bool extraBudgetary, int templateNumber,
                                             const std::array<std::string, 5>& groupAccounts) {
  if (!extraBudgetary) {
    return {std::string("预算数/NUMBER/RIGHT/1/0/") + kBudgetFormula, "实际数/NUMBER/RIGHT/1/0/n0(00,1)",
            "上年同期/NUMBER/RIGHT/1/0/n0(10,1)",
            std::string("占任务\\（％）/NUMBER/RIGHT/21/0/100*(n0(00,1))/(") + kBudgetFormula + ")",
            "占同期\\（％）/NUMBER/RIGHT/21/0/100*(n0(00,1))/(n0(10,1))"};
  }
  static const char* const defaults[5] = {"401-1", "401-2", "501", "521", "301-1"};
  std::array<std::string, 5> a;
  // Defaults are filled in slot by slot: if only the first account is configured, the other four
  // still get theirs. The pointers taken below stay valid because the array is not changed again.
  for (std::size_t i = 0; i < 5; ++i) a[i] = groupAccounts[i].empty() ? defaults[i] : groupAccounts[i];
  const char* A0 = a[0].c_str();
  const char* A1 = a[1].c_str();
  const char* A2 = a[2].c_str();
  const char* A4 = a[4].c_str();
  switch (templateNumber) {
    case 1:
      return {FormatString("上年结余/NUMBER/RIGHT/1/0/ycd(00-%s,1)", A4),
              FormatString("本年收入/NUMBER/RIGHT/1/0/nd0(00-%s,1)+nd0(00-%s,1)", A1, A0),
              FormatString("本年统\\筹收入/NUMBER/RIGHT/1/0/nd0(00-%s,1)", A1),
              FormatString("本年净\\收入数/NUMBER/RIGHT/1/0/nd0(00-%s,1)", A0),
              FormatString("本年支出/NUMBER/RIGHT/1/0/n0(00-%s,1)", A2),
              FormatString("期末结余/NUMBER/RIGHT/1/0/nd(00-%s,1)-n(00-%s,1)+yd(00-%s,1)", A0, A2, A4)};
    case 2:
      // The headings come in pairs of month and running total; the two formulas of a pair differ
      // only in the ",1" at the end of the arguments.
      return {FormatString("本月收入/NUMBER/RIGHT/1/0/nd0(00-%s)+nd0(00-%s)", A1, A0),
              FormatString("累计\\收入/NUMBER/RIGHT/1/0/nd0(00-%s,1)+nd0(00-%s,1)", A1, A0),
              FormatString("本月统\\筹收入/NUMBER/RIGHT/1/0/nd0(00-%s)", A1),
              FormatString("累计统\\筹收入/NUMBER/RIGHT/1/0/nd0(00-%s,1)", A1),
              FormatString("本月统\\后收入/NUMBER/RIGHT/1/0/nd0(00-%s)", A0),
              FormatString("累计统\\后收入/NUMBER/RIGHT/1/0/nd0(00-%s,1)", A0)};
    case 3:
      return {FormatString("本月支出/NUMBER/RIGHT/1/0/n0(00-%s)", A2),
              FormatString("累计支出/NUMBER/RIGHT/1/0/n0(00-%s,1)", A2)};
    case 4:
      // The quota columns build on each other. With an opening balance of 100 and income of 50,
      // 150 is available; after 30 of direct spending and 80 issued, 40 is not yet issued; with 60
      // of the issued quota used, 20 is unused.
      return {FormatString("上年结余/NUMBER/RIGHT/1/0/ycd(00-%s,1)", A4),
              FormatString("本年统\\后收入/NUMBER/RIGHT/1/0/nd0(00-%s,1)", A0),
              FormatString("可用额度/NUMBER/RIGHT/1/0/ycd(00-%s,1)+nd0(00-%s,1)", A4, A0),
              FormatString("财政直接\\支出数额/NUMBER/RIGHT/1/0/f(02-%s,1)", A2),
              FormatString("本月下\\达额度/NUMBER/RIGHT/1/0/f(03-%s)", A2),
              FormatString("累计下\\达额度/NUMBER/RIGHT/1/0/f(03-%s,1)", A2),
              FormatString("未下额度/NUMBER/RIGHT/1/0/ycd(00-%s,1)+nd0(00-%s,1)-f(02-%s,1)-f(03-%s,1)", A4, A0, A2, A2),
              FormatString("本月用额度/NUMBER/RIGHT/1/0/f(04-%s)", A2),
              FormatString("累计用额度/NUMBER/RIGHT/1/0/f(04-%s,1)", A2),
              FormatString("未用额度/NUMBER/RIGHT/1/0/f(03-%s,1)-f(04-%s,1)", A2, A2)};
    // Also serves template number 0 and any number beyond 4.
    default:
      return {FormatString("总收入/NUMBER/RIGHT/1/0/nd0(00-%s,1)+nd0(00-%s,1)", A1, A0),
              FormatString("统筹收入/NUMBER/RIGHT/1/0/nd0(00-%s,1)", A1),
              FormatString("净收入/NUMBER/RIGHT/1/0/nd0(00-%s,1)", A0)};
  }
}

}  // namespace qvtreasury

// ==== conditions and definition ================================================================

bool CZbRptDoc::ExtraBudgetary() const {
  // Without a running application the report counts as the ordinary form.
  return HasApp() && CZysDataType::IsYwdVariant(GetApp().GetDataFileExtension());
}

std::array<int, 6> CZbRptDoc::Positions() const {
  // Unused positions stay -1, which later code takes as "no dimension": two dimensions 0 and 4
  // give 0, 4, -1, -1, -1, -1.
  std::array<int, 6> positions{-1, -1, -1, -1, -1, -1};
  const std::vector<int> dims = params.IndexDimensions();
  for (std::size_t p = 0; p < dims.size() && p < 6; ++p) positions[p] = dims[p];
  return positions;
}

void CZbRptDoc::ReadParameters() {
  m_nExtraCells = kKeyCells;
  int year = 0;
  if (CQvSession* session = GetSession()) year = session->Environment().GetYear();
  // The session's year comes first; the highest year in SysTab is only the fallback. If neither is
  // available, the year text is "0".
  if (year <= 0 && m_pDatabase != nullptr) year = static_cast<int>(SqlLong(m_pDatabase, "Select Max(PY) From SysTab"));
  sYear = std::to_string(year);
  params = qvtreasury::BudgetReportParams::FromParameters(RememberedConditions(), FormatLocalTime("%m"));
  options.month = params.month;
  options.unit = params.amountUnit;
  positions = Positions();
}

bool CZbRptDoc::AskConditions(bool) {
  if (m_pDatabase == nullptr) return false;
  // The dialog works on a copy, so Cancel leaves the current parameters untouched.
  qvtreasury::BudgetReportParams chosen = params;
  if (!qvtreasury::RunBudgetReportDialog(*m_pDatabase, chosen)) return false;
  params = chosen;
  params.ToParameters(RememberedConditions());
  // The month, the unit and the positions are derived from the parameters and must be renewed
  // here, just as in ReadParameters, or the report would be built for the former choice.
  options.month = params.month;
  options.unit = params.amountUnit;
  positions = Positions();
  return true;
}

void CZbRptDoc::InitDefaultTitle(CFormDefinition& definition) {
  definition.sFna = ExtraBudgetary() ? "预算外报表" : "总预算会计报表";
  definition.nTopNum = 2;
}

void CZbRptDoc::InitDefaultColumns(CFormDefinition& definition) {
  std::vector<CFormColumn>& columns = definition.columns;
  columns.clear();
  static const char* const levels[] = {"类", "款", "项", "目", "节", "节\\外"};
  for (int k = 0; k < 6; ++k) columns.emplace_back(1 + k, 303, 0, 0, FormatString("%s/STRING DIGIT/MID", levels[k]));
  columns.emplace_back(140, 1212, 0, 0, "科目码/STRING DIGIT/LEFT");
  columns.emplace_back(44, 707, 0, 0, "单位码/STRING DIGIT/LEFT");
  columns.emplace_back(130, 2929, 0, 0, "名    称/STRING/LEFT");
  std::array<std::string, 5> accounts;
  const bool ywd = ExtraBudgetary();
  if (ywd && m_pDatabase != nullptr) {
    std::vector<CBudgetAccountItem> groups;
    CBudgetAccountItem::BuildGroupList(groups, *m_pDatabase);
    // The first item listed for a group supplies its account, since a slot already filled is not
    // overwritten. Groups outside 0 to 4 have no slot.
    for (const CBudgetAccountItem& g : groups)
      if (g.group >= 0 && g.group < 5 && accounts[static_cast<std::size_t>(g.group)].empty())
        accounts[static_cast<std::size_t>(g.group)] = g.structure.KNO();
  }
  for (const std::string& text : qvtreasury::ReportNumberColumns(ywd, m_entry.nForm, accounts)) {
    // A percentage column is recognised by the "（％）" in its text and gets a narrower format with
    // fewer decimals. Changing that part of a heading therefore changes the column's format too.
    const bool percent = text.find("（％）") != std::string::npos;
    columns.emplace_back(100, percent ? 606 : 1515, percent ? 0 : 2, percent ? 1 : 2, text);
  }
  ApplyColumnVisibility(definition);
}

// With this empty override the base class's completion does not run for the report.
void CZbRptDoc::CompleteDefinition(CFormDefinition&) {}

void CZbRptDoc::InitDefaultNotes(CFormDefinition& definition) {
  definition.notes = {CFormHeadNote(0, 0, 0, 1, 0, "限制0", "编表单位"),
                      CFormHeadNote(0, 0, 46, 1, 0, "报告期", "系统生成"),
                      CFormHeadNote(0, 0, 85, 1, 0, "限制1", "金额单位"),
                      CFormHeadNote(1, 0, 50, 1, 0, "页码", "第 #pp 页"),
                      CFormHeadNote(1, 0, 51, 1, 0, "套打页码", "#pp"),
                      CFormHeadNote(1, 0, 0, 1, 0, "主管前导", "主管："),
                      CFormHeadNote(1, 0, 10, 1, 0, "主管名", "系统生成"),
                      CFormHeadNote(1, 0, 80, 1, 0, "制表员前导", "制表："),
                      CFormHeadNote(1, 0, 88, 1, 0, "操作员(制表)", "系统生成")};
}

void CZbRptDoc::InitDefaultColumnHeads(CFormDefinition& definition) { CQvDoc::InitDefaultColumnHeads(definition); }

// ==== data and rows =============================================================================

void CZbRptDoc::BuildHeadTexts() {
  std::string entity;
  if (CQvSession* session = GetSession()) entity = session->Environment().GetUnitName();
  // Writes the name only when the item is found, so a failed lookup leaves the text chosen before
  // it.
  auto itemName = [this](const std::string& code, std::string& name) {
    if (m_pDatabase == nullptr) return false;
    CCkKm item;
    item.KNO = code;
    if (item.Select(*m_pDatabase, 0) <= 0) return false;
    name = item.NA;
    return true;
  };
  // The unit goes before the department, and the department before the session's own unit name.
  // The prefixes "9" and "8" turn the bare codes into full item codes.
  if (!params.unit.empty()) {
    if (!itemName("9" + params.unit, entity) && !params.department.empty()) itemName("8" + params.department, entity);
  } else if (!params.department.empty()) {
    itemName("8" + params.department, entity);
  }
  titleLines = {"编表单位：" + entity, "金额单位：" + qvtreasury::ReportAmountUnitHeading(params.amountUnit)};
}

void CZbRptDoc::QueryData() {
  data.clear();
  if (m_pDatabase == nullptr) return;
  std::string previous = previousYearFile;
  // A file set explicitly is used even when its name is empty; only without such a setting is the
  // session asked for the previous year's file.
  if (!previousYearFileSet)
    if (CQvSession* session = GetSession()) previous = session->Environment().GetAdjacentYearFile(true);
  data = qvtreasury::QueryReportData(params, ExtraBudgetary(), *m_pDatabase, previous);
}

void CZbRptDoc::BuildItemList(int position) {
  if (position < 0 || position >= 6) return;
  std::vector<qvde::RptItem>& list = itemLists[static_cast<std::size_t>(position)];
  // Emptied before the checks below, so a position the new parameters no longer use does not keep
  // items from an earlier load.
  list.clear();
  const std::vector<int> dims = params.IndexDimensions();
  if (m_pDatabase == nullptr || static_cast<std::size_t>(position) >= dims.size()) return;
  list = qvtreasury::BuildReportItemList(dims[static_cast<std::size_t>(position)], params, *m_pDatabase);
}

void CZbRptDoc::AddTotalRows() {
  // Totals are inserted only for the account index, with a selection made and the name column
  // displayed; otherwise the rows stay as built.
  if (params.index != static_cast<int>(qvtreasury::ReportIndex::Account) || params.selection == 0 ||
      GetDisplayColumn(kNameCode) < 0 || m_pDatabase == nullptr)
    return;
  const std::string fiscal = SqlString(m_pDatabase, "Select Rtrim(CsVal) From SysCsTab Where Cs=9140 And CsN=2");
  // The row list is replaced as a whole, and totalRows_ is filled alongside it to tell which of
  // the new rows are totals.
  itemRows = qvtreasury::InsertTotalRows(itemRows, qvtreasury::ReportTotals(params, ExtraBudgetary(), fiscal),
                                         &totalRows_);
}

void CZbRptDoc::LoadRows() {
  m_rows.clear();
  m_rowFlags.clear();
  shownRows_.clear();
  itemRows.clear();
  totalRows_.clear();
  if (m_pDatabase == nullptr) return;
  BuildHeadTexts();
  // Yuan and cents keep two decimals; larger units none.
  const int cap = params.amountUnit <= 1 ? 2 : 0;
  // The cap only lowers: with a cap of 2, a column with 1 decimal keeps 1; with a cap of 0 it
  // shows none.
  for (CColumnFormat& f : m_columnFormats)
    if (f.IsNumber()) {
      f.moreDecimals = std::min(f.moreDecimals, cap);
      f.lessDecimals = std::min(f.lessDecimals, cap);
    }
  // The data must be there before the rows are combined, because items without data are dropped at
  // that point.
  QueryData();
  for (int p = 0; p < 6; ++p) BuildItemList(p);
  positions = Positions();
  const qvde::RptOptions keepAll;  // every index dimension lists only items with data
  itemRows = qvde::BuildItemRows(positions, itemLists, keepAll, data);
  AddTotalRows();

  const int nameCol = GetDisplayColumn(kNameCode);
  // The index is built over data, and the calculator holds pointers to both, so data must not
  // change until the last row has been evaluated.
  const qvde::PostingGroupIndex index(data);
  CCkCaculate calc;
  calc.nMode = 1;
  calc.groups = &data;
  calc.index = &index;
  calc.nUnit = params.amountUnit;
  // Key columns are numbered one higher than the dimensions, and -1 still means unused: positions
  // 0, 4, -1 become 1, 5, -1.
  for (std::size_t p = 0; p < 6; ++p) calc.keyColumns[p] = positions[p] < 0 ? -1 : positions[p] + 1;
  BuiltRows evaluated;
  // AddTotalRows may return without filling the flags; padding with false gives each row an entry
  // for the lookup in the loop.
  totalRows_.resize(itemRows.size(), false);
  for (std::size_t r = 0; r < itemRows.size(); ++r) {
    const qvde::RptRow& info = itemRows[r];
    const bool totalRow = totalRows_[r];
    docframe::Row row;
    std::string rowFlags;
    const int n = StartRow(info, nameCol, row, rowFlags);
    auto put = [&row, n](int col, const std::string& text) {
      // A hidden column yields a negative index, so its text is simply not written.
      if (col >= 0 && col < n) row[static_cast<std::size_t>(col)] = text;
    };
    const int dimension = positions[static_cast<std::size_t>(info.depth)];
    const std::string& key = info.keys[static_cast<std::size_t>(info.depth)];
    // This marker carries no group digit and no levels, so it is shown whole instead of being cut
    // like a real code.
    if (!totalRow && dimension >= 0 && key == qvde::kNoItemCode) {
      put(GetDisplayColumn(kCodeColumn + dimension), qvde::kNoItemCode);
    } else if (!totalRow && dimension >= 0 && key.size() > 1) {
      const int level = info.levels[static_cast<std::size_t>(info.depth)];
      put(GetDisplayColumn(kCodeColumn + dimension), key.substr(1));
      const int group = key[0] - '0';
      // The level column shows only the digits this level adds. If codes of the level above have 3
      // digits, key "210103" has a parent length of 1 + 3 = 4 and shows "03". At level 0 only the
      // group digit is cut off.
      const std::size_t parentLength =
          level == 0 ? 1 : static_cast<std::size_t>(1 + qvde::GetSubAccountCodeLength(group, level - 1));
      put(GetDisplayColumn(qvde::LevelColumnCode(dimension, level + 1)),
          parentLength < key.size() ? key.substr(parentLength) : std::string());
    }
    AddEvaluatedRow(calc, info, std::move(row), std::move(rowFlags), n, evaluated);
  }
  // Fills shownRows_ with the rows really displayed; HeadsSubRows needs that list to follow the
  // display order.
  ShowKeptRows(itemRows, evaluated, keepAll, shownRows_);
}

bool CZbRptDoc::HeadsSubRows(int row) const {
  if (row < 0 || static_cast<std::size_t>(row) + 1 >= shownRows_.size()) return false;
  // Looking at the next row is enough as long as sub-rows directly follow the row they belong to.
  // The last row has no successor and returns false.
  return qvde::LiesUnder(shownRows_[static_cast<std::size_t>(row) + 1], shownRows_[static_cast<std::size_t>(row)]);
}

// ==== view ======================================================================================

void CZbRptView::InitLayout() {
  const auto* doc = dynamic_cast<const CZbRptDoc*>(GetDocument());
  // Set before the base class computes the layout, so that the foot row for the sums is taken into
  // account.
  if (doc != nullptr && doc->params.index != static_cast<int>(qvtreasury::ReportIndex::Account)) m_nFormFootRows = 1;
  CCkRptView::InitLayout();
}

void CZbRptView::AccumulateTotals(int row, std::vector<double>& sums) {
  const auto* doc = dynamic_cast<const CZbRptDoc*>(GetDocument());
  // A parent row already contains its sub-rows: with a parent of 100 over 60 and 40, counting all
  // three would give 200 instead of 100.
  if (doc != nullptr && doc->HeadsSubRows(row)) return;
  CForthView::AccumulateTotals(row, sums);
}
