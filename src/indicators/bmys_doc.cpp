/*
 * Fills, checks and saves budget tables in a grid document that takes one of two shapes: a
 * catalogue of units against tables, or one unit's table, shown as editable rows or as read-only
 * sums. LoadRows picks the shape and fills m_rows and m_rowFlags, which must stay the same length.
 * ComputeFormulaColumns then compares the stored numbers with the formulas and leaves any
 * complaint in m_strCheckMessage. The catalogue runs that same check through a temporary second
 * document for each unit and table. Saving recomputes, turns the rows into records and replaces
 * the unit's old rows in one transaction.
 */
#include "indicators/bmys_doc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "docframe/class_factories.h"
#include "docframe/column_caculate.h"
#include "docframe/row_formulas.h"
#include "doubleentry/level_lookup.h"
#include "foundation/db/db_error_text.h"
#include "foundation/db/db_exception.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sql_value.h"
#include "foundation/interface_services.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"
#include "indicators/bmys_view.h"
#include "indicators/dept_budget_hooks.h"
#include "indicators/zb_data_type.h"
#include "shell/qv_app.h"

namespace qvind {

namespace {
constexpr const char* kTrimSet = " \n\t\r";
}

CheckOperator TakeCheckOperator(std::string& part) {
  // The two-character operators come first: tried earlier, ">" would match ">=5" and leave "=5" as
  // the formula. Text without any of these operators is left as it is and means Equal.
  static const std::pair<const char*, CheckOperator> kOperators[] = {
      {">=", CheckOperator::GreaterEqual}, {"<=", CheckOperator::LessEqual}, {"!=", CheckOperator::NotEqual},
      {">", CheckOperator::Greater},       {"<", CheckOperator::Less}};
  for (const auto& [text, op] : kOperators) {
    const std::string_view prefix(text);
    if (part.compare(0, prefix.size(), prefix) == 0) {
      part.erase(0, prefix.size());
      return op;
    }
  }
  return CheckOperator::Equal;
}

bool PassesCheck(CheckOperator op, double v, double c) {
  // A value that is not finite fails each check, NotEqual included.
  if (!std::isfinite(v) || !std::isfinite(c)) return false;
  // The tolerance favours equality: when v lies half of kCheckEpsilon below c, Equal, GreaterEqual
  // and LessEqual pass while NotEqual, Greater and Less fail.
  const double d = v - c;
  switch (op) {
    case CheckOperator::Equal:
      return std::fabs(d) < kCheckEpsilon;
    case CheckOperator::GreaterEqual:
      return d > -kCheckEpsilon;
    case CheckOperator::LessEqual:
      return d < kCheckEpsilon;
    case CheckOperator::NotEqual:
      return std::fabs(d) > kCheckEpsilon;
    case CheckOperator::Greater:
      return d > kCheckEpsilon;
    case CheckOperator::Less:
      return d < -kCheckEpsilon;
  }
  return false;
}

std::vector<std::string> SplitFormulaParts(const std::string& formula) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    // There is at least one part, so callers may use front(): an empty formula gives one empty
    // part, and a backslash at the end adds an empty last part.
    const std::size_t cut = formula.find('\\', start);
    parts.push_back(formula.substr(start, cut == std::string::npos ? std::string::npos : cut - start));
    if (cut == std::string::npos) break;
    start = cut + 1;
  }
  return parts;
}

std::string FormulaCode(const std::string& code) {
  // The result replaces #km or #dw inside a formula. "9101" stays as it is, while "9" or a code
  // with a letter becomes the word Empty.
  return code.size() >= 2 && IsAllDigits(code) ? code : std::string("Empty");
}

void InstallDeptBudgetClasses() {
  docframe::InstallDocumentClass("CBmYsDoc", docframe::MakeDocument<CBmYsDoc>());
  docframe::InstallViewClass("CBmYsView", docframe::MakeView<CBmYsView>());
}

}  // namespace qvind

