/*
 * Builds a detail table whose rows are accounts and sub-account items in up to six nested
 * positions and whose value columns are formulas. The chosen conditions yield the positions, which
 * then steer both the column definition and the rows, so they must be set before either is built.
 * Loading queries the posting groups, builds the item rows, evaluates the formulas for each and
 * keeps the rows that pass the conditions. The view reads the document's title lines and row
 * nesting to fill head notes and to avoid adding a parent together with its children.
 */
#include "doubleentry/ck_rpt_doc.h"

#include <algorithm>
#include <ctime>

#include "accounting/zw_subt.h"
#include "docframe/class_factories.h"
#include "docframe/command_list.h"
#include "doubleentry/ck_km.h"
#include "doubleentry/level_lookup.h"
#include "doubleentry/sub_account_levels.h"
#include "foundation/interface_services.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"
#include "shell/app_session.h"
#include "shell/qv_environment.h"

namespace {

// The function-local static is created on first use, so installing a dialog does not depend on the
// start-up order of other files. Until one is installed the runner is empty and AskConditions
// returns false.
qvde::RptOptionsRunner& Runner() {
  static qvde::RptOptionsRunner runner;
  return runner;
}

// A level column's code is its dimension's base plus a level from 1 to 6. The dimensions therefore
// occupy 1-6, 11-16, 51-56, 61-66 and 21-26, clear of the name, account and whole-code columns at
// 30, 31 and 40-44.
constexpr int kLevelBase[5] = {0, 10, 50, 60, 20};
constexpr int kAccountCode = 31;
constexpr int kNameCode = 30;
constexpr int kDimensionCode = 40;  // + dimension index 0..4

// Takes the time from the services object and formats the zero-based month as two digits, so March
// (2) becomes "03".
std::string CurrentMonth() {
  std::tm tm{};
  const std::time_t now = Services().Now();
  localtime_r(&now, &tm);
  return FormatString("%02d", std::clamp(tm.tm_mon + 1, 1, 12));
}

}  // namespace

namespace qvde {

void InstallRptOptionsDialog(RptOptionsRunner runner) { Runner() = std::move(runner); }

void InstallSubAccountTableClasses() {
  // Testing for the document class lets this be called repeatedly: later calls return before
  // installing either class again.
  if (docframe::IsDocumentClassInstalled("CCkRptDoc")) return;
  docframe::InstallDocumentClass("CCkRptDoc", docframe::MakeDocument<CCkRptDoc>());
  docframe::InstallViewClass("CCkRptView", docframe::MakeView<CCkRptView>());
}

// Even dimensions use parenthesised numbers and odd ones circled numbers, which tells neighbouring
// dimensions apart in the heading; dimension 1, level 3 gives "③". Values out of range give an
// empty text.
std::string LevelHeadCharacter(int dimension, int level) {
  static const char* const parenthesised[] = {"⑴", "⑵", "⑶", "⑷", "⑸", "⑹"};
  static const char* const circled[] = {"①", "②", "③", "④", "⑤", "⑥"};
  if (level < 1 || level > 6 || dimension < 0 || dimension > 4) return {};
  return dimension % 2 == 0 ? parenthesised[level - 1] : circled[level - 1];
}

// Dimension 2, level 3 gives 53, and an unknown dimension gives -1. The level itself is not
// checked, so callers must keep it between 1 and 6.
int LevelColumnCode(int dimension, int level) {
  return dimension >= 0 && dimension <= 4 ? kLevelBase[dimension] + level : -1;
}

}  // namespace qvde

// ==== parameters and definition ===============================================================

void CCkRptDoc::ReadParameters() {
  // Reserves cells behind the visible columns, where StartRow stores the row's keys.
  m_nExtraCells = kKeyCells;
  int year = 0;
  if (CQvSession* session = GetSession()) year = session->Environment().GetYear();
  sYear = std::to_string(year);
  std::vector<std::string>& stored = RememberedConditions();
  options = qvde::RptOptions::FromParameters(stored, CurrentMonth());
  // The conditions are written back in their completed form, so the next reader of the remembered
  // list finds the same options as this document.
  stored = options.ToParameters();
  // Positions are derived from the options and must be refreshed whenever those change, as
  // AskConditions also does; columns and rows rely on the two agreeing.
  positions = options.Positions();
}

bool CCkRptDoc::AskConditions(bool) {
  if (m_pDatabase == nullptr || !Runner()) return false;
  // The dialog edits a copy. If it is cancelled or the check reports a problem, the document keeps
  // its former options.
  qvde::RptOptions chosen = options;
  if (!Runner()(*m_pDatabase, chosen)) return false;
  if (!qvde::CheckRptOptions(chosen).empty()) return false;
  // Passes the choice through the same text form in which conditions are remembered, so the
  // options in use match what a later reading of that list is built from.
  options = qvde::RptOptions::FromParameters(chosen.ToParameters(), options.month);
  RememberedConditions() = options.ToParameters();
  positions = options.Positions();
  return true;
}

// Falls back to a numbered name, "第1子目" for dimension 0, when the dimension has no group, the
// group has no name or there is no database.
std::string CCkRptDoc::DimensionName(int dimension) const {
  const int group = options.group[static_cast<std::size_t>(dimension)];
  std::string name;
  if (group >= 0 && m_pDatabase != nullptr) {
    int method = 0;
    CCkKm::LoadGroupInfo(group, method, name, *m_pDatabase);
  }
  return name.empty() ? FormatString("第%d子目", dimension + 1) : name;
}

void CCkRptDoc::InitDefaultTitle(CFormDefinition& definition) {
  definition.sFna = "××明细表";
  definition.nTopNum = 2;
}

// Rebuilds the key columns from the current positions but carries over the columns with code 0,
// which hold the values. Changing the conditions thus does not discard an existing set of value
// columns.
void CCkRptDoc::InitDefaultColumns(CFormDefinition& definition) {
  std::vector<CFormColumn> kept;
  for (const CFormColumn& c : definition.columns)
    if (c.Code() == 0) kept.push_back(c);
  std::vector<CFormColumn>& columns = definition.columns;
  columns.clear();
  for (int p = 0; p < 6; ++p) {
    const int column = positions[static_cast<std::size_t>(p)];
    if (column < 0) continue;
    if (column == qvde::kAccountColumn) {
      columns.emplace_back(kAccountCode, 5 * 101, 0, 0, "会计\\科目/STRING/LEFT");
      continue;
    }
    const std::string name = DimensionName(column);
    columns.emplace_back(100 + kDimensionCode + column, 8 * 101, 0, 0, name + "/STRING/LEFT");
    // The stored level is zero-based, so a value of 1 produces two level columns, numbered 1 and
    // 2, after the column for the whole code.
    for (int level = 1; level <= options.level[static_cast<std::size_t>(column)] + 1; ++level)
      columns.emplace_back(qvde::LevelColumnCode(column, level), 2 * 101, 0, 0,
                           FormatString("%s%d级/STRING/MID", name.c_str(), level));
  }
  columns.emplace_back(100 + kNameCode, 30 * 101, 0, 0, "名    称/STRING/LEFT");
  if (!kept.empty()) {
    columns.insert(columns.end(), kept.begin(), kept.end());
  } else if (m_pDatabase != nullptr) {
    // Only without value columns to keep is a default set made: one per multi-dimension account,
    // with a formula such as y(4101) for an account coded 4101.
    CZwSubt chart(CZwSubt::kAccounts);
    std::vector<CZwSubt> accounts;
    (void)chart.ListMultiDimAccounts(m_pDatabase, accounts);
    for (const CZwSubt& a : accounts)
      columns.emplace_back(100, 15 * 101, 0, 2,
                           FormatString("%s/NUMBER/RIGHT/1/0/y(%s)", ReplaceText(a.NA(), "\\", "/").c_str(),
                                        a.KNO().c_str()));
  }
  ApplyColumnVisibility(definition);
}

ColumnVisibility CCkRptDoc::GetColumnVisibility(const CFormDefinition& definition, int column) {
  const int code = definition.columns.at(static_cast<std::size_t>(column)).Code();
  // The name column is shown whatever its earlier setting; the other columns keep theirs.
  return code == kNameCode ? ColumnVisibility::Show : ColumnVisibility::Keep;
}

void CCkRptDoc::InitDefaultNotes(CFormDefinition& definition) {
  definition.notes = {CFormHeadNote(1, 0, 50, 1, 0, "页码", "第 #pp 页"),
                      CFormHeadNote(1, 0, 51, 1, 0, "套打页码", "#pp"),
                      CFormHeadNote(1, 0, 0, 1, 0, "主管前导", "会计主管："),
                      CFormHeadNote(1, 0, 10, 1, 0, "主管名", "系统生成"),
                      CFormHeadNote(1, 0, 80, 1, 0, "制表员前导", "制表："),
                      CFormHeadNote(1, 0, 88, 1, 0, "操作员(制表)", "系统生成")};
}

void CCkRptDoc::CompleteDefinition(CFormDefinition& definition) { BuildHeadNotes(definition); }