namespace {

using qvind::kColCode;
using qvind::kColName;

// The unit and read-only choice each template remembers for the run of the program.
struct Remembered {
  std::string unitCode;
  bool readOnly = false;
};
// Keyed by the template's address, which serves only as an identity and is not followed here.
std::map<const void*, Remembered>& RememberedChoices() {
  static std::map<const void*, Remembered> choices;
  return choices;
}

std::string Trimmed(const std::string& text) { return TrimChars(text, " \n\t\r"); }

// "%.*f" of the value.
std::string Fixed(double value, int decimals) { return FormatString("%.*f", std::clamp(decimals, 0, 15), value); }

double CellNumber(const std::string& text) {
  // Grouping commas go first, so "1,234.50" counts as 1234.5. A result that is not finite counts
  // as 0 and cannot spoil a column's sum.
  const double value = TextToDouble(RemoveChars(text, ","));
  return std::isfinite(value) ? value : 0.0;
}

// The shown code of a summed row without items: the last level of the code after as many
// blanks as the code of the level above is long.
std::string IndentedCode(const std::string& code) {
  if (code.size() < 2) return {};
  const int level = qvde::GetSubAccountCodeLevel(code);
  // The first character is the group, which is not shown.
  const int group = code[0] - '0';
  // When the level or group is unknown, the code is shown whole and without indentation.
  if (level < 0 || group < 0 || group > 9) return code.substr(1);
  const int length = qvde::GetSubAccountLevelLength(group, level);
  const int above = level > 0 ? qvde::GetSubAccountCodeLength(group, level - 1) : 0;
  const std::string bare = code.substr(1);
  if (length <= 0 || static_cast<std::size_t>(length) > bare.size()) return bare;
  // With a last level 2 long under a code 3 long, "110103" is shown as three blanks and "03".
  return std::string(static_cast<std::size_t>(std::max(0, above)), ' ') + bare.substr(bare.size() - length);
}

}  // namespace

CBmYsDoc::CBmYsDoc() = default;
CBmYsDoc::~CBmYsDoc() = default;

void CBmYsDoc::ForgetRemembered() { RememberedChoices().clear(); }

void CBmYsDoc::ReadParameters() {
  // The two hidden cells behind the displayed ones hold the row's full account code and the
  // record's second text.
  m_nExtraCells = 2;
  m_bCheckAndStop = false;
  // Indexing creates an empty entry for a template seen for the first time: no unit and not
  // read-only. The unit's name is not remembered, only its code.
  const Remembered& r = RememberedChoices()[m_pTemplate];
  m_unit.Clear();
  m_unit.KNO = r.unitCode;
  m_bReadOnlyChoice = r.readOnly;
}

void CBmYsDoc::SetUnit(const std::string& code, const std::string& name, bool readOnly) {
  m_unit.Clear();
  m_unit.KNO = code;
  m_unit.NA = name;
  m_bReadOnlyChoice = readOnly;
}

void CBmYsDoc::InitDefaultTitle(CFormDefinition& definition) {
  definition.sFna = "部门预算表";
  definition.nTopNum = 2;
}

void CBmYsDoc::InitDefaultColumns(CFormDefinition& definition) {
  definition.columns.clear();
  if (IsCatalogue()) {
    definition.columns.emplace_back(101, 808, 0, 0, "单位\\代码/STRING/LEFT");
    definition.columns.emplace_back(102, 2020, 0, 0, "单位名称/MDBSTRING/LEFT");
    for (int i = 1; i <= 12; ++i) {
      // Each table column ends its specification with its own table number, 表3 with 3.
      const std::string n = std::to_string(i);
      definition.columns.emplace_back(100, 606, 0, 0, "表" + n + "/MDBSTRING/MID/1/0/" + n);
    }
  } else {
    definition.columns.emplace_back(101, 1616, 0, 0, "科目代码/STRING 0123456789-/LEFT");
    definition.columns.emplace_back(102, 3030, 0, 0, "科目名称/MDBSTRING/LEFT");
    for (int i = 0; i < 3; ++i)
      definition.columns.emplace_back(3 + i, 2080, 0, 0, "项目" + std::to_string(i) + "/MDBSTRING/LEFT");
    // These columns have type 0 because ValueIndex knows them by their place in the definition, so
    // their order here is the order of the record's numbers.
    for (int i = 0; i < CDeptBudgetRecord::kNumbers; ++i)
      definition.columns.emplace_back(0, 1616, 2, 2, "数值" + std::to_string(i) + "/NUMBER/RIGHT/2/0/");
  }
  ApplyColumnVisibility(definition);
}

void CBmYsDoc::CompleteDefinition(CFormDefinition& definition) {
  if (definition.columns.empty()) InitDefaultColumns(definition);
  if (definition.nTopNum <= 0) definition.nTopNum = 2;
}

ColumnVisibility CBmYsDoc::GetColumnVisibility(const CFormDefinition& definition, int column) {
  if (!IsCatalogue()) return ColumnVisibility::Keep;
  // The remainder tells fixed columns from table columns: 101 gives 1 and is shown, 100 gives 0
  // and keeps its setting.
  const int code = definition.columns.at(static_cast<std::size_t>(column)).nType % 100;
  return code > 0 ? ColumnVisibility::Show : ColumnVisibility::Keep;
}