// Collects the title lines and creates a note named 限制 plus the line's index for each.
// GetHeadNoteValue later turns that number back into an index, so titleLines must not be reordered
// once the notes exist.
void CCkRptDoc::BuildHeadNotes(CFormDefinition& definition) {
  titleLines.clear();
  CQvSession* session = GetSession();
  titleLines.push_back(
      FormatString("编表单位：%s", session != nullptr ? session->Environment().GetUnitName().c_str() : ""));
  if (!options.account.empty() && m_pDatabase != nullptr) {
    const std::string name = SqlString(m_pDatabase, "Select Rtrim(NA) From Subt Where KNO=?", {options.account});
    titleLines.push_back(FormatString("账户：(%s)%s", options.account.c_str(), name.c_str()));
  }
  for (int d = 0; d < 5; ++d) {
    const std::size_t i = static_cast<std::size_t>(d);
    // A dimension gets a title line only when it has both a group and a code to restrict it.
    if (options.group[i] < 0 || options.codes[i].empty() || m_pDatabase == nullptr) continue;
    int method = 0;
    std::string group;
    CCkKm::LoadGroupInfo(options.group[i], method, group, *m_pDatabase);
    CCkKm item;
    // The options hold codes without the group digit, which is put back for the lookup: group 9
    // with "0102" becomes "90102".
    item.KNO = std::to_string(options.group[i]) + options.codes[i];
    const std::string name = qvde::IsItemCode(item.KNO) && item.Select(*m_pDatabase, 0) > 0 ? item.NA : std::string();
    titleLines.push_back(FormatString("%s：(%s)%s", group.empty() ? "子目" : group.c_str(), options.codes[i].c_str(),
                                      name.c_str()));
  }
  // Lines are laid out in pairs, even indexes left and odd ones right. An even count gets a blank
  // at index 1, so the unit line appended next always falls on the right. Two lines become three,
  // and the unit line takes index 3.
  if (titleLines.size() % 2 == 0) titleLines.insert(titleLines.begin() + 1, std::string());
  titleLines.push_back("金额单位：" + qvde::UnitHeading(options.unit));

  std::vector<CFormHeadNote>& notes = definition.notes;
  // Removes notes left from an earlier build, which would otherwise pile up with each call. The
  // match is on part of the name, so any note containing one of these words is dropped.
  notes.erase(std::remove_if(notes.begin(), notes.end(),
                             [](const CFormHeadNote& n) {
                               for (const char* word : {"限制", "主体名", "单位", "报告期"})
                                 if (n.sNote.find(word) != std::string::npos) return true;
                               return false;
                             }),
              notes.end());
  const int lines = static_cast<int>(titleLines.size());
  for (int k = 0; k < lines; ++k)
    notes.emplace_back(0, k / 2, k % 2 == 0 ? 1 : 71, 1, 0, FormatString("限制%d", k), "系统生成");
  // The period shares the last row, placed between its left and right lines.
  notes.emplace_back(0, (lines - 1) / 2, 45, 1, 0, "报告期", "系统生成");
}

void CCkRptDoc::InitDefaultColumnHeads(CFormDefinition& definition) {
  // The base class makes the ordinary heads first; those over the level columns are then replaced
  // below.
  CQvDoc::InitDefaultColumnHeads(definition);
  std::vector<int> listed;
  for (int d = 0; d < 5; ++d)
    for (int level = 1; level <= 6; ++level) listed.push_back(qvde::LevelColumnCode(d, level));
  int first = -1;
  std::vector<int> codes;
  // A common heading needs at least two level columns; otherwise the heads from the base class
  // stay.
  if (!LocateColumnGroup(&definition, first, codes, listed) || first < 0 || codes.size() < 2) return;
  const int rows = std::max(1, definition.nTopNum);
  // Splits the heading rows between the common word and the level marks. With two rows each gets
  // one; with three, the common word takes row 1 and the marks rows 2 to 3.
  const int upper = std::max(1, rows / 2);
  const int count = static_cast<int>(codes.size());
  auto& words = definition.topWords;
  // Head columns count from 1 while first counts from 0. With first 2 and three columns, words
  // lying wholly within columns 3 to 5 are removed.
  words.erase(std::remove_if(words.begin(), words.end(),
                             [&](const CFormTopWord& w) { return w.nCol1 > first && w.nCol2 <= first + count; }),
              words.end());
  words.emplace_back(first + 1, 1, first + count, upper, "科目");
  for (int k = 0; k < count; ++k) {
    const int code = codes[static_cast<std::size_t>(k)];
    int dimension = 0;
    // Reverses LevelColumnCode by finding the range that holds the code: 53 lies above base 50, so
    // it is dimension 2, level 3.
    for (int d = 0; d < 5; ++d)
      if (code > kLevelBase[d] && code <= kLevelBase[d] + 6) dimension = d;
    words.emplace_back(first + 1 + k, std::min(rows, upper + 1), first + 1 + k, rows,
                       qvde::LevelHeadCharacter(dimension, code - kLevelBase[dimension]));
  }
}

// ==== rows ==================================================================================

void CCkRptDoc::LoadRows() {
  m_rows.clear();
  m_rowFlags.clear();
  m_rowInfo.clear();
  if (m_pDatabase == nullptr) return;
  // Amount decimals: at most 2 for 分, none for the other units.
  const int cap = options.unit == 0 ? 2 : 0;
  for (CColumnFormat& f : m_columnFormats)
    if (f.IsNumber() && f.totals == 1) {
      f.moreDecimals = std::min(f.moreDecimals, cap);
      f.lessDecimals = std::min(f.lessDecimals, cap);
    }
  const std::vector<qvde::PostingGroup> groups = qvde::QueryRptPostingGroups(options, *m_pDatabase);
  std::array<std::vector<qvde::RptItem>, 6> lists;
  for (std::size_t p = 0; p < 6; ++p)
    if (positions[p] >= 0) lists[p] = qvde::ListPositionItems(positions[p], options, *m_pDatabase);
  std::vector<qvde::RptRow> built = qvde::BuildItemRows(positions, lists, options, groups);

  const int nameCol = GetDisplayColumn(kNameCode);
  // The evaluator keeps pointers to groups and to this index, so both must stay alive and
  // unchanged until all rows are evaluated.
  const qvde::PostingGroupIndex index(groups);
  CCkCaculate calc;
  calc.nMode = 1;
  calc.groups = &groups;
  calc.index = &index;
  calc.nUnit = options.unit;
  for (std::size_t p = 0; p < 6; ++p)  // the evaluator names the account 0 and dimension d as d + 1
    calc.keyColumns[p] = positions[p] < 0 ? -1 : positions[p] == qvde::kAccountColumn ? 0 : positions[p] + 1;
  BuiltRows evaluated;
  // Every row is evaluated before any is dropped, because KeepRows decides from the complete list
  // and from which rows hold numbers.
  for (const qvde::RptRow& info : built) {
    docframe::Row row;
    std::string rowFlags;
    const int n = StartRow(info, nameCol, row, rowFlags);
    // Ignores columns that are not displayed and anything past the visible cells, so the keys
    // stored behind them are not overwritten.
    auto put = [&row, n](int col, const std::string& text) {
      if (col >= 0 && col < n) row[static_cast<std::size_t>(col)] = text;
    };
    // The codes of the row's deepest position.
    const int column = positions[static_cast<std::size_t>(info.depth)];
    const std::string& key = info.keys[static_cast<std::size_t>(info.depth)];
    if (column == qvde::kAccountColumn) {
      put(GetDisplayColumn(kAccountCode), key);
    } else if (column >= 0 && key == qvde::kNoItemCode) {
      // The marker for "no item" is no real code and cannot be cut into levels, so it is shown
      // whole in both the code column and the first level's column.
      put(GetDisplayColumn(kDimensionCode + column), qvde::kNoItemCode);
      put(GetDisplayColumn(qvde::LevelColumnCode(column, 1)), qvde::kNoItemCode);
    } else if (column >= 0 && key.size() > 1) {
      const int level = info.levels[static_cast<std::size_t>(info.depth)];
      const std::string shown = key.substr(1);
      // The padded width exceeds the text by the level number, so each level is indented one space
      // further. The group digit is left out of what is shown.
      put(GetDisplayColumn(kDimensionCode + column),
          FormatString("%*s", static_cast<int>(shown.size()) + level, shown.c_str()));
      const int group = qvde::GroupOf(key);
      // Length of the parent's code, which is cut off to leave the item's own number. For 90102 at
      // level 1 with a two-digit first level it is 3, so "02" is shown; at level 0 only the group
      // digit is cut.
      const std::size_t parentLength =
          level == 0 ? 1 : static_cast<std::size_t>(1 + qvde::GetSubAccountCodeLength(group, level - 1));
      put(GetDisplayColumn(qvde::LevelColumnCode(column, level + 1)),
          parentLength < key.size() ? key.substr(parentLength) : std::string());
    }
    AddEvaluatedRow(calc, info, std::move(row), std::move(rowFlags), n, evaluated);
  }
  ShowKeptRows(built, evaluated, options, m_rowInfo);
}