void CBmYsDoc::InitDefaultNotes(CFormDefinition& definition) {
  definition.notes.clear();
  if (!IsCatalogue()) definition.notes.emplace_back(0, 0, 0, 1, 0, "单位", "编表单位：");
  definition.notes.emplace_back(0, 0, 44, 1, 0, "时间", "年度");
}

bool CBmYsDoc::IsReadOnly() {
  if (IsCatalogue()) return true;
  // A document made by CheckUnitTable counts as writable whatever the user's rights. Otherwise
  // LoadRows would load sums and RunRelationCheck would leave out the totals row.
  if (m_bCheckAndStop) return false;
  if (!HasModuleRight(CZbDataType::kModuleId, qvind::kEditRight)) return true;
  if (m_bReadOnlyChoice) return true;
  if (m_unit.KNO.size() <= 2 || m_pDatabase == nullptr) return true;
  // The search runs on a copy, so m_unit stays as it was chosen.
  CCkKm unit = m_unit;
  // More than one match means a unit with others under it, as in AccountState; its table is a sum
  // and has no rows of its own to edit.
  return unit.Select(*m_pDatabase, 1) > 1;
}

bool CBmYsDoc::AskConditions(bool open) {
  if (!open) return false;
  if (IsCatalogue()) return true;
  if (m_pDatabase == nullptr) return false;
  // The dialog works on a copy: when it is cancelled, both the current unit and the remembered
  // choice stay unchanged.
  qvind::DeptBudgetOpenChoice choice{m_unit.KNO, m_unit.NA, m_bReadOnlyChoice};
  if (!qvind::RunDeptBudgetOpenDialog(*m_pDatabase, choice)) return false;
  SetUnit(choice.unitCode, choice.unitName, choice.readOnly);
  RememberedChoices()[m_pTemplate] = {choice.unitCode, choice.readOnly};
  return true;
}

std::string CBmYsDoc::HiddenCell(int row, int which) const {
  if (row < 0 || row >= RowCount()) return {};
  const docframe::Row& cells = m_rows[static_cast<std::size_t>(row)];
  // which counts from the first cell behind the displayed ones, 0 being the account code.
  const std::size_t at = static_cast<std::size_t>(m_nDisplayed + which);
  return at < cells.size() ? cells[at] : std::string();
}

void CBmYsDoc::SetRowCode(int row, const std::string& code) {
  if (row < 0 || row >= RowCount()) return;
  docframe::Row& cells = m_rows[static_cast<std::size_t>(row)];
  const std::size_t at = static_cast<std::size_t>(m_nDisplayed);
  // Room is made for both hidden cells although only the first is written, so the row keeps the
  // layout MakeRow gives it.
  if (cells.size() < at + 2) cells.resize(at + 2);
  cells[at] = code;
}

void CBmYsDoc::MarkCell(int row, int col, bool marked) {
  if (row < 0 || row >= static_cast<int>(m_rowFlags.size()) || col < 0) return;
  std::string& flags = m_rowFlags[static_cast<std::size_t>(row)];
  // One character stands for each column, and the string grows only as needed: marking column 3 in
  // an empty one gives "0001".
  if (static_cast<std::size_t>(col) >= flags.size()) flags.resize(static_cast<std::size_t>(col) + 1, '0');
  flags[static_cast<std::size_t>(col)] = marked ? '1' : '0';
}

bool CBmYsDoc::IsCellMarked(int row, int col) const {
  if (row < 0 || row >= static_cast<int>(m_rowFlags.size()) || col < 0) return false;
  const std::string& flags = m_rowFlags[static_cast<std::size_t>(row)];
  return static_cast<std::size_t>(col) < flags.size() && flags[static_cast<std::size_t>(col)] == '1';
}

int CBmYsDoc::CatalogueTableNumber(int col) const {
  const CColumnFormat* format = DisplayedFormat(col);
  if (format == nullptr || format->kind != 1) return -1;
  const std::string number = Trimmed(format->text);
  // -2 is a table column without a usable number, -1 no table column at all. Nine digits at most
  // keep the value within an int, so stoi cannot overflow.
  if (number.empty() || number.size() > 9 || !IsAllDigits(number)) return -2;
  return std::stoi(number);
}

int CBmYsDoc::ValueIndex(int col) const {
  const CColumnFormat* format = DisplayedFormat(col);
  if (format == nullptr || !format->IsNumber() || format->kind == 0) return -1;
  // The displayed column is first mapped back to its place in the definition, so hidden or
  // rearranged columns do not shift the numbers.
  const int index = m_displayMap[static_cast<std::size_t>(col)] - qvind::kFirstValueIndex;
  return index >= 0 && index < CDeptBudgetRecord::kNumbers ? index : -1;
}

void CBmYsDoc::LoadRows() {
  docframe::HostWait wait(GetFirstView() != nullptr ? GetFirstView()->GetHost() : nullptr);
  m_rows.clear();
  m_rowFlags.clear();
  // Must come before the choice below, which rests on m_bReadOnly.
  UpdateReadOnly();
  if (m_pDatabase == nullptr) return;
  // All three loaders take names from here, so the names have to be loaded first.
  m_names.Load(m_pDatabase);
  if (IsCatalogue())
    LoadUnitCatalogue();
  else if (!m_bReadOnly)
    LoadUnitTable();
  else
    LoadSummaryTable();
}

void CBmYsDoc::LoadUnitCatalogue() {
  std::vector<std::string> pairUnits;
  std::vector<int> pairForms;
  CDeptBudgetRecord::ListFormsAndUnits(pairUnits, pairForms, *m_pDatabase);
  m_bCheckOn = true;
  // The count is of pairs of unit and table, not of units. Any answer but yes turns off the check
  // alone; the marks for existing data still appear.
  if (pairUnits.size() > 100 &&
      AskYesNoCancel("单位太多，若在此时进行数据关系检测，将会消耗一定时间，现在就检测吗？") != Answer::Yes)
    m_bCheckOn = false;
  // Per table, its units in code order: the first unit beginning with a code is the
  // lower bound of that code.
  std::map<int, std::vector<std::string>> unitsOf;
  for (std::size_t i = 0; i < pairUnits.size(); ++i) unitsOf[pairForms[i]].push_back(pairUnits[i]);
  // lower_bound below gives a meaningful result only on sorted units.
  for (auto& [form, units] : unitsOf) std::sort(units.begin(), units.end());

  const int codeCol = GetDisplayColumn(kColCode);
  const int nameCol = GetDisplayColumn(kColName);
  for (const auto& [code, name] : m_names.Entries()) {
    // Only codes in group 9 with something after the group digit are listed as units.
    if (code.size() < 2 || code[0] != '9') continue;
    docframe::Row row;
    std::string flags;
    MakeBlankRow(row, flags);
    row[static_cast<std::size_t>(m_nDisplayed)] = code;
    if (codeCol >= 0) row[static_cast<std::size_t>(codeCol)] = code.substr(1);
    if (nameCol >= 0) row[static_cast<std::size_t>(nameCol)] = name;
    bool marked = false;
    for (int col = 0; col < m_nDisplayed; ++col) {
      const int table = CatalogueTableNumber(col);
      if (table < 0) continue;
      auto found = unitsOf.find(table);
      if (found == unitsOf.end()) continue;
      // With the units 90102 and 90201, the code 902 lands on 90201, which begins with it, so the
      // table is marked; 903 lands on the end and gets no mark.
      auto it = std::lower_bound(found->second.begin(), found->second.end(), code);
      if (it == found->second.end() || it->compare(0, code.size(), code) != 0) continue;
      std::string mark = "√";
      // The check runs only where the unit itself has rows. A unit marked because of units under
      // it gets the plain mark.
      if (*it == code && m_bCheckOn && !CheckUnitTable(code, table).empty()) mark = "×";
      row[static_cast<std::size_t>(col)] = mark;
      marked = true;
    }
    // Units with no data in a displayed table column are left out of the catalogue.
    if (!marked) continue;
    m_rows.push_back(std::move(row));
    m_rowFlags.push_back(std::move(flags));
  }
}

docframe::Row CBmYsDoc::MakeRow(const CDeptBudgetRecord& record, bool summary, std::string& flags) {
  docframe::Row row;
  MakeBlankRow(row, flags);
  const std::string& code = record.texts[0];
  // The hidden code is set even when the visible code stays blank, because RowCode and the
  // formulas read it from here.
  row[static_cast<std::size_t>(m_nDisplayed)] = code;
  row[static_cast<std::size_t>(m_nDisplayed) + 1] = record.texts[1];
  // True for a summed record that has items: its code and name cells stay blank.
  const bool header = summary && !record.HasNoItems();
  for (int col = 0; col < m_nDisplayed; ++col) {
    const CColumnFormat* format = DisplayedFormat(col);
    if (format == nullptr) continue;
    const int type = m_definition.columns[static_cast<std::size_t>(m_displayMap[static_cast<std::size_t>(col)])].nType % 100;
    std::string& cell = row[static_cast<std::size_t>(col)];
    if (type == kColCode) {
      if (!header) cell = summary ? IndentedCode(code) : (code.size() > 1 ? code.substr(1) : std::string());
    } else if (type == kColName) {
      if (!header && code.size() > 1) cell = m_names.Name(code);
    } else if (type >= qvind::kColFirstItem && type <= qvind::kColLastItem) {
      // Item columns take their type number less one as the index into the record's texts, and
      // GatherRows writes them back by the same rule.
      cell = record.texts[static_cast<std::size_t>(type - 1)];
    } else if (const int index = ValueIndex(col); index >= 0) {
      const double value = record.numbers[static_cast<std::size_t>(index)];
      // Commas are taken out so that the cell holds a plain number.
      cell = RemoveChars(summary ? FormatNumber(value, 0, format->moreDecimals, format->moreDecimals)
                                 : FormatNumber(value, 0, format->lessDecimals, format->moreDecimals),
                         ",");
      cell = Trimmed(cell);
    }
  }
  return row;
}