// Returns the number of visible cells and puts the row's keys in the cells right after them, as
// far as the row has room.
int CCkRptDoc::StartRow(const qvde::RptRow& info, int nameCol, docframe::Row& row, std::string& rowFlags) {
  const int n = MakeBlankRow(row, rowFlags);
  if (nameCol >= 0 && nameCol < n) row[static_cast<std::size_t>(nameCol)] = info.name;
  for (int k = 0; k < kKeyCells; ++k)
    if (static_cast<std::size_t>(n + k) < row.size()) row[static_cast<std::size_t>(n + k)] = info.keys[static_cast<std::size_t>(k)];
  return n;
}

void CCkRptDoc::AddEvaluatedRow(CCkCaculate& calc, const qvde::RptRow& info, docframe::Row row,
                                std::string rowFlags, int cells, BuiltRows& built) {
  // The keys must be set before the formulas are evaluated, since they tell the shared calculator
  // which row it is working on.
  calc.rowKeys = info.keys;
  bool number = false;
  for (int col = 0; col < cells; ++col) {
    const CColumnFormat* format = DisplayedFormat(col);
    if (format == nullptr || !format->IsNumber() || format->text.empty()) continue;
    calc.nDecimals = format->moreDecimals;
    std::string result;
    int type = 0;
    // A formula that fails leaves its cell blank and does not count as a number. A result such as
    // "0" is text and does count, which matters to KeepRows.
    if (!calc.Evaluate(result, type, format->text)) result.clear();
    row[static_cast<std::size_t>(col)] = result;
    number = number || !result.empty();
  }
  built.rows.push_back(std::move(row));
  built.flags.push_back(std::move(rowFlags));
  built.hasNumber.push_back(number);
}

void CCkRptDoc::ShowKeptRows(const std::vector<qvde::RptRow>& infos, BuiltRows& built,
                             const qvde::RptOptions& keepOptions, std::vector<qvde::RptRow>& shown) {
  // The row infos and the number flags are matched by index, so both must cover the same
  // unfiltered list.
  const std::vector<bool> keep = qvde::KeepRows(infos, built.hasNumber, positions, keepOptions);
  for (std::size_t r = 0; r < infos.size(); ++r) {
    if (!keep[r]) continue;
    m_rows.push_back(std::move(built.rows[r]));
    m_rowFlags.push_back(built.flags[r]);
    shown.push_back(infos[r]);
  }
  // The blank row that stands in for an empty table has no entry in the row information, which is
  // why RowLiesUnder checks its bounds.
  if (m_rows.empty()) AppendBlankRow();
  NormaliseNumbers();
}

// Rows without information, such as the blank placeholder, lie under nothing.
bool CCkRptDoc::RowLiesUnder(int later, int row) const {
  if (later < 0 || row < 0 || static_cast<std::size_t>(later) >= m_rowInfo.size() ||
      static_cast<std::size_t>(row) >= m_rowInfo.size())
    return false;
  return qvde::LiesUnder(m_rowInfo[static_cast<std::size_t>(later)], m_rowInfo[static_cast<std::size_t>(row)]);
}

// ==== view ==================================================================================

void CCkRptView::GetHeadNoteValue(CFormHeadNote& note) {
  const auto* doc = dynamic_cast<const CCkRptDoc*>(GetDocument());
  if (doc == nullptr) return;
  if (note.sNote == "报告期") {
    note.sWords = FormatString("%s年 %s月", doc->sYear.c_str(), doc->options.month.c_str());
  } else if (note.sNote.rfind("限制", 0) == 0) {
    const int n = TextToInt(note.sNote.substr(std::string("限制").size()), -1);
    if (n >= 0 && n < static_cast<int>(doc->titleLines.size()))
      note.sWords = doc->titleLines[static_cast<std::size_t>(n)];
  }
}

void CCkRptView::AddContextMenuCommands(docframe::CommandList& menu) {
  menu.InsertBefore(57642, {kCmdRefresh, "刷新"});
}

bool CCkRptView::TakesModuleCommand(int id) const {
  return docframe::IsOneOf(id, {kCmdRefresh});
}

bool CCkRptView::RunModuleCommand(int id) {
  if (id != kCmdRefresh) return false;
  OnReload();
  return true;
}

// A row followed by one that lies under it is left out of the totals, so a parent and its parts
// are not both added. With 901 directly above 90101, only 90101 counts; the last row has no
// follower and is always passed on.
void CCkRptView::AccumulateTotals(int row, std::vector<double>& sums) {
  const auto* doc = dynamic_cast<const CCkRptDoc*>(GetDocument());
  if (doc != nullptr && row + 1 < doc->RowCount() && doc->RowLiesUnder(row + 1, row)) return;
  CForthView::AccumulateTotals(row, sums);
}