void CBmYsDoc::LoadUnitTable() {
  std::vector<CDeptBudgetRecord> records;
  CDeptBudgetRecord::LoadUnitRows(qvind::kDeptBudgetKind, m_entry.nForm, m_unit.KNO, records, *m_pDatabase);
  for (const CDeptBudgetRecord& record : records) {
    std::string flags;
    m_rows.push_back(MakeRow(record, false, flags));
    m_rowFlags.push_back(std::move(flags));
  }
}

void CBmYsDoc::LoadSummaryTable() {
  int decimals = 0;
  for (int col = 0; col < m_nDisplayed; ++col)
    if (const CColumnFormat* format = DisplayedFormat(col); format != nullptr && format->IsNumber())
      decimals = std::max(decimals, format->moreDecimals);
  // Without a code column there is nothing to sum by.
  const bool summed = GetDisplayColumn(kColCode) >= 0;
  std::vector<CDeptBudgetRecord> records;
  CDeptBudgetRecord::LoadTable(summed, decimals, qvind::kDeptBudgetKind, m_entry.nForm, m_unit.KNO, records,
                               *m_pDatabase, [](const std::string& code) { return CCkKm::GetParentCode(code); });
  m_rows.reserve(records.size());
  m_rowFlags.reserve(records.size());
  for (const CDeptBudgetRecord& record : records) {
    std::string flags;
    m_rows.push_back(MakeRow(record, true, flags));
    m_rowFlags.push_back(std::move(flags));
  }
}

void CBmYsDoc::EvaluateRow(CColumnCaculate& evaluator, const std::vector<int>& positions,
                           const std::vector<std::string>& formulas, docframe::Row& row, std::vector<bool>* failed,
                           bool totalsRow) {
  // The totals row has no account: its "#km" is empty, so bmys sums the whole table.
  const std::string account =
      totalsRow ? std::string()
                : qvind::FormulaCode(row.size() > static_cast<std::size_t>(m_nDisplayed)
                                         ? row[static_cast<std::size_t>(m_nDisplayed)]
                                         : std::string());
  const std::string unit = qvind::FormulaCode(m_unit.KNO);
  docframe::RowFormulaOptions options;
  // The placeholders are replaced as text before evaluation: with the unit 9101, each "#dw" in the
  // formula becomes 9101.
  options.rewrite = [&account, &unit](const std::string& formula) {
    return ReplaceText(ReplaceText(formula, "#km", account), "#dw", unit);
  };
  // A formula that throws is treated as a failed cell, so one bad formula does not end the check
  // of the table.
  options.exceptionFailsCell = true;
  options.failed = failed;
  docframe::EvaluateRowFormulas(evaluator, positions, formulas, row, options);
}

void CBmYsDoc::ComputeRowFormulas(CColumnCaculate& evaluator, const std::vector<int>& positions,
                                  const std::vector<std::string>& formulas, docframe::Row& row) {
  EvaluateRow(evaluator, positions, formulas, row, nullptr);
}

void CBmYsDoc::ComputeFormulaColumns() {
  if (IsCatalogue()) {
    CQvDoc::ComputeFormulaColumns();
    return;
  }
  // Cleared first, so that an empty message afterwards means that this run found nothing.
  m_strCheckMessage.clear();
  // The totals row: each number column summed and rounded to its decimals.
  docframe::Row totals;
  std::string totalsFlags;
  MakeBlankRow(totals, totalsFlags);
  for (int col = 0; col < m_nDisplayed; ++col) {
    const CColumnFormat* format = DisplayedFormat(col);
    if (format == nullptr || !format->IsNumber()) continue;
    double sum = 0;
    for (const docframe::Row& row : m_rows)
      if (static_cast<std::size_t>(col) < row.size()) sum += CellNumber(row[static_cast<std::size_t>(col)]);
    totals[static_cast<std::size_t>(col)] = Fixed(RoundTo(sum, format->moreDecimals), format->moreDecimals);
  }
  // RunRelationCheck takes the last row as the totals row, so one is needed even for an empty
  // table. It exists only during the check and is removed below from both lists.
  m_rows.push_back(std::move(totals));
  m_rowFlags.push_back(std::move(totalsFlags));

  std::unique_ptr<CColumnCaculate> evaluator = docframe::MakeColumnEvaluator(m_pDatabase);
  std::vector<int> positions;
  std::vector<std::string> formulas;
  if (PrepareFormulas(*evaluator, positions, formulas)) RunRelationCheck(*evaluator, positions, formulas);
  // The check may replace m_rows as a whole but keeps the number of rows, so the last one is still
  // the totals row.
  m_rows.pop_back();
  m_rowFlags.pop_back();
}

void CBmYsDoc::RunRelationCheck(CColumnCaculate& evaluator, const std::vector<int>& positions,
                                const std::vector<std::string>& formulas) {
  // The values before any formula ran: each round is compared against them, because evaluation
  // overwrites m_rows.
  const std::vector<docframe::Row> copy = m_rows;
  const int bodyRows = RowCount() - 1;
  std::vector<std::vector<std::string>> parts;
  std::size_t rounds = 0;
  for (const std::string& formula : formulas) {
    // A formula "a\>=b" gives two rounds: the value should equal a in round 1 and be at least b in
    // round 2.
    parts.push_back(qvind::SplitFormulaParts(formula));
    rounds = std::max(rounds, parts.back().size());
  }
  std::vector<bool> numeric(formulas.size(), false);
  for (std::size_t k = 0; k < positions.size(); ++k)
    if (const CColumnFormat* format = DisplayedFormat(positions[k])) numeric[k] = format->IsNumber();

  bool stopped = false;
  // Rounds run from the last to the first, so that the results of round 1 are the ones left in the
  // rows.
  for (std::size_t index = rounds; index-- > 0 && !stopped;) {
    const int round = static_cast<int>(index) + 1;
    std::vector<std::string> roundFormulas(formulas.size());
    std::vector<qvind::CheckOperator> ops(formulas.size(), qvind::CheckOperator::Equal);
    bool usesBmys = false;
    bool skipsBody = false;
    for (std::size_t k = 0; k < formulas.size(); ++k) {
      // A column with fewer parts than the longest formula has an empty formula in the remaining
      // rounds.
      std::string part = index < parts[k].size() ? Trimmed(parts[k][index]) : std::string();
      ops[k] = qvind::TakeCheckOperator(part);
      part = Trimmed(part);
      const bool bmys = part.find("bmys") != std::string::npos;
      usesBmys = usesBmys || bmys;
      // A bmys formula without #km does not depend on the row's account, so it is compared only
      // with the totals row. One such number column keeps the whole round off the body rows.
      if (numeric[k] && bmys && part.find("#km") == std::string::npos) skipsBody = true;
      roundFormulas[k] = std::move(part);
    }
    // The totals are checked only for a unit's own table and only in rounds that use bmys.
    const bool takeTotals = !m_bReadOnly && usesBmys;
    for (int r = 0; r <= bodyRows && !stopped; ++r) {
      const bool totalsRow = r == bodyRows;
      // Reads as two rules: the totals row is skipped unless takeTotals is set, a body row when
      // skipsBody is.
      if (totalsRow ? !takeTotals : skipsBody) continue;
      docframe::Row& row = m_rows[static_cast<std::size_t>(r)];
      std::vector<bool> failed(formulas.size(), false);
      EvaluateRow(evaluator, positions, roundFormulas, row, &failed, totalsRow);
      for (std::size_t k = 0; k < positions.size(); ++k) {
        if (!numeric[k]) continue;
        const auto col = static_cast<std::size_t>(positions[k]);
        const double v = CellNumber(copy[static_cast<std::size_t>(r)][col]);
        const double c = CellNumber(row[col]);
        // The stored value stands on the left: for ">=b" with 10 stored and b giving 12, the
        // difference is -2 and the check fails.
        if (!failed[k] && qvind::PassesCheck(ops[k], v, c)) continue;
        char text[160];
        if (totalsRow)
          std::snprintf(text, sizeof text, "第%d轮检测：合计行、第%d栏数据不正确！", round, positions[k] + 1);
        else
          std::snprintf(text, sizeof text, "第%d轮检测：第%d行、第%d栏数据不正确！", round, r + 1, positions[k] + 1);
        // Without m_bCheckAndStop a later failure replaces an earlier one, so the message tells of
        // the last failure found, in the lowest round that had one.
        m_strCheckMessage = text;
        // CheckUnitTable only needs to know whether anything fails, so the first failure ends all
        // the loops.
        if (m_bCheckAndStop) {
          stopped = true;
          break;
        }
      }
    }
    // The next round has to start from the stored values. After round 1 nothing is restored, and
    // its results become the shown cells.
    if (index > 0) m_rows = copy;
  }
}

bool CBmYsDoc::RecomputeRow(int row) {
  if (IsCatalogue() || row < 0 || row >= RowCount()) return false;
  std::unique_ptr<CColumnCaculate> evaluator = docframe::MakeColumnEvaluator(m_pDatabase);
  std::vector<int> positions;
  std::vector<std::string> formulas;
  if (!PrepareFormulas(*evaluator, positions, formulas)) return false;
  for (std::string& formula : formulas) {
    // Only the first part gives a cell its value; the later ones serve the relation check.
    std::string first = Trimmed(qvind::SplitFormulaParts(formula).front());
    if (!first.empty() && first.front() == '=') first = Trimmed(first.substr(1));
    formula = first;
  }
  docframe::Row& cells = m_rows[static_cast<std::size_t>(row)];
  const docframe::Row before = cells;
  EvaluateRow(*evaluator, positions, formulas, cells, nullptr);
  for (int col = 0; col < m_nDisplayed; ++col) {
    const CColumnFormat* format = DisplayedFormat(col);
    if (format == nullptr || !format->IsNumber()) continue;
    const auto at = static_cast<std::size_t>(col);
    // True is returned only when a number column moved by more than the tolerance; text changes
    // and rounding noise do not count.
    if (std::fabs(CellNumber(before[at]) - CellNumber(cells[at])) > qvind::kCheckEpsilon) return true;
  }
  return false;
}

int CBmYsDoc::AccountState(const std::string& code) {
  // 0 unknown, 1 a lowest-level item, 2 an item with items under it.
  if (code.size() < 2 || !IsAllDigits(code) || m_pDatabase == nullptr) return 0;
  CCkKm item;
  item.KNO = code;
  if (item.Select(*m_pDatabase, 0) != 1) return 0;
  // The code is set again so that the second search does not depend on what the first left in
  // item.
  item.KNO = code;
  return item.Select(*m_pDatabase, 1) == 1 ? 1 : 2;
}

void CBmYsDoc::GatherRows(std::vector<CDeptBudgetRecord>& records, std::vector<RowError>& errors) {
  CDeptBudgetRecord blank;
  blank.nFlag = qvind::kDeptBudgetKind;
  blank.nForm = m_entry.nForm;
  blank.DNO = m_unit.KNO;
  const bool codeShown = GetDisplayColumn(kColCode) >= 0;
  const int codeCol = GetDisplayColumn(kColCode);
  std::map<std::string, int> states;
  for (int i = 0; i < RowCount(); ++i) {
    CDeptBudgetRecord record = blank;
    // The row's place in the grid is stored, so rows left out below leave gaps in the numbering
    // while the order holds.
    record.nr = i;
    if (codeShown) {
      const std::string code = RowCode(i);
      if (code.size() <= 1) {
        // Blank rows are dropped silently. A row with content but no code is reported, and it is
        // not among the records either.
        if (!IsRowBlank(i))
          errors.push_back({i, "第" + std::to_string(i + 1) + "行“" + CellText(i, codeCol) + "”不存在\n"});
        continue;
      }
      // emplace adds an entry only for a code not met before, so a repeated code costs one look in
      // the database.
      auto [it, added] = states.emplace(code, 0);
      if (added) it->second = AccountState(code);
      if (it->second != 1) {
        const std::string shown = CellText(i, codeCol);
        errors.push_back({i, "第" + std::to_string(i + 1) + "行“" + shown +
                                 (it->second == 0 ? "”不存在\n" : "”不是最低级科目\n")});
        continue;
      }
      record.texts[0] = code;
    }
    for (int col = 0; col < m_nDisplayed; ++col) {
      const int type = m_definition.columns[static_cast<std::size_t>(m_displayMap[static_cast<std::size_t>(col)])].nType % 100;
      const std::string cell = CellText(i, col);
      if (type >= qvind::kColFirstItem && type <= qvind::kColLastItem) {
        // A cell of blanks alone is stored as empty; other text keeps its blanks.
        record.texts[static_cast<std::size_t>(type - 1)] = Trimmed(cell).empty() ? std::string() : cell;
      } else if (const int index = ValueIndex(col); index >= 0) {
        const CColumnFormat* format = DisplayedFormat(col);
        // Rounded to the decimals of the column, so the stored number does not carry more digits
        // than the column has.
        record.numbers[static_cast<std::size_t>(index)] = RoundTo(CellNumber(cell), format->moreDecimals);
      }
    }
    records.push_back(std::move(record));
  }
}

bool CBmYsDoc::SaveToDatabase(int) {
  // The state is worked out anew here, since it may have changed since the rows were loaded.
  if (UpdateReadOnly() || m_pDatabase == nullptr) {
    ShowMessage("该文档是只读的，不能存盘！", MessageIcon::Error);
    return false;
  }
  std::vector<CDeptBudgetRecord> records;
  std::vector<RowError> errors;
  {
    // The wait ends with this block, before the question below is put to the user.
    docframe::HostWait wait(GetFirstView() != nullptr ? GetFirstView()->GetHost() : nullptr);
    // Runs before the rows are gathered, so the records hold the results of the formulas and not
    // outdated cells.
    ComputeFormulaColumns();
    GatherRows(records, errors);
  }
  if (!errors.empty()) {
    std::string text;
    for (const RowError& e : errors) text += e.text;
    // The faulty rows are already missing from records, so going on saves the table without them.
    if (!AskYesNo(text + "有以上错误，还存盘吗？", std::string(), false)) return false;
  }
  try {
    docframe::HostWait wait(GetFirstView() != nullptr ? GetFirstView()->GetHost() : nullptr);
    ScopedTransaction trans(*m_pDatabase);
    // The old rows go and the new ones come in one transaction; an exception in between leaves
    // before Commit and is shown to the user.
    CDeptBudgetRecord::DeleteRows(qvind::kDeptBudgetKind, m_entry.nForm, m_unit.KNO, *m_pDatabase);
    CDeptBudgetRecord::InsertRows(records, *m_pDatabase);
    trans.Commit();
  } catch (const CQvDbException& e) {
    qvdb::ShowFailure("", e);
    return false;
  }
  return true;
}

bool CBmYsDoc::HasChangesToSave(std::string& question) {
  question.clear();
  UpdateReadOnly();
  return IsViewModified();
}

bool CBmYsDoc::ApproveDefinitionChange(int, DefinitionPart part, int, const CFormDefinition& oldDefinition,
                                       const CFormDefinition& newDefinition) {
  if (IsCatalogue()) return true;
  auto refuse = [](const std::string& text) {
    ShowMessage(text, MessageIcon::Error);
    return false;
  };
  if (CZbDataType::IsBmdVariant(HasApp() ? GetApp().GetDataFileExtension() : std::string()))
    return refuse("不能修改文档属性！");
  if (part == DefinitionPart::Columns) {
    for (std::size_t i = 0; i < newDefinition.columns.size(); ++i) {
      const bool number = newDefinition.columns[i].ParseSpec().type.rfind("NUMBER", 0) == 0;
      // Positions carry meaning: the first five columns are code, name and three items, and the
      // numbers follow from the sixth, where ValueIndex looks for them.
      if (i < 5 && number) return refuse("第" + std::to_string(i + 1) + "栏应为文字型栏！");
      if (i >= 5 && !number) return refuse("第" + std::to_string(i + 1) + "栏应为数值型栏！");
    }
  }
  if (m_pDatabase == nullptr ||
      CDeptBudgetRecord::CountRows(qvind::kDeptBudgetKind, oldDefinition.nForm, "", *m_pDatabase) == 0)
    return true;
  // From here on the table holds data, and its rows are stored under the table number, so a new
  // number would part them from their definition.
  if (part == DefinitionPart::Number) return refuse("该表已有数据，不能修改表序号！");
  if (oldDefinition.columns.size() != newDefinition.columns.size()) return refuse("该表已有数据，不能增减表栏！");
  for (std::size_t i = 0; i < oldDefinition.columns.size(); ++i)
    if (oldDefinition.columns[i].nType / 100 != newDefinition.columns[i].nType / 100)
      return refuse("该表已有数据，不能改变表栏选择！");
  return true;
}

std::string CBmYsDoc::CheckUnitTable(const std::string& unitCode, int table) {
  CBmYsDoc check;
  check.m_pTemplate = m_pTemplate;
  check.m_pDatabase = m_pDatabase;
  check.m_nModule = m_nModule;
  check.m_nKind = m_nKind;
  // The entry is copied whole and then pointed at the wanted table, which must happen before
  // LoadFormDefinition.
  check.m_entry = m_entry;
  check.m_entry.nForm = table;
  check.m_nExtraCells = 2;
  // Replaces what ReadParameters would set, so the choice remembered for the template plays no
  // part in the check.
  check.SetUnit(unitCode, std::string(), false);
  check.m_bCheckAndStop = true;
  // The order matters: the rows are built from the displayed columns of the definition, and the
  // check needs the rows.
  check.LoadFormDefinition();
  check.LoadRows();
  check.ComputeFormulaColumns();
  // An empty text means that no relation failed, and the catalogue then keeps its plain mark.
  return check.m_strCheckMessage;
}
